// The solution file (written after a dc point, read back into the same
// circuit, digital event times relative to the section ends, a file of
// another circuit) and the parameter file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "dc_run.h"
#include "fatal.h"
#include "parm_file.h"
#include "solution_file.h"
#include "ebau_class.h"
#include "gbau_class.h"

namespace files_test_file {

namespace {

using dc_test::dc_run;
using dc_test::write_run;

// The three lists name the library entries that a circuit uses. The electrical ones go in the
// first, so each eelement type in kDiode appears here.
const dc_test::used_entries kDiodeEntries{{"vsrcdc", "r", "diode_spice_1"}, {}, {}};

const std::string kDiode =
    "refnode 0\n"
    "eelement type=vsrcdc name=V1 p=in n=0 v=5\n"
    "eelement type=r name=R1 p=in n=a r=1k\n"
    "eelement type=diode_spice_1 name=D1 p=a n=0\n";

// The control text is joined directly to the file name, so it must begin with a blank: "
// limit_lines 2" gives the line "filename sol.dat limit_lines 2".
std::string solution_section(const std::string& type, const std::string& control = "") {
  return "begin_solve\nsolve_type " + type + "\nbegin_output\nfilename sol.dat" + control +
         "\nvariables: solution\nend_output\nend_solve\n";
}

// read_solution takes its file name from the solve record, so a test can aim it at a file that the
// section input does not name.
void set_file(solve_class& s, const char* name) {
  s.initial_sol_filename = name;
}

TEST(SolutionFile, ReadBackRestoresEveryArray) {
  run_folder rf;
  write_run(rf, kDiode, solution_section("dc"), kDiodeEntries);
  dc_run r;
  testing::internal::CaptureStdout();
  r.section(0);
  r.dc();
  run_records& x = *r.run;
  // The write follows the dc solve because it dumps the arrays as they stand. The run is closed
  // before the file is read so that buffered text has reached it.
  write_solution(&x.ebeu, &x.dbeu, &x.gbeu, &x.xbeu, r.solve.get(), r.flags.get());
  r.close();
  testing::internal::GetCapturedStdout();
  const std::string text = rf.read("sol.dat");
  // Every label once, the x labels without values.
  EXPECT_NE(text.find("xbeu->val_vr:\nxbeu->val_aux1d:\nxbeu->val_bev1d:\nxbeu->val_cur1d:\n"
                      "dbeu->val_nd:\ndbeu->state:\ndbeu->stable:\ndbeu->tschdl_rel:\n"),
            std::string::npos)
      << text;
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test: the file must open with the electrical node values.
  EXPECT_EQ(text.rfind("ebeu->val_nd:\n 5.000000e+00\n 0.000000e+00\n", 0), 0u) << text;
  // These must be copies, since the live arrays are overwritten just below.
  const std::vector<double> nodes = x.ebeu.val_nd, cur = x.ebeu.cur_nd, aux = x.ebeu.aux1d;
  // An empty array would pass the comparison loop without testing anything.
  ASSERT_FALSE(aux.empty());
  // Overwriting with 7.0 keeps the sizes but destroys the solution, so an array that the read
  // skips shows up as a mismatch.
  for (auto* v : {&x.ebeu.val_nd, &x.ebeu.cur_nd, &x.ebeu.aux1d}) v->assign(v->size(), 7.0);
  set_file(*r.solve, "sol.dat");
  read_solution(&x.ebeu, &x.dbeu, &x.gbeu, &x.xbeu, r.solve.get(), r.flags.get());
  const std::vector<std::pair<const std::vector<double>*, const std::vector<double>*>> pairs = {
      {&nodes, &x.ebeu.val_nd}, {&cur, &x.ebeu.cur_nd}, {&aux, &x.ebeu.aux1d}};
  for (const auto& p : pairs) {
    ASSERT_EQ(p.first->size(), p.second->size());
    // The file keeps six decimals of the mantissa, so rounding costs at most 5e-7 of a value,
    // within the 1e-6 allowed. For example, 1.2345678 is written as 1.234568e+00, about 2e-7 off.
    // A zero has zero tolerance and must come back exactly.
    for (size_t k = 0; k < p.first->size(); k++)
      EXPECT_NEAR((*p.second)[k], (*p.first)[k], 1e-6 * std::fabs((*p.first)[k])) << k;
  }
}

// Two inverters (a circuit with digital elements has no dc sections): the
// digital arrays of the solution file and the event
// times, relative to the end of the writing section and the start of the
// reading one.
const std::string kInverters =
    "delement type=not name=U1 in1=a out=b\n"
    "delement type=not name=U2 in1=b out=c\n";
// The digital entry goes in the third list; with no eelements in the circuit, the first stays
// empty.
const dc_test::used_entries kInverterEntries{{}, {}, {"not"}};

TEST(SolutionFile, PendingEventsAreRelativeToTheSectionEnds) {
  run_folder rf;
  write_run(rf, kInverters, solution_section("startup"), kInverterEntries);
  dc_run r;
  testing::internal::CaptureStdout();
  // The section is only read, not solved, so the digital state can be set by hand below.
  r.read_section(0);
  testing::internal::GetCapturedStdout();
  dbeu_class& d = r.run->dbeu;
  ASSERT_EQ(d.n, 2);
  d.stable = {0, 1};
  // With t_end at 1 ms, block 0 is unstable and its event at 1.2 ms is written as 0.2 ms. Block 1
  // is stable, so its old time of 0.7 ms must come out as 0 and not as -0.3 ms.
  d.tschdl_abs = {1.2e-3, 0.7e-3};
  d.state = {3, 0};
  d.val_nd.assign(d.val_nd.size(), 1);
  r.flags->t_end = 1e-3;
  run_records& x = *r.run;
  write_solution(&x.ebeu, &x.dbeu, &x.gbeu, &x.xbeu, r.solve.get(), r.flags.get());
  r.close();
  const std::string text = rf.read("sol.dat");
  EXPECT_NE(text.find("dbeu->state:\n  3\n  0\ndbeu->stable:\n  0\n  1\n"
                      "dbeu->tschdl_rel:\n 2.000000e-04\n 0.000000e+00\n"),
            std::string::npos)
      << text;
  // Values that differ from the written ones show that the read restores them. The event times
  // need no such reset, because the expected results already differ from 1.2 ms and 0.7 ms.
  d.stable = {7, 7};
  d.val_nd.assign(d.val_nd.size(), 2);
  // The reading section starts at 0, so the relative 0.2 ms becomes an absolute 0.2 ms, not the
  // 1.2 ms of the writing run.
  r.flags->t_start = 0.0;
  set_file(*r.solve, "sol.dat");
  read_solution(&x.ebeu, &x.dbeu, &x.gbeu, &x.xbeu, r.solve.get(), r.flags.get());
  EXPECT_EQ(d.stable, (std::vector<int>{0, 1}));
  EXPECT_NEAR(d.tschdl_abs[0], 2e-4, 1e-15);
  EXPECT_EQ(d.tschdl_abs[1], 0.0);  // a stable block's event time is the section start
  EXPECT_EQ(d.val_nd, std::vector<int>(d.val_nd.size(), 1));
}

TEST(SolutionFile, FileOfAnotherCircuitHaltsAtItsFirstWrongLabel) {
  run_folder rf;
  write_run(rf, kDiode, solution_section("dc"), kDiodeEntries);
  {
    // The inner scope ends this run before the folder receives the input of the second circuit.
    dc_run r;
    testing::internal::CaptureStdout();
    r.section(0);
    r.dc();
    write_solution(&r.run->ebeu, &r.run->dbeu, &r.run->gbeu, &r.run->xbeu, r.solve.get(),
                   r.flags.get());
    r.close();
    testing::internal::GetCapturedStdout();
  }
  // The inverter section also names sol.dat as its output, so the diode solution is kept under a
  // name which that run does not use.
  rf.write("diode_sol.dat", rf.read("sol.dat"));
  write_run(rf, kInverters, solution_section("startup"), kInverterEntries);
  const fatal_result f = run_fatal([] {
    dc_run r;
    // A null buffer silences cout while the section is read, leaving only the halt message in the
    // captured output, which is compared in full. Putting the old buffer back also clears the
    // stream's error state, without which later output would be dropped.
    std::streambuf* old = std::cout.rdbuf(nullptr);
    r.read_section(0);
    std::cout.rdbuf(old);
    set_file(*r.solve, "diode_sol.dat");
    read_solution(&r.run->ebeu, &r.run->dbeu, &r.run->gbeu, &r.run->xbeu, r.solve.get(),
                  r.flags.get());
  });
  EXPECT_EQ(f.exit_status, 1);
  EXPECT_EQ(f.output,
            "read_solution: file diode_sol.dat does not match the circuit.\n"
            "  expected: ebeu->cur_nd:\n"
            "  found:     5.000000e+00\n"
            "  Halting...\n"
            "   at line 2 of diode_sol.dat\n");
}

TEST(SolutionFile, MissingFileAndLineLimitHalt) {
  run_folder rf;
  write_run(rf, kDiode, solution_section("dc", " limit_lines 2"), kDiodeEntries);
  fatal_result f = run_fatal([] {
    dc_run r;
    std::streambuf* old = std::cout.rdbuf(nullptr);
    r.read_section(0);
    std::cout.rdbuf(old);
    set_file(*r.solve, "none.dat");
    read_solution(&r.run->ebeu, &r.run->dbeu, &r.run->gbeu, &r.run->xbeu, r.solve.get(),
                  r.flags.get());
  });
  EXPECT_EQ(f.exit_status, 1);
  EXPECT_EQ(f.output, "cct_class::read_solution: \nfile none.dat does not exist. Halting...\n");
  f = run_fatal([] {
    dc_run r;
    std::streambuf* old = std::cout.rdbuf(nullptr);
    r.read_section(0);
    std::cout.rdbuf(old);
    write_solution(&r.run->ebeu, &r.run->dbeu, &r.run->gbeu, &r.run->xbeu, r.solve.get(),
                   r.flags.get());
  });
  EXPECT_EQ(f.exit_status, 1);
  // Only the start and the end of the message are compared, so the line count itself is left open.
  EXPECT_EQ(f.output.rfind("write_solution: limit_lines is exceeded.\n  n_lines = ", 0), 0u)
      << f.output;
  EXPECT_NE(f.output.find(", limit_lines = 2\n  Halting...\n"), std::string::npos);
  // Not even the two permitted lines may remain in the file, unlike the parameter file, which
  // keeps the instance that passed the limit.
  EXPECT_EQ(rf.read("sol.dat"), "");
}

// An eelement of an entry with 2 integer, no string and 2 real parameters,
// one with real parameters only, and one not listed.
const std::string kParms =
    "refnode 0\n"
    "eelement type=vsrcdc name=V1 p=in n=0 v=5\n"
    "eelement type=r name=R1 p=in n=0 r=1k write_parms=yes\n"
    "eelement type=c_pu_sync name=C1 p=in n=0 x_pu=2 write_parms=yes\n";
const dc_test::used_entries kParmEntries{{"vsrcdc", "r", "c_pu_sync"}, {}, {}};

std::string parms_section(const std::string& control) {
  return "begin_solve\nsolve_type dc\nbegin_output\nfilename p.dat" + control +
         "\nvariables: parms\nend_output\nend_solve\n";
}

// Instances are numbered from 0 over the whole circuit, so R1 is 1 although V1, which lacks
// write_parms=yes, is not listed. The index j restarts in each group, and a group without
// parameters has no heading: r shows no iparms. Parameters not given in the circuit appear with
// their defaults.
const char* const kParmLines =
    "eelement 1, eels_name = r\n"
    "rparms:\n"
    " j = 0, name = r, value = 1.000000e+03\n"
    " j = 1, name = tc1, value = 0.000000e+00\n"
    " j = 2, name = tc2, value = 0.000000e+00\n"
    " j = 3, name = temp, value = 3.001500e+02\n"
    " j = 4, name = k_scale, value = 1.000000e+00\n"
    "eelement 2, eels_name = c_pu_sync\n"
    "iparms:\n"
    " j = 0, name = use_syncmc, value = 0\n"
    " j = 1, name = phase, value = 1\n"
    "rparms:\n"
    " j = 0, name = x_pu, value = 2.000000e+00\n"
    " j = 1, name = f_base, value = 5.000000e+01\n";

void write_parms_of(dc_run& r) {
  run_records& x = *r.run;
  write_parms(&x.eelu, &x.delu, &x.gelu, x.eels.get(), x.dels.get(), x.gels.get(), r.solve.get());
}

TEST(ParameterFile, ListsTheMarkedInstances) {
  run_folder rf;
  write_run(rf, kParms, parms_section(""), kParmEntries);
  {
    // There is no explicit close here; leaving the scope destroys the run and with it the output
    // stream, so p.dat is complete when it is read.
    dc_run r;
    testing::internal::CaptureStdout();
    r.read_section(0);
    testing::internal::GetCapturedStdout();
    write_parms_of(r);
  }
  EXPECT_EQ(rf.read("p.dat"), kParmLines);
}

// The limit is checked after each instance: the instance that passes it is
// written whole.
TEST(ParameterFile, LineLimitHaltsAfterTheInstance) {
  run_folder rf;
  write_run(rf, kParms, parms_section(" limit_lines 5"), kParmEntries);
  const fatal_result f = run_fatal([] {
    dc_run r;
    std::streambuf* old = std::cout.rdbuf(nullptr);
    r.read_section(0);
    std::cout.rdbuf(old);
    write_parms_of(r);
  });
  EXPECT_EQ(f.exit_status, 1);
  EXPECT_EQ(f.output,
            "write_parms: limit_lines is exceeded.\n  n_lines = 6, limit_lines = 5\n"
            "  Halting...\n  the block of file p.dat writes at most 5 lines (limit_lines).\n");
  const std::string all = kParmLines;
  // The cut falls just before the second heading, so the expected text is R1's listing through j =
  // 4 and nothing of C1.
  EXPECT_EQ(rf.read("p.dat"), all.substr(0, all.find("eelement 2")));
}

}  // namespace

namespace {

// The AC solution file: one complex value a line, the real part in 13
// characters, a blank, the imaginary part without width; its own limit.
TEST(SolutionFile, AcSectionsHoldComplexValues) {
  run_folder rf;
  std::unique_ptr<solve_class> s(new solve_class());
  // The blocks must be sized before any element of the per-block arrays is set.
  s->size_out_blocks(1);
  // Three values are written below beside four labels, and the first call succeeds. So the limit
  // counts values, not labels, and reaching it exactly is allowed.
  s->out_limit_lines[0] = 3;
  s->i_out_solution_ac = 0;
  s->sol_ac_width = 13;
  s->out_stream[0].open("ac.dat");
  s->out_stream[0].setf(std::ios::scientific, std::ios::floatfield);
  s->out_stream[0].precision(6);
  ebau_class e;
  gbau_class g;
  e.val_nd = {{0.0, 0.0}, {1.5, -2.0}};
  g.val_vr = {{0.25, 1e-3}};
  write_solution_ac(&e, &g, s.get());
  s->out_stream[0].close();
  EXPECT_EQ(rf.read("ac.dat"),
            "ebau->val_nd:\n 0.000000e+00 0.000000e+00\n 1.500000e+00 -2.000000e+00\n"
            "ebau->aux1d:\ngbau->val_vr:\n 2.500000e-01 1.000000e-03\ngbau->aux1d:\n");
  // A fourth value takes the count to 4, one past the limit.
  g.val_vr.push_back({0.0, 0.0});
  const std::string name = "ac2.dat";
  // The name is stored as characters with their terminating null, hence the extra 1. The halt
  // message quotes it, so it must agree with the file opened next.
  s->out_file[0].assign(name.c_str(), name.c_str() + name.size() + 1);
  s->out_stream[0].open(name);
  const fatal_result f = run_fatal([&] { write_solution_ac(&e, &g, s.get()); });
  EXPECT_EQ(f.exit_status, 1);
  EXPECT_EQ(f.output,
            "write_solution_ac: limit_lines is exceeded.\n  n_lines = 4, limit_lines = 3\n"
            "  Halting...\n  the block of file ac2.dat writes at most 3 lines (limit_lines).\n");
}

}  // namespace

}  // namespace files_test_file
