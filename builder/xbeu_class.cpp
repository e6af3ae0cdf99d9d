/*
 * Expands the x element instances into basic block instances and finds an order in which their
 * explicit blocks can be evaluated. set_values_1 drives the work: one pass counts and allocates, a
 * second numbers variables and fills a row per block, and the rows are then flattened into arrays
 * addressed by offset tables. The variable lists are next split into inputs and outputs, on which
 * the ordering into passes rests. func_jac_1 needs the template list i_xbes from that build and
 * sizes the remaining function storage.
 */
#include "xbeu_class.h"

#include <iostream>

#include "enum1.h"
#include "halt.h"
#include "function_sizing.h"
#include "output_binding.h"

namespace {

// The per-template counts, in the order of the offset tables.
const int N_KIND = 14;
// Positions of the input and output counts in counts_of. expand_instance skips these two, since
// split_directions produces their totals and offsets.
enum { K_IPVR = 6, K_OPVR = 7 };

// The order of this list must match kTotals and kOffsets, because the loops over N_KIND pair the
// three by position.
std::array<int, N_KIND> counts_of(const xbes_class& b, int t) {
  return {b.n_iprm[t], b.n_sprm[t], b.n_rprm[t],  b.n_ig[t],   b.n_vr[t],
          b.n_gvr[t],  b.nipvr[t],  b.nopvr[t],   b.n_aux[t],  b.n_bev[t],
          b.n_cur[t],  b.n_func[t], b.n_funcg[t], b.n_funch[t]};
}

int xbeu_class::*const kTotals[N_KIND] = {
    &xbeu_class::n_ttliprm, &xbeu_class::n_ttlsprm, &xbeu_class::n_ttlrprm, &xbeu_class::n_ttlig,
    &xbeu_class::n_ttlvr,   &xbeu_class::n_ttlgvr,  &xbeu_class::n_ttlipvr, &xbeu_class::n_ttlopvr,
    &xbeu_class::n_ttlaux,  &xbeu_class::n_ttlbev,  &xbeu_class::n_ttlcur,  &xbeu_class::n_ttlf,
    &xbeu_class::n_ttlfg,   &xbeu_class::n_ttlfh};

std::vector<int> xbeu_class::*const kOffsets[N_KIND] = {
    &xbeu_class::ip_iprm1d, &xbeu_class::ip_sprm1d, &xbeu_class::ip_rprm1d, &xbeu_class::ip_ig1d,
    &xbeu_class::ip_vr1d,   &xbeu_class::ip_gvr1d,  &xbeu_class::ip_ipvr1d, &xbeu_class::ip_opvr1d,
    &xbeu_class::ip_aux1d,  &xbeu_class::ip_bev1d,  &xbeu_class::ip_cur1d,  &xbeu_class::ip_f,
    &xbeu_class::ip_fg,     &xbeu_class::ip_fh};

// Prints a message without halting; the caller decides what follows from the unknown input.
void print_input_warning(const char* type, int v) {
  std::cout << "xbeu_class: an input node of " << type << '\n';
  std::cout << "  xbeu has not been visited." << '\n';
  std::cout << "  i_xbeu_vr=" << v << '\n';
}

}  // namespace

void xbeu_class::set_values_1(int n_xelu_vr, int /*n_xct_vr*/, xbes_class* xbes, xels_class* xels,
                              xelu_class* xelu, int* xelu_to_xbeu, ov_class* ov) {
  count_and_allocate(*xbes, *xels, *xelu);
  // count_and_allocate has used the full totals to size the arrays. They restart at zero here
  // because expand_instance uses them as running totals, and likewise n as the index of the next
  // block.
  for (int k = 0; k < N_KIND; ++k) this->*kTotals[k] = 0;
  n = 0;
  n_cctvr = 0;
  for (int j = 0; j < n_xelu_vr; ++j) xelu_to_xbeu[j] = -1;
  xelu->ip_xbeu.resize(sz(xelu->n + 1));
  // expand_instance derives entry x + 1 from entry x, so the first entry must be set before the
  // loop.
  xelu->ip_xbeu[0] = 0;
  first_appearance numbering;
  numbering.upper_to_this = xelu_to_xbeu;
  for (int x = 0; x < xelu->n; ++x) expand_instance(x, *xbes, *xels, *xelu, numbering, *ov);
  // The number of variables is known only once all instances are expanded. vr_to_xelu_vr must also
  // be in place before split_directions, whose report looks names up through it.
  n_vr = numbering.n;
  vr_to_xelu_vr = numbering.to_upper;
  val_vr.assign(sz(n_vr), 0.0);
  val_vr_new.assign(sz(n_vr), 0.0);

  flatten_rows(vr, vr1d, ip_vr1d);
  split_directions(*xbes, *xelu);
  list_readers(*xbes);
  mark_circuit_variables(*xbes);
  flatten_rows(iprm, iprm1d, ip_iprm1d);
  flatten_strings(sprm, sprm1d, ip_sprm1d);
  flatten_rows(rprm, rprm1d, ip_rprm1d);
  flatten_rows(ig, ig1d, ip_ig1d);
  flatten_rows(gvr, gvr1d, ip_gvr1d);

  // Must be settled before order_evaluation, which gives up the explicit ordering when a block
  // with flag_cct is present.
  flag_cct = 0;
  n_integ = n_delay = n_src = n_eval = 0;
  for (int t : i_xbes) {
    if (xbes->flag_cct[t] == 1) flag_cct = 1;
    n_integ += xbes->integrate[t];
    n_delay += xbes->delay[t];
    // An evaluated block without inputs counts as a source, the same division that is_eval makes
    // in order_evaluation.
    if (xbes->evaluate[t] == 1) ++(xbes->flag_no_in[t] == 1 ? n_src : n_eval);
  }
  order_evaluation(*xbes);
}

// Lists the template and owner of each block first, then sums the template counts and allocates
// from the sums. Instances with 2 and 3 blocks give n = 5 and i_xelu 0, 0, 1, 1, 1.
// expand_instance walks the blocks in this same order and reads i_xbes by the running index, so
// the two loops must stay alike.
void xbeu_class::count_and_allocate(const xbes_class& xbes, const xels_class& xels,
                                    const xelu_class& xelu) {
  i_xbes.clear();
  i_xelu.clear();
  for (int x = 0; x < xelu.n; ++x) {
    const int c = xelu.i_xels[sz(x)];
    for (int e = 0; e < xels.n_be[c]; ++e) {
      i_xbes.push_back(xels.i_xbes[xels.i_xbes_start[c] + e]);
      i_xelu.push_back(x);
    }
  }
  n = static_cast<int>(i_xbes.size());
  const size_t nn = sz(n);
  for (int k = 0; k < N_KIND; ++k) this->*kTotals[k] = 0;
  n_cct3 = 0;
  std::vector<int> l_iprm, l_sprm, l_rprm, l_ig, l_vr, l_gvr;
  sprm.assign(nn, string_slots());
  fh_var_index.assign(nn, {});
  fh_var_kind.assign(nn, {});
  for (size_t i = 0; i < nn; ++i) {
    const int t = i_xbes[i];
    const std::array<int, N_KIND> cnt = counts_of(xbes, t);
    for (int k = 0; k < N_KIND; ++k) this->*kTotals[k] += cnt[sz(k)];
    if (xbes.ncctnd[t] > 2) ++n_cct3;
    l_iprm.push_back(cnt[0]);
    l_sprm.push_back(cnt[1]);
    l_rprm.push_back(cnt[2]);
    l_ig.push_back(cnt[3]);
    l_vr.push_back(cnt[4]);
    l_gvr.push_back(cnt[5]);
    sprm[i].resize(cnt[1]);
    for (int k = 0; k < xbes.n_funch[t]; ++k) {
      // A function's number of variables is the difference of neighbouring offsets: offsets 0, 2,
      // 5 mean two functions with 2 and 3 variables.
      const size_t len = sz(xbes.fhvar_offs[t][k + 1] - xbes.fhvar_offs[t][k]);
      fh_var_index[i].emplace_back(len, 0);
      fh_var_kind[i].emplace_back(len, 0);
    }
  }
  // Maps start at -1, which equals no parameter position, so a parameter without a source in the
  // element is not matched when run-time parameter changes are resolved.
  size_rows(iprm, l_iprm, 0);
  size_rows(map_iprm, l_iprm, -1);
  size_rows(map_sprm, l_sprm, -1);
  size_rows(rprm, l_rprm, 0.0);
  size_rows(map_rprm, l_rprm, -1);
  size_rows(ig, l_ig, 0.0);
  size_rows(map_ig, l_ig, -1);
  size_rows(vr, l_vr, -1);
  size_rows(gvr, l_gvr, 0);
  // One entry more than there are blocks: block i owns the slice from entry i up to entry i + 1,
  // and the leading zero starts the first slice.
  for (int k = 0; k < N_KIND; ++k) (this->*kOffsets[k]).assign(nn + 1, 0);
  // order_evaluation relies on this reset and does not clear the two arrays itself.
  flag_ordered.assign(nn, 0);
  pass_of.assign(nn, -1);
  t_nextbreak.assign(nn, 0.0);
  iprm1d.assign(sz(n_ttliprm), 0);
  sprm1d.resize(n_ttlsprm);
  rprm1d.assign(sz(n_ttlrprm), 0.0);
  ig1d.assign(sz(n_ttlig), 0.0);
  vr1d.assign(sz(n_ttlvr), 0);
  gvr1d.assign(sz(n_ttlgvr), 0);
  ipvr1d.assign(sz(n_ttlipvr), 0);
  opvr1d.assign(sz(n_ttlopvr), 0);
  for (auto* v : {&val_vr1d, &val_vr1d_new, &val_vr1d_start}) v->assign(sz(n_ttlvr), 0.0);
  val_gvr1d.assign(sz(n_ttlgvr), 0.0);
  for (auto* v : {&val_aux1d, &val_aux1d_new, &val_aux1d_start}) v->assign(sz(n_ttlaux), 0.0);
  val_bev1d.assign(sz(n_ttlbev), 0.0);
  val_cur1d.assign(sz(n_ttlcur), 0.0);
  f.assign(sz(n_ttlf), 0.0);
  fg.assign(sz(n_ttlfg), 0.0);
  for (auto& s : f_stage) s.assign(sz(n_ttlf), 0.0);
  for (auto& s : fg_stage) s.assign(sz(n_ttlfg), 0.0);
}

// Instances must be expanded in rising order, since the block index, the totals and the offsets
// all continue from the previous instance.
void xbeu_class::expand_instance(int x, const xbes_class& xbes, const xels_class& xels,
                                 xelu_class& xelu, first_appearance& numbering, ov_class& ov) {
  const size_t xx = sz(x);
  const int c = xelu.i_xels[xx];
  xelu.ip_xbeu[xx + 1] = xelu.ip_xbeu[xx] + xels.n_be[c];
  std::vector<int> local(sz(xels.ttlvr_old[c]), -1);

  // Parameter outputs index the flat parameter arrays from the totals
  // before this instance's first block.
  std::vector<pending_binding> pending;
  // Taken before the block loop raises the totals. With n_ttliprm at 12, an integer parameter
  // output of entry-local index 3 gets index 15. A variable output has no number yet and goes to
  // the pending list.
  const std::vector<kind_index> kinds = {
      {IGL_XVR, true, 0}, {IGL_IPARMXBE, false, n_ttliprm}, {IGL_RPARMXBE, false, n_ttlrprm}};
  auto bind = [&](int v, int k) {
    // Positions outside the entry's output list are ignored, while a listed output of a kind
    // missing from the table halts the run.
    if (k < 0 || k >= xels.n_ov[c]) return;
    const int a = xels.ov_start[c] + k;
    if (!bind_by_kind(ov, v, xels.ov_flag[a], xels.ov[a], kinds, pending))
      halt_run("xbeu.set_values_1:\n   check output variables (explicit).\n   Halting...\n");
  };
  for_each_output(ov, xelu.name[xx], false, x, 0,
                  {xels.ov_name, xels.ov_name_start, xels.ov_name_offs}, c, xels.n_ov[c], bind);

  for (int e = 0; e < xels.n_be[c]; ++e) {
    const int i = n;
    const size_t ii = sz(i);
    const int t = i_xbes[ii];
    const std::array<int, N_KIND> cnt = counts_of(xbes, t);
    for (int k = 0; k < N_KIND; ++k) {
      if (k == K_IPVR || k == K_OPVR) continue;
      this->*kTotals[k] += cnt[sz(k)];
      std::vector<int>& ip = this->*kOffsets[k];
      ip[ii + 1] = ip[ii] + cnt[sz(k)];
    }

    const int a_vr = cell_start(xels.be_vr_start, xels.be_vr_offs, c, e);
    for (int k = 0; k < xbes.n_vr[t]; ++k) {
      const int l = xels.be_vr[a_vr + k];
      bool created = false;
      const int var = numbering.number(l, xels.n_vr[c], xelu.vr[xx], local, created);
      if (created && k < xbes.ncctnd[t]) ++n_cctvr;
      vr[ii][sz(k)] = var;
      // The variable now has its number, so outputs waiting for it can be bound. A later block
      // touching the same variable writes the same number again.
      for (const pending_binding& p : pending)
        if (p.local == l) ov.ov[sz(p.i_ov)] = var;
    }
    const int a_gv = cell_start(xels.be_gvr_start, xels.be_gvr_offs, c, e);
    // The library entry is a position in the instance's own gvr list, so the number is taken over
    // without new numbering.
    for (int k = 0; k < xbes.n_gvr[t]; ++k)
      gvr[ii][sz(k)] = xelu.gvr[xx][sz(xels.be_gvr[a_gv + k])];

    const int a_i = cell_start(xels.be_iprm_start, xels.be_iprm_offs, c, e);
    take_values(xbes.n_iprm[t], xels.be_iprm_map + a_i, xels.be_iprm + a_i, xelu.iprm[xx], iprm[ii],
                map_iprm[ii]);
    const int a_s = cell_start(xels.be_sprm_start, xels.be_sprm_offs, c, e);
    take_strings(xbes.n_sprm[t], xels.be_sprm_map + a_s, xels.be_sprm + a_s, xelu.sprm[xx],
                 sprm[ii], map_sprm[ii]);
    // map_rprm records which element parameter each block parameter comes from; the set_rparm and
    // get_rparm marking searches it.
    const int a_r = cell_start(xels.be_rprm_start, xels.be_rprm_offs, c, e);
    take_values(xbes.n_rprm[t], xels.be_rprm_map + a_r, xels.be_rprm + a_r, xelu.rprm[xx], rprm[ii],
                map_rprm[ii]);
    const int a_g = cell_start(xels.be_ig_start, xels.be_ig_offs, c, e);
    take_values(xbes.n_ig[t], xels.be_ig_map + a_g, xels.be_ig + a_g, xelu.ig[xx], ig[ii],
                map_ig[ii]);
    ++n;
  }
}

// Each block lists its inputs first and its outputs after them, so the two counts are enough to
// cut its variable row. The name line for a doubly driven variable is passed only when
// xelu_var_name is set.
void xbeu_class::split_directions(const xbes_class& xbes, const xelu_class& xelu) {
  std::vector<int> n_in, n_out;
  for (int t : i_xbes) {
    n_in.push_back(xbes.nipvr[t]);
    n_out.push_back(xbes.nopvr[t]);
  }
  const two_driver_report report = {"An xvar is assigned as an",
                                    "   output var for two basic elements!",
                                    "   xbeu_var = ", "   opvr_xbeu[xbeu_var] = "};
  const auto element = [&](int i) {
    const int e = i_xelu[sz(i)];
    return e >= 0 && sz(e) < xelu.name.size() ? xelu.name[sz(e)] : std::string();
  };
  const auto name_line = [&](int v, int first, int second) {
    const int u = sz(v) < vr_to_xelu_vr.size() ? vr_to_xelu_vr[sz(v)] : -1;
    return "   x variable " + (u >= 0 ? xelu_var_name(u) : std::string("(internal)")) +
           " is driven by " + element(first) + " and " + element(second);
  };
  ::split_directions(
      n_vr, vr, n_in, n_out, ip_ipvr1d, ip_opvr1d, ipvr1d, opvr1d, n_ttlipvr, n_ttlopvr, report,
      xelu_var_name ? std::function<std::string(int, int, int)>(name_line) : nullptr);
}

void xbeu_class::list_readers(const xbes_class& xbes) {
  std::vector<int> n_in;
  for (int t : i_xbes) n_in.push_back(xbes.nipvr[t]);
  ::list_readers(n_vr, vr, n_in, ip_rd1d, rd1d);
  n_ttlrd = static_cast<int>(rd1d.size());
}

// Nodes are the first ncctnd variables of a block. They are flagged over all blocks first and
// numbered afterwards in variable order: flags 0, 1, 0, 1 give i_cctvr -1, 0, -1, 1.
void xbeu_class::mark_circuit_variables(const xbes_class& xbes) {
  flag_cctvr.assign(sz(n_vr), 0);
  i_cctvr.assign(sz(n_vr), -1);
  for (size_t i = 0; i < sz(n); ++i) {
    const int t = i_xbes[i];
    // A node stays a node when a later block reads it as a plain input.
    for (int k = 0; k < xbes.ncctnd[t]; ++k) flag_cctvr[sz(vr[i][sz(k)])] = 1;
  }
  int count = 0;
  for (size_t v = 0; v < sz(n_vr); ++v)
    if (flag_cctvr[v] == 1) i_cctvr[v] = count++;
}

// True for a block without inputs, as the loop then has nothing to refute it.
bool xbeu_class::inputs_known(const xbes_class& xbes, int i) const {
  const size_t ii = sz(i);
  for (int k = 0; k < xbes.nipvr[i_xbes[ii]]; ++k)
    if (flag_known[sz(vr[ii][sz(k)])] == 0) return false;
  return true;
}

void xbeu_class::order_evaluation(const xbes_class& xbes) {
  flag_known.assign(sz(n_vr), 0);
  n_pass = 0;
  pass_n_beu.clear();
  pass_beu.clear();
  // Assumed until the ordering succeeds, so each early return below leaves the flag at 1 and
  // n_pass at 0.
  flag_x_algebraic_loop = 1;
  if (flag_cct == 1) return;

  auto outputs_known = [&](int i) {
    const size_t ii = sz(i);
    const int t = i_xbes[ii];
    for (int k = xbes.nipvr[t]; k < xbes.nipvr[t] + xbes.nopvr[t]; ++k)
      flag_known[sz(vr[ii][sz(k)])] = 1;
  };
  auto is_eval = [&](int i) {
    const int t = i_xbes[sz(i)];
    return xbes.evaluate[t] == 1 && xbes.flag_no_in[t] == 0;
  };
  // Outputs of integrators, delays and sources count as known before the first pass. This lets a
  // feedback loop that runs through an integrator or a delay be ordered.
  for (int i = 0; i < n; ++i)
    if (xbes.integrate[i_xbes[sz(i)]] == 1) outputs_known(i);
  for (int i = 0; i < n; ++i)
    if (xbes.delay[i_xbes[sz(i)]] == 1) outputs_known(i);
  for (int i = 0; i < n; ++i)
    if (xbes.evaluate[i_xbes[sz(i)]] == 1 && !is_eval(i)) outputs_known(i);

  // A block ordered in pass p makes its outputs known only for pass p + 1,
  // so the blocks of one pass never depend on each other.
  bool complete = false;
  int n_ordered_pass = 0;
  // If block A reads an integrator output and block B reads A, A lands in pass 0 and B in pass 1,
  // giving two passes. With no block to order, the first round completes at once and the count
  // stays 0.
  for (int p = 0; p < max_passes && !complete; ++p) {
    for (int i = 0; i < n; ++i) {
      if (!is_eval(i) || flag_ordered[sz(i)] == 1 || !inputs_known(xbes, i)) continue;
      flag_ordered[sz(i)] = 1;
      pass_of[sz(i)] = p;
      n_ordered_pass = p + 1;
    }
    complete = true;
    for (int i = 0; i < n; ++i) {
      if (!is_eval(i)) continue;
      if (flag_ordered[sz(i)] == 1)
        outputs_known(i);
      else
        complete = false;
    }
  }
  // Blocks that feed each other without a state between them end here. The run goes on, but
  // pass_of may hold a partial order, so readers should go by the flag or n_pass.
  if (!complete) {
    std::cout << "xbeu_class: ordering failed even after" << '\n';
    std::cout << "  completing " << max_passes << " passes." << '\n';
    std::cout << "  Algebraic loop?" << '\n';
    return;
  }
  // Checked after the passes, when the outputs of all ordered blocks are known; an input still
  // unknown is then set by no block.
  if (!state_inputs_known(xbes)) return;

  n_pass = n_ordered_pass;
  pass_beu.assign(sz(n_pass), {});
  // Integrators, delays and sources keep pass_of at -1 and so appear in no pass list.
  for (int i = 0; i < n; ++i)
    if (pass_of[sz(i)] >= 0) pass_beu[sz(pass_of[sz(i)])].push_back(i);
  for (const std::vector<int>& p : pass_beu) pass_n_beu.push_back(static_cast<int>(p.size()));
  flag_x_algebraic_loop = 0;
}

// Goes through the integrators first and then the delays, and stops at the first input that is not
// known.
bool xbeu_class::state_inputs_known(const xbes_class& xbes) {
  for (int pick = 0; pick < 2; ++pick) {
    for (int i = 0; i < n; ++i) {
      const size_t ii = sz(i);
      const int t = i_xbes[ii];
      if ((pick == 0 ? xbes.integrate[t] : xbes.delay[t]) != 1) continue;
      for (int k = 0; k < xbes.nipvr[t]; ++k) {
        const int v = vr[ii][sz(k)];
        if (flag_known[sz(v)] == 1) continue;
        print_input_warning(pick == 0 ? "an integrator type" : "a delay type", v);
        return false;
      }
    }
  }
  return true;
}

void xbeu_class::func_jac_1(xbes_class* xbes) {
  size_functions(i_xbes, {xbes->n_funch, xbes->fhvar_base, xbes->fhvar_offs, xbes->var_flag},
                 {IGL_XVR, IGL_XAUX, IGL_XCUR, IGL_XBEV}, "xbeu_class", ip_fh, n_ttlfh, n_ttlfhvar,
                 ip_fhvar);
  // Unlike f and fg, which count_and_allocate sizes, fh gets its length from the total that
  // size_functions returns.
  fh.assign(sz(n_ttlfh), 0.0);
}
