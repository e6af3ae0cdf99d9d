// The DC operating point through a whole run: the diode point against its
// closed form and an independent simulator, gmin stepping, the failure
// paths of the Newton iteration and the mixed driver, and the start-up
// analysis.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iomanip>
#include <map>
#include <sstream>
#include <string>

#include "dc_run.h"
#include "newton_skeleton.h"
#include "fatal.h"
#include "solution_file.h"

namespace dc_point_test_file {

namespace {

using dc_test::dc_run;
using dc_test::write_run;

const dc_test::used_entries kDiodeEntries{{"vsrcdc", "r", "diode_spice_1"}, {}, {}};

// 5 V through 1 kOhm into a diode_spice_1 with the template's values.
const std::string kDiode =
    "refnode 0\n"
    "eelement type=vsrcdc name=V1 p=in n=0 v=5\n"
    "eelement type=r name=R1 p=in n=a r=1k\n"
    "eelement type=diode_spice_1 name=D1 p=a n=0\n"
    "outvar: va nodev_of_a\n";

// Iterations until the step is far below the closed form's tolerance.
const std::string kTight = "method: chk_spice no chk_delx_all yes delxmax_all 1e-12\n";

std::string dc_section(const std::string& method) {
  return "begin_solve\nsolve_type dc\n" + method +
         "begin_output\nfilename r.dat\nvariables: va\nend_output\nend_solve\n";
}

std::map<std::string, double> reference(const std::string& file) {
  std::ifstream in(std::string(TORVEL_SOURCE_DIR) + "/tests/analyses/fixtures/" + file);
  std::map<std::string, double> values;
  std::string l;
  while (std::getline(in, l)) {
    const size_t eq = l.find(" = ");
    if (l.empty() || l[0] == '#' || eq == std::string::npos) continue;
    values[l.substr(0, eq)] = std::stod(l.substr(eq + 3));
  }
  return values;
}

// The diode voltage of the circuit in closed form: with G = 1/R + gmin and
// A = V/R + Is, vd = A/G - n Vt W(Is/(G n Vt) exp(A/(G n Vt))), W taken in
// its logarithmic form (w + ln w = ln x) because x overflows.
double lambert_vd(double v, double r, double is, double nvt, double gmin) {
  const double g = 1 / r + gmin, a = v / r + is;
  const double ln_x = std::log(is / (g * nvt)) + a / (g * nvt);
  double w = ln_x - std::log(ln_x);
  for (int k = 0; k < 50; k++) w -= (w + std::log(w) - ln_x) / (1 + 1 / w);
  return a / g - nvt * w;
}

std::string run_dc(dc_run& r, int index = 0) {
  testing::internal::CaptureStdout();
  r.section(index);
  r.dc();
  r.close();
  return testing::internal::GetCapturedStdout();
}

TEST(DcPoint, DiodeMatchesClosedFormAndReference) {
  run_folder rf;
  write_run(rf, kDiode, dc_section(kTight), kDiodeEntries);
  dc_run r;
  const std::string out = run_dc(r);
  const ebeu_class& e = r.run->ebeu;
  // Node a is the diode's anode: its first terminal slot.
  const int diode = 2;
  const double vd = e.val_nd[static_cast<size_t>(e.nd[diode][0])];
  const double vt = e.rprm1d[static_cast<size_t>(e.ip_rprm1d[diode] + 17)];
  EXPECT_NEAR(vt, 0.02586418638455146, 1e-15);
  const double exact = lambert_vd(5, 1000, 1e-14, vt, 1e-12);
  EXPECT_NEAR(vd, exact, 1e-9 * exact) << out;
  const std::map<std::string, double> ref = reference("diode_op.ref");
  EXPECT_NEAR(vd, ref.at("v(a)"), 1e-4 * ref.at("v(a)"));
  const double id = e.cur_nd[static_cast<size_t>(e.ip_nd1d[diode])];
  EXPECT_NEAR(id, -ref.at("i(v1)"), 1e-4 * -ref.at("i(v1)"));
  // One result line holding the node voltage.
  std::istringstream line(rf.read("r.dat"));
  double written = 0;
  line >> written;
  EXPECT_NEAR(written, vd, 1e-6 * vd);
}

}  // namespace

namespace {

int count_of(const std::string& text, const std::string& word) {
  int n = 0;
  for (size_t p = text.find(word); p != std::string::npos; p = text.find(word, p + 1)) n++;
  return n;
}

TEST(DcPoint, GminSteppingReachesTheNewtonPoint) {
  run_folder rf;
  write_run(rf, kDiode, dc_section(kTight + "method: itmax_newton_first 1 gmin_step yes\n"),
            kDiodeEntries);
  dc_run r;
  const std::string out = run_dc(r);
  EXPECT_EQ(count_of(out, "gmin_step_dc_1: iter_gmin="), 50) << out;
  EXPECT_NE(out.find("gmin_step_dc_1: iter_gmin=0, gmin_present=0.1\n"), std::string::npos);
  EXPECT_NE(out.find("gmin_step_dc_1: iter_gmin=49, gmin_present=1e-12\n"), std::string::npos)
      << out;
  EXPECT_EQ(r.solve->iter_gmin, -1);
  EXPECT_EQ(r.solve->flag_gmin_done, 1);
  EXPECT_EQ(r.flags->gmin, 1e-12);
  const ebeu_class& e = r.run->ebeu;
  const double vd = e.val_nd[static_cast<size_t>(e.nd[2][0])];
  const double vt = e.rprm1d[static_cast<size_t>(e.ip_rprm1d[2] + 17)];
  const double exact = lambert_vd(5, 1000, 1e-14, vt, 1e-12);
  EXPECT_NEAR(vd, exact, 1e-6 * exact);
  std::istringstream line(rf.read("r.dat"));
  double written = 0;
  line >> written;
  EXPECT_NEAR(written, exact, 1e-6 * exact);
}

// A failed Newton iteration without gmin values halts: no gmin stepping
// means no fallback, never a zero solution written as converged.
TEST(DcPoint, FailedNewtonWithoutGminSteppingHalts) {
  const char* const methods[] = {"method: itmax_newton_first 1 gmin_step no\n",
                                 "method: itmax_newton_first 1 gmin_step yes gmin_npoints 0\n"};
  for (const char* m : methods) {
    run_folder rf;
    write_run(rf, kDiode, dc_section(m), kDiodeEntries);
    const fatal_result f = run_fatal([] {
      dc_run r;
      std::streambuf* old = std::cout.rdbuf(nullptr);
      r.section(0);
      std::cout.rdbuf(old);
      r.dc();
    });
    EXPECT_EQ(f.exit_status, 1) << m;
    EXPECT_EQ(f.output, "solve_dc: N-R did not converge.\n   Halting...\n") << m;
    EXPECT_EQ(rf.read("r.dat"), "") << m;
  }
}

// The Newton iteration alone, from the section's initial solution.
struct DcNewton : ::testing::Test {
  run_folder rf;
  std::unique_ptr<dc_run> r;
  void start(const std::string& method) {
    write_run(rf, kDiode, dc_section(method), kDiodeEntries);
    r.reset(new dc_run());
    testing::internal::CaptureStdout();
    r->section(0);
    testing::internal::GetCapturedStdout();
  }
  void newton() { solve_newton_dc(r->context().newton()); }
};

TEST_F(DcNewton, NoIterationsMeansNoPass) {
  start("method: itmax_newton_first 0\n");
  r->solve->flag_cnvrg = 1;
  const int solves = r->flags->n_solve_jac;
  newton();
  EXPECT_EQ(r->solve->flag_cnvrg, 0);
  EXPECT_EQ(r->flags->n_solve_jac, solves);
}

TEST_F(DcNewton, LineSearchWithoutTrialsFails) {
  start("method: nr_line_search yes itmax_line_search 0\n");
  const std::vector<double> start_point = r->run->mat.svec;
  const int solves = r->flags->n_solve_jac;
  newton();
  EXPECT_EQ(r->solve->flag_cnvrg, 0);
  EXPECT_EQ(r->flags->n_solve_jac, solves + 1);  // one iteration, then the search fails
  EXPECT_EQ(r->run->mat.svec, start_point);
  EXPECT_EQ(r->flags->function_only, 0);
}

TEST_F(DcNewton, LineSearchConverges) {
  start(kTight + "method: nr_line_search yes\n");
  newton();
  EXPECT_EQ(r->solve->flag_cnvrg, 1);
  const ebeu_class& e = r->run->ebeu;
  const double vt = e.rprm1d[static_cast<size_t>(e.ip_rprm1d[2] + 17)];
  const double exact = lambert_vd(5, 1000, 1e-14, vt, 1e-12);
  EXPECT_NEAR(e.val_nd[static_cast<size_t>(e.nd[2][0])], exact, 1e-9 * exact);
}

// Damping scales iterations 0 .. dmp_newt_max of the settings in force.
TEST(NewtonPieces, DampingCoversIterationsUpToTheLimit) {
  solve_class s{};
  mat_class m;
  m.sys.m.nrow = 2;
  struct row {
    int on, iter;
    double factor;
  };
  const row rows[] = {{1, 0, 0.25}, {1, 3, 0.25}, {1, 4, 1.0}, {0, 0, 1.0}};
  for (const row& c : rows) {
    s.newton.dmp_present = c.on;
    s.newton.dmp_k_present = 0.25;
    s.newton.dmp_newt_max_present = 3;
    s.iter_newton = c.iter;
    m.delsvec = {2.0, -4.0};
    newton_damp(&s, &m);
    EXPECT_EQ(m.delsvec, (std::vector<double>{2.0 * c.factor, -4.0 * c.factor})) << c.iter;
  }
}

}  // namespace

namespace {

std::string startup_section(const std::string& method) {
  return "begin_solve\nsolve_type startup\n" + method +
         "begin_output\nfilename s.dat\nvariables: va\nend_output\nend_solve\n";
}

TEST(StartupPoint, WritesOneDcLine) {
  run_folder rf;
  write_run(rf, kDiode, startup_section(""), kDiodeEntries);
  dc_run r;
  testing::internal::CaptureStdout();
  r.section(0);
  r.startup();
  r.close();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(r.solve->flag_cnvrg, 1) << out;
  const std::string text = rf.read("s.dat");
  EXPECT_EQ(count_of(text, "\n"), 1) << text;
  // The result line is the dc form: the value right-aligned in 13.
  const ebeu_class& e = r.run->ebeu;
  std::ostringstream expected;
  expected << std::scientific << std::setprecision(6) << std::setw(13)
           << e.val_nd[static_cast<size_t>(e.nd[2][0])];
  EXPECT_NE(text.find(expected.str()), std::string::npos) << text;
  EXPECT_FALSE(r.flags->startup);
}

TEST(StartupPoint, FailedNewtonHaltsEvenWithGminStepping) {
  run_folder rf;
  write_run(rf, kDiode, startup_section("method: itmax_newton_first 1 gmin_step yes\n"),
            kDiodeEntries);
  const fatal_result f = run_fatal([] {
    dc_run r;
    std::streambuf* old = std::cout.rdbuf(nullptr);
    r.section(0);
    std::cout.rdbuf(old);
    r.startup();
  });
  EXPECT_EQ(f.exit_status, 1);
  EXPECT_EQ(f.output, "solve_startup: N-R did not converge.\n   Halting...\n");
}

}  // namespace

namespace {

// A linear circuit whose source holds a value that is not a number: the
// solution must not be written as a result.
TEST(DcPoint, LinearSolveWithNaNHalts) {
  run_folder rf;
  write_run(rf,
            "refnode 0\n"
            "eelement type=vsrcdc name=V1 p=in n=0 v=5\n"
            "eelement type=r name=R1 p=in n=0 r=1k\n"
            "outvar: vin nodev_of_in\n",
            "begin_solve\nsolve_type dc\nbegin_output\nfilename r.dat\nvariables: vin\n"
            "end_output\nend_solve\n",
            {{"vsrcdc", "r"}, {}, {}});
  const fatal_result f = run_fatal([] {
    dc_run r;
    std::streambuf* old = std::cout.rdbuf(nullptr);
    r.section(0);
    std::cout.rdbuf(old);
    if (r.solve->method_linear != 1) return;
    ebeu_class& e = r.run->ebeu;
    e.rprm1d[static_cast<size_t>(e.ip_rprm1d[0])] = std::nan("");
    r.dc();
  });
  EXPECT_EQ(f.exit_status, 1);
  EXPECT_EQ(f.output, "solve_linear_dc: NaN found!\n  Halting...\n");
  EXPECT_EQ(rf.read("r.dat"), "");
}

// A point reached by gmin stepping is a converged point: the synchronised
// PWM block stores its input there as after a Newton point.
TEST(DcPoint, ConvergedPointsSaveTheModelsHistory) {
  const char* const methods[] = {"", "method: itmax_newton_first 1 gmin_step yes\n"};
  for (const char* m : methods) {
    run_folder rf;
    write_run(rf,
              kDiode +
                  "gelement type=const name=K1 y=s k=0.7 c=1\n"
                  "gelement type=pwm20_2 name=P1 sync=s y=y\n",
              dc_section(m), {{"vsrcdc", "r", "diode_spice_1"}, {"const", "pwm20_2"}, {}});
    dc_run r;
    ASSERT_EQ(r.run->cct->flag_save_history, 1);
    gbeu_class& g = r.run->gbeu;
    const size_t prev = static_cast<size_t>(g.ip_rprm1d[1] + 45);  // the input of the last point
    testing::internal::CaptureStdout();
    r.section(0);
    g.rprm1d[prev] = -99.0;
    r.dc();
    r.close();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(r.solve->flag_cnvrg, 1) << m << out;
    const double input = g.val_vr[static_cast<size_t>(g.vr[1][0])];
    EXPECT_NE(input, 0.0);
    EXPECT_EQ(g.rprm1d[prev], input) << m;
  }
}

}  // namespace

namespace {

// The solver debug dump writes the system of the chosen iteration and ends
// the run, naming the file it writes.
TEST(DcPoint, DebugDumpNamesItsFileAndStops) {
  run_folder rf;
  write_run(rf, kDiode, dc_section("method: wrt_debug_smat yes iter_debug_newton 2\n"),
            kDiodeEntries);
  const fatal_result f = run_fatal([] {
    dc_run r;
    std::streambuf* old = std::cout.rdbuf(nullptr);
    r.section(0);
    std::cout.rdbuf(old);
    r.dc();
  });
  EXPECT_EQ(f.exit_status, 1);
  EXPECT_EQ(f.output,
            "solve_newton_dc: flag_wrt_debug_smat = T\n"
            "solve_newton_dc: flag_wrt_debug_smat = T\n"
            "solve_newton_dc: writing to mat_dc_newt.dat, iter_newton = 1\n");
  for (const char* file :
       {"mat_dc_newt.dat", "rhs_dc_newt.dat", "svec_dc_newt.dat", "delx_dc_newt.dat"})
    EXPECT_TRUE(rf.exists(file)) << file;
  EXPECT_EQ(rf.read("delx_dc_newt.dat").rfind("solve_newton_dc: delsvec\n", 0), 0u);
}

}  // namespace

namespace {

// A section that starts from the previous one needs one; a second section
// starting from the first one's solution file converges at once.
TEST(InitialSolution, PreviousAndFileStarts) {
  run_folder rf;
  write_run(rf, kDiode, "begin_solve\nsolve_type dc\ninitial_sol previous\nend_solve\n",
            kDiodeEntries);
  const fatal_result f = run_fatal([] {
    dc_run r;
    r.section(0);
  });
  EXPECT_EQ(f.exit_status, 1);
  EXPECT_EQ(f.output,
            "mat::set_mat_2: system matrix size is 3 x 3\n"
            "init_sol: previous solution does not exist?\n"
            "   check initial_sol statement. Halting...\n");

  write_run(rf, kDiode,
            dc_section(kTight).substr(0, dc_section(kTight).size() - 10) +
                "begin_output\nfilename sol.dat\nvariables: solution\nend_output\nend_solve\n" +
                "begin_solve\nsolve_type dc\n" + kTight +
                "initial_sol file filename sol.dat\nend_solve\n",
            kDiodeEntries);
  dc_run r;
  testing::internal::CaptureStdout();
  r.section(0);
  r.dc();
  run_records& x = *r.run;
  write_solution(&x.ebeu, &x.dbeu, &x.gbeu, &x.xbeu, r.solve.get(), r.flags.get());
  r.close();
  const std::vector<double> first = x.ebeu.val_nd;
  x.ebeu.val_nd.assign(first.size(), 0.0);
  r.section(1);
  r.dc();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(r.solve->flag_cnvrg, 1);
  EXPECT_LE(r.solve->iter_newton, 2);
  for (size_t k = 0; k < first.size(); k++) EXPECT_NEAR(x.ebeu.val_nd[k], first[k], 1e-6);
}

}  // namespace

namespace {

// The limited update unpacks the old and new iterates and packs the new
// one back: with a control block in the system and no instance that
// limits, it reaches the plain update's point.
TEST(DcPoint, LimitedUpdatePathKeepsThePoint) {
  run_folder rf;
  write_run(rf, kDiode + "gelement type=const name=K1 y=s k=0.7 c=1\n", dc_section(kTight),
            {{"vsrcdc", "r", "diode_spice_1"}, {"const"}, {}});
  double vd[2] = {0, 0}, s[2] = {0, 0};
  for (int limited = 0; limited <= 1; limited++) {
    dc_run r;
    testing::internal::CaptureStdout();
    r.section(0);
    r.run->cct->flag_limit_newton = limited;
    r.dc();
    r.close();
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(r.solve->flag_cnvrg, 1);
    const ebeu_class& e = r.run->ebeu;
    vd[limited] = e.val_nd[static_cast<size_t>(e.nd[2][0])];
    s[limited] = r.run->gbeu.val_vr[0];
  }
  EXPECT_NEAR(vd[1], vd[0], 1e-12);
  EXPECT_EQ(s[1], 0.7);
  EXPECT_EQ(s[0], 0.7);
}

}  // namespace

namespace {

// An automatic sweep shrinks its step after a failed point; at its smallest
// step the point falls back on gmin stepping or halts.
TEST(DcPoint, AutomaticSweepFailures) {
  struct row {
    const char* method;
    double step;
    int exit_status;
    const char* output;
  };
  const row rows[] = {
      {"method: itmax_newton_first 1 gmin_step no\n", 0.1, 0, ""},
      {"method: itmax_newton_first 1 gmin_step no\n", 0.01, 1,
       "solve_dc: did not converge even with the\n   smallest auto step.\n   Halting...\n"},
  };
  for (const row& c : rows) {
    run_folder rf;
    write_run(rf, kDiode, dc_section(c.method), kDiodeEntries);
    const double step = c.step;
    const fatal_result f = run_fatal([step] {
      dc_run r;
      std::streambuf* old = std::cout.rdbuf(nullptr);
      r.section(0);
      std::cout.rdbuf(old);
      solve_class& s = *r.solve;
      s.n_vary_parm = 1;
      s.varprm_type = {4};
      s.varprm_step = {step};
      s.varprm_step_min = {0.01};
      r.dc();
      if (s.flag_cnvrg != 0) std::cout << "converged";
    });
    EXPECT_EQ(f.exit_status, c.exit_status) << c.step;
    EXPECT_EQ(f.output, c.output) << c.step;
    EXPECT_EQ(rf.read("r.dat"), "") << c.step;
  }
}

}  // namespace

namespace {

// A BSIM1 device from the all-zero start: its rows are finite at vds = 0
// and the Newton iteration with its limited updates reaches the point.
TEST(DcPoint, Bsim1FromZeroStartConverges) {
  run_folder rf;
  write_run(rf,
            "refnode 0\n"
            "eelement type=vsrcdc name=V1 p=in n=0 v=5\n"
            "eelement type=vsrcdc name=V2 p=g n=0 v=3\n"
            "eelement type=r name=R1 p=in n=a r=10k\n"
            "eelement type=mos_bsim1_n name=M1 g=g d=a s=0 b=0\n"
            "outvar: va nodev_of_a\n",
            dc_section(kTight), {{"vsrcdc", "r", "mos_bsim1_n"}, {}, {}});
  dc_run r;
  const std::string out = run_dc(r);
  std::istringstream line(rf.read("r.dat"));
  double va = -1;
  line >> va;
  EXPECT_TRUE(std::isfinite(va)) << out;
  EXPECT_GT(va, 0) << out;
  EXPECT_LT(va, 5) << out;
}

}  // namespace

}  // namespace dc_point_test_file
