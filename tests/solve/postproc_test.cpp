// Post-processing blocks: values computed from the written result files of
// a section, the one-line result file, and the messages of bad set-ups.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../statements/stmt_test_util.h"
#include "cct_class.h"
#include "element_library_reader.h"
#include "enum1.h"
#include "fatal.h"
#include "gelu_class.h"
#include "list_tools.h"
#include "solve_test_util.h"

namespace postproc_test_file {

namespace {

using solve_test::section_env;

// The shipped control library (templates and circuit elements).
struct control_library {
  // Declared ahead of the libraries built with its address, so it is destroyed after them. The
  // same holds for gbes and gbac, whose pointers go to gels.
  constants_class c;
  std::unique_ptr<gbes_class> gbes;
  std::unique_ptr<gbac_class> gbac;
  std::unique_ptr<gels_class> gels;
  explicit control_library(const run_folder& rf) {
    for (const char* f : {"gbes.aux", "gbac.aux"})
      rf.write(std::string(".tvlaux/") + f, stmt_test::source_file(std::string("library/") + f));
    // A run reads the entries its circuit uses, as the driver extracts them.
    rf.write("gels_master.aux", stmt_test::source_file("library/gels.aux"));
    // The names are packed end to end without separators, and offs marks the bounds: calc_avg is
    // characters 0 to 8, calc_rms 8 to 16, calc_avg_rms 16 to 28. Seven names need eight offsets,
    // hence the size minus one in the call below.
    std::string chars;
    std::vector<int> offs{0};
    for (const char* n :
         {"calc_avg", "calc_rms", "calc_avg_rms", "calc_thd", "calc_pf", "calcac_pf", "dummy"}) {
      chars += n;
      offs.push_back(static_cast<int>(chars.size()));
    }
    extract_elements_1("gels_master.aux", ".tvlaux/gels.aux", "gce", "endgce", chars.c_str(),
                       offs.data(), static_cast<int>(offs.size()) - 1);
    c.program_mode = 3;
    // Silences what the constructors print. The old buffer must be back before sink goes out of
    // scope, or std::cout would keep a pointer to a destroyed buffer.
    std::streambuf* old = std::cout.rdbuf();
    std::ostringstream sink;
    std::cout.rdbuf(sink.rdbuf());
    gbes.reset(new gbes_class(F, &c));
    gbac.reset(new gbac_class(F, &c));
    gels.reset(new gels_class(gbes.get(), gbac.get()));
    std::cout.rdbuf(old);
  }
  // Gives the index of the entry in gels. A negative result means the name was not found, so check
  // it before indexing with it.
  int entry(const std::string& name) const {
    return words_list_find(gels->gels_name, gels->gels_name_offs, gels->n, name);
  }
};

// Builds the expected result line: each value takes 13 columns and a space, so 2.0 becomes "
// 2.000000e+00 " and the line ends with a space before the newline.
std::string line_of(const std::vector<double>& v) {
  std::string s;
  char buf[64];
  for (double x : v) {
    std::snprintf(buf, sizeof buf, "%13.6e ", x);
    s += buf;
  }
  return s + "\n";
}

TEST(PostprocLibrary, EntriesDeclareTheirResultsInOrder) {
  section_env e({"solve_type dc\n"});
  control_library lib(e.rf);
  struct want {
    const char* name;
    int n_vr, n_ov, flag;
  };
  // Checks the shape the reduction relies on: the number of input variables, the number of
  // results, and two real parameters for the transient entries, which hold the start and end of
  // the window. The AC entry has no window and so no parameters.
  for (const want& w :
       {want{"calc_avg", 1, 1, IGL_POSTPROC}, want{"calc_rms", 1, 1, IGL_POSTPROC},
        want{"calc_avg_rms", 1, 2, IGL_POSTPROC}, want{"calc_thd", 1, 3, IGL_POSTPROC},
        want{"calc_pf", 2, 5, IGL_POSTPROC}, want{"calcac_pf", 2, 6, IGL_POSTPROC_AC}}) {
    const int i = lib.entry(w.name);
    // Stops the test here, since i is used as an index right below.
    ASSERT_GE(i, 0) << w.name;
    EXPECT_EQ(lib.gels->n_vr[i], w.n_vr) << w.name;
    EXPECT_EQ(lib.gels->n_ov[i], w.n_ov) << w.name;
    EXPECT_EQ(lib.gels->n_rprm[i], w.flag == IGL_POSTPROC ? 2 : 0) << w.name;
    for (int k = 0; k < w.n_ov; ++k) {
      EXPECT_EQ(lib.gels->ov_flag[lib.gels->ov_start[i] + k], w.flag) << w.name;
      // Result k must carry number k, because an output variable picks its result by that number,
      // as pp_env does with m.
      EXPECT_EQ(lib.gels->ov[lib.gels->ov_start[i] + k], k) << w.name;
    }
  }
  const std::vector<std::string> list = [] {
    std::istringstream in(stmt_test::source_file("library/gce_all.lst"));
    std::vector<std::string> l;
    for (std::string s; std::getline(in, s);) l.push_back(s);
    return l;
  }();
  // Both are listed once, after the entries that have set functions.
  EXPECT_EQ(std::count(list.begin(), list.end(), "calc_avg.gce"), 1);
  EXPECT_EQ(std::count(list.begin(), list.end(), "calc_rms.gce"), 1);
  // For a missing name std::find would return the end, and the distance would be the list size,
  // which could pass. The count above rules that out.
  EXPECT_GE(std::find(list.begin(), list.end(), "calc_avg.gce") - list.begin(), 228);
}

// Output variables: vv, ii the waveforms of control variables cv and ci;
// the results of instance p1 (calc_thd) and p2 (calc_pf); the AC phasors of
// cv and ci and the results of p3 (calcac_pf).
const char* const kOutvars =
    "outvar: vv var_of_cv ii var_of_ci a avg_of_p1 r rms_of_p1 h thd_of_p1\n"
    "outvar: pf pf_of_p2 p p_of_p2\n"
    "outvar: vac var_ac_of_cv iac var_ac_of_ci pa p_of_p3 qa q_of_p3 pfa pf_of_p3\n";

// Stands in for the circuit builder: it binds the outvars to results of three instances by hand,
// so a reduction can run on result files the test writes itself. The members are set up in order,
// because lib needs the run folder of e.
struct pp_env {
  section_env e;
  std::unique_ptr<control_library> lib;
  gelu_class gelu;
  cct_class cct;

  explicit pp_env(const std::string& section) : e({section}, "", kOutvars) {
    lib.reset(new control_library(e.rf));
    ov_class& ov = *e.ov;
    // Bindings as the circuit builder makes them: result m of an instance.
    const int inst[] = {-1, -1, 0, 0, 0, 1, 1, -1, -1, 2, 2, 2};
    // Indexed by position in kOutvars. For pf, k = 5, inst is 1 and m is 4: result 4 of the second
    // instance, calc_pf. An inst of -1 marks a waveform or phasor that is read from a file, not
    // computed.
    const int m[] = {0, 0, 0, 1, 2, 4, 2, 0, 0, 2, 3, 4};
    for (int k = 2; k < 12; ++k) {
      if (inst[k] < 0) continue;
      ov.ov[k] = m[k];
      // Positions 9 to 11 are pa, qa and pfa. Their instance goes into the AC index array and the
      // others' into the transient one, so adding outvars before them moves this limit.
      if (k >= 9) {
        ov.flag[k] = IGL_POSTPROC_AC;
        ov.i_gelu_pstprc_ac[k] = inst[k];
      } else {
        ov.flag[k] = IGL_POSTPROC;
        ov.i_gelu_pstprc[k] = inst[k];
      }
    }
    gelu.n = 3;
    gelu.i_gels = {lib->entry("calc_thd"), lib->entry("calc_pf"), lib->entry("calcac_pf")};
    // Instance inputs as indexes into gct_name: the first instance takes cv alone, the other two
    // cv and then ci.
    gelu.vr = {{0}, {0, 1}, {0, 1}};
    // The window 0 to 0.02 is one period at 50 Hz, matching the waveforms below.
    gelu.rprm = {{0, 0.02}, {0, 0.02}, {}};
    cct.n_gct_vr = 2;
    cct.gct_name = {"cv", "ci"};
  }
  void read() { e.read(0); }
  solve_class& s() { return *e.s; }
  void postproc(int b) { s().postproc_1(b, lib->gels.get(), &gelu, &cct, e.ov.get()); }
  void postproc_ac(int b) {
    s().postproc_1_ac(b, lib->gels.get(), &gelu, &cct, nullptr, e.ov.get());
  }
};

const std::string kTrns = "solve_type trns\nmethod: t_end 20m delt_const 1u back_euler yes\n";

std::string block(const std::string& lines) {
  return "begin_output\n" + lines + "end_output\n";
}

// A 50 Hz unit sine and a current 60 degrees behind it over one period.
std::string waveforms(int n, double phase_i = M_PI / 3) {
  std::ostringstream os;
  // 17 significant digits let a double survive the trip through text unchanged, so rounding in the
  // file does not blur the tolerances.
  os.precision(17);
  // Writes n + 1 rows, both ends of the period included, so the samples span the full window.
  for (int k = 0; k <= n; ++k) {
    const double t = 0.02 * k / n;
    os << t << ' ' << std::sin(2 * M_PI * 50 * t) << ' ' << std::sin(2 * M_PI * 50 * t - phase_i)
       << '\n';
  }
  return os.str();
}

// The waveform file is written by hand after the section is read, taking the place of a solver
// run. Block 0 describes its columns, which is how the reductions of blocks 1 and 2 find their
// inputs.
TEST(Postproc, TransientResultsOfASine) {
  pp_env t(kTrns + block("filename w.dat\nvariables: vv ii\n") +
           block("filename pp.dat\nvariables: a r h\n") +
           block("filename pf.dat\nvariables: pf p\n"));
  t.read();
  ASSERT_EQ(t.s().out_postproc[1], 1);
  t.e.rf.write("w.dat", waveforms(2000));
  t.postproc(1);
  std::istringstream in(t.e.rf.read("pp.dat"));
  // The start values would fail the checks below, so a line with too few numbers is caught.
  double zero = 1, avg = 1, rms = 0, thd = 1;
  in >> zero >> avg >> rms >> thd;
  EXPECT_EQ(zero, 0.0);
  EXPECT_NEAR(avg, 0.0, 1e-9);
  EXPECT_NEAR(rms, 0.7071068, 1e-6);
  EXPECT_LT(thd, 1e-5);
  t.postproc(2);
  std::istringstream pf(t.e.rf.read("pf.dat"));
  double z = 1, factor = 0, power = 0;
  pf >> z >> factor >> power;
  // cos(60 degrees) = 0.5.
  EXPECT_NEAR(factor, 0.5, 1e-6);
  // Average power is rms times rms times the power factor: 0.7071 * 0.7071 * 0.5 = 0.25.
  EXPECT_NEAR(power, 0.25, 1e-6);
}

TEST(Postproc, OneLineInTheResultFormat) {
  pp_env t(kTrns + block("filename w.dat\nvariables: vv ii\n") +
           block("filename pp.dat\nvariables: a\n"));
  t.read();
  t.e.rf.write("w.dat", "0 1 0\n0.01 3 0\n0.02 1 0\n");
  t.e.rf.write("pp.dat", "old line\nold line\n");
  t.postproc(1);
  // The area is 0.02 for each half, 0.04 in all, and over 0.02 s that averages 2. A plain mean of
  // the samples would give 5 / 3. The two old lines must be gone.
  EXPECT_EQ(t.e.rf.read("pp.dat"), line_of({0.0, 2.0}));
}

TEST(Postproc, AcPowerOfTwoPhasors) {
  pp_env t("solve_type ac\nset_freq 50\n" +
           block("filename acw.dat\nvariables: mag_of_vac phase_of_vac mag_of_iac phase_of_iac\n") +
           block("filename pac.dat\nvariables: pa qa pfa\n"));
  t.read();
  ASSERT_EQ(t.s().out_postproc_ac[1], 1);
  // 350 and -10 degrees are the same angle.
  t.e.rf.write("acw.dat", "50 2 350 3 -10\n");
  t.e.rf.write("pac.dat", "50 0 0 0\n");
  t.postproc_ac(1);
  std::istringstream in(t.e.rf.read("pac.dat"));
  double f = 0, p = 0, q = 1, pf = 0;
  in >> f >> p >> q >> pf;
  EXPECT_EQ(f, 50.0);
  // The magnitudes are peak values: 2 * 3 / 2 * cos(0) = 3. Phases compared without regard to the
  // full turn would still have to give q = 0 and a factor of 1.
  EXPECT_NEAR(p, 3.0, 1e-9);
  EXPECT_NEAR(q, 0.0, 1e-9);
  EXPECT_NEAR(pf, 1.0, 1e-12);
}

TEST(Postproc, BadSetUpsHalt) {
  struct halt_case {
    std::string name;
    // Applied after the section is read and before the reduction, so it can spoil the bindings as
    // well as the files.
    std::function<void(pp_env&)> set_up;
    bool ac;
    std::string output;
  };
  // Block 0 lists vv alone, so the ci input of calc_pf is missing from the output files unless a
  // case changes the instance.
  const std::string trns =
      kTrns + block("filename w.dat\nvariables: vv\n") + block("filename pf.dat\nvariables: pf\n");
  const std::string ac = "solve_type ac\nvary_freq type table 50 60\n" +
                         block("filename acw.dat\nvariables: mag_of_vac phase_of_vac\n") +
                         block("filename pac.dat\nvariables: pa\n");
  const std::vector<halt_case> cases = {
      {"current not written", [](pp_env& t) { t.e.rf.write("w.dat", waveforms(10)); }, false,
       "postproc_1: could not find var_of_ci in any output file. Halting...\n"},
      {"no outvar of the input",
       [](pp_env& t) {
         // Renames the right-hand side of ii, so no outvar stands for var_of_ci any more.
         t.e.ov->ovl[1] = "volt";
         t.e.rf.write("w.dat", waveforms(10));
       },
       false, "postproc_1: could not find var_of_ci in the outvar statement. Halting...\n"},
      {"empty window",
       [](pp_env& t) {
         // The current is still not written here, so the window has to be checked before the
         // inputs are looked up.
         t.gelu.rprm[1] = {0.01, 0.01};
         t.e.rf.write("w.dat", waveforms(10));
       },
       false, "postproc_1: t_start = t_end? Halting...\n"},
      {"append",
       [](pp_env& t) {
         t.s().out_append[1] = 1;
         t.gelu.i_gels[1] = t.lib->entry("calc_avg");  // one input, written
         // calc_avg has a single result, number 0, so the binding of pf to result 4 has to change
         // with the entry.
         t.e.ov->ov[5] = 0;
         t.e.rf.write("w.dat", waveforms(10));
       },
       false, "postproc_1: append not allowed. Halting...\n"},
      {"two frequencies", [](pp_env&) {}, true,
       "postproc_1_ac: postproc_ac is allowed for a single frequency only\nHalting...\n"},
  };
  for (const halt_case& c : cases) {
    pp_env t(c.ac ? ac : trns);
    t.read();
    c.set_up(t);
    fatal_result r = run_fatal([&] { c.ac ? t.postproc_ac(1) : t.postproc(1); });
    EXPECT_EQ(r.exit_status, 1) << c.name;
    EXPECT_EQ(r.output, c.output) << c.name;
  }
}

// Voltage and current come from different files and are combined sample by sample, so their counts
// in the window must agree. Here the current has an extra row at 0.005, giving 4 against 3.
TEST(Postproc, CurrentWithOtherSamplesHalts) {
  pp_env t(kTrns + block("filename v.dat\nvariables: vv\n") +
           block("filename i.dat\nvariables: ii\n") + block("filename pf.dat\nvariables: pf\n"));
  t.read();
  t.e.rf.write("v.dat", "0 1\n0.01 1\n0.02 1\n");
  t.e.rf.write("i.dat", "0 1\n0.005 1\n0.01 1\n0.02 1\n");
  fatal_result r = run_fatal([&] { t.postproc(2); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "postproc_1: n_new = 4, n_old = 3 ? Halting...\n");
}

// The block's own file holds nothing of its result before the reduction
// (the section leaves it empty): whatever it holds, empty or not, the one
// line replaces it.
TEST(Postproc, AcLineReplacesWhatTheFileHeld) {
  for (const char* held : {"", "50 0\n60 0\n"}) {
    pp_env t("solve_type ac\nset_freq 50\n" +
             block("filename acw.dat\nvariables: mag_of_vac phase_of_vac mag_of_iac "
                   "phase_of_iac\n") +
             block("filename pac.dat\nvariables: pa\n"));
    t.read();
    t.e.rf.write("acw.dat", "50 2 0 3 0\n");
    t.e.rf.write("pac.dat", held);
    t.postproc_ac(1);
    // Two phasors in phase give 2 * 3 / 2 = 3 at 50 Hz, whatever the file held before.
    EXPECT_EQ(t.e.rf.read("pac.dat"), line_of({50.0, 3.0})) << "held: " << held;
  }
}

}  // namespace

}  // namespace postproc_test_file
