// Control element instances: registration, the gelement statement, packing.
#include "gelu_class.h"

#include <iostream>

#include "enum1.h"
#include "gme_parts.h"
#include "halt.h"
#include "ragged.h"
#include "words.h"

// Sizes the storage for control element instances, fills one instance from its statement, then
// packs the parameters into flat arrays. The member n ties the steps together: registration counts
// it up from 0, reading uses it as the index of the instance to fill without advancing it, and
// packing takes it as the instance count. Registration gives each instance its row lengths but
// leaves i_gels at 0; the reading step stores the entry, which packing needs to find those lengths
// again.
void gelu_class::allocate_1(int n_given, circuit_file& cf, const gels_class& gels,
                            const gmes_class* gmes) {
  const size_t m = static_cast<size_t>(n_given > 0 ? n_given : 0);
  i_gels.assign(m, 0);
  ip_gbeu.assign(m + 1, 0);
  ip_gbau.assign(m + 1, 0);
  ip_rprm_gbeu.assign(m + 1, 0);
  flag_gmeu.assign(m, F);
  flag_gelement.assign(m, F);
  compute_acp.assign(m, 0);
  write_parms.assign(m, 0);
  flag_rprm_changed.assign(m, -1);
  // These share one type, a vector of integer rows, so one list can hold their addresses; the rows
  // of other types are assigned separately below.
  for (auto* v : {&iprm, &i_gprm_rprm, &i_gprm_iprm, &rprm_named, &vr, &xvr, &i_bias, &i_gmeu_iprm,
                  &j_gmeu_iprm, &i_gmeu_rprm, &j_gmeu_rprm})
    v->assign(m, {});
  sprm.assign(m, string_slots());
  rprm.assign(m, {});
  sv.assign(m, {});
  ig.assign(m, {});
  name.assign(m, std::string());
  n = 0;

  // Runs before each registration because the arrays have just n_given rows; with n_given 2, a
  // third instance halts here instead of writing to row 2.
  auto room = [&]() {
    if (n >= n_given) {
      std::cout << "gelu_class::allocate_1: more instances than the " << n_given
                << " counted. Halting..." << '\n';
      halt_run();
    }
  };

  element_stmt s;
  for (int i = cf.n_begin_cct + 1; i < cf.n_end_cct; ++i) {
    if (cf.file_find_string_2a(i, "gelement") == 1) {
      s.read(cf, i);
      const int p = s.find_required("type", "gelu_class: type not found. Halting..");
      const std::string type = s.value_after(p);
      // Skipped before a slot is taken, just as set_values_1 returns early for this type, so n
      // does not count it.
      if (type == "connector_g") continue;
      const int e = library_entry(gels.gels_name, gels.gels_name_offs, gels.n, type,
                                  "gelu_class: gels_name not found");
      room();
      const int q = s.find_any("name");
      name[static_cast<size_t>(n)] = q >= 0 ? s.value_after(q) : std::string();
      allocate_arrays_1(e, gels);
      ++n;
    } else if (cf.file_find_string_2a(i, "gmelement") == 1) {
      s.read(cf, i);
      // Each part takes its own slot, in the order returned; its name stays empty here.
      for (int e : gme_gce_parts(s, gmes, "gelu_class")) {
        room();
        allocate_arrays_1(e, gels);
        ++n;
      }
    }
  }
}

// Gives the rows of instance n their lengths for entry e. This must precede set_values_1, which
// writes through pointers to these rows.
void gelu_class::allocate_arrays_1(int e, const gels_class& gels) {
  const size_t i = static_cast<size_t>(n);
  size_param_rows(*this, i, gels, e);
  rprm_named[i] = sized_row(gels.n_rprm[e], 0);
  sv[i] = sized_row(gels.n_sv[e], 0.0);
  ig[i] = sized_row(gels.n_ig[e], 0.0);
  vr[i] = sized_row(gels.n_vr[e], -1);
  xvr[i] = sized_row(gels.n_xvr[e], -1);
  i_bias[i] = sized_row(gels.n_bias[e], -1);
  size_gme_links(*this, i, gels, e);
}

void gelu_class::set_values_1(int line, circuit_file& cf, const gels_class& gels,
                              const gcem_class& gcem, ov_class& ov, const gprm_class& gprm,
                              const terminal_names& vr_names, const terminal_names& xvr_names) {
  element_stmt s;
  s.read(cf, line);
  const size_t i = static_cast<size_t>(n);

  const int p = s.find_required("type", "gelu_class: type not found. Halting..");
  const std::string type = s.value_after(p);
  if (type == "connector_g") return;
  // The type pair is ticked only now, since value_after reads without ticking.
  s.take(p);
  const int e = library_entry(gels.gels_name, gels.gels_name_offs, gels.n, type,
                              "gelu_class: gels_name not found");
  i_gels[i] = e;
  compute_acp[i] = 1;
  write_parms[i] = 1;

  const int q = s.find_any("name");
  if (q >= 0) {
    name[i] = s.take(q);
    stmt_bind_outputs(ov, name[i], n, true, {}, IGL_RPARMG, rprm_table(gels), e, gels.n_rprm[e]);
  }

  s.yes_no("compute_acp", compute_acp, n);
  s.yes_no("write_parms", write_parms, n);

  // A running sum, so instances must be filled in ascending order: be_nrprm of 2 then 3 gives 0,
  // 2, 5.
  ip_rprm_gbeu[i + 1] = ip_rprm_gbeu[i] + gels.be_nrprm[e];

  s.nodes({gels.vr_name, gels.vr_name_start, gels.vr_name_offs}, e, gels.n_vr[e], vr_names, vr[i]);
  s.nodes({gels.xvr_name, gels.xvr_name_start, gels.xvr_name_offs}, e, gels.n_xvr[e], xvr_names,
          xvr[i]);

  // Parameter values: defaults, then a model file or a named model, then
  // the statement's own pairs.
  const int n_plain = gels.n_rprm_plain[e];
  const param_kind<int> ki(iprm_table(gels), gels.n_iprm[e], gels.iprm, gels.iprm_start, &gcem.iprm,
                           iprm[i].data(), i_gprm_iprm[i].data());
  const string_kind ks(sprm_table(gels), gels.n_sprm[e], gels.sprm, gels.sprm_start, &gcem.sprm,
                       &sprm[i]);
  // The count stops at the given parameters, so a pair naming a derived one is not consumed as a
  // real parameter.
  const param_kind<double> kr(rprm_table(gels), n_plain, gels.rprm, gels.rprm_start, &gcem.rprm,
                              rprm[i].data(), i_gprm_rprm[i].data());
  // With null links, a greal named as a start-up value supplies its value but its index is not
  // kept; the initial guesses work alike.
  const param_kind<double> kv(sv_table(gels), gels.n_sv[e], gels.sv, gels.sv_start, &gcem.sv,
                              sv[i].data(), nullptr);
  const param_kind<double> kg(ig_table(gels), gels.n_ig[e], gels.ig, gels.ig_start, &gcem.ig,
                              ig[i].data(), nullptr);
  const model_choice models = {"gelu",    "gmodel",    false,          type,
                               gcem.name, gcem.i_gels, gels.gels_name, gels.gels_name_offs,
                               cf.inputs};
  rprm_named[i] = stmt_named(s, rprm_table(gels), e, n_plain);
  // Pads the derived parameters with 0: with 3 given and 5 in all, marks 1, 0, 1 become 1, 0, 1,
  // 0, 0.
  rprm_named[i].resize(static_cast<size_t>(gels.n_rprm[e]), 0);
  stmt_param_values(s, e, models, gprm, ki, ks, kr, kv, kg);

  // Must follow the parameter values, from which the derived ones are computed.
  eval_entry_derived(rprm[i].data(), gels, e, "gelu", line);

  // Comes last because the steps above tick the words they consume; a leftover word halts.
  s.check_ticks("gelu:set_values_1", statement_label("gelement", name[i], type));
}

void gelu_class::convert_2d_to_1d_1(const gels_class& gels) {
  pack_params(*this, gels, i_gels);
  // Bias counts 1, 0, 2 give starts 0, 1, 1, 3, so bias1d gets 3 zeros.
  running_starts(ip_bias1d, n, i_gels, gels.n_bias);
  bias1d.assign(static_cast<size_t>(ip_bias1d.back()), 0.0);
}
