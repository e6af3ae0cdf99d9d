#include "analysis_calls.h"

#include "cct_class.h"
#include "not_built.h"
#include "run_builder.h"
#include "solvec.h"

#if __has_include("dc_analysis.h")
#include "dc_analysis.h"
#define TORVEL_HAVE_DC 1
#endif

namespace {

std::string here(const run_records& r) {
  return section_words(r.solve->solve_type);
}

}  // namespace

void call_one_time_parms(run_records& r) {
#ifdef TORVEL_HAVE_DC
  one_time_parms(r.ebes.get(), r.gbes.get(), r.dbes.get(), r.ebes1.data(), r.gbes1.data(), &r.ebeu,
                 &r.gbeu, &r.dbeu, r.flags.get(), r.dp.get(), &r.math_cnst);
#else
  (void)r;
  not_built("one_time_parms", "start-up");
#endif
}

void call_compute_rparms(run_records& r, bool x_too, const std::string& where) {
  if (r.eels->any_compute_rparms == 1) not_built("compute_rparms_e", where);
  if (r.gels->any_compute_rparms == 1) not_built("compute_rparms_g", where);
  if (!x_too) return;
  for (int k = 0; k < r.xels->n; ++k)
    if (r.xels->compute_rparms[k] == 1) not_built("compute_rparms_x", where);
}

void call_init_sol(run_records& r) {
#ifdef TORVEL_HAVE_DC
  init_sol(r.ebes.get(), r.ebes1.data(), r.dbes.get(), r.gbes.get(), r.gbes1.data(), &r.eelu,
           &r.ebeu, &r.delu, &r.dbeu, &r.gelu, &r.gbeu, r.xbes.get(), r.xbes1.data(), &r.xbeu,
           &r.xelu, r.solve.get(), &r.mat, r.flags.get(), r.dp.get(), r.cct.get(), r.cf.get(),
           &r.math_cnst);
#else
  not_built("init_sol", here(r));
#endif
}

void call_solve_point(run_records& r) {
#ifdef TORVEL_HAVE_DC
  auto* solve = r.solve->dc == 1 ? &solve_dc : &solve_startup;
  solve(r.ebes.get(), r.gbes.get(), r.dbes.get(), r.ebac.get(), r.ebes1.data(), r.gbes1.data(),
        &r.ebeu, &r.gbeu, &r.xbeu, &r.dbeu, &r.ebau, &r.gbau, &r.eelu, &r.gelu, &r.delu, &r.xelu,
        r.cct.get(), r.ov.get(), r.gprm.get(), r.solve.get(), &r.mat, r.flags.get(), r.dp.get(),
        &r.math_cnst);
#else
  not_built(r.solve->dc == 1 ? "solve_dc" : "solve_startup", here(r));
#endif
}

void call_dcmp_solvec(run_records& r) {
  dcmp_solvec(r.ebes.get(), &r.ebeu, &r.gbeu, &r.mat, r.cct.get(), r.solve.get());
}

void call_solve_trns(run_records& r) {
  not_built("solve_trns", here(r));
}

void call_section_files(run_records& r) {
  solve_class* s = r.solve.get();
  if (s->flag_solution == 1) not_built("write_solution", here(r));
  if (s->flag_solution_ac == 1) not_built("write_solution_ac", here(r));
  if (s->flag_parms == 1) not_built("write_parms", here(r));
}
