// Convergence tests. A value is too large when it exceeds norm_large or is
// not a number; every comparison is written so that a NaN fails it.
#include "convergence.h"

#include <cmath>
#include <iomanip>
#include <iostream>

#include "cct_class.h"
#include "ebeu_class.h"
#include "enum1.h"
#include "flags_class.h"
#include "halt.h"
#include "mat_class.h"
#include "newton_settings.h"
#include "solve_class.h"
#include "vectors.h"

namespace {

// A value equal to norm_large is still accepted. Written as v > ns.norm_large the test would let a
// NaN through, since a comparison with NaN is false.
bool too_large(double v, const newton_settings& ns) {
  return !(v <= ns.norm_large);
}

// Reports a too-large norm: the iteration has diverged.
newton_outcome diverged(const newton_names& who, const char* name, double v) {
  std::cout << who.routine << ": norm too large." << '\n'
            << "   slv->" << who.prefix << name << "=" << std::setw(11) << v << '\n';
  return newton_outcome::diverged;
}

double largest_abs(int n, const std::vector<double>& x) {
  double r = 0.0;
  norm_inf(n, x.data(), r);
  return r;
}

newton_outcome outcome(bool converged) {
  return converged ? newton_outcome::converged : newton_outcome::unconverged;
}

}  // namespace

int spice_failure(const newton_vectors& v, const newton_settings& ns, bool& large) {
  large = false;
  for (int i = 0; i < v.n; i++) {
    // The size test comes before the tolerance test, because a too-large change would fail the
    // tolerance as well and would then be taken for plain non-convergence.
    if (too_large(v.delx[i], ns)) {
      large = true;
      return i;
    }
    if (!(v.delx[i] <= v.tol[i])) return i;
  }
  return -1;
}

// Each test that passes sets the verdict and hands on to the next one
// switched on; the last one switched on decides.
newton_outcome decide(const newton_settings& ns, const newton_norms& nm, int it,
                      const newton_vectors& v, const newton_names& who) {
  // With checking switched off every iteration counts as converged, whatever the norms hold.
  if (!ns.flag_chk_cnvrg) return newton_outcome::converged;
  // Starts false, so a method with no test switched on ends unconverged.
  bool cnvrg = false;
  bool next_spice = ns.flag_chk_spice != 0;
  if (ns.flag_chk_rhs2) {
    // On iteration 0 a large residual is no divergence yet; it falls through to the next line,
    // which asks for another iteration if norm_2 is exceeded.
    if (it > 0 && too_large(nm.rhs_2, ns)) return diverged(who, "norm_rhs_2", nm.rhs_2);
    if (!(nm.rhs_2 <= ns.norm_2)) return newton_outcome::unconverged;
    cnvrg = true;
  }
  if (ns.flag_chk_rhs2_rel) {
    // Iteration 0 only supplies the reference residual, so there is no ratio to judge. The verdict
    // of the absolute test is withdrawn here, and only a later test can still declare convergence.
    if (it == 0) {
      cnvrg = false;
      if (ns.flag_chk_spice) return newton_outcome::unconverged;
      next_spice = false;
    } else {
      if (too_large(nm.rhs_2_rel, ns)) return diverged(who, "norm_rhs_2_rel", nm.rhs_2_rel);
      // A miss returns the verdict so far without reaching the later tests: converged if the
      // absolute residual test above is on and has passed, unconverged if that test is off.
      if (!(nm.rhs_2_rel <= ns.norm_2_rel)) return outcome(cnvrg);
      cnvrg = true;
    }
  }
  if (next_spice) {
    // check_convergence fills the tolerances and changes only from iteration 1 on, so on iteration
    // 0 there is nothing current to compare.
    if (it == 0) return newton_outcome::unconverged;
    bool large = false;
    if (spice_failure(v, ns, large) >= 0) {
      if (!large) return newton_outcome::unconverged;
      std::cout << who.routine << ": spice norm too large." << '\n';
      return newton_outcome::diverged;
    }
    // Small changes alone are not enough: when no absolute residual test has run, the residual
    // norm must also be at most 1.0.
    if (!ns.flag_chk_rhs2) {
      if (too_large(nm.rhs_2, ns)) return diverged(who, "norm_rhs_2", nm.rhs_2);
      if (!(nm.rhs_2 <= 1.0)) return newton_outcome::unconverged;
    }
    cnvrg = true;
  }
  if (ns.flag_chk_rhsinf) {
    if (too_large(nm.rhs_inf, ns)) return diverged(who, "norm_rhs_inf", nm.rhs_inf);
    if (!(nm.rhs_inf <= ns.norm_inf)) return newton_outcome::unconverged;
    cnvrg = true;
  }
  if (ns.flag_chk_delx_sprt) {
    const bool volt = ns.flag_chk_delx_volt != 0, kcl = ns.flag_chk_delx_kcl != 0;
    if (volt && too_large(nm.delx_volt, ns)) return diverged(who, "norm_delx_volt", nm.delx_volt);
    // Stays true when neither the voltage nor the KCL test is on, so the split test then passes by
    // itself.
    bool pass = true;
    // KCL takes precedence: with both tests on, the voltage norm can only report divergence, and
    // its limit delxmax_volt is not consulted.
    if (kcl) {
      if (too_large(nm.delx_kcl, ns)) return diverged(who, "norm_delx_kcl", nm.delx_kcl);
      pass = nm.delx_kcl <= ns.delxmax_kcl;
    } else if (volt) {
      pass = nm.delx_volt <= ns.delxmax_volt;
    }
    if (!pass) return newton_outcome::unconverged;
    cnvrg = true;
  }
  // Being last, this test assigns the verdict instead of returning early, so a miss here overrides
  // every pass before it.
  if (ns.flag_chk_delx_all) {
    if (too_large(nm.delx_all, ns)) return diverged(who, "norm_delx_all", nm.delx_all);
    cnvrg = nm.delx_all <= ns.delxmax_all;
  }
  return outcome(cnvrg);
}

// For example, old 1.0 and new 1.002 with a relative tolerance of 1e-3 and an absolute one of 1e-6
// give a change of 2e-3 and a tolerance of 1.002e-3 + 1e-6 = 1.003e-3, so the entry fails.
void spice_tolerances(const char* routine, const newton_vectors& v, const newton_settings& ns) {
  for (int i = 0; i < v.n; i++) {
    const double a = std::fabs(v.old[i]), b = std::fabs(v.now[i]);
    v.delx[i] = std::fabs(v.now[i] - v.old[i]);
    double abs_tol = 0.0;
    switch (v.kind[i]) {
      case IGL_NV:
      case IGL_XVR:
        abs_tol = ns.norm_spice_nodev;
        break;
      case IGL_EAUX:
      case IGL_EAUXS:
        abs_tol = ns.norm_spice_eaux;
        break;
      case IGL_NDCUR:
      case IGL_XCUR:
        abs_tol = ns.norm_spice_cur;
        break;
      case IGL_LOCV:
        abs_tol = ns.norm_spice_locvar;
        break;
      case IGL_VR:
        abs_tol = ns.norm_spice_gvar;
        break;
      case IGL_GAUX:
        abs_tol = ns.norm_spice_gaux;
        break;
      case IGL_XAUX:
        abs_tol = ns.norm_spice_xaux;
        break;
      case IGL_XBEV:
        // The second block of the x solution has no tolerance of its own.
        v.tol[i] = ns.norm_large;
        // Skips the common formula below, which would overwrite the tolerance just set. The change
        // is already stored, so spice_failure still catches one beyond norm_large.
        continue;
      default:
        std::cout << routine << ": incorrect svec_flag?" << '\n'
                  << "  i=" << i << "  svec_flag=" << v.kind[i] << '\n'
                  << "  Halting..." << '\n';
        halt_run();
    }
    v.tol[i] = ns.norm_spice_rel * (a > b ? a : b) + abs_tol;
  }
}

namespace {

// The initializer is positional and must follow the field order of newton_vectors. The struct only
// points into mat's vectors, so it must not be kept across a resize of them.
newton_vectors solution_entries(mat_class* m) {
  return {m->n_svec,      m->svec_flag.data(), m->svec_old.data(),
          m->svec.data(), m->tol_spice.data(), m->delx_abs.data()};
}

}  // namespace

// svec_old must still hold the iterate from before the step and svec the one after it; otherwise
// the change measured is not that of this iteration.
void compute_norm_spice(mat_class* mat, solve_class* s) {
  spice_tolerances("compute_norm_spice", solution_entries(mat), s->newton);
}

// The norm runs over all nrow rows of the right-hand side, not over the KCL rows alone, so it
// equals norm_rhs_inf of the same system.
void ebce_norm_kcl(solve_class* solve, mat_class* mat) {
  solve->norm_delx_kcl = largest_abs(mat->sys.m.nrow, mat->sys.rhs);
}

// Only the norms that a check or write flag asks for are computed; the others keep their values
// from earlier calls. That is harmless because decide reads a norm only under the flag that had it
// computed here, so a new test in decide needs its norm added here too.
newton_outcome check_convergence(ebeu_class* ebeu, gbeu_class*, mat_class* mat, cct_class* cct,
                                 flags_class* flags, solve_class* solve) {
  // A pass that limited its update decides nothing; a divergence found
  // before it still stands.
  if (flags->flag_limited > 0) {
    // flag_norm_large is read here before anything resets it, so this exit has to stay above the
    // code that clears it.
    solve->flag_cnvrg = 0;
    std::cout.unsetf(std::ios::floatfield);
    return solve->flag_norm_large == 1 ? newton_outcome::diverged : newton_outcome::unconverged;
  }
  solve_class* s = solve;
  const newton_settings& ns = solve->newton;
  std::cout.setf(std::ios::scientific, std::ios::floatfield);
  std::cout.precision(4);
  s->flag_cnvrg = 0;
  s->flag_norm_large = 0;
  const int it = s->iter_newton;

  // Cleared first so that a half of the pair that is not selected reads 0 and not a value from an
  // earlier iteration.
  if (ns.flag_chk_delx_sprt || ns.flag_write_delx_sprt) s->norm_delx_volt = s->norm_delx_kcl = 0;
  if (ns.flag_chk_rhs2 || ns.flag_write_rhs2 || ns.flag_chk_rhs2_rel)
    norm_2_avg(mat->sys.m.nrow, mat->sys.rhs.data(), s->norm_rhs_2);
  if (ns.flag_chk_spice || ns.flag_write_spice) {
    if (it > 0) compute_norm_spice(mat, s);
    // Needed even without the absolute residual test, because decide then holds this norm against
    // 1.0 as part of the SPICE test.
    if (!ns.flag_chk_rhs2) norm_2_avg(mat->sys.m.nrow, mat->sys.rhs.data(), s->norm_rhs_2);
  }
  if (ns.flag_chk_rhs2_rel) {
    // The first iteration's norm is kept in solve_class as the reference for the later ones: 4e-2
    // at iteration 0 and 2e-5 now give a ratio of 5e-4.
    if (it == 0)
      s->norm_rhs_2_0 = s->norm_rhs_2;
    else
      s->norm_rhs_2_rel = s->norm_rhs_2 / s->norm_rhs_2_0;
  }
  if (ns.flag_chk_rhsinf || ns.flag_write_rhsinf)
    norm_inf(mat->sys.m.nrow, mat->sys.rhs.data(), s->norm_rhs_inf);
  if (ns.flag_chk_delx_sprt || ns.flag_write_delx_sprt) {
    if (ns.flag_chk_delx_volt || ns.flag_write_delx_volt) {
      int k = mat->offs_nd;
      // The reference node has no entry in delsvec, so k advances only for the other nodes. With
      // offs_nd 0, four nodes and reference node 1, nodes 0, 2 and 3 take entries 0, 1 and 2, and
      // node 1 gets 0.
      for (int i = 0; i < ebeu->n_nd; i++)
        ebeu->del_val_nd[i] = i == cct->ebeu_ref_node ? 0.0 : mat->delsvec[k++];
      norm_inf(ebeu->n_nd, ebeu->del_val_nd.data(), s->norm_delx_volt);
    }
    if (ns.flag_chk_delx_kcl || ns.flag_write_delx_kcl) ebce_norm_kcl(s, mat);
  }
  if (ns.flag_chk_delx_all || ns.flag_write_delx_all)
    norm_inf(mat->sys.m.nrow, mat->delsvec.data(), s->norm_delx_all);

  std::ostream& o = std::cout;
  if (ns.flag_write_rhs2)
    o << std::setw(11) << it << " norm_rhs_2=" << std::setw(11) << s->norm_rhs_2 << '\n';
  if (ns.flag_write_rhsinf)
    o << std::setw(11) << it << " norm_rhs_inf=" << std::setw(11) << s->norm_rhs_inf << '\n';
  if (ns.flag_write_delx_sprt) {
    o << std::setw(11) << it;
    if (ns.flag_write_delx_volt) o << " norm_delx_volt=" << std::setw(11) << s->norm_delx_volt;
    if (ns.flag_write_delx_kcl) o << " norm_delx_kcl=" << std::setw(11) << s->norm_delx_kcl;
    o << '\n';
  }
  if (ns.flag_write_delx_all)
    o << std::setw(11) << it << " norm_delx_all=" << std::setw(11) << s->norm_delx_all << '\n';
  // Iteration 0 is left out because compute_norm_spice has not run for it.
  if (ns.flag_write_spice && it > 0) {
    o << "SPICE convergence: iter_newton=" << it << '\n'
      << "SPICE convergence: i,tol,norm,svec_flag" << '\n';
    for (int i = 0; i < mat->n_svec; i++) {
      o << i << "  " << mat->tol_spice[i] << "  " << mat->delx_abs[i] << "  " << mat->svec_flag[i];
      if (mat->delx_abs[i] > mat->tol_spice[i]) o << " *";
      o << '\n';
    }
  }
  const newton_norms norms{s->norm_rhs_2,     s->norm_rhs_2_rel, s->norm_rhs_inf,
                           s->norm_delx_volt, s->norm_delx_kcl,  s->norm_delx_all};
  const newton_outcome v = decide(ns, norms, it, solution_entries(mat), {"check_convergence", ""});
  // Both flags derive from the one verdict, so they are never 1 together, and both are 0 when
  // another iteration is needed.
  s->flag_cnvrg = v == newton_outcome::converged ? 1 : 0;
  s->flag_norm_large = v == newton_outcome::diverged ? 1 : 0;
  std::cout.unsetf(std::ios::floatfield);
  return v;
}
