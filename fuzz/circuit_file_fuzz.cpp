// The circuit file through the simulator's start-up: the circuit-file
// reader, the statement readers, the builder, the program's start-up with
// its checks and forms, and per solve section its rules and set-up (the
// section read, the result files opened, the matrices laid out, the derived
// parameters and the initial solution) up to, not into, the analysis. No
// time loop, sweep or Newton iteration runs, so an input costs
// milliseconds. The run folder's libraries are chosen from the shipped
// library as torvel-prepare chooses them, in-process: no compiler runs and
// nothing is written outside the work folder. Each input runs in a run
// folder of its own, removed when the input ends. Any input ends prepared
// or refused with a halt.
#include <cstring>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "block_scan.h"
#include "entry_selection.h"
#include "fuzz_harness.h"
#include "halt.h"
#include "run_builder.h"
#include "section_loop.h"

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

// Result files stay in the input's folder: a name with a folder in it ends
// the input before anything is opened.
void check_result_files(const solve_class& s) {
  for (int b = 0; b < s.n_out; ++b)
    if (!s.out_file[b].empty() && std::strchr(s.out_file[b].data(), '/') != nullptr)
      throw fuzz::halted();
}

// Section k as the driver sets it up, without its analysis: a later section
// that starts from "previous" starts from this section's initial solution.
void prepare_section(run_records& r, int k) {
  set_up_section(r, k, check_result_files);
  solve_class* s = r.solve.get();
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
  const fuzz::input_folder folder;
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
