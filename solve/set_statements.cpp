// Reading the six set statements of a solve section: every reference is
// resolved against the circuit's instances and libraries and stored with its
// value as one table entry. A global real parameter set here takes its new
// value at once, so later value words that name it read the new value.
#include <iostream>
#include <string>

#include "cct_class.h"
#include "dels_class.h"
#include "delu_class.h"
#include "eels_class.h"
#include "eelu_class.h"
#include "element_library_reader.h"
#include "enum1.h"
#include "gels_class.h"
#include "gelu_class.h"
#include "gmes_class.h"
#include "gmeu_class.h"
#include "halt.h"
#include "numbers.h"
#include "solve_class.h"
#include "solve_lookup.h"
#include "xels_class.h"
#include "xelu_class.h"

namespace solve_lookup {

// Reads from the buffers that read_statement filled last, so it must be called before the next
// statement is read. The result is a copy and outlives them.
std::string stmt_word(const solve_class& s, int j) {
  return words_list_word(s.stmt_chr.data(), s.stmt_offs.data(), j);
}

// Cuts at the first "_of_", so "r_of_a_of_b" gives prm "r" and inst "a_of_b". When the separator
// is missing, both outputs are left untouched.
bool split_of(const std::string& ref, std::string& prm, std::string& inst) {
  const size_t p = ref.find("_of_");
  if (p == std::string::npos) return false;
  prm = ref.substr(0, p);
  inst = ref.substr(p + 4);
  return true;
}

// An exact, case-sensitive search in which the first match wins. A null list or an empty name
// counts as not found, so a reference ending in "_of_" never matches an instance.
int instance(const std::vector<std::string>* names, const std::string& inst) {
  if (names == nullptr || inst.empty()) return -1;
  for (size_t i = 0; i < names->size(); ++i)
    if ((*names)[i] == inst) return static_cast<int>(i);
  return -1;
}

int global_real(const gprm_class* g, const std::string& name) {
  if (g == nullptr || g->r_n <= 0) return -1;
  return words_list_find(g->r_name.data(), g->r_name_ofs.data(), g->r_n, name);
}

// The search order decides which instance wins when two lists hold the same name. The kind set
// here is the number that entry_of, find_param, int_code and real_code switch or index on, so they
// must all keep to the same numbering.
target find_target(const solve_circuit& c, const std::string& inst, bool with_x) {
  target t;
  auto hit = [&](int kind, int i) {
    t.kind = kind;
    t.i_elu = i;
    return t;
  };
  int i = -1;
  if (c.eelu != nullptr && (i = instance(&c.eelu->name, inst)) >= 0) return hit(1, i);
  // gmeu comes second although its kind is 5, so a name found in both gmeu and gelu resolves to
  // gmeu.
  if (c.gmeu != nullptr && (i = instance(&c.gmeu->name, inst)) >= 0) return hit(5, i);
  if (c.delu != nullptr && (i = instance(&c.delu->name, inst)) >= 0) return hit(2, i);
  if (c.gelu != nullptr && (i = instance(&c.gelu->name, inst)) >= 0) return hit(3, i);
  if (with_x && c.xelu != nullptr && (i = instance(&c.xelu->name, inst)) >= 0) return hit(4, i);
  return t;
}

namespace {

template <class L>
int find_in(const L* lib, const char* chars, const int* start, int* const* offs, int e, int n,
            const std::string& name) {
  if (lib == nullptr || n <= 0) return -1;
  return table_row_find(chars, start, offs, e, n, name);
}

template <class L>
int find_iprm(const L* l, int e, const std::string& n) {
  // The null test has to stand here because n_iprm[e] is read while the arguments are built,
  // before find_in could test the pointer.
  return l == nullptr
             ? -1
             : find_in(l, l->iprm_name, l->iprm_name_start, l->iprm_name_offs, e, l->n_iprm[e], n);
}
template <class L>
int find_rprm(const L* l, int e, const std::string& n) {
  return l == nullptr
             ? -1
             : find_in(l, l->rprm_name, l->rprm_name_start, l->rprm_name_offs, e, l->n_rprm[e], n);
}

}  // namespace

// Goes from an instance to its library entry, since parameter names are kept per entry and not per
// instance. The pointers are used unchecked, which relies on kind and i coming from a successful
// find_target. A kind outside 1 to 4 is taken as gmeu, so kind 0 must be turned away beforehand.
int entry_of(const solve_circuit& c, int kind, int i) {
  switch (kind) {
    case 1:
      return c.eelu->i_eels[static_cast<size_t>(i)];
    case 2:
      return c.delu->i_dels[static_cast<size_t>(i)];
    case 3:
      return c.gelu->i_gels[static_cast<size_t>(i)];
    case 4:
      return c.xelu->i_xels[static_cast<size_t>(i)];
    default:
      return c.gmeu->i_gmes[static_cast<size_t>(i)];
  }
}

// Integer and real names are numbered separately, so the position returned has meaning only
// together with the list it came from. That is why callers store a kind code beside it.
int find_param(const solve_circuit& c, int kind, int i, const std::string& name, bool integer) {
  const int e = entry_of(c, kind, i);
  switch (kind) {
    case 1:
      return integer ? find_iprm(c.eels, e, name) : find_rprm(c.eels, e, name);
    case 2:
      return integer ? find_iprm(c.dels, e, name) : find_rprm(c.dels, e, name);
    case 3:
      return integer ? find_iprm(c.gels, e, name) : find_rprm(c.gels, e, name);
    case 4:
      return integer ? find_iprm(c.xels, e, name) : find_rprm(c.xels, e, name);
    default:
      return integer ? find_iprm(c.gmes, e, name) : find_rprm(c.gmes, e, name);
  }
}

int int_code(int kind) {
  // Indexed by kind, so the order must follow find_target: kind 3, a gelu instance, gives
  // IGL_IPARMG. The index is not checked and must lie within 0 to 5.
  const int codes[] = {0, IGL_IPARME, IGL_IPARMD, IGL_IPARMG, IGL_IPARMX, IGL_IPARMGME};
  return codes[kind];
}

int real_code(int kind) {
  const int codes[] = {0, IGL_RPARME, IGL_RPARMD, IGL_RPARMG, IGL_RPARMX, IGL_RPARMGME};
  return codes[kind];
}

// Callers count on halt_run not returning. read_set_parm, for one, goes on to index r_val with g
// straight after its g < 0 test.
void halt_lines(std::initializer_list<std::string> lines) {
  for (const std::string& l : lines) std::cout << l << '\n';
  halt_run();
}

}  // namespace solve_lookup

using namespace solve_lookup;

namespace {

// Position of name in the start-up (sv) or initial-guess (ig) list of
// instance i of a library; -1 when absent.
template <class L>
int find_sv(const L* l, int e, const std::string& n) {
  // Here e is the library entry index, which callers fetch through i_eels, i_gels or i_dels, and
  // not the instance index.
  if (l == nullptr || l->n_sv[e] <= 0) return -1;
  return table_row_find(l->sv_name, l->sv_name_start, l->sv_name_offs, e, l->n_sv[e], n);
}
template <class L>
int find_ig(const L* l, int e, const std::string& n) {
  if (l == nullptr || l->n_ig[e] <= 0) return -1;
  return table_row_find(l->ig_name, l->ig_name_start, l->ig_name_offs, e, l->n_ig[e], n);
}

void halt_no_of(const std::string& word, const char* stmt) {
  halt_lines({"solve_class: _of_ not found.", "   Check this string: " + word,
              std::string("   in the ") + stmt + " statement.", "   Halting..."});
}

void halt_not_identified(const char* stmt, const std::string& shown) {
  halt_lines({"solve_class: parameter not identified in", std::string("   ") + stmt + " statement.",
              "   Check this string: " + shown, "   Halting..."});
}

}  // namespace

void solve_class::read_set_parm(circuit_file* cf, int line, const solve_circuit& c) {
  cf->line_used[line] = 1;
  read_statement(cf, line);
  // Words are taken in pairs, reference then value. The bound keeps j + 1 inside the statement:
  // with stmt_n at 5, j takes 1 and 3.
  for (int j = 1; j < stmt_n - 1; j += 2) {
    const std::string ref = stmt_word(*this, j);
    const std::string val = stmt_word(*this, j + 1);
    std::string prm, inst;
    if (!split_of(ref, prm, inst)) halt_no_of(ref, "set_parm");
    // The next free slot. The counter is raised only once the entry is filled.
    const size_t k = static_cast<size_t>(n_set_parm);
    // "glbl" is tested before any instance list, so in this statement the name always means the
    // global parameters.
    if (inst == "glbl") {
      const int g = global_real(c.gprm, prm);
      if (g < 0)
        halt_lines({"solve_class: trying to set a global parameter", "   which does not exist?",
                    "   Check this string: " + ref, "   Halting..."});
      if (c.gprm->rprm_l_expr == 1)
        c.gprm->expr_3(
            g, "solve_class: trying to set a global parameter\n   which depends on others?");
      double v = 0.0;
      c.gprm->gprm_double_1(val.c_str(), v);
      prm_kind[k] = IGL_GLBLRPARM;
      // Only a filler, as set_parm passes no instance index to write_global.
      prm_i_elu[k] = 0;
      prm_i_prm[k] = g;
      prm_value[k] = v;
      // The value goes into both arrays now and into the table as well, from which
      // set_parm_expr_eval can load r_val_cur again when the section is applied.
      c.gprm->r_val[static_cast<size_t>(g)] = v;
      c.gprm->r_val_cur[static_cast<size_t>(g)] = v;
      ++n_set_parm;
      continue;
    }
    const target t = find_target(c, inst, true);
    if (t.kind == 0) halt_not_identified("set_parm", ref + " = " + val);
    prm_i_elu[k] = t.i_elu;
    // Integer names are tried first, so a name present in both lists is taken as an integer
    // parameter.
    int p = find_param(c, t.kind, t.i_elu, prm, true);
    const bool mixed = t.kind == 5;
    if (p >= 0) {
      prm_kind[k] = int_code(t.kind);
      if (mixed) {
        // For gmeu instances the word is converted directly, without going through c.gprm as the
        // other kinds do.
        prm_ivalue[k] = chr_to_int(val.c_str());
      } else {
        c.gprm->gprm_int_1(val.c_str(), prm_ivalue[k]);
      }
    } else {
      p = find_param(c, t.kind, t.i_elu, prm, false);
      if (p < 0) halt_not_identified("set_parm", ref);
      // Only the value field that fits the kind is filled: prm_value for a real parameter,
      // prm_ivalue for an integer one. The other keeps whatever the slot held, so readers must
      // choose by prm_kind, as set_parm does.
      prm_kind[k] = real_code(t.kind);
      if (mixed) {
        prm_value[k] = chr_to_double(val.c_str());
      } else {
        c.gprm->gprm_double_1(val.c_str(), prm_value[k]);
      }
    }
    prm_i_prm[k] = p;
    ++n_set_parm;
  }
}

void solve_class::read_set_stparm(circuit_file* cf, int line, const solve_circuit& c) {
  cf->line_used[line] = 1;
  read_statement(cf, line);
  for (int j = 1; j < stmt_n - 1; j += 2) {
    const std::string ref = stmt_word(*this, j);
    std::string prm, inst;
    if (!split_of(ref, prm, inst)) halt_no_of(ref, "set_stparm");
    const size_t k = static_cast<size_t>(n_set_sv);
    int i = -1, p = -1, flag = 0;
    // The first list holding the instance settles the matter. If an eelu instance lacks the
    // variable, gelu is not tried and p stays negative, which halts the run.
    if (c.eelu != nullptr && (i = instance(&c.eelu->name, inst)) >= 0) {
      flag = 1;
      p = find_sv(c.eels, c.eelu->i_eels[static_cast<size_t>(i)], prm);
    } else if (c.gelu != nullptr && (i = instance(&c.gelu->name, inst)) >= 0) {
      flag = 3;
      p = find_sv(c.gels, c.gelu->i_gels[static_cast<size_t>(i)], prm);
    }
    // A misspelt instance would otherwise be passed over without a word.
    if (p < 0) halt_not_identified("set_stparm", ref);
    sv_i_elu[k] = i;
    sv_i_eluflag[k] = flag;
    sv_i_sv[k] = p;
    c.gprm->gprm_double_1(stmt_word(*this, j + 1).c_str(), sv_value[k]);
    ++n_set_sv;
  }
}

void solve_class::read_set_igparm(circuit_file* cf, int line, const solve_circuit& c) {
  cf->line_used[line] = 1;
  read_statement(cf, line);
  for (int j = 1; j < stmt_n - 1; j += 2) {
    const std::string ref = stmt_word(*this, j);
    std::string prm, inst;
    if (!split_of(ref, prm, inst)) halt_no_of(ref, "set_igparm");
    const size_t k = static_cast<size_t>(n_set_ig);
    int i = -1, p = -1, flag = 0;
    if (c.eelu != nullptr && (i = instance(&c.eelu->name, inst)) >= 0) {
      flag = 1;
      p = find_ig(c.eels, c.eelu->i_eels[static_cast<size_t>(i)], prm);
    } else if (c.gelu != nullptr && (i = instance(&c.gelu->name, inst)) >= 0) {
      flag = 3;
      p = find_ig(c.gels, c.gelu->i_gels[static_cast<size_t>(i)], prm);
    } else if (c.xelu != nullptr && (i = instance(&c.xelu->name, inst)) >= 0) {
      // xelu entries share this table but carry IGL_X, the flag by which set_ig_x finds them.
      flag = IGL_X;
      p = find_ig(c.xels, c.xelu->i_xels[static_cast<size_t>(i)], prm);
    }
    // One test covers both an unknown instance and an unknown name, because p starts at -1 and is
    // changed only by find_ig.
    if (p < 0) halt_not_identified("set_igparm", ref);
    ig_i_elu[k] = i;
    ig_i_eluflag[k] = flag;
    ig_i_ig[k] = p;
    c.gprm->gprm_double_1(stmt_word(*this, j + 1).c_str(), ig_value[k]);
    ++n_set_ig;
  }
}

// set_dstparm and set_digparm (initial true) share their reading and their
// messages, which name set_dstparm for both.
void solve_class::read_set_dstparm(circuit_file* cf, int line, const solve_circuit& c,
                                   bool initial) {
  cf->line_used[line] = 1;
  read_statement(cf, line);
  for (int j = 1; j < stmt_n - 1; j += 2) {
    const std::string ref = stmt_word(*this, j);
    std::string prm, inst;
    if (!split_of(ref, prm, inst)) halt_no_of(ref, "set_dstparm");
    const int i = c.delu == nullptr ? -1 : instance(&c.delu->name, inst);
    if (i < 0) halt_not_identified("set_dstparm", ref);
    const int e = c.delu->i_dels[static_cast<size_t>(i)];
    // The flag picks both the name list searched here and the table filled below, so the stored
    // position always belongs to the list its table stands for.
    const int p = initial ? find_ig(c.dels, e, prm) : find_sv(c.dels, e, prm);
    if (p < 0) halt_not_identified("set_dstparm", ref);
    int v = 0;
    c.gprm->gprm_int_1(stmt_word(*this, j + 1).c_str(), v);
    if (initial) {
      // The slot is claimed only after the reference is resolved and the value read, so the count
      // never includes an entry whose lookup failed.
      const size_t k = static_cast<size_t>(n_set_dig++);
      dig_i_elu[k] = i;
      dig_i_ig[k] = p;
      dig_value[k] = v;
    } else {
      const size_t k = static_cast<size_t>(n_set_dsv++);
      dsv_i_elu[k] = i;
      dsv_i_sv[k] = p;
      dsv_value[k] = v;
    }
  }
}

void solve_class::read_set_dgtl(circuit_file* cf, int line, const solve_circuit& c) {
  cf->line_used[line] = 1;
  read_statement(cf, line);
  for (int j = 1; j < stmt_n - 1; j += 2) {
    const std::string node = stmt_word(*this, j);
    int nd = -1;
    // The nd < 0 condition ends the search at the first match. Without a circuit nd stays -1, and
    // the run halts as for an unknown name.
    if (c.cct != nullptr)
      for (int q = 0; q < c.cct->n_dct_nd && nd < 0; ++q)
        if (c.cct->dct_name[static_cast<size_t>(q)] == node) nd = q;
    if (nd < 0)
      halt_lines({"solve_class: digital node name not found", "   in set_sgtl statement.",
                  "   Check this string: " + node, "   Halting..."});
    const size_t k = static_cast<size_t>(n_set_dgtl++);
    dgtl_i_nd[k] = nd;
    // The value is converted directly and not through c.gprm, unlike the integers in
    // read_set_dstparm.
    dgtl_value[k] = chr_to_int(stmt_word(*this, j + 1).c_str());
  }
}
