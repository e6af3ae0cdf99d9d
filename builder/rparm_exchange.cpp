// Run-time parameter exchange: every set_rparm or get_rparm block names a
// circuit element (string parameter 0) and one of its real parameters
// (string parameter 1). The resolution finds the element, its kind and the
// parameter's position, and marks the basic instances whose real parameters
// derive from that parameter, so that a run-time change reaches them.
#include <iostream>
#include <string>
#include <vector>

#include "cct_class.h"
#include "dbeu_class.h"
#include "dels_class.h"
#include "delu_class.h"
#include "ebeu_class.h"
#include "eels_class.h"
#include "eelu_class.h"
#include "element_library_reader.h"
#include "enum1.h"
#include "expansion_helpers.h"
#include "gbeu_class.h"
#include "gels_class.h"
#include "gelu_class.h"
#include "gmes_class.h"
#include "gmeu_class.h"
#include "halt.h"
#include "xbeu_class.h"
#include "xels_class.h"
#include "xelu_class.h"

namespace {

// The fields of one group (control blocks or x blocks of one exchange kind).
struct rparm_group {
  int n;
  const std::vector<int>& list;
  std::vector<int>& kind;
  std::vector<int>& elem;
  std::vector<int>& prm;
  std::vector<int>& dbeu;
  std::vector<int>& ebeu;
  std::vector<int>& gbeu;
  std::vector<int>& xbeu;
};

// Everything the resolution reads.
struct rparm_records {
  eels_class* eels;
  gels_class* gels;
  dels_class* dels;
  xels_class* xels;
  gmes_class* gmes;
  eelu_class* eelu;
  ebeu_class* ebeu;
  gelu_class* gelu;
  gbeu_class* gbeu;
  delu_class* delu;
  dbeu_class* dbeu;
  xelu_class* xelu;
  xbeu_class* xbeu;
  gmeu_class* gmeu;
};

// The words of the messages: "set_rparm" or "get_rparm".
struct rparm_words {
  std::string routine;  // "cct_class::set_rparm_1"
  std::string type;     // "set_rparm"
};

[[noreturn]] void halt_lines(const std::string& first, const std::string& type, char group,
                             const char* what, const std::string& name) {
  std::cout << first << " not identified in" << '\n';
  std::cout << "   one of the " << type << " type " << group << "be." << '\n';
  std::cout << "   " << what << " name is: " << name << '\n';
  std::cout << "   Halting..." << '\n';
  halt_run();
}

int find_name(const std::vector<std::string>& names, int n, const std::string& w) {
  for (int i = 0; i < n && i < static_cast<int>(names.size()); ++i)
    if (names[sz(i)] == w) return i;
  return -1;
}

// Position of a real-parameter name in the entry's list, -1 when absent.
template <class L>
int find_rprm(const L* lib, int e, const std::string& w) {
  if (lib == nullptr || lib->n_rprm[e] <= 0) return -1;
  return table_row_find(lib->rprm_name, lib->rprm_name_start, lib->rprm_name_offs, e,
                        lib->n_rprm[e], w);
}

// String parameter k of block b of a control or x instance record.
template <class B>
std::string block_string(const B* beu, int b, int k, const rparm_words& w, char group) {
  const int first = beu->ip_sprm1d[sz(b)];
  if (beu->ip_sprm1d[sz(b) + 1] - first < 2) {
    // The template must carry the element and parameter names.
    std::cout << w.routine << ": a " << w.type << " type " << group
              << "be has fewer than two string parameters." << '\n';
    std::cout << "   Halting..." << '\n';
    halt_run();
  }
  return beu->sprm1d[first + k];
}

// Looks the element up in every searched list in the fixed order; each hit
// sets the entry and looks the parameter up (the last hit decides).
void resolve(const rparm_group& g, const rparm_records& r, const rparm_words& w, bool x_group) {
  const char group = x_group ? 'x' : 'g';
  for (int j = 0; j < g.n; ++j) {
    const int b = g.list[sz(j)];
    const std::string elem =
        x_group ? block_string(r.xbeu, b, 0, w, group) : block_string(r.gbeu, b, 0, w, group);
    const std::string prm =
        x_group ? block_string(r.xbeu, b, 1, w, group) : block_string(r.gbeu, b, 1, w, group);
    // The x group numbers its parameter messages by the list searched.
    auto hit = [&](int kind, int i, int p, const char* x_tag) {
      g.kind[sz(j)] = kind;
      g.elem[sz(j)] = i;
      if (p < 0)
        halt_lines(x_group ? w.routine + " " + x_tag + ": parameter" : w.routine + ": parameter",
                   w.type, group, "parameter", prm);
      g.prm[sz(j)] = p;
    };
    int i = -1;
    if ((i = find_name(r.eelu->name, r.eelu->n, elem)) >= 0)
      hit(IGL_ECE, i, find_rprm(r.eels, r.eelu->i_eels[sz(i)], prm), "(1)");
    if ((i = find_name(r.delu->name, r.delu->n, elem)) >= 0)
      hit(IGL_DCE, i, find_rprm(r.dels, r.delu->i_dels[sz(i)], prm), "(2)");
    if ((i = find_name(r.gelu->name, r.gelu->n, elem)) >= 0)
      hit(IGL_GCE, i, find_rprm(r.gels, r.gelu->i_gels[sz(i)], prm), "(3)");
    if ((i = find_name(r.xelu->name, r.xelu->n, elem)) >= 0)
      hit(IGL_XCE, i, find_rprm(r.xels, r.xelu->i_xels[sz(i)], prm), "(4)");
    if (!x_group && (i = find_name(r.gmeu->name, r.gmeu->n, elem)) >= 0)
      hit(IGL_GME, i, find_rprm(r.gmes, r.gmeu->i_gmes[sz(i)], prm), "");
    if (g.kind[sz(j)] == -1) halt_lines(w.routine + ": element", w.type, group, "element", elem);
  }
}

// Marks the basic instances first .. last - 1 whose real-parameter map
// uses parameter p of their element.
template <class Rows>
void mark_using(const Rows& map_rprm, int first, int last, int p, std::vector<int>& marks) {
  for (int b = first; b < last; ++b)
    for (int m : map_rprm[sz(b)])
      if (m == p) {
        marks[sz(b)] = 1;
        break;
      }
}

// The basic instances of element i whose parameters come from parameter p.
template <class Rows>
void mark_element(const std::vector<int>& ip_beu, int i, int p, const Rows& map_rprm,
                  std::vector<int>& marks) {
  mark_using(map_rprm, ip_beu[sz(i)], ip_beu[sz(i) + 1], p, marks);
}

// Every part instance of every element of a record linked to mixed instance
// e, parameter p: its basic instances that use the linked parameter.
template <class U, class Rows>
void mark_gme_parts(const U* elu, const std::vector<int>& ip_beu, int e, int p,
                    const Rows& map_rprm, std::vector<int>& marks) {
  for (int i = 0; i < elu->n; ++i) {
    const std::vector<int>& gi = elu->i_gmeu_rprm[sz(i)];
    const std::vector<int>& gj = elu->j_gmeu_rprm[sz(i)];
    for (size_t k = 0; k < gi.size() && k < gj.size(); ++k)
      if (gi[k] == e && gj[k] == p) mark_element(ip_beu, i, static_cast<int>(k), map_rprm, marks);
  }
}

void mark(const rparm_group& g, const rparm_records& r) {
  for (int j = 0; j < g.n; ++j) {
    const int e = g.elem[sz(j)], p = g.prm[sz(j)];
    switch (g.kind[sz(j)]) {
      case IGL_ECE:
        mark_element(r.eelu->ip_ebeu, e, p, r.ebeu->map_rprm, g.ebeu);
        break;
      case IGL_DCE:
        mark_element(r.delu->ip_dbeu, e, p, r.dbeu->map_rprm, g.dbeu);
        break;
      case IGL_GCE:
        mark_element(r.gelu->ip_gbeu, e, p, r.gbeu->map_rprm, g.gbeu);
        break;
      case IGL_XCE:
        mark_element(r.xelu->ip_xbeu, e, p, r.xbeu->map_rprm, g.xbeu);
        break;
      case IGL_GME:
        mark_gme_parts(r.eelu, r.eelu->ip_ebeu, e, p, r.ebeu->map_rprm, g.ebeu);
        mark_gme_parts(r.delu, r.delu->ip_dbeu, e, p, r.dbeu->map_rprm, g.dbeu);
        mark_gme_parts(r.gelu, r.gelu->ip_gbeu, e, p, r.gbeu->map_rprm, g.gbeu);
        break;
      default:
        break;
    }
  }
}

void allocate_marks(const rparm_group& g, const rparm_records& r) {
  g.dbeu.assign(sz(r.dbeu->n), 0);
  g.ebeu.assign(sz(r.ebeu->n), 0);
  g.gbeu.assign(sz(r.gbeu->n), 0);
  g.xbeu.assign(sz(r.xbeu->n), 0);
}

// Steps of one exchange kind: resolve both groups, allocate their marks,
// then mark.
void exchange(const rparm_group& g, const rparm_group& x, const rparm_records& r,
              const rparm_words& w) {
  resolve(g, r, w, false);
  resolve(x, r, w, true);
  allocate_marks(g, r);
  allocate_marks(x, r);
  mark(g, r);
  mark(x, r);
}

// The set_rparm (set) or get_rparm groups of the circuit.
void exchange_kind(cct_class& c, bool set, const rparm_records& r) {
  if (set) {
    exchange({c.n_setrparm_g, c.setrparm_g, c.setrparm_g_kind, c.setrparm_g_elem, c.setrparm_g_prm,
              c.setrparm_g_dbeu, c.setrparm_g_ebeu, c.setrparm_g_gbeu, c.setrparm_g_xbeu},
             {c.n_setrparm_x, c.setrparm_x, c.setrparm_x_kind, c.setrparm_x_elem, c.setrparm_x_prm,
              c.setrparm_x_dbeu, c.setrparm_x_ebeu, c.setrparm_x_gbeu, c.setrparm_x_xbeu},
             r, {"cct_class::set_rparm_1", "set_rparm"});
  } else {
    exchange({c.n_getrparm_g, c.getrparm_g, c.getrparm_g_kind, c.getrparm_g_elem, c.getrparm_g_prm,
              c.getrparm_g_dbeu, c.getrparm_g_ebeu, c.getrparm_g_gbeu, c.getrparm_g_xbeu},
             {c.n_getrparm_x, c.getrparm_x, c.getrparm_x_kind, c.getrparm_x_elem, c.getrparm_x_prm,
              c.getrparm_x_dbeu, c.getrparm_x_ebeu, c.getrparm_x_gbeu, c.getrparm_x_xbeu},
             r, {"cct_class::get_rparm_1", "get_rparm"});
  }
}

}  // namespace

void cct_class::set_rparm_1(eels_class* eels, ebes_class*, gels_class* gels, gbes_class*,
                            dels_class* dels, dbes_class*, xels_class* xels, xbes_class*,
                            eelu_class* eelu, ebeu_class* ebeu, gelu_class* gelu, gbeu_class* gbeu,
                            delu_class* delu, dbeu_class* dbeu, xelu_class* xelu, xbeu_class* xbeu,
                            gmeu_class* gmeu, gmes_class* gmes) {
  exchange_kind(
      *this, true,
      {eels, gels, dels, xels, gmes, eelu, ebeu, gelu, gbeu, delu, dbeu, xelu, xbeu, gmeu});
}

void cct_class::get_rparm_1(eels_class* eels, ebes_class*, gels_class* gels, gbes_class*,
                            dels_class* dels, dbes_class*, xels_class* xels, xbes_class*,
                            eelu_class* eelu, ebeu_class* ebeu, gelu_class* gelu, gbeu_class* gbeu,
                            delu_class* delu, dbeu_class* dbeu, xelu_class* xelu, xbeu_class* xbeu,
                            gmeu_class* gmeu, gmes_class* gmes) {
  exchange_kind(
      *this, false,
      {eels, gels, dels, xels, gmes, eelu, ebeu, gelu, gbeu, delu, dbeu, xelu, xbeu, gmeu});
}
