// The system matrices of a whole run: a fixture run folder (the circuit
// file, the simulator's libraries, tmpdim.in) made into records by the run
// builder, then one section of each analysis.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "enum1.h"
#include "fatal.h"
#include "run_builder.h"
#include "run_folder.h"
#include "solve_class.h"
#include "sysmat_fixture.h"

namespace sysmat_run_test_file {

namespace {

// The run folder: the simulator's template libraries, the circuit-element
// entries the circuits use, the circuit block and tmpdim.in.
void write_run(const run_folder& rf, const std::string& block) {
  // These libraries are copied whole, apart from the x templates that library_file() leaves out.
  // The folder must be complete before a run_records is made from it.
  for (const char* f : {"ebes.aux", "gbes.aux", "ebac.aux", "gbac.aux", "dbes.aux", "xbes.aux",
                        "xbac.aux", "gmes.aux"})
    rf.write(std::string(".tvlaux/") + f, sysmat_test::library_file(f));
  // The master element libraries hold more entries than a run folder may.
  rf.write(".tvlaux/dels.aux", sysmat_test::library_entries("dels.aux", "dce", {}));
  // An empty name list matches no entry, so this library and the dce one are written without any.
  rf.write(".tvlaux/xels.aux", sysmat_test::library_entries("xels.aux", "xce", {}));
  rf.write(".tvlaux/eels.aux",
           sysmat_test::library_entries("eels.aux", "ece", {"ground", "r", "c", "vsrcdc"}));
  // A circuit that uses another control element needs its name added here, and likewise above for
  // an electrical one.
  rf.write(".tvlaux/gels.aux",
           sysmat_test::library_entries("gels.aux", "gce", {"const", "intgrtr"}));
  // The block is joined directly to "end_circuit", so its last line must end with a newline.
  rf.write(".tvlaux/cct.in", "title: system matrices\nbegin_circuit\n" + block +
                                 "end_circuit\nbegin_solve\n   solve_type=dc\nend_solve\nend_cf\n");
  rf.write("tmpdim.in", sysmat_test::tmpdim_text(200, 200));
}

// The capacitor comes last, which makes it instance 2 and lets cap_entries below count up to the
// end of the dependency list.
const std::string kRc =
    "refnode 0\n"
    "eelement type=vsrcdc name=V1 p=in n=0 v=1\n"
    "eelement type=r name=R1 p=in n=out r=1k\n"
    "eelement type=c name=C1 p=out n=0 c=1u\n";

// Runs one section with only the given analysis switched on and returns what it printed. The tests
// compare that text as a whole, so any further line printed by a section would fail them.
std::string run_section(run_records& run, solve_class& solve, const std::string& type) {
  solve.dc = solve.trns = solve.startup = solve.ssw = solve.ac = 0;
  if (type == "dc") solve.dc = 1;
  if (type == "trns") solve.trns = 1;
  if (type == "startup") solve.startup = 1;
  if (type == "ssw") solve.ssw = 1;
  testing::internal::CaptureStdout();
  run.section(&solve);
  return testing::internal::GetCapturedStdout();
}

// Takes one set of records through all four analyses in turn, then back to dc and trns, so that
// maps left by an earlier section would show.
TEST(SysmatRun, SourceResistorCapacitor) {
  run_folder rf;
  write_run(rf, kRc + "output ebce gbce kcl smat\n");
  run_records run;
  std::unique_ptr<solve_class> solve(new solve_class());
  struct row {
    const char* type;
    const char* line;
    const char* dump;
  };
  // The sizes match those of the hand-filled circuit in sysmat_system_test.cpp, where the steady
  // state's 11 unknowns are 2 node voltages, 6 terminal currents, 1 auxiliary and 2 local
  // variables.
  const row rows[] = {
      {"dc", "mat::set_mat_2: system matrix size is 3 x 3\n", "ebce1_dc.dat"},
      {"trns", "mat::set_mat_2: system matrix size is 3 x 3\n", "ebce1_trns.dat"},
      {"startup", "mat::set_mat_2: system matrix size is 4 x 4\n", "ebce1_strt.dat"},
      {"ssw", "mat::set_mat_2: system matrix size is 11 x 11\n", "ebce1_ssw.dat"}};
  for (const row& r : rows) {
    EXPECT_EQ(run_section(run, *solve, r.type), r.line) << r.type;
    EXPECT_TRUE(rf.exists(r.dump)) << r.dump;
  }
  for (const char* f : {"ebce.dat", "kcl.dat", "smat.dat"}) EXPECT_TRUE(rf.exists(f)) << f;
  // The capacitor (instance 2): entries in trns, none in dc.
  auto cap_entries = [&] {
    int n = 0;
    // The dependencies from the capacitor's first one to the end of the list are all its own. A
    // value of -1 in the map means that the dependency has no matrix entry in this section.
    for (int d = run.ebeu.ip_fvar[2][0]; d < run.ebeu.n_ttlfvar; d++)
      n += run.mat.jac_to_ebce[static_cast<size_t>(d)] >= 0 ? 1 : 0;
    return n;
  };
  run_section(run, *solve, "dc");
  EXPECT_EQ(cap_entries(), 0);
  run_section(run, *solve, "trns");
  EXPECT_GT(cap_entries(), 0);
  EXPECT_EQ(run.mat.n_ssw_state, 0);  // the states are listed in ssw sections only
  run_section(run, *solve, "ssw");
  // The count was 2 in the earlier ssw section and 0 after trns, so the list is made anew here.
  EXPECT_EQ(run.mat.n_ssw_state, 2);
}

// The two control blocks add the variables u and w, each driven by one block, so the system grows
// from 3 x 3 to 5 x 5 and stays square.
TEST(SysmatRun, ControlIntegratorAddsItsVariables) {
  run_folder rf;
  write_run(rf, kRc +
                    "gelement type=const name=K1 y=u\n"
                    "gelement type=intgrtr name=I1 x=u y=w\n"
                    "output gbce\n");
  run_records run;
  std::unique_ptr<solve_class> solve(new solve_class());
  EXPECT_EQ(run_section(run, *solve, "dc"), "mat::set_mat_2: system matrix size is 5 x 5\n");
  EXPECT_EQ(run_section(run, *solve, "trns"), "mat::set_mat_2: system matrix size is 5 x 5\n");
  // Rows 0 to 2 are the electrical block, so row 3 is the first control row, which carries the
  // code 5.
  EXPECT_EQ(run.mat.rhs_flag[3], 5);
  EXPECT_TRUE(rf.exists("gbce.dat"));
  EXPECT_TRUE(rf.exists("gbce1.dat"));
}

// Calls the AC map and layout steps directly, without running a section: the size is already known
// once the records are built.
TEST(SysmatRun, AcMapsAndLayout) {
  run_folder rf;
  write_run(rf, kRc + "output ebce\n");
  run_records run;
  mat_class& m = run.mat;
  ASSERT_EQ(m.n_svec_ac, 3);  // two AC nodes and the source's current
  m.ebau_mat_1(run.ebac.get(), &run.ebau, run.cct.get(), run.cf.get());
  m.define_offs_solvec_ac(&run.ebau, &run.gbau, &run.xbau);
  // The auxiliary block starts after the two node voltages at positions 0 and 1, so the source's
  // current is at position 2.
  EXPECT_EQ(m.offs_var_ac[IGL_EAUX_AC], 2);
  EXPECT_EQ(m.svec_flag_ac, (std::vector<int>{IGL_NV_AC, IGL_NV_AC, IGL_EAUX_AC}));
  // Walks instance, function and dependency. This circuit has only node voltages and a source
  // current as AC unknowns, so no other kind may appear.
  for (int l = 0; l < run.ebau.n; l++) {
    const auto fs = run.ebau.var_kind[static_cast<size_t>(l)];
    for (size_t j = 0; j < fs.size(); j++)
      for (int code : fs[j]) EXPECT_TRUE(code == IGL_NV_AC || code == IGL_EAUX_AC) << code;
  }
  const std::string dump = rf.read("ebce_c.dat");
  // Searching backwards from position 0 can match only at the start, which makes this a test of
  // the dump's first words.
  EXPECT_EQ(dump.rfind("i_ebau = 0, i_ebac = ", 0), 0u) << dump;
  const fatal_result f = run_fatal([&] {
    // The changed entry is found through the first instance's own template, so the mapping is
    // bound to meet the unknown code. It comes last because it alters the template table.
    run.ebac->var_flag[run.ebac->fvar_start[run.ebau.i_ebac[0]][0]] = 5;
    m.ebau_mat_1(run.ebac.get(), &run.ebau, run.cct.get(), run.cf.get());
  });
  EXPECT_EQ(f.exit_status, 1);
  EXPECT_EQ(f.output,
            "ebau_class::mat_1: var_flag not identified.\n   var_flag = 5\n   Halting...\n");
}

}  // namespace

}  // namespace sysmat_run_test_file
