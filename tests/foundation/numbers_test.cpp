// Integers and reals from words and streams, derived-value expressions and
// the evaluation of coded derived-parameter lists.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "fatal.h"
#include "numbers.h"
#include "run_folder.h"
#include "words.h"

namespace numbers_test_file {

namespace {

const char* const double_report_tail = "  (brackets are not part of the string)\n  Halting...\n";

// The word as the report shows it: a CR (CRLF line ends) escaped, so
// that it is seen inside the brackets.
std::string shown(const std::string& w) {
  std::string out;
  for (char c : w) out += c == '\r' ? std::string("\\r") : std::string(1, c);
  return out;
}

std::string double_report(const std::string& w) {
  return "check double string: <" + shown(w) + ">\n" + double_report_tail;
}

std::string int_report(const std::string& w) {
  return "check integer string: <" + shown(w) +
         ">\n  (brackets are not part of the string)\n"
         "  Halting...\n";
}

// Statement words of a line, with room for any line used here.
struct statement {
  char chr[12000];
  int offs[256];
  int n_words = 0;
  int n_chr = 0;
  explicit statement(const std::string& line) {
    parse_line_2(line.c_str(), chr, offs, n_words, n_chr);
  }
};

void expect_halt(const std::function<void()>& fn, const std::string& output) {
  fatal_result r = run_fatal(fn);
  EXPECT_EQ(r.exit_status, 1) << output;
  EXPECT_EQ(r.output, output);
}

// ---- chr_to_double and its variants ---------------------------------------

TEST(ChrToDouble, SuffixesScaleTheNumberBeforeThem) {
  struct {
    const char* word;
    double value;
  } cases[] = {
      {"1k", 1000.0},     {"1K", 1000.0}, {"2.2u", 2.2e-6}, {"1m", 0.001},
      {"1M", 1e6},        {"3", 3.0},     {"1e3", 1000.0},  {"-4.7n", -4.7e-9},
      {"-1.5e-3k", -1.5}, {".5G", 5e8},   {"4p", 4e-12},    {"7f", 7e-15},
      {"+2.", 2.0},       {"1E-2", 0.01}, {"0", 0.0},       {"1e-400", 0.0},
  };
  for (auto& c : cases) EXPECT_DOUBLE_EQ(chr_to_double(c.word), c.value) << c.word;
}

TEST(ChrToDouble, RefusesWhatIsNoPlainNumberWithOneSuffix) {
  // Suffix alone, unknown or doubled suffixes, text left unread, and the
  // non-decimal forms (nan, inf, hexadecimal) that are no input-file number.
  for (const char* w :
       {"k",   "1T",  "5meg", "1kk",      "2e",   "1.5.2", "+",     "-k",     ".",   "e5", "1e+",
        "nan", "inf", "INF",  "Infinity", "0x10", "0x1p3", "1e999", "1e308G", "5\r", "1,5"}) {
    expect_halt([w] { chr_to_double(w); }, double_report(w));
  }
}

TEST(ChrToDouble, EmptyBlankAndTabReports) {
  expect_halt([] { chr_to_double(""); }, "chr_to_double: word_in is empty!\n Halting...\n");
  expect_halt([] { chr_to_double("1 k"); },
              "chr_to_double: space not allowed in input string. Halting...\n");
  expect_halt([] { chr_to_double("1\tk"); },
              "chr_to_double: tab not allowed in input string. Halting...\n");
}

TEST(ChrToDouble, LongWordsNeedNoBuffer) {
  std::string w = "1." + std::string(150, '0') + "k";
  EXPECT_DOUBLE_EQ(chr_to_double(w.c_str()), 1000.0);
}

TEST(ChrToDouble4, WholeWordWithoutSuffix) {
  EXPECT_DOUBLE_EQ(chr_to_double_4("1e3"), 1000.0);
  EXPECT_DOUBLE_EQ(chr_to_double_4("-0.25"), -0.25);
  for (const char* w : {"1k", "2e", "nan"}) {
    expect_halt([w] { chr_to_double_4(w); }, "chr_to_double_4: \n" + double_report(w));
  }
  expect_halt([] { chr_to_double_4(""); }, "chr_to_double_4: word_in is empty!\n Halting...\n");
  expect_halt([] { chr_to_double_4("1 2"); },
              "chr_to_double_4: space not allowed in input string. Halting...\n");
  expect_halt([] { chr_to_double_4("\t1"); },
              "chr_to_double_4: tab not allowed in input string. Halting...\n");
}

TEST(ChrToDouble1, TakesWhatTheConversionReads) {
  struct {
    const char* word;
    double value;
  } cases[] = {{"3.3u", 3.3e-6}, {"1kk", 1000.0}, {"12abc", 12.0}, {"abc", 0.0}, {"", 0.0}};
  for (auto& c : cases) {
    double v = -1.0;
    chr_to_double_1(c.word, v);
    EXPECT_DOUBLE_EQ(v, c.value) << c.word;
  }
  double v;
  expect_halt([&v] { chr_to_double_1("1 k", v); },
              "chr_to_double_1: space not allowed in input string. Halting...\n");
  expect_halt([&v] { chr_to_double_1("1\tk", v); },
              "chr_to_double_1: tab not allowed in input string. Halting...\n");
}

TEST(ChrToDouble23, PickWordOfAStatement) {
  statement s("r1 r=1.5k c=2.2u");
  double v = 0.0;
  chr_to_double_2(s.chr, s.offs, s.n_words, 2, v);
  EXPECT_DOUBLE_EQ(v, 1500.0);
  EXPECT_DOUBLE_EQ(chr_to_double_3(s.chr, s.offs, s.n_words, 4), 2.2e-6);
  expect_halt([&s] { chr_to_double_3(s.chr, s.offs, s.n_words, 1); }, double_report("r"));

  fatal_result r = run_fatal([&s] { chr_to_double_3(s.chr, s.offs, s.n_words, 5); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output.rfind("pick_word_1: index_word is too large! Halting..\n", 0), 0u) << r.output;
}

// A number word is read whole, whatever its length: trailing zeros of the
// fraction and leading zeros of an integer change nothing.
TEST(ChrToNumber23, LongWordsAreReadWhole) {
  for (size_t len : {size_t{99}, size_t{100}, size_t{150}, size_t{5000}}) {
    SCOPED_TRACE(len);
    const std::string real = "1.5" + std::string(len - 4, '0') + "k";
    statement r("x " + real);
    EXPECT_DOUBLE_EQ(chr_to_double_3(r.chr, r.offs, r.n_words, 1), 1500.0);
    double d = 0.0;
    chr_to_double_2(r.chr, r.offs, r.n_words, 1, d);
    EXPECT_DOUBLE_EQ(d, 1500.0);

    const std::string integer = std::string(len - 2, '0') + "42";
    statement n("n " + integer);
    EXPECT_EQ(chr_to_int_3(n.chr, n.offs, n.n_words, 1), 42);
    int v = 0;
    chr_to_int_2(n.chr, n.offs, n.n_words, 1, v);
    EXPECT_EQ(v, 42);
  }
}

// ---- extract_middle_1 / _2 ------------------------------------------------

TEST(ExtractMiddle2, QuotedTextOrNumberWithTera) {
  char middle[20];
  truefalse quoted = F;
  double v = -1.0;
  extract_middle_2("'abc'", '\'', quoted, middle, v, 20);
  EXPECT_EQ(quoted, T);
  EXPECT_STREQ(middle, "abc");
  EXPECT_EQ(v, 0.0);

  extract_middle_2("''", '\'', quoted, middle, v, 20);
  EXPECT_EQ(quoted, T);
  EXPECT_STREQ(middle, "");

  struct {
    const char* word;
    double value;
  } cases[] = {{"2.2T", 2.2e12}, {"5k", 5e3}, {"3", 3.0}, {"1kk", 1e3}};
  for (auto& c : cases) {
    extract_middle_2(c.word, '\'', quoted, middle, v, 20);
    EXPECT_EQ(quoted, F);
    EXPECT_STREQ(middle, "");
    EXPECT_DOUBLE_EQ(v, c.value) << c.word;
  }
}

TEST(ExtractMiddle2, Reports) {
  expect_halt(
      [] {
        char m[20];
        truefalse q;
        double v;
        extract_middle_2("'abc", '\'', q, m, v, 20);
      },
      "extract_middle_2: keychar found on the left but not on the right. Halting...\n");
  expect_halt(
      [] {
        char m[20];
        truefalse q;
        double v;
        extract_middle_2("'", '\'', q, m, v, 20);
      },
      "extract_middle_2: keychar found on the left but not on the right. Halting...\n");
  expect_halt(
      [] {
        char m[20];
        truefalse q;
        double v;
        extract_middle_2("'a b'", '\'', q, m, v, 20);
      },
      "extract_middle_2: space not allowed in input string. Halting...\n");
  expect_halt(
      [] {
        char m[20];
        truefalse q;
        double v;
        extract_middle_2("1\tk", '\'', q, m, v, 20);
      },
      "extract_middle_2: tab not allowed in input string. Halting...\n");
  // The length report carries extract_middle_1's name.
  expect_halt(
      [] {
        char m[5];
        truefalse q;
        double v;
        extract_middle_2("'abcd'", '\'', q, m, v, 5);
      },
      "extract_middle_1: input string too long. Halting...\n");
}

TEST(ExtractMiddle1, TextBetweenKeychars) {
  char middle[6];
  extract_middle_1("\"abcd\"", '"', middle, 6);  // exactly max_len characters
  EXPECT_STREQ(middle, "abcd");
  extract_middle_1("\"\"", '"', middle, 6);
  EXPECT_STREQ(middle, "");

  for (const char* w : {"abc", "\"abc", "abc\"", "\""}) {
    expect_halt(
        [w] {
          char m[20];
          extract_middle_1(w, '"', m, 20);
        },
        "extract_middle_1: keychar not found. Halting...\n");
  }
  expect_halt(
      [] {
        char m[6];
        extract_middle_1("\"abcde\"", '"', m, 6);
      },
      "extract_middle_1: input string too long. Halting...\n");
  expect_halt(
      [] {
        char m[20];
        extract_middle_1("\"a b\"", '"', m, 20);
      },
      "extract_middle_1: space not allowed in input string. Halting...\n");
  expect_halt(
      [] {
        char m[20];
        extract_middle_1("\"a\tb\"", '"', m, 20);
      },
      "extract_middle_1: tab not allowed in input string. Halting...\n");
}

// ---- chr_to_int -------------------------------------------------------------

TEST(ChrToInt, DigitsWithOptionalMinus) {
  struct {
    const char* word;
    int value;
  } cases[] = {{"-12", -12},
               {"007", 7},
               {"0", 0},
               {"-0", 0},
               {"2147483647", 2147483647},
               {"-2147483648", std::numeric_limits<int>::min()},
               {"00000000000000000000042", 42}};
  for (auto& c : cases) EXPECT_EQ(chr_to_int(c.word), c.value) << c.word;
}

TEST(ChrToInt, RefusesSignsPointsExponentsAndOutOfRange) {
  // "" and a lone "-" hold no digit; values outside the int range would
  // otherwise wrap silently.
  for (const char* w : {"+5", "1.0", "1e3", " 5", "5 ", "--5", "1-", "", "-", "2147483648",
                        "-2147483649", "4294967297", "99999999999999999999999", "12\r"}) {
    expect_halt([w] { chr_to_int(w); }, int_report(w));
  }
}

TEST(ChrToInt23, PickWordOfAStatement) {
  statement s("n1=3 n2=-40");
  int v = 0;
  chr_to_int_2(s.chr, s.offs, s.n_words, 1, v);
  EXPECT_EQ(v, 3);
  EXPECT_EQ(chr_to_int_3(s.chr, s.offs, s.n_words, 3), -40);
  expect_halt([&s] { chr_to_int_3(s.chr, s.offs, s.n_words, 0); }, int_report("n1"));

  // A long word is read whole, and a value out of range is still refused.
  const std::string w100(100, '1');
  statement big("n " + w100);
  expect_halt([&big] { chr_to_int_3(big.chr, big.offs, big.n_words, 1); },
              int_report(std::string(40, '1') + "..."));
}

// ---- numbers straight from a stream ----------------------------------------

TEST(FileChrToInt, ReadsWordOfTheNextLine) {
  std::istringstream in("5 6 7\n  8=9\n");
  EXPECT_EQ(file_chr_to_int(in, 1), 6);
  EXPECT_EQ(file_chr_to_int(in, 1), 9);
  expect_halt([&in] { file_chr_to_int(in, 0); },
              "file_chr_to_int: end of file reached! Halting...\n");
}

TEST(FileChrToInt, LastLineWithoutNewlineIsALine) {
  run_folder dir;
  dir.write("data.in", "10\n3 4");
  std::ifstream in("data.in");
  EXPECT_EQ(file_chr_to_int(in, 0), 10);
  EXPECT_EQ(file_chr_to_int(in, 1), 4);
}

TEST(FileChrToInt, StreamThatNeverOpenedReportsEndOfFile) {
  run_folder dir;
  expect_halt(
      [] {
        std::ifstream in("missing.in");
        file_chr_to_int(in, 0);
      },
      "file_chr_to_int: end of file reached! Halting...\n");
}

TEST(FileChrToInt1, SkipsCommentLines) {
  std::istringstream in("# first\n#second\n3 4\n#x\n-5\n");
  EXPECT_EQ(file_chr_to_int_1(in, 1), 4);
  EXPECT_EQ(file_chr_to_int_1(in, 0), -5);
  expect_halt([&in] { file_chr_to_int_1(in, 0); },
              "file_chr_to_int: end of file reached! Halting...\n");

  std::string text;
  for (int k = 0; k < 99; ++k) text += "# c\n";
  std::istringstream in99(text + "7\n");
  EXPECT_EQ(file_chr_to_int_1(in99, 0), 7);
}

TEST(FileChrToInt1, HundredCommentLinesHaltInsteadOfGivingZero) {
  std::string text;
  for (int k = 0; k < 100; ++k) text += "#\n";
  expect_halt(
      [&text] {
        std::istringstream in(text + "7\n");
        file_chr_to_int_1(in, 0);
      },
      "file_chr_to_int_1: 100 comment lines skipped, no number found. Halting...\n");
}

TEST(FileChrToDouble, ReadsWordOfTheNextLine) {
  std::istringstream in("a=2.2u b\n# not skipped\n");
  EXPECT_DOUBLE_EQ(file_chr_to_double(in, 1), 2.2e-6);
  expect_halt([&in] { file_chr_to_double(in, 0); }, double_report("#"));
  std::istringstream empty("");
  expect_halt([&empty] { file_chr_to_double(empty, 0); },
              "file_chr_to_double: end of file reached! Halting...\n");
}

TEST(FileChrToDouble, LongLinesAndWordsAreRead) {
  std::string w = "1." + std::string(300, '0') + "k";
  std::istringstream in(std::string(250, ' ') + "x " + w + "\n");
  EXPECT_DOUBLE_EQ(file_chr_to_double(in, 1), 1000.0);
}

// ---- count_words_1 ----------------------------------------------------------

TEST(CountWords1, PairsAfterTheKeyword) {
  struct {
    const char* line;
    const char* word;
    truefalse found;
    int n_pairs;
  } cases[] = {{"greal a=1 b=2", "greal", T, 2},
               {"greal a=1 b", "greal", T, 1},
               {"greal", "greal", T, 0},
               {"ginteger a=1 b=2", "greal", F, 0},
               {"a greal", "greal", F, 0}};
  for (auto& c : cases) {
    statement s(c.line);
    truefalse found = F;
    int n_pairs = -1;
    count_words_1(s.chr, s.offs, s.n_words, c.word, found, n_pairs);
    EXPECT_EQ(found, c.found) << c.line;
    EXPECT_EQ(n_pairs, c.n_pairs) << c.line;
  }
}

TEST(CountWords1, StatementOfNoWordsHaltsAsCheckWord1) {
  statement s("  ");
  expect_halt(
      [&s] {
        truefalse found;
        int n;
        count_words_1(s.chr, s.offs, s.n_words, "greal", found, n);
      },
      "check_word_1: index_word is too large! Halting..\nindex_word = 0\nn_words_in = 0\n");
}

// ---- expr_eval_1 / expr_eval_2 ----------------------------------------------

TEST(ExprEval1, RecognisesDerivedValues) {
  struct {
    const char* word;
    truefalse found;
    const char* inner;
  } cases[] = {{"$((r1)*(2))", T, "(r1)*(2)"},
               {"$(exp(v1))", T, "exp(v1)"},
               {"$()", T, ""},
               {"1k", F, "-"},
               {"$(", F, "-"},
               {"(x)", F, "-"},
               {"$x)", F, "-"}};
  for (auto& c : cases) {
    char inner[32] = "-";
    truefalse found = c.found == T ? F : T;
    expr_eval_1(c.word, inner, found);
    EXPECT_EQ(found, c.found) << c.word;
    EXPECT_STREQ(inner, c.inner) << c.word;
  }
}

TEST(ExprEval1, Reports) {
  auto call = [](const char* w) {
    return [w] {
      char inner[32];
      truefalse found;
      expr_eval_1(w, inner, found);
    };
  };
  expect_halt(call("$(x"),
              "expr_eval_1: $( was found, but closing bracket\n"
              "  was not found. Halting...\n");
  expect_halt(call("$(a b)"), "expr_eval_1: a space was found in $(xxx).\n  Halting...\n");
  expect_halt(call("$(a\tb)"), "expr_eval_1: a tab was found in $(xxx).\n  Halting...\n");
}

struct split_result {
  char p1[32], p2[32], p3[32];
  int len1 = -1, len2 = -1, len3 = -1, n_parts = -1;
};

split_result split(const char* expr) {
  split_result r;
  std::strcpy(r.p3, "junk");
  expr_eval_2(expr, r.p1, r.p2, r.p3, r.len1, r.len2, r.len3, r.n_parts);
  return r;
}

TEST(ExprEval2, SplitsBothForms) {
  split_result r = split("exp(v1)");
  EXPECT_STREQ(r.p1, "exp");
  EXPECT_STREQ(r.p2, "v1");
  EXPECT_STREQ(r.p3, "");
  EXPECT_EQ(r.len1, 3);
  EXPECT_EQ(r.len2, 2);
  EXPECT_EQ(r.len3, 0);
  EXPECT_EQ(r.n_parts, 2);

  r = split("(r1)**(2)");
  EXPECT_STREQ(r.p1, "r1");
  EXPECT_STREQ(r.p2, "**");
  EXPECT_STREQ(r.p3, "2");
  EXPECT_EQ(r.len1, 2);
  EXPECT_EQ(r.len2, 2);
  EXPECT_EQ(r.len3, 1);
  EXPECT_EQ(r.n_parts, 3);

  // Empty parts are the caller's to refuse.
  r = split("()+()");
  EXPECT_STREQ(r.p1, "");
  EXPECT_STREQ(r.p2, "+");
  EXPECT_STREQ(r.p3, "");
  EXPECT_EQ(r.n_parts, 3);
}

TEST(ExprEval2, BracketReports) {
  struct {
    const char* expr;
    const char* output;
  } cases[] = {
      {"(r1",
       "expr_eval_2: closing bracket was not found.\n  input string is: (r1\n"
       "  Error 1. Halting...\n"},
      {"(r1)+",
       "expr_eval_2: opening bracket was not found.\n  input string is: (r1)+\n"
       "  Error 2. Halting...\n"},
      {"(a)+(b", "expr_eval_2: closing bracket was not found.\n  Error 3. Halting...\n"},
      {"", "expr_eval_2: opening bracket was not found.\n  Error 4. Halting...\n"},
      {"exp", "expr_eval_2: opening bracket was not found.\n  Error 4. Halting...\n"},
      {"exp(v1", "expr_eval_2: closing bracket was not found.\n  Error 5. Halting...\n"},
  };
  for (auto& c : cases) expect_halt([&c] { split(c.expr); }, c.output);
}

TEST(ExprEval2, TextAfterTheFinalBracketHalts) {
  struct {
    const char* expr;
    const char* output;
  } cases[] = {
      {"exp(v1)+2",
       "expr_eval_2: text found after the closing bracket.\n"
       "  input string is: exp(v1)+2\n  Error 7. Halting...\n"},
      {"exp((v1))",
       "expr_eval_2: text found after the closing bracket.\n"
       "  input string is: exp((v1))\n  Error 7. Halting...\n"},
      {"(a)*(b)c",
       "expr_eval_2: text found after the closing bracket.\n"
       "  input string is: (a)*(b)c\n  Error 6. Halting...\n"},
  };
  for (auto& c : cases) expect_halt([&c] { split(c.expr); }, c.output);

  // The whole path of a written value: $(exp(v1)+2) is refused, not cut.
  expect_halt(
      [] {
        char inner[32];
        truefalse found;
        expr_eval_1("$(exp(v1)+2)", inner, found);
        split(inner);
      },
      "expr_eval_2: text found after the closing bracket.\n"
      "  input string is: exp(v1)+2\n  Error 7. Halting...\n");
}

TEST(ExprEval2, BlankOrTabReports) {
  struct {
    const char* expr;
    const char* output;
  } cases[] = {
      // a and op of (a)op(b) show the input string ...
      {"(a b)+(c)",
       "expr_eval_2: a space was found in the string.\n"
       "  input string is: (a b)+(c)\n  Halting...\n"},
      {"(a)\t+(c)",
       "expr_eval_2: a tab was found in the string.\n"
       "  input string is: (a)\t+(c)\n  Halting...\n"},
      // ... b and the f(x) form do not.
      {"(a)+(b c)", "expr_eval_2: a space was found in the string.\n  Halting...\n"},
      {"ex p(v)", "expr_eval_2: a space was found in the string.\n  Halting...\n"},
      {"exp(v\t1)", "expr_eval_2: a tab was found in the string.\n  Halting...\n"},
  };
  for (auto& c : cases) expect_halt([&c] { split(c.expr); }, c.output);
}

// ---- eval_rprm_1 ------------------------------------------------------------

// Coded lists of two library entries, k = 0 .. 2, and the real-parameter rows
// of two instances.
struct coded_lists {
  int op_v[2][3] = {}, src1_v[2][3] = {}, src2_v[2][3] = {}, idx1_v[2][3] = {}, idx2_v[2][3] = {},
      kind_v[2][3] = {};
  double c1_v[2][3] = {}, c2_v[2][3] = {};
  double rprm_v[2][6] = {};
  int* op[2];
  int* src1[2];
  int* src2[2];
  int* idx1[2];
  int* idx2[2];
  int* kind[2];
  double* c1[2];
  double* c2[2];
  double* rprm[2];
  coded_lists() {
    for (int e = 0; e < 2; ++e) {
      op[e] = op_v[e];
      src1[e] = src1_v[e];
      src2[e] = src2_v[e];
      idx1[e] = idx1_v[e];
      idx2[e] = idx2_v[e];
      kind[e] = kind_v[e];
      c1[e] = c1_v[e];
      c2[e] = c2_v[e];
      rprm[e] = rprm_v[e];
    }
  }
  void set(int e, int k, int kd, int o, int s1, int i1, double k1, int s2, int i2, double k2) {
    kind_v[e][k] = kd;
    op_v[e][k] = o;
    src1_v[e][k] = s1;
    idx1_v[e][k] = i1;
    c1_v[e][k] = k1;
    src2_v[e][k] = s2;
    idx2_v[e][k] = i2;
    c2_v[e][k] = k2;
  }
  double eval(int i_inst, int e, int k_first, int n) {
    return eval_rprm_1(i_inst, e, k_first, n, rprm, op, src1, src2, idx1, idx2, kind, c1, c2);
  }
};

TEST(EvalRprm1, LaterParametersUseEarlierOnes) {
  coded_lists c;
  c.rprm_v[1][0] = 2.0;
  c.rprm_v[1][1] = 3.0;
  c.set(1, 0, 2, 3, 2, 0, 0.0, 2, 1, 0.0);   // p2 = p0 * p1       = 6
  c.set(1, 1, 2, 5, 2, 2, 0.0, 1, 0, 2.0);   // p3 = p2 ** 2       = 36
  c.set(1, 2, 2, 4, 1, 0, 72.0, 2, 3, 0.0);  // p4 = 72 / p3       = 2
  double last = c.eval(1, 1, 2, 3);
  EXPECT_EQ(c.rprm_v[1][2], 6.0);
  EXPECT_EQ(c.rprm_v[1][3], 36.0);
  EXPECT_EQ(c.rprm_v[1][4], 2.0);
  EXPECT_EQ(last, 2.0);
  // Instance 0 and the row end are untouched.
  EXPECT_EQ(c.rprm_v[0][2], 0.0);
  EXPECT_EQ(c.rprm_v[1][5], 0.0);
}

TEST(EvalRprm1, EveryOperation) {
  const double pi = std::acos(-1.0);
  struct {
    int kind, op;
    double a, b, value;
  } cases[] = {{1, 6, 1.0, 0, std::exp(1.0)}, {1, 7, pi / 2, 0, 1.0},   {1, 8, 0.0, 0, 1.0},
               {2, 1, 1.5, 2.0, 3.5},         {2, 2, 1.5, 2.0, -0.5},   {2, 3, 1.5, 2.0, 3.0},
               {2, 4, 1.5, 2.0, 0.75},        {2, 5, 2.0, 10.0, 1024.0}};
  for (auto& t : cases) {
    coded_lists c;
    // Kind 1 must not read the second operand: give it a bad source.
    c.set(0, 0, t.kind, t.op, 1, 0, t.a, t.kind == 1 ? 9 : 1, 0, t.b);
    EXPECT_DOUBLE_EQ(c.eval(0, 0, 0, 1), t.value) << t.kind << "/" << t.op;
    EXPECT_DOUBLE_EQ(c.rprm_v[0][0], t.value);
  }
  coded_lists c;
  c.set(0, 0, 2, 4, 1, 0, 1.0, 1, 0, 0.0);  // unchecked: 1 / 0
  EXPECT_TRUE(std::isinf(c.eval(0, 0, 0, 1)));
  EXPECT_EQ(c.eval(0, 0, 0, 0), 0.0);  // no derived parameters
}

TEST(EvalRprm1, UnknownCodesHalt) {
  expect_halt(
      [] {
        coded_lists c;
        c.set(0, 0, 1, 3, 1, 0, 1.0, 1, 0, 1.0);
        c.eval(0, 0, 0, 1);
      },
      "eval_rprm_1: unknown operation. Halting...\n   kind = 1  op = 3\n");
  expect_halt(
      [] {
        coded_lists c;
        c.set(0, 0, 3, 1, 1, 0, 1.0, 1, 0, 1.0);
        c.eval(0, 0, 0, 1);
      },
      "eval_rprm_1: unknown operation. Halting...\n   kind = 3  op = 1\n");
  expect_halt(
      [] {
        coded_lists c;
        c.set(0, 0, 2, 1, 1, 0, 1.0, 0, 0, 1.0);
        c.eval(0, 0, 0, 1);
      },
      "eval_rprm_1: operand source 0 is neither 1 nor 2. Halting...\n");
}

// The spacing of the doubles doubles at each power of two and is the same
// on both sides of 0: 1e4 s is told apart to 1.8 ps, 512 s to 114 fs.
TEST(TimeSpacing, IsTheGapToTheNextDoubleAtTheMagnitude) {
  EXPECT_EQ(time_spacing(1.0), std::ldexp(1.0, -52));
  EXPECT_EQ(time_spacing(512.0), std::ldexp(1.0, -43));
  EXPECT_EQ(time_spacing(-512.0), std::ldexp(1.0, -43));
  EXPECT_EQ(time_spacing(1e4), std::ldexp(1.0, -39));
  EXPECT_EQ(time_spacing(0.0), std::numeric_limits<double>::denorm_min());
}

// The same time is four spacings of the doubles where the times lie, on
// either side, near 0 and at long times alike: one more spacing is another
// time.
TEST(SameTime, IsFourSpacingsOfTheDoublesEitherSide) {
  for (double t : {2e-6, 1.0, 1e4, 86400.0015, 1e5, 1e6}) {
    SCOPED_TRACE(t);
    const double d = time_spacing(t);
    EXPECT_EQ(same_time_bound(t, t), 4 * d);
    for (double sign : {-1.0, 1.0}) {
      EXPECT_TRUE(same_time(t + sign * 4 * d, t));
      EXPECT_TRUE(same_time(t, t + sign * 4 * d));
      EXPECT_FALSE(same_time(t + sign * 5 * d, t));
    }
  }
}

// The least step from t is sixteen spacings where the step ends: one that
// ends on a power of two or past it, twice those where it begins (32); one
// that ends a spacing short of it, the spacings of t.
TEST(SameTime, TheLeastStepFromATimeIsTakenWhereItEnds) {
  for (double p : {1.0, 8192.0, 4194304.0}) {
    SCOPED_TRACE(p);
    const double d = time_spacing(std::nextafter(p, 0.0));
    EXPECT_EQ(least_step_from(p - 17 * d), 16 * d);
    EXPECT_EQ(least_step_from(p - 16 * d), 32 * d);
    EXPECT_EQ(least_step_from(p - 8 * d), 32 * d);
    EXPECT_EQ(least_step_from(p), 32 * d);
  }
}

// A step below the least given step can end the same time as it began:
// steps of 4 and 4.5 spacings, summed as the loops sum them, reach a time
// the same as the one they left within a few steps (the rounding of the
// sum takes half spacings to even), so a loop would write two lines for
// one time and take a section one such step long as already run, also
// across a power of two. Steps of the least given step never do over a
// thousand steps from late starts, and end such a section only at its end.
// (Across a power of two the sum carries half a spacing from the step
// that crosses it, and the next two points can lie four spacings apart.)
TEST(SameTime, AGivenStepBelowOneSpacingPastTheSameTimeCanStandStill) {
  const double below_1024 = 1024 - 3 * time_spacing(1023.0);
  for (double t0 : {1.0, 1e4, 86400.0015, 1e6, below_1024}) {
    SCOPED_TRACE(t0);
    const double least = least_given_step(t0, t0 + 16 * time_spacing(t0));
    const double d = least / 5;  // the spacing where the steps end
    const auto stands_still = [t0](double h, int steps) {
      double t = t0, comp = 0.0;
      for (int k = 0; k < steps; ++k) {
        const double next = time_after(t, h, comp);
        if (same_time(t, next) || !(next > t)) return true;
        t = next;
      }
      return false;
    };
    EXPECT_TRUE(stands_still(4 * d, 8));
    EXPECT_TRUE(stands_still(4.5 * d, 8));
    EXPECT_TRUE(reached_end(t0, t0 + 4 * d));
    EXPECT_FALSE(reached_end(t0, t0 + least));
    if (t0 != below_1024) {
      EXPECT_FALSE(stands_still(least, 1000));
    }
  }
}

// A loop time summed by time_after stays the exact sum of its steps
// rounded once: ten million steps of 0.1 us from 86,400 s (a plain sum
// drifts by thousands of spacings) end on the time 86400 + n * h gives,
// within the rounding of the decimal step, and so does a million of 1e-5
// from 0.
TEST(SameTime, TimeAfterKeepsTheExactSumOfTheSteps) {
  struct sum_case {
    double t0, h;
    long n;
  };
  for (const sum_case& c : {sum_case{86400.0, 1e-7, 10000000}, sum_case{0.0, 1e-5, 1000000}}) {
    SCOPED_TRACE(c.t0);
    double t = c.t0, comp = 0.0, plain = c.t0;
    for (long k = 0; k < c.n; k++) {
      t = time_after(t, c.h, comp);
      plain += c.h;
    }
    const double exact = c.t0 + static_cast<double>(c.n) * c.h;
    EXPECT_TRUE(same_time(t, exact)) << t - exact;
    EXPECT_LE(std::fabs(t - exact), 2 * time_spacing(exact));
    if (c.t0 > 0) {
      EXPECT_FALSE(same_time(plain, exact)) << plain - exact;
    }
  }
}

}  // namespace

}  // namespace numbers_test_file
