// Independent branches of eelement statements: a keyword such as the b of a
// current-controlled source names another eelement, whose current the
// source follows. That current is the first auxiliary variable of the named
// element's one basic element (its first start-up auxiliary variable in a
// start-up solve, its first AC auxiliary variable in an ac solve). An
// element without such a variable (a resistor, a current source, the
// controlled current source itself) would hand the source some other
// element's variable or one past the end of the system, so the statement is
// refused here, where its line is known, before any solve.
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
};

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

[[noreturn]] void halt_branch(const circuit_file& cf, int line, const std::string& element,
                              const std::string& key, const std::string& named,
                              const std::string& named_type, const char* such,
                              const std::string& why) {
  element_stmt s;
  s.read(cf, line);
  const halt_note_scope note(s.value_note(key));
  std::cout << "cct_class: eelement " << element << ": " << key << "=" << named
            << " names no element with a branch current." << '\n'
            << "   " << key << " must name an element with a current of its own, such as " << such
            << "; " << named << (named == element ? " (the element itself)" : "") << ", of type "
            << named_type << ", " << why << '\n'
            << "   Halting..." << '\n';
  halt_run();
}

}  // namespace

void cct_construction::check_branch_currents() {
  // An inductor is an admittance in an ac solve, with no current variable;
  // sources, ammeters and controlled voltage sources keep theirs there.
  const char* real_such = "a voltage source,\n   an ammeter or an inductor";
  const current_kind dc = {dc_solve(cf), ebes.n_aux, "", real_such};
  const current_kind startup = {cf.n_startup > 0 ? "startup" : nullptr, ebes.n_auxs,
                                " in a start-up solve", real_such};
  const current_kind ac = {cf.n_ac > 0 ? "ac" : nullptr, ebac.n_aux, " in an ac solve",
                           "a voltage source,\n   an ammeter or a controlled voltage source"};
  const branch_list dc_list = {eels.ib_name, eels.ib_name_start, eels.ib_name_offs, eels.n_ib,
                               eels.n_be,    eels.i_ebes_start,  eels.i_ebes};
  const branch_list ac_list = {eels.ibac_name, eels.ibac_name_start, eels.ibac_name_offs,
                               eels.n_ibac,    eels.n_beac,          eels.i_ebac_start,
                               eels.i_ebac};
  auto check = [&](int i, int line, const branch_list& l, const std::vector<int>& named,
                   std::initializer_list<current_kind> kinds) {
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
        halt_branch(cf, line, eelu.name[sz(i)], table_row_word(l.chars, l.start, l.offs, e, k),
                    eelu.name[sz(y)], words_list_word(eels.eels_name, eels.eels_name_offs, c), such,
                    why);
      };
      if (l.n_be[c] != 1)
        refuse(first->such,
               "is made of " + std::to_string(l.n_be[c]) + " basic elements, not one.");
      const int t = l.be_tmpl[l.be_start[c]];
      for (const current_kind& kind : kinds)
        if (kind.solve != nullptr && kind.n_vars[t] == 0)
          refuse(kind.such, std::string("has no current variable") + kind.where + " (solve_type " +
                                kind.solve + ").");
    }
  };
  // The eelement statements that make a record made, in order, the
  // instances marked as theirs; the parts of a gmelement lie between them.
  int i = 0;
  for (const element_line& l : lines) {
    if (l.kind != K_EELEMENT || !l.makes_record) continue;
    while (i < eelu.n && eelu.flag_eelement[sz(i)] != T) ++i;
    if (i >= eelu.n) break;
    check(i, l.line, dc_list, eelu.ib[sz(i)], {dc, startup});
    check(i, l.line, ac_list, eelu.ibac[sz(i)], {ac});
    ++i;
  }
}
