// Output blocks: the counting pass, the block statements, the checks at the
// end of a section, and the result files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "enum1.h"
#include "fatal.h"
#include "solve_test_util.h"

namespace output_blocks_test_file {

namespace {

using solve_test::section_env;

// Output variables v1, v2 (real), d1 (digital), pp1, pp2 (post-processing),
// pa (AC post-processing); a global real g1.
const char* const kGlobals = "greal g1=2\n";
// The position of a name here is its index in ov: v1 0, v2 1, d1 2, pp1 3, pp2 4, pa 5. The flags
// set in block_env and the out_var_ref values expected below rest on this order, so new names
// belong at the end.
const char* const kOutvars =
    "outvar: v1 volt_of_a v2 volt_of_b d1 dv_of_c\n"
    "outvar: pp1 avg_of_x pp2 rms_of_x pa pf_of_y\n";

// The text in lines must end with a newline, or end_output would run on into the last statement.
std::string block(const std::string& lines) {
  return "begin_output\n" + lines + "end_output\n";
}

// These two lines push the block down in the file, so the line numbers in the expected messages
// depend on them. The 20m span also sets the default output window and the 50 Hz fundamental of
// the Fourier tests.
const std::string kTrns = "solve_type trns\nmethod: t_end 20m delt_const 1u back_euler yes\n";

// Turns the plain outvars of the base environment into several kinds by overwriting their flags
// once the base is built. Sections passed in are numbered from 0, and read(k) takes the k-th.
struct block_env : section_env {
  explicit block_env(const std::vector<std::string>& sections)
      : section_env(sections, kGlobals, kOutvars) {
    ov->flag[2] = IGL_DVAR;
    ov->flag[3] = ov->flag[4] = 87;
    ov->flag[5] = 88;
  }
};

TEST(OutputBlocks, CountsListsAndKinds) {
  // The second block puts variables: ahead of filename, since the order of statements inside a
  // block is free.
  block_env e({kTrns + block("filename r1.dat\nvariables: v1 g1 v2\n") +
               block("variables: d1 v1\nfilename r2.dat limit_lines 7 output_hz no\n") +
               block("filename s.dat\nvariables: solution\n")});
  e.read(0);
  const solve_class& s = *e.s;
  // Must stop the test on failure, because the checks below index up to block 2.
  ASSERT_EQ(s.n_out, 3);
  // 3 + 2 + 0: the word solution names a whole-vector output and adds nothing to the variable
  // count.
  EXPECT_EQ(s.n_out_var, 5);
  EXPECT_EQ(s.out_n_var[0], 3);
  EXPECT_EQ(s.out_n_var[1], 2);
  EXPECT_EQ(s.out_n_var[2], 0);
  // The blocks share one flat variable list, each starting where the one before it ends: 0, then 0
  // + 3 = 3, then 3 + 2 = 5.
  EXPECT_EQ(s.out_var_start[1], 3);
  EXPECT_EQ(s.out_var_start[2], 5);
  // An entry of out_var_ref has meaning only with its prefix. Entry 1 is g1, with ref 0 and prefix
  // 3 for the first global, while entry 0 is v1, also ref 0 but with prefix 0 for the first
  // outvar.
  const std::vector<int> ref = {0, 0, 1, 2, 0};
  const std::vector<int> prefix = {0, 3, 0, 0, 0};
  EXPECT_EQ(s.out_var_ref, ref);
  EXPECT_EQ(s.out_var_prefix, prefix);
  EXPECT_EQ(s.out_kind[0], 5);
  EXPECT_EQ(s.out_kind[1], 4);  // the first variable decides
  EXPECT_EQ(s.out_kind[2], 0);
  EXPECT_STREQ(s.out_file[1].data(), "r2.dat");
  EXPECT_EQ(s.out_limit_lines[0], 100000);
  EXPECT_EQ(s.out_limit_lines[1], 7);
  EXPECT_EQ(s.out_hz[1], 0);
  EXPECT_EQ(s.out_freq_unit[1], 2);
  EXPECT_EQ(s.flag_solution, 1);
  EXPECT_EQ(s.i_out_solution, 2);
  EXPECT_EQ(s.out_solution[2], 1);
  // Windows default to the section's span (t_end plus time_epsilon).
  EXPECT_EQ(s.out_tstart[0], 0.0);
  EXPECT_EQ(s.out_tend[0], 20e-3 + 1e-13);
  // Both bounds are left out, so this covers the lines strictly inside the section. A statement
  // the reader passed over would still be unmarked here.
  for (int i = e.cf->n_begin_solve[0] + 1; i < e.cf->n_end_solve[0]; ++i)
    EXPECT_EQ(e.cf->line_used[i], 1) << "line " << i;
}

// Harmonic counts include the zero-frequency term, so n_fourier 20 gives 21 entries. The third
// block asks for 20 as well but lacks "fourier yes", so its request has no effect.
TEST(OutputBlocks, FourierHarmonicsAndWindow) {
  block_env e(
      {kTrns + block("filename f1.dat fourier yes\nvariables: v1 v2\n") +
           block("control: n_fourier 20 out_tstart 0 out_tend 20m\n"
                 "filename f2.dat fourier yes\nvariables: v1\n") +
           block("filename n.dat\nvariables: v1\ncontrol: n_fourier 20 fixed_interval 1u\n"),
       kTrns + block("filename f.dat fourier yes\nvariables: v1\ncontrol: n_fourier 0\n")});
  e.read(0);
  const solve_class& s = *e.s;
  // No n_fourier is given here, so the default of 10 harmonics plus the zero-frequency term
  // applies.
  EXPECT_EQ(s.out_n_harm[0], 11);
  EXPECT_EQ(s.out_n_harm[1], 21);
  EXPECT_EQ(s.out_n_harm[2], 1);  // not a Fourier block
  EXPECT_EQ(s.out_fixed[2], 1);
  EXPECT_EQ(s.out_interval[2], 1e-6);
  EXPECT_EQ(s.flag_fixed_interval, 1);
  ASSERT_EQ(s.out_omega_harm[1].size(), 21u);
  EXPECT_EQ(s.out_omega_harm[1][0], 0.0);
  // The window of block 1 is 0 to 20m, so the fundamental is 2 * pi / 0.02 = 314.159. The block
  // sets its window explicitly because the default end carries an extra 1e-13, which would shift
  // this value by more than EXPECT_DOUBLE_EQ tolerates.
  EXPECT_DOUBLE_EQ(s.out_omega_harm[1][1], 314.1592653589793);
  EXPECT_DOUBLE_EQ(s.out_omega_harm[1][20], 20 * 314.1592653589793);
  // The first index is the harmonic and the second the variable: 11 harmonics by the two variables
  // v1 and v2.
  EXPECT_EQ(s.four_cos[0].size(), 11u);
  EXPECT_EQ(s.four_cos[0][0].size(), 2u);
  EXPECT_EQ(s.four_int_x[2].size(), 1u);
  e.s->delete_arrays();
  e.read(1);
  // An explicit n_fourier 0 is accepted and leaves just the zero-frequency term, 0 + 1 = 1. It
  // must not be taken for a missing value, which would give 11.
  EXPECT_EQ(e.s->out_n_harm[0], 1);
}

// A control keyword that belongs to another section type is skipped without a halt, and the words
// after it are still read: in the transient section min_phase 5 is passed over and fixed_interval
// 2u takes effect. The bare fixed_interval ending a line checks that a keyword with no value after
// it does not stop the reading. Unlike variables:, control: may appear more than once in a block.
TEST(OutputBlocks, ControlWordsBySectionType) {
  block_env e({"solve_type ac\nset_freq 50\n" +
                   block("filename a.dat\nvariables: v1\n"
                         "control: min_phase -90 delta_phase 100 out_tstart 3 fixed_interval\n"),
               kTrns + block("filename t.dat\nvariables: v1\ncontrol: fixed_interval\n"
                             "control: min_phase 5 fixed_interval 2u\n")});
  e.read(0);
  EXPECT_EQ(e.s->out_min_phase_on[0], 1);
  EXPECT_EQ(e.s->out_min_phase[0], -90.0);
  EXPECT_EQ(e.s->out_delta_phase[0], 100.0);
  // Stays off because min_phase alone was given; setting both bounds is one of the halts listed
  // below.
  EXPECT_EQ(e.s->out_max_phase_on[0], 0);
  EXPECT_EQ(e.s->out_tstart[0], 0.0);  // not an ac keyword
  e.read(1);
  EXPECT_EQ(e.s->out_min_phase_on[0], 0);
  EXPECT_EQ(e.s->out_fixed[0], 1);
  EXPECT_EQ(e.s->out_interval[0], 2e-6);
}

struct block_halt {
  const char* what;
  std::string section;
  // Compared as a whole, so spacing, line breaks and the location lines count too.
  std::string output;
};

std::vector<block_halt> block_halts() {
  const std::string ac = "solve_type ac\nset_freq 50\n";
  // Shared by two cases: a global such as g1 counts as prefixed just as mag_of_v1 does. In the g1
  // case variables: stands before "fourier yes", so the Fourier setting has to be known before the
  // variable names are checked.
  const std::string prefix_msg =
      "solve_class: cannot have a prefix\n   for an outvar in fourier analysis.\n   Halting...\n";
  // Ends inside the variables: line, so each case must add its names and the closing newline.
  const std::string nyq = "filename n.dat nyquist yes\nvariables: ";
  return {
      {"empty variables", kTrns + block("filename e.dat\nvariables:\n"),
       "Output block does not have any variables?\n   Halting..\n"},
      {"no end_output", kTrns + "begin_output\nfilename e.dat\nvariables: v1\n",
       "solve_class: end_output not found. Halting...\n"},
      {"two solution blocks",
       kTrns + block("filename a.dat\nvariables: solution\n") +
           block("filename b.dat\nvariables: solution\n"),
       "Only one solution file is allowed as output.\n   Halting..\n"
       "   at line 16 of .tvlaux/cct.in: variables: line of output block 1 of solve section 0, "
       "variable solution\n"},
      {"solution with a variable", kTrns + block("filename a.dat\nvariables: v1 solution\n"),
       "Check syntax of solution output block.\n   Halting..\n"
       "   at line 12 of .tvlaux/cct.in: variables: line of output block 0 of solve section 0, "
       "variable solution\n"},
      {"parms with a variable", kTrns + block("filename a.dat\nvariables: parms v1\n"),
       "Check syntax of parms output block.\n   Halting..\n"
       "   at line 12 of .tvlaux/cct.in: variables: line of output block 0 of solve section 0, "
       "variable parms\n"},
      {"postproc after a variable", kTrns + block("filename a.dat\nvariables: v1 pp1\n"),
       "solve_class: cannot mix postproc and other variables.\n   Halting..\n"
       "   at line 12 of .tvlaux/cct.in: variables: line of output block 0 of solve section 0, "
       "variable pp1\n"},
      {"variable after postproc", kTrns + block("filename a.dat\nvariables: pp1 pp2 v1\n"),
       "solve_class: cannot mix postproc and other variables.\n   Halting..\n"
       "   at line 12 of .tvlaux/cct.in: variables: line of output block 0 of solve section 0, "
       "variable v1\n"},
      {"postproc in dc", "solve_type dc\n" + block("filename a.dat\nvariables: pp1\n"),
       "solve_class: postproc variables are allowed only for trns/ssw.\n   Halting..\n"
       "   at line 11 of .tvlaux/cct.in: variables: line of output block 0 of solve section 0, "
       "variable pp1\n"},
      {"postproc with append", kTrns + block("filename a.dat append yes\nvariables: pp1\n"),
       "solve_class: cannot use append mode for postproc variables.\n   Halting..\n"
       "   at line 12 of .tvlaux/cct.in: variables: line of output block 0 of solve section 0, "
       "variable pp1\n"},
      {"postproc_ac in trns", kTrns + block("filename a.dat\nvariables: pa\n"),
       "solve_class: postproc_ac variables are allowed only for AC.\n   Halting..\n"
       "   at line 12 of .tvlaux/cct.in: variables: line of output block 0 of solve section 0, "
       "variable pa\n"},
      {"variable after postproc_ac", ac + block("filename a.dat\nvariables: pa v1\n"),
       "solve_class: cannot mix postproc_ac and other variables.\n   Halting..\n"
       "   at line 12 of .tvlaux/cct.in: variables: line of output block 0 of solve section 0, "
       "variable v1\n"},
      {"postproc_ac with append", ac + block("filename a.dat append yes\nvariables: pa\n"),
       "solve_class: cannot use append mode for postproc_ac variables.\n   Halting..\n"
       "   at line 12 of .tvlaux/cct.in: variables: line of output block 0 of solve section 0, "
       "variable pa\n"},
      {"no _of_", kTrns + block("filename a.dat\nvariables: v9\n"),
       "solve_class: _of_ not found.\n   Check this outvar: v9\n   Halting...\n"
       "   at line 12 of .tvlaux/cct.in: variables: line of output block 0 of solve section 0, "
       "variable v9\n"},
      {"unknown right part", ac + block("filename a.dat\nvariables: phase_of_v9\n"),
       "solve_class: syntax problem in output variables?\n   Check this outvar: phase_of_v9\n"
       "   Halting...\n"
       "   at line 12 of .tvlaux/cct.in: variables: line of output block 0 of solve section 0, "
       "variable phase_of_v9\n"},
      {"unknown left part", ac + block("filename a.dat\nvariables: re_of_v1\n"),
       "solve_class: syntax problem in output variables?\n   Check this outvar: re_of_v1\n"
       "   Halting...\n"
       "   at line 12 of .tvlaux/cct.in: variables: line of output block 0 of solve section 0, "
       "variable re_of_v1\n"},
      {"glbl_of_", ac + block("filename a.dat\nvariables: glbl_of_g1\n"),
       "solve_class: syntax problem in output variables?\n   Check this outvar: glbl_of_g1\n"
       "   glbl_of_xxx is not allowed.\n   Halting...\n"
       "   at line 12 of .tvlaux/cct.in: variables: line of output block 0 of solve section 0, "
       "variable glbl_of_g1\n"},
      {"prefix in a Fourier block", kTrns + block("variables: v1 g1\nfilename a.dat fourier yes\n"),
       prefix_msg + "   at line 11 of .tvlaux/cct.in: variables: line of output block 0 of solve "
                    "section 0, variable g1\n"},
      {"phase_of_ in a Fourier block",
       kTrns + block("filename a.dat fourier yes\nvariables: mag_of_v1\n"),
       prefix_msg + "   at line 12 of .tvlaux/cct.in: variables: line of output block 0 of solve "
                    "section 0, variable mag_of_v1\n"},
      {"digital in ac", ac + block("filename a.dat\nvariables: d1 v1\n"),
       "solve_class: cannot have digital outvars\n   in AC analysis.\n   Halting...\n"
       "   at line 12 of .tvlaux/cct.in: variables: line of output block 0 of solve section 0, "
       "variable d1\n"},
      {"append on solution", kTrns + block("filename a.dat append yes\nvariables: solution\n"),
       "append is not allowed with\n  solution/solution_ac/allnodes/alloutvars.\n"
       "  Check output blocks.\n  Halting..\n"},
      {"bad sweep_format", kTrns + block("filename a.dat sweep_format up\nvariables: v1\n"),
       "solve_class: something wrong with\n   sweep_format option.\n   Halting...\n"},
      {"second variables: line",
       kTrns + block("variables: v1\nvariables: v2 v1\nfilename two.dat\n"),
       "solve_class: only one variables: line is allowed\n"
       "   in an output block. Check the block of file two.dat\n   Halting...\n"},
      {"negative n_fourier",
       kTrns + block("filename a.dat fourier yes\nvariables: v1\ncontrol: n_fourier -3\n"),
       "solve_class: n_fourier = -3 is not allowed.\n   Halting...\n"
       "   at line 13 of .tvlaux/cct.in: control: line of output block 0 of solve section 0, "
       "keyword n_fourier\n"},
      {"both phase bounds",
       ac + block("filename a.dat\nvariables: v1\ncontrol: min_phase 0 max_phase 90\n"),
       "solve_class: cannot specify both min-phase\n   and max-phase in output blocks. "
       "Halting...\n"},
      {"Fourier in dc", "solve_type dc\n" + block("filename a.dat fourier yes\nvariables: v1\n"),
       "solve_class: Fourier is allowed only\n   for trns and SSW. Halting...\n"},
      {"digital Fourier block", kTrns + block("filename a.dat fourier yes\nvariables: d1\n"),
       "solve_class: wrong data type for Fourier\n   variable. Check output blocks. Halting...\n"},
      {"empty Fourier window",
       kTrns + block("filename a.dat fourier yes\nvariables: v1\n"
                     "control: out_tstart 1m out_tend 1m\n"),
       "solve_class: period_fourier = 0?\n   Check Fourier variables. Halting...\n"},
      {"Nyquist outside ac", kTrns + block(nyq + "phase_of_v1 mag_of_v1\n"),
       "solve_class: Nyquist is allowed only\n   for AC. Halting...\n"},
      {"Nyquist with three variables", ac + block(nyq + "phase_of_v1 mag_of_v1 v2\n"),
       "solve_class (Nyquist):\n  more than two variables in the output file?\n  Halting...\n"},
      {"Nyquist two outvars", ac + block(nyq + "phase_of_v1 mag_of_v2\n"),
       "solve_class (Nyquist):\n  i_ov1 is not equal to i_ov2 in the output file.\n"
       "  Halting...\n"},
      {"Nyquist first not phase", ac + block(nyq + "mag_of_v1 mag_of_v1\n"),
       "solve_class (Nyquist):\n  first outvar is not of type phase in the output file.\n"
       "  Halting...\n"},
      {"Nyquist second not mag", ac + block(nyq + "phase_of_v1 v1\n"),
       "solve_class (Nyquist):\n  second outvar is not of type mag in the output file.\n"
       "  Halting...\n"},
  };
}

// Each case gets a fresh environment, because a halt leaves the solve object half filled. The
// label c.what identifies the failing entry, and the loop goes on to the next one.
TEST(OutputBlocks, ReaderAndCheckHalts) {
  for (const block_halt& c : block_halts()) {
    block_env e({c.section});
    // The environment is built outside run_fatal, so a halt counts here only if it comes from
    // reading the section.
    fatal_result r = run_fatal([&] { e.read(0); });
    EXPECT_EQ(r.exit_status, 1) << c.what;
    EXPECT_EQ(r.output, c.output) << c.what;
  }
}

// The accepted counterpart of the Nyquist halts above: an ac section with exactly two variables,
// the phase first and then the magnitude of the same outvar.
TEST(OutputBlocks, NyquistPairPasses) {
  block_env e({"solve_type ac\nset_freq 50\n" + block("filename n.dat nyquist yes\n"
                                                      "variables: phase_of_v1 mag_of_v1\n")});
  e.read(0);
  EXPECT_EQ(e.s->out_nyquist[0], 1);
  // Prefix 1 is phase_of_ and 2 is mag_of_, in the order the check demands.
  const std::vector<int> prefix = {1, 2};
  EXPECT_EQ(e.s->out_var_prefix, prefix);
}

// Section 0 covers a truncated file, an appended one and a digital one, section 1 an append to a
// missing file, and section 2 a path whose directory does not exist.
TEST(OpenOutFiles, TruncateAppendAndFailures) {
  block_env e({"solve_type dc\n" + block("filename old.dat\nvariables: v1\n") +
                   block("filename three.dat append yes\nvariables: v1\n") +
                   block("filename d.dat\nvariables: d1\n"),
               "solve_type dc\n" + block("filename missing.dat append yes\nvariables: v1\n"),
               "solve_type dc\n" + block("filename no_dir/x.dat\nvariables: v1\n")});
  // Both files must hold text before open_out_files runs, to show that one is emptied and the
  // other kept.
  e.rf.write("old.dat", "1\n2\n");
  e.rf.write("three.dat", "a\nb\nc\n");
  e.read(0);
  e.s->open_out_files();
  EXPECT_EQ(e.s->out_n_lines[0], 0);
  // Appending starts the line count at the lines already there, while the truncated file starts at
  // 0.
  EXPECT_EQ(e.s->out_n_lines[1], 3);
  // No format is set here, so the scientific form with six decimals, 0.5 as 5.000000e-01, has to
  // come from how the streams were opened. The integer 1 written to d.dat is not affected by it.
  e.s->out_stream[0] << 0.5 << ' ' << '\n';
  e.s->out_stream[1] << 0.25 << '\n';
  e.s->out_stream[2] << 1 << '\n';
  e.s->delete_arrays();  // closes the files
  // Reading back has to wait for the close, since text still in a stream buffer would not be in
  // the file.
  EXPECT_EQ(e.rf.read("old.dat"), "5.000000e-01 \n");
  EXPECT_EQ(e.rf.read("three.dat"), "a\nb\nc\n2.500000e-01\n");
  EXPECT_EQ(e.rf.read("d.dat"), "1\n");

  // Appending to a file not there yet starts it.
  e.read(1);
  e.s->open_out_files();
  EXPECT_EQ(e.s->out_n_lines[0], 0);
  e.s->out_stream[0] << 0.75 << '\n';
  e.s->delete_arrays();
  EXPECT_EQ(e.rf.read("missing.dat"), "7.500000e-01\n");

  e.read(2);
  // Reading section 2 succeeds, as the path is not tried until the files are opened. The halt must
  // then name the section and block along with the system's reason.
  fatal_result r = run_fatal([&] { e.s->open_out_files(); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output,
            "main: cannot write result file no_dir/x.dat.\n  Halting...\n"
            "  the system's reason: No such file or directory\n"
            "  output block 0 of solve section 2, keyword filename\n");
}

// Runs the read, open, free cycle on one solve object through three sections with differing block
// counts and kinds. The arrays must come out empty each time, so that no size or open stream of
// one section reaches the next.
TEST(SolveSections, ThreeSectionsReadAndFreedInTurn) {
  block_env e({"solve_type dc\n" + block("filename dc.dat\nvariables: v1 v2 g1\n") +
                   block("filename p.dat\nvariables: parms\n"),
               kTrns +
                   block("filename t.dat fourier yes\nvariables: v1 v2\n"
                         "control: n_fourier 5\n") +
                   block("filename t2.dat\nvariables: d1 v1\ncontrol: fixed_interval 1u\n"),
               "solve_type ac\nset_freq 50\n" + block("filename a.dat nyquist yes\n"
                                                      "variables: phase_of_v1 mag_of_v1\n")});
  // Keeps console text out of the test log. It must be paired with GetCapturedStdout, as
  // googletest allows one stdout capture at a time.
  testing::internal::CaptureStdout();
  for (int k = 0; k < 3; ++k) {
    e.read(k);
    e.s->open_out_files();
    e.s->delete_arrays();
    EXPECT_TRUE(e.s->out_stream.empty());
    EXPECT_TRUE(e.s->out_var_ref.empty());
  }
  testing::internal::GetCapturedStdout();
  // Nothing was written to the streams, so opening alone must create the files.
  EXPECT_TRUE(e.rf.exists("t2.dat"));
  EXPECT_TRUE(e.rf.exists("a.dat"));
}

}  // namespace

}  // namespace output_blocks_test_file
