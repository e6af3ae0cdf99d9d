// User-function control blocks and the quotient block pstprc_div2.
//
// A user_function_<n>_<m> block has its n inputs as vr[0 .. n-1] and its m
// outputs as vr[n .. n+m-1]; iparm[2] is the number of the hook's function.
// In every matrix pass the hook is called once with the analysis' time and
// f[j] = vr[n+j] - output j; only the outputs' own entries are written, so
// the outputs follow the inputs through the residuals alone. The initial
// guess of every output is 0 and does not call the hook.
#include <cmath>

#include "gbe_models.h"
#include "gbe_pass.h"
#include "user_hook.h"

namespace {

template <int n, int m>
void user_block(int* iparm, double* rparm, double* vr, double* f, gbes1_class* jac,
                flags_class* flags) {
  static_assert(n <= m_user_hook && m <= m_user_hook, "the hook carries at most 20 values");
  if (analysis_pass(flags)) {
    double out[m_user_hook];
    call_user_hook(n, vr, flags->time, iparm, rparm, out);
    for (int j = 0; j < m; j++) {
      if (flags->function == T) f[j] = vr[n + j] - out[j];
      if (flags->jacobian == T) jac->dfdvr[j][n + j] = 1.0;
    }
  } else if (flags->init_guess == T) {
    for (int j = 0; j < m; j++) vr[n + j] = 0.0;
  }
}

}  // namespace

#define G_USER_FUNCTION(n, m)                          \
  void g_user_function_##n##_##m(GBE_ARGS) {           \
    user_block<n, m>(iparm, rparm, vr, f, jac, flags); \
  }

G_USER_FUNCTION(12, 1)
G_USER_FUNCTION(12, 12)
G_USER_FUNCTION(1, 1)
G_USER_FUNCTION(1, 3)
G_USER_FUNCTION(2, 1)
G_USER_FUNCTION(2, 2)
G_USER_FUNCTION(3, 1)
G_USER_FUNCTION(3, 3)
G_USER_FUNCTION(6, 1)
G_USER_FUNCTION(6, 3)
G_USER_FUNCTION(6, 6)

void g_pstprc_div2(GBE_ARGS) {
  // A divisor of magnitude 1e-10 or less gives 0; the entries of x0 and x1
  // are left out, as for the user functions.
  if (analysis_pass(flags)) {
    const double e = std::fabs(vr[1]) > 1e-10 ? vr[0] / vr[1] : 0.0;
    if (flags->function == T) f[0] = vr[2] - e;
    if (flags->jacobian == T) jac->dfdvr[0][2] = 1.0;
  } else if (flags->init_guess == T) {
    vr[2] = 0.0;
  }
}
