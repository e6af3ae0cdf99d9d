// Block data store: construction, the loader order and the data-file loaders.
//
// Every file loader runs the same frame: find the instances of its template,
// give each distinct file name one slot (blocks naming the same string share
// it), write the slot into the block's first integer parameter and read a new
// file in its format. Three formats:
//   point list   lines "x y", at most 999 (src_table_1, pwl_file, pwl_file_xy_1)
//   table        a line of sizes "n1 n2 [n3 [n4]]", then one value a line,
//                the last index running fastest (lut_file_*)
//   angle list   a line whose first word is the count N, then N lines whose
//                first word is an angle in degrees, strictly increasing
//                (pwm_file_1, pwm_file_2)
// Lines are read with next_line_1: comment and empty lines are skipped and a
// last line without a final line feed is read. Values are collected before
// anything is sized, so a size the file cannot back is never allocated.
#include "dp_class.h"

#include <climits>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "enum1.h"
#include "halt.h"
#include "line_readers.h"
#include "memory_file.h"
#include "numbers.h"
#include "partial_fractions.h"
#include "ragged.h"
#include "words.h"

namespace {

int* int_map(int n) {
  int* m = new int[static_cast<size_t>(n > 0 ? n : 0) + 1];
  for (int i = 0; i < n; i++) m[i] = -1;
  return m;
}

// One statement of a data file, its buffers grown to what it holds.
struct data_line {
  std::vector<char> chr;
  std::vector<int> offs;
  int n_words = 0;
  int n_chr = 0;
  std::streampos start;  // where the statement's line starts (the file's end after the last)
  bool ended = false;    // the last call found no statement
  std::istream* from = nullptr;  // the stream it was read from

  // Reads the next statement; false at the end of the file.
  bool next(std::istream& in) {
    truefalse eof = F;
    from = &in;
    next_line_1(in, eof, chr, offs, n_words, n_chr, start);
    ended = eof == T;
    return !ended;
  }
  // "   at line N of FILE", the note that names the statement's line in a
  // report; past the last statement, the line where the file ends.
  std::string at(std::istream& in) const {
    const std::string place = stream_place(in, start);
    if (place.empty()) return "";
    return "   at " + place + (ended ? ", where the file ends" : "");
  }
  // at() as the note of a halt while a value of the statement is converted:
  // made only if it halts.
  static std::string note_of(const void* line) {
    const data_line& l = *static_cast<const data_line*>(line);
    return l.from == nullptr ? "" : l.at(*l.from);
  }
  std::string word(int i) const {
    return std::string(chr.data() + offs[static_cast<size_t>(i)],
                       chr.data() + offs[static_cast<size_t>(i) + 1]);
  }
};

// Ends the run with a loader's report: its header, the lines, "  Halting...",
// and the note naming the line of the file where one is given.
[[noreturn]] void loader_halt(const char* loader, const std::vector<std::string>& lines,
                              const std::string& at = "") {
  std::cout << "dp_class::" << loader << ":" << '\n';
  for (const std::string& l : lines) std::cout << l << '\n';
  std::cout << "  Halting..." << '\n';
  if (!at.empty()) std::cout << at << '\n';
  halt_run();
}

bool is_template(const template_names& lib, const block_instances& inst, int i, const char* name) {
  const int t = inst.i_template[i];
  if (t < 0 || t >= lib.n) return false;
  const size_t len = static_cast<size_t>(lib.offs[t + 1] - lib.offs[t]);
  return len == std::strlen(name) && std::strncmp(lib.names + lib.offs[t], name, len) == 0;
}

int count_of(const template_names& lib, const block_instances& inst, const char* name) {
  int n = 0;
  for (int i = 0; i < inst.n; i++) n += is_template(lib, inst, i, name) ? 1 : 0;
  return n;
}

char** name_buffers(int n) {
  char** b = new char*[static_cast<size_t>(n)];
  for (int k = 0; k < n; k++) b[k] = new char[DP_FILE_NAME_CHR]();
  return b;
}

// ---- Readers of one file into one slot ------------------------------------

void allocate(point_file_set& s, int n) {
  s.file_name = name_buffers(n);
  s.n_point = new int[static_cast<size_t>(n)]();
  s.x = new double*[static_cast<size_t>(n)]();
  s.y = new double*[static_cast<size_t>(n)]();
}

void read_slot(point_file_set& s, int slot, std::istream& in, const char* loader,
               const std::string& name, int /*n_sizes*/) {
  std::vector<double> x, y;
  for (data_line l; l.next(in);) {
    if (l.n_words != 2)
      loader_halt(loader,
                  {"  number of words is " + std::to_string(l.n_words), "  Check file: " + name},
                  l.at(in));
    if (static_cast<int>(x.size()) + 1 > DP_POINT_LINES_MAX)
      loader_halt(loader,
                  {"  number of lines = " + std::to_string(DP_POINT_LINES_MAX + 1) + " ?",
                   "  Check file: " + name},
                  l.at(in));
    // A word that is no number is reported by its converter: the note names the line.
    const halt_note_later note(data_line::note_of, &l);
    x.push_back(chr_to_double(l.word(0).c_str()));
    y.push_back(chr_to_double(l.word(1).c_str()));
  }
  // The block models interpolate between points: a file without any has
  // nothing to give them.
  if (x.empty()) loader_halt(loader, {"  number of lines = 0 ?", "  Check file: " + name});
  const int n = static_cast<int>(x.size());
  s.n_point[slot] = n;
  s.x[slot] = new double[static_cast<size_t>(n)];
  s.y[slot] = new double[static_cast<size_t>(n)];
  for (int k = 0; k < n; k++) {
    s.x[slot][k] = x[static_cast<size_t>(k)];
    s.y[slot][k] = y[static_cast<size_t>(k)];
  }
}

void allocate(lut_file_set& s, int n) {
  s.file_name = name_buffers(n);
  s.n1 = new int[static_cast<size_t>(n)]();
  s.n2 = new int[static_cast<size_t>(n)]();
  s.n3 = new int[static_cast<size_t>(n)]();
  s.n4 = new int[static_cast<size_t>(n)]();
  s.value = new double*[static_cast<size_t>(n)]();
  s.rows = new double**[static_cast<size_t>(n)]();
}

// The sizes line of a table: n_sizes integers, each positive, their product
// within the int range.
std::vector<int> table_sizes(std::istream& in, const char* loader, const std::string& name,
                             int n_sizes, bool three_outputs) {
  static const char* const expecting[] = {"", "", "  expecting n1 n2 here",
                                          "  expecting n1 n2 n3 here",
                                          "  expecting n1 n2 n3 n4 here"};
  data_line l;
  if (!l.next(in)) l.n_words = 0;
  if (l.n_words != n_sizes) {
    std::cout << "dp_class::" << loader << ":" << '\n';
    std::cout << expecting[n_sizes] << '\n';
    std::cout << "  number of words is " << l.n_words << '\n';
    std::cout << "  Check file: " << name << '\n';
    std::vector<char> w(l.chr.size() + 1);  // room for any word of the line
    int len = 0;
    for (int k = 0; k < n_sizes; k++) {
      pick_word_1(l.chr.data(), l.offs.data(), l.n_words, k, w.data(), len);
      std::cout << "  s2= " << w.data() << '\n';
    }
    std::cout << "  Halting..." << '\n';
    const std::string at = l.at(in);
    if (!at.empty()) std::cout << at << '\n';
    halt_run();
  }
  std::vector<int> n(static_cast<size_t>(n_sizes));
  {
    const halt_note_later note(data_line::note_of, &l);
    for (int k = 0; k < n_sizes; k++) n[static_cast<size_t>(k)] = chr_to_int(l.word(k).c_str());
  }
  if (three_outputs && n[1] != 3)
    loader_halt(loader, {"  n2 must be 3", "  Check file: " + name}, l.at(in));
  long long product = 1;
  for (int v : n) {
    product = v > 0 ? product * v : 0;
    if (product <= 0 || product > INT_MAX)
      loader_halt(loader, {"  table size must be > 0", "  Check file: " + name}, l.at(in));
  }
  return n;
}

void read_slot(lut_file_set& s, int slot, std::istream& in, const char* loader,
               const std::string& name, int n_sizes) {
  const bool three_outputs = std::strstr(loader, "1_to_3") != nullptr;
  std::vector<int> n = table_sizes(in, loader, name, n_sizes, three_outputs);
  n.resize(4, 1);
  const long long total = static_cast<long long>(n[0]) * n[1] * n[2] * n[3];
  std::vector<double> values;
  for (data_line l; static_cast<long long>(values.size()) < total;) {
    if (!l.next(in))
      loader_halt(loader, {"  not enough numbers?", "  Check file: " + name}, l.at(in));
    if (l.n_words != 1)
      loader_halt(loader,
                  {"  expecting n_words=1 here", "  n_words is " + std::to_string(l.n_words),
                   "  Check file: " + name},
                  l.at(in));
    const halt_note_later note(data_line::note_of, &l);
    values.push_back(chr_to_double(l.word(0).c_str()));
  }
  s.n1[slot] = n[0];
  s.n2[slot] = n[1];
  s.n3[slot] = n[2];
  s.n4[slot] = n[3];
  s.value[slot] = new double[values.size()];
  for (size_t k = 0; k < values.size(); k++) s.value[slot][k] = values[k];
  s.rows[slot] = new double*[static_cast<size_t>(n[0])];
  const int row = n[1] * n[2] * n[3];
  for (int i = 0; i < n[0]; i++) s.rows[slot][i] = s.value[slot] + static_cast<size_t>(i) * row;
}

void allocate(angle_file_set& s, int n) {
  s.file_name = name_buffers(n);
  s.n_angle = new int[static_cast<size_t>(n)]();
  s.angle = new double*[static_cast<size_t>(n)]();
}

// Per-block switching instants: one array per instance of the template,
// sized by the angle count of the block's file.
void block_times(angle_file_set& s, const template_names& lib, const block_instances& inst,
                 const char* template_name) {
  if (s.angle == nullptr) return;
  s.time = new double*[static_cast<size_t>(inst.n)]();
  for (int i = 0; i < inst.n; i++) {
    if (!is_template(lib, inst, i, template_name)) continue;
    const int slot = inst.iprm1d[inst.ip_iprm1d[i]];
    s.time[i] = new double[static_cast<size_t>(s.n_angle[slot])]();
  }
}

void read_slot(angle_file_set& s, int slot, std::istream& in, const char* loader,
               const std::string& name, int /*n_sizes*/) {
  data_line l;
  if (!l.next(in)) loader_halt(loader, {"  Check file: " + name}, l.at(in));
  int n = 0;
  {
    const halt_note_later note(data_line::note_of, &l);
    n = chr_to_int(l.word(0).c_str());
  }
  if (n <= 0) loader_halt(loader, {"  table size must be > 0", "  Check file: " + name}, l.at(in));
  std::vector<double> angle;
  while (static_cast<int>(angle.size()) < n) {
    if (!l.next(in)) loader_halt(loader, {"  Check file: " + name}, l.at(in));
    double a = 0;
    {
      const halt_note_later note(data_line::note_of, &l);
      a = chr_to_double(l.word(0).c_str());
    }
    if (!angle.empty() && a <= angle.back())
      loader_halt(loader, {"  time points not in ascending order?", "  Check file: " + name},
                  l.at(in));
    angle.push_back(a);
  }
  s.n_angle[slot] = n;
  s.angle[slot] = new double[static_cast<size_t>(n)];
  for (int k = 0; k < n; k++) s.angle[slot][k] = angle[static_cast<size_t>(k)];
}

// The frame shared by the twelve file loaders.
template <class Set>
void load_files(const char* loader, const char* template_name, const template_names& lib,
                block_instances& inst, Set& set, input_registry* inputs, int n_sizes = 0) {
  const int count = count_of(lib, inst, template_name);
  if (count == 0) return;
  allocate(set, count);
  set.n_file = 0;
  for (int i = 0; i < inst.n; i++) {
    if (!is_template(lib, inst, i, template_name)) continue;
    char name[DP_FILE_NAME_CHR];
    strcpy_chk(name, inst.sprm1d[inst.ip_sprm1d[i]], DP_FILE_NAME_CHR, "a data-file name");
    if (std::strcmp(name, "none") == 0) loader_halt(loader, {"  file name=none?"});
    int& i_file = inst.iprm1d[inst.ip_iprm1d[i]];
    int slot = 0;
    while (slot < set.n_file && std::strcmp(set.file_name[slot], name) != 0) slot++;
    i_file = slot;
    if (slot < set.n_file) continue;
    std::strcpy(set.file_name[slot], name);
    // The name is the block's own parameter, opened read-only as given. A
    // FIFO would hold the open waiting for a writer: only a regular file is
    // taken, and it is noted as one of the run's inputs.
    memory_file in(name, file_need::regular, inputs);
    if (!in) {
      const std::string kind = not_regular_kind(name);
      loader_halt(loader,
                  {"  file " + std::string(name) +
                   (kind.empty() ? " does not exist." : " is " + kind + ", not a regular file.")});
    }
    read_slot(set, slot, in, loader, name, n_sizes);
    set.n_file++;
  }
}

}  // namespace

dp_class::dp_class(const dp_instance_counts& counts)
    : ebeu_to_dp(int_map(counts.n_ebeu)),
      gbeu_to_dp(int_map(counts.n_gbeu)),
      dbeu_to_dp(int_map(counts.n_dbeu)),
      xbeu_to_dp(int_map(counts.n_xbeu)),
      ebau_to_dp(int_map(counts.n_ebau)),
      gbau_to_dp(int_map(counts.n_gbau)),
      xbau_to_dp(int_map(counts.n_xbau)),
      filter_degree_n(nullptr),
      filter_degree_d(nullptr),
      filter_n_ppc(nullptr),
      filter_gain(nullptr),
      filter_a0(nullptr),
      filter_ppc_flag_real(nullptr),
      filter_ppc_power(nullptr),
      filter_ppc_root(nullptr),
      filter_ppc_coef(nullptr),
      filter_n_pp(nullptr),
      filter_pp_flag_real(nullptr),
      filter_pp_sign(nullptr),
      filter_pp_power(nullptr),
      filter_pp_root(nullptr),
      filter_pp_coef(nullptr),
      syncmc_efd(0),
      syncmc_i_abc{0, 0, 0},
      syncmc_tm(0),
      syncmc_vref(0),
      syncmc_v_abc{0, 0, 0},
      syncmc_tm_turbine{0, 0, 0, 0},
      syncmc_delta_turbine{0, 0, 0, 0},
      syncmc_delta_exc(0),
      syncmc_delta(0) {
  gbe_clock_delay_2_data.n_event_max = DP_CLOCK_DELAY_EVENTS;
}

void dp_class::load(const template_names& xels, const block_instances& xelu,
                    const template_names& gbes, block_instances& gbeu, const template_names& xbes,
                    block_instances& xbeu, input_registry* inputs) {
  xce_filter_1(xels, xelu, xbeu);
  gbe_src_table_1(gbes, gbeu, inputs);
  gbe_lut_file_1_to_3(gbes, gbeu, inputs);
  gbe_lut_file_2_to_1(gbes, gbeu, inputs);
  gbe_lut_file_3_to_1(gbes, gbeu, inputs);
  gbe_lut_file_4_to_1(gbes, gbeu, inputs);
  gbe_pwl_file(gbes, gbeu, inputs);
  xbe_src_table_1(xbes, xbeu, inputs);
  xbe_pwl_file(xbes, xbeu, inputs);
  xbe_lut_file_1_to_3(xbes, xbeu, inputs);
  gbe_pwm_file_1(gbes, gbeu, inputs);
  gbe_pwm_file_2(gbes, gbeu, inputs);
  gbe_pwl_file_xy_1(gbes, gbeu, inputs);
  gbe_clock_delay_2(gbes, gbeu);
}

void dp_class::xce_filter_1(const template_names& xels, const block_instances& xelu,
                            const block_instances& xbeu) {
  if (!first_run(0)) return;
  const int n_filter = count_of(xels, xelu, "filter_1");
  if (n_filter == 0) return;
  std::vector<int> slot_of(static_cast<size_t>(xelu.n), -1);
  int f = 0;
  for (int i = 0; i < xelu.n; i++) {
    if (is_template(xels, xelu, i, "filter_1")) slot_of[static_cast<size_t>(i)] = f++;
  }
  for (int j = 0; j < xbeu.n; j++) {
    const int owner = xbeu.i_owner[j];
    if (owner >= 0 && owner < xelu.n && slot_of[static_cast<size_t>(owner)] >= 0)
      xbeu_to_dp[j] = slot_of[static_cast<size_t>(owner)];
  }
  const size_t n = static_cast<size_t>(n_filter);
  filter_degree_n = new int[n]();
  filter_degree_d = new int[n]();
  filter_n_ppc = new int[n]();
  filter_n_pp = new int[n]();
  filter_gain = new double[n]();
  filter_a0 = new double[n]();
  filter_ppc_flag_real = new int[n][DP_FILTER_TERMS]();
  filter_ppc_power = new int[n][DP_FILTER_TERMS]();
  filter_ppc_root = new std::complex<double>[n][DP_FILTER_TERMS]();
  filter_ppc_coef = new std::complex<double>[n][DP_FILTER_TERMS]();
  filter_pp_flag_real = new int[n][DP_FILTER_TERMS]();
  filter_pp_sign = new int[n][DP_FILTER_TERMS]();
  filter_pp_power = new int[n][DP_FILTER_TERMS]();
  filter_pp_root = new std::complex<double>[n][DP_FILTER_TERMS]();
  filter_pp_coef = new std::complex<double>[n][DP_FILTER_TERMS]();

  const int n_coef = DP_FILTER_TERMS + 1;
  for (int i = 0; i < xelu.n; i++) {
    const int s = slot_of[static_cast<size_t>(i)];
    if (s < 0) continue;
    // The coefficients come from the library entry's layout; an entry with
    // fewer real parameters would have them read past its own.
    if (xelu.ip_rprm1d[i + 1] - xelu.ip_rprm1d[i] < 2 * n_coef) {
      std::cout << "dp_class::xce_filter_1: filter_1 needs " << 2 * n_coef
                << " real parameters. Halting..." << '\n';
      halt_run();
    }
    const double* rprm = xelu.rprm1d + xelu.ip_rprm1d[i];
    double coef_n[n_coef], coef_d[n_coef];
    for (int k = 0; k < n_coef; k++) {
      coef_n[k] = rprm[k];
      coef_d[k] = rprm[n_coef + k];
    }
    int degree_n = -1, degree_d = -1;
    for (int k = 0; k < n_coef; k++) {
      if (coef_n[k] != 0.0) degree_n = k;
      if (k >= 1 && coef_d[k] != 0.0) degree_d = k;
    }
    if (degree_n < 0 && degree_d >= 0) {
      std::cout << "dp_class::xce_filter_1: check degree_n. Halting..." << '\n';
      halt_run();
    }
    if (degree_d < 0) {
      std::cout << "dp_class::xce_filter_1: check degree_d. Halting..." << '\n';
      halt_run();
    }
    if (degree_d < degree_n) {
      std::cout << "dp_class::xce_filter_1: degree_d < degree_n. Halting..." << '\n';
      halt_run();
    }
    filter_degree_n[s] = degree_n;
    filter_degree_d[s] = degree_d;
    partial_fractions_1(degree_n, degree_d, coef_n, coef_d, filter_gain[s], filter_a0[s],
                        filter_n_pp[s], filter_pp_coef[s], filter_pp_root[s],
                        filter_pp_flag_real[s], filter_pp_sign[s], filter_pp_power[s],
                        filter_n_ppc[s], filter_ppc_coef[s], filter_ppc_root[s],
                        filter_ppc_flag_real[s], filter_ppc_power[s], 1.0e-5);
  }
}

void dp_class::gbe_src_table_1(const template_names& gbes, block_instances& gbeu,
                               input_registry* inputs) {
  if (!first_run(1)) return;
  load_files("gbe_src_table_1", "src_table_1", gbes, gbeu, gbe_src_table_1_data, inputs);
}

void dp_class::gbe_lut_file_1_to_3(const template_names& gbes, block_instances& gbeu,
                                   input_registry* inputs) {
  if (!first_run(2)) return;
  load_files("gbe_lut_file_1_to_3", "lut_file_1_to_3", gbes, gbeu, gbe_lut_file_1_to_3_data, inputs,
             2);
}

void dp_class::gbe_lut_file_2_to_1(const template_names& gbes, block_instances& gbeu,
                                   input_registry* inputs) {
  if (!first_run(3)) return;
  load_files("gbe_lut_file_2_to_1", "lut_file_2_to_1", gbes, gbeu, gbe_lut_file_2_to_1_data, inputs,
             2);
}

void dp_class::gbe_lut_file_3_to_1(const template_names& gbes, block_instances& gbeu,
                                   input_registry* inputs) {
  if (!first_run(4)) return;
  load_files("gbe_lut_file_3_to_1", "lut_file_3_to_1", gbes, gbeu, gbe_lut_file_3_to_1_data, inputs,
             3);
}

void dp_class::gbe_lut_file_4_to_1(const template_names& gbes, block_instances& gbeu,
                                   input_registry* inputs) {
  if (!first_run(5)) return;
  load_files("gbe_lut_file_4_to_1", "lut_file_4_to_1", gbes, gbeu, gbe_lut_file_4_to_1_data, inputs,
             4);
}

void dp_class::gbe_pwl_file(const template_names& gbes, block_instances& gbeu,
                            input_registry* inputs) {
  if (!first_run(6)) return;
  load_files("gbe_pwl_file", "pwl_file", gbes, gbeu, gbe_pwl_file_data, inputs);
}

void dp_class::xbe_src_table_1(const template_names& xbes, block_instances& xbeu,
                               input_registry* inputs) {
  if (!first_run(7)) return;
  load_files("xbe_src_table_1", "src_table_1", xbes, xbeu, xbe_src_table_1_data, inputs);
}

void dp_class::xbe_pwl_file(const template_names& xbes, block_instances& xbeu,
                            input_registry* inputs) {
  if (!first_run(8)) return;
  load_files("xbe_pwl_file", "pwl_file", xbes, xbeu, xbe_pwl_file_data, inputs);
}

void dp_class::xbe_lut_file_1_to_3(const template_names& xbes, block_instances& xbeu,
                                   input_registry* inputs) {
  if (!first_run(9)) return;
  load_files("xbe_lut_file_1_to_3", "lut_file_1_to_3", xbes, xbeu, xbe_lut_file_1_to_3_data, inputs,
             2);
}

void dp_class::gbe_pwm_file_1(const template_names& gbes, block_instances& gbeu,
                              input_registry* inputs) {
  if (!first_run(10)) return;
  load_files("gbe_pwm_file_1", "pwm_file_1", gbes, gbeu, gbe_pwm_file_1_data, inputs);
  block_times(gbe_pwm_file_1_data, gbes, gbeu, "pwm_file_1");
}

void dp_class::gbe_pwm_file_2(const template_names& gbes, block_instances& gbeu,
                              input_registry* inputs) {
  if (!first_run(11)) return;
  load_files("gbe_pwm_file_2", "pwm_file_2", gbes, gbeu, gbe_pwm_file_2_data, inputs);
  block_times(gbe_pwm_file_2_data, gbes, gbeu, "pwm_file_2");
}

void dp_class::gbe_pwl_file_xy_1(const template_names& gbes, block_instances& gbeu,
                                 input_registry* inputs) {
  if (!first_run(12)) return;
  load_files("gbe_pwl_file_xy_1", "pwl_file_xy_1", gbes, gbeu, gbe_pwl_file_xy_1_data, inputs);
}

void dp_class::gbe_clock_delay_2(const template_names& gbes, block_instances& gbeu) {
  if (!first_run(13)) return;
  clock_delay_set& q = gbe_clock_delay_2_data;
  q.n_event_max = DP_CLOCK_DELAY_EVENTS;
  q.n_block = 0;
  int count = 0;
  for (int i = 0; i < gbeu.n; i++) {
    if (!is_template(gbes, gbeu, i, "clock_delay_2")) continue;
    gbeu.iprm1d[gbeu.ip_iprm1d[i]] = count++;
  }
  q.n_block = count;
  if (count == 0) return;
  q.i_next = new int[static_cast<size_t>(count)];
  q.i_last = new int[static_cast<size_t>(count)];
  q.t_event = new double*[static_cast<size_t>(count)];
  q.flag_event = new int*[static_cast<size_t>(count)];
  for (int k = 0; k < count; k++) {
    q.t_event[k] = new double[DP_CLOCK_DELAY_EVENTS]();
    q.flag_event[k] = new int[DP_CLOCK_DELAY_EVENTS]();
  }
}

namespace {

// Makes the lowest free location of a queue its next one; step names the
// operation in the halting message.
void next_free(clock_delay_set& q, int slot, int step) {
  const int* flag = q.flag_event[slot];
  int k = 0;
  while (k < q.n_event_max && flag[k] != 0) k++;
  if (k == q.n_event_max) {
    std::cout << "clock_delay_2: empty location not found (" << step << "). Halting..." << '\n';
    halt_run();
  }
  q.i_next[slot] = k;
  if (k > q.i_last[slot]) q.i_last[slot] = k;
}

}  // namespace

void dp_class::clock_delay_reset(int slot) {
  clock_delay_set& q = gbe_clock_delay_2_data;
  q.i_next[slot] = 0;
  q.i_last[slot] = 0;
  for (int k = 0; k < q.n_event_max; k++) q.flag_event[slot][k] = 0;
}

void dp_class::clock_delay_record(int slot, double u, double& u_prev, double v, double d,
                                  double t) {
  clock_delay_set& q = gbe_clock_delay_2_data;
  const int k = q.i_next[slot];
  // Only a moving input crosses: one resting on the threshold would record an
  // event every step and fill the queue.
  const bool moved = u != u_prev;
  if (moved && u >= v && v >= u_prev) {
    q.t_event[slot][k] = t + d;
    q.flag_event[slot][k] = 1;
    next_free(q, slot, 1);
  }
  if (moved && u <= v && v <= u_prev) {
    q.t_event[slot][k] = t + d;
    q.flag_event[slot][k] = 2;
    next_free(q, slot, 2);
  }
  u_prev = u;
  for (int l = 0; l <= q.i_last[slot]; l++) {
    if (t > q.t_event[slot][l]) q.flag_event[slot][l] = 0;
  }
  next_free(q, slot, 3);
}

int dp_class::clock_delay_earliest(int slot, double t_end) const {
  const clock_delay_set& q = gbe_clock_delay_2_data;
  int found = -1;
  double t_min = t_end;
  for (int l = 0; l <= q.i_last[slot]; l++) {
    if (q.flag_event[slot][l] != 0 && q.t_event[slot][l] < t_min) {
      t_min = q.t_event[slot][l];
      found = l;
    }
  }
  return found;
}

void dp_class::clock_delay_output(int slot, double t, double t_end, double y_high, double y_low,
                                  double& y) const {
  const clock_delay_set& q = gbe_clock_delay_2_data;
  const int l = clock_delay_earliest(slot, t_end);
  if (l < 0 || t < q.t_event[slot][l]) return;
  const int flag = q.flag_event[slot][l];
  if (flag == 1) {
    y = y_high;
  } else if (flag == 2) {
    y = y_low;
  } else {
    std::cout << "clock_delay_2: flag2=" << flag << " is not expected." << '\n'
              << "   Halting..." << '\n';
    halt_run();
  }
}

bool dp_class::first_run(int k) {
  if (loaded_[k]) return false;
  loaded_[k] = true;
  return true;
}
