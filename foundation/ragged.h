// Ragged arrays and word tables: the flat forms in which per-template and
// per-instance data is stored, with the small routines that read, write,
// copy, pack and print them, and two guards used around them.
//
// Ragged 2-D array: flat a[] and row offsets off[n_rows+1]; element (i, j)
//   is a[off[i]+j].
// Ragged 3-D array: flat a[], absolute row starts off1[], and per row i the
//   cell starts off2[i][] relative to the row; element (i, j, k) is
//   a[off1[i] + off2[i][j] + k].
// Word table: chars[] with the words of all rows run together (no
//   separators, no terminators), row starts row_off[] and per row i the
//   word offsets word_off[i][0..n_i] relative to the row start. The owner
//   keeps each row's word count n_i.
// String slot: an element of a string array, a pointer to a buffer that the
//   array's owner allocated (50 characters for the instances' slots).
//
// None of these routines checks an index against the array bounds: the
// owner of an array guarantees every index it passes. Argument orders differ
// from routine to routine and are part of the interface.
#ifndef RAGGED_H
#define RAGGED_H

#include <complex>
#include <ostream>
#include <string>

#include "enum1.h"

// Ragged 2-D arrays.
void assign_int_2d_1(int i, int j, const int off[], int a[], int value);
void assign_double_2d_1(int i, int j, const int off[], double a[], double value);
void get_int_2d_1(int i, int j, const int off[], const int a[], int& out);
void get_double_2d_1(int i, int j, const int off[], const double a[], double& out);
int int_2d_1(const int a[], const int off[], int i, int j);
double double_2d_1(const double a[], const int off[], int i, int j);
void set_int_2d_1(int a[], const int off[], int i, int j, int value);
void set_double_2d_1(double a[], const int off[], int i, int j, double value);
void char_2d_1(char* const a[], const int off[], int i, int j, char* dst);  // copies slot (i, j)
void char_2d_1a(char* const a[], int i, char* dst);  // copies a[i] of a plain string array
void copy_int_2d_2(int n, const int a[], const int off[], int i, int dst[]);
void copy_double_2d_2(int n, const double a[], const int off[], int i, double dst[]);
void copy_char_2d_2(int n, char* const a[], const int off[], int i, char* const dst[]);

// Plain and row-pointer arrays. A count of 0 or less does nothing.
void copy_int_arr_1(int n, const int src[], int dst[]);
void copy_double_arr_1(int n, const double src[], double dst[]);
void copy_complex_arr_1(int n, const std::complex<double> src[], std::complex<double> dst[]);
void copy_char_arr_1(int n, char* const src[], char* const dst[]);
void copy_double_a_to_b_1(int n, const double src[], double dst[],
                          const int map[]);  // dst[map[m]] = src[m]
void copy_complex_a_to_b_1(int n, const std::complex<double> src[], std::complex<double> dst[],
                           const int map[]);
void copy_int_2d_3(int n_rows, int n_cols, int* const src[], int* const dst[]);
void copy_double_2d_3(int n_rows, int n_cols, double* const src[], double* const dst[]);
// Packing rows one after another; rows of length 0 or less contribute nothing.
void int_2d_to_1d(int* const rows[], const int len[], int n_rows, int dst[], int& n_total);
void double_2d_to_1d(double* const rows[], const int len[], int n_rows, double dst[], int& n_total);
// As above, and off[0..n_rows] becomes the row-offset array of the packed form.
void int_2d_to_1d_1(int* const rows[], const int len[], int n_rows, int dst[], int off[],
                    int& n_total);
void double_2d_to_1d_1(double* const rows[], const int len[], int n_rows, double dst[], int off[],
                       int& n_total);

// Ragged 3-D arrays, always given as a, off1, off2.
void extract_3D_int(const int a[], const int off1[], int* const off2[], int i, int j, int k,
                    int& out);
void extract_3D_double(const double a[], const int off1[], int* const off2[], int i, int j, int k,
                       double& out);
void extract_3D_char(char* const a[], const int off1[], int* const off2[], int i, int j, int k,
                     char* dst);
void set_3D_int(int a[], const int off1[], int* const off2[], int i, int j, int k, int value);
void set_3D_double(double a[], const int off1[], int* const off2[], int i, int j, int k,
                   double value);
void set_3D_char(char* const a[], const int off1[], int* const off2[], int i, int j, int k,
                 const char* src);
// Elements (i, j, 0..n-1) of the 3-D array = elements (src_row, 0..n-1) of the 2-D array src.
void copy_3D_int_1(int n, const int src[], const int src_off[], int src_row, int a[],
                   const int off1[], int* const off2[], int i, int j);
void copy_3D_double_1(int n, const double src[], const int src_off[], int src_row, double a[],
                      const int off1[], int* const off2[], int i, int j);
void copy_3D_char_1(int n, char* const src[], const int src_off[], int src_row, char* const a[],
                    const int off1[], int* const off2[], int i, int j);
// dst[m] = element (i, j, m) for m < n.
void copy_3D_int_3(int n, const int a[], const int off1[], int* const off2[], int i, int j,
                   int dst[]);
void copy_3D_double_3(int n, const double a[], const int off1[], int* const off2[], int i, int j,
                      double dst[]);
// Between two ragged 2-D arrays:
// dst[dst_off[dst_row]+dst_col+m] = src[src_off[src_row]+src_col+m] for m < n.
void copy_3D_int_2(int n, const int src[], const int src_off[], int src_row, int src_col, int dst[],
                   const int dst_off[], int dst_row, int dst_col);

// Word tables, always given as chars, row_off, word_off.
// Copies word j of row i into dst, terminated.
void extract_2D_chr_1(const char chars[], const int row_off[], int* const word_off[], int i, int j,
                      char* dst);
// Exact, whole-word search of the first n_words words of row i: found T and
// the word's index, or found F and index -1.
void find_word_2D_chr_1(const char chars[], const int row_off[], int* const word_off[], int i,
                        int n_words, const char* word, int& index, truefalse& found);
// The same search; a missing word halts with the caller's message.
void find_word_2D_chr_1a(const char chars[], const int row_off[], int* const word_off[], int i,
                         int n_words, const char* word, int& index, const char* message);
void print_words_2D_chr_1(const char chars[], const int row_off[], int* const word_off[], int i,
                          int n_words);
void print_words_2D_chr_2(const char chars[], const int row_off[], int* const word_off[],
                          int n_rows, const int n_words[]);
// Writes the words of row i as one list wrapped at width: head, words joined
// by separator, tail after the last; continuation lines begin with indent.
// Nothing at all is written when n_words is 0 or less.
void write_chr_array_2(std::ostream& os, const char* head, const char* separator, const char* tail,
                       const char* indent, int width, const char chars[], const int row_off[],
                       int* const word_off[], int i, int n_words);

// Guards.
// Copies src with its terminator into dst, whose capacity M includes the
// terminator; a source of M or more characters halts.
void strcpy_chk(char* dst, const char* src, int M);
// The same; a halt then adds a line saying that what (such as "an element
// name") holds at most M - 1 characters.
void strcpy_chk(char* dst, const char* src, int M, const std::string& what);
// strcpy_chk's halt for a src of M or more characters, for a caller that
// only needs the length test.
[[noreturn]] void halt_copy_too_long(const char* src, int M, const std::string& what);
// Halts unless the n sampled times t[] cover [t_start, t_end] to within a
// tenth of the window at either end (n must be at least 10).
void check_trns_1(double t_start, double t_end, const double t[], int n);

#endif
