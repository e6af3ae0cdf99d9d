#include "analysis_table.h"

#include <iostream>
#include <string>

#include "ac_check.h"
#include "ac_loop.h"
#include "floating_nodes.h"
#include "analysis_calls.h"
#include "analysis_context.h"
#include "halt.h"
#include "section_messages.h"
#include "pivot_names.h"
#include "run_builder.h"
#include "solve_ssw.h"
#include "solve_trns.h"
#include "solve_trns_x.h"
#include "source_periods.h"
#include "sweep_driver.h"

namespace {

// The run's records with the statements that name the system's variables.
system_records section_records(run_records& r) {
  system_records sys = r.records();
  sys.eelu = &r.eelu;
  sys.gelu = &r.gelu;
  sys.xelu = &r.xelu;
  return sys;
}

void layout_ac(run_records& r) {
  const layout_counts counts = count_layout(r.ebeu, r.gbeu, r.ebau, r.gbau, r.xbau, r.xbeu);
  check_ac_layout(counts);
  r.mat.n_svec_ac = ac_vector_length(counts);
  r.mat.define_offs_solvec_ac(&r.ebau, &r.gbau, &r.xbau);
}

void layout_real(run_records& r) {
  solve_class* s = r.solve.get();
  system_mat_section_layout(&r.mat, section_records(r), s);
  if (r.cct->flag_pure_dgtl != 1) {
    s->define_method_type(r.cct.get());
    if (s->method_newton == 1) r.cct->check_lmtnewt(r.ebes.get(), r.gbes.get(), &r.ebeu, &r.gbeu);
  }
  if (r.xbeu.n > 0 && s->flag_x_eval_serial != 1) s->x_define_method_type(r.cct.get());
}

// An ac section starts from the values the sections before it left. The
// element check needs none of the section's AC structures, so it comes
// before them: a circuit that cannot have an ac section halts before any
// AC work.
void structure_ac(run_records& r) {
  check_ac_elements(r);
  ac_section_structure(r);
  name_ac_system_columns(&r.mat, names_of(section_records(r)));
}

void structure_real(run_records& r) {
  solve_class* s = r.solve.get();
  if (r.cct->flag_x_only != 1) call_init_sol(r);
  system_mat_section_structure(&r.mat, section_records(r), s);
  name_system_columns(&r.mat, *r.cct, &r.ebeu, &r.gbeu, &r.eelu, &r.gelu, s->ssw == 1);
  // A failed pivot of a network with floating nodes opens with them, in
  // the AC section's words.
  lead_real_failures(&r.mat, r.ebes.get(), r.ebeu, *r.cct, s->ssw == 1);
  if (r.xbeu.n > 0 && s->flag_x_eval_serial != 1) {
    name_x_system_columns(&r.mat, names_of(section_records(r)));
    lead_x_failures(&r.mat, *r.xbes, r.xbeu, r.xelu, *r.cct);
  }
}

bool run_dc_sweeps(run_records& r) {
  solve_class* s = r.solve.get();
  sweep_actions a;
  a.apply_sync = [&](int sync) { call_vary_parmsync(r, sync); };
  a.apply_point = [&](int j) {
    r.flags->vary_parm = T;
    call_vary_parm(r, j);
  };
  a.recompute = [&] {
    call_compute_rparms(r, false, section_words(s->solve_type));
    call_one_time_parms(r);
  };
  a.solve = [&] { call_solve_point(r); };
  a.unpack = [&] { call_dcmp_solvec(r); };
  run_sweeps(s, &r.mat, a);
  return true;
}

// A circuit of x blocks alone runs the explicit solver.
bool run_trns(run_records& r) {
  check_source_periods(context_of(r), r.flags->farthest_time(), "solve_trns");
  r.solve->iter_trns = 0;
  if (r.cct->flag_x_only == 1)
    solve_trns_x(context_of(r));
  else
    solve_trns(context_of(r));
  return true;
}

// The shooting work is set up with the section's state list and layout,
// after its initial solution and matrix set-up.
bool run_ssw(run_records& r) {
  check_source_periods(context_of(r), r.flags->farthest_time(), "solve_ssw");
  r.mat.ssw_allocate_2();
  // False when the iterations did not converge.
  return solve_ssw(context_of(r));
}

bool run_ac(run_records& r) {
  run_ac_section(r);
  return true;
}

const analysis_entry analyses[] = {
    {analysis_kind::dc, layout_real, structure_real, run_dc_sweeps, call_find_ebe_cur_dc},
    {analysis_kind::ac, layout_ac, structure_ac, run_ac, nullptr},
    {analysis_kind::trns, layout_real, structure_real, run_trns, call_find_ebe_cur_trns},
    {analysis_kind::startup, layout_real, structure_real, run_dc_sweeps, call_find_ebe_cur_startup},
    {analysis_kind::ssw, layout_real, structure_real, run_ssw, nullptr},
};

}  // namespace

const analysis_entry& analysis_of(int solve_type) {
  for (const analysis_entry& e : analyses)
    if (static_cast<int>(e.kind) == solve_type) return e;
  // The section reader refuses every other solve_type word.
  std::cout << "main: no analysis for solve_type " << solve_type << "." << '\n';
  std::cout << "  Halting..." << '\n';
  halt_run();
}
