// Result lines. Every number is written in a field set just before it,
// followed by one blank; a line ends in a line feed and is flushed at once,
// so a file is complete up to the last point when a run halts.
#include "result_lines.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <limits>
#include <sstream>
#include <string>

#include "dbeu_class.h"
#include "delu_class.h"
#include "dp_class.h"
#include "ebac_class.h"
#include "ebau_class.h"
#include "ebe_models.h"
#include "ebes1_class.h"
#include "ebes_class.h"
#include "ebeu_class.h"
#include "eelu_class.h"
#include "element_pass.h"
#include "enum1.h"
#include "flags_class.h"
#include "gbe_models.h"
#include "gbes1_class.h"
#include "gbes_class.h"
#include "gbau_class.h"
#include "gbeu_class.h"
#include "gelu_class.h"
#include "gprm_class.h"
#include "halt.h"
#include "math_cnst_class.h"
#include "numbers.h"
#include "ov_class.h"
#include "real_text.h"
#include "section_messages.h"
#include "solve_class.h"
#include "template_words.h"
#include "x_circuit.h"
#include "xbau_class.h"
#include "xbeu_class.h"
#include "xelu_class.h"

namespace {

[[noreturn]] void halt_lines(std::initializer_list<const char*> lines) {
  for (const char* l : lines) std::cout << l << '\n';
  halt_run();
}

[[noreturn]] void check_ov_halt(const char* extra1, const char* extra2, int flag, int index,
                                const std::string& note = "") {
  std::cout << "assign_ov: check output variables." << '\n';
  if (extra1 != nullptr) std::cout << extra1 << '\n';
  if (extra2 != nullptr) std::cout << extra2 << '\n';
  std::cout << "   ov_flag = " << flag << ", ov_indx = " << index << '\n';
  std::cout << "   Halting..." << '\n';
  if (!note.empty()) std::cout << note << '\n';
  halt_run();
}

bool digital_kind(int flag) {
  return flag == IGL_DVAR || flag == IGL_DSTATE;
}

// The line that names output variable iov when its kind, analog or
// digital, differs from its block's; empty otherwise.
std::string mixed_block_note(const ov_class* ov, int iov, bool block_digital) {
  if (ov == nullptr || iov < 0 || iov >= ov->n || static_cast<size_t>(iov) >= ov->name.size())
    return "";
  if (digital_kind(ov->flag[iov]) == block_digital) return "";
  return std::string("   output variable ") + ov->name[iov] + " is " +
         (block_digital ? "analog" : "digital") + ", its block's first variable " +
         (block_digital ? "digital" : "analog") + ":\n" +
         "   one output block holds analog or digital variables, not both";
}

// The line that names a dc output read as phase or magnitude, and the
// outputs that would give an AC value.
std::string dc_output_note(const ov_class* ov, int iov, const char* ac_kinds) {
  if (ov == nullptr || iov < 0 || static_cast<size_t>(iov) >= ov->name.size()) return "";
  return std::string("   output variable ") + ov->name[static_cast<size_t>(iov)] +
         " is a dc output: phase_of_ and mag_of_ read AC outputs (" + ac_kinds + ")";
}

// The section's kind as its solve_type line names it.
const char* section_kind_word(int solve_type);

// The lines that name an AC output read without mag_of_ or phase_of_, and
// the variables: line of block b that reads it; empty for any other kind.
std::string ac_plain_note(const result_records& r, int b, int iov, int flag) {
  if (flag != IGL_NV_AC && flag != IGL_EAUX_AC && flag != IGL_NDCUR_AC && flag != IGL_VR_AC &&
      flag != IGL_XVR_AC)
    return "";
  const ov_class* ov = r.ov;
  if (ov == nullptr || iov < 0 || static_cast<size_t>(iov) >= ov->name.size()) return "";
  const std::string& n = ov->name[static_cast<size_t>(iov)];
  std::string note = "   output variable " + n + " is an AC output: a block reads it as mag_of_" +
                     n + " or phase_of_" + n;
  const solve_class* s = r.solve;
  if (s == nullptr || b < 0 || static_cast<size_t>(b) >= s->out_var_place.size()) return note;
  const std::string kind = section_kind_word(s->solve_type);
  const std::string& place = s->out_var_place[static_cast<size_t>(b)];
  note += "\n   ";
  if (!place.empty()) note += "at " + place + ": variables: line of ";
  return note + s->block_words(b) + " (" + (kind.empty() ? "" : kind + ", ") + "file " +
         s->out_file[static_cast<size_t>(b)].data() + ")";
}

[[noreturn]] void swept_halt(int type, const char* routine) {
  std::cout << routine << ": outvar of type " << (type == 4 ? "varprm" : "varprmsync")
            << " is not allowed." << '\n'
            << "   Halting..." << '\n';
  halt_run();
}

// The variable of block position v as its variables: line gives it.
std::string block_variable_word(const result_records& r, int v) {
  const solve_class* s = r.solve;
  const int ref = s->out_var_ref[static_cast<size_t>(v)];
  const int prefix = s->out_var_prefix[static_cast<size_t>(v)];
  if (prefix == 3) {
    const gprm_class* g = r.gprm;
    if (g != nullptr && ref >= 0 && ref < g->r_name_n)
      return std::string(g->r_name.data() + g->r_name_ofs[static_cast<size_t>(ref)],
                         g->r_name.data() + g->r_name_ofs[static_cast<size_t>(ref) + 1]);
    return "(a global real parameter)";
  }
  const std::string name =
      r.ov != nullptr && ref >= 0 && static_cast<size_t>(ref) < r.ov->name.size()
          ? r.ov->name[static_cast<size_t>(ref)]
          : "(output variable " + std::to_string(ref) + ")";
  if (prefix == 1) return "phase_of_" + name;
  if (prefix == 2) return "mag_of_" + name;
  return name;
}

// The section's kind as its solve_type line names it.
const char* section_kind_word(int solve_type) {
  switch (solve_type) {
    case 1:
      return "dc";
    case 3:
      return "trns";
    case 4:
      return "startup";
    case 8:
      return "ssw";
    case 2:
      return "ac";
    default:
      return "";
  }
}

// refused(type): whether the section's lines (transient ones, or dc) cannot
// read a variable so prefixed. The report names every such variable of block b, the block and
// the section, and what the section's lines do read.
template <typename Refused>
[[noreturn]] void not_mapped_halt(const char* routine, const result_records& r, int b,
                                  bool transient, const Refused& refused) {
  const solve_class* s = r.solve;
  std::cout << routine << ": Check output variables." << '\n'
            << "  Some output variables has not been" << '\n'
            << "  mapped to any system variable." << '\n'
            << "  Halting..." << '\n';
  std::string words;
  for (int j = 0; j < s->out_n_var[b]; j++) {
    const int v = s->out_var_start[b] + j;
    if (!refused(s->out_var_prefix[static_cast<size_t>(v)])) continue;
    words += (words.empty() ? "" : ", ") + block_variable_word(r, v);
  }
  const std::string kind = section_kind_word(s->solve_type);
  std::cout << "  " << words << ": " << s->block_words(b) << " ("
            << (kind.empty() ? "" : kind + ", ") << "file "
            << s->out_file[static_cast<size_t>(b)].data() << ")" << '\n';
  if (transient)
    std::cout << "  a transient line holds time-domain values only; phase_of_ and mag_of_ read"
              << '\n'
              << "  AC outputs in an ac section, and a dc section writes global real parameters."
              << '\n';
  else
    std::cout << "  a dc line holds operating-point values only; phase_of_ and mag_of_ read" << '\n'
              << "  AC outputs in an ac section." << '\n';
  halt_run();
}

[[noreturn]] void limit_halt(const char* routine, const solve_class* s, int block) {
  std::cout << routine << ": limit_lines is exceeded." << '\n'
            << "  index_solve = " << s->index_solve << ", i_file = " << block << '\n'
            << "  Halting..." << '\n'
            << s->limit_lines_note(block);
  halt_run();
}

// The name column j of block b has in its variables: line.
std::string column_name(int b, int j, const result_records& r) {
  const solve_class* s = r.solve;
  const int v = s->out_var_start[b] + j;
  const int ref = s->out_var_ref[v];
  const int type = s->out_var_prefix[v];
  if (type == 3) {
    const gprm_class* g = r.gprm;
    if (g == nullptr || ref < 0 || static_cast<size_t>(ref) + 1 >= g->r_name_ofs.size())
      return "greal " + std::to_string(ref);
    return std::string(&g->r_name[static_cast<size_t>(g->r_name_ofs[ref])]);
  }
  const std::string name =
      r.ov != nullptr && ref >= 0 && static_cast<size_t>(ref) < r.ov->name.size()
          ? r.ov->name[static_cast<size_t>(ref)]
          : "number " + std::to_string(ref);
  return type == 1 ? "phase_of_" + name : type == 2 ? "mag_of_" + name : name;
}

// Where a line is in a message: its time, or for a dc or start-up point
// the line of the file it would be.
// The time has as many digits as tell it from its neighbours: a late
// start's steps differ in the last of them.
std::string time_words(double t) {
  std::ostringstream os;
  for (int digits = 10; digits <= 17; digits++) {
    os.str("");
    os << std::setprecision(digits) << t;
    if (std::strtod(os.str().c_str(), nullptr) == t) break;
  }
  return "time=" + os.str();
}
std::string point_words(int b, const solve_class* s) {
  return section_words(s->solve_type) + ", line " + std::to_string(s->out_n_lines[b]) +
         " of the file";
}

// Blocks the line writers never write: the solution, AC solution and
// parameter files, and special outputs. A post-processing block is
// skipped by the time-point writers too: its one line is the reduction's,
// and a row of its placeholders would read as a result should the run
// halt before the reduction.
bool special_block(const solve_class* s, int b) {
  return s->out_solution[b] || s->out_solution_ac[b] || s->out_parms[b] || s->out_kind[b] == 0;
}

// The binding an output is read through in an AC pass: its AC one where it
// has one (an output bound in DC and AC alike), else its only one.
struct ac_bound {
  int flag;
  int index;
};
ac_bound ac_binding(const ov_class& ov, int iov) {
  if (ov.flag_ac[iov] != IGL_CLEAR) return {ov.flag_ac[iov], ov.ov_ac[iov]};
  return {ov.flag[iov], ov.ov[iov]};
}

std::complex<double> ac_value(int flag, int index, const result_records& r) {
  switch (flag) {
    case IGL_NV_AC:
      return r.ebau->val_nd[index];
    case IGL_EAUX_AC:
      return r.ebau->aux1d[index];
    case IGL_NDCUR_AC:
      return r.ebau->cur_nd[index];
    case IGL_VR_AC:
      // The AC system holds control or x blocks, never both.
      if (r.gbau != nullptr && r.gbau->n > 0) return r.gbau->val_vr[index];
      return r.xbau->val_vr[index];
    default:  // IGL_XVR_AC
      return r.xbau->val_vr[index];
  }
}

// The AC value output variable iov is bound to (in the x AC pass, an x
// variable's), once assign_ov or assign_ov_x has checked the binding.
std::complex<double> ac_output(int iov, bool x, const result_records& r) {
  const ac_bound b = ac_binding(*r.ov, iov);
  return x ? r.xbau->val_vr[b.index] : ac_value(b.flag, b.index, r);
}

// An AC value read as type 1 (phase in degrees, or the real part of a
// nyquist block) or 2 (magnitude, or the imaginary part).
double ac_reading(const std::complex<double>& z, int type, bool nyquist) {
  if (nyquist) return type == 1 ? z.real() : z.imag();
  return type == 1 ? std::atan2(z.imag(), z.real()) * 180.0 / M_PI : std::abs(z);
}

// An auxiliary output in a start-up line. Start-up solves the start-up
// auxiliaries in place of the auxiliaries, so aux1d holds no value of this
// point: the auxiliary's start-up counterpart is read. An auxiliary with no
// counterpart is not solved here: the line halts rather than print a value
// that is not the start-up point's.
double startup_aux_value(int iov, int k, const result_records& r) {
  const ebeu_class* u = r.ebeu;
  const ebes_class* e = r.ebes;
  const auto hi = std::upper_bound(u->ip_aux1d.begin(), u->ip_aux1d.begin() + u->n + 1, k);
  const int b = static_cast<int>(hi - u->ip_aux1d.begin()) - 1;
  const int t = u->i_ebes[b];
  const int j = startup_aux_of(*e, t, k - u->ip_aux1d[b]);
  if (j >= 0) return u->auxs1d[u->ip_auxs1d[b] + j];
  const std::string name =
      template_word(e->aux_names, e->aux_names_start, e->aux_names_offs, t, k - u->ip_aux1d[b]);
  std::cout << "write_dc: output variable " << r.ov->name[iov] << " = " << r.ov->ovl[iov] << "_of_"
            << r.ov->ovr[iov] << " is the auxiliary variable " << name << " of a "
            << std::string(e->ebe_names + e->ebe_names_offs[t],
                           e->ebe_names + e->ebe_names_offs[t + 1])
                   .c_str()
            << " element," << '\n'
            << "  which a start-up section does not solve." << '\n'
            << "  Halting..." << '\n';
  halt_run();
}

bool has_x(const result_records& r) {
  return r.xbeu != nullptr && r.xbeu->n > 0;
}

// Plain value of output variable iov, read for block b.
void plain_value(int b, int iov, double& value, const result_records& r) {
  const ov_class* ov = r.ov;
  const int flag = ov->flag[iov], k = ov->ov[iov];
  switch (flag) {
    case IGL_NV:
      value = r.ebeu->val_nd[k];
      return;
    case IGL_EAUX:
      value = r.solve->startup ? startup_aux_value(iov, k, r) : r.ebeu->aux1d[k];
      return;
    case IGL_NDCUR:
      value = r.ebeu->cur_nd[k];
      return;
    case IGL_RPARME:
      value = r.eelu->rprm[ov->i_elu[iov]][k];
      return;
    case IGL_RPARMD:
      value = r.delu->rprm[ov->i_elu[iov]][k];
      return;
    case IGL_RPARMG:
      value = r.gelu->rprm[ov->i_elu[iov]][k];
      return;
    case IGL_VR:
      value = r.gbeu->val_vr[k];
      return;
    case IGL_PWR_ELEC:
      power_elec_1(ov->i_elu[iov], value, r.ebes, r.ebeu, r.eelu);
      return;
    case IGL_PWR_ELEC_AC:
      power_elec_ac_1(ov->i_elu[iov], value, r.ebac, r.ebau, r.eelu);
      return;
    case IGL_IPARMEBE:
      value = r.ebeu->iprm1d[k];
      return;
    case IGL_RPARMEBE:
      value = r.ebeu->rprm1d[k];
      return;
    case IGL_GAUX:
      value = r.gbeu->aux1d[k];
      return;
    case IGL_IPARMGBE:
      value = r.gbeu->iprm1d[k];
      return;
    case IGL_RPARMGBE:
      value = r.gbeu->rprm1d[k];
      return;
    default:
      break;
  }
  if (!has_x(r)) {
    if (flag == IGL_POSTPROC || flag == IGL_POSTPROC_AC) return;
    const std::string mixed = mixed_block_note(ov, iov, false);
    check_ov_halt("   perhaps missing phase or mag?", nullptr, flag, k,
                  mixed.empty() ? ac_plain_note(r, b, iov, flag) : mixed);
  }
  if (flag == IGL_RPARMX || flag == IGL_XVR || flag == IGL_IPARMXBE || flag == IGL_RPARMXBE ||
      flag == IGL_XAUX) {
    assign_ov_x(0, iov, 0, value, r);
    return;
  }
  const std::string mixed = mixed_block_note(ov, iov, false);
  check_ov_halt(nullptr, nullptr, flag, k, mixed.empty() ? ac_plain_note(r, b, iov, flag) : mixed);
}

// Reads the block's variables into its buffer for the transient line and
// the Fourier accumulation: plain readings only.
// x_lines: the lines of an x transient, read by assign_ov_x.
void read_plain_block(int b, const result_records& r, bool x_lines = false) {
  solve_class* s = r.solve;
  for (int j = 0; j < s->out_n_var[b]; j++) {
    const int v = s->out_var_start[b] + j;
    if (s->out_var_prefix[v] != 0)
      not_mapped_halt(x_lines ? "write_trns_x" : "write_trns", r, b, true,
                      [](int p) { return p != 0; });
    double x = 0.0;  // a post-processor column stays 0
    if (x_lines)
      assign_ov_x(b, s->out_var_ref[v], 0, x, r);
    else
      assign_ov(b, s->out_var_ref[v], 0, x, r);
    s->out_val[b][j] = x;
  }
}

// The integrals of x cos(w t) and x sin(w t) over one segment [a, e] on
// which x runs linearly from xa to xb. They are exact: a kernel that turns
// many times within a long step (a harmonic whose period the step matches
// or exceeds) is integrated, not sampled at the points, so a variable step
// aliases nothing. Written about the midpoint, with sin z / z and
// (sin z - z cos z) / z^3 taken from their series for small z, so that
// short segments lose no digits. The kernel's sines and cosines depend on
// the segment and the harmonic only: they are taken once for every
// variable of the block.
struct segment_kernel {
  double d, z, sinc, g, cm, sm;
  segment_kernel(double w, double a, double e) {
    const double mid = 0.5 * (a + e);
    d = 0.5 * (e - a);
    z = w * d;
    const double z2 = z * z;
    sinc = z2 < 1e-6 ? 1.0 - z2 / 6.0 : std::sin(z) / z;
    g = z2 < 1e-4 ? 1.0 / 3.0 - z2 / 30.0 : (std::sin(z) - z * std::cos(z)) / (z2 * z);
    cm = std::cos(w * mid);
    sm = std::sin(w * mid);
  }
  // Adds the segment's integrals for x running from xa to xb to c and sn.
  void add(double xa, double xb, double& c, double& sn) const {
    const double m = 0.5 * (xa + xb), q = 0.5 * (xb - xa);
    const double even = 2.0 * d * m * sinc, odd = 2.0 * d * q * z * g;
    c += cm * even - sm * odd;
    sn += sm * even + cm * odd;
  }
};

// Fourier accumulation over the window [out_tstart, out_tend] from the
// samples the analysis supplies. Each sample-to-sample segment is clipped
// to the window (its ends interpolated) and the piecewise linear curve
// through the samples is integrated exactly against every kernel, so the
// steps need not be even and nothing is integrated before the first
// sample. four_first: 0 before the first sample, 1 while accumulating, 2
// once the window is closed.
void fourier_sample(int b, double t, const result_records& r, bool x_lines = false) {
  solve_class* s = r.solve;
  if (s->four_first[b] == 2) return;
  read_plain_block(b, r, x_lines);
  const int nv = s->out_n_var[b];
  const double ts = s->out_tstart[b], te = s->out_tend[b];
  std::vector<double>& prev = s->four_x_prev[b];
  if (s->four_first[b] == 1) {
    const double tp = s->four_t_prev[b];
    const double a = tp > ts ? tp : ts, e = t < te ? t : te;
    if (e > a && t > tp) {
      const double h = e - a;
      for (int j = 0; j < nv; j++) {
        const double slope = (s->out_val[b][j] - prev[j]) / (t - tp);
        const double xa = prev[j] + slope * (a - tp), xb = prev[j] + slope * (e - tp);
        // A sample that is not finite would leave no amplitude finite.
        if (!std::isfinite(xa) || !std::isfinite(xb))
          s->non_finite_column_halt(x_lines ? "write_trns_x" : "write_trns", b,
                                    column_name(b, j, r), std::isfinite(xb) ? xa : xb,
                                    time_words(t));
        s->four_x_1[b][j] = xa;
        s->four_x_2[b][j] = xb;
        s->four_int_x[b][j] += 0.5 * (xa + xb) * h;
        s->four_int_x2[b][j] += 0.5 * (xa * xa + xb * xb) * h;
      }
      for (int k = 0; k < s->out_n_harm[b]; k++) {
        const segment_kernel kernel(s->out_omega_harm[b][k], a, e);
        std::vector<double>&c = s->four_cos[b][k], &sn = s->four_sin[b][k];
        for (int j = 0; j < nv; j++) kernel.add(s->four_x_1[b][j], s->four_x_2[b][j], c[j], sn[j]);
      }
    }
  } else {
    s->four_t_start[b] = t > ts ? t : ts;
  }
  for (int j = 0; j < nv; j++) prev[j] = s->out_val[b][j];
  s->four_t_prev[b] = t;
  s->four_first[b] = t >= te ? 2 : 1;
}

[[noreturn]] void check_ov_x_halt(const char* routine, std::initializer_list<const char*> extra,
                                  int flag, int index, const std::string& note = "") {
  std::cout << routine << ": check output variables." << '\n';
  for (const char* l : extra) std::cout << l << '\n';
  std::cout << "   ov_flag = " << flag << ", ov_indx = " << index << '\n';
  std::cout << "   Halting..." << '\n';
  if (!note.empty()) std::cout << note << '\n';
  halt_run();
}

// The time of a fixed-interval block's next line after one at t, due at
// t_next. A line on its schedule (the same time) keeps to it: the next one
// is due at start + (k + 1) x interval, rounded once, not at t + interval,
// which a step point a few spacings early would move earlier at every line
// until a line came a step early. A line that came later (a step after its
// time) delays the ones after it, and a schedule it moved off that grid
// goes on from each line: the next is due an interval after it.
namespace {
double next_on_schedule(double t, double t_next, double start, double interval) {
  if (!same_time(t, t_next)) return t + interval;
  const double k = std::nearbyint((t_next - start) / interval);
  if (!same_time(t_next, start + k * interval)) return t + interval;
  return start + (k + 1) * interval;
}
}  // namespace

// Whether block b writes a time line at t: inside its window and, for a
// fixed-interval block, at its next scheduled time, which then moves on.
// A line that is written counts against the block's line limit.
// A time counts as on the start of the window or on the schedule when it
// is the same time (same_time), so no line comes earlier: the loop times
// are exact sums of their steps, so the rounding does not grow with the
// steps taken. Nothing more: a tolerance from time_epsilon (a tolerance of
// the time loops, not of the line schedule) would take a step before the
// scheduled time as on it, and one fixed in seconds is smaller than the
// spacing of the doubles at long times, where lines would slip a step. At
// the end of the window a point up to late_by (the card's time_epsilon)
// past it still stands for it: late_by more is let in there (the last
// step itself lands on t_end). That is an offset, not a comparison of times (a
// digital event is processed at the time it was scheduled for). A window
// that ends with the section carries the card's time_epsilon in out_tend
// already (the Fourier window takes its length from it): the landing is
// let in once, by the larger of the two offsets.
bool line_due(int b, double t, double late_by, const char* routine, solve_class* s) {
  const double end = s->out_tend[b];
  const double carried = s->out_tend_section[b] == 1 ? s->time_epsilon : 0.0;
  if (end + std::max(late_by - carried, 0.0) + same_time_bound(t, end) < t) return false;
  if (s->out_fixed[b]) {
    const double t_next = s->out_t_next[b];
    if (t < t_next - same_time_bound(t, t_next)) return false;
    s->out_t_next[b] = next_on_schedule(t, t_next, s->out_tstart[b], s->out_interval[b]);
  } else if (t < s->out_tstart[b] - same_time_bound(t, s->out_tstart[b])) {
    return false;
  }
  if (++s->out_n_lines[b] > s->out_limit_lines[b]) limit_halt(routine, s, b);
  return true;
}

}  // namespace

void check_columns_finite(const char* routine, int b, const std::string& where,
                          const result_records& r) {
  const solve_class* s = r.solve;
  for (int j = 0; j < s->out_n_var[b]; j++) {
    const double v = s->out_val[b][j];
    if (!std::isfinite(v)) s->non_finite_column_halt(routine, b, column_name(b, j, r), v, where);
  }
}

namespace {

// Whether column j of block b is the first to read its variable's
// magnitude or phase: the figures of one AC value share their lines.
bool first_ac_figure(const solve_class* s, int b, int j) {
  const int ref = s->out_var_ref[s->out_var_start[b] + j];
  for (int k = 0; k < j; k++) {
    const int w = s->out_var_start[b] + k;
    if (s->out_var_ref[w] == ref && (s->out_var_prefix[w] == 1 || s->out_var_prefix[w] == 2))
      return false;
  }
  return true;
}

}  // namespace

void check_ac_figures_normal(const char* routine, int b, bool x, const std::string& where,
                             const result_records& r) {
  solve_class* s = r.solve;
  const bool nyquist = s->out_nyquist[b] != 0;
  for (int j = 0; j < s->out_n_var[b]; j++) {
    const int v = s->out_var_start[b] + j;
    const int type = s->out_var_prefix[v];
    if (type != 1 && type != 2) continue;
    const std::complex<double> z = ac_output(s->out_var_ref[v], x, r);
    const double size = nyquist ? std::fabs(type == 1 ? z.real() : z.imag()) : std::abs(z);
    if (!(size > 0.0 && size < std::numeric_limits<double>::min())) continue;
    // A magnitude and a phase of one variable are as fine as its magnitude:
    // one line for the first of them. A nyquist figure is a part itself.
    // Asked only of a figure below the normal numbers, so that a line of
    // normal figures does not search its columns.
    if (!nyquist && !first_ac_figure(s, b, j)) continue;
    // Below the normal numbers a double is a whole multiple of the least
    // one: it keeps fewer digits than the line prints (out_prec + 1) where
    // it is fewer than 10^(out_prec + 1) of them. Rounded up, the count
    // stays a bound.
    const double kept = std::log10(size / std::numeric_limits<double>::denorm_min());
    if (!(kept < s->out_prec + 1)) continue;
    const double digits = std::ceil(kept * 10.0) / 10.0;
    // Again only where a later point keeps fewer than a line has said.
    double& said = s->out_digits_said[b][j];
    if (!(digits < said)) continue;
    said = digits;
    const std::string& name = r.ov->name[static_cast<size_t>(s->out_var_ref[v])];
    const char* what = !nyquist ? "magnitude" : type == 1 ? "real part" : "imaginary part";
    char count[32];
    std::snprintf(count, sizeof count, "%.1f", digits);
    char step[32];
    std::snprintf(step, sizeof step, "%.2g", std::numeric_limits<double>::denorm_min() / size);
    std::cout << routine << ": warning: output variable " << name << " at " << where << " is "
              << message_number(size) << " in " << what
              << ", below the least normal number: it keeps at most " << count
              << " digits (the doubles there lie "
              << message_number(std::numeric_limits<double>::denorm_min()) << " apart, " << step
              << " of it)." << '\n';
    std::cout << "  " << s->block_words(b) << ", file " << s->out_file[b].data() << '\n';
  }
}

namespace {

// What an AC output reads of a value the point's solve left at 0 only
// because it is lost below the doubles: 0 none, 1 its size lies below the
// least subnormal number, 2 it is formed from such values; size: the
// log10 of its size, NaN where the search cannot tell it.
struct lost_reading {
  int lost = 0;
  double size = std::numeric_limits<double>::quiet_NaN();
};

// What AC output variable iov reads so: a node voltage, an auxiliary or a
// control variable marked so, or a terminal current of an instance with
// such a node or auxiliary (its current is formed from them, of no size
// the search tells: 2 where one of them is only formed from lost values);
// in the x AC pass (x) an x variable marked so.
lost_reading reads_underflow(int iov, bool x, const result_records& r) {
  const ac_bound bound = ac_binding(*r.ov, iov);
  const auto marked = [](const std::vector<char>& v, const std::vector<double>& log, int k) {
    lost_reading l;
    if (k >= 0 && static_cast<size_t>(k) < v.size() && static_cast<size_t>(k) < log.size()) {
      l.lost = v[static_cast<size_t>(k)];
      if (l.lost != 0) l.size = log[static_cast<size_t>(k)];
    }
    return l;
  };
  // In the x AC pass every AC output is an x variable's.
  if (x)
    return r.xbau == nullptr ? lost_reading{}
                             : marked(r.xbau->lost_vr, r.xbau->lost_log, bound.index);
  const ebau_class* u = r.ebau;
  // The AC system holds control or x blocks, never both (as ac_value).
  if (bound.flag == IGL_VR_AC)
    return r.gbau == nullptr || r.gbau->n == 0
               ? lost_reading{}
               : marked(r.gbau->lost_vr, r.gbau->lost_log, bound.index);
  if (u == nullptr) return {};
  switch (bound.flag) {
    case IGL_NV_AC:
      return marked(u->lost_nd, u->lost_nd_log, bound.index);
    case IGL_EAUX_AC:
      return marked(u->lost_aux, u->lost_aux_log, bound.index);
    case IGL_NDCUR_AC: {
      const auto hi =
          std::upper_bound(u->ip_nd1d.begin(), u->ip_nd1d.begin() + u->n + 1, bound.index);
      const int i = static_cast<int>(hi - u->ip_nd1d.begin()) - 1;
      if (i < 0 || i >= u->n) return {};
      lost_reading l;
      const auto take = [&l](const lost_reading& m) { l.lost = std::max(l.lost, m.lost); };
      for (int k = u->ip_nd1d[i]; k < u->ip_nd1d[i + 1]; k++)
        take(marked(u->lost_nd, u->lost_nd_log, u->nd1d[k]));
      for (int k = u->ip_aux1d[i]; k < u->ip_aux1d[i + 1]; k++)
        take(marked(u->lost_aux, u->lost_aux_log, k));
      return l;
    }
    default:
      return {};
  }
}

// The words of a line on a figure lost so, after the variable and where.
std::string lost_words(const lost_reading& l) {
  const std::string least = message_number(std::numeric_limits<double>::denorm_min());
  if (l.lost == 1)
    return " keeps no digit: its size lies below the least subnormal number (" + least +
           "), and it is written as 0.";
  std::string words =
      " keeps no digit: it is formed from values below the least subnormal number (" + least + ")";
  if (!std::isfinite(l.size)) return words + ", and it is written as 0.";
  // A gain after the fall: the value may be in the doubles' range, but
  // what it is formed from is not, and the solve has none of it. Its size
  // from the log10 the search found, to two digits.
  double e = std::floor(l.size), m = std::pow(10.0, l.size - e);
  if (m >= 9.95) {
    m /= 10.0;
    e += 1.0;
  }
  char size[48];
  std::snprintf(size, sizeof size, "%.2ge%+.0f", m, e);
  return words + "; its own size, about " + size + ", is lost with them, and it is written as 0.";
}

}  // namespace

void check_ac_figures_underflow(const char* routine, int b, bool x, const std::string& where,
                                const result_records& r) {
  solve_class* s = r.solve;
  for (int j = 0; j < s->out_n_var[b]; j++) {
    const int v = s->out_var_start[b] + j;
    const int type = s->out_var_prefix[v];
    if (type != 1 && type != 2) continue;
    const int iov = s->out_var_ref[v];
    if (ac_output(iov, x, r) != std::complex<double>(0.0, 0.0)) continue;
    // One line for a variable, whichever of its figures come first.
    if (!first_ac_figure(s, b, j)) continue;
    const lost_reading lost = reads_underflow(iov, x, r);
    if (lost.lost == 0) continue;
    // A 0 keeps no digit: a line again only where none has said so, as
    // for the subnormal figures.
    double& said = s->out_digits_said[b][j];
    if (!(0.0 < said)) continue;
    said = 0.0;
    std::cout << routine << ": warning: output variable " << r.ov->name[static_cast<size_t>(iov)]
              << " at " << where << lost_words(lost) << '\n';
    std::cout << "  " << s->block_words(b) << ", file " << s->out_file[b].data() << '\n';
  }
}

namespace {

// The same for a digital transient line: a column is its value raised by
// j offsets, which can overflow where the value cannot.
void check_digital_columns_finite(int b, double t, const result_records& r) {
  const solve_class* s = r.solve;
  for (int j = 0; j < s->out_n_var[b]; j++) {
    const double v = j * s->offset_dgtl + s->out_val_dgtl[b][j];
    if (!std::isfinite(v))
      s->non_finite_column_halt("write_trns", b, column_name(b, j, r), v, time_words(t));
  }
}

void write_analog_line(std::ostream& os, int width, double t, bool with_time, int b,
                       solve_class* s) {
  if (with_time) {
    put_real(os, t, width);
    os << ' ';
  }
  for (int j = 0; j < s->out_n_var[b]; j++) {
    put_real(os, s->out_val[b][j], width);
    os << ' ';
  }
  os << '\n';
  s->flush_result(b);
}

}  // namespace

x_records x_of(const result_records& r, cct_class* cct, mat_class* mat) {
  x_records x;
  x.xbes = r.xbes;
  x.xbes1 = r.xbes1;
  x.xbeu = r.xbeu;
  x.xbau = r.xbau;
  x.xelu = r.xelu;
  x.ebeu = r.ebeu;
  x.gbeu = r.gbeu;
  x.dbeu = r.dbeu;
  x.solve = r.solve;
  x.flags = r.flags;
  x.dp = r.dp;
  x.math_cnst = r.math_cnst;
  x.ov = r.ov;
  x.gprm = r.gprm;
  x.cct = cct;
  x.mat = mat;
  return x;
}

void ebce_ov_prm(ebes_class* ebes, ebes1_class* jac, ebeu_class* ebeu, ov_class* ov,
                 flags_class* flags, dp_class* dp, math_cnst_class* math_cnst) {
  if (ov->n_ov_prm_ebeu <= 0) return;
  flags->outvar_prm = T;
  const pass_scratch s = ebe_scratch(ebes);
  for (int n = 0; n < ov->n_ov_prm_ebeu; n++)
    call_ebe(ov->ov_prm_ebeu[n], jac, ebeu, s, false, flags, dp, math_cnst);
  flags->outvar_prm = F;
}

void gbce_ov_prm(gbes_class* gbes, gbes1_class* jac, gbeu_class* gbeu, ov_class* ov,
                 flags_class* flags, dp_class* dp, math_cnst_class* math_cnst) {
  if (ov->n_ov_prm_gbeu <= 0) return;
  flags->outvar_prm = T;
  const pass_scratch s = gbe_scratch(gbes);
  for (int n = 0; n < ov->n_ov_prm_gbeu; n++)
    call_gbe(ov->ov_prm_gbeu[n], jac, gbeu, s, flags, dp, math_cnst);
  flags->outvar_prm = F;
}

void power_elec_1(int i, double& p, ebes_class* ebes, ebeu_class* ebeu, eelu_class* eelu) {
  p = 0.0;
  for (int b = eelu->ip_ebeu[i]; b < eelu->ip_ebeu[i + 1]; b++) {
    const int first = ebeu->ip_nd1d[b];
    for (int k = 0; k < ebes->n_nd[ebeu->i_ebes[b]]; k++)
      p += ebeu->val_nd[ebeu->nd1d[first + k]] * ebeu->cur_nd[first + k];
  }
}

void power_elec_ac_1(int i, double& p, ebac_class* ebac, ebau_class* ebau, eelu_class* eelu) {
  p = 0.0;
  for (int b = eelu->ip_ebau[i]; b < eelu->ip_ebau[i + 1]; b++) {
    const int first = ebau->ip_nd1d[b];
    for (int k = 0; k < ebac->n_nd[ebau->i_ebac[b]]; k++)
      p +=
          0.5 * std::real(ebau->val_nd[ebau->nd1d[first + k]] * std::conj(ebau->cur_nd[first + k]));
  }
}

void assign_ov(int block, int iov, int type, double& value, const result_records& r) {
  switch (type) {
    case 3:
      value = r.gprm->r_val_cur[iov];
      return;
    case 4:
    case 5:
      swept_halt(type, "assign_ov");
    case 1:
    case 2: {
      const auto [flag, index] = ac_binding(*r.ov, iov);
      const bool x_ac =
          flag == IGL_XVR_AC || (flag == IGL_VR_AC && (r.gbau == nullptr || r.gbau->n == 0));
      if (x_ac && (r.xbau == nullptr || r.xbau->n == 0))
        check_ov_halt("   an AC variable of a kind this circuit has no AC instances of", nullptr,
                      flag, index);
      if (flag != IGL_NV_AC && flag != IGL_EAUX_AC && flag != IGL_NDCUR_AC && flag != IGL_VR_AC &&
          flag != IGL_XVR_AC)
        check_ov_halt("   perhaps phase or mag is given for", "   a dc variable?", flag, index,
                      dc_output_note(r.ov, iov, "nodev_ac_of_ or var_ac_of_"));
      // An output whose node or variable has no AC counterpart (an element
      // the small-signal analysis leaves open) has no AC value to read.
      const size_t n_ac = flag == IGL_NV_AC      ? r.ebau->val_nd.size()
                          : flag == IGL_EAUX_AC  ? r.ebau->aux1d.size()
                          : flag == IGL_NDCUR_AC ? r.ebau->cur_nd.size()
                          : x_ac                 ? r.xbau->val_vr.size()
                                                 : r.gbau->val_vr.size();
      if (index < 0 || static_cast<size_t>(index) >= n_ac)
        check_ov_halt("   the output has no AC value in this circuit", nullptr, flag, index,
                      r.ov->name[iov]);
      value = ac_reading(ac_value(flag, index, r), type, r.solve->out_nyquist[block]);
      return;
    }
    default:
      plain_value(block, iov, value, r);
      return;
  }
}

void assign_ov_dgtl(int iov, int& value, dbeu_class* dbeu, ov_class* ov) {
  switch (ov->flag[iov]) {
    case IGL_DVAR:
      value = dbeu->val_nd[ov->ov[iov]];
      return;
    case IGL_DSTATE:
      value = dbeu->state[ov->ov[iov]];
      return;
    default:
      std::cout << "assign_ov_dgtl: check output variables (digital)" << '\n'
                << "   Halting..." << '\n';
      const std::string note = mixed_block_note(ov, iov, true);
      if (!note.empty()) std::cout << note << '\n';
      halt_run();
  }
}

void write_dc(const result_records& r) {
  solve_class* s = r.solve;
  if (r.ebeu != nullptr) ebce_ov_prm(r.ebes, r.ebes1, r.ebeu, r.ov, r.flags, r.dp, r.math_cnst);
  if (r.gbeu != nullptr) gbce_ov_prm(r.gbes, r.gbes1, r.gbeu, r.ov, r.flags, r.dp, r.math_cnst);
  for (int b = 0; b < s->n_out; b++) {
    if (special_block(s, b) || s->out_postproc[b]) continue;
    if (++s->out_n_lines[b] > s->out_limit_lines[b]) limit_halt("write_dc", s, b);
    std::ostream& os = s->out_stream[b];
    if (s->out_kind[b] == 4) {
      for (int j = 0; j < s->out_n_var[b]; j++) {
        int x = 0;
        assign_ov_dgtl(s->out_var_ref[s->out_var_start[b] + j], x, r.dbeu, r.ov);
        s->out_val_dgtl[b][j] = x;
        os << std::setw(s->out_width_dgtl) << x << ' ';
      }
      os << '\n';
      s->flush_result(b);
      continue;
    }
    for (int j = 0; j < s->out_n_var[b]; j++) {
      const int v = s->out_var_start[b] + j;
      const int type = s->out_var_prefix[v];
      if (type != 0 && type != 3 && type != 4 && type != 5)
        not_mapped_halt("write_dc", r, b, false,
                        [](int p) { return p != 0 && p != 3 && p != 4 && p != 5; });
      double x = 0.0;
      assign_ov(b, s->out_var_ref[v], type, x, r);
      s->out_val[b][j] = x;
    }
    check_columns_finite("write_dc", b, point_words(b, s), r);
    write_analog_line(os, s->out_width, 0.0, false, b, s);
  }
}

void write_trns(int kind, const result_records& r) {
  solve_class* s = r.solve;
  const double t = s->time_out;
  if (r.ebeu != nullptr) ebce_ov_prm(r.ebes, r.ebes1, r.ebeu, r.ov, r.flags, r.dp, r.math_cnst);
  if (r.gbeu != nullptr) gbce_ov_prm(r.gbes, r.gbes1, r.gbeu, r.ov, r.flags, r.dp, r.math_cnst);
  if (has_x(r)) xbce_ov_prm(x_of(r));
  for (int b = 0; b < s->n_out; b++) {
    if (special_block(s, b) || s->out_postproc[b]) continue;
    if (s->out_fourier[b]) {
      fourier_sample(b, t, r);
      continue;
    }
    // The kind is tested first: only a line that is written counts and
    // moves the fixed-interval schedule.
    const bool digital = s->out_kind[b] == 4;
    if (digital ? kind == 5 : kind == 4) continue;
    if (!line_due(b, t, s->time_epsilon, "write_trns", s)) continue;
    std::ostream& os = s->out_stream[b];
    if (!digital) {
      read_plain_block(b, r);
      check_columns_finite("write_trns", b, time_words(t), r);
      write_analog_line(os, s->out_width, t, true, b, s);
      continue;
    }
    for (int j = 0; j < s->out_n_var[b]; j++) {
      int x = 0;
      assign_ov_dgtl(s->out_var_ref[s->out_var_start[b] + j], x, r.dbeu, r.ov);
      s->out_val_dgtl[b][j] = x;
    }
    check_digital_columns_finite(b, t, r);
    os.setf(std::ios::scientific, std::ios::floatfield);
    os.precision(s->out_prec_time_dgtl);
    os << std::setw(s->out_width_time_dgtl) << t << ' ';
    os.unsetf(std::ios::floatfield);
    for (int j = 0; j < s->out_n_var[b]; j++) {
      if (s->offset_dgtl == 0.0)
        os << s->out_val_dgtl[b][j] << ' ';
      else
        os << j * s->offset_dgtl + s->out_val_dgtl[b][j] << ' ';
    }
    os << '\n';
    s->flush_result(b);
  }
}

void assign_ov_x(int block, int iov, int type, double& value, const result_records& r) {
  const ov_class* ov = r.ov;
  switch (type) {
    case 3:
      value = r.gprm->r_val_cur[iov];
      return;
    case 4:
    case 5:
      std::cout << "assign_ov_x: outvar of type " << (type == 4 ? "varprm" : "varprmsync")
                << " is not allowd." << '\n'
                << "   Halting..." << '\n';
      halt_run();
    case 0: {
      const int flag = ov->flag[iov], k = ov->ov[iov];
      switch (flag) {
        case IGL_XVR:
          value = r.xbeu->val_vr[k];
          return;
        case IGL_IPARMXBE:
          value = r.xbeu->iprm1d[k];
          return;
        case IGL_RPARMXBE:
          value = r.xbeu->rprm1d[k];
          return;
        case IGL_XAUX:
          value = r.xbeu->val_aux1d[k];
          return;
        case IGL_RPARMX:
          value = r.xelu->rprm[ov->i_elu[iov]][k];
          return;
        default:
          check_ov_x_halt("assign_ov_x", {}, flag, k);
      }
    }
    default: {
      // Types 1 and 2 (and any other) read the AC x variables.
      const auto [flag, k] = ac_binding(*ov, iov);
      if (flag != IGL_XVR_AC || r.xbau == nullptr)
        check_ov_x_halt("assign_ov_ac_x",
                        {"   perhaps phase or mag is given for", "   a dc variable?"}, flag, k,
                        flag != IGL_XVR_AC ? dc_output_note(ov, iov, "xvar_ac_of_") : "");
      if (type != 1 && type != 2) return;
      value = ac_reading(r.xbau->val_vr[k], type, r.solve->out_nyquist[block]);
      return;
    }
  }
}

void write_trns_x(const result_records& r) {
  solve_class* s = r.solve;
  const double t = s->time_out_x;
  xbce_ov_prm(x_of(r));
  for (int b = 0; b < s->n_out; b++) {
    if (special_block(s, b) || s->out_postproc[b]) continue;
    if (s->out_fourier[b]) {
      fourier_sample(b, t, r, true);
      continue;
    }
    if (!line_due(b, t, s->time_epsilon_x, "write_trns_x", s)) continue;
    if (s->out_kind[b] != 5)
      halt_lines({"write_trns_x: output variables must be", "  of type analog only. Halting..."});
    read_plain_block(b, r, true);
    check_columns_finite("write_trns_x", b, time_words(t), r);
    write_analog_line(s->out_stream[b], s->out_width, t, true, b, s);
  }
}
