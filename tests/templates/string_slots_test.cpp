// The string parameters of the seven template libraries are as many as the
// libraries read, and their names as long: each hand-written fixture with
// its first "sparms:" line made n pairs (z0=v0 ... ) is read whole, the
// last name and value of that template read back, and the library's last
// string value stands behind them in its own slot. One table has 101 short
// pairs (past the old hundred slots), the other 60 names of 40 characters
// (past the old 2,000 characters of names).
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

// The fixture of library L with its first "sparms:" line replaced by n
// pairs of names of the given length, a continuation line before the 51st.
template <class L>
std::string with_strings(int n, int length) {
  std::string text = fixture(library_name<L>() + "_basic.aux");
  const std::size_t at = text.find("\nsparms:") + 1;
  const std::size_t end = text.find('\n', at);
  std::string line = "sparms:";
  for (int k = 0; k < n; k++)
    line += (k == 51 ? "\n+ " : " ") + pair_name(k, length) + "=v" + std::to_string(k);
  return text.replace(at, end - at, line);
}

// Template 0's count, last name and value, and the library's last string
// value, of library L read from with_strings(n, length).
template <class L>
std::string read_back(int n, int length) {
  const std::string text = with_strings<L>(n, length);
  const fatal_result r = construct_library<L>(text);
  EXPECT_EQ(r.exit_status, 0) << r.output;
  if (r.exit_status != 0) return r.output;
  run_folder rf;
  rf.write(library_file<L>(), text);
  const std::unique_ptr<L> l = load<L>();
  return std::to_string(l->n_sprm[0]) + " " +
         word(l->sprm_names, l->sprm_names_start, l->sprm_names_offs, 0, n - 1) + "=" +
         l->sprm_val[l->sprm_val_start[0] + n - 1] + " " + l->sprm_val[l->n_ttlsprm - 1];
}

template <class L>
std::string read_101_short() {
  return read_back<L>(101, 0);
}

template <class L>
std::string read_60_long() {
  return read_back<L>(60, 40);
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

TEST(TemplateStrings, NamesPastTheOldTwoThousandCharacters) {
  struct row {
    const char* lib;
    std::function<std::string()> read;
    const char* last_value;  // the library's last string value
  };
  const std::vector<row> rows = {
      {"ebes", read_60_long<ebes_class>, "data.txt"}, {"ebac", read_60_long<ebac_class>, "a.dat"},
      {"gbes", read_60_long<gbes_class>, "v59"},      {"gbac", read_60_long<gbac_class>, "v59"},
      {"dbes", read_60_long<dbes_class>, "clk.dat"},  {"xbes", read_60_long<xbes_class>, "fast"},
      {"xbac", read_60_long<xbac_class>, "v59"}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.lib);
    EXPECT_EQ(r.read(), "60 " + pair_name(59, 40) + "=v59 " + r.last_value);
  }
}

}  // namespace

}  // namespace string_slots_test_file
