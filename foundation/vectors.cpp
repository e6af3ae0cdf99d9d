/*
 * Supplies the array work shared by the numerical code: filling and checking, arithmetic, norms,
 * grids, sweep indexing, and text input and output. The routines work on caller-owned arrays with
 * explicit lengths and keep no state of their own between calls. Checks that find unusable input
 * usually print a report and halt instead of returning an error. The sweep routines share one
 * numbering in which the last dimension varies fastest, and the parent and store planning of
 * ijk_init_vec is built on it.
 */
#include "vectors.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <string>
#include <vector>

#include "halt.h"
#include "line_readers.h"
#include "numbers.h"
#include "words.h"

using cplx = std::complex<double>;

// ---- Fill, check and negate -------------------------------------------------

void assign_all_int_1(int a[], int n, int v) {
  for (int i = 0; i < n; i++) a[i] = v;
}
void assign_all_double_1(double a[], int n, double v) {
  for (int i = 0; i < n; i++) a[i] = v;
}
void assign_all_complex_1(cplx a[], int n, cplx v) {
  for (int i = 0; i < n; i++) a[i] = v;
}
void assign_all_false_1(int a[], int n) {
  assign_all_int_1(a, n, 0);
}
void assign_all_zero_1(int a[], int n) {
  assign_all_int_1(a, n, 0);
}
void assign_all_true_1(int a[], int n) {
  assign_all_int_1(a, n, 1);
}

// Makes v the k-th unit vector. The index is tested before the fill, so a bad k halts with v
// untouched.
void set_vector_1(double v[], int n, int k) {
  if (k < 0 || k >= n) {
    std::cout << "set_vector_1: k=" << k << " is outside the vector of " << n
              << " entries. Halting..." << '\n';
    halt_run();
  }
  assign_all_double_1(v, n, 0.0);
  v[k] = 1.0;
}

void vector_neg_double_1(double a[], int n) {
  for (int i = 0; i < n; i++) a[i] = -a[i];
}
void vector_neg_complex_1(cplx a[], int n) {
  for (int i = 0; i < n; i++) a[i] = -a[i];
}
void vector_neg_double_2(const double src[], double dst[], int n) {
  for (int i = 0; i < n; i++) dst[i] = -src[i];
}
void vector_neg_complex_2(const cplx src[], cplx dst[], int n) {
  for (int i = 0; i < n; i++) dst[i] = -src[i];
}

// Scans for the first entry that is not exactly 1. When none is found, first stays 0, which is
// also a valid position, so callers must look at all before using first. An empty array counts as
// all true.
void check_all_true(const truefalse a[], int n, int& first, truefalse& all) {
  all = T;
  first = 0;
  for (int i = 0; i < n; i++) {
    if (static_cast<int>(a[i]) != 1) {
      all = F;
      first = i;
      return;
    }
  }
}

void check_all_true_1(const int a[], int n, int& first, truefalse& all) {
  all = T;
  first = 0;
  for (int i = 0; i < n; i++) {
    // Here any nonzero int counts as true, while check_all_true accepts nothing but 1.
    if (a[i] == 0) {
      all = F;
      first = i;
      return;
    }
  }
}

void check_all_true_a(const truefalse a[], int n, const char* message) {
  int first;
  truefalse all;
  check_all_true(a, n, first, all);
  if (all == T) return;
  std::cout << "check_all_true_a" << '\n';
  std::cout << "   i = " << first << '\n';
  std::cout << "   message from calling routine:" << '\n';
  std::cout << "   " << message << '\n';
  std::cout << "   Halting..." << '\n';
  halt_run();
}

void check_all_true_1a(const int a[], int n, const char* message) {
  for (int i = 0; i < n; i++) {
    if (a[i] == 0) {
      std::cout << message << '\n';
      std::cout << "   check_all_true_1a: Halting..." << '\n';
      halt_run();
    }
  }
}

void check_all_int_1(const int a[], int n, int forbidden, const char* message) {
  for (int i = 0; i < n; i++) {
    if (a[i] == forbidden) {
      std::cout << "check_all_int_1: element(" << i << ") = " << a[i] << " ?" << '\n';
      std::cout << "   Message from calling routie:" << '\n';
      std::cout << "   " << message << '\n';
      std::cout << "   Halting..." << '\n';
      halt_run();
    }
  }
}

void check_array_for_nan_1(int n, const double a[], const char* message) {
  for (int i = 0; i < n; i++) {
    // NaN is the one floating-point value unequal to itself. Infinities pass this test;
    // non_finite_found catches both.
    if (a[i] != a[i]) {
      std::cout << "check_array_for_nan: NaN found. i = " << i << '\n';
      std::cout << "   message from calling routine:" << '\n';
      std::cout << "   " << message << '\n';
      std::cout << "   Halting..." << '\n';
      halt_run();
    }
  }
}

// Returns null when all entries are finite. An infinity is remembered while the scan goes on,
// because a NaN further along takes precedence: {inf, 1, NaN} gives "NaN", {inf, 1} gives "inf".
const char* non_finite_found(int n, const double a[]) {
  const char* kind = nullptr;
  for (int i = 0; i < n; i++) {
    if (std::isfinite(a[i])) continue;
    if (std::isnan(a[i])) return "NaN";
    kind = "inf";
  }
  return kind;
}

// kind must not be null, so a null result of non_finite_found has to be sorted out before this
// call. The first line names NaN for either kind; the second line corrects it for an infinity.
std::string non_finite_report(const char* routine, const char* kind) {
  std::string lines = std::string(routine) + ": NaN found!\n";
  if (std::string(kind) == "inf") lines += "  the value found is infinite (inf), not NaN.\n";
  return lines;
}

void check_array_for_nan_2(int n, const double a[], truefalse& found) {
  found = F;
  for (int i = 0; i < n; i++) {
    if (a[i] != a[i]) {
      found = T;
      return;
    }
  }
}

// ---- Vector arithmetic --------------------------------------------------------

void add_double_vec_1(const double a[], double b[], int n) {
  for (int i = 0; i < n; i++) b[i] += a[i];
}
void add_complex_vec_1(const cplx a[], cplx b[], int n) {
  for (int i = 0; i < n; i++) b[i] += a[i];
}
void add_double_vec_2(const double a[], double b[], double x, int n) {
  for (int i = 0; i < n; i++) b[i] += x * a[i];
}
void add_double_vec_3(const double a[], const double b[], double c[], int n) {
  for (int i = 0; i < n; i++) c[i] = a[i] + b[i];
}
// The difference is second minus first: a = 2 and b = 5 give c = 3.
void diff_double_1(int n, const double a[], const double b[], double c[]) {
  for (int i = 0; i < n; i++) c[i] = b[i] - a[i];
}
void mult_vec_1(const double src[], double dst[], double x, int n) {
  for (int i = 0; i < n; i++) dst[i] = x * src[i];
}
void mult_vec_2(double a[], double x, int n) {
  for (int i = 0; i < n; i++) a[i] *= x;
}
// Gathers through an index table: map {2, 0} makes dst[0] = src[2] and dst[1] = src[0]. Each map
// entry must be a valid index of src, and dst must not overlap src, or entries could be
// overwritten before they are read.
void map_a_b_c(int n, const int map[], const int src[], int dst[]) {
  for (int i = 0; i < n; i++) dst[i] = src[map[i]];
}

// ---- Norms ------------------------------------------------------------------

void norm_inf(int n, const double a[], double& r) {
  r = 0.0;
  // std::max keeps r when the comparison with a NaN fails, so a NaN entry does not show in the
  // result. Check for NaN separately where it matters. norm_abs_diff_double behaves the same way.
  for (int i = 0; i < n; i++) r = std::max(r, std::fabs(a[i]));
}

// The power of two at or below the magnitude of m: 12 gives 3, since 8 <= 12 < 16. Zero, infinity
// and NaN have no usable exponent and get 0, which leaves values unscaled.
int scale_exponent(double m) {
  if (m == 0.0 || !std::isfinite(m)) return 0;
  return std::ilogb(m);
}

// Squares x after dividing it by 2^e. With e taken from the largest magnitude of a finite set, the
// scaled value stays below 2 and its square below 4, so squaring cannot overflow. A sum of such
// squares must have its root multiplied by 2^e again.
double scaled_square(double x, int e) {
  const double u = std::ldexp(x, -e);
  return u * u;
}

// Scales both sides by the larger one before squaring, so large or tiny values do not overflow or
// vanish on the way. For 3 and 4, e = 2: 0.5625 + 1 = 1.5625, its root is 1.25, and 1.25 * 4 = 5.
double hypot_scaled(double a, double b) {
  const int e = scale_exponent(std::max(std::fabs(a), std::fabs(b)));
  return std::ldexp(std::sqrt(scaled_square(a, e) + scaled_square(b, e)), e);
}

// Computes factor * sqrt(squares) * 2^e / denom, where squares is a sum of scaled_square terms for
// the same e.
double scaled_root_ratio(double squares, int e, double denom, double factor) {
  const double r = factor * std::ldexp(std::sqrt(squares), e) / denom;
  if (std::isfinite(r)) return r;
  // The root alone may overflow although the ratio fits, so the scale moves to the denominator.
  // With squares = 4, e = 1023, denom = 2^1000 and factor 1, the first form reaches 2^1024 and
  // overflows; this one gives 2 / 2^-23 = 2^24.
  return factor * (std::sqrt(squares) / std::ldexp(denom, -e));
}

void norm_2_avg(int n, const double a[], double& r) {
  r = 0.0;
  if (n <= 0) return;  // an empty vector has no size, not 0/0
  double s = 0.0;
  for (int i = 0; i < n; i++) s += a[i] * a[i];
  // The mean is taken before the root, so the result does not grow with the vector's length: {3,
  // 4} gives sqrt(25 / 2), about 3.54.
  r = std::sqrt(s / n);
}

void norm_abs_diff_double(int n, const double a[], const double b[], double& r) {
  r = 0.0;
  for (int i = 0; i < n; i++) r = std::max(r, std::fabs(a[i] - b[i]));
}

void norm_abs_diff_int(int n, const int a[], const int b[], int& r) {
  r = 0;
  for (int i = 0; i < n; i++) r = std::max(r, std::abs(a[i] - b[i]));
}

// ---- Grids and interpolation -----------------------------------------------

namespace {

// Both ends of a logarithmic grid must be positive.
void check_log_ends(const char* name, double x_start, double x_end) {
  if (x_start > 0.0 && x_end > 0.0) return;
  std::cout << name << ": check x_start and x_end" << '\n';
  std::cout << name << ": x_start=" << x_start << '\n';
  std::cout << name << ": x_end=" << x_end << '\n';
  std::cout << "   Halting..." << '\n';
  halt_run();
}

}  // namespace

// n counts intervals, not points, so out must hold n + 1 values: 0 to 1 with n = 4 gives 0, 0.25,
// 0.5, 0.75, 1. Points are reached by repeated addition, so the last one can differ from x_end by
// rounding.
void divide_linear(double x_start, double x_end, int n, double out[]) {
  if (n <= 0) {
    std::cout << "divide_linear: n_div=" << n << " is not allowed." << '\n';
    std::cout << "  Halting..." << '\n';
    halt_run();
  }
  double step = (x_end - x_start) / n;
  out[0] = x_start;
  for (int k = 1; k <= n; k++) out[k] = out[k - 1] + step;
}

// Steps evenly in the logarithm, so neighbouring points have a constant ratio: 1 to 1000 with n =
// 3 gives 1, 10, 100, 1000 up to rounding. out needs n + 1 places. Unlike divide_linear, n <= 0
// does not halt but stores just the start point.
void divide_log(double x_start, double x_end, int n, double out[]) {
  check_log_ends("divide_log", x_start, x_end);
  out[0] = x_start;
  if (n <= 0) return;
  double L = std::log(x_start);
  double D = (std::log(x_end) - L) / n;
  for (int k = 1; k <= n; k++) {
    L += D;
    out[k] = std::exp(L);
  }
}

// Here n counts points, so there are n - 1 intervals: 0 to 1 with n = 5 and i = 1 gives 0.25. Both
// ends are assigned directly and carry no rounding. For n = 1, index 0 takes the first branch and
// the division by n - 1 = 0 is not reached.
void interp_linear(double x_start, double x_end, int i, int n, double& x) {
  if (i == 0) {
    x = x_start;
  } else if (i == n - 1) {
    x = x_end;
  } else {
    x = x_start + i * (x_end - x_start) / (n - 1);
  }
}

// The logarithmic counterpart of interp_linear, with the same point count and exact ends: 1 to 100
// with n = 3 and i = 1 gives 10.
void interp_log(double x_start, double x_end, int i, int n, double& x) {
  check_log_ends("interp_log", x_start, x_end);
  if (i == 0) {
    x = x_start;
  } else if (i == n - 1) {
    x = x_end;
  } else {
    double L = std::log(x_start);
    x = std::exp(L + i * (std::log(x_end) - L) / (n - 1));
  }
}

void interp_linear_1(double x1, double y1, double x2, double y2, double x, double& y) {
  // The tolerance is absolute, so it does not adapt to the scale of x. Beyond x1 and x2 the line
  // is simply extended; x is not clamped.
  if (std::fabs(x1 - x2) <= 1e-15) {
    std::cout << "interp_linear_1: x1 = " << x1 << ", x2 = " << x2 << " are too close. Halting..."
              << '\n';
    halt_run();
  }
  y = y1 + (y2 - y1) * (x - x1) / (x2 - x1);
}

double rand_DoubleRange(double a, double b) {
  // The divisor is 2^31 - 1, which equals RAND_MAX in glibc; there the result runs from a to b,
  // both included. The numbers come from the shared std::rand sequence, so they depend on the seed
  // and on other callers.
  return a + (b - a) * std::rand() / 2147483647.0;
}

// ---- Multi-dimensional sweep indices ----------------------------------------

void indx_to_ijk_nttl(int n, const int m[], int& total) {
  long long t = 1;
  for (int k = 0; k < n; k++) {
    // t is at most INT_MAX before each step, so the 64-bit product cannot wrap before the test
    // below sees it. With n = 0 the total is 1, and a dimension of 0 makes it 0.
    t *= m[k];
    // The callers allocate arrays of this many points; a wrapped count
    // would undersize them.
    if (t > INT_MAX || t < 0) {
      std::cout << "indx_to_ijk_nttl: the number of sweep points is out of range. Halting..."
                << '\n';
      halt_run();
    }
  }
  total = static_cast<int>(t);
}

void indx_to_ijk(int n, const int m[], int index, int i_in[]) {
  if (n == 0) {
    std::cout << "indx_to_ijk: n = 0 ? Halting..." << '\n';
    halt_run();
  }
  // An index beyond the sweep would give digits beyond their dimensions
  // (and a dimension of no points a division by zero).
  int total;
  indx_to_ijk_nttl(n, m, total);
  if (index < 0 || index >= total) {
    std::cout << "indx_to_ijk: index=" << index << " is outside the " << total
              << " points of the sweep. Halting..." << '\n';
    halt_run();
  }
  if (n == 1) {
    i_in[0] = index;
    return;
  }
  // Peels off mixed-radix digits from the last dimension, which varies fastest. With m = {2, 3}
  // and index 4: 4 % 3 = 1 and 4 / 3 = 1, then 1 % 2 = 1, giving {1, 1}.
  for (int k = n - 1; k >= 0; k--) {
    i_in[k] = index % m[k];
    index /= m[k];
  }
}

void ijk_to_indx(int n, const int m[], const int i_in[], int& index) {
  for (int k = 0; k < n; k++) {
    if (i_in[k] < 0 || i_in[k] >= m[k]) {
      std::cout << "ijk_to_indx: i=" << k << '\n';
      std::cout << "  i_in[i]=" << i_in[k] << '\n';
      std::cout << "  m[i]=" << m[k] << '\n';
      std::cout << "  Halting..." << '\n';
      halt_run();
    }
  }
  index = 0;
  // The inverse of indx_to_ijk, in Horner form: m = {2, 3} and {1, 1} give 0 * 2 + 1 = 1, then 1 *
  // 3 + 1 = 4. Because the coordinates were checked first, different points cannot share an index.
  for (int k = 0; k < n; k++) index = index * m[k] + i_in[k];
}

// Plans which sweep point starts from which earlier one, and how few stores hold the parents'
// results. The caller must preset parent to -1 and n_children to 0, as parent is written just
// where a link exists and n_children is only incremented. slot is set for points with children
// alone. With m = {2, 2, 2}, point 0 is parent of 2 and 4, point 4 is parent of 6, and one store
// is enough.
void ijk_init_vec(int n, const int m[], int parent[], int slot[], int& n_slots, int n_children[]) {
  n_slots = 0;
  if (n < 1) return;
  int N;
  indx_to_ijk_nttl(n, m, N);
  if (N < 1) return;

  // Parents: from each point whose last coordinate is 0, one step up in each
  // earlier coordinate, the later dimensions first; a later p overwrites.
  if (n >= 2) {
    std::vector<int> ijk(n);
    std::vector<int> stride(n);
    stride[n - 1] = 1;
    // stride[k] is the index distance of one step in coordinate k: m = {2, 3, 4} gives {12, 4, 1}.
    for (int k = n - 2; k >= 0; k--) stride[k] = stride[k + 1] * m[k + 1];
    for (int p = 0; p < N; p += m[n - 1]) {  // the points with last coordinate 0
      indx_to_ijk(n, m, p, ijk.data());
      for (int i = n - 2; i >= 0; i--) {
        // The first coordinate at its upper end stops the walk, and earlier coordinates are not
        // tried. With m = {2, 2, 2}, point 2 is (0, 1, 0), so it gets no children although its
        // first coordinate could still step.
        if (ijk[i] + 1 >= m[i]) break;
        parent[p + stride[i]] = p;
      }
    }
  }

  std::vector<int> last_child(N, -1);
  for (int q = 0; q < N; q++) {
    int p = parent[q];
    if (p == -1) continue;
    n_children[p]++;
    last_child[p] = q;  // q runs upward, so the last one written is the largest
  }

  // Slots: a parent's store is held from its solve until its last child
  // starts; the lowest free store is reused first.
  std::vector<char> busy;
  for (int q = 0; q < N; q++) {
    int p = parent[q];
    // The release comes before the allocation below, so a last child that is itself a parent can
    // take over its parent's store. For m = {2, 2, 2}, point 4 frees store 0 and gets it again.
    // slot[p] is already set here because a parent's index is lower than its child's.
    if (p != -1 && last_child[p] == q) busy[slot[p]] = 0;
    if (n_children[q] > 0) {
      int s = 0;
      while (s < static_cast<int>(busy.size()) && busy[s]) s++;
      if (s == static_cast<int>(busy.size())) busy.push_back(0);
      busy[s] = 1;
      slot[q] = s;
    }
  }
  // busy grows just when no store is free, so its size is the largest number of stores held at
  // once.
  n_slots = static_cast<int>(busy.size());
}

// ---- Solution-file lines and console listings ------------------------------

void print_array_file_double_1(std::ostream& os, int width, int n, const double a[]) {
  // The field width resets after each formatted output, so it has to be set again for each entry.
  // Number format and precision are whatever the stream already carries.
  for (int i = 0; i < n; i++) os << std::setw(width) << a[i] << '\n';
}
void print_array_file_int_1(std::ostream& os, int width, int n, const int a[]) {
  for (int i = 0; i < n; i++) os << std::setw(width) << a[i] << '\n';
}
void print_array_file_double_2(std::ostream& os, int width, int n, const double a[]) {
  // The index leads the line, so read_file_double would return the index from such a line, not the
  // value; print_array_file_double_1 writes the form it can read back.
  for (int i = 0; i < n; i++) os << i << "  " << std::setw(width) << a[i] << '\n';
}
void print_array_file_int_2(std::ostream& os, int width, int n, const int a[]) {
  for (int i = 0; i < n; i++) os << i << "  " << std::setw(width) << a[i] << '\n';
}
void print_array_file_complex_1(std::ostream& os, int width, int n, const cplx a[]) {
  // The width applies to the real part; the imaginary part follows unpadded.
  for (int i = 0; i < n; i++) os << std::setw(width) << a[i].real() << " " << a[i].imag() << '\n';
}

namespace {

const int READ_FILE_LINE_MAX = 199;  // characters of one solution-file line

// Reads one line; the end of the file halts with name's report. The first
// blank-delimited word goes to word (at least READ_FILE_LINE_MAX + 1 chars).
void read_file_line(std::istream& is, const char* name, char* word) {
  std::string line;
  // The line is read no further than one character past its limit.
  bool too_long = false;
  if (!read_line_bounded(is, line, READ_FILE_LINE_MAX, too_long)) {
    std::cout << name << ": eof reached! Halting..." << '\n';
    halt_run();
  }
  if (too_long) {
    std::cout << name << ": line longer than " << READ_FILE_LINE_MAX << " characters. Halting..."
              << '\n';
    halt_run();
  }
  int len;
  // The length check above also protects word: a line of at most READ_FILE_LINE_MAX characters
  // cannot hold a longer word, so it fits with its terminator.
  get_word_first(line.c_str(), word, len);
}

}  // namespace

// Consumes one whole line per call and converts its first word; the remainder of the line is
// dropped. Calls must therefore follow the order of the lines in the file.
int read_file_int(std::istream& is) {
  char word[READ_FILE_LINE_MAX + 1];
  read_file_line(is, "read_file_int", word);
  return chr_to_int(word);
}

double read_file_double(std::istream& is) {
  char word[READ_FILE_LINE_MAX + 1];
  read_file_line(is, "read_file_double", word);
  return chr_to_double(word);
}

// Skips one line, such as a heading between values; its text is not handed back.
void read_file_string(std::istream& is) {
  std::string line;
  if (!read_line_or_halt(is, line, "read_file_string")) {
    std::cout << "read_file_string: eof reached! Halting..." << '\n';
    halt_run();
  }
}

void print_array_console_double_1(int n, const double a[]) {
  for (int i = 0; i < n; i++) std::cout << i << " " << a[i] << '\n';
}
void print_array_console_int_1(int n, const int a[]) {
  for (int i = 0; i < n; i++) std::cout << i << " " << a[i] << '\n';
}
void print_array_console_complex_1(int n, const cplx a[]) {
  for (int i = 0; i < n; i++) std::cout << i << " " << a[i].real() << " " << a[i].imag() << '\n';
}

void print_all_words(const char chars[], const int offsets[], int n) {
  for (int i = 0; i < n; i++) {
    std::cout << "i = " << i << " ";
    // The words lie in one character array and are bounded by offsets, not terminators, so the
    // length is passed explicitly. offsets needs n + 1 entries.
    std::cout.write(chars + offsets[i], offsets[i + 1] - offsets[i]);
    std::cout << '\n';
  }
}

void print_all_words_1(const char* const words[], int n) {
  std::cout << "print_all_words_1:" << '\n';
  for (int i = 0; i < n; i++) std::cout << "i = " << i << " " << words[i] << '\n';
}

void print_all_int(const int a[], int n, const char* heading) {
  std::cout << heading << '\n';
  for (int i = 0; i < n; i++) std::cout << i << "  " << a[i] << '\n';
}

void print_all_double(const double a[], int n, const char* heading) {
  std::cout << heading << '\n';
  for (int i = 0; i < n; i++) std::cout << i << "  " << a[i] << '\n';
}

void print_all_2D_int(int* const a[], int n_rows, int n_cols, const char* heading) {
  std::cout << heading << '\n';
  for (int i = 0; i < n_rows; i++)
    for (int j = 0; j < n_cols; j++) std::cout << i << "  " << j << "  " << a[i][j] << '\n';
}

void print_all_2D_double(double* const a[], int n_rows, int n_cols, const char* heading) {
  std::cout << heading << '\n';
  for (int i = 0; i < n_rows; i++)
    for (int j = 0; j < n_cols; j++) std::cout << i << "  " << j << "  " << a[i][j] << '\n';
}

void print_all_complex(const cplx a[], int n, const char* heading) {
  std::cout << heading << '\n';
  for (int i = 0; i < n; i++) std::cout << "(" << a[i].real() << "," << a[i].imag() << ")" << '\n';
}

// Prints rows first to last, both included, of a ragged table stored end to end. Row i occupies
// a[off[i]] up to a[off[i + 1] - 1], so off must reach index last + 1. With off = {0, 2, 5}, row 1
// is a[2] to a[4].
void print_2D_double_1(const int off[], const double a[], int first, int last,
                       const char* heading) {
  std::cout << heading << '\n';
  for (int i = first; i <= last; i++)
    for (int k = 0; k < off[i + 1] - off[i]; k++)
      std::cout << "  i=" << i << " k=" << k << " val=" << a[off[i] + k] << '\n';
}

// A row's length is looked up through its kind: with kind[3] = 1 and count[1] = 4, row 3 prints
// four values.
void print_2D_double_2(double* const rows[], int first, int last, const int kind[],
                       const int count[], const char* heading) {
  std::cout << heading << '\n';
  for (int i = first; i <= last; i++)
    for (int j = 0; j < count[kind[i]]; j++)
      std::cout << "  i=" << i << " j=" << j << " val=" << rows[i][j] << '\n';
}

namespace {

// heading ":", then the chosen entries; n_head > 0 lists entries 0..n_head-1
// in place of first..last.
template <typename V>
void print_array_common(const V a[], bool head_only, int n_head, int first, int last,
                        const char* heading) {
  std::cout << heading << ":" << '\n';
  // The short form ignores the caller's range, so the array must hold at least n_head entries even
  // if first and last describe fewer.
  if (head_only) {
    first = 0;
    last = n_head - 1;
  }
  for (int i = first; i <= last; i++) std::cout << "i = " << i << " array = " << a[i] << '\n';
}

}  // namespace

void print_array_int_1(const int a[], truefalse first_two, int first, int last,
                       const char* heading) {
  print_array_common(a, first_two == T, 2, first, last, heading);
}
void print_array_float_1(const float a[], truefalse first_two, int first, int last,
                         const char* heading) {
  print_array_common(a, first_two == T, 2, first, last, heading);
}
void print_array_truefalse_1(const truefalse a[], truefalse first_two, int first, int last,
                             const char* heading) {
  print_array_common(a, first_two == T, 2, first, last, heading);
}
void print_array_double_1(const double a[], truefalse first_only, int first, int last,
                          const char* heading) {
  // The short form for doubles lists one entry, while the other types list two.
  print_array_common(a, first_only == T, 1, first, last, heading);
}
void print_array_truefalse_2(const int a[], truefalse first_two, int first, int last,
                             const char* heading) {
  print_array_common(a, first_two == T, 2, first, last, heading);
}
