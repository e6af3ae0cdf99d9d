// Digital blocks in the analyses: the events of the transient (due blocks
// processed in instance order, changed inputs scheduled), the digital
// passes of a start-up point, and the stability demanded by a dc point.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbe_events.h"
#include "dc_run.h"
#include "fatal.h"
#include "solvec.h"

namespace digital_test_file {

namespace {

using dc_test::dc_run;
using dc_test::write_run;

const dc_test::used_entries kGates{{}, {}, {"and_2", "not"}};

std::string startup_section(const std::string& lines) {
  return "begin_solve\nsolve_type startup\n" + lines + "end_solve\n";
}

// and_2 gates with both inputs tied: U1 a -> b, U2 b -> c, U3 a -> d.
const std::string kChain =
    "delement type=and_2 name=U1 in1=a in2=a out=b\n"
    "delement type=and_2 name=U2 in1=b in2=b out=c\n"
    "delement type=and_2 name=U3 in1=a in2=a out=d\n";

struct DigitalEvents : ::testing::Test {
  run_folder rf;
  std::unique_ptr<dc_run> r;
  int a = 0, b = 0, c = 0, d = 0;
  void SetUp() override {
    write_run(rf, kChain, startup_section(""), kGates);
    r.reset(new dc_run());
    testing::internal::CaptureStdout();
    r->read_section(0);
    testing::internal::GetCapturedStdout();
    const dbeu_class& x = r->run->dbeu;
    a = x.nd[0][0];
    b = x.nd[0][2];
    c = x.nd[1][2];
    d = x.nd[2][2];
  }
};

// Blocks due within the time tolerance share one event; a later block
// sees what an earlier one wrote at the same event.
TEST_F(DigitalEvents, BlocksDueTogetherShareOneEventInInstanceOrder) {
  dbeu_class& x = r->run->dbeu;
  x.val_nd.assign(x.val_nd.size(), 0);
  x.val_nd[static_cast<size_t>(a)] = 1;
  dbeu_dvar_to_l(&x);  // as the time loop does at its start
  x.stable = {0, 0, 0};
  x.tschdl_abs = {1e-6, 1e-6 + 5e-14, 1e-6 + 2e-13};
  const double epsilon = 1e-13;
  dbe_process(r->run->dbes.get(), &x, 1e-6 + epsilon, r->flags.get(), r->dp.get(), &r->mc);
  EXPECT_EQ(x.val_nd[static_cast<size_t>(b)], 1);
  EXPECT_EQ(x.val_nd[static_cast<size_t>(c)], 1);
  EXPECT_EQ(x.val_nd[static_cast<size_t>(d)], 0);  // due later: not processed
  EXPECT_EQ(x.stable, (std::vector<int>{1, 1, 0}));
  // The readers of the changed nodes are marked; U3 reads a, which kept
  // its value.
  EXPECT_EQ(x.flag_inchg, (std::vector<int>{0, 1, 0}));
  EXPECT_FALSE(r->flags->trns || r->flags->process || r->flags->schedule);
  // U2's output already follows its inputs: scheduling settles it, and the
  // pending U3 is not asked again.
  dbe_schedule(r->run->dbes.get(), &x, r->flags.get(), r->dp.get(), &r->mc);
  EXPECT_EQ(x.stable, (std::vector<int>{1, 1, 0}));
  EXPECT_EQ(x.tschdl_abs[2], 1e-6 + 2e-13);
}

// An unknown input: the output's value is kept, its settled flag cleared.
TEST_F(DigitalEvents, UnknownInputsPropagateAsUnknown) {
  dbeu_class& x = r->run->dbeu;
  x.val_nd.assign(x.val_nd.size(), 0);
  x.val_nd[static_cast<size_t>(a)] = 2;
  dbeu_dvar_to_l(&x);
  x.stable = {0, 1, 1};
  x.tschdl_abs = {0.0, 0.0, 0.0};
  dbe_process(r->run->dbes.get(), &x, 1e-13, r->flags.get(), r->dp.get(), &r->mc);
  EXPECT_EQ(x.val_nd[static_cast<size_t>(b)], 2);
  EXPECT_EQ(x.flag_inchg, (std::vector<int>{0, 1, 0}));
}

// A purely digital start-up point: digital passes to a fixed point from
// the section's set value, no linear solve, one dc-form line.
TEST(DigitalPoint, PurelyDigitalStartupRunsNoAnalogSolve) {
  run_folder rf;
  write_run(rf,
            "delement type=not name=U1 in1=a out=b\n"
            "delement type=not name=U2 in1=b out=c\n"
            "outvar: dc dvar_of_c db dvar_of_b\n",
            startup_section("set_dgtl a 1\nbegin_output\nfilename d.dat\nvariables: dc db\n"
                            "end_output\n"),
            kGates);
  dc_run r;
  testing::internal::CaptureStdout();
  r.section(0);
  r.startup();
  r.close();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(r.flags->n_solve_jac, 0);
  EXPECT_EQ(rf.read("d.dat"), "  1   0 \n") << out;
}

// A dc point needs every digital block settled before its passes.
TEST(DigitalPoint, UnsettledBlockHaltsTheDcPoint) {
  run_folder rf;
  write_run(rf, "delement type=not name=U1 in1=a out=b\n", startup_section(""), kGates);
  const fatal_result f = run_fatal([] {
    dc_run r;
    std::streambuf* old = std::cout.rdbuf(nullptr);
    r.section(0);  // the inverter's initial guess leaves an event pending
    std::cout.rdbuf(old);
    r.dc();
  });
  EXPECT_EQ(f.exit_status, 1);
  EXPECT_EQ(f.output,
            "solve_dc: all digital elements must be\n"
            "  in the stable state in DC (1). Halting...\n");
}

}  // namespace

namespace {

// The reset pass after a converged point: a block that allows a reset and
// sees an active edge at its reset input clears its output, in the control
// variables and in the solution vector; the flag is cleared afterwards.
TEST(ResetPass, ActiveEdgeClearsTheIntegrator) {
  run_folder rf;
  write_run(rf,
            "gelement type=const name=K1 y=x k=1 c=1\n"
            "gelement type=const name=K2 y=r k=1 c=1\n"
            "gelement type=intgrtr_reset_1 name=I1 x=x y=y r=r\n",
            startup_section(""), {{}, {"const", "intgrtr_reset_1"}, {}});
  dc_run r;
  testing::internal::CaptureStdout();
  r.section(0);
  testing::internal::GetCapturedStdout();
  run_records& x = *r.run;
  gbeu_class& g = x.gbeu;
  ASSERT_EQ(x.cct->flag_reset, 1);
  const int i = 2;
  const size_t y = static_cast<size_t>(g.vr[i][1]), rr = static_cast<size_t>(g.vr[i][2]);
  g.val_vr[y] = 3.0;
  g.val_vr[rr] = 1.0;                                       // reset input now high
  g.rprm1d[static_cast<size_t>(g.ip_rprm1d[i] + 2)] = 0.0;  // and low at the last point
  const size_t col = static_cast<size_t>(x.mat.offs_gbe) + y;
  x.mat.svec[col] = 3.0;
  treat_reset(r.context().newton());
  EXPECT_EQ(g.val_vr[y], 0.0);
  EXPECT_EQ(x.mat.svec[col], 0.0);
  EXPECT_FALSE(r.flags->reset);
}

}  // namespace

}  // namespace digital_test_file
