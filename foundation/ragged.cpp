/*
 * Reads, writes, copies, packs and prints values held in flat arrays, where the position of an
 * element is the sum of its row start, cell start and column, worked out afresh at each access.
 * Packing goes through one template, which can also build the row offsets that the 2-D routines
 * take. Word routines get a word's length from the difference of neighbouring offsets, and the
 * halting search is built on the plain one. Nothing is kept between calls: the caller owns the
 * storage and must size each destination beforehand.
 */
#include "ragged.h"

#include <cstring>
#include <iostream>
#include <string>

#include "halt.h"

// ---------------------------------------------------------------- 2-D arrays

void assign_int_2d_1(int i, int j, const int off[], int a[], int value) {
  // With off = {0, 3, 5, 9}, element (1, 1) is a[4]; j = 2 in that row would silently reach a[5],
  // the first element of row 2.
  a[off[i] + j] = value;
}

void assign_double_2d_1(int i, int j, const int off[], double a[], double value) {
  a[off[i] + j] = value;
}

void get_int_2d_1(int i, int j, const int off[], const int a[], int& out) {
  out = a[off[i] + j];
}

void get_double_2d_1(int i, int j, const int off[], const double a[], double& out) {
  out = a[off[i] + j];
}

int int_2d_1(const int a[], const int off[], int i, int j) {
  return a[off[i] + j];
}

double double_2d_1(const double a[], const int off[], int i, int j) {
  return a[off[i] + j];
}

void set_int_2d_1(int a[], const int off[], int i, int j, int value) {
  a[off[i] + j] = value;
}

void set_double_2d_1(double a[], const int off[], int i, int j, double value) {
  a[off[i] + j] = value;
}

// The string is copied up to its terminator with no length test, so dst needs room for the longest
// string a slot can hold, plus one.
void char_2d_1(char* const a[], const int off[], int i, int j, char* dst) {
  std::strcpy(dst, a[off[i] + j]);
}

void char_2d_1a(char* const a[], int i, char* dst) {
  std::strcpy(dst, a[i]);
}

// n is not compared with the row's length; a larger n simply runs on into the following row.
void copy_int_2d_2(int n, const int a[], const int off[], int i, int dst[]) {
  for (int m = 0; m < n; m++) dst[m] = a[off[i] + m];
}

void copy_double_2d_2(int n, const double a[], const int off[], int i, double dst[]) {
  for (int m = 0; m < n; m++) dst[m] = a[off[i] + m];
}

// Copied straight from slot to buffer: no intermediate work buffer that a
// long string could overrun.
void copy_char_2d_2(int n, char* const a[], const int off[], int i, char* const dst[]) {
  for (int m = 0; m < n; m++) std::strcpy(dst[m], a[off[i] + m]);
}

// ------------------------------------------------- plain and row-pointer arrays

void copy_int_arr_1(int n, const int src[], int dst[]) {
  for (int m = 0; m < n; m++) dst[m] = src[m];
}

void copy_double_arr_1(int n, const double src[], double dst[]) {
  for (int m = 0; m < n; m++) dst[m] = src[m];
}

void copy_complex_arr_1(int n, const std::complex<double> src[], std::complex<double> dst[]) {
  for (int m = 0; m < n; m++) dst[m] = src[m];
}

void copy_char_arr_1(int n, char* const src[], char* const dst[]) {
  for (int m = 0; m < n; m++) std::strcpy(dst[m], src[m]);
}

// Scatters by index: src = {5, 7} with map = {2, 0} sets dst[2] = 5 and dst[0] = 7. Elements that
// map does not name keep their values, and when map repeats an index the later source wins.
void copy_double_a_to_b_1(int n, const double src[], double dst[], const int map[]) {
  for (int m = 0; m < n; m++) dst[map[m]] = src[m];
}

void copy_complex_a_to_b_1(int n, const std::complex<double> src[], std::complex<double> dst[],
                           const int map[]) {
  for (int m = 0; m < n; m++) dst[map[m]] = src[m];
}

// Values are copied through the row pointers, so rows may be separate allocations and dst keeps
// its own pointers.
void copy_int_2d_3(int n_rows, int n_cols, int* const src[], int* const dst[]) {
  for (int r = 0; r < n_rows; r++)
    for (int c = 0; c < n_cols; c++) dst[r][c] = src[r][c];
}

void copy_double_2d_3(int n_rows, int n_cols, double* const src[], double* const dst[]) {
  for (int r = 0; r < n_rows; r++)
    for (int c = 0; c < n_cols; c++) dst[r][c] = src[r][c];
}

namespace {

// n_total serves as the running write position and ends as the number of elements packed. Row
// lengths {2, 0, 3} give off = {0, 2, 2, 5} and n_total = 5, so off needs n_rows + 1 entries and
// dst needs room for the sum of the lengths.
template <typename V>
void pack_rows(V* const rows[], const int len[], int n_rows, V dst[], int* off, int& n_total) {
  n_total = 0;
  // Written before the loop so that even zero rows leave a usable offset array.
  if (off != nullptr) off[0] = 0;
  for (int r = 0; r < n_rows; r++) {
    for (int m = 0; m < len[r]; m++) dst[n_total++] = rows[r][m];
    if (off != nullptr) off[r + 1] = n_total;
  }
}

}  // namespace

void int_2d_to_1d(int* const rows[], const int len[], int n_rows, int dst[], int& n_total) {
  pack_rows(rows, len, n_rows, dst, nullptr, n_total);
}

void double_2d_to_1d(double* const rows[], const int len[], int n_rows, double dst[],
                     int& n_total) {
  pack_rows(rows, len, n_rows, dst, nullptr, n_total);
}

void int_2d_to_1d_1(int* const rows[], const int len[], int n_rows, int dst[], int off[],
                    int& n_total) {
  pack_rows(rows, len, n_rows, dst, off, n_total);
}

void double_2d_to_1d_1(double* const rows[], const int len[], int n_rows, double dst[], int off[],
                       int& n_total) {
  pack_rows(rows, len, n_rows, dst, off, n_total);
}

// ---------------------------------------------------------------- 3-D arrays

void extract_3D_int(const int a[], const int off1[], int* const off2[], int i, int j, int k,
                    int& out) {
  // off2 counts from the start of the row, so both offsets are needed: off1[1] = 6, off2[1][2] = 4
  // and k = 1 give a[11].
  out = a[off1[i] + off2[i][j] + k];
}

void extract_3D_double(const double a[], const int off1[], int* const off2[], int i, int j, int k,
                       double& out) {
  out = a[off1[i] + off2[i][j] + k];
}

void extract_3D_char(char* const a[], const int off1[], int* const off2[], int i, int j, int k,
                     char* dst) {
  std::strcpy(dst, a[off1[i] + off2[i][j] + k]);
}

void set_3D_int(int a[], const int off1[], int* const off2[], int i, int j, int k, int value) {
  a[off1[i] + off2[i][j] + k] = value;
}

void set_3D_double(double a[], const int off1[], int* const off2[], int i, int j, int k,
                   double value) {
  a[off1[i] + off2[i][j] + k] = value;
}

// The text is copied into the slot's existing buffer and the pointer stays as it was, so src must
// fit that buffer with its terminator.
void set_3D_char(char* const a[], const int off1[], int* const off2[], int i, int j, int k,
                 const char* src) {
  std::strcpy(a[off1[i] + off2[i][j] + k], src);
}

// The destination cell must have room for n elements; any excess would overwrite the cell stored
// after it.
void copy_3D_int_1(int n, const int src[], const int src_off[], int src_row, int a[],
                   const int off1[], int* const off2[], int i, int j) {
  for (int m = 0; m < n; m++) a[off1[i] + off2[i][j] + m] = src[src_off[src_row] + m];
}

void copy_3D_double_1(int n, const double src[], const int src_off[], int src_row, double a[],
                      const int off1[], int* const off2[], int i, int j) {
  for (int m = 0; m < n; m++) a[off1[i] + off2[i][j] + m] = src[src_off[src_row] + m];
}

void copy_3D_char_1(int n, char* const src[], const int src_off[], int src_row, char* const a[],
                    const int off1[], int* const off2[], int i, int j) {
  for (int m = 0; m < n; m++) std::strcpy(a[off1[i] + off2[i][j] + m], src[src_off[src_row] + m]);
}

void copy_3D_int_3(int n, const int a[], const int off1[], int* const off2[], int i, int j,
                   int dst[]) {
  for (int m = 0; m < n; m++) dst[m] = a[off1[i] + off2[i][j] + m];
}

void copy_3D_double_3(int n, const double a[], const int off1[], int* const off2[], int i, int j,
                      double dst[]) {
  for (int m = 0; m < n; m++) dst[m] = a[off1[i] + off2[i][j] + m];
}

// Elements move in ascending order, so overlapping ranges within one array come out right only
// when the destination starts at or before the source.
void copy_3D_int_2(int n, const int src[], const int src_off[], int src_row, int src_col, int dst[],
                   const int dst_off[], int dst_row, int dst_col) {
  for (int m = 0; m < n; m++)
    dst[dst_off[dst_row] + dst_col + m] = src[src_off[src_row] + src_col + m];
}

// --------------------------------------------------------------- word tables

namespace {

// Word j of row i as a string; words are compared and printed from here
// rather than through fixed work buffers.
std::string word_2d(const char chars[], const int row_off[], int* const word_off[], int i, int j) {
  // Reading entry j + 1 means a row of n words needs n + 1 offsets. With row_off[i] = 10 and word
  // offsets {0, 3, 7}, word 1 occupies chars[13] to chars[16].
  const int b = row_off[i] + word_off[i][j];
  const int e = row_off[i] + word_off[i][j + 1];
  return std::string(chars + b, chars + e);
}

}  // namespace

void extract_2D_chr_1(const char chars[], const int row_off[], int* const word_off[], int i, int j,
                      char* dst) {
  const int b = row_off[i] + word_off[i][j];
  const int len = word_off[i][j + 1] - word_off[i][j];
  if (len > 0) std::memcpy(dst, chars + b, static_cast<size_t>(len));
  // A zero or negative length still yields a terminated, empty dst; otherwise dst must hold len +
  // 1 characters.
  dst[len > 0 ? len : 0] = '\0';
}

void find_word_2D_chr_1(const char chars[], const int row_off[], int* const word_off[], int i,
                        int n_words, const char* word, int& index, truefalse& found) {
  found = F;
  index = -1;
  const size_t len = std::strlen(word);
  for (int j = 0; j < n_words; j++) {
    const int b = row_off[i] + word_off[i][j];
    const int lj = word_off[i][j + 1] - word_off[i][j];
    // Lengths are compared first, so "ab" does not match "abc" and memcmp stays inside the stored
    // word. The lj >= 0 test comes before the cast, which would turn a negative length into a huge
    // one. Of duplicate words, the lowest index is returned.
    if (lj >= 0 && static_cast<size_t>(lj) == len && std::memcmp(chars + b, word, len) == 0) {
      found = T;
      index = j;
      return;
    }
  }
}

void find_word_2D_chr_1a(const char chars[], const int row_off[], int* const word_off[], int i,
                         int n_words, const char* word, int& index, const char* message) {
  truefalse found;
  find_word_2D_chr_1(chars, row_off, word_off, i, n_words, word, index, found);
  if (found == T) return;
  std::cout << "find_word_2D_chr_1a: word not found." << '\n';
  std::cout << "   word_given=<" << word << ">" << '\n';
  std::cout << "   message:" << message << '\n';
  std::cout << "   Halting..." << '\n';
  halt_run();
}

void print_words_2D_chr_1(const char chars[], const int row_off[], int* const word_off[], int i,
                          int n_words) {
  std::cout << "print_words_2D_chr_1:" << '\n';
  for (int j = 0; j < n_words; j++)
    std::cout << "  i = " << i << " j = " << j
              << " word = " << word_2d(chars, row_off, word_off, i, j) << '\n';
}

void print_words_2D_chr_2(const char chars[], const int row_off[], int* const word_off[],
                          int n_rows, const int n_words[]) {
  std::cout << "print_words_2D_chr_1:" << '\n';
  for (int i = 0; i < n_rows; i++) {
    std::cout << "  i = " << i << '\n';
    for (int j = 0; j < n_words[i]; j++)
      std::cout << "    j = " << j << " word = " << word_2d(chars, row_off, word_off, i, j) << '\n';
    std::cout << " " << '\n';
  }
}

void write_chr_array_2(std::ostream& os, const char* head, const char* separator, const char* tail,
                       const char* indent, int width, const char chars[], const int row_off[],
                       int* const word_off[], int i, int n_words) {
  if (n_words <= 0) return;
  // Lengths are held as signed values so that they compare correctly with the int width.
  const long l_sep = static_cast<long>(std::strlen(separator));
  const long l_tail = static_cast<long>(std::strlen(tail));
  const long l_indent = static_cast<long>(std::strlen(indent));
  os << head;
  long l = static_cast<long>(std::strlen(head));
  for (int j = 0; j < n_words - 1; j++) {
    const std::string w = word_2d(chars, row_off, word_off, i, j);
    const long lw = static_cast<long>(w.size());
    // A line may fill width exactly. With width 20, an 8-character head, 5-character words and a
    // 1-character separator, l goes 8, 14, 20, and the next word starts a new line.
    if (l + lw + l_sep <= width) {
      os << w << separator;
      l += lw + l_sep;
    } else {
      // The separator stays at the end of the old line. A word too long for width is still written
      // whole, so its line exceeds width.
      os << '\n' << indent << w << separator;
      l = l_indent + lw + l_sep;
    }
  }
  const std::string w = word_2d(chars, row_off, word_off, i, n_words - 1);
  // The last word is tested with the tail instead of the separator, so the tail is never parted
  // from it.
  if (l + static_cast<long>(w.size()) + l_tail > width) os << '\n' << indent;
  os << w << tail << '\n';
}

// -------------------------------------------------------------------- guards

void strcpy_chk(char* dst, const char* src, int M) {
  strcpy_chk(dst, src, M, "");
}

void strcpy_chk(char* dst, const char* src, int M, const std::string& what) {
  const size_t l = std::strlen(src);
  // M > 0 is tested before the cast, since a negative M would become a huge capacity. M = 5
  // accepts up to 4 characters; a longer source halts with dst untouched.
  if (M > 0 && l < static_cast<size_t>(M)) {
    std::memcpy(dst, src, l + 1);
    return;
  }
  halt_copy_too_long(src, M, what);
}

void halt_copy_too_long(const char* src, int M, const std::string& what) {
  std::cout << "strcpy_chk: M is too small. l=" << std::strlen(src) << ", M=" << M << '\n';
  std::cout << "  a_src=" << src << '\n';
  std::cout << "  Halting..." << '\n';
  if (!what.empty())
    std::cout << "  " << what << " holds at most " << M - 1 << " characters" << '\n';
  halt_run();
}

void check_trns_1(double t_start, double t_end, const double t[], int n) {
  // Tested first because the checks below read t[0] and t[n-1].
  if (n < 10) {
    std::cout << "check_trns_1: n is too small. Halting..." << '\n';
    halt_run();
  }
  // For a window from 0 to 1 the tolerance is 0.1: a first sample at 0.05 passes, one at 0.2
  // halts. Both tests are one-sided, so samples reaching beyond the window pass, and the spacing
  // between the end samples is not examined.
  const double tol = (t_end - t_start) / 10.0;
  if (t[0] - t_start > tol) {
    std::cout << "check_trns_1: t[0] is too far from t_start." << '\n';
    std::cout << "t[0] = " << t[0] << ", t_start = " << t_start << '\n';
    halt_run();
  }
  if (t_end - t[n - 1] > tol) {
    std::cout << "check_trns_1: t[n-1] is too far from t_end." << '\n';
    std::cout << "t[n-1] = " << t[n - 1] << ", t_end = " << t_end << '\n';
    halt_run();
  }
}
