/*
 * Chooses the length of each step of a time loop and ends the run when that length is too short
 * for the doubles near the present time. The size lives in delt of the solve record, which the
 * loops, the break-time checks and this code all read and change. Each new size is judged first
 * and only then fitted to break times and t_end, since those cuts may rightly make it shorter than
 * the judged minimum. Flags left by one step decide how the next one is judged.
 */
#include "step_controller.h"

#include <cmath>
#include <string>

#include "break_times.h"
#include "cct_class.h"
#include "ebeu_class.h"
#include "flags_class.h"
#include "gbeu_class.h"
#include "halt.h"
#include "mat_class.h"
#include "numbers.h"
#include "section_messages.h"

namespace {

// The first two lines of an unresolved step's halt, in the numbers of the
// section messages.
std::string unresolved_lines(const char* loop, double time, double h, double least) {
  // Doubles lie farther apart the larger they are, so the end of the step farther from zero gives
  // the coarser spacing.
  const double spacing = time_spacing(farther_from_zero(time, time + h));
  return std::string(loop) + ": the step " + message_number(h) + " at t = " + message_number(time) +
         " is not resolved:\n  the times there lie " + message_number(spacing) +
         " apart, and a step must span " + message_number(least / spacing) + " of them;\n";
}

}  // namespace

void require_resolved_step(const char* loop, double time, double h, const step_keywords& names,
                           double h_const, double h_max, double h_min) {
  const double least = least_given_step(time, time + h);
  if (h >= least) return;
  // The step is traced to its keyword by exact equality, the constant step first: with delt_const
  // and delt_max both 1e-6, a step of 1e-6 names the constant. The value below must be picked in
  // the same order.
  const char* name = h == h_const ? names.constant : h == h_max ? names.largest : names.smallest;
  const double value = h == h_const ? h_const : h == h_max ? h_max : h_min;
  halt_run(unresolved_lines(loop, time, h, least) + "  it comes from " + name + " = " +
           message_number(value) + ", which the method card must set\n  to at least " +
           message_at_least(least) + ". Halting...\n");
}

std::string unresolved_error_step_report(const char* loop, double time, double h,
                                         const char* tol_name, double tol, double tol_passing) {
  const double least = least_step(time, time + h);
  std::string out = unresolved_lines(loop, time, h, least) + "  the error control (" + tol_name +
                    " = " + message_number(tol) +
                    ") needs steps\n  that the times there cannot resolve";
  if (tol_passing > 0)
    out += ";\n  " + std::string(tol_name) + " = " + message_number(tol_passing) +
           " lets the least step pass there";
  return out + ". Halting...\n";
}

void require_resolved_error_step(const char* loop, double time, double h, const char* tol_name,
                                 double tol) {
  if (h >= least_step(time, time + h)) return;
  halt_run(unresolved_error_step_report(loop, time, h, tol_name, tol, 0));
}

void step_controller::break_cut() {
  check_tnext1(r_.ebes, r_.ebes1, r_.ebeu, r_.gbes, r_.gbes1, r_.gbeu, r_.dbeu, cct_, mat_, s_,
               r_.flags, r_.dp, r_.math_cnst);
  // Read between the two checks, so that cut_ and stretched_ record only what the second one does
  // to delt.
  const double h = s_->delt;
  check_tnext2(r_.ebes, r_.ebeu, r_.gbes, r_.gbeu, s_, r_.flags, &r_);
  if (s_->delt < h) cut_ = true;
  stretched_ = s_->delt > h ? s_->delt : 0.0;
  chosen_ = h;
}

void step_controller::start_step(double t_end) {
  s_->delt = s_->delt_const;
  require_resolved();
  if (s_->flag_constant_step || !cct_->flag_limit_tstep) return;
  const bool has_e = r_.ebeu != nullptr && r_.ebeu->n > 0;
  const bool has_g = r_.gbeu != nullptr && r_.gbeu->n > 0;
  // With t_end filled in beforehand, an entry the search leaves untouched does not limit the step
  // before the end.
  if (has_e) std::fill(r_.ebeu->t_nextbreak.begin(), r_.ebeu->t_nextbreak.end(), t_end);
  if (has_g) std::fill(r_.gbeu->t_nextbreak.begin(), r_.gbeu->t_nextbreak.end(), t_end);
  if (has_e) ebe_find_nextbreak(r_.ebes, r_.ebes1, r_.ebeu, r_.flags, r_.dp, r_.math_cnst);
  if (has_g) gbe_find_nextbreak(r_.gbes, r_.gbes1, r_.gbeu, r_.flags, r_.dp, r_.math_cnst);
  break_cut();
}

void step_controller::grow() {
  // Runs as soon as an attempt converges, so delt then holds the next size, not the length just
  // taken. With delt 1, factor 1.5 and delt_max 1.2 it becomes 1.2.
  if (s_->method_newton && s_->flag_auto && s_->delt != s_->delt_max)
    s_->delt = std::min(s_->delt_max, s_->delt * s_->fctr_stepinc);
}

void step_controller::next_step(bool adapted, double t_end) {
  s_->delt = std::max(s_->delt_min, adapted ? s_->delt : s_->delt_const);
  // A short step was no choice of the step control: what grows from it is
  // raised to the resolution rather than judged.
  if (cut_ && !error_step_)
    s_->delt = std::max(s_->delt, least_step(s_->time, s_->time + s_->delt));
  require_resolved();
  // Cleared only here: the lines above still need both flags from the last step, while break_cut
  // and land set cut_ for the coming one.
  cut_ = error_step_ = false;
  if (cct_->flag_limit_tstep) break_cut();
  land(t_end);
}

void step_controller::land(double t_end) {
  const double h = s_->delt;
  s_->delt = land_on_end(s_->time, s_->delt, t_end, s_->delt_min, s_->time_epsilon, past_end_);
  // Kept so that attempts recognises this length and gives up on a failed solve instead of raising
  // the step to delt_min.
  short_landing_ = s_->delt < s_->delt_min ? s_->delt : 0.0;
  if (s_->delt < h) cut_ = true;
}

void step_controller::require_resolved() const {
  // A steady-state step the card does not give is the period / ssw_ndiv.
  static const step_keywords from_ndiv = {"the period / ssw_ndiv", "delt_max", "delt_min"};
  if (error_step_)
    return require_resolved_error_step(loop_, s_->time, s_->delt, "trbdf2_tolr", s_->trbdf2_tolr);
  require_resolved_step(loop_, s_->time, s_->delt,
                        s_->ssw_step_from_ndiv == 1 ? from_ndiv : implicit_step_keywords,
                        s_->delt_const, s_->delt_max, s_->delt_min);
}
