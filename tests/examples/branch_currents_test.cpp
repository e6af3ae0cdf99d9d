// Controlled sources that follow the current of another element (the b of
// cccs and ccvs): a valid branch runs to its closed form, and a b that
// names an element with no current of its own, no element, or the source
// itself is refused before any solve with a message naming the file, the
// line, the element and the keyword.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "examples_util.h"

namespace branch_currents_test_file {

namespace {

using namespace examples_test;

// A 2 V source drives 1 kOhm into node a; the branch from a to ground is
// SENSE (an ammeter, an inductor or a capacitor). F1 mirrors the current
// named by its b, times k = 3, into 500 Ohm at out; the F1 statement is
// line 7 of the file.
std::string mirror(const std::string& sense, const std::string& source, const std::string& solves) {
  return "title: current mirror\n"
         "begin_circuit\n"
         "   refnode 0\n"
         "   eelement type=vsrcdc name=V1 p=in n=0 v=2\n"
         "   eelement type=r name=R1 p=in n=a r=1k\n"
         "   eelement " +
         sense +
         "\n"
         "   " +
         source +
         "\n"
         "   eelement type=r name=R2 p=out n=0 r=500\n"
         "   outvar: vout=nodev_of_out\n"
         "end_circuit\n" +
         solves + "end_cf\n";
}

// A solve section writing vout to out.dat; a transient runs 1 ms in 1 us
// steps, an ac solve writes the magnitude at three frequencies.
std::string solve(const std::string& type) {
  const bool ac = type == "ac";
  return "begin_solve\n   solve_type " + type + "\n" +
         (type == "trns" ? "   method: t_end=1m delt_const=1u\n" : "") +
         (ac ? "   vary_freq from 10 to 1e3 type log n_points 3\n" : "") +
         "   begin_output\n      filename out.dat\n      variables: " +
         (ac ? "mag_of_vout" : "vout") + "\n   end_output\nend_solve\n";
}

const std::string ammeter = "type=ammeter name=AM p=a n=0";
const std::string inductor = "type=l name=L1 p=a n=0 l=1m";
const std::string capacitor = "type=c name=C1 p=a n=0 c=1u";

std::string cccs(const std::string& b) {
  return "eelement type=cccs name=F1 p=0 n=out k=3 b=" + b;
}

struct valid_case {
  const char* what;
  std::string sense, source, solves;
  double vout;  // closed form
};

// The current of the sense branch is V / R1 = 2 mA from a to ground (a
// source's own current runs from p through it to n, -2 mA for V1); the
// source drives k i into out, so vout = k i R2. A capacitor is a 0 V source
// in start-up and carries the same 2 mA there. A ccvs on its own current
// is a 500 Ohm resistor: with the sense branch shorting a to out it lies
// beside R2, and vout = 2 V 250 / 1250.
TEST(BranchCurrents, ValidBranchesRunToTheirClosedForms) {
  const double i = 2.0 / 1e3, k = 3.0, r2 = 500.0;
  const valid_case cases[] = {
      {"ammeter", ammeter, cccs("AM"), solve("dc"), k * i * r2},
      {"inductor in dc", inductor, cccs("L1"), solve("dc"), k * i * r2},
      {"voltage source", ammeter, cccs("V1"), solve("dc"), -k * i * r2},
      {"capacitor in start-up", capacitor, cccs("C1"), solve("startup"), k * i * r2},
      {"ccvs on itself", "type=ammeter name=AM p=a n=out",
       "eelement type=ccvs name=H1 p=out n=0 k=500 b=H1", solve("dc"), 2.0 * 250.0 / 1250.0},
  };
  for (const valid_case& c : cases) {
    SCOPED_TRACE(c.what);
    const rows r = run_rows(mirror(c.sense, c.source, c.solves), "out.dat");
    ASSERT_EQ(r.size(), 1u);
    ASSERT_EQ(r[0].size(), 1u);
    EXPECT_NEAR(r[0][0], c.vout, 1e-6 * std::fabs(c.vout));
  }
}

struct refused_case {
  const char* what;
  std::string sense, source, solves;
  std::vector<std::string> words;
};

// Each ends in torvel with status 1 before a solve: no result file.
TEST(BranchCurrents, BranchWithoutACurrentIsRefusedBeforeSolving) {
  const std::string at = "at line 7 of .tvlaux/cct.in, the copy of ../circuit.in: ";
  const refused_case cases[] = {
      {"resistor",
       "type=r name=RS p=a n=0 r=1k",
       cccs("RS"),
       solve("dc"),
       {"eelement F1: b=RS names no element with a branch current", "RS, of type r,",
        at + "eelement F1, keyword b"}},
      {"no such element",
       ammeter,
       cccs("NOBODY"),
       solve("dc"),
       {"string <NOBODY> not found", at + "eelement F1, keyword b"}},
      {"the source itself",
       ammeter,
       cccs("F1"),
       solve("dc"),
       {"b=F1 names no element with a branch current", "F1 (the element itself), of type cccs",
        at + "eelement F1, keyword b"}},
      {"capacitor in a transient",
       capacitor,
       cccs("C1"),
       solve("trns"),
       {"b=C1 names no element",
        "such as a voltage source,\n   an ammeter or an inductor; C1, of type c, has no current"
        " variable (solve_type trns).",
        at + "eelement F1, keyword b"}},
      // An inductor is an admittance in an ac solve: the kinds named are
      // those that keep a current variable there.
      {"inductor in an ac solve",
       inductor,
       cccs("L1"),
       solve("ac"),
       {"b=L1 names no element",
        "such as a voltage source,\n   an ammeter or a controlled voltage source; L1, of type l,"
        " has no current variable in an ac solve (solve_type ac).",
        at + "eelement F1, keyword b"}},
      {"inductor in start-up",
       inductor,
       cccs("L1"),
       solve("dc") + solve("startup"),
       {"b=L1 names no element", "in a start-up solve (solve_type startup)",
        at + "eelement F1, keyword b"}},
      {"ccvs on a current source",
       "type=isrcdc name=IS p=a n=0 i=1m",
       "eelement type=ccvs name=H1 p=out n=0 k=500 b=IS",
       solve("dc"),
       {"eelement H1: b=IS names no element", "of type isrcdc", at + "eelement H1, keyword b"}},
  };
  for (const refused_case& c : cases) {
    SCOPED_TRACE(c.what);
    run_folder rf;
    const run_result r = run_circuit(rf, mirror(c.sense, c.source, c.solves));
    ASSERT_EQ(r.prepare.exit_status, 0) << r.log();
    EXPECT_EQ(r.torvel.exit_status, 1) << r.log();
    for (const std::string& w : c.words)
      EXPECT_NE(r.torvel.output.find(w), std::string::npos) << w << "\n---\n" << r.log();
    EXPECT_FALSE(rf.exists("run/out.dat")) << r.log();
  }
}

}  // namespace

}  // namespace branch_currents_test_file
