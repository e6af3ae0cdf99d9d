// Library words longer than the line readers' word limit, fed to the
// element readers' routines directly (as statements split from a line):
// every word is kept whole, and a word table's real capacity still halts
// with its limit instead of writing past it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "element_library_reader.h"
#include "element_record.h"
#include "fatal.h"
#include "heels_class.h"
#include "library_reader.h"

namespace long_words_test_file {

namespace {

// A word of n characters that no shorter word is a prefix of.
std::string long_word(size_t n, char c) {
  std::string w(n, c);
  w.back() = 'z';
  return w;
}

std::vector<size_t> lengths() {
  return {100, 101, 150, 5000};
}

// The outvar and bias tables element_read_outvars and element_read_bias fill.
struct outvar_record {
  char ov_name[25000];
  int ov_name_start[4];
  int* ov_name_offs[4];
  int n_ttlovchr;
  int ov[50], ov_flag[50];
  int n_ttlov;
  int n_ov[4];
  char ov_var_name[12000];
  int ov_var_name_offs[51];
  int n_ov_var_name, n_ov_var_namechr;
  char ov_inst_name[12000];
  int ov_inst_name_offs[51];
  int n_ov_inst_name, n_ov_inst_namechr;
  char bias_name[12000];
  int bias_name_start[4];
  int* bias_name_offs[4];
  int n_ttlbiaschr;
  int bias[50], bias_flag[50];
  int n_ttlbias;
  int n_bias[4];
  char bias_var_name[12000];
  int bias_var_name_offs[51];
  int n_bias_var_name, n_bias_var_namechr;
  char bias_inst_name[12000];
  int bias_inst_name_offs[51];
  int n_bias_inst_name, n_bias_inst_namechr;
};

const library_names test_names = {"test_class", "tce", ".tvlaux/tels.aux"};

}  // namespace

// Statement words of any length come out whole: an entry's name, the value
// after a keyword, a called entry's name, and the two halves of an outvar's or a bias's
// kind_of_target word.
TEST(LibraryLongWords, StatementWordsAreKeptWhole) {
  for (size_t n : lengths()) {
    SCOPED_TRACE(n);
    const std::string name = long_word(n, 'e');
    const std::string value = long_word(n, 'v');
    const std::string node = long_word(n, 'n');
    library_stmt s;

    s.parse("tce " + std::string("x ") + name);
    EXPECT_EQ(element_header_name(s), name);
    EXPECT_EQ(element_pick_word(s.chr, s.offs, s.n_words, 2), name);

    s.parse("tbe " + name + " type " + value + " p " + node);
    ticked_stmt st(s.chr, s.offs, s.n_words);
    std::string got;
    ASSERT_TRUE(st.find("type", eo_all, got));
    EXPECT_EQ(got, value);
    EXPECT_EQ(st.need("p", eo_all, "p not found"), node);
    EXPECT_EQ(st.first_unticked(), 0);

    // The called entry is found by its whole name among the entry names.
    const std::string names_chr = "short" + name;
    const int names_offs[3] = {0, 5, static_cast<int>(names_chr.size())};
    EXPECT_EQ(element_called_entry(s.chr, s.offs, s.n_words, names_chr.c_str(), names_offs, 2, 0,
                                   "entry not found", "routine", "tce", "tels"),
              1);

    // kind_of_target: each half whole, in the bind and in the kept lists.
    static outvar_record r;
    r = outvar_record{};
    s.parse("outvar: out1 var_of_" + node + " out2 " + value + "_of_x");
    std::vector<std::string> bound;
    element_read_outvars<false>(r, s, 0, test_names, "tce",
                                [&](int, int&, int&, const char* kind, const char* target) {
                                  bound.push_back(kind);
                                  bound.push_back(target);
                                });
    EXPECT_EQ(bound, (std::vector<std::string>{"var", node, value, "x"}));
    EXPECT_EQ(words_list_word(r.ov_inst_name, r.ov_inst_name_offs, 0), node);
    EXPECT_EQ(words_list_word(r.ov_var_name, r.ov_var_name_offs, 1), value);
    s.parse("bias: b1 " + value + "_of_" + node);
    bound.clear();
    element_read_bias(r, s, 0, test_names, "tce",
                      [&](int, int, const char* kind, const char* target) {
                        bound.push_back(kind);
                        bound.push_back(target);
                      });
    EXPECT_EQ(bound, (std::vector<std::string>{value, node}));
    delete[] r.ov_name_offs[0];
    delete[] r.bias_name_offs[0];
  }
}

// A model statement's name, type and parameter pairs, up to what its tables
// hold (400 characters of names and of types per part).
TEST(LibraryLongWords, ModelWordsAreKeptWhole) {
  for (size_t n : {size_t{101}, size_t{150}, size_t{400}}) {
    SCOPED_TRACE(n);
    library_stmt s;
    s.parse("tcemodel x " + long_word(n, 'm') + " y " + long_word(n, 't') + " " +
            long_word(n, 'p') + " " + long_word(n, 'v'));
    element_model_table t{};
    element_add_model(
        s, t, {"test_class", "short", "count", "k_rem", "prm1", "prm2", "n_name", "n_type"});
    EXPECT_EQ(words_list_word(t.name, t.name_offs, 0), long_word(n, 'm'));
    EXPECT_EQ(words_list_word(t.type, t.type_offs, 0), long_word(n, 't'));
    std::string text;
    ASSERT_TRUE(element_model_value(t, 0, long_word(n, 'p'), text));
    EXPECT_EQ(text, long_word(n, 'v'));
    t.clear();
  }
}

// An entry tree's node and its real parameters keep their names whole.
TEST(LibraryLongWords, EntryTreeNamesAreKeptWhole) {
  for (size_t n : lengths()) {
    SCOPED_TRACE(n);
    const std::string name = long_word(n, 'e');
    const std::string prm = long_word(n, 'r');
    const double values[1] = {2.5};
    const char* prm_names[1] = {prm.c_str()};
    heels_class h;
    h.allocate_1(true, 0, name.c_str(), 0, 0, 1, values, prm_names);
    EXPECT_EQ(h.name, name);
    EXPECT_EQ(std::string(h.rprm_name[0]), prm);
    int index = -1;
    heels_class roots[2];
    roots[0].allocate_1(true, 0, name.c_str(), 0, 0, 0, values, prm_names);
    h.find_heels_fixed(roots, name.c_str(), 2, index);
    EXPECT_EQ(index, 0);
  }
}

// What stays bounded halts with its limit and status 1: a model name table
// of 400 characters, and a word past the statement's end.
TEST(LibraryLongWords, RealCapacitiesStillHalt) {
  const fatal_result full = run_fatal([] {
    library_stmt s;
    s.parse("tcemodel x " + long_word(500, 'm') + " y t a 1");
    element_model_table t{};
    element_add_model(s, t,
                      {"test_class", "short", "count", "k_rem", "prm1", "prm2", "n_name", "type"});
  });
  EXPECT_EQ(full.exit_status, 1);
  EXPECT_NE(full.output.find("m = 400"), std::string::npos) << full.output;
  EXPECT_NE(full.output.find("test_class: n_name is too large!"), std::string::npos) << full.output;

  const fatal_result past = run_fatal([] {
    library_stmt s;
    s.parse("tce x " + long_word(150, 'e'));
    element_pick_word(s.chr, s.offs, s.n_words, 3);
  });
  EXPECT_EQ(past.exit_status, 1);
  EXPECT_NE(past.output.find("pick_word_1: index_word is too large"), std::string::npos)
      << past.output;
}

}  // namespace long_words_test_file
