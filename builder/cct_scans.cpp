// Circuit-wide scans of the numbered circuit: interface counts, mode flags,
// instance lists, cross-network position maps and value copies.
#include <iostream>
#include <string>
#include <vector>

#include "cct_class.h"
#include "dbes_class.h"
#include "dbeu_class.h"
#include "ebes_class.h"
#include "ebeu_class.h"
#include "expansion_helpers.h"
#include "gbac_class.h"
#include "gbau_class.h"
#include "gbes_class.h"
#include "gbeu_class.h"
#include "halt.h"
#include "xbac_class.h"
#include "xbau_class.h"
#include "xbes_class.h"
#include "xbeu_class.h"

namespace {

// Instances (by their templates) whose template count is above 0.
int count_with(const std::vector<int>& templates, const int* count) {
  // The result counts instances, not the template counts themselves: templates {2, 2, 5} with
  // count[2] = 3 and count[5] = 0 give 2.
  int n = 0;
  for (int t : templates)
    if (count[t] > 0) ++n;
  return n;
}

// 1 when some instance's template has the property.
int any_with(const std::vector<int>& templates, const int* property) {
  // The value 1 alone counts as having the property, and an empty instance list gives 0.
  for (int t : templates)
    if (property[t] == 1) return 1;
  return 0;
}

// The instances whose template has the property, in increasing order,
// into list (allocated with one entry per instance) and its length.
int list_with(const std::vector<int>& templates, const int* property, std::vector<int>& list,
              int& n_list) {
  // Refilling with -1 removes the entries of an earlier call, so the slots from n_list on read -1.
  // Templates {4, 7, 4} with the property on template 4 alone give list {0, 2, -1} and n_list 2.
  list.assign(templates.size(), -1);
  n_list = 0;
  for (size_t i = 0; i < templates.size(); ++i)
    if (property[templates[i]] == 1) list[sz(n_list++)] = static_cast<int>(i);
  return n_list > 0 ? 1 : 0;
}

// map[to_beu[flat[p]]] = p over the flat positions of every instance's run
// (the instance's first `count` entries from ip[i]); references without a
// basic-element number are skipped.
void map_positions(const std::vector<int>& templates, const int* count, const std::vector<int>& ip,
                   const std::vector<int>& flat, const std::vector<int>& to_beu,
                   std::vector<int>& map) {
  // Positions are visited in instance order and each hit overwrites the entry, so a variable that
  // stands at several positions keeps the one visited last. Entries that no position reaches keep
  // what the caller put there.
  for (size_t i = 0; i < templates.size(); ++i) {
    for (int k = 0; k < count[templates[i]]; ++k) {
      const int p = ip[i] + k;
      const int v = flat[sz(p)];
      // The order of the tests matters: the sign of v is checked before it is turned into an
      // unsigned index, and the range before to_beu is read.
      if (v < 0 || sz(v) >= to_beu.size() || to_beu[sz(v)] < 0) continue;
      if (sz(to_beu[sz(v)]) < map.size()) map[sz(to_beu[sz(v)])] = p;
    }
  }
}

// Per variable, the positions of the flat list where it stands.
void variable_runs(int n_vr, const std::vector<int>& flat, std::vector<int>& ip,
                   std::vector<int>& runs) {
  // The positions of variable v are runs[ip[v]] up to runs[ip[v + 1] - 1]. With n_vr = 2 and flat
  // {1, 0, 1}, runs becomes {1, 0, 2} and ip {0, 1, 3}. A variable that does not occur gets an
  // empty run, because two neighbouring offsets are then equal.
  ip.assign(sz(n_vr) + 1, 0);
  runs.clear();
  for (int v = 0; v < n_vr; ++v) {
    for (size_t p = 0; p < flat.size(); ++p)
      if (flat[p] == v) runs.push_back(static_cast<int>(p));
    ip[sz(v) + 1] = static_cast<int>(runs.size());
  }
}

}  // namespace

// Counts the electrical instances with digital nodes and derives the circuit mode from whether
// electrical and digital instances exist. The mode flags are cleared first, so that one of the
// three ends up set.
void cct_class::find_n_dac(ebes_class* ebes, ebeu_class* ebeu, dbeu_class* dbeu, gbeu_class* gbeu) {
  n_dac = count_with(ebeu->i_ebes, ebes->n_dgtl);
  flag_dac = n_dac > 0;
  flag_pure_dgtl = flag_pure_anlg = flag_mixed_ad = 0;
  const int e = ebeu->n, d = dbeu->n;
  if (e > 0 && d > 0) {
    flag_mixed_ad = flag_dgtl = flag_anlg = 1;
  } else if (d == 0) {
    // Decided by the absence of digital instances alone, so a circuit made up only of general
    // elements, or an empty one, also counts as purely analog.
    flag_pure_anlg = 1;
    flag_dgtl = 0;
    flag_anlg = 1;
  } else {
    // Reached with digital instances and no electrical ones. General elements are not part of the
    // test that chose this branch, so they are checked for here.
    flag_pure_dgtl = 1;
    if (gbeu->n > 0) {
      halt_run(
          "find_n_dac: general elements are not allowed\n"
          "   in a purely digital circuit. Halting...\n");
    }
    flag_dgtl = 1;
    flag_anlg = 0;
  }
}

// An instance with several analog nodes still adds one, since the count is of instances and not of
// nodes.
void cct_class::find_n_adc(dbes_class* dbes, dbeu_class* dbeu) {
  n_adc = count_with(dbeu->i_dbes, dbes->n_anlg);
  flag_adc = n_adc > 0;
}

void cct_class::find_n_xec(ebes_class* ebes, ebeu_class* ebeu) {
  n_xec = count_with(ebeu->i_ebes, ebes->n_xvr);
}

void cct_class::find_n_xgc(gbes_class* gbes, gbeu_class* gbeu) {
  n_xgc = count_with(gbeu->i_gbes, gbes->n_xvr);
}

void cct_class::find_n_gxc(xbes_class* xbes, xbeu_class* xbeu) {
  n_gxc = count_with(xbeu->i_xbes, xbes->n_gvr);
}

// Works from the three coupling counts, so find_n_xec, find_n_xgc and find_n_gxc have to run
// first. One nonzero count is enough for mixed mode.
void cct_class::define_x_flags(xbeu_class* xbeu) {
  if (n_xec != 0 || n_xgc != 0 || n_gxc != 0) {
    flag_x_mixed = 1;
    return;
  }
  flag_x_mixed = 0;
  flag_x_only = xbeu->n > 0;
}

// Reads flag_x_mixed, so define_x_flags has to run before it. Outside mixed mode the templates are
// not examined.
void cct_class::check_xmixed(xbes_class* xbes, xbeu_class* xbeu) {
  if (flag_x_mixed != 1) return;
  for (int t : xbeu->i_xbes) {
    if (xbes->allow_xmixed[t] == 1) continue;
    // Names lie end to end in one character array and the next offset marks the end: offsets 8 and
    // 15 give a name of 7 characters starting at 8.
    const int b = xbes->xbe_names_offs[t];
    std::cout << "cct_class::check_xmixed: some xelement in" << '\n';
    std::cout << "  the circuit is not allowed in x-mixed mode." << '\n';
    std::cout << "  The element type is: "
              << std::string(xbes->xbe_names + b, sz(xbes->xbe_names_offs[t + 1] - b)) << '\n';
    std::cout << "  Halting..." << '\n';
    halt_run();
  }
}

// Loops over the template library rather than the instances, so a template sets the flag even when
// no instance uses it.
void cct_class::define_flag_x_cct(xbes_class* xbes) {
  flag_x_cct = 0;
  for (int t = 0; t < xbes->n; ++t)
    if (xbes->ncctnd[t] > 0) flag_x_cct = 1;
}

// Starts from linear and lets a single template without a constant Jacobian clear the flag, so a
// circuit without such instances counts as linear.
void cct_class::check_linear(ebes_class* ebes, gbes_class* gbes, ebeu_class* ebeu,
                             gbeu_class* gbeu) {
  flag_linear = 1;
  for (int t : ebeu->i_ebes)
    if (ebes->jac_constant[t] != 1) flag_linear = 0;
  for (int t : gbeu->i_gbes)
    if (gbes->jac_constant[t] != 1) flag_linear = 0;
}

void cct_class::check_x_linear(xbes_class* xbes, xbeu_class* xbeu) {
  flag_x_linear = 1;
  for (int t : xbeu->i_xbes)
    if (xbes->jac_constant[t] != 1) flag_x_linear = 0;
}

void cct_class::check_save_history(ebes_class* ebes, gbes_class* gbes, xbes_class* xbes,
                                   ebeu_class* ebeu, gbeu_class* gbeu, xbeu_class* xbeu) {
  // Computed first because the circuit-wide flag below includes it.
  flag_save_history_x = any_with(xbeu->i_xbes, xbes->save_history);
  flag_save_history = flag_save_history_x || any_with(ebeu->i_ebes, ebes->save_history) ||
                      any_with(gbeu->i_gbes, gbes->save_history);
}

void cct_class::check_reset(ebes_class* /*ebes*/, gbes_class* gbes, ebeu_class* /*ebeu*/,
                            gbeu_class* gbeu) {
  // The general templates alone decide this flag; the electrical arguments are not read.
  flag_reset = any_with(gbeu->i_gbes, gbes->allow_reset);
}

void cct_class::check_reset_x(xbes_class* xbes, xbeu_class* xbeu) {
  flag_reset_x = any_with(xbeu->i_xbes, xbes->reset);
}

void cct_class::check_lmtnewt(ebes_class* ebes, gbes_class* gbes, ebeu_class* ebeu,
                              gbeu_class* gbeu) {
  flag_limit_newton =
      any_with(ebeu->i_ebes, ebes->limit_newton) || any_with(gbeu->i_gbes, gbes->limit_newton);
}

void cct_class::check_modulo(gbes_class* gbes, xbes_class* xbes, gbeu_class* gbeu,
                             xbeu_class* xbeu) {
  // Each list gets its own length, and a flag is 1 exactly when that length is above 0. The lists
  // hold instance numbers, not template numbers.
  flag_modulo_g = list_with(gbeu->i_gbes, gbes->limit_modulo, modulo_g, n_modulo_g);
  flag_modulo_x = list_with(xbeu->i_xbes, xbes->limit_modulo, modulo_x, n_modulo_x);
}

void cct_class::check_setrparm(gbes_class* gbes, xbes_class* xbes, gbeu_class* gbeu,
                               xbeu_class* xbeu) {
  flag_setrparm_g = list_with(gbeu->i_gbes, gbes->set_rparm_1, setrparm_g, n_setrparm_g);
  flag_setrparm_x = list_with(xbeu->i_xbes, xbes->set_rparm_1, setrparm_x, n_setrparm_x);
}

void cct_class::check_getrparm(gbes_class* gbes, xbes_class* xbes, gbeu_class* gbeu,
                               xbeu_class* xbeu) {
  flag_getrparm_g = list_with(gbeu->i_gbes, gbes->get_rparm_1, getrparm_g, n_getrparm_g);
  flag_getrparm_x = list_with(xbeu->i_xbes, xbes->get_rparm_1, getrparm_x, n_getrparm_x);
}

void cct_class::check_pstprc(gbac_class* gbac, gbau_class* gbau) {
  flag_pstprc = any_with(gbau->i_gbac, gbac->postproc);
}

void cct_class::check_pstprc_x(xbac_class* xbac, xbau_class* xbau) {
  flag_pstprc_x = any_with(xbau->i_xbac, xbac->postproc);
}

void cct_class::form_gbeu_to_ebeu_vr(ebes_class* ebes, ebeu_class* ebeu, gbeu_class* gbeu) {
  // Every entry starts at -1, which therefore marks a general variable that no electrical instance
  // uses.
  gbeu_to_ebeu_vr.assign(sz(gbeu->n_vr), -1);
  map_positions(ebeu->i_ebes, ebes->n_vr, ebeu->ip_vr1d, ebeu->vr1d, gelu_to_gbeu, gbeu_to_ebeu_vr);
}

// Needs n_xbeu_vr and xelu_to_xbeu to be set already: the first sizes the map, the second turns
// the circuit-level numbers in xvr1d into basic-element numbers.
void cct_class::form_xbeu_to_ebeu_xvr(ebes_class* ebes, ebeu_class* ebeu) {
  xbeu_to_ebeu_xvr.resize(sz(n_xbeu_vr), -1);
  map_positions(ebeu->i_ebes, ebes->n_xvr, ebeu->ip_xvr1d, ebeu->xvr1d, xelu_to_xbeu,
                xbeu_to_ebeu_xvr);
}

void cct_class::form_xbeu_to_gbeu_xvr(gbes_class* gbes, gbeu_class* gbeu) {
  xbeu_to_gbeu_xvr.resize(sz(n_xbeu_vr), -1);
  map_positions(gbeu->i_gbes, gbes->n_xvr, gbeu->ip_xvr1d, gbeu->xvr1d, xelu_to_xbeu,
                xbeu_to_gbeu_xvr);
}

// Runs the other way round from form_xbeu_to_gbeu_xvr: the positions come from the gvr1d list of
// the x instances, and gelu_to_gbeu translates them.
void cct_class::form_gbeu_to_xbeu_gvr(xbes_class* xbes, xbeu_class* xbeu) {
  gbeu_to_xbeu_gvr.resize(sz(n_gbeu_vr), -1);
  map_positions(xbeu->i_xbes, xbes->n_gvr, xbeu->ip_gvr1d, xbeu->gvr1d, gelu_to_gbeu,
                gbeu_to_xbeu_gvr);
}

// No translation is needed here, as vr1d is compared directly with the basic-element variable
// numbers. All positions of a variable are kept, where the maps above hold just one.
void cct_class::form_gbeu_vr_to_vr1(gbeu_class* gbeu) {
  variable_runs(gbeu->n_vr, gbeu->vr1d, ip_gbeu_vr_to_vr1, gbeu_vr_to_vr1);
}

void cct_class::form_xbeu_vr_to_vr1(xbeu_class* xbeu) {
  variable_runs(xbeu->n_vr, xbeu->vr1d, ip_xbeu_vr_to_vr1, xbeu_vr_to_vr1);
}

// Carries values along the path that form_gbeu_to_ebeu_vr records, with the same skip rules. If
// ip_vr1d[i] = 4, k = 1, vr1d[5] = 2 and gelu_to_gbeu[2] = 0, then val_vr[0] receives val_vr1d[5].
// When several positions name one variable the last one visited wins, and variables without a
// position keep their value.
void cct_class::ebeu_to_gbeu_vr(ebes_class* ebes, ebeu_class* ebeu, gbeu_class* gbeu) {
  for (size_t i = 0; i < ebeu->i_ebes.size(); ++i) {
    for (int k = 0; k < ebes->n_vr[ebeu->i_ebes[i]]; ++k) {
      const size_t p = sz(ebeu->ip_vr1d[i] + k);
      const int v = ebeu->vr1d[p];
      if (v < 0 || sz(v) >= gelu_to_gbeu.size() || gelu_to_gbeu[sz(v)] < 0) continue;
      gbeu->val_vr[sz(gelu_to_gbeu[sz(v)])] = ebeu->val_vr1d[p];
    }
  }
}

// Scatters the per-position values of the range first to first + count - 1 into the per-variable
// array. A count of 0 changes nothing, and the entries of vr1d in the range must be valid indices
// of val_vr.
void cct_class::gbce_form_arrays2(gbeu_class* gbeu, int first, int count) {
  for (int k = first; k < first + count; ++k)
    gbeu->val_vr[sz(gbeu->vr1d[sz(k)])] = gbeu->val_vr1d[sz(k)];
}
