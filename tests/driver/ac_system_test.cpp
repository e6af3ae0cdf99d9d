// The AC system and the real-parameter pass on the run's own records: an
// AC node that no node function uses, and the flags an ac section keeps
// through a real-parameter pass.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <complex>
#include <iostream>
#include <string>

#include "ac_analysis.h"
#include "ac_loop.h"
#include "analysis_calls.h"
#include "program_test_util.h"
#include "run_builder.h"
#include "vector_lengths.h"

namespace ac_system_test_file {

namespace {

// A prepared run folder of the circuit with an empty solve part.
std::string prepared(const run_folder& rf, const std::string& block) {
  EXPECT_EQ(
      program_test::prepare(rf, program_test::circuit("   refnode 0\n" + block, "")).exit_status,
      0);
  return rf.path() + "/run";
}

void ac_layout(run_records& run) {
  const layout_counts counts =
      count_layout(run.ebeu, run.gbeu, run.ebau, run.gbau, run.xbau, run.xbeu);
  run.mat.n_svec_ac = ac_vector_length(counts);
  run.mat.define_offs_solvec_ac(&run.ebau, &run.gbau, &run.xbau);
}

// An AC node that no node function uses (here one added to the AC network
// of an RC low-pass) gets a unit row: it solves to 0 and the others are
// solved as without it. An empty row would make the system singular.
TEST(AcSystem, UnusedNodeSolvesToZero) {
  run_folder rf;
  const std::string dir = prepared(rf,
                                   "   eelement type=vsrcac name=V1 p=in n=0 v_peak=1\n"
                                   "   eelement type=r name=R1 p=in n=out r=1k\n"
                                   "   eelement type=c name=C1 p=out n=0 c=100n\n");
  const fatal_result r = run_fatal([&] {
    if (chdir(dir.c_str()) != 0) _exit(127);
    run_records run(startup_kind::run);
    run.ebau.n_nd += 1;
    run.ebau.val_nd.push_back({7.0, 7.0});  // must come out 0
    const int extra = run.ebau.n_nd - 1;
    ac_layout(run);
    run.mat.svec_flag_ac.resize(static_cast<size_t>(run.mat.n_svec_ac));
    ac_layout(run);
    solve_class* s = run.solve.get();
    s->ac = 1;
    s->i_vary = s->i_freq = 0;
    s->n_out = 0;
    ac_section_structure(run);
    const double fc = 1.0 / (2 * M_PI * 1e3 * 100e-9);
    run.flags->omega = 2 * M_PI * fc;
    solve_ac(ac_view(run));
    const std::complex<double> x = run.ebau.val_nd[static_cast<size_t>(extra)];
    // The output node: the one whose voltage is 1 / (1 + j).
    bool found = false;
    for (const std::complex<double>& v : run.ebau.val_nd)
      found = found || std::abs(v - std::complex<double>(0.5, -0.5)) < 1e-12;
    std::cout << "extra " << std::abs(x) << " found " << found << '\n';
    std::cout.flush();
    _exit(0);
  });
  EXPECT_EQ(r.exit_status, 0) << r.output;
  EXPECT_NE(r.output.find("extra 0 found 1"), std::string::npos) << r.output;
}

// A library entry that computes its real parameters (coolmos_L3: vth from
// sel) is run at start-up and again by the pass of a section; the pass
// leaves the flags as it found them, so an ac section keeps ac set.
TEST(AcSystem, RealParameterPassKeepsTheFlags) {
  run_folder rf;
  const std::string dir =
      prepared(rf,
               "   eelement type=vsrcdc name=V1 p=d n=0 v=1\n"
               "   eelement type=coolmos_L3 name=M1 d=d g=0 s=0 tj=tj ta=0 sel=0.5 vth_0=3 "
               "vth_s=2\n"
               "   eelement type=r name=R1 p=tj n=0 r=1\n");
  const fatal_result r = run_fatal([&] {
    if (chdir(dir.c_str()) != 0) _exit(127);
    run_records run(startup_kind::run);
    run.flags->ac = T;
    run.flags->omega = 123.0;
    const ac_records v = ac_view(run);
    // M1's real parameter vth (position 31): 3 + 0.5 * 2, from
    // start-up on.
    std::cout << "vth " << run.eelu.rprm[1][31] << " "
              << run.eelu.rprm1d[static_cast<size_t>(run.eelu.ip_rprm1d[1] + 31)] << '\n';
    compute_rparms_e(v);
    std::cout << "ac " << (run.flags->ac == T) << " rparms " << (run.flags->rparms == T)
              << " omega " << run.flags->omega << '\n';
    std::cout.flush();
    _exit(0);
  });
  EXPECT_EQ(r.exit_status, 0) << r.output;
  EXPECT_NE(r.output.find("vth 4 4\n"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("ac 1 rparms 0 omega 123"), std::string::npos) << r.output;
}

}  // namespace

}  // namespace ac_system_test_file
