// Result-file readers and the waveform reductions: known averages, RMS values
// and THD of sampled sine and square waves, windows cut from written result
// files, the line counters and the two-column data readers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "fatal.h"
#include "postproc.h"
#include "run_folder.h"

namespace postproc_test_file {

namespace {

const double kPi = 3.141592653589793;

// The square wave's THD over harmonics 2..39: sqrt(sum of 1/k^2, odd k = 3..39)
// (amplitudes 4/(pi k) against 4/pi).
double square_thd() {
  double s = 0.0;
  for (int k = 3; k <= 39; k += 2) s += 1.0 / (k * k);
  return std::sqrt(s);
}

// n + 1 samples over [t0, t0 + span].
void sample(double t0, double span, int n, double (*f)(double), std::vector<double>& t,
            std::vector<double>& y) {
  t.resize(n + 1);
  y.resize(n + 1);
  for (int k = 0; k <= n; k++) {
    t[k] = t0 + span * k / n;
    y[k] = f(t[k]);
  }
}

double unit_sine(double t) {
  return std::sin(2.0 * kPi * t);
}
double unit_cosine(double t) {
  return std::cos(2.0 * kPi * t);
}
double square(double t) {
  double f = t - std::floor(t);
  return f < 0.5 ? 1.0 : -1.0;
}

TEST(Postproc, ReductionsOfFewAndConstantSamples) {
  double t[2] = {1.0, 3.0}, y[2] = {2.0, -4.0};
  double r;
  postproc_avg(0, 0, 2, t, y, r);
  EXPECT_DOUBLE_EQ(r, -1.0);
  postproc_rms(0, 0, 2, t, y, r);
  EXPECT_DOUBLE_EQ(r, std::sqrt((4.0 + 16.0) / 2.0));
  double c[4] = {-3, -3, -3, -3}, tc[4] = {0, 0.1, 0.5, 2};
  postproc_avg(0, 0, 4, tc, c, r);
  EXPECT_DOUBLE_EQ(r, -3.0);
  postproc_rms(0, 0, 4, tc, c, r);
  EXPECT_DOUBLE_EQ(r, 3.0);
}

TEST(Postproc, SineAndSquareWaves) {
  std::vector<double> t, y, i;
  double r;
  sample(0.3, 1.0, 2000, unit_sine, t, y);  // one period, not starting at 0
  postproc_avg(0, 0, 2001, t.data(), y.data(), r);
  EXPECT_NEAR(r, 0.0, 1e-12);
  postproc_rms(0, 0, 2001, t.data(), y.data(), r);
  EXPECT_NEAR(r, 0.7071068, 5e-8);
  postproc_thd(0, 0, 2001, t.data(), y.data(), r);
  EXPECT_NEAR(r, 0.0, 1e-9);

  // average power: v i of equal phase gives 1/2, of quadrature phase 0
  sample(0.3, 1.0, 2000, unit_cosine, t, i);
  postproc_pavg(0, 0, 2001, t.data(), y.data(), y.data(), r);
  EXPECT_NEAR(r, 0.5, 1e-12);
  postproc_pavg(0, 0, 2001, t.data(), y.data(), i.data(), r);
  EXPECT_NEAR(r, 0.0, 1e-12);

  // a sine with 10 % third harmonic: THD 0.1
  for (size_t k = 0; k < t.size(); k++)
    y[k] = std::sin(2 * kPi * t[k]) + 0.1 * std::sin(6 * kPi * t[k]);
  postproc_thd(0, 0, 2001, t.data(), y.data(), r);
  EXPECT_NEAR(r, 0.1, 1e-9);

  // square wave over one period
  sample(0.0, 1.0, 100000, square, t, y);
  postproc_thd(0, 0, 100001, t.data(), y.data(), r);
  EXPECT_NEAR(r, square_thd(), 1e-3);
  EXPECT_NEAR(square_thd(), 0.470, 5e-4);
  postproc_rms(0, 0, 100001, t.data(), y.data(), r);
  EXPECT_NEAR(r, 1.0, 1e-4);
}

// The squares of values near the ends of the range overflow or underflow:
// RMS and THD scale with the waveform all the same.
TEST(Postproc, LargeAndSmallWaveforms) {
  std::vector<double> t, y;
  sample(0.3, 1.0, 2000, unit_sine, t, y);
  for (size_t k = 0; k < t.size(); k++)
    y[k] = std::sin(2 * kPi * t[k]) + 0.1 * std::sin(6 * kPi * t[k]);
  double rms_1 = 0, thd_1 = 0;
  postproc_rms(0, 0, 2001, t.data(), y.data(), rms_1);
  postproc_thd(0, 0, 2001, t.data(), y.data(), thd_1);
  for (double scale : {1e200, 1e-200, 1e300}) {
    std::vector<double> ys(y);
    for (double& v : ys) v *= scale;
    double r = 0;
    postproc_rms(0, 0, 2001, t.data(), ys.data(), r);
    EXPECT_NEAR(r / scale, rms_1, 1e-14) << scale;
    postproc_thd(0, 0, 2001, t.data(), ys.data(), r);
    EXPECT_NEAR(r, thd_1, 1e-12) << scale;
  }
  EXPECT_NEAR(rms_1, std::sqrt(0.5 * 1.01), 1e-7);
}

// The power factor of v = a sin and i = b sin lagging by half a degree,
// sampled evenly over one period (whose trapezoid sums of the products are
// exact): cos(0.5 deg) = 0.9999619 at any scale. Where the mean power and
// the RMS values are normal numbers the ratio is theirs to the last bit;
// with samples of 1e-160 both lie below the normal numbers (their digits
// lost), with 1e160 their product beyond the range.
TEST(Postproc, PowerFactorAtTheSamplesScale) {
  const double phi = 0.5 * kPi / 180.0;
  const struct {
    double a, b;
    bool normal;  // mean power and RMS product are normal numbers
  } cases[] = {{1.0, 1.0, true},        {230.0, 1e-3, true},    {1e-150, 1e-150, true},
               {1e-160, 1e-160, false}, {1e-300, 1e-20, false}, {1e160, 1e160, false},
               {1e-300, 1e300, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + " V, " + std::to_string(c.b) + " A");
    const int n = 2000;
    std::vector<double> t(n + 1), v(n + 1), ti(n + 1), i(n + 1);
    for (int k = 0; k <= n; k++) {
      t[k] = 0.3 + static_cast<double>(k) / n;
      ti[k] = t[k];
      v[k] = c.a * std::sin(2.0 * kPi * t[k]);
      i[k] = c.b * std::sin(2.0 * kPi * t[k] - phi);
    }
    double pf = 0.0, p = 0.0, v_rms = 0.0, i_rms = 0.0;
    postproc_pf(0, 0, n + 1, t.data(), v.data(), ti.data(), i.data(), pf);
    EXPECT_NEAR(pf, std::cos(phi), 1e-12);
    EXPECT_NEAR(std::cos(phi), 0.9999619, 5e-8);
    postproc_pavg(0, 0, n + 1, t.data(), v.data(), i.data(), p);
    postproc_rms(0, 0, n + 1, t.data(), v.data(), v_rms);
    postproc_rms(0, 0, n + 1, ti.data(), i.data(), i_rms);
    if (c.normal) {
      EXPECT_EQ(pf, p / (v_rms * i_rms));
    }
  }
}

// The current's RMS value is formed at its own times (its column may come
// from another block): 5.5 at {0, 0.5, 2}, where v's times would give 4.5.
TEST(Postproc, PowerFactorTakesTheCurrentsOwnTimes) {
  double t[3] = {0.0, 1.0, 2.0}, ti[3] = {0.0, 0.5, 2.0};
  double v[3] = {1.0, 1.0, 1.0}, i[3] = {1.0, 2.0, 3.0};
  double pf = 0.0;
  postproc_pf(0, 0, 3, t, v, ti, i, pf);
  EXPECT_NEAR(pf, 2.0 / std::sqrt(5.5), 1e-15);
}

TEST(Postproc, ReductionsRefuseNoSpan) {
  double t[2] = {1.0, 1.0}, y[2] = {0.0, 0.0};
  double r;
  fatal_result res = run_fatal([&] { postproc_avg(0, 1, 1, t, y, r); });
  EXPECT_EQ(res.exit_status, 1);
  EXPECT_EQ(res.output, "postproc_avg: fewer than two samples (n = 1). Halting...\n");
  res = run_fatal([&] { postproc_rms(0, 1, 2, t, y, r); });
  EXPECT_EQ(res.exit_status, 1);
  EXPECT_EQ(res.output, "postproc_rms: the samples span no time (T = 0). Halting...\n");
  double t2[3] = {0, 1, 2}, z[3] = {0, 0, 0};
  res = run_fatal([&] { postproc_thd(0, 1, 3, t2, z, r); });
  EXPECT_EQ(res.exit_status, 1);
  EXPECT_EQ(res.output, "postproc_thd: the fundamental is zero; no distortion ratio. Halting...\n");
}

// A transient result file: time, 1 + sin(2 pi t), a square wave; rows every
// 1e-4 over [0, 2].
std::string waveform_file() {
  std::string s = "# time v(a) v(b)\n";
  char line[100];
  for (int k = 0; k <= 20000; k++) {
    double t = k * 1e-4;
    std::snprintf(line, sizeof line, "%.10g %.15g %g\n", t, 1.0 + unit_sine(t), square(t + 1e-9));
    s += line;
  }
  return s;
}

TEST(Postproc, WrittenWaveformFile) {
  run_folder rf;
  rf.write("out.dat", waveform_file());
  // window [0.25, 1.25]: one period, both ends on row times
  int count = 0, n_cols = 0;
  file_count_lines_trns_1("out.dat", count, n_cols, 0.25, 1.25);
  EXPECT_EQ(count, 10001 + 2);
  EXPECT_EQ(n_cols, 3);
  std::vector<double> t(count), y(count);
  int n = 0;
  file_trns_get_col("out.dat", 0.25, 1.25, t.data(), 1, y.data(), n);
  EXPECT_EQ(n, 10001);
  EXPECT_EQ(t[0], 0.25);
  EXPECT_EQ(t[n - 1], 1.25);
  double r;
  postproc_avg(0.25, 1.25, n, t.data(), y.data(), r);
  EXPECT_NEAR(r, 1.0, 1e-12);
  file_trns_get_col("out.dat", 0.25, 1.25, t.data(), 2, y.data(), n);
  postproc_thd(0.25, 1.25, n, t.data(), y.data(), r);
  EXPECT_NEAR(r, square_thd(), 2e-3);

  // an unaligned window of one period: interpolated end points
  file_count_lines_trns("out.dat", count, 0.33333, 1.33333);
  t.resize(count);
  y.resize(count);
  file_trns_get_col("out.dat", 0.33333, 1.33333, t.data(), 1, y.data(), n);
  EXPECT_EQ(n, count);
  EXPECT_EQ(t[0], 0.33333);
  EXPECT_EQ(t[n - 1], 1.33333);
  for (size_t k = 0; k < t.size(); k++) y[k] -= 1.0;
  postproc_rms(0, 0, n, t.data(), y.data(), r);
  EXPECT_NEAR(r, 0.7071068, 1e-6);
}

TEST(Postproc, WindowEndPoints) {
  run_folder rf;
  rf.write("q.dat", "0 0\n1 1\n# comment\n\n2 4\n3\n+ 9\n");  // y = t^2, last row continued
  int count = 0;
  file_count_lines_trns("q.dat", count, 0.5, 2.5);
  EXPECT_EQ(count, 4);
  double t[6], y[6];
  int n = 0;
  file_trns_get_col("q.dat", 0.5, 2.5, t, 1, y, n);
  ASSERT_EQ(n, 4);
  const double te[4] = {0.5, 1, 2, 2.5}, ye[4] = {0.5, 1, 4, 6.5};
  for (int k = 0; k < 4; k++) {
    EXPECT_DOUBLE_EQ(t[k], te[k]);
    EXPECT_DOUBLE_EQ(y[k], ye[k]);
  }
  // bounds on row times: the rows themselves
  file_trns_get_col("q.dat", 1, 2, t, 1, y, n);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(y[0], 1.0);
  EXPECT_EQ(y[1], 4.0);
  // beyond the rows at both ends: extrapolated from the outer rows
  file_count_lines_trns("q.dat", count, -1, 4);
  EXPECT_EQ(count, 6);
  file_trns_get_col("q.dat", -1, 4, t, 1, y, n);
  ASSERT_EQ(n, 6);
  EXPECT_DOUBLE_EQ(y[0], -1.0);
  EXPECT_DOUBLE_EQ(y[5], 14.0);
  EXPECT_DOUBLE_EQ(y[4], 9.0);
}

TEST(Postproc, WindowsThatCannotBeCut) {
  run_folder rf;
  rf.write("q.dat", "0 0\n1 1\n2 4\n3 9\n");
  rf.write("one.dat", "0 5\n");
  rf.write("back.dat", "0 0\n2 1\n1 4\n");
  struct {
    const char* file;
    double t_start, t_end;
    int col;
    const char* report;
  } cases[] = {
      {"q.dat", -3, -1, 1,
       "file_trns_get_col: the window does not overlap the rows of file q.dat.\n"
       "   t_start=-3 t_end=-1, rows from 0 to 3\n   Halting...\n"},
      {"q.dat", 3, 6, 1,
       "file_trns_get_col: the window does not overlap the rows of file q.dat.\n"
       "   t_start=3 t_end=6, rows from 0 to 3\n   Halting...\n"},
      {"q.dat", -1, 0, 1,
       "file_trns_get_col: the window does not overlap the rows of file q.dat.\n"
       "   t_start=-1 t_end=0, rows from 0 to 3\n   Halting...\n"},
      {"q.dat", 2, 1, 1, "file_trns_get_col: the window is empty, t_start=2 t_end=1. Halting...\n"},
      {"one.dat", 0, 1, 1,
       "file_trns_get_col: \nfile one.dat has fewer than two rows. Halting...\n"},
      {"back.dat", 0, 1, 1,
       "file_trns_get_col: \nfile back.dat: the time of row 2 is below that of the row before. "
       "Halting...\n"},
      {"q.dat", 0, 1, 2, "file_trns_get_col: \nfile q.dat has < 3 columns. Halting...\n"},
      {"none.dat", 0, 1, 1, "file_trns_get_col: \nfile none.dat does not exist. Halting...\n"},
  };
  for (auto& c : cases) {
    fatal_result r = run_fatal([&] {
      double t[10], y[10];
      int n;
      file_trns_get_col(c.file, c.t_start, c.t_end, t, c.col, y, n);
    });
    EXPECT_EQ(r.exit_status, 1) << c.report;
    EXPECT_EQ(r.output, c.report);
  }
}

TEST(Postproc, LineAndRowCounters) {
  run_folder rf;
  rf.write("a.dat", "1 2 3\n\n# note\n4 5\n+ 6 7\n8 9 10 11\n12");  // last line unterminated
  long long count = 0;
  int n_rows = 0, n_cols = 0;
  file_count_lines("a.dat", count);
  EXPECT_EQ(count, 6);
  file_count_lines_1("a.dat", count);
  EXPECT_EQ(count, 4);
  file_count_rows_cols("a.dat", n_rows, n_cols);
  EXPECT_EQ(n_rows, 4);
  EXPECT_EQ(n_cols, 1);
  rf.write("empty.dat", "\n# only a comment\n");
  file_count_rows_cols("empty.dat", n_rows, n_cols);
  EXPECT_EQ(n_rows, 0);
  EXPECT_EQ(n_cols, 0);

  // No count is too large: past the 99,999 lines of an earlier bound, past
  // the pieces the file is read in, with or without a last line end.
  for (const size_t n : {size_t(99999), size_t(100000), size_t(65536), size_t(250001)}) {
    rf.write("many.dat", std::string(n, '\n'));
    file_count_lines("many.dat", count);
    EXPECT_EQ(count, static_cast<long long>(n));
    std::string rows;
    for (size_t i = 0; i < n; i++) rows += "1e-3 2\n";
    rf.write("rows.dat", rows + "4");
    file_count_lines("rows.dat", count);
    EXPECT_EQ(count, static_cast<long long>(n));
    file_count_lines_1("rows.dat", count);
    EXPECT_EQ(count, static_cast<long long>(n) + 1);
  }
  fatal_result r = run_fatal([&] { file_count_lines("none.dat", count); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "file_count_lines: \nfile none.dat does not exist. Halting...\n");
  r = run_fatal([&] { file_count_rows_cols("none.dat", n_rows, n_cols); });
  EXPECT_EQ(r.output, "file_count_rows_cols: \nfile none.dat does not exist. Halting...\n");
}

TEST(Postproc, AcColumn) {
  run_folder rf;
  rf.write("ac.dat", "1k 0.5 -45\n2k 0.25 -60\n");
  rf.write("empty.dat", "");
  double v = 0;
  file_ac_get_col("ac.dat", 2, v);
  EXPECT_EQ(v, -45.0);
  file_ac_get_col("ac.dat", 0, v);
  EXPECT_EQ(v, 1000.0);
  fatal_result r = run_fatal([&] { file_ac_get_col("ac.dat", 3, v); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "file_ac_get_col: \nfile ac.dat has < 4 columns. Halting...\n");
  r = run_fatal([&] { file_ac_get_col("empty.dat", 0, v); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "file_ac_get_col: \nfile empty.dat has < 1 columns. Halting...\n");
}

TEST(Postproc, TwoColumnData) {
  run_folder rf;
  rf.write("two.dat", "0 1\n1m 2.5k extra\n");
  rf.write("three.dat", "0 1\n1 2\n2 3\n");
  rf.write("short.dat", "0 1\n7\n");
  int count = -1;
  read_data_2col_1("two.dat", count, 3);
  EXPECT_EQ(count, 2);
  read_data_2col_1("none.dat", count, 0);  // max_rows < 1: nothing read
  EXPECT_EQ(count, 0);
  double x[3], y[3];
  read_data_2col_2("two.dat", count, 3, x, y);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(x[1], 1e-3);
  EXPECT_EQ(y[1], 2500.0);
  read_data_2col_2("three.dat", count, 2, x, y);  // stops at max_rows
  EXPECT_EQ(count, 2);
  EXPECT_EQ(y[1], 2.0);

  fatal_result r = run_fatal([&] { read_data_2col_1("three.dat", count, 3); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output,
            "read_data_2col_1:\n  number of lines = 3 ?\n  Check file: three.dat\n  Halting...\n");
  r = run_fatal([&] { read_data_2col_1("short.dat", count, 10); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output,
            "read_data_2col_1:\n  number of words is 1\n  Check file: short.dat\n  Halting...\n");
  r = run_fatal([&] { read_data_2col_1("none.dat", count, 10); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "read_data_2col_1:\n  file none.dat does not exist.\n  Halting...\n");
  r = run_fatal([&] { read_data_2col_2("none.dat", count, 10, x, y); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "read_data_2col_2:\n  file none.dat does not exist.\n  Halting...\n");
  r = run_fatal([&] { read_data_2col_2("short.dat", count, 3, x, y); });  // halts in pick_word_1
  EXPECT_EQ(r.exit_status, 1);
}

}  // namespace

}  // namespace postproc_test_file
