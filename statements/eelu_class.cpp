// Electrical element instances: registration, the eelement statement, packing.
#include "eelu_class.h"

#include <iostream>
#include <string>
#include <vector>

#include "element_helpers.h"
#include "enum1.h"
#include "gme_parts.h"
#include "halt.h"
#include "heelu_class.h"
#include "ragged.h"
#include "words.h"

namespace {

// A control variable exists only where a control block names it: an
// electrical element's control variable (a meter's output, a machine's
// speed) that no gelement reads or drives is no variable of the circuit.
// The name lookup would halt pointing at the element's line alone; its
// message here is followed by why.
void check_control_vars(const element_stmt& s, name_table t, int row, int count,
                        const word_index& names) {
  // Only looks at the words and leaves them unconsumed, so the s.nodes call that follows can still
  // take the pair. It has to run before that call, whose own halt would come without the
  // explanation.
  for (int k = 0; k < count; ++k) {
    // The offset difference is the word's length, and the extra byte is for the terminator:
    // offsets 4 and 9 give a buffer of 6.
    std::vector<char> keyword(static_cast<size_t>(t.offs[row][k + 1] - t.offs[row][k]) + 1);
    extract_2D_chr_1(t.chars, t.start, t.offs, row, k, keyword.data());
    const int p = s.find_odd(keyword.data());
    // A missing keyword, or one with no value after it, is left for s.nodes to deal with.
    if (p < 0 || p + 1 >= s.n_words) continue;
    const std::string v = s.word(p + 1);
    if (names.first(v.c_str()) >= 0) continue;
    std::cout << "assign_elu_nodes: string <" << v << "> not found." << '\n'
              << "   Check this line:" << '\n';
    write_line_1(CCT_FILE_NAME, s.line);
    std::cout << "   Halting..." << '\n'
              << "   " << v << " is a control variable that no control block names:" << '\n'
              << "   a control variable exists only if a gelement reads or drives it." << '\n';
    halt_run();
  }
}

// Independent nodes of one kind (DC or AC): keyword at an odd position,
// value a net name (ground-dummy nodes read as the reference node).
void independent_nodes(element_stmt& s, name_table t, int e, int count, const circuit_file& cf,
                       const terminal_names& nd, std::vector<int>& out) {
  for (int k = 0; k < count; ++k) {
    const std::string key = table_row_word(t.chars, t.start, t.offs, e, k);
    // Word 0 is the statement keyword and pairs follow, so keywords sit at positions 1, 3, 5 and
    // values at 2, 4, 6. Searching odd positions keeps a net that happens to be called like the
    // keyword from being mistaken for it.
    const int p = s.find_odd(key);
    if (p < 0) stmt_halt_not_found("set_values_1 (eelu): ", key, s.line);
    std::string node = s.take(p);
    // The dummy is replaced before the lookup, so the index found is that of the reference node.
    if (find_name(cf.ground_dummy_nodes, node) >= 0) node = cf.refnode_name;
    truefalse found = F;
    int m = -1;
    find_word_6(nd.names, node.c_str(), found, m);
    if (found != T) stmt_halt_not_found("set_values_1 (eelu): ", node, s.line);
    // Stores the number kept for the name, not its position m in the name list; the two may
    // differ.
    out[static_cast<size_t>(k)] = nd.numbers[m];
  }
}

// Independent branches: the value names an instance of this record.
void independent_branches(element_stmt& s, name_table t, int e, int count,
                          const std::vector<std::string>& names, int n_eelu,
                          std::vector<int>& out) {
  for (int k = 0; k < count; ++k) {
    const std::string key = table_row_word(t.chars, t.start, t.offs, e, k);
    const int p = s.find_odd(key);
    if (p < 0) stmt_halt_not_found("set_values_1 (eelu): ", key, s.line);
    const std::string inst = s.take(p);
    int m = -1;
    // The first instance of a name wins. The names come from allocate_1, which registers the whole
    // circuit block beforehand, so a branch may refer to an element whose statement comes later.
    // The size test keeps the scan inside the list if n_eelu is larger.
    for (int i = 0; i < n_eelu && i < static_cast<int>(names.size()); ++i) {
      if (names[static_cast<size_t>(i)] == inst) {
        m = i;
        break;
      }
    }
    if (m < 0) {
      // The note must stay in scope until the halt call, so it is a named object and not a
      // temporary.
      const halt_note_scope note(s.value_note(key));
      stmt_halt_not_found("set_values_1 (eelu): ", inst, s.line);
    }
    out[static_cast<size_t>(k)] = m;
  }
}

// Types that make no instance. allocate_1 and set_values_1 both ask here, which keeps their
// instance numbering in step.
bool is_pseudo_type(const std::string& type) {
  return type == "connector_e" || type == "ground_dummy";
}

}  // namespace

// Registers the instances: sizes the per-instance arrays from n_given, then scans the circuit
// block in order, with n as the cursor and, at the end, the number registered. Names are stored in
// this pass because independent_branches later searches them for the whole circuit.
void eelu_class::allocate_1(int n_given, circuit_file& cf, const eels_class& eels,
                            const gmes_class* gmes) {
  n = n_given;
  const size_t m = static_cast<size_t>(n_given > 0 ? n_given : 0);
  i_eels.assign(m, 0);
  // The start tables have one entry more than there are instances, and entry 0 stays 0 as the base
  // of the running sums.
  ip_ebeu.assign(m + 1, 0);
  ip_ebau.assign(m + 1, 0);
  ip_rprm_ebeu.assign(m + 1, 0);
  flag_gmeu.assign(m, F);
  flag_eelement.assign(m, F);
  compute_acp.assign(m, 0);
  write_parms.assign(m, 0);
  compute_noisep.assign(m, 0);
  flag_rprm_changed.assign(m, -1);
  for (auto* v : {&iprm, &i_gprm_rprm, &i_gprm_iprm, &nd, &in, &ib, &dgtl, &vr, &xvr, &inac, &ibac,
                  &i_gmeu_iprm, &j_gmeu_iprm, &i_gmeu_rprm, &j_gmeu_rprm})
    v->assign(m, {});
  sprm.assign(m, string_slots());
  rprm.assign(m, {});
  // Start-up values and initial guesses are real numbers here, so they cannot join the loop over
  // the integer tables above.
  sv.assign(m, {});
  ig.assign(m, {});
  name.assign(m, std::string());
  n = 0;

  auto room = [&](const char* what) {
    // The builder's count must cover every instance registered here.
    if (n >= n_given) {
      std::cout << "eelu_class::allocate_1: more instances than the " << n_given << " counted ("
                << what << "). Halting..." << '\n';
      halt_run();
    }
  };

  element_stmt s;
  for (int i = cf.n_begin_cct + 1; i < cf.n_end_cct; ++i) {
    if (cf.file_find_string_2a(i, "eelement") == 1) {
      s.read(cf, i);
      const int p = s.find_required("type", "eelu_class: type not found. Halting..");
      const std::string type = s.value_after(p);
      if (is_pseudo_type(type)) continue;
      const int e = library_entry(eels.eels_name, eels.eels_name_offs, eels.n, type,
                                  "eelu_class: eels_name not found (1)");
      // Checked before name[n] is written, since the arrays end at n_given rows.
      room("eelement");
      const int q = s.find_any("name");
      name[static_cast<size_t>(n)] = q >= 0 ? s.value_after(q) : std::string();
      allocate_arrays_1(e, eels);
      ++n;
    } else if (cf.file_find_string_2a(i, "gmelement") == 1) {
      s.read(cf, i);
      const std::vector<int> parts = gme_ece_parts(s, gmes, "eelu_class");
      for (int e : parts) {
        // Repeated per part: with n_given 5 and n at 4, a gmelement of two parts registers the
        // first and halts on the second.
        room("gmelement");
        // Parts have no name, so an independent branch that names an instance does not find them.
        name[static_cast<size_t>(n)].clear();
        allocate_arrays_1(e, eels);
        ++n;
      }
    }
  }
}

// Works on row n, so the caller advances n only afterwards. Node, branch and variable rows start
// at -1, meaning not yet assigned; set_values_1 overwrites them for element statements.
void eelu_class::allocate_arrays_1(int e, const eels_class& eels) {
  const size_t i = static_cast<size_t>(n);
  size_param_rows(*this, i, eels, e);
  sv[i] = sized_row(eels.n_sv[e], 0.0);
  ig[i] = sized_row(eels.n_ig[e], 0.0);
  nd[i] = sized_row(eels.n_nd[e], -1);
  in[i] = sized_row(eels.n_in[e], -1);
  ib[i] = sized_row(eels.n_ib[e], -1);
  dgtl[i] = sized_row(eels.n_dgtl[e], -1);
  vr[i] = sized_row(eels.n_vr[e], -1);
  xvr[i] = sized_row(eels.n_xvr[e], -1);
  inac[i] = sized_row(eels.n_inac[e], -1);
  ibac[i] = sized_row(eels.n_ibac[e], -1);
  size_gme_links(*this, i, eels, e);
}

// Reads one statement into row n, which the caller selects; n_eelu is passed separately because n
// is not the instance count during this pass. Rows must be filled in rising order, since the start
// in ip_rprm_ebeu for the next instance is added to this one's: entries with 3 and 2 basic-element
// parameters give 0, 3, 5.
void eelu_class::set_values_1(int line, int n_eelu, circuit_file& cf, const eels_class& eels,
                              const ecem_class& ecem, ov_class& ov, const gprm_class& gprm,
                              const terminal_names& nd_names, const terminal_names& dgtl_names,
                              const terminal_names& vr_names, const terminal_names& xvr_names) {
  element_stmt s;
  s.read(cf, line);
  const size_t i = static_cast<size_t>(n);

  // 2. Type.
  const int p = s.find_required("type", "eelu_class: type not found. Halting..");
  const std::string type = s.value_after(p);
  // Returns before anything is stored, so row n stays free for the next real element.
  if (is_pseudo_type(type)) return;
  s.take(p);
  const int e = library_entry(eels.eels_name, eels.eels_name_offs, eels.n, type,
                              "eelu_class: eels_name not found (2)");
  i_eels[i] = e;
  // These defaults must be set before the yes_no calls below, which would otherwise have their
  // result overwritten. They replace the zeros from allocate_1 for the two compute switches.
  compute_acp[i] = 1;
  write_parms[i] = 0;
  compute_noisep[i] = 1;

  // 3. Name and the output variables that name the instance.
  const int q = s.find_any("name");
  // Without a name no output variable is bound to the instance, and the name stays as allocate_1
  // left it.
  if (q >= 0) {
    name[i] = s.take(q);
    // The parameter record keeps the name in a slot of fixed size: a name
    // too long for it halts here, where the statement's line is known.
    if (name[i].size() >= sizeof(heelu_class::name)) {
      const halt_note_scope note(s.statement_note());
      halt_copy_too_long(name[i].c_str(), static_cast<int>(sizeof(heelu_class::name)),
                         "an element name");
    }
    stmt_bind_outputs(ov, name[i], n, true,
                      {{"pwr_elec", IGL_PWR_ELEC}, {"pwr_elec_ac", IGL_PWR_ELEC_AC}}, IGL_RPARME,
                      rprm_table(eels), e, eels.n_rprm[e]);
  }

  // 4. Switches.
  s.yes_no("compute_acp", compute_acp, n);
  s.yes_no("compute_noisep", compute_noisep, n);
  s.yes_no("write_parms", write_parms, n);

  // 5. Where the instance's basic-element real parameters begin.
  ip_rprm_ebeu[i + 1] = ip_rprm_ebeu[i] + eels.be_nrprm[e];

  // 6. Terminals.
  s.nodes({eels.nd_name, eels.nd_name_start, eels.nd_name_offs}, e, eels.n_nd[e], nd_names, nd[i],
          cf.ground_dummy_nodes, cf.refnode_name);
  s.nodes({eels.dgtl_name, eels.dgtl_name_start, eels.dgtl_name_offs}, e, eels.n_dgtl[e],
          dgtl_names, dgtl[i]);
  // Runs ahead of s.nodes for the same keywords, so that an unknown control variable is reported
  // together with its reason.
  check_control_vars(s, {eels.vr_name, eels.vr_name_start, eels.vr_name_offs}, e, eels.n_vr[e],
                     vr_names.names);
  s.nodes({eels.vr_name, eels.vr_name_start, eels.vr_name_offs}, e, eels.n_vr[e], vr_names, vr[i]);
  s.nodes({eels.xvr_name, eels.xvr_name_start, eels.xvr_name_offs}, e, eels.n_xvr[e], xvr_names,
          xvr[i]);
  independent_nodes(s, {eels.in_name, eels.in_name_start, eels.in_name_offs}, e, eels.n_in[e], cf,
                    nd_names, in[i]);
  // Passes the name table of all instances, not just those read so far.
  independent_branches(s, {eels.ib_name, eels.ib_name_start, eels.ib_name_offs}, e, eels.n_ib[e],
                       name, n_eelu, ib[i]);
  independent_nodes(s, {eels.inac_name, eels.inac_name_start, eels.inac_name_offs}, e,
                    eels.n_inac[e], cf, nd_names, inac[i]);
  independent_branches(s, {eels.ibac_name, eels.ibac_name_start, eels.ibac_name_offs}, e,
                       eels.n_ibac[e], name, n_eelu, ibac[i]);

  // 7 - 9. Parameter values: defaults, then a model file or a named model,
  // then the statement's own pairs.
  const int n_plain = eels.n_rprm_plain[e];
  const param_kind<int> ki(iprm_table(eels), eels.n_iprm[e], eels.iprm_val, eels.iprm_val_start,
                           &ecem.iprm, iprm[i].data(), i_gprm_iprm[i].data());
  const string_kind ks(sprm_table(eels), eels.n_sprm[e], eels.sprm_val, eels.sprm_val_start,
                       &ecem.sprm, &sprm[i]);
  // Only the first n_plain entries of the row are read from defaults, model and statement; the
  // derived ones are computed after stmt_param_values. The output binding above uses the full
  // n_rprm, so derived parameters can be output too.
  const param_kind<double> kr(rprm_table(eels), n_plain, eels.rprm_val, eels.rprm_val_start,
                              &ecem.rprm, rprm[i].data(), i_gprm_rprm[i].data());
  const param_kind<double> kv(sv_table(eels), eels.n_sv[e], eels.sv_val, eels.sv_val_start,
                              &ecem.sv, sv[i].data(), nullptr);
  const param_kind<double> kg(ig_table(eels), eels.n_ig[e], eels.ig_val, eels.ig_val_start,
                              &ecem.ig, ig[i].data(), nullptr);
  const model_choice models = {"eelu",    "emodel",    false,          type,
                               ecem.name, ecem.i_eels, eels.eels_name, eels.eels_name_offs,
                               cf.inputs};
  // Must finish before eval_entry_derived, which computes from the final given values in the same
  // row.
  stmt_param_values(s, e, models, gprm, ki, ks, kr, kv, kg);

  // 10. Derived real parameters.
  eval_entry_derived(rprm[i].data(), eels, e, "eelu", line);

  // 11. Every word used.
  s.check_ticks("eelu:set_values_1", statement_label("eelement", name[i], type));
}

// Needs n at the full instance count and i_eels filled, since the row lengths come from the
// entries. Each start table is a running sum whose last element is the total: instances with 2, 0
// and 1 control variables give 0, 2, 2, 3, so vr1d gets 3 elements.
void eelu_class::convert_2d_to_1d_1(const eels_class& eels) {
  pack_params(*this, eels, i_eels);
  running_starts(ip_bias1d, n, i_eels, eels.n_bias);
  running_starts(ip_vr1d, n, i_eels, eels.n_vr);
  running_starts(ip_xvr1d, n, i_eels, eels.n_xvr);
  running_starts(ip_aux_ebeu, n, i_eels, eels.be_naux);
  bias1d.assign(static_cast<size_t>(ip_bias1d.back()), 0.0);
  vr1d.assign(static_cast<size_t>(ip_vr1d.back()), 0);
  // Shares the starts of vr1d, so a variable's value and its number sit at the same index.
  vrval1d.assign(static_cast<size_t>(ip_vr1d.back()), 0.0);
  xvr1d.assign(static_cast<size_t>(ip_xvr1d.back()), 0);
  for (size_t i = 0; i < static_cast<size_t>(n > 0 ? n : 0); ++i) {
    const int e = i_eels[i];
    // The flat arrays are already at full size, so each row is copied to its own start; a row of
    // length 0 copies nothing.
    copy_int_arr_1(eels.n_vr[e], vr[i].data(), vr1d.data() + ip_vr1d[i]);
    copy_int_arr_1(eels.n_xvr[e], xvr[i].data(), xvr1d.data() + ip_xvr1d[i]);
  }
}
