// The resolution rule of the periodic sources' periods.
#include "source_periods.h"

#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include "analysis_context.h"
#include "dbes_class.h"
#include "dbeu_class.h"
#include "delu_class.h"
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
#include "solve_class.h"
#include "template_words.h"
#include "xbes_class.h"
#include "xbeu_class.h"
#include "xelu_class.h"

namespace {

// Each row gives the library letter, the template name, how the period is formed, and the one or
// two keywords it is formed from. In flagged rows the first keyword is a frequency and the second
// a period; in last_point rows the first is the integer that counts the points. A template may
// have several rows, as vsrc_am has for f_c and f_m, and each is checked by itself. A row whose
// keyword the template lacks is passed over without a message, so the spelling must match the
// template's.
const std::vector<period_rule> rules = {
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
    {'g', "pwm20_2", period_from::frequency, "f", nullptr},
    {'g', "pwm_file_2", period_from::frequency, "f", nullptr},
    // Its pulse is w_deg of a period of f.
    {'g', "monostable_1", period_from::frequency, "f", nullptr},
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
    {'d', "clock", period_from::sum, "t_phase1", "t_phase0"},
    {'d', "clock_random", period_from::sum, "t_phase1", "t_phase0"},
    {'d', "clock1", period_from::sum, "t_phase1_a", "t_phase0_a"},
    {'d', "clock1", period_from::sum, "t_phase1_b", "t_phase0_b"},
};

// Their keywords read like periods or frequencies: checked by the library
// test so that a periodic template cannot be missed from the table.
const std::vector<not_periodic> not_periodics = {
    {'e', "c_crystal", "f0 is the resonance of the crystal model"},
    {'e', "l_crystal", "f0 is the resonance of the crystal model"},
    {'e', "c_pu", "f_base is the base of the per-unit scale"},
    {'e', "l_pu", "f_base is the base of the per-unit scale"},
    {'e', "c_pu_sync", "f_base is the base of the per-unit scale"},
    {'e', "l_pu_sync", "f_base is the base of the per-unit scale"},
    {'e', "c_z", "f is the frequency the reactance is given at"},
    {'e', "l_z", "f is the frequency the reactance is given at"},
    {'e', "l_theta", "period is an angle of the rotor, not a time"},
    {'e', "diode_spice_1", "f1 to f3 are junction-capacitance factors"},
    {'e', "diode_spice_3", "f1 to f3 are junction-capacitance factors"},
    {'e', "diode_spice_3a", "f1 to f3 are junction-capacitance factors"},
    {'e', "jfet_spice_1", "f1 to f3 are junction-capacitance factors"},
    {'e', "jfet_spice_2", "f1 to f3 are junction-capacitance factors"},
    {'e', "syncmc_1", "f_base and f0 scale the machine's per-unit values"},
    {'g', "pole_2_b", "f1 and f2 are corner frequencies of a filter"},
    {'g', "zero_2_b", "f1 and f2 are corner frequencies of a filter"},
    {'g', "filter_lp2", "f0 is the corner frequency of a filter"},
    {'g', "filter_hp2", "f0 is the corner frequency of a filter"},
    {'g', "filter_bp2", "f0 is the centre frequency of a filter"},
    {'g', "filter_bs2", "f0 is the centre frequency of a filter"},
    {'g', "exc_rotor", "f_base and f_sync scale the machine's per-unit values"},
    {'g', "syncmc_delta", "f_base and f_sync scale the machine's per-unit values"},
    {'g', "turbine_gnrl", "f_base and f_sync scale the machine's per-unit values"},
    {'g', "turbine_hp", "f_base and f_sync scale the machine's per-unit values"},
    {'g', "srm_logic", "period is an angle of the rotor (derived), not a time"},
    {'g', "vtof1", "f_low and f_high bound a frequency it computes from its input"},
    {'g', "average_1", "a running mean from the start, over no window"},
};

// One library's names and one kind of instance, in the same terms for the
// electrical, control and x records.
struct library_view {
  // Matched against the library letter of each rule, so equal names in different libraries, such
  // as clock, stay apart.
  char lib;
  const char* names;  // template names run together
  // Template t occupies names from names_offs[t] up to names_offs[t + 1], so there must be one
  // offset more than there are templates.
  const int* names_offs;
  const char* rnames;
  const int* rstart;
  int* const* roffs;
  const int* n_r;
  const char* inames;
  const int* istart;
  int* const* ioffs;
  const int* n_i;
  const int* limit_tstep;  // per template: it cuts the steps at its breaks (none: nullptr)
};

// The vectors are held by reference, so a view is valid only while the instance records live, and
// nothing is copied. The members are filled by position from braces, so their order must match the
// callers'.
struct instances_view {
  int n;
  const std::vector<int>& tmpl;
  const std::vector<int>& stmt;
  const std::vector<std::string>& stmt_names;
  // Real values of all instances run together: parameter j of instance k is at r[ip_r[k] + j]. The
  // integers in i are reached through ip_i in the same way.
  const std::vector<double>& r;
  const std::vector<int>& ip_r;
  const std::vector<int>& i;
  const std::vector<int>& ip_i;
};

template <typename L>
library_view view_of(char lib, const L& l, const char* names, const int* names_offs,
                     const int* limit_tstep) {
  // The parameter tables have the same member names in each library's class, so they are read from
  // l; the template-name tables are named differently, and the caller passes them along with
  // limit_tstep.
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
          l.n_iprm,
          limit_tstep};
}

std::string template_name(const library_view& v, int t) {
  // Names may carry trailing NULs or blanks inside their span. They are cut off because
  // check_instances compares whole strings, and a name with a blank left at its end would match no
  // rule.
  std::string s(v.names + v.names_offs[t], v.names + v.names_offs[t + 1]);
  while (!s.empty() && (s.back() == '\0' || s.back() == ' ')) s.pop_back();
  return s;
}

// The index of word name in template t's list, -1 when it has none.
int word_index(const char* chars, const int* start, int* const* offs, int count, int t,
               const std::string& name) {
  // The result is a position in the template's own list, which is also the offset of the value
  // within an instance's slots; real and integer rely on that.
  for (int j = 0; j < count; j++)
    if (template_word(chars, start, offs, t, j) == name) return j;
  return -1;
}

struct period_found {
  double value;
  std::string keyword;  // what the message names
  std::string given;    // the keyword's value as the card gives it
};

// Reads the parameters of instance k by keyword. It keeps references to both views, so it must not
// outlive them; check_instances makes one for each matching rule and drops it at once.
class period_reader {
 public:
  period_reader(const library_view& v, const instances_view& u, int k)
      : v_(v), u_(u), k_(k), t_(u.tmpl[static_cast<size_t>(k)]) {}

  bool real(const std::string& name, double& value) const {
    const int j = word_index(v_.rnames, v_.rstart, v_.roffs, v_.n_r[t_], t_, name);
    // On a missing keyword, value stays as the caller set it and only the result tells, so the
    // result must be tested before value is used.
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
      // An f of 50 gives 0.02. An f of zero gives an infinite period in IEEE arithmetic and a
      // negative f a negative one; check_instances passes over both.
      out = {1.0 / a, p.a, message_number(a)};
      return true;
    case period_from::period:
      if (!real(p.a, a)) return false;
      out = {a, p.a, message_number(a)};
      return true;
    case period_from::sum:
      // Both parts are needed. With t_a = 0.001 and t_b = 0.003 the period is 0.004, and the
      // message names t_a + t_b.
      if (!real(p.a, a) || !real(p.b, b)) return false;
      out = {a + b, std::string(p.a) + " + " + p.b, message_number(a + b)};
      return true;
    case period_from::flagged:
      // The instance's integer flag_frequency decides which keyword counts: nonzero takes the
      // first as a frequency to invert, zero takes the second as the period. The other keyword is
      // not read, so its value cannot cause a halt.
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
      // The point times are separate parameters numbered in their names: a count of 5 leads to t5,
      // and its value is taken as the period. A count with no such parameter returns false, and
      // the rule is skipped.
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
  // The message gives both the keyword as set and the period derived from it, since for a
  // frequency the two differ: f = 50 beside a period of 0.02.
  std::cout << routine << ": " << p.keyword << " = " << p.given << " of " << element
            << " is not allowed:" << '\n'
            << "  its period " << message_number(p.value)
            << " is not resolved at t = " << message_number(t) << ", where the times lie" << '\n'
            << "  " << message_number(time_spacing(t)) << " apart; a period must span at least "
            << message_number(period_spacings) << " of them. Halting..." << '\n';
  halt_run();
}

// The keyword that sets delt_min, and the value of it that lets a period p
// be followed (delt_min at most p / 2).
struct step_keyword {
  std::string words;  // keyword = value
  std::string name;
  std::string bound;  // "at most x" or "at least n"
};

step_keyword delt_min_source(const solve_class& s, double p) {
  // The largest delt_min that passes the test in check_instances, which halts for a period below
  // twice delt_min.
  const double most = p / 2;
  // The setting to name is sought in order: a delt_min given directly, then ssw_ndiv in a
  // steady-state section that takes its step from it, and otherwise delt_const.
  if (s.given_delt_min == 1)
    return {"delt_min = " + message_number(s.delt_min), "delt_min",
            "at most " + message_at_most(most)};
  // delt_min falls as ssw_ndiv rises, so the count is scaled by how far delt_min exceeds the
  // bound. With ssw_ndiv = 100, delt_min = 1e-6 and p = 1e-6, the bound is 5e-7 and n is 200. The
  // loop adds one while rounding still leaves the resulting step above the bound.
  if (s.ssw == 1 && s.ssw_step_from_ndiv == 1) {
    // delt_min is period / ssw_ndiv times a fixed fraction.
    double n = std::ceil(s.ssw_ndiv * (s.delt_min / most));
    while (s.delt_min * (s.ssw_ndiv / n) > most) n += 1;
    return {"ssw_ndiv = " + std::to_string(s.ssw_ndiv), "ssw_ndiv",
            "at least " + message_number(n)};
  }
  // delt_min is taken to keep its ratio to delt_const. With delt_const = 1e-5, delt_min = 1e-6 and
  // p = 1e-6, delt_const may be at most 5e-7 * 10 = 5e-6.
  return {"delt_const = " + message_number(s.delt_const), "delt_const",
          "at most " + message_at_most(most * (s.delt_const / s.delt_min))};
}

// No step is shorter than delt_min, and the steps land on a source's breaks
// only where these lie delt_min apart: with delt_min longer than half its
// period a source is seen at one point a period or less, at whatever phase
// the steps fall on (a clock's one level), and is followed by nothing.
[[noreturn]] void halt_unfollowed(const char* routine, const std::string& element,
                                  const period_found& p, const solve_class& s) {
  const step_keyword k = delt_min_source(s, p.value);
  std::cout << routine << ": " << p.keyword << " = " << p.given << " of " << element
            << " is not allowed:" << '\n'
            << "  its period " << message_number(p.value)
            << " is shorter than twice delt_min = " << message_number(s.delt_min) << " (from "
            << k.words << "):" << '\n'
            << "  the steps cannot follow it; " << k.name << " must be " << k.bound
            << ". Halting..." << '\n';
  halt_run();
}

std::string element_name(const library_view& v, const instances_view& u, int k) {
  // A statement index that is negative, past the names or leading to an empty name falls back to
  // the template, giving for example "a clock".
  const int s = u.stmt[static_cast<size_t>(k)];
  if (s >= 0 && static_cast<size_t>(s) < u.stmt_names.size() &&
      !u.stmt_names[static_cast<size_t>(s)].empty())
    return u.stmt_names[static_cast<size_t>(s)];
  return "a " + template_name(v, u.tmpl[static_cast<size_t>(k)]);
}

// s: the section when its steps land on breaks (trns, ssw), else nullptr.
void check_instances(const library_view& v, const instances_view& u, double t, const solve_class* s,
                     const char* routine) {
  const double least = period_spacings * time_spacing(t);
  for (int k = 0; k < u.n; k++) {
    const int tm = u.tmpl[static_cast<size_t>(k)];
    const std::string name = template_name(v, tm);
    // All three are needed: a section whose steps land on breaks, a library that supplies the
    // flags, and a template whose flag is set. s is dereferenced below only when breaks is true.
    const bool breaks = s != nullptr && v.limit_tstep != nullptr && v.limit_tstep[tm] != 0;
    // The whole table is scanned with no stop at the first match, so that both rows of a template
    // such as vsrc_am are judged.
    for (const period_rule& p : rules) {
      if (p.lib != v.lib || name != p.tmpl) continue;
      period_found found;
      // The test after this one is written as not greater than zero, which a NaN also meets, so a
      // NaN period is passed over as well.
      if (!period_reader(v, u, k).period(p, found)) continue;
      // A period of zero or below is no periodic waveform (its model halts
      // on it), and an infinite one never repeats.
      if (!(found.value > 0) || !std::isfinite(found.value)) continue;
      // The comparison is strict, so a period of exactly the least value passes. This test applies
      // to every library, also where s is null.
      if (found.value < least) halt_unresolved(routine, element_name(v, u, k), found, t);
      // With delt_min = 1e-6 a period of 1.5e-6 halts and one of 2e-6 passes.
      if (breaks && found.value < 2 * s->delt_min)
        halt_unfollowed(routine, element_name(v, u, k), found, *s);
    }
  }
}

}  // namespace

const std::vector<period_rule>& period_rules() {
  return rules;
}

const std::vector<not_periodic>& not_periodic_templates() {
  return not_periodics;
}

void check_source_periods(const analysis_context& c, double t, const char* routine) {
  const result_records& r = c.results();
  // s is set only for transient and steady-state sections; elsewhere it is null and
  // check_instances leaves out the delt_min test.
  const solve_class* s =
      r.solve != nullptr && (r.solve->trns == 1 || r.solve->ssw == 1) ? r.solve : nullptr;
  // A library is checked only when its template, instance and statement records are all present.
  // The two views are temporaries that last until check_instances returns. The first failing
  // instance halts the run, so later libraries are then not reached.
  if (r.ebes != nullptr && r.ebeu != nullptr && r.eelu != nullptr)
    check_instances(
        view_of('e', *r.ebes, r.ebes->ebe_names, r.ebes->ebe_names_offs, r.ebes->limit_tstep),
        {r.ebeu->n, r.ebeu->i_ebes, r.ebeu->i_eelu, r.eelu->name, r.ebeu->rprm1d, r.ebeu->ip_rprm1d,
         r.ebeu->iprm1d, r.ebeu->ip_iprm1d},
        t, s, routine);
  if (r.gbes != nullptr && r.gbeu != nullptr && r.gelu != nullptr)
    check_instances(
        view_of('g', *r.gbes, r.gbes->gbe_names, r.gbes->gbe_names_offs, r.gbes->limit_tstep),
        {r.gbeu->n, r.gbeu->i_gbes, r.gbeu->i_gelu, r.gelu->name, r.gbeu->rprm1d, r.gbeu->ip_rprm1d,
         r.gbeu->iprm1d, r.gbeu->ip_iprm1d},
        t, s, routine);
  // The x blocks step by their own loop, and the digital clocks schedule
  // events: only their periods' resolution is judged here.
  if (r.xbes != nullptr && r.xbeu != nullptr && r.xelu != nullptr)
    check_instances(view_of('x', *r.xbes, r.xbes->xbe_names, r.xbes->xbe_names_offs, nullptr),
                    {r.xbeu->n, r.xbeu->i_xbes, r.xbeu->i_xelu, r.xelu->name, r.xbeu->rprm1d,
                     r.xbeu->ip_rprm1d, r.xbeu->iprm1d, r.xbeu->ip_iprm1d},
                    t, nullptr, routine);
  // The digital templates come from the context c itself, the instance and statement records from
  // r.
  if (c.dbes != nullptr && r.dbeu != nullptr && r.delu != nullptr)
    check_instances(view_of('d', *c.dbes, c.dbes->dbe_names, c.dbes->dbe_names_offs, nullptr),
                    {r.dbeu->n, r.dbeu->i_dbes, r.dbeu->i_delu, r.delu->name, r.dbeu->rprm1d,
                     r.dbeu->ip_rprm1d, r.dbeu->iprm1d, r.dbeu->ip_iprm1d},
                    t, nullptr, routine);
}
