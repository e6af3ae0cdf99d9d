// The string parameters of the seven template libraries are as many as the
// libraries read: each hand-written fixture with its first "sparms:" line
// made 101 pairs (z0=v0 ... z100=v100) is read whole, the 101st name and
// value of that template read back, and the library's last string value
// stands behind them in its own slot.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "template_test_util.h"

namespace string_slots_test_file {

namespace {

// The fixture of library L with its first "sparms:" line replaced by 101
// pairs, a continuation line before the 51st.
template <class L>
std::string with_101_strings() {
  std::string text = fixture(library_name<L>() + "_basic.aux");
  const std::size_t at = text.find("\nsparms:") + 1;
  const std::size_t end = text.find('\n', at);
  std::string line = "sparms:";
  for (int k = 0; k <= 100; k++)
    line += (k == 51 ? "\n+ z" : " z") + std::to_string(k) + "=v" + std::to_string(k);
  return text.replace(at, end - at, line);
}

// Template 0's count, 101st name and value, and the library's last string
// value, of library L read from with_101_strings.
template <class L>
std::string read_back() {
  const std::string text = with_101_strings<L>();
  const fatal_result r = construct_library<L>(text);
  EXPECT_EQ(r.exit_status, 0) << r.output;
  if (r.exit_status != 0) return r.output;
  run_folder rf;
  rf.write(library_file<L>(), text);
  const std::unique_ptr<L> l = load<L>();
  return std::to_string(l->n_sprm[0]) + " " +
         word(l->sprm_names, l->sprm_names_start, l->sprm_names_offs, 0, 100) + "=" +
         l->sprm_val[l->sprm_val_start[0] + 100] + " " + l->sprm_val[l->n_ttlsprm - 1];
}

TEST(TemplateStrings, PastTheOldHundredSlots) {
  struct row {
    const char* lib;
    std::function<std::string()> read;
    const char* expected;
  };
  const std::vector<row> rows = {{"ebes", read_back<ebes_class>, "101 z100=v100 data.txt"},
                                 {"ebac", read_back<ebac_class>, "101 z100=v100 a.dat"},
                                 {"gbes", read_back<gbes_class>, "101 z100=v100 v100"},
                                 {"gbac", read_back<gbac_class>, "101 z100=v100 v100"},
                                 {"dbes", read_back<dbes_class>, "101 z100=v100 clk.dat"},
                                 {"xbes", read_back<xbes_class>, "101 z100=v100 fast"},
                                 {"xbac", read_back<xbac_class>, "101 z100=v100 v100"}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.lib);
    EXPECT_EQ(r.read(), r.expected);
  }
}

}  // namespace

}  // namespace string_slots_test_file
