// Small-signal models of the explicit blocks. All but filter_1 compute what
// their control-block twins compute and are those twins, called with the
// x derivative record seen as a control-block record (the same two complex
// row arrays) and with messages that name the x library (".ssx").
#include <complex>

#include "flags_class.h"
#include "g_ac_twins.h"
#include "gbac1_class.h"
#include "split_terms.h"
#include "subxbe.h"
#include "xbac1_class.h"

namespace {

using cplx = std::complex<double>;

// The x record's rows under the control-block record's type.
gbac1_class as_gbac(const xbac1_class* jac) {
  gbac1_class g;
  g.dfdvr = jac->dfdvr;
  g.dfdaux = jac->dfdaux;
  return g;
}

}  // namespace

#define XBE_AC_ARGS                                                                                \
  [[maybe_unused]] const int i_xbau, [[maybe_unused]] int *iparm, [[maybe_unused]] char **sparm,   \
      double freq, double *rparm, cplx *vr, [[maybe_unused]] cplx *aux, cplx *f, xbac1_class *jac, \
      flags_class *flags, [[maybe_unused]] dp_class *dp,                                           \
      [[maybe_unused]] math_cnst_class *math_cnst

// A twin without a message.
#define X_AC_TWIN(name)                                                                   \
  void x_ac_##name(XBE_AC_ARGS) {                                                         \
    gbac1_class g = as_gbac(jac);                                                         \
    g_ac_##name(i_xbau, iparm, sparm, freq, rparm, vr, aux, f, &g, flags, dp, math_cnst); \
  }

// A twin whose messages carry the library's extension.
#define X_AC_TWIN_EXT(name, ...)                                                               \
  void x_ac_##name(XBE_AC_ARGS) {                                                              \
    gbac1_class g = as_gbac(jac);                                                              \
    ac_##name("ssx", __VA_ARGS__ i_xbau, iparm, sparm, freq, rparm, vr, aux, f, &g, flags, dp, \
              math_cnst);                                                                      \
  }

X_AC_TWIN(sum_2)
X_AC_TWIN(sum_3)
X_AC_TWIN(diff_2)
X_AC_TWIN(multscl)
X_AC_TWIN(divscl)
X_AC_TWIN(srcac)
X_AC_TWIN(pstprc_div2)
X_AC_TWIN_EXT(filter_z0_p1, false, )
X_AC_TWIN_EXT(filter_z1_p1, )
X_AC_TWIN_EXT(d_filter_z1, )
X_AC_TWIN_EXT(d_filter_z0_p1, )
X_AC_TWIN_EXT(d_filter_z0_p2, )
X_AC_TWIN_EXT(d_filter_z1_p1, )
X_AC_TWIN_EXT(d_filter_z2_p2, )

// The rational filter N(s)/D(s) of degree at most 5 in s = jw: a0..a5 in
// rparm[0..5], b0..b5 in rparm[6..11]; input vr[0], output vr[1], and
// f[0] = D y - N x, scaled by one power of two (see row_scale).
void x_ac_filter_1(XBE_AC_ARGS) {
  if (flags->function != T && flags->jacobian != T) return;
  const split_terms num = split_poly(rparm, freq), den = split_poly(rparm + 6, freq);
  const int tops[2] = {num.top, den.top};
  const int by = row_scale(tops, 2);
  const cplx n = scaled_sum(num, by), d = scaled_sum(den, by);
  if (flags->function == T) f[0] = d * vr[1] - n * vr[0];
  if (flags->jacobian == T) {
    jac->dfdvr[0][0] = -n;
    jac->dfdvr[0][1] = d;
  }
}
