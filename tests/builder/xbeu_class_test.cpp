// The x-block expansion on fixture circuits: variable numbering, parameter
// outputs, the evaluation order in passes with its warnings and the
// algebraic-loop flag, circuit-node blocks, the single-driver report, and
// the AC expansion.
#include "xbeu_class.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder_test_util.h"
#include "enum1.h"
#include "fatal.h"
#include "xbau_class.h"

namespace xbeu_class_test_file {

namespace {

using namespace builder_test;

// Names x0 .. x(k-1).
std::vector<std::string> xnames(int k) {
  std::vector<std::string> v;
  for (int i = 0; i < k; ++i) v.push_back("x" + std::to_string(i));
  return v;
}

// A source on x0 and a chain of k gains x0 -> x1 -> ... -> xk.
std::string chain(int k) {
  // Takes k+1 names, x0 to xk. The source is block 0, so gain Gi is block i+1, the offset to apply
  // when reading the expected block indices below.
  std::string s = "xelement type=s name=S out=x0\n";
  for (int i = 0; i < k; ++i)
    s += "xelement type=g name=G" + std::to_string(i) + " in=x" + std::to_string(i) + " out=x" +
         std::to_string(i + 1) + "\n";
  return s;
}

// The circuit must already be written to the run folder when this is constructed, and n_names has
// to cover every x name the block uses. The two name-to-variable arrays start at 9, so an expected
// -1 shows that the expansion wrote it and did not merely leave the entry alone.
struct x_run {
  gdx_run run;
  xbeu_class xbeu;
  xbau_class xbau;
  std::vector<int> to_xbeu, to_xbau;
  explicit x_run(int n_names)
      : run({}, xnames(n_names)),
        to_xbeu(static_cast<size_t>(n_names), 9),
        to_xbau(static_cast<size_t>(n_names), 9) {}
  // Runs only the DC expansion; the AC test calls xbau itself afterwards on the same element
  // records.
  void expand() {
    xbeu.set_values_1(run.xvars.n(), run.xvars.n(), run.libs.xbes.get(), run.libs.xels.get(),
                      &run.xelu, to_xbeu.data(), &run.ov);
  }
};

// Expands in a child process; the child prints the pass count and the flag
// after the expansion, so warnings and results are seen together.
fatal_result expand_and_report(const std::string& block, int n_names) {
  // The folder and circuit are set up in the parent, while loading and expansion run in the child,
  // so a halt there ends only the child and comes back as exit status and output.
  run_folder rf;
  write_circuit(rf, block);
  return run_fatal([n_names] {
    x_run x(n_names);
    x.expand();
    std::cout << "n_pass=" << x.xbeu.n_pass << " loop=" << x.xbeu.flag_x_algebraic_loop << '\n';
  });
}

const std::string kLoopWarning =
    "xbeu_class: ordering failed even after\n  completing 20 passes.\n  Algebraic loop?\n";

TEST(XbeuClass, ChainOfThreeTakesThreePasses) {
  run_folder rf;
  write_circuit(rf, chain(3) + "outvar: o1 y_of_G2 o2 ip_of_G1\n");
  x_run x(4);
  x.expand();
  const xbeu_class& b = x.xbeu;
  ASSERT_EQ(b.n, 4);
  EXPECT_EQ(b.n_vr, 4);
  // Flattened per block: S holds {0}, then G0 {0, 1}, G1 {1, 2} and G2 {2, 3}, input before
  // output.
  EXPECT_EQ(b.vr1d, (std::vector<int>{0, 0, 1, 1, 2, 2, 3}));
  // Indexed by block. The source has no pass and gets -1; each gain waits for the one before it,
  // so passes 0, 1 and 2 hold one block each.
  EXPECT_EQ(b.pass_of, (std::vector<int>{-1, 0, 1, 2}));
  EXPECT_EQ(b.n_pass, 3);
  EXPECT_EQ(b.pass_beu, (std::vector<std::vector<int>>{{1}, {2}, {3}}));
  EXPECT_EQ(b.pass_n_beu, (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(b.flag_x_algebraic_loop, 0);
  EXPECT_EQ(b.flag_cct, 0);
  EXPECT_EQ((std::vector<int>{b.n_src, b.n_eval, b.n_integ, b.n_delay}),
            (std::vector<int>{1, 3, 0, 0}));
  // Readers: x1 is read by G1 only; x3 by nobody.
  EXPECT_EQ(b.ip_rd1d, (std::vector<int>{0, 1, 2, 3, 3}));
  EXPECT_EQ(b.rd1d, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(x.run.ov_of(0), (std::vector<int>{IGL_XVR, 3}));
  // G1 follows two blocks of no and seven integer parameters.
  EXPECT_EQ(x.run.ov_of(1), (std::vector<int>{IGL_IPARMXBE, 7 + 3}));
  // Three gains with seven integer parameters each; the source adds none.
  EXPECT_EQ(b.iprm1d.size(), 21u);
  EXPECT_EQ(b.fh_var_index[1].size(), 1u);
}

TEST(XbeuClass, BlocksReadingOnlyStatesShareThePassInOrder) {
  run_folder rf;
  write_circuit(rf,
                "xelement type=i name=I1 in=x3 out=x0\n"
                "xelement type=g name=G1 in=x0 out=x1\n"
                "xelement type=d name=D1 in=x1 out=x2\n"
                "xelement type=g name=G2 in=x2 out=x3\n");
  x_run x(4);
  x.expand();
  // The four blocks form a ring, but x0 and x2 come from the integrator and the delay and count as
  // known at the start. G1 (block 1) and G2 (block 3) therefore both fit in the first pass, and no
  // loop is flagged.
  EXPECT_EQ(x.xbeu.pass_beu, (std::vector<std::vector<int>>{{1, 3}}));
  EXPECT_EQ(x.xbeu.flag_x_algebraic_loop, 0);
}

TEST(XbeuClass, OrderingLimitsAndWarnings) {
  struct order_case {
    const char* what;
    std::string block;
    int n_names;
    std::string report;
  };
  // The chain cases sit on either side of the limit: twenty gains use exactly 20 passes, one more
  // fails and leaves n_pass at 0. Variables are numbered by first appearance, so i_xbeu_vr=2 in
  // the reports is x2.
  const order_case cases[] = {
      {"chain of twenty completes", chain(20), 21, "n_pass=20 loop=0\n"},
      {"chain of twenty-one", chain(21), 22, kLoopWarning + "n_pass=0 loop=1\n"},
      {"two blocks feeding each other",
       "xelement type=g name=G1 in=x1 out=x2\nxelement type=g name=G2 in=x2 out=x1\n", 3,
       kLoopWarning + "n_pass=0 loop=1\n"},
      {"integrator on an undriven variable", chain(1) + "xelement type=i name=I1 in=x2 out=x3\n", 4,
       "xbeu_class: an input node of an integrator type\n  xbeu has not been visited.\n"
       "  i_xbeu_vr=2\nn_pass=0 loop=1\n"},
      {"delay on an undriven variable", chain(1) + "xelement type=d name=D1 in=x2 out=x3\n", 4,
       "xbeu_class: an input node of a delay type\n  xbeu has not been visited.\n"
       "  i_xbeu_vr=2\nn_pass=0 loop=1\n"},
      {"circuit nodes: no order, no warning",
       chain(2) + "xelement type=c name=C1 p=x2 n=x0 out=x3\n", 4, "n_pass=0 loop=1\n"},
      {"no x blocks", "", 1, "n_pass=0 loop=0\n"},
  };
  for (const order_case& c : cases) {
    SCOPED_TRACE(c.what);
    fatal_result r = expand_and_report(c.block, c.n_names);
    // A failed ordering only warns and sets the flag; the expansion still returns, so the child
    // exits with 0.
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.output, c.report);
  }
}

TEST(XbeuClass, CircuitNodeVariables) {
  run_folder rf;
  write_circuit(rf, chain(1) + "xelement type=c name=C1 p=x1 n=x2 out=x3\n");
  x_run x(4);
  x.expand();
  const xbeu_class& b = x.xbeu;
  EXPECT_EQ(b.flag_cct, 1);
  EXPECT_EQ(b.n_cctvr, 1);  // x2 is new at a circuit-node position; x1 was numbered before
  EXPECT_EQ(b.flag_cctvr, (std::vector<int>{0, 1, 1, 0}));
  // x1 and x2 get positions 0 and 1 among the circuit-node variables, and -1 marks the others.
  // Both are numbered here although n_cctvr counts just the new one.
  EXPECT_EQ(b.i_cctvr, (std::vector<int>{-1, 0, 1, -1}));
  EXPECT_EQ(b.ip_cur1d, (std::vector<int>{0, 0, 0, 1}));
  EXPECT_TRUE(b.pass_beu.empty());
}

TEST(XbeuClass, VariableDrivenTwiceHalts) {
  run_folder rf;
  write_circuit(rf, "xelement type=s name=S1 out=x0\nxelement type=s name=S2 out=x0\n");
  // The object is built inside the child because the expansion itself is expected to halt.
  fatal_result r = run_fatal([] {
    x_run x(1);
    x.expand();
  });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output,
            "An xvar is assigned as an\n   output var for two basic elements!\n"
            "   xbeu_var = 0\n   opvr_xbeu[xbeu_var] = 0\n   Halting...\n");
}

TEST(XbeuClass, OutputOfAnotherKindHalts) {
  run_folder rf;
  write_circuit(rf, chain(1) + "outvar: o1 y_of_G0\n");
  fatal_result r = run_fatal([] {
    x_run x(2);
    // Changes the kind of the first output of library entry 0 after loading but before expansion,
    // since expand() is what checks it. The edit stays in the child's copy.
    x.run.libs.xels->ov_flag[x.run.libs.xels->ov_start[0]] = IGL_VR;
    x.expand();
  });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "xbeu.set_values_1:\n   check output variables (explicit).\n   Halting...\n");
}

TEST(XbauClass, AcPartVariablesAndTwin) {
  run_folder rf;
  write_circuit(rf, chain(2) + "outvar: o1 yac_of_G1\n");
  x_run x(3);
  x.expand();
  x.xbau.set_values_1(3, 3, x.run.libs.xbac.get(), x.run.libs.xels.get(), &x.run.xelu,
                      x.to_xbau.data(), &x.run.ov);
  const xbau_class& a = x.xbau;
  ASSERT_EQ(a.n, 2);
  EXPECT_EQ(a.vr1d, (std::vector<int>{0, 1}));
  // The source has no AC part and each AC gain lists one variable, its output. So x0 has no AC
  // variable, while x1 and x2 become 0 and 1.
  EXPECT_EQ(x.to_xbau, (std::vector<int>{-1, 0, 1}));
  EXPECT_EQ(a.xbau_to_xbeu, (std::vector<int>{1, 2}));
  // Offsets per element: S owns the empty range 0 to 0, G0 owns AC block 0 and G1 owns AC block 1.
  EXPECT_EQ(x.run.xelu.ip_xbau, (std::vector<int>{0, 0, 1, 2}));
  EXPECT_EQ(x.run.ov_ac_of(0)[1], 1);
}

}  // namespace

}  // namespace xbeu_class_test_file
