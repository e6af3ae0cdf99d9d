// The run's vector lengths against hand counts of the four electrical and
// control cases, and the AC and x layouts.
#include <gtest/gtest.h>

#include "ac_check.h"
#include "fatal.h"
#include "vector_lengths.h"

namespace vector_lengths_test_file {

namespace {

layout_counts circuit(int e, int g) {
  layout_counts c;
  c.n_ebeu = e;
  c.n_gbeu = g;
  c.nd = 5;  // 4 nodes besides the reference
  c.nc = 7;
  c.aux = 2;
  c.auxs = 3;
  c.locv = 1;
  c.gv = 6;
  c.ga = 4;
  return c;
}

TEST(VectorLengths, ElectricalAndControlCases) {
  struct length_case {
    int e, g, n_solvec, n_solvec_ssw;
  };
  // nodes 4, currents 7, aux 2 (start-up 3), locv 1; control 6 + 4. The
  // start-up auxiliaries are the startup section's alone, the terminal
  // currents and local variables the steady state's.
  const length_case cases[] = {
      {3, 2, 4 + 2 + 6 + 4, 4 + 7 + 2 + 1 + 6 + 4},
      {3, 0, 4 + 2, 4 + 7 + 2 + 1},
      {0, 2, 6 + 4, 6 + 4},
      {0, 0, 0, 0},
  };
  for (const length_case& c : cases) {
    const vector_lengths v = find_vector_lengths(circuit(c.e, c.g));
    EXPECT_EQ(v.n_solvec, c.n_solvec) << c.e << " " << c.g;
    EXPECT_EQ(v.n_solvec_ssw, c.n_solvec_ssw) << c.e << " " << c.g;
    EXPECT_EQ(v.n_solvec_c, 0);
    EXPECT_EQ(v.n_solvec_x, 0);
  }
}

TEST(VectorLengths, AcAndXLayouts) {
  layout_counts c;
  c.nda = 4;
  c.auxa = 2;
  c.gva = 5;
  c.gaa = 1;
  c.xva = 9;
  c.xaa = 3;
  struct ac_case {
    int ea, ga, xa, n;
  };
  const ac_case cases[] = {{1, 1, 0, 3 + 2 + 5 + 1}, {1, 0, 0, 3 + 2},
                           {0, 1, 0, 5 + 1},         {0, 0, 0, 0},
                           {1, 1, 1, 9 + 3},         {0, 0, 2, 9 + 3}};
  for (const ac_case& a : cases) {
    c.n_ebau = a.ea;
    c.n_gbau = a.ga;
    c.n_xbau = a.xa;
    EXPECT_EQ(find_vector_lengths(c).n_solvec_c, a.n) << a.ea << a.ga << a.xa;
  }
  c.x_values = 8;
  EXPECT_EQ(find_vector_lengths(c).n_solvec_x, 0);
  c.n_xbeu = 2;
  EXPECT_EQ(find_vector_lengths(c).n_solvec_x, 8);
}

TEST(VectorLengths, XBlockAcWithOtherAcInstancesHalts) {
  struct kinds {
    int ea, ga, xa;
    bool halts;
  };
  const kinds cases[] = {{1, 0, 1, true}, {0, 1, 1, true}, {0, 0, 1, false}, {1, 1, 0, false}};
  for (const kinds& k : cases) {
    layout_counts c;
    c.n_ebau = k.ea;
    c.n_gbau = k.ga;
    c.n_xbau = k.xa;
    const fatal_result r = run_fatal([&] { check_ac_layout(c); });
    EXPECT_EQ(r.exit_status, k.halts ? 1 : 0);
    EXPECT_EQ(r.output, k.halts ? "main: an ac section cannot hold x-block AC elements together\n"
                                  "  with electrical or control AC elements.\n  Halting...\n"
                                : "");
  }
}

}  // namespace

}  // namespace vector_lengths_test_file
