// The explicit loops and step routines keep their own names: each name
// stands in the analyses' code as a name of code (a function, an
// instantiation or an alias of one), not only inside a message text or a
// comment, so that one search finds the routine that does the work.
#include <gtest/gtest.h>

#include <dirent.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace x_names_test_file {

namespace {

std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The code of a C++ source with its comments, string and character
// literals blanked out.
std::string code_only(const std::string& src) {
  std::string out;
  out.reserve(src.size());
  size_t i = 0;
  while (i < src.size()) {
    const char c = src[i];
    if (c == '/' && i + 1 < src.size() && src[i + 1] == '/') {
      while (i < src.size() && src[i] != '\n') i++;
    } else if (c == '/' && i + 1 < src.size() && src[i + 1] == '*') {
      const size_t end = src.find("*/", i + 2);
      i = end == std::string::npos ? src.size() : end + 2;
      out += ' ';
    } else if (c == '"' || c == '\'') {
      i++;
      while (i < src.size() && src[i] != c) i += src[i] == '\\' ? 2 : 1;
      i++;
      out += ' ';
    } else {
      out += c;
      i++;
    }
  }
  return out;
}

bool is_word_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// True when name stands in code as a whole word.
bool has_word(const std::string& code, const std::string& name) {
  for (size_t at = code.find(name); at != std::string::npos; at = code.find(name, at + 1)) {
    const bool left = at == 0 || !is_word_char(code[at - 1]);
    const size_t end = at + name.size();
    const bool right = end == code.size() || !is_word_char(code[end]);
    if (left && right) return true;
  }
  return false;
}

// The code of every .cpp and .h file of one source folder, joined.
std::string folder_code(const std::string& folder) {
  std::string all;
  DIR* d = opendir(folder.c_str());
  if (d == nullptr) return all;
  while (dirent* e = readdir(d)) {
    const std::string n = e->d_name;
    const bool source = (n.size() > 4 && n.compare(n.size() - 4, 4, ".cpp") == 0) ||
                        (n.size() > 2 && n.compare(n.size() - 2, 2, ".h") == 0);
    if (source) all += code_only(read_text(folder + "/" + n)) + "\n";
  }
  closedir(d);
  return all;
}

TEST(XNames, EveryExplicitLoopAndStepRoutineHasItsName) {
  const std::string code = folder_code(std::string(TORVEL_SOURCE_DIR) + "/analyses");
  ASSERT_FALSE(code.empty());
  const std::vector<std::string> names = {
      "solve_trns_x_feuler", "solve_trns_x_rk4",  "solve_trns_x_meuler", "solve_trns_x_heun",
      "xbe_feuler",          "xbe_rk4",           "xbe_meuler",          "xbe_heun",
      "solve_trns_x_rkf45",  "solve_trns_x_bs23", "xbe_rkf45_1",         "xbe_bs23_1"};
  for (const std::string& n : names) EXPECT_TRUE(has_word(code, n)) << n;
}

// The check itself: a name inside a message or a comment does not count.
TEST(XNames, ANameInAMessageOrACommentIsNoName) {
  const std::string code = code_only(
      "// xbe_feuler in a comment\n"
      "/* and xbe_rk4 here */\n"
      "const char* m = \"xbe_heun \\\" quoted\";\n"
      "void xbe_meuler_2();\n"
      "void solve_trns_x_bs23(int);\n");
  for (const char* n : {"xbe_feuler", "xbe_rk4", "xbe_heun", "xbe_meuler"})
    EXPECT_FALSE(has_word(code, n)) << n;
  EXPECT_TRUE(has_word(code, "solve_trns_x_bs23"));
}

}  // namespace

}  // namespace x_names_test_file
