#include "switching_report.h"

#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "element_library_reader.h"
#include "gbes_class.h"
#include "gbeu_class.h"
#include "gelu_class.h"
#include "solve_class.h"

namespace {

bool residual_off(const gbes_class* gbes, const gbeu_class* g, int i) {
  const int t = g->i_gbes[i];
  for (int j = 0; j < gbes->n_func[t]; j++)
    if (std::fabs(g->f[g->ip_f[i] + j]) > 1e-6) return true;
  return false;
}

// The t_margin of control instance i, or -1 when its template has none.
double t_margin_of(const gbes_class* gbes, const gbeu_class* g, int i) {
  const int t = g->i_gbes[i];
  const int* offs = gbes->rprm_names_offs[t];
  if (offs == nullptr) return -1.0;
  const char* names = gbes->rprm_names + gbes->rprm_names_start[t];
  for (int j = 0; j < gbes->n_rprm[t]; j++) {
    const size_t k = static_cast<size_t>(g->ip_rprm1d[i] + j);
    if (std::string(names + offs[j], static_cast<size_t>(offs[j + 1] - offs[j])) == "t_margin" &&
        k < g->rprm1d.size())
      return g->rprm1d[k];
  }
  return -1.0;
}

// x as the console writes it by default.
std::string num_text(double x) {
  std::ostringstream o;
  o << x;
  return o.str();
}

}  // namespace

void switching_levels::note(const gbes_class* gbes, const gbeu_class* g, int iteration) {
  if (g == nullptr || gbes == nullptr || g->n == 0) return;
  if (iteration == 0 || static_cast<int>(flips_.size()) != g->n) flips_.assign(g->n, 0);
  // The first iterations move the levels to the new point: a level that
  // moves again later moves against its own output.
  if (iteration < 2) return;
  for (int i = 0; i < g->n; i++)
    if (gbes->limit_tstep[g->i_gbes[i]] == 1 && residual_off(gbes, g, i)) flips_[i]++;
}

std::string switching_levels::report(const result_records& r) const {
  const gbeu_class* g = r.gbeu;
  const gbes_class* gbes = r.gbes;
  if (g == nullptr || gbes == nullptr || g->n == 0) return "";
  // A block that settled has f = output - level = 0; one whose output
  // decides its own input flips its level from iteration to iteration, so
  // its residual stays a whole level step away at the last iterate or was
  // so at several iterations of the step.
  std::vector<std::pair<int, int>> blocks;  // gelement, template
  // A comparator's margin as long as the step lets the step straddle the
  // crossing; one well below it already lands a time point there.
  const double step = r.solve != nullptr ? r.solve->delt_const : 0.0;
  std::string margins;
  for (int i = 0; i < g->n; i++) {
    const int t = g->i_gbes[i];
    if (gbes->limit_tstep[t] != 1) continue;
    const bool flipped = static_cast<int>(flips_.size()) == g->n && flips_[i] >= 2;
    if (!residual_off(gbes, g, i) && !flipped) continue;
    const int x = g->i_gelu[i];
    if (blocks.empty() || blocks.back().first != x) blocks.push_back({x, t});
    const double margin = t_margin_of(gbes, g, i);
    if (step > 0.0 && margin >= 0.1 * step && margins.empty()) margins = num_text(margin);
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
      "  Remedy: a one-step delay (delay_onestep) or a sampler in the loop, on\n"
      "  the signal that sets their level (a PWM's duty, say).\n";
  if (!margins.empty())
    out += "  Or a comparator t_margin well below delt_const (now " + margins + ", delt_const " +
           num_text(step) + "):\n  a time point then lands on the crossing.\n";
  return out;
}
