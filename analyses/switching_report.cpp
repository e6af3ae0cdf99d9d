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

void report_switching_blocks(const result_records& r) {
  const gbeu_class* g = r.gbeu;
  const gbes_class* gbes = r.gbes;
  if (g == nullptr || gbes == nullptr || g->n == 0) return;
  // A block that settled has f = output - level = 0; one whose output
  // decides its own input flips its level at every iteration, so its
  // residual stays a whole level step away.
  std::vector<std::pair<int, int>> blocks;  // gelement, template
  for (int i = 0; i < g->n; i++) {
    const int t = g->i_gbes[i];
    if (gbes->limit_tstep[t] != 1) continue;
    bool off = false;
    for (int j = 0; j < gbes->n_func[t]; j++)
      if (std::fabs(g->f[g->ip_f[i] + j]) > 1e-6) off = true;
    if (!off) continue;
    const int x = g->i_gelu[i];
    if (blocks.empty() || blocks.back().first != x) blocks.push_back({x, t});
  }
  if (blocks.empty()) return;
  std::cout << "  These control blocks switch back and forth within the step:" << '\n';
  for (const auto& [x, t] : blocks) {
    std::string name = r.gelu != nullptr ? r.gelu->name[x] : std::string();
    if (name.empty()) name = "(unnamed gelement " + std::to_string(x) + ")";
    std::cout << "    " << name << " (" << words_list_word(gbes->gbe_names, gbes->gbe_names_offs, t)
              << ")" << '\n';
  }
  std::cout << "  Their output reaches their inputs at the same instant (a closed loop)." << '\n'
            << "  Remedy: a comparator t_margin well below delt_const (a time point then" << '\n'
            << "  lands on the crossing), a smaller delt_const, trapezoidal_auto, or a" << '\n'
            << "  one-step delay (delay_onestep) or sampler in the loop." << '\n';
}
