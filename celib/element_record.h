// Pieces over the record of a circuit-element library. The libraries keep
// their per-entry lists in fields of the same names (rprm_name,
// n_rprm_derived, drv_type, ...), so a section read the same way in every
// library is written once here as a function template over the record
// class, as templates/library_record.h does for the template libraries.
#ifndef ELEMENT_RECORD_H
#define ELEMENT_RECORD_H

#include <cstddef>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <string>
#include <type_traits>
#include <vector>

#include "element_library_reader.h"
#include "growing_slots.h"
#include "growing_table.h"
#include "halt.h"
#include "library_reader.h"
#include "library_record.h"
#include "logic.h"
#include "numbers.h"
#include "ragged.h"
#include "words.h"

// Clears the record of a library with an AC part: its fixed part
// (L::fixed_record) is large and plain, so it is zeroed whole; the tables
// that grow start empty but for the first offset of the auxiliary names.
// No AC instance takes the parameters of a DC instance (-1) until one is
// read.
template <class L>
void element_clear_record(L& l) {
  typename L::fixed_record& fixed = l;
  std::memset(static_cast<void*>(&fixed), 0, sizeof(typename L::fixed_record));
  library_grow(l.aux_name_offs, 1);
  l.aux_name_offs[0] = 0;
  for (int& be : l.beac_acprm_be) be = -1;
}

// "rparms:" and "rparms_derived:" of entry i of library l (cls, e.g.
// "eels_class"; lib, e.g. "ece", for the keyword reports): counted first to
// size the name offsets and the derived codes, then read again for real.
// The values go to values (0 for a derived parameter), and where the
// library keeps them, 0 (given) or 1 (derived) to flags. With trace, the
// operands of binary derived operations are printed (element_code_derived).
template <class L, std::size_t NV>
void element_read_rparms(L& l, std::istream& in, library_stmt& s, int i, const char* cls,
                         const char* lib, double (&values)[NV], int* flags, bool trace) {
  const std::string cls_s(cls);
  const std::streampos pos = in.tellg();
  element_read_section(in, s, cls, "rparms:", lib);
  if ((s.n_words - 1) % 2 != 0) element_halt_k_rem(cls, "rprm");
  const int n_plain = (s.n_words - 1) / 2;
  element_read_section(in, s, cls, "rparms_derived:", lib);
  if ((s.n_words - 1) % 2 != 0) {
    std::cout << cls << ": k_rem is not zero (rprm_derived)." << '\n';
    std::cout << "   Halting..." << '\n';
    halt_run();
  }
  const int n_derived = (s.n_words - 1) / 2;
  l.n_rprm_plain[i] = n_plain;
  l.n_rprm_derived[i] = n_derived;
  l.rprm_name_start[i] = l.n_ttlrprmchr;
  l.rprm_name_offs[i] = new int[n_plain + n_derived + 1];
  l.rprm_name_offs[i][0] = 0;
  int** drv_int[] = {l.drv_type,      l.drv_n_arg,     l.drv_flag_arg1,
                     l.drv_flag_arg2, l.drv_indx_arg1, l.drv_indx_arg2};
  for (int** a : drv_int) {
    a[i] = new int[n_derived + 1];
    for (int j = 0; j <= n_derived; j++) a[i][j] = -1;
  }
  l.drv_val_arg1[i] = new double[n_derived + 1]();
  l.drv_val_arg2[i] = new double[n_derived + 1]();

  const std::string chr_msg = cls_s + ": n_ttlrprmchr is too large!";
  const std::string total_msg = cls_s + ": n_ttlrprm is too large!";
  element_seek(in, pos);
  int k = 0;  // position in the entry's real-parameter list
  for (int part = 0; part < 2; part++) {
    element_read_in_entry(in, s, cls);
    const int n_pairs = (s.n_words - 1) / 2;
    for (int p = 0; p < n_pairs; p++, k++) {
      element_append_row_word(s.word(1 + 2 * p), l.rprm_name, l.n_ttlrprmchr,
                              capacity_of(l.rprm_name), l.rprm_name_start, l.rprm_name_offs, i, k,
                              chr_msg.c_str());
      l.n_ttlrprm++;
      check_library_capacity(capacity_of(values), l.n_ttlrprm, total_msg.c_str());
      const int slot = l.n_ttlrprm - 1;
      if (flags != nullptr) flags[slot] = part;
      if (part == 0) {
        values[slot] = chr_to_double(s.word(2 + 2 * p).c_str());
      } else {
        values[slot] = 0.0;
        const element_derived_codes codes = {
            l.drv_type[i],      l.drv_n_arg[i],     l.drv_flag_arg1[i], l.drv_flag_arg2[i],
            l.drv_indx_arg1[i], l.drv_indx_arg2[i], l.drv_val_arg1[i],  l.drv_val_arg2[i]};
        element_code_derived(cls, s.word(2 + 2 * p).c_str(), l.rprm_name, l.rprm_name_start,
                             l.rprm_name_offs, i, n_plain + p, codes, p, trace);
      }
    }
  }
  l.n_rprm[i] = n_plain + n_derived;
}

// "iparms:" of entry i of library l: name / integer pairs, the values to
// values.
template <class L, std::size_t NV>
void element_read_iparms(L& l, const library_names& names, const library_stmt& s, int i,
                         int (&values)[NV]) {
  read_pair_list(names, s, i,
                 {"iparms:", "iprm", l.n_iprm, &l.n_ttliprm, capacity_of(values), "n_ttliprm",
                  l.iprm_name, &l.n_ttliprmchr, capacity_of(l.iprm_name), "n_ttliprmchr",
                  l.iprm_name_start, l.iprm_name_offs, pv_int, values, nullptr, nullptr});
}

// "sparms:" of entry i of library l: name / string pairs, the names to
// l.sprm_name, the values to slots; both grow with the line (the reader
// makes room in the name store for every name of the line before it writes
// one; the slots make theirs as the line is read).
template <class L>
void element_read_sparms(L& l, const library_names& names, const library_stmt& s, int i,
                         growing_slots& slots) {
  read_pair_list(names, s, i,
                 {"sparms:", "sprm", l.n_sprm, &l.n_ttlsprm, 0, "n_ttlsprm", nullptr,
                  &l.n_ttlsprmchr, 0, "n_ttlsprmchr", l.sprm_name_start, l.sprm_name_offs,
                  pv_string, nullptr, nullptr, &slots, &l.sprm_name});
}

// "stparms:" (state values) or "igparms:" (initial guesses) of entry i of
// library l under keyword: name / number pairs, the numbers to values, read
// as integers or reals as values holds them.
template <class V, std::size_t NV>
void element_read_real_or_int_pairs(const library_names& names, const library_stmt& s, int i,
                                    pair_list_layout layout, V (&values)[NV]) {
  layout.total_max = capacity_of(values);
  if constexpr (std::is_same_v<V, int>) {
    layout.kind = pv_int;
    layout.ival = values;
  } else {
    layout.kind = pv_double;
    layout.dval = values;
  }
  read_pair_list(names, s, i, layout);
}

template <class L, class V, std::size_t NV>
void element_read_stparms(L& l, const library_names& names, const library_stmt& s, int i,
                          V (&values)[NV]) {
  element_read_real_or_int_pairs(
      names, s, i,
      {"stparms:", "sv", l.n_sv, &l.n_ttlsv, 0, "n_ttlsv", l.sv_name, &l.n_ttlsvchr,
       capacity_of(l.sv_name), "n_ttlsvchr", l.sv_name_start, l.sv_name_offs, pv_double, nullptr,
       nullptr, nullptr},
      values);
}

template <class L, class V, std::size_t NV>
void element_read_igparms(L& l, const library_names& names, const library_stmt& s, int i,
                          V (&values)[NV], const char* keyword = "igparms:") {
  element_read_real_or_int_pairs(
      names, s, i,
      {keyword, "ig", l.n_ig, &l.n_ttlig, 0, "n_ttlig", l.ig_name, &l.n_ttligchr,
       capacity_of(l.ig_name), "n_ttligchr", l.ig_name_start, l.ig_name_offs, pv_double, nullptr,
       nullptr, nullptr},
      values);
}

// "bias:" of entry i of library l (its keyword checked by the caller): bias
// name / kind_of_target pairs. Every bias starts unbound (flag and value 0)
// with its kind and target in row p of the scratch lists, and
// bind(p, slot, kind, target) binds what the library binds at once. The
// capacities are the sizes of the arrays that hold the names and the
// values; the reports name cls, and lib in "_of_ not found (bias), check
// <lib> library".
template <class L, class Bind>
void element_read_bias(L& l, const library_stmt& s, int i, const library_names& names,
                       const char* lib, Bind bind) {
  const std::string cls(names.cls);
  if ((s.n_words - 1) % 2 != 0) element_halt_k_rem(names.cls, "bias");
  const int n_pairs = (s.n_words - 1) / 2;
  l.bias_name_start[i] = l.n_ttlbiaschr;
  l.bias_name_offs[i] = new int[n_pairs + 1];
  l.bias_name_offs[i][0] = 0;
  const std::string count_msg = cls + ": n_bias is too large!";
  const std::string chr_msg = cls + ": n_ttlbiaschr is too large!";
  const std::string total_msg = cls + ": n_ttlbias is too large!";
  const std::string of_msg = std::string("_of_ not found (bias), check ") + lib + " library";
  for (int p = 0; p < n_pairs; p++) {
    check_library_capacity(50, p + 1, count_msg.c_str());
    element_append_row_word(s.word(1 + 2 * p), l.bias_name, l.n_ttlbiaschr,
                            capacity_of(l.bias_name), l.bias_name_start, l.bias_name_offs, i, p,
                            chr_msg.c_str());
    l.n_ttlbias++;
    check_library_capacity(capacity_of(l.bias_flag), l.n_ttlbias, total_msg.c_str());
    const int slot = l.n_ttlbias - 1;
    l.bias_flag[slot] = 0;
    l.bias[slot] = 0;
    // Room for the whole word, so that neither part can overflow.
    const std::string w = s.word(2 + 2 * p);
    std::vector<char> kind(w.size() + 1), target(w.size() + 1);
    extract_l_r_1(w.c_str(), "_of_", kind.data(), target.data(), of_msg.c_str());
    bind(p, slot, kind.data(), target.data());
    append_library_name(names, kind.data(), l.bias_var_name, l.bias_var_name_offs,
                        l.n_bias_var_name, l.n_bias_var_namechr, capacity_of(l.bias_var_name),
                        "n_bias_var_namechr");
    append_library_name(names, target.data(), l.bias_inst_name, l.bias_inst_name_offs,
                        l.n_bias_inst_name, l.n_bias_inst_namechr, capacity_of(l.bias_inst_name),
                        "n_bias_inst_namechr");
  }
  l.n_bias[i] = n_pairs;
}

// The lists one outvar section fills: the DC ones ("ov") or the AC ones
// ("ovac"), picked from the record by element_outvar_lists.
struct element_outvar_lists {
  const char* tag;  // "ov" or "ovac", for the reports
  char* names;
  int names_max;
  int total_max;
  int& chr_total;
  int* start;
  int** offs;
  int& total;
  int* val;
  int* flag;
  int* n_out;
};

template <bool AC, class L>
element_outvar_lists element_outvar_lists_of(L& l) {
  if constexpr (AC)
    return {"ovac",
            l.ovac_name,
            capacity_of(l.ovac_name),
            capacity_of(l.ovac),
            l.n_ttlovacchr,
            l.ovac_name_start,
            l.ovac_name_offs,
            l.n_ttlovac,
            l.ovac,
            l.ovac_flag,
            l.n_ovac};
  else
    return {"ov",
            l.ov_name,
            capacity_of(l.ov_name),
            capacity_of(l.ov),
            l.n_ttlovchr,
            l.ov_name_start,
            l.ov_name_offs,
            l.n_ttlov,
            l.ov,
            l.ov_flag,
            l.n_ov};
}

// "outvar:" (AC: "outvar_ac:") of entry i of library l, its keyword checked
// by the caller: output name / kind_of_target pairs. Every outvar starts
// unbound (flag and value 0) with its kind and target in row p of the
// scratch lists, and bind(p, flag, value, kind, target) binds what the
// library binds at once. The reports name the library's class and lib.
template <bool AC, class L, class Bind>
void element_read_outvars(L& l, const library_stmt& s, int i, const library_names& names,
                          const char* lib, Bind bind) {
  const element_outvar_lists o = element_outvar_lists_of<AC>(l);
  const std::string cls(names.cls);
  const std::string tag(o.tag);
  if ((s.n_words - 1) % 2 != 0) element_halt_k_rem(names.cls, AC ? "ov_ac" : "ov");
  const int n_pairs = (s.n_words - 1) / 2;
  const std::string count_msg = cls + ": n_ov is too large!";
  const std::string chr_msg = cls + ": n_ttl" + tag + "chr is too large!";
  const std::string total_msg = cls + ": n_ttl" + tag + " is too large!";
  const std::string of_msg = "_of_ not found (" + tag + "), check " + lib + " library";

  l.n_ov_var_name = l.n_ov_var_namechr = l.n_ov_inst_name = l.n_ov_inst_namechr = 0;
  o.start[i] = o.chr_total;
  o.offs[i] = new int[n_pairs + 1];
  o.offs[i][0] = 0;
  for (int p = 0; p < n_pairs; p++) {
    check_library_capacity(capacity_of(l.ov_var_name_offs) - 1, p + 1, count_msg.c_str());
    element_append_row_word(s.word(1 + 2 * p), o.names, o.chr_total, o.names_max, o.start, o.offs,
                            i, p, chr_msg.c_str());
    o.total++;
    check_library_capacity(o.total_max, o.total, total_msg.c_str());
    const int slot = o.total - 1;
    o.flag[slot] = 0;
    o.val[slot] = 0;
    // Room for the whole word, so that neither part can overflow.
    const std::string w = s.word(2 + 2 * p);
    std::vector<char> kind(w.size() + 1), target(w.size() + 1);
    extract_l_r_1(w.c_str(), "_of_", kind.data(), target.data(), of_msg.c_str());
    bind(p, o.flag[slot], o.val[slot], kind.data(), target.data());
    append_library_name(names, kind.data(), l.ov_var_name, l.ov_var_name_offs, l.n_ov_var_name,
                        l.n_ov_var_namechr, capacity_of(l.ov_var_name), "n_ov_var_namechr");
    append_library_name(names, target.data(), l.ov_inst_name, l.ov_inst_name_offs, l.n_ov_inst_name,
                        l.n_ov_inst_namechr, capacity_of(l.ov_inst_name), "n_ov_inst_namechr");
  }
  o.n_out[i] = n_pairs;
}

// The end of the AC part of entry i of library l: its AC instances join
// the total (held in bac: a fixed array's size bounds it, a growing table
// makes room), and every AC outvar must
// have been bound by then. The reports name cls and lib.
template <class L, class Table>
void element_end_ac_checks(L& l, int i, const char* cls, const char* lib, Table& bac) {
  l.n_beac_ttl += l.n_beac[i];
  library_room(bac, l.n_beac_ttl, (std::string(cls) + ": n_beac_ttl is too large.").c_str(),
               "AC instances in the library");
  for (int k = 0; k < l.n_ovac[i]; k++) {
    if (l.ovac_flag[l.ovac_start[i] + k] != 0) continue;
    std::cout << cls << ": some outvar (ac) is not assigned?" << '\n';
    std::cout << "  Check " << lib << " library. Halting.." << '\n';
    halt_run();
  }
}

// What the end-of-DC checks of a library say: its class (cls, e.g.
// "xels_class"), its keyword (lib, "xce") and short name (short_name,
// "xels"), and whether the reports of an unbound outvar or bias variable
// name the entry (only xce's do).
struct element_end_texts {
  const char* cls;
  const char* lib;
  const char* short_name;
  bool name_unbound;
};

// The DC instances of entry i join the library total (held in bes: a fixed
// array's size bounds it, a growing table makes room).
template <class L, class Table>
void element_add_be_total(L& l, int i, Table& bes, const element_end_texts& t) {
  l.n_be_ttl += l.n_be[i];
  library_room(bes, l.n_be_ttl, (std::string(t.cls) + ": n_be_ttl is too large.").c_str(),
               "instances in the library");
}

// Every DC outvar of entry i must have been bound by the end of the DC part.
template <class L>
void element_check_outvars_bound(const L& l, int i, const element_end_texts& t,
                                 const std::string& entry) {
  for (int k = 0; k < l.n_ov[i]; k++) {
    if (l.ov_flag[l.ov_start[i] + k] != 0) continue;
    std::cout << t.cls << ": some outvar is not assigned?" << '\n';
    std::cout << "  i_ov = " << k << '\n';
    if (t.name_unbound) std::cout << "  " << t.short_name << " name is " << entry << '\n';
    std::cout << "  Check " << t.lib << " library. Halting.." << '\n';
    halt_run();
  }
}

// Every bias variable of entry i must have been bound by the end of the DC
// part.
template <class L>
void element_check_bias_bound(const L& l, int i, const element_end_texts& t,
                              const std::string& entry) {
  for (int k = 0; k < l.n_bias[i]; k++) {
    if (l.bias_flag[l.bias_start[i] + k] != 0) continue;
    std::cout << t.cls << ": some bias variable is not assigned?" << '\n';
    if (t.name_unbound) std::cout << "  " << t.short_name << " name is " << entry << '\n';
    std::cout << "  Check " << t.lib << " library. Halting.." << '\n';
    halt_run();
  }
}

// Every one of the first n nodes or variables (what: "node", "var") of the
// entry must be used by some instance: the first unused one halts.
inline void element_check_used(const int* used, int n, const element_end_texts& t, const char* what,
                               const std::string& entry) {
  for (int k = 0; k < n; k++) {
    if (used[k] != 0) continue;
    std::cout << t.cls << ": a " << what << " not assigned? check " << t.lib << " library" << '\n';
    std::cout << "  " << t.short_name << " name is " << entry << '\n';
    std::cout << "  " << what << " number is " << k << '\n';
    halt_run();
  }
}

// The auxiliary names (nodes or variables) of section s of the entry being
// read, into the record's scratch list; more than the list holds halts with
// count_msg, the report calling them what (e.g. "auxiliary nodes"). Returns
// their number.
template <class L>
int element_read_aux_names(L& l, const library_names& names, const library_stmt& s,
                           const char* count_msg, const char* what) {
  const int n_aux = s.n_words - 1;
  library_grow(l.aux_name_offs, n_aux + 1);
  check_library_capacity(library_size(l.aux_name_offs) - 1, n_aux, count_msg, what);
  l.n_aux_name = 0;
  l.n_aux_namechr = 0;
  for (int k = 1; k < s.n_words; k++) {
    const std::string w = s.word(k);
    library_grow(l.aux_name, l.n_aux_namechr + static_cast<int>(w.size()));
    append_library_name(names, w.c_str(), l.aux_name, l.aux_name_offs, l.n_aux_name,
                        l.n_aux_namechr, library_size(l.aux_name), "n_aux_namechr");
  }
  return n_aux;
}

// Clears the first n use marks of an entry's nodes or variables; more than
// a fixed array holds halts with msg, the report calling them what.
template <class Table>
void element_clear_used(Table& used, int n, const char* msg, const char* what) {
  library_room(used, n, msg, what);
  for (int k = 0; k < n; k++) used[k] = 0;
}

// One per-instance offset table and what its instance being closed holds.
struct element_row_count {
  int** offs;
  int count;
};

// Closes instance j of entry i: in every table of rows, instance j + 1
// starts where instance j's count ends.
inline void element_close_rows(std::initializer_list<element_row_count> rows, int i, int j) {
  for (const element_row_count& r : rows) r.offs[i][j + 1] = r.offs[i][j] + r.count;
}

// Sizes row i of every per-instance offset table in rows for n_inst
// instances (n_inst + 1 offsets, all 0).
inline void element_alloc_rows(std::initializer_list<int**> rows, int i, int n_inst) {
  for (int** o : rows) o[i] = new int[n_inst + 1]();
}

// How a library words and numbers its "acparm_map:" pairs: the labels of
// the AC and the DC number, what it calls its instances, the number of its
// first instance (0 or 1), and its short name ("eels").
struct element_acparm_texts {
  const char* ac_label;
  const char* dc_label;
  const char* unit;
  int base;
  const char* short_name;
};

// "acparm_map:" k m ...: AC instance k of entry i of library l takes the
// parameters of DC instance m of the same entry (bac_start: the entry's
// first AC instance). Both must name instances that exist; entry_name(i)
// names the entry in the report.
template <class L, class Name>
void element_read_acparm_map(L& l, const library_stmt& s, int i, const char* cls,
                             const int* bac_start, const element_acparm_texts& t, Name entry_name) {
  if ((s.n_words - 1) % 2 != 0) element_halt_k_rem(cls, "acparm_map");
  for (int p = 1; p + 1 < s.n_words; p += 2) {
    const int k = chr_to_int(s.word(p).c_str());
    const int m = chr_to_int(s.word(p + 1).c_str());
    if (k < t.base || k >= l.n_beac[i] + t.base || m < t.base || m >= l.n_be[i] + t.base) {
      std::cout << cls << ": acparm_map pair out of range. Halting..." << '\n';
      std::cout << "   " << t.ac_label << "=" << k << " (AC " << t.unit << ": " << l.n_beac[i]
                << "), " << t.dc_label << "=" << m << " (DC " << t.unit << ": " << l.n_be[i] << ")"
                << '\n';
      std::cout << "   " << t.short_name << " name is " << entry_name(i) << '\n';
      halt_run();
    }
    l.beac_acprm_be[bac_start[i] + k - t.base] = m - t.base;
  }
}

// The number of variable w of entry i of l: a main variable's position,
// else an auxiliary variable's position plus n_vr; a name that is neither
// halts with msg.
template <class L>
int element_var_number(const L& l, int i, const std::string& w, const char* msg) {
  int k = table_row_find(l.vr_name, l.vr_name_start, l.vr_name_offs, i, l.n_vr[i], w);
  if (k >= 0) return k;
  find_word_3(l.aux_name, l.aux_name_offs, l.n_aux_name, w.c_str(), k, msg);
  return k + l.n_vr[i];
}

// A per-instance table of integers (see ragged.h).
struct element_int_rows {
  int* table;
  const int* start;
  int* const* offs;
};

// The variable table of the DC (AC: AC) instances of l, its total grown by
// n; more than the table holds halts (the report names routine).
template <bool AC, class L>
element_int_rows element_grow_vars(L& l, int n, const std::string& routine) {
  int& total = AC ? l.n_beac_ttlvr : l.n_be_ttlvr;
  total += n;
  const std::string msg = routine + (AC ? ": n_beac_ttlvr" : ": n_be_ttlvr") + " is too large!";
  if constexpr (AC) {
    library_room(l.beac_vr, total, msg.c_str(), "variables of AC instances in the library");
    return {l.beac_vr, l.beac_vr_start, l.beac_vr_offs};
  } else {
    library_room(l.be_vr, total, msg.c_str(), "variables of instances in the library");
    return {l.be_vr, l.be_vr_start, l.be_vr_offs};
  }
}

// The variables of DC (AC: AC) instance j of entry i, its template t of
// the templates tpl: each template variable, named in the statement on an
// odd position (key_msg when it is not), is a main or auxiliary variable of
// the entry, which the instance then uses. The reports name routine.
template <bool AC, class L, class T>
void element_instance_vars(L& l, ticked_stmt& st, const T* tpl, int t, int i, int j,
                           const char* routine, const char* key_msg) {
  const std::string r(routine);
  const element_int_rows vr = element_grow_vars<AC>(l, tpl->n_vr[t], r);
  const std::string var_msg = r + ": aux var not found.";
  for (int k = 0; k < tpl->n_vr[t]; k++) {
    const std::string w =
        st.need(table_row_word(tpl->vr_names, tpl->vr_names_start, tpl->vr_names_offs, t, k),
                eo_odd, key_msg);
    const int v = element_var_number(l, i, w, var_msg.c_str());
    l.vr_used[v] = 1;
    set_3D_int(vr.table, vr.start, vr.offs, i, j, k, v);
  }
}

// The variables of instance b of nested entry c (template t of tpl) as
// those of instance j of entry i, each through var_of; a main variable of
// c stands for a variable of i that is then used (only the DC part's use
// is checked, at its end). The reports name routine.
template <bool AC, class L, class T, class VarOf>
void element_call_vars(L& l, const T* tpl, int t, int i, int c, int b, int j, const char* routine,
                       VarOf var_of) {
  const element_int_rows vr = element_grow_vars<AC>(l, tpl->n_vr[t], routine);
  for (int k = 0; k < tpl->n_vr[t]; k++) {
    int v = 0;
    extract_3D_int(vr.table, vr.start, vr.offs, c, b, k, v);
    const int r = var_of(v);
    if (v < l.n_vr[c]) l.vr_used[r] = 1;
    set_3D_int(vr.table, vr.start, vr.offs, i, j, k, r);
  }
}

// The variable map of a statement that nests entry c in entry i: for each
// main variable of c, named in the statement on an even position (key_msg
// when it is not), the variable of i it stands for (var_msg when it is
// none).
template <class L>
std::vector<int> element_callee_var_map(const L& l, ticked_stmt& st, int i, int c,
                                        const char* key_msg, const char* var_msg) {
  std::vector<int> map(static_cast<size_t>(l.n_vr[c]));
  for (int m = 0; m < l.n_vr[c]; m++) {
    const std::string w =
        st.need(table_row_word(l.vr_name, l.vr_name_start, l.vr_name_offs, c, m), eo_even, key_msg);
    map[static_cast<size_t>(m)] = element_var_number(l, i, w, var_msg);
  }
  return map;
}

// The node that word w of an instance statement names in entry i of l: a
// main node (its index), else an auxiliary node (numbered after the main
// nodes), else an independent node of the part (row i of in_chars: flag =
// its index, node 0); a name that is none of these halts in
// find_word_2D_chr_1a with msg.
template <class L>
int element_instance_node(const L& l, int i, const std::string& w, const char* in_chars,
                          const int* in_start, int* const* in_offs, int n_in, const char* msg,
                          int& flag) {
  int nd = table_row_find(l.nd_name, l.nd_name_start, l.nd_name_offs, i, l.n_nd[i], w);
  if (nd < 0) {
    nd = words_list_find(l.aux_name, l.aux_name_offs, l.n_aux_name, w);
    if (nd >= 0) nd += l.n_nd[i];
  }
  if (nd < 0) {
    find_word_2D_chr_1a(in_chars, in_start, in_offs, i, n_in, w.c_str(), flag, msg);
    nd = 0;
  }
  return nd;
}

// ------------------------------------------------------------ parameter kinds

// The names and defaults of one parameter kind of a template library T:
// the template libraries keep every kind in fields of the same names.
template <class T>
element_prm_names template_iprm_names(T* t) {
  return {t->iprm_names, t->iprm_names_start, t->iprm_names_offs,
          t->n_iprm,     t->iprm_val_start,   {t->iprm_val, nullptr, nullptr}};
}

template <class T>
element_prm_names template_sprm_names(T* t) {
  return {t->sprm_names, t->sprm_names_start, t->sprm_names_offs,
          t->n_sprm,     t->sprm_val_start,   {nullptr, t->sprm_val, nullptr}};
}

template <class T>
element_prm_names template_rprm_names(T* t) {
  return {t->rprm_names, t->rprm_names_start, t->rprm_names_offs,
          t->n_rprm,     t->rprm_val_start,   {nullptr, nullptr, t->rprm_val}};
}

template <class T>
element_prm_names template_sv_names(T* t) {
  return {t->sv_names, t->sv_names_start, t->sv_names_offs,
          t->n_sv,     t->sv_val_start,   {nullptr, nullptr, t->sv_val}};
}

template <class T>
element_prm_names template_ig_names(T* t) {
  return {t->ig_names, t->ig_names_start, t->ig_names_offs,
          t->n_ig,     t->ig_val_start,   {nullptr, nullptr, t->ig_val}};
}

// An instance table of one kind (integer, string or real values), with its
// flags (or maps), starts, offsets, running total and capacity.
inline element_prm_table element_table(int* v, int* flags, const int* start, int* const* offs,
                                       int* total, int cap) {
  return {{v, nullptr, nullptr}, flags, start, offs, total, cap};
}
inline element_prm_table element_table(char** v, int* flags, const int* start, int* const* offs,
                                       int* total, int cap) {
  return {{nullptr, v, nullptr}, flags, start, offs, total, cap};
}
inline element_prm_table element_table(double* v, int* flags, const int* start, int* const* offs,
                                       int* total, int cap) {
  return {{nullptr, nullptr, v}, flags, start, offs, total, cap};
}

#endif
