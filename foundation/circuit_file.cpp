#include "circuit_file.h"

#include <cstring>
#include <iostream>

#include "circuit_source.h"
#include "halt.h"
#include "logic.h"
#include "words.h"

namespace {

// The words of the output statement and the switch each one sets, in the
// order the switches are stored.
struct output_word {
  const char* word;
  int circuit_file::*flag;
};

const output_word output_words[] = {
    {"input", &circuit_file::flag_input},       {"glbl", &circuit_file::flag_glbl},
    {"ebes", &circuit_file::flag_ebes},         {"hebes", &circuit_file::flag_hebes},
    {"hebes_ac", &circuit_file::flag_hebes_ac}, {"dbes", &circuit_file::flag_dbes},
    {"gbes", &circuit_file::flag_gbes},         {"xbes", &circuit_file::flag_xbes},
    {"ebac", &circuit_file::flag_ebac},         {"gbac", &circuit_file::flag_gbac},
    {"xbac", &circuit_file::flag_xbac},         {"eels", &circuit_file::flag_eels},
    {"heels", &circuit_file::flag_heels},       {"dels", &circuit_file::flag_dels},
    {"gels", &circuit_file::flag_gels},         {"xels", &circuit_file::flag_xels},
    {"gmes", &circuit_file::flag_gmes},         {"ecem", &circuit_file::flag_ecem},
    {"dcem", &circuit_file::flag_dcem},         {"gcem", &circuit_file::flag_gcem},
    {"xcem", &circuit_file::flag_xcem},         {"gmem", &circuit_file::flag_gmem},
    {"ect", &circuit_file::flag_ect},           {"gct", &circuit_file::flag_gct},
    {"dct", &circuit_file::flag_dct},           {"xct", &circuit_file::flag_xct},
    {"ebce", &circuit_file::flag_ebce},         {"gbce", &circuit_file::flag_gbce},
    {"xbce", &circuit_file::flag_xbce},         {"ov", &circuit_file::flag_ov},
    {"kcl", &circuit_file::flag_kcl},           {"smat", &circuit_file::flag_smat},
    {"debug", &circuit_file::flag_debug},       {"x_kcl", &circuit_file::flag_x_kcl},
    {"x_bvd", &circuit_file::flag_x_bvd},       {"x_smat", &circuit_file::flag_x_smat},
    {"error1", &circuit_file::flag_error1},     {"error2", &circuit_file::flag_error2},
    {"ssw", &circuit_file::flag_ssw},
};

// The copy of the circuit that a run reads.
const char* const CIRCUIT_COPY_NAME = ".tvlaux/cct.in";

}  // namespace

circuit_file::circuit_file(const char* file_name, input_registry* inputs)
    // A circuit file is read whole, and torvel-prepare reads it three times:
    // a FIFO would hold the open waiting for a writer, and a device never ends.
    : file_chr(file_name, file_need::regular, inputs),
      n_end_cf(0),
      n_begin_cct(0),
      n_end_cct(0),
      n_solve(0),
      n_dc(0),
      n_ac(0),
      n_ssw(0),
      n_trns(0),
      n_startup(0),
      n_ground_dummy(0),
      n_x_ground_dummy(0),
      inputs(inputs) {
  for (const output_word& w : output_words) this->*(w.flag) = 0;
  // A run reads the prepared copy, whose lines are the circuit's own: the
  // reports name both.
  const std::string source =
      std::strcmp(file_name, CIRCUIT_COPY_NAME) == 0 ? prepared_circuit_path() : std::string();
  if (!source.empty()) this->file_name += ", the copy of " + source;
  find_sections();
  check_empty_values();
  count_solve_types();
  check_result_file_names();
  read_output_statements();
  read_refnode("refnode", "eelement", "ground_dummy", "circuit_file (ece ground_dummy)",
               refnode_name, ground_dummy_nodes, n_ground_dummy);
  read_refnode("x_refnode", "xelement", "e_ground_dummy", "circuit_file (xce ground_dummy)",
               x_refnode_name, x_ground_dummy_nodes, n_x_ground_dummy);
}

void circuit_file::halt_unused_line(int i, const std::string& report) const {
  std::cout << report << '\n';
  std::cout << "  Check line starting with: ";
  const int k = i_word_line[i];
  if (n_words_line[i] > 0) std::cout.write(&chr[offs[k]], offs[k + 1] - offs[k]);
  std::cout << '\n';
  std::cout << "  Halting..." << '\n';
  std::cout << "   at " << where(i) << '\n';
  halt_run();
}

bool circuit_file::word_is(int i, int j, const char* word) const {
  int k = i_word_line[i] + j;
  int len = offs[k + 1] - offs[k];
  return len == static_cast<int>(std::strlen(word)) && std::memcmp(&chr[offs[k]], word, len) == 0;
}

void circuit_file::find_sections() {
  truefalse found;
  file_find_string_3(0, "end_cf", found, n_end_cf);
  if (found != T) {
    std::cout << "circuit_file: end_cf not found. Halting..." << '\n';
    halt_run();
  }
  line_used.assign(n_end_cf + 1, 0);
  line_used[n_end_cf] = 1;

  file_find_string_2(0, "title:", found);
  if (found != T) {
    std::cout << "circuit_file: title: not found. Halting..." << '\n';
    halt_run();
  }
  line_used[0] = 1;

  file_find_string_4(0, n_end_cf, "begin_circuit", found, n_begin_cct);
  if (found != T) {
    std::cout << "circuit_file: begin_circuit not found. Halting..." << '\n';
    halt_run();
  }
  line_used[n_begin_cct] = 1;
  file_find_string_4(0, n_end_cf, "end_circuit", found, n_end_cct);
  if (found != T) {
    std::cout << "circuit_file: end_circuit not found. Halting..." << '\n';
    halt_run();
  }
  // An end_circuit above begin_circuit would leave the circuit block empty
  // and let its statements pass for solve-section lines.
  if (n_end_cct < n_begin_cct) {
    std::cout << "circuit_file: end_circuit comes before begin_circuit. Halting..." << '\n';
    halt_run();
  }
  line_used[n_end_cct] = 1;

  // Sections must pair up: a begin_solve before the previous section's
  // end_solve, or an end_solve outside every section, would make a section
  // vanish without a word. More sections than the record holds halt rather
  // than being dropped unseen.
  int start = n_end_cct + 1;
  for (;;) {
    int i_begin, i_end;
    file_find_string_4(start, n_end_cf, "begin_solve", found, i_begin);
    if (found != T) i_begin = n_end_cf;
    if (file_count_lines_1(start, i_begin, "end_solve") > 0) {
      std::cout << "circuit_file: begin_solve not found. Halting..." << '\n';
      halt_run();
    }
    if (i_begin == n_end_cf) break;
    file_find_string_4(i_begin + 1, n_end_cf, "end_solve", found, i_end);
    if (found != T || file_count_lines_1(i_begin + 1, i_end, "begin_solve") > 0) {
      std::cout << "circuit_file: end_solve not found. Halting..." << '\n';
      halt_run();
    }
    compare_int_1(max_solve, n_solve + 1,
                  "circuit_file: too many solve sections in the circuit file.");
    n_begin_solve.push_back(i_begin);
    n_end_solve.push_back(i_end);
    line_used[i_begin] = 1;
    line_used[i_end] = 1;
    ++n_solve;
    start = i_end + 1;
  }
}

void circuit_file::check_empty_values() const {
  // The title's text is free; lines after end_cf are never read.
  for (const auto& e : empty_values) {
    if (e.first == 0 || e.first >= n_end_cf) continue;
    std::cout << "circuit_file: " << where(e.first) << ": keyword " << e.second
              << " has no value (its \"=\" is followed by the next keyword or the line's end)."
              << " Halting..." << '\n';
    halt_run();
  }
}

void circuit_file::count_solve_types() {
  struct solve_count {
    const char* word;
    int circuit_file::*count;
  };
  static const solve_count counts[] = {{"dc", &circuit_file::n_dc},
                                       {"ac", &circuit_file::n_ac},
                                       {"trns", &circuit_file::n_trns},
                                       {"startup", &circuit_file::n_startup},
                                       {"ssw", &circuit_file::n_ssw}};
  for (int s = 0; s < n_solve; ++s) {
    bool counted = false;
    for (int i = n_begin_solve[s]; i <= n_end_solve[s] && !counted; ++i) {
      // A solve_type line with another word is left to the solve-section reader.
      if (n_words_line[i] < 2 || !word_is(i, 0, "solve_type")) continue;
      for (const solve_count& c : counts) {
        if (word_is(i, 1, c.word)) {
          ++(this->*(c.count));
          counted = true;
          break;
        }
      }
    }
  }
}

void circuit_file::check_result_file_names() {
  for (int s = 0; s < n_solve; ++s)
    for (int i = n_begin_solve[s] + 1; i < n_end_solve[s]; ++i) {
      if (n_words_line[i] != 1 || !word_is(i, 0, "filename")) continue;
      // Sections counted from 0, as every message counts them.
      std::cout << "circuit_file: a filename statement in solve section " << s
                << " names no file. Halting..." << '\n';
      std::cout << "   " << where(i) << ": give the block's result file after filename" << '\n';
      halt_run();
    }
}

void circuit_file::read_output_statements() {
  int n_output = 0;
  int start = n_begin_cct;
  std::vector<int> recognised;
  // Only the first max_output statements are read: a further one stays
  // unconsumed, and the check of the circuit block halts on it.
  while (n_output < max_output) {
    truefalse found;
    int i;
    file_find_string_4(start, n_end_cct, "output", found, i);
    if (found != T) break;
    ++n_output;
    line_used[i] = 1;
    recognised.assign(n_words_line[i], 0);
    recognised[0] = 1;
    for (const output_word& w : output_words) {
      truefalse present = F;
      file_find_string_5(i, w.word, present, recognised.data());
      if (present == T) this->*(w.flag) = 1;
    }
    for (int j = 1; j < n_words_line[i]; ++j) {
      if (recognised[j] == 1) continue;
      std::cout << "circuit_file: check output statement in the circuit block." << '\n';
      std::cout << "  The word <";
      std::cout.write(&chr[offs[i_word_line[i] + j]],
                      offs[i_word_line[i] + j + 1] - offs[i_word_line[i] + j]);
      std::cout << "> is not recognised." << '\n';
      std::cout << "  Halting..." << '\n';
      halt_run();
    }
    start = i + 1;
  }
}

void circuit_file::read_refnode(const char* refnode_word, const char* element_word,
                                const char* dummy_type, const char* report, std::string& name,
                                std::vector<std::string>& nodes, int& n_nodes) {
  truefalse found;
  int i_ref;
  file_find_string_4(n_begin_cct + 1, n_end_cct, refnode_word, found, i_ref);
  if (found != T) return;
  {
    std::vector<char> word(i_chr_line[i_ref + 1] - i_chr_line[i_ref] + 1);
    file_get_word(i_ref, 1, word.data());
    name = word.data();
  }

  std::vector<char> line;
  std::vector<int> w_offs;
  std::vector<char> node;
  for (int i = n_begin_cct + 1; i < n_end_cct; ++i) {
    if (!word_is(i, 0, element_word)) continue;
    int n_w;
    file_line_to_chrarr(i, line, w_offs, n_w);
    node.assign(line.size(), '\0');
    // Parameter names stand at the odd positions; a value that happens to
    // read "type" or "c" must not be taken for the name.
    evenodd eo = eo_odd;
    int k;
    find_word_EO_1(line.data(), w_offs.data(), n_w, "type", eo, k, found);
    if (found != T) {
      std::cout << report << ": type not found. Halting.." << '\n';
      halt_run();
    }
    if (k + 1 >= n_w || !word_is(i, k + 1, dummy_type)) continue;
    find_word_EO_1(line.data(), w_offs.data(), n_w, "c", eo, k, found);
    if (found != T) {
      std::cout << report << ": c not found. Halting.." << '\n';
      halt_run();
    }
    int len;
    pick_word_1(line.data(), w_offs.data(), n_w, k + 1, node.data(), len);
    if (name == node.data()) continue;
    bool listed = false;
    for (const std::string& s : nodes) listed = listed || s == node.data();
    if (!listed) nodes.push_back(node.data());
  }
  n_nodes = static_cast<int>(nodes.size());
}
