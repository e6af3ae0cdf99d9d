// X element instances: registration, the xelement statement, packing.
#include "xelu_class.h"

#include <iostream>

#include "enum1.h"
#include "halt.h"
#include "ragged.h"
#include "words.h"

namespace {

// Turns the xelement statements of the circuit block into instances, with the member n shared as
// cursor and count. allocate_1 scans the block, numbers the instances in file order and sizes
// their rows; set_values_1 then reads one statement into instance n without moving n, so its
// caller places the cursor. convert_2d_to_1d_1 packs the filled rows and needs n to be the count
// again. Both reading passes pass over the pseudo types, which take no instance number.
bool is_pseudo_type(const std::string& type) {
  return type == "connector_x" || type == "e_ground_dummy";
}

}  // namespace

// A negative n_given counts as zero. Start tables get one slot more than there are instances, so
// that the end of the last one can be stored.
void xelu_class::allocate_1(int n_given, circuit_file& cf, const xels_class& xels) {
  const size_t m = static_cast<size_t>(n_given > 0 ? n_given : 0);
  i_xels.assign(m, 0);
  ip_xbeu.assign(m + 1, 0);
  ip_xbau.assign(m + 1, 0);
  ip_rprm_xbeu.assign(m + 1, 0);
  flag_xelement.assign(m, F);
  compute_acp.assign(m, 0);
  write_parms.assign(m, 0);
  flag_rprm_changed.assign(m, -1);
  for (auto* v : {&iprm, &i_gprm_rprm, &i_gprm_iprm, &rprm_named, &vr, &gvr, &i_bias})
    v->assign(m, {});
  sprm.assign(m, string_slots());
  rprm.assign(m, {});
  ig.assign(m, {});
  name.assign(m, std::string());
  // From here n is the index being filled, which allocate_arrays_1 reads; after the scan it is the
  // number registered, which may be below n_given.
  n = 0;

  element_stmt s;
  for (int i = cf.n_begin_cct + 1; i < cf.n_end_cct; ++i) {
    if (cf.file_find_string_2a(i, "xelement") != 1) continue;
    s.read(cf, i);
    const int p = s.find_required("type", "xelu_class: type not found. Halting..");
    const std::string type = s.value_after(p);
    if (is_pseudo_type(type)) continue;
    const int e = library_entry(xels.xels_name, xels.xels_name_offs, xels.n, type,
                                "xelu_class: xels_name not found");
    // Tested before anything is stored at index n: with n_given 2, a third real instance halts
    // here instead of writing past the arrays.
    if (n >= n_given) {
      std::cout << "xelu_class::allocate_1: more instances than the " << n_given
                << " counted. Halting..." << '\n';
      halt_run();
    }
    const int q = s.find_any("name");
    name[static_cast<size_t>(n)] = q >= 0 ? s.value_after(q) : std::string();
    allocate_arrays_1(e, xels);
    ++n;
  }
}

// Sizes the rows of instance n for entry e, so n must not advance until this returns. In vr, gvr
// and i_bias, -1 stands for not yet connected.
void xelu_class::allocate_arrays_1(int e, const xels_class& xels) {
  const size_t i = static_cast<size_t>(n);
  size_param_rows(*this, i, xels, e);
  rprm_named[i] = sized_row(xels.n_rprm[e], 0);
  ig[i] = sized_row(xels.n_ig[e], 0.0);
  vr[i] = sized_row(xels.n_vr[e], -1);
  gvr[i] = sized_row(xels.n_gvr[e], -1);
  i_bias[i] = sized_row(xels.n_bias[e], -1);
}

void xelu_class::set_values_1(int line, circuit_file& cf, const xels_class& xels,
                              const xcem_class& xcem, ov_class& ov, const gprm_class& gprm,
                              const terminal_names& vr_names, const terminal_names& gvr_names) {
  element_stmt s;
  s.read(cf, line);
  const size_t i = static_cast<size_t>(n);

  const int p = s.find_required("type", "xelu_class: type not found. Halting..");
  const std::string type = s.value_after(p);
  // Leaves before any array is written, so row n stays free for the next real instance.
  if (is_pseudo_type(type)) return;
  s.take(p);
  const int e = library_entry(xels.xels_name, xels.xels_name_offs, xels.n, type,
                              "xelu_class: xels_name not found");
  i_xels[i] = e;
  compute_acp[i] = 1;
  write_parms[i] = 0;

  // X elements are never gme parts, so no output variable is bound through
  // a gme and none is skipped.
  const int q = s.find_any("name");
  // Output variables refer to an instance by name, so an unnamed one has none to bind.
  if (q >= 0) {
    name[i] = s.take(q);
    stmt_bind_outputs(ov, name[i], n, false, {}, IGL_RPARMX, rprm_table(xels), e, xels.n_rprm[e]);
  }

  s.yes_no("compute_acp", compute_acp, n);
  s.yes_no("write_parms", write_parms, n);

  // Each start builds on the one before, so statements must be read in instance order: entries
  // with be_nrprm 3 and then 5 give 0, 3, 8.
  ip_rprm_xbeu[i + 1] = ip_rprm_xbeu[i] + xels.be_nrprm[e];

  // Variables: the x ground-dummy nodes read as the x reference node.
  s.nodes({xels.vr_name, xels.vr_name_start, xels.vr_name_offs}, e, xels.n_vr[e], vr_names, vr[i],
          cf.x_ground_dummy_nodes, cf.x_refnode_name);
  s.nodes({xels.gvr_name, xels.gvr_name_start, xels.gvr_name_offs}, e, xels.n_gvr[e], gvr_names,
          gvr[i]);

  // Parameter values: defaults, then the model file or a named model, then
  // the statement's own pairs.
  const int n_plain = xels.n_rprm_plain[e];
  // This and the next three objects hold pointers into the rows of instance i, so those rows must
  // not be resized until stmt_param_values is done.
  const param_kind<int> ki(iprm_table(xels), xels.n_iprm[e], xels.iprm_val, xels.iprm_val_start,
                           &xcem.iprm, iprm[i].data(), i_gprm_iprm[i].data());
  const string_kind ks(sprm_table(xels), xels.n_sprm[e], xels.sprm_val, xels.sprm_val_start,
                       &xcem.sprm, &sprm[i]);
  const param_kind<double> kr(rprm_table(xels), n_plain, xels.rprm_val, xels.rprm_val_start,
                              &xcem.rprm, rprm[i].data(), i_gprm_rprm[i].data());
  const param_kind<double> kg(ig_table(xels), xels.n_ig[e], xels.ig_val, xels.ig_val_start,
                              &xcem.ig, ig[i].data(), nullptr);
  const model_choice models = {"xelu",    "xmodel",    true,           type,
                               xcem.name, xcem.i_xels, xels.xels_name, xels.xels_name_offs,
                               cf.inputs};
  rprm_named[i] = stmt_named(s, rprm_table(xels), e, n_plain);
  // Derived parameters cannot be named in a statement, so their marks are 0: with 5 plain of 7,
  // the last two are added here.
  rprm_named[i].resize(static_cast<size_t>(xels.n_rprm[e]), 0);
  stmt_param_values(s, e, models, gprm, ki, ks, kr, kg);

  // Runs after all given values are in place, since the derived ones are computed from them.
  eval_entry_derived(rprm[i].data(), xels, e, "xelu", line);

  // Must stay last: a word counts as consumed only once one of the steps above has taken it.
  s.check_ticks("xelu:set_values_1", statement_label("xelement", name[i], type));
}

// Row lengths are looked up through i_xels, so every instance must have been through set_values_1.
void xelu_class::convert_2d_to_1d_1(const xels_class& xels) {
  pack_params(*this, xels, i_xels);
  // The last start is the total length: instances with 2 and 3 bias values give 0, 2, 5 and a
  // bias1d of 5 zeros.
  running_starts(ip_bias1d, n, i_xels, xels.n_bias);
  bias1d.assign(static_cast<size_t>(ip_bias1d.back()), 0.0);
}
