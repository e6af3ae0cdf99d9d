// The algebraic x system of matrix mode: the element pass that fills it
// from the blocks' algebraic rows, the packing between the instance arrays
// and x_svec, the convergence test, and the Newton and linear solves.
#include <algorithm>
#include <cmath>
#include <iomanip>
#include <iostream>

#include "convergence.h"
#include "enum1.h"
#include "flags_class.h"
#include "halt.h"
#include "mat_class.h"
#include "mat_files.h"
#include "newton_skeleton.h"
#include "solution_file.h"
#include "solve_class.h"
#include "text_utils.h"
#include "vectors.h"
#include "x_circuit.h"
#include "xbes1_class.h"
#include "xbes_class.h"
#include "xbeu_class.h"

namespace {

// The derivative table of a dependency kind.
double** table_of(xbes1_class* jac, int code) {
  // Each table is read as [row j][variable number], so the caller needs only the right table and
  // can index them all alike. An unknown kind halts, since no table could be returned for it.
  switch (code) {
    case IGL_XVR:
      return jac->dfdvr;
    case IGL_XAUX:
      return jac->dfdaux;
    case IGL_XBEV:
      return jac->dfdbev;
    case IGL_XCUR:
      return jac->dfdcur;
    default:
      std::cout << "xbce_mat_3: var_flag not recognised." << '\n'
                << "  var_flag = " << code << '\n'
                << "  Halting..." << '\n';
      halt_run();
  }
}

// The x system entry of dependency l of instance i's algebraic row j, -1
// none.
int entry_of(const x_records& r, int i, int j, int l) {
  // ip_fhvar gives the place in pntr_dumy where row j's dependencies begin, and l counts on from
  // there. The entry found is then mapped to the x system by xbce_to_x_m. The -1 has to be tested
  // before that second lookup, as it is no valid index.
  const int e = r.mat->pntr_dumy[sz(r.xbeu->ip_fhvar[sz(i)][sz(j)] + l)];
  return e == -1 ? -1 : r.mat->xbce_to_x_m[sz(e)];
}

// Both solves run this as their last step and only on success; a failed solve halts before it.
void gather_all(const x_records& r) {
  xbce_form_arrays1_all(r.xbes, r.xbeu);
}

// Null when no such value is among the first n_svec_x, otherwise the word for the kind found,
// which x_solve_linear prints.
const char* x_svec_non_finite(const mat_class* m) {
  return non_finite_found(m->n_svec_x, m->x_svec.data());
}

// The x system's solution into x_delsvec.
void take_step(mat_class* m) {
  std::copy(m->x_sys.elim.sol_w.begin(), m->x_sys.elim.sol_w.begin() + m->n_svec_x,
            m->x_delsvec.begin());
}

void write_x_system(mat_class* m, const char* mat_file, const char* rhs_file) {
  mat_write_knuthij1(m->x_sys.m.nrow, m->x_sys.m.ncol, m->x_sys.m.nnz, m->x_sys.m.val.data(),
                     m->x_sys.m.col.data(), m->x_sys.m.srow.data(), m->x_sys.m.prow.data(),
                     mat_file, m->inputs);
  vector_write(m->x_sys.m.nrow, m->x_sys.rhs.data(), rhs_file, m->inputs);
}

// The Newton skeleton on the x system: iterate x_svec.
class x_newton : public newton_skeleton {
 public:
  explicit x_newton(const x_records& r) : newton_skeleton("x_solve_newton"), r_(r) {}

 private:
  // A copy of the record, but its pointers lead to the caller's objects, so the solve changes
  // those in place.
  x_records r_;
  // Set by check() and read by norm_too_large() and converged(), so those two answer for the
  // latest check. Before the first check both are false.
  newton_outcome outcome_ = newton_outcome::unconverged;

  // k counts from 0. x_check_convergence reads the stored number to know whether an earlier
  // iterate exists.
  void begin(int k) override { r_.solve->iter_newton_x = k; }
  // The blocks are evaluated from the instance arrays, not from x_svec, so every update of x_svec
  // must be unpacked before the next assembly.
  void assemble() override { xbce_mat_2(r_); }
  // The two debug numbers count from 1 while the run's counters start at 0: iter_debug_trns = 1
  // and iter_debug_newton = 3 select the first step at k = 2. True is returned only when the files
  // were written.
  bool dump_system(int k) override {
    solve_class* s = r_.solve;
    if (s->x_newton.flag_wrt_debug_smat != 1) return false;
    std::cout << "x_solve_newton: flag_x_wrt_debug_smat = T" << '\n';
    if (s->iter_debug_trns != s->iter_trns_x + 1 || s->x_newton.iter_debug_newton != k + 1)
      return false;
    std::cout << "x_solve_newton: writing to x_mat_newt.dat" << '\n';
    write_x_system(r_.mat, "x_mat_newt.dat", "x_rhs_newt.dat");
    vector_write(r_.mat->n_svec_x, r_.mat->x_svec.data(), "x_svec_newt.dat", r_.mat->inputs);
    if (s->flag_solution == 1) write_solution(r_.ebeu, r_.dbeu, r_.gbeu, r_.xbeu, s, r_.flags);
    return true;
  }
  void solve(int k) override {
    mat_class* m = r_.mat;
    // Newton solves J * dx = -f, and assembly leaves +f in the right-hand side. The sign is
    // changed in place and stays so until the next assembly overwrites the rows.
    vector_neg_double_1(m->x_sys.rhs.data(), m->x_sys.m.nrow);
    // Only the first iteration of the first step asks for a pivot ordering. Later ones reuse it,
    // but still factor (mode 3), because the Jacobian may change with the iterate.
    if (k == 0 && r_.solve->iter_trns_x == 0)
      m->x_solve_jac(1, 1, 2, 1, 3, r_.flags);
    else
      m->x_solve_jac(1, 0, 0, 1, 3, r_.flags);
    take_step(m);
  }
  [[noreturn]] void dump_step() override {
    print_all_double_1("x_delx_newt.dat", r_.mat->x_delsvec.data(), r_.mat->n_svec_x,
                       "x_solve_newton: x_delsvec");
    halt_run();
  }
  // Damping scales the step before update() adds it: with a factor of 0.5 a step of 4 moves the
  // value by 2. As k starts at 0 and the limit is included, a limit of 2 damps three iterations.
  bool control_step(int k) override {
    solve_class* s = r_.solve;
    if (s->x_newton.dmp_present != 0 && k <= s->x_newton.dmp_newt_max_present)
      mult_vec_2(r_.mat->x_delsvec.data(), s->x_newton.dmp_k_present, r_.mat->n_svec_x);
    return true;
  }
  void update() override {
    add_double_vec_1(r_.mat->x_delsvec.data(), r_.mat->x_svec.data(), r_.mat->n_svec_x);
  }
  const char* non_finite() const override { return x_svec_non_finite(r_.mat); }
  void unpack() override { x_dcmp_solvec(r_.xbeu, r_.mat); }
  void check() override { outcome_ = x_check_convergence(r_); }
  bool norm_too_large() const override { return outcome_ == newton_outcome::diverged; }
  bool converged() const override { return outcome_ == newton_outcome::converged; }
  // The SPICE test compares the new iterate with this copy, so it has to be taken before x_svec is
  // updated again.
  void keep_iterate() override {
    mat_class* m = r_.mat;
    if (r_.solve->x_newton.flag_chk_spice == 1)
      std::copy(m->x_svec.begin(), m->x_svec.begin() + m->n_svec_x, m->x_svec_old.begin());
  }
};

}  // namespace

// Clears the x system entries that the algebraic rows refer to. A dependency without an entry
// halts here, whereas xbce_mat_3 passes over it.
void xbce_init_val_m(const x_records& r) {
  const xbes_class& xbes = *r.xbes;
  const xbeu_class& x = *r.xbeu;
  for (int i = 0; i < x.n; i++) {
    const int t = x.i_xbes[sz(i)];
    for (int j = 0; j < xbes.n_funch[t]; j++)
      for (size_t l = 0; l < x.fh_var_kind[sz(i)][sz(j)].size(); l++) {
        const int e = entry_of(r, i, j, static_cast<int>(l));
        if (e == -1) halt_run("xbce_init_val_m: pntr_dumy = -1? Halting..\n");
        r.mat->x_sys.m.val[sz(e)] = 0.0;
      }
  }
}

void xbce_mat_3a(int t, int i, const x_records& r) {
  mat_class* m = r.mat;
  const xbeu_class& x = *r.xbeu;
  for (int j = 0; j < r.xbes->n_funch[t]; j++) {
    // The row number runs over all instances: with ip_fh = 7, function j = 2 is row 9 of fh. Its
    // value replaces the old one in the x system row, so nothing needs clearing first.
    const int row = x.ip_fh[sz(i)] + j;
    m->x_sys.rhs[sz(m->xbce_row_to_x_m[sz(row)])] = x.fh[sz(row)];
  }
}

void xbce_mat_3(int t, int i, const x_records& r) {
  const xbes_class& xbes = *r.xbes;
  mat_class* m = r.mat;
  // The derivative tables belong to the template, not the instance, so they must be used before
  // another instance of the same template is evaluated.
  xbes1_class* jac = &r.xbes1[t];
  for (int j = 0; j < xbes.n_funch[t]; j++) {
    // The dependencies of all templates lie in one flat list. With a base of 10 and offsets 0, 2,
    // 5, row 1 starts at 12 and has 3 dependencies.
    const int first = xbes.fhvar_base[t] + xbes.fhvar_offs[t][j];
    const int n_dep = xbes.fhvar_offs[t][j + 1] - xbes.fhvar_offs[t][j];
    // The row's entries are cleared first and then summed into: two
    // dependencies of the row on one x-solution entry share that entry.
    for (int l = 0; l < n_dep; l++) {
      const int e = entry_of(r, i, j, l);
      if (e != -1) m->x_sys.m.val[sz(e)] = 0.0;
    }
    for (int l = 0; l < n_dep; l++) {
      const int e = entry_of(r, i, j, l);
      if (e == -1) continue;
      // var_flag chooses the table and var_number the column in it. Derivatives 2 and 3 that share
      // one entry leave 5 there.
      const double* row = table_of(jac, xbes.var_flag[first + l])[j];
      m->x_sys.m.val[sz(e)] += row[xbes.var_number[first + l]];
    }
  }
  xbce_mat_3a(t, i, r);
}

// Evaluates each instance in algebraic mode and assembles it at once. The request flags are set
// for the blocks to read and are all off again on return.
void xbce_mat_2(const x_records& r) {
  flags_class* f = r.flags;
  const int step = r.solve->iter_trns_x;
  if (step == 0) xbce_init_val_m(r);
  f->matrix_alg = 1;
  f->function = T;
  for (int i = 0; i < r.xbeu->n; i++) {
    const int t = r.xbeu->i_xbes[sz(i)];
    // A constant Jacobian was assembled in the first step and stays.
    f->jacobian = step > 0 && r.xbes->jac_constant[t] == 1 ? F : T;
    xbe_gather(i, r);
    call_xbe(i, x_pass::algebraic, r);
    if (f->jacobian == T)
      xbce_mat_3(t, i, r);
    else
      xbce_mat_3a(t, i, r);
  }
  f->matrix_alg = 0;
  f->function = F;
  f->jacobian = F;
}

// Packs the four groups of variables, each at its own offset in x_svec. x_dcmp_solvec uses the
// same offsets and counts, so the two must be changed together.
void x_form_solvec(xbeu_class* x, mat_class* m) {
  std::copy(x->val_vr.begin(), x->val_vr.begin() + x->n_vr, m->x_svec.begin() + m->offs_xvr);
  std::copy(x->val_aux1d.begin(), x->val_aux1d.begin() + x->n_ttlaux,
            m->x_svec.begin() + m->offs_xaux);
  std::copy(x->val_bev1d.begin(), x->val_bev1d.begin() + x->n_ttlbev,
            m->x_svec.begin() + m->offs_xbev);
  std::copy(x->val_cur1d.begin(), x->val_cur1d.begin() + x->n_ttlcur,
            m->x_svec.begin() + m->offs_xcur);
}

void x_dcmp_solvec(xbeu_class* x, mat_class* m) {
  const auto at = [&](int offs) { return m->x_svec.begin() + offs; };
  std::copy(at(m->offs_xvr), at(m->offs_xvr + x->n_vr), x->val_vr.begin());
  std::copy(at(m->offs_xaux), at(m->offs_xaux + x->n_ttlaux), x->val_aux1d.begin());
  std::copy(at(m->offs_xbev), at(m->offs_xbev + x->n_ttlbev), x->val_bev1d.begin());
  std::copy(at(m->offs_xcur), at(m->offs_xcur + x->n_ttlcur), x->val_cur1d.begin());
}

namespace {

// The pointers lead into the matrix object's own vectors, so they hold only while those are not
// resized.
newton_vectors x_entries(mat_class* m) {
  return {m->n_svec_x,      m->x_svec_flag.data(), m->x_svec_old.data(),
          m->x_svec.data(), m->x_tol_spice.data(), m->x_delx_abs.data()};
}

}  // namespace

void x_compute_norm_spice(mat_class* m, solve_class* s) {
  spice_tolerances("x_compute_norm_spice", x_entries(m), s->x_newton);
}

newton_outcome x_check_convergence(const x_records& r) {
  solve_class* s = r.solve;
  mat_class* m = r.mat;
  const newton_settings& ns = s->x_newton;
  const int n = s->iter_newton_x;
  std::cout << std::scientific << std::setprecision(4);
  const bool rhs2 = ns.flag_chk_rhs2 == 1, spice = ns.flag_chk_spice == 1;
  const bool write_rhs2 = ns.flag_write_rhs2 == 1, write_spice = ns.flag_write_spice == 1;
  if (rhs2 || write_rhs2 || spice || write_spice) {
    norm_2_avg(m->x_sys.m.nrow, m->x_sys.rhs.data(), s->x_norm_rhs_2);
    // At n = 0 there is no previous iterate to take a difference from, so the SPICE norm starts
    // with the second iteration.
    if ((spice || write_spice) && n > 0) x_compute_norm_spice(m, s);
  }
  if (write_rhs2) std::cout << n << " x_norm_rhs_2=" << std::setw(11) << s->x_norm_rhs_2 << '\n';
  if (write_spice && n > 0) {
    std::cout << "SPICE convergence: iter_newton_x=" << n << '\n';
    std::cout << "SPICE convergence: i,tol,norm,x_svec_flag" << '\n';
    for (int k = 0; k < m->n_svec_x; k++) {
      const size_t kk = sz(k);
      // A star marks a variable whose change exceeds its tolerance, for example 2e-3 against 1e-3.
      std::cout << "  " << k << "  " << m->x_tol_spice[kk] << "  " << m->x_delx_abs[kk] << "  "
                << m->x_svec_flag[kk] << (m->x_delx_abs[kk] > m->x_tol_spice[kk] ? " *" : "")
                << '\n';
    }
  }
  newton_norms norms;
  norms.rhs_2 = s->x_norm_rhs_2;
  const newton_outcome o = decide(ns, norms, n, x_entries(m), {"x_check_convergence", "x_"});
  std::cout.unsetf(std::ios::floatfield);
  return o;
}

void x_solve_newton(const x_records& r) {
  // Called ahead of the iteration, which reads the present damping and iteration limit.
  r.solve->x_get_dmp();
  // The iterate starts where the instance arrays are: the explicit stage
  // update has just moved the states there.
  x_form_solvec(r.xbeu, r.mat);
  x_newton newton(r);
  if (newton.iterate(r.solve->x_newton.itmax_newton_present)) {
    gather_all(r);
    return;
  }
  std::cout << "x_solve_newton: no convergence, halting..." << '\n';
  std::cout << "x_solve_newton: time=" << r.flags->time_x << '\n';
  halt_run();
}

// One Newton step, which is exact for a linear system from any start: for 2x - 6 = 0 at x = 1, f =
// -4 gives dx = 2 and x = 3.
void x_solve_linear(const x_records& r) {
  solve_class* s = r.solve;
  mat_class* m = r.mat;
  // The residual is formed from the instance arrays but the step is added to x_svec, so both must
  // hold the same point. With integrated states the arrays are packed anew here.
  if (r.flags->x_matrix == 1 && r.xbeu->n_integ > 0) x_form_solvec(r.xbeu, m);
  xbce_mat_2(r);
  const bool debug =
      s->x_newton.flag_wrt_debug_smat == 1 && s->iter_debug_trns == s->iter_trns_x + 1;
  // Written before the sign change, so the file holds f and not -f.
  if (debug) write_x_system(m, "x_mat.dat", "x_rhs.dat");
  vector_neg_double_1(m->x_sys.rhs.data(), m->x_sys.m.nrow);
  // The first step orders and factors. Later steps only solve with the stored factors (mode 2),
  // which requires the matrix values to stay those of the first step.
  if (s->iter_trns_x == 0)
    m->x_solve_jac(1, 1, 2, 1, 3, r.flags);
  else
    m->x_solve_jac(1, 0, 0, 1, 2, r.flags);
  take_step(m);
  add_double_vec_1(m->x_delsvec.data(), m->x_svec.data(), m->n_svec_x);
  if (debug) {
    print_all_double_1("x_delx.dat", m->x_delsvec.data(), m->n_svec_x, "x_solve_linear: x_delsvec");
    print_all_double_1("x_svec.dat", m->x_svec.data(), m->n_svec_x, "x_solve_linear: x_svec");
    halt_run();
  }
  // A value that is not a number, or infinite, would reach the result
  // lines as if solved.
  if (const char* kind = x_svec_non_finite(m)) {
    std::cout << "x_solve_linear: " << kind << " found in the solution, time=" << r.flags->time_x
              << '\n'
              << "  Halting..." << '\n';
    halt_run();
  }
  // Unpacked only after the check above, so a non-finite solution never reaches the instance
  // arrays.
  x_dcmp_solvec(r.xbeu, m);
  gather_all(r);
}
