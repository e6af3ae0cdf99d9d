// Post-processing blocks: once a section's result files are closed, each
// post-processing variable reads its input waveforms (or phasors) back from
// the ordinary result files of the section, and the block's file is
// rewritten as one line of values.
#include <cerrno>
#include <cmath>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "cct_class.h"
#include "element_library_reader.h"
#include "enum1.h"
#include "gels_class.h"
#include "gelu_class.h"
#include "halt.h"
#include "section_messages.h"
#include "math_cnst_class.h"
#include "postproc.h"
#include "solve_class.h"
#include "solve_lookup.h"
#include "written_files.h"

using solve_lookup::halt_lines;

namespace {

// Indexes are plain int throughout, and this cast turns them into vector subscripts. A negative
// index would wrap to a huge subscript, so a -1 from find_outvar must be tested before it gets
// here.
size_t sz(int i) {
  return static_cast<size_t>(i);
}

// Ratio of a sinusoid's peak to its RMS value, used to turn phasor magnitudes into RMS figures.
const double sqrt_2 = 1.4142135623730951;

// The output variable declared as <quantity>_of_<name>; -1 when none.
int find_outvar(const ov_class* ov, const char* quantity, const std::string& name) {
  // Both parts must match exactly, and the first match wins when a variable is declared twice.
  for (int k = 0; k < ov->n; ++k)
    if (ov->ovl[sz(k)] == quantity && ov->ovr[sz(k)] == name) return k;
  return -1;
}

// First ordinary block, and position in it, that writes output variable k
// with the given prefix; false when none.
bool find_column(const solve_class& s, int k, int prefix, int& block, int& col) {
  for (int b = 0; b < s.n_out; ++b) {
    // Blocks of post-processing results are passed over: their files hold one line of computed
    // values, not a waveform or phasor that can be read back.
    if (s.out_postproc[sz(b)] == 1 || s.out_postproc_ac[sz(b)] == 1) continue;
    for (int j = 0; j < s.out_n_var[sz(b)]; ++j) {
      const size_t v = sz(s.out_var_start[sz(b)] + j);
      // The same variable can be written under several prefixes, so both must agree. The transient
      // caller asks for prefix 0; the AC caller asks for 2 (magnitude) and 1 (phase). Without a
      // match, block and col keep the caller's values.
      if (s.out_var_ref[v] != k || s.out_var_prefix[v] != prefix) continue;
      block = b;
      col = j + 1;  // column 0 holds the time or the frequency
      return true;
    }
  }
  return false;
}

std::string entry_name(const gels_class* gels, int e) {
  return words_list_word(gels->gels_name, gels->gels_name_offs, e);
}

// Name of input q (a control variable) of post-processing instance i.
std::string input_name(const gelu_class* gelu, const cct_class* cct, int i, int q) {
  return cct->gct_name[sz(gelu->vr[sz(i)][sz(q)])];
}

// The output variable of column j of block b, by name.
std::string column_words(const solve_class& s, int b, int j, const ov_class* ov) {
  const int k = s.out_var_ref[sz(s.out_var_start[sz(b)] + j)];
  // Used for messages, so a missing table or an out-of-range reference falls back to the bare
  // number instead of indexing past the names.
  if (ov == nullptr || k < 0 || sz(k) >= ov->name.size()) return "number " + std::to_string(k);
  return ov->name[sz(k)];
}

// One line: the first number, then the values, each in the block's format
// followed by a blank.
void write_line(const solve_class& s, int b, const char* routine, double first,
                const std::vector<double>& values, const ov_class* ov,
                const input_registry* inputs) {
  const char* file = s.out_file[sz(b)].data();
  // A reduction that overflowed, or met a value that is not finite, is no
  // result: the line is not written.
  for (size_t j = 0; j < values.size(); ++j)
    if (!std::isfinite(values[j]))
      s.non_finite_column_halt(routine, b, column_words(s, b, static_cast<int>(j), ov), values[j],
                               "its one line");
  // The check has to come before the open, because trunc discards the old contents at once.
  check_written_file(inputs, "result file", file, s.block_words(b).c_str());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out)
    halt_lines({std::string(routine) + ": cannot open " + file + " for writing. Halting..."});
  out.setf(std::ios::scientific, std::ios::floatfield);
  out.precision(s.out_prec);
  // A stream's width applies to the next number only and then drops back to 0, so it is set again
  // before each value; the precision and the scientific format persist.
  out.width(s.out_width);
  out << first << ' ';
  for (double v : values) {
    out.width(s.out_width);
    out << v << ' ';
  }
  out << '\n';
  // The line may sit in the stream's buffer until the flush. Clearing errno while all is still
  // good makes a later error number belong to the flush; after an earlier failure, errno is left
  // as it is.
  if (out.good()) errno = 0;
  out.flush();
  if (!out) {
    // Saved first, since closing and cutting the file can both overwrite errno.
    const int error = errno;
    out.close();
    cut_to_whole_lines(file, 0);
    result_file_halt(file, error);
  }
}

// A quantity the entry has no result for would be written unset.
[[noreturn]] void halt_no_output(const char* routine, const std::string& name, int m) {
  halt_lines({std::string(routine) + ": output " + std::to_string(m) + " of " + name +
              " is not computed. Halting..."});
}

}  // namespace

// Each output variable leads to its instance, whose parameters give the time window and whose
// library name selects the calculation. Values are collected for the whole block and written in
// one go at the end, so a halt in the loop leaves the block's file untouched. The ordinary files
// must already be complete, as they are read back here.
void solve_class::postproc_1(int b, const gels_class* gels, const gelu_class* gelu,
                             const cct_class* cct, const ov_class* ov,
                             const input_registry* inputs) {
  std::vector<double> values;
  for (int j = 0; j < out_n_var[sz(b)]; ++j) {
    const int k = out_var_ref[sz(out_var_start[sz(b)] + j)];
    if (ov->flag[sz(k)] != IGL_POSTPROC)
      halt_lines({"postproc_1: cct_ov_flag != IGL_POSTPROC? Halting..."});
    const int inst = ov->i_gelu_pstprc[sz(k)];
    const int m = ov->ov[sz(k)];
    const std::string name = entry_name(gels, gelu->i_gels[sz(inst)]);
    const double t_start = gelu->rprm[sz(inst)][0];
    const double t_end = gelu->rprm[sz(inst)][1];
    if (t_start == t_end) halt_lines({"postproc_1: t_start = t_end? Halting..."});

    // calc_pf pairs two waveforms, voltage as input 0 and current as input 1; the other
    // calculations read input 0 alone.
    const int n_inputs = name == "calc_pf" ? 2 : 1;
    std::vector<double> t[2], y[2];
    int n_old = 0;
    for (int q = 0; q < n_inputs; ++q) {
      const std::string vr = input_name(gelu, cct, inst, q);
      const int ko = find_outvar(ov, "var", vr);
      if (ko < 0)
        halt_lines(
            {"postproc_1: could not find var_of_" + vr + " in the outvar statement. Halting..."});
      int bb = 0, col = 0;
      if (!find_column(*this, ko, 0, bb, col))
        halt_lines({"postproc_1: could not find var_of_" + vr + " in any output file. Halting..."});
      const char* file = out_file[sz(bb)].data();
      int count = 0;
      // The rows inside the window are counted first because the reader fills raw arrays, which
      // must be large enough beforehand. The vectors are then trimmed to the number of rows really
      // read.
      file_count_lines_trns(file, count, t_start, t_end);
      t[q].assign(sz(count), 0.0);
      y[q].assign(sz(count), 0.0);
      int n = 0;
      file_trns_get_col(file, t_start, t_end, t[q].data(), col, y[q].data(), n);
      t[q].resize(sz(n));
      y[q].resize(sz(n));
      // The two inputs may come from different files, yet the mean power below takes both sample
      // arrays with only the first one's times, so their lengths must agree.
      if (q == 1 && n != n_old)
        halt_lines({"postproc_1: n_new = " + std::to_string(n) +
                    ", n_old = " + std::to_string(n_old) + " ? Halting..."});
      n_old = n;
    }

    const int n = static_cast<int>(t[0].size());
    double avg = 0.0, rms = 0.0, thd = 0.0, v_rms = 0.0, i_rms = 0.0, p_avg = 0.0;
    double value = 0.0;
    if (name == "calc_avg" || name == "calc_rms" || name == "calc_avg_rms" || name == "calc_thd") {
      // Output 0 is the average, or the RMS value for calc_rms. calc_avg_rms adds the RMS value as
      // output 1, and calc_thd adds the distortion as output 2.
      const int n_out = name == "calc_thd" ? 3 : name == "calc_avg_rms" ? 2 : 1;
      if (m < 0 || m >= n_out) halt_no_output("postproc_1", name, m);
      // For example, m = 0 gives the RMS value for calc_rms but the average for calc_thd, where
      // the RMS value is m = 1.
      const bool want_rms = name == "calc_rms" ? m == 0 : m == 1;
      if (want_rms) {
        postproc_rms(t_start, t_end, n, t[0].data(), y[0].data(), rms);
        value = rms;
      } else if (m == 2) {
        postproc_thd(t_start, t_end, n, t[0].data(), y[0].data(), thd);
        value = thd;
      } else {
        postproc_avg(t_start, t_end, n, t[0].data(), y[0].data(), avg);
        value = avg;
      }
    } else if (name == "calc_pf") {
      if (m < 0 || m > 4) halt_no_output("postproc_1", name, m);
      postproc_rms(t_start, t_end, n, t[0].data(), y[0].data(), v_rms);
      postproc_rms(t_start, t_end, n, t[1].data(), y[1].data(), i_rms);
      postproc_pavg(t_start, t_end, n, t[0].data(), y[0].data(), y[1].data(), p_avg);
      double pf = 0.0;
      // Computed only when asked for; for another m the zero stays in results[4] and is not
      // picked.
      if (m == 4)
        postproc_pf(t_start, t_end, n, t[0].data(), y[0].data(), t[1].data(), y[1].data(), pf);
      const double results[] = {v_rms, i_rms, p_avg, v_rms * i_rms, pf};
      value = results[m];
    } else {
      halt_lines({"postproc_1: gels name = " + name + "? Halting..."});
    }
    // A figure beyond the range of the numbers (the mean power or the
    // product of the RMS values of very large waveforms) has no value to
    // write.
    if (std::isinf(value))
      halt_lines({"postproc_1: " + ov->name[sz(k)] + " (" + ov->ovl[sz(k)] + "_of_" +
                      ov->ovr[sz(k)] + ") of " + out_file[sz(b)].data() + " is infinite:",
                  "   the figure lies beyond the range of the numbers. Halting..."});
    values.push_back(value);
  }
  // write_line replaces the whole file with a single line, which cannot be combined with
  // appending.
  if (out_append[sz(b)] == 1) halt_lines({"postproc_1: append not allowed. Halting..."});
  write_line(*this, b, "postproc_1", 0.0, values, ov, inputs);
}

// The counterpart of postproc_1 for phasors: magnitude and phase of voltage (input 0) and current
// (input 1) are looked up separately, since they may lie in different blocks, and all six results
// follow from them in closed form.
void solve_class::postproc_1_ac(int b, const gels_class* gels, const gelu_class* gelu,
                                const cct_class* cct, const math_cnst_class* math_cnst,
                                const ov_class* ov, const input_registry* inputs) {
  // Each column is read into a single number, so the files must describe just one frequency.
  if (n_freq_list != 1)
    halt_lines({"postproc_1_ac: postproc_ac is allowed for a single frequency only", "Halting..."});
  const double pi = math_cnst != nullptr ? math_cnst->pi : 3.14159265358979323846;
  std::vector<double> values;
  for (int j = 0; j < out_n_var[sz(b)]; ++j) {
    const int k = out_var_ref[sz(out_var_start[sz(b)] + j)];
    if (ov->flag[sz(k)] != IGL_POSTPROC_AC)
      halt_lines({"postproc_1_ac: cct_ov_flag != IGL_POSTPROC_AC? Halting..."});
    const int inst = ov->i_gelu_pstprc_ac[sz(k)];
    const int m = ov->ov[sz(k)];

    double mag[2] = {0.0, 0.0}, theta[2] = {0.0, 0.0};
    for (int q = 0; q < 2; ++q) {
      const std::string vr = input_name(gelu, cct, inst, q);
      const int ko = find_outvar(ov, "var_ac", vr);
      if (ko < 0)
        halt_lines({"postproc_1_ac: could not find var_ac_of_" + vr +
                    " in the outvar statement. Halting..."});
      int bb = 0, col = 0;
      if (!find_column(*this, ko, 2, bb, col))
        halt_lines(
            {"postproc_1_ac: could not find mag_of_" + vr + " in any output file. Halting..."});
      file_ac_get_col(out_file[sz(bb)].data(), col, mag[q]);
      if (!find_column(*this, ko, 1, bb, col))
        halt_lines(
            {"postproc_1_ac: could not find phase_of_" + vr + " in any output file. Halting..."});
      double degrees = 0.0;
      file_ac_get_col(out_file[sz(bb)].data(), col, degrees);
      const double r = degrees * pi / 180.0;
      // Going through the rectangular parts brings the angle into the range -pi to pi: a phase of
      // 270 degrees with magnitude 1 becomes -pi/2.
      theta[q] = std::atan2(mag[q] * std::sin(r), mag[q] * std::cos(r));
    }
    const std::string name = entry_name(gels, gelu->i_gels[sz(inst)]);
    if (name != "calcac_pf") halt_lines({"postproc_1_ac: gels name = " + name + "? Halting..."});
    if (m < 0 || m > 5) halt_no_output("postproc_1_ac", name, m);
    const double v = mag[0] / sqrt_2;
    const double i = mag[1] / sqrt_2;
    // Voltage angle minus current angle, so a lagging current gives a positive reactive power.
    // With peaks 10 and 2 and angles 60 and 0 degrees, v * i is 10, p is 5, q is about 8.66 and
    // the apparent power is 10.
    const double d = theta[0] - theta[1];
    const double p = v * i * std::cos(d);
    const double q = v * i * std::sin(d);
    // The order is the output numbering that m selects: RMS voltage, RMS current, real power,
    // reactive power, power factor, apparent power.
    const double results[] = {v, i, p, q, std::cos(d), std::sqrt(p * p + q * q)};
    values.push_back(results[m]);
  }
  if (out_append[sz(b)] == 1) halt_lines({"postproc_1_ac: append not allowed. Halting..."});
  // The line opens with the section's only frequency, where the transient version writes 0.
  write_line(*this, b, "postproc_1_ac", freq_list[0], values, ov, inputs);
}
