// Terms as mantissa and power of two, and the row scale (see split_terms.h).
#include "split_terms.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "halt.h"

namespace {

using cplx = std::complex<double>;

// Where the tops lie within 2^in_range of 1 the row is left as it is;
// apart is the spread the scaled row keeps as normal numbers.
constexpr int in_range = 960, apart = 1000;

// The plain sum of p's terms times 2^-by.
cplx sum_at(const split_terms& p, int by) {
  cplx sum = 0.0;
  for (int k = 0; k < p.n; k++)
    sum += cplx(std::ldexp(p.t[k].real(), p.e[k] - by), std::ldexp(p.t[k].imag(), p.e[k] - by));
  return sum;
}

}  // namespace

void split_terms::add(cplx m, int ex) {
  // The filters add at most six terms; a seventh would write past t and e.
  if (n == capacity) {
    std::cout << "split_terms: more than " << capacity << " terms in one sum. Halting..." << '\n';
    halt_run();
  }
  t[n] = m;
  e[n] = ex;
  if (m != cplx(0.0, 0.0)) top = std::max(top, ex);
  n++;
}

split_terms split_real(double v) {
  split_terms p;
  int ev = 0;
  const double mv = std::frexp(v, &ev);
  p.add(mv, ev);
  return p;
}

split_terms split_poly(const double* c, double w) {
  split_terms p;
  int ew = 0;
  const double mw = std::frexp(w, &ew);
  cplx pw = 1.0;  // (j mw)^k, formed as the powers of s are
  for (int k = 0; k <= 5; k++) {
    int ec = 0;
    const double mc = std::frexp(c[k], &ec);
    p.add(mc * pw, ec + k * ew);
    pw *= cplx(0.0, mw);
  }
  return p;
}

int row_scale(const int* tops, int count) {
  int big = split_terms::no_term, small = std::numeric_limits<int>::max();
  for (int k = 0; k < count; k++) {
    if (tops[k] == split_terms::no_term) continue;
    big = std::max(big, tops[k]);
    small = std::min(small, tops[k]);
  }
  if (big == split_terms::no_term) return 0;
  if (big <= in_range && small >= -in_range) return 0;
  if (big - small <= apart) return big;
  if (big - small <= 2 * apart) return small + (big - small) / 2;
  return big - apart;
}

cplx scaled_sum(const split_terms& p, int by) {
  if (p.top == split_terms::no_term || p.top - by >= -apart) return sum_at(p, by);
  const cplx own = sum_at(p, p.top);
  const int at = std::max(p.top - by, -1060);
  return {std::ldexp(own.real(), at), std::ldexp(own.imag(), at)};
}
