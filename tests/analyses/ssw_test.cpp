// The steady-state pass, its step solvers and the shooting sensitivities
// on small circuits of the template library: the Jacobian of the pass
// against finite differences of its residual, the shooting matrix against
// finite differences of the period map, and the halts of the step solvers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ebes1_class.h"
#include "ebeu_class.h"
#include "element_pass.h"
#include "enum1.h"
#include "fatal.h"
#include "mat_class.h"
#include "newton_skeleton.h"
#include "newton_ssw.h"
#include "solve_ssw.h"
#include "solvec.h"
#include "ssw_pass.h"
#include "ssw_sens.h"
#include "trns_fixture.h"

namespace ssw_test_file {

namespace {

using trns_test::trns_env;

// A run of an ssw section of circuit, prepared and started from the
// elements' initial guesses, with the shooting work allocated.
struct ssw_env : trns_env {
  ssw_env(const std::string& circuit, const std::string& method,
          const std::vector<std::string>& ece, const std::vector<std::string>& gce = {})
      : trns_env(circuit,
                 "solve_type ssw\nmethod: " + method +
                     "\nbegin_output\nfilename out.dat\nvariables: vout\nend_output\n",
                 ece, gce) {
    initial_solution();
    mat().ssw_allocate_2();
    solve->use_be = solve->flag_back_euler;
    solve->use_trz = solve->flag_trapezoidal;
  }
  mat_class& mat() { return run->mat; }
  newton_records records() { return context().newton(); }
  // The residual and Jacobian of the present svec at the end of a step of
  // delt from svec_hist1.
  void assemble() {
    const newton_records n = records();
    solve->find_trns_constants();
    dcmp_solvec(n.ebes, n.ebeu, n.gbeu, n.mat, n.cct, n.solve);
    form_jac_rhs_ssw_trns(n);
    add_ssw_trns_terms(n.ebeu, n.gbeu, n.solve, n.mat);
  }
  // x(T) of one shooting period from start state x, the rest of the
  // solution at t_start (the trapezoidal rule's start derivatives among
  // it) as base holds it.
  std::vector<double> period_end(const std::vector<double>& x, const std::vector<double>& base) {
    mat_class& m = mat();
    std::copy(base.begin(), base.end(), m.svec.begin());
    m.ssw_x = x;
    ssw_begin_period(&m);
    std::streambuf* old = std::cout.rdbuf(nullptr);
    solve_ssw_1(false, context());
    std::cout.rdbuf(old);
    std::vector<double> end(x.size());
    for (size_t j = 0; j < x.size(); j++) end[j] = m.svec[m.ssw_state_col[j]];
    return end;
  }
};

// The Jacobian of the pass against central differences of its residual,
// column by column, at a point away from zero and from the step's start.
void expect_jacobian_matches_differences(ssw_env& e) {
  mat_class& m = e.mat();
  const int n = m.n_svec;
  for (int c = 0; c < n; c++) {
    m.svec[c] = 0.3 + 0.1 * c;
    m.svec_hist1[c] = 0.2 - 0.05 * c;
  }
  e.solve->delt = 1e-4;
  e.solve->iter_trns_cur = 1;
  e.assemble();
  std::vector<std::vector<double>> jac(n, std::vector<double>(n, 0.0));
  for (int k = 0; k < m.sys.m.nnz; k++) jac[m.sys.m.row[k]][m.sys.m.col[k]] += m.sys.m.val[k];
  for (int c = 0; c < n; c++) {
    const double x = m.svec[c], h = 1e-6 * std::max(1.0, std::fabs(x));
    m.svec[c] = x + h;
    e.assemble();
    const std::vector<double> up(m.sys.rhs.begin(), m.sys.rhs.begin() + n);
    m.svec[c] = x - h;
    e.assemble();
    m.svec[c] = x;
    for (int r = 0; r < n; r++) {
      const double fd = (up[r] - m.sys.rhs[r]) / (2 * h);
      EXPECT_NEAR(jac[r][c], fd, 1e-6 * std::max(1.0, std::fabs(fd)))
          << "row " << r << ", column " << c;
    }
  }
}

const char* kMotor =
    "refnode 0\n"
    "eelement type=vsrcdc name=V1 p=p n=0 v=10\n"
    "eelement type=dcmc name=M1 p=p n=0 w=w tl=%TL%\n"
    "gelement type=multscl name=G1 x=w y=wk k=1\n"
    "outvar: vout=nodev_of_p\n";

std::string motor(const std::string& tl) {
  std::string c = kMotor;
  c.replace(c.find("%TL%"), 4, tl);
  return c;
}

// The machine's armature equation depends on ia directly and through d/dt
// (one shared entry); with tl = w its speed equation depends on w twice
// directly and once through d/dt. Both ways each dependency counts once.
TEST(SswPass, JacobianEqualsDifferencesWithSharedEntries) {
  struct jac_case {
    const char* label;
    std::string circuit;
    std::vector<std::string> gce;
    const char* method;
  };
  const jac_case cases[] = {
      {"load from a block, back Euler",
       motor("tl") + "gelement type=const name=K1 y=tl c=0.5\n",
       {"const", "multscl"},
       "ssw_period=1m back_euler=yes"},
      {"load on the speed, back Euler", motor("w"), {"multscl"}, "ssw_period=1m back_euler=yes"},
      {"load on the speed, trapezoidal", motor("w"), {"multscl"}, "ssw_period=1m trapezoidal=yes"},
  };
  for (const jac_case& c : cases) {
    SCOPED_TRACE(c.label);
    ssw_env e(c.circuit, c.method, {"vsrcdc", "dcmc"}, c.gce);
    expect_jacobian_matches_differences(e);
  }
}

// The shooting matrix I - S of one period against central differences of
// the period map, with the rest of the solution at t_start (the trapezoidal
// rule's start derivatives among it) held as base holds it: an RLC circuit
// driven by a sine, and an open-loop buck whose clock-driven switch and
// exponential diode make the map nonlinear and switched (the switching
// instants are set by the clock alone, so the map stays smooth). Every term
// of the recursion and of the derivative sensitivities enters these
// matrices; a term dropped or taken at the wrong point moves entries far
// beyond the tolerance.
TEST(SswSensitivities, ShootingMatrixEqualsDifferencesOfThePeriodMap) {
  struct period_case {
    const char* label;
    std::string circuit;
    std::vector<std::string> ece;
    std::string method;
    std::vector<double> x0;     // the start state
    std::vector<double> scale;  // the size of each state
    double rel_step;            // of the differences, relative to the state
  };
  const std::string rlc =
      "refnode 0\n"
      "eelement type=vsrcac name=V1 p=in n=0 v_peak=1 f=1k\n"
      "eelement type=r name=R1 p=in n=a r=10\n"
      "eelement type=l name=L1 p=a n=out l=1m\n"
      "eelement type=c name=C1 p=out n=0 c=10u\n"
      "eelement type=r name=R2 p=out n=0 r=100\n"
      "outvar: vout=nodev_of_out\n";
  const std::string buck =
      "refnode 0\n"
      "eelement type=vsrcdc name=VIN p=in n=0 v=24\n"
      "eelement type=clock name=VG p=gate n=0 t_a=5u t_b=5u level_a=1 level_b=0"
      " t_rise=10n t_fall=10n\n"
      "eelement type=switch_e name=S1 p=in n=sw cp=gate cn=0 r_on=10m r_off=1M g_high=1\n"
      "eelement type=diode name=D1 p=0 n=sw is=1e-14 n_em=1 vt=25.85m\n"
      "eelement type=l name=L1 p=sw n=out l=100u\n"
      "eelement type=c name=C1 p=out n=0 c=100u\n"
      "eelement type=r name=RL p=out n=0 r=5\n"
      "outvar: vout=nodev_of_out\n";
  const std::vector<std::string> rlc_ece = {"vsrcac", "r", "l", "c"},
                                 buck_ece = {"vsrcdc", "clock", "switch_e", "diode", "l", "c", "r"};
  // The states: the inductor current and the capacitor's charge at each
  // terminal. The RLC's entries are compared as they are, the buck's scaled
  // to the sizes of its states near its steady state (2.3 A, 11.8 V).
  const std::vector<double> rlc_x0 = {1e-6, 2e-6, 3e-6}, rlc_scale = {1, 1, 1},
                            buck_x0 = {2.3, 1.18e-3, -1.18e-3}, buck_scale = {2.3, 1.2e-3, 1.2e-3};
  const period_case cases[] = {
      {"RLC, back Euler", rlc, rlc_ece, "ssw_period=1m ssw_ndiv=50 back_euler=yes", rlc_x0,
       rlc_scale, 1e-3},
      {"RLC, trapezoidal", rlc, rlc_ece, "ssw_period=1m ssw_ndiv=50 trapezoidal=yes", rlc_x0,
       rlc_scale, 1e-3},
      {"buck, back Euler", buck, buck_ece, "ssw_period=10u delt_const=50n back_euler=yes", buck_x0,
       buck_scale, 1e-6},
      {"buck, trapezoidal", buck, buck_ece, "ssw_period=10u delt_const=50n trapezoidal=yes",
       buck_x0, buck_scale, 1e-6},
  };
  for (const period_case& c : cases) {
    SCOPED_TRACE(c.label);
    ssw_env e(c.circuit, c.method, c.ece);
    mat_class& m = e.mat();
    const size_t n = static_cast<size_t>(m.n_ssw_state);
    ASSERT_EQ(n, c.x0.size());  // the inductor current and the two charges
    const std::vector<double> base(m.svec.begin(), m.svec.begin() + m.n_svec);
    e.period_end(c.x0, base);
    std::vector<std::vector<double>> ssw_mat(n, std::vector<double>(n));
    for (size_t l = 0; l < n; l++)
      for (size_t k = 0; k < n; k++) ssw_mat[l][k] = m.ssw_mat[l][k];
    for (size_t k = 0; k < n; k++) {
      const double h = c.rel_step * std::max(1e-6, std::fabs(c.x0[k]));
      std::vector<double> x = c.x0;
      x[k] += h;
      const std::vector<double> up = e.period_end(x, base);
      x[k] = c.x0[k] - h;
      const std::vector<double> down = e.period_end(x, base);
      // Entries compared in the states' scales, where they are of order 1.
      for (size_t l = 0; l < n; l++) {
        const double fd = (l == k ? 1.0 : 0.0) - (up[l] - down[l]) / (2 * h);
        const double to_scale = c.scale[k] / c.scale[l];
        EXPECT_NEAR(ssw_mat[l][k] * to_scale, fd * to_scale, 1e-6)
            << "row " << l << ", column " << k << ": " << ssw_mat[l][k] << " against " << fd;
      }
    }
  }
}

// The RC (tau = 1 ms) driven by a clock of period 1 ms whose corners lie on
// the step grid (h = 10 us), backward Euler: the result file holds one
// period equal to the periodic solution of v(k+1) = (v(k) + a u(k+1)) /
// (1 + a), a = h/tau.
TEST(SswShooting, SquareWaveRcEqualsThePeriodicClosedForm) {
  ssw_env e(
      "refnode 0\n"
      "eelement type=clock name=V1 p=in n=0 t_a=0.5m t_b=0.5m level_a=1 level_b=0"
      " t_rise=10u t_fall=10u\n"
      "eelement type=r name=R1 p=in n=out r=1k\n"
      "eelement type=c name=C1 p=out n=0 c=1u\n"
      "outvar: vout=nodev_of_out\n",
      "ssw_period=1m back_euler=yes ssw_chk_rhs2=yes ssw_chk_spice=no", {"clock", "r", "c"});
  testing::internal::CaptureStdout();
  const bool converged = solve_ssw(e.context());
  const std::string log = testing::internal::GetCapturedStdout();
  for (auto& os : e.solve->out_stream) os.close();
  EXPECT_TRUE(converged) << log;
  auto u = [](int k) { return k >= 1 && k <= 50 ? 1.0 : 0.0; };
  const double a = 0.01;
  double c = 0;  // one period from 0
  for (int k = 1; k <= 100; k++) c = (c + a * u(k)) / (1 + a);
  double v = c / (1 - std::pow(1 / (1 + a), 100));
  const std::vector<std::vector<double>> rows = e.table("out.dat");
  ASSERT_EQ(rows.size(), 101u) << log;
  for (int k = 0; k <= 100; k++) {
    if (k > 0) v = (v + a * u(k)) / (1 + a);
    EXPECT_NEAR(rows[k][0], 1e-5 * k, 1e-15);
    EXPECT_NEAR(rows[k][1], v, 1e-9) << "k = " << k;
  }
}

// The derivative sensitivities of one model pass against the circuit's own
// derivatives, with every sensitivity entry distinct: the inductor's
// i' = (v_a - v_b) / L gives (S[a] - S[b]) / L; a charge q at a terminal
// of the capacitor or of the diode q' = i_U - f_U (the terminal current less
// the element's other current, none for the capacitor) gives S[i_U] less
// the model's df_U/dv times S[v] (the diode's conductance, is / vt at 0 V).
TEST(SswSensitivities, DerivativeSensitivitiesEqualTheCircuitsDerivatives) {
  const double inductance = 2e-3;
  ssw_env e(
      "refnode 0\n"
      "eelement type=vsrcdc name=V1 p=in n=0 v=1\n"
      "eelement type=r name=R1 p=in n=a r=1\n"
      "eelement type=l name=L1 p=a n=b l=2m\n"
      "eelement type=c name=C1 p=b n=c c=3u\n"
      "eelement type=r name=R2 p=c n=0 r=5\n"
      "eelement type=diode_spice_1 name=D1 p=c n=0 is=1m cjo=10p\n"
      "outvar: vout=nodev_of_c\n",
      "ssw_period=1m trapezoidal=yes", {"vsrcdc", "r", "l", "c", "diode_spice_1"});
  mat_class& m = e.mat();
  const ebeu_class& u = e.run->ebeu;
  ASSERT_EQ(u.n, 6);  // in statement order
  const int n = m.n_ssw_state;
  ASSERT_EQ(n, 5);  // the inductor current, two charges of each capacitance
  ssw_begin_period(&m);
  for (size_t k = 0; k < m.ssw_sens.size(); k++) m.ssw_sens[k] = std::sin(1.0 + 0.7 * k);
  e.solve->find_trns_constants();
  find_ssw_trz_1(e.records());
  auto sens = [&](int l, int col) { return col < 0 ? 0.0 : m.ssw_sens[m.ssw_sens_offs[l] + col]; };
  auto node_col = [&](int i, int k) {
    return m.column_of(IGL_NV, u.nd1d[u.ip_nd1d[i] + k], m.ebeu_ref_node);
  };
  std::vector<std::vector<double>> want(n, std::vector<double>(n, 0.0));
  for (int s = 0; s < n; s++) {
    if (m.ssw_state_flag[s] != IGL_EAUX) continue;
    for (int l = 0; l < n; l++)
      want[s][l] = (sens(l, node_col(2, 0)) - sens(l, node_col(2, 1))) / inductance;
  }
  const ebes1_class& diode = e.ejac[static_cast<size_t>(u.i_ebes[5])];
  const double vt = 8.617333e-5 * 300.15;  // kT/q at the default temperature
  EXPECT_NEAR(diode.dfdv[0][0], 1e-3 / vt, 1e-3 / vt * 1e-3);
  for (int i : {3, 5})
    for (int j = 0; j < 2; j++) {
      const int f = u.ip_f[i] + j;
      const int s = m.ssw_col_to_state[m.offs_locv + m.func_locv[f]];
      for (int l = 0; l < n; l++) {
        want[s][l] = sens(l, m.offs_ndcur + u.kcl_index[m.func_nd[f]]);
        if (i == 5)
          want[s][l] -= diode.dfdv[j][0] * sens(l, node_col(5, 0)) +
                        diode.dfdv[j][1] * sens(l, node_col(5, 1));
      }
    }
  for (int s = 0; s < n; s++)
    for (int c = 0; c < n; c++)
      EXPECT_NEAR(m.ssw_ddt_sens[static_cast<size_t>(s)][c], want[s][c],
                  1e-12 * std::max(1.0, std::fabs(want[s][c])))
          << "state " << s << ", start state " << c;
}

// A linear step whose solution holds a value that is not a number halts
// instead of handing it to the result files and the shooting matrix.
TEST(SswSteps, LinearStepHaltsOnNaN) {
  ssw_env e(
      "refnode 0\n"
      "eelement type=vsrcdc name=V1 p=in n=0 v=1\n"
      "eelement type=r name=R1 p=in n=out r=1k\n"
      "eelement type=c name=C1 p=out n=0 c=1u\n"
      "outvar: vout=nodev_of_out\n",
      "ssw_period=1m back_euler=yes", {"vsrcdc", "r", "c"});
  mat_class& m = e.mat();
  std::copy(m.svec.begin(), m.svec.begin() + m.n_svec, m.svec_hist1.begin());
  m.svec_hist1[m.ssw_state_col[0]] = std::numeric_limits<double>::quiet_NaN();
  e.solve->delt = 1e-5;
  e.solve->iter_trns_cur = 0;
  e.solve->find_trns_constants();
  const fatal_result r = run_fatal([&] { solve_linear_ssw_trns(e.records()); });
  EXPECT_EQ(r.exit_status, 1);
  const std::string tail = "solve_linear_ssw_trns: NaN found!\n  Halting...\n";
  ASSERT_GE(r.output.size(), tail.size()) << r.output;
  EXPECT_EQ(r.output.substr(r.output.size() - tail.size()), tail);
}

}  // namespace

}  // namespace ssw_test_file
