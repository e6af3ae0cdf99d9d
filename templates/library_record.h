// Pieces over the record of a template library. The libraries keep their
// lists in fields of the same names (n_iprm, iprm_names, iprm_val, ...), so
// a list line, a start table or a parameter record built from those fields
// is written once here as a function template over the record class. The
// capacity a list is checked against is the size of the array that holds
// it, so the check cannot drift from the array.
#ifndef LIBRARY_RECORD_H
#define LIBRARY_RECORD_H

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <iostream>
#include <string>

#include "growing_table.h"
#include "halt.h"
#include "library_reader.h"
#include "numbers.h"
#include "ragged.h"

// Number of elements of a fixed array.
template <class T, std::size_t N>
constexpr int capacity_of(const T (&)[N]) {
  return static_cast<int>(N);
}

// The values of a pair list are read as integers or reals by the type of
// the array that takes them.
inline void set_pair_values(pair_list_layout& p, int* values) {
  p.kind = pv_int;
  p.ival = values;
}
inline void set_pair_values(pair_list_layout& p, double* values) {
  p.kind = pv_double;
  p.dval = values;
}

// The largest of the per-template counts over templates 0 .. n - 1, at
// least 1.
inline int largest_count(int n, std::initializer_list<const int*> counts) {
  int largest = 1;
  for (int t = 0; t < n; t++)
    for (const int* c : counts) largest = std::max(largest, c[t]);
  return largest;
}

// ----------------------------------------------------------- start entries

// Start entry t (t >= 1) of the value arrays of the three parameter lists
// every library has (integer, string, real), then of the library's further
// start arrays.
template <class L>
void set_parameter_starts(L& l, int t, std::initializer_list<running_start> further) {
  set_running_starts(
      t,
      {{l.iprm_val_start, l.n_iprm}, {l.sprm_val_start, l.n_sprm}, {l.rprm_val_start, l.n_rprm}});
  set_running_starts(t, further);
}

// ------------------------------------------------------------- list lines

// A list's name characters as its layout takes them: a fixed array with
// its size as the limit, or a table that grows with the lines read (no limit
// to check).
template <class Layout, std::size_t NC>
void set_name_chars(Layout& layout, char (&chars)[NC]) {
  layout.chars = chars;
  layout.chr_max = capacity_of(chars);
}
template <class Layout>
void set_name_chars(Layout& layout, growing_table<char>& chars) {
  layout.grow_chars = &chars;
}

// A pair list whose total limit is the size of its value array and whose
// names go to chars.
template <class V, std::size_t NV, class C>
pair_list_layout pair_list(const char* keyword, const char* tag, int* count, int& total,
                           const char* total_name, V (&values)[NV], C& chars, int& chr_total,
                           const char* chr_name, int* start, int** offs) {
  // clang-format off
  pair_list_layout p = {keyword, tag, count, &total, capacity_of(values), total_name,
                      nullptr, &chr_total, 0, chr_name, start, offs,
                      pv_int, nullptr, nullptr, nullptr};
  // clang-format on
  set_pair_values(p, values);
  set_name_chars(p, chars);
  return p;
}

// A name list whose names go to chars.
template <class C>
name_list_layout name_list(const char* keyword, int* count, int& total, int total_max,
                           const char* total_name, C& chars, int& chr_total, const char* chr_name,
                           int* start, int** offs) {
  name_list_layout l = {keyword,    count, &total,   total_max, total_name, nullptr,
                        &chr_total, 0,     chr_name, start,     offs};
  set_name_chars(l, chars);
  return l;
}

// The parameter lines every library has.
template <class L>
pair_list_layout iparms_list(L& l) {
  return pair_list("iparms:", "iprm", l.n_iprm, l.n_ttliprm, "n_ttliprm", l.iprm_val, l.iprm_names,
                   l.n_ttliprmchr, "n_ttliprmchr", l.iprm_names_start, l.iprm_names_offs);
}

template <class L>
pair_list_layout rparms_list(L& l) {
  return pair_list("rparms:", "rprm", l.n_rprm, l.n_ttlrprm, "n_ttlrprm", l.rprm_val, l.rprm_names,
                   l.n_ttlrprmchr, "n_ttlrprmchr", l.rprm_names_start, l.rprm_names_offs);
}

template <class L>
pair_list_layout stparms_list(L& l) {
  return pair_list("stparms:", "sv", l.n_sv, l.n_ttlsv, "n_ttlsv", l.sv_val, l.sv_names,
                   l.n_ttlsvchr, "n_ttlsvchr", l.sv_names_start, l.sv_names_offs);
}

template <class L>
pair_list_layout igparms_list(L& l) {
  return pair_list("igparms:", "ig", l.n_ig, l.n_ttlig, "n_ttlig", l.ig_val, l.ig_names,
                   l.n_ttligchr, "n_ttligchr", l.ig_names_start, l.ig_names_offs);
}

// String parameters take one of the library's slots each; the slots and
// the characters of the names grow with the lines read.
template <class L>
pair_list_layout sparms_list(L& l) {
  // clang-format off
  return {"sparms:", "sprm", l.n_sprm, &l.n_ttlsprm, 0, "n_ttlsprm",
          nullptr, &l.n_ttlsprmchr, 0, "n_ttlsprmchr",
          l.sprm_names_start, l.sprm_names_offs, pv_string, nullptr, nullptr, &l.sprm_val,
          &l.sprm_names};
  // clang-format on
}

// The variable and node lines: the keyword and the total limit differ
// between the libraries, the fields do not.
template <class L>
name_list_layout vr_list(L& l, const char* keyword, int total_max) {
  return name_list(keyword, l.n_vr, l.n_ttlvr, total_max, "n_ttlvr", l.vr_names, l.n_ttlvrchr,
                   "n_ttlvrchr", l.vr_names_start, l.vr_names_offs);
}

template <class L>
name_list_layout aux_list(L& l, const char* keyword, int total_max) {
  return name_list(keyword, l.n_aux, l.n_ttlaux, total_max, "n_ttlaux", l.aux_names, l.n_ttlauxchr,
                   "n_ttlauxchr", l.aux_names_start, l.aux_names_offs);
}

template <class L>
name_list_layout xvr_list(L& l, int total_max) {
  return name_list("xvar:", l.n_xvr, l.n_ttlxvr, total_max, "n_ttlxvr", l.xvr_names, l.n_ttlxvrchr,
                   "n_ttlxvrchr", l.xvr_names_start, l.xvr_names_offs);
}

template <class L>
name_list_layout nd_list(L& l, int total_max) {
  return name_list("nodes:", l.n_nd, l.n_ttlnd, total_max, "n_ttlnd", l.nd_names, l.n_ttlndchr,
                   "n_ttlndchr", l.nd_names_start, l.nd_names_offs);
}

template <class L>
name_list_layout in_list(L& l, int total_max) {
  return name_list("ind_nodes:", l.n_in, l.n_ttlin, total_max, "n_ttlin", l.in_names, l.n_ttlinchr,
                   "n_ttlinchr", l.in_names_start, l.in_names_offs);
}

template <class L>
name_list_layout ib_list(L& l, int total_max) {
  return name_list("ind_branches:", l.n_ib, l.n_ttlib, total_max, "n_ttlib", l.ib_names,
                   l.n_ttlibchr, "n_ttlibchr", l.ib_names_start, l.ib_names_offs);
}

// ------------------------------------------------------------ function lines

// The "no_functions" line of template t, read as the next statement. Its
// count, bounded by check_function_count against func_max (named
// func_max_name in the report), sizes func_name[t] (max(count, 1) null
// names) and fvar_offs[t] (count + 1 starts, the first 0). Where the
// template has node equations (n_nodes not null), a count below *n_nodes
// halts first with "<cls>: n_func < n_nodes. Halting...".
template <class L>
int read_function_count(const library_names& names, std::istream& in, library_stmt& s, L& l, int t,
                        int func_max, const char* func_max_name, const int* n_nodes) {
  next_library_stmt(in, s);
  expect_keyword(names, s, 0, "no_functions");
  const int n_f = chr_to_int_3(s.chr, s.offs, s.n_words, 1);
  if (n_nodes != nullptr && n_f < *n_nodes) {
    std::cout << names.cls << ": n_func < n_nodes. Halting..." << '\n';
    halt_run();
  }
  check_function_count(names, n_f, l.n_ttlf, func_max, "n_func", "n_ttlf", func_max_name);
  l.n_func[t] = n_f;
  l.func_name[t] = new char*[std::max(n_f, 1)]();
  l.fvar_offs[t] = new int[n_f + 1];
  l.fvar_offs[t][0] = 0;
  return n_f;
}

// Template t without functions, as a "no_functions 0" line leaves it (a
// template that is not read in full).
template <class L>
void empty_function_count(L& l, int t) {
  l.n_func[t] = 0;
  l.func_name[t] = new char*[1]();
  l.fvar_offs[t] = new int[1]{0};
}

// fvar_start[t][k] = fvar_base[t] + fvar_offs[t][k] for templates
// 0 .. n_entries - 1, each row max(n_func[t], 1) wide (zero past the
// functions).
template <class L>
void fill_function_starts(L& l, int n_entries) {
  for (int t = 0; t < n_entries; t++) {
    l.fvar_start[t] = new int[std::max(l.n_func[t], 1)]();
    for (int k = 0; k < l.n_func[t]; k++) l.fvar_start[t][k] = l.fvar_base[t] + l.fvar_offs[t][k];
  }
}

// ------------------------------------------------------------ Jacobian map

// The function-variable records of library l.
template <class L>
function_records function_records_of(const L& l) {
  return {l.n, l.n_func, l.func_base, l.n_fvar, l.fvar_base, l.fvar_offs, l.var_flag, l.var_number};
}

// The main-variable and auxiliary kinds every library with a Jacobian map
// has, under its own kind codes.
template <class L>
jacobian_map_kind vr_kind(L& l, int code) {
  return {code, "vr", l.n_vr, &l.map_dfdvr, &l.map_dfdvr_eq, &l.map_dfdvr_var, &l.n_ttlmap_dfdvr};
}
template <class L>
jacobian_map_kind aux_kind(L& l, int code) {
  return {
      code, "aux", l.n_aux, &l.map_dfdaux, &l.map_dfdaux_eq, &l.map_dfdaux_var, &l.n_ttlmap_dfdaux};
}

// build_jacobian_map over library l's records with the kinds given.
template <class L>
void map_library_jacobian(L& l, const char* cls, std::initializer_list<jacobian_map_kind> kinds,
                          bool report_sizes) {
  build_jacobian_map(cls, function_records_of(l), kinds.begin(), static_cast<int>(kinds.size()),
                     report_sizes);
}

// ------------------------------------------------------- parameter records

// One parameter record (hebes_class or hebes_ac_class) per template of an
// electrical library: its name and its real parameters with their defaults.
// A name longer than the record's halts naming the template's head line in
// the library (names), found again for the report.
template <class R, class L>
R* parameter_records(const L& l, const library_names& names) {
  R* records = new R[std::max(l.n, 1)];
  const int name_max = static_cast<int>(sizeof(records[0].name));
  for (int t = 0; t < l.n; t++) {
    records[t].allocate_1(l.n_rprm[t], -1);
    const std::string name(l.ebe_names + l.ebe_names_offs[t],
                           l.ebe_names + l.ebe_names_offs[t + 1]);
    if (name.size() >= static_cast<size_t>(name_max)) {
      const library_block_head head = find_library_block(names, t);
      const halt_note_scope at(head.place.empty() ? std::string()
                                                  : "   at " + head.place + ": " + names.lib + " " +
                                                        name + ", keyword name");
      halt_copy_too_long(name.c_str(), name_max, "a template name");
    }
    strcpy_chk(records[t].name, name.c_str(), name_max, "a template name");
    for (int j = 0; j < l.n_rprm[t]; j++) {
      const char* row = l.rprm_names + l.rprm_names_start[t];
      const std::string p(row + l.rprm_names_offs[t][j], row + l.rprm_names_offs[t][j + 1]);
      records[t].add_rprm(j, p.c_str(), l.rprm_val[l.rprm_val_start[t] + j]);
    }
  }
  return records;
}

// index = first of n records whose name equals name; none halts with
// "<routine>: name of <what> not found. Name is <name>".
template <class R>
void find_parameter_record(const R* records, int n, const char* name, int& index,
                           const char* routine, const char* what) {
  for (int t = 0; t < n; t++) {
    if (std::strcmp(records[t].name, name) == 0) {
      index = t;
      return;
    }
  }
  std::cout << routine << ": name of " << what << " not found. Name is <" << name << ">" << '\n';
  halt_run();
}

// ------------------------------------------------------- derivative records

// n_rows rows of n_cols zeros (real or complex); counts of 0 give empty
// arrays.
template <class T>
T** zero_rows(int n_rows, int n_cols) {
  T** rows = new T*[n_rows > 0 ? n_rows : 0];
  for (int k = 0; k < n_rows; k++) rows[k] = new T[n_cols > 0 ? n_cols : 0]();
  return rows;
}

#endif
