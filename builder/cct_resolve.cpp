// Construction of the numbered circuit, second half: the maps between the
// numbering levels, output variables, connectivity, parameter references,
// reference nodes, the ground renumbering and the parameter records.
#include <iostream>

#include "cct_construction.h"
#include "element_helpers.h"
#include "element_library_reader.h"
#include "halt.h"
#include "ragged.h"

namespace {

// dst[c] = src[ct_to_elu[c]] (halting on an unnumbered name) and
// back[k] = elu_to_ct[beu_to_elu[k]] (-1 where k has no record node).
void compose(const std::vector<int>& ct_to_elu, const std::vector<int>& elu_to_beu,
             std::vector<int>& ct_to_beu, const std::vector<int>& beu_to_elu,
             const std::vector<int>& elu_to_ct, std::vector<int>& beu_to_ct, const char* msg) {
  // Both results are sized here because the helpers write through raw pointers and cannot grow a
  // vector. With ct_to_elu = {2, 0} and elu_to_beu = {5, 6, 7}, ct_to_beu becomes {7, 5}.
  ct_to_beu.assign(ct_to_elu.size(), -1);
  ect_to_ebeu_nd(ct_to_elu.data(), elu_to_beu.data(), ct_to_beu.data(),
                 static_cast<int>(ct_to_elu.size()), msg);
  // The way back is sized by the basic-element side, which can have more nodes than there are
  // names; a node internal to an element keeps -1.
  beu_to_ct.assign(beu_to_elu.size(), -1);
  ebeu_to_ect_nd(beu_to_elu.data(), elu_to_ct.data(), beu_to_ct.data(),
                 static_cast<int>(beu_to_elu.size()));
}

// Renumbering around the reference node: the old reference node and every
// marked node become 0, the others 1, 2, ... in increasing order.
int renumber(int n_old, int ref_old, const std::vector<int>& marked, std::vector<int>& old_to_new,
             std::vector<int>& new_to_old) {
  // For n_old = 5, ref_old = 2 and node 4 marked, old_to_new becomes {1, 2, 0, 3, 0}, new_to_old
  // becomes {2, 0, 1, 3, -1} and the result is 4. Every old node gets a number of at least 0, so
  // callers can index with old_to_new directly.
  old_to_new.assign(sz(n_old), -1);
  new_to_old.assign(sz(n_old), -1);
  // Number 0 is reserved for the reference, so the first ordinary node gets 1 even when the
  // reference node stands later in the old order.
  int next = 1;
  for (int k = 0; k < n_old; ++k) {
    if (k == ref_old || marked[sz(k)] == 1) {
      old_to_new[sz(k)] = 0;
    } else {
      new_to_old[sz(next)] = k;
      old_to_new[sz(k)] = next++;
    }
  }
  // Several old nodes may share 0, but the way back can hold one of them: the reference node, not
  // a marked one. Entries from the returned count upwards stay -1.
  new_to_old[0] = ref_old;
  return next;
}

// A negative number means "no node" and must stay -1; used as an index it would read outside the
// map.
int renumbered(const std::vector<int>& old_to_new, int v) {
  return v < 0 ? -1 : old_to_new[sz(v)];
}

// Works in place, so it may run once per table and per renumbering: a second pass would look up
// new numbers in a map indexed by old ones.
template <class Rows>
void renumber_rows(Rows& rows, const std::vector<int>& old_to_new) {
  for (size_t i = 0; i < rows.size(); ++i)
    for (int& v : rows[i]) v = renumbered(old_to_new, v);
}

// The instance of the offset table whose range holds position pos, -1 none.
int owner_of(const std::vector<int>& ip, int pos) {
  // Instance i owns the positions ip[i] up to but not including ip[i + 1]. With ip = {0, 3, 3, 5},
  // position 3 belongs to instance 2, since instance 1 has an empty range, and position 5 belongs
  // to none.
  for (size_t i = 0; i + 1 < ip.size(); ++i)
    if (ip[i] <= pos && pos < ip[i + 1]) return static_cast<int>(i);
  return -1;
}

}  // namespace

// Joins name to element record and element record to basic element into direct maps, once for DC
// and once for AC where the network has both; the two share the name-to-record half. The
// record-level maps must be filled before, and resolve_outputs and find_reference_nodes read the
// results.
void cct_construction::compose_maps() {
  compose(cct.ect_to_eelu, cct.eelu_to_ebeu, cct.ect_to_ebeu, ebeu.ebeu_to_eelu, cct.eelu_to_ect,
          cct.ebeu_to_ect, "cct_class: problem in assigning ect_to_ebeu");
  compose(cct.ect_to_eelu, cct.eelu_to_ebeu_ac, cct.ect_to_ebeu_ac, ebau.ebau_to_eelu,
          cct.eelu_to_ect, cct.ebeu_to_ect_ac, "cct_class: problem in assigning ect_to_ebeu_ac");
  compose(cct.gct_to_gelu, cct.gelu_to_gbeu, cct.gct_to_gbeu, gbeu.gbeu_to_gelu, cct.gelu_to_gct,
          cct.gbeu_to_gct, "cct_class: problem in assigning gct_to_gbeu");
  compose(cct.gct_to_gelu, cct.gelu_to_gbeu_ac, cct.gct_to_gbeu_ac, gbau.gbau_to_gelu,
          cct.gelu_to_gct, cct.gbeu_to_gct_ac, "cct_class: problem in assigning gct_to_gbeu_ac");
  compose(cct.dct_to_delu, cct.delu_to_dbeu, cct.dct_to_dbeu, dbeu.nd_to_delu_nd, cct.delu_to_dct,
          cct.dbeu_to_dct, "cct_class: problem in assigning dct_to_dbeu");
  compose(cct.xct_to_xelu, cct.xelu_to_xbeu, cct.xct_to_xbeu, xbeu.vr_to_xelu_vr, cct.xelu_to_xct,
          cct.xbeu_to_xct, "cct_class: problem in assigning xct_to_xbeu");
  compose(cct.xct_to_xelu, cct.xelu_to_xbeu_ac, cct.xct_to_xbeu_ac, xbau.vr_to_xelu_vr,
          cct.xelu_to_xct, cct.xbeu_to_xct_ac, "cct_class: problem in assigning xct_to_xbeu_ac");

  // Arrays that the scans and the parameter exchange fill later.
  cct.gbeu_to_ebeu_vr.assign(sz(cct.n_gbeu_vr), -1);
  // These links between networks have one entry per variable, and -1 stands for a variable with no
  // partner.
  cct.gbeu_to_xbeu_gvr.assign(sz(cct.n_gbeu_vr), -1);
  cct.xbeu_to_ebeu_xvr.assign(sz(cct.n_xbeu_vr), -1);
  cct.xbeu_to_gbeu_xvr.assign(sz(cct.n_xbeu_vr), -1);
  // Unlike the links above, these arrays have one entry per element instance, so they take their
  // size from gbeu.n and, below, xbeu.n.
  for (auto* v : {&cct.modulo_g, &cct.setrparm_g, &cct.setrparm_g_kind, &cct.setrparm_g_elem,
                  &cct.setrparm_g_prm, &cct.getrparm_g, &cct.getrparm_g_kind, &cct.getrparm_g_elem,
                  &cct.getrparm_g_prm})
    v->assign(sz(gbeu.n), -1);
  for (auto* v : {&cct.modulo_x, &cct.setrparm_x, &cct.setrparm_x_kind, &cct.setrparm_x_elem,
                  &cct.setrparm_x_prm, &cct.getrparm_x, &cct.getrparm_x_kind, &cct.getrparm_x_elem,
                  &cct.getrparm_x_prm})
    v->assign(sz(xbeu.n), -1);
}

// Binds each output variable in up to three steps: by keyword and name, then by the record number
// a mixed element supplied, which overrides the first, and last by copying a lone AC binding. It
// has to run before renumber_grounds, because it stores old node numbers that renumber_held_nodes
// converts later.
void cct_construction::resolve_outputs() {
  struct output_kind {
    const char* word;
    name_list* names;
    const std::vector<std::string>* grounded;
    const std::string* reference;
    int code;
    const std::vector<int>* target;
    const char* unknown;
  };
  // One row per keyword: the name list to search, the ground dummies to replace, the flag to store
  // and the map that turns a name's index into a basic-element number. A null grounded list means
  // no replacement, and a null unknown text selects the separate message for "var".
  const output_kind kinds[] = {
      {"nodev", &ect, &cf.ground_dummy_nodes, &cf.refnode_name, IGL_NV, &cct.ect_to_ebeu,
       "cct_class: ect node name not found.\n   Check outvars of type nodev_of_xxx.\n"},
      {"dvar", &dct, nullptr, nullptr, IGL_DVAR, &cct.dct_to_dbeu,
       "cct_class: dct node name not found.\n   Check outvars of type dvar_of_xxx.\n"},
      {"nodev_ac", &ect, &cf.ground_dummy_nodes, &cf.refnode_name, IGL_NV_AC, &cct.ect_to_ebeu_ac,
       "cct_class: ect node name not found.\n   Check outvars of type nodev_ac_of_xxx.\n"},
      {"var", &gct, nullptr, nullptr, IGL_VR, &cct.gct_to_gbeu, nullptr},
      {"xvar", &xct, &cf.x_ground_dummy_nodes, &cf.x_refnode_name, IGL_XVR, &cct.xct_to_xbeu,
       "cct_class: xct var name not found.\n   Check outvars of type xvar_of_xxx.\n"},
      {"var_ac", &gct, nullptr, nullptr, IGL_VR_AC, &cct.gct_to_gbeu_ac,
       "cct_class: gct var name not found.\n   Check outvars of type var_ac_of_xxx.\n"},
      {"xvar_ac", &xct, nullptr, nullptr, IGL_XVR_AC, &cct.xct_to_xbeu_ac,
       "cct_class: xct var name not found.\n   Check outvars of type xvar_ac_of_xxx.\n"},
  };
  for (int v = 0; v < ov.n; ++v) {
    const size_t vv = sz(v);
    for (const output_kind& k : kinds) {
      if (ov.ovl[vv] != k.word) continue;
      // A copy is looked up, so that a ground dummy can be exchanged for the reference node's name
      // while ov.ovr keeps the name as the user wrote it.
      std::string name = ov.ovr[vv];
      if (k.grounded != nullptr)
        for (const std::string& g : *k.grounded)
          if (g == name) name = *k.reference;
      const int c = k.names->find(name);
      if (c < 0) {
        // The note object has to be alive when halt_run is called, hence its place at the top of
        // the block, ahead of both ways of halting.
        const halt_note_scope note(ov.place_note(v));
        if (k.unknown != nullptr) {
          std::cout << k.unknown;
          std::cout << "   " << k.word << "_of_" << ov.ovr[vv] << ": the circuit has no "
                    << ov.ovr[vv] << " (output variable " << ov.name[vv] << ")" << '\n';
          halt_run("   Halting...\n");
        }
        std::cout << "cct_class: gct var name not found." << '\n';
        std::cout << "   var name is: " << name << '\n';
        std::cout << "   Check outvars of type var_of_xxx." << '\n';
        halt_run("   Halting...\n");
      }
      ov.flag[vv] = k.code;
      // The index c is a position in the name list; what is stored is the number in the network
      // the flag refers to, for example dct_to_dbeu[c] for "dvar".
      ov.ov[vv] = (*k.target)[sz(c)];
    }
    // Outputs that a mixed element bound to one of its own nodes or
    // variables hold element-record numbers.
    if (ov.gme_flag[vv] != 1) continue;
    // The numbers in i_gme_ov belong to the record numbering before the grounds are merged, so
    // they must be translated while eelu_to_ebeu is still indexed that way. A kind without a map
    // leaves the earlier binding untouched.
    const std::vector<int>* map = mixed_element_map(ov.gme_mem_kind[vv]);
    if (map != nullptr) {
      ov.flag[vv] = ov.gme_mem_kind[vv];
      ov.ov[vv] = record_number(*map, ov.i_gme_ov[vv]);
    }
    // The AC binding is kept in its own pair, flag_ac and ov_ac, so one output can carry a DC and
    // an AC binding at the same time.
    map = mixed_element_map(ov.gme_mem_kind_ac[vv]);
    if (map != nullptr) {
      ov.flag_ac[vv] = ov.gme_mem_kind_ac[vv];
      ov.ov_ac[vv] = record_number(*map, ov.i_gme_ov_ac[vv]);
    }
  }
  // An output that names an AC quantity alone takes the AC binding in
  // both places, so that a dc or transient section names it as AC.
  for (size_t vv = 0; vv < sz(ov.n); ++vv) {
    // An output with a binding in flag keeps it. Without this copy an AC-only output would still
    // be IGL_CLEAR in flag, which check_connectivity treats as unbound and halts on.
    if (ov.flag[vv] != IGL_CLEAR || ov.flag_ac[vv] == IGL_CLEAR) continue;
    ov.flag[vv] = ov.flag_ac[vv];
    ov.ov[vv] = ov.ov_ac[vv];
  }
}

// The map from element-record numbers to instance numbers of a node or
// variable that a mixed element binds with kind code, nullptr for others.
const std::vector<int>* cct_construction::mixed_element_map(int kind) const {
  switch (kind) {
    case IGL_NV:
      return &cct.eelu_to_ebeu;
    case IGL_VR:
      return &cct.gelu_to_gbeu;
    case IGL_DVAR:
      return &cct.delu_to_dbeu;
    case IGL_NV_AC:
      return &cct.eelu_to_ebeu_ac;
    case IGL_VR_AC:
      return &cct.gelu_to_gbeu_ac;
    // Callers take nullptr as "not a mixed-element binding" and change nothing.
    default:
      return nullptr;
  }
}

// Out-of-range numbers give -1 instead of a bad read: with map = {4, -1, 6}, e = 2 gives 6, while
// e = 3 and e = -1 both give -1.
int cct_construction::record_number(const std::vector<int>& map, int e) {
  return e >= 0 && sz(e) < map.size() ? map[sz(e)] : -1;
}

// Passes each network's flat node or variable list with its counts to check_nodes_1, then stops at
// the first output without a binding. The output test looks at ov.flag alone, so it belongs after
// resolve_outputs, which fills that flag.
void cct_construction::check_connectivity() {
  check_nodes_1(ebeu.n_nd, ebeu.n_ttlnd, ebeu.nd1d.data(), "cct_class: check ebeu nodes.");
  check_nodes_1(ebau.n_nd, ebau.n_ttlnd, ebau.nd1d.data(), "cct_class: check ebau nodes.");
  check_nodes_1(gbeu.n_vr, gbeu.n_ttlvr, gbeu.vr1d.data(), "cct_class: check gbeu vars.");
  check_nodes_1(gbau.n_vr, gbau.n_ttlvr, gbau.vr1d.data(), "cct_class: check gbau vars.");
  check_nodes_1(dbeu.n_nd, dbeu.n_ttlnd, dbeu.nd1d.data(), "cct_class: check dbeu nodes.");
  check_nodes_1(xbeu.n_vr, xbeu.n_ttlvr, xbeu.vr1d.data(), "cct_class: check xbeu vars.");
  check_nodes_1(xbau.n_vr, xbau.n_ttlvr, xbau.vr1d.data(), "cct_class: check xbau vars.");
  for (int v = 0; v < ov.n; ++v) {
    if (ov.flag[sz(v)] != IGL_CLEAR) continue;
    std::cout << "cct_class: cct_ov_flag = IGL_CLEAR" << '\n';
    std::cout << "   for i_ov = " << v << '\n';
    // The explanation is printed before the halt, since it is what tells the user which outputs
    // the named element does offer.
    explain_unbound_output(v);
    const halt_note_scope note(ov.place_note(v));
    halt_run("   Halting...\n");
  }
}

namespace {

// The element of one kind named name, if any: its entry's type and output
// names, taken from the entry library's word tables.
template <typename Elu, typename Lib>
bool describe_element(const Elu& elu, const std::vector<int>& entry, const Lib& lib,
                      const char* entry_names, const int* entry_offs, const char* kind,
                      const std::string& name) {
  // Stops at the first element with the name. The test against elu.name.size() covers an instance
  // count larger than the list of names.
  for (int i = 0; i < elu.n; ++i) {
    if (sz(i) >= elu.name.size() || elu.name[sz(i)] != name) continue;
    // The instance's library entry: the type name and the output names belong to the entry, not to
    // the instance.
    const int c = entry[sz(i)];
    std::cout << "   " << name << " is " << kind << " of type "
              << words_list_word(entry_names, entry_offs, c) << "; its outputs are";
    std::vector<char> word(sizeof lib.ov_name + 1, '\0');
    for (int j = 0; j < lib.n_ov[c]; ++j) {
      extract_2D_chr_1(lib.ov_name, lib.ov_name_start, lib.ov_name_offs, c, j, word.data());
      std::cout << ' ' << word.data();
    }
    if (lib.n_ov[c] == 0) std::cout << " none";
    std::cout << '\n';
    return true;
  }
  return false;
}

}  // namespace

// Tells apart the two usual causes: the element exists but has no such output, in which case its
// real outputs are listed, or no element has that name.
void cct_construction::explain_unbound_output(int v) {
  const std::string& inst = ov.ovr[sz(v)];
  std::cout << "   output variable " << ov.name[sz(v)] << " = " << ov.ovl[sz(v)] << "_of_" << inst
            << " is bound to nothing" << '\n';
  // The || chain stops at the first kind that has the name, so at most one description is printed.
  const bool found = describe_element(gelu, gelu.i_gels, gels, gels.gels_name, gels.gels_name_offs,
                                      "a gelement", inst) ||
                     describe_element(eelu, eelu.i_eels, eels, eels.eels_name, eels.eels_name_offs,
                                      "an eelement", inst) ||
                     describe_element(xelu, xelu.i_xels, xels, xels.xels_name, xels.xels_name_offs,
                                      "an xelement", inst) ||
                     describe_element(delu, delu.i_dels, dels, dels.dels_name, dels.dels_name_offs,
                                      "a delement", inst);
  if (!found) std::cout << "   no element is named " << inst << '\n';
}

// For an output that is an element parameter, ov.ov is a position in the flat parameter array of
// its network. This finds the instance owning that position, stores it in i_beu and collects each
// instance once per network.
void cct_construction::resolve_parameter_references() {
  struct reference_kind {
    int code;
    const std::vector<int>* ip;
    std::vector<int>* list;
    int* n_list;
    const char* unknown;
  };
  // The integer and real rows of a network share one list and one counter, so an instance whose
  // integer and real parameters are both output is listed once.
  const reference_kind kinds[] = {
      {IGL_IPARMEBE, &ebeu.ip_iprm1d, &ov.ov_prm_ebeu, &ov.n_ov_prm_ebeu,
       "cct_class: (igl_iparmebe) i_ebeu not found? Halting...\n"},
      {IGL_RPARMEBE, &ebeu.ip_rprm1d, &ov.ov_prm_ebeu, &ov.n_ov_prm_ebeu,
       "cct_class: (igl_rparmebe) i_ebeu not found? Halting...\n"},
      {IGL_IPARMGBE, &gbeu.ip_iprm1d, &ov.ov_prm_gbeu, &ov.n_ov_prm_gbeu,
       "cct_class: (igl_iparmgbe) i_gbeu not found? Halting...\n"},
      {IGL_RPARMGBE, &gbeu.ip_rprm1d, &ov.ov_prm_gbeu, &ov.n_ov_prm_gbeu,
       "cct_class: (igl_rparmgbe) i_gbeu not found? Halting...\n"},
      {IGL_IPARMXBE, &xbeu.ip_iprm1d, &ov.ov_prm_xbeu, &ov.n_ov_prm_xbeu,
       "cct_class: (igl_iparmxbe) i_xbeu not found? Halting...\n"},
      {IGL_RPARMXBE, &xbeu.ip_rprm1d, &ov.ov_prm_xbeu, &ov.n_ov_prm_xbeu,
       "cct_class: (igl_rparmxbe) i_xbeu not found? Halting...\n"},
  };
  // Outputs that are not parameters keep -1 here.
  ov.i_beu.assign(sz(ov.n), -1);
  ov.n_ov_prm_ebeu = ov.n_ov_prm_gbeu = ov.n_ov_prm_xbeu = 0;
  // ov.n entries are enough for each list, as an output adds at most one instance; the n_ov_prm
  // counters tell how many entries are in use.
  for (std::vector<int>* list : {&ov.ov_prm_ebeu, &ov.ov_prm_gbeu, &ov.ov_prm_xbeu})
    list->assign(sz(ov.n), 0);
  for (int v = 0; v < ov.n; ++v) {
    for (const reference_kind& k : kinds) {
      if (ov.flag[sz(v)] != k.code) continue;
      const int i = owner_of(*k.ip, ov.ov[sz(v)]);
      if (i < 0) halt_run(k.unknown);
      ov.i_beu[sz(v)] = i;
      bool listed = false;
      // A linear search over the part in use keeps the list free of duplicates, in order of first
      // appearance.
      for (int j = 0; j < *k.n_list; ++j) listed = listed || (*k.list)[sz(j)] == i;
      if (!listed) (*k.list)[sz((*k.n_list)++)] = i;
    }
  }
}

// Sets the reference node of the electrical and x networks at every numbering level. It needs the
// maps from compose_maps, and renumber_grounds needs its results, which are still old numbers.
void cct_construction::find_reference_nodes() {
  // The last statement of each kind counts; a name that is not a net of
  // the network halts.
  auto last_reference = [&](const char* keyword, const name_list& names, const char* wrong) {
    int found = -1;
    // The bounds leave out the lines that open and close the circuit block.
    for (int i = cf.n_begin_cct + 1; i < cf.n_end_cct; ++i) {
      if (cf.file_find_string_2a(i, keyword) != 1) continue;
      cf.line_used[sz(i)] = 1;
      element_stmt s;
      s.read(cf, i);
      // A statement without a name is treated like an unknown name. Every statement is checked, so
      // a bad one halts even if a good one follows.
      const int c = s.n_words > 1 ? names.find(s.word(1)) : -1;
      if (c < 0) {
        const std::string node = s.n_words > 1 ? s.word(1) : std::string();
        const halt_note_scope note("   at " + cf.where(i) + ": " + keyword +
                                   (node.empty() ? std::string(" names no node")
                                                 : ", " + node + " is no node of the circuit"));
        halt_run(wrong);
      }
      found = c;
    }
    // Returns -1 if the block has no such statement; the callers decide whether that is an error.
    return found;
  };
  cct.ect_ref_node = last_reference(
      "refnode", ect, "cct_class: something wrong with refnode statement.\n   Halting...\n");
  if (cct.ect_ref_node >= 0) {
    const size_t c = sz(cct.ect_ref_node);
    cct.eelu_ref_node = cct.ect_to_eelu[c];
    cct.ebeu_ref_node = cct.ect_to_ebeu[c];
    cct.ebau_ref_node = cct.ect_to_ebeu_ac[c];
  } else if (cct.n_ect_nd > 0) {
    halt_run("cct_class: reference node not found.\n   Halting...\n");
  }
  cct.xct_ref_node = last_reference(
      "x_refnode", xct, "cct_class: something wrong with x_refnode statement.\n   Halting...\n");
  // An x network has no AC reference to set here, and its absence is an error only when flag_x_cct
  // is 1.
  if (cct.xct_ref_node >= 0) {
    cct.xelu_ref_node = cct.xct_to_xelu[sz(cct.xct_ref_node)];
    cct.xbeu_ref_node = cct.xct_to_xbeu[sz(cct.xct_ref_node)];
  } else if (cct.flag_x_cct == 1) {
    halt_run("cct_class: x-reference node not found.\n   Halting...\n");
  }
}

// Merges all ground dummies into the reference node and makes that node 0, in the basic DC, basic
// AC and element-record numberings. The order matters: save the old state, carry the marks to the
// records, renumber, then rebuild the maps that hold node numbers.
void cct_construction::renumber_grounds() {
  cct.eelu_ref_node_old = cct.eelu_ref_node;
  cct.ebeu_ref_node_old = cct.ebeu_ref_node;
  cct.ebau_ref_node_old = cct.ebau_ref_node;
  cct.n_eelu_nd_old = cct.n_eelu_nd;
  cct.n_ebeu_nd_old = cct.n_ebeu_nd;
  cct.n_ebau_nd_old = cct.n_ebau_nd;
  // Full copies are needed because rebuild_ground_maps overwrites the originals while reading the
  // old values.
  cct.ect_to_eelu_old = cct.ect_to_eelu;
  cct.eelu_to_ebeu_old = cct.eelu_to_ebeu;
  cct.ect_to_ebeu_old = cct.ect_to_ebeu;
  cct.eelu_to_ect_old = cct.eelu_to_ect;
  cct.ebeu_to_ect_old = cct.ebeu_to_ect;
  cct.eelu_to_ebeu_ac_old = cct.eelu_to_ebeu_ac;
  cct.ect_to_ebeu_ac_old = cct.ect_to_ebeu_ac;
  cct.ebeu_to_ect_ac_old = cct.ebeu_to_ect_ac;
  ebeu.ebeu_to_eelu_old = ebeu.ebeu_to_eelu;
  ebau.ebau_to_eelu_old = ebau.ebau_to_eelu;

  // Record nodes that a ground dummy touches, through the DC and AC marks.
  std::vector<int> grounded(sz(cct.n_eelu_nd_old), 0), grounded_ac(sz(cct.n_eelu_nd_old), 0);
  // Must run before ebeu.n_nd changes below, as it walks the old nodes. Nodes internal to an
  // element have no record node (-1) and mark nothing.
  for (int k = 0; k < ebeu.n_nd; ++k)
    if (ebeu.flag_gnd_nd[sz(k)] == 1 && ebeu.ebeu_to_eelu[sz(k)] >= 0)
      grounded[sz(ebeu.ebeu_to_eelu[sz(k)])] = 1;
  for (int k = 0; k < ebau.n_nd; ++k)
    if (ebau.flag_gnd_nd[sz(k)] == 1 && ebau.ebau_to_eelu[sz(k)] >= 0)
      grounded_ac[sz(ebau.ebau_to_eelu[sz(k)])] = 1;

  // The old count goes in by value and the new one replaces it; loops over old nodes afterwards
  // use n_ebeu_nd_old.
  ebeu.n_nd = renumber(ebeu.n_nd, cct.ebeu_ref_node_old, ebeu.flag_gnd_nd, ebeu.ebeu_old_to_new,
                       ebeu.ebeu_new_to_old);
  cct.n_ebeu_nd = ebeu.n_nd;
  ebau.n_nd = renumber(ebau.n_nd, cct.ebau_ref_node_old, ebau.flag_gnd_nd, ebau.ebau_old_to_new,
                       ebau.ebau_new_to_old);
  cct.n_ebau_nd = ebau.n_nd;
  // renumber gives the reference node 0 in each numbering, so the new values need no lookup.
  cct.eelu_ref_node = cct.ebeu_ref_node = cct.ebau_ref_node = 0;
  cct.n_eelu_nd = renumber(cct.n_eelu_nd_old, cct.eelu_ref_node_old, grounded, cct.eelu_old_to_new,
                           cct.eelu_new_to_old);
  cct.n_eelu_nd_ac = renumber(cct.n_eelu_nd_old, cct.eelu_ref_node_old, grounded_ac,
                              cct.eelu_old_to_new_ac, cct.eelu_new_to_old_ac);
  // The rebuild applies eelu_old_to_new to DC and AC data alike, so the two record counts have to
  // agree.
  if (cct.n_eelu_nd != cct.n_eelu_nd_ac) {
    std::cout << "cct_class: n_eelu_nd and n_eelu_nd_ac are not equal!" << '\n';
    std::cout << "   n_eelu_nd = " << cct.n_eelu_nd << '\n';
    std::cout << "   n_eelu_nd_ac = " << cct.n_eelu_nd_ac << '\n';
    halt_run("   Halting...\n");
  }
  rebuild_ground_maps();
}

// Rewrites each map in both respects: the index moves to the new numbering of one level and the
// stored value to that of the other. Names keep their own numbering, so ect values are copied
// unchanged.
void cct_construction::rebuild_ground_maps() {
  const std::vector<int>& b_new = ebeu.ebeu_old_to_new;
  const std::vector<int>& a_new = ebau.ebau_old_to_new;
  const std::vector<int>& e_new = cct.eelu_old_to_new;

  ebeu.ebeu_to_eelu.assign(sz(ebeu.n_nd), -1);
  cct.ebeu_to_ect.assign(sz(ebeu.n_nd), -1);
  for (int k = 0; k < cct.n_ebeu_nd_old; ++k) {
    const size_t n = sz(b_new[sz(k)]);
    ebeu.ebeu_to_eelu[n] = renumbered(e_new, ebeu.ebeu_to_eelu_old[sz(k)]);
    cct.ebeu_to_ect[n] = cct.ebeu_to_ect_old[sz(k)];
  }
  // Each merged node wrote its own name into entry 0 and the last one won; this puts the reference
  // node's name back. If old nodes 2 and 4 merge with 2 as reference, the loop leaves the name of
  // node 4 there.
  if (ebeu.n_nd > 0) cct.ebeu_to_ect[0] = cct.ect_ref_node;

  ebau.ebau_to_eelu.assign(sz(ebau.n_nd), -1);
  cct.ebeu_to_ect_ac.assign(sz(ebau.n_nd), -1);
  for (int k = 0; k < cct.n_ebau_nd_old; ++k) {
    const size_t n = sz(a_new[sz(k)]);
    ebau.ebau_to_eelu[n] = renumbered(e_new, ebau.ebau_to_eelu_old[sz(k)]);
    cct.ebeu_to_ect_ac[n] = cct.ebeu_to_ect_ac_old[sz(k)];
  }
  if (ebau.n_nd > 0) cct.ebeu_to_ect_ac[0] = cct.ect_ref_node;

  cct.eelu_to_ebeu.assign(sz(cct.n_eelu_nd), -1);
  cct.eelu_to_ect.assign(sz(cct.n_eelu_nd), -1);
  cct.eelu_to_ebeu_ac.assign(sz(cct.n_eelu_nd), -1);
  for (int j = 0; j < cct.n_eelu_nd_old; ++j) {
    const size_t m = sz(e_new[sz(j)]);
    cct.eelu_to_ebeu[m] = renumbered(b_new, cct.eelu_to_ebeu_old[sz(j)]);
    cct.eelu_to_ect[m] = cct.eelu_to_ect_old[sz(j)];
    cct.eelu_to_ebeu_ac[m] = renumbered(a_new, cct.eelu_to_ebeu_ac_old[sz(j)]);
  }
  // The same correction for the records, whose entry 0 also collects several old nodes.
  if (cct.n_eelu_nd > 0) cct.eelu_to_ect[0] = cct.ect_ref_node;

  // The number of names does not change, so these maps are updated in place; the name of a ground
  // dummy now leads to node 0.
  for (int c = 0; c < cct.n_ect_nd; ++c) {
    const size_t cc = sz(c);
    cct.ect_to_ebeu[cc] = renumbered(b_new, cct.ect_to_ebeu_old[cc]);
    cct.ect_to_eelu[cc] = renumbered(e_new, cct.ect_to_eelu_old[cc]);
    cct.ect_to_ebeu_ac[cc] = renumbered(a_new, cct.ect_to_ebeu_ac_old[cc]);
  }
  renumber_held_nodes();
}

// Converts the node numbers stored in elements and outputs. Which map applies depends on what a
// table refers to: record nodes use e_new, basic DC nodes b_new and basic AC nodes a_new.
void cct_construction::renumber_held_nodes() {
  const std::vector<int>& b_new = ebeu.ebeu_old_to_new;
  const std::vector<int>& a_new = ebau.ebau_old_to_new;
  const std::vector<int>& e_new = cct.eelu_old_to_new;
  renumber_rows(delu.anlg, e_new);
  renumber_rows(dbeu.anlg, e_new);
  // The flat copy is rebuilt from the rows each time; otherwise it would keep the old numbers.
  flatten_rows(dbeu.anlg, dbeu.anlg1d, dbeu.ip_anlg1d);
  // Independent nodes are basic-element nodes as well: left in the old
  // numbering they would read the wrong node, or past the node values.
  renumber_rows(ebeu.nd, b_new);
  renumber_rows(ebeu.in, b_new);
  flatten_rows(ebeu.nd, ebeu.nd1d, ebeu.ip_nd1d);
  flatten_rows(ebeu.in, ebeu.in1d, ebeu.ip_in1d);
  renumber_rows(ebau.nd, a_new);
  renumber_rows(ebau.in, a_new);
  flatten_rows(ebau.nd, ebau.nd1d, ebau.ip_nd1d);
  flatten_rows(ebau.in, ebau.in1d, ebau.ip_in1d);
  renumber_rows(eelu.nd, e_new);
  renumber_rows(eelu.in, e_new);
  renumber_rows(eelu.inac, e_new);
  // ov.ov is a node of these two numberings only under these two flags. Under IGL_DVAR, for
  // example, it is a dbeu number, which no step here changes.
  for (int v = 0; v < ov.n; ++v) {
    if (ov.flag[sz(v)] == IGL_NV) ov.ov[sz(v)] = renumbered(b_new, ov.ov[sz(v)]);
    if (ov.flag[sz(v)] == IGL_NV_AC) ov.ov[sz(v)] = renumbered(a_new, ov.ov[sz(v)]);
  }
  // Node values follow the new count.
  ebeu.val_nd.assign(sz(ebeu.n_nd), 0.0);
  ebeu.val_nd_new.assign(sz(ebeu.n_nd), 0.0);
  ebeu.del_val_nd.assign(sz(ebeu.n_nd), 0.0);
  ebau.val_nd.assign(sz(ebau.n_nd), 0.0);
  cct.eelu_val_nd.assign(sz(cct.n_eelu_nd), 0.0);
}

// Creates one parameter record per basic instance and one tree per element, first for DC and then
// for AC, each tied to its library entry by index.
void cct_construction::create_parameter_records() {
  // The trees must not move once formed: every vector is sized first.
  cct.hebeu.assign(sz(ebeu.n), hebeu_class());
  for (int i = 0; i < ebeu.n; ++i) {
    // The index is stored first, because allocate_1 is handed only the library and not the entry.
    cct.hebeu[sz(i)].index_hebes = ebeu.i_ebes[sz(i)];
    cct.hebeu[sz(i)].allocate_1(&ebes);
  }
  // Clearing before the resize discards any earlier trees; resize alone would keep them in place.
  cct.heelu.clear();
  cct.heelu.resize(sz(eelu.n));
  for (int r = 0; r < eelu.n; ++r) {
    cct.heelu[sz(r)].index_heels = eelu.i_eels[sz(r)];
    cct.heelu[sz(r)].form_heelu(true, r, eels.heels, &ebes, eelu.name[sz(r)].c_str());
  }
  cct.hebeu_ac.assign(sz(ebau.n), hebeu_ac_class());
  for (int i = 0; i < ebau.n; ++i) {
    cct.hebeu_ac[sz(i)].index_hebes_ac = ebau.i_ebac[sz(i)];
    cct.hebeu_ac[sz(i)].allocate_1(&ebac);
  }
  cct.heelu_ac.clear();
  // Sized by eelu.n like the DC trees: the same elements and entry numbers serve both, and only
  // the libraries, heels_ac and ebac, differ.
  cct.heelu_ac.resize(sz(eelu.n));
  for (int r = 0; r < eelu.n; ++r) {
    cct.heelu_ac[sz(r)].index_heels = eelu.i_eels[sz(r)];
    cct.heelu_ac[sz(r)].form_heelu_ac(true, r, eels.heels_ac, &ebac, eelu.name[sz(r)].c_str());
  }
}
