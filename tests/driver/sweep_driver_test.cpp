// The sweeps of a dc or startup section with the analysis replaced by a
// recording stand-in: which points are solved, in which order, from which
// solution, and when the automatic sweep gives up.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fatal.h"
#include "mat_class.h"
#include "numbers.h"
#include "solve_class.h"
#include "sweep_driver.h"

namespace sweep_driver_test_file {

namespace {

// A section of one automatic vary_parm statement and a two-entry svec.
struct auto_section {
  std::unique_ptr<solve_class> s{new solve_class()};
  mat_class mat;
  std::vector<double> solved;    // p_auto of every solve
  std::vector<double> start_of;  // svec[0] each solve started from
  std::function<bool(double)> fails = [](double) { return false; };
  int unpacks = 0;

  auto_section(double from, double to, double step, int itmax, bool linear) {
    s->dc = 1;
    s->n_vary_parm = 1;
    s->n_vary_parm_auto = 1;
    s->n_sync_points = 1;
    s->varprm_type = {4};
    s->varprm_from = {from};
    s->varprm_to = {to};
    s->varprm_step = {step};
    s->varprm_step_min = {step / 8};
    s->varprm_step_max = {step * 4};
    s->varprm_factor_red = {0.5};
    s->varprm_factor_inc = {2.0};
    s->varprm_itmax_sweep = {itmax};
    s->method_linear = linear ? 1 : 0;
    mat.n_svec = 2;
    mat.svec = {-1.0, -1.0};
    mat.svec_save = {0.0, 0.0};
  }

  sweep_actions actions() {
    sweep_actions a;
    a.apply_sync = [](int) {};
    a.apply_point = [](int) {};
    a.recompute = [] {};
    a.unpack = [this] { ++unpacks; };
    a.solve = [this] {
      solved.push_back(s->p_auto);
      start_of.push_back(mat.svec[0]);
      const bool bad = fails(s->p_auto);
      s->flag_cnvrg = bad ? 0 : 1;
      mat.svec[0] = bad ? 999.0 : s->p_auto;  // a failed solve leaves garbage
    };
    return a;
  }
  void run() { run_sweeps(s.get(), &mat, actions()); }
};

TEST(AutoSweep, LinearCircuitPointsAndItsLimit) {
  auto_section up(2, 4, 0.5, 6, true);
  up.run();
  EXPECT_EQ(up.solved, (std::vector<double>{2, 2.5, 3, 3.5, 4}));
  // Downward, and a single point when the ends are equal.
  auto_section down(1, 0, 0.25, 500, true);
  down.run();
  EXPECT_EQ(down.solved, (std::vector<double>{1, 0.75, 0.5, 0.25, 0}));
  auto_section one(3, 3, 0.5, 2, true);
  one.run();
  EXPECT_EQ(one.solved, (std::vector<double>{3}));

  // The point count is tested before the end: a sweep whose last point is
  // its itmax_sweep-th one halts as well, and then says so.
  struct limit_case {
    double from, to;
    int itmax;
    const char* added;  // the line after the halt
  };
  const char* const none = "";
  for (const limit_case& c :
       {limit_case{2, 4, 5,
                   "  the count of 5 includes the end point, the last one; itmax_sweep = 6 ends "
                   "the sweep normally.\n"},
        limit_case{2, 4, 4, none}, limit_case{2, 4, 0, none},
        limit_case{3, 3, 1,
                   "  the count of 1 includes the end point, the last one; itmax_sweep = 2 ends "
                   "the sweep normally.\n"},
        limit_case{4, 2, 5,
                   "  the count of 5 includes the end point, the last one; itmax_sweep = 6 ends "
                   "the sweep normally.\n"}}) {
    const fatal_result r = run_fatal([c] {
      auto_section t(c.from, c.to, 0.5, c.itmax, true);
      t.run();
      std::cout << "solved " << t.solved.size() << '\n';
    });
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(
        r.output,
        std::string("main: sweep end not reached in\n  itmax_swp steps. Halting...\n") + c.added)
        << c.from << " to " << c.to << ", itmax " << c.itmax;
  }
}

// Point k of a sweep from `from` by `step`, as the exact sum of the steps
// (the doubles they read as) rounded once: long double holds such a sum of a
// few decimal steps exactly.
double summed(double from, double step, int k) {
  return static_cast<double>(static_cast<long double>(from) +
                             static_cast<long double>(k) * static_cast<long double>(step));
}

TEST(AutoSweep, PointsAreCompensatedSumsAndTheEndIsWithinTheirRounding) {
  // A point within four spacings of the doubles where the sweep lies
  // farthest from zero of p_end is the end point, solved at p_end; a point
  // one spacing farther is not: below p_end it is a point of its own, past
  // it the sweep has ended before it.
  struct end_case {
    const char* what;
    double from, step;  // step < 0: downwards
    int n_points;       // of the sweep to the reached point
    // p_end: end, or with off != 0 the point n_points - 1 reaches moved by
    // off x unit (unit 0: the spacing of the doubles there).
    double end;
    int off;
    double unit;
    bool linear;
    int expect_points;
    bool end_solved;  // the last point solved is p_end itself
  };
  const std::vector<end_case> cases = {
      // The decimal ends that a plain sum misses or only hits by luck.
      {"up 0.1 to 0.3", 0.1, 0.1, 3, 0.3, 0, 0, true, 3, true},
      {"down 0.3 to 0.1", 0.3, -0.1, 3, 0.1, 0, 0, true, 3, true},
      {"up 0 to 1", 0, 0.1, 11, 1, 0, 0, true, 11, true},
      {"down 1 to 0", 1, -0.1, 11, 0, 0, 0, true, 11, true},
      {"adaptive up 0.1 to 0.3", 0.1, 0.1, 3, 0.3, 0, 0, false, 3, true},
      {"adaptive down 1 to 0", 1, -0.1, 11, 0, 0, 0, false, 11, true},
      // Both sides of the bound, from 0 and from far from zero.
      {"p_end 4 below, within", 0.1, 0.1, 3, 0, -4, 0, true, 3, true},
      {"p_end 5 below, beyond", 0.1, 0.1, 3, 0, -5, 0, true, 2, false},
      {"p_end 4 above, within", 0.1, 0.1, 3, 0, 4, 0, true, 3, true},
      {"p_end 5 above, beyond", 0.1, 0.1, 3, 0, 5, 0, true, 3, false},
      {"from 0, p_end 4 below", 0, 0.1, 4, 0, -4, 0, true, 4, true},
      {"from 0, p_end 5 below", 0, 0.1, 4, 0, -5, 0, true, 3, false},
      {"from 1e5, p_end 4 below", 1e5, 0.1, 4, 0, -4, 0, true, 4, true},
      {"from 1e5, p_end 5 below", 1e5, 0.1, 4, 0, -5, 0, true, 3, false},
      {"from 1e5, p_end 5 above", 1e5, 0.1, 4, 0, 5, 0, true, 4, false},
      {"adaptive from 1e5, p_end 4 above", 1e5, 0.1, 4, 0, 4, 0, false, 4, true},
      {"adaptive from 1e5, p_end 5 below", 1e5, 0.1, 4, 0, -5, 0, false, 3, false},
      // Downwards to 0 the sum is rounded where it began: the bound is
      // four spacings at 1, sixteen at 0.25, not four at 0.
      {"down to 0, p_end 16 above, within", 1, -0.25, 5, 0, 16, 0x1p-54, true, 5, true},
      {"down to 0, p_end 17 above, beyond", 1, -0.25, 5, 0, 17, 0x1p-54, true, 4, false},
  };
  for (const end_case& c : cases) {
    const double reached = summed(c.from, c.step, c.n_points - 1);
    const double to =
        c.off == 0 ? c.end : reached + c.off * (c.unit > 0 ? c.unit : time_spacing(reached));
    auto_section t(c.from, to, std::fabs(c.step), 500, c.linear);
    t.s->varprm_factor_inc = {1.0};  // the adaptive sweep holds its step
    t.s->varprm_step_max = {std::fabs(c.step)};
    t.run();
    ASSERT_EQ(t.solved.size(), static_cast<size_t>(c.expect_points)) << c.what;
    for (size_t k = 0; k + 1 < t.solved.size(); ++k)
      EXPECT_EQ(t.solved[k], summed(c.from, c.step, static_cast<int>(k))) << c.what << ", " << k;
    const double last = t.solved.back();
    if (c.end_solved)
      EXPECT_EQ(last, to) << c.what;
    else
      EXPECT_EQ(last, summed(c.from, c.step, c.expect_points - 1)) << c.what;
  }
}

TEST(AutoSweep, AFailedPointIsLeftAndTheSweepGoesOnByTheReducedStep) {
  // The step is held (factor_inc 1) so that only a failure changes it.
  auto_section t(0, 3, 1, 500, false);
  t.s->varprm_factor_inc = {1.0};
  bool failed = false;
  t.fails = [&](double p) {
    if (p == 2 && !failed) return failed = true;
    return false;
  };
  t.run();
  // 2 fails: the sweep goes on from 2 by half the step, starting from the
  // solution of 1; 2 is not solved again.
  EXPECT_EQ(t.solved, (std::vector<double>{0, 1, 2, 2.5, 3}));
  EXPECT_EQ(t.start_of[3], 1.0);
  EXPECT_EQ(t.unpacks, 1);
  EXPECT_EQ(t.s->varprm_step[0], 1.0);  // the nominal step again afterwards
}

TEST(AutoSweep, AFailedFirstPointHandsTheSectionStartOn) {
  auto_section t(0, 1, 1, 500, false);
  t.s->varprm_factor_inc = {1.0};
  t.mat.svec_save = {55.0, 55.0};  // left by another section
  bool failed = false;
  t.fails = [&](double p) {
    if (p == 0 && !failed) return failed = true;
    return false;
  };
  t.run();
  EXPECT_EQ(t.solved, (std::vector<double>{0, 0.5, 1}));
  EXPECT_EQ(t.start_of[1], -1.0);  // the section's own starting solution
}

TEST(TableSweep, PointsInOrderAndTheStoreOfTwoStatements) {
  std::unique_ptr<solve_class> s(new solve_class());
  mat_class mat;
  mat.n_svec = mat.n_svec_max = 1;
  mat.svec = {0.0};
  s->dc = 1;
  s->n_sync_points = 2;
  s->n_vary_parm = 2;
  s->n_vary_parm_points = 4;  // 2 x 2 points
  s->n_vary_parm_slots = 1;
  s->varprm_start = {-1, 0, 0, 2};
  s->varprm_slot = {0, -1, 0, -1};
  s->varprm_save = {1, 0, 1, 0};
  std::vector<std::string> log;
  sweep_actions a;
  a.apply_sync = [&](int k) { log.push_back("sync" + std::to_string(k)); };
  a.apply_point = [&](int j) { log.push_back("point" + std::to_string(j)); };
  a.recompute = [] {};
  a.unpack = [&] { log.push_back("from" + std::to_string(static_cast<int>(mat.svec[0]))); };
  int n = 0;
  a.solve = [&] { mat.svec[0] = 10 * ++n; };
  run_sweeps(s.get(), &mat, a);
  const std::vector<std::string> one = {"point0", "point1", "from10", "point2",
                                        "from10", "point3", "from30"};
  std::vector<std::string> expected = {"sync0"};
  expected.insert(expected.end(), one.begin(), one.end());
  expected.push_back("sync1");
  for (const std::string& w : one)
    expected.push_back(w == "from10" ? "from50" : w == "from30" ? "from70" : w);
  EXPECT_EQ(log, expected);

  // One point without sweep statements: solved once, nothing applied.
  std::unique_ptr<solve_class> single(new solve_class());
  single->startup = 1;
  single->n_sync_points = 1;
  single->n_vary_parm_points = 1;
  log.clear();
  run_sweeps(single.get(), &mat, a);
  EXPECT_EQ(log, (std::vector<std::string>{"sync0"}));
  EXPECT_EQ(n, 9);
}

}  // namespace

}  // namespace sweep_driver_test_file
