// Real-parameter copies between the flat instance records and the parameter
// trees of a built fixture circuit, DC and AC, and the halt of the tree walk
// when the destination records are used up.
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "builder_test_util.h"
#include "fatal.h"

namespace parameter_copies_test_file {

namespace {

using namespace builder_test;

// A (rca: rv; DC C1 1n, C2 3n; AC R1 r=rv, R2 500), B (div: ca; DC R1 c=ca,
// R2 3n; no AC part), C (rac: no parameters; DC C1 1n; AC R1 10).
const std::string kCircuit =
    "refnode 0\n"
    "eelement type=rca name=A a=a b=0 rv=4k\n"
    "eelement type=div name=B p=a n=0 ca=5n\n"
    "eelement type=rac name=C p=a n=0\n";

// The leaves' first real parameter, in flat order.
template <class Leaf>
std::vector<double> first_values(const std::vector<Leaf>& leaves) {
  std::vector<double> v;
  for (const Leaf& h : leaves) v.push_back(h.rprm.empty() ? -1 : h.rprm[0]);
  return v;
}

struct built {
  run_folder rf;
  std::unique_ptr<circuit_build> b;
  built() {
    write_circuit(rf, kCircuit, false);
    rf.write("tmpdim.in", tmpdim_text());
    b.reset(new circuit_build);
    b->build();
  }
  cct_class& cct() { return *b->cct; }
};

TEST(ParameterCopies, InstanceValuesReachTheLeavesThroughTheTrees) {
  built w;
  cct_class& c = w.cct();
  w.b->eelu.rprm[0][0] = 8000;  // A's rv
  w.b->eelu.rprm[1][0] = 7e-9;  // B's ca
  c.heelu[2].rprm = {42};       // C's entry has no real parameter: its root keeps this
  c.copy_eelu_to_heelu(w.b->e.eels.get(), &w.b->eelu);
  EXPECT_EQ(c.heelu[0].rprm, (std::vector<double>{8000}));
  EXPECT_EQ(c.heelu[1].rprm, (std::vector<double>{7e-9}));
  EXPECT_EQ(c.heelu[2].rprm, (std::vector<double>{42}));
  c.copy_heelu_to_hebeu(&w.b->eelu, w.b->e.eels.get(), &w.b->ebeu, w.b->e.ebes.get());
  const std::vector<double> want = {1e-9, 3e-9, 7e-9, 3e-9, 1e-9};
  const std::vector<double> got = first_values(c.hebeu);
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-21) << i;

  c.copy_eelu_to_heelu_ac(w.b->e.eels.get(), &w.b->eelu);
  EXPECT_EQ(c.heelu_ac[0].rprm, (std::vector<double>{8000}));
  std::ostringstream trace;  // the AC tree walk reports every node it enters
  std::streambuf* old = std::cout.rdbuf(trace.rdbuf());
  c.copy_heelu_to_hebeu_ac(&w.b->eelu, w.b->e.eels.get(), &w.b->ebau, w.b->e.ebac.get());
  std::cout.rdbuf(old);
  EXPECT_EQ(first_values(c.hebeu_ac), (std::vector<double>{8000, 500, 10}));
}

TEST(ParameterCopies, FlatInstancesAndLeavesCopyBothWays) {
  built w;
  cct_class& c = w.cct();
  ebeu_class& ebeu = w.b->ebeu;
  ebau_class& ebau = w.b->ebau;
  ASSERT_EQ(ebeu.n, 5);
  ASSERT_EQ(ebau.n, 3);
  for (int i = 0; i < ebeu.n; ++i) ebeu.rprm1d[sz(ebeu.ip_rprm1d[sz(i)])] = 10 + i;
  c.copy_ebeu_to_hebeu(c.hebeu.data(), &ebeu, w.b->e.ebes.get());
  EXPECT_EQ(first_values(c.hebeu), (std::vector<double>{10, 11, 12, 13, 14}));
  for (int i = 0; i < ebeu.n; ++i) c.hebeu[sz(i)].rprm[0] = 20 + i;
  c.copy_hebeu_to_ebeu(c.hebeu.data(), &ebeu, w.b->e.ebes.get());
  for (int i = 0; i < ebeu.n; ++i) {
    EXPECT_EQ(ebeu.rprm[sz(i)][0], 20 + i);
    EXPECT_EQ(ebeu.rprm1d[sz(ebeu.ip_rprm1d[sz(i)])], 20 + i);
  }

  for (int i = 0; i < ebau.n; ++i) ebau.rprm1d[sz(ebau.ip_rprm1d[sz(i)])] = 30 + i;
  c.copy_ebeu_to_hebeu_ac(c.hebeu_ac.data(), &ebau, w.b->e.ebac.get());
  EXPECT_EQ(first_values(c.hebeu_ac), (std::vector<double>{30, 31, 32}));
  for (int i = 0; i < ebau.n; ++i) c.hebeu_ac[sz(i)].rprm[0] = 40 + i;
  c.copy_hebeu_to_ebeu_ac(c.hebeu_ac.data(), &ebau, w.b->e.ebac.get());
  for (int i = 0; i < ebau.n; ++i) {
    EXPECT_EQ(ebau.rprm[sz(i)][0], 40 + i);
    EXPECT_EQ(ebau.rprm1d[sz(ebau.ip_rprm1d[sz(i)])], 40 + i);
  }
}

TEST(ParameterCopies, TreeWalkHaltsOnceTheDestinationIsUsedUp) {
  struct halt_case {
    bool ac;
    int n_dst;
    std::string output;
  };
  const halt_case cases[] = {
      {false, 0,
       "copy_from_heelu_to_hebeu: i_hebeu_dst_start=0 is greater than \n"
       "  n_hebeu_dst=0. Halting...\n"},
      // A and B fill all four records; the check before C halts.
      {false, 4,
       "copy_from_heelu_to_hebeu: i_hebeu_dst_start=4 is greater than \n"
       "  n_hebeu_dst=4. Halting...\n"},
      {true, 0,
       "copy_from_heelu_to_hebeu_ac: i_hebeu_ac_dst_start=0 is greater than \n"
       "  n_hebeu_ac_dst=0. Halting...\n"},
  };
  for (const halt_case& h : cases) {
    SCOPED_TRACE(h.output);
    built w;
    cct_class& c = w.cct();
    fatal_result r = run_fatal([&] {
      if (h.ac)
        c.copy_from_heelu_to_hebeu_ac(w.b->e.eels->heels_ac, w.b->e.ebac.get(), c.heelu_ac.data(),
                                      3, c.hebeu_ac.data(), h.n_dst);
      else
        c.copy_from_heelu_to_hebeu(w.b->e.eels->heels, w.b->e.ebes.get(), c.heelu.data(), 3,
                                   c.hebeu.data(), h.n_dst);
    });
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.output, h.output);
  }
}

}  // namespace

}  // namespace parameter_copies_test_file
