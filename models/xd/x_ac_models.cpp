// Small-signal models of the explicit blocks. All but filter_1 compute what
// their control-block twins compute and are those twins, called with the
// x derivative record seen as a control-block record (the same two complex
// row arrays) and with messages that name the x library (".ssx").
#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>

#include "flags_class.h"
#include "g_ac_twins.h"
#include "gbac1_class.h"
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

// The terms c[k] s^k of a polynomial at s = jw, each as t[k] 2^e[k] with
// |t[k]| in [1/64, 1) (or 0): a power of w past the doubles' range (s^5
// overflows above about 4e61 rad/s, and 0 times it is not a number) is then
// never formed. top: the largest e[k] of a term that is not 0, INT_MIN
// where all are 0.
struct split_poly {
  cplx t[6];
  int e[6];
  int top = std::numeric_limits<int>::min();
};

split_poly split(const double* c, double w) {
  split_poly p;
  int ew = 0;
  const double mw = std::frexp(w, &ew);
  cplx pw = 1.0;  // (j mw)^k, formed as the powers of s are
  for (int k = 0; k <= 5; k++) {
    int ec = 0;
    const double mc = std::frexp(c[k], &ec);
    p.t[k] = mc * pw;
    p.e[k] = ec + k * ew;
    if (p.t[k] != cplx(0.0, 0.0)) p.top = std::max(p.top, p.e[k]);
    pw *= cplx(0.0, mw);
  }
  return p;
}

// The row D y - N x is multiplied by 2^-by, which leaves its y as it is.
// Where the largest terms of N and D lie well inside the doubles, by is 0
// (each sum is then the direct one to the bit). Else the larger of them
// comes to about 1, so long as the other stays a normal number; where they
// lie further apart both go to the middle, and past 2^2000 the larger
// stays at 2^1000 and the smaller at its least size (see scaled_sum): y
// is then below the subnormal numbers or past the doubles, and the solve
// and the result lines show which.
constexpr int in_range = 960, apart = 1000;

int row_scale(const split_poly& n, const split_poly& d) {
  const int none = std::numeric_limits<int>::min();
  if (n.top == none && d.top == none) return 0;
  const int big = std::max(n.top, d.top);
  const int small = n.top == none ? d.top : d.top == none ? n.top : std::min(n.top, d.top);
  if (big <= in_range && small >= -in_range) return 0;
  if (big - small <= apart) return big;
  if (big - small <= 2 * apart) return small + (big - small) / 2;
  return big - apart;
}

// The sum of p's terms times 2^-by, in the order of k.
cplx sum_at(const split_poly& p, int by) {
  cplx sum = 0.0;
  for (int k = 0; k <= 5; k++)
    sum += cplx(std::ldexp(p.t[k].real(), p.e[k] - by), std::ldexp(p.t[k].imag(), p.e[k] - by));
  return sum;
}

// The same, except that a sum of terms not all 0 that the scale would take
// below 2^-1060 is held there (14 bits, enough for its direction): the row
// still ties y to its input, so that the result lines can tell a value
// below the doubles from a true 0.
cplx scaled_sum(const split_poly& p, int by) {
  if (p.top == std::numeric_limits<int>::min() || p.top - by >= -apart) return sum_at(p, by);
  const cplx own = sum_at(p, p.top);
  const int at = std::max(p.top - by, -1060);
  return {std::ldexp(own.real(), at), std::ldexp(own.imag(), at)};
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
  const split_poly num = split(rparm, freq), den = split(rparm + 6, freq);
  const int by = row_scale(num, den);
  const cplx n = scaled_sum(num, by), d = scaled_sum(den, by);
  if (flags->function == T) f[0] = d * vr[1] - n * vr[0];
  if (flags->jacobian == T) {
    jac->dfdvr[0][0] = -n;
    jac->dfdvr[0][1] = d;
  }
}
