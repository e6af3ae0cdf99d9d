#include "switching_report.h"

#include <cmath>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "element_library_reader.h"
#include "gbes_class.h"
#include "gbeu_class.h"
#include "gelu_class.h"

namespace {

// Per control instance: iterations of the present step in which a block
// with a step-limiting template chose a level other than its output.
std::vector<int>& flips() {
  static std::vector<int> counts;
  return counts;
}

bool residual_off(const gbes_class* gbes, const gbeu_class* g, int i) {
  const int t = g->i_gbes[i];
  for (int j = 0; j < gbes->n_func[t]; j++)
    if (std::fabs(g->f[g->ip_f[i] + j]) > 1e-6) return true;
  return false;
}

}  // namespace

void note_switching_levels(const gbes_class* gbes, const gbeu_class* g, int iteration) {
  std::vector<int>& c = flips();
  if (g == nullptr || gbes == nullptr || g->n == 0) return;
  if (iteration == 0 || static_cast<int>(c.size()) != g->n) c.assign(g->n, 0);
  // The first iterations move the levels to the new point: a level that
  // moves again later moves against its own output.
  if (iteration < 2) return;
  for (int i = 0; i < g->n; i++)
    if (gbes->limit_tstep[g->i_gbes[i]] == 1 && residual_off(gbes, g, i)) c[i]++;
}

std::string switching_blocks_report(const result_records& r) {
  const gbeu_class* g = r.gbeu;
  const gbes_class* gbes = r.gbes;
  if (g == nullptr || gbes == nullptr || g->n == 0) return "";
  // A block that settled has f = output - level = 0; one whose output
  // decides its own input flips its level from iteration to iteration, so
  // its residual stays a whole level step away at the last iterate or was
  // so at several iterations of the step.
  const std::vector<int>& c = flips();
  std::vector<std::pair<int, int>> blocks;  // gelement, template
  for (int i = 0; i < g->n; i++) {
    const int t = g->i_gbes[i];
    if (gbes->limit_tstep[t] != 1) continue;
    const bool flipped = static_cast<int>(c.size()) == g->n && c[i] >= 2;
    if (!residual_off(gbes, g, i) && !flipped) continue;
    const int x = g->i_gelu[i];
    if (blocks.empty() || blocks.back().first != x) blocks.push_back({x, t});
  }
  if (blocks.empty()) return "";
  std::string out = "  These control blocks switch back and forth within the step:\n";
  for (const auto& [x, t] : blocks) {
    std::string name = r.gelu != nullptr ? r.gelu->name[x] : std::string();
    if (name.empty()) name = "(unnamed gelement " + std::to_string(x) + ")";
    out += "    " + name + " (" + words_list_word(gbes->gbe_names, gbes->gbe_names_offs, t) + ")\n";
  }
  out +=
      "  Their output reaches their inputs at the same instant (a closed loop).\n"
      "  Remedy: a comparator t_margin well below delt_const (a time point then\n"
      "  lands on the crossing), a smaller delt_const, trapezoidal_auto, or a\n"
      "  one-step delay (delay_onestep) or sampler in the loop.\n";
  return out;
}

void report_switching_blocks(const result_records& r) {
  std::cout << switching_blocks_report(r);
}
