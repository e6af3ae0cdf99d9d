/*
 * Computes the values, slopes, limited voltages and time points that element models ask for,
 * keeping nothing between calls: results go back by return value or through reference arguments.
 * The capped exponentials of v/vt share one routine, which also tells the counting variants
 * whether the linear part was used. Comparator timing runs as a chain: a line through two samples
 * gives a crossing, crossings not ahead of the present time are dropped, and margins then place
 * the break before or after what remains. A quadratic Bode factor is split into linear factors
 * when its roots are real and handed to bode_3 when they are complex. Arguments that the integer
 * and Bode routines cannot handle print a message and call halt_run.
 */
#include "model_helpers.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iostream>

#include "halt.h"
#include "numbers.h"

// Adds half a unit away from zero and truncates, so 2.5 gives 3 and -2.5 gives -3. The range test
// is written as a negated "inside" test because every comparison with NaN is false, which sends
// NaN to the halt as well.
int round_1(double x) {
  double r = (x >= 0.0) ? std::trunc(x + 0.5) : std::trunc(x - 0.5);
  // A conversion of an out-of-range double to int is undefined; refuse it.
  if (!(r >= static_cast<double>(INT_MIN) && r <= static_cast<double>(INT_MAX))) {
    std::cout << "round_1: x=" << x << " is outside the int range. Halting..." << '\n';
    halt_run();
  }
  return static_cast<int>(r);
}

void limit_x(double x, double x_min, double x_max, double& y, double& dy) {
  if (x > x_max) {
    y = x_max;
    dy = 0.0;
  } else if (x < x_min) {
    y = x_min;
    dy = 0.0;
  } else {
    y = x;
    dy = 1.0;
  }
}

double limit_x_1(double x, double x_min, double x_max) {
  double y, dy;
  limit_x(x, x_min, x_max, y, dy);
  return y;
}

void min_x(double a, double b, double& y, double& da) {
  if (a < b) {
    y = a;
    da = 1.0;
  } else {
    y = b;
    da = 0.0;
  }
}

void max_x(double a, double b, double& y, double& da) {
  if (a > b) {
    y = a;
    da = 1.0;
  } else {
    y = b;
    da = 0.0;
  }
}

namespace {

// exp(v/vt) below v = k vt; beyond it the tangent (chord = false) or the chord
// through the origin (chord = true). Returns true when the linear branch was taken.
bool exp_cap_common(double v, double& f, double& df, double vt, double k, bool chord) {
  if (v <= k * vt) {
    f = std::exp(v / vt);
    df = f / vt;
    return false;
  }
  double e = std::exp(k);
  if (chord) {
    // The chord meets the exponential in value at v = k vt, but its slope there is e/(k vt)
    // instead of e/vt. With k = 10 the derivative drops tenfold at the joint, whereas the tangent
    // branch keeps both value and slope continuous.
    df = e / (k * vt);
    f = df * v;
  } else {
    df = e / vt;
    f = e + df * (v - k * vt);
  }
  return true;
}

}  // namespace

void exp_cap_1(double v, double& f, double& df, double vt, double k) {
  exp_cap_common(v, f, df, vt, k, false);
}

void exp_cap_1a(double v, double& f, double& df, double vt, double k, int& count) {
  if (exp_cap_common(v, f, df, vt, k, false)) count++;
}

// The cap is tested on the product u, not on x, so a negative a is limited on the side where x is
// very negative. The factor a in df comes from the chain rule in both branches.
void exp_cap_4(double a, double x, double& f, double& df, double u_max) {
  double u = a * x;
  if (u <= u_max) {
    f = std::exp(u);
    df = a * f;
  } else {
    double e = std::exp(u_max);
    f = e + (u - u_max) * e;
    df = a * e;
  }
}

void exp_cap_5(double v, double& f, double& df, double vt, double k) {
  exp_cap_common(v, f, df, vt, k, true);
}

void exp_cap_5a(double v, double& f, double& df, double vt, double k, int& count) {
  if (exp_cap_common(v, f, df, vt, k, true)) count++;
}

double exp_lmt(double x, double x_max) {
  if (x <= x_max) return std::exp(x);
  return std::exp(x_max) * (1.0 + x - x_max);
}

void exp_lmt_1(double x, double& f, double& df, double x_max) {
  if (x <= x_max) {
    f = std::exp(x);
    df = f;
  } else {
    df = std::exp(x_max);
    f = df * (1.0 + x - x_max);
  }
}

// Working from d = exp(-2|x|), which stays between 0 and 1, keeps large |x| from overflowing; the
// sign of x is put back in f. The derivative 4d/(1+d)^2 equals 1 - f^2 and is 1 at x = 0, where d
// = 1.
void tanh_1(double x, double& f, double& df) {
  double d = std::exp(-2.0 * std::fabs(x));
  f = (x > 0.0) ? (1.0 - d) / (1.0 + d) : (d - 1.0) / (1.0 + d);
  df = 4.0 * d / ((1.0 + d) * (1.0 + d));
}

void tanh_2(double x, double x0, double k, double& f, double& df) {
  double th, dth;
  tanh_1((x - x0) * k, th, dth);
  f = 0.5 * (1.0 + th);
  df = dth * 0.5 * k;
}

int power_int(int a, int n) {
  if (n < 0) {
    std::cout << "power_int: index < 0?! index=" << n << '\n';
    std::cout << "  Halting..." << '\n';
    halt_run();
  }
  // Signed overflow is undefined; the product is formed in a wider type and
  // checked after every step.
  if (n == 0) return 1;
  // These bases are answered without the loop, which would otherwise run n times because their
  // powers never leave the int range. The n == 0 test comes first, so 0 to the power 0 gives 1.
  if (a == 0 || a == 1) return a;
  if (a == -1) return (n % 2 == 0) ? 1 : -1;
  long long p = 1;
  for (int i = 0; i < n; i++) {  // |a| >= 2 leaves the int range within 32 steps
    // Before each step p fits an int, so its product with an int fits a long long and the check
    // sees the true value. For example, 2 to the power 31 halts, while -2 to the power 31 is
    // exactly INT_MIN and is returned.
    p *= a;
    if (p > INT_MAX || p < INT_MIN) {
      std::cout << "power_int: result out of int range, a=" << a << " index=" << n << '\n';
      std::cout << "  Halting..." << '\n';
      halt_run();
    }
  }
  return static_cast<int>(p);
}

// The allowed step grows with the distance of v_old from v_to, and the rule depends on whether
// v_old is below v_to, within 3.5 above it, or higher. With v_to = 1 and v_old = 5, vtsthi is 10,
// so a request for 20 becomes 15, and a request for 0 stops at v_to + 2 = 3. From v_old = 0 a
// request for 10 stops at 1.5, just past threshold, so the device is not driven hard on in one
// iteration.
void devfetlim3(double& v_new, double v_old, double v_to) {
  double vtsthi = std::fabs(2.0 * (v_old - v_to)) + 2.0;
  double vtstlo = vtsthi / 2.0 + 2.0;
  double vtox = v_to + 3.5;
  double delv = v_new - v_old;

  if (v_old >= v_to) {
    if (v_old >= vtox) {
      if (delv <= 0.0) {  // turning off
        if (v_new >= vtox) {
          if (-delv > vtstlo) v_new = v_old - vtstlo;
        } else {
          v_new = std::max(v_new, v_to + 2.0);
        }
      } else if (delv >= vtsthi) {  // staying on
        v_new = v_old + vtsthi;
      }
    } else if (delv <= 0.0) {  // middle region
      v_new = std::max(v_new, v_to - 0.5);
    } else {
      v_new = std::min(v_new, v_to + 4.0);
    }
  } else {  // off
    if (delv <= 0.0) {
      if (-delv > vtsthi) v_new = v_old - vtsthi;
    } else {
      double vtemp = v_to + 0.5;
      if (v_new <= vtemp) {
        if (delv > vtstlo) v_new = v_old + vtstlo;
      } else {
        v_new = vtemp;
      }
    }
  }
}

// From 3.5 up, a rise may reach 3 v_old + 2 (17 from 5), and a fall that passes below 3.5 stops at
// 2. From below 3.5, the new value is held between -0.5 and 4.
void devlimvds3(double& v_new, double v_old) {
  if (v_old >= 3.5) {
    if (v_new > v_old) {
      v_new = std::min(v_new, 3.0 * v_old + 2.0);
    } else if (v_new < 3.5) {
      v_new = std::max(v_new, 2.0);
    }
  } else if (v_new > v_old) {
    v_new = std::min(v_new, 4.0);
  } else {
    v_new = std::max(v_new, -0.5);
  }
}

void pnlimit(double& v_new, double vt, double v_old) {
  double v_crit = 50.0 * vt;
  // Only a large step that ends above v_crit is compressed; other values pass unchanged. With vt =
  // 0.025, v_crit is 1.25, and a step from 1 to 2 gives arg = 41 and a result near 1.093.
  if (v_new > v_crit && std::fabs(v_new - v_old) > 2.0 * vt) {
    if (v_old < 0.0) {
      v_new = vt * std::log(v_new / vt);
    } else {
      double arg = 1.0 + (v_new - v_old) / vt;
      // The step exceeds 2 vt, so arg is above 3 for a rise and below -1 for a fall. A fall has no
      // logarithm to take and lands on v_crit.
      v_new = (arg < 0.0) ? v_crit : v_old + vt * std::log(arg);
    }
  }
}

void pnlimit_ngspice(double& v_new, double v_old, double vt, double v_crit, int& count) {
  if (v_new > v_crit && std::fabs(v_new - v_old) > 2.0 * vt) {
    if (v_old > 0.0) {
      double arg = (v_new - v_old) / vt;
      if (arg > 0.0) {
        v_new = v_old + vt * (2.0 + std::log(arg - 2.0));
      } else {
        v_new = v_old - vt * (2.0 + std::log(2.0 - arg));
      }
    } else {
      v_new = vt * std::log(v_new / vt);
    }
    count++;
  } else if (v_new < 0.0) {
    // The floor for negative voltages is -1.6 from v_old = 0.6 and -5 from v_old = -2. Both
    // formulas give -1 at v_old = 0, so the floor has no jump there.
    double v_low = (v_old > 0.0) ? -v_old - 1.0 : 2.0 * v_old - 1.0;
    if (v_new < v_low) {
      v_new = v_low;
      count++;
    }
  }
}

void crossing_margins(double t_now, double t_c, double margin, double& before, double& after) {
  // after must be set first, since before takes up whatever part of the least step it leaves. With
  // margin 1, a same-time bound of 0.1 and a least step of 5, after is 1 and before is 4.
  after = std::max(margin, same_time_bound(t_now, t_c));
  before = std::max(margin, least_step(t_now, t_c) - after);
}

double crossing_break(double t_now, double t_c, double margin) {
  double before = 0, after = 0;
  crossing_margins(t_now, t_c, margin, before, after);
  // With both margins 1 and t_now = 0, a crossing at 10 gives a break at 9, while one at 1.5 has
  // no room ahead and gives 2.5.
  return (t_c - t_now > before + after) ? t_c - before : t_c + after;
}

bool crossing_next(double t_a, double t_b, double y_a, double y_b, double t_now, double delta,
                   double& t_next) {
  double t_c = 0.0;
  // line_crossing must run first, because it sets t_c only when it returns true.
  if (!line_crossing(t_a, t_b, y_a, y_b, t_c) || !(t_c > t_now)) return false;
  t_next = crossing_break(t_now, t_c, delta);
  return true;
}

bool line_crossing(double t_a, double t_b, double y_a, double y_b, double& t_c) {
  // A product that is not positive means the samples straddle or touch the threshold, so there is
  // nothing to extrapolate. The 1e-10 bound keeps the division below away from a nearly flat line.
  if (!(y_a * y_b > 0.0 && std::fabs(y_a - y_b) >= 1e-10)) return false;
  // Samples of -2 at time 0 and -1 at time 1 give t_c = 2. If the input is moving away from the
  // threshold, t_c falls before both samples, so callers must compare it with their own times.
  t_c = t_a - y_a * (t_a - t_b) / (y_a - y_b);
  return true;
}

bool two_line_crossing(const double* h, double c, double least, double& t_c) {
  const double a1 = h[0], a0 = h[1], b1 = h[2], b0 = h[3], t1 = h[4], t0 = h[5];
  if (!(std::fabs((a1 - a0) - (b1 - b0)) > least)) return false;
  // Solves first input minus second input = c, measured from the earlier time t0. If the first
  // goes from 1 to 2 over times 0 to 1, the second stays at 0 and c = 3, the result is 2.
  t_c = (b0 - a0 + c) / ((a1 - a0) / (t1 - t0) - (b1 - b0) / (t1 - t0)) + t0;
  return true;
}

double comparator_break(flags_class* flags, bool known, double t_c, double t_prev, double time,
                        double margin, double step) {
  if (known && t_c > time) return crossing_break(time, t_c, margin);
  if (known && t_c < t_prev) return flags->t_end;
  return flags->look_ahead(time, step);
}

void get_t_next(double t_a, double t_b, double y_a, double y_b, double t_now, double delta,
                double h, double& t_next) {
  if (!crossing_next(t_a, t_b, y_a, y_b, t_now, delta, t_next)) t_next = t_now + h;
}

void get_z_1(double w, double T, std::complex<double>& z, std::complex<double>& z_inv) {
  z = std::complex<double>(std::cos(w * T), std::sin(w * T));
  z_inv = 1.0 / z;
}

void bode_1(double k1, double k2, double w, std::complex<double>& out, math_cnst_class* c) {
  if (std::fabs(k2) < 1e-20) {
    std::cout << "bode_1: k2 is too small, k2=" << k2 << '\n';
    std::cout << "   Halting..." << '\n';
    halt_run();
  }
  double phi_l, phi_h;
  // The end phases are picked by the signs of k1 and k2 so that the ramp always covers a quarter
  // turn. For k1 < 0 and k2 < 0 it runs from -pi to -pi/2 rather than starting at +pi.
  if (k1 >= 0.0) {
    phi_l = 0.0;
    phi_h = (k2 >= 0.0) ? c->pi_by_2 : -c->pi_by_2;
  } else if (k2 >= 0.0) {
    phi_l = c->pi;
    phi_h = c->pi_by_2;
  } else {
    phi_l = -c->pi;
    phi_h = -c->pi_by_2;
  }
  double a = std::fabs(k1);
  double b = std::fabs(k2 * w);
  double m = std::max(a, b);
  double phi;
  // The test on a comes first so that b / a is not formed with a zero k1. At the corner, b = a,
  // the ramp is halfway: k1 = -1 and k2 w = 1 give 3 pi/4.
  if (a < 1e-20 || b / a >= 10.0) {
    phi = phi_h;
  } else if (b / a <= 0.1) {
    phi = phi_l;
  } else {
    // a ramp linear in log frequency over the two decades around the corner
    phi = phi_l + (phi_h - phi_l) * std::log(10.0 * b / a) / std::log(100.0);
  }
  out = std::complex<double>(m * std::cos(phi), m * std::sin(phi));
}

void bode_2(double a0, double a1, double a2, double w, std::complex<double>& out,
            math_cnst_class* c) {
  if (std::fabs(a2) < 1e-20) {
    std::cout << "bode_3: a2 is too small, a2=" << a2 << '\n';
    std::cout << "   Halting..." << '\n';
    halt_run();
  }
  if (std::fabs(a0) < 1e-20) {  // s (a1 + a2 s)
    std::complex<double> b;
    bode_1(a1, a2, w, b, c);
    out = std::complex<double>(0.0, w) * b;
    return;
  }
  double d = a1 * a1 - 4.0 * a2 * a0;
  // A negative d needs a0 and a2 of the same sign, so the negative-ratio halt in bode_3 is not met
  // from here.
  if (d < 0.0) {
    bode_3(a0, a1, a2, w, out, c);
    return;
  }
  double r1 = (-a1 + std::sqrt(d)) / (2.0 * a2);
  double r2 = (-a1 - std::sqrt(d)) / (2.0 * a2);
  std::complex<double> b1, b2;
  // Each factor s - r is passed as k1 = -r, k2 = 1, and a2 restores the scale. For 2 + 3s + s^2
  // the roots are -1 and -2, giving the factors 1 + s and 2 + s.
  bode_1(-r1, 1.0, w, b1, c);
  bode_1(-r2, 1.0, w, b2, c);
  out = a2 * b1 * b2;
}

void bode_3(double a0, double a1, double a2, double w, std::complex<double>& out,
            math_cnst_class* c) {
  double w0_sq = a0 / a2;
  if (w0_sq < 0.0) {
    std::cout << "bode_3: omega02 < 0 ?!" << '\n';
    std::cout << "   Halting..." << '\n';
    halt_run();
  }
  double w0 = std::sqrt(w0_sq);
  // The magnitude follows the larger of the constant and squared terms; a1 affects only the phase,
  // through zeta.
  double m = std::max(std::fabs(a0), std::fabs(a2 * w * w));
  double zeta = a1 * w0 / (2.0 * a0);
  double phi;
  if (std::fabs(a1) < 1e-20 || std::fabs(zeta) <= 0.02) {
    phi = (w < w0) ? 0.0 : c->pi;  // a step at the resonance
  } else {
    double phi_h = (zeta > 0.0) ? c->pi : -c->pi;
    double r = w / w0;
    if (r >= 10.0) {
      phi = phi_h;
    } else if (r <= 0.1) {
      phi = 0.0;
    } else {
      phi = phi_h * std::log(10.0 * r) / std::log(100.0);
    }
  }
  // The phase so far is that of the polynomial divided by a0, and the magnitude has lost its sign,
  // so a negative a0 is put back as half a turn.
  if (a0 < 0.0) phi += c->pi;
  out = std::complex<double>(m * std::cos(phi), m * std::sin(phi));
}
