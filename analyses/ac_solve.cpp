// One AC frequency point: the AC element passes add every AC model's
// complex Jacobian and function values into m_c, the system is solved once
// (ordered at the first point), and the solution goes back into the AC
// instance arrays; then the terminal currents and the result lines.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <iomanip>
#include <iostream>
#include <limits>
#include <string>
#include <vector>

#include "ac_analysis.h"
#include "ac_stamp.h"
#include "ac_underflow.h"
#include "cct_class.h"
#include "dp_class.h"
#include "ebac1_class.h"
#include "ebac_class.h"
#include "ebau_class.h"
#include "ebe_models.h"
#include "ebes1_class.h"
#include "ebes_class.h"
#include "ebeu_class.h"
#include "element_library_reader.h"
#include "element_pass.h"
#include "enum1.h"
#include "flags_class.h"
#include "gbac1_class.h"
#include "gbac_class.h"
#include "gbau_class.h"
#include "gbe_models.h"
#include "gbes_class.h"
#include "gbeu_class.h"
#include "halt.h"
#include "mat_class.h"
#include "mat_files.h"
#include "math_cnst_class.h"
#include "ov_class.h"
#include "real_text.h"
#include "result_lines.h"
#include "section_messages.h"
#include "solve_class.h"
#include "subxbe.h"
#include "template_words.h"
#include "xbac1_class.h"
#include "xbac_class.h"
#include "xbau_class.h"
#include "xelu_class.h"

namespace {

using cplx = std::complex<double>;

template <typename T>
T* at(std::vector<T>& v, int k) {
  return v.empty() ? nullptr : v.data() + k;
}

char** strings(string_slots& s, int k) {
  return s.size() ? s.data() + k : nullptr;
}

[[noreturn]] void var_flag_halt(const char* routine, int flag) {
  std::cout << routine << ": var_flag not recognised." << '\n'
            << "  var_flag = " << flag << '\n'
            << "  Halting..." << '\n';
  halt_run();
}

// The stamp of the electrical AC pass: the section's own, bound to the
// arrays as they stand.
ac_stamp& stamp_of(const ac_records& r) {
  ac_stamp& s = r.stamps->ac(r);
  s.bind(r);
  return s;
}

// The m_c entries and KCL rows the electrical AC pass fills, set to zero.
void ebe_init_func_jac_ac(const ac_stamp& stamp, mat_class* mat) {
  stamp.clear_entries(mat);
}

void ebce_mat_2_ac(const ac_records& r) {
  flags_class* flags = r.flags;
  ac_stamp& stamp = stamp_of(r);
  flags->function = T;
  flags->jacobian = T;
  ebe_init_func_jac_ac(stamp, r.mat);
  const pass_scratch s = ebe_scratch(r.ebes);
  const bool idle = ebe_flags_idle(flags);
  stamp.begin_point();
  stamp.assemble(r, s, idle);
  // An inductor that swamps its nodes is carried by its current: the
  // system takes its stand-in, the solve brings its branch back.
  if (stamp.carry_swamped(r.mat->sys_c.m)) {
    ebe_init_func_jac_ac(stamp, r.mat);
    stamp.assemble(r, s, idle);
  }
  stamp.keep_point(flags->omega);
  flags->function = flags->jacobian = F;
}

// What tells the control AC block pass from the x one: the template of
// each instance, the maps of its Jacobian entries and rows into m_c, the
// two dependency kinds it knows and the name its halt carries.
struct block_maps {
  const std::vector<int>& tmpl;
  const std::vector<int>& jac_to;
  const std::vector<int>& to_m;
  const std::vector<int>& row_to_m;
  int vr_code, aux_code;
  const char* routine;
};

block_maps maps_of(const gbau_class* u, const mat_class* m) {
  return {u->i_gbac, m->jac_to_gbce_c, m->gbce_c_to_m_c, m->gbce_c_row_to_m_c,
          IGL_VR_AC, IGL_GAUX_AC,      "gbce_mat_3_ac"};
}

block_maps maps_of(const xbau_class* u, const mat_class* m) {
  return {u->i_xbac,  m->jac_to_xbce_c, m->xbce_c_to_m_c, m->xbce_c_row_to_m_c,
          IGL_XVR_AC, IGL_XAUX_AC,      "xbce_mat_3_ac"};
}

// Slots [first, first + count) of the AC block instances take the values
// of the variables they name.
template <typename U>
void block_form_arrays1_ac(int first, int count, U* u) {
  for (int k = first; k < first + count; k++)
    u->val_vr1d[static_cast<size_t>(k)] =
        u->val_vr[static_cast<size_t>(u->vr1d[static_cast<size_t>(k)])];
}

// Every m_c value a block dependency maps to set to 0; the rows are stored
// whole by the scatter, so they are not cleared.
template <typename L, typename U>
void block_init_val_m_c(L* lib, U* u, mat_class* m) {
  const block_maps b = maps_of(u, m);
  for (int i = 0; i < u->n; i++) {
    const size_t ii = static_cast<size_t>(i);
    for (int j = 0; j < lib->n_func[b.tmpl[ii]]; j++)
      for (size_t k = 0; k < u->var_kind[ii][static_cast<size_t>(j)].size(); k++) {
        const int e = b.jac_to[static_cast<size_t>(u->ip_fvar[ii][static_cast<size_t>(j)]) + k];
        if (e != -1) m->sys_c.m.val[static_cast<size_t>(b.to_m[static_cast<size_t>(e)])] = 0.0;
      }
  }
}

bool finite(const cplx& v) {
  return std::isfinite(v.real()) && std::isfinite(v.imag());
}

// Instance i (template t): its derivatives added into m_c, its function
// values stored into its rows. Whether all it added and stored is finite.
template <typename L, typename J, typename U>
bool block_mat_3_ac(int t, int i, L* lib, J* jac1, U* u, mat_class* m) {
  const block_maps b = maps_of(u, m);
  const size_t ii = static_cast<size_t>(i);
  bool all_finite = true;
  for (int j = 0; j < lib->n_func[t]; j++) {
    const size_t jj = static_cast<size_t>(j);
    const int base = lib->fvar_start[t][j];
    for (size_t k = 0; k < u->var_kind[ii][jj].size(); k++) {
      const int e = b.jac_to[static_cast<size_t>(u->ip_fvar[ii][jj]) + k];
      if (e == -1) continue;
      const int flag = lib->var_flag[base + static_cast<int>(k)];
      cplx** table = flag == b.vr_code    ? jac1[t].dfdvr
                     : flag == b.aux_code ? jac1[t].dfdaux
                                          : nullptr;
      if (table == nullptr) var_flag_halt(b.routine, flag);
      const cplx v = table[j][lib->var_number[base + static_cast<int>(k)]];
      all_finite = all_finite && finite(v);
      m->sys_c.m.val[static_cast<size_t>(b.to_m[static_cast<size_t>(e)])] += v;
    }
    const cplx fj = u->f[static_cast<size_t>(u->ip_f[ii] + j)];
    all_finite = all_finite && finite(fj);
    m->sys_c.rhs[static_cast<size_t>(b.row_to_m[static_cast<size_t>(u->ip_f[ii] + j)])] = fj;
  }
  return all_finite;
}

// The routines of the control and the x AC block passes.
constexpr auto& gbce_form_arrays1_ac = block_form_arrays1_ac<gbau_class>;
constexpr auto& xbce_form_arrays1_ac = block_form_arrays1_ac<xbau_class>;
constexpr auto& gbce_init_val_m_c = block_init_val_m_c<gbac_class, gbau_class>;
constexpr auto& xbce_init_val_m_c = block_init_val_m_c<xbac_class, xbau_class>;
constexpr auto& gbce_mat_3_ac = block_mat_3_ac<gbac_class, gbac1_class, gbau_class>;
constexpr auto& xbce_mat_3_ac = block_mat_3_ac<xbac_class, xbac1_class, xbau_class>;

// The AC model of block instance i (template t) on its present inputs.
template <typename J, typename U, typename Model>
void call_block_ac(Model model, int t, int i, J* jac1, U& u, const ac_records& r) {
  const size_t ii = static_cast<size_t>(i);
  model(t, i, at(u.iprm1d, u.ip_iprm1d[ii]), strings(u.sprm1d, u.ip_sprm1d[ii]), r.flags->omega,
        at(u.rprm1d, u.ip_rprm1d[ii]), at(u.val_vr1d, u.ip_vr1d[ii]), at(u.aux1d, u.ip_aux1d[ii]),
        at(u.f, u.ip_f[ii]), &jac1[t], r.flags, r.dp, r.math_cnst);
}

template <typename U>
int n_slots(const U& u, int i) {
  return u.ip_vr1d[static_cast<size_t>(i) + 1] - u.ip_vr1d[static_cast<size_t>(i)];
}

// Each control AC block at omega after the DC model of its twin (acparms
// set), so that the twin's operating-point derivatives are current.
void gbce_mat_2_ac(const ac_records& r) {
  const pass_scratch s = gbe_scratch(r.gbes);
  gbau_class& u = *r.gbau;
  flags_class* flags = r.flags;
  gbce_init_val_m_c(r.gbac, r.gbau, r.mat);
  flags->function = T;
  flags->jacobian = T;
  for (int i = 0; i < u.n; i++) {
    const size_t ii = static_cast<size_t>(i);
    flags->acparms = T;
    const int dc = u.index_gbeu[ii];
    if (dc >= 0) call_gbe(dc, r.gbes1, r.gbeu, s, flags, r.dp, r.math_cnst);
    flags->acparms = F;
    gbce_form_arrays1_ac(u.ip_vr1d[ii], n_slots(u, i), r.gbau);
    const int t = u.i_gbac[ii];
    call_block_ac(get_gbe_ac, t, i, r.gbac1, u, r);
    gbce_mat_3_ac(t, i, r.gbac, r.gbac1, r.gbau, r.mat);
  }
  flags->function = flags->jacobian = F;
}

// An x block whose AC row is not finite at this frequency ends the run
// naming the block: the solve would meet a NaN or an infinite entry, which
// it can tie to no block.
[[noreturn]] void x_row_halt(const ac_records& r, int i, int t) {
  const size_t ii = static_cast<size_t>(i);
  const int l = ii < r.xbau->i_xelu.size() ? r.xbau->i_xelu[ii] : -1;
  const bool named = r.xelu != nullptr && l >= 0 && static_cast<size_t>(l) < r.xelu->name.size() &&
                     !r.xelu->name[static_cast<size_t>(l)].empty();
  const std::string name = named ? r.xelu->name[static_cast<size_t>(l)]
                                 : "(unnamed, instance " + std::to_string(i) + ")";
  std::cout << "solve_ac_x: x block " << name << " ("
            << words_list_word(r.xbac->xbe_ac_names, r.xbac->xbe_ac_names_offs, t)
            << ") gives an AC row that is not finite at f = "
            << r.flags->omega / r.math_cnst->two_pi << " Hz (w = " << r.flags->omega
            << " rad/s): its parameters take the row past the doubles' range there." << '\n'
            << "  Halting..." << '\n';
  halt_run();
}

void xbce_mat_2_ac(const ac_records& r) {
  xbau_class& u = *r.xbau;
  flags_class* flags = r.flags;
  xbce_init_val_m_c(r.xbac, r.xbau, r.mat);
  flags->function = T;
  flags->jacobian = T;
  for (int i = 0; i < u.n; i++) {
    const size_t ii = static_cast<size_t>(i);
    xbce_form_arrays1_ac(u.ip_vr1d[ii], n_slots(u, i), r.xbau);
    const int t = u.i_xbac[ii];
    call_block_ac(get_xbe_ac, t, i, r.xbac1, u, r);
    if (!xbce_mat_3_ac(t, i, r.xbac, r.xbac1, r.xbau, r.mat)) x_row_halt(r, i, t);
  }
  flags->function = flags->jacobian = F;
}

void clear(std::vector<cplx>& v) {
  std::fill(v.begin(), v.end(), cplx(0.0, 0.0));
}

// Each point starts from zeros: the AC node voltages, auxiliaries, control
// values and the solution vector.
void clear_solvec_ac(ebau_class* ebau, gbau_class* gbau, mat_class* mat) {
  clear(ebau->val_nd);
  clear(ebau->aux1d);
  clear(gbau->val_vr);
  clear(gbau->aux1d);
  clear(mat->svec_c);
}

void clear_solvec_ac_x(xbau_class* xbau, mat_class* mat) {
  clear(xbau->val_vr);
  clear(xbau->aux1d);
  clear(mat->svec_c);
}

// m_c and rhs_m_c of the present point: the electrical AC pass on the
// gathered inputs, then the control AC pass.
void form_jac_rhs_ac(const ac_records& r) {
  r.flags->flag_limited = 0;
  if (r.ebau->n > 0) {
    ebce_form_arrays_ac(r);
    ebce_mat_2_ac(r);
  }
  if (r.gbau->n > 0) gbce_mat_2_ac(r);
}

void form_jac_rhs_ac_x(const ac_records& r) {
  r.flags->flag_limited = 0;
  xbce_mat_2_ac(r);
}

// The debug dump of the assembled system, then the run ends (no message).
void debug_dump(const ac_records& r) {
  if (r.solve->newton.flag_wrt_debug_smat != 1) return;
  mat_class& m = *r.mat;
  mat_write_knuthij1_c(m.sys_c.m.nrow, m.sys_c.m.ncol, m.sys_c.m.nnz, m.sys_c.m.val.data(),
                       m.sys_c.m.col.data(), m.sys_c.m.srow.data(), m.sys_c.m.prow.data(),
                       "mat_ac.dat", m.inputs);
  vector_write_c(m.sys_c.m.nrow, m.sys_c.rhs.data(), "rhs_ac.dat", m.inputs);
  halt_run();
}

// r = -rhs_m_c at x, the solution from zero: the elements' own functions
// there (the system's rows then hold what each element's currents sum to).
void element_residual(const ac_records& r, const std::vector<cplx>& x, std::vector<cplx>& res) {
  mat_class& m = *r.mat;
  flags_class* flags = r.flags;
  const long n = m.sys_c.m.nrow;  // x and res may be longer
  std::copy(x.begin(), x.begin() + n, m.svec_c.begin());
  dcmp_solvec_ac(r);
  ebce_form_arrays_ac(r);
  flags->function = T;
  const pass_scratch s = ebe_scratch(r.ebes);
  stamp_of(r).functions(r, s, ebe_flags_idle(flags));
  flags->function = F;
  for (long k = 0; k < n; k++) res[k] = -m.sys_c.rhs[k];
}

// The point the lines on digits name.
void name_point(const ac_records& r) {
  elimination<cplx>& e = r.mat->sys_c.elim;
  e.point_format = " at f = %.10g Hz";
  e.point_value = r.flags->omega / r.math_cnst->two_pi;
  e.sweep_point = r.solve->n_vary_parm > 0 ? r.solve->i_vary + 1 : 0;
}

// A solve that met a cancelled pivot is refined. Where the electrical AC
// pass makes the whole system, by the elements' own residual; else by the
// system's entries.
void refine_solution(const ac_records& r, bool elements) {
  mat_class& m = *r.mat;
  const size_t n = static_cast<size_t>(m.sys_c.m.nrow);
  name_point(r);
  if (!elements || m.svec_c.size() < n) {
    m.refine_jac_ac();
    return;
  }
  elimination<cplx>& elim = m.sys_c.elim;
  if (!elim.met_any_trigger() && !elim.kept_poor) return;
  std::vector<cplx>& rhs = m.refine_rhs_c;
  if (rhs.size() < n) rhs.resize(n);
  std::copy(m.sys_c.rhs.begin(), m.sys_c.rhs.begin() + static_cast<long>(n), rhs.begin());
  elim.refine(m.sys_c.system(), nullptr, [&r](const std::vector<cplx>& x, std::vector<cplx>& res) {
    element_residual(r, x, res);
  });
  std::copy(rhs.begin(), rhs.begin() + static_cast<long>(n), m.sys_c.rhs.begin());
  std::fill(m.svec_c.begin(), m.svec_c.end(), cplx(0.0, 0.0));
  if (!elim.kept_poor) return;
  // Solved over an order whose pivots fail the ordering's rule at this
  // frequency: the refined figures stand where they keep every digit
  // written and three more; elsewhere the values of this frequency choose
  // the order, and that solve is refined and judged as any other.
  elim.kept_poor = false;
  if (elim.kept_digits >= refine_keep_digits) return;
  elim.keep_poor_replays = false;
  m.solve_jac_ac(1, 1, 2, 1, 3);
  elim.check_residual(m.sys_c.system());
  refine_solution(r, elements);
}

// The largest share of the values a carried solve's last correction may
// have: above it the solve is not trusted.
constexpr double carried_error_max = 1e-7;

// The size at x of the terms each current is summed with in its rows (row
// sums in sum), the least over its rows, into terms for the columns from
// first on. A source's current that is the small sum of large currents
// beside it (zero, where the network is open) is known as a share of
// those, as the voltages they come from are, not of itself.
void current_terms(const sparse_matrix<cplx>& a, const std::vector<cplx>& x, size_t first,
                   std::vector<double>& sum, std::vector<double>& terms) {
  const size_t n = static_cast<size_t>(a.nrow);
  if (first >= n) return;
  std::fill(sum.begin(), sum.begin() + static_cast<long>(n), 0.0);
  for (int e = 0; e < a.nnz; e++) {
    const size_t ee = static_cast<size_t>(e);
    sum[static_cast<size_t>(a.row[ee])] +=
        std::abs(a.val[ee]) * std::abs(x[static_cast<size_t>(a.col[ee])]);
  }
  std::fill(terms.begin() + static_cast<long>(first), terms.begin() + static_cast<long>(n),
            std::numeric_limits<double>::infinity());
  for (int e = 0; e < a.nnz; e++) {
    const size_t ee = static_cast<size_t>(e);
    const size_t c = static_cast<size_t>(a.col[ee]);
    const double v = std::abs(a.val[ee]);
    if (c >= first && v > 0.0)
      terms[c] = std::min(terms[c], sum[static_cast<size_t>(a.row[ee])] / v);
  }
  for (size_t c = first; c < n; c++)
    if (!std::isfinite(terms[c])) terms[c] = 0.0;
}

// The stand-ins' factors find the common voltage of a group held only by
// ties far below the admittances inside it as a difference of those
// admittances' sums, with few digits or none. The sum of the elements'
// own currents over the group's rows holds no internal current (each goes
// in at one node and out at another) and is the ties' current alone, and
// a shift t of the whole group moves it by the ties' admittance times t:
// the common voltage that balances it is found from those two sums, the
// residual x's (res) and the shifted one's (moved), with no
// sum of the large admittances in it.
void correct_groups(const ac_records& r, const swamped_branches& swamped, std::vector<cplx>& x,
                    std::vector<cplx>& res, std::vector<cplx>& moved) {
  const size_t n = static_cast<size_t>(r.mat->sys_c.m.nrow);
  for (int g = 0; g < swamped.groups(); g++) {
    const int* begin = swamped.group_begin(g);
    const int* end = swamped.group_end(g);
    // The shift is of the group's own size (of the largest value where the
    // group is at zero), so that the ties' currents stand well above the
    // rounding of the voltages they come from.
    double t = 0.0;
    for (const int* c = begin; c != end; ++c) t = std::max(t, std::abs(x[static_cast<size_t>(*c)]));
    for (size_t k = 0; k < n && !(t > 0.0); k++) t = std::max(t, std::abs(x[k]));
    if (!(t > 0.0)) continue;
    const auto group_sum = [&](const std::vector<cplx>& v) {
      element_residual(r, v, res);
      cplx sum = 0.0;
      for (const int* c = begin; c != end; ++c) {
        const int row = swamped.node_row(*c);
        if (row >= 0 && static_cast<size_t>(row) < n) sum += res[static_cast<size_t>(row)];
      }
      return sum;
    };
    const cplx at_x = group_sum(x);
    std::copy(x.begin(), x.begin() + static_cast<long>(n), moved.begin());
    for (const int* c = begin; c != end; ++c) moved[static_cast<size_t>(*c)] += t;
    const cplx ties = (group_sum(moved) - at_x) / t;
    const cplx shift = -at_x / ties;
    if (!finite(shift)) continue;
    for (const int* c = begin; c != end; ++c) x[static_cast<size_t>(*c)] += shift;
  }
}

// A solve with carried inductors is refined by a mixed residual: the node
// rows' by the elements' own currents, each carried inductor's its carried
// current, and each carried branch's own equation v_p - v_n - i / y, in
// volts. No term of it is y times a difference of nearly equal voltages,
// so what the stand-ins' system rounded away at the other nodes is there
// to be found. Each correction is solved as the point's solution was,
// while the corrections shrink. Returns the last correction's size as a
// share of the values: the error left.
double refine_carried(const ac_records& r, swamped_branches& swamped) {
  mat_class& m = *r.mat;
  elimination<cplx>& e = m.sys_c.elim;
  const size_t n = static_cast<size_t>(m.sys_c.m.nrow);
  if (m.svec_c.size() < n) return 0.0;
  // The plain refinement's work vectors, which no call below touches: a
  // carried point allocates nothing once the first has sized them.
  refine_scratch<cplx>& w = e.scratch;
  w.fit(n);
  std::vector<cplx>&rhs = w.before, &x = w.x, &res = w.r, &d = w.d;
  const long nl = static_cast<long>(n);
  std::copy(m.sys_c.rhs.begin(), m.sys_c.rhs.begin() + nl, rhs.begin());
  std::copy(e.sol_w.begin(), e.sol_w.begin() + nl, x.begin());
  double last = std::numeric_limits<double>::infinity(), left = 0.0;
  // Behind a carried branch to the reference node every value is judged.
  const bool judge_all = swamped.carries_grounded();
  const size_t currents = swamped.node_cols() > 0 ? static_cast<size_t>(swamped.node_cols()) : n;
  // A solve the usual passes leave untrusted goes on while what is left
  // halves, to the doubles' rounding: the stand-ins' factors may close in
  // slowly (a group held by one small capacitor beside a far larger
  // resistor inside it leaves them a quarter of the error each pass).
  // What is left is at most 1 and halves on every pass, so it reaches the
  // rounding within as many passes as the doubles have bits.
  const double eps = std::numeric_limits<double>::epsilon();
  int pass = 0;
  // Whether pass may run: the usual passes, and where their end leaves the
  // solve untrusted, more to the doubles' rounding. Refinement stops at
  // the first pass refused, so none past the usual is asked about unless
  // their end went on.
  const auto passes_go_on = [&] {
    if (pass == refine_passes_max) return last > carried_error_max;
    return pass < std::numeric_limits<double>::digits;
  };
  // The correction d of x from the mixed residual and what it leaves
  // (left); true where what is left halves, so that d is taken.
  const auto step_halves = [&] {
    element_residual(r, x, res);
    std::copy(res.begin(), res.begin() + nl, e.rhs_w.begin());
    swamped.solve(e, m.sys_c.system(), x, d);
    double scale = 0.0;
    bool moves = false;
    for (size_t k = 0; k < n; k++) {
      scale = std::max(scale, std::abs(x[k]));
      moves = moves || x[k] + d[k] != x[k];
    }
    // What is left: each value's correction as a share of it, but for
    // values within the rounding of the largest (an open branch's
    // current), which move by all of themselves and say nothing.
    const double floor = eps * scale;
    current_terms(m.sys_c.m, x, currents, w.sum, w.floor);
    left = 0.0;
    for (size_t k = 0; k < n; k++) {
      if (k >= currents) {
        const double terms = std::max(w.floor[k], std::abs(d[k]));
        left = std::max(left, std::abs(d[k]) / std::max(std::abs(x[k]), terms));
      } else if (judge_all || std::abs(x[k]) > floor) {
        left = std::max(left, std::abs(d[k]) / std::max(std::abs(x[k]), std::abs(d[k])));
      }
    }
    // Refined while what is left halves: a small voltage as far as a
    // large one; a value that moves by all of itself (a source's current
    // of zero, a voltage within the rounding of the largest) would stop
    // it with its error still shrinking.
    return left < 0.5 * last && moves;
  };
  // Takes steps while what is left halves, each followed by the groups'
  // correction where correct; true where a step failed to halve it, false
  // where the passes ran out or it reached the doubles' rounding.
  const auto refine_while_halving = [&](bool correct) {
    for (; passes_go_on(); ++pass) {
      if (!step_halves()) return true;
      for (size_t k = 0; k < n; k++) x[k] += d[k];
      swamped.take_step(d);
      last = left;
      if (correct) correct_groups(r, swamped, x, res, w.d_before);
      if (pass >= refine_passes_max && left <= eps) return false;
    }
    return false;
  };
  // Where the solve stops still untrusted and a group's common voltage is
  // what the factors may keep poorly, that voltage is found from the
  // group's ties, and again after each step from here on.
  if (refine_while_halving(false) && swamped.groups() != 0 && left > carried_error_max) {
    correct_groups(r, swamped, x, res, w.d_before);
    last = left;
    ++pass;
    refine_while_halving(true);
  }
  std::copy(x.begin(), x.begin() + nl, e.sol_w.begin());
  std::copy(rhs.begin(), rhs.begin() + nl, m.sys_c.rhs.begin());
  std::fill(m.svec_c.begin(), m.svec_c.end(), cplx(0.0, 0.0));
  return left;
}

void negate_rhs(mat_class& m) {
  for (int k = 0; k < m.sys_c.m.nrow; k++)
    m.sys_c.rhs[static_cast<size_t>(k)] = -m.sys_c.rhs[static_cast<size_t>(k)];
}

// The point's system again with every inductor's own stamp, its
// right-hand side negated as the solve takes it.
void assemble_plain(const ac_records& r, swamped_branches& swamped) {
  swamped.set_plain(true);
  clear_solvec_ac(r.ebau, r.gbau, r.mat);
  form_jac_rhs_ac(r);
  swamped.set_plain(false);
  negate_rhs(*r.mat);
}

// What system column col stands for, where its owner labelled it.
std::string column_named(const mat_class& m, size_t col) {
  const std::vector<std::string>& labels = m.sys_c.elim.col_label;
  return col < labels.size() ? labels[col] : std::string();
}

// Where the point, solved again scaled, finds its answer itself past the
// doubles' range: the column of the value that passes it most (-1 none)
// and the log10 of that value's size.
struct past_range {
  int col = -1;
  double log10_size = 0.0;
};

// The line that names a value past the doubles' range and its size.
void past_range_line(const mat_class& m, const past_range& past) {
  if (past.col < 0) return;
  const std::string what = column_named(m, static_cast<size_t>(past.col));
  const double whole = std::floor(past.log10_size);
  char size[64];
  std::snprintf(size, sizeof size, "%.2ge+%.0f", std::pow(10.0, past.log10_size - whole), whole);
  std::cout << "  solved again with its rows and columns scaled, the answer itself passes the "
               "doubles' range: "
            << (what.empty() ? "entry " + std::to_string(past.col) : what) << " is about " << size
            << " in magnitude" << '\n';
}

// A solution value k (v) that is not finite ends the run, naming what it
// stands for; where the point's system itself holds an entry that is not
// finite, that entry's column too: an admittance past the doubles' range
// (1e300 F at 1 GHz is 6e309 S) leaves every value it reaches not a number;
// and the value whose own size passes that range, where past found one.
[[noreturn]] void non_finite_halt(const ac_records& r, const char* routine, size_t k,
                                  const std::complex<double>& v, const past_range& past) {
  const mat_class& m = *r.mat;
  const bool nan = std::isnan(v.real()) || std::isnan(v.imag());
  const std::string what = column_named(m, k);
  std::cout << routine << ": the AC solution holds " << (nan ? "a NaN" : "an inf")
            << " at f = " << r.flags->omega / r.math_cnst->two_pi << " Hz (entry " << k
            << (what.empty() ? "" : ", " + what) << ")." << '\n';
  const sparse_matrix<std::complex<double>>& a = m.sys_c.m;
  for (int e = 0; e < a.nnz; e++) {
    const std::complex<double> y = a.val[static_cast<size_t>(e)];
    if (finite(y)) continue;
    const std::string at = column_named(m, static_cast<size_t>(a.col[static_cast<size_t>(e)]));
    std::cout << "  the system's entry in the column of "
              << (at.empty() ? "entry " + std::to_string(a.col[static_cast<size_t>(e)]) : at)
              << " is " << y << ": an admittance there passes the doubles' range at this frequency"
              << '\n';
    break;
  }
  past_range_line(m, past);
  std::cout << "  Halting..." << '\n';
  halt_run();
}

bool all_finite(const std::vector<cplx>& x, int n) {
  return std::all_of(x.begin(), x.begin() + n, [](const cplx& v) { return finite(v); });
}

// A solution that left the doubles on its way, where the answer may be an
// ordinary number (a 1e155 F capacitor's node at 1.6e-314 V read by a gain
// of 1e300, whose carried branch's W reaches 1e455): the point solved once
// more with every branch's own stamp, its rows and columns scaled by
// powers of two, so that no value on the way leaves them. Where that is
// not finite either, the first solution stands, and ends the run as it
// did, naming the value whose own size passes the doubles' range where
// the scaled factors find one.
past_range solve_equilibrated(const ac_records& r, swamped_branches* swamped) {
  mat_class& m = *r.mat;
  std::vector<cplx>& sol = m.sys_c.elim.sol_w;
  const long n = m.sys_c.m.nrow;
  const std::vector<cplx> first(sol.begin(), sol.begin() + n);
  if (swamped != nullptr && swamped->carried()) assemble_plain(r, *swamped);
  name_point(r);
  past_range past;
  if (!m.solve_jac_ac_equilibrated() || all_finite(sol, static_cast<int>(n))) return past;
  past.col = m.past_range_column_ac(past.log10_size);
  std::copy(first.begin(), first.begin() + n, sol.begin());
  return past;
}

// m_c x = -rhs_m_c, ordered at first_point; svec_c takes the solution (the
// carried inductors brought back, where swamped holds any). A
// solution that holds a NaN or an infinite part ends the run, naming which:
// it would go into the result files as if it were one.
void solve_system(const ac_records& r, bool first_point, const char* routine, bool elements,
                  swamped_branches* swamped) {
  mat_class& m = *r.mat;
  negate_rhs(m);
  const bool carried = swamped != nullptr && swamped->carried();
  if (first_point) {
    // The order is found on what the point solves: where it carries,
    // on the stand-ins, since the inductors' own stamps can cancel a
    // small admittance to an exactly empty column there.
    // A floating island fails the elimination whatever the values: the
    // halt opens with the nodes and the remedy, which say all there is.
    m.sys_c.elim.lead_failure();
    m.solve_jac_ac(0, 1, 2, 0, 0);
  }
  // The electrical system refines every solve over poor pivots by its
  // elements (refine_solution) and reorders only where that falls short. A
  // carried solve keeps its factors too: its own refinement judges them,
  // and an order chosen on the stand-ins' values would be the one every
  // later point replays.
  m.sys_c.elim.keep_poor_replays =
      elements && m.svec_c.size() >= static_cast<size_t>(m.sys_c.m.nrow);
  m.solve_jac_ac(1, 0, 0, 1, 3);
  if (carried) {
    m.sys_c.elim.kept_poor = false;
    swamped->correct(m.sys_c.elim, m.sys_c.system(), m.sys_c.elim.sol_w);
    // A bordered solve over many carried branches can go wrong (a long
    // chain of them: its refinement then does not settle): the point is
    // solved again with every inductor's own stamp.
    if (elements && !(refine_carried(r, *swamped) <= carried_error_max)) {
      assemble_plain(r, *swamped);
      m.sys_c.elim.keep_poor_replays =
          elements && m.svec_c.size() >= static_cast<size_t>(m.sys_c.m.nrow);
      m.solve_jac_ac(1, 0, 0, 1, 3);
      m.sys_c.elim.check_residual(m.sys_c.system());
      refine_solution(r, elements);
    }
  } else {
    if (elements) m.sys_c.elim.check_residual(m.sys_c.system());
    // A branch that swamps its nodes and is not carried (a grounded chain
    // of small inductors) rounds away the other admittances there with no
    // small pivot and no residual to show it; the values it holds down are
    // found again by the elements' own currents.
    if (elements && swamped != nullptr && swamped->swamps_uncarried())
      m.sys_c.elim.rec.met_residual_trigger = true;
    refine_solution(r, elements);
  }
  past_range past;
  if (!all_finite(m.sys_c.elim.sol_w, m.sys_c.m.nrow)) past = solve_equilibrated(r, swamped);
  const size_t n = static_cast<size_t>(m.n_svec_ac);
  if (m.delsvec_c.size() < n) m.delsvec_c.resize(n);
  if (m.svec_c.size() < n) m.svec_c.resize(n);
  for (size_t k = 0; k < n; k++) {
    m.delsvec_c[k] = m.sys_c.elim.sol_w[k];
    m.svec_c[k] += m.delsvec_c[k];
    const std::complex<double> v = m.svec_c[k];
    if (!finite(v)) non_finite_halt(r, routine, k, v, past);
  }
}

}  // namespace

namespace {

// The four gathers of the electrical AC inputs: terminal voltages,
// independent-node voltages, independent-branch currents (the owner's
// first auxiliary) and control values (through the circuit's map; a
// variable with no AC value reads 0).
void form_ebau_nodev_all(ebau_class* u) {
  for (size_t k = 0; k < u->nd1d.size(); k++)
    u->val_nd1d[k] = u->val_nd[static_cast<size_t>(u->nd1d[k])];
}

void vnd_to_vin_ac(ebau_class* u) {
  for (size_t k = 0; k < u->in1d.size(); k++)
    u->val_in1d[k] = u->val_nd[static_cast<size_t>(u->in1d[k])];
}

void form_curind_ac(ebau_class* u) {
  for (size_t k = 0; k < u->ib1d.size(); k++)
    u->val_ib1d[k] = u->aux1d[static_cast<size_t>(u->ip_aux1d[static_cast<size_t>(u->ib1d[k])])];
}

void assign_ebau_vr(ebau_class* u, gbau_class* gbau, cct_class* cct) {
  const std::vector<int>& map = cct->gct_to_gbeu_ac;
  for (size_t k = 0; k < u->vr1d.size(); k++) {
    const int v = u->vr1d[k];
    const int g = v >= 0 && static_cast<size_t>(v) < map.size() ? map[static_cast<size_t>(v)] : -1;
    u->val_vr1d[k] = g >= 0 ? gbau->val_vr[static_cast<size_t>(g)] : cplx(0.0, 0.0);
  }
}

}  // namespace

// The dependencies of AC instance i (template t) that the AC system maps,
// each with its complex derivative, and the rows of its functions, into
// its stamp, in the order of its functions.
void ebce_mat_3_ac(int t, int i, const ac_records& r, ac_stamp* stamp) {
  const ebau_class& u = *r.ebau;
  const mat_class& m = *r.mat;
  const ebac_class& l = *r.ebac;
  ebac1_class& jac = r.ebac1[t];
  const size_t ii = static_cast<size_t>(i);
  for (int j = 0; j < l.n_func[t]; j++) {
    const size_t jj = static_cast<size_t>(j);
    const int base = l.fvar_start[t][j];
    for (size_t k = 0; k < u.var_kind[ii][jj].size(); k++) {
      const int e = m.jac_to_ebce_c[static_cast<size_t>(u.ip_fvar[ii][jj]) + k];
      if (e == -1) continue;
      const int entry = m.ebce_c_to_m_c[static_cast<size_t>(e)];
      stamp->clear_entry(entry);
      const int flag = l.var_flag[base + static_cast<int>(k)];
      cplx** table = nullptr;
      switch (flag) {
        case IGL_NV_AC:
          table = jac.dfdv;
          break;
        case IGL_EAUX_AC:
          table = jac.dfdaux;
          break;
        case IGL_VR_AC:
          table = jac.dfdvr;
          break;
        case IGL_INDND_AC:
          table = jac.dfdvind;
          break;
        case IGL_INDBR_AC:
          table = jac.dfdcurind;
          break;
        default:
          var_flag_halt("ebce_mat_3_ac", flag);
      }
      stamp->add_val(entry, &table[j][l.var_number[base + static_cast<int>(k)]]);
    }
    const int row = m.func_to_ebce_c_row[static_cast<size_t>(u.ip_f[ii] + j)];
    if (row == -1) continue;
    const int rhs_row = m.ebce_c_row_to_m_c[static_cast<size_t>(row)];
    const bool kcl = l.is_kcl[l.func_base[t] + j];
    if (kcl) stamp->clear_row(rhs_row);
    stamp->add_rhs(rhs_row, u.ip_f[ii] + j, !kcl);
  }
}

void ebce_form_arrays_ac(const ac_records& r) {
  form_ebau_nodev_all(r.ebau);
  vnd_to_vin_ac(r.ebau);
  form_curind_ac(r.ebau);
  assign_ebau_vr(r.ebau, r.gbau, r.cct);
}

void dcmp_solvec_ac(const ac_records& r) {
  mat_class& m = *r.mat;
  if (r.ebau->n > 0) {
    ebau_class& u = *r.ebau;
    const int ref = r.cct->ebau_ref_node;
    int k = m.offs_nd_ac;
    for (int node = 0; node < u.n_nd; node++)
      u.val_nd[static_cast<size_t>(node)] =
          node == ref ? cplx(0.0, 0.0) : m.svec_c[static_cast<size_t>(k++)];
    for (int a = 0; a < u.n_ttlaux; a++)
      u.aux1d[static_cast<size_t>(a)] = m.svec_c[static_cast<size_t>(m.offs_ebe_ac + a)];
  }
  if (r.gbau->n > 0) {
    gbau_class& g = *r.gbau;
    for (int v = 0; v < g.n_vr; v++)
      g.val_vr[static_cast<size_t>(v)] = m.svec_c[static_cast<size_t>(m.offs_gbe_ac + v)];
    for (int a = 0; a < g.n_ttlaux; a++)
      g.aux1d[static_cast<size_t>(a)] = m.svec_c[static_cast<size_t>(m.offs_gaux_ac + a)];
    for (int i = 0; i < g.n; i++)
      gbce_form_arrays1_ac(g.ip_vr1d[static_cast<size_t>(i)], n_slots(g, i), &g);
  }
}

void dcmp_solvec_ac_x(const ac_records& r) {
  mat_class& m = *r.mat;
  xbau_class& x = *r.xbau;
  for (int v = 0; v < x.n_vr; v++)
    x.val_vr[static_cast<size_t>(v)] = m.svec_c[static_cast<size_t>(m.offs_x_ac + v)];
  for (int a = 0; a < x.n_ttlaux; a++)
    x.aux1d[static_cast<size_t>(a)] = m.svec_c[static_cast<size_t>(m.n_xvr_ac + a)];
  for (int i = 0; i < x.n; i++)
    xbce_form_arrays1_ac(x.ip_vr1d[static_cast<size_t>(i)], n_slots(x, i), &x);
}

namespace {

// The point's values that are 0 only because their exact size is lost
// below the doubles, marked for the lines that write them with what the
// search tells of their size: nodes, electrical auxiliaries and control
// variables (a control network alone has no branches to carry).
void mark_underflowed(const ac_records& r, const swamped_branches& swamped) {
  mat_class& m = *r.mat;
  ebau_class& u = *r.ebau;
  gbau_class& g = *r.gbau;
  std::vector<char>& lost = m.lost_c;
  std::vector<double>& size = m.lost_log_c;
  find_underflowed(m.sys_c.m, m.sys_c.rhs, m.svec_c, swamped, lost, size, m.lost_scratch_c);
  const auto mark = [&](std::vector<char>& to, std::vector<double>& log, size_t at, int k) {
    if (k < 0 || static_cast<size_t>(k) >= lost.size()) return;
    to[at] = lost[static_cast<size_t>(k)];
    log[at] = size[static_cast<size_t>(k)];
  };
  const double unknown = std::numeric_limits<double>::quiet_NaN();
  u.lost_nd.assign(static_cast<size_t>(u.n_nd), 0);
  u.lost_nd_log.assign(u.lost_nd.size(), unknown);
  u.lost_aux.assign(static_cast<size_t>(u.n_ttlaux), 0);
  u.lost_aux_log.assign(u.lost_aux.size(), unknown);
  g.lost_vr.assign(static_cast<size_t>(g.n_vr), 0);
  g.lost_log.assign(g.lost_vr.size(), unknown);
  const int ref = r.cct->ebau_ref_node;
  int k = m.offs_nd_ac;
  for (int node = 0; node < u.n_nd; node++)
    if (node != ref) mark(u.lost_nd, u.lost_nd_log, static_cast<size_t>(node), k++);
  for (int a = 0; a < u.n_ttlaux; a++)
    mark(u.lost_aux, u.lost_aux_log, static_cast<size_t>(a), m.offs_ebe_ac + a);
  for (int v = 0; v < g.n_vr; v++)
    mark(g.lost_vr, g.lost_log, static_cast<size_t>(v), m.offs_gbe_ac + v);
}

// A point whose search found figures lost below the subnormals (exact 0s
// and values formed from them: 1e-200 V into 1e200 Ohm over 1 Ohm, read by
// a gain of 1e300, is 1e-100 V) is solved once more scaled, as one that
// left the doubles on its way is: the scaled solution is taken where it is
// finite and holds one of those values, and the point is judged again.
// Else the point stands as it was solved, its carried branches with it;
// the order later points replay stays the point's own either way.
bool solve_lost_again(const ac_records& r, swamped_branches* swamped) {
  mat_class& m = *r.mat;
  const std::vector<char>& lost = m.lost_c;
  if (std::none_of(lost.begin(), lost.end(), [](char c) { return c != 0; })) return false;
  const size_t n = std::min(static_cast<size_t>(std::max(m.sys_c.m.nrow, 0)), lost.size());
  const std::vector<cplx> first = m.svec_c;
  const elimination<cplx> kept = m.sys_c.elim;
  const bool carried = swamped != nullptr && swamped->carried();
  if (carried) assemble_plain(r, *swamped);
  name_point(r);
  // Judged here: a solution that does not keep the digits a point's
  // lines would speak of is not taken, and says nothing.
  m.sys_c.elim.quiet_digits = true;
  m.sys_c.elim.kept_digits = -HUGE_VAL;
  const std::vector<cplx>& sol = m.sys_c.elim.sol_w;
  bool found = m.solve_jac_ac_equilibrated() && all_finite(sol, static_cast<int>(n)) &&
               m.sys_c.elim.kept_digits >= refine_warn_digits;
  const auto held = [&](size_t c) { return lost[c] && !(sol[c] == cplx(0.0, 0.0)); };
  size_t c = 0;
  while (found && c < n && !held(c)) c++;
  found = found && c < n;
  std::vector<cplx> scaled(sol.begin(), sol.begin() + static_cast<long>(n));
  m.sys_c.elim = kept;
  if (carried && !found) {
    clear_solvec_ac(r.ebau, r.gbau, r.mat);
    form_jac_rhs_ac(r);
    negate_rhs(m);
  }
  m.svec_c = first;
  // Added to the cleared values as solve_system adds its step: a -0
  // component reads +0, as every other point writes it.
  if (found)
    for (size_t k = 0; k < n && k < static_cast<size_t>(std::max(m.n_svec_ac, 0)); k++) {
      m.delsvec_c[k] = scaled[k];
      m.svec_c[k] = cplx(0.0, 0.0) + scaled[k];
    }
  if (carried || found) dcmp_solvec_ac(r);
  return found;
}

// Per x AC column the row of the block function named after its
// variable: the output that function gives. Found once: the x system is
// built once a run.
void find_own_rows_x(const ac_records& r) {
  mat_class& m = *r.mat;
  const xbau_class& u = *r.xbau;
  const xbac_class& l = *r.xbac;
  const size_t n = static_cast<size_t>(std::max(m.sys_c.m.ncol, 0));
  if (m.own_row_x_c.size() == n) return;
  m.own_row_x_c.assign(n, -1);
  const auto own = [&](int c, int row) {
    if (c >= 0 && static_cast<size_t>(c) < n && m.own_row_x_c[static_cast<size_t>(c)] < 0)
      m.own_row_x_c[static_cast<size_t>(c)] = row;
  };
  for (int i = 0; i < u.n; i++) {
    const size_t ii = static_cast<size_t>(i);
    const int t = u.i_xbac[ii];
    for (int j = 0; j < l.n_func[t]; j++) {
      const char* name = l.func_name[t][j];
      if (name == nullptr) continue;
      const int row = m.xbce_c_row_to_m_c[static_cast<size_t>(u.ip_f[ii] + j)];
      for (int k = 0; k < l.n_vr[t]; k++)
        if (template_word(l.vr_names, l.vr_names_start, l.vr_names_offs, t, k) == name)
          own(m.offs_x_ac + u.vr1d[static_cast<size_t>(u.ip_vr1d[ii] + k)], row);
      for (int k = 0; k < l.n_aux[t]; k++)
        if (template_word(l.aux_names, l.aux_names_start, l.aux_names_offs, t, k) == name)
          own(m.n_xvr_ac + u.ip_aux1d[ii] + k, row);
    }
  }
}

// The x variables whose 0 stands for a value below the least subnormal
// number, or one formed from such a value.
void mark_underflowed_x(const ac_records& r) {
  mat_class& m = *r.mat;
  xbau_class& u = *r.xbau;
  find_own_rows_x(r);
  std::vector<char>& lost = m.lost_c;
  find_underflowed_x(m.sys_c.m, m.sys_c.rhs, m.svec_c, m.own_row_x_c, lost, m.lost_log_c,
                     m.lost_scratch_c);
  const double least = std::log10(std::numeric_limits<double>::denorm_min());
  u.lost_vr.assign(static_cast<size_t>(u.n_vr), 0);
  u.lost_log.assign(static_cast<size_t>(u.n_vr), -HUGE_VAL);
  for (int v = 0; v < u.n_vr; v++) {
    const size_t k = static_cast<size_t>(m.offs_x_ac + v);
    if (k >= lost.size() || !lost[k]) continue;
    u.lost_vr[static_cast<size_t>(v)] = m.lost_log_c[k] < least ? 1 : 2;
    u.lost_log[static_cast<size_t>(v)] = m.lost_log_c[k];
  }
}

}  // namespace

bool ac_currents_read(const ac_records& r) {
  if (r.cct->flag_pstprc == 1) return true;
  const solve_class* s = r.solve;
  const ov_class* ov = r.ov;
  for (int b = 0; b < s->n_out; b++) {
    for (int j = 0; j < s->out_n_var[b]; j++) {
      const int iov = s->out_var_ref[static_cast<size_t>(s->out_var_start[b] + j)];
      if (iov < 0 || static_cast<size_t>(iov) >= ov->flag.size() ||
          static_cast<size_t>(iov) >= ov->flag_ac.size())
        return true;
      for (int flag : {ov->flag[iov], ov->flag_ac[iov]})
        if (flag == IGL_NDCUR_AC || flag == IGL_PWR_ELEC_AC) return true;
    }
  }
  return false;
}

void find_ebe_cur_ac(const ac_records& r, bool read) {
  flags_class* flags = r.flags;
  ac_stamp& stamp = stamp_of(r);
  flags->function = T;
  const pass_scratch s = ebe_scratch(r.ebes);
  const bool idle = ebe_flags_idle(flags);
  stamp.find_currents(r, s, idle, stamp.kept_for(*flags), read);
  stamp.drop_point();
  flags->function = F;
}

void solve_ac(const ac_records& r) {
  clear_solvec_ac(r.ebau, r.gbau, r.mat);
  form_jac_rhs_ac(r);
  debug_dump(r);
  // The sparse elimination is the one solver there is; it also serves a
  // section whose method card turns matrix_sparse1 off.
  swamped_branches* swamped = r.ebau->n > 0 ? &r.stamps->ac(r).swamped() : nullptr;
  solve_system(r, r.solve->i_vary == 0 && r.solve->i_freq == 0, "solve_ac",
               r.ebau->n > 0 && r.gbau->n == 0, swamped);
  dcmp_solvec_ac(r);
  const swamped_branches no_branches{};  // a control network alone carries none
  mark_underflowed(r, swamped != nullptr ? *swamped : no_branches);
  if (solve_lost_again(r, swamped))
    mark_underflowed(r, swamped != nullptr ? *swamped : no_branches);
  if (r.ebau->n > 0) {
    ebce_form_arrays_ac(r);
    find_ebe_cur_ac(r, ac_currents_read(r));
  }
  if (r.cct->flag_pstprc != 1) write_ac(r);
}

void solve_ac_x(const ac_records& r) {
  clear_solvec_ac_x(r.xbau, r.mat);
  form_jac_rhs_ac_x(r);
  debug_dump(r);
  solve_system(r, r.solve->i_freq == 0, "solve_ac_x", false, nullptr);
  dcmp_solvec_ac_x(r);
  mark_underflowed_x(r);
  if (r.cct->flag_pstprc_x != 1) write_ac_x(r);
}

namespace {

template <typename L, typename J, typename U, typename Model>
void postproc_blocks(const L& lib, J* jac1, U& u, const std::vector<int>& i_tmpl, int offs,
                     const ac_records& r, Model model) {
  flags_class* flags = r.flags;
  mat_class& m = *r.mat;
  flags->function = T;
  for (int i = 0; i < u.n; i++) {
    const size_t ii = static_cast<size_t>(i);
    const int t = i_tmpl[ii];
    if (lib.postproc[t] != 1) continue;
    call_block_ac(model, t, i, jac1, u, r);
    for (int k = u.ip_vr1d[ii]; k < u.ip_vr1d[ii + 1]; k++) {
      const int v = u.vr1d[static_cast<size_t>(k)];
      u.val_vr[static_cast<size_t>(v)] = u.val_vr1d[static_cast<size_t>(k)];
      m.svec_c[static_cast<size_t>(offs + v)] = u.val_vr1d[static_cast<size_t>(k)];
    }
  }
  flags->function = F;
}

}  // namespace

void ac_pstprc(const ac_records& r) {
  postproc_blocks(*r.gbac, r.gbac1, *r.gbau, r.gbau->i_gbac, r.mat->offs_gbe_ac, r, get_gbe_ac);
  dcmp_solvec_ac(r);
  write_ac(r);
}

void ac_pstprc_x(const ac_records& r) {
  postproc_blocks(*r.xbac, r.xbac1, *r.xbau, r.xbau->i_xbac, r.mat->offs_x_ac, r, get_xbe_ac);
  dcmp_solvec_ac_x(r);
  write_ac_x(r);
}

double correct_phase(int b, int j, double p, bool x, solve_class* s) {
  const size_t bb = static_cast<size_t>(b);
  if (s->out_min_phase_on[bb]) {
    for (int n = 0; n < 10 && p <= s->out_min_phase[bb]; n++) p += 360.0;
  } else if (!x && s->out_max_phase_on[bb]) {
    for (int n = 0; n < 10 && p >= s->out_max_phase[bb]; n++) p -= 360.0;
  }
  std::vector<double>& prev = s->out_phase_prev[bb];
  if (prev.size() <= static_cast<size_t>(j)) prev.resize(static_cast<size_t>(j) + 1, 0.0);
  if (s->i_freq > 0) {
    const double q = prev[static_cast<size_t>(j)], d = s->out_delta_phase[bb];
    for (int n = 0; n < 10; n++) {
      if (p - q > d)
        p -= 360.0;
      else if (p - q < -d)
        p += 360.0;
      else
        break;
    }
  }
  prev[static_cast<size_t>(j)] = p;
  return p;
}

namespace {

void write_lines(const ac_records& r, bool x, const char* routine) {
  solve_class* s = r.solve;
  const result_records& v = r.results();
  for (int b = 0; b < s->n_out; b++) {
    const size_t bb = static_cast<size_t>(b);
    if (s->out_solution[bb] || s->out_solution_ac[bb] || s->out_parms[bb] || s->out_kind[bb] == 0)
      continue;
    if (++s->out_n_lines[bb] > s->out_limit_lines[bb]) {
      std::cout << routine << ": limit_lines is exceeded." << '\n'
                << "  index_solve = " << s->index_solve << ", i_file = " << b << '\n'
                << "  Halting..." << '\n'
                << s->limit_lines_note(b);
      halt_run();
    }
    std::ostream& os = s->out_stream[bb];
    const double f = s->out_hz[bb] ? r.flags->omega / r.math_cnst->two_pi : r.flags->omega;
    for (int j = 0; j < s->out_n_var[bb]; j++) {
      const int ref = s->out_var_start[bb] + j;
      const int type = s->out_var_prefix[static_cast<size_t>(ref)];
      double value = 0.0;
      if (x)
        assign_ov_x(b, s->out_var_ref[static_cast<size_t>(ref)], type, value, v);
      else
        assign_ov(b, s->out_var_ref[static_cast<size_t>(ref)], type, value, v);
      if (type == 1 && !s->out_nyquist[bb]) value = correct_phase(b, j, value, x, s);
      s->out_val[bb][static_cast<size_t>(j)] = value;
    }
    const std::string where = "frequency=" + message_number(f) + (s->out_hz[bb] ? " Hz" : " rad/s");
    check_columns_finite(routine, b, where, v);
    check_ac_figures_normal(routine, b, x, where, v);
    check_ac_figures_underflow(routine, b, x, where, v);
    put_real(os, f, s->out_width);
    os << ' ';
    for (int j = 0; j < s->out_n_var[bb]; j++) {
      put_real(os, s->out_val[bb][static_cast<size_t>(j)], s->out_width);
      os << ' ';
    }
    os << '\n';
    s->flush_result(b);
  }
}

}  // namespace

void write_ac(const ac_records& r) {
  write_lines(r, false, "write_ac");
}

void write_ac_x(const ac_records& r) {
  write_lines(r, true, "write_ac_x");
}
