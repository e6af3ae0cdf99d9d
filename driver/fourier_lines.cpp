#include "fourier_lines.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <vector>

#include "solve_class.h"
#include "vectors.h"

void clear_fourier_sums(solve_class* s) {
  for (int b = 0; b < s->n_out; ++b) {
    if (s->out_fourier[b] != 1) continue;
    for (auto* harm : {&s->four_cos[b], &s->four_sin[b]})
      for (std::vector<double>& v : *harm) v.assign(v.size(), 0.0);
    for (auto* v : {&s->four_int_x[b], &s->four_int_x2[b]}) v->assign(v->size(), 0.0);
  }
}

namespace {

// One line: x, then the n values, one blank between numbers and none after
// the last.
void spike_line(solve_class* s, int b, double x, const std::vector<double>& values) {
  std::ostream& os = s->out_stream[b];
  os << std::setw(s->out_width) << x;
  for (double v : values) os << ' ' << std::setw(s->out_width) << v;
  os << '\n';
  s->flush_result(b);
}

void block_lines(solve_class* s, int b, std::ostream& out) {
  const int n = s->out_n_var[b];
  const double half_period = (s->out_tend[b] - s->out_tstart[b]) / 2.0;
  // Each harmonic's amplitude per variable, once.
  const int n_harm = s->out_n_harm[b];
  std::vector<std::vector<double>> amplitude(static_cast<size_t>(std::max(n_harm, 0)),
                                             std::vector<double>(static_cast<size_t>(n), 0.0));
  for (int k = 0; k < n_harm; ++k)
    for (int j = 0; j < n; ++j)
      amplitude[k][j] = hypot_scaled(s->four_cos[b][k][j], s->four_sin[b][k][j]) / half_period;
  // Per variable: the fundamental (absent until harmonic 1 is reached, so a
  // block without it has no THD) and the sum of squares from harmonic 2 on,
  // taken at the scale of the largest of them (the squares of large
  // amplitudes would overflow).
  std::vector<double> fundamental(static_cast<size_t>(n), 0.0), squares(fundamental);
  const std::vector<double> zeros(fundamental);
  std::vector<double> amp(fundamental);
  std::vector<int> scale(static_cast<size_t>(n), 0);
  for (int j = 0; j < n; ++j) {
    double a_max = 0.0;
    for (int k = 2; k < n_harm; ++k) a_max = std::max(a_max, amplitude[k][j]);
    scale[j] = scale_exponent(a_max);
  }
  for (int k = 0; k < n_harm; ++k) {
    for (int j = 0; j < n; ++j) {
      const double a = amplitude[k][j];
      amp[j] = k == 0 ? a / 2.0 : a;
      if (k == 1) fundamental[j] = a;
      if (k >= 2) squares[j] += scaled_square(a, scale[j]);
    }
    spike_line(s, b, k - 1e-4, zeros);
    spike_line(s, b, k, amp);
    spike_line(s, b, k + 1e-4, zeros);
  }
  for (int j = 0; j < n; ++j) {
    out << "file no=" << b << " variable no=" << j << " thd (%)=";
    // No harmonic 1, or none in the signal: the quotient has no value.
    if (fundamental[j] == 0.0 || !std::isfinite(fundamental[j]))
      out << "undefined" << '\n';
    else
      out << scaled_root_ratio(squares[j], scale[j], fundamental[j], 100.0) << '\n';
  }
}

}  // namespace

void write_fourier_lines(solve_class* s, std::ostream& out) {
  for (int b = 0; b < s->n_out; ++b)
    if (s->out_fourier[b] == 1) block_lines(s, b, out);
}
