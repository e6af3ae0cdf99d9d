#include "power_device.h"

#include <algorithm>
#include <cmath>

namespace {

// exp(u), continued by its tangent beyond u = 50; d is its derivative.
inline double e50(double u, double& d) {
  if (u <= 50.0) {
    d = std::exp(u);
    return d;
  }
  d = std::exp(50.0);
  return d * (1.0 + u - 50.0);
}

// exp(u), held at exp(25) from u = 25 on; d is its derivative (0 when held).
inline double e25(double u, double& d) {
  if (u < 25.0) {
    d = std::exp(u);
    return d;
  }
  d = 0.0;
  return std::exp(25.0);
}

// The bare channel law J(x, y) and its partials. t = min(g x + s, 2 s);
// m = dt/ds (1 or 2) and dt/dx = g (m = 1) or 0 (m = 2).
struct channel {
  double J, dx, ds, dy;
};

channel channel_law(double x, double s, double y, double g) {
  channel c;
  double m = 1.0;
  double t = g * x + s;
  if (t > 2.0 * s) {
    t = 2.0 * s;
    m = 2.0;
  }
  if (y > t) {
    double w_sat = y / (2.0 * g);
    double w = std::min(x, w_sat);
    c.J = (y - g * w) * w;
    c.dx = (x < w_sat) ? y - 2.0 * g * x : 0.0;
    c.ds = 0.0;
    c.dy = w;
  } else {
    double ep;
    double u = (y - t) / s;
    double e = e50(u, ep);
    double a = (t - s) * (s / g);  // prefactor of the exponential
    c.J = a * e;
    double b = (s / g) * e - a * ep / s;                                // dJ/dt
    double a_s = ((t - 2.0 * s) / g) * e - a * ep * (y - t) / (s * s);  // dJ/ds at fixed t
    c.dx = (m == 1.0) ? g * b : 0.0;
    c.ds = b * m + a_s;
    c.dy = a * ep / s;
  }
  return c;
}

// D = E25(z) of the device current, with dD/dz.
inline double diode_term(double u, double T, double c8, double c9, double c10, double c11,
                         double c15, double& dD_dz) {
  double z = (u - c11 - (T - c15) * c9) / c8 + c10;
  return e25(z, dD_dz);
}

}  // namespace

void cool_Ig(double x, double r, double s, double y, double k, double f, double p, double g,
             double& I, double& dI_dx, double& dI_dr, double& dI_ds, double& dI_dy) {
  double F = k * std::pow(f / r, p);
  channel c = channel_law(x, s, y, g);
  I = F * c.J;
  dI_dr = -p * F * c.J / r;
  dI_dx = F * c.dx;
  dI_ds = F * c.ds;
  dI_dy = F * c.dy;
}

double cool_Ig_1(double x, double r, double s, double y, double k, double f, double p, double g,
                 double& I) {
  I = k * std::pow(f / r, p) * channel_law(x, s, y, g).J;
  return I;
}

double cool1_Ig(double x, double r, double s, double y, double g, double k, double f, double p) {
  double I;
  return cool_Ig_1(x, r, s, y, k, f, p, g, I);
}

void cool_I0(double y, double s, double t, double x, double g, double& I, double& dI_dy,
             double& dI_ds, double& dI_dt, double& dI_dx) {
  if (y > t) {
    I = (y - g * x) * x;
    dI_dy = x;
    dI_ds = 0.0;
    dI_dt = 0.0;
    dI_dx = y - 2.0 * g * x;
    return;
  }
  double ep;
  double u = (y - t) / s;
  double e = e50(u, ep);
  double a = (t - s) * (s / g);
  I = a * e;
  dI_dy = a * ep / s;
  dI_ds = ((t - 2.0 * s) / g) * e - a * ep * (y - t) / (s * s);
  dI_dt = (s / g) * e - a * ep / s;
  dI_dx = 0.0;
}

void cool_I0_1(double y, double s, double t, double x, double g, double& I) {
  if (y > t) {
    I = (y - g * x) * x;
  } else {
    double ep;
    I = (t - s) * (s / g) * e50((y - t) / s, ep);
  }
}

double cool1_I0(double y, double s, double t, double x, double g) {
  double I;
  cool_I0_1(y, s, t, x, g, I);
  return I;
}

// Parameter roles: c5 scale factor of s, c6 channel coefficient g, c7
// temperature coefficient of the overdrive, c8 .. c11 slope, temperature
// coefficient, offset and voltage offset of the exponential term, c12 .. c14
// polynomial of s in T, c15 reference temperature, c16 and c17 ratio numerator
// and power of the prefactor, c18 its factor, c19 the sign factor's size, c20
// the threshold voltage of the overdrive.
void cool_J(double u, double v, double T, double x, double c5, double c6, double c7, double c8,
            double c9, double c10, double c11, double c12, double c13, double c14, double c15,
            double c16, double c17, double c18, double c19, double c20, double& Jd, double& dJd_du,
            double& dJd_dv, double& dJd_dT, double& dJd_dx) {
  double dD;
  double D = diode_term(u, T, c8, c9, c10, c11, c15, dD);
  double s = c5 * T * (c12 + c13 * T + c14 * T * T);
  double s_T = c5 * (c12 + 2.0 * c13 * T + 3.0 * c14 * T * T);
  double y = v - c20 + c7 * (T - c15);
  double I, dI_dx, dI_dr, dI_ds, dI_dy;
  cool_Ig(x, T, s, y, c18, c16, c17, c6, I, dI_dx, dI_dr, dI_ds, dI_dy);
  double S = (u > 0.0) ? c19 : -c19;
  Jd = S * (D + I);
  dJd_du = S * dD / c8;
  dJd_dv = S * dI_dy;
  dJd_dT = S * (s_T * dI_ds + dI_dr + c7 * dI_dy - (c9 / c8) * dD);
  dJd_dx = S * dI_dx;
}

void cool_J_1(double u, double v, double T, double x, double c5, double c6, double c7, double c8,
              double c9, double c10, double c11, double c12, double c13, double c14, double c15,
              double c16, double c17, double c18, double c19, double c20, double& Jd) {
  double dD;
  double D = diode_term(u, T, c8, c9, c10, c11, c15, dD);
  double s = c5 * T * (c12 + c13 * T + c14 * T * T);
  double y = v - c20 + c7 * (T - c15);
  double I;
  cool_Ig_1(x, T, s, y, c18, c16, c17, c6, I);
  double S = (u > 0.0) ? c19 : -c19;
  Jd = S * (D + I);
}

double cool1_J(double u, double v, double T, double x, double m1, double m2, double m3, double m4,
               double m5, double m6, double m7, double m8, double m9, double m10, double m11,
               double m12, double m13, double m14, double m15, double m16, double m17) {
  double dD;
  double D = diode_term(u, T, m6, m7, m8, m9, m13, dD);
  double s = m3 * T * (m10 + m11 * T + m12 * T * T);
  double y = v - m16 + m5 * (T - m13);
  double J = channel_law(x, s, y, m4).J;
  return m1 * m2 * (D + m17 * std::pow(m14 / T, m15) * J);
}

void cool_Rd0(double T, double R0, double T0, double a, double p, double& R, double& dR_dT) {
  double r = std::pow(T / T0, p);
  R = R0 * (a + (1.0 - a) * r);
  dR_dT = p * (1.0 - a) * R0 * r / T;
}

void cool_Rd0_1(double T, double R0, double T0, double a, double p, double& R) {
  R = R0 * (a + (1.0 - a) * std::pow(T / T0, p));
}

namespace {

// The exponent n = 2 + (T - T0) kn clamped to [1.2, 3]; true when clamped.
inline bool cf_exponent(double T, double T0, double kn, double& n) {
  n = 2.0 + (T - T0) * kn;
  if (n < 1.2) {
    n = 1.2;
    return true;
  }
  if (n > 3.0) {
    n = 3.0;
    return true;
  }
  return false;
}

}  // namespace

void cool_CF(double T, double x, double /*ignored*/, double T0, double V, double kn, double R,
             double R_T, double& CF, double& dCF_dT, double& dCF_dx) {
  double n;
  bool clamped = cf_exponent(T, T0, kn, n);
  double b = R * x;
  double o = std::pow(b, n);
  double nb = n * std::pow(b, n - 1.0);
  double do_dx = nb * R;
  double do_dT;
  if (clamped || kn <= 0.0) {
    do_dT = nb * R_T * x;
  } else if (b > 1e-4) {
    do_dT = o * (kn * std::log(b) + n * R_T * x / b);
  } else {
    do_dT = nb * R_T * x - kn * o / n;
  }
  double W = V * V;
  if (W - o > 1.0) {
    double den = (W - o) * (W - o);
    CF = W / (W - o);
    dCF_dT = W * do_dT / den;
    dCF_dx = W * do_dx / den;
  } else {
    CF = W;
    dCF_dT = 0.0;
    dCF_dx = 0.0;
  }
}

void cool_CF_1(double T, double x, double /*ignored*/, double T0, double V, double kn, double R,
               double& CF) {
  double n;
  cf_exponent(T, T0, kn, n);
  double o = std::pow(R * x, n);
  double W = V * V;
  CF = (W - o > 1.0) ? W / (W - o) : W;
}

void cool_func_1(double x, double a, double& f, double& df) {
  if (x <= 0.0) {
    f = 0.0;
    df = 0.0;
    return;
  }
  double u = a * x;
  double e, de;
  if (u <= 60.0) {
    e = std::exp(u);
    de = a * e;
  } else {
    double e60 = std::exp(60.0);
    e = e60 * (1.0 + u - 60.0);
    de = a * e60;
  }
  f = x - (e - 1.0) / a;
  df = 1.0 - de / a;
}

namespace {

// The cubic transition of the charges: with x = clamp(v, v_1, v_2) - v_1,
// p(x) = (x^3/w^2)(x/(2w) - 1) and p'(x), the latter only inside
// [v_1, v_2). The point v = v_2 belongs to the upper level, so that the
// capacitance is continuous there (p'(w) = -1 cancels the lower level).
inline void transition(double v, double v_1, double v_2, double w, double& p, double& dp) {
  double x = std::min(std::max(v, v_1), v_2) - v_1;
  double x3w2 = x * x * x / (w * w);
  p = x3w2 * (x / (2.0 * w) - 1.0);
  bool inside = (v >= v_1 && v < v_2);
  dp = inside ? 3.0 * x * x / (w * w) * (x / (2.0 * w) - 1.0) + x3w2 / (2.0 * w) : 0.0;
}

}  // namespace

void cool_QCdg1(double v, double v_q, double c_lo, double c_hi, double k_q, double v_1, double v_2,
                double w, double& q, double& c) {
  double p, dp;
  transition(v, v_1, v_2, w, p, dp);
  double over = std::max(v - v_q, 0.0);
  q = c_lo * std::min(v, v_2) + c_hi * std::max(v - v_2, 0.0) + (c_lo - c_hi) * p +
      0.5 * k_q * over * over;
  c = ((v < v_2) ? c_lo : 0.0) + ((v >= v_2) ? c_hi : 0.0) + (c_lo - c_hi) * dp + k_q * over;
}

void cool_QCds1(double v, double c_0, double v_1, double v_2, double w, double& q, double& c) {
  double p, dp;
  transition(v, v_1, v_2, w, p, dp);
  q = c_0 * (std::min(v, v_2) + p);
  c = c_0 * (((v < v_2) ? 1.0 : 0.0) + dp);
}
