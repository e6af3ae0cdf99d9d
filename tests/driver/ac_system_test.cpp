// The AC system and the real-parameter pass on the run's own records: an
// AC node that no node function uses, a frequency's solution from any
// sweep start, and the flags an ac section keeps through a real-parameter
// pass.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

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

// The AC section of the prepared run, laid out and structured for solves
// at the section's first frequency, with no output blocks.
solve_class* ac_section_ready(run_records& run) {
  ac_layout(run);
  run.mat.svec_flag_ac.resize(static_cast<size_t>(run.mat.n_svec_ac));
  ac_layout(run);
  solve_class* s = run.solve.get();
  s->ac = 1;
  s->i_vary = s->i_freq = 0;
  s->n_out = 0;
  ac_section_structure(run);
  return s;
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
    ac_section_ready(run);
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

// The currents pass of a point takes the terminal currents of the
// admittances from the admittance its first pass kept; a pass through a
// stamp of its own, which has kept nothing, calls every model again. Both give the same
// bits, for the admittances and for the others (the diode, the source, the
// potentiometer), at one frequency after another.
TEST(AcSystem, KeptAdmittancesGiveTheModelsCurrents) {
  run_folder rf;
  const std::string dir = prepared(rf,
                                   "   eelement type=vsrcac name=V1 p=in n=0 v_peak=1\n"
                                   "   eelement type=r name=R1 p=in n=m r=1k\n"
                                   "   eelement type=c name=C1 p=m n=0 c=100n\n"
                                   "   eelement type=l name=L1 p=m n=k l=1m\n"
                                   "   eelement type=crystal name=X1 p=k n=0\n"
                                   "   eelement type=r_pot name=P1 p=k n=0 w=a r=2k a=0.3\n"
                                   "   eelement type=diode_spice_1 name=D1 p=a n=0 cjo=10p\n"
                                   "   eelement type=c name=C2 p=a n=m c=1n\n");
  const fatal_result r = run_fatal([&] {
    if (chdir(dir.c_str()) != 0) _exit(127);
    run_records run(startup_kind::run);
    solve_class* s = ac_section_ready(run);
    // Post-processing reads the currents of every point (and writes no
    // lines here): the currents pass takes every instance.
    run.cct->flag_pstprc = 1;
    const ac_records v = ac_view(run);
    section_stamps own;
    ac_records bare = v;
    bare.stamps = &own;
    int same = 0, nonzero = 0;
    for (double f : {10.0, 1.5e4, 3e6}) {
      run.flags->omega = 2 * M_PI * f;
      solve_ac(v);
      s->i_freq++;
      const std::vector<std::complex<double>> kept = run.ebau.cur_nd;
      ebce_form_arrays_ac(bare);
      find_ebe_cur_ac(bare);
      same += kept.size() == run.ebau.cur_nd.size() &&
              std::memcmp(kept.data(), run.ebau.cur_nd.data(),
                          kept.size() * sizeof(std::complex<double>)) == 0;
      for (const std::complex<double>& c : kept) nonzero += c != std::complex<double>();
    }
    std::cout << "same " << same << " nonzero " << (nonzero > 30) << '\n';
    std::cout.flush();
    _exit(0);
  });
  EXPECT_EQ(r.exit_status, 0) << r.output;
  EXPECT_NE(r.output.find("same 3 nonzero 1"), std::string::npos) << r.output;
}

// One frequency, one solution: the network with two picohenry inductors
// among megohms and gigaohms (whose admittances swamp their nodes' at the
// low frequencies, so that the points carry them) swept over the same
// frequencies, ten a decade up to 1 kHz, from four starts. Each sweep's
// order is chosen at its first point and replayed after, and its carried
// branches are chosen at each point; every node voltage of a frequency
// (at full precision, not the seven digits a result file keeps) agrees
// from every start to 1e-9 of the largest.
TEST(AcSystem, AFrequencysSolutionDoesNotDependOnTheSweepStart) {
  run_folder rf;
  const std::string dir = prepared(rf,
                                   "   eelement type=vsrcac name=V1 p=in n=0 v_peak=1\n"
                                   "   eelement type=r name=R0 p=in n=x0 r=50\n"
                                   "   eelement type=r name=R1 p=x1 n=x0 r=1510\n"
                                   "   eelement type=l name=L1 p=x2 n=x0 l=3.57p\n"
                                   "   eelement type=l name=L2 p=x3 n=x1 l=5.84p\n"
                                   "   eelement type=r name=R2 p=x0 n=0 r=166e6\n"
                                   "   eelement type=c name=C1 p=x3 n=x2 c=103p\n"
                                   "   eelement type=r name=R3 p=0 n=x2 r=1.61e6\n"
                                   "   eelement type=r name=R4 p=x0 n=0 r=526G\n"
                                   "   eelement type=c name=C2 p=x2 n=0 c=176n\n");
  // Decade steps from 1 mHz: the sweeps start at steps 0, 10, 30 and 40.
  const int steps = 61;
  const auto freq = [](int k) { return std::pow(10.0, -3.0 + k / 10.0); };
  std::vector<std::vector<std::vector<std::complex<double>>>> runs;
  for (const int first : {0, 10, 30, 40}) {
    SCOPED_TRACE(first);
    const fatal_result r = run_fatal([&] {
      if (chdir(dir.c_str()) != 0) _exit(127);
      run_records run(startup_kind::run);
      solve_class* s = ac_section_ready(run);
      const ac_records v = ac_view(run);
      std::cout.precision(17);
      for (int k = first; k < steps; k++) {
        run.flags->omega = 2 * M_PI * freq(k);
        solve_ac(v);
        s->i_freq++;
        std::cout << "point";
        for (const std::complex<double>& x : run.ebau.val_nd)
          std::cout << ' ' << x.real() << ' ' << x.imag();
        std::cout << '\n';
      }
      std::cout.flush();
      _exit(0);
    });
    ASSERT_EQ(r.exit_status, 0) << r.output;
    EXPECT_EQ(r.output.find("keeps"), std::string::npos) << r.output;
    std::vector<std::vector<std::complex<double>>> points(static_cast<size_t>(first));
    std::istringstream in(r.output);
    for (std::string word; in >> word;) {
      if (word != "point") continue;
      std::vector<std::complex<double>> nodes;
      std::string line;
      std::getline(in, line);
      std::istringstream values(line);
      for (double re = 0.0, im = 0.0; values >> re >> im;) nodes.emplace_back(re, im);
      points.push_back(nodes);
    }
    ASSERT_EQ(points.size(), static_cast<size_t>(steps));
    runs.push_back(points);
  }
  const auto& full = runs[0];
  for (size_t k = 0; k < full.size(); k++) {
    double largest = 0.0;
    for (const std::complex<double>& x : full[k]) largest = std::max(largest, std::abs(x));
    for (size_t r = 1; r < runs.size(); r++) {
      if (runs[r][k].empty()) continue;
      ASSERT_EQ(runs[r][k].size(), full[k].size());
      for (size_t n = 0; n < full[k].size(); n++)
        EXPECT_LE(std::abs(runs[r][k][n] - full[k][n]), 1e-9 * largest)
            << "f = " << freq(static_cast<int>(k)) << " Hz, node " << n << ", start " << r;
    }
  }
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
