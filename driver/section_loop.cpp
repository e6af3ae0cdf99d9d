#include "section_loop.h"

#include <algorithm>
#include <functional>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "ac_check.h"
#include "ac_loop.h"
#include "analysis_calls.h"
#include "fourier_lines.h"
#include "halt.h"
#include "not_built.h"
#include "pivot_names.h"
#include "run_builder.h"
#include "solve_ssw.h"
#include "sweep_driver.h"

namespace {

void debug_line(const run_records& r, const char* text) {
  if (r.cf->flag_debug == 1) std::cout << text << '\n';
}

void check_section_lines(run_records& r, int k) {
  const circuit_file& cf = *r.cf;
  for (int i = cf.n_begin_solve[k] + 1; i < cf.n_end_solve[k]; ++i) {
    if (cf.line_used[static_cast<size_t>(i)] == 1) continue;
    std::vector<char> word(static_cast<size_t>(cf.n_end_cf) + 2000, '\0');
    cf.file_get_word(i, 0, word.data(), static_cast<int>(word.size()));
    std::cout << "main: illegal statement in a solve section?" << '\n';
    std::cout << "  Check solve section number " << k << '\n';
    std::cout << "  Check line starting with: " << word.data() << '\n';
    std::cout << "  Halting..." << '\n';
    halt_run();
  }
}

void close_result_files(solve_class* s) {
  for (int b = 0; b < s->n_out; ++b) {
    std::ofstream& os = s->out_stream[b];
    if (!os.is_open()) continue;
    os.flush();
    const bool written = static_cast<bool>(os);
    os.close();
    if (!written || os.fail()) result_file_halt(s->out_file[b].data());
  }
}

void dc_sweeps(run_records& r) {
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
}

}  // namespace

void set_up_section(run_records& r, int k,
                    const std::function<void(const solve_class&)>& check_result_files) {
  solve_class* s = r.solve.get();
  flags_class* flags = r.flags.get();
  s->n_gmin_total = 0;
  flags->time = 0.0;
  s->index_solve = k;
  if (r.cf->flag_debug == 1) std::cout << "main: index_solve = " << k << '\n';
  flags->init_flags();
  s->method_default(&r.eelu, r.ebes.get());
  debug_line(r, "main: calling slv.set_values");
  s->set_values(k, r.gprm.get(), flags, r.ebes.get(), r.gbes.get(), r.eels.get(), r.gels.get(),
                r.dels.get(), r.xels.get(), r.gmes.get(), &r.eelu, &r.gelu, &r.delu, &r.xelu,
                &r.gmeu, &r.ebeu, &r.gbeu, &r.dbeu, &r.xbeu, r.cct.get(), r.ov.get(), &r.math_cnst,
                r.cf.get());
  debug_line(r, "main: slv.set_values done");
  const std::string here = section_words(s->solve_type);
  // The section's own gmin_end reaches the models.
  flags->gmin = s->gmin_end;
  if (r.xbeu.n > 0) flags->x_matrix = s->flag_x_eval_serial != 1 ? 1 : 0;
  mat_class& mat = r.mat;
  mat.set_elimination_switches(s);
  flags->flag_debug_int = s->flag_debug_int;
  check_section_lines(r, k);

  system_records sys = r.records();
  sys.gelu = &r.gelu;
  sys.xelu = &r.xelu;
  if (s->ac == 1) {
    const layout_counts counts = count_layout(r.ebeu, r.gbeu, r.ebau, r.gbau, r.xbau, r.xbeu);
    check_ac_layout(counts);
    mat.n_svec_ac = ac_vector_length(counts);
    mat.define_offs_solvec_ac(&r.ebau, &r.gbau, &r.xbau);
  } else {
    system_mat_section_layout(&mat, sys, s);
    if (r.cct->flag_pure_dgtl != 1) {
      s->define_method_type(r.cct.get());
      if (s->method_newton == 1) r.cct->check_lmtnewt(r.ebes.get(), r.gbes.get(), &r.ebeu, &r.gbeu);
    }
    if (r.xbeu.n > 0 && s->flag_x_eval_serial != 1) s->x_define_method_type(r.cct.get());
  }
  s->varprm_i_prev.assign(s->varprm_i_prev.size(), -1);
  s->varprm_i_prev_glbl.assign(s->varprm_i_prev_glbl.size(), -1);
  if (check_result_files) check_result_files(*s);
  s->open_out_files(&r.inputs);
  const solve_circuit c = r.circuit();
  if (s->n_set_parm != 0) flags->set_parm = T;
  s->set_parm(c, flags);
  call_compute_rparms(r, true, here);
  call_one_time_parms(r);
  if (r.xbeu.n > 0) call_one_time_parms_x(r);
  debug_line(r, "main: one_time_parms done");
  if (s->startup == 1) {
    if (r.ebeu.n > 0 || r.gbeu.n > 0) s->set_sv(c, r.cf.get());
    if (r.dbeu.n > 0) s->set_dsv(c);
  }
  if (r.cct->flag_x_only == 1) call_init_sol_x(r);
  if (s->ac == 1) {
    // An ac section starts from the values the sections before it left.
    // The element check needs none of the section's AC structures, so it
    // comes before them: a circuit that cannot have an ac section halts
    // before any AC work.
    check_ac_elements(r);
    ac_section_structure(r);
  } else {
    if (r.cct->flag_x_only != 1) call_init_sol(r);
    system_mat_section_structure(&mat, sys, s);
    name_system_columns(&mat, *r.cct, &r.ebeu, &r.gbeu, &r.eelu, &r.gelu);
    if (r.xbeu.n > 0 && s->flag_x_eval_serial != 1) name_x_system_columns(&mat, names_of(sys));
  }
  if (s->trns == 1 || s->ssw == 1) clear_fourier_sums(s);
}

void run_section(run_records& r, int k) {
  set_up_section(r, k);
  solve_class* s = r.solve.get();
  mat_class& mat = r.mat;

  bool ssw_converged = true;
  if (s->dc == 1 || s->startup == 1) {
    dc_sweeps(r);
  } else if (s->trns == 1) {
    s->iter_trns = 0;
    call_solve_trns(r);
  } else if (s->ssw == 1) {
    // The shooting work is set up with the section's state list and
    // layout, after its initial solution and matrix set-up.
    mat.ssw_allocate_2();
    ssw_converged = call_solve_ssw(r);
  } else if (s->ac == 1) {
    run_ac_section(r);
  }
  call_section_files(r);
  write_fourier_lines(s, std::cout, r.ov.get());
  close_result_files(s);
  for (int b = 0; b < s->n_out; ++b) {
    if (s->out_postproc[b] == 1)
      s->postproc_1(b, r.gels.get(), &r.gelu, r.cct.get(), r.ov.get(), &r.inputs);
    if (s->out_postproc_ac[b] == 1)
      s->postproc_1_ac(b, r.gels.get(), &r.gelu, r.cct.get(), &r.math_cnst, r.ov.get(), &r.inputs);
  }
  s->prev_solve_type = s->solve_type;
  if (s->ac != 1) s->previous_exists = 1;
  if (s->flag_gmin_step == 1 && s->n_gmin_total != 0)
    std::cout << "main: n_gmin_total=" << s->n_gmin_total << '\n';
  // The shooting warning again, as the section's last line, so that it is
  // not lost above the final period's progress lines.
  if (!ssw_converged) ssw_warning();
  s->delete_arrays();
}

namespace {
// A circuit too large for this machine's memory ends as every other fault
// does: a message and status 1, not an abort.
void out_of_memory() {
  std::cout << "main: not enough memory for this circuit." << '\n' << "  Halting..." << '\n';
  halt_run();
}
}  // namespace

int run_simulator(const dump_entry* dumps) {
  std::set_new_handler(out_of_memory);
  run_records r(startup_kind::run, dumps);
  for (int k = 0; k < r.cf->n_solve; ++k) run_section(r, k);
  std::cout << "TORVEL: Program completed." << '\n';
  return 0;
}
