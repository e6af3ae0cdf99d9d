// Explicit-block reference-frame transforms between the phase frame (a, b,
// c), the stationary frame (alpha, beta, zero sequence z) and the rotating
// frame (d, q). Outputs follow the inputs in vr; cth and sth carry cos and
// sin of the frame angle.
//
// The constants are the doubles of the exact fractions (2/3, 1/sqrt 3,
// sqrt 3/2, ...), kept in statics of each model that its one-time pass sets
// and every instance shares. The initial guess and the serial evaluation
// write the outputs directly; the matrix algebraic pass writes each
// equation as output minus expression, rows in the order of the equations.
#include <cmath>
#include <initializer_list>
#include <iostream>

#include "halt.h"
#include "subxbe.h"
#include "xbe_pass.h"

namespace {

const double two_thirds = 0.6666666666666666;
const double one_third = 0.3333333333333333;
const double inv_sqrt3 = 0.5773502691896258;
const double half_sqrt3 = 0.8660254037844386;

// The constants of the family alpha = k1 a - k2 (b + c), beta = +-k3 (b - c).
struct frame_constants {
  double k1, k2, k3;
  void set() {
    k1 = two_thirds;
    k2 = one_third;
    k3 = inv_sqrt3;
  }
};

// How a call computes: the outputs written directly (initial guess, serial
// evaluation), the residual rows (matrix algebraic pass), or nothing.
enum class x_way { none, direct, residual };

x_way way_of(const flags_class* flags) {
  if (flags->init_guess == T) return x_way::direct;
  if (x_alg_pass(flags)) return x_way::residual;
  if (x_serial_pass(flags)) return x_way::direct;
  return x_way::none;
}

// One derivative entry of a residual row: d fh[j] / d vr[k] or aux[k].
struct x_dep {
  bool in_aux;
  int k;
  double d;
};

void residual_row(const flags_class* flags, double* fh, xbes1_class* jac, int j, double r,
                  std::initializer_list<x_dep> deps) {
  if (flags->function == T) fh[j] = r;
  if (flags->jacobian == T) {
    for (const x_dep& e : deps) (e.in_aux ? jac->dfdaux : jac->dfdvr)[j][e.k] = e.d;
  }
}

const bool V = false, A = true;  // x_dep: main or auxiliary variable

// A variable of the block: vr[k] or aux[k].
struct x_var {
  bool in_aux;
  int k;
  double value(const double* vr, const double* aux) const { return in_aux ? aux[k] : vr[k]; }
};

// Rows j (q) and j + 1 (d) of the rotation into the frame (cth, sth):
// q = cth beta - sth alpha, d = cth alpha + sth beta.
void rotation_rows(const flags_class* flags, const double* vr, const double* aux, double* fh,
                   xbes1_class* jac, int j, x_var al, x_var be, x_var ct, x_var st, x_var d,
                   x_var q) {
  const double a = al.value(vr, aux), b = be.value(vr, aux), c = ct.value(vr, aux),
               s = st.value(vr, aux);
  residual_row(flags, fh, jac, j, q.value(vr, aux) - (c * b - s * a),
               {{q.in_aux, q.k, 1.0},
                {ct.in_aux, ct.k, -b},
                {st.in_aux, st.k, a},
                {al.in_aux, al.k, s},
                {be.in_aux, be.k, -c}});
  residual_row(flags, fh, jac, j + 1, d.value(vr, aux) - (c * a + s * b),
               {{d.in_aux, d.k, 1.0},
                {ct.in_aux, ct.k, -a},
                {st.in_aux, st.k, -b},
                {al.in_aux, al.k, -c},
                {be.in_aux, be.k, -s}});
}

// Rows j to j + 2 of a direction: m = sqrt(alpha^2 + beta^2), alpha = cth m,
// beta = sth m. A zero vector leaves the direction undefined and the
// entries of the first row not finite; the direct passes halt on it first.
void direction_rows(const flags_class* flags, const double* vr, const double* aux, double* fh,
                    xbes1_class* jac, int j, x_var m, x_var al, x_var be, x_var ct, x_var st) {
  const double mv = m.value(vr, aux), a = al.value(vr, aux), b = be.value(vr, aux),
               c = ct.value(vr, aux), s = st.value(vr, aux), mp = std::sqrt(a * a + b * b);
  residual_row(flags, fh, jac, j, mv - mp,
               {{m.in_aux, m.k, 1.0}, {al.in_aux, al.k, -a / mp}, {be.in_aux, be.k, -b / mp}});
  residual_row(flags, fh, jac, j + 1, a - c * mv,
               {{al.in_aux, al.k, 1.0}, {ct.in_aux, ct.k, -mv}, {m.in_aux, m.k, -c}});
  residual_row(flags, fh, jac, j + 2, b - s * mv,
               {{be.in_aux, be.k, 1.0}, {st.in_aux, st.k, -mv}, {m.in_aux, m.k, -s}});
}

// Rows 0 and 1 of the blocks that assume a + b + c = 0: alpha = 1.5 a,
// beta = k4 (b - c) into aux[ia], aux[ia + 1].
void scaled_alphabeta_rows(const flags_class* flags, const double* vr, const double* aux,
                           double* fh, xbes1_class* jac, int ia, double k4) {
  residual_row(flags, fh, jac, 0, aux[ia] - 1.5 * vr[0], {{A, ia, 1.0}, {V, 0, -1.5}});
  residual_row(flags, fh, jac, 1, aux[ia + 1] - k4 * (vr[1] - vr[2]),
               {{A, ia + 1, 1.0}, {V, 1, -k4}, {V, 2, k4}});
}

// alpha = k1 a - k2 (b + c), beta = s k3 (b - c) into vr[3], vr[4]; s = -1
// reverses beta.
void stationary(flags_class* flags, double* vr, double* fh, xbes1_class* jac,
                const frame_constants& k, double s) {
  const double a = vr[0], b = vr[1], c = vr[2], k3 = s * k.k3;
  x_output_row(flags, vr, fh, jac, 0, 3, k.k1 * a - k.k2 * (b + c), k.k1 * a - k.k2 * (b + c),
               {{0, -k.k1}, {1, k.k2}, {2, k.k2}});
  x_output_row(flags, vr, fh, jac, 1, 4, k3 * (b - c), k3 * (b - c), {{1, -k3}, {2, k3}});
}

// The magnitude m of a vector whose direction is taken from it must not
// vanish.
void check_magnitude(double m, const char* message) {
  if (m < 1e-10) {
    std::cout << message << '\n';
    halt_run();
  }
}

}  // namespace

void x_abc_to_alphabeta(XBE_ARGS) {
  static frame_constants k{two_thirds, one_third, inv_sqrt3};
  if (flags->one_time_parms == T) {
    k.set();
    return;
  }
  stationary(flags, vr, fh, jac, k, 1.0);
}

void x_abc_to_alphabeta_2(XBE_ARGS) {
  static frame_constants k{two_thirds, one_third, inv_sqrt3};
  if (flags->one_time_parms == T) {
    k.set();
    return;
  }
  stationary(flags, vr, fh, jac, k, -1.0);
}

void x_abc_to_dq(XBE_ARGS) {
  static frame_constants k{two_thirds, one_third, inv_sqrt3};
  if (flags->one_time_parms == T) {
    k.set();
    return;
  }
  stationary(flags, vr, fh, jac, k, -1.0);
}

void x_abc_to_alphabeta_1(XBE_ARGS) {
  // Assumes a + b + c = 0: alpha needs a alone.
  static double k1 = 1.5, k2 = half_sqrt3;
  if (flags->one_time_parms == T) {
    k1 = 1.5;
    k2 = half_sqrt3;
    return;
  }
  const double a = vr[0], b = vr[1], c = vr[2];
  x_output_row(flags, vr, fh, jac, 0, 3, k1 * a, k1 * a, {{0, -k1}});
  x_output_row(flags, vr, fh, jac, 1, 4, k2 * (b - c), k2 * (b - c), {{1, -k2}, {2, k2}});
}

void x_abc_to_zalphabeta(XBE_ARGS) {
  // The power-invariant form with the zero sequence z.
  static double k1 = 0.816496580927726, k2 = 0.408248290463863, k3 = 0.7071067811865475,
                k4 = inv_sqrt3;
  if (flags->one_time_parms == T) {
    k1 = 0.816496580927726;
    k2 = 0.408248290463863;
    k3 = 0.7071067811865475;
    k4 = inv_sqrt3;
    return;
  }
  const double a = vr[0], b = vr[1], c = vr[2];
  stationary(flags, vr, fh, jac, {k1, k2, k3}, 1.0);
  x_output_row(flags, vr, fh, jac, 2, 5, k4 * (a + b + c), k4 * (a + b + c),
               {{0, -k4}, {1, -k4}, {2, -k4}});
}

// vr 0 a, 1 b, 2 c, 3 cth, 4 sth, 5 d, 6 q; aux 0 alpha, 1 beta.
void x_abc_to_dq_2(XBE_ARGS) {
  static double k4 = half_sqrt3;
  if (flags->one_time_parms == T) {
    k4 = half_sqrt3;
    return;
  }
  const double a = vr[0], b = vr[1], c = vr[2], ct = vr[3], st = vr[4];
  switch (way_of(flags)) {
    case x_way::direct: {
      const double al = 1.5 * a, be = k4 * (b - c);
      if (flags->init_guess == T) {
        aux[0] = al;
        aux[1] = be;
      }
      vr[6] = ct * be - st * al;
      vr[5] = ct * al + st * be;
      break;
    }
    case x_way::residual: {
      scaled_alphabeta_rows(flags, vr, aux, fh, jac, 0, k4);
      rotation_rows(flags, vr, aux, fh, jac, 2, {A, 0}, {A, 1}, {V, 3}, {V, 4}, {V, 5}, {V, 6});
      break;
    }
    case x_way::none:
      break;
  }
}

// vr 0 a, 1 b, 2 c, 3 d, 4 q, 5 cth, 6 sth; aux 0 m, 1 alpha, 2 beta. The d
// axis follows the voltage vector itself: d = |v|, q = 0, and cth, sth give
// its direction.
void x_abc_to_dq_1(XBE_ARGS) {
  static double k4 = half_sqrt3;
  if (flags->one_time_parms == T) {
    k4 = half_sqrt3;
    return;
  }
  const double a = vr[0], b = vr[1], c = vr[2];
  switch (way_of(flags)) {
    case x_way::direct: {
      const double al = 1.5 * a, be = k4 * (b - c), m = std::sqrt(al * al + be * be);
      if (flags->init_guess == T) {
        aux[0] = m;
        aux[1] = al;
        aux[2] = be;
      }
      check_magnitude(m, "abc_to_dq_1: vm0 is too small. Halting...");
      const double ct = al / m, st = be / m;
      vr[5] = ct;
      vr[6] = st;
      vr[3] = be * st + al * ct;
      vr[4] = be * ct - st * al;
      break;
    }
    case x_way::residual: {
      scaled_alphabeta_rows(flags, vr, aux, fh, jac, 1, k4);
      direction_rows(flags, vr, aux, fh, jac, 2, {A, 0}, {A, 1}, {A, 2}, {V, 5}, {V, 6});
      rotation_rows(flags, vr, aux, fh, jac, 5, {A, 1}, {A, 2}, {V, 5}, {V, 6}, {V, 3}, {V, 4});
      break;
    }
    case x_way::none:
      break;
  }
}

// vr 0 a, 1 b, 2 c, 3 alpha, 4 beta, 5 cth, 6 sth; aux 0 m: the direction
// of the (alpha, beta) vector.
void x_abc_to_theta(XBE_ARGS) {
  static frame_constants k{two_thirds, one_third, inv_sqrt3};
  if (flags->one_time_parms == T) {
    k.set();
    return;
  }
  const double a = vr[0], b = vr[1], c = vr[2];
  switch (way_of(flags)) {
    case x_way::direct: {
      const double al = k.k1 * a - k.k2 * (b + c), be = k.k3 * (c - b);
      vr[3] = al;
      vr[4] = be;
      const double m = std::sqrt(al * al + be * be);
      if (flags->init_guess == T) aux[0] = m;
      check_magnitude(m, "abc_to_theta.xbe: vm0 is too small. Halting...");
      vr[5] = al / m;
      vr[6] = be / m;
      break;
    }
    case x_way::residual: {
      const double al = vr[3], be = vr[4];
      residual_row(flags, fh, jac, 0, al - (k.k1 * a - k.k2 * (b + c)),
                   {{V, 0, -k.k1}, {V, 1, k.k2}, {V, 2, k.k2}, {V, 3, 1.0}});
      residual_row(flags, fh, jac, 1, be - k.k3 * (c - b),
                   {{V, 1, k.k3}, {V, 2, -k.k3}, {V, 4, 1.0}});
      direction_rows(flags, vr, aux, fh, jac, 2, {A, 0}, {V, 3}, {V, 4}, {V, 5}, {V, 6});
      break;
    }
    case x_way::none:
      break;
  }
}

// vr 0 u0, 1 u1, 2 v2, 3 v3; the products into vr[5] (row 0) and vr[4].
void x_ab_to_dq(XBE_ARGS) {
  if (flags->one_time_parms == T) return;
  const double u0 = vr[0], u1 = vr[1], v2 = vr[2], v3 = vr[3];
  const double e5 = u0 * v2 - u1 * v3, e4 = u0 * v3 + u1 * v2;
  x_output_row(flags, vr, fh, jac, 0, 5, e5, e5, {{0, -v2}, {1, v3}, {2, -u0}, {3, u1}});
  x_output_row(flags, vr, fh, jac, 1, 4, e4, e4, {{0, -v3}, {1, -v2}, {2, -u1}, {3, -u0}});
}

// The same products, vr[4] in row 0 and vr[5] in row 1.
void x_dq_to_ab(XBE_ARGS) {
  if (flags->one_time_parms == T) return;
  const double u0 = vr[0], u1 = vr[1], v2 = vr[2], v3 = vr[3];
  const double e4 = u0 * v3 + u1 * v2, e5 = u0 * v2 - u1 * v3;
  x_output_row(flags, vr, fh, jac, 0, 4, e4, e4, {{0, -v3}, {1, -v2}, {2, -u1}, {3, -u0}});
  x_output_row(flags, vr, fh, jac, 1, 5, e5, e5, {{0, -v2}, {1, v3}, {2, -u0}, {3, u1}});
}

// vr 0 d, 1 q, 2 cth, 3 sth, 4 a, 5 b, 6 c; aux 0 alpha, 1 beta.
void x_dq_to_abc(XBE_ARGS) {
  static frame_constants k{two_thirds, one_third, inv_sqrt3};
  if (flags->one_time_parms == T) {
    k.set();
    return;
  }
  const double d = vr[0], q = vr[1], ct = vr[2], st = vr[3];
  if (flags->init_guess == T) {
    vr[4] = vr[5] = vr[6] = 0.0;
  } else if (x_alg_pass(flags)) {
    const double al = aux[0], be = aux[1];
    residual_row(flags, fh, jac, 0, al - (ct * d - st * q),
                 {{A, 0, 1.0}, {V, 0, -ct}, {V, 1, st}, {V, 2, -d}, {V, 3, q}});
    residual_row(flags, fh, jac, 1, be - (st * d + ct * q),
                 {{A, 1, 1.0}, {V, 0, -st}, {V, 1, -ct}, {V, 2, -q}, {V, 3, -d}});
    residual_row(flags, fh, jac, 2, vr[4] - k.k1 * al, {{V, 4, 1.0}, {A, 0, -k.k1}});
    residual_row(flags, fh, jac, 3, vr[5] - (-k.k2 * al + k.k3 * be),
                 {{V, 5, 1.0}, {A, 0, k.k2}, {A, 1, -k.k3}});
    residual_row(flags, fh, jac, 4, vr[6] - (-k.k2 * al - k.k3 * be),
                 {{V, 6, 1.0}, {A, 0, k.k2}, {A, 1, k.k3}});
  } else if (x_serial_pass(flags)) {
    const double al = ct * d - st * q, be = st * d + ct * q;
    vr[4] = k.k1 * al;
    vr[5] = -k.k2 * al + k.k3 * be;
    vr[6] = -k.k2 * al - k.k3 * be;
  }
}

// vr 0 u0, 1 u1 (alpha and beta), 2 a, 3 b, 4 c.
void x_dq_to_abc_1(XBE_ARGS) {
  static double k1 = 0.5, k2 = half_sqrt3;
  if (flags->one_time_parms == T) {
    k1 = 0.5;
    k2 = half_sqrt3;
    return;
  }
  const double u0 = vr[0], u1 = vr[1];
  x_output_row(flags, vr, fh, jac, 0, 2, u1, u1, {{1, -1.0}});
  x_output_row(flags, vr, fh, jac, 1, 3, -k1 * u1 - k2 * u0, -k1 * u1 - k2 * u0,
               {{0, k2}, {1, k1}});
  x_output_row(flags, vr, fh, jac, 2, 4, -k1 * u1 + k2 * u0, -k1 * u1 + k2 * u0,
               {{0, -k2}, {1, k1}});
}

// The differences of the three inputs, scaled by sqrt 3/2.
void x_line_to_phase(XBE_ARGS) {
  static double k1 = half_sqrt3;
  if (flags->one_time_parms == T) {
    k1 = half_sqrt3;
    return;
  }
  const double u0 = vr[0], u1 = vr[1], u2 = vr[2];
  x_output_row(flags, vr, fh, jac, 0, 3, k1 * (u0 - u2), k1 * (u0 - u2), {{0, -k1}, {2, k1}});
  x_output_row(flags, vr, fh, jac, 1, 4, k1 * (u1 - u0), k1 * (u1 - u0), {{0, k1}, {1, -k1}});
  x_output_row(flags, vr, fh, jac, 2, 5, k1 * (u2 - u1), k1 * (u2 - u1), {{1, k1}, {2, -k1}});
}
