// The DC operating point and the start-up analysis of one sweep point:
// digital passes to a fixed point, the analog solve with gmin stepping as
// the DC fallback, mixed passes until neither part changes, then the
// element currents and the result line.
#include <algorithm>
#include <iostream>
#include <vector>

#include "analysis_context.h"
#include "cct_class.h"
#include "convergence.h"
#include "dbe_events.h"
#include "dbes_class.h"
#include "dbeu_class.h"
#include "dc_analysis.h"
#include "ebe_stamp.h"
#include "ebes1_class.h"
#include "ebes_class.h"
#include "ebeu_class.h"
#include "element_pass.h"
#include "flags_class.h"
#include "gbeu_class.h"
#include "halt.h"
#include "mat_class.h"
#include "result_lines.h"
#include "set_dgtl.h"
#include "solve_class.h"
#include "solvec.h"
#include "vectors.h"

namespace {

bool has(const ebeu_class* e) {
  return e != nullptr && e->n > 0;
}

// Every record one point reads; the two analyses differ in the fields of
// mode only.
struct point {
  // Selects the branches below: the stability checks, the shrinking of an automatic sweep's step
  // and gmin stepping belong to false (DC) only.
  bool startup;
  const char* name;  // "solve_dc" or "solve_startup"
  ebes_class* ebes;
  gbes_class* gbes;
  dbes_class* dbes;
  ebes1_class* ebes1;
  gbes1_class* gbes1;
  ebeu_class* ebeu;
  gbeu_class* gbeu;
  xbeu_class* xbeu;
  dbeu_class* dbeu;
  cct_class* cct;
  solve_class* solve;
  mat_class* mat;
  flags_class* flags;
  dp_class* dp;
  math_cnst_class* math_cnst;
  result_records lines;
  newton_records newton;  // with the section's stamps
};

// number tells the two checks apart: "1" comes before the digital passes, "2" after the whole
// point has converged.
[[noreturn]] void not_stable(const char* number) {
  std::cout << "solve_dc: all digital elements must be" << '\n'
            << "  in the stable state in DC (" << number << "). Halting..." << '\n';
  halt_run();
}

void check_stable(const point& p, const char* number) {
  for (int i = 0; i < p.dbeu->n; i++)
    if (p.dbeu->stable[i] == 0) not_stable(number);
}

[[noreturn]] void digital_not_converged(const point& p) {
  std::cout << p.name << ": did not converge after" << '\n'
            << "   " << p.solve->n_pass_dgtl << " passes. Halting..." << '\n';
  halt_run();
}

// The digital part brought to a fixed point; every block of a pass reads
// the node values of the start of the pass.
void digital_part(point& p, bool first_mixed_pass) {
  dbeu_class* d = p.dbeu;
  solve_class* s = p.solve;
  flags_class* flags = p.flags;
  if (!p.startup) check_stable(p, "1");
  if (first_mixed_pass) {
    // An initial solution, from a file or the previous one, keeps its node values; without one
    // they all restart from 2. set_dgtl runs in both cases, and only in the first mixed pass.
    if (s->initial_sol_file == 0 && s->initial_sol_previous == 0)
      std::fill(d->val_nd.begin(), d->val_nd.end(), 2);
    set_dgtl(s, p.cct, d);
  }
  // Taken again in each mixed pass, so that the digital part sees the latest analog solution.
  if (p.cct->n_adc != 0) assign_dbeu_anlg(p.cct, d, p.ebeu);
  dbeu_dvar_to_l(d);
  // The loop tests its limit only after a pass, so a limit below 1 must halt here or one pass
  // would still run.
  if (s->n_pass_dgtl < 1) digital_not_converged(p);
  for (int j = 0;; j++) {
    if (p.startup) {
      flags->startup = T;
      flags->startup_first = j == 0 ? T : F;
    } else {
      flags->dc = T;
      flags->dc_first = j == 0 ? T : F;
    }
    // This copy serves the fixed-point test below as well as the old values the elements are
    // given.
    d->val_nd_old = d->val_nd;
    dbeu_dvar_to_l_old(d);
    for (int i = 0; i < d->n; i++)
      call_dbe(i, p.dbes, d, dbe_inputs::pass, {p.startup, false, p.startup}, flags, p.dp,
               p.math_cnst);
    dbeu_l_to_dvar(d);
    flags->dc = flags->dc_first = flags->startup = flags->startup_first = F;
    // Convergence takes a pass that changes no node value. With n_pass_dgtl = 3, passes j = 0, 1
    // and 2 run; if the last still changes a value, 2 + 1 >= 3 halts.
    if (d->val_nd == d->val_nd_old) break;
    if (j + 1 >= s->n_pass_dgtl) digital_not_converged(p);
  }
  // The loop clears startup after each pass; the analog part that follows needs it set again.
  if (p.startup) flags->startup = T;
}

// The index of the automatic sweep statement, -1 without one.
int auto_sweep(const solve_class* s) {
  for (int k = 0; k < s->n_vary_parm; k++)
    if (s->varprm_type[static_cast<size_t>(k)] == 4) return k;
  return -1;
}

[[noreturn]] void nr_failed(const char* name) {
  std::cout << name << ": N-R did not converge." << '\n' << "   Halting..." << '\n';
  halt_run();
}

// The analog part; false when an automatic sweep must shrink its step.
bool analog_part(point& p) {
  // A failed DC Newton solve falls back in order: an automatic sweep first shrinks its step, and
  // only at its smallest step, or without such a sweep, does gmin stepping run.
  solve_class* s = p.solve;
  if (s->method_linear == 1) {
    if (p.startup)
      solve_linear_startup(p.newton);
    else
      solve_linear_dc(p.newton);
    return true;
  }
  // With neither method chosen nothing is solved, and the point goes on with the solution vector
  // as it stands.
  if (s->method_newton != 1) return true;
  if (p.startup) {
    const bool converged = solve_newton_startup(p.newton);
    p.flags->startup = T;
    if (!converged) nr_failed(p.name);
    return true;
  }
  if (solve_newton_dc(p.newton)) return true;
  // No gmin values at all is no gmin stepping: the failed point halts.
  const bool gmin = s->flag_gmin_step == 1 && s->gmin_npoints > 0;
  const int a = auto_sweep(s);
  if (a >= 0) {
    const size_t k = static_cast<size_t>(a);
    // The comparison is exact: with a least step of 0.01, a step of 0.1 returns false, and only a
    // step equal to 0.01 goes on to gmin stepping or the halt.
    if (s->varprm_step[k] != s->varprm_step_min[k]) return false;
    if (!gmin) {
      std::cout << "solve_dc: did not converge even with the" << '\n'
                << "   smallest auto step." << '\n'
                << "   Halting..." << '\n';
      halt_run();
    }
  } else if (!gmin) {
    nr_failed("solve_dc");
  }
  gmin_step_dc_1(p.newton);
  return true;
}

// Alternates the digital and analog parts until a whole pass changes neither, then finds the
// element currents and writes the line. A point that fails either halts or, under an automatic DC
// sweep, returns early.
void solve_point(point& p) {
  solve_class* s = p.solve;
  flags_class* flags = p.flags;
  cct_class* cct = p.cct;
  mat_class* mat = p.mat;
  dbeu_class* d = p.dbeu;
  flags->init_flags();
  if (p.startup) flags->startup = T;
  flags->time = p.startup ? s->t_startup : s->t_dc;
  const bool mixed = cct->flag_mixed_ad == 1;
  const int n_pass = mixed ? s->n_pass_mixed : 1;
  // Both start as changed, so that a mixed circuit with n_pass_mixed below 1 halts as not
  // converged instead of writing an unsolved point.
  bool anlg_changed = true, dgtl_changed = true;
  for (int pass = 0; pass < n_pass; pass++) {
    if (mixed) {
      // Both copies are made before either part runs, so the tests below measure the change over
      // the whole pass.
      std::copy(mat->svec.begin(), mat->svec.begin() + mat->n_svec, mat->svec_hist1.begin());
      d->val_nd_pass = d->val_nd;
    }
    if (cct->flag_dgtl == 1) digital_part(p, pass == 0);
    if (cct->flag_anlg == 1 && !analog_part(p)) {
      // No currents and no result line for this point: the sweep has to try again with a smaller
      // step.
      flags->init_flags();
      return;
    }
    // Without coupling between the parts one pass is enough, since each part has converged by
    // itself or halted.
    if (!mixed) {
      anlg_changed = dgtl_changed = false;
      break;
    }
    double diff = 0.0;
    norm_abs_diff_double(mat->n_svec, mat->svec.data(), mat->svec_hist1.data(), diff);
    // Written as a negated less-than so that a NaN difference counts as changed; a difference
    // equal to delxmax_all does too.
    anlg_changed = !(diff < s->newton.delxmax_all);
    dgtl_changed = d->val_nd != d->val_nd_pass;
    if (!anlg_changed && !dgtl_changed) break;
  }
  if (anlg_changed || dgtl_changed) {
    std::cout << p.name << ": did not converger after " << s->n_pass_mixed << " mixed passes."
              << '\n';
    if (dgtl_changed) std::cout << p.name << ": digital passes did not converge." << '\n';
    if (anlg_changed) std::cout << p.name << ": analog passes did not converge." << '\n';
    std::cout << "  Halting..." << '\n';
    halt_run();
  }
  if (!p.startup && cct->flag_dgtl == 1) check_stable(p, "2");
  // The currents are found before write_dc, so that the result line can read those of the solved
  // point.
  if (has(p.ebeu)) {
    ebce_form_arrays(p.ebes, p.ebeu, p.gbeu, d, cct, s, mat);
    if (p.startup)
      find_ebe_cur_startup(*p.newton.stamps, p.ebes, p.ebes1, p.ebeu, mat, flags, p.dp,
                           p.math_cnst);
    else
      find_ebe_cur_dc(*p.newton.stamps, p.ebes, p.ebes1, p.ebeu, mat, flags, p.dp, p.math_cnst);
  }
  write_dc(p.lines);
  flags->init_flags();
}

// The list fills point by position, so its order must follow the fields. lines is a copy of the
// context's records: the pointers cleared below stay set in the context.
point make_point(bool startup, analysis_context& c) {
  const ac_records& a = c.ac;
  point p{startup,     startup ? "solve_startup" : "solve_dc",
          a.ebes,      a.gbes,
          c.dbes,      a.ebes1,
          a.gbes1,     a.ebeu,
          a.gbeu,      a.xbeu,
          a.dbeu,      a.cct,
          a.solve,     a.mat,
          a.flags,     a.dp,
          a.math_cnst, c.results(),
          c.newton()};
  // The lines of a dc or start-up point read no x template and no AC x
  // instance: an AC x output there halts as one this circuit cannot bind.
  p.lines.xbes = nullptr;
  p.lines.xbes1 = nullptr;
  p.lines.xbau = nullptr;
  return p;
}

}  // namespace

// Sorts the function values of instance i, of template t, into currents and local variables;
// functions of neither kind are skipped. With func_base[t] = 10 and ip_f[i] = 30, function j = 2
// has flags at 12 and its value at 32. A KCL function shares its index j with its node, while a
// local variable's place comes from locv_index.
void ebce_mat_3b_dc(int t, int i, ebes_class* ebes, ebeu_class* e) {
  for (int j = 0; j < ebes->n_func[t]; j++) {
    const int g = ebes->func_base[t] + j;
    const double f = e->f[e->ip_f[i] + j];
    if (ebes->is_kcl[g] == 1)
      e->cur_nd[e->ip_nd1d[i] + j] = f;
    else if (ebes->is_locv_eq[g] == 1)
      e->locv1d[e->ip_locv1d[i] + ebes->locv_index[g]] = f;
  }
}

void find_ebe_cur_dc(section_stamps& stamps, ebes_class* ebes, ebes1_class* ebes1, ebeu_class* ebeu,
                     mat_class* mat, flags_class* flags, dp_class* dp, math_cnst_class* math_cnst) {
  flags->dc = T;
  flags->function = T;
  // Only function values are needed at the solved point, so the pass asks for no derivatives.
  flags->jacobian = F;
  ebe_init_func_jac_dc(stamps.get(ebe_pass::dc, ebes, ebes1, ebeu, mat), mat);
  const pass_scratch s = ebe_scratch(ebes);
  for (int i = 0; i < ebeu->n; i++) {
    call_ebe(i, ebes1, ebeu, s, false, flags, dp, math_cnst);
    // Must follow call_ebe for the same instance, whose function values it reads from f.
    ebce_mat_3b_dc(ebeu->i_ebes[i], i, ebes, ebeu);
  }
  flags->dc = F;
  flags->function = F;
}

void solve_dc(analysis_context& c) {
  point p = make_point(false, c);
  solve_point(p);
}

void solve_startup(analysis_context& c) {
  point p = make_point(true, c);
  solve_point(p);
}
