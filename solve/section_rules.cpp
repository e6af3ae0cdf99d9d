// The consistency rules of a solve section, run in order once its lines have
// been read: combinations the analyses cannot run halt; defaults that depend
// on other settings are derived; a few settings are corrected with a warning.
#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>

#include "halt.h"
#include "numbers.h"
#include "section_messages.h"
#include "solve_class.h"

namespace {

void say(std::initializer_list<const char*> lines) {
  for (const char* l : lines) std::cout << l << '\n';
}

[[noreturn]] void halt(std::initializer_list<const char*> lines) {
  say(lines);
  halt_run();
}

int x_methods(const solve_class& s) {
  return s.flag_forward_euler + s.flag_RK4 + s.flag_RKF45 + s.flag_BS23 + s.flag_modified_euler +
         s.flag_Heun;
}

// The implicit transient method: at most one, and a default with a warning
// when none is chosen. head is the first message line's text after "method".
void choose_implicit_method(solve_class& s, int linear, const char* line1, const char* line2) {
  const int n =
      s.flag_back_euler + s.flag_trapezoidal + s.flag_gear2_fixed + s.flag_gear2 + s.flag_trbdf2;
  bool bad = false;
  if (s.flag_back_euler_auto == 1) {
    bad = s.flag_trapezoidal_auto == 1 || n > 0;
  } else if (s.flag_trapezoidal_auto == 1) {
    bad = n > 0;
  } else {
    bad = n > 1;
  }
  if (bad) halt({line1, line2});
  if (n > 0 || s.flag_back_euler_auto == 1 || s.flag_trapezoidal_auto == 1) return;
  if (linear == 1) {
    s.flag_trapezoidal = 1;
    say({"solve_class: trns method not sepcified.", "   Setting trapezoidal by default.",
         "   (linear circuit)"});
  } else {
    s.flag_back_euler = 1;
    say({"solve_class: trns method not sepcified.", "   Setting back Euler by default.",
         "   (non-linear circuit)"});
  }
}

// A transient whose end lies at or before its start would take one step and
// report a finished run that covers no time at all.
void check_time_span(const flags_class* flags) {
  if (flags->t_end <= flags->t_start)
    halt({"solve_class: t_end must be larger than t_start",
          "   in transient simulation. Halting..."});
}

// The least fixed or smallest step the card may give: the least given
// step, or the least step where digital events meet the analog steps
// (events): the analog point after an event lies delt_min after it, and
// below the least step a DAC's output there moves (a clock into an RC at
// 10.7 spacings from 1e7 s is 4.7e-3 off its run from 0, at 16.1
// spacings 4.2e-4).
double least_card_step(bool events, const flags_class* flags) {
  return least_fixed_step(flags, events ? least_step : least_given_step);
}

bool fixed_step_resolved(double step, const flags_class* flags) {
  return step >= least_fixed_step(flags, least_given_step);
}

// The step of the card and its time tolerance. Only what every run of the
// section takes is judged here: the smallest step, and the steps of a
// method with step control (fixed false), are judged where the time loop
// takes them, at their own times. The time tolerance must lie below the
// step: a tolerance as long as a step takes a point a step short of t_end
// (or of a break) as reached, and ends the run early.
void check_step_resolution(const char* step_name, double step, bool fixed, const char* eps_name,
                           double eps, bool events, const flags_class* flags) {
  const double least = least_card_step(events, flags);
  if (fixed && step < least) {
    std::cout << "solve_class: " << step_name << " = " << message_number(step)
              << " in the method card is not allowed:" << '\n';
    halt_unresolved_step(step_name, step, flags, least);
  }
  if (!(eps < step)) {
    std::cout << "solve_class: " << eps_name << " = " << message_number(eps)
              << " in the method card is not allowed:" << '\n'
              << "  it must be less than the step " << step_name << " = " << message_number(step)
              << ". Halting..." << '\n';
    halt_run();
  }
}

// A smallest step the card gives (h_min, keyword name) must be a least
// card step at the section's time farthest from 0. The one derived from
// the step (2e-4 x the step) is judged where a step takes it.
void given_smallest_step(double h_min, bool given, const char* name, bool events,
                         const flags_class* flags) {
  const double least = least_card_step(events, flags);
  if (!given || h_min >= least) return;
  std::cout << "solve_class: " << name << " = " << message_number(h_min)
            << " in the method card is not allowed:" << '\n';
  halt_unresolved_step(name, h_min, flags, least);
}

// The smallest step derived from the step (2e-4 x the step) is raised to
// the least step at the section's farthest time, with a line saying so: a
// reduction or a cut to a break would otherwise take a step the times
// there cannot hold. Not above the step itself: a step below the least
// step is refused where it is judged, by its own keyword.
void raise_derived_smallest_step(double& h_min, double step, const char* name,
                                 const flags_class* flags) {
  const double least = least_fixed_step(flags, least_step);
  if (h_min >= least || least > step) return;
  std::cout << "solve_class: " << name << " = " << message_number(h_min) << " is raised to "
            << message_number(least)
            << ", the least step at t = " << message_number(flags->farthest_time()) << "." << '\n';
  h_min = least;
}

// Whether digital events meet the analog steps of a transient.
bool digital_events(const solve_class& s, const circuit_facts& facts) {
  return s.trns == 1 && facts.n_dbeu > 0 && facts.n_ebeu > 0;
}

// delt_const, t_start, t_end (trns), delt_min and delt_max of the implicit
// runs; events: digital events meet the analog steps.
void implicit_steps(solve_class& s, flags_class* flags, bool events) {
  if (s.given_delt_const == 0)
    halt({"solve_class: delt_const for transient/SSW simulation",
          "   has not been specified. Halting..."});
  if (s.given_t_start == 0) flags->t_start = 0.0;
  if (s.trns == 1 && s.given_t_end == 0)
    halt({"solve_class: t_end for transient simulation", "   has not been specified. Halting..."});
  if (s.trns == 1) check_time_span(flags);
  if (s.given_delt_min == 0) {
    s.delt_min = 2e-4 * s.delt_const;
  } else if (s.delt_min > s.delt_const) {
    halt({"solve_class: delt_const for transient simulation",
          "   is less than delt_min. Halting..."});
  }
  if (s.given_delt_max == 0) {
    s.delt_max = 10.0 * s.delt_const;
  } else if (s.delt_max < s.delt_const) {
    // The step control would cut every step to delt_max: delt_const
    // would not be the step the card asks for.
    std::cout << "solve_class: delt_max = " << message_number(s.delt_max)
              << " is less than delt_const = " << message_number(s.delt_const) << '\n';
    say({"   in the method card. Halting..."});
    halt_run();
  }
  check_step_resolution("delt_const", s.delt_const, !s.step_control(), "time_epsilon",
                        s.time_epsilon, events, flags);
  given_smallest_step(s.delt_min, s.given_delt_min == 1, "delt_min", events, flags);
  s.delt_min_asked = s.delt_min;
  if (s.given_delt_min == 0)
    raise_derived_smallest_step(s.delt_min, s.delt_const, "delt_min", flags);
}

// "ssw_period = T" or "ssw_frequency = f", as the card gave it; period is
// the card's period (before the multiple is applied).
std::string ssw_period_words(const solve_class& s, double period) {
  if (s.given_ssw_period == 1) return "ssw_period = " + message_number(period);
  return "ssw_frequency = " + message_number(s.ssw_frequency);
}

// The period (or frequency) and the number of periods of a steady-state
// section: a period of zero or below, or no period at all, leaves nothing to
// integrate (an empty result, or NaN from 1/0).
void ssw_span_values(const solve_class& s) {
  const double value = s.given_ssw_period == 1 ? s.ssw_period : s.ssw_frequency;
  if (!(value > 0) || !std::isfinite(value)) {
    std::cout << "solve_class: " << ssw_period_words(s, s.ssw_period)
              << " in the method card is not allowed:" << '\n';
    say({"  it must be a positive, finite number. Halting..."});
    halt_run();
  }
  if (s.ssw_period_mult < 1) {
    std::cout << "solve_class: ssw_period_mult = " << s.ssw_period_mult
              << " in the method card is not allowed:" << '\n';
    say({"  it must be at least 1. Halting..."});
    halt_run();
  }
}

// A period that its steps cannot resolve: a step period / ssw_ndiv below
// time_epsilon cannot be told from the period's end (the first step's matrix
// turns singular), and a span that overflows never ends. time_epsilon is
// the offset past the end that the card's last step aims at, and a step
// is measured against it: no two times are compared here (the rounding of
// the section's times is judged by ssw_step_resolved).
void ssw_period_resolved(const solve_class& s, double period) {
  const double step = period / s.ssw_ndiv;
  const double span = s.ssw_period_mult * period;
  if (std::isfinite(span) && step >= s.time_epsilon) return;
  std::cout << "solve_class: " << ssw_period_words(s, s.ssw_period)
            << " in the method card is not allowed:" << '\n';
  if (!std::isfinite(span)) {
    std::cout << "  the span of ssw_period_mult = " << s.ssw_period_mult
              << " periods is not a finite time." << '\n';
  } else {
    std::cout << "  the period / ssw_ndiv = " << message_number(step) << " is below" << '\n'
              << "  the time resolution time_epsilon = " << message_number(s.time_epsilon) << "."
              << '\n';
  }
  say({"  Halting..."});
  halt_run();
}

// A step period / ssw_ndiv of a fixed-step method must be resolved by the
// doubles at the section's times as a step of the card is, but the card does not hold it: the
// period and ssw_ndiv that set it are named. Under step control it is only the first step, judged
// where the steps are taken.
void ssw_step_resolved(const solve_class& s, const flags_class* flags) {
  if (s.step_control()) return;
  if (fixed_step_resolved(s.delt_const, flags)) return;
  std::cout << "solve_class: " << ssw_period_words(s, s.ssw_period / s.ssw_period_mult)
            << ", ssw_ndiv = " << s.ssw_ndiv << " in the method card are not allowed:" << '\n';
  halt_unresolved_step("period / ssw_ndiv", s.delt_const, flags,
                       least_fixed_step(flags, least_given_step));
}

// The steps one shooting iteration takes at the least (the step never grows
// beyond delt_max, nor beyond delt_const without step control) must fit in
// itmax_trns: otherwise every iteration ends on "time_end not reached" far
// from the keyword that asked for so many steps. step_from_ndiv: delt_const
// is period / ssw_ndiv, not a value of the card.
void ssw_step_count(const solve_class& s, bool step_from_ndiv) {
  const double h_max = s.ssw_step_max();
  const double steps = s.ssw_least_steps();
  if (steps <= s.itmax_trns) return;
  const double one_period = s.ssw_period / s.ssw_period_mult / h_max;
  // With a step of the card, only the multiple is at fault when a single
  // period fits; otherwise the step and itmax_trns are, as in a transient.
  if (!step_from_ndiv && (s.ssw_period_mult == 1 || std::ceil(one_period) > s.itmax_trns)) return;
  // The keywords that set the count: ssw_ndiv when it sets the step, and
  // the multiple when it is more than one period.
  const bool by_ndiv = step_from_ndiv;
  const bool by_mult = s.ssw_period_mult > 1;
  std::cout << "solve_class: ";
  if (by_ndiv) std::cout << "ssw_ndiv = " << s.ssw_ndiv << (by_mult ? ", " : "");
  if (by_mult) std::cout << "ssw_period_mult = " << s.ssw_period_mult;
  std::cout << " in the method card" << (by_ndiv && by_mult ? " are" : " is")
            << " not allowed:" << '\n';
  std::cout << "  a shooting iteration takes at least " << message_number(steps)
            << " steps, more than itmax_trns = " << s.itmax_trns << ";" << '\n';
  const char* what = by_ndiv && by_mult ? "ssw_ndiv x ssw_period_mult"
                     : by_ndiv          ? "ssw_ndiv"
                                        : "ssw_period_mult";
  const double bound = by_ndiv ? s.itmax_trns * h_max / s.delt_const : s.itmax_trns / one_period;
  std::cout << "  " << what << " must be at most "
            << message_number(std::floor(bound * (1 + 1e-12))) << "." << '\n';
  say({"  Halting..."});
  halt_run();
}

// The shooting's damping factor, where the damping is on: 0 leaves the start
// state unchanged, and two equal periods would then pass for a steady
// state. Above 1 the update is over-relaxed, which converges too. With the
// damping off the factor is never used.
void ssw_damping_rule(const solve_class& s) {
  if (s.flag_ssw_dmp != 1 || s.ssw_dmp_newt_max < 0) return;
  if (s.ssw_dmp_k > 0 && std::isfinite(s.ssw_dmp_k)) return;
  std::cout << "solve_class: ssw_dmp_k = " << s.ssw_dmp_k
            << " in the method card is not allowed:" << '\n';
  say({"  it must be a positive, finite number.", "  Halting..."});
  halt_run();
}

// Steady state: period, step and time span. Returns whether the step is
// period / ssw_ndiv rather than a delt_const of the card.
bool ssw_period_rule(solve_class& s, flags_class* flags, const circuit_facts& facts) {
  if (s.flag_ssw_known_period == 0)
    halt({"solve_class: ssw: period or frequency must be specified.",
          "   in SSW solve blocks. Halting..",
          "   ssw_known_period = no in the method card: the steady state is found",
          "   only at a known period, ssw_known_period = yes with ssw_period or",
          "   ssw_frequency."});
  if (s.given_ssw_period == 1 && s.given_ssw_frequency == 1)
    halt({"solve_class: cannot assign both period and frequency",
          "   in SSW solve blocks. Halting.."});
  if (s.given_ssw_period == 0 && s.given_ssw_frequency == 0)
    halt({"solve_class: must specify period or frequency", "   in SSW solve blocks. Halting.."});
  ssw_span_values(s);
  ssw_damping_rule(s);
  const double period = s.given_ssw_period == 1 ? s.ssw_period : 1.0 / s.ssw_frequency;
  ssw_period_resolved(s, period);
  const bool step_from_ndiv = s.given_delt_const == 0;
  if (s.given_delt_const == 0) {
    s.delt_const = period / s.ssw_ndiv;
    s.given_delt_const = 1;
  }
  if (s.given_t_start == 0) flags->t_start = 0.0;
  s.ssw_period = s.ssw_period_mult * period;
  flags->t_end = flags->t_start + s.ssw_period;
  if (facts.x_mixed == 1)
    halt({"solve_class: SSW/AC/DC/startup not allowed", "  for x-mixed circuit. Halting..."});
  if (facts.x_only == 1)
    halt({"solve_class: SSW/DC/startup not allowed", "  for x-circuit. Halting..."});
  if (step_from_ndiv) ssw_step_resolved(s, flags);
  return step_from_ndiv;
}

void x_circuit_rule(solve_class& s, flags_class* flags, const circuit_facts& facts) {
  if (s.dc == 1 || s.startup == 1)
    halt({"solve_class: SSW/DC/startup not allowed", "  for x-circuit. Halting..."});
  if (s.flag_parms == 1)
    halt({"solve_class: write_parameters is not allowed", "   with xelements. Halting..."});
  if (s.trns == 0) return;
  if (x_methods(s) != 1)
    halt({"solve_class: number of methods specified for",
          "   transient simulation must be 1. Halting..."});
  if (s.given_delt_const_x == 0)
    halt({"solve_class: delt_const_x for transient simulation",
          "   has not been specified. Halting..."});
  if (s.given_t_start == 0) flags->t_start = 0.0;
  if (s.given_t_end == 0)
    halt({"solve_class: t_end for transient simulation", "   has not been specified. Halting..."});
  check_time_span(flags);
  if (s.given_delt_min_x == 0) {
    s.delt_min_x = 2e-4 * s.delt_const_x;
  } else if (s.delt_min_x > s.delt_const_x) {
    halt({"solve_class: delt_const_x for transient simulation",
          "   is less than delt_min_x. Halting..."});
  }
  if (s.given_delt_max_x == 0) s.delt_max_x = 10.0 * s.delt_const_x;
  // A largest step below the smallest one leaves the step control nothing.
  if (s.delt_max_x < s.delt_min_x) {
    std::cout << "solve_class: delt_max_x is less than delt_min_x." << '\n'
              << "   delt_min_x = " << message_number(s.delt_min_x)
              << ", delt_max_x = " << message_number(s.delt_max_x) << '\n'
              << "   Halting..." << '\n';
    halt_run();
  }
  check_step_resolution("delt_const_x", s.delt_const_x, s.flag_RKF45 == 0 && s.flag_BS23 == 0,
                        "time_epsilon_x", s.time_epsilon_x, false, flags);
  given_smallest_step(s.delt_min_x, s.given_delt_min_x == 1, "delt_min_x", false, flags);
  s.delt_min_x_asked = s.delt_min_x;
  if (s.given_delt_min_x == 0)
    raise_derived_smallest_step(s.delt_min_x, s.delt_const_x, "delt_min_x", flags);
  if (s.flag_forward_euler == 0 && facts.n_xbeu_integ == 0)
    halt({"solve_class: only F.Euler is allowed when there are",
          "   no integrator type elements. Halting..."});
}

void x_mixed_rule(solve_class& s, flags_class* flags, const circuit_facts& facts) {
  if (s.ac == 1 || s.dc == 1 || s.startup == 1)
    halt({"solve_class: SSW/AC/DC/startup not allowed", "  for x-mixed circuit. Halting..."});
  if (s.trns == 0) return;
  if (x_methods(s) > 1)
    halt({"solve_class: more then one method specified for",
          "   transient simulation (x-circuit)? Halting..."});
  if (x_methods(s) == 0)
    halt({"solve_class: more then one method specified for",
          "   transient simulation (x-circuit)? Halting...",
          "   no x method is given: the x blocks of an x-mixed circuit need one",
          "   of forward_euler, RK4, modified_euler, Heun in the method card."});
  if (s.flag_RKF45 == 1)
    halt({"solve_class: RKF45 not allowed for x-mixed circuit.", "   Halting..."});
  if (s.flag_BS23 == 1)
    halt({"solve_class: BS23 not allowed for x-mixed circuit.", "   Halting..."});
  if (s.flag_forward_euler == 0 && facts.n_xbeu_integ == 0)
    halt({"solve_class: only F.Euler is allowed when there are",
          "   no integrator type x-elements. Halting..."});
  choose_implicit_method(s, facts.linear, "solve_class: more than one method specified for",
                         "   transient simulation (non-x circuit)? Halting...");
  implicit_steps(s, flags, digital_events(s, facts));
  if (s.given_delt_const_x == 0) halt({"solve_class: delt_const_x not assigned.", "   Halting.."});
  // The limit is compared to the digits it is printed with: a value equal
  // to the printed limit passes, though 4 x delt_max may round above it.
  if (s.delt_const_x < 4.0 * s.delt_max * (1.0 - 1e-9)) {
    std::cout << "solve_class: delt_const_x is too small." << '\n';
    std::cout << "   delt_const_x = " << message_number(s.delt_const_x)
              << ", delt_max = " << message_number(s.delt_max) << '\n';
    std::cout << "   Halting.." << '\n';
    // What the step needs, and where delt_max came from when not given.
    std::cout << "   delt_const_x must be at least 4 x delt_max = "
              << message_number(4.0 * s.delt_max) << ";" << '\n'
              << "   delt_max is 10 x delt_const unless the method card gives it," << '\n'
              << "   also for a fixed-step method." << '\n';
    halt_run();
  }
  if (s.flag_parms == 1)
    halt({"solve_class: write_parameters is not allowed", "   with xelements. Halting..."});
}

// Where digital and electrical elements meet, the analog step ends half
// delt_min before a digital event and follows a digital change after
// delt_min: those steps must be least steps at the section's times, or
// the analog point could end the same time as the event, or before the
// point it started from. implicit_steps has refused a delt_min the card
// gives below the least step and raised a derived one to it, but not
// above delt_const: a delt_const below the least step is refused here.
void digital_step_resolved(const solve_class& s, const flags_class* flags) {
  if (s.delt_min >= least_fixed_step(flags, least_step)) return;
  std::cout << "solve_class: delt_const = " << message_number(s.delt_const)
            << " is not allowed in a circuit with digital events:" << '\n';
  halt_unresolved_step("delt_const", s.delt_const, flags, least_fixed_step(flags, least_step));
}

void other_circuit_rule(solve_class& s, flags_class* flags, const circuit_facts& facts) {
  choose_implicit_method(s, facts.linear, "solve_class: more then one method specified for",
                         "   transient simulation? Halting...");
  if (s.ssw == 1 &&
      s.flag_back_euler + s.flag_back_euler_auto + s.flag_trapezoidal + s.flag_trapezoidal_auto ==
          0)
    halt({"solve_class: one of back_euler, back_euler_auto,",
          "   trapezoidal, trapezoidal_auto must be selected",
          "   for SSW simulation, Halting..."});
  implicit_steps(s, flags, digital_events(s, facts));
  if (digital_events(s, facts)) digital_step_resolved(s, flags);
}

}  // namespace

// The span over the largest step, less a hair so that a span of exactly n
// steps (up to rounding) counts n.
double solve_class::ssw_least_steps() const {
  return std::ceil(ssw_period / ssw_step_max() * (1 - 1e-12));
}

void solve_class::section_rules(flags_class* flags, const circuit_facts& facts) {
  const int n_vary = n_vary_parm + n_vary_parm_sync;

  // 1. Fixed-interval output.
  flag_fixed_interval = 0;
  for (int b = 0; b < n_out; ++b)
    if (out_fixed[b] == 1) flag_fixed_interval = 1;

  // 2. One kind of initial solution; initialize by default.
  const int n_init = initial_sol_file + initial_sol_initialize + initial_sol_previous;
  if (n_init > 1)
    halt({ac == 1 ? "solve_class: Not more than 1 method is allowed"
                  : "solve_class: one and only one method is allowed",
          "   for init sol. Check the solve blocks. Halting.."});
  if (n_init == 0) initial_sol_initialize = 1;

  // 3. Gear methods cannot restart reset-type elements.
  if ((flag_gear2 == 1 || flag_gear2_fixed == 1) && facts.reset == 1)
    halt({"solve_class: reset type elements are not allowed", "   with Gear method. Halting..."});

  // 4. Line search.
  if (flag_nr_line_search == 1 && dc == 0 && trns == 0)
    halt({"solve_class: N-R line search is allowed only", "  for dc and trns. Halting..."});

  // 5. Damping pair.
  if (given_dmp_k == 1 && given_dmp_k2 == 0) {
    dmp_newt_max2 = newton.dmp_newt_max;
    dmp_k2 = newton.dmp_k;
  } else {
    if (dmp_newt_max2 < newton.dmp_newt_max) {
      std::cout << "solve_class: dmp_newt_max = " << newton.dmp_newt_max
                << ", dmp_newt_max2 = " << dmp_newt_max2 << " is not allowed. Halting..." << '\n';
      halt_run();
    }
    if (dmp_k2 > newton.dmp_k) {
      std::cout << "solve_class: dmp_k = " << message_number(newton.dmp_k)
                << ", dmp_k2 = " << message_number(dmp_k2) << " is not allowed. Halting..." << '\n';
      halt_run();
    }
  }

  // 6. A single convergence test.
  const int only = flag_chk_only_rhs2 + flag_chk_only_delx_volt + flag_chk_only_spice;
  if (only > 0) {
    if (only > 1 && (flag_chk_only_rhs2 == 1 || flag_chk_only_delx_volt == 1))
      halt({"solve_class: more than one chk_only_xxx parameters",
            "   not allowed for convergence. Halting..."});
    newton.flag_chk_rhs2 = newton.flag_chk_rhs2_rel = newton.flag_chk_rhsinf =
        newton.flag_chk_delx_sprt = 0;
    newton.flag_chk_delx_all = newton.flag_chk_delx_volt = newton.flag_chk_delx_kcl =
        newton.flag_chk_spice = 0;
    if (flag_chk_only_rhs2 == 1) {
      newton.flag_chk_rhs2 = 1;
    } else if (flag_chk_only_delx_volt == 1) {
      newton.flag_chk_delx_volt = 1;
    } else {
      newton.flag_chk_spice = 1;
    }
  }

  // 7. Transient and steady-state sections.
  ssw_step_from_ndiv = 0;
  if (trns == 1 || ssw == 1) {
    if (n_vary > 0)
      halt({"solve_class: vary_parm/vary_parm_sync are",
            "   not allowed with AC/trns/SSW. Halting..."});
    if (ssw == 1) ssw_step_from_ndiv = ssw_period_rule(*this, flags, facts) ? 1 : 0;
  }

  // 8. By circuit kind.
  if (facts.x_only == 1) {
    x_circuit_rule(*this, flags, facts);
  } else if (facts.x_mixed == 1) {
    x_mixed_rule(*this, flags, facts);
  } else if ((trns == 1 || ssw == 1) && facts.pure_dgtl == 0) {
    other_circuit_rule(*this, flags, facts);
    if (ssw == 1) ssw_step_count(*this, ssw_step_from_ndiv == 1);
  }

  // 9. Evaluation of the x blocks.
  if (facts.n_xbeu > 0) {
    if (flag_x_eval_serial == 1 && flag_x_use_matrix == 1) {
      std::cout << "solve_class: flag_x_eval_serial and flag_x_use_matrix" << '\n';
      std::cout << "  are not compatible." << '\n';
      std::cout << "  flag_x_eval_serial = " << flag_x_eval_serial << '\n';
      std::cout << "  flag_x_use_matrix = " << flag_x_use_matrix << '\n';
      std::cout << "  Halting..." << '\n';
      halt_run();
    }
    if (flag_x_eval_serial == 0 && x_methods(*this) == 0)
      halt({"solve_class: trns method specified in solve block",
            "  is not allowed with flag_x_eval_serial = T.", "  Halting..."});
  }

  // 10. Output windows, phase bounds, Fourier and Nyquist blocks.
  check_output_blocks(flags, facts);

  // 11. Sweep rules and tables.
  sweep_rules(facts);

  // 12. Companions of the separate delta-x test.
  if (newton.flag_chk_delx_kcl == 1 || newton.flag_chk_delx_volt == 1)
    newton.flag_chk_delx_sprt = 1;
  if (newton.flag_write_delx_kcl == 1 || newton.flag_write_delx_volt == 1)
    newton.flag_write_delx_sprt = 1;

  // 13. ac sections: exactly one frequency statement, then the list.
  if (ac == 1) {
    if (n_vary_freq + n_set_freq != 1)
      halt({"solve_class::set_values: check frequency definition cards",
            "   must define either a single frequency", "   with the set_freq statement OR",
            "   a range of frequencies with the", "   vary_freq statement."});
    assign_freq_array();
  }
  if (ac == 1 && facts.x_cct == 1)
    halt({"solve_class: x_cct elements are not allowed", "   in AC solve. Halting..."});

  // 14. dc sections and digital elements.
  if (dc == 1 && facts.n_dbeu > 0)
    halt({"solve_class: dc is not allowed when",
          "   the circuit contains digital elements. Halting.."});

  // 15. Constant step.
  if (flag_constant_step == 1) {
    if (facts.n_xbeu > 0)
      halt({"solve_class: constant_step is not allowed when",
            "   the circuit contains xelements. Halting.."});
    if (facts.n_dbeu > 0)
      halt({"solve_class: constant_step is not allowed when",
            "   the circuit contains digital elements. Halting.."});
    if (flag_back_euler == 1 || flag_trapezoidal == 1) {
      if (trns == 0)
        halt({"solve_class: constant_step is allowed",
              "   only for transient simulation. Halting.."});
    } else {
      halt({"solve_class: constant_step is allowed only",
            "   with b.euler or trapezoidal. Halting.."});
    }
  }

  // 16. Steady-state restrictions.
  if (ssw == 1) {
    if (facts.n_dbeu > 0)
      halt({"solve_class: ssw is not allowed when",
            "   the circuit contains digital elements. Halting.."});
    if (n_set_sv > 0) halt({"solve_class: do not set stparms in ssw!", "   Halting.."});
    if (flag_gear2 == 1) halt({"solve_class: gear2 is not allowed", "   for SSW. Halting..."});
    if (!facts.no_ssw_ebe.empty()) {
      std::cout << "solve_class: SSW not allowed for ebe type: " << facts.no_ssw_ebe << '\n';
      halt({"   Halting..."});
    }
    if (!facts.no_ssw_gbe.empty()) {
      std::cout << "solve_class: SSW not allowed for gbe type: " << facts.no_ssw_gbe << '\n';
      halt({"   Halting..."});
    }
  }

  // 17. Approximate Newton passes.
  if (flag_nr_approx == 1) {
    if (facts.n_eelu > 0 && trns == 0) {
      say({"solve_class::set_values: nr_approx=yes is used", "   only in trns. Ignored.."});
      flag_nr_approx = 0;
    } else if (facts.n_eelu == 0) {
      say({"solve_class::set_values: nr_approx=yes cannot be used",
           "   if there are no electrical elements. Ignored.."});
      flag_nr_approx = 0;
    }
  }

  // 18. gmin stepping.
  if (flag_gmin_step == 1) {
    if (dc == 1 || trns == 1) {
      if (facts.n_ebeu == 0) {
        say({"solve_class: gmin stepping can only be used", "  with electrical elements.",
             "  Resetting l_gmin_step to F."});
        flag_gmin_step = 0;
      }
    } else {
      say({"solve_class: gmin stepping can only be used",
           "  for DC and trns. Resetting l_gmin_step to F."});
      flag_gmin_step = 0;
    }
  }

  // 19. Previous step of the implicit integration.
  delt_old = delt_const;

  // 20. Matrix options.
  if (flag_matrix_superlu != 0 || flag_matrix_sparse1 != 1)
    halt({"solve_class: gauss elim method not specified correctly.", "   Halting.."});

  // 21. x element statements.
  if (facts.n_xelu > 0) {
    if (ac == 1 && flag_solution == 1)
      halt({"solution cannot be written for AC (xelements)", "   Halting.."});
    if (n_vary > 0)
      halt({"solve_class: vary_parm/vary_parm_sync are",
            "   not allowed with xelements. Halting..."});
  }
}
