#include "postproc.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <iostream>
#include <memory>
#include <vector>

#include "enum1.h"
#include "halt.h"
#include "halt_reason.h"
#include "line_readers.h"
#include "memory_file.h"
#include "numbers.h"
#include "vectors.h"

namespace {

const int N_HARMONICS = 40;  // Fourier terms formed by postproc_thd (0..39)

// Opens a result file of the run for reading; a file that cannot be opened,
// or is no regular file (a device would be counted without end), halts
// with the report of routine name.
void open_or_halt(memory_file& is, const char* name, const char* file) {
  is.open(file, file_need::result);
  if (!is) {
    std::cout << name << ": " << '\n';
    std::cout << "file " << file << " does not exist. Halting..." << '\n';
    halt_run();
  }
}

// One logical line at a time from an open file. The buffers grow to the
// longest row read so far; nothing is reserved up front.
class row_reader {
 public:
  typedef void (*reader_fn)(std::istream&, truefalse&, std::vector<char>&, std::vector<int>&, int&,
                            int&);

  explicit row_reader(reader_fn fn) : fn_(fn) {}

  memory_file is;   // the open file
  int n_words = 0;  // words of the row read last
  int n_chr = 0;    // characters of the row read last

  // Reads the next row; false at the end of the file.
  bool next() {
    truefalse eof;
    fn_(is, eof, chr_, offs_, n_words, n_chr);
    return eof != T;
  }
  // Word i of the row read last as a number.
  double number(int i) const { return chr_to_double_3(chr_.data(), offs_.data(), n_words, i); }

 private:
  reader_fn fn_;
  std::vector<char> chr_;
  std::vector<int> offs_;
};

// A reduction needs a span: at least two samples, the last one later than
// the first.
double checked_span(const char* name, int n, const double t[]) {
  if (n < 2) {
    std::cout << name << ": fewer than two samples (n = " << n << "). Halting..." << '\n';
    halt_run();
  }
  double span = t[n - 1] - t[0];
  if (!(span > 0.0)) {
    std::cout << name << ": the samples span no time (T = " << span << "). Halting..." << '\n';
    halt_run();
  }
  return span;
}

// Trapezoid rule over the samples for f(k), the integrand at sample k.
template <typename Fn>
double trapezoid(int n, const double t[], Fn f) {
  double s = 0.0;
  double f_prev = (n > 0) ? f(0) : 0.0;
  for (int k = 1; k < n; k++) {
    double f_k = f(k);
    s += (f_prev + f_k) * 0.5 * (t[k] - t[k - 1]);
    f_prev = f_k;
  }
  return s;
}

}  // namespace

void postproc_avg(double /*t_start*/, double /*t_end*/, int n, const double t[], const double y[],
                  double& avg) {
  double span = checked_span("postproc_avg", n, t);
  // The sum of two large samples would overflow: they are summed at the
  // scale of the largest one, as the squares are below.
  double y_max = 0.0;
  norm_inf(n, y, y_max);
  const int e = scale_exponent(y_max);
  avg = std::ldexp(trapezoid(n, t, [&](int k) { return std::ldexp(y[k], -e); }) / span, e);
}

namespace {

// The RMS value of y over span at the scale 2^-e of its largest sample.
// The squares of large values would overflow, those of small ones lose
// their digits below the normal numbers.
double scaled_rms(int n, const double t[], const double y[], double span, int& e) {
  double y_max = 0.0;
  norm_inf(n, y, y_max);
  e = scale_exponent(y_max);
  const double s = trapezoid(n, t, [&](int k) { return scaled_square(y[k], e); });
  return std::sqrt(s / span);
}

// The mean of v i over span at the scale 2^-e: v and i are taken at the
// scale of their largest values (exact: an ordinary mean is the unscaled
// one to the last bit).
double scaled_pavg(int n, const double t[], const double v[], const double i[], double span,
                   int& e) {
  double v_max = 0.0, i_max = 0.0;
  norm_inf(n, v, v_max);
  norm_inf(n, i, i_max);
  const int ev = scale_exponent(v_max), ei = scale_exponent(i_max);
  e = ev + ei;
  const double s =
      trapezoid(n, t, [&](int k) { return std::ldexp(v[k], -ev) * std::ldexp(i[k], -ei); });
  return s / span;
}

}  // namespace

void postproc_rms(double /*t_start*/, double /*t_end*/, int n, const double t[], const double y[],
                  double& rms) {
  double span = checked_span("postproc_rms", n, t);
  int e = 0;
  const double r = scaled_rms(n, t, y, span, e);
  rms = std::ldexp(r, e);
}

void postproc_pavg(double /*t_start*/, double /*t_end*/, int n, const double t[], const double v[],
                   const double i[], double& pavg) {
  double span = checked_span("postproc_pavg", n, t);
  // A finite mean of large products may come of samples whose sum would
  // overflow.
  int e = 0;
  const double p = scaled_pavg(n, t, v, i, span, e);
  pavg = std::ldexp(p, e);
}

void postproc_pf(double /*t_start*/, double /*t_end*/, int n, const double t[], const double v[],
                 const double t_i[], const double i[], double& pf) {
  const double span = checked_span("postproc_pf", n, t);
  const double span_i = checked_span("postproc_pf", n, t_i);
  // The ratio is formed at the scale the sums are: the power and the
  // product of the RMS values of tiny samples lie below the normal numbers
  // (their digits lost), those of large ones beyond the range. The scales
  // cancel; where neither is reached the ratio is the unscaled one to the
  // last bit.
  int ep = 0, ev = 0, ei = 0;
  const double p = scaled_pavg(n, t, v, i, span, ep);
  const double v_rms = scaled_rms(n, t, v, span, ev);
  const double i_rms = scaled_rms(n, t_i, i, span_i, ei);
  pf = p / (v_rms * i_rms);
}

void postproc_thd(double /*t_start*/, double /*t_end*/, int n, const double t[], const double y[],
                  double& thd) {
  double span = checked_span("postproc_thd", n, t);
  const double pi = 3.14159265358979323846;
  double c[N_HARMONICS];
  for (int k = 0; k < N_HARMONICS; k++) {
    double w = 2.0 * (k * pi) / span;
    double a = trapezoid(n, t, [&](int j) { return y[j] * std::cos(w * t[j]); });
    double b = trapezoid(n, t, [&](int j) { return y[j] * std::sin(w * t[j]); });
    c[k] = hypot_scaled(a, b) / (span * 0.5);
  }
  if (c[1] == 0.0) {
    std::cout << "postproc_thd: the fundamental is zero; no distortion ratio. Halting..." << '\n';
    halt_run();
  }
  // The squares of the harmonics are summed at the scale of the largest.
  double c_max = 0.0;
  norm_inf(N_HARMONICS - 2, c + 2, c_max);
  const int e = scale_exponent(c_max);
  double s = 0.0;
  for (int k = 2; k < N_HARMONICS; k++) s += scaled_square(c[k], e);
  thd = scaled_root_ratio(s, e, c[1]);
}

void file_count_lines(const char* file, long long& count) {
  count = 0;
  struct stat st;
  const int fd = ::open(file, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  // A file that is not regular (a device would be counted without end)
  // reads as a missing one, as open_or_halt has it.
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (fd >= 0) ::close(fd);
    std::cout << "file_count_lines: " << '\n';
    std::cout << "file " << file << " does not exist. Halting..." << '\n';
    halt_run();
  }
  // Only the line ends are counted, a piece at a time: a file of any length
  // is counted in the same memory. A last line without a line feed is not
  // counted.
  std::vector<char> piece(1 << 16);
  for (;;) {
    const ssize_t n = ::read(fd, piece.data(), piece.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      std::cout << "file_count_lines: cannot read " << file << ". Halting..." << '\n';
      halt_run_with_reason(error);
    }
    if (n == 0) break;
    count += std::count(piece.data(), piece.data() + n, '\n');
  }
  ::close(fd);
}

void file_count_lines_1(const char* file, long long& count) {
  row_reader r(next_line);
  open_or_halt(r.is, "file_count_lines_1", file);
  count = 0;
  while (r.next()) count++;
}

namespace {

// The common count of the two window counters; n_cols as in
// file_count_lines_trns_1.
void count_window_rows(const char* name, const char* file, int& count, int& n_cols, double t_start,
                       double t_end) {
  row_reader r(next_line);
  open_or_halt(r.is, name, file);
  count = 0;
  while (r.next()) {
    n_cols = r.n_words;
    double time = r.number(0);
    if (t_start <= time && time <= t_end) count++;
    if (time >= t_end) break;
  }
  count += 2;
}

}  // namespace

void file_count_lines_trns(const char* file, int& count, double t_start, double t_end) {
  int n_cols = 0;
  count_window_rows("file_count_lines_trns", file, count, n_cols, t_start, t_end);
}

void file_count_lines_trns_1(const char* file, int& count, int& n_cols, double t_start,
                             double t_end) {
  count_window_rows("file_count_lines_trns_1", file, count, n_cols, t_start, t_end);
}

void file_count_rows_cols(const char* file, int& n_rows, int& n_cols) {
  row_reader r(next_line);
  open_or_halt(r.is, "file_count_rows_cols", file);
  n_rows = 0;
  n_cols = 0;
  while (r.next()) {
    n_rows++;
    n_cols = r.n_words;
  }
}

namespace {

[[noreturn]] void few_columns(const char* name, const char* file, int col) {
  std::cout << name << ": " << '\n';
  std::cout << "file " << file << " has < " << col + 1 << " columns. Halting..." << '\n';
  halt_run();
}

}  // namespace

void file_trns_get_col(const char* file, double t_start, double t_end, double t_out[], int col,
                       double y_out[], int& n_out) {
  const char* name = "file_trns_get_col";
  if (!(t_end > t_start)) {
    std::cout << name << ": the window is empty, t_start=" << t_start << " t_end=" << t_end
              << ". Halting..." << '\n';
    halt_run();
  }
  row_reader r(next_line);
  open_or_halt(r.is, name, file);
  std::vector<double> t, y;
  while (r.next()) {
    if (r.n_words <= col) few_columns(name, file, col);
    double time = r.number(0);
    // Decreasing times would let the window hold more samples than the
    // counters make room for.
    if (!t.empty() && time < t.back()) {
      std::cout << name << ": " << '\n';
      std::cout << "file " << file << ": the time of row " << t.size()
                << " is below that of the row before. Halting..." << '\n';
      halt_run();
    }
    t.push_back(time);
    y.push_back(r.number(col));
  }
  int n = static_cast<int>(t.size());
  // The end points are interpolated or extrapolated from two rows, and a
  // window beyond the rows would read before the first one or give a single
  // sample with no span.
  if (n < 2) {
    std::cout << name << ": " << '\n';
    std::cout << "file " << file << " has fewer than two rows. Halting..." << '\n';
    halt_run();
  }
  if (!(t_start < t[n - 1] && t_end > t[0])) {
    std::cout << name << ": the window does not overlap the rows of file " << file << "." << '\n';
    std::cout << "   t_start=" << t_start << " t_end=" << t_end << ", rows from " << t[0] << " to "
              << t[n - 1] << '\n';
    std::cout << "   Halting..." << '\n';
    halt_run();
  }

  n_out = 0;
  auto put = [&](double tt, double yy) {
    t_out[n_out] = tt;
    y_out[n_out] = yy;
    n_out++;
  };
  auto line = [&](int a, int b, double at) {
    double v;
    interp_linear_1(t[a], y[a], t[b], y[b], at, v);
    return v;
  };

  bool begun = false;
  if (t[0] > t_start) {
    put(t_start, line(0, 1, t_start));
    begun = true;
  }
  for (int k = 0; k < n; k++) {
    if (!begun) {
      if (t[k] == t_start) {
        put(t_start, y[k]);
        begun = true;
      } else if (t[k] < t_start && k + 1 < n && t[k + 1] > t_start) {
        put(t_start, line(k, k + 1, t_start));
        begun = true;
      }
    } else if (t[k] < t_end) {
      put(t[k], y[k]);
    } else if (t[k] == t_end) {
      put(t_end, y[k]);
      return;
    } else {
      put(t_end, line(k - 1, k, t_end));
      return;
    }
  }
  put(t_end, line(n - 2, n - 1, t_end));
}

void file_ac_get_col(const char* file, int col, double& value) {
  row_reader r(next_line);
  open_or_halt(r.is, "file_ac_get_col", file);
  if (!r.next() || r.n_words <= col) few_columns("file_ac_get_col", file, col);
  value = r.number(col);
}

void read_data_2col_1(const char* file, int& count, int max_rows) {
  count = 0;
  if (max_rows < 1) return;
  row_reader r(next_line_1);
  r.is.open(file, file_need::regular);  // counted here, read again by read_data_2col_2
  if (!r.is) {
    std::cout << "read_data_2col_1:" << '\n';
    std::cout << "  file " << file << " does not exist." << '\n';
    std::cout << "  Halting..." << '\n';
    halt_run();
  }
  while (r.next()) {
    if (count + 1 >= max_rows) {
      std::cout << "read_data_2col_1:" << '\n';
      std::cout << "  number of lines = " << max_rows << " ?" << '\n';
      std::cout << "  Check file: " << file << '\n';
      std::cout << "  Halting..." << '\n';
      halt_run();
    }
    if (r.n_words < 2) {
      std::cout << "read_data_2col_1:" << '\n';
      std::cout << "  number of words is " << r.n_words << '\n';
      std::cout << "  Check file: " << file << '\n';
      std::cout << "  Halting..." << '\n';
      halt_run();
    }
    count++;
  }
}

void read_data_2col_2(const char* file, int& count, int max_rows, double x[], double y[]) {
  count = 0;
  row_reader r(next_line_1);
  r.is.open(file, file_need::regular);
  if (!r.is) {
    std::cout << "read_data_2col_2:" << '\n';
    std::cout << "  file " << file << " does not exist." << '\n';
    std::cout << "  Halting..." << '\n';
    halt_run();
  }
  while (count < max_rows && r.next()) {
    x[count] = r.number(0);
    y[count] = r.number(1);
    count++;
  }
}
