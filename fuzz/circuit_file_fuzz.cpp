// The circuit file through the simulator's start-up: the circuit-file
// reader, the statement readers, the builder, the program's start-up with
// its checks and forms, and per solve section its rules and set-up (the
// section read, the result files opened, the matrices laid out, the derived
// parameters and the initial solution) up to, not into, the analysis. No
// time loop, sweep or Newton iteration runs, so an input costs
// milliseconds. The run folder's libraries are chosen from the shipped
// library as torvel-prepare chooses them, in-process: no compiler runs and
// nothing is written outside the work folder. Any input ends prepared or
// refused with a halt.
#include <cstring>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ac_check.h"
#include "ac_loop.h"
#include "analysis_calls.h"
#include "block_scan.h"
#include "entry_selection.h"
#include "fuzz_harness.h"
#include "halt.h"
#include "not_built.h"
#include "run_builder.h"

namespace {

// Longer inputs are skipped: the work of an input grows with its
// statements, and the readers' limits on long files are reached by far
// fewer bytes of repeated statements than this.
const size_t max_input = 16384;

const std::string library_dir = std::string(TORVEL_SOURCE_DIR) + "/library";
master_libraries* master = nullptr;
std::vector<std::string> master_lines[n_element_kinds + n_template_kinds];

std::vector<std::string> lines_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> out;
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

void write_text(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) std::abort();
}

// The blocks named, in the order given, each line as it stands.
std::string cut(const library_scan& lib, const std::vector<std::string>& lines,
                const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) {
    const library_block* b = lib.find(name);
    if (b == nullptr) continue;
    for (int i = b->line; i <= b->end_line && i <= static_cast<int>(lines.size()); i++)
      text += lines[static_cast<size_t>(i - 1)] + "\n";
    text += "\n";
  }
  return text;
}

// The array maxima torvel-prepare writes for the selection.
std::string tmpdim_text(const selection& sel) {
  const long e = sel.instances[tk_ebes], g = sel.instances[tk_gbes];
  const long d = sel.instances[tk_dbes], x = sel.instances[tk_xbes];
  auto entries = [&sel](template_kind k) { return 1000 + 2 * sel.matrix_entries[k]; };
  std::ostringstream s;
  s << "M_ECT_ND_TMP " << 1000 + 10 * e << '\n';
  s << "M_GCT_VR_TMP " << 1000 + 10 * g << '\n';
  s << "M_DCT_ND_TMP " << 1000 + 10 * d << '\n';
  s << "M_XCT_VR_TMP " << 1000 + 10 * x << '\n';
  s << "MNZ_EBCE " << entries(tk_ebes) << '\n';
  s << "MNZ_GBCE " << entries(tk_gbes) << '\n';
  s << "MNZ_XBCE " << entries(tk_xbes) << '\n';
  s << "MNZ_EBCE_AC " << entries(tk_ebac) << '\n';
  s << "MNZ_GBCE_AC " << entries(tk_gbac) << '\n';
  s << "MNZ_XBCE_AC " << entries(tk_xbac) << '\n';
  s << "F_MNZ_W 10" << '\n';
  s << "M_MATTTLOP2 " << 2000000 + 4000 * (e + g + x) << '\n';
  s << "M_MATTTLOP3 " << 2000000 + 4000 * (e + g + x) << '\n';
  s << "M_AVERAGE_MV_GBE " << 20 + g << '\n';
  s << "M_RMS_MV_GBE " << 20 + g << '\n';
  s << "M_AVERAGE_MV_XBE " << 20 + x << '\n';
  s << "M_RMS_MV_XBE " << 20 + x << '\n';
  return s.str();
}

// The run folder's libraries and tmpdim.in for the circuit in .tvlaux/cct.in:
// the entries it uses, each after its callees, and the templates these use
// (the form torvel-prepare gives a template library too large for a run
// folder; reading the whole libraries for every input would take most of
// its time);
// false when the circuit needs a template with model source of its own
// (its model program would have to be compiled).
bool write_run_folder() {
  const std::string circuit = ".tvlaux/cct.in";
  const std::vector<reference> uses = scan_circuit(circuit);
  const selection sel = select_entries(*master, uses, circuit);
  for (int k = 0; k < n_template_kinds; k++) {
    std::vector<std::string> used;
    for (const library_block& b : master->templates[k].blocks) {
      if (sel.templates[k].count(b.name) == 0) continue;
      if (b.own_source) return false;
      used.push_back(b.name);
    }
    write_text(std::string(".tvlaux/") + template_libraries[k].file,
               cut(master->templates[k], master_lines[n_element_kinds + k], used));
  }
  for (int k = 0; k < n_element_kinds; k++)
    write_text(std::string(".tvlaux/") + element_libraries[k].file,
               cut(master->elements[k], master_lines[k], sel.ordered[k]));
  write_text("tmpdim.in", tmpdim_text(sel));
  return true;
}

// A statement of the section that no reader took halts, as in the driver.
void check_section_lines(run_records& r, int k) {
  const circuit_file& cf = *r.cf;
  for (int i = cf.n_begin_solve[k] + 1; i < cf.n_end_solve[k]; ++i) {
    if (cf.line_used[static_cast<size_t>(i)] == 1) continue;
    std::cout << "main: illegal statement in a solve section?" << '\n' << "  Halting..." << '\n';
    halt_run();
  }
}

// Section k as the driver prepares it, without its analysis.
void prepare_section(run_records& r, int k) {
  solve_class* s = r.solve.get();
  flags_class* flags = r.flags.get();
  s->n_gmin_total = 0;
  flags->time = 0.0;
  s->index_solve = k;
  flags->init_flags();
  s->method_default(&r.eelu, r.ebes.get());
  s->set_values(k, r.gprm.get(), flags, r.ebes.get(), r.gbes.get(), r.eels.get(), r.gels.get(),
                r.dels.get(), r.xels.get(), r.gmes.get(), &r.eelu, &r.gelu, &r.delu, &r.xelu,
                &r.gmeu, &r.ebeu, &r.gbeu, &r.dbeu, &r.xbeu, r.cct.get(), r.ov.get(), &r.math_cnst,
                r.cf.get());
  flags->gmin = s->gmin_end;
  if (r.xbeu.n > 0) flags->x_matrix = s->flag_x_eval_serial != 1 ? 1 : 0;
  mat_class& mat = r.mat;
  mat.sys.elim.zero_piv = mat.sys_c.elim.zero_piv = s->zero_piv;
  mat.sys.elim.gauss_epsln = mat.sys_c.elim.gauss_epsln = s->gauss_epsln;
  mat.matrix_superlu = s->flag_matrix_superlu;
  mat.matrix_sparse1 = s->flag_matrix_sparse1;
  check_section_lines(r, k);

  const system_records sys = r.records();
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
  // Result files stay in the work folder; a name with a folder in it ends
  // the input before anything is opened.
  for (int b = 0; b < s->n_out; ++b)
    if (!s->out_file[b].empty() && std::strchr(s->out_file[b].data(), '/') != nullptr)
      throw fuzz::halted();
  s->open_out_files();
  const solve_circuit c = r.circuit();
  if (s->n_set_parm != 0) flags->set_parm = T;
  s->set_parm(c, flags);
  call_compute_rparms(r, true, section_words(s->solve_type));
  call_one_time_parms(r);
  if (r.xbeu.n > 0) call_one_time_parms_x(r);
  if (s->startup == 1) {
    if (r.ebeu.n > 0 || r.gbeu.n > 0) s->set_sv(c, r.cf.get());
    if (r.dbeu.n > 0) s->set_dsv(c);
  }
  if (r.cct->flag_x_only == 1) call_init_sol_x(r);
  if (s->ac == 1) {
    check_ac_elements(r);
    ac_section_structure(r);
  } else {
    if (r.cct->flag_x_only != 1) call_init_sol(r);
    system_mat_section_structure(&mat, sys, s);
  }
  // The analysis is left out: a later section that starts from "previous"
  // starts from this section's initial solution.
  for (int b = 0; b < s->n_out; ++b) s->out_stream[b].close();
  s->prev_solve_type = s->solve_type;
  if (s->ac != 1) s->previous_exists = 1;
  s->delete_arrays();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::enter_work_folder();
  static master_libraries m = scan_master(library_dir);
  master = &m;
  for (int k = 0; k < n_element_kinds; k++) master_lines[k] = lines_of(m.elements[k].path);
  for (int k = 0; k < n_template_kinds; k++) {
    master_lines[n_element_kinds + k] = lines_of(m.templates[k].path);
  }
  for (const char* list : name_list_files) fuzz::ship(list);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > max_input) return 0;
  set_halt_note("");
  fuzz::write_input(".tvlaux/cct.in", data, size);
  try {
    // torvel-prepare refuses a file of a bad form before it scans it.
    { const circuit_file form(".tvlaux/cct.in"); }
    if (!write_run_folder()) return 0;
    run_records r(startup_kind::run);
    for (int k = 0; k < r.cf->n_solve; ++k) prepare_section(r, k);
  } catch (const fuzz::halted&) {
  } catch (const std::exception&) {
    // The programs' main ends these with its own message and status 1.
  }
  return 0;
}
