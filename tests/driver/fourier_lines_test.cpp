// Fourier amplitude lines and THD of a block holding the integrals of
// 1 + 2 sin(wt) + 0.5 sin(3wt) over one period.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "fourier_lines.h"
#include "run_folder.h"
#include "solve_class.h"

namespace fourier_lines_test_file {

namespace {

// One Fourier block of n_fourier + 1 harmonics and the given variables, its
// integrals taken by the trapezoid rule over one period of 1 ms.
struct fourier_block {
  std::unique_ptr<solve_class> s{new solve_class()};
  // Variable j holds the signal scaled by j + 1, so its amplitudes grow with j while its THD stays
  // the same.
  explicit fourier_block(int n_fourier, int n_var = 1, int n_blocks = 1) {
    s->size_out_blocks(n_blocks);
    s->n_out = n_blocks;
    s->out_width = 13;
    const double period = 1e-3, w = 2 * M_PI / period;
    for (int b = 0; b < n_blocks; ++b) {
      s->out_fourier[b] = 1;
      s->out_n_var[b] = n_var;
      s->out_n_harm[b] = n_fourier + 1;
      s->out_tstart[b] = 0.0;
      s->out_tend[b] = period;
      // 7.0 is only a nonzero filler: it lets the clearing test tell a reset sum from one left
      // alone.
      s->four_int_x[b].assign(n_var, 7.0);
      s->four_int_x2[b].assign(n_var, 7.0);
      s->four_cos[b].assign(n_fourier + 1, std::vector<double>(n_var, 0.0));
      // Copies the zeroed cosine sums to get the same shape, indexed harmonic first, then
      // variable; the loop below adds to both.
      s->four_sin[b] = s->four_cos[b];
      const int steps = 20000;
      const double h = period / steps;
      for (int i = 0; i <= steps; ++i) {
        const double t = i * h, x = 1 + 2 * std::sin(w * t) + 0.5 * std::sin(3 * w * t);
        // The two end points of the trapezoid rule count half.
        const double wt = (i == 0 || i == steps) ? h / 2 : h;
        for (int k = 0; k <= n_fourier; ++k)
          for (int j = 0; j < n_var; ++j) {
            // The sums are plain integrals, not yet amplitudes. Over the 1e-3 s period, harmonic 1
            // gives a sine sum of 2 * 1e-3 / 2 = 1e-3 and harmonic 0 a cosine sum of 1e-3, which
            // the tests expect to come out as amplitudes 2 and 1.
            s->four_cos[b][k][j] += x * std::cos(k * w * t) * wt * (j + 1);
            s->four_sin[b][k][j] += x * std::sin(k * w * t) * wt * (j + 1);
          }
      }
    }
  }
};

// Gives one row per line, holding the numbers up to the first word that is not one. A blank line
// gives an empty row, so the row count is the line count.
std::vector<std::vector<double>> lines_of(const std::string& text) {
  std::vector<std::vector<double>> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::vector<double> v;
    double x;
    while (words >> x) v.push_back(x);
    out.push_back(v);
  }
  return out;
}

TEST(FourierLines, AmplitudesSpikesAndThd) {
  run_folder rf;
  fourier_block f(4);
  f.s->out_stream[0].open("four.dat");
  // The exact text compared below depends on this format: in a width of 13, 0.000000e+00 takes one
  // padding blank besides the separator.
  f.s->out_stream[0].setf(std::ios::scientific, std::ios::floatfield);
  f.s->out_stream[0].precision(6);
  std::ostringstream console;
  console.precision(10);
  write_fourier_lines(f.s.get(), console);
  // Closing flushes the stream, so the file is complete before it is read back.
  f.s->out_stream[0].close();
  const std::string text = rf.read("four.dat");
  const auto lines = lines_of(text);
  // Five harmonics, 0 to 4, with three lines each; the indexing below relies on this count.
  ASSERT_EQ(lines.size(), 15u) << text;
  const double amp[] = {1, 2, 0, 0.5, 0};
  for (int k = 0; k <= 4; ++k) {
    const auto& below = lines[3 * k];
    const auto& at = lines[3 * k + 1];
    const auto& above = lines[3 * k + 2];
    EXPECT_NEAR(below[0], k - 1e-4, 1e-9);
    EXPECT_NEAR(above[0], k + 1e-4, 1e-9);
    EXPECT_EQ(below[1], 0.0);
    EXPECT_EQ(above[1], 0.0);
    EXPECT_EQ(at[0], k);
    EXPECT_NEAR(at[1], amp[k], 1e-4) << "k=" << k;
  }
  // One blank between numbers, none at the end.
  EXPECT_EQ(text.substr(0, text.find('\n')), "-1.000000e-04  0.000000e+00");
  const std::string head = "file no=0 variable no=0 thd (%)=";
  ASSERT_EQ(console.str().rfind(head, 0), 0u) << console.str();
  // Only harmonic 3 distorts the fundamental: 0.5 / 2 = 25 %.
  EXPECT_NEAR(std::stod(console.str().substr(head.size())), 25.0, 1e-3);
  EXPECT_EQ(console.str().find('\n'), console.str().size() - 1);
}

TEST(FourierLines, NoFundamentalGivesUndefinedAndBlocksStandApart) {
  run_folder rf;
  // Two blocks of two variables: block 1 has n_fourier 0, so no harmonic 1;
  // its THD must not take block 0's fundamental.
  fourier_block f(4, 2, 2);
  // The harmonic count and both sum arrays shrink together, leaving only harmonic 0 in block 1.
  f.s->out_n_harm[1] = 1;
  f.s->four_cos[1].resize(1);
  f.s->four_sin[1].resize(1);
  f.s->out_stream[0].open("a.dat");
  f.s->out_stream[1].open("b.dat");
  std::ostringstream console;
  write_fourier_lines(f.s.get(), console);
  f.s->out_stream[0].close();
  f.s->out_stream[1].close();
  EXPECT_EQ(lines_of(rf.read("b.dat")).size(), 3u);
  const std::string out = console.str();
  std::istringstream in(out);
  std::vector<std::string> l;
  for (std::string s; std::getline(in, s);) l.push_back(s);
  ASSERT_EQ(l.size(), 4u) << out;
  EXPECT_EQ(l[0].rfind("file no=0 variable no=0 thd (%)=25", 0), 0u) << out;
  // Variable 1 has doubled amplitudes, 1 / 4, hence the same 25 %.
  EXPECT_EQ(l[1].rfind("file no=0 variable no=1 thd (%)=25", 0), 0u) << out;
  EXPECT_EQ(l[2], "file no=1 variable no=0 thd (%)=undefined");
  EXPECT_EQ(l[3], "file no=1 variable no=1 thd (%)=undefined");
}

TEST(FourierLines, ClearingTouchesOnlyFourierBlocks) {
  fourier_block f(2, 1, 2);
  f.s->out_fourier[1] = 0;
  clear_fourier_sums(f.s.get());
  EXPECT_EQ(f.s->four_cos[0][1][0], 0.0);
  EXPECT_EQ(f.s->four_sin[0][1][0], 0.0);
  EXPECT_EQ(f.s->four_int_x[0][0], 0.0);
  EXPECT_EQ(f.s->four_int_x2[0][0], 0.0);
  // Block 1 is not a Fourier block here, so it keeps its sine sum of about 1e-3, the value block 0
  // held before the call.
  EXPECT_NE(f.s->four_sin[1][1][0], 0.0);
  EXPECT_EQ(f.s->four_int_x[1][0], 7.0);
}

}  // namespace

}  // namespace fourier_lines_test_file
