// Independent branches of eelement statements: a keyword such as the b of a
// current-controlled source names another eelement, whose current the
// source follows. That current is the first auxiliary variable of the named
// element's one basic element (its first start-up auxiliary variable in a
// start-up solve, its first AC auxiliary variable in an ac solve). An
// element without such a variable (a resistor, a current source, the
// controlled current source itself) would hand the source some other
// element's variable or one past the end of the system, so the statement is
// refused here, where its line is known, before any solve. The parts of a
// gmelement name their branches among the earlier parts of its entry, which
// takes any named two-terminal part: they are checked alike and refused at
// the gmelement's line.
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "cct_construction.h"
#include "element_library_reader.h"
#include "element_statement.h"
#include "expansion_helpers.h"
#include "halt.h"

namespace {

// The solves of the run that read one kind of current variable: the first
// such solve_type word of the run (nullptr when none does) and, per
// template, how many such variables it has.
struct current_kind {
  const char* solve;
  const int* n_vars;
  const char* where;  // for the message: "" or " in a start-up solve", ...
  const char* such;   // the elements that carry a current in such a solve
  // Whether template t's first such variable is the current of its first
  // terminal, and the variable's name.
  std::function<bool(int)> first_is_current;
  std::function<std::string(int)> first_name;
};

// Whether function g of a template's function records (ebes or ebac)
// depends on variable 0 of kind flag. A template's equation of its first
// terminal takes the element's current as it is; where it does not depend
// on the first variable, that variable is something else (an inductance,
// a flux, a duty perturbation), and a source following it would follow
// that.
template <class L>
bool depends_on_first(const L& lib, int t, int g, int flag) {
  const int k = g - lib.func_base[t];
  if (k < 0 || k >= lib.n_func[t]) return false;
  const int first = lib.fvar_base[t] + lib.fvar_offs[t][k];
  for (int m = 0; m < lib.n_fvar[g]; ++m)
    if (lib.var_flag[first + m] == flag && lib.var_number[first + m] == 0) return true;
  return false;
}

// The start-up equation that stands in for the first terminal's equation.
bool startup_first_is_current(const ebes_class& ebes, int t) {
  for (int k = 0; k < ebes.n_func[t]; ++k) {
    const int g = ebes.func_base[t] + k;
    if (ebes.func_startup[g] == 1 && ebes.startup_kcl[g] == 1 && ebes.startup_index[g] == 0)
      return depends_on_first(ebes, t, g, IGL_EAUXS);
  }
  return false;
}

// One list of independent branches of an entry: its names, and the entry
// tables of the basic elements that can carry them (DC or AC).
struct branch_list {
  const char* chars;
  const int* start;
  int* const* offs;
  const int* n_keys;  // per entry
  const int* n_be;    // basic elements per entry
  const int* be_start;
  const int* be_tmpl;  // template of each basic element
};

// The first solve of the run that places an independent branch as an
// auxiliary variable.
const char* dc_solve(const circuit_file& cf) {
  if (cf.n_dc > 0) return "dc";
  if (cf.n_trns > 0) return "trns";
  if (cf.n_ssw > 0) return "ssw";
  return nullptr;
}

// Who names a branch: an eelement (by its name, noted at the keyword) or a
// part of a gmelement (noted at the gmelement's statement).
struct branch_user {
  std::string who;  // "eelement F1" or "gmelement G1, part 2 of mirror (cccs)"
  bool keyed;       // the keyword stands in the statement
};

[[noreturn]] void halt_branch(const circuit_file& cf, int line, const branch_user& user,
                              const std::string& key, const std::string& named, bool itself,
                              const std::string& named_type, const char* such,
                              const std::string& why) {
  element_stmt s;
  s.read(cf, line);
  const halt_note_scope note(user.keyed ? s.value_note(key) : s.statement_note());
  std::cout << "cct_class: " << user.who << ": " << key << "=" << named
            << " names no element with a branch current." << '\n'
            << "   " << key << " must name an element with a current of its own, such as " << such
            << "; " << named << (itself ? " (the element itself)" : "") << ", of type "
            << named_type << ", " << why << '\n'
            << "   Halting..." << '\n';
  halt_run();
}

}  // namespace

void cct_construction::check_branch_currents() {
  // An inductor is an admittance in an ac solve, with no current variable;
  // sources, ammeters and controlled voltage sources keep theirs there.
  const char* real_such = "a voltage source,\n   an ammeter or an inductor";
  const current_kind dc = {
      dc_solve(cf),
      ebes.n_aux,
      "",
      real_such,
      [&](int t) { return depends_on_first(ebes, t, ebes.func_base[t], IGL_EAUX); },
      [&](int t) {
        return table_row_word(ebes.aux_names, ebes.aux_names_start, ebes.aux_names_offs, t, 0);
      }};
  const current_kind startup = {cf.n_startup > 0 ? "startup" : nullptr,
                                ebes.n_auxs,
                                " in a start-up solve",
                                real_such,
                                [&](int t) { return startup_first_is_current(ebes, t); },
                                [&](int t) {
                                  return table_row_word(ebes.auxs_names, ebes.auxs_names_start,
                                                        ebes.auxs_names_offs, t, 0);
                                }};
  const current_kind ac = {
      cf.n_ac > 0 ? "ac" : nullptr,
      ebac.n_aux,
      " in an ac solve",
      "a voltage source,\n   an ammeter or a controlled voltage source",
      [&](int t) { return depends_on_first(ebac, t, ebac.func_base[t], IGL_EAUX_AC); },
      [&](int t) {
        return table_row_word(ebac.aux_names, ebac.aux_names_start, ebac.aux_names_offs, t, 0);
      }};
  const branch_list dc_list = {eels.ib_name, eels.ib_name_start, eels.ib_name_offs, eels.n_ib,
                               eels.n_be,    eels.i_ebes_start,  eels.i_ebes};
  const branch_list ac_list = {eels.ibac_name, eels.ibac_name_start, eels.ibac_name_offs,
                               eels.n_ibac,    eels.n_beac,          eels.i_ebac_start,
                               eels.i_ebac};
  // first: the instance number of the user's entry's first part (its own
  // for an eelement), by which a gmelement's parts are numbered.
  auto check = [&](int i, int line, const branch_user& user, int first_part, const branch_list& l,
                   const std::vector<int>& named, std::initializer_list<current_kind> kinds) {
    // The message names what carries a current in the first solve of the
    // run that reads the list; the expansion needs one basic element even
    // where none does, and the real solves' wording serves then.
    const current_kind* first = &dc;
    for (const current_kind& kind : kinds)
      if (first == &dc && kind.solve != nullptr) first = &kind;
    const int e = eelu.i_eels[sz(i)];
    for (int k = 0; k < l.n_keys[e] && sz(k) < named.size(); ++k) {
      const int y = named[sz(k)];
      if (y < 0 || y >= eelu.n) continue;
      const int c = eelu.i_eels[sz(y)];
      auto refuse = [&](const char* such, const std::string& why) {
        const std::string name =
            user.keyed ? eelu.name[sz(y)] : "part " + std::to_string(y - first_part);
        halt_branch(cf, line, user, table_row_word(l.chars, l.start, l.offs, e, k), name, y == i,
                    words_list_word(eels.eels_name, eels.eels_name_offs, c), such, why);
      };
      if (l.n_be[c] != 1)
        refuse(first->such,
               "is made of " + std::to_string(l.n_be[c]) + " basic elements, not one.");
      const int t = l.be_tmpl[l.be_start[c]];
      for (const current_kind& kind : kinds) {
        if (kind.solve == nullptr) continue;
        const std::string none = std::string("has no current variable") + kind.where +
                                 " (solve_type " + kind.solve + ")";
        if (kind.n_vars[t] == 0) refuse(kind.such, none + ".");
        if (!kind.first_is_current(t))
          refuse(kind.such, none + ":\n   its first variable there, " + kind.first_name(t) +
                                ", is not the current of its first terminal.");
      }
    }
  };
  auto check_both = [&](int i, int line, const branch_user& user, int first_part) {
    check(i, line, user, first_part, dc_list, eelu.ib[sz(i)], {dc, startup});
    check(i, line, user, first_part, ac_list, eelu.ibac[sz(i)], {ac});
  };
  // The statements that make a record made the instances in their order: an
  // eelement one, a gmelement one per ece part of its entry.
  int i = 0, gm = 0;
  for (const element_line& l : lines) {
    if (!l.makes_record || i >= eelu.n) continue;
    if (l.kind == K_EELEMENT) {
      check_both(i, l.line, {"eelement " + eelu.name[sz(i)], true}, i);
      ++i;
    } else if (l.kind == K_GMELEMENT && gm < gmeu.n) {
      const int g = gmeu.i_gmes[sz(gm)];
      const std::string entry = words_list_word(gmes.gmes_name, gmes.gmes_name_offs, g);
      const int first_part = i;
      for (int k = 0; k < gmes.n_ece[g] && i < eelu.n; ++k, ++i) {
        const std::string part_type =
            words_list_word(eels.eels_name, eels.eels_name_offs, eelu.i_eels[sz(i)]);
        check_both(i, l.line,
                   {"gmelement " + gmeu.name[sz(gm)] + ", part " + std::to_string(k) + " of " +
                        entry + " (" + part_type + ")",
                    false},
                   first_part);
      }
      ++gm;
    }
  }
}
