// The string parameters of the seven template libraries are as many as the
// libraries read, and the names of their lists as long: each hand-written
// fixture with one line made longer (z0=v0 ... ) is read whole and the last
// name of that template read back. One table has 101 short string pairs
// (past the old hundred slots, the library's last string value behind them
// in its own slot); the other has names past the old character stores of
// the string parameter, start value, auxiliary and start-up auxiliary
// names (40 characters past 2,000; 4,000 for the auxiliary names of the
// electrical library) and of the integer and real parameter names (90
// characters past 10,000 and 20,000 to 50,000), and of every other name
// list (nodes, branches, variables, initial guesses: 90 characters past
// stores of 400 to 12,000).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "template_test_util.h"

namespace string_slots_test_file {

namespace {

// Name k of a line of n: "z<k>", filled with 'x' to length characters.
std::string pair_name(int k, int length) {
  std::string name = "z" + std::to_string(k);
  if (static_cast<int>(name.size()) < length) name.append(length - name.size(), 'x');
  return name;
}

// The fixture of library L with its first line that starts with keyword
// given n names of the given length (after its own names when keep, in
// their place otherwise), each followed by "=<value><k>" where value is
// not null; a continuation line before the 51st and every 40th after it,
// which keeps the lines of long names within a line's length.
template <class L>
std::string with_names(const std::string& keyword, bool keep, int n, int length,
                       const char* value) {
  std::string text = fixture(library_name<L>() + "_basic.aux");
  const std::size_t at = text.find("\n" + keyword) + 1;
  const std::size_t end = text.find('\n', at);
  std::string line = keep ? text.substr(at, end - at) : keyword;
  for (int k = 0; k < n; k++) {
    line += (k >= 51 && (k - 51) % 40 == 0 ? "\n+ " : " ") + pair_name(k, length);
    if (value != nullptr) line += "=" + std::string(value) + std::to_string(k);
  }
  return text.replace(at, end - at, line);
}

// Template 0's count, last name and value, and the library's last string
// value, of library L with n string pairs of names of the given length in
// place of its first "sparms:" line.
template <class L>
std::string read_strings(int n, int length) {
  const std::unique_ptr<L> l = load_checked<L>(with_names<L>("sparms:", false, n, length, "v"));
  if (!l) return "halted";
  return std::to_string(l->n_sprm[0]) + " " +
         word(l->sprm_names, l->sprm_names_start, l->sprm_names_offs, 0, n - 1) + "=" +
         l->sprm_val[l->sprm_val_start[0] + n - 1] + " " + l->sprm_val[l->n_ttlsprm - 1];
}

template <class L>
std::string read_101_short() {
  return read_strings<L>(101, 0);
}

template <class L>
std::string read_60_long() {
  return read_strings<L>(60, 40);
}

TEST(TemplateStrings, PastTheOldHundredSlots) {
  struct row {
    const char* lib;
    std::function<std::string()> read;
    const char* expected;
  };
  const std::vector<row> rows = {{"ebes", read_101_short<ebes_class>, "101 z100=v100 data.txt"},
                                 {"ebac", read_101_short<ebac_class>, "101 z100=v100 a.dat"},
                                 {"gbes", read_101_short<gbes_class>, "101 z100=v100 v100"},
                                 {"gbac", read_101_short<gbac_class>, "101 z100=v100 v100"},
                                 {"dbes", read_101_short<dbes_class>, "101 z100=v100 clk.dat"},
                                 {"xbes", read_101_short<xbes_class>, "101 z100=v100 fast"},
                                 {"xbac", read_101_short<xbac_class>, "101 z100=v100 v100"}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.lib);
    EXPECT_EQ(r.read(), r.expected);
  }
}

// Template 0's count and last name of a list of library L, its first line
// that starts with keyword given n more names of length characters (pairs
// with number values where numbers).
struct aux_row {
  template <class L>
  static std::string back(const L& l) {
    return std::to_string(l.n_aux[0]) + " " +
           word(l.aux_names, l.aux_names_start, l.aux_names_offs, 0, l.n_aux[0] - 1);
  }
};
struct sv_row {
  template <class L>
  static std::string back(const L& l) {
    return std::to_string(l.n_sv[0]) + " " +
           word(l.sv_names, l.sv_names_start, l.sv_names_offs, 0, l.n_sv[0] - 1);
  }
};
struct auxs_row {
  template <class L>
  static std::string back(const L& l) {
    return std::to_string(l.n_auxs[0]) + " " +
           word(l.auxs_names, l.auxs_names_start, l.auxs_names_offs, 0, l.n_auxs[0] - 1);
  }
};

struct iprm_row {
  template <class L>
  static std::string back(const L& l) {
    return std::to_string(l.n_iprm[0]) + " " +
           word(l.iprm_names, l.iprm_names_start, l.iprm_names_offs, 0, l.n_iprm[0] - 1);
  }
};
struct rprm_row {
  template <class L>
  static std::string back(const L& l) {
    return std::to_string(l.n_rprm[0]) + " " +
           word(l.rprm_names, l.rprm_names_start, l.rprm_names_offs, 0, l.n_rprm[0] - 1);
  }
};

template <class L, class List>
std::function<std::string()> read_names(const char* keyword, int n, bool numbers, int length = 40) {
  return [=] {
    const std::unique_ptr<L> l =
        load_checked<L>(with_names<L>(keyword, true, n, length, numbers ? "1" : nullptr));
    return l ? List::back(*l) : std::string("halted");
  };
}

// Template 0's count and last name of a word table: the node, branch,
// variable, local variable and initial guess names of every library, 90
// characters each, read past their old stores.
template <class Names>
std::string count_and_last(const int* count, const Names& names, const int* start,
                           int* const* offs) {
  return std::to_string(count[0]) + " " + word(names, start, offs, 0, count[0] - 1);
}
const auto nd_of = [](const auto& l) {
  return count_and_last(l.n_nd, l.nd_names, l.nd_names_start, l.nd_names_offs);
};
const auto in_of = [](const auto& l) {
  return count_and_last(l.n_in, l.in_names, l.in_names_start, l.in_names_offs);
};
const auto ib_of = [](const auto& l) {
  return count_and_last(l.n_ib, l.ib_names, l.ib_names_start, l.ib_names_offs);
};
const auto vr_of = [](const auto& l) {
  return count_and_last(l.n_vr, l.vr_names, l.vr_names_start, l.vr_names_offs);
};
const auto xvr_of = [](const auto& l) {
  return count_and_last(l.n_xvr, l.xvr_names, l.xvr_names_start, l.xvr_names_offs);
};
const auto dgtl_of = [](const auto& l) {
  return count_and_last(l.n_dgtl, l.dgtl_names, l.dgtl_names_start, l.dgtl_names_offs);
};
const auto locv_of = [](const auto& l) {
  return count_and_last(l.n_locv, l.locv_names, l.locv_names_start, l.locv_names_offs);
};
const auto ig_of = [](const auto& l) {
  return count_and_last(l.n_ig, l.ig_names, l.ig_names_start, l.ig_names_offs);
};

const auto gvr_of = [](const auto& l) {
  return count_and_last(l.n_gvr, l.gvr_names, l.gvr_names_start, l.gvr_names_offs);
};
const auto anlg_of = [](const auto& l) {
  return count_and_last(l.n_anlg, l.anlg_names, l.anlg_names_start, l.anlg_names_offs);
};

// Library L built from text, read back by of ("halted" when it halts).
template <class L, class Of>
std::function<std::string()> read_back(const std::string& text, Of of) {
  return [=] {
    const std::unique_ptr<L> l = load_checked<L>(text);
    return l ? of(*l) : std::string("halted");
  };
}

// The same for the fixture of library L with n names of 90 characters
// added to the list line of keyword (numbers: each with a value of 1).
template <class L, class Of>
std::function<std::string()> read_90(const char* keyword, int n, bool numbers, Of of) {
  return read_back<L>(with_names<L>(keyword, true, n, 90, numbers ? "1" : nullptr), of);
}
// The fixture of library L with n more nodes of names of length characters
// on template 0's "nodes:" line, each with a node equation "f_<name>
// v(<name>)" behind the template's own and the function count raised to
// match: a template has a node equation for each of its nodes.
template <class L>
std::string with_node_equations(int n, int length) {
  const std::string plain = fixture(library_name<L>() + "_basic.aux");
  const std::size_t nodes_at = plain.find("\nnodes:") + 1;
  const std::string nodes_line = plain.substr(nodes_at, plain.find('\n', nodes_at) - nodes_at);
  const int own = static_cast<int>(std::count(nodes_line.begin(), nodes_line.end(), ' '));
  std::string text = with_names<L>("nodes:", true, n, length, nullptr);
  // The count ends "no_functions=<n>" or "no_functions <n>".
  const std::size_t count_at = text.find("\nno_functions", nodes_at) + 1;
  const std::size_t count_end = text.find('\n', count_at);
  const std::size_t digits = text.find_last_not_of("0123456789", count_end - 1) + 1;
  const int n_func = std::stoi(text.substr(digits, count_end - digits));
  text.replace(digits, count_end - digits, std::to_string(n_func + n));
  std::size_t at = text.find('\n', count_at) + 1;
  for (int k = 0; k < own; k++) at = text.find('\n', at) + 1;
  std::string equations;
  for (int k = 0; k < n; k++)
    equations += "f_" + pair_name(k, length) + " v(" + pair_name(k, length) + ")\n";
  return text.insert(at, equations);
}

// Template 0's count n and the name of line position k, 90 characters.
std::string count_and_name_90(int n, int k) {
  return std::to_string(n) + " " + pair_name(k, 90);
}

TEST(TemplateStrings, NamesPastTheOldTwoThousandCharacters) {
  struct row {
    const char* store;
    std::function<std::string()> read;
    std::string expected;
  };
  const std::string last = " " + pair_name(59, 40);
  const std::string last90 = " " + pair_name(119, 90);
  const std::string last560 = " " + pair_name(559, 90);
  const std::vector<row> rows = {
      {"ebes sparms", read_60_long<ebes_class>, "60 " + pair_name(59, 40) + "=v59 data.txt"},
      {"ebac sparms", read_60_long<ebac_class>, "60 " + pair_name(59, 40) + "=v59 a.dat"},
      {"gbes sparms", read_60_long<gbes_class>, "60 " + pair_name(59, 40) + "=v59 v59"},
      {"gbac sparms", read_60_long<gbac_class>, "60 " + pair_name(59, 40) + "=v59 v59"},
      {"dbes sparms", read_60_long<dbes_class>, "60 " + pair_name(59, 40) + "=v59 clk.dat"},
      {"xbes sparms", read_60_long<xbes_class>, "60 " + pair_name(59, 40) + "=v59 fast"},
      {"xbac sparms", read_60_long<xbac_class>, "60 " + pair_name(59, 40) + "=v59 v59"},
      // 110 names: the electrical library's store held 4,000 characters.
      {"ebes aux", read_names<ebes_class, aux_row>("aux_var:", 110, false),
       "110 " + pair_name(109, 40)},
      {"ebac aux", read_names<ebac_class, aux_row>("aux_var:", 60, false), "60" + last},
      {"gbes aux", read_names<gbes_class, aux_row>("aux_vars:", 60, false), "61" + last},
      {"gbac aux", read_names<gbac_class, aux_row>("aux_vars:", 60, false), "61" + last},
      {"dbes aux", read_names<dbes_class, aux_row>("aux_var:", 60, false), "60" + last},
      {"xbes aux", read_names<xbes_class, aux_row>("aux_vars:", 60, false), "61" + last},
      {"xbac aux", read_names<xbac_class, aux_row>("aux_vars:", 60, false), "61" + last},
      {"ebes stparms", read_names<ebes_class, sv_row>("stparms:", 60, true), "60" + last},
      {"gbes stparms", read_names<gbes_class, sv_row>("stparms:", 60, true), "61" + last},
      {"dbes stparms", read_names<dbes_class, sv_row>("stparms:", 60, true), "61" + last},
      {"ebes aux_var_startup", read_names<ebes_class, auxs_row>("aux_var_startup:", 60, false),
       "60" + last},
      // 90-character names past the electrical libraries' node stores (ebe
      // 10,000 characters, ebe_ac 4,000), independent node and branch
      // stores (1,000 and 400), main variable stores (4,000 and 1,000), and
      // ebe's x variable (1,000), digital node (1,000), local variable
      // (4,000) and initial guess (800) stores.
      {"ebes nodes", read_back<ebes_class>(with_node_equations<ebes_class>(120, 90), nd_of),
       count_and_name_90(122, 119)},
      {"ebac nodes", read_back<ebac_class>(with_node_equations<ebac_class>(50, 90), nd_of),
       count_and_name_90(52, 49)},
      {"ebes ind_nodes", read_90<ebes_class>("ind_nodes:", 12, false, in_of),
       count_and_name_90(12, 11)},
      {"ebac ind_nodes", read_90<ebac_class>("ind_nodes:", 12, false, in_of),
       count_and_name_90(12, 11)},
      {"ebes ind_branches", read_90<ebes_class>("ind_branches:", 12, false, ib_of),
       count_and_name_90(12, 11)},
      {"ebac ind_branches", read_90<ebac_class>("ind_branches:", 12, false, ib_of),
       count_and_name_90(12, 11)},
      {"ebes main_var", read_90<ebes_class>("main_var:", 50, false, vr_of),
       count_and_name_90(50, 49)},
      {"ebac main_var", read_90<ebac_class>("main_var:", 12, false, vr_of),
       count_and_name_90(12, 11)},
      {"ebes xvar", read_90<ebes_class>("xvar:", 12, false, xvr_of), count_and_name_90(12, 11)},
      {"ebes digital_nodes", read_90<ebes_class>("digital_nodes:", 12, false, dgtl_of),
       count_and_name_90(12, 11)},
      {"ebes local_var", read_90<ebes_class>("local_var:", 50, false, locv_of),
       count_and_name_90(51, 49)},
      {"ebes igparms", read_90<ebes_class>("igparms:", 10, true, ig_of), count_and_name_90(10, 9)},
      // Names of 90 characters past the initial-guess stores (800 characters),
      // the main-variable ones (12,000 in gbe, 10,000 in xbe, 4,000 in the AC
      // twins), the extra and control variables' (4,000) and the digital and
      // analog nodes' of dbe (4,000 and 1,000). The variables and nodes of xbe
      // and dbe are one row, inputs first: outputs are added.
      {"gbes igparms", read_90<gbes_class>("igparms:", 10, true, ig_of), count_and_name_90(11, 9)},
      {"xbes igparms", read_90<xbes_class>("igparms:", 10, true, ig_of), count_and_name_90(11, 9)},
      {"dbes igparms", read_90<dbes_class>("igparms:", 10, true, ig_of), count_and_name_90(10, 9)},
      {"gbes main_vars", read_90<gbes_class>("main_vars:", 140, false, vr_of),
       count_and_name_90(142, 139)},
      {"gbac main_vars", read_90<gbac_class>("main_vars:", 50, false, vr_of),
       count_and_name_90(52, 49)},
      {"xbac main_vars", read_90<xbac_class>("main_vars:", 50, false, vr_of),
       count_and_name_90(52, 49)},
      {"xbes output_vars", read_90<xbes_class>("output_vars:", 120, false, vr_of),
       count_and_name_90(123, 119)},
      {"gbes xvar", read_90<gbes_class>("xvar:", 50, false, xvr_of), count_and_name_90(52, 49)},
      {"xbes gvars", read_90<xbes_class>("gvars:", 50, false, gvr_of), count_and_name_90(51, 49)},
      {"dbes output_nodes", read_90<dbes_class>("output_nodes:", 50, false, nd_of),
       count_and_name_90(53, 49)},
      {"dbes analog_nodes", read_90<dbes_class>("analog_nodes:", 12, false, anlg_of),
       count_and_name_90(12, 11)},
      // 120 names of 90 characters past the 10,000 of every library's
      // integer parameter names.
      {"ebes iparms", read_names<ebes_class, iprm_row>("iparms:", 120, true, 90), "120" + last90},
      {"ebac iparms", read_names<ebac_class, iprm_row>("iparms:", 120, true, 90), "120" + last90},
      {"gbes iparms", read_names<gbes_class, iprm_row>("iparms:", 120, true, 90), "122" + last90},
      {"gbac iparms", read_names<gbac_class, iprm_row>("iparms:", 120, true, 90), "122" + last90},
      {"dbes iparms", read_names<dbes_class, iprm_row>("iparms:", 120, true, 90), "120" + last90},
      {"xbes iparms", read_names<xbes_class, iprm_row>("iparms:", 120, true, 90), "122" + last90},
      {"xbac iparms", read_names<xbac_class, iprm_row>("iparms:", 120, true, 90), "121" + last90},
      // 560 names of 90 characters past the real parameter names' stores:
      // 50,000 characters in the electrical library, 30,000 in gbe, 20,000
      // in the others.
      {"ebes rparms", read_names<ebes_class, rprm_row>("rparms:", 560, true, 90), "561" + last560},
      {"ebac rparms", read_names<ebac_class, rprm_row>("rparms:", 560, true, 90), "561" + last560},
      {"gbes rparms", read_names<gbes_class, rprm_row>("rparms:", 560, true, 90), "562" + last560},
      {"gbac rparms", read_names<gbac_class, rprm_row>("rparms:", 560, true, 90), "562" + last560},
      {"dbes rparms", read_names<dbes_class, rprm_row>("rparms:", 560, true, 90), "561" + last560},
      {"xbes rparms", read_names<xbes_class, rprm_row>("rparms:", 560, true, 90), "562" + last560},
      {"xbac rparms", read_names<xbac_class, rprm_row>("rparms:", 560, true, 90), "562" + last560}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.store);
    EXPECT_EQ(r.read(), r.expected);
  }
}

}  // namespace

}  // namespace string_slots_test_file
