// Numbers and one-operation expressions: integers, reals with a one-letter
// scale suffix, numbers read straight from a text stream, the "$(...)"
// derived values and the evaluation of their coded operation lists.
//
// Statement words travel as (chr, offs, n_words): the characters of all
// words run together, n_words + 1 offsets, the word count.
#ifndef NUMBERS_H
#define NUMBERS_H

#include <istream>

#include "enum1.h"

// ---- Real numbers ---------------------------------------------------------

// The checked reader. A last character G, M, k or K, m, u, n, p, f scales the
// number before it by 1e9, 1e6, 1e3, 1e-3, 1e-6, 1e-9, 1e-12, 1e-15; the rest
// must be one plain decimal number (sign, digits, point, exponent) read whole.
// Anything else halts.
double chr_to_double(const char* word);

// value = chr_to_double of word i of a statement (the word below 100
// characters; an index past the statement halts in pick_word_1).
void chr_to_double_2(const char* chr, const int* offs, int n_words, int i, double& value);
double chr_to_double_3(const char* chr, const int* offs, int n_words, int i);

// value = the word with the same suffixes, without checking that the whole
// word is a number: what the standard conversion reads is taken.
void chr_to_double_1(const char* word, double& value);

// The checked reader without suffixes: the whole word is one plain decimal
// number.
double chr_to_double_4(const char* word);

// A word beginning with keychar: quoted T, middle = the text between the first
// and the last character (which must be keychar too), value 0. Otherwise:
// quoted F, middle empty, value = the word as a number with one suffix among
// T (1e12), G, M, k or K, m, u, n, p, f, converted without checking the rest.
// middle holds at least max_len characters.
void extract_middle_2(const char* word, char keychar, truefalse& quoted, char* middle,
                      double& value, int max_len);

// The word must begin and end with keychar; middle = the text between them.
// middle holds at least max_len characters.
void extract_middle_1(const char* word, char keychar, char* middle, int max_len);

// The distance from |t| to the next larger double: how finely the times
// near t can be told apart (the rounding of a sum of steps that reaches t).
double time_spacing(double t);

// max(|a|, |b|): of two times, the one where the doubles lie farthest apart.
double farther_from_zero(double a, double b);

// How far apart two times may lie and still be the same time (a break
// reached, a line on its schedule, a window edge, t_end): four spacings of
// the doubles where they lie. A loop time is the exact sum of its steps
// rounded once (half a spacing); the decimal steps summed into it, each
// rounded to its own doubles, shift the sum by at most a spacing however
// many there are; the time it is compared with carries as much again.
double same_time_bound(double a, double b);
bool same_time(double a, double b);

// The snap of a waveform's corners at time: eps, the element's own (a
// fraction of an edge, or a given time), within which a time is at the
// corner; but a step that lands on a corner ends the same time as the
// corner only to the rounding of the doubles at time, which a late start
// makes coarser than eps.
double corner_snap(double eps, double time);

// Whether time lies on a waveform's corner to_corner away from it (a
// phase's distance to the corner, ahead or behind): within eps, the
// element's own snap, or the same time as the corner once the corner's
// time is rounded to the doubles where time lies, as any two times are
// compared (same_time). A phase is finer than the doubles at time: a
// step that ends on a corner's rounded time may still lie a fraction of
// a spacing more than the same-time bound from the exact corner.
bool at_corner(double time, double to_corner, double eps);

// Whether a waveform's peak at t1 within its period lies the same time as
// the period's end: a second slope shorter than the rounding at time makes
// the phase there (phase) the next period's start, 0, while the phase
// before it wraps (raw) is still the peak. The peak is the value there, and
// its break is that end: the slope is never spread over a whole step.
bool merged_peak(double phase, double raw, double t1, double time);

// The least step: no step a run takes or is given is shorter, whatever set
// it (a fixed step, delt_min, a cut to a break or an event, a margin, the
// last step to t_end). Four times the same-time bound, sixteen spacings of
// the doubles where the step lies: a step that short could otherwise end
// the same time as it began, or before the point it started from once the
// times around it are rounded.
double least_step(double a, double b);

// The least step a run is given (a fixed step, delt_min, delt_max): one
// spacing past the same-time bound, the shortest step whose end, added to
// its start, is never the same time as it (a loop's sum that crosses a
// power of two carries half a spacing, and may put its next two points
// four spacings apart there). Late runs at five to eleven spacings write
// the lines of their runs from 0 within 6e-5 of scale; where a step lands
// on a break, an event or a margin, least_step holds.
double least_given_step(double a, double b);

// The least step in spacings of the doubles (16). It is defined alone in
// least_step_spacings.cpp, so that a test build can link a smaller count
// in its place and show the runs the bound refuses going wrong.
extern const double least_step_spacings;

// The least step from t: sixteen spacings where it ends (more than where
// it begins when it crosses a power of two).
double least_step_from(double t);

// The one end test of every time loop: t has reached t_end when it is the
// same time as t_end, or short of it by less than a least given step (no
// step is left to take). Not the least step: a run at a given step below
// it would end that much short and fold its last steps into one.
bool reached_end(double t, double t_end);

// The end of a step h from a time t of a loop that carries comp, the
// rounding of the sums that reached t (compensated summation): the exact
// t - comp + h rounded once. comp is replaced by the rounding of the new
// time, so that a loop time stays its exact sum of steps over any number
// of steps.
double time_after(double t, double h, double& comp);

// ---- Integers -------------------------------------------------------------

// An optional leading "-" followed by decimal digits only, within the int
// range; anything else halts with the integer-string report.
int chr_to_int(const char* word);
// Whether chr_to_int takes word; value is set to its value when it does.
bool int_word(const char* word, int& value);
// The lines with which chr_to_int halts on word, for a reader that adds
// its own before it halts.
void report_integer_string(const char* word);

// value = chr_to_int of word i of a statement (the word below 100 characters).
void chr_to_int_2(const char* chr, const int* offs, int n_words, int i, int& value);
int chr_to_int_3(const char* chr, const int* offs, int n_words, int i);

// ---- Numbers straight from an open text stream -----------------------------
// Each call reads one physical line, splits it into statement words and
// converts word i; the stream is left at the start of the next line.

int file_chr_to_int(std::istream& in, int i);
// As file_chr_to_int, but lines whose first character is "#" are skipped, at
// most 100 of them in one call.
int file_chr_to_int_1(std::istream& in, int i);
double file_chr_to_double(std::istream& in, int i);

// ---- Other ----------------------------------------------------------------

// found = word 0 of the statement equals word; n_pairs = (n_words - 1) / 2
// when found (the name/value pairs after a keyword), else 0.
void count_words_1(const char* chr, const int* offs, int n_words, const char* word,
                   truefalse& found, int& n_pairs);

// A word longer than two characters beginning with "$(" is a derived value:
// found T, and inner receives the text between "$(" and the final ")" (inner
// holds at least strlen(word) - 2 characters). Otherwise found F, inner
// untouched.
void expr_eval_1(const char* word, char* inner, truefalse& found);

// Splits the inner text of a derived value: f(x) gives part1 = f, part2 = x,
// n_parts 2; (a)op(b) gives part1 = a, part2 = op, part3 = b, n_parts 3.
// Each part is a terminated string (holding at least strlen(expr) + 1
// characters); text after the final ")" halts.
void expr_eval_2(const char* expr, char* part1, char* part2, char* part3, int& len1, int& len2,
                 int& len3, int& n_parts);

// Evaluates the n_derived coded operations of library entry e for instance
// i_inst into rprm[i_inst][k_first + k], k = 0 .. n_derived - 1, in order
// (each may use those before it); returns the last value computed (0 when
// n_derived is 0). kind 1: op 6 exp, 7 sin, 8 cos of the first operand;
// kind 2: op 1 +, 2 -, 3 *, 4 /, 5 power. src 1: the constant const1/const2;
// src 2: rprm[i_inst][idx1/idx2].
double eval_rprm_1(int i_inst, int e, int k_first, int n_derived, double** rprm, int** op,
                   int** src1, int** src2, int** idx1, int** idx2, int** kind, double** const1,
                   double** const2);

#endif
