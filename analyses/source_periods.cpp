// The resolution rule of the periodic sources' periods.
#include "source_periods.h"

#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include "ebes_class.h"
#include "ebeu_class.h"
#include "eelu_class.h"
#include "gbes_class.h"
#include "gbeu_class.h"
#include "gelu_class.h"
#include "halt.h"
#include "numbers.h"
#include "result_lines.h"
#include "section_messages.h"
#include "template_words.h"
#include "xbes_class.h"
#include "xbeu_class.h"
#include "xelu_class.h"

namespace {

// How a template's parameters give its period.
enum class period_from {
  frequency,   // 1 / a
  period,      // a
  sum,         // a + b
  flagged,     // 1 / f when flag_frequency is not 0, else T
  last_point,  // the time t<n> of the last point, n the integer parameter a
};

struct period_rule {
  char lib;  // e, g or x
  const char* tmpl;
  period_from from;
  const char* a;
  const char* b;
};

const period_rule rules[] = {
    {'e', "vsrcac", period_from::frequency, "f", nullptr},
    {'e', "isrcac", period_from::frequency, "f", nullptr},
    {'e', "vsrcac_ramp", period_from::frequency, "f", nullptr},
    {'e', "vsrc_fm", period_from::frequency, "f", nullptr},
    {'e', "vsrc_am", period_from::frequency, "f_c", nullptr},
    {'e', "vsrc_am", period_from::frequency, "f_m", nullptr},
    {'e', "clock", period_from::sum, "t_a", "t_b"},
    {'e', "clock_pwl20", period_from::last_point, "n_points", nullptr},
    {'e', "triangle_1", period_from::sum, "t_1", "t_2"},
    {'e', "triangle_2", period_from::period, "period", nullptr},
    {'e', "triangle_3", period_from::frequency, "f", nullptr},
    {'e', "sampler2", period_from::period, "t_period", nullptr},
    {'g', "clock", period_from::sum, "t1", "t2"},
    {'g', "clock2", period_from::sum, "t1", "t2"},
    {'g', "clock_1", period_from::frequency, "f", nullptr},
    {'g', "clock_3", period_from::period, "T", nullptr},
    {'g', "clock_thyr", period_from::flagged, "f", "T"},
    {'g', "clock_thyr_1", period_from::flagged, "f", "T"},
    {'g', "clock_trz", period_from::frequency, "f", nullptr},
    {'g', "clock_gnrl", period_from::period, "T", nullptr},
    {'g', "clock_pwl20", period_from::last_point, "n", nullptr},
    {'g', "clock_delay_1", period_from::flagged, "f", "T"},
    {'g', "clock_delay_2", period_from::flagged, "f", "T"},
    {'g', "pwm20_1", period_from::frequency, "f", nullptr},
    {'g', "pwm_file_1", period_from::frequency, "f", nullptr},
    {'g', "srcac", period_from::frequency, "f", nullptr},
    {'g', "srcac_fwr", period_from::frequency, "f", nullptr},
    {'g', "triangle_1", period_from::sum, "t_rise", "t_fall"},
    {'g', "triangle_2", period_from::flagged, "f", "T"},
    {'g', "triangle_3", period_from::flagged, "f", "T"},
    {'g', "triangle_2a", period_from::flagged, "f", "T"},
    {'g', "sampler1", period_from::period, "T", nullptr},
    {'g', "sampler2", period_from::period, "T", nullptr},
    {'g', "sampler3", period_from::period, "T", nullptr},
    {'g', "d_filter_z0_p1", period_from::period, "T", nullptr},
    {'g', "d_filter_z1", period_from::period, "T", nullptr},
    {'g', "d_filter_z0_p2", period_from::period, "T", nullptr},
    {'g', "d_filter_z1_p1", period_from::period, "T", nullptr},
    {'g', "d_filter_z2_p2", period_from::period, "T", nullptr},
    {'x', "clock", period_from::sum, "t1", "t2"},
    {'x', "clock2", period_from::sum, "t1", "t2"},
    {'x', "clock_1", period_from::frequency, "f", nullptr},
    {'x', "clock_3", period_from::period, "T", nullptr},
    {'x', "clock_trz", period_from::frequency, "f", nullptr},
    {'x', "clock_gnrl", period_from::period, "T", nullptr},
    {'x', "clock_pwl20", period_from::last_point, "n", nullptr},
    {'x', "srcac", period_from::frequency, "f", nullptr},
    {'x', "e_vsrcac", period_from::frequency, "f", nullptr},
    {'x', "triangle_1", period_from::sum, "t_rise", "t_fall"},
    {'x', "triangle_2", period_from::period, "T", nullptr},
    {'x', "triangle_3", period_from::frequency, "f", nullptr},
    {'x', "sampler2", period_from::period, "T", nullptr},
    {'x', "sampler3", period_from::period, "T", nullptr},
    {'x', "d_filter_z0_p1", period_from::period, "T", nullptr},
    {'x', "d_filter_z1", period_from::period, "T", nullptr},
};

// One library's names and one kind of instance, in the same terms for the
// electrical, control and x records.
struct library_view {
  char lib;
  const char* names;  // template names run together
  const int* names_offs;
  const char* rnames;
  const int* rstart;
  int* const* roffs;
  const int* n_r;
  const char* inames;
  const int* istart;
  int* const* ioffs;
  const int* n_i;
};

struct instances_view {
  int n;
  const std::vector<int>& tmpl;
  const std::vector<int>& stmt;
  const std::vector<std::string>& stmt_names;
  const std::vector<double>& r;
  const std::vector<int>& ip_r;
  const std::vector<int>& i;
  const std::vector<int>& ip_i;
};

template <typename L>
library_view view_of(char lib, const L& l, const char* names, const int* names_offs) {
  return {lib,
          names,
          names_offs,
          l.rprm_names,
          l.rprm_names_start,
          l.rprm_names_offs,
          l.n_rprm,
          l.iprm_names,
          l.iprm_names_start,
          l.iprm_names_offs,
          l.n_iprm};
}

std::string template_name(const library_view& v, int t) {
  std::string s(v.names + v.names_offs[t], v.names + v.names_offs[t + 1]);
  while (!s.empty() && (s.back() == '\0' || s.back() == ' ')) s.pop_back();
  return s;
}

// The index of word name in template t's list, -1 when it has none.
int word_index(const char* chars, const int* start, int* const* offs, int count, int t,
               const std::string& name) {
  for (int j = 0; j < count; j++)
    if (template_word(chars, start, offs, t, j) == name) return j;
  return -1;
}

struct period_found {
  double value;
  std::string keyword;  // what the message names
  std::string given;    // the keyword's value as the card gives it
};

class period_reader {
 public:
  period_reader(const library_view& v, const instances_view& u, int k)
      : v_(v), u_(u), k_(k), t_(u.tmpl[static_cast<size_t>(k)]) {}

  bool real(const std::string& name, double& value) const {
    const int j = word_index(v_.rnames, v_.rstart, v_.roffs, v_.n_r[t_], t_, name);
    if (j < 0) return false;
    value = u_.r[static_cast<size_t>(u_.ip_r[static_cast<size_t>(k_)] + j)];
    return true;
  }
  bool integer(const std::string& name, int& value) const {
    const int j = word_index(v_.inames, v_.istart, v_.ioffs, v_.n_i[t_], t_, name);
    if (j < 0) return false;
    value = u_.i[static_cast<size_t>(u_.ip_i[static_cast<size_t>(k_)] + j)];
    return true;
  }
  // False when the template lacks a parameter the rule names.
  bool period(const period_rule& p, period_found& out) const;

 private:
  const library_view& v_;
  const instances_view& u_;
  int k_, t_;
};

bool period_reader::period(const period_rule& p, period_found& out) const {
  double a = 0, b = 0;
  int n = 0;
  switch (p.from) {
    case period_from::frequency:
      if (!real(p.a, a)) return false;
      out = {1.0 / a, p.a, message_number(a)};
      return true;
    case period_from::period:
      if (!real(p.a, a)) return false;
      out = {a, p.a, message_number(a)};
      return true;
    case period_from::sum:
      if (!real(p.a, a) || !real(p.b, b)) return false;
      out = {a + b, std::string(p.a) + " + " + p.b, message_number(a + b)};
      return true;
    case period_from::flagged:
      if (!integer("flag_frequency", n)) return false;
      if (n != 0) {
        if (!real(p.a, a)) return false;
        out = {1.0 / a, p.a, message_number(a)};
      } else {
        if (!real(p.b, b)) return false;
        out = {b, p.b, message_number(b)};
      }
      return true;
    case period_from::last_point: {
      if (!integer(p.a, n)) return false;
      const std::string last = "t" + std::to_string(n);
      if (!real(last, a)) return false;
      out = {a, last, message_number(a)};
      return true;
    }
  }
  return false;
}

[[noreturn]] void halt_unresolved(const char* routine, const std::string& element,
                                  const period_found& p, double t) {
  std::cout << routine << ": " << p.keyword << " = " << p.given << " of " << element
            << " is not allowed:" << '\n'
            << "  its period " << message_number(p.value)
            << " is not resolved at t = " << message_number(t) << ", where the times lie" << '\n'
            << "  " << message_number(time_spacing(t)) << " apart; a period must span at least "
            << message_number(period_spacings) << " of them. Halting..." << '\n';
  halt_run();
}

void check_instances(const library_view& v, const instances_view& u, double t,
                     const char* routine) {
  const double least = period_spacings * time_spacing(t);
  for (int k = 0; k < u.n; k++) {
    const std::string name = template_name(v, u.tmpl[static_cast<size_t>(k)]);
    for (const period_rule& p : rules) {
      if (p.lib != v.lib || name != p.tmpl) continue;
      period_found found;
      if (!period_reader(v, u, k).period(p, found)) continue;
      // A period of zero or below is no periodic waveform (its model halts
      // on it), and an infinite one never repeats.
      if (!(found.value > 0) || !std::isfinite(found.value) || found.value >= least) continue;
      const int s = u.stmt[static_cast<size_t>(k)];
      const bool named = s >= 0 && static_cast<size_t>(s) < u.stmt_names.size() &&
                         !u.stmt_names[static_cast<size_t>(s)].empty();
      halt_unresolved(routine, named ? u.stmt_names[static_cast<size_t>(s)] : "a " + name, found,
                      t);
    }
  }
}

}  // namespace

void check_source_periods(const result_records& r, double t, const char* routine) {
  if (r.ebes != nullptr && r.ebeu != nullptr && r.eelu != nullptr)
    check_instances(view_of('e', *r.ebes, r.ebes->ebe_names, r.ebes->ebe_names_offs),
                    {r.ebeu->n, r.ebeu->i_ebes, r.ebeu->i_eelu, r.eelu->name, r.ebeu->rprm1d,
                     r.ebeu->ip_rprm1d, r.ebeu->iprm1d, r.ebeu->ip_iprm1d},
                    t, routine);
  if (r.gbes != nullptr && r.gbeu != nullptr && r.gelu != nullptr)
    check_instances(view_of('g', *r.gbes, r.gbes->gbe_names, r.gbes->gbe_names_offs),
                    {r.gbeu->n, r.gbeu->i_gbes, r.gbeu->i_gelu, r.gelu->name, r.gbeu->rprm1d,
                     r.gbeu->ip_rprm1d, r.gbeu->iprm1d, r.gbeu->ip_iprm1d},
                    t, routine);
  if (r.xbes != nullptr && r.xbeu != nullptr && r.xelu != nullptr)
    check_instances(view_of('x', *r.xbes, r.xbes->xbe_names, r.xbes->xbe_names_offs),
                    {r.xbeu->n, r.xbeu->i_xbes, r.xbeu->i_xelu, r.xelu->name, r.xbeu->rprm1d,
                     r.xbeu->ip_rprm1d, r.xbeu->iprm1d, r.xbeu->ip_iprm1d},
                    t, routine);
}
