// The routines of the AC analysis and of the gathers it shares carry their
// own names in the source, so that a reader who looks one up finds the
// function that does the work (or the alias of the one template that serves
// several kinds) in one search: each name below must be defined in the
// production sources.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace ac_names_test_file {

namespace {

namespace fs = std::filesystem;

// The text of every production .cpp and .h file (tests, builds and
// the version-control folder left out).
const std::string& sources() {
  static const std::string text = [] {
    std::string all;
    const fs::path root(TORVEL_SOURCE_DIR);
    for (fs::recursive_directory_iterator it(root), end; it != end; ++it) {
      const std::string name = it->path().filename().string();
      if (it->is_directory() &&
          (name == "tests" || name.rfind("build", 0) == 0 || name[0] == '.')) {
        it.disable_recursion_pending();
        continue;
      }
      const std::string ext = it->path().extension().string();
      if (!it->is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      std::ifstream in(it->path());
      std::ostringstream s;
      s << in.rdbuf();
      all += s.str();
      all += '\n';
    }
    return all;
  }();
  return text;
}

bool word_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// A definition of name: a void function (its parameter list followed by a
// body, not by a semicolon) or a reference to a template's instance.
bool defined(const std::string& name) {
  const std::string& text = sources();
  for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
    const size_t end = at + name.size();
    if ((at > 0 && word_char(text[at - 1])) || (end < text.size() && word_char(text[end])))
      continue;
    const size_t before = at > 0 ? text.find_last_not_of(" \t\n", at - 1) : std::string::npos;
    if (before == std::string::npos || before < 4) continue;
    const size_t after = text.find_first_not_of(" \t\n", end);
    if (after == std::string::npos) continue;
    if (text.compare(before - 3, 4, "void") == 0 && text[after] == '(') {
      const size_t stop = text.find_first_of(";{", after);
      if (stop != std::string::npos && text[stop] == '{') return true;
    }
    if (text.compare(before - 4, 5, "auto&") == 0 && text[after] == '=') return true;
  }
  return false;
}

TEST(AcNames, EveryRoutineIsDefinedUnderItsName) {
  ASSERT_FALSE(sources().empty());
  const std::vector<std::string> names = {
      // Gathers of the instance arrays.
      "assign_ebeu_xvr", "assign_gbeu_xvr", "assign_xbeu_gvr", "gbce_form_arrays1_ac",
      // The start-up terminal currents of one instance.
      "ebce_mat_3b_startup",
      // AC parameters at the operating point.
      "ebce_mat_2_acp", "gbce_mat_2_acp", "compute_rparms_e_1", "eelu_form_arrays",
      "gbeu_to_gct_vr", "assign_gelu_bias", "assign_xelu_bias",
      // One frequency point.
      "gbce_init_val_m_c", "gbce_mat_3_ac", "xbce_init_val_m_c", "xbce_mat_3_ac", "clear_solvec_ac",
      "clear_solvec_ac_x", "form_ebau_nodev_all", "vnd_to_vin_ac", "form_curind_ac",
      "assign_ebau_vr", "ebce_mat_3b_ac", "xbce_form_arrays1_ac", "form_jac_rhs_ac",
      "form_jac_rhs_ac_x"};
  for (const std::string& n : names) EXPECT_TRUE(defined(n)) << n;
}

// The check itself tells a definition from a mention.
TEST(AcNames, MentionIsNoDefinition) {
  EXPECT_TRUE(defined("solve_ac"));
  EXPECT_FALSE(defined("no_such_routine_anywhere"));
}

}  // namespace

}  // namespace ac_names_test_file
