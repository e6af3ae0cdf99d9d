// The step control the time loops share: the implicit transient, the
// period of a shooting iteration and the explicit x loops. A loop is a
// class that provides hooks; the controller owns the order in which they
// run (the passes, the retries of a step whose solve failed, the next step
// size with its break times, the landing on t_end), so that the loops only
// say what differs between them.
#ifndef STEP_CONTROLLER_H
#define STEP_CONTROLLER_H

#include <algorithm>
#include <string>

#include "numbers.h"
#include "result_lines.h"
#include "solve_class.h"

class cct_class;
class mat_class;

// The end test of every time loop: t has reached t_end (reached_end), or
// lies within eps of it, the card's own end tolerance (time_epsilon or
// time_epsilon_x), which the runs from 0 end on. From 32 s on a least step
// is longer than the default eps, and reached_end alone decides there.
inline bool loop_at_end(double t, double t_end, double eps) {
  return reached_end(t, t_end) || t_end - t <= eps;
}

// A step that would pass t_end, or end short of it but at the end
// (loop_at_end) and not the same time as it (the loop would end there,
// short), is cut or stretched to end on it, even where that makes it
// shorter than h_min: a step of h_min would carry it past the end, where
// no line is written. A loop already at t_end (within eps) that goes on
// stepping takes h_min.
// past: a length the landed step keeps beyond t_end (see
// step_controller::aim_past_end); its point is still set on t_end.
inline double land_on_end(double time, double h, double t_end, double h_min, double eps,
                          double past = 0) {
  const double end = time + h;
  if (end < t_end && (same_time(end, t_end) || !loop_at_end(end, t_end, eps))) return h;
  const double rest = t_end - time;
  return rest > eps ? rest + past : std::max(h_min, rest + eps);
}

// The end of a step from time whose sum of steps comes to t: t_end itself
// where t is at the end (loop_at_end, the same test that ends the loop),
// so that the last point of every loop lies on t_end and every line due
// there is written; else t. A loop already at t_end keeps its sum.
inline double end_on_t_end(double time, double t, double t_end, double eps) {
  return !loop_at_end(time, t_end, eps) && loop_at_end(t, t_end, eps) ? t_end : t;
}

// The keywords that set a step the step control chose: the constant step
// (the first step, and a step that never changed), the largest step (a
// step held there), else the smallest step, which lets reductions and cuts
// take the step that far down.
struct step_keywords {
  const char* constant;
  const char* largest;
  const char* smallest;
};
const step_keywords implicit_step_keywords = {"delt_const", "delt_max", "delt_min"};
const step_keywords x_step_keywords = {"delt_const_x", "delt_max_x", "delt_min_x"};

// Ends the run of the loop named loop when the step h it would take from
// time is shorter than the least given step (least_given_step), naming the time, the step and the
// keyword of names that sets it (see step_keywords), with its value from
// h_const, h_max and h_min. A step cut to end on a break time or on t_end
// is not judged: it ends on a time the doubles hold.
void require_resolved_step(const char* loop, double time, double h, const step_keywords& names,
                           double h_const, double h_max, double h_min);

// As require_resolved_step for a step the error control asked for: no
// keyword of the step helps there, since a larger step fails the error
// test; the tolerance tol (keyword tol_name) is named instead.
void require_resolved_error_step(const char* loop, double time, double h, const char* tol_name,
                                 double tol);
// The lines of require_resolved_error_step's halt, each ended by a newline,
// with tol_passing, a tolerance that lets the least step pass there, where
// the loop knows one (else 0).
std::string unresolved_error_step_report(const char* loop, double time, double h,
                                         const char* tol_name, double tol, double tol_passing);

// What one pass of a time loop came to.
enum class step_outcome {
  accepted,  // the step is taken: on_accept, then next_step
  rejected,  // the step is not taken: on_reject, then next_step
  event,     // the pass handled something other than a step (a digital event)
  finished,  // the loop has reached its end
};

// The passes of a time loop. H provides
//   void begin_pass(int i);       // counters, progress line, per-pass work
//   step_outcome attempt(int i);  // the step (or event) of the pass
//   bool on_accept();             // true when the accepted point ends the loop
//   void on_reject();
//   void next_step();             // the size of the next attempt
// Returns false when itmax passes did not reach the end.
template <class H>
bool run_passes(int itmax, H& h) {
  for (int i = 0; i < itmax; i++) {
    h.begin_pass(i);
    switch (h.attempt(i)) {
      case step_outcome::finished:
        return true;
      case step_outcome::event:
        continue;
      case step_outcome::accepted:
        if (h.on_accept()) return true;
        break;
      case step_outcome::rejected:
        h.on_reject();
        break;
    }
    h.next_step();
  }
  return false;
}

// Why the solve of an implicit step was given up at its present size.
enum class step_failure {
  fixed_step,           // no step control: the step cannot shrink
  at_delt_min,          // the step is already delt_min
  too_many_reductions,  // the step has been shrunk more than itmax_stepred times
};

// The step control of the implicit integration (transient and shooting
// period): the step size delt in the solve record, its growth after a
// converged step of an automatic method, its reduction and retry after a
// failed one, and the next step's size with the elements' break times.
class step_controller {
 public:
  // loop: the time loop's name in its messages.
  step_controller(const result_records& r, cct_class* cct, mat_class* mat, const char* loop)
      : r_(r), s_(r.solve), cct_(cct), mat_(mat), loop_(loop) {}

  // The first step: delt_const, unless constant_step cut to the first
  // break time the step-limiting elements report before t_end.
  void start_step(double t_end);

  // Attempts the present step until it is taken. H provides
  //   bool attempt();                      // true when the solve converged
  //   void on_failure(step_failure, int);  // the fallback (may halt)
  //   void restore();                      // back to the step's start
  // After a fixed_step or at_delt_min failure the step is taken as the
  // fallback left it; after too_many_reductions the reduction goes on.
  template <class H>
  void attempts(H& h) {
    int stepred = 0;
    for (;;) {
      if (h.attempt()) {
        grow();
        return;
      }
      if (!s_->flag_auto) return h.on_failure(step_failure::fixed_step, stepred);
      // A last step cut below delt_min to land on t_end cannot shrink
      // either: "shrunk" to delt_min it would pass the end.
      if (s_->delt == s_->delt_min || s_->delt == short_landing_)
        return h.on_failure(step_failure::at_delt_min, stepred);
      if (++stepred > s_->itmax_stepred) h.on_failure(step_failure::too_many_reductions, stepred);
      s_->delt = std::max(s_->delt_min, s_->delt * s_->fctr_stepred);
      require_resolved();
      h.restore();
    }
  }

  // The size of the step after an accepted one from time: the adapted
  // step or delt_const, cut to the next break time and to t_end. A step
  // grown from one that a break, a digital event or t_end made short is
  // taken at least at the resolution of the times; a step that the error
  // control asked for (error_control_step) or a reduction left is judged.
  void next_step(bool adapted, double t_end);

  // The present step was cut short to meet a time (a digital event).
  void mark_cut() { cut_ = true; }

  // The present step is the one the error control asked for (asked), or
  // it grew at most as far as the control lets a step grow.
  void error_control_step(bool asked) { error_step_ = asked; }

  // The present step cut to end on t_end (land_on_end).
  void land(double t_end);

  // The shooting period sets its last point on the period's end itself
  // and integrates its last step over the length that aims past beyond it
  // (the card's time_epsilon), as its converged periods always have.
  void aim_past_end(double past) { past_end_ = past; }

  // The length the step control chose for a step of length h: where a
  // break stretched the present step onto it, the length before the
  // stretch, else h.
  double chosen_length(double h) const { return h == stretched_ ? chosen_ : h; }

  // Ends the run when the present step, as the step control chose it, is
  // not resolved at the present time (require_resolved_step, or
  // require_resolved_error_step for a step of the error control).
  void require_resolved() const;

 private:
  const result_records& r_;
  solve_class* s_;
  cct_class* cct_;
  mat_class* mat_;
  const char* loop_;
  // How far past t_end a landed step's length reaches (aim_past_end).
  double past_end_ = 0;
  // The last step when land cut it below delt_min, else 0.
  double short_landing_ = 0;
  // The present step was cut short by a break, t_end or a digital event.
  bool cut_ = false;
  // The present step is the one the error control asked for.
  bool error_step_ = false;
  // A step a break stretched (check_tnext2): its length, and the length
  // the step control chose; 0 for none.
  double stretched_ = 0, chosen_ = 0;

  // A converged Newton step of an automatic method lets the next one grow.
  void grow();
  void break_cut();
};

#endif
