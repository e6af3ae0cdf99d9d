// The simulator program torvel in run folders prepared by torvel-prepare:
// start-up to its end, its halts, the dumps' points, and the sections.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "dump_switches.h"
#include "program_test_util.h"
#include "run_builder.h"
#include "section_loop.h"

namespace program_test_file {

namespace {

using program_test::circuit;
using program_test::prepare;
using program_test::rc_block;
using program_test::run_torvel;

TEST(Program, StrayWordInTheCircuitBlockHalts) {
  run_folder rf;
  const fatal_result p = prepare(rf, circuit(rc_block + "   stray_word x\n", ""));
  ASSERT_EQ(p.exit_status, 0) << p.output;
  const fatal_result r = run_torvel(rf);
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output,
            "ccmain: illegal statement in circuit section?\n"
            "  Check line starting with: stray_word\n"
            "  Halting...\n"
            "   at line 7 of .tvlaux/cct.in, the copy of ../circuit.in\n");
}

// Every writer call as "<point> <file>", with whether the records of its
// point exist then.
template <int K>
void record(run_records& r, const char* file) {
  const char p = dump_table[K].point;
  const bool ready = (p < 'B' || r.xels != nullptr) && (p < 'C' || r.gmes != nullptr) &&
                     (p < 'D' || r.gprm != nullptr) && (p < 'E' || r.xcem != nullptr) &&
                     (p < 'F' || (r.cct != nullptr && r.dp != nullptr));
  const bool early = (p < 'C' && r.gmes != nullptr) || (p < 'F' && r.cct != nullptr);
  std::cout << p << " " << file << (ready && !early ? "" : " (wrong point)") << '\n';
}

template <int... K>
std::vector<dump_entry> recording_table(std::integer_sequence<int, K...>) {
  std::vector<dump_entry> t(dump_table, dump_table + n_dumps);
  const dump_writer w[] = {&record<K>...};
  for (int k = 0; k < n_dumps; ++k) t[static_cast<size_t>(k)].writer = w[k];
  return t;
}

TEST(Program, DumpWritersRunInTableOrderAtTheirPoints) {
  run_folder rf;
  const std::string all =
      "   output xct dct gct ect ov gmem xcem dcem gcem ecem glbl gmes\n"
      "   output hebes_ac heels hebes dels xels gels eels xbac xbes dbes gbac ebac gbes ebes\n"
      "   output input ebes\n";
  ASSERT_EQ(prepare(rf, circuit(rc_block + all, "")).exit_status, 0);
  const std::vector<dump_entry> table = recording_table(std::make_integer_sequence<int, n_dumps>());
  const std::string dir = rf.path() + "/run";
  const fatal_result r = run_fatal([&] {
    if (chdir(dir.c_str()) != 0) _exit(127);
    run_records run(startup_kind::run, table.data());
  });
  std::string expected;
  for (const dump_entry& d : dump_table) expected += std::string(1, d.point) + " " + d.file + "\n";
  EXPECT_EQ(r.output.substr(0, expected.size()), expected) << r.output;
}

std::string first_line(const run_folder& rf, const std::string& file) {
  const std::string text = rf.read("run/" + file);
  return text.substr(0, text.find('\n'));
}

// The switched-on dumps of every point are written by torvel with the
// records of their point; a word not given writes nothing.
TEST(Program, OutputWordsWriteTheirDumps) {
  run_folder rf;
  const std::string words = "   output input ebes gmes glbl\n   output ecem ov ect\n";
  ASSERT_EQ(
      prepare(rf, circuit(rc_block + "   outvar: vout=nodev_of_out\n" + words, "")).exit_status, 0);
  rf.write("run/glbl.dat", "left by an earlier run\n");
  const fatal_result r = run_torvel(rf);
  ASSERT_EQ(r.exit_status, 0) << r.output;
  EXPECT_EQ(r.output, "TORVEL: Program completed.\n");
  const std::pair<const char*, const char*> firsts[] = {
      {"input.dat", "n_end_cf = 10"}, {"gmes.dat", "gmes->n = 0"}, {"ecem.dat", "n = 0"},
      {"ov.dat", "ov->n = 1"},        {"ect.dat", "n_ect_nd = 3"},
  };
  for (const auto& f : firsts) EXPECT_EQ(first_line(rf, f.first), f.second) << f.first;
  // The master library's size may change; its dump starts with it.
  EXPECT_EQ(first_line(rf, "ebes.dat").rfind("ebes->n = ", 0), 0u);
  EXPECT_EQ(first_line(rf, "glbl.dat"), "r_n = 0");  // the earlier file replaced
  EXPECT_FALSE(rf.exists("run/gbes.dat"));
  EXPECT_FALSE(rf.exists("run/xct.dat"));
}

// Every word at once: each writer gets the records it prints, also of the
// kinds the circuit does not use, and the run goes on to its end.
TEST(Program, EveryDumpWordWritesItsFile) {
  run_folder rf;
  std::string words = "   output";
  for (const dump_entry& d : dump_table) words += std::string(" ") + d.word;
  ASSERT_EQ(prepare(rf, circuit(rc_block + words + "\n", "")).exit_status, 0);
  const fatal_result r = run_torvel(rf);
  ASSERT_EQ(r.exit_status, 0) << r.output;
  for (const dump_entry& d : dump_table)
    EXPECT_TRUE(rf.exists(std::string("run/") + d.file)) << d.file;
}

// The circuit block of an RC low-pass with its output variable.
const std::string rc_out = rc_block + "   outvar: vout=nodev_of_out\n";

std::string section(const std::string& type, const std::string& body,
                    const std::string& file = "out.dat") {
  return "begin_solve\n   solve_type " + type + "\n" + body +
         "   begin_output\n      filename=" + file +
         "\n      variables: vout\n   end_output\nend_solve\n";
}

std::vector<std::vector<double>> table_of(const std::string& text) {
  std::vector<std::vector<double>> rows;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::vector<double> row;
    for (double x; words >> x;) row.push_back(x);
    rows.push_back(row);
  }
  return rows;
}

TEST(Program, WithoutSolveSectionsTheRunCompletes) {
  run_folder rf;
  ASSERT_EQ(prepare(rf, circuit(rc_out, "")).exit_status, 0);
  const fatal_result r = run_torvel(rf);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.output, "TORVEL: Program completed.\n");
}

TEST(Program, RcStepFollowsTheExponential) {
  run_folder rf;
  const std::string trns =
      section("trns", "   method: t_start=0 t_end=5m delt_const=1u\n   initial_sol initialize\n");
  ASSERT_EQ(prepare(rf, circuit(rc_out, section("dc", "", "dc.dat") + trns)).exit_status, 0);
  const fatal_result r = run_torvel(rf);
  ASSERT_EQ(r.exit_status, 0) << r.output;
  EXPECT_EQ(r.output.substr(r.output.size() - 27), "TORVEL: Program completed.\n");
  EXPECT_EQ(rf.read("run/dc.dat"), " 1.000000e+00 \n");
  const auto rows = table_of(rf.read("run/out.dat"));
  ASSERT_EQ(rows.size(), 5001u);
  EXPECT_EQ(rows.back()[0], 5e-3);
  for (const auto& row : rows) EXPECT_NEAR(row[1], 1 - std::exp(-row[0] / 1e-3), 1e-3) << row[0];
}

TEST(Program, AutomaticSweepEndsWithinItsPointLimit) {
  // Five points: a limit of 6 lets the sweep end; with 5 its last point is
  // its limit-th one, which halts as well.
  const std::string block = rc_out + "   eelement type=r name=R2 p=out n=0 r=1k\n";
  for (int itmax : {6, 5, 4}) {
    run_folder rf;
    const std::string sweep =
        "   vary_parm v_of_V1 type auto p_begin 2 p_end 4 step 0.5 "
        "step_min 0.1 step_max 1 itmax_sweep " +
        std::to_string(itmax) + "\n";
    ASSERT_EQ(prepare(rf, circuit(block, section("dc", sweep))).exit_status, 0);
    const fatal_result r = run_torvel(rf);
    if (itmax == 6) {
      EXPECT_EQ(r.exit_status, 0) << r.output;
      EXPECT_EQ(rf.read("run/out.dat"),
                " 1.000000e+00 \n 1.250000e+00 \n 1.500000e+00 \n 1.750000e+00 \n"
                " 2.000000e+00 \n");
    } else {
      EXPECT_EQ(r.exit_status, 1);
      // With 5 the end point was the last point allowed: the added line says
      // that the count includes it and which limit ends the sweep.
      const std::string tail =
          "main: sweep end not reached in\n  itmax_swp steps. Halting...\n" +
          std::string(itmax == 5 ? "  the count of 5 includes the end point, the last one; "
                                   "itmax_sweep = 6 ends the sweep normally.\n"
                                 : "");
      ASSERT_GE(r.output.size(), tail.size());
      EXPECT_EQ(r.output.substr(r.output.size() - tail.size()), tail);
    }
  }
}

TEST(Program, AutomaticSweepReachesItsDecimalEnd) {
  // V1 over two equal resistors: a line per point, vout = v / 2. A plain sum
  // of the decimal steps ends short of 0.3 upwards and of 0.1 and 0
  // downwards, or beyond them.
  const std::string block = rc_out + "   eelement type=r name=R2 p=out n=0 r=1k\n";
  struct sweep_case {
    double from, to, step;
    int points;
  };
  for (const sweep_case& c : {sweep_case{0.1, 0.3, 0.1, 3}, sweep_case{0.3, 0.1, 0.1, 3},
                              sweep_case{0, 1, 0.1, 11}, sweep_case{1, 0, 0.1, 11}}) {
    std::ostringstream sweep;
    sweep << "   vary_parm v_of_V1 type auto step_min=0.01 step_max=0.1 step=" << c.step
          << " p_begin=" << c.from << " p_end=" << c.to << "\n";
    run_folder rf;
    ASSERT_EQ(prepare(rf, circuit(block, section("dc", sweep.str()))).exit_status, 0);
    const fatal_result r = run_torvel(rf);
    ASSERT_EQ(r.exit_status, 0) << r.output;
    const auto rows = table_of(rf.read("run/out.dat"));
    ASSERT_EQ(rows.size(), static_cast<size_t>(c.points)) << sweep.str();
    const double dir = c.to > c.from ? 1 : -1;
    for (size_t k = 0; k < rows.size(); ++k)
      EXPECT_NEAR(rows[k][0], (c.from + dir * static_cast<double>(k) * c.step) / 2, 1e-9)
          << sweep.str() << k;
  }
}

TEST(Program, SectionHalts) {
  struct halt_case {
    std::string sections, tail;
    std::string more = "";  // further circuit statements
  };
  // A setter block that passes a constant to parameter r of the named element.
  auto setter = [](const std::string& element) {
    return "   gelement type=const name=K1 y=xs c=2k\n"
           "   gelement type=set_rparm name=S1 x=xs element=" +
           element + " parm=r\n";
  };
  // The eight inputs of a dtc block, each from a constant.
  std::string dtc_inputs;
  for (int k = 1; k <= 8; k++)
    dtc_inputs += "   gelement type=const name=KD" + std::to_string(k) + " y=a" +
                  std::to_string(k) + " c=1\n";
  const std::vector<halt_case> cases = {
      {section("dc", "   stray_solve_word 3\n"),
       "main: illegal statement in a solve section?\n  Check solve section number 0\n"
       "  Check line starting with: stray_solve_word\n  Halting...\n"
       "   at line 11 of .tvlaux/cct.in, the copy of ../circuit.in\n"},
      {section("dc", "", "/dev/full"),
       "main: cannot write result file /dev/full.\n  Halting...\n"
       "  the system's reason: No space left on device\n"},
      // The section reader takes an ssw section only with a known period:
      // ssw_known_period=no is refused when read, before any shooting.
      {section("dc", "") +
           section("ssw", "   method: ssw_period=1m ssw_known_period=no\n", "ssw.dat"),
       "solve_class: ssw: period or frequency must be specified.\n"
       "   in SSW solve blocks. Halting..\n"
       "   ssw_known_period = no in the method card: the steady state is found\n"
       "   only at a known period, ssw_known_period = yes with ssw_period or\n"
       "   ssw_frequency.\n"},
      {section("ac", "   set_freq 50\n"),
       "ccmain: There are no AC statements in this ece: diode\n  Halting...\n",
       "   eelement type=diode name=D1 p=out n=0\n"},
      // Start-up resolves the setter's element.
      {section("dc", ""),
       "cct_class::set_rparm_1: element not identified in\n   one of the set_rparm type gbe.\n"
       "   element name is: R9\n   Halting...\n",
       setter("R9")},
      // dtc hands its k to two of its blocks: a reader cannot tell which.
      {section("trns", "   method: t_start=0 t_end=1m delt_const=10u\n   initial_sol initialize\n"),
       "get_rparm_2 (gbe): multiple parameters? nttl=2\n  Halting..\n",
       "   gelement type=dtc name=D1 va=a1 vb=a2 vc=a3 ia=a4 ib=a5 ic=a6 flux=a7 torque=a8"
       " sa=a9 sb=a10 sc=a11 psi=a12 te=a13 sector=a14\n"
       "   gelement type=get_rparm name=G1 y=kr element=D1 parm=k\n" +
           dtc_inputs},
      // spdt_buck's duty d feeds only its AC part: no DC instance copies it.
      {section("trns", "   method: t_start=0 t_end=1m delt_const=10u\n   initial_sol initialize\n"),
       "get_rparm_2 (gbe): parameter not assigned. nttl=0. Halting...\n",
       "   gelement type=const name=KG y=g c=1\n"
       "   eelement type=spdt_buck name=SW c=out a=sa b=0 gate=g\n"
       "   eelement type=r name=RS p=sa n=0 r=1k\n"
       "   gelement type=get_rparm name=G2 y=kd element=SW parm=d\n"},
  };
  for (const halt_case& c : cases) {
    run_folder rf;
    ASSERT_EQ(prepare(rf, circuit(rc_out + c.more, c.sections)).exit_status, 0) << c.sections;
    const fatal_result r = run_torvel(rf);
    EXPECT_EQ(r.exit_status, 1) << c.sections;
    ASSERT_GE(r.output.size(), c.tail.size()) << r.output;
    EXPECT_EQ(r.output.substr(r.output.size() - c.tail.size()), c.tail) << r.output;
  }
}

// A control setter writes 2k into R1's r before every step, and R1's
// one-time parameters follow before the step is solved: the RC charges
// with a time constant of 2 ms, not 1 ms.
TEST(Program, ControlSetterChangesAnElementBeforeTheNextStep) {
  run_folder rf;
  const std::string block = rc_out +
                            "   gelement type=const name=K1 y=xs c=2k\n"
                            "   gelement type=set_rparm name=S1 x=xs element=R1 parm=r\n";
  const std::string trns =
      section("trns", "   method: t_start=0 t_end=1m delt_const=1u\n   initial_sol initialize\n");
  ASSERT_EQ(prepare(rf, circuit(block, trns)).exit_status, 0);
  const fatal_result r = run_torvel(rf);
  ASSERT_EQ(r.exit_status, 0) << r.output;
  const auto rows = table_of(rf.read("run/out.dat"));
  ASSERT_FALSE(rows.empty());
  EXPECT_NEAR(rows.back()[0], 1e-3, 1e-9);
  EXPECT_NEAR(rows.back()[1], 1 - std::exp(-0.5), 2e-3) << r.output;
}

// A reader of the parameter the setter writes sees the setter's value from
// the first step on: the reader's variable carries it into the solved step.
TEST(Program, ControlReaderSeesTheSettersValueInEveryStep) {
  run_folder rf;
  const std::string block = rc_block +
                            "   gelement type=const name=K1 y=xs c=2k\n"
                            "   gelement type=set_rparm name=S1 x=xs element=R1 parm=r\n"
                            "   gelement type=get_rparm name=G1 y=kr element=R1 parm=r\n"
                            "   outvar: vout=nodev_of_out kr=var_of_kr\n";
  const std::string trns =
      "begin_solve\n   solve_type trns\n"
      "   method: t_start=0 t_end=50u delt_const=10u\n"
      "   initial_sol initialize\n   begin_output\n      filename=out.dat\n"
      "      variables: vout kr\n   end_output\nend_solve\n";
  ASSERT_EQ(prepare(rf, circuit(block, trns)).exit_status, 0);
  const fatal_result r = run_torvel(rf);
  ASSERT_EQ(r.exit_status, 0) << r.output;
  const auto rows = table_of(rf.read("run/out.dat"));
  ASSERT_EQ(rows.size(), 6u) << r.output;
  for (size_t k = 1; k < rows.size(); k++) EXPECT_EQ(rows[k][2], 2000.0) << "line " << k;
}

TEST(Program, ASectionsOwnGminEndReachesTheModels) {
  run_folder rf;
  const std::string sections =
      section("dc", "   method: gmin_end=1e-9\n") + section("dc", "", "second.dat");
  ASSERT_EQ(prepare(rf, circuit(rc_out, sections)).exit_status, 0);
  const std::string dir = rf.path() + "/run";
  const fatal_result r = run_fatal([&] {
    if (chdir(dir.c_str()) != 0) _exit(127);
    run_records run(startup_kind::run);
    run_section(run, 0);
    std::cout << "gmin " << run.flags->gmin << '\n';
    run_section(run, 1);
    std::cout << "gmin " << run.flags->gmin << '\n';
  });
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_NE(r.output.find("gmin 1e-09\n"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("gmin 1e-12\n"), std::string::npos) << r.output;
}

TEST(Program, FourierBlocksGiveAmplitudesAndThd) {
  run_folder rf;
  // 1 + 2 sin(wt) + 0.5 sin(3wt) over one period, from the dc point.
  const std::string block =
      "   eelement type=vsrcac name=V1 p=a n=0 v_peak=2 f=1k v_offset=1\n"
      "   eelement type=vsrcac name=V2 p=b n=a v_peak=0.5 f=3k\n"
      "   eelement type=r name=R1 p=b n=0 r=1k\n   refnode 0\n   outvar: vout=nodev_of_b\n";
  auto fourier = [](int n, const std::string& file) {
    return "   begin_output\n      control: n_fourier " + std::to_string(n) +
           " out_tstart 0 out_tend 1m\n      filename " + file +
           " fourier yes\n      variables: vout\n   end_output\n";
  };
  const std::string sections =
      section("dc", "", "dc.dat") +
      "begin_solve\n   solve_type trns\n   method: t_start=0 t_end=1m delt_const=1u\n"
      "   initial_sol previous\n" +
      fourier(4, "f.dat") + fourier(0, "g.dat") + "end_solve\n";
  ASSERT_EQ(prepare(rf, circuit(block, sections)).exit_status, 0);
  const fatal_result r = run_torvel(rf);
  ASSERT_EQ(r.exit_status, 0) << r.output;
  const auto rows = table_of(rf.read("run/f.dat"));
  ASSERT_EQ(rows.size(), 15u);
  const double amp[] = {1, 2, 0, 0.5, 0};
  for (int k = 0; k <= 4; ++k) {
    EXPECT_EQ(rows[3 * k + 1][0], k);
    EXPECT_NEAR(rows[3 * k + 1][1], amp[k], 1e-4) << k;
  }
  const std::string head = "file no=0 variable no=0 thd (%)=";
  const size_t at = r.output.find(head);
  ASSERT_NE(at, std::string::npos) << r.output;
  EXPECT_NEAR(std::stod(r.output.substr(at + head.size())), 25.0, 1e-3);
  EXPECT_NE(r.output.find("file no=1 variable no=0 thd (%)=undefined\n"), std::string::npos);
  EXPECT_EQ(table_of(rf.read("run/g.dat")).size(), 3u);
}

TEST(Program, ParameterFileAfterTheSection) {
  run_folder rf;
  const std::string block =
      "   eelement type=vsrcdc name=V1 p=in n=0 v=1\n"
      "   eelement type=r name=R1 p=in n=0 r=2k write_parms=yes\n"
      "   refnode 0\n";
  const std::string sections =
      "begin_solve\n   solve_type dc\n   begin_output\n      filename=p.dat\n"
      "      variables: parms\n   end_output\nend_solve\n";
  ASSERT_EQ(prepare(rf, circuit(block, sections)).exit_status, 0);
  const fatal_result r = run_torvel(rf);
  ASSERT_EQ(r.exit_status, 0) << r.output;
  EXPECT_EQ(rf.read("run/p.dat")
                .rfind("eelement 1, eels_name = r\nrparms:\n"
                       " j = 0, name = r, value = 2.000000e+03\n",
                       0),
            0u)
      << rf.read("run/p.dat");
}

TEST(Program, DebugLinesOfASection) {
  run_folder rf;
  ASSERT_EQ(prepare(rf, circuit(rc_out + "   output debug\n", section("dc", ""))).exit_status, 0);
  const fatal_result r = run_torvel(rf);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.output.rfind("main: index_solve = 0\nmain: calling slv.set_values\n"
                           "main: slv.set_values done\nmain: one_time_parms done\n",
                           0),
            0u)
      << r.output;
}

// A circuit larger than the memory the run may have ends with a message and
// status 1, not an abort. The address-space limit cannot be combined with
// the sanitizers' shadow memory.
TEST(Program, RunningOutOfMemoryHalts) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "address-space limits and AddressSanitizer do not mix";
#else
  std::string ladder =
      "   eelement type=vsrcdc name=V1 p=n0 n=0 v=1\n   refnode 0\n   outvar: "
      "vout=nodev_of_n2000\n";
  for (int k = 1; k <= 2000; ++k) {
    const std::string a = "n" + std::to_string(k - 1), b = "n" + std::to_string(k);
    ladder += "   eelement type=r name=R" + std::to_string(k) + " p=" + a + " n=" + b + " r=10\n";
    ladder += "   eelement type=c name=C" + std::to_string(k) + " p=" + b + " n=0 c=1n\n";
  }
  run_folder rf;
  ASSERT_EQ(prepare(rf, circuit(ladder, section("dc", "", "dc.dat"))).exit_status, 0);
  const std::string dir = rf.path() + "/run";
  const fatal_result r = run_fatal_bounded([&] {
    if (chdir(dir.c_str()) != 0) _exit(127);
    // The ladder's system matrix alone takes some 32 MB: the run cannot fit
    // however small the program's own footprint becomes.
    const rlimit lim{16u << 20, 16u << 20};
    setrlimit(RLIMIT_AS, &lim);
    dup2(1, 2);
    execl(TORVEL_PROGRAM, TORVEL_PROGRAM, static_cast<char*>(nullptr));
    _exit(127);
  });
  EXPECT_EQ(r.exit_status, 1);
  // It may get as far as sizing the system matrix before memory runs out.
  const std::string halt = "main: not enough memory for this circuit.\n  Halting...\n";
  ASSERT_GE(r.output.size(), halt.size()) << r.output;
  EXPECT_EQ(r.output.substr(r.output.size() - halt.size()), halt) << r.output;
#endif
}

// The electrical dump only prints: the parameter trees it shows are
// refreshed in every run, so switching it on cannot change a result.
TEST(Program, TheElectricalDumpLeavesResultsUnchanged) {
  const std::string trns =
      section("trns", "   method: t_start=0 t_end=1m delt_const=10u\n   initial_sol initialize\n");
  std::string results[2];
  for (int with_dump = 0; with_dump < 2; ++with_dump) {
    run_folder rf;
    const std::string block = rc_out + (with_dump ? "   output ect\n" : "");
    ASSERT_EQ(prepare(rf, circuit(block, trns)).exit_status, 0);
    const fatal_result r = run_torvel(rf);
    ASSERT_EQ(r.exit_status, 0) << r.output;
    EXPECT_EQ(rf.exists("run/ect.dat"), with_dump == 1);
    results[with_dump] = rf.read("run/out.dat");
  }
  EXPECT_FALSE(results[0].empty());
  EXPECT_EQ(results[0], results[1]);
}

}  // namespace

}  // namespace program_test_file
