// A MOSFET quantity carried with its partial derivatives with respect to
// vgs, vds and vbs of the present mode, so that one evaluation yields the
// values and the analytic Jacobian together.
#ifndef MOS_DUAL_H
#define MOS_DUAL_H

// A value with its derivatives with respect to vgs, vds and vbs of the
// present mode.
struct d3 {
  double v = 0;
  double d[3] = {0, 0, 0};
};

inline d3 constant(double c) {
  d3 r;
  r.v = c;
  return r;
}
inline d3 variable(double x, int k) {
  d3 r;
  r.v = x;
  r.d[k] = 1;
  return r;
}
inline d3 operator+(const d3& a, const d3& b) {
  d3 r;
  r.v = a.v + b.v;
  for (int k = 0; k < 3; k++) r.d[k] = a.d[k] + b.d[k];
  return r;
}
inline d3 operator-(const d3& a, const d3& b) {
  d3 r;
  r.v = a.v - b.v;
  for (int k = 0; k < 3; k++) r.d[k] = a.d[k] - b.d[k];
  return r;
}
inline d3 operator*(const d3& a, const d3& b) {
  d3 r;
  r.v = a.v * b.v;
  for (int k = 0; k < 3; k++) r.d[k] = a.d[k] * b.v + a.v * b.d[k];
  return r;
}
inline d3 operator/(const d3& a, const d3& b) {
  d3 r;
  r.v = a.v / b.v;
  for (int k = 0; k < 3; k++) r.d[k] = (a.d[k] * b.v - a.v * b.d[k]) / (b.v * b.v);
  return r;
}
inline d3 operator*(double c, const d3& a) {
  return constant(c) * a;
}
inline d3 operator+(double c, const d3& a) {
  return constant(c) + a;
}
inline d3 operator-(double c, const d3& a) {
  return constant(c) - a;
}
inline d3 operator/(double c, const d3& a) {
  return constant(c) / a;
}
inline d3 operator-(const d3& a) {
  return 0.0 - a;
}

#endif
