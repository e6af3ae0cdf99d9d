// AC parameters at the operating point: the ac-parameter pass over the DC
// models, the AC set functions at each frequency and the real-parameter set
// functions after parameter changes, with their bias and input gathers.
#include <algorithm>
#include <iostream>
#include <vector>

#include "ac_analysis.h"
#include "cct_class.h"
#include "dp_class.h"
#include "ebau_class.h"
#include "ebes_class.h"
#include "ebeu_class.h"
#include "eels_class.h"
#include "eelu_class.h"
#include "element_pass.h"
#include "enum1.h"
#include "flags_class.h"
#include "gbau_class.h"
#include "gbes_class.h"
#include "gbeu_class.h"
#include "gels_class.h"
#include "gelu_class.h"
#include "halt.h"
#include "heelu_class.h"
#include "mat_class.h"
#include "set_functions.h"
#include "solve_class.h"
#include "solvec.h"
#include "xbau_class.h"
#include "xbeu_class.h"
#include "xels_class.h"
#include "xelu_class.h"

namespace {

// An empty array gives null for any k, so an element kind without such parameters passes null
// instead of an offset from no storage. For a filled array k is not checked: it must come from
// that array's own offset table.
template <typename T>
T* slice(std::vector<T>& v, int k) {
  return v.empty() ? nullptr : v.data() + k;
}

// Real parameter l of basic instance i, in its table row and its flat slice.
template <typename U>
void set_rprm(U& u, int i, int l, double value) {
  // The table row and the flat slice are bounded separately, since nothing here makes their
  // lengths agree. With offsets 4 and 7 the slice has three places: l = 2 is written to rprm1d[6],
  // while l = 3 is dropped there, as it would land in the next instance's slice, yet still enters
  // a row of four.
  const size_t ii = static_cast<size_t>(i), ll = static_cast<size_t>(l);
  if (ll < u.rprm[ii].size()) u.rprm[ii][ll] = value;
  const int k = u.ip_rprm1d[ii] + l;
  if (l < u.ip_rprm1d[ii + 1] - u.ip_rprm1d[ii]) u.rprm1d[static_cast<size_t>(k)] = value;
}

// The element instance's real parameters (flat slice, as the set function
// wrote them) into basic instances [first, last) through their maps.
template <typename U>
void copy_to_basic(U& u, int first, int last, const double* rparm) {
  // Each map has one entry per real parameter of the basic instance, holding the position in rparm
  // that feeds it; a negative entry leaves that parameter as it is. A map of {2, -1, 0} gives
  // parameter 0 the value rparm[2], keeps parameter 1 and gives parameter 2 the value rparm[0].
  for (int b = first; b < last; b++) {
    const auto& map = u.map_rprm[static_cast<size_t>(b)];
    for (size_t l = 0; l < map.size(); l++)
      if (map[l] >= 0) set_rprm(u, b, static_cast<int>(l), rparm[map[l]]);
  }
}

// The element record's table row i takes its flat slice again.
template <typename L>
void flat_to_table(L& elu, int i) {
  std::vector<double>& row = elu.rprm[static_cast<size_t>(i)];
  const int first = elu.ip_rprm1d[static_cast<size_t>(i)];
  // The copy stops at the shorter of the row and the slice: a row of 5 over a slice of 3 takes
  // three values and keeps its last two.
  const int n =
      std::min(static_cast<int>(row.size()), elu.ip_rprm1d[static_cast<size_t>(i) + 1] - first);
  for (int k = 0; k < n; k++)
    row[static_cast<size_t>(k)] = elu.rprm1d[static_cast<size_t>(first + k)];
}

// The bias values of the control (x) element instances: the DC values of
// the variables each lists.
template <typename S, typename L, typename B>
void assign_block_bias(S*, L* elu, B* beu) {
  // A listed variable outside val_vr, negative ones included, is passed over, and its bias cell
  // keeps the value it had before. The cells of one instance lie together from ip_bias1d on, in
  // list order.
  const std::vector<double>& values = beu->val_vr;
  for (int i = 0; i < elu->n; i++) {
    const std::vector<int>& list = elu->i_bias[static_cast<size_t>(i)];
    const int first = elu->ip_bias1d[static_cast<size_t>(i)];
    for (size_t k = 0; k < list.size(); k++)
      if (list[k] >= 0 && static_cast<size_t>(list[k]) < values.size())
        elu->bias1d[static_cast<size_t>(first) + k] = values[static_cast<size_t>(list[k])];
  }
}

// Plain names for the two instantiations, bound at compile time; the set function passes below
// call these.
constexpr auto& assign_gelu_bias = assign_block_bias<gels_class, gelu_class, gbeu_class>;
constexpr auto& assign_xelu_bias = assign_block_bias<xels_class, xelu_class, xbeu_class>;

// The DC models of the calc_acp templates, nothing scattered; scratch
// stands for the start-up, guess and new-iterate arguments.
void ebce_mat_2_acp(ebes_class* ebes, ebes1_class* ebes1, ebeu_class* ebeu, flags_class* flags,
                    dp_class* dp, math_cnst_class* math_cnst) {
  // Both requests are raised for the whole loop and dropped after it. The analysis flags (dc,
  // time) are the caller's to set beforehand. The calc_acp mark belongs to the template, so every
  // instance of a marked template is evaluated and the others keep what they stored earlier.
  flags->function = T;
  flags->jacobian = T;
  const pass_scratch s = ebe_scratch(ebes);
  for (int i = 0; i < ebeu->n; i++)
    if (ebes->calc_acp[ebeu->i_ebes[static_cast<size_t>(i)]])
      call_ebe(i, ebes1, ebeu, s, true, flags, dp, math_cnst);
  flags->function = flags->jacobian = F;
}

// The control counterpart of the electrical pass above, under the same caller-set flags. Its
// caller makes no gather for it, so the models run on the control inputs as they stand.
void gbce_mat_2_acp(gbes_class* gbes, gbes1_class* gbes1, gbeu_class* gbeu, flags_class* flags,
                    dp_class* dp, math_cnst_class* math_cnst) {
  flags->function = T;
  flags->jacobian = T;
  const pass_scratch s = gbe_scratch(gbes);
  for (int i = 0; i < gbeu->n; i++)
    if (gbes->calc_acp[gbeu->i_gbes[static_cast<size_t>(i)]])
      call_gbe(i, gbes1, gbeu, s, flags, dp, math_cnst);
  flags->function = flags->jacobian = F;
}

// Every control-network value into the circuit's control value array.
void gbeu_to_gct_vr(cct_class* cct, gbeu_class* gbeu) {
  // Bounded by both the count and the map's length; an entry without a valid source keeps its old
  // value in gct_val_vr.
  for (int i = 0; i < cct->n_gct_vr && static_cast<size_t>(i) < cct->gct_to_gbeu.size(); i++) {
    const int k = cct->gct_to_gbeu[static_cast<size_t>(i)];
    if (k >= 0 && static_cast<size_t>(k) < gbeu->val_vr.size())
      cct->gct_val_vr[static_cast<size_t>(i)] = gbeu->val_vr[static_cast<size_t>(k)];
  }
}

}  // namespace

// The flags are reinitialised and not saved, so whatever analysis was set before the call is lost;
// a caller that needs its flags must set them again. This differs from the real-parameter passes,
// which save and restore them.
void calc_acparms(const ac_records& r) {
  flags_class* flags = r.flags;
  flags->init_flags();
  flags->dc = T;
  flags->time = r.solve->t_dc;
  if (r.ebeu->n > 0) {
    // The gather must come before the models: they read the terminal and control inputs from the
    // instance arrays that it fills from the present solution.
    ebce_form_arrays(r.ebes, r.ebeu, r.gbeu, r.dbeu, r.cct, r.solve, r.mat);
    ebce_mat_2_acp(r.ebes, r.ebes1, r.ebeu, flags, r.dp, r.math_cnst);
  }
  if (r.gbeu->n > 0) gbce_mat_2_acp(r.gbes, r.gbes1, r.gbeu, flags, r.dp, r.math_cnst);
  flags->dc = F;
}

// A check only: it writes no bias value. It runs ahead of assign_eelu_bias, which indexes rprm1d
// with the same sum and has no range test of its own.
void assign_eelu_bias_1(const ac_records& r) {
  const eels_class& l = *r.eels;
  eelu_class& u = *r.eelu;
  for (int i = 0; i < u.n; i++) {
    const int e = u.i_eels[static_cast<size_t>(i)];
    const int first_be = u.ip_ebeu[static_cast<size_t>(i)];
    for (int k = 0; k < l.n_bias[e]; k++) {
      if (l.bias_flag[l.bias_start[e] + k] != IGL_RPARMEBE) continue;
      // The bias position counts from the first basic instance's parameters. An element whose
      // first_be is already at the end starts from the total instead, so any offset from 0 up
      // fails the test: with 10 parameters in all, offset 0 gives 10 and halts. The limit is the
      // total, so an offset may reach into a later basic instance.
      const int at = (first_be < r.ebeu->n ? r.ebeu->ip_rprm1d[static_cast<size_t>(first_be)]
                                           : r.ebeu->n_ttlrprm) +
                     l.bias[l.bias_start[e] + k];
      if (at < 0 || at >= r.ebeu->n_ttlrprm) {
        std::cout << "assign_eelu_bias_1: i_ebeu not found? halting.." << '\n';
        halt_run();
      }
    }
  }
}

void assign_eelu_bias(const ac_records& r) {
  const eels_class& l = *r.eels;
  eelu_class& u = *r.eelu;
  ebeu_class& b = *r.ebeu;
  for (int i = 0; i < u.n; i++) {
    const size_t ii = static_cast<size_t>(i);
    const int e = u.i_eels[ii];
    const int first_be = u.ip_ebeu[ii];
    // Without a basic instance at first_be there is nothing to read, and the element's bias cells
    // stay as they are.
    if (first_be >= b.n) continue;
    for (int k = 0; k < l.n_bias[e]; k++) {
      const int flag = l.bias_flag[l.bias_start[e] + k], pos = l.bias[l.bias_start[e] + k];
      // One cell per bias entry k, whatever its kind. A flag that is neither of the two below
      // leaves its cell unchanged, so later entries do not shift.
      double* cell = u.bias1d.data() + u.ip_bias1d[ii] + k;
      if (flag == IGL_EAUX)
        *cell = b.aux1d[static_cast<size_t>(b.ip_aux1d[static_cast<size_t>(first_be)] + pos)];
      else if (flag == IGL_RPARMEBE)
        *cell = b.rprm1d[static_cast<size_t>(b.ip_rprm1d[static_cast<size_t>(first_be)] + pos)];
    }
  }
}

void assign_eelu_vr(const ac_records& r) {
  cct_class& c = *r.cct;
  gbeu_class& g = *r.gbeu;
  // A control variable that has no counterpart in the control network reads as 0, so vrval1d never
  // keeps a stale value for it.
  auto value = [&](int v) {
    if (v < 0 || static_cast<size_t>(v) >= c.gelu_to_gbeu.size()) return 0.0;
    const int k = c.gelu_to_gbeu[static_cast<size_t>(v)];
    return k >= 0 && static_cast<size_t>(k) < g.val_vr.size() ? g.val_vr[static_cast<size_t>(k)]
                                                              : 0.0;
  };
  gbeu_to_gct_vr(&c, &g);
  eelu_class& u = *r.eelu;
  for (size_t k = 0; k < u.vr1d.size() && k < u.vrval1d.size(); k++)
    u.vrval1d[k] = value(u.vr1d[k]);
}

// With no control instances the control inputs are not gathered, and vrval1d keeps its contents.
void eelu_form_arrays(const ac_records& r) {
  assign_eelu_bias(r);
  if (r.gbeu->n > 0) assign_eelu_vr(r);
}

// The order matters: the bias positions are checked first, then ebce_ov_prm runs on the DC
// instances, and only then are the bias cells gathered from their auxiliaries and parameters.
// Gathering earlier would hand the set functions values from before that call.
void compute_acp_e(const ac_records& r) {
  if (r.eelu->n == 0) return;
  assign_eelu_bias_1(r);
  ebce_ov_prm(r.ebes, r.ebes1, r.ebeu, r.ov, r.flags, r.dp, r.math_cnst);
  eelu_form_arrays(r);
  eelu_class& u = *r.eelu;
  for (int i = 0; i < u.n; i++) {
    const size_t ii = static_cast<size_t>(i);
    const int e = u.i_eels[ii];
    // Both marks are needed: the instance's own and that of its library entry.
    if (u.compute_acp[ii] != 1 || r.eels->compute_acp[e] != 1) continue;
    // rparm points into rprm1d itself, so what the set function writes is already in the flat
    // record. The table row and the AC basic instances are then brought into line with it; the DC
    // ones are not touched here.
    double* rparm = slice(u.rprm1d, u.ip_rprm1d[ii]);
    get_acpe(e, slice(u.iprm1d, u.ip_iprm1d[ii]),
             u.sprm1d.size() ? u.sprm1d.data() + u.ip_sprm1d[ii] : nullptr, rparm,
             slice(u.bias1d, u.ip_bias1d[ii]), slice(u.vrval1d, u.ip_vr1d[ii]), r.flags,
             r.flags->omega);
    flat_to_table(u, i);
    copy_to_basic(*r.ebau, u.ip_ebau[ii], u.ip_ebau[ii + 1], rparm);
  }
}

namespace {

// The loop of compute_acp_e for the control and x libraries, whose set functions take no control
// values. The caller must gather bias1d first. The flags go through untouched, so get sees the
// analysis the caller set.
template <typename L, typename A, typename G>
void compute_acp_block(L& u, const std::vector<int>& entry_of, const int* entry_acp, A& ac,
                       const std::vector<int>& ac_first, flags_class* flags, G get) {
  for (int i = 0; i < u.n; i++) {
    const size_t ii = static_cast<size_t>(i);
    const int e = entry_of[ii];
    if (u.compute_acp[ii] != 1 || entry_acp[e] != 1) continue;
    double* rparm = slice(u.rprm1d, u.ip_rprm1d[ii]);
    get(e, slice(u.iprm1d, u.ip_iprm1d[ii]),
        u.sprm1d.size() ? u.sprm1d.data() + u.ip_sprm1d[ii] : nullptr, rparm,
        slice(u.bias1d, u.ip_bias1d[ii]), flags, flags->omega);
    flat_to_table(u, i);
    copy_to_basic(ac, ac_first[ii], ac_first[ii + 1], rparm);
  }
}

// The basic instances of a kind and, per element instance, the first of
// its own (first[i] to first[i + 1]).
template <typename B>
struct basic_slices {
  // References, not copies: writes through u reach the circuit's own records.
  B& u;
  const std::vector<int>& first;
};

// The real-parameter pass of control or x elements: flags saved and
// restored around it, so that an ac section keeps its ac flag.
template <typename L, typename D, typename A, typename G>
void compute_rparms_block(L& u, const std::vector<int>& entry_of, const int* entry_rparms, int any,
                          basic_slices<D> dc, basic_slices<A> ac, flags_class* flags, G get) {
  // Leaving before the save keeps the flags wholly untouched when no entry asks for this pass.
  if (any != 1) return;
  flags->save_flags();
  flags->init_flags();
  flags->rparms = T;
  for (int i = 0; i < u.n; i++) {
    const size_t ii = static_cast<size_t>(i);
    const int e = entry_of[ii];
    if (entry_rparms[e] != 1) continue;
    double* rparm = slice(u.rprm1d, u.ip_rprm1d[ii]);
    get(e, slice(u.iprm1d, u.ip_iprm1d[ii]),
        u.sprm1d.size() ? u.sprm1d.data() + u.ip_sprm1d[ii] : nullptr, rparm,
        slice(u.bias1d, u.ip_bias1d[ii]), flags, flags->omega);
    flat_to_table(u, i);
    copy_to_basic(dc.u, dc.first[ii], dc.first[ii + 1], rparm);
    // Without AC offsets there is no range to copy into, so only the DC instances are updated.
    if (!ac.first.empty()) copy_to_basic(ac.u, ac.first[ii], ac.first[ii + 1], rparm);
  }
  flags->rparms = F;
  flags->retrieve_flags();
}

}  // namespace

void compute_acp_g(const ac_records& r) {
  assign_gelu_bias(r.gels, r.gelu, r.gbeu);
  compute_acp_block(*r.gelu, r.gelu->i_gels, r.gels->compute_acp, *r.gbau, r.gelu->ip_gbau, r.flags,
                    get_acpg);
}

void compute_acp_x(const ac_records& r) {
  assign_xelu_bias(r.xels, r.xelu, r.xbeu);
  compute_acp_block(*r.xelu, r.xelu->i_xels, r.xels->compute_acp, *r.xbau, r.xelu->ip_xbau, r.flags,
                    get_acpx);
}

// No bias gather precedes this pass, unlike compute_acp_g: the set functions get the bias values
// last gathered.
void compute_rparms_g(const ac_records& r) {
  compute_rparms_block(*r.gelu, r.gelu->i_gels, r.gels->compute_rparms, r.gels->any_compute_rparms,
                       basic_slices<gbeu_class>{*r.gbeu, r.gelu->ip_gbeu},
                       basic_slices<gbau_class>{*r.gbau, r.gelu->ip_gbau}, r.flags, get_acpg);
}

void compute_rparms_x(const ac_records& r) {
  // The library's summary flag is widened by the entries' own marks: with the summary at 0 and one
  // entry marked 1, any becomes 1 and the pass runs.
  int any = r.xels->any_compute_rparms;
  for (int k = 0; k < r.xels->n; ++k) any |= r.xels->compute_rparms[k] == 1 ? 1 : 0;
  compute_rparms_block(*r.xelu, r.xelu->i_xels, r.xels->compute_rparms, any,
                       basic_slices<xbeu_class>{*r.xbeu, r.xelu->ip_xbeu},
                       basic_slices<xbau_class>{*r.xbau, r.xelu->ip_xbau}, r.flags, get_acpx);
}

// Instance i's parameter trees: their set functions (rparms set around
// them), then the leaves back into the basic instances, both copies.
void compute_rparms_e_1(int i, const ac_records& r) {
  // The trees must already hold current values, since the results overwrite the basic instances'
  // parameters; compute_rparms_e refreshes them just before it calls this.
  cct_class& c = *r.cct;
  eelu_class& u = *r.eelu;
  flags_class* flags = r.flags;
  const size_t ii = static_cast<size_t>(i);
  // A local copy of the offset, so the tree call cannot alter ip_ebeu, which the loop below reads
  // again for its range.
  int j = u.ip_ebeu[ii];
  c.heelu[ii].compute_copy_rparms(r.eels->heels, r.ebes, c.hebeu.data(), flags, j,
                                  static_cast<int>(c.hebeu.size()));
  for (int b = u.ip_ebeu[ii]; b < u.ip_ebeu[ii + 1]; b++) {
    const std::vector<double>& v = c.hebeu[static_cast<size_t>(b)].rprm;
    for (size_t l = 0; l < v.size(); l++) set_rprm(*r.ebeu, b, static_cast<int>(l), v[l]);
  }
  // The AC trees are handled only where they were built; the DC half above stands by itself.
  if (ii < c.heelu_ac.size() && !c.hebeu_ac.empty()) {
    int ja = u.ip_ebau[ii];
    c.heelu_ac[ii].compute_copy_rparms(r.eels->heels_ac, r.ebac, c.hebeu_ac.data(), flags, ja,
                                       static_cast<int>(c.hebeu_ac.size()));
    for (int b = u.ip_ebau[ii]; b < u.ip_ebau[ii + 1]; b++) {
      const std::vector<double>& v = c.hebeu_ac[static_cast<size_t>(b)].rprm;
      for (size_t l = 0; l < v.size(); l++) set_rprm(*r.ebau, b, static_cast<int>(l), v[l]);
    }
  }
}

void compute_rparms_e(const ac_records& r) {
  if (r.eels->any_compute_rparms != 1) return;
  flags_class* flags = r.flags;
  eelu_class& u = *r.eelu;
  cct_class& c = *r.cct;
  flags->save_flags();
  flags->init_flags();
  flags->rparms = T;
  // First the flat pass: marked entries compute their own parameters and hand them to the basic
  // instances. The trees are filled from these records afterwards, so this loop has to finish
  // first.
  for (int i = 0; i < u.n; i++) {
    const size_t ii = static_cast<size_t>(i);
    const int e = u.i_eels[ii];
    if (r.eels->compute_rparms[e] != 1) continue;
    double* rparm = slice(u.rprm1d, u.ip_rprm1d[ii]);
    get_acpe(e, slice(u.iprm1d, u.ip_iprm1d[ii]),
             u.sprm1d.size() ? u.sprm1d.data() + u.ip_sprm1d[ii] : nullptr, rparm,
             slice(u.bias1d, u.ip_bias1d[ii]), slice(u.vrval1d, u.ip_vr1d[ii]), flags,
             flags->omega);
    flat_to_table(u, i);
    copy_to_basic(*r.ebeu, u.ip_ebeu[ii], u.ip_ebeu[ii + 1], rparm);
    if (!u.ip_ebau.empty()) copy_to_basic(*r.ebau, u.ip_ebau[ii], u.ip_ebau[ii + 1], rparm);
  }
  flags->rparms = F;
  // The trees of the entries that compute (or hold such an entry): leaves
  // and roots from the flat records, then each tree recomputed and pushed
  // down into its basic instances.
  if (!c.hebeu.empty()) c.copy_ebeu_to_hebeu(c.hebeu.data(), r.ebeu, r.ebes);
  // Leaves and roots are reloaded for the whole circuit, after the flat pass has changed both; a
  // tree left with older values would write them back over the new ones.
  c.copy_eelu_to_heelu(r.eels, &u);
  if (!c.hebeu_ac.empty()) c.copy_ebeu_to_hebeu_ac(c.hebeu_ac.data(), r.ebau, r.ebac);
  c.copy_eelu_to_heelu_ac(r.eels, &u);
  for (int i = 0; i < u.n && static_cast<size_t>(i) < c.heelu.size(); i++) {
    const size_t ii = static_cast<size_t>(i);
    const int e = u.i_eels[ii];
    // The tree's own mark is tested here, not the library entry's used in the flat pass, so an
    // element skipped there can still have its tree recomputed.
    if (r.eels->heels[e].compute_rparms != 1) continue;
    int j = u.ip_ebeu[ii];
    // Upward first, from the basic leaves into the tree, for DC and then AC; the recompute that
    // follows works downward from what this brought in.
    c.heelu[ii].copy_rparms_hebeu_to_heelu(r.eels->heels, r.ebes, c.hebeu.data(), flags, j,
                                           static_cast<int>(c.hebeu.size()));
    if (ii < c.heelu_ac.size() && !c.hebeu_ac.empty()) {
      int ja = u.ip_ebau[ii];
      c.heelu_ac[ii].copy_rparms_hebeu_to_heelu_ac(r.eels->heels_ac, r.ebac, c.hebeu_ac.data(),
                                                   flags, ja, static_cast<int>(c.hebeu_ac.size()));
    }
    compute_rparms_e_1(i, r);
  }
  // Restored only after the last tree, because the tree calls are handed these flags too.
  flags->retrieve_flags();
}
