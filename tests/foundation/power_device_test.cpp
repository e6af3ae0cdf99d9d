// Power-device equations: closed-form values at chosen points, branch
// continuity, and every derivative against a central finite difference.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "power_device.h"

namespace power_device_test_file {

namespace {

// Central difference of f at z.
double fd(const std::function<double(double)>& f, double z) {
  double h = 1e-6 * std::max(1.0, std::fabs(z));
  return (f(z + h) - f(z - h)) / (2.0 * h);
}

// Analytic derivative d against the difference quotient of f at z; scale is
// the size of the function's values there.
void expect_derivative(double d, const std::function<double(double)>& f, double z, double scale,
                       const char* what) {
  EXPECT_NEAR(d, fd(f, z), 1e-6 * (std::fabs(d) + scale)) << what << " at " << z;
}

// Channel points: (x, s, y, g) in each branch of the law.
struct channel_point {
  double x, s, y, g;
  const char* what;
};
const channel_point kChannel[] = {
    {0.2, 0.32, 1.8, 2.0, "quadratic below saturation"},
    {0.5, 0.32, 1.8, 2.0, "saturated"},
    {0.2, 0.32, 0.2, 2.0, "exponential, t = 2 s"},
    {0.1, 0.32, 0.2, 2.0, "exponential, t = g x + s"},
    {0.1, 0.32, -1.5, 2.0, "far below threshold"},
};

TEST(PowerDevice, CoolIgBranchesMeet) {
  // F = 2 (f = r); t = min(0.5 + 2, 4) = 2.5; at y = t both laws give F s x
  double I, dx, dr, ds, dy;
  cool_Ig(1.0, 300, 2.0, 2.5, 2.0, 300, 1.3, 0.5, I, dx, dr, ds, dy);
  EXPECT_DOUBLE_EQ(I, 4.0);
  cool_Ig(1.0, 300, 2.0, 2.5 + 1e-12, 2.0, 300, 1.3, 0.5, I, dx, dr, ds, dy);
  EXPECT_NEAR(I, 4.0, 1e-10);

  // saturated: y^2/(4 g) independent of x; t = min(5 + 2, 4) = 4
  cool_Ig(10.0, 300, 2.0, 6.0, 2.0, 300, 1.3, 0.5, I, dx, dr, ds, dy);
  EXPECT_DOUBLE_EQ(I, 2.0 * 36.0 / 2.0);
  EXPECT_EQ(dx, 0.0);
  EXPECT_DOUBLE_EQ(dy, 2.0 * 6.0);

  // the prefactor k (f/r)^p
  cool_Ig(10.0, 200, 2.0, 6.0, 2.0, 400, 3.0, 0.5, I, dx, dr, ds, dy);
  EXPECT_DOUBLE_EQ(I, 2.0 * 8.0 * 18.0);
  EXPECT_DOUBLE_EQ(dr, -3.0 * I / 200);
}

TEST(PowerDevice, CoolIgDerivativesMatchDifferences) {
  const double r = 320, k = 5, f = 300, p = 1.5;
  for (const auto& c : kChannel) {
    double I, dx, dr, ds, dy, J;
    cool_Ig(c.x, r, c.s, c.y, k, f, p, c.g, I, dx, dr, ds, dy);
    auto at = [&](double x, double rr, double s, double y) {
      return cool_Ig_1(x, rr, s, y, k, f, p, c.g, J);
    };
    expect_derivative(
        dx, [&](double z) { return at(z, r, c.s, c.y); }, c.x, I, c.what);
    expect_derivative(
        dr, [&](double z) { return at(c.x, z, c.s, c.y); }, r, I, c.what);
    expect_derivative(
        ds, [&](double z) { return at(c.x, r, z, c.y); }, c.s, I, c.what);
    expect_derivative(
        dy, [&](double z) { return at(c.x, r, c.s, z); }, c.y, I, c.what);
    EXPECT_EQ(cool1_Ig(c.x, r, c.s, c.y, c.g, k, f, p), I) << c.what;
  }
}

TEST(PowerDevice, CoolI0) {
  double I, dy, ds, dt, dx;
  cool_I0(3.0, 0.5, 1.0, 0.4, 2.0, I, dy, ds, dt, dx);  // y > t: (y - g x) x
  EXPECT_DOUBLE_EQ(I, (3.0 - 0.8) * 0.4);
  EXPECT_DOUBLE_EQ(dx, 3.0 - 1.6);
  EXPECT_EQ(ds, 0.0);
  EXPECT_EQ(dt, 0.0);
  cool_I0(0.5, 0.25, 1.0, 0.4, 2.0, I, dy, ds, dt, dx);  // u = -2
  EXPECT_DOUBLE_EQ(I, 0.75 * 0.125 * std::exp(-2.0));
  EXPECT_EQ(dx, 0.0);
  EXPECT_EQ(cool1_I0(0.5, 0.25, 1.0, 0.4, 2.0), I);

  // E50 beyond 50 continues linearly: u = 60 gives exp(50) 11 (s < 0 reaches it)
  cool_I0(-60.0, -1.0, 0.0, 0.0, 1.0, I, dy, ds, dt, dx);
  EXPECT_DOUBLE_EQ(I, -11.0 * std::exp(50.0));
  EXPECT_DOUBLE_EQ(dy, std::exp(50.0));

  struct {
    double y, s, t, x, g;
  } pts[] = {{3.0, 0.5, 1.0, 0.4, 2.0}, {0.5, 0.25, 1.0, 0.4, 2.0}, {0.9, 0.3, 1.2, 0.1, 1.5}};
  for (auto& c : pts) {
    cool_I0(c.y, c.s, c.t, c.x, c.g, I, dy, ds, dt, dx);
    double J;
    auto at = [&](double y, double s, double t, double x) {
      cool_I0_1(y, s, t, x, c.g, J);
      return J;
    };
    expect_derivative(
        dy, [&](double z) { return at(z, c.s, c.t, c.x); }, c.y, I, "dI/dy");
    expect_derivative(
        ds, [&](double z) { return at(c.y, z, c.t, c.x); }, c.s, I, "dI/ds");
    expect_derivative(
        dt, [&](double z) { return at(c.y, c.s, z, c.x); }, c.t, I, "dI/dt");
    expect_derivative(
        dx, [&](double z) { return at(c.y, c.s, c.t, z); }, c.x, I, "dI/dx");
  }
}

// Device parameters c5 .. c20: s = 1e-3 T, g = 2, overdrive y = v - 4 - 0.01 (T - 300),
// z = (u - 0.7 - 0.002 (T - 300))/0.05 + c10, prefactor 5 (300/T)^1.5, sign size c19.
struct device {
  double c[16] = {1e-3, 2.0, -0.01, 0.05,  0.002, -5.0, 0.7, 1.0,
                  0.0,  0.0, 300.0, 300.0, 1.5,   5.0,  1.0, 4.0};
  void J(double u, double v, double T, double x, double& Jd, double& du, double& dv, double& dT,
         double& dx) const {
    cool_J(u, v, T, x, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8], c[9], c[10], c[11],
           c[12], c[13], c[14], c[15], Jd, du, dv, dT, dx);
  }
  double J1(double u, double v, double T, double x) const {
    double Jd;
    cool_J_1(u, v, T, x, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8], c[9], c[10], c[11],
             c[12], c[13], c[14], c[15], Jd);
    return Jd;
  }
};

TEST(PowerDevice, CoolJClosedForm) {
  device d;
  d.c[14] = 1.5;  // c19
  // T = 300: s = 0.3, F = 5, y = 1.8; x = 0.2: t = min(0.7, 0.6) = 0.6, quadratic law
  double Jd, du, dv, dT, dx;
  d.J(1.0, 5.8, 300.0, 0.2, Jd, du, dv, dT, dx);
  double z = (1.0 - 0.7) / 0.05 - 5.0;
  double I = 5.0 * (1.8 - 0.4) * 0.2;
  EXPECT_DOUBLE_EQ(Jd, 1.5 * (std::exp(z) + I));
  EXPECT_DOUBLE_EQ(du, 1.5 * std::exp(z) / 0.05);
  EXPECT_DOUBLE_EQ(dv, 1.5 * 5.0 * 0.2);
  EXPECT_DOUBLE_EQ(dx, 1.5 * 5.0 * (1.8 - 0.8));
  // u <= 0 flips the sign of the current and of every derivative
  double Jn, dun, dvn, dTn, dxn;
  d.J(-1.0, 5.8, 300.0, 0.2, Jn, dun, dvn, dTn, dxn);
  EXPECT_DOUBLE_EQ(Jn, -1.5 * (std::exp((-1.7) / 0.05 - 5.0) + I));
  EXPECT_DOUBLE_EQ(dvn, -dv);
  EXPECT_DOUBLE_EQ(dxn, -dx);
  // z >= 25: the exponential term is held at exp(25) with no slope
  d.c[5] = 5.0;  // c10
  d.J(2.0, 5.8, 300.0, 0.2, Jd, du, dv, dT, dx);
  EXPECT_DOUBLE_EQ(Jd, 1.5 * (std::exp(25.0) + I));
  EXPECT_EQ(du, 0.0);
  // dJd/dT without the exponential term: -p F J/r + c7 F x (dI/ds = 0 on the quadratic law)
  EXPECT_DOUBLE_EQ(dT, 1.5 * (-1.5 * I / 300.0 - 0.01 * 5.0 * 0.2));
}

TEST(PowerDevice, CoolJDerivativesMatchDifferences) {
  device d;
  // (u, v, T, x) in each channel regime and both signs of u
  struct {
    double u, v, T, x;
  } pts[] = {{1.0, 6.4, 320, 0.2}, {1.0, 6.4, 320, 0.7},  {1.0, 4.4, 320, 0.2},
             {1.0, 4.4, 320, 0.1}, {-0.3, 6.4, 320, 0.2}, {0.9, 4.4, 350, 0.05}};
  for (auto& p : pts) {
    double Jd, du, dv, dT, dx;
    d.J(p.u, p.v, p.T, p.x, Jd, du, dv, dT, dx);
    EXPECT_EQ(d.J1(p.u, p.v, p.T, p.x), Jd);
    double sc = std::fabs(Jd);
    expect_derivative(
        du, [&](double z) { return d.J1(z, p.v, p.T, p.x); }, p.u, sc, "dJd/du");
    expect_derivative(
        dv, [&](double z) { return d.J1(p.u, z, p.T, p.x); }, p.v, sc, "dJd/dv");
    expect_derivative(
        dT, [&](double z) { return d.J1(p.u, p.v, z, p.x); }, p.T, sc, "dJd/dT");
    expect_derivative(
        dx, [&](double z) { return d.J1(p.u, p.v, p.T, z); }, p.x, sc, "dJd/dx");
  }
}

TEST(PowerDevice, Cool1JIsCoolJWithoutTheSign) {
  device d;
  const double* c = d.c;
  for (double v : {6.4, 4.4}) {
    // m1 m2 = c19 = 1; m3 = c5, m4 = c6, m5 = c7, m6..m13 = c8..c15, m14 = c16,
    // m15 = c17, m16 = c20, m17 = c18
    double j = cool1_J(1.0, v, 320.0, 0.2, 0.5, 2.0, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7],
                       c[8], c[9], c[10], c[11], c[12], c[15], c[13]);
    EXPECT_NEAR(j, d.J1(1.0, v, 320.0, 0.2), 1e-14 * std::fabs(j));
  }
}

TEST(PowerDevice, CoolRd0) {
  double R, dR;
  cool_Rd0(400, 2.0, 300, 0.2, 2.0, R, dR);
  EXPECT_DOUBLE_EQ(R, 2.0 * (0.2 + 0.8 * 16.0 / 9.0));
  auto r1 = [](double T) {
    double r;
    cool_Rd0_1(T, 2.0, 300, 0.2, 2.0, r);
    return r;
  };
  expect_derivative(dR, r1, 400, R, "dR/dT");
  cool_Rd0(400, 2.0, 300, 1.0, 2.0, R, dR);
  EXPECT_EQ(R, 2.0);
  EXPECT_EQ(dR, 0.0);
}

TEST(PowerDevice, CoolCF) {
  double CF, dT, dx;
  // T = T0: n = 2; b = 0.5 * 4 = 2, o = 4; W = 100
  cool_CF(300, 4.0, 99.0, 300, 10.0, 0.01, 0.5, 0.0, CF, dT, dx);
  EXPECT_DOUBLE_EQ(CF, 100.0 / 96.0);
  EXPECT_DOUBLE_EQ(dx, 100.0 * (2.0 * 2.0 * 0.5) / (96.0 * 96.0));
  // V^2 - o <= 1: CF = V^2 and no slopes
  cool_CF(300, 4.0, 0.0, 300, 2.0, 0.01, 0.5, 0.0, CF, dT, dx);
  EXPECT_EQ(CF, 4.0);
  EXPECT_EQ(dT, 0.0);
  EXPECT_EQ(dx, 0.0);

  // R follows T as R(T) = 0.5 + R_T (T - 300); the derivative with respect to T
  // holds both the exponent and R_T.
  const double R_T = 2e-3;
  struct {
    double T, kn;
    const char* what;
  } cases[] = {{320, 0.01, "free exponent"},
               {320, 0.0, "kn = 0"},
               {450, 0.01, "exponent clamped at 3"},
               {310, -0.2, "exponent clamped at 1.2"}};
  for (auto& c : cases) {
    auto R = [&](double T) { return 0.5 + R_T * (T - 300); };
    cool_CF(c.T, 4.0, 0.0, 300, 10.0, c.kn, R(c.T), R_T, CF, dT, dx);
    auto cf_T = [&](double T) {
      double v;
      cool_CF_1(T, 4.0, 0.0, 300, 10.0, c.kn, R(T), v);
      return v;
    };
    auto cf_x = [&](double x) {
      double v;
      cool_CF_1(c.T, x, 0.0, 300, 10.0, c.kn, R(c.T), v);
      return v;
    };
    EXPECT_DOUBLE_EQ(cf_T(c.T), CF) << c.what;
    // at the clamp edge the exponent is constant on both sides of T
    expect_derivative(dT, cf_T, c.T, CF, c.what);
    expect_derivative(dx, cf_x, 4.0, CF, c.what);
  }
}

TEST(PowerDevice, CoolFunc1) {
  double f, df;
  cool_func_1(-1.0, 2.0, f, df);
  EXPECT_EQ(f, 0.0);
  EXPECT_EQ(df, 0.0);
  cool_func_1(0.5, 2.0, f, df);
  EXPECT_DOUBLE_EQ(f, 0.5 - (std::exp(1.0) - 1.0) / 2.0);
  expect_derivative(
      df,
      [](double x) {
        double g, dg;
        cool_func_1(x, 2.0, g, dg);
        return g;
      },
      0.5, 1.0, "df");
  cool_func_1(61.0, 1.0, f, df);  // a x = 61: 2 exp(60)
  EXPECT_DOUBLE_EQ(f, 61.0 - (2.0 * std::exp(60.0) - 1.0));
  EXPECT_DOUBLE_EQ(df, 1.0 - std::exp(60.0));
}

// c = dq/dv wherever the charge is smooth.
void expect_c_is_dq_dv(const std::function<void(double, double&, double&)>& qc, double v,
                       const char* what) {
  double q, c;
  qc(v, q, c);
  expect_derivative(
      c,
      [&](double z) {
        double qq, cc;
        qc(z, qq, cc);
        return qq;
      },
      v, std::fabs(q), what);
}

TEST(PowerDevice, CoolQCdg1IsContinuousAtV2) {
  // c_lo = 5 below v_1 = 1, c_hi = 2 above v_2 = 3, w = 2; quadratic term from v_q = 3.5
  auto qc = [](double v, double& q, double& c) {
    cool_QCdg1(v, 3.5, 5.0, 2.0, 0.4, 1.0, 3.0, 2.0, q, c);
  };
  double q, c;
  qc(3.0, q, c);
  EXPECT_DOUBLE_EQ(c, 2.0);                    // the upper level, not c_hi - c_lo
  EXPECT_DOUBLE_EQ(q, 5.0 * 3.0 - 3.0 * 1.0);  // c_lo v_2 + (c_lo - c_hi)(-w/2)
  qc(3.0 - 1e-9, q, c);
  EXPECT_NEAR(c, 2.0, 1e-7);
  qc(3.0 + 1e-9, q, c);
  EXPECT_NEAR(c, 2.0, 1e-7);
  qc(1.0, q, c);
  EXPECT_DOUBLE_EQ(c, 5.0);
  qc(2.0, q, c);  // mid-way: (c_lo + c_hi)/2
  EXPECT_DOUBLE_EQ(c, 3.5);
  qc(0.5, q, c);  // below v_1 and v_q: q = c_lo v
  EXPECT_DOUBLE_EQ(q, 2.5);
  EXPECT_DOUBLE_EQ(c, 5.0);
  qc(4.0, q, c);  // above v_q
  EXPECT_DOUBLE_EQ(c, 2.0 + 0.4 * 0.5);
  for (double v : {0.2, 1.5, 2.0, 2.9, 3.7}) expect_c_is_dq_dv(qc, v, "QCdg1");
}

TEST(PowerDevice, CoolQCds1FallsToZeroAtV2) {
  auto qc = [](double v, double& q, double& c) { cool_QCds1(v, 4.0, 1.0, 3.0, 2.0, q, c); };
  double q, c;
  qc(3.0, q, c);
  EXPECT_EQ(c, 0.0);  // not -c_0
  EXPECT_DOUBLE_EQ(q, 4.0 * (3.0 - 1.0));
  qc(3.0 - 1e-9, q, c);
  EXPECT_NEAR(c, 0.0, 1e-7);
  qc(3.0 + 1e-9, q, c);
  EXPECT_EQ(c, 0.0);
  qc(1.0, q, c);
  EXPECT_DOUBLE_EQ(c, 4.0);
  qc(0.0, q, c);
  EXPECT_DOUBLE_EQ(q, 0.0);
  EXPECT_DOUBLE_EQ(c, 4.0);
  qc(5.0, q, c);  // the charge stays at its level above v_2
  EXPECT_DOUBLE_EQ(q, 8.0);
  for (double v : {0.5, 1.3, 2.0, 2.8}) expect_c_is_dq_dv(qc, v, "QCds1");
}

}  // namespace

}  // namespace power_device_test_file
