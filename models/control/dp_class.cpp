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
#include "numbers.h"
#include "ragged.h"
#include "words.h"

namespace {

int* int_map(int n) {
  int* m = new int[static_cast<size_t>(n > 0 ? n : 0) + 1];
  for (int i = 0; i < n; i++) m[i] = -1;
  return m;
}

// One statement of a data file.
struct data_line {
  char chr[LINE_READ_MAX + 1];
  int offs[LINE_WORDS_MAX + 2];
  int n_words = 0;
  int n_chr = 0;

  // Reads the next statement; false at the end of the file.
  bool next(std::istream& in) {
    truefalse eof = F;
    next_line_1(in, eof, chr, offs, n_words, n_chr);
    return eof != T;
  }
  std::string word(int i) const { return std::string(chr + offs[i], chr + offs[i + 1]); }
};

// Ends the run with a loader's report: its header, the lines, "  Halting...".
[[noreturn]] void loader_halt(const char* loader, const std::vector<std::string>& lines) {
  std::cout << "dp_class::" << loader << ":" << '\n';
  for (const std::string& l : lines) std::cout << l << '\n';
  std::cout << "  Halting..." << '\n';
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
                  {"  number of words is " + std::to_string(l.n_words), "  Check file: " + name});
    if (static_cast<int>(x.size()) + 1 > DP_POINT_LINES_MAX)
      loader_halt(loader, {"  number of lines = " + std::to_string(DP_POINT_LINES_MAX + 1) + " ?",
                           "  Check file: " + name});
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
    char w[LINE_WORD_MAX + 1];
    int len = 0;
    for (int k = 0; k < n_sizes; k++) {
      pick_word_1(l.chr, l.offs, l.n_words, k, w, len);
      std::cout << "  s2= " << w << '\n';
    }
    std::cout << "  Halting..." << '\n';
    halt_run();
  }
  std::vector<int> n(static_cast<size_t>(n_sizes));
  for (int k = 0; k < n_sizes; k++) n[static_cast<size_t>(k)] = chr_to_int(l.word(k).c_str());
  if (three_outputs && n[1] != 3) loader_halt(loader, {"  n2 must be 3", "  Check file: " + name});
  long long product = 1;
  for (int v : n) {
    product = v > 0 ? product * v : 0;
    if (product <= 0 || product > INT_MAX)
      loader_halt(loader, {"  table size must be > 0", "  Check file: " + name});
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
    if (!l.next(in)) loader_halt(loader, {"  not enough numbers?", "  Check file: " + name});
    if (l.n_words != 1)
      loader_halt(loader, {"  expecting n_words=1 here",
                           "  n_words is " + std::to_string(l.n_words), "  Check file: " + name});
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
  if (!l.next(in)) loader_halt(loader, {"  Check file: " + name});
  const int n = chr_to_int(l.word(0).c_str());
  if (n <= 0) loader_halt(loader, {"  table size must be > 0", "  Check file: " + name});
  std::vector<double> angle;
  while (static_cast<int>(angle.size()) < n) {
    if (!l.next(in)) loader_halt(loader, {"  Check file: " + name});
    const double a = chr_to_double(l.word(0).c_str());
    if (!angle.empty() && a <= angle.back())
      loader_halt(loader, {"  time points not in ascending order?", "  Check file: " + name});
    angle.push_back(a);
  }
  s.n_angle[slot] = n;
  s.angle[slot] = new double[static_cast<size_t>(n)];
  for (int k = 0; k < n; k++) s.angle[slot][k] = angle[static_cast<size_t>(k)];
}

// The frame shared by the twelve file loaders.
template <class Set>
void load_files(const char* loader, const char* template_name, const template_names& lib,
                block_instances& inst, Set& set, int n_sizes = 0) {
  const int count = count_of(lib, inst, template_name);
  if (count == 0) return;
  allocate(set, count);
  set.n_file = 0;
  for (int i = 0; i < inst.n; i++) {
    if (!is_template(lib, inst, i, template_name)) continue;
    char name[DP_FILE_NAME_CHR];
    strcpy_chk(name, inst.sprm1d[inst.ip_sprm1d[i]], DP_FILE_NAME_CHR);
    if (std::strcmp(name, "none") == 0) loader_halt(loader, {"  file name=none?"});
    int& i_file = inst.iprm1d[inst.ip_iprm1d[i]];
    int slot = 0;
    while (slot < set.n_file && std::strcmp(set.file_name[slot], name) != 0) slot++;
    i_file = slot;
    if (slot < set.n_file) continue;
    std::strcpy(set.file_name[slot], name);
    // The name is the block's own parameter, opened read-only as given.
    std::ifstream in(name);
    if (!in) loader_halt(loader, {"  file " + std::string(name) + " does not exist."});
    read_slot(set, slot, in, loader, name, n_sizes);
    set.n_file++;
  }
}

// Loaders whose work is not here yet: an instance of their template halts.
void not_built_if_used(const char* loader, const char* template_name, const template_names& lib,
                       const block_instances& inst) {
  if (count_of(lib, inst, template_name) == 0) return;
  std::cout << "dp_class::" << loader << ": not built yet. Halting..." << '\n';
  halt_run();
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
                    block_instances& xbeu) {
  xce_filter_1(xels, xelu);
  gbe_src_table_1(gbes, gbeu);
  gbe_lut_file_1_to_3(gbes, gbeu);
  gbe_lut_file_2_to_1(gbes, gbeu);
  gbe_lut_file_3_to_1(gbes, gbeu);
  gbe_lut_file_4_to_1(gbes, gbeu);
  gbe_pwl_file(gbes, gbeu);
  xbe_src_table_1(xbes, xbeu);
  xbe_pwl_file(xbes, xbeu);
  xbe_lut_file_1_to_3(xbes, xbeu);
  gbe_pwm_file_1(gbes, gbeu);
  gbe_pwm_file_2(gbes, gbeu);
  gbe_pwl_file_xy_1(gbes, gbeu);
  gbe_clock_delay_2(gbes, gbeu);
}

void dp_class::xce_filter_1(const template_names& xels, const block_instances& xelu) {
  if (!first_run(0)) return;
  not_built_if_used("xce_filter_1", "filter_1", xels, xelu);
}

void dp_class::gbe_src_table_1(const template_names& gbes, block_instances& gbeu) {
  if (!first_run(1)) return;
  load_files("gbe_src_table_1", "src_table_1", gbes, gbeu, gbe_src_table_1_data);
}

void dp_class::gbe_lut_file_1_to_3(const template_names& gbes, block_instances& gbeu) {
  if (!first_run(2)) return;
  load_files("gbe_lut_file_1_to_3", "lut_file_1_to_3", gbes, gbeu, gbe_lut_file_1_to_3_data, 2);
}

void dp_class::gbe_lut_file_2_to_1(const template_names& gbes, block_instances& gbeu) {
  if (!first_run(3)) return;
  load_files("gbe_lut_file_2_to_1", "lut_file_2_to_1", gbes, gbeu, gbe_lut_file_2_to_1_data, 2);
}

void dp_class::gbe_lut_file_3_to_1(const template_names& gbes, block_instances& gbeu) {
  if (!first_run(4)) return;
  load_files("gbe_lut_file_3_to_1", "lut_file_3_to_1", gbes, gbeu, gbe_lut_file_3_to_1_data, 3);
}

void dp_class::gbe_lut_file_4_to_1(const template_names& gbes, block_instances& gbeu) {
  if (!first_run(5)) return;
  load_files("gbe_lut_file_4_to_1", "lut_file_4_to_1", gbes, gbeu, gbe_lut_file_4_to_1_data, 4);
}

void dp_class::gbe_pwl_file(const template_names& gbes, block_instances& gbeu) {
  if (!first_run(6)) return;
  load_files("gbe_pwl_file", "pwl_file", gbes, gbeu, gbe_pwl_file_data);
}

void dp_class::xbe_src_table_1(const template_names& xbes, block_instances& xbeu) {
  if (!first_run(7)) return;
  load_files("xbe_src_table_1", "src_table_1", xbes, xbeu, xbe_src_table_1_data);
}

void dp_class::xbe_pwl_file(const template_names& xbes, block_instances& xbeu) {
  if (!first_run(8)) return;
  load_files("xbe_pwl_file", "pwl_file", xbes, xbeu, xbe_pwl_file_data);
}

void dp_class::xbe_lut_file_1_to_3(const template_names& xbes, block_instances& xbeu) {
  if (!first_run(9)) return;
  load_files("xbe_lut_file_1_to_3", "lut_file_1_to_3", xbes, xbeu, xbe_lut_file_1_to_3_data, 2);
}

void dp_class::gbe_pwm_file_1(const template_names& gbes, block_instances& gbeu) {
  if (!first_run(10)) return;
  load_files("gbe_pwm_file_1", "pwm_file_1", gbes, gbeu, gbe_pwm_file_1_data);
  block_times(gbe_pwm_file_1_data, gbes, gbeu, "pwm_file_1");
}

void dp_class::gbe_pwm_file_2(const template_names& gbes, block_instances& gbeu) {
  if (!first_run(11)) return;
  load_files("gbe_pwm_file_2", "pwm_file_2", gbes, gbeu, gbe_pwm_file_2_data);
  block_times(gbe_pwm_file_2_data, gbes, gbeu, "pwm_file_2");
}

void dp_class::gbe_pwl_file_xy_1(const template_names& gbes, block_instances& gbeu) {
  if (!first_run(12)) return;
  load_files("gbe_pwl_file_xy_1", "pwl_file_xy_1", gbes, gbeu, gbe_pwl_file_xy_1_data);
}

// The queues themselves and their operations belong to the clock-delay
// block; until it exists, a circuit that has one stops here.
void dp_class::gbe_clock_delay_2(const template_names& gbes, block_instances& gbeu) {
  if (!first_run(13)) return;
  gbe_clock_delay_2_data.n_event_max = DP_CLOCK_DELAY_EVENTS;
  gbe_clock_delay_2_data.n_block = 0;
  not_built_if_used("gbe_clock_delay_2", "clock_delay_2", gbes, gbeu);
}

bool dp_class::first_run(int k) {
  if (loaded_[k]) return false;
  loaded_[k] = true;
  return true;
}
