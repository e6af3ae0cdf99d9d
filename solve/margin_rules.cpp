#include "margin_rules.h"

#include <iostream>
#include <string>
#include <vector>

#include "element_library_reader.h"
#include "element_statement.h"
#include "flags_class.h"
#include "gbes_class.h"
#include "gbeu_class.h"
#include "gels_class.h"
#include "gelu_class.h"
#include "halt.h"
#include "numbers.h"
#include "section_messages.h"
#include "xbes_class.h"
#include "xbeu_class.h"
#include "xels_class.h"
#include "xelu_class.h"

namespace {

const char* const margin_name = "t_margin";

// What the rule reads of one kind (control or x): the basic instances,
// their templates' real-parameter names, and the element instances with
// their library defaults.
struct margin_view {
  const char* kind;                          // "gelement" or "xelement", for an unnamed one
  const std::vector<int>& tpl_of;            // template of each basic instance
  const std::vector<int>& elu_of;            // element instance it was expanded from
  const std::vector<std::vector<int>>& map;  // its real parameters' sources (-1 fixed)
  std::vector<std::vector<double>>& rprm;    // its real parameters
  std::vector<double>& rprm1d;               // the same, flat
  const std::vector<int>& ip_rprm1d;         // start of each instance's flat slice
  const char* tpl_names;                     // templates' real-parameter names
  const int* tpl_names_start;
  int* const* tpl_names_offs;
  const int* tpl_n_rprm;                           // real parameters of each template
  const std::vector<int>& entry_of;                // library entry of each element instance
  const std::vector<double>& elu_rprm1d;           // the elements' values, flat
  const std::vector<int>& elu_ip_rprm1d;           // start of each element's slice
  const std::vector<std::vector<int>>& elu_named;  // 1 where its statement wrote the pair
  const std::vector<std::string>& elu_name;        // its name, empty when none
  const double* defaults;                          // the entries' default values
  const int* defaults_start;                       // start of each entry's row
  const char* entry_names;                         // the entries' names (words.h)
  const int* entry_offs;
};

std::string element_words(const margin_view& v, int elu) {
  const std::string& name = v.elu_name[static_cast<size_t>(elu)];
  if (!name.empty()) return name;
  const int e = v.entry_of[static_cast<size_t>(elu)];
  return statement_label(v.kind, name, words_list_word(v.entry_names, v.entry_offs, e));
}

// The margin of basic instance b as its element gives it, and whether the
// user wrote it: a statement pair, or a value other than the library's
// (a model or a set statement). A margin the entry fixes is the library's.
struct margin_source {
  double value;
  bool given;
};

margin_source margin_of(const margin_view& v, int b, int j) {
  const size_t bb = static_cast<size_t>(b);
  const int k = v.map[bb][static_cast<size_t>(j)];
  if (k < 0) return {v.rprm[bb][static_cast<size_t>(j)], false};
  const size_t elu = static_cast<size_t>(v.elu_of[bb]);
  const double value = v.elu_rprm1d[static_cast<size_t>(v.elu_ip_rprm1d[elu] + k)];
  const double library = v.defaults[v.defaults_start[v.entry_of[elu]] + k];
  const bool named = v.elu_named[elu][static_cast<size_t>(k)] == 1;
  return {value, named || value != library};
}

void set_margin(margin_view& v, int b, int j, double value) {
  const size_t bb = static_cast<size_t>(b);
  v.rprm[bb][static_cast<size_t>(j)] = value;
  v.rprm1d[static_cast<size_t>(v.ip_rprm1d[bb] + j)] = value;
}

// A margin below half the least step: the line of the refusal after its
// first (the step across the crossing, the spacing there, the margin that
// would run).
[[noreturn]] void halt_unresolved_margin(double margin, const flags_class* flags) {
  const double t = flags->farthest_time();
  std::cout << "  the step across a crossing, twice " << margin_name << " = "
            << message_number(2 * margin) << ", is not resolved at t = " << message_number(t) << ","
            << '\n'
            << "  where the times lie " << message_number(time_spacing(t)) << " apart; "
            << margin_name << " there must be at least" << '\n'
            << "  " << message_at_least(0.5 * least_fixed_step(flags, least_step))
            << " (half the least step). Halting..." << '\n';
  halt_run();
}

// The points before and after a crossing lie a margin from it, so the step
// across it is twice the margin and must be a least step: a margin of half
// the least step. No more than that: the pair must fit within one fixed
// step (at least a least step) wherever the crossing falls in it, or an
// edge is only found to the step. Not half the least given step: a PWM
// buck from 5e6 s with margins of 5.4 spacings is 9.0e-2 off its run from
// 0 and writes a line more, with 2.6 spacings 1.4e-1; with eight, 9.1e-5.
void judge_margins(const flags_class* flags, margin_view v) {
  const double least = 0.5 * least_fixed_step(flags, least_step);
  int reported = -1;  // the element whose line is out (its blocks follow one another)
  for (int b = 0; b < static_cast<int>(v.tpl_of.size()); ++b) {
    const int t = v.tpl_of[static_cast<size_t>(b)];
    const int j = table_row_find(v.tpl_names, v.tpl_names_start, v.tpl_names_offs, t,
                                 v.tpl_n_rprm[t], margin_name);
    if (j < 0) continue;
    const margin_source m = margin_of(v, b, j);
    const int elu = v.elu_of[static_cast<size_t>(b)];
    if (m.value >= least) {
      set_margin(v, b, j, m.value);
      continue;
    }
    if (m.given) {
      std::cout << element_words(v, elu) << ": " << margin_name << " = " << message_number(m.value)
                << " is not allowed:" << '\n';
      halt_unresolved_margin(m.value, flags);
    }
    set_margin(v, b, j, least);
    if (elu == reported) continue;
    reported = elu;
    std::cout << element_words(v, elu) << ": " << margin_name << " = " << message_number(m.value)
              << " is raised to " << message_number(least)
              << ", half the least step at t = " << message_number(flags->farthest_time()) << "."
              << '\n';
  }
}

}  // namespace

void comparator_margins(const flags_class* flags, const gels_class& gels, const gelu_class& gelu,
                        const gbes_class& gbes, gbeu_class& gbeu, const xels_class& xels,
                        const xelu_class& xelu, const xbes_class& xbes, xbeu_class& xbeu) {
  judge_margins(
      flags,
      {"gelement",  gbeu.i_gbes,    gbeu.i_gelu,     gbeu.map_rprm,         gbeu.rprm,
       gbeu.rprm1d, gbeu.ip_rprm1d, gbes.rprm_names, gbes.rprm_names_start, gbes.rprm_names_offs,
       gbes.n_rprm, gelu.i_gels,    gelu.rprm1d,     gelu.ip_rprm1d,        gelu.rprm_named,
       gelu.name,   gels.rprm,      gels.rprm_start, gels.gels_name,        gels.gels_name_offs});
  judge_margins(flags, {"xelement",
                        xbeu.i_xbes,
                        xbeu.i_xelu,
                        xbeu.map_rprm,
                        xbeu.rprm,
                        xbeu.rprm1d,
                        xbeu.ip_rprm1d,
                        xbes.rprm_names,
                        xbes.rprm_names_start,
                        xbes.rprm_names_offs,
                        xbes.n_rprm,
                        xelu.i_xels,
                        xelu.rprm1d,
                        xelu.ip_rprm1d,
                        xelu.rprm_named,
                        xelu.name,
                        xels.rprm_val,
                        xels.rprm_val_start,
                        xels.xels_name,
                        xels.xels_name_offs});
}
