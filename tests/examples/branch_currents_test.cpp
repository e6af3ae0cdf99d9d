// Controlled sources that follow the current of another element (the b of
// cccs and ccvs): a valid branch runs to its closed form, and a b that
// names an element with no current of its own, no element, or the source
// itself is refused before any solve with a message naming the file, the
// line, the element and the keyword.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "examples_util.h"

namespace branch_currents_test_file {

namespace {

using namespace examples_test;

// A 2 V source drives 1 kOhm into node a; the branch from a to ground is
// SENSE (an ammeter, an inductor or a capacitor). F1 mirrors the current
// named by its b, times k = 3, into 500 Ohm at out; the F1 statement is
// line 7 of the file. vout is an AC output where the solves are ac.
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
         "   outvar: vout=nodev_" +
         (solves.find("solve_type ac") != std::string::npos ? "ac_" : "") +
         "of_out\n"
         "end_circuit\n" +
         solves + "end_cf\n";
}

// A solve section writing vout to out.dat; a transient runs 1 ms in 1 us
// steps, a steady state a period of 50 us in 100 ns steps, an ac solve
// writes the magnitude at three frequencies.
std::string solve(const std::string& type) {
  const bool ac = type == "ac";
  return "begin_solve\n   solve_type " + type + "\n" +
         (type == "trns" ? "   method: t_end=1m delt_const=1u\n" : "") +
         (type == "ssw" ? "   method: ssw_period=50u delt_const=100n trapezoidal=yes\n" : "") +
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

// Library entries a case adds to a copy of the shipped library: the text
// appended to a library file, and for an ece its list line.
typedef std::vector<std::pair<std::string, std::string>> additions;

// Elements with several controlling branches: the shipped templates of a
// current source of five currents and a voltage source of two, each in an
// entry of its own.
std::string several_branches(const std::string& name, const std::string& tmpl, int n,
                             const std::string& aux) {
  std::string keys, ks, binds;
  for (int m = 1; m <= n; ++m) {
    const std::string b = "b" + std::to_string(m), k = "k" + std::to_string(m);
    keys += " " + b;
    ks += " " + k + " 0";
    binds += " " + k + "=" + k + " " + b + "=" + b;
  }
  return "\nece xx " + name + "\nbegin_dc\nmainnodes: p n\nauxnodes:\noutvar:" + aux +
         "\nbias:\nstparms:\nigparms:\nind_nodes:\nind_branches:" + keys +
         "\ndigital_nodes:\nmain_var:\nxvar:\niparms:\nsparms:\nrparms:" + ks +
         "\nrparms_derived:\nebe type=" + tmpl + " name=X1 p=p n=n" + binds +
         "\nend_dc\nC:\nendC\nbegin_ac\noutvar_ac:\nind_nodes_ac:\nind_branches_ac:\nend_ac\n"
         "endece\n";
}
const additions multi = {{"eels.aux", several_branches("cccs5", "cccs_5", 5, "")},
                         {"ece_all.lst", "cccs5.ece\n"},
                         {"eels.aux", several_branches("ccvs2", "ccvs_2", 2, " i i_of_X1")},
                         {"ece_all.lst", "ccvs2.ece\n"}};

// A gme entry whose cccs part (part 2, k = 3) follows the current of its
// part BRANCH, an ammeter (part 0) or a resistor (part 1) from a to g.
additions mirror_gme(const std::string& branch) {
  return {{"gmes.aux",
           "\ngme x gmirror\nmainnodes_anlg: a g out\nauxnodes_anlg:\nstparms_anlg:\n"
           "igparms_anlg:\nmain_var:\naux_var:\niparms:\nsparms:\nrparms:\nrparms_derived:\n"
           "mainnodes_dgtl:\nauxnodes_dgtl:\nstparms_dgtl:\nigparms_dgtl:\noutvar_anlg:\n"
           "outvar_dgtl:\noutvar_ac:\ncallece ammeter name AM p a n g\n"
           "callece r name RS p a n g r 1e6\ncallece cccs p g n out k 3 b " +
               branch + "\nendgme\n"}};
}
// A second loop for the branches of the five-branch source, after its
// statement: 1 V on V3 drives 1 mA from z through the ammeters A4 and A5
// into 1 kOhm (V3's own current is -1 mA).
const std::string loop3 =
    "\n   eelement type=vsrcdc name=V3 p=z n=0 v=1\n"
    "   eelement type=ammeter name=A4 p=z n=y\n"
    "   eelement type=ammeter name=A5 p=y n=w\n"
    "   eelement type=r name=R3 p=w n=0 r=1k";
const std::string gme_source = "gmelement type=gmirror name=G1 a=a g=0 out=out";

// The run of circuit in rf, over a copy of the shipped library with the
// additions when there are any.
run_result run_with(const run_folder& rf, const std::string& circuit, const additions& library) {
  if (library.empty()) return run_circuit(rf, circuit);
  const std::string lib = rf.path() + "/library";
  std::filesystem::copy(std::string(TORVEL_SOURCE_DIR) + "/library", lib,
                        std::filesystem::copy_options::recursive);
  for (const auto& a : library)
    rf.write("library/" + a.first, rf.read("library/" + a.first) + a.second);
  setenv("TORVEL_LIBRARY", lib.c_str(), 1);
  const run_result r = run_circuit(rf, circuit);
  unsetenv("TORVEL_LIBRARY");
  return r;
}

struct valid_case {
  const char* what;
  std::string sense, source, solves;
  double vout;  // closed form
  additions library = {};
  bool timed = false;  // a time column leads; the last line is checked
};

// The current of the sense branch is V / R1 = 2 mA from a to ground (a
// source's own current runs from p through it to n, -2 mA for V1); the
// source drives k i into out, so vout = k i R2. A capacitor is a 0 V source
// in start-up and carries the same 2 mA there. A ccvs on its own current
// is a 500 Ohm resistor: with the sense branch shorting a to out it lies
// beside R2, and vout = 2 V 250 / 1250. Several branches add up: the
// ammeter's 2 mA and V1's -2 mA give (3 - 1) 2 mA into R2 and
// 500 (2 mA) + 250 (-2 mA) = 0.5 V across the ideal ccvs, and the five
// branches 3 (2 mA) + (-2 mA) + 2 (-1 mA) + 1 mA + 0.5 (1 mA) = 3.5 mA. The gmelement's
// ammeter part carries the whole 2 mA (a is held at ground beside the
// 1 MOhm part). Two keywords naming one element add their gains: b1 and
// b2 on the ammeter give (3 + 1) 2 mA + 2 (-1 mA) = 6 mA, in every solve
// (the steady state needs a state: 1 nF across R2 holds the same 3 V).
// With the ammeter from a to out the source feeds its own branch: K = 1 +
// 3 + 1 times i = (2 V - v) / 1 kOhm flows into R2, v = 2 V K / (2 + K).
TEST(BranchCurrents, ValidBranchesRunToTheirClosedForms) {
  const double i = 2.0 / 1e3, k = 3.0, r2 = 500.0;
  const std::string twice_on_am =
      "eelement type=cccs5 name=F5 p=0 n=out k1=3 k2=1 k3=2 b1=AM b2=AM b3=V3 b4=A4 b5=A5" + loop3;
  const double twice_on_am_v = ((3 + 1) * i + 2 * -1e-3) * r2;
  const valid_case cases[] = {
      {"ammeter", ammeter, cccs("AM"), solve("dc"), k * i * r2},
      {"inductor in dc", inductor, cccs("L1"), solve("dc"), k * i * r2},
      {"voltage source", ammeter, cccs("V1"), solve("dc"), -k * i * r2},
      {"capacitor in start-up", capacitor, cccs("C1"), solve("startup"), k * i * r2},
      {"ccvs on itself", "type=ammeter name=AM p=a n=out",
       "eelement type=ccvs name=H1 p=out n=0 k=500 b=H1", solve("dc"), 2.0 * 250.0 / 1250.0},
      {"cccs of five branches", ammeter,
       "eelement type=cccs5 name=F5 p=0 n=out k1=3 k2=1 k3=2 k4=1 k5=0.5 b1=AM b2=V1 b3=V3 "
       "b4=A4 b5=A5" +
           loop3,
       solve("dc"), (k * i - i - 2 * 1e-3 + 1e-3 + 0.5e-3) * r2, multi},
      {"ccvs of two branches", ammeter,
       "eelement type=ccvs2 name=H2 p=out n=0 k1=500 k2=250 b1=AM b2=V1", solve("dc"),
       500 * i - 250 * i, multi},
      {"gmelement part on its ammeter part", "type=r name=RX p=a n=0 r=1k", gme_source, solve("dc"),
       k * i * r2, mirror_gme("AM")},
      {"cccs of five branches, two on one ammeter", ammeter, twice_on_am, solve("dc"),
       twice_on_am_v, multi},
      {"cccs of five branches, two on one ammeter, start-up", ammeter, twice_on_am,
       solve("startup"), twice_on_am_v, multi},
      {"cccs of five branches, two on one ammeter, transient", ammeter, twice_on_am, solve("trns"),
       twice_on_am_v, multi, true},
      {"cccs of five branches, two on one ammeter, steady state", ammeter,
       twice_on_am + "\n   eelement type=c name=CO p=out n=0 c=1n", solve("ssw"), twice_on_am_v,
       multi, true},
      {"cccs of five branches, two on its own feedback", "type=ammeter name=AM p=a n=out",
       "eelement type=cccs5 name=F5 p=0 n=out k1=3 k2=1 b1=AM b2=AM b3=V3 b4=A4 b5=A5" + loop3,
       solve("dc"), 2.0 * 5.0 / (2.0 + 5.0), multi},
  };
  for (const valid_case& c : cases) {
    SCOPED_TRACE(c.what);
    run_folder rf;
    const run_result run = run_with(rf, mirror(c.sense, c.source, c.solves), c.library);
    ASSERT_TRUE(run.ok()) << run.log();
    const rows r = read_rows(rf.path() + "/run/out.dat");
    if (!c.timed) {
      ASSERT_EQ(r.size(), 1u);
    }
    ASSERT_FALSE(r.empty());
    ASSERT_EQ(r.back().size(), c.timed ? 2u : 1u);
    EXPECT_NEAR(r.back().back(), c.vout, 1e-6 * std::fabs(c.vout));
  }
}

struct refused_case {
  const char* what;
  std::string sense, source, solves;
  std::vector<std::string> words;
  additions library = {};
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
      // The averaged switch cell's first AC variable is its duty
      // perturbation: a source following it gave |d_hat| at every frequency.
      {"averaged switch cell in an ac solve",
       "type=spdt_buck name=S1 c=a a=in b=0 gate=gate d=0.5 d_hat=1 v_avg=2 i_avg=1",
       cccs("S1") + "\n   gelement type=const name=GATE y=gate k=1 c=0.5",
       solve("ac"),
       {"b=S1 names no element",
        "S1, of type spdt_buck, has no current variable in an ac solve (solve_type ac):\n"
        "   its first variable there, dhat, is not the current of its first terminal.",
        at + "eelement F1, keyword b"}},
      // One bad branch among good ones is named by its own keyword.
      {"cccs of five branches, the third a resistor",
       ammeter,
       "eelement type=cccs5 name=F5 p=0 n=out k1=3 b1=AM b2=V1 b3=R1 b4=A4 b5=A5" + loop3,
       solve("dc"),
       {"eelement F5: b3=R1 names no element", "R1, of type r,", at + "eelement F5, keyword b3"},
       multi},
      {"ccvs of two branches, the second a resistor",
       ammeter,
       "eelement type=ccvs2 name=H2 p=out n=0 k1=500 b1=AM b2=R2",
       solve("dc"),
       {"eelement H2: b2=R2 names no element", "R2, of type r,", at + "eelement H2, keyword b2"},
       multi},
      // The gme entry accepts any named two-terminal part as a branch; its
      // parts are named by their place in the entry.
      {"gmelement part on its resistor part",
       "type=r name=RX p=a n=0 r=1k",
       gme_source,
       solve("dc"),
       {"cct_class: gmelement G1, part 2 of gmirror (cccs): b=part 1 names no element with a "
        "branch current.",
        "part 1, of type r, has no current variable (solve_type dc).",
        "at line 7 of .tvlaux/cct.in, the copy of ../circuit.in: gmelement G1\n"},
       mirror_gme("RS")},
  };
  for (const refused_case& c : cases) {
    SCOPED_TRACE(c.what);
    run_folder rf;
    const run_result r = run_with(rf, mirror(c.sense, c.source, c.solves), c.library);
    ASSERT_EQ(r.prepare.exit_status, 0) << r.log();
    EXPECT_EQ(r.torvel.exit_status, 1) << r.log();
    for (const std::string& w : c.words)
      EXPECT_NE(r.torvel.output.find(w), std::string::npos) << w << "\n---\n" << r.log();
    EXPECT_FALSE(rf.exists("run/out.dat")) << r.log();
  }
}

}  // namespace

}  // namespace branch_currents_test_file
