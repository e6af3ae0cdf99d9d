/*
 * Gathers pointers to the run's records into the single context the run holds, and passes that
 * context, or a view taken from it, to the analyses. The context is filled again on each request,
 * so it follows records replaced since the last one, and a reference obtained earlier sees the new
 * pointers too. Sweep values bypass it and go through the solve record. Once a section is solved,
 * its results are gathered and written according to the solve record's flags.
 */
#include "analysis_calls.h"

#include "ac_analysis.h"
#include "analysis_context.h"
#include "cct_class.h"
#include "run_builder.h"
#include "solvec.h"
#include "dc_analysis.h"
#include "parm_file.h"
#include "solution_file.h"
#include "solve_ssw.h"
#include "solve_trns.h"
#include "solve_trns_x.h"
#include "trns_terms.h"
#include "x_circuit.h"

void call_one_time_parms(run_records& r) {
  one_time_parms(context_of(r));
}

// Only the six records in w can differ from the run's; the x and AC working arrays still come from
// r. A field left null in w is stored as null, with no fallback to the run's record.
analysis_context& fill_context(analysis_context& c, run_records& r, const working_records& w) {
  ac_records& v = c.ac;
  v.ebes = r.ebes.get();
  v.gbes = r.gbes.get();
  v.xbes = r.xbes.get();
  v.ebac = r.ebac.get();
  v.gbac = r.gbac.get();
  v.xbac = r.xbac.get();
  v.ebes1 = w.ebes1;
  v.gbes1 = w.gbes1;
  v.xbes1 = r.xbes1.data();
  v.ebac1 = r.ebac1.data();
  v.gbac1 = r.gbac1.data();
  v.xbac1 = r.xbac1.data();
  v.eels = r.eels.get();
  v.gels = r.gels.get();
  v.xels = r.xels.get();
  v.ebeu = &r.ebeu;
  v.gbeu = &r.gbeu;
  v.dbeu = &r.dbeu;
  v.xbeu = &r.xbeu;
  v.ebau = &r.ebau;
  v.gbau = &r.gbau;
  v.xbau = &r.xbau;
  v.eelu = &r.eelu;
  v.gelu = &r.gelu;
  v.delu = &r.delu;
  v.xelu = &r.xelu;
  v.cct = r.cct.get();
  v.ov = r.ov.get();
  v.gprm = r.gprm.get();
  v.solve = w.solve;
  v.mat = &r.mat;
  v.flags = w.flags;
  v.dp = w.dp;
  v.math_cnst = w.math_cnst;
  // This points into c itself, so a copied ac_records still uses c's stamps and must not outlive
  // c.
  v.stamps = &c.stamps;
  c.dbes = r.dbes.get();
  c.cf = r.cf.get();
  return c;
}

analysis_context& context_of(run_records& r) {
  working_records w;
  w.solve = r.solve.get();
  w.flags = r.flags.get();
  w.ebes1 = r.ebes1.data();
  w.gbes1 = r.gbes1.data();
  w.dp = r.dp.get();
  w.math_cnst = &r.math_cnst;
  return fill_context(r.context, r, w);
}

const ac_records& ac_view(run_records& r) {
  return context_of(r).ac;
}

x_records x_view(run_records& r) {
  return context_of(r).x();
}
void call_compute_rparms(run_records& r, bool x_too, const std::string&) {
  const ac_records v = ac_view(r);
  compute_rparms_e(v);
  compute_rparms_g(v);
  if (x_too) compute_rparms_x(v);
}

void call_vary_parmsync(run_records& r, int s) {
  r.solve->vary_parmsync(s, r.circuit());
}

void call_vary_parm(run_records& r, int j) {
  r.solve->vary_parm(j, r.circuit());
}

void call_one_time_parms_x(run_records& r) {
  one_time_parms_x(x_view(r));
}

void call_init_sol_x(run_records& r) {
  init_sol_x(x_view(r));
}

void call_init_sol(run_records& r) {
  init_sol(context_of(r));
}

void call_solve_point(run_records& r) {
  // Any section whose dc flag is not 1 takes the startup solver, so callers must be dc or startup
  // sections.
  auto* solve = r.solve->dc == 1 ? &solve_dc : &solve_startup;
  solve(context_of(r));
}

void call_dcmp_solvec(run_records& r) {
  dcmp_solvec(r.ebes.get(), &r.ebeu, &r.gbeu, &r.mat, r.cct.get(), r.solve.get());
}

void call_find_ebe_cur_dc(run_records& r) {
  find_ebe_cur_dc(context_of(r).stamps, r.ebes.get(), r.ebes1.data(), &r.ebeu, &r.mat,
                  r.flags.get(), r.dp.get(), &r.math_cnst);
}

void call_find_ebe_cur_startup(run_records& r) {
  find_ebe_cur_startup(context_of(r).stamps, r.ebes.get(), r.ebes1.data(), &r.ebeu, &r.mat,
                       r.flags.get(), r.dp.get(), &r.math_cnst);
}

void call_find_ebe_cur_trns(run_records& r) {
  find_ebe_cur_trns(context_of(r).newton(), false);
}

void call_section_files(run_records& r, void (*currents)(run_records&)) {
  solve_class* s = r.solve.get();
  if (s->flag_solution == 1) {
    // The order matters: arrays are formed from the solution, then the currents are computed, and
    // the write comes last so that it finds both. The ac and ssw table entries pass null for
    // currents, which skips the middle step.
    ebce_form_arrays(r.ebes.get(), &r.ebeu, &r.gbeu, &r.dbeu, r.cct.get(), s, &r.mat);
    if (currents != nullptr) currents(r);
    write_solution(&r.ebeu, &r.dbeu, &r.gbeu, &r.xbeu, s, r.flags.get());
  }
  if (s->flag_solution_ac == 1) {
    // write_solution_ac follows the AC gather and the element currents.
    if (r.ebau.n > 0 || r.gbau.n > 0) {
      const ac_records v = ac_view(r);
      // Control instances alone, say Ea 0 and Ga 2, skip the gather and currents but are still
      // written.
      if (r.ebau.n > 0) {
        ebce_form_arrays_ac(v);
        find_ebe_cur_ac(v);
      }
      write_solution_ac(&r.ebau, &r.gbau, s);
    }
    if (r.xbau.n > 0) write_solution_ac_x(&r.xbau, s);
  }
  if (s->flag_parms == 1)
    write_parms(&r.eelu, &r.delu, &r.gelu, r.eels.get(), r.dels.get(), r.gels.get(), s);
}
