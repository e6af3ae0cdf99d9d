// The implicit transient on two circuits, built in a temporary run folder
// from the simulator's libraries as the program driver builds a run:
//   - an RC ladder of N sections (1 kOhm, 1 nF each) driven by a 1 V source,
//     trapezoidal rule, 1000 steps of 10 ns; N up to 2000, since a circuit
//     file holds at most 4999 lines (one line per element here);
//   - a buck converter: 24 V, a switch_e gated by a 100 kHz clock of duty
//     0.5, an ideal diode_r, 100 uH, 100 uF, 5 Ohm load, 10 ms.
// Counters: time per accepted step of the whole loop, and, at the final
// state, one element pass, one factor and solve (mode 3) and one solve with
// the present factors (mode 2); Newton iterations per step; peak RSS; for
// the buck its mean output over the last millisecond and the ripples.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "analysis_calls.h"
#include "analysis_context.h"
#include "dc_analysis.h"
#include "ebes1_class.h"
#include "element_pass.h"
#include "flags_class.h"
#include "gbes1_class.h"
#include "math_cnst_class.h"
#include "name_lists.h"
#include "result_lines.h"
#include "run_builder.h"
#include "solve_class.h"
#include "solve_trns.h"
#include "solvec.h"
#include "trns_terms.h"

namespace {

std::string read_file(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_file(const std::string& path, const std::string& text) {
  std::ofstream(path) << text;
}

// The circuit-element entries "ece xx <name>" ... "endece" of the library
// that the circuit uses.
std::string entries(const std::string& names_csv) {
  std::istringstream in(read_file(std::string(TORVEL_SOURCE_DIR) + "/library/eels.aux"));
  std::string line, out;
  bool keep = false;
  while (std::getline(in, line)) {
    std::istringstream w(line);
    std::string w0, w1, w2;
    w >> w0 >> w1 >> w2;
    if (w0 == "ece") keep = ("," + names_csv + ",").find("," + w2 + ",") != std::string::npos;
    if (keep) out += line + "\n";
    if (w0 == "endece") keep = false;
  }
  return out;
}

// The console is silenced unless TORVEL_BENCH_TRACE is set; returns the
// buffer to restore.
std::streambuf* quiet() {
  return std::getenv("TORVEL_BENCH_TRACE") ? std::cout.rdbuf() : std::cout.rdbuf(nullptr);
}

long peak_rss_kb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// One run folder, made the working directory for the life of the object.
struct bench_run {
  std::string dir, old_cwd;
  std::unique_ptr<run_records> run;
  std::unique_ptr<solve_class> solve{new solve_class()};
  std::unique_ptr<flags_class> flags{new flags_class()};
  std::vector<ebes1_class> ejac;
  std::vector<gbes1_class> gjac;
  math_cnst_class mc;
  analysis_context ctx;

  // The analyses' context over the run's records and these working records.
  analysis_context& context() {
    return fill_context(ctx, *run,
                        {solve.get(), flags.get(), ejac.data(), gjac.data(), nullptr, &mc});
  }

  // size: room for the entries of the element equations and of the
  // elimination's operation lists.
  bench_run(const std::string& circuit, const std::string& section, const std::string& ece,
            int size) {
    char tmpl[] = "/tmp/torvel_bench_XXXXXX";
    dir = mkdtemp(tmpl);
    char cwd[4096];
    old_cwd = getcwd(cwd, sizeof cwd);
    if (chdir(dir.c_str()) != 0) std::abort();
    if (std::system("mkdir -p .tvlaux") != 0) std::abort();
    const std::string lib = std::string(TORVEL_SOURCE_DIR) + "/library/";
    for (const char* f : {"ebes.aux", "gbes.aux", "ebac.aux", "gbac.aux", "dbes.aux", "xbes.aux",
                          "xbac.aux", "gmes.aux", "ebe_all.lst", "gbe_all.lst", "dbe_all.lst"})
      write_file(std::string(".tvlaux/") + f, read_file(lib + f));
    write_file(".tvlaux/dels.aux", "");
    write_file(".tvlaux/xels.aux", "");
    write_file(".tvlaux/gels.aux", "");
    write_file(".tvlaux/eels.aux", entries(ece));
    write_file(".tvlaux/cct.in", "title: bench\nbegin_circuit\n" + circuit +
                                     "end_circuit\nbegin_solve\n" + section +
                                     "end_solve\nend_cf\n");
    std::ostringstream tmp;
    const int nz = size;
    tmp << "M_ECT_ND_TMP 100000\nM_GCT_VR_TMP 100\nM_DCT_ND_TMP 100\nM_XCT_VR_TMP 100\n"
        << "MNZ_EBCE " << nz << "\nMNZ_GBCE 100\nMNZ_XBCE 100\n"
        << "MNZ_EBCE_AC 100\nMNZ_GBCE_AC 100\nMNZ_XBCE_AC 100\nF_MNZ_W 3"
        << "\nM_MATTTLOP2 " << nz << "\nM_MATTTLOP3 " << nz
        << "\nM_AVERAGE_MV_GBE 10\nM_RMS_MV_GBE 10\nM_AVERAGE_MV_XBE 10\nM_RMS_MV_XBE 10\n";
    write_file("tmpdim.in", tmp.str());
    std::streambuf* old = quiet();
    run.reset(new run_records());
    prepare();
    std::cout.rdbuf(old);
  }

  ~bench_run() {
    if (chdir(old_cwd.c_str()) != 0) std::abort();
    if (std::system(("rm -rf " + dir).c_str()) != 0) std::abort();
  }

  void prepare() {
    run_records& u = *run;
    cct_class& c = *u.cct;
    c.find_n_dac(u.ebes.get(), &u.ebeu, &u.dbeu, &u.gbeu);
    c.find_n_adc(u.dbes.get(), &u.dbeu);
    c.check_linear(u.ebes.get(), u.gbes.get(), &u.ebeu, &u.gbeu);
    c.check_save_history(u.ebes.get(), u.gbes.get(), u.xbes.get(), &u.ebeu, &u.gbeu, &u.xbeu);
    c.check_reset(u.ebes.get(), u.gbes.get(), &u.ebeu, &u.gbeu);
    c.check_lmtnewt(u.ebes.get(), u.gbes.get(), &u.ebeu, &u.gbeu);
    flags->init_flags();
    fill_dispatch_map(flags.get(), 4, u.ebes->ebe_names, u.ebes->ebe_names_offs, u.ebes->n);
    ejac.resize(static_cast<size_t>(u.ebes->n));
    for (int t = 0; t < u.ebes->n; t++) ejac[static_cast<size_t>(t)].initialise(u.ebes.get(), t);
    gjac.resize(static_cast<size_t>(std::max(u.gbes->n, 1)));
    for (int t = 0; t < u.gbes->n; t++) gjac[static_cast<size_t>(t)].initialise(u.gbes.get(), t);
    solve->method_default(&u.eelu, u.ebes.get());
    const circuit_facts facts = gather_circuit_facts(u.cct.get(), u.ebes.get(), u.gbes.get(),
                                                     &u.ebeu, &u.gbeu, &u.dbeu, &u.xbeu);
    solve->set_values_1(0, u.gprm.get(), flags.get(), facts, u.ov.get(), u.cf.get());
    solve->define_method_type(u.cct.get());
    solve->open_out_files();
    u.section(solve.get());
    one_time_parms(context());
  }

  // The transient; returns its accepted steps (lines of the first block
  // less the start line).
  int transient() {
    std::streambuf* old =
        std::getenv("TORVEL_BENCH_TRACE") ? std::cout.rdbuf() : std::cout.rdbuf(nullptr);
    solve_trns(context());
    std::cout.rdbuf(old);
    for (auto& os : solve->out_stream) os.close();
    return solve->out_n_lines[0] - 1;
  }

  // One element pass with the integration terms, at the final state.
  void element_pass() {
    run_records& u = *run;
    ebce_form_arrays(u.ebes.get(), &u.ebeu, &u.gbeu, &u.dbeu, u.cct.get(), solve.get(), &u.mat);
    ebce_mat_2_trns(context().newton());
    add_trns_terms(&u.ebeu, &u.gbeu, solve.get(), &u.mat, flags.get());
  }

  std::vector<std::vector<double>> table(const std::string& file) const {
    std::vector<std::vector<double>> rows;
    std::istringstream in(read_file(dir + "/" + file));
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream w(line);
      std::vector<double> row;
      double x;
      while (w >> x) row.push_back(x);
      if (!row.empty()) rows.push_back(row);
    }
    return rows;
  }
};

template <typename F>
double seconds_of(F f, int repeat) {
  const auto t0 = std::chrono::steady_clock::now();
  for (int k = 0; k < repeat; k++) f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / repeat;
}

// The phases of one step at the final state, as counters.
void phase_counters(benchmark::State& state, bench_run& b) {
  mat_class& m = b.run->mat;
  state.counters["pass_us"] = 1e6 * seconds_of([&] { b.element_pass(); }, 200);
  state.counters["factor_solve_us"] =
      1e6 * seconds_of([&] { newton_linear_solve(false, &m, b.flags.get(), 3); }, 200);
  state.counters["solve_only_us"] =
      1e6 * seconds_of([&] { newton_linear_solve(false, &m, b.flags.get(), 2); }, 200);
  state.counters["rows"] = m.sys.m.nrow;
  state.counters["peak_rss_MB"] = static_cast<double>(peak_rss_kb()) / 1024.0;
}

// The transient inside the timed region (entered and left paused), with the
// counters per accepted step: time and linear solves (Newton iterations).
void timed_transient(benchmark::State& state, bench_run& b) {
  const int solves0 = b.flags->n_solve_jac;
  state.ResumeTiming();
  const auto t0 = std::chrono::steady_clock::now();
  const int steps = b.transient();
  const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  state.PauseTiming();
  state.counters["steps"] = steps;
  state.counters["step_us"] = 1e6 * t / steps;
  state.counters["solves_per_step"] = static_cast<double>(b.flags->n_solve_jac - solves0) / steps;
}

void BM_RcLadderTrapezoidal(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::ostringstream c;
  c << "refnode 0\neelement type=vsrcdc name=V1 p=n0 n=0 v=1\n";
  for (int k = 1; k <= n; k++)
    c << "eelement type=r name=R" << k << " p=n" << k - 1 << " n=n" << k << " r=1k\n"
      << "eelement type=c name=C" << k << " p=n" << k << " n=0 c=1n\n";
  c << "outvar: vlast nodev_of_n" << n << "\n";
  for (auto _ : state) {
    state.PauseTiming();
    bench_run b(c.str(),
                "solve_type trns\nmethod: t_end 10u delt_const 10n trapezoidal yes\n"
                "begin_output\nfilename out.dat\nvariables: vlast\nend_output\n",
                "r,c,vsrcdc", std::max(2000, 200 * n));
    timed_transient(state, b);
    phase_counters(state, b);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_RcLadderTrapezoidal)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_BuckConverter(benchmark::State& state) {
  const std::string circuit =
      "refnode 0\n"
      "eelement type=vsrcdc name=V1 p=in n=0 v=24\n"
      "eelement type=clock name=G1 p=g n=0 t_a=5u t_b=5u level_a=1 level_b=0 t_rise=10n "
      "t_fall=10n\n"
      "eelement type=switch_e name=S1 p=in n=sw cp=g cn=0 r_on=1m r_off=1M v_on=0.5\n"
      "eelement type=diode_r name=D1 p=0 n=sw r_on=1m r_off=1M v_f=0\n"
      "eelement type=l name=L1 p=sw n=out l=100u\n"
      "eelement type=c name=C1 p=out n=0 c=100u\n"
      "eelement type=r name=RL p=out n=0 r=5\n"
      "outvar: vout nodev_of_out vsw nodev_of_sw\n";
  for (auto _ : state) {
    state.PauseTiming();
    bench_run b(
        circuit,
        "solve_type trns\nmethod: t_end 10m delt_const 0.1u back_euler yes itmax_trns 1000000\n"
        "begin_output\nfilename out.dat limit_lines 1000000\nvariables: vout vsw\nend_output\n",
        "r,c,l,vsrcdc,clock,switch_e,diode_r", 2000);
    timed_transient(state, b);
    // Mean output over the last millisecond and its ripple.
    double sum = 0, span = 0, lo = 1e300, hi = -1e300;
    const auto rows = b.table("out.dat");
    for (size_t k = 1; k < rows.size(); k++) {
      if (rows[k][0] < 9e-3) continue;
      const double h = rows[k][0] - rows[k - 1][0];
      sum += 0.5 * h * (rows[k][1] + rows[k - 1][1]);
      span += h;
      lo = std::min(lo, rows[k][1]);
      hi = std::max(hi, rows[k][1]);
    }
    state.counters["vout_mean"] = sum / span;
    state.counters["vout_ripple_mV"] = 1e3 * (hi - lo);
    phase_counters(state, b);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BuckConverter)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
