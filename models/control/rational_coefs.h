// Derived coefficients of a filter given in the normalised frequency s/wc:
// c_k = coef_k wc^(top - k) scale for k = 0 .. count-1. The control filters
// and their explicit-block twins share them.
#ifndef RATIONAL_COEFS_H
#define RATIONAL_COEFS_H

inline void scaled_coefs(const double* coef, int count, int top, double wc, double scale,
                         double* out) {
  for (int k = 0; k < count; k++) {
    double p = 1.0;
    for (int i = 0; i < top - k; i++) p *= wc;
    out[k] = coef[k] * p * scale;
  }
}

// The first-order filters (a0 + a1 s/wc)/(b0 + b1 s/wc) with m = 0 or 1
// numerator coefficients beyond a0: rparm a0..am, b0, b1, then the derived
// c_a0..c_am, c_b0, then fc. b1 must not be 0.
inline void first_order_coefs(int m, double* rparm, double two_pi) {
  const double wc = two_pi * rparm[2 * m + 5];
  const double b1 = rparm[m + 2];
  scaled_coefs(rparm, m + 1, 1, wc, 1.0 / b1, rparm + m + 3);
  scaled_coefs(rparm + m + 1, 1, 1, wc, 1.0 / b1, rparm + 2 * m + 4);
}

#endif
