// What a DC resistor model and its AC twin share: parameter checks (lib is
// the library extension their messages name, "ebe" or "sse") and the
// potentiometer stamp.
#ifndef PASSIVES_SHARED_H
#define PASSIVES_SHARED_H

// Halts when area < 1e-9 or r/area < 1e-9.
void r_area_check(double r, double area, const char* lib);

// R = rparm3 (1 + tc1 dT + tc2 dT^2) of r_jfet (rparm: 0 T, 1 tc1, 2 tc2,
// 3 R); a negative factor is reported and replaced by 1.
double r_jfet_resistance(const double* rparm, const char* lib);

// The wiper position a of a potentiometer, checked (a < 0 or a > 1 halts,
// who starting the message) and clamped into [1e-6, 0.999999].
double wiper_position(double a, const char* who);

// Halts unless value (the capacitance or inductance a model derived, named
// what) is positive and finite, as a resistance must be: a negative one
// makes an unstable network that diverges, zero or a non-finite one divides
// by zero. model is the message's "c.ebe"-like tag.
void positive_passive(double value, const char* model, const char* what);

// Potentiometer stamp: g1 from end 0 to the wiper (node 2), g2 from end 1.
template <class X>
void pot_stamp(X g1, X g2, const X* v, X* f, X** dfdv, bool function, bool jacobian) {
  if (function) {
    f[0] = g1 * (v[0] - v[2]);
    f[1] = g2 * (v[1] - v[2]);
    f[2] = -(f[0] + f[1]);
  }
  if (jacobian) {
    const X zero(0);
    X* r0 = dfdv[0];
    X* r1 = dfdv[1];
    X* r2 = dfdv[2];
    r0[0] = g1, r0[1] = zero, r0[2] = -g1;
    r1[0] = zero, r1[1] = g2, r1[2] = -g2;
    r2[0] = -g1, r2[1] = -g2, r2[2] = g1 + g2;
  }
}

#endif
