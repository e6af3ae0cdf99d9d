// ect.dat, gct.dat, dct.dat and xct.dat: the numbered electrical, control,
// digital and explicit-block networks. ect.dat: the numbered electrical network as the circuit
// builder left it (the node maps between the four numberings, the reference nodes, every instance
// with its lists under its library's names, and the parameter trees). The writer only reads: the
// parameter trees are refreshed from the instances at start-up whether or not this dump is asked
// for, so that asking for it cannot change a result.
#include <string>
#include <utility>
#include <vector>

#include "cct_class.h"
#include "dbes_class.h"
#include "dbeu_class.h"
#include "dels_class.h"
#include "delu_class.h"
#include "dump_file.h"
#include "dumps.h"
#include "ebac_class.h"
#include "ebau_class.h"
#include "ebes_class.h"
#include "ebeu_class.h"
#include "eels_class.h"
#include "eelu_class.h"
#include "gbac_class.h"
#include "gbau_class.h"
#include "gbes_class.h"
#include "gbeu_class.h"
#include "gels_class.h"
#include "gelu_class.h"
#include "element_library_reader.h"
#include "element_traits.h"
#include "heelu_class.h"
#include "xbac_class.h"
#include "xbau_class.h"
#include "xbes_class.h"
#include "xbeu_class.h"
#include "xels_class.h"
#include "xelu_class.h"

namespace {

template <class V>
V at(const std::vector<V>& v, int i, V none) {
  return i >= 0 && static_cast<size_t>(i) < v.size() ? v[static_cast<size_t>(i)] : none;
}

// A list: its heading and one row " j = <j>, name = <name>, value = <v>"
// per value; left out when empty unless always.
// (The digital basic elements indent their lists by one more blank.)
template <class V>
void write_list(dump_file& f, const char* heading, word_table names, int row,
                const std::vector<V>& values, bool always = false, const char* indent = "") {
  if (values.empty() && !always) return;
  f.line(indent, heading);
  for (int j = 0; j < static_cast<int>(values.size()); ++j)
    f.line(indent, " j = ", j, ", name = ", names.word(row, j),
           ", value = ", values[static_cast<size_t>(j)]);
}
void write_list(dump_file& f, const char* heading, word_table names, int row,
                const string_slots& values, const char* indent = "") {
  if (values.size() == 0) return;
  f.line(indent, heading);
  for (int j = 0; j < values.size(); ++j)
    f.line(indent, " j = ", j, ", name = ", names.word(row, j),
           ", value = ", word_or_empty(values[j]));
}

// A map table: its heading lines, one row of numbers per index, an empty
// line; left out when the count is 0.
void write_map(dump_file& f, const char* count_label, const char* heading, int n,
               const std::vector<const std::vector<int>*>& columns,
               const std::vector<std::string>* names = nullptr) {
  if (n <= 0) return;
  if (count_label != nullptr) {
    f.line(count_label, n);
    f.empty();
  }
  f.line(heading);
  for (int i = 0; i < n; ++i) {
    std::ostream& os = f.stream();
    os << i;
    if (names != nullptr) os << ' ' << at(*names, i, std::string());
    for (const std::vector<int>* c : columns) os << ' ' << at(*c, i, -1);
    f.line();
  }
  f.empty();
}

// Total lines "<label><value>".
void write_totals(dump_file& f, const std::vector<std::pair<const char*, int>>& totals) {
  for (const auto& t : totals) f.line(t.first, t.second);
}

// The map tables of a numbered network (see write_map), one row per node
// or variable with its numbers in the others: the circuit's, named and
// counted under count_label, then the statements', the instances' and,
// where the network has AC twins, the AC instances'.
void write_network_maps(dump_file& f, const char* count_label,
                        const std::vector<std::string>& names,
                        const std::vector<const char*>& headings, const std::vector<int>& n,
                        const std::vector<std::vector<const std::vector<int>*>>& columns) {
  for (size_t m = 0; m < headings.size(); ++m)
    write_map(f, m == 0 ? count_label : nullptr, headings[m], n[m], columns[m],
              m == 0 ? &names : nullptr);
}

// An instance table of a network: the heading that stands after an empty
// line even when there are no instances (or none), then, when there are:
// the heading of a filled table (or none), the count, an empty line, the
// totals and an empty line (when there are totals), and per instance an
// empty line (when gap) and what body(k) writes.
struct instance_layout {
  const char* always_heading;
  const char* heading;
  const char* count;
  bool gap;
};
template <class Body>
void write_instances(dump_file& f, const instance_layout& l, int n,
                     const std::vector<std::pair<const char*, int>>& totals, Body body) {
  if (l.always_heading != nullptr) {
    f.empty();
    f.line(l.always_heading);
  }
  if (n <= 0) return;
  if (l.heading != nullptr) f.line(l.heading);
  f.line(l.count, n);
  f.empty();
  if (!totals.empty()) {
    write_totals(f, totals);
    f.empty();
  }
  for (int k = 0; k < n; ++k) {
    if (l.gap) f.empty();
    body(k);
  }
}

template <class V>
const V& row_of(const std::vector<V>& v, int k) {
  static const V none{};
  return static_cast<size_t>(k) < v.size() ? v[static_cast<size_t>(k)] : none;
}
template <class V>
std::vector<V> row_of(const flat_rows<V>& v, int k) {
  return static_cast<size_t>(k) < v.size() ? v[static_cast<size_t>(k)].to_vector()
                                           : std::vector<V>();
}

// The word tables that name an instance's parameter lists, and its
// start-up values and initial guesses: those of its circuit-element entry
// or of its template.
struct parm_words {
  word_table iprm, sprm, rprm;
};
struct start_words {
  word_table sv, ig;
};
template <class Library>
parm_words entry_parm_words(const Library& l) {
  return {TORVEL_ENTRY_WORDS(l, iprm), TORVEL_ENTRY_WORDS(l, sprm), TORVEL_ENTRY_WORDS(l, rprm)};
}
template <class Library>
start_words entry_start_words(const Library& l) {
  return {TORVEL_ENTRY_WORDS(l, sv), TORVEL_ENTRY_WORDS(l, ig)};
}
template <class Templates>
parm_words template_parm_words(const Templates& t) {
  return {TORVEL_TEMPLATE_WORDS(t, iprm), TORVEL_TEMPLATE_WORDS(t, sprm),
          TORVEL_TEMPLATE_WORDS(t, rprm)};
}
template <class Templates>
start_words template_start_words(const Templates& t) {
  return {TORVEL_TEMPLATE_WORDS(t, sv), TORVEL_TEMPLATE_WORDS(t, ig)};
}

// The integer, string and real parameter lists of instance k (row i of its
// names), and its start-up values and initial guesses.
template <class Instances>
void write_parms(dump_file& f, const parm_words& w, int i, const Instances& u, int k) {
  write_list(f, "iparms:", w.iprm, i, row_of(u.iprm, k));
  write_list(f, "sparms:", w.sprm, i, row_of(u.sprm, k));
  write_list(f, "rparms:", w.rprm, i, row_of(u.rprm, k));
}
template <class Instances>
void write_starts(dump_file& f, const start_words& w, int i, const Instances& u, int k) {
  write_list(f, "sv:", w.sv, i, row_of(u.sv, k));
  write_list(f, "ig:", w.ig, i, row_of(u.ig, k));
}

// The instances of a network's circuit-element entries (elu: "gelu", ...;
// els: their library, "gels", ...): per instance, after an empty line when
// gap, its entry's name and parameter lists, then what lists(i, k) writes
// for instance k of entry i.
template <class Library, class Instances, class Lists>
void write_entry_instances(dump_file& f, const char* elu, const char* els, bool gap,
                           const Library& l, const Instances& u, const std::vector<int>& entry,
                           Lists lists) {
  const std::string heading = std::string(elu) + " information";
  const std::string count = std::string(elu) + "->n = ";
  write_instances(f, {nullptr, heading.c_str(), count.c_str(), gap}, u.n, {}, [&](int k) {
    const int i = row_of(entry, k);
    f.line("i_", elu, " = ", k, ", ", els, "_name = ", element_entry_name(l, i));
    write_parms(f, entry_parm_words(l), i, u, k);
    lists(i, k);
  });
}

// The DC template instances of a network (beu: "gbeu", ...; bes: their
// templates, "gbes", ..., named in names) in the table layout l with its
// totals: per instance its template's index and name and its parameter
// lists, then what lists(i, k) writes for instance k of template i.
template <class Instances, class Templates, class Lists>
void write_template_instances(dump_file& f, const instance_layout& l,
                              const std::vector<std::pair<const char*, int>>& totals,
                              const char* beu, const char* bes, const Instances& b,
                              const std::vector<int>& i_bes, const Templates& e, const char* names,
                              const int* names_offs, Lists lists) {
  write_instances(f, l, b.n, totals, [&](int k) {
    const int i = row_of(i_bes, k);
    f.line("i_", beu, " = ", k, ", i_", bes, "=", i, ", ", bes,
           "_name = ", words_list_word(names, names_offs, i));
    write_parms(f, template_parm_words(e), i, b, k);
    lists(i, k);
  });
}

// The AC instances of the control or the x network (bau: "gbau" or
// "xbau"; bac: their templates, "gbac" or "xbac", named in names), one
// after another: per instance its template's name, its parameters and its
// variables.
template <class AcInstances, class AcTemplates>
void write_ac_blocks(dump_file& f, const char* bau, const char* bac, const AcInstances& c,
                     const std::vector<int>& i_bac, const AcTemplates& a, const char* names,
                     const int* names_offs) {
  const std::string count = std::string(bau) + "->n = ";
  write_instances(f, {nullptr, nullptr, count.c_str(), false}, c.n,
                  {{"n_ttliprm = ", c.n_ttliprm},
                   {"n_ttlsprm = ", c.n_ttlsprm},
                   {"n_ttlrprm = ", c.n_ttlrprm},
                   {"n_ttlvr = ", c.n_ttlvr},
                   {"n_ttlaux = ", c.n_ttlaux}},
                  [&](int k) {
                    const int i = row_of(i_bac, k);
                    f.line("i_", bau, " = ", k, ", ", bac,
                           "_name = ", words_list_word(names, names_offs, i));
                    write_parms(f, template_parm_words(a), i, c, k);
                    write_list(f, "vr:", TORVEL_TEMPLATE_WORDS(a, vr), i, row_of(c.vr, k));
                  });
}

}  // namespace

void write_ect(eels_class* eels, eelu_class* eelu, ebes_class* ebes, ebeu_class* ebeu,
               ebac_class* ebac, ebau_class* ebau, cct_class* cct, const char* file) {
  const eels_class& l = *eels;
  const eelu_class& u = *eelu;
  const ebes_class& e = *ebes;
  const ebeu_class& b = *ebeu;
  const ebac_class& a = *ebac;
  const ebau_class& c = *ebau;
  const cct_class& t = *cct;
  dump_file f(file);

  // The node maps, one row per node with its numbers in the others.
  write_network_maps(f, "n_ect_nd = ", t.ect_name,
                     {
                         "ect nodes: index,name,eelu_node,ebeu_node,ebau_node",
                         "eelu nodes: index,ect_node,ebeu_node,ebau_node",
                         "ebeu nodes: index,ect_node,eelu_node",
                         "ebau nodes (AC): index,ect_node,eelu_node",
                     },
                     {t.n_ect_nd, t.n_eelu_nd, t.n_ebeu_nd, t.n_ebau_nd},
                     {{&t.ect_to_eelu, &t.ect_to_ebeu, &t.ect_to_ebeu_ac},
                      {&t.eelu_to_ect, &t.eelu_to_ebeu, &t.eelu_to_ebeu_ac},
                      {&t.ebeu_to_ect, &b.ebeu_to_eelu},
                      {&t.ebeu_to_ect_ac, &c.ebau_to_eelu}});

  f.line("ect_ref_node = ", t.ect_ref_node);
  f.line("eelu_ref_node = ", t.eelu_ref_node);
  f.line("ebeu_ref_node = ", t.ebeu_ref_node);
  f.line("ebau_ref_node = ", t.ebau_ref_node);

  write_entry_instances(f, "eelu", "eels", true, l, u, u.i_eels, [&](int i, int k) {
    write_starts(f, entry_start_words(l), i, u, k);
    write_list(f, "nodes:", TORVEL_ENTRY_WORDS(l, nd), i, row_of(u.nd, k), true);
    write_list(f, "vr:", TORVEL_ENTRY_WORDS(l, vr), i, row_of(u.vr, k));
    write_list(f, "xvr:", TORVEL_ENTRY_WORDS(l, xvr), i, row_of(u.xvr, k));
    write_list(f, "in:", TORVEL_ENTRY_WORDS(l, in), i, row_of(u.in, k));
    write_list(f, "ib:", TORVEL_ENTRY_WORDS(l, ib), i, row_of(u.ib, k));
  });

  write_template_instances(
      f, {"ebeu information:", nullptr, "ebeu->n = ", true},
      {{"n_ttlaux = ", b.n_ttlaux},
       {"n_ttlauxs = ", b.n_ttlauxs},
       {"n_ttllocv = ", b.n_ttllocv},
       {"n_ttldgtl = ", b.n_ttldgtl},
       {"n_ttliprm = ", b.n_ttliprm},
       {"n_ttlsprm = ", b.n_ttlsprm},
       {"n_ttlrprm = ", b.n_ttlrprm},
       {"n_ttlvr = ", b.n_ttlvr},
       {"n_ttlxvr = ", b.n_ttlxvr},
       {"n_ttlsv = ", b.n_ttlsv},
       {"n_ttlig = ", b.n_ttlig},
       {"n_ttlnd = ", b.n_ttlnd},
       {"n_ttlin = ", b.n_ttlin},
       {"n_ttlib = ", b.n_ttlib}},
      "ebeu", "ebes", b, b.i_ebes, e, e.ebe_names, e.ebe_names_offs, [&](int i, int k) {
        write_starts(f, template_start_words(e), i, b, k);
        write_list(f, "nodes:", TORVEL_TEMPLATE_WORDS(e, nd), i, row_of(b.nd, k), true);
        write_list(f, "vr:", TORVEL_TEMPLATE_WORDS(e, vr), i, row_of(b.vr, k));
        write_list(f, "xvr:", TORVEL_TEMPLATE_WORDS(e, xvr), i, row_of(b.xvr, k));
        write_list(f, "in:", TORVEL_TEMPLATE_WORDS(e, in), i, row_of(b.in, k));
        write_list(f, "ib:", TORVEL_TEMPLATE_WORDS(e, ib), i, row_of(b.ib, k));
      });

  // The AC instances follow one another without empty lines.
  write_instances(f, {"ebau information:", nullptr, "ebau->n = ", false}, c.n,
                  {{"n_ttliprm = ", c.n_ttliprm},
                   {"n_ttlsprm = ", c.n_ttlsprm},
                   {"n_ttlrprm = ", c.n_ttlrprm},
                   {"n_ttlnd = ", c.n_ttlnd},
                   {"n_ttlin = ", c.n_ttlin},
                   {"n_ttlib = ", c.n_ttlib},
                   {"n_ttlvr = ", c.n_ttlvr},
                   {"n_ttlaux = ", c.n_ttlaux}},
                  [&](int k) {
                    const int i = row_of(c.i_ebac, k);
                    f.line("i_ebau = ", k,
                           ", ebac_name = ", words_list_word(a.ebe_names, a.ebe_names_offs, i));
                    f.line("index_ebeu = ", row_of(c.index_ebeu, k));
                    write_parms(f, template_parm_words(a), i, c, k);
                    write_list(f, "nodes:", TORVEL_TEMPLATE_WORDS(a, nd), i, row_of(c.nd, k), true);
                    write_list(f, "vr:", TORVEL_TEMPLATE_WORDS(a, vr), i, row_of(c.vr, k));
                    write_list(f, "in:", TORVEL_TEMPLATE_WORDS(a, in), i, row_of(c.in, k));
                    write_list(f, "ib:", TORVEL_TEMPLATE_WORDS(a, ib), i, row_of(c.ib, k));
                  });

  // The trees as start-up refreshed them from the element statements, before
  // the real-parameter pass recomputes their derived values.
  f.empty();
  f.line("----------------");
  f.line("heelu information:");
  f.line("n = ", u.n);
  f.empty();
  for (int k = 0; k < u.n && static_cast<size_t>(k) < t.heelu.size(); ++k) {
    f.line("i_heelu = ", k);
    t.heelu[static_cast<size_t>(k)].print_heelu(l.heels, ebes, f.stream());
    f.stream() << std::flush;
    f.line("----------------");
  }
  f.close();
}

void write_gct(gels_class* gels, gelu_class* gelu, gbes_class* gbes, gbeu_class* gbeu,
               gbac_class* gbac, gbau_class* gbau, cct_class* cct, const char* file) {
  const gels_class& l = *gels;
  const gelu_class& u = *gelu;
  const gbes_class& g = *gbes;
  const gbeu_class& b = *gbeu;
  const gbac_class& a = *gbac;
  const gbau_class& c = *gbau;
  const cct_class& t = *cct;
  dump_file f(file);

  write_network_maps(f, "n_gct_vr = ", t.gct_name,
                     {
                         "gct variables: index,name,gelu_vr,gbeu_vr,gbau_vr",
                         "gelu variables: index,gct_vr,gbeu_vr,gbau_vr",
                         "gbeu variables: index,gct_vr,gelu_vr",
                         "gbau variables (AC): index,gct_vr,gelu_vr",
                     },
                     {t.n_gct_vr, t.n_gelu_vr, t.n_gbeu_vr, t.n_gbau_vr},
                     {{&t.gct_to_gelu, &t.gct_to_gbeu, &t.gct_to_gbeu_ac},
                      {&t.gelu_to_gct, &t.gelu_to_gbeu, &t.gelu_to_gbeu_ac},
                      {&t.gbeu_to_gct, &b.gbeu_to_gelu},
                      {&t.gbeu_to_gct_ac, &c.gbau_to_gelu}});

  write_entry_instances(f, "gelu", "gels", true, l, u, u.i_gels, [&](int i, int k) {
    write_starts(f, entry_start_words(l), i, u, k);
    write_list(f, "vr:", TORVEL_ENTRY_WORDS(l, vr), i, row_of(u.vr, k), true);
    write_list(f, "xvr:", TORVEL_ENTRY_WORDS(l, xvr), i, row_of(u.xvr, k), true);
  });

  write_template_instances(
      f, {nullptr, nullptr, "gbeu->n = ", true},
      {{"n_ttliprm = ", b.n_ttliprm},
       {"n_ttlsprm = ", b.n_ttlsprm},
       {"n_ttlrprm = ", b.n_ttlrprm},
       {"n_ttlvr = ", b.n_ttlvr},
       {"n_ttlxvr = ", b.n_ttlxvr},
       {"n_ttlsv = ", b.n_ttlsv},
       {"n_ttlig = ", b.n_ttlig},
       {"n_ttlaux = ", b.n_ttlaux}},
      "gbeu", "gbes", b, b.i_gbes, g, g.gbe_names, g.gbe_names_offs, [&](int i, int k) {
        write_starts(f, template_start_words(g), i, b, k);
        write_list(f, "vr:", TORVEL_TEMPLATE_WORDS(g, vr), i, row_of(b.vr, k));
        write_list(f, "xvr:", TORVEL_TEMPLATE_WORDS(g, xvr), i, row_of(b.xvr, k));
      });

  write_ac_blocks(f, "gbau", "gbac", c, c.i_gbac, a, a.gbe_ac_names, a.gbe_ac_names_offs);
  f.close();
}

void write_dct(dels_class* dels, delu_class* delu, dbes_class* dbes, dbeu_class* dbeu,
               cct_class* cct, const char* file) {
  const dels_class& l = *dels;
  const delu_class& u = *delu;
  const dbes_class& d = *dbes;
  const dbeu_class& b = *dbeu;
  const cct_class& t = *cct;
  dump_file f(file);

  write_network_maps(f, "n_dct_nd = ", t.dct_name,
                     {
                         "dct nodes: index,name,delu_nd,dbeu_nd",
                         "delu nodes: index,dct_nd,dbeu_nd",
                         "dbeu nodes: index,dct_nd,delu_nd",
                     },
                     {t.n_dct_nd, t.n_delu_nd, t.n_dbeu_nd},
                     {{&t.dct_to_delu, &t.dct_to_dbeu},
                      {&t.delu_to_dct, &t.delu_to_dbeu},
                      {&t.dbeu_to_dct, &b.nd_to_delu_nd}});

  write_entry_instances(f, "delu", "dels", false, l, u, u.i_dels, [&](int i, int k) {
    write_starts(f, entry_start_words(l), i, u, k);
    write_list(f, "nodes:", TORVEL_ENTRY_WORDS(l, nd), i, row_of(u.nd, k), true);
    write_list(f, "analog nodes:", TORVEL_ENTRY_WORDS(l, anlg), i, row_of(u.anlg, k));
  });

  write_instances(
      f, {"dbeu information:", nullptr, "dbeu->n = ", false}, b.n,
      {{"n_ttliprm = ", b.n_ttliprm},
       {"n_ttlsprm = ", b.n_ttlsprm},
       {"n_ttlrprm = ", b.n_ttlrprm},
       {"n_ttllprm = ", b.n_ttllprm},
       {"n_ttlnd = ", b.n_ttlnd},
       {"n_ttlipnd = ", b.n_ttlipnd},
       {"n_ttlopnd = ", b.n_ttlopnd},
       {"n_ttlanlg = ", b.n_ttlanlg},
       {"n_ttlaux = ", b.n_ttlaux},
       {"n_ttlsv = ", b.n_ttlsv},
       {"n_ttlig = ", b.n_ttlig}},
      [&](int k) {
        const int i = row_of(b.i_dbes, k);
        f.line("i_dbeu = ", k, ", i_dbes=", i,
               ", dbes_name = ", words_list_word(d.dbe_names, d.dbe_names_offs, i));
        write_list(f, "iparms:", TORVEL_TEMPLATE_WORDS(d, iprm), i, row_of(b.iprm, k), false, " ");
        write_list(f, "sparms:", TORVEL_TEMPLATE_WORDS(d, sprm), i, row_of(b.sprm, k), " ");
        write_list(f, "rparms:", TORVEL_TEMPLATE_WORDS(d, rprm), i, row_of(b.rprm, k), false, " ");
        write_list(f, "sv:", TORVEL_TEMPLATE_WORDS(d, sv), i, row_of(b.sv, k), false, " ");
        write_list(f, "ig:", TORVEL_TEMPLATE_WORDS(d, ig), i, row_of(b.ig, k), false, " ");
        write_list(f, "nodes:", TORVEL_TEMPLATE_WORDS(d, nd), i, row_of(b.nd, k), false, " ");
        write_list(f, "analog nodes:", TORVEL_TEMPLATE_WORDS(d, anlg), i, row_of(b.anlg, k), false,
                   " ");
      });
  f.close();
}

void write_xct(xels_class* xels, xelu_class* xelu, xbes_class* xbes, xbeu_class* xbeu,
               xbac_class* xbac, xbau_class* xbau, cct_class* cct, const char* file) {
  const xels_class& l = *xels;
  const xelu_class& u = *xelu;
  const xbes_class& x = *xbes;
  const xbeu_class& b = *xbeu;
  const xbac_class& a = *xbac;
  const xbau_class& c = *xbau;
  const cct_class& t = *cct;
  dump_file f(file);

  write_network_maps(f, "n_xct_vr = ", t.xct_name,
                     {
                         "xct vars: index,name,xelu_vr,xbeu_vr,xbeu_vr_ac",
                         "xelu vars: index,xct_vr,xbeu_vr,xbeu_vr_ac",
                         "xbeu vars: index,xct_vr,xelu_vr",
                         "xbau variables (AC): index,xct_vr,xelu_vr",
                     },
                     {t.n_xct_vr, t.n_xelu_vr, t.n_xbeu_vr, t.n_xbau_vr},
                     {{&t.xct_to_xelu, &t.xct_to_xbeu, &t.xct_to_xbeu_ac},
                      {&t.xelu_to_xct, &t.xelu_to_xbeu, &t.xelu_to_xbeu_ac},
                      {&t.xbeu_to_xct, &b.vr_to_xelu_vr},
                      {&t.xbeu_to_xct_ac, &c.vr_to_xelu_vr}});

  write_entry_instances(f, "xelu", "xels", false, l, u, u.i_xels, [&](int i, int k) {
    write_list(f, "igparms:", TORVEL_ENTRY_WORDS(l, ig), i, row_of(u.ig, k));
    write_list(f, "vars:", TORVEL_ENTRY_WORDS(l, vr), i, row_of(u.vr, k), true);
    write_list(f, "gvars:", TORVEL_ENTRY_WORDS(l, gvr), i, row_of(u.gvr, k), true);
  });

  write_template_instances(
      f, {"xbeu information:", nullptr, "xbeu->n = ", false},
      {{"n_ttliprm = ", b.n_ttliprm},
       {"n_ttlsprm = ", b.n_ttlsprm},
       {"n_ttlrprm = ", b.n_ttlrprm},
       {"n_ttlig = ", b.n_ttlig},
       {"n_ttlvr = ", b.n_ttlvr},
       {"n_ttlgvr = ", b.n_ttlgvr},
       {"n_ttlipvr = ", b.n_ttlipvr},
       {"n_ttlopvr = ", b.n_ttlopvr},
       {"n_ttlaux = ", b.n_ttlaux}},
      "xbeu", "xbes", b, b.i_xbes, x, x.xbe_names, x.xbe_names_offs, [&](int i, int k) {
        write_list(f, "igparms:", TORVEL_TEMPLATE_WORDS(x, ig), i, row_of(b.ig, k));
        write_list(f, "vars:", TORVEL_TEMPLATE_WORDS(x, vr), i, row_of(b.vr, k));
        write_list(f, "gvars:", TORVEL_TEMPLATE_WORDS(x, gvr), i, row_of(b.gvr, k));
        if (i >= 0 && x.n_func[i] > 0) {
          f.line("ip_f:");
          for (int j = 0; j < x.n_func[i]; ++j) f.item(j, ", ip_f = ", at(b.ip_f, k, 0));
        }
      });

  write_ac_blocks(f, "xbau", "xbac", c, c.i_xbac, a, a.xbe_ac_names, a.xbe_ac_names_offs);

  // The evaluation order: the passes and their blocks.
  f.empty();
  f.line("ordering information:");
  f.line("n_pass=", b.n_pass);
  for (int p = 0; p < b.n_pass; ++p) {
    const std::vector<int>& blocks = row_of(b.pass_beu, p);
    f.line("i_pass=", p, ", pass_n_beu=", at(b.pass_n_beu, p, 0));
    for (int j = 0; j < at(b.pass_n_beu, p, 0); ++j)
      f.line("  j=", j, ", pass_beu=", at(blocks, j, -1));
  }

  // The block kinds.
  auto block = [&](int k) {
    const int i = at(b.i_xbes, k, -1);
    f.line("   i_xbeu=", k, ", type=", words_list_word(x.xbe_names, x.xbe_names_offs, i));
  };
  f.empty();
  f.line("integrating elements:");
  for (int k = 0; k < b.n; ++k)
    if (x.integrate[at(b.i_xbes, k, 0)] == 1) block(k);
  f.empty();
  f.line("evaluate elements (source):");
  for (int k = 0; k < b.n; ++k)
    if (x.nipvr[at(b.i_xbes, k, 0)] == 0) block(k);
  f.empty();
  f.line("evaluate elements (non-source):");
  for (int p = 0; p < b.n_pass; ++p) {
    const std::vector<int>& blocks = row_of(b.pass_beu, p);
    for (int j = 0; j < at(b.pass_n_beu, p, 0); ++j) block(at(blocks, j, -1));
  }

  // The flat variable tables: index, two blanks, value.
  auto table = [&](const char* heading, int n, const std::vector<int>& v) {
    f.empty();
    f.line(heading);
    for (int i = 0; i < n; ++i) f.line(i, "  ", at(v, i, 0));
  };
  table("xbeu->ip_vr1d:", b.n, b.ip_vr1d);
  table("xbeu->vr1d:", b.n_ttlvr, b.vr1d);
  table("xbeu->ip_gvr1d:", b.n, b.ip_gvr1d);
  table("xbeu->gvr1d:", b.n_ttlgvr, b.gvr1d);
  f.close();
}
