// User-function explicit blocks and the quotient block pstprc_div2.
//
// A user_function_<n>_<m> block has its n inputs as vr[0 .. n-1] and its m
// outputs as vr[n .. n+m-1], one h function per output; iparm[2] is the
// number of the hook's function. The initial guess of every output is 0;
// every later call (the one-time pass excepted) runs the hook with the
// explicit solver's time: the matrix algebraic pass takes
// fh[j] = vr[n+j] - output j with only the outputs' own entries, the serial
// evaluation writes the outputs, any other pass drops them.
#include <cmath>

#include "subxbe.h"
#include "user_hook.h"
#include "xbe_pass.h"

namespace {

template <int n, int m>
void x_user_block(int* iparm, double* rparm, double* vr, double* fh, xbes1_class* jac,
                  flags_class* flags) {
  static_assert(n <= m_user_hook && m <= m_user_hook, "the hook carries at most 20 values");
  if (flags->one_time_parms == T) return;
  if (flags->init_guess == T) {
    for (int j = 0; j < m; j++) vr[n + j] = 0.0;
    return;
  }
  double out[m_user_hook];
  call_user_hook(n, vr, flags->time_x, iparm, rparm, out);
  if (x_alg_pass(flags)) {
    for (int j = 0; j < m; j++) {
      if (flags->function == T) fh[j] = vr[n + j] - out[j];
      if (flags->jacobian == T) jac->dfdvr[j][n + j] = 1.0;
    }
  } else if (x_serial_pass(flags)) {
    for (int j = 0; j < m; j++) vr[n + j] = out[j];
  }
}

}  // namespace

#define X_USER_FUNCTION(n, m)                             \
  void x_user_function_##n##_##m(XBE_ARGS) {              \
    x_user_block<n, m>(iparm, rparm, vr, fh, jac, flags); \
  }

X_USER_FUNCTION(12, 1)
X_USER_FUNCTION(12, 12)
X_USER_FUNCTION(1, 1)
X_USER_FUNCTION(1, 3)
X_USER_FUNCTION(2, 1)
X_USER_FUNCTION(2, 2)
X_USER_FUNCTION(3, 1)
X_USER_FUNCTION(3, 2)
X_USER_FUNCTION(3, 3)
X_USER_FUNCTION(6, 1)
X_USER_FUNCTION(6, 3)
X_USER_FUNCTION(6, 6)
X_USER_FUNCTION(6, 8)

void x_pstprc_div2(XBE_ARGS) {
  // The guard differs by mode: the initial guess and the serial evaluation
  // divide from 1e-10 on, the matrix pass only above it.
  if (flags->init_guess == T || x_serial_pass(flags)) {
    vr[2] = std::fabs(vr[1]) < 1e-10 ? 0.0 : vr[0] / vr[1];
  } else if (x_alg_pass(flags)) {
    const double e = std::fabs(vr[1]) > 1e-10 ? vr[0] / vr[1] : 0.0;
    if (flags->function == T) fh[0] = vr[2] - e;
    if (flags->jacobian == T) jac->dfdvr[0][2] = 1.0;
  }
}
