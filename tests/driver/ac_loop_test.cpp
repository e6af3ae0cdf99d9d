// The loops of an ac section with the AC routines replaced by recorders:
// which routines run, in which order, at which sweep point and frequency;
// and the run's own table, which halts at the first routine the program
// does not have.
#include <gtest/gtest.h>
#include <unistd.h>

#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ac_loop.h"
#include "vector_lengths.h"
#include "flags_class.h"
#include "math_cnst_class.h"
#include "program_test_util.h"
#include "run_builder.h"
#include "solve_class.h"

namespace ac_loop_test_file {

namespace {

// An ac section of the given frequencies (Hz), vary_parm points and sync
// points, every call of the loop logged with where it happened.
struct ac_section {
  std::unique_ptr<solve_class> s{new solve_class()};
  flags_class flags;
  math_cnst_class m;
  ac_circuit c;
  std::vector<std::string> log;

  ac_section(const std::vector<double>& freqs, int points, int sync) {
    flags.init_flags();
    s->ac = 1;
    s->flag_compute_acp = 1;
    s->n_freq_list = static_cast<int>(freqs.size());
    s->freq_list = freqs;
    s->n_vary_parm_points = points;
    s->n_sync_points = sync;
    c.n_ebau = 1;
  }

  // "<name> <sync>.<point>.<frequency>"; a solver also checks omega.
  std::function<void()> rec(const char* name) {
    return [this, name] {
      std::ostringstream os;
      os << name << ' ' << s->i_vary_sync << '.' << s->i_vary << '.' << s->i_freq;
      log.push_back(os.str());
      if (s->i_freq >= 0) {
        EXPECT_DOUBLE_EQ(flags.omega, 2 * m.pi * s->freq_list[static_cast<size_t>(s->i_freq)])
            << os.str();
      }
    };
  }

  ac_actions actions() {
    ac_actions a;
    a.calc_acparms = [this] {
      log.push_back("calc_acparms");
      EXPECT_EQ(flags.ac, F);  // the flag is set after the parameters
    };
    a.apply_sync = [this](int k) { log.push_back("sync " + std::to_string(k)); };
    a.apply_point = [this](int j) {
      log.push_back("point " + std::to_string(j));
      EXPECT_EQ(flags.vary_parm, T);
      EXPECT_EQ(s->i_freq, -1);  // vary_parm separates the curves on it
    };
    a.recompute = rec("recompute");
    a.compute_acp_e = rec("acp_e");
    a.compute_acp_g = rec("acp_g");
    a.compute_acp_x = rec("acp_x");
    a.solve_ac = rec("solve_ac");
    a.ac_pstprc = rec("ac_pstprc");
    a.solve_ac_x = rec("solve_ac_x");
    a.ac_pstprc_x = rec("ac_pstprc_x");
    return a;
  }

  void run() {
    run_ac_loops(s.get(), &flags, m, c, actions());
    EXPECT_EQ(flags.ac, T);
  }

  // The log entries whose name is one of names.
  std::vector<std::string> only(const std::vector<std::string>& names) const {
    std::vector<std::string> out;
    for (const std::string& e : log)
      for (const std::string& n : names)
        if (e.compare(0, n.size() + 1, n + " ") == 0 || e == n) out.push_back(e);
    return out;
  }
};

TEST(AcLoop, ThreeFrequenciesInsideTwoSweepPoints) {
  ac_section t({10, 100, 1000}, 2, 1);
  t.run();
  const std::vector<std::string> want = {
      "calc_acparms",   "sync 0",         "point 0",          "recompute 0.0.-1", "acp_e 0.0.0",
      "acp_g 0.0.0",    "acp_x 0.0.0",    "solve_ac 0.0.0",   "acp_e 0.0.1",      "acp_g 0.0.1",
      "acp_x 0.0.1",    "solve_ac 0.0.1", "acp_e 0.0.2",      "acp_g 0.0.2",      "acp_x 0.0.2",
      "solve_ac 0.0.2", "point 1",        "recompute 0.1.-1", "acp_e 0.1.0",      "acp_g 0.1.0",
      "acp_x 0.1.0",    "solve_ac 0.1.0", "acp_e 0.1.1",      "acp_g 0.1.1",      "acp_x 0.1.1",
      "solve_ac 0.1.1", "acp_e 0.1.2",    "acp_g 0.1.2",      "acp_x 0.1.2",      "solve_ac 0.1.2"};
  EXPECT_EQ(t.log, want);
}

TEST(AcLoop, NoComputeAcpAndASinglePoint) {
  // compute_acp no: the instances keep the AC parameters they hold. One
  // point: no sweep value is applied, and the flag stays clear.
  ac_section t({50, 60}, 1, 1);
  t.s->flag_compute_acp = 0;
  t.run();
  EXPECT_EQ(t.log, (std::vector<std::string>{"calc_acparms", "sync 0", "recompute 0.0.-1",
                                             "solve_ac 0.0.0", "solve_ac 0.0.1"}));
  EXPECT_EQ(t.flags.vary_parm, F);
}

TEST(AcLoop, SolversAndPostProcessingByTheCircuitsKinds) {
  struct kind_case {
    int ea, ga, xa, pstprc, pstprc_x;
    std::vector<std::string> per_freq;  // solver calls at each frequency
  };
  const std::vector<kind_case> cases = {
      {1, 0, 0, 0, 0, {"solve_ac"}},
      {1, 0, 0, 1, 0, {"solve_ac", "ac_pstprc"}},
      {0, 2, 0, 1, 1, {"solve_ac", "ac_pstprc"}},  // no x instance: its flag is not read
      {0, 0, 3, 0, 0, {"solve_ac_x"}},             // a circuit made only of x blocks
      {0, 0, 3, 1, 1, {"solve_ac_x", "ac_pstprc_x"}},
      {1, 1, 1, 1, 1, {"solve_ac", "ac_pstprc", "solve_ac_x", "ac_pstprc_x"}},
  };
  const std::vector<std::string> solvers = {"solve_ac", "ac_pstprc", "solve_ac_x", "ac_pstprc_x"};
  for (const kind_case& k : cases) {
    ac_section t({1, 2, 3}, 1, 1);
    t.c = ac_circuit{k.ea, k.ga, k.xa, k.pstprc, k.pstprc_x};
    t.run();
    std::vector<std::string> want;
    for (int f = 0; f < 3; ++f)
      for (const std::string& n : k.per_freq) want.push_back(n + " 0.0." + std::to_string(f));
    EXPECT_EQ(t.only(solvers), want) << k.ea << k.ga << k.xa << k.pstprc << k.pstprc_x;
  }
}

TEST(AcLoop, SyncPointsOutsideSweepPointsOutsideFrequencies) {
  ac_section t({5, 7}, 2, 2);
  t.run();
  EXPECT_EQ(t.only({"sync", "point", "solve_ac"}),
            (std::vector<std::string>{"sync 0", "point 0", "solve_ac 0.0.0", "solve_ac 0.0.1",
                                      "point 1", "solve_ac 0.1.0", "solve_ac 0.1.1", "sync 1",
                                      "point 0", "solve_ac 1.0.0", "solve_ac 1.0.1", "point 1",
                                      "solve_ac 1.1.0", "solve_ac 1.1.1"}));
  EXPECT_EQ(t.only({"calc_acparms"}).size(), 1u);  // once, at the section's operating point
}

// The run's own table over a started RC circuit: the AC structure is made
// and every AC routine of the loop runs, with and without compute_acp.
TEST(AcLoop, TheRunsRoutinesRunAnRcCircuit) {
  run_folder rf;
  const std::string block = program_test::rc_block + "   outvar: vout=nodev_of_out\n";
  ASSERT_EQ(program_test::prepare(rf, program_test::circuit(block, "")).exit_status, 0);
  const std::string dir = rf.path() + "/run";
  for (int compute_acp : {1, 0}) {
    const fatal_result r = run_fatal([&] {
      if (chdir(dir.c_str()) != 0) _exit(127);
      run_records run(startup_kind::run);
      solve_class* s = run.solve.get();
      s->solve_type = 2;
      s->ac = 1;
      s->flag_compute_acp = compute_acp;
      s->n_sync_points = s->n_vary_parm_points = s->n_freq_list = 1;
      s->freq_list = {50};
      const layout_counts counts =
          count_layout(run.ebeu, run.gbeu, run.ebau, run.gbau, run.xbau, run.xbeu);
      run.mat.n_svec_ac = ac_vector_length(counts);
      run.mat.define_offs_solvec_ac(&run.ebau, &run.gbau, &run.xbau);
      ac_section_structure(run);
      run_ac_loops(s, run.flags.get(), run.math_cnst, ac_circuit_of(run), ac_routines(run));
      std::cout.flush();
      _exit(0);
    });
    EXPECT_EQ(r.exit_status, 0) << compute_acp << r.output;
    EXPECT_NE(r.output.find("set_mat_2_ac: system matrix size is"), std::string::npos) << r.output;
  }
}

}  // namespace

}  // namespace ac_loop_test_file
