#include "section_loop.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "analysis_calls.h"
#include "analysis_table.h"
#include "fourier_lines.h"
#include "halt.h"
#include "margin_rules.h"
#include "section_messages.h"
#include "run_builder.h"
#include "solve_ssw.h"
namespace {

void debug_line(const run_records& r, const char* text) {
  if (r.cf->flag_debug == 1) std::cout << text << '\n';
}

void check_section_lines(run_records& r, int k) {
  const circuit_file& cf = *r.cf;
  for (int i = cf.n_begin_solve[k] + 1; i < cf.n_end_solve[k]; ++i) {
    if (cf.line_used[static_cast<size_t>(i)] == 1) continue;
    cf.halt_unused_line(
        i, "main: illegal statement in a solve section?\n  Check solve section number " +
               std::to_string(k));
  }
}

void close_result_files(solve_class* s) {
  for (int b = 0; b < s->n_out; ++b) {
    std::ofstream& os = s->out_stream[b];
    if (!os.is_open()) continue;
    if (os.good()) errno = 0;
    os.flush();
    if (!os) s->result_write_failed(b, errno);
    errno = 0;
    os.close();
    if (os.fail()) result_file_halt(s->out_file[b].data(), errno);
    // The lines a post-processing block got during the run hold zeros, not
    // results: its file stays empty until its reduction writes the one
    // line, and a reduction that halts leaves nothing that reads as one. A
    // device named there cannot be cut and holds nothing to cut.
    if (s->out_postproc[b] == 1 || s->out_postproc_ac[b] == 1) {
      [[maybe_unused]] const int cut = ::truncate(s->out_file[b].data(), 0);
    }
  }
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
  mat.set_elimination_settings(s);
  flags->flag_debug_int = s->flag_debug_int;
  check_section_lines(r, k);

  const analysis_entry& analysis = analysis_of(s->solve_type);
  analysis.layout(r);
  s->varprm_i_prev.assign(s->varprm_i_prev.size(), -1);
  s->varprm_i_prev_glbl.assign(s->varprm_i_prev_glbl.size(), -1);
  if (check_result_files) check_result_files(*s);
  s->open_out_files(&r.inputs);
  const solve_circuit c = r.circuit();
  if (s->n_set_parm != 0) flags->set_parm = T;
  s->set_parm(c, flags);
  call_compute_rparms(r, true, here);
  if (s->trns == 1 || s->ssw == 1)
    comparator_margins(flags, *r.gels, r.gelu, *r.gbes, r.gbeu, *r.xels, r.xelu, *r.xbes, r.xbeu);
  call_one_time_parms(r);
  if (r.xbeu.n > 0) call_one_time_parms_x(r);
  debug_line(r, "main: one_time_parms done");
  if (s->startup == 1) {
    if (r.ebeu.n > 0 || r.gbeu.n > 0) s->set_sv(c, r.cf.get());
    if (r.dbeu.n > 0) s->set_dsv(c);
  }
  if (r.cct->flag_x_only == 1) call_init_sol_x(r);
  analysis.structure(r);
  if (s->trns == 1 || s->ssw == 1) clear_fourier_sums(s);
}

void run_section(run_records& r, int k) {
  set_up_section(r, k);
  solve_class* s = r.solve.get();
  const analysis_entry& analysis = analysis_of(s->solve_type);
  const bool ssw_converged = analysis.run(r);
  call_section_files(r, analysis.writer);
  write_fourier_lines(s, std::cout);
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
