// Closed-form equations of the behavioural power-semiconductor models
// (e_cool_vccs_*, e_cool_vcvs_*): channel current, device current,
// temperature-dependent resistance, correction factor, a saturating function
// and two voltage-dependent charges with their capacitances. Pure functions
// that allocate nothing and never fail; every exponential is capped. A
// derivative named dX_dz is the partial derivative with respect to argument z.
// Generated model sources reach this header through "gnrl2.h".
#ifndef POWER_DEVICE_H
#define POWER_DEVICE_H

// Channel current I = F J(x, y), F = k (f/r)^p, with the threshold
// t = min(g x + s, 2 s): quadratic law for y > t, exponential below it.
void cool_Ig(double x, double r, double s, double y, double k, double f, double p, double g,
             double& I, double& dI_dx, double& dI_dr, double& dI_ds, double& dI_dy);
// The same I only (also returned).
double cool_Ig_1(double x, double r, double s, double y, double k, double f, double p, double g,
                 double& I);
// The same I with the coefficient g in fifth place.
double cool1_Ig(double x, double r, double s, double y, double g, double k, double f, double p);

// Bare channel form with the threshold t and the first voltage x given directly.
void cool_I0(double y, double s, double t, double x, double g, double& I, double& dI_dy,
             double& dI_ds, double& dI_dt, double& dI_dx);
void cool_I0_1(double y, double s, double t, double x, double g, double& I);
double cool1_I0(double y, double s, double t, double x, double g);

// Device current Jd = S (E25(z) + I) of the voltage u across the device, the
// control voltage v, the temperature T (K) and the effective voltage x, with the
// parameters c5 .. c20 (see power_device.cpp for their roles).
void cool_J(double u, double v, double T, double x, double c5, double c6, double c7, double c8,
            double c9, double c10, double c11, double c12, double c13, double c14, double c15,
            double c16, double c17, double c18, double c19, double c20, double& Jd, double& dJd_du,
            double& dJd_dv, double& dJd_dT, double& dJd_dx);
void cool_J_1(double u, double v, double T, double x, double c5, double c6, double c7, double c8,
              double c9, double c10, double c11, double c12, double c13, double c14, double c15,
              double c16, double c17, double c18, double c19, double c20, double& Jd);
// m1 m2 (E25(z) + m17 (m14/T)^m15 J(x, y)), without the sign factor.
double cool1_J(double u, double v, double T, double x, double m1, double m2, double m3, double m4,
               double m5, double m6, double m7, double m8, double m9, double m10, double m11,
               double m12, double m13, double m14, double m15, double m16, double m17);

// R = R0 (a + (1 - a) (T/T0)^p) and dR/dT.
void cool_Rd0(double T, double R0, double T0, double a, double p, double& R, double& dR_dT);
void cool_Rd0_1(double T, double R0, double T0, double a, double p, double& R);

// Correction factor CF = V^2/(V^2 - (R x)^n), n = 2 + (T - T0) kn clamped to
// [1.2, 3]; CF = V^2 when V^2 - (R x)^n <= 1. The third argument is not read.
void cool_CF(double T, double x, double ignored, double T0, double V, double kn, double R,
             double R_T, double& CF, double& dCF_dT, double& dCF_dx);
void cool_CF_1(double T, double x, double ignored, double T0, double V, double kn, double R,
               double& CF);

// f = x - (e^(a x) - 1)/a for x > 0 (exponential capped at a x = 60), else 0.
void cool_func_1(double x, double a, double& f, double& df);

// Charge and capacitance passing from c_lo below v_1 to c_hi above v_2 through a
// cubic transition of width w, plus (k_q/2) (v - v_q)^2 above v_q.
void cool_QCdg1(double v, double v_q, double c_lo, double c_hi, double k_q, double v_1, double v_2,
                double w, double& q, double& c);
// Charge and capacitance falling from c_0 below v_1 to 0 above v_2.
void cool_QCds1(double v, double c_0, double v_1, double v_2, double w, double& q, double& c);

#endif
