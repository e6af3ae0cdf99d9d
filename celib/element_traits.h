// Where each circuit-element library keeps what the others keep under
// other names. The libraries grew their fields apart (gce keeps its integer
// defaults in iprm, ece, dce and xce in iprm_val; ece and gce flag their
// instance parameters in be_iprm_flag, xce maps them in be_iprm_map), so
// code written once over the libraries reaches those fields through this
// record: one specialization per library, naming its fields, with whether
// its entries have start-up values, how many real parameters a model
// statement may give, and how its reports name the library and its
// instances.
#ifndef ELEMENT_TRAITS_H
#define ELEMENT_TRAITS_H

#include <string>
#include <vector>

#include "dels_class.h"
#include "eels_class.h"
#include "element_record.h"
#include "gels_class.h"
#include "growing_table.h"
#include "library_record.h"
#include "words.h"
#include "xels_class.h"

template <class L>
struct element_traits;

// The entry defaults as ece, dce and xce name them, <kind>_val and
// <kind>_val_start (start-up values, which xce's entries lack, are named
// by the libraries that have them).
template <class L>
struct element_val_lists {
  static constexpr auto iprm_val = &L::iprm_val;
  static constexpr auto iprm_val_start = &L::iprm_val_start;
  static constexpr auto sprm_val = &L::sprm_val;
  static constexpr auto sprm_val_start = &L::sprm_val_start;
  static constexpr auto rprm_val = &L::rprm_val;
  static constexpr auto rprm_val_start = &L::rprm_val_start;
  static constexpr auto ig_val = &L::ig_val;
  static constexpr auto ig_val_start = &L::ig_val_start;
};

// The instance-parameter flags as ece and gce name them (xce calls its
// flags maps).
template <class L>
struct element_flag_maps {
  static constexpr auto be_iprm_map = &L::be_iprm_flag;
  static constexpr auto be_sprm_map = &L::be_sprm_flag;
  static constexpr auto be_rprm_map = &L::be_rprm_flag;
  static constexpr auto be_sv_map = &L::be_sv_flag;
  static constexpr auto be_ig_map = &L::be_ig_flag;
  static constexpr auto beac_iprm_map = &L::beac_iprm_flag;
  static constexpr auto beac_sprm_map = &L::beac_sprm_flag;
  static constexpr auto beac_rprm_map = &L::beac_rprm_flag;
};

template <>
struct element_traits<eels_class> : element_val_lists<eels_class>, element_flag_maps<eels_class> {
  using L = eels_class;
  static constexpr bool has_sv = true;
  static constexpr auto name = &L::eels_name;
  static constexpr auto name_offs = &L::eels_name_offs;
  static constexpr auto n_name = &L::n_eels_name;
  static constexpr auto n_namechr = &L::n_eels_namechr;
  static constexpr int slots = L::m_eels;  // entry slots
  static constexpr const char* short_name = "eels";
  static constexpr const char* unit = "instances";  // what its reports call an instance
  static constexpr auto n_rprm_given = &L::n_rprm_plain;
  static constexpr auto i_bes = &L::i_ebes;
  static constexpr auto i_bes_start = &L::i_ebes_start;
  static constexpr auto i_bac = &L::i_ebac;
  static constexpr auto i_bac_start = &L::i_ebac_start;
  static constexpr auto sv_val = &L::sv_val;
  static constexpr auto sv_val_start = &L::sv_val_start;
};

// gce's entry defaults carry no "_val".
template <>
struct element_traits<gels_class> : element_flag_maps<gels_class> {
  using L = gels_class;
  static constexpr bool has_sv = true;
  static constexpr auto name = &L::gels_name;
  static constexpr auto name_offs = &L::gels_name_offs;
  static constexpr auto n_name = &L::n_gels_name;
  static constexpr auto n_namechr = &L::n_gels_namechr;
  static constexpr int slots = L::m_gels;  // entry slots
  static constexpr const char* short_name = "gels";
  static constexpr const char* unit = "blocks";  // what its reports call an instance
  static constexpr auto n_rprm_given = &L::n_rprm_plain;
  static constexpr auto i_bes = &L::i_gbes;
  static constexpr auto i_bes_start = &L::i_gbes_start;
  static constexpr auto i_bac = &L::i_gbac;
  static constexpr auto i_bac_start = &L::i_gbac_start;
  static constexpr auto iprm_val = &L::iprm;
  static constexpr auto iprm_val_start = &L::iprm_start;
  static constexpr auto sprm_val = &L::sprm;
  static constexpr auto sprm_val_start = &L::sprm_start;
  static constexpr auto rprm_val = &L::rprm;
  static constexpr auto rprm_val_start = &L::rprm_start;
  static constexpr auto sv_val = &L::sv;
  static constexpr auto sv_val_start = &L::sv_start;
  static constexpr auto ig_val = &L::ig;
  static constexpr auto ig_val_start = &L::ig_start;
};

template <>
struct element_traits<xels_class> : element_val_lists<xels_class> {
  using L = xels_class;
  static constexpr bool has_sv = false;
  static constexpr auto name = &L::xels_name;
  static constexpr auto name_offs = &L::xels_name_offs;
  static constexpr auto n_name = &L::n_xels_name;
  static constexpr auto n_namechr = &L::n_xels_namechr;
  static constexpr int slots = L::m_xels;  // entry slots
  static constexpr const char* short_name = "xels";
  static constexpr const char* unit = "instances";  // what its reports call an instance
  static constexpr auto n_rprm_given = &L::n_rprm_plain;
  static constexpr auto i_bes = &L::i_xbes;
  static constexpr auto i_bes_start = &L::i_xbes_start;
  static constexpr auto i_bac = &L::i_xbac;
  static constexpr auto i_bac_start = &L::i_xbac_start;
  static constexpr auto be_iprm_map = &L::be_iprm_map;
  static constexpr auto be_sprm_map = &L::be_sprm_map;
  static constexpr auto be_rprm_map = &L::be_rprm_map;
  static constexpr auto be_ig_map = &L::be_ig_map;
  static constexpr auto beac_iprm_map = &L::beac_iprm_map;
  static constexpr auto beac_sprm_map = &L::beac_sprm_map;
  static constexpr auto beac_rprm_map = &L::beac_rprm_map;
};

// The digital library has no AC part and no derived parameters: its record
// names only its entries and their defaults.
template <>
struct element_traits<dels_class> : element_val_lists<dels_class> {
  using L = dels_class;
  static constexpr bool has_sv = true;
  static constexpr auto name = &L::dels_name;
  static constexpr auto name_offs = &L::dels_name_offs;
  static constexpr auto n_name = &L::n_dels_name;
  static constexpr auto n_namechr = &L::n_dels_namechr;
  static constexpr int slots = L::m_dels;  // entry slots
  static constexpr auto n_rprm_given = &L::n_rprm;
  static constexpr auto sv_val = &L::sv_val;
  static constexpr auto sv_val_start = &L::sv_val_start;
};

// ------------------------------------------------------------ entries

// Index of the entry named name; a name of no entry halts with msg.
template <class L>
int element_find_entry(const L& l, const char* name, const char* msg) {
  using R = element_traits<L>;
  int index = 0;
  find_word_3(l.*R::name, l.*R::name_offs, l.*R::n_name, name, index, msg);
  return index;
}

template <class L>
std::string element_entry_name(const L& l, int i) {
  using R = element_traits<L>;
  return words_list_word(l.*R::name, l.*R::name_offs, i);
}

// Where entry i's value lists and instance-template lists start: where
// their totals stand. Slot n receives the grand totals.
template <class L>
void element_list_starts(L& l, int i) {
  using R = element_traits<L>;
  (l.*R::iprm_val_start)[i] = l.n_ttliprm;
  (l.*R::sprm_val_start)[i] = l.n_ttlsprm;
  (l.*R::rprm_val_start)[i] = l.n_ttlrprm;
  if constexpr (R::has_sv) (l.*R::sv_val_start)[i] = l.n_ttlsv;
  (l.*R::ig_val_start)[i] = l.n_ttlig;
  l.ov_start[i] = l.n_ttlov;
  l.ovac_start[i] = l.n_ttlovac;
  l.bias_start[i] = l.n_ttlbias;
  (l.*R::i_bes_start)[i] = l.n_be_ttl;
  (l.*R::i_bac_start)[i] = l.n_beac_ttl;
}

// Where entry i's rows start in the instance tables every library keeps
// (variables and parameters of the DC and the AC instances).
template <class L>
void element_instance_starts(L& l, int i) {
  using R = element_traits<L>;
  l.be_vr_start[i] = l.n_be_ttlvr;
  l.be_iprm_start[i] = l.n_be_ttliprm;
  l.be_sprm_start[i] = l.n_be_ttlsprm;
  l.be_rprm_start[i] = l.n_be_ttlrprm;
  if constexpr (R::has_sv) l.be_sv_start[i] = l.n_be_ttlsv;
  l.be_ig_start[i] = l.n_be_ttlig;
  l.beac_vr_start[i] = l.n_beac_ttlvr;
  l.beac_iprm_start[i] = l.n_beac_ttliprm;
  l.beac_sprm_start[i] = l.n_beac_ttlsprm;
  l.beac_rprm_start[i] = l.n_beac_ttlrprm;
}

// The start of entry i: its lists and rows begin where the totals stand,
// it has no instances yet, and the scratch lists of its outvar and bias
// references are empty.
template <class L>
void element_begin_entry(L& l, int i) {
  element_list_starts(l, i);
  element_instance_starts(l, i);
  l.n_be[i] = 0;
  l.n_beac[i] = 0;
  l.n_ov_var_name = l.n_ov_var_namechr = l.n_ov_inst_name = l.n_ov_inst_namechr = 0;
  l.n_bias_var_name = l.n_bias_var_namechr = l.n_bias_inst_name = l.n_bias_inst_namechr = 0;
}

// Constructs library l from its file: a cleared record, then
// count(in, s) over the whole file and read(in, s) per entry (see
// read_element_library), and the grand totals in slot n of the starts.
template <class L, class Count, class Read>
void element_construct(L& l, const library_names& names, bool required, Count count, Read read,
                       input_registry* inputs) {
  using R = element_traits<L>;
  element_clear_record(l);
  read_element_library(names, required, l.n, l.*R::n_name, l.*R::n_namechr, count, read, inputs);
  element_list_starts(l, l.n);
}

// The words of the counting pass of a library: the statements that add one
// DC or one AC instance ("ebe", "ebe_ac"), the one that nests an earlier
// entry ("callece"), the entry's end ("endece"), and the statements one
// scan of a part reads at most.
struct element_count_words {
  const char* be;
  const char* be_ac;
  const char* call;
  const char* end;
  int scan_max;
};

// Pass 1 over the file of library l: per entry its name, and its DC and AC
// instances counted (one per instance statement; nested(i, c, ac) those of
// the entry a nesting statement names), which size the entry's rows in
// the offset tables of dc_rows and ac_rows.
template <class L, class Nested>
void element_count_entries(L& l, std::istream& in, library_stmt& s, const element_reader& reader,
                           const element_count_words& w, Nested nested,
                           std::initializer_list<int**> dc_rows,
                           std::initializer_list<int**> ac_rows) {
  using R = element_traits<L>;
  const char* cls = reader.names.cls;
  while (!element_read_stmt(in, s)) {
    const int i = element_next_entry(s, reader.names, l.n, R::slots);
    reader.append(element_header_name(s), l.*R::name, l.*R::name_offs, l.*R::n_name,
                  l.*R::n_namechr);
    l.n_be[i] = 0;
    l.n_beac[i] = 0;
    reader.section(in, s, "begin_dc");
    element_count_part(in, s, cls, w.scan_max, "begin_ac", w.be, w.call, l.n_be[i],
                       [&] { nested(i, false); });
    element_count_part(in, s, cls, w.scan_max, w.end, w.be_ac, w.call, l.n_beac[i],
                       [&] { nested(i, true); });
    l.n_be_alloc[i] = l.n_be[i];
    l.n_beac_alloc[i] = l.n_beac[i];
    element_alloc_rows(dc_rows, i, l.n_be[i]);
    element_alloc_rows(ac_rows, i, l.n_beac[i]);
  }
}

// The number of a new DC (AC: AC) instance of entry i of l, after the
// checks that the entry's 500 instances, the library's instance-template
// list and the slots the counting pass sized hold it; an AC instance
// starts unlinked from the DC ones. The reports name routine.
template <bool AC, class L>
int element_new_instance(L& l, int i, const char* routine) {
  using R = element_traits<L>;
  const std::string r(routine);
  const std::string lib(R::short_name);
  int& n = (AC ? l.n_beac : l.n_be)[i];
  const int j = n;
  n++;
  const std::string unit = (AC ? "AC " : "") + std::string(R::unit);
  check_library_capacity(
      500, n, (r + (AC ? ": n_beac[i_" : ": n_be[i_") + lib + "] is too large! Halting..").c_str(),
      (unit + " in the entry").c_str());
  if constexpr (AC) {
    const std::string msg = lib + "_class: n_beac_ttl is too large.";
    library_room(l.*R::i_bac, (l.*R::i_bac_start)[i] + n, msg.c_str(),
                 (unit + " in the library").c_str());
    library_room(l.beac_acprm_be, (l.*R::i_bac_start)[i] + n, msg.c_str());
    element_check_alloc(routine, R::unit, n, l.n_beac_alloc[i]);
    l.beac_acprm_be[(l.*R::i_bac_start)[i] + j] = -1;
  } else {
    library_room(l.*R::i_bes, (l.*R::i_bes_start)[i] + n,
                 (lib + "_class: n_be_ttl is too large.").c_str(),
                 (unit + " in the library").c_str());
    element_check_alloc(routine, R::unit, n, l.n_be_alloc[i]);
  }
  return j;
}

// ------------------------------------------------------------ parameter kinds

// The names and defaults of one parameter kind of the entries of l.
template <class L>
element_prm_names entry_iprm_names(L* l) {
  using R = element_traits<L>;
  return {l->iprm_name, l->iprm_name_start,    l->iprm_name_offs,
          l->n_iprm,    l->*R::iprm_val_start, {l->*R::iprm_val, nullptr, nullptr}};
}

template <class L>
element_prm_names entry_sprm_names(L* l) {
  using R = element_traits<L>;
  return {l->sprm_name, l->sprm_name_start,    l->sprm_name_offs,
          l->n_sprm,    l->*R::sprm_val_start, {nullptr, l->*R::sprm_val, nullptr}};
}

template <class L>
element_prm_names entry_rprm_names(L* l) {
  using R = element_traits<L>;
  return {l->rprm_name, l->rprm_name_start,    l->rprm_name_offs,
          l->n_rprm,    l->*R::rprm_val_start, {nullptr, nullptr, l->*R::rprm_val}};
}

template <class L>
element_prm_names entry_sv_names(L* l) {
  using R = element_traits<L>;
  return {l->sv_name, l->sv_name_start,    l->sv_name_offs,
          l->n_sv,    l->*R::sv_val_start, {nullptr, nullptr, l->*R::sv_val}};
}

template <class L>
element_prm_names entry_ig_names(L* l) {
  using R = element_traits<L>;
  return {l->ig_name, l->ig_name_start,    l->ig_name_offs,
          l->n_ig,    l->*R::ig_val_start, {nullptr, nullptr, l->*R::ig_val}};
}

// The integer, string and real kinds of one part (DC or AC) of library l:
// the names of templates t and of l's entries, and the part's instance
// tables ti, ts and tr.
template <class L, class T>
std::vector<element_kind_view> element_part_kinds(L* l, T* t, const element_prm_table& ti,
                                                  const element_prm_table& ts,
                                                  const element_prm_table& tr) {
  return {element_kind_of(evk_int, template_iprm_names(t), entry_iprm_names(l), ti),
          element_kind_of(evk_string, template_sprm_names(t), entry_sprm_names(l), ts),
          element_kind_of(evk_real, template_rprm_names(t), entry_rprm_names(l), tr)};
}

// The DC kinds of entry parameters and instance tables of l, with the
// templates t, in statement-value order: integer, string, real, start-up
// values (where the entries have them) and initial guesses. Each table's
// capacity is that of its maps.
template <class L, class T>
std::vector<element_kind_view> element_dc_kinds(L& l, T* t) {
  using R = element_traits<L>;
  std::vector<element_kind_view> kinds = element_part_kinds(
      &l, t,
      element_table(l.be_iprm, l.*R::be_iprm_map, l.be_iprm_start, l.be_iprm_offs, &l.n_be_ttliprm,
                    library_size(l.*R::be_iprm_map)),
      element_table(l.be_sprm, l.*R::be_sprm_map, l.be_sprm_start, l.be_sprm_offs, &l.n_be_ttlsprm,
                    library_size(l.*R::be_sprm_map)),
      element_table(l.be_rprm, l.*R::be_rprm_map, l.be_rprm_start, l.be_rprm_offs, &l.n_be_ttlrprm,
                    library_size(l.*R::be_rprm_map)));
  if constexpr (R::has_sv)
    kinds.push_back(
        element_kind_of(evk_real, template_sv_names(t), entry_sv_names(&l),
                        element_table(l.be_sv, l.*R::be_sv_map, l.be_sv_start, l.be_sv_offs,
                                      &l.n_be_ttlsv, library_size(l.*R::be_sv_map))));
  kinds.push_back(
      element_kind_of(evk_real, template_ig_names(t), entry_ig_names(&l),
                      element_table(l.be_ig, l.*R::be_ig_map, l.be_ig_start, l.be_ig_offs,
                                    &l.n_be_ttlig, library_size(l.*R::be_ig_map))));
  return kinds;
}

// The AC kinds of l, with the AC templates t: integer, string, real.
template <class L, class T>
std::vector<element_kind_view> element_ac_kinds(L& l, T* t) {
  using R = element_traits<L>;
  return element_part_kinds(
      &l, t,
      element_table(l.beac_iprm, l.*R::beac_iprm_map, l.beac_iprm_start, l.beac_iprm_offs,
                    &l.n_beac_ttliprm, library_size(l.*R::beac_iprm_map)),
      element_table(l.beac_sprm, l.*R::beac_sprm_map, l.beac_sprm_start, l.beac_sprm_offs,
                    &l.n_beac_ttlsprm, library_size(l.*R::beac_sprm_map)),
      element_table(l.beac_rprm, l.*R::beac_rprm_map, l.beac_rprm_start, l.beac_rprm_offs,
                    &l.n_beac_ttlrprm, library_size(l.*R::beac_rprm_map)));
}

// Room in the DC parameter tables of l for their totals and n_iprm, n_sprm,
// n_rprm, n_sv and n_ig more, each beside its flags (n_sv is not read for a
// library whose entries have no start-up values). The kinds above point
// into these tables, so a statement makes the room before it takes them.
template <class L>
void element_hold_dc_params(L& l, int n_iprm, int n_sprm, int n_rprm, [[maybe_unused]] int n_sv,
                            int n_ig) {
  using R = element_traits<L>;
  hold_flagged(l.be_iprm, l.*R::be_iprm_map, l.n_be_ttliprm + n_iprm);
  hold_flagged(l.be_sprm, l.*R::be_sprm_map, l.n_be_ttlsprm + n_sprm);
  hold_flagged(l.be_rprm, l.*R::be_rprm_map, l.n_be_ttlrprm + n_rprm);
  if constexpr (R::has_sv) hold_flagged(l.be_sv, l.*R::be_sv_map, l.n_be_ttlsv + n_sv);
  hold_flagged(l.be_ig, l.*R::be_ig_map, l.n_be_ttlig + n_ig);
}

// Room in the AC parameter tables of l for their totals and n_iprm, n_sprm,
// n_rprm more, each beside its flags. The kinds above point into these
// tables, so a statement makes the room before it takes them.
template <class L>
void element_hold_ac_params(L& l, int n_iprm, int n_sprm, int n_rprm) {
  using R = element_traits<L>;
  hold_flagged(l.beac_iprm, l.*R::beac_iprm_map, l.n_beac_ttliprm + n_iprm);
  hold_flagged(l.beac_sprm, l.*R::beac_sprm_map, l.n_beac_ttlsprm + n_sprm);
  hold_flagged(l.beac_rprm, l.*R::beac_rprm_map, l.n_beac_ttlrprm + n_rprm);
}

#endif
