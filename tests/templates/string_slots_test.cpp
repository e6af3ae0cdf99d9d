// The string parameters of the seven template libraries are as many as the
// libraries read, and the names of their lists as long: each hand-written
// fixture with one line made longer (z0=v0 ... ) is read whole and the last
// name of that template read back. One table has 101 short string pairs
// (past the old hundred slots, the library's last string value behind them
// in its own slot); the other has names past the old character stores of
// the string parameter, start value, auxiliary and start-up auxiliary
// names (40 characters past 2,000; 4,000 for the auxiliary names of the
// electrical library) and of the integer and real parameter names (90
// characters past 10,000 and 20,000 to 50,000).
#include <gtest/gtest.h>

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

// Template 0's count and last name of a word table, and a read of the
// fixture of library L as read_names makes it (names of 90 characters) that
// gives them back by back(library).
template <class Names>
std::string count_and_last(const int* count, const Names& names, const int* start,
                           int* const* offs) {
  return std::to_string(count[0]) + " " + word(names, start, offs, 0, count[0] - 1);
}
template <class L, class Back>
std::function<std::string()> read_back(const char* keyword, int n, bool numbers, Back back) {
  return [=] {
    const std::unique_ptr<L> l =
        load_checked<L>(with_names<L>(keyword, true, n, 90, numbers ? "1" : nullptr));
    return l ? back(*l) : std::string("halted");
  };
}
const auto ig_back = [](const auto& l) {
  return count_and_last(l.n_ig, l.ig_names, l.ig_names_start, l.ig_names_offs);
};
const auto vr_back = [](const auto& l) {
  return count_and_last(l.n_vr, l.vr_names, l.vr_names_start, l.vr_names_offs);
};
const auto xvr_back = [](const auto& l) {
  return count_and_last(l.n_xvr, l.xvr_names, l.xvr_names_start, l.xvr_names_offs);
};
const auto gvr_back = [](const auto& l) {
  return count_and_last(l.n_gvr, l.gvr_names, l.gvr_names_start, l.gvr_names_offs);
};
const auto nd_back = [](const auto& l) {
  return count_and_last(l.n_nd, l.nd_names, l.nd_names_start, l.nd_names_offs);
};
const auto anlg_back = [](const auto& l) {
  return count_and_last(l.n_anlg, l.anlg_names, l.anlg_names_start, l.anlg_names_offs);
};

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
      // Names of 90 characters past the initial-guess stores (800 characters),
      // the main-variable ones (12,000 in gbe, 10,000 in xbe, 4,000 in the AC
      // twins), the extra and control variables' (4,000) and the digital and
      // analog nodes' of dbe (4,000 and 1,000). The variables and nodes of xbe
      // and dbe are one row, inputs first: outputs are added.
      {"gbes igparms", read_back<gbes_class>("igparms:", 10, true, ig_back),
       "11 " + pair_name(9, 90)},
      {"xbes igparms", read_back<xbes_class>("igparms:", 10, true, ig_back),
       "11 " + pair_name(9, 90)},
      {"dbes igparms", read_back<dbes_class>("igparms:", 10, true, ig_back),
       "10 " + pair_name(9, 90)},
      {"gbes main_vars", read_back<gbes_class>("main_vars:", 140, false, vr_back),
       "142 " + pair_name(139, 90)},
      {"gbac main_vars", read_back<gbac_class>("main_vars:", 50, false, vr_back),
       "52 " + pair_name(49, 90)},
      {"xbac main_vars", read_back<xbac_class>("main_vars:", 50, false, vr_back),
       "52 " + pair_name(49, 90)},
      {"xbes output_vars", read_back<xbes_class>("output_vars:", 120, false, vr_back),
       "123 " + pair_name(119, 90)},
      {"gbes xvar", read_back<gbes_class>("xvar:", 50, false, xvr_back), "52 " + pair_name(49, 90)},
      {"xbes gvars", read_back<xbes_class>("gvars:", 50, false, gvr_back),
       "51 " + pair_name(49, 90)},
      {"dbes output_nodes", read_back<dbes_class>("output_nodes:", 50, false, nd_back),
       "53 " + pair_name(49, 90)},
      {"dbes analog_nodes", read_back<dbes_class>("analog_nodes:", 12, false, anlg_back),
       "12 " + pair_name(11, 90)},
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
