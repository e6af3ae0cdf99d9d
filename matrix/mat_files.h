// Text files of vectors and matrices: diagnostic writers (to files and to
// standard output) and two plain readers.
//
// Writers create or cut their file, end every line with a line feed and
// flush it; a file that cannot be created gets a warning line on standard
// output and the writer returns. Scientific notation is 1.2346e+00 (four
// digits after the point); default notation is general with 6 significant
// digits. A complex value is written "(re,im)".
//
// Readers take whitespace-separated tokens; a complex token is a plain
// number, "(re)" or "(re,im)". A file that is missing, short or holds a
// token that is not a number halts the run.
//
// A writer given the run's inputs read halts before it writes over one.
#ifndef MAT_FILES_H
#define MAT_FILES_H

#include <complex>

class input_registry;

// One line per element: index (width 2), two blanks, value (scientific,
// width 11). No header.
void vector_write(int n, const double* x, const char* file_name,
                  const input_registry* inputs = nullptr);
// Index, two blanks, value as a complex in default notation.
void vector_write_c(int n, const std::complex<double>* x, const char* file_name,
                    const input_registry* inputs = nullptr);
// The vector_write lines on standard output, which stays in scientific
// notation with four digits afterwards.
void vector_write_console(int n, const double* x);

// File: the count n, then n pairs of an index (ignored) and a value.
void vector_read(int& n, int m, double* x, const char* file_name);
void vector_read_c(int& n, int m, std::complex<double>* x, const char* file_name);

// File: n_row, n_col, then the values row by row.
void mat_read(int& n_row, int& n_col, int m_row, int m_col, double** a, const char* file_name);
void mat_read_c(int& n_row, int& n_col, int m_row, int m_col, std::complex<double>** a,
                const char* file_name);

// Dense listing "i = .., j = .., a = .." (default notation), an empty line
// after each row. The block is checked against the capacity first.
void mat_write_ij(const int& n_row, const int& n_col, int m_row, int m_col, double** a,
                  const char* file_name);
void mat_write_ij_c(const int& n_row, const int& n_col, int m_row, int m_col,
                    std::complex<double>** a, const char* file_name);
void mat_write_ij_console(const int& n_row, const int& n_col, int m_row, int m_col, double** a);

// A knuth form written as a dense listing.
void mat_write_knuth_ij(const int& n_row, const int& n_col, const double* val, const int* row,
                        const int* col, const int* prow, const int* srow, const char* file_name);
void mat_write_knuth_ij_c(const int& n_row, const int& n_col, const std::complex<double>* val,
                          const int* row, const int* col, const int* prow, const int* srow,
                          const char* file_name);
void mat_write_knuth_ij_console(const int& n_row, const int& n_col, const double* val,
                                const int* row, const int* col, const int* prow, const int* srow);

// A knuth form row by row: "nnz = ", then per row "i_row = " and its entries
// (column width 3, value scientific width 11).
void mat_write_knuthij1(int n_row, int n_col, int nnz, const double* val, const int* col,
                        const int* srow, const int* prow, const char* file_name,
                        const input_registry* inputs = nullptr);
void mat_write_knuthij1_c(int n_row, int n_col, int nnz, const std::complex<double>* val,
                          const int* col, const int* srow, const int* prow, const char* file_name,
                          const input_registry* inputs = nullptr);

// The whole knuth form: counts, srow, scol, prow, pcol, erow, ecol and
// "row, col, val:". Note the order: heads before links.
void mat_write_knuth(int n_row, int n_col, int nnz, const double* val, const int* row,
                     const int* col, const int* srow, const int* scol, const int* prow,
                     const int* pcol, const int* erow, const int* ecol, const char* file_name);
void mat_write_knuth_c(int n_row, int n_col, int nnz, const std::complex<double>* val,
                       const int* row, const int* col, const int* srow, const int* scol,
                       const int* prow, const int* pcol, const int* erow, const int* ecol,
                       const char* file_name);
void mat_write_knuth_console(int n_row, int n_col, int nnz, const double* val, const int* row,
                             const int* col, const int* srow, const int* scol, const int* prow,
                             const int* pcol, const int* erow, const int* ecol);
// Only the "row, col, val:" section, on standard output.
void mat_write_knuth_console_1(int n_row, int n_col, int nnz, const double* val, const int* row,
                               const int* col, const int* srow, const int* scol, const int* prow,
                               const int* pcol, const int* erow, const int* ecol);

// A column-compressed form (see mat_convert.h), scientific notation.
void mat_write_colcompressed(int n_col, int nnz, const int* cn, const int* row_index,
                             const double* val, const char* file_name);

#endif
