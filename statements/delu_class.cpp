// Digital element instances: registration, the delement statement, packing.
#include "delu_class.h"

#include <iostream>

#include "enum1.h"
#include "gme_parts.h"
#include "halt.h"
#include "ragged.h"
#include "words.h"

// Registers the instances in two steps: it sizes the per-instance arrays from n_given, then walks
// the circuit block with n as the cursor, so n ends as the number of instances found. The type is
// read here to size the rows; set_values_1 reads the statement again for its values. Both must
// skip the same types, or the instance numbers of the two passes would drift apart.
void delu_class::allocate_1(int n_given, circuit_file& cf, const dels_class& dels,
                            const gmes_class* gmes) {
  const size_t m = static_cast<size_t>(n_given > 0 ? n_given : 0);
  i_dels.assign(m, 0);
  // One extra entry holds the end of the last instance's range: three instances use indices 0 to
  // 3.
  ip_dbeu.assign(m + 1, 0);
  flag_gmeu.assign(m, F);
  write_parms.assign(m, 0);
  for (auto* v : {&iprm, &sv, &ig, &i_gprm_iprm, &i_gprm_rprm, &nd, &anlg, &i_gmeu_iprm,
                  &j_gmeu_iprm, &i_gmeu_rprm, &j_gmeu_rprm})
    v->assign(m, {});
  sprm.assign(m, string_slots());
  rprm.assign(m, {});
  name.assign(m, std::string());
  n = 0;

  // Must run before row n is touched, because the arrays have n_given rows. With n_given 2, a
  // third instance arrives with n equal to 2 and halts here instead of writing past the end.
  auto room = [&]() {
    if (n >= n_given) {
      std::cout << "delu_class::allocate_1: more instances than the " << n_given
                << " counted. Halting..." << '\n';
      halt_run();
    }
  };

  element_stmt s;
  for (int i = cf.n_begin_cct + 1; i < cf.n_end_cct; ++i) {
    if (cf.file_find_string_2a(i, "delement") == 1) {
      s.read(cf, i);
      const int p = s.find_required("type", "delu_class: type not found. Halting..");
      const std::string type = s.value_after(p);
      // Skipped before room and the library lookup, so a connector takes no instance number and
      // its type needs no library entry.
      if (type == "connector_d") continue;
      const int e = library_entry(dels.dels_name, dels.dels_name_offs, dels.n, type,
                                  "delu_class: dels_name not found");
      room();
      const int q = s.find_any("name");
      name[static_cast<size_t>(n)] = q >= 0 ? s.value_after(q) : std::string();
      allocate_arrays_1(e, dels);
      ++n;
    } else if (cf.file_find_string_2a(i, "gmelement") == 1) {
      s.read(cf, i);
      // One statement may register several instances, so the room check is repeated per part.
      for (int e : gme_dce_parts(s, gmes, "delu_class")) {
        room();
        allocate_arrays_1(e, dels);
        ++n;
      }
    }
  }
}

// Sizes the rows of instance n for entry e, so it has to run before n advances. The -1 in nd and
// anlg stands for a terminal that has no node yet.
void delu_class::allocate_arrays_1(int e, const dels_class& dels) {
  const size_t i = static_cast<size_t>(n);
  size_param_rows(*this, i, dels, e);
  sv[i] = sized_row(dels.n_sv[e], 0);
  ig[i] = sized_row(dels.n_ig[e], 0);
  nd[i] = sized_row(dels.n_nd[e], -1);
  anlg[i] = sized_row(dels.n_anlg[e], -1);
  size_gme_links(*this, i, dels, e);
}

// The caller sets n to the row to fill. The rows must already have the sizes given by
// allocate_arrays_1, because the parameter kinds below hold raw pointers into them.
void delu_class::set_values_1(int line, circuit_file& cf, const dels_class& dels,
                              const dcem_class& dcem, ov_class& ov, const gprm_class& gprm,
                              const terminal_names& anlg_names, const terminal_names& nd_names) {
  element_stmt s;
  s.read(cf, line);
  const size_t i = static_cast<size_t>(n);

  const int p = s.find_required("type", "delu_class: type not found. Halting..");
  const std::string type = s.value_after(p);
  if (type == "connector_d") return;
  s.take(p);
  const int e = library_entry(dels.dels_name, dels.dels_name_offs, dels.n, type,
                              "delu_class: dels_name not found");
  i_dels[i] = e;
  write_parms[i] = 0;

  const int q = s.find_any("name");
  if (q >= 0) {
    name[i] = s.take(q);
    stmt_bind_outputs(ov, name[i], n, true, {}, IGL_RPARMD, rprm_table(dels), e, dels.n_rprm[e]);
  }

  s.yes_no("write_parms", write_parms, n);

  // Terminals: digital nodes as named, analog nodes with the ground dummies
  // read as the reference node.
  s.nodes({dels.nd_name, dels.nd_name_start, dels.nd_name_offs}, e, dels.n_nd[e], nd_names, nd[i]);
  s.nodes({dels.anlg_name, dels.anlg_name_start, dels.anlg_name_offs}, e, dels.n_anlg[e],
          anlg_names, anlg[i], cf.ground_dummy_nodes, cf.refnode_name);

  // Parameter values: defaults, then a model file or a named model, then
  // the statement's own pairs. A dce has no derived real parameters.
  const param_kind<int> ki(iprm_table(dels), dels.n_iprm[e], dels.iprm_val, dels.iprm_val_start,
                           &dcem.iprm, iprm[i].data(), i_gprm_iprm[i].data());
  const string_kind ks(sprm_table(dels), dels.n_sprm[e], dels.sprm_val, dels.sprm_val_start,
                       &dcem.sprm, &sprm[i]);
  const param_kind<double> kr(rprm_table(dels), dels.n_rprm[e], dels.rprm_val, dels.rprm_val_start,
                              &dcem.rprm, rprm[i].data(), i_gprm_rprm[i].data());
  // Start-up values and initial guesses pass a null pointer where the parameters pass their i_gprm
  // row: no link to a global parameter is kept for them.
  const param_kind<int> kv(sv_table(dels), dels.n_sv[e], dels.sv_val, dels.sv_val_start, &dcem.sv,
                           sv[i].data(), nullptr);
  const param_kind<int> kg(ig_table(dels), dels.n_ig[e], dels.ig_val, dels.ig_val_start, &dcem.ig,
                           ig[i].data(), nullptr);
  const model_choice models = {"delu",    "dmodel",    false,          type,
                               dcem.name, dcem.i_dels, dels.dels_name, dels.dels_name_offs,
                               cf.inputs};
  stmt_param_values(s, e, models, gprm, ki, ks, kr, kv, kg);

  // Has to come last, since a word counts as unused until the step that reads it has run.
  s.check_ticks("delu:set_values_1", statement_label("delement", name[i], type));
}

// Row lengths follow from i_dels, so every instance needs its entry set and n must be back at the
// full count before packing.
void delu_class::convert_2d_to_1d_1(const dels_class& dels) {
  pack_params(*this, dels, i_dels);
}
