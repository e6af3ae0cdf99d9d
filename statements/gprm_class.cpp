// Global parameters: reading, expression evaluation and dependencies.
#include "gprm_class.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>
#include <string>

#include "halt.h"
#include "numbers.h"
#include "ragged.h"
#include "words.h"

namespace {

enum gprm_kind { kind_int = 0, kind_string = 1, kind_real = 2, kind_none = -1 };

int word_length(const circuit_file& cf, int i, int j) {
  int w = cf.i_word_line[i] + j;
  return cf.offs[w + 1] - cf.offs[w];
}

// Word j of line i, whole. A word past the end of the line halts with the
// word-position report of file_get_word.
std::string line_word(const circuit_file& cf, int i, int j) {
  if (j >= cf.n_words_line[i]) {
    char none[1];
    cf.file_get_word(i, j, none);  // halts
  }
  int w = cf.i_word_line[i] + j;
  return std::string(&cf.chr[cf.offs[w]], word_length(cf, i, j));
}

// The kind whose keyword is word 0 of line i (compared whole, so a long first
// word on some other line is simply not a keyword).
gprm_kind line_kind(const circuit_file& cf, int i) {
  if (cf.n_words_line[i] < 1) return kind_none;
  std::string w0 = line_word(cf, i, 0);
  if (w0 == "ginteger") return kind_int;
  if (w0 == "gstring") return kind_string;
  if (w0 == "greal") return kind_real;
  return kind_none;
}

// The three-line report of a bad name in an expression.
[[noreturn]] void halt_expression(const char* what, const char* text) {
  std::cout << "gprm_class: " << what << " in" << '\n';
  std::cout << "   global string." << '\n';
  std::cout << "   string is " << text << '\n';
  halt_run();
}

}  // namespace

gprm_class::gprm_class(circuit_file& cf)
    : i_n(0),
      s_n(0),
      r_n(0),
      i_name_n(0),
      s_name_n(0),
      r_name_n(0),
      rprm_n_expr(0),
      rprm_l_expr(0) {
  // Counting: (words - 1) / 2 pairs per line, and the characters of the names
  // they hold, so that the name stores fit whatever the names' lengths.
  int count[3] = {0, 0, 0};
  int name_chr[3] = {0, 0, 0};
  for (int i = 0; i < cf.n_begin_cct; ++i) {
    gprm_kind kind = line_kind(cf, i);
    if (kind == kind_none) continue;
    int w = cf.n_words_line[i];
    count[kind] += (w - 1) / 2;
    for (int j = 1; j + 1 < w; j += 2) name_chr[kind] += word_length(cf, i, j);
  }
  i_n = count[kind_int];
  s_n = count[kind_string];
  r_n = count[kind_real];
  allocate_kinds(name_chr[kind_int], name_chr[kind_string], name_chr[kind_real]);
  i_n = 0;
  s_n = 0;
  r_n = 0;

  // Reading the (name, value) pairs.
  int i_pos = 0;
  int s_pos = 0;
  int r_pos = 0;
  std::vector<int> r_line;  // the line of each real, for the reports
  for (int i = 0; i < cf.n_begin_cct; ++i) {
    gprm_kind kind = line_kind(cf, i);
    if (kind == kind_none) continue;
    cf.line_used[i] = 1;
    int w = cf.n_words_line[i];
    for (int j = 1; j < w; j += 2) {
      // A value that is no number, or an expression that fails, is reported
      // by its converter; the note names the line and the parameter.
      const halt_note_scope note("   at " + cf.where(i) + ": " + line_word(cf, i, 0) + " " +
                                 line_word(cf, i, j));
      // A name without its value word halts before the pair is stored.
      std::string value = line_word(cf, i, j + 1);
      if (kind == kind_int) {
        cf.file_append_word_1(i, j, i_name.data(), i_name_ofs.data(), i_name_n, i_pos);
        i_val[i_n] = chr_to_int(value.c_str());
        ++i_n;
      } else if (kind == kind_string) {
        cf.file_append_word_1(i, j, s_name.data(), s_name_ofs.data(), s_name_n, s_pos);
        strcpy_chk(s_val[s_n], value.c_str(), s_val_size);
        ++s_n;
      } else {
        // The name is stored first: an operand naming it is then recognised
        // as a self-reference.
        cf.file_append_word_1(i, j, r_name.data(), r_name_ofs.data(), r_name_n, r_pos);
        ++r_n;
        r_line.push_back(i);
        read_real(cf, i, j + 1, r_n - 1);
      }
    }
  }

  // A second parameter of a name is kept in its place but never found:
  // every look-up finds the first.

  if (rprm_l_expr == 1) {
    for (int k = 0; k < r_n; ++k)
      if (type[k] == 0) r_val_cur[k] = r_val[k];
    expr_1();
    r_val = r_val_cur;
  } else {
    r_val_cur = r_val;
  }
  // An infinite or undefined real (a division by zero, the root of a
  // negative number, an overflowing exp) would pass silently into every
  // parameter that names it.
  for (int k = 0; k < r_n; ++k) {
    if (std::isfinite(r_val[k])) continue;
    const std::string name(&r_name[r_name_ofs[k]], &r_name[0] + r_name_ofs[k + 1]);
    std::cout << "gprm_class: greal " << name << " is " << r_val[k] << "." << '\n';
    std::cout << "   Halting..." << '\n';
    std::cout << "   at " << cf.where(r_line[static_cast<size_t>(k)]) << ": greal " << name << '\n';
    halt_run();
  }
  expr_2();
  expr_4();
}

void gprm_class::allocate_kinds(int name_chr_i, int name_chr_s, int name_chr_r) {
  // One more character than the names need: the stores are never empty.
  i_name.assign(name_chr_i + 1, '\0');
  s_name.assign(name_chr_s + 1, '\0');
  r_name.assign(name_chr_r + 1, '\0');
  i_name_ofs.assign(i_n + 1, 0);
  s_name_ofs.assign(s_n + 1, 0);
  r_name_ofs.assign(r_n + 1, 0);

  i_val.assign(i_n, 0);
  s_val_chr.assign(static_cast<size_t>(s_n) * s_val_size, '\0');
  s_val.assign(s_n, nullptr);
  for (int k = 0; k < s_n; ++k) s_val[k] = &s_val_chr[static_cast<size_t>(k) * s_val_size];
  r_val.assign(r_n, 0.0);
  r_val_cur.assign(r_n, 0.0);

  type.assign(r_n, 0);
  n_arg.assign(r_n, 0);
  flag_arg1.assign(r_n, 0);
  flag_arg2.assign(r_n, 0);
  indx_arg1.assign(r_n, 0);
  indx_arg2.assign(r_n, 0);
  val_arg1.assign(r_n, 0.0);
  val_arg2.assign(r_n, 0.0);

  rprm_l_1.assign(r_n, std::vector<int>(r_n, 0));
  n_rprm_use.assign(r_n + 1, 0);
  pntr_rprm_use.assign(r_n + 1, 0);
}

void gprm_class::read_real(const circuit_file& cf, int i, int j, int k) {
  std::string word = line_word(cf, i, j);
  std::vector<char> inner(word.size() + 1, '\0');
  truefalse found = F;
  expr_eval_1(word.c_str(), inner.data(), found);
  if (found == F) {
    type[k] = 0;
    cf.file_chr_to_double(i, j, r_val[k]);
    return;
  }
  ++rprm_n_expr;
  rprm_l_expr = 1;

  size_t size = std::strlen(inner.data()) + 1;
  std::vector<char> part1(size, '\0');
  std::vector<char> part2(size, '\0');
  std::vector<char> part3(size, '\0');
  int len1 = 0;
  int len2 = 0;
  int len3 = 0;
  int n_parts = 0;
  expr_eval_2(inner.data(), part1.data(), part2.data(), part3.data(), len1, len2, len3, n_parts);

  if (n_parts == 2) {  // f(x)
    static const char* const functions[3] = {"exp", "sin", "cos"};
    int f = 0;
    while (f < 3 && std::strcmp(part1.data(), functions[f]) != 0) ++f;
    if (f == 3) halt_expression("unknown function", part1.data());
    n_arg[k] = 1;
    type[k] = 6 + f;
    resolve_operand(part2.data(), k, flag_arg1[k], indx_arg1[k], val_arg1[k]);
  } else {  // (a)op(b)
    static const char* const operations[5] = {"+", "-", "*", "/", "**"};
    int op = 0;
    while (op < 5 && std::strcmp(part2.data(), operations[op]) != 0) ++op;
    if (op == 5) halt_expression("unknown operation", part2.data());
    n_arg[k] = 2;
    type[k] = 1 + op;
    resolve_operand(part1.data(), k, flag_arg1[k], indx_arg1[k], val_arg1[k]);
    resolve_operand(part3.data(), k, flag_arg2[k], indx_arg2[k], val_arg2[k]);
  }
}

void gprm_class::resolve_operand(const char* text, int k, int& flag, int& indx, double& val) const {
  truefalse found = F;
  int index = 0;
  find_word_1(r_name.data(), r_name_ofs.data(), r_name_n, text, found, index);
  if (found == F) {
    flag = 1;
    val = chr_to_double(text);
    return;
  }
  // A real defined through itself would change at every re-evaluation.
  if (index == k) halt_expression("greal refers to itself", text);
  flag = 2;
  indx = index;
}

void gprm_class::allocate_1(int n) {
  n = std::max(n, 0);
  rprm_use_type.assign(n, 0);
  rprm_use_inst.assign(n, 0);
  rprm_use_prm.assign(n, 0);
}

void gprm_class::expr_1() {
  for (int i = 0; i < r_n; ++i) {
    if (type[i] == 0) continue;
    double a = flag_arg1[i] == 2 ? r_val_cur[indx_arg1[i]] : val_arg1[i];
    double b = 0.0;
    if (n_arg[i] == 2) b = flag_arg2[i] == 2 ? r_val_cur[indx_arg2[i]] : val_arg2[i];
    double result = 0.0;
    switch (type[i]) {
      case 1:
        result = a + b;
        break;
      case 2:
        result = a - b;
        break;
      case 3:
        result = a * b;
        break;
      case 4:
        result = a / b;
        break;  // division by zero stores the IEEE result
      case 5:
        result = std::pow(a, b);
        break;
      case 6:
        result = std::exp(a);
        break;
      case 7:
        result = std::sin(a);
        break;
      default:
        result = std::cos(a);
        break;
    }
    r_val_cur[i] = result;
  }
}

void gprm_class::expr_2() {
  for (int r = 0; r < r_n; ++r) {
    std::fill(rprm_l_1[r].begin(), rprm_l_1[r].end(), 0);
    rprm_l_1[r][r] = 1;
  }
  // Operands always name earlier reals, so the rows of an operand are
  // complete when a later real copies them.
  for (int c = 0; c < r_n; ++c) {
    if (type[c] == 0) continue;
    for (int arg = 1; arg <= n_arg[c]; ++arg) {
      int flag = arg == 1 ? flag_arg1[c] : flag_arg2[c];
      if (flag != 2) continue;
      int k = arg == 1 ? indx_arg1[c] : indx_arg2[c];
      for (int r = 0; r < r_n; ++r)
        if (rprm_l_1[r][k] == 1) rprm_l_1[r][c] = 1;
    }
  }
}

void gprm_class::expr_3(int k, const char* msg) const {
  if (k < 0 || k >= r_n) {
    std::cout << "greal parm no. " << k << " does not exist!" << '\n';
    std::cout << "  message from the calling routine:" << '\n';
    std::cout << "  " << msg << '\n';
    std::cout << "  Halting..." << '\n';
    halt_run();
  }
  for (int i = 0; i < r_n; ++i) {
    if (i == k || rprm_l_1[i][k] != 1) continue;
    std::cout << "greal parm no. " << k << " is not independent!" << '\n';
    std::cout << "  message from the calling routine:" << '\n';
    std::cout << "  " << msg << '\n';
    std::cout << "  Halting..." << '\n';
    halt_run();
  }
}

void gprm_class::expr_4() {
  rprm_dep.clear();
  pntr_rprm_dep.assign(r_n + 1, 0);
  for (int r = 0; r < r_n; ++r) {
    for (int c = 0; c < r_n; ++c)
      if (rprm_l_1[r][c] == 1) rprm_dep.push_back(c);
    pntr_rprm_dep[r + 1] = static_cast<int>(rprm_dep.size());
  }
}

void gprm_class::gprm_int_1(const char* word, int& out) const {
  truefalse found = F;
  int index = 0;
  find_word_1(i_name.data(), i_name_ofs.data(), i_name_n, word, found, index);
  out = found == T ? i_val[index] : chr_to_int(word);
}

void gprm_class::gprm_double_1(const char* word, double& out) const {
  truefalse found = F;
  int index = 0;
  find_word_1(r_name.data(), r_name_ofs.data(), r_name_n, word, found, index);
  out = found == T ? r_val[index] : chr_to_double(word);
}

void gprm_class::word_pair_int_1(const char* word, const char* value, const char* key,
                                 int& out) const {
  if (std::strcmp(word, key) == 0) gprm_int_1(value, out);
}

void gprm_class::word_pair_double_1(const char* word, const char* value, const char* key,
                                    double& out) const {
  if (std::strcmp(word, key) == 0) gprm_double_1(value, out);
}
