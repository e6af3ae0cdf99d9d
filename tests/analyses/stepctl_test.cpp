// The step controller on its own: which step sizes an implicit step is
// retried with, which fallback is asked for, when a step is taken, and the
// order in which the passes of a time loop call their hooks.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "numbers.h"
#include "solve_class.h"
#include "step_controller.h"

namespace {

// A step whose solve fails `failures` times before it converges; records
// the sizes it was attempted with and the fallbacks asked for.
struct scripted_step {
  solve_class* s;
  int failures;
  std::vector<double> sizes;
  std::vector<std::string> fallbacks;
  int restores = 0;

  bool attempt() {
    sizes.push_back(s->delt);
    return failures-- <= 0;
  }
  void on_failure(step_failure f, int stepred) {
    const char* name = f == step_failure::fixed_step    ? "fixed"
                       : f == step_failure::at_delt_min ? "delt_min"
                                                        : "reductions";
    fallbacks.push_back(std::string(name) + "@" + std::to_string(stepred));
  }
  void restore() { restores++; }
};

std::unique_ptr<solve_class> newton_solve(int automatic) {
  auto s = std::unique_ptr<solve_class>(new solve_class());
  s->method_newton = 1;
  s->method_linear = 0;
  s->flag_auto = automatic;
  s->delt = 1.0;
  s->delt_min = 0.25;
  s->delt_max = 4.0;
  s->fctr_stepred = 0.5;
  s->fctr_stepinc = 1.5;
  s->itmax_stepred = 20;
  return s;
}

struct retry_case {
  const char* name;
  int automatic, failures, itmax_stepred;
  std::vector<double> sizes;           // the sizes attempted, in order
  std::vector<std::string> fallbacks;  // the fallbacks asked for
  double delt_after;                   // the size left for the next step
};

TEST(StepController, RetriesShrinkOnlyAnAutomaticStepAndFallBackWhereItCannot) {
  const std::vector<retry_case> cases = {
      // A converged step of an automatic method lets the next one grow.
      {"converges", 1, 0, 20, {1.0}, {}, 1.5},
      // A fixed-step method never shrinks: the fallback takes the step.
      {"fixed step", 0, 5, 20, {1.0}, {"fixed@0"}, 1.0},
      // Halved down to delt_min, then the fallback at delt_min takes it.
      {"down to delt_min", 1, 5, 20, {1.0, 0.5, 0.25}, {"delt_min@2"}, 0.25},
      // One reduction too many asks for the fallback and shrinks all the
      // same; the step then converges and grows.
      {"too many reductions", 1, 1, 0, {1.0, 0.5}, {"reductions@1"}, 0.75},
  };
  for (const retry_case& c : cases) {
    auto s = newton_solve(c.automatic);
    s->itmax_stepred = c.itmax_stepred;
    result_records r;
    r.solve = s.get();
    step_controller ctl(r, nullptr, nullptr, "test_loop");
    scripted_step h{s.get(), c.failures, {}, {}};
    ctl.attempts(h);
    EXPECT_EQ(h.sizes, c.sizes) << c.name;
    EXPECT_EQ(h.fallbacks, c.fallbacks) << c.name;
    EXPECT_EQ(h.restores, static_cast<int>(c.sizes.size()) - 1) << c.name;
    EXPECT_EQ(s->delt, c.delt_after) << c.name;
  }
}

TEST(StepController, AGrownStepStopsAtDeltMax) {
  auto s = newton_solve(1);
  s->delt = 3.0;
  result_records r;
  r.solve = s.get();
  step_controller ctl(r, nullptr, nullptr, "test_loop");
  scripted_step h{s.get(), 0, {}, {}};
  ctl.attempts(h);
  EXPECT_EQ(s->delt, 4.0);
}

TEST(StepController, TheLastStepEndsOnTheEndEvenBelowTheSmallestStep) {
  // Before the end the step stays; across it the step ends on it.
  EXPECT_EQ(land_on_end(0.0, 0.25, 1.0, 0.01, 1e-3), 0.25);
  EXPECT_DOUBLE_EQ(land_on_end(0.9, 0.25, 1.0, 0.01, 1e-3), 0.1);
  // Less than the smallest step left: a step of h_min would end past the
  // end, where no line is written.
  EXPECT_DOUBLE_EQ(land_on_end(0.9921875, 0.25, 1.0, 0.01, 1e-3), 0.0078125);
  // A period that keeps its length past the end (aim_past_end).
  EXPECT_DOUBLE_EQ(land_on_end(0.9, 0.25, 1.0, 0.01, 1e-3, 1e-3), 0.1 + 1e-3);
  // Already at the end: the smallest step, not a step of eps.
  EXPECT_EQ(land_on_end(1.0, 0.25, 1.0, 0.01, 1e-3), 0.01);
  // A step ending less than a least given step short of the end (the loop
  // would end there, short) is stretched to it; one ending the same time
  // as the end, or a least given step or more short, stays. From 1e4 s
  // (2^-39 s apart), and across 1024 s, where half spacings below it
  // leave a step 4.5 spacings of the end short.
  const double t = 1e4, d = std::ldexp(1.0, -39), end = t + 1e-6;
  EXPECT_EQ(land_on_end(t, (end - t) - 5 * d, end, 1e-9, 1e-13), (end - t) - 5 * d);
  EXPECT_EQ(land_on_end(t, (end - t) - 4 * d, end, 1e-9, 1e-13), (end - t) - 4 * d);
  const double D = std::ldexp(1.0, -42), t2 = 1024 - 1e-6, end2 = 1024 + 4 * D;
  const double h2 = (1024 - D / 2) - t2;
  EXPECT_EQ(land_on_end(t2, h2, end2, 1e-9, 1e-13), end2 - t2);
}

// A last step cut below delt_min to land on t_end is not "reduced" to
// delt_min when its solve fails (that would carry it past the end): it
// fails as a step at delt_min does.
TEST(StepController, AShortLastStepFailsAsASmallestStep) {
  auto s = newton_solve(1);
  s->time = 0.9;
  s->time_epsilon = 1e-3;
  result_records r;
  r.solve = s.get();
  step_controller ctl(r, nullptr, nullptr, "test_loop");
  ctl.land(1.0);
  EXPECT_DOUBLE_EQ(s->delt, 0.1);
  scripted_step h{s.get(), 1, {}, {}};
  ctl.attempts(h);
  EXPECT_EQ(h.sizes.size(), 1u);
  EXPECT_EQ(h.fallbacks, std::vector<std::string>{"delt_min@0"});
}

// A time loop that records the hooks it sees; the outcomes of its passes
// are given.
struct scripted_loop {
  std::vector<step_outcome> outcomes;
  size_t pass = 0;
  int accepts_to_end = 1000;
  std::string calls;

  void begin_pass(int i) { calls += "b" + std::to_string(i); }
  step_outcome attempt(int) {
    calls += "a";
    return outcomes.at(pass++ % outcomes.size());
  }
  bool on_accept() {
    calls += "A";
    return --accepts_to_end == 0;
  }
  void on_reject() { calls += "R"; }
  void next_step() { calls += "n "; }
};

TEST(StepController, PassesCallTheHooksInOrderAndStopAtTheEndOrTheLimit) {
  {
    // An accepted step and a rejected one each get a new size; an event
    // does not.
    scripted_loop l;
    l.outcomes = {step_outcome::accepted, step_outcome::rejected, step_outcome::event};
    EXPECT_FALSE(run_passes(3, l));
    EXPECT_EQ(l.calls, "b0aAn b1aRn b2a");
  }
  {
    // The accepted point that ends the loop gets no new size.
    scripted_loop l;
    l.outcomes = {step_outcome::accepted};
    l.accepts_to_end = 2;
    EXPECT_TRUE(run_passes(10, l));
    EXPECT_EQ(l.calls, "b0aAn b1aA");
  }
  {
    // A finished pass ends the loop at once.
    scripted_loop l;
    l.outcomes = {step_outcome::finished};
    EXPECT_TRUE(run_passes(10, l));
    EXPECT_EQ(l.calls, "b0a");
  }
  {
    // No pass at all: the end is not reached.
    scripted_loop l;
    l.outcomes = {step_outcome::accepted};
    EXPECT_FALSE(run_passes(0, l));
    EXPECT_EQ(l.calls, "");
  }
}

}  // namespace
