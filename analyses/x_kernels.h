// The stage kernels of the explicit methods. Given the stage slopes and the
// step base (the states at the start of the step), a kernel writes the
// states the next stage or the end of the step needs: new = base + x * the
// stage's weighted slopes, never from the present value. The error stages
// of RKF45 and BS23 add their squared terms to the error sum instead.
#ifndef X_KERNELS_H
#define X_KERNELS_H

class xbes_class;
struct x_records;
class xbeu_class;
class solve_class;
class flags_class;

// One row of an explicit Runge-Kutta method's Butcher table: the state it
// gives is base + (h * scale) * (w[0] k1 + ... + w[n-1] kn), the terms of
// nonzero weight summed from the left. A row with n = 0 is no stage: the
// states stay as they are.
struct rk_row {
  double scale = 1.0;
  int n = 0;
  double w[6] = {};
};
// An explicit Runge-Kutta method as its Butcher table: the rows a of
// stages 2 .. stages with their nodes c, the solution row b and the error
// row e (n = 0: no error estimate); who names its kernels in messages.
struct rk_table {
  const char* who = "";
  const char* who_matrix = "";
  int stages = 1;
  double c[5] = {};
  rk_row a[5];
  rk_row b;
  rk_row e;
};
// The tables of the methods (RK4's solution row is 0: its weighted sum has
// its own order of terms, see update_rk4_1).
rk_table rk4_table();
rk_table meuler_table();
rk_table heun_table(const solve_class* solve);
rk_table bs23_table(const solve_class* solve);
rk_table rkf45_table(const solve_class* solve);
// A stage or solution row with the step h; who names the kernel in its
// messages (plain and matrix mode).
void update_rk_row(const char* who, const char* who_matrix, const rk_row& row, double h,
                   xbes_class* xbes, xbeu_class* xbeu, flags_class* flags);
// An error row: the squares of its terms (h * scale * weighted slopes) are
// added to norm2.
void update_rk_error(const rk_row& row, double h, double* norm2, xbes_class* xbes, xbeu_class* xbeu,
                     flags_class* flags);

// The kernels of the methods by stage, on the rows of their tables.
// Stages 1 to 4; x the step factor (h/2, h/2, h, h/6).
void update_rk4_1(int stage, double x, xbes_class* xbes, xbeu_class* xbeu, flags_class* flags);
// Stages 1 (x = h, predictor) and 2 (x = h/2).
void update_meuler_1(int stage, double x, xbes_class* xbes, xbeu_class* xbeu, flags_class* flags);
// Stages 1 and 2 with the weights of the solve record; x = h.
void update_heun_1(int stage, double x, solve_class* solve, xbes_class* xbes, xbeu_class* xbeu,
                   flags_class* flags);
// Stages 1 to 4; stage 5 adds to bs23_norm2.
void update_bs23_1(int stage, double x, solve_class* solve, xbes_class* xbes, xbeu_class* xbeu,
                   flags_class* flags);
// Stages 1 to 6; stage 7 adds to rkf45_norm2.
void update_rkf45_1(int stage, double x, solve_class* solve, xbes_class* xbes, xbeu_class* xbeu,
                    flags_class* flags);
// Forward Euler in place: state += h * the slope of the present evaluation
// (f in plain mode, fg in matrix mode).
void update_feuler(double h, xbes_class* xbes, xbeu_class* xbeu, flags_class* flags);

// The history pass after an accepted step: instances whose template saves
// history see their variables as they stand.
void xbe_save_history(const x_records& r);

// The step base: val_vr1d and val_aux1d into their start copies.
void x_save_step_base(xbeu_class* xbeu);
// The slopes of the present evaluation (f or fg by mode) into stage s (1..6).
void x_copy_slopes(int stage, xbeu_class* xbeu, flags_class* flags);

#endif
