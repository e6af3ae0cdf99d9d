// Result lines: exact line formats of the transient and dc writers, the
// fixed-interval schedule and the line limit, the Fourier accumulation,
// the failure texts of the output-variable readers and the power of an
// element.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "analyses_fixture.h"
#include "circuit_file.h"
#include "dbeu_class.h"
#include "eelu_class.h"
#include "enum1.h"
#include "fatal.h"
#include "gprm_class.h"
#include "numbers.h"
#include "ov_class.h"
#include "result_lines.h"
#include "run_folder.h"
#include "solve_class.h"

namespace result_lines_test_file {

namespace {

struct out_var {
  int flag;
  int index;
  int prefix = 0;
};

// Output blocks over hand-filled output variables; the node values live in
// an electrical record of three nodes, the digital values in a digital one.
struct lines_run {
  run_folder rf;
  std::unique_ptr<circuit_file> cf;
  std::unique_ptr<gprm_class> gprm;
  std::unique_ptr<ov_class> ov;
  std::unique_ptr<solve_class> s{new solve_class()};
  ebeu_class ebeu;
  dbeu_class dbeu;
  flags_class flags;
  result_records r;

  lines_run() {
    rf.write("cct.in",
             "title: lines\nbegin_circuit\nend_circuit\nbegin_solve\n   solve_type=dc\nend_solve\n"
             "end_cf\n");
    cf.reset(new circuit_file("cct.in"));
    gprm.reset(new gprm_class(*cf));
    ov.reset(new ov_class(*cf, *gprm));
    ebeu.val_nd = {0.0, 2.5, -0.4};
    dbeu.val_nd = {0, 1, 0};
    r.ebeu = &ebeu;
    r.dbeu = &dbeu;
    r.ov = ov.get();
    r.gprm = gprm.get();
    r.solve = s.get();
    r.flags = &flags;
  }

  // Blocks of the given kinds (4 digital, 5 analog), each with its
  // variables, written to b0.dat, b1.dat, ...
  void blocks(const std::vector<std::pair<int, std::vector<out_var>>>& list) {
    const int nb = static_cast<int>(list.size());
    s->n_out = nb;
    s->size_out_blocks(nb);
    s->out_prec = 6;
    s->out_width = 13;
    s->out_width_dgtl = 3;
    s->out_prec_time_dgtl = 6;
    s->out_width_time_dgtl = 13;
    s->offset_dgtl = 2.0;
    s->index_solve = 0;
    s->out_var_ref.clear();
    s->out_var_prefix.clear();
    for (int b = 0; b < nb; b++) {
      const auto& vars = list[static_cast<size_t>(b)].second;
      s->out_kind[b] = list[static_cast<size_t>(b)].first;
      s->out_n_var[b] = static_cast<int>(vars.size());
      s->out_var_start[b] = static_cast<int>(s->out_var_ref.size());
      s->out_limit_lines[b] = 100000;
      s->out_tstart[b] = 0.0;
      s->out_tend[b] = 1.0;
      s->out_val[b].assign(vars.size(), 0.0);
      s->out_val_dgtl[b].assign(vars.size(), 0);
      const std::string name = "b" + std::to_string(b) + ".dat";
      s->out_file[b].assign(name.begin(), name.end());
      s->out_file[b].push_back('\0');
      for (const out_var& v : vars) {
        s->out_var_ref.push_back(ov->n);
        s->out_var_prefix.push_back(v.prefix);
        ov->n++;
        ov->flag.push_back(v.flag);
        ov->ov.push_back(v.index);
        ov->flag_ac.push_back(0);
        ov->ov_ac.push_back(0);
        ov->i_elu.push_back(0);
      }
    }
    s->open_out_files();
  }

  void at(double t, int kind) {
    s->time_out = t;
    write_trns(kind, r);
  }
  std::string file(int b) { return rf.read("b" + std::to_string(b) + ".dat"); }
};

TEST(ResultLines, TransientAnalogLine) {
  lines_run l;
  l.blocks({{5, {{IGL_NV, 1}, {IGL_NV, 2}}}});
  l.at(1e-3, 5);
  EXPECT_EQ(l.file(0), " 1.000000e-03  2.500000e+00 -4.000000e-01 \n");
}

TEST(ResultLines, PostProcessorColumnIsZero) {
  lines_run l;
  l.blocks({{5, {{IGL_NV, 1}, {IGL_POSTPROC, 0}}}});
  l.at(1e-3, 5);
  EXPECT_EQ(l.file(0), " 1.000000e-03  2.500000e+00  0.000000e+00 \n");
}

TEST(ResultLines, TransientDigitalLineWithAndWithoutOffset) {
  lines_run l;
  const std::vector<out_var> d = {{IGL_DVAR, 0}, {IGL_DVAR, 1}, {IGL_DVAR, 2}};
  l.blocks({{4, d}});
  l.at(1e-3, 4);
  EXPECT_EQ(l.file(0), " 1.000000e-03 0 3 4 \n");
  lines_run m;
  m.blocks({{4, d}});
  m.s->offset_dgtl = 0.0;
  m.at(1e-3, 7);
  EXPECT_EQ(m.file(0), " 1.000000e-03 0 1 0 \n");
}

TEST(ResultLines, DcLinesHoldOnlyTheValues) {
  lines_run l;
  l.blocks({{5, {{IGL_NV, 1}, {IGL_NV, 2}}}, {4, {{IGL_DVAR, 0}, {IGL_DVAR, 1}, {IGL_DVAR, 2}}}});
  write_dc(l.r);
  EXPECT_EQ(l.file(0), " 2.500000e+00 -4.000000e-01 \n");
  EXPECT_EQ(l.file(1), "  0   1   0 \n");
}

TEST(ResultLines, DcLineReadsAGlobalParameter) {
  lines_run l;
  l.gprm->r_val_cur = {4.25};
  l.blocks({{5, {{IGL_NV, 1}, {0, 0, 3}}}});
  l.s->out_var_ref[1] = 0;  // global parameter 0
  write_dc(l.r);
  EXPECT_EQ(l.file(0), " 2.500000e+00  4.250000e+00 \n");
}

// Only the lines written count and move the schedule: a digital-only call
// leaves the analog block's schedule alone.
TEST(ResultLines, FixedIntervalFollowsTheWrittenLines) {
  lines_run l;
  l.blocks({{5, {{IGL_NV, 1}}}, {4, {{IGL_DVAR, 1}}}});
  l.s->out_fixed[0] = 1;
  l.s->out_interval[0] = 1e-3;
  l.s->out_limit_lines[1] = 1;  // the digital block may hold its one line
  for (double t : {0.0, 0.5e-3}) l.at(t, 5);
  l.at(1.1e-3, 4);
  for (double t : {1.2e-3, 2.1e-3, 2.3e-3}) l.at(t, 5);
  EXPECT_EQ(l.file(0),
            " 0.000000e+00  2.500000e+00 \n 1.200000e-03  2.500000e+00 \n"
            " 2.300000e-03  2.500000e+00 \n");
  EXPECT_EQ(l.file(1), " 1.100000e-03 1 \n");
  EXPECT_EQ(l.s->out_n_lines[0], 3);
  EXPECT_EQ(l.s->out_n_lines[1], 1);
}

// A time counts as on the schedule or the start of the window when it is
// the same time: four spacings of the doubles there, however many passes
// of the loop summed steps into it (the loop times are exact sums); at the
// end of the window also time_epsilon, by which the last step and a
// digital event pass the time they stand for. Each case writes its line at
// four spacings and none at five, at t = 0's scale and a day later, though
// time_epsilon (2^-20 s) is far wider than either.
TEST(ResultLines, EdgesAndScheduleHoldWithinTheSameTime) {
  enum class edge { schedule, start, end };
  struct edge_case {
    const char* label;
    edge kind;
    double at;  // the edge or the scheduled time
  };
  const double eps = std::ldexp(1.0, -20);
  const std::vector<edge_case> cases = {
      {"schedule near 0", edge::schedule, 7e-3},  {"schedule a day later", edge::schedule, 86400.5},
      {"window start near 0", edge::start, 3e-3}, {"window start at 3591 s", edge::start, 3591.0},
      {"window end near 0", edge::end, 4e-3},     {"window end a day later", edge::end, 86400.25},
  };
  for (const edge_case& c : cases) {
    // The pass count does not widen the bound: the first and the
    // millionth pass write the same lines.
    for (int pass : {0, 999999}) {
      for (int k : {4, 5}) {
        SCOPED_TRACE(std::string(c.label) + ", pass " + std::to_string(pass) + ", spacings " +
                     std::to_string(k));
        lines_run l;
        l.blocks({{5, {{IGL_NV, 1}}}});
        l.s->time_epsilon = eps;
        l.s->iter_trns = pass;
        l.s->out_tstart[0] = 0.0;
        l.s->out_tend[0] = 1e5;
        const double d = k * time_spacing(c.at);
        double t = c.at - d;
        if (c.kind == edge::schedule) {
          l.s->out_fixed[0] = 1;
          l.s->out_interval[0] = 7.0;
          l.s->out_t_next[0] = c.at;
        } else if (c.kind == edge::end) {
          l.s->out_tend[0] = c.at;
          t = c.at + eps + d;
        } else {
          l.s->out_tstart[0] = c.at;
        }
        l.at(t, 5);
        EXPECT_EQ(l.file(0).empty(), k > 4);
        if (c.kind == edge::schedule && k == 4) {
          EXPECT_EQ(l.s->out_t_next[0], t + 7.0);
        }
      }
    }
  }
}

TEST(ResultLines, LineLimitHaltsAtTheFirstLineBeyondIt) {
  lines_run l;
  l.blocks({{5, {{IGL_NV, 1}}}, {4, {{IGL_DVAR, 1}}}});
  l.s->out_fixed[0] = 1;
  l.s->out_interval[0] = 1e-3;
  l.s->out_limit_lines[0] = 2;
  const fatal_result res = run_fatal([&] {
    for (double t : {0.0, 0.5e-3}) l.at(t, 5);
    l.at(1.1e-3, 4);
    for (double t : {1.2e-3, 2.1e-3, 2.3e-3}) l.at(t, 5);
  });
  EXPECT_EQ(res.exit_status, 1);
  EXPECT_EQ(res.output,
            "write_trns: limit_lines is exceeded.\n  index_solve = 0, i_file = 0\n  Halting...\n"
            "  the block of file b0.dat writes at most 2 lines (limit_lines).\n");
  EXPECT_EQ(l.file(0), " 0.000000e+00  2.500000e+00 \n 1.200000e-03  2.500000e+00 \n");
}

TEST(ResultLines, FailureTexts) {
  struct row {
    out_var v;
    int kind;  // block kind
    bool dc;   // write_dc, else write_trns
    std::string text;
  };
  const std::vector<row> rows = {
      {{IGL_NV, 1, 4},
       5,
       true,
       "assign_ov: outvar of type varprm is not allowed.\n   Halting...\n"},
      {{IGL_NV, 1, 5},
       5,
       true,
       "assign_ov: outvar of type varprmsync is not allowed.\n   Halting...\n"},
      {{IGL_NV, 1, 1},
       5,
       true,
       "write_dc: Check output variables.\n  Some output variables has not been\n"
       "  mapped to any system variable.\n  Halting...\n"
       "  phase_of_(output variable 0): output block 0 of solve section 0 (file b0.dat)\n"
       "  a dc line holds operating-point values only; phase_of_ and mag_of_ read\n"
       "  AC outputs in an ac section.\n"},
      {{IGL_NV, 1, 3},
       5,
       false,
       "write_trns: Check output variables.\n  Some output variables has not been\n"
       "  mapped to any system variable.\n  Halting...\n"
       "  (a global real parameter): output block 0 of solve section 0 (file b0.dat)\n"
       "  a transient line holds time-domain values only; phase_of_ and mag_of_ read\n"
       "  AC outputs in an ac section, and a dc section writes global real parameters.\n"},
      {{99, 2, 0},
       5,
       true,
       "assign_ov: check output variables.\n   perhaps missing phase or mag?\n"
       "   ov_flag = 99, ov_indx = 2\n   Halting...\n"},
      {{IGL_NV, 1, 0},
       4,
       true,
       "assign_ov_dgtl: check output variables (digital)\n   Halting...\n"},
  };
  for (const row& w : rows) {
    lines_run l;
    l.blocks({{w.kind, {w.v}}});
    const fatal_result res = run_fatal([&] {
      if (w.dc)
        write_dc(l.r);
      else
        l.at(1e-3, 7);
    });
    EXPECT_EQ(res.exit_status, 1) << w.text;
    EXPECT_EQ(res.output, w.text);
  }
  // Phase of a dc quantity, read directly.
  lines_run l;
  l.blocks({{5, {{IGL_NV, 1, 1}}}});
  const fatal_result res = run_fatal([&] {
    double x = 0;
    assign_ov(0, 0, 1, x, l.r);
  });
  EXPECT_EQ(res.exit_status, 1);
  EXPECT_EQ(res.output,
            "assign_ov: check output variables.\n   perhaps phase or mag is given for\n"
            "   a dc variable?\n   ov_flag = 1, ov_indx = 1\n   Halting...\n");
}

TEST(ResultLines, DcLineLimit) {
  lines_run l;
  l.blocks({{5, {{IGL_NV, 1}}}});
  l.s->out_limit_lines[0] = 1;
  const fatal_result res = run_fatal([&] {
    write_dc(l.r);
    write_dc(l.r);
  });
  EXPECT_EQ(res.exit_status, 1);
  EXPECT_EQ(res.output,
            "write_dc: limit_lines is exceeded.\n  index_solve = 0, i_file = 0\n  Halting...\n"
            "  the block of file b0.dat writes at most 1 line (limit_lines).\n");
  EXPECT_EQ(l.file(0), " 2.500000e+00 \n");
}

// A Fourier block: harmonics 0..2 over the window [ts, te].
void fourier_block(lines_run& l, double ts, double te) {
  l.blocks({{5, {{IGL_NV, 1}}}});
  solve_class& s = *l.s;
  s.out_fourier[0] = 1;
  s.out_n_harm[0] = 3;
  s.out_tstart[0] = ts;
  s.out_tend[0] = te;
  for (auto* v : {&s.four_x_prev, &s.four_x_1, &s.four_x_2, &s.four_int_x, &s.four_int_x2})
    (*v)[0].assign(1, 0.0);
  s.out_omega_harm[0].clear();
  for (int k = 0; k < 3; k++) s.out_omega_harm[0].push_back(2 * M_PI * k / (te - ts));
  s.four_cos[0].assign(3, std::vector<double>(1, 0.0));
  s.four_sin[0].assign(3, std::vector<double>(1, 0.0));
}

TEST(ResultLines, FourierOfACosineOverOnePeriod) {
  const double T = 2e-3, h = T / 1000, ts = 0.2503 * T, te = ts + T;
  lines_run l;
  fourier_block(l, ts, te);
  for (int i = 0; i <= 2500; i++) {
    const double t = i * h;
    l.ebeu.val_nd[1] = 2 * std::cos(2 * M_PI * t / T);
    l.at(t, 5);
  }
  const solve_class& s = *l.s;
  EXPECT_NEAR(s.four_cos[0][1][0], T, 1e-5 * T);
  for (int k : {0, 2}) EXPECT_NEAR(s.four_cos[0][k][0], 0.0, 1e-5 * T) << k;
  for (int k : {0, 1, 2}) EXPECT_NEAR(s.four_sin[0][k][0], 0.0, 1e-5 * T) << k;
  EXPECT_NEAR(s.four_int_x2[0][0], 2 * T, 1e-5 * T);
  EXPECT_EQ(l.file(0), "");  // a Fourier block receives no lines
}

TEST(ResultLines, FourierWindowOpeningBeforeTheFirstSample) {
  lines_run l;
  fourier_block(l, 0.0, 1.0);
  l.ebeu.val_nd[1] = 3.0;
  for (double t = 0.2; t < 1.25; t += 0.1) l.at(t, 5);
  EXPECT_NEAR(l.s->four_int_x[0][0], 3.0 * (1.0 - 0.2), 1e-12);
  EXPECT_NEAR(l.s->four_cos[0][0][0], 3.0 * (1.0 - 0.2), 1e-12);
}

TEST(ResultLines, PowerOfAResistor) {
  analyses_test::dc_run r;
  r.circuit(2, {{"r", {1, 0}, {}}}, {{1e3}});
  r.ebeu.val_nd = {0.0, 10.0};
  r.ebeu.cur_nd = {0.01, -0.01};
  eelu_class eelu;
  eelu.ip_ebeu = {0, 1};
  double p = 0;
  power_elec_1(0, p, r.ebes.get(), &r.ebeu, &eelu);
  EXPECT_DOUBLE_EQ(p, 0.1);
  eelu.ip_ebeu = {0, 0};  // no basic elements
  power_elec_1(0, p, r.ebes.get(), &r.ebeu, &eelu);
  EXPECT_EQ(p, 0.0);
}

}  // namespace

}  // namespace result_lines_test_file
