// The Newton loop shared by the analyses and its implicit-system steps.
#include "newton_skeleton.h"

#include <algorithm>
#include <iostream>
#include <string>

#include "cct_class.h"
#include "convergence.h"
#include "dc_analysis.h"
#include "ebeu_class.h"
#include "enum1.h"
#include "flags_class.h"
#include "gbeu_class.h"
#include "halt.h"
#include "mat_class.h"
#include "mat_files.h"
#include "solve_class.h"
#include "solvec.h"
#include "text_utils.h"
#include "vectors.h"

newton_skeleton::verdict newton_skeleton::test() {
  check();
  // check() must run first: in implicit_newton both queries only read the outcome it stored, so
  // without it they would judge the previous iterate.
  if (norm_too_large()) {
    std::cout << name_ << ": norm too large." << '\n';
    return verdict::diverged;
  }
  return converged() ? verdict::converged : verdict::go_on;
}

bool newton_skeleton::iterate(int itmax) {
  for (int k = 0; k < itmax; k++) {
    begin(k);
    assemble();
    const bool dumped = dump_system(k);
    // A point that already passes returns here before any step is solved, so the iterate stays as
    // it was assembled.
    if (test_first_) {
      const verdict v = test();
      if (v != verdict::go_on) return v == verdict::converged;
    }
    solve(k);
    // dump_step() does not return, so a dumped iteration never reaches the damping, and the step
    // written is the raw one from solve().
    if (dumped) dump_step();
    if (!control_step(k)) return false;
    update();
    // Tested before unpack(), so a NaN or inf stays out of the unpacked arrays and the convergence
    // test.
    if (const char* kind = non_finite()) {
      std::cout << non_finite_report(name_, kind);
      return false;
    }
    unpack();
    if (!test_first_) {
      const verdict v = test();
      if (v != verdict::go_on) return v == verdict::converged;
    }
    // Reached only when the loop goes on. Keeping the iterate any earlier would make the test
    // compare it with itself.
    keep_iterate();
  }
  // Also the result for an itmax of zero or less, where not even begin() runs.
  return false;
}

bool newton_skeleton::dump_system(int) {
  return false;
}

void newton_skeleton::dump_step() {
  halt_run();
}

bool newton_records::has_e() const {
  return ebeu != nullptr && ebeu->n > 0;
}

bool newton_records::has_g() const {
  return gbeu != nullptr && gbeu->n > 0;
}

limit_scratch::limit_scratch(const newton_records& r) {
  if (r.cct->flag_limit_newton == 0) return;
  if (r.has_e()) {
    // At least one element, so data() points at real storage even when the count is zero.
    ebe_f.resize(static_cast<size_t>(std::max(r.ebeu->n_ttlf, 1)));
    ebe_dvar.resize(static_cast<size_t>(std::max(r.ebeu->n_ttldgtl, 1)));
  }
  if (r.has_g()) gbe_f.resize(r.gbeu->f.size() + 1);
}

void implicit_newton::begin(int k) {
  r_.solve->iter_newton = k;
  r_.flags->flag_limited = 0;
  r_.flags->newton_first = k == 0 ? T : F;
}

void implicit_newton::update() {
  update_sol_1(r_, scratch_);
}

const char* implicit_newton::non_finite() const {
  return svec_non_finite(r_.mat);
}

void implicit_newton::unpack() {
  dcmp_solvec(r_.ebes, r_.ebeu, r_.gbeu, r_.mat, r_.cct, r_.solve);
}

void implicit_newton::check() {
  outcome_ = check_convergence(r_.ebeu, r_.gbeu, r_.mat, r_.cct, r_.flags, r_.solve);
}

bool implicit_newton::norm_too_large() const {
  return outcome_ == newton_outcome::diverged;
}

bool implicit_newton::converged() const {
  return outcome_ == newton_outcome::converged;
}

void implicit_newton::keep_iterate() {
  mat_class* m = r_.mat;
  // With the flag off svec_old is left stale, so code that reads it must depend on the same flag.
  if (r_.solve->newton.flag_chk_spice == 1)
    std::copy(m->svec.begin(), m->svec.begin() + m->n_svec, m->svec_old.begin());
}

void implicit_newton::damp(double factor) {
  mult_vec_2(r_.mat->delsvec.data(), factor, r_.mat->sys.m.nrow);
}

bool implicit_newton::damping_due(int k) const {
  // The bound is inclusive and k counts from 0: a limit of 2 damps iterations 0, 1 and 2, three in
  // all.
  return r_.solve->newton.dmp_present != 0 && k <= r_.solve->newton.dmp_newt_max_present;
}

bool implicit_newton::gmin_damping(int k) {
  if (r_.solve->flag_gmin_dmp == 1 && k <= r_.solve->gmin_dmp_newt_max) damp(r_.solve->gmin_dmp_k);
  return true;
}

void write_debug_system(mat_class* m, const char* mat_file, const char* rhs_file) {
  mat_write_knuthij1(m->sys.m.nrow, m->sys.m.ncol, m->sys.m.nnz, m->sys.m.val.data(),
                     m->sys.m.col.data(), m->sys.m.srow.data(), m->sys.m.prow.data(), mat_file,
                     m->inputs);
  vector_write(m->sys.m.nrow, m->sys.rhs.data(), rhs_file, m->inputs);
}

void apply_linear_step(mat_class* m, bool dump, const char* delx_file, const char* routine) {
  if (dump) {
    print_all_double_1(delx_file, m->delsvec.data(), m->n_svec,
                       (std::string(routine) + ": delsvec").c_str());
    halt_run();
  }
  // The whole step is taken without damping, since one full step solves a linear system from
  // whatever point svec holds.
  add_double_vec_1(m->delsvec.data(), m->svec.data(), m->n_svec);
  if (const char* kind = svec_non_finite(m))
    halt_run(non_finite_report(routine, kind) + "  Halting...\n");
}
