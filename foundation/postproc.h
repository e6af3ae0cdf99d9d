// Result-file readers and waveform post-processing.
//
// A result file holds one row per output point: the independent variable
// (time or frequency) in word 0, then one column per output variable. Rows
// are the logical lines of next_line (blank and "#" lines skipped, "+" lines
// continue a row) and words are read by chr_to_double, scale suffixes
// included. The reductions integrate a sampled waveform (t[0..n-1]
// increasing, values y[0..n-1]) by the trapezoid rule over its own span
// T = t[n-1] - t[0]; the window bounds passed to them are not used. Every
// failure prints its report on standard output and ends the run through
// halt_run (exit status 1).
#ifndef POSTPROC_H
#define POSTPROC_H

// Average, RMS value and average of the product v i over the span, each
// summed at the scale of the largest samples: a figure within the range of
// the numbers is written even where a sum of two samples is not.
void postproc_avg(double t_start, double t_end, int n, const double t[], const double y[],
                  double& avg);
void postproc_rms(double t_start, double t_end, int n, const double t[], const double y[],
                  double& rms);
void postproc_pavg(double t_start, double t_end, int n, const double t[], const double v[],
                   const double i[], double& pavg);
// Power factor: the average of v i (both at the times t) over the product
// of the RMS values of v (at t) and i (at t_i, the times of its own
// column), formed at the scale of the samples: no digit is lost to the
// range of the numbers, whatever their size.
void postproc_pf(double t_start, double t_end, int n, const double t[], const double v[],
                 const double t_i[], const double i[], double& pf);
// Total harmonic distortion as a ratio: the harmonics 2..39 of the span's
// Fourier series against the fundamental.
void postproc_thd(double t_start, double t_end, int n, const double t[], const double y[],
                  double& thd);

// Raw lines ended by a line feed, however many.
void file_count_lines(const char* file, long long& count);
// Logical lines, however many.
void file_count_lines_1(const char* file, long long& count);
// Rows with t_start <= time <= t_end, read up to the first row at or after
// t_end, plus 2 (room for the window's end points).
void file_count_lines_trns(const char* file, int& count, double t_start, double t_end);
// As file_count_lines_trns; n_cols = the word count of the last row read
// (unchanged when the file has no row).
void file_count_lines_trns_1(const char* file, int& count, int& n_cols, double t_start,
                             double t_end);
// n_rows = the logical-line count, n_cols = the word count of the last row
// (both 0 for a file without rows).
void file_count_rows_cols(const char* file, int& n_rows, int& n_cols);
// The samples of column col in the window [t_start, t_end], with end points
// at t_start and t_end interpolated (or extrapolated) from the rows: n_out
// samples in t_out and y_out, which hold at least the count that
// file_count_lines_trns gives for the same window. The window must overlap
// the rows' time span and the file must hold at least two rows.
void file_trns_get_col(const char* file, double t_start, double t_end, double t_out[], int col,
                       double y_out[], int& n_out);
// Column col of the first row.
void file_ac_get_col(const char* file, int col, double& value);

// Rows of a two-column data file (physical lines, no continuation); a file
// may hold at most max_rows - 1 rows.
void read_data_2col_1(const char* file, int& count, int max_rows);
// The first two columns of up to max_rows rows into x and y.
void read_data_2col_2(const char* file, int& count, int max_rows, double x[], double y[]);

#endif
