// eels.dat, gels.dat, dels.dat, xels.dat and gmes.dat: the circuit-element
// libraries as loaded. They share their frame (header of totals, per entry its own sections
// and its basic elements with the template's item names and the entry's
// map for each) and their line forms; they differ in labels, in which
// headings always stand, in the mapped-parameter form without a comma, in
// integer start-up values (digital) and in the empty line before a block.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "dbes_class.h"
#include "dels_class.h"
#include "dump_file.h"
#include "dumps.h"
#include "ebac_class.h"
#include "ebes_class.h"
#include "eels_class.h"
#include "element_library_reader.h"
#include "gbac_class.h"
#include "gbes_class.h"
#include "gels_class.h"
#include "gmes_class.h"
#include "xbac_class.h"
#include "xbes_class.h"
#include "xels_class.h"

namespace {

// One section: a heading, then one line per item k (the line starts with
// " j = " k), left out when empty unless always.
struct items {
  // Written by write_items on a line of its own, before any item. The builders below pass it with
  // its closing colon, so nothing is appended to it here.
  std::string heading;
  // How many times line is called, with k running from 0 to count - 1. Zero or less gives no item
  // lines.
  int count;
  // Keeps the heading of an empty section. With count 0 such a section is the heading alone, as
  // for "nodes:" of an eels entry without nodes.
  bool always;
  // The builders store lambdas that capture by value, which copies pointers into the library's
  // arrays and not the arrays themselves. A section must therefore be written while the library is
  // still loaded and unchanged. The writers below build each list inside the write_items call that
  // consumes it.
  std::function<void(dump_file&, int)> line;
};

// The order of the vector is the order in the dump, so the lists at the call sites fix the layout
// of the file. Moving an element there moves its section in the output.
void write_items(dump_file& f, const std::vector<items>& sections) {
  for (const items& s : sections) {
    // With count 0 and always false nothing is written. With count 0 and always true the heading
    // stands alone. With count 2 the heading is followed by the lines for k = 0 and k = 1.
    if (s.count <= 0 && !s.always) continue;
    f.line(s.heading);
    // k restarts at 0 in each section. It is the number printed and not a position in the
    // library's arrays; the closures add the start of their row or block themselves.
    for (int k = 0; k < s.count; ++k) s.line(f, k);
  }
}

// Value (entry i, block b, item k) of a ragged 3-D table.
struct ragged3 {
  // start[i] is where the values of entry i begin in the flat array. Call sites fill this struct
  // as {start, offs}, so the order of these two fields matters.
  const int* start;
  // offs[i][b] is the distance of block b from the beginning of entry i, not from the beginning of
  // the whole array.
  int* const* offs;
  // With start[1] = 10 and offs[1][2] = 4, item 3 of block 2 in entry 1 is at 10 + 4 + 3 = 17.
  // Nothing is checked here, so the caller must keep k below the item count of the block's
  // template.
  int at(int i, int b, int k) const { return start[i] + offs[i][b] + k; }
};

// Totals: "<label><value>", the labels as given (blanks and all); an empty
// label stands for an empty line.
void write_totals(dump_file& f, const std::vector<std::pair<const char*, int>>& totals) {
  // Lines come out in the order of the list, which is why the callers place their empty-line pairs
  // between the groups of totals.
  for (const auto& t : totals) {
    // Looking at the first character tests the content of the label; comparing the pointer with a
    // literal would not. The number paired with an empty label is never printed.
    if (t.first[0] == '\0')
      f.empty();
    else
      f.total(t.first, t.second);
  }
}

// The line forms.

// " j = k, name = <name>, value = <v>"
template <class V>
items values(const std::string& heading, int count, word_table names, int row, const V* v,
             int first) {
  // Two indexes are at work: the name is looked up by row and k, the value by first + k in a flat
  // array holding the values of all entries. With first = 5, item 2 prints v[7]. V is deduced, so
  // integer and real lists share this form, and std::function hides the difference from
  // write_items.
  return {heading, count, false, [=](dump_file& f, int k) {
            f.item(k, ", name = ", names.word(row, k), ", value = ", v[first + k]);
          }};
}
// The string counterpart of values, with the same indexing: names by row and k, contents by first
// + k. It is a separate function because each char pointer goes through word_or_empty before it is
// handed to the dump.
items strings(const std::string& heading, int count, word_table names, int row, char* const* v,
              int first) {
  return {heading, count, false, [=](dump_file& f, int k) {
            f.item(k, ", name = ", names.word(row, k), ", value = ", word_or_empty(v[first + k]));
          }};
}

// " j = k<label><name>"
items plain_names(const std::string& heading, int count, bool always, word_table names, int row,
                  const char* label = ", name = ") {
  // No value array is involved, so no start index is needed. The lambda keeps the label as a bare
  // pointer, which means a caller must pass text that outlives the section; the callers here pass
  // string literals or take the default.
  return {heading, count, always,
          [=](dump_file& f, int k) { f.item(k, label, names.word(row, k)); }};
}

// Outvars and bias variables: name, the number locating the quantity and
// its kind code.
items bindings(const std::string& heading, int count, word_table names, int row,
               const char* labels[3], const int* where, const int* flag, int first) {
  // The parameter labels is really a pointer, so capturing it would copy the pointer and not the
  // three texts. These strings become part of the closure instead. Their order is fixed: name,
  // number, kind code.
  const std::string a = labels[0], b = labels[1], c = labels[2];
  // where and flag are parallel arrays: entry first + k of each describes the same quantity, so
  // both must be laid out with the same row starts.
  return {heading, count, false, [=](dump_file& f, int k) {
            f.item(k, a, names.word(row, k), b, where[first + k], c, flag[first + k]);
          }};
}

// A basic element's mapped item: "<name label><name>", then for flag -1
// ", flag = -1<value label><value>", otherwise ", flag = <flag>" (" flag = "
// without the comma where a dump has that form).
template <class Values>
items mapped(const std::string& heading, int count, const char* name_label, word_table names, int t,
             const int* flag, const char* value_label, const Values& values, ragged3 r, int i,
             int b, bool comma = true) {
  // The pointer is taken once, outside the lambda. The lambda never mentions values and so does
  // not capture the table, only this pointer into it; the table must stay in place until the
  // section has been written.
  const auto* v = table_data(values);
  // count comes from the template while flags and values come from the entry, so the entry's
  // tables must have been laid out with that same template's counts. Otherwise k would run into
  // the items of the next block.
  return {heading, count, false, [=](dump_file& f, int k) {
            // One position serves both arrays: flag[p] and v[p] belong to the same item.
            const int p = r.at(i, b, k);
            // With the label ", iprm = ", flag -1 and value 3 the line ends in ", flag = -1, iprm
            // = 3". With flag 2 it ends in ", flag = 2", or " flag = 2" when comma is false, and
            // v[p] is not printed. The comma setting has no effect on the -1 form, which always
            // has its comma.
            if (flag[p] == -1)
              f.item(k, name_label, names.word(t, k), ", flag = ", -1, value_label, v[p]);
            else
              f.item(k, name_label, names.word(t, k), comma ? ", flag = " : " flag = ", flag[p]);
          }};
}
// Follows the rules of mapped for string values: the same shared position for flag and value, and
// the same comma switch that touches only flags other than -1. The difference lies in passing the
// value through word_or_empty.
items mapped_strings(const std::string& heading, int count, const char* name_label,
                     word_table names, int t, const int* flag, const char* value_label,
                     char* const* v, ragged3 r, int i, int b, bool comma = true) {
  return {heading, count, false, [=](dump_file& f, int k) {
            const int p = r.at(i, b, k);
            // The string table is read in this branch alone. For any other flag the entry v[p] is
            // not looked at, and the flag is all that the line shows.
            if (flag[p] == -1)
              f.item(k, name_label, names.word(t, k), ", flag = ", -1, value_label,
                     word_or_empty(v[p]));
            else
              f.item(k, name_label, names.word(t, k), comma ? ", flag = " : " flag = ", flag[p]);
          }};
}

// A basic element's connection: "<name label><name><value label><v>".
items connected(const std::string& heading, int count, bool always, const char* name_label,
                word_table names, int t, const char* value_label, const int* v, ragged3 r, int i,
                int b) {
  // Unlike mapped there is no flag array here: the number is printed for each item, whatever it
  // is. It is found through the same ragged index, with the name taken from row t of the
  // template's words.
  return {heading, count, always, [=](dump_file& f, int k) {
            f.item(k, name_label, names.word(t, k), value_label, v[r.at(i, b, k)]);
          }};
}

// The blocks of one entry: "<count label><n>", then per block (after an
// empty line where the dump has one) its head lines and sections.
void write_blocks(dump_file& f, const char* count_label, int n, bool empty_before,
                  const std::function<void(dump_file&, int)>& block) {
  // The count line is written even for n = 0, so an entry without blocks still shows "n_be = 0" or
  // its like, with nothing below it.
  f.line(count_label, n);
  // b is local to the entry and starts at 0. Each callback adds the entry's own start index to
  // find the block in the library's flat block list.
  for (int b = 0; b < n; ++b) {
    // The empty line comes before each block, the first included, and none follows the last. With
    // two blocks the order is count, empty line, block 0, empty line, block 1.
    if (empty_before) f.empty();
    block(f, b);
  }
}

// The three texts must stay in the order bindings expects: name, then the locating number, then
// the kind code. Four of the dumps use this set for their plain outvars; the gmes dump has its own
// form in gme_outvars.
const char* kOutvar[3] = {", outvar name = ", ", ov = ", ", ov_flag = "};
// The same order as above for the AC outvars of gels and xels entries, which are kept in arrays of
// their own (ovac and ovac_flag).
const char* kOutvarAc[3] = {", outvar name = ", ", ovac = ", ", ovac_flag = "};
// Used for the bias section of eels entries, which shares the line form of the outvars and differs
// from it in these labels.
const char* kBias[3] = {", bias name = ", ", bias = ", ", bias_flag = "};

// The parameter sections of an entry whose values stand in the <list>_val
// fields (electrical, digital and explicit-block entries).
template <class Library>
std::vector<items> entry_parms_val(const Library& l, int i) {
  // The list name, such as iprm, is passed to the macro as a token and is not a variable. Names
  // are looked up by entry i, while the values start at the entry's <list>_val_start. Mixing these
  // starts with the <list>_start fields used by entry_parms would pair names with the wrong array
  // positions. The sections come out as integers, strings, reals.
  return {values("iparms:", l.n_iprm[i], TORVEL_ENTRY_WORDS(l, iprm), i, l.iprm_val,
                 l.iprm_val_start[i]),
          strings("sparms:", l.n_sprm[i], TORVEL_ENTRY_WORDS(l, sprm), i, l.sprm_val,
                  l.sprm_val_start[i]),
          values("rparms:", l.n_rprm[i], TORVEL_ENTRY_WORDS(l, rprm), i, l.rprm_val,
                 l.rprm_val_start[i])};
}
// Their start-up values and initial guesses (electrical and digital).
template <class Library>
std::vector<items> entry_starts_val(const Library& l, int i) {
  // The value type follows the library through the template parameter of values, so integer
  // start-up values need no second version. The explicit-block dump does not call this: it writes
  // a single guess section under a heading of its own.
  return {values("startup parms:", l.n_sv[i], TORVEL_ENTRY_WORDS(l, sv), i, l.sv_val,
                 l.sv_val_start[i]),
          values("initial guess parms:", l.n_ig[i], TORVEL_ENTRY_WORDS(l, ig), i, l.ig_val,
                 l.ig_val_start[i])};
}
// The parameter sections of an entry whose values stand in the <list>
// fields (control and mixed entries).
template <class Library>
std::vector<items> entry_parms(const Library& l, int i) {
  // Differs from entry_parms_val in the fields it reads, not in the output: headings and line
  // forms are identical. Choose between the two by where a library keeps its values.
  return {values("iparms:", l.n_iprm[i], TORVEL_ENTRY_WORDS(l, iprm), i, l.iprm, l.iprm_start[i]),
          strings("sparms:", l.n_sprm[i], TORVEL_ENTRY_WORDS(l, sprm), i, l.sprm, l.sprm_start[i]),
          values("rparms:", l.n_rprm[i], TORVEL_ENTRY_WORDS(l, rprm), i, l.rprm, l.rprm_start[i])};
}

// The mapped parameters of DC block b of entry i (the be_<list>_flag
// fields), named from template t of the template library; the headings
// start with the kind ("ebe "), and the integer and string maps of some
// dumps have no comma before their flag.
template <class Library, class Templates>
std::vector<items> block_parms(const std::string& kind, const Templates& tl, int t,
                               const Library& l, int i, int b, const char* startup_heading,
                               bool comma) {
  // Two libraries meet here. Item counts and names come from template t of tl, flags and values
  // from block b of entry i in l, so t must be the template that this very block refers to. The
  // comma argument reaches only the integer and string sections; the other three take the default
  // and always print ", flag = ". The start-up heading is passed in because the dumps spell it
  // differently.
  return {
      mapped(kind + "iparms:", tl.n_iprm[t], ", iprm name = ", TORVEL_TEMPLATE_WORDS(tl, iprm), t,
             l.be_iprm_flag, ", iprm = ", l.be_iprm, {l.be_iprm_start, l.be_iprm_offs}, i, b,
             comma),
      mapped_strings(kind + "sparms:", tl.n_sprm[t],
                     ", sprm name = ", TORVEL_TEMPLATE_WORDS(tl, sprm), t, l.be_sprm_flag,
                     ", sprm = ", l.be_sprm, {l.be_sprm_start, l.be_sprm_offs}, i, b, comma),
      mapped(kind + "rparms:", tl.n_rprm[t], ", rprm name = ", TORVEL_TEMPLATE_WORDS(tl, rprm), t,
             l.be_rprm_flag, ", rprm = ", l.be_rprm, {l.be_rprm_start, l.be_rprm_offs}, i, b),
      mapped(kind + startup_heading, tl.n_sv[t], ", sv name = ", TORVEL_TEMPLATE_WORDS(tl, sv), t,
             l.be_sv_flag, ", sv = ", l.be_sv, {l.be_sv_start, l.be_sv_offs}, i, b),
      mapped(kind + "initial guess parms:", tl.n_ig[t],
             ", ig name = ", TORVEL_TEMPLATE_WORDS(tl, ig), t, l.be_ig_flag, ", ig = ", l.be_ig,
             {l.be_ig_start, l.be_ig_offs}, i, b)};
}

// The mapped parameters of AC block b of entry i (the beac_<list>_flag
// fields), headings starting with the kind ("ebe (ac) ").
template <class Library, class Templates>
std::vector<items> ac_block_parms(const std::string& kind, const Templates& tl, int t,
                                  const Library& l, int i, int b) {
  // AC blocks have no start-up or initial guess sections, and all three maps print their flag with
  // the comma. Here tl is the AC template library and t an index into it; an index into the DC
  // library would pick unrelated counts and names.
  return {mapped(kind + "iparms:", tl.n_iprm[t], ", iprm name = ", TORVEL_TEMPLATE_WORDS(tl, iprm),
                 t, l.beac_iprm_flag, ", iprm = ", l.beac_iprm,
                 {l.beac_iprm_start, l.beac_iprm_offs}, i, b),
          mapped_strings(kind + "sparms:", tl.n_sprm[t],
                         ", sprm name = ", TORVEL_TEMPLATE_WORDS(tl, sprm), t, l.beac_sprm_flag,
                         ", sprm = ", l.beac_sprm, {l.beac_sprm_start, l.beac_sprm_offs}, i, b),
          mapped(kind + "rparms:", tl.n_rprm[t], ", rprm name = ", TORVEL_TEMPLATE_WORDS(tl, rprm),
                 t, l.beac_rprm_flag, ", rprm = ", l.beac_rprm,
                 {l.beac_rprm_start, l.beac_rprm_offs}, i, b)};
}

}  // namespace

// Writes the totals first, then for each entry its own sections, its DC blocks and its AC blocks.
// The entry library supplies values and maps; ebes and ebac are consulted for the names and item
// counts of the blocks. All three must be loaded and must match, since the template indexes stored
// in eels are used without a check.
void write_eels(eels_class* eels, ebes_class* ebes, ebac_class* ebac, const char* file) {
  const eels_class& l = *eels;
  dump_file f(file);
  // The labels are part of the format, blanks included. In the first group they end in a blank
  // after the equals sign, in the second group they do not, so a value of 5 appears as "= 5" above
  // and "=5" below.
  write_totals(f, {{"eels->n = ", l.n},
                   {"eels->n_ttliprm = ", l.n_ttliprm},
                   {"eels->n_ttlsprm = ", l.n_ttlsprm},
                   {"eels->n_ttlrprm = ", l.n_ttlrprm},
                   {"eels->n_ttlbias = ", l.n_ttlbias},
                   {"eels->n_ttlnd   = ", l.n_ttlnd},
                   {"eels->n_ttlvr   = ", l.n_ttlvr},
                   {"eels->n_ttlxvr  = ", l.n_ttlxvr},
                   {"eels->n_ttlin   = ", l.n_ttlin},
                   {"eels->n_ttlib   = ", l.n_ttlib},
                   {"eels->n_ttlov   = ", l.n_ttlov},
                   {"eels->n_ttlsv   = ", l.n_ttlsv},
                   {"eels->n_ttlinac = ", l.n_ttlinac},
                   {"eels->n_ttlibac = ", l.n_ttlibac},
                   {"", 0},
                   {"eels->n_be_ttl     =", l.n_be_ttl},
                   {"eels->n_be_ttliprm =", l.n_be_ttliprm},
                   {"eels->n_be_ttlsprm =", l.n_be_ttlsprm},
                   {"eels->n_be_ttlrprm =", l.n_be_ttlrprm},
                   {"eels->n_be_ttlnd   =", l.n_be_ttlnd},
                   {"eels->n_be_ttlvr   =", l.n_be_ttlvr},
                   {"eels->n_be_ttlxvr  =", l.n_be_ttlxvr},
                   {"eels->n_be_ttlin   =", l.n_be_ttlin},
                   {"eels->n_be_ttlib   =", l.n_be_ttlib},
                   {"", 0}});
  // The DC templates, indexed by the numbers in i_ebes. The AC templates in the next line are a
  // separate library with its own numbering, reached through i_ebac.
  const ebes_class& e = *ebes;
  const ebac_class& a = *ebac;
  for (int i = 0; i < l.n; ++i) {
    // The totals already end with an empty line, so two empty lines stand before entry 0 and
    // further entries add one each.
    f.empty();
    f.line("i_eels = ", i, ", name = ", words_list_word(l.eels_name, l.eels_name_offs, i));
    // Parameters come before start-up values, and both before the node lists. The separate
    // write_items calls have no effect on the output beyond this order.
    write_items(f, entry_parms_val(l, i));
    write_items(f, entry_starts_val(l, i));
    // Only "nodes:" is written when empty; the other headings vanish with their items. Outvars and
    // bias carry numbers and so need a start index, while the plain name lists do not. The AC
    // independent nodes have a label without a leading comma, unlike the AC branches after them.
    write_items(
        f, {plain_names("nodes:", l.n_nd[i], true, TORVEL_ENTRY_WORDS(l, nd), i),
            plain_names("general variables:", l.n_vr[i], false, TORVEL_ENTRY_WORDS(l, vr), i),
            plain_names("xvars:", l.n_xvr[i], false, TORVEL_ENTRY_WORDS(l, xvr), i),
            plain_names("digital variables:", l.n_dgtl[i], false, TORVEL_ENTRY_WORDS(l, dgtl), i),
            plain_names("independent nodes:", l.n_in[i], false, TORVEL_ENTRY_WORDS(l, in), i),
            plain_names("independent branches:", l.n_ib[i], false, TORVEL_ENTRY_WORDS(l, ib), i),
            bindings("outvars:", l.n_ov[i], TORVEL_ENTRY_WORDS(l, ov), i, kOutvar, l.ov, l.ov_flag,
                     l.ov_start[i]),
            bindings("bias:", l.n_bias[i], TORVEL_ENTRY_WORDS(l, bias), i, kBias, l.bias,
                     l.bias_flag, l.bias_start[i]),
            plain_names("independent nodes (AC):", l.n_inac[i], false, TORVEL_ENTRY_WORDS(l, inac),
                        i, " node name = "),
            plain_names("independent branches (AC):", l.n_ibac[i], false,
                        TORVEL_ENTRY_WORDS(l, ibac), i)});

    // The callback captures by reference, which is sound because write_blocks calls it at once and
    // does not keep it, so i still has its value. Its parameter f hides the outer f; both are the
    // same dump.
    write_blocks(f, "n_be = ", l.n_be[i], true, [&](dump_file& f, int b) {
      // Position of the block in the flat list, then the template number stored there. With
      // i_ebes_start[i] = 6, block 1 takes element 7. From here on t selects names and counts in
      // e, while i and b select flags and values in l; swapping the two roles would read unrelated
      // rows.
      const int t = l.i_ebes[l.i_ebes_start[i] + b];
      f.line("i_eelsbe = ", b, ", i_ebes = ", t);
      f.line("  ebes name = ", words_list_word(e.ebe_names, e.ebe_names_offs, t));
      // The false picks the form without a comma for the integer and string flags: " flag = 2"
      // rather than ", flag = 2". Flags in the real, start-up and guess sections keep the comma.
      write_items(f, block_parms("ebe ", e, t, l, i, b, "startup parms:", false));
      // Nodes and variables are plain connections, one number per item. Independent nodes and
      // branches have a flag array besides, so they go through mapped, and their number appears
      // only where the flag is -1. As at entry level, the node heading stands even when the
      // template has no nodes.
      write_items(
          f,
          {connected("ebe nodes:", e.n_nd[t], true, ", name = ", TORVEL_TEMPLATE_WORDS(e, nd), t,
                     ", node = ", l.be_nd, {l.be_nd_start, l.be_nd_offs}, i, b),
           connected("ebe general variables:", e.n_vr[t], false,
                     ", name = ", TORVEL_TEMPLATE_WORDS(e, vr), t, ", var = ", l.be_vr,
                     {l.be_vr_start, l.be_vr_offs}, i, b),
           connected("ebe xvars:", e.n_xvr[t], false, ", name = ", TORVEL_TEMPLATE_WORDS(e, xvr), t,
                     ", var = ", l.be_xvr, {l.be_xvr_start, l.be_xvr_offs}, i, b),
           connected("ebe digital nodes:", e.n_dgtl[t], false,
                     ", name = ", TORVEL_TEMPLATE_WORDS(e, dgtl), t, ", dgtl = ", l.be_dgtl,
                     {l.be_dgtl_start, l.be_dgtl_offs}, i, b),
           mapped("ebe independent nodes:", e.n_in[t], ", name = ", TORVEL_TEMPLATE_WORDS(e, in), t,
                  l.be_in_flag, ", node = ", l.be_in, {l.be_in_start, l.be_in_offs}, i, b),
           mapped("ebe independent branches:", e.n_ib[t], ", name = ", TORVEL_TEMPLATE_WORDS(e, ib),
                  t, l.be_ib_flag, ", branch = ", l.be_ib, {l.be_ib_start, l.be_ib_offs}, i, b)});
    });

    // AC blocks have their own count and are numbered from 0 again, so block 0 here has no
    // relation by number to DC block 0 above.
    write_blocks(f, "n_beac = ", l.n_beac[i], true, [&](dump_file& f, int b) {
      const int t = l.i_ebac[l.i_ebac_start[i] + b];
      // beac_acprm_be is read at the same position as i_ebac: the two arrays run in parallel over
      // the AC blocks of all entries.
      f.line("i_eelsbeac = ", b, ", i_ebac = ", t,
             ", beac_acprm_be = ", l.beac_acprm_be[l.i_ebac_start[i] + b]);
      // The AC template library of this kind keeps its names in ebe_names, the same field name as
      // the DC one. Those for gels and xels call the field gbe_ac_names and xbe_ac_names, which
      // matters when code is copied between the writers.
      f.line("  ebac name = ", words_list_word(a.ebe_names, a.ebe_names_offs, t));
      write_items(f, ac_block_parms("ebe (ac) ", a, t, l, i, b));
      // The labels are longer than in the DC block ("node name", "ind. node name", "ind. branch
      // name"). General variables, xvars and digital nodes have no AC sections.
      write_items(f, {connected("ebe (ac) nodes:", a.n_nd[t], true,
                                ", node name = ", TORVEL_TEMPLATE_WORDS(a, nd), t,
                                ", node = ", l.beac_nd, {l.beac_nd_start, l.beac_nd_offs}, i, b),
                      mapped("ebe (ac) independent nodes:", a.n_in[t],
                             ", ind. node name = ", TORVEL_TEMPLATE_WORDS(a, in), t, l.beac_in_flag,
                             ", node = ", l.beac_in, {l.beac_in_start, l.beac_in_offs}, i, b),
                      mapped("ebe (ac) independent branches:", a.n_ib[t], ", ind. branch name = ",
                             TORVEL_TEMPLATE_WORDS(a, ib), t, l.beac_ib_flag,
                             ", branch = ", l.beac_ib, {l.beac_ib_start, l.beac_ib_offs}, i, b)});
    });
  }
  // Reached after the last entry, once all sections have been written; nothing may be sent to f
  // after this.
  f.close();
}

// Follows the same course as write_eels: totals, then for each entry its sections, DC blocks and
// AC blocks. Entries here have variables in place of nodes, and their values are read from the
// plain <list> fields. gbes and gbac must be the libraries that the indexes in gels refer to.
void write_gels(gels_class* gels, gbes_class* gbes, gbac_class* gbac, const char* file) {
  const gels_class& l = *gels;
  dump_file f(file);
  // As in the eels dump, the labels of the second group end directly at the equals sign, without
  // the blank that the first group has.
  write_totals(f, {{"gels->n = ", l.n},
                   {"gels->n_ttliprm = ", l.n_ttliprm},
                   {"gels->n_ttlsprm = ", l.n_ttlsprm},
                   {"gels->n_ttlrprm = ", l.n_ttlrprm},
                   {"gels->n_ttlvr   = ", l.n_ttlvr},
                   {"gels->n_ttlxvr  = ", l.n_ttlxvr},
                   {"gels->n_ttlov   = ", l.n_ttlov},
                   {"gels->n_ttlsv   = ", l.n_ttlsv},
                   {"", 0},
                   {"gels->n_be_ttl     =", l.n_be_ttl},
                   {"gels->n_be_ttliprm =", l.n_be_ttliprm},
                   {"gels->n_be_ttlsprm =", l.n_be_ttlsprm},
                   {"gels->n_be_ttlrprm =", l.n_be_ttlrprm},
                   {"gels->n_be_ttlvr   =", l.n_be_ttlvr},
                   {"gels->n_be_ttlxvr  =", l.n_be_ttlxvr},
                   {"", 0}});
  const gbes_class& g = *gbes;
  const gbac_class& a = *gbac;
  for (int i = 0; i < l.n; ++i) {
    f.empty();
    f.line("i_gels = ", i, ", name = ", words_list_word(l.gels_name, l.gels_name_offs, i));
    // The control library keeps its values in iprm, sprm and rprm with matching <list>_start
    // indexes, hence entry_parms and not the _val version.
    write_items(f, entry_parms(l, i));
    // The start-up values are listed here directly because the heading is spelled "start-up
    // parms:" and the values stand in sv and ig, neither of which entry_starts_val provides. Both
    // variable headings stand even when empty. The AC outvars have separate arrays and a separate
    // start index.
    write_items(
        f, {values("start-up parms:", l.n_sv[i], TORVEL_ENTRY_WORDS(l, sv), i, l.sv, l.sv_start[i]),
            values("initial guess parms:", l.n_ig[i], TORVEL_ENTRY_WORDS(l, ig), i, l.ig,
                   l.ig_start[i]),
            plain_names("vars:", l.n_vr[i], true, TORVEL_ENTRY_WORDS(l, vr), i),
            plain_names("xvars:", l.n_xvr[i], true, TORVEL_ENTRY_WORDS(l, xvr), i),
            bindings("outvars:", l.n_ov[i], TORVEL_ENTRY_WORDS(l, ov), i, kOutvar, l.ov, l.ov_flag,
                     l.ov_start[i]),
            bindings("outvars (AC):", l.n_ovac[i], TORVEL_ENTRY_WORDS(l, ovac), i, kOutvarAc,
                     l.ovac, l.ovac_flag, l.ovac_start[i])});

    write_blocks(f, "n_be = ", l.n_be[i], true, [&](dump_file& f, int b) {
      // t is the number of the template in gbes. The same start + b step is used for each kind of
      // block, with the start array that belongs to its index list.
      const int t = l.i_gbes[l.i_gbes_start[i] + b];
      f.line("i_gelsbe = ", b, ", i_gbes = ", t);
      f.line("  gbes name = ", words_list_word(g.gbe_names, g.gbe_names_offs, t));
      // Passing true keeps the comma before the flag in the integer and string sections, where the
      // electrical and digital dumps drop it. The heading is spelled to match the one at entry
      // level.
      write_items(f, block_parms("gbe ", g, t, l, i, b, "start-up parms:", true));
      write_items(
          f, {connected("gbe vars:", g.n_vr[t], true, ", var name = ", TORVEL_TEMPLATE_WORDS(g, vr),
                        t, ", var = ", l.be_vr, {l.be_vr_start, l.be_vr_offs}, i, b),
              connected("gbe xvars:", g.n_xvr[t], true,
                        ", xvar name = ", TORVEL_TEMPLATE_WORDS(g, xvr), t, ", xvar = ", l.be_xvr,
                        {l.be_xvr_start, l.be_xvr_offs}, i, b)});
    });

    write_blocks(f, "n_beac = ", l.n_beac[i], true, [&](dump_file& f, int b) {
      // An index into gbac, not gbes: DC and AC blocks refer to different template libraries, and
      // the names and counts below must come from the same one as t.
      const int t = l.i_gbac[l.i_gbac_start[i] + b];
      f.line("i_gelsbeac = ", b, ", i_gbac = ", t,
             ", beac_acprm_be = ", l.beac_acprm_be[l.i_gbac_start[i] + b]);
      f.line("  gbac name = ", words_list_word(a.gbe_ac_names, a.gbe_ac_names_offs, t));
      write_items(f, ac_block_parms("gbe (ac) ", a, t, l, i, b));
      // Variables are the one connection list of an AC control block; no xvars are written for it.
      write_items(f, {connected("gbe (ac) vars:", a.n_vr[t], true,
                                ", var name = ", TORVEL_TEMPLATE_WORDS(a, vr), t,
                                ", var = ", l.beac_vr, {l.beac_vr_start, l.beac_vr_offs}, i, b)});
    });
  }
  f.close();
}

// The shortest of the writers with templates: digital entries have one block list, so there is a
// single template library and no AC part. The order is otherwise the same, with totals, entry
// sections, then blocks.
void write_dels(dels_class* dels, dbes_class* dbes, const char* file) {
  const dels_class& l = *dels;
  dump_file f(file);
  // Unlike the eels and gels totals, these also list the initial guesses (n_ttlig and n_be_ttlig).
  // The two groups again differ in the blank after the equals sign.
  write_totals(f, {{"dels->n = ", l.n},
                   {"dels->n_ttliprm = ", l.n_ttliprm},
                   {"dels->n_ttlsprm = ", l.n_ttlsprm},
                   {"dels->n_ttlrprm = ", l.n_ttlrprm},
                   {"dels->n_ttlnd   = ", l.n_ttlnd},
                   {"dels->n_ttlanlg = ", l.n_ttlanlg},
                   {"dels->n_ttlov   = ", l.n_ttlov},
                   {"dels->n_ttlig   = ", l.n_ttlig},
                   {"dels->n_ttlsv   = ", l.n_ttlsv},
                   {"", 0},
                   {"dels->n_be_ttl     =", l.n_be_ttl},
                   {"dels->n_be_ttliprm =", l.n_be_ttliprm},
                   {"dels->n_be_ttlsprm =", l.n_be_ttlsprm},
                   {"dels->n_be_ttlrprm =", l.n_be_ttlrprm},
                   {"dels->n_be_ttlnd   =", l.n_be_ttlnd},
                   {"dels->n_be_ttlanlg =", l.n_be_ttlanlg},
                   {"dels->n_be_ttlsv   =", l.n_be_ttlsv},
                   {"dels->n_be_ttlig   =", l.n_be_ttlig},
                   {"", 0}});
  const dbes_class& d = *dbes;
  for (int i = 0; i < l.n; ++i) {
    f.empty();
    f.line("i_dels = ", i, ", name = ", words_list_word(l.dels_name, l.dels_name_offs, i));
    write_items(f, entry_parms_val(l, i));
    // The shared helper serves this library too: the element type of sv_val and ig_val is deduced,
    // so integers are printed as integers without a special case.
    write_items(f, entry_starts_val(l, i));
    // Only the node heading is kept when empty. Analog variables are names without numbers at
    // entry level; the numbers they connect to appear in the blocks below.
    write_items(
        f, {plain_names("nodes:", l.n_nd[i], true, TORVEL_ENTRY_WORDS(l, nd), i),
            plain_names("analog variables:", l.n_anlg[i], false, TORVEL_ENTRY_WORDS(l, anlg), i),
            bindings("outvars:", l.n_ov[i], TORVEL_ENTRY_WORDS(l, ov), i, kOutvar, l.ov, l.ov_flag,
                     l.ov_start[i])});

    // The digital blocks follow their count line without an empty line.
    write_blocks(f, "n_be = ", l.n_be[i], false, [&](dump_file& f, int b) {
      // t selects the row of counts and names in dbes; flags and connections are still found by
      // entry i and block b in dels.
      const int t = l.i_dbes[l.i_dbes_start[i] + b];
      f.line("i_delsbe = ", b, ", i_dbes = ", t);
      f.line("  dbes name = ", words_list_word(d.dbe_names, d.dbe_names_offs, t));
      // The digital dump shares both choices with the electrical one: "startup parms:" without a
      // hyphen, and no comma before integer and string flags.
      write_items(f, block_parms("dbe ", d, t, l, i, b, "startup parms:", false));
      // Digital nodes print as ", node = " and always have their heading. Analog ones print as ",
      // var = " and lose the heading when the template has none.
      write_items(
          f, {connected("dbe nodes:", d.n_nd[t], true, ", name = ", TORVEL_TEMPLATE_WORDS(d, nd), t,
                        ", node = ", l.be_nd, {l.be_nd_start, l.be_nd_offs}, i, b),
              connected("dbe analog nodes:", d.n_anlg[t], false,
                        ", name = ", TORVEL_TEMPLATE_WORDS(d, anlg), t, ", var = ", l.be_anlg,
                        {l.be_anlg_start, l.be_anlg_offs}, i, b)});
    });
  }
  f.close();
}

// Takes the same path as the eels writer but has neither nodes nor start-up values: entries carry
// variables, gvars and initial guesses. Its DC and AC blocks differ in spacing and in the comma
// form, so a change to one block list should not be carried over to the other unseen.
void write_xels(xels_class* xels, xbes_class* xbes, xbac_class* xbac, const char* file) {
  const xels_class& l = *xels;
  dump_file f(file);
  write_totals(f, {{"xels->n = ", l.n},
                   {"xels->n_ttliprm = ", l.n_ttliprm},
                   {"xels->n_ttlsprm = ", l.n_ttlsprm},
                   {"xels->n_ttlrprm = ", l.n_ttlrprm},
                   {"xels->n_ttlvr   = ", l.n_ttlvr},
                   {"xels->n_ttlgvr  = ", l.n_ttlgvr},
                   {"xels->n_ttlov   = ", l.n_ttlov},
                   {"xels->n_ttlig   = ", l.n_ttlig},
                   {"", 0},
                   {"xels->n_be_ttl     =", l.n_be_ttl},
                   {"xels->n_be_ttliprm =", l.n_be_ttliprm},
                   {"xels->n_be_ttlsprm =", l.n_be_ttlsprm},
                   {"xels->n_be_ttlrprm =", l.n_be_ttlrprm},
                   {"xels->n_be_ttlvr   =", l.n_be_ttlvr},
                   {"xels->n_be_ttlgvr  =", l.n_be_ttlgvr},
                   {"xels->n_be_ttlig   =", l.n_be_ttlig},
                   {"", 0}});
  const xbes_class& x = *xbes;
  const xbac_class& a = *xbac;
  for (int i = 0; i < l.n; ++i) {
    f.empty();
    f.line("i_xels = ", i, ", name = ", words_list_word(l.xels_name, l.xels_name_offs, i));
    write_items(f, entry_parms_val(l, i));
    // The guesses appear under "igparms:" and no start-up section is written, which is why
    // entry_starts_val is not used although the values stand in ig_val. Headings for vars and
    // gvars stand even when empty.
    write_items(f, {values("igparms:", l.n_ig[i], TORVEL_ENTRY_WORDS(l, ig), i, l.ig_val,
                           l.ig_val_start[i]),
                    plain_names("vars:", l.n_vr[i], true, TORVEL_ENTRY_WORDS(l, vr), i),
                    plain_names("gvars:", l.n_gvr[i], true, TORVEL_ENTRY_WORDS(l, gvr), i),
                    bindings("outvars:", l.n_ov[i], TORVEL_ENTRY_WORDS(l, ov), i, kOutvar, l.ov,
                             l.ov_flag, l.ov_start[i]),
                    bindings("outvars (AC):", l.n_ovac[i], TORVEL_ENTRY_WORDS(l, ovac), i,
                             kOutvarAc, l.ovac, l.ovac_flag, l.ovac_start[i])});

    // The DC blocks follow their count line without an empty line.
    write_blocks(f, "n_be = ", l.n_be[i], false, [&](dump_file& f, int b) {
      // t indexes xbes for the DC blocks; the AC blocks further down take theirs from i_xbac and
      // index xbac.
      const int t = l.i_xbes[l.i_xbes_start[i] + b];
      f.line("i_xelsbe = ", b, ", i_xbes = ", t);
      f.line("  xbes name = ", words_list_word(x.xbe_names, x.xbe_names_offs, t));
      // The sections are spelled out because block_parms reads be_<list>_flag fields, whereas this
      // library names its maps be_<list>_map, and because there is no start-up section. The
      // trailing false drops the comma for integer and string flags only. The numbers from be_vr
      // are labelled ", node = " in this dump.
      write_items(
          f,
          {mapped("xbe iparms:", x.n_iprm[t], ", iprm name = ", TORVEL_TEMPLATE_WORDS(x, iprm), t,
                  l.be_iprm_map, ", iprm = ", l.be_iprm, {l.be_iprm_start, l.be_iprm_offs}, i, b,
                  false),
           mapped_strings("xbe sparms:", x.n_sprm[t],
                          ", sprm name = ", TORVEL_TEMPLATE_WORDS(x, sprm), t, l.be_sprm_map,
                          ", sprm = ", l.be_sprm, {l.be_sprm_start, l.be_sprm_offs}, i, b, false),
           mapped("xbe rparms:", x.n_rprm[t], ", rprm name = ", TORVEL_TEMPLATE_WORDS(x, rprm), t,
                  l.be_rprm_map, ", rprm = ", l.be_rprm, {l.be_rprm_start, l.be_rprm_offs}, i, b),
           mapped("xbe igparms:", x.n_ig[t], ", ig name = ", TORVEL_TEMPLATE_WORDS(x, ig), t,
                  l.be_ig_map, ", ig = ", l.be_ig, {l.be_ig_start, l.be_ig_offs}, i, b),
           connected("xbe vars:", x.n_vr[t], true, ", name = ", TORVEL_TEMPLATE_WORDS(x, vr), t,
                     ", node = ", l.be_vr, {l.be_vr_start, l.be_vr_offs}, i, b),
           connected("xbe gvars:", x.n_gvr[t], true, ", name = ", TORVEL_TEMPLATE_WORDS(x, gvr), t,
                     ", gvr = ", l.be_gvr, {l.be_gvr_start, l.be_gvr_offs}, i, b)});
    });

    // Here each block is preceded by an empty line, in contrast to the DC blocks just above. The
    // last DC block and the "n_beac" line still follow each other directly.
    write_blocks(f, "n_beac = ", l.n_beac[i], true, [&](dump_file& f, int b) {
      const int t = l.i_xbac[l.i_xbac_start[i] + b];
      // The template index and beac_acprm_be share the position i_xbac_start[i] + b, so both
      // describe the same AC block.
      f.line("i_xelsbeac = ", b, ", i_xbac = ", t,
             ", beac_acprm_be = ", l.beac_acprm_be[l.i_xbac_start[i] + b]);
      f.line("  xbac name = ", words_list_word(a.xbe_ac_names, a.xbe_ac_names_offs, t));
      // The maps are again the _map fields, so ac_block_parms does not fit. The comma is left at
      // its default: an integer flag of 2 prints ", flag = 2" here and " flag = 2" in the DC
      // block. Variables are labelled ", var = ", not ", node = ".
      write_items(
          f, {mapped("xbe (ac) iparms:", a.n_iprm[t],
                     ", iprm name = ", TORVEL_TEMPLATE_WORDS(a, iprm), t, l.beac_iprm_map,
                     ", iprm = ", l.beac_iprm, {l.beac_iprm_start, l.beac_iprm_offs}, i, b),
              mapped_strings("xbe (ac) sparms:", a.n_sprm[t],
                             ", sprm name = ", TORVEL_TEMPLATE_WORDS(a, sprm), t, l.beac_sprm_map,
                             ", sprm = ", l.beac_sprm, {l.beac_sprm_start, l.beac_sprm_offs}, i, b),
              mapped("xbe (ac) rparms:", a.n_rprm[t],
                     ", rprm name = ", TORVEL_TEMPLATE_WORDS(a, rprm), t, l.beac_rprm_map,
                     ", rprm = ", l.beac_rprm, {l.beac_rprm_start, l.beac_rprm_offs}, i, b),
              connected("xbe (ac) vars:", a.n_vr[t], true,
                        ", var name = ", TORVEL_TEMPLATE_WORDS(a, vr), t, ", var = ", l.beac_vr,
                        {l.beac_vr_start, l.beac_vr_offs}, i, b)});
    });
  }
  f.close();
}

namespace {

// A node or variable group of a gme entry: the heading when the entry has
// any (main or auxiliary), always the two counts, then its main names.
void write_group(dump_file& f, const char* heading, const char* main_label, const char* total_label,
                 int n_main, int n_total, word_table names, int i) {
  // The test uses the total and not the main count. With 0 main and 2 auxiliary names the heading
  // stands, followed by the counts 0 and 2 and no names. With a total of 0 the two count lines
  // appear without a heading.
  if (n_total > 0) f.line(heading);
  f.line(main_label, n_main);
  f.line(total_label, n_total);
  // The loop stops at n_main, so auxiliary names are counted in the total but not listed.
  for (int k = 0; k < n_main; ++k) f.item(k, ", name = ", names.word(i, k));
}

// A gme output variable: the member, its output variable and the kind.
items gme_outvars(const std::string& heading, int count, word_table names, int i, const int* ov1,
                  const int* ov2, const int* flag, int first) {
  // Three parallel arrays are read at first + k, while the name uses row i and k. This is not
  // bindings with other labels: there are two numbers before the flag instead of one.
  return {heading, count, false, [=](dump_file& f, int k) {
            f.item(k, ", outvar name = ", names.word(i, k), ", ov1 = ", ov1[first + k],
                   ", ov2 = ", ov2[first + k], ", flag = ", flag[first + k]);
          }};
}

}  // namespace

// Writes entries built from members of the other three libraries. Those libraries play the part
// that the templates play in the writers above: a member stores an entry number, and that entry
// supplies names and item counts. The libraries passed must therefore be the ones the indexes in
// gmes were made for.
void write_gmes(gmes_class* gmes, dels_class* dels, eels_class* eels, gels_class* gels,
                const char* file) {
  const gmes_class& l = *gmes;
  dump_file f(file);
  // All labels here have a blank after the equals sign, the member groups included. The groups
  // follow the order of the body: the entry's own lists first, then electrical, digital and
  // control members.
  write_totals(f, {{"gmes->n = ", l.n},
                   {"", 0},
                   {"gmes->n_ttliprm = ", l.n_ttliprm},
                   {"gmes->n_ttlsprm = ", l.n_ttlsprm},
                   {"gmes->n_ttlrprm = ", l.n_ttlrprm},
                   {"gmes->n_ttlsva  = ", l.n_ttlsva},
                   {"gmes->n_ttliga  = ", l.n_ttliga},
                   {"gmes->n_ttlsvd  = ", l.n_ttlsvd},
                   {"gmes->n_ttligd  = ", l.n_ttligd},
                   {"gmes->n_ttlova  = ", l.n_ttlova},
                   {"gmes->n_ttlovd  = ", l.n_ttlovd},
                   {"", 0},
                   {"gmes->n_ttlmnda = ", l.n_ttlmnda},
                   {"gmes->n_ttlmndd = ", l.n_ttlmndd},
                   {"gmes->n_ttlmvr  = ", l.n_ttlmvr},
                   {"", 0},
                   {"gmes->n_ttlnda_one = ", l.n_ttlnda_one},
                   {"gmes->n_ttlndd_one = ", l.n_ttlndd_one},
                   {"gmes->n_ttlvr_one  = ", l.n_ttlvr_one},
                   {"", 0},
                   {"gmes->n_ece_ttl     = ", l.n_ece_ttl},
                   {"gmes->n_ece_ttlnd   = ", l.n_ece_ttlnd},
                   {"gmes->n_ece_ttlsv   = ", l.n_ece_ttlsv},
                   {"gmes->n_ece_ttlig   = ", l.n_ece_ttlig},
                   {"gmes->n_ece_ttlin   = ", l.n_ece_ttlin},
                   {"gmes->n_ece_ttlib   = ", l.n_ece_ttlib},
                   {"gmes->n_ece_ttldgtl = ", l.n_ece_ttldgtl},
                   {"gmes->n_ece_ttlvr   = ", l.n_ece_ttlvr},
                   {"gmes->n_ece_ttliprm = ", l.n_ece_ttliprm},
                   {"gmes->n_ece_ttlsprm = ", l.n_ece_ttlsprm},
                   {"gmes->n_ece_ttlrprm = ", l.n_ece_ttlrprm},
                   {"", 0},
                   {"gmes->n_dce_ttl     = ", l.n_dce_ttl},
                   {"gmes->n_dce_ttlnd   = ", l.n_dce_ttlnd},
                   {"gmes->n_dce_ttlanlg = ", l.n_dce_ttlanlg},
                   {"gmes->n_dce_ttliprm = ", l.n_dce_ttliprm},
                   {"gmes->n_dce_ttlsprm = ", l.n_dce_ttlsprm},
                   {"gmes->n_dce_ttlrprm = ", l.n_dce_ttlrprm},
                   {"gmes->n_dce_ttlsv   = ", l.n_dce_ttlsv},
                   {"gmes->n_dce_ttlig   = ", l.n_dce_ttlig},
                   {"", 0},
                   {"gmes->n_gce_ttl     = ", l.n_gce_ttl},
                   {"gmes->n_gce_ttlvr   = ", l.n_gce_ttlvr},
                   {"gmes->n_gce_ttlsv   = ", l.n_gce_ttlsv},
                   {"gmes->n_gce_ttlig   = ", l.n_gce_ttlig},
                   {"gmes->n_gce_ttliprm = ", l.n_gce_ttliprm},
                   {"gmes->n_gce_ttlsprm = ", l.n_gce_ttlsprm},
                   {"gmes->n_gce_ttlrprm = ", l.n_gce_ttlrprm},
                   {"", 0}});
  // These three are read for names and counts alone; the values of a member come from the ece_,
  // dce_ and gce_ arrays of gmes, not from the parameter values in the referenced entry.
  const eels_class& e = *eels;
  const dels_class& d = *dels;
  const gels_class& g = *gels;
  for (int i = 0; i < l.n; ++i) {
    f.empty();
    f.line("i_gmes = ", i, ", name = ", words_list_word(l.gmes_name, l.gmes_name_offs, i));
    // The mixed library keeps its parameters in the plain <list> fields, as the control library
    // does.
    write_items(f, entry_parms(l, i));
    // Start-up values and guesses are kept apart for the two sides, each with its own names,
    // values and start index. Empty ones leave no trace in the dump.
    write_items(f,
                {values("sva:", l.n_sva[i], TORVEL_ENTRY_WORDS(l, sva), i, l.sva, l.sva_start[i]),
                 values("iga:", l.n_iga[i], TORVEL_ENTRY_WORDS(l, iga), i, l.iga, l.iga_start[i]),
                 values("svd:", l.n_svd[i], TORVEL_ENTRY_WORDS(l, svd), i, l.svd, l.svd_start[i]),
                 values("igd:", l.n_igd[i], TORVEL_ENTRY_WORDS(l, igd), i, l.igd, l.igd_start[i])});
    // The groups are written directly and not as items, because their two count lines have to
    // appear even when there is nothing to list. Each call writes at once, so the order of the
    // three calls is the order in the file.
    write_group(f, "analog nodes:", "nnda = ", "ttlnda = ", l.n_nda[i], l.ttlnda[i],
                TORVEL_ENTRY_WORDS(l, nda), i);
    write_group(f, "digital nodes:", "nndd = ", "ttlndd = ", l.n_ndd[i], l.ttlndd[i],
                TORVEL_ENTRY_WORDS(l, ndd), i);
    write_group(f, "general variables:", "nvr = ", "ttlvr = ", l.n_vr[i], l.ttlvr[i],
                TORVEL_ENTRY_WORDS(l, vr), i);
    // Each of the three kinds has its own names, arrays and start index; the count, the name table
    // and the start must be taken from the same kind.
    write_items(f, {gme_outvars("outvars (analog):", l.n_ova[i], TORVEL_ENTRY_WORDS(l, ova), i,
                                l.ova_ov1, l.ova_ov2, l.ova_flag, l.ova_start[i]),
                    gme_outvars("outvars (digital):", l.n_ovd[i], TORVEL_ENTRY_WORDS(l, ovd), i,
                                l.ovd_ov1, l.ovd_ov2, l.ovd_flag, l.ovd_start[i]),
                    gme_outvars("outvars (AC):", l.n_ovac[i], TORVEL_ENTRY_WORDS(l, ovac), i,
                                l.ovac_ov1, l.ovac_ov2, l.ovac_flag, l.ovac_start[i])});

    // Member blocks follow their count lines without an empty line.
    write_blocks(f, "n_ece = ", l.n_ece[i], false, [&](dump_file& f, int m) {
      // t is an entry number in eels, the one write_eels prints as i_eels, so a member can be
      // looked up in that dump when both were written from the same library. m counts the members
      // within entry i.
      const int t = l.i_eels[l.i_eels_start[i] + m];
      f.line("i_gmesece = ", m, ", i_eels = ", t);
      f.line("  eels name = ", words_list_word(e.eels_name, e.eels_name_offs, t));
      // Names come from TORVEL_ENTRY_WORDS and not from the template macro, since row t is now a
      // library entry. The parameter, start-up and guess lists are mapped, with the comma dropped
      // for integers and strings. Independent nodes and branches are plain connections here,
      // without the flag they have in an eels block. Only the node heading stands when empty.
      write_items(
          f,
          {mapped("ece iparms:", e.n_iprm[t], ", iprm name = ", TORVEL_ENTRY_WORDS(e, iprm), t,
                  l.ece_iprm_flag, ", iprm = ", l.ece_iprm, {l.ece_iprm_start, l.ece_iprm_offs}, i,
                  m, false),
           mapped_strings("ece sparms:", e.n_sprm[t], ", sprm name = ", TORVEL_ENTRY_WORDS(e, sprm),
                          t, l.ece_sprm_flag, ", sprm = ", l.ece_sprm,
                          {l.ece_sprm_start, l.ece_sprm_offs}, i, m, false),
           mapped("ece rparms:", e.n_rprm[t], ", rprm name = ", TORVEL_ENTRY_WORDS(e, rprm), t,
                  l.ece_rprm_flag, ", rprm = ", l.ece_rprm, {l.ece_rprm_start, l.ece_rprm_offs}, i,
                  m),
           mapped("ece startup parms:", e.n_sv[t], ", sv name = ", TORVEL_ENTRY_WORDS(e, sv), t,
                  l.ece_sv_flag, ", sv = ", l.ece_sv, {l.ece_sv_start, l.ece_sv_offs}, i, m),
           mapped("ece initial guess parms:", e.n_ig[t], ", ig name = ", TORVEL_ENTRY_WORDS(e, ig),
                  t, l.ece_ig_flag, ", ig = ", l.ece_ig, {l.ece_ig_start, l.ece_ig_offs}, i, m),
           connected("ece nodes:", e.n_nd[t], true, ", name = ", TORVEL_ENTRY_WORDS(e, nd), t,
                     ", node = ", l.ece_node, {l.ece_node_start, l.ece_node_offs}, i, m),
           connected("ece general variables:", e.n_vr[t], false,
                     ", name = ", TORVEL_ENTRY_WORDS(e, vr), t, ", var = ", l.ece_vr,
                     {l.ece_vr_start, l.ece_vr_offs}, i, m),
           connected("ece digital nodes:", e.n_dgtl[t], false,
                     ", name = ", TORVEL_ENTRY_WORDS(e, dgtl), t, ", dgtl = ", l.ece_dgtl,
                     {l.ece_dgtl_start, l.ece_dgtl_offs}, i, m),
           connected("ece independent nodes:", e.n_in[t], false,
                     ", name = ", TORVEL_ENTRY_WORDS(e, in), t, ", node = ", l.ece_in,
                     {l.ece_in_start, l.ece_in_offs}, i, m),
           connected("ece independent branches:", e.n_ib[t], false,
                     ", name = ", TORVEL_ENTRY_WORDS(e, ib), t, ", branch = ", l.ece_ib,
                     {l.ece_ib_start, l.ece_ib_offs}, i, m)});
    });

    write_blocks(f, "n_dce = ", l.n_dce[i], false, [&](dump_file& f, int m) {
      // Digital members have their own index list and start array; m begins at 0 again, apart from
      // the electrical numbering.
      const int t = l.i_dels[l.i_dels_start[i] + m];
      f.line("i_gmesdce = ", m, ", i_dels = ", t);
      f.line("  dels name = ", words_list_word(d.dels_name, d.dels_name_offs, t));
      // The section order is that of the electrical members. The heading is "dce digital nodes:"
      // and always stands, and analog connections are labelled ", anlg = " where the dels dump
      // writes ", var = ". Flags and values are found by i and m, counts and names by t.
      write_items(
          f,
          {mapped("dce iparms:", d.n_iprm[t], ", iprm name = ", TORVEL_ENTRY_WORDS(d, iprm), t,
                  l.dce_iprm_flag, ", iprm = ", l.dce_iprm, {l.dce_iprm_start, l.dce_iprm_offs}, i,
                  m, false),
           mapped_strings("dce sparms:", d.n_sprm[t], ", sprm name = ", TORVEL_ENTRY_WORDS(d, sprm),
                          t, l.dce_sprm_flag, ", sprm = ", l.dce_sprm,
                          {l.dce_sprm_start, l.dce_sprm_offs}, i, m, false),
           mapped("dce rparms:", d.n_rprm[t], ", rprm name = ", TORVEL_ENTRY_WORDS(d, rprm), t,
                  l.dce_rprm_flag, ", rprm = ", l.dce_rprm, {l.dce_rprm_start, l.dce_rprm_offs}, i,
                  m),
           mapped("dce startup parms:", d.n_sv[t], ", sv name = ", TORVEL_ENTRY_WORDS(d, sv), t,
                  l.dce_sv_flag, ", sv = ", l.dce_sv, {l.dce_sv_start, l.dce_sv_offs}, i, m),
           mapped("dce initial guess parms:", d.n_ig[t], ", ig name = ", TORVEL_ENTRY_WORDS(d, ig),
                  t, l.dce_ig_flag, ", ig = ", l.dce_ig, {l.dce_ig_start, l.dce_ig_offs}, i, m),
           connected("dce digital nodes:", d.n_nd[t], true, ", name = ", TORVEL_ENTRY_WORDS(d, nd),
                     t, ", node = ", l.dce_node, {l.dce_node_start, l.dce_node_offs}, i, m),
           connected("dce analog nodes:", d.n_anlg[t], false,
                     ", name = ", TORVEL_ENTRY_WORDS(d, anlg), t, ", anlg = ", l.dce_anlg,
                     {l.dce_anlg_start, l.dce_anlg_offs}, i, m)});
    });

    write_blocks(f, "n_gce = ", l.n_gce[i], false, [&](dump_file& f, int m) {
      // Here t is an entry number in gels, so the counts and names below must be read from g.
      const int t = l.i_gels[l.i_gels_start[i] + m];
      f.line("i_gmesgce = ", m, ", i_gels = ", t);
      f.line("  gels name = ", words_list_word(g.gels_name, g.gels_name_offs, t));
      // No heading is forced for these members: with no parameters and no variables, a member is
      // just its two head lines. Integer and string flags lack the comma here, although the gels
      // dump itself writes it for its blocks.
      write_items(
          f,
          {mapped("gce iparms:", g.n_iprm[t], ", iprm name = ", TORVEL_ENTRY_WORDS(g, iprm), t,
                  l.gce_iprm_flag, ", iprm = ", l.gce_iprm, {l.gce_iprm_start, l.gce_iprm_offs}, i,
                  m, false),
           mapped_strings("gce sparms:", g.n_sprm[t], ", sprm name = ", TORVEL_ENTRY_WORDS(g, sprm),
                          t, l.gce_sprm_flag, ", sprm = ", l.gce_sprm,
                          {l.gce_sprm_start, l.gce_sprm_offs}, i, m, false),
           mapped("gce rparms:", g.n_rprm[t], ", rprm name = ", TORVEL_ENTRY_WORDS(g, rprm), t,
                  l.gce_rprm_flag, ", rprm = ", l.gce_rprm, {l.gce_rprm_start, l.gce_rprm_offs}, i,
                  m),
           mapped("gce startup parms:", g.n_sv[t], ", sv name = ", TORVEL_ENTRY_WORDS(g, sv), t,
                  l.gce_sv_flag, ", sv = ", l.gce_sv, {l.gce_sv_start, l.gce_sv_offs}, i, m),
           mapped("gce initial guess parms:", g.n_ig[t], ", ig name = ", TORVEL_ENTRY_WORDS(g, ig),
                  t, l.gce_ig_flag, ", ig = ", l.gce_ig, {l.gce_ig_start, l.gce_ig_offs}, i, m),
           connected("gce general variables:", g.n_vr[t], false,
                     ", name = ", TORVEL_ENTRY_WORDS(g, vr), t, ", var = ", l.gce_vr,
                     {l.gce_vr_start, l.gce_vr_offs}, i, m)});
    });
  }
  // Closes the dump after the control members of the last entry, or right after the totals when
  // the library has no entries.
  f.close();
}
