// Derived values "$(...)" of one operation: recognising them, splitting
// them, and evaluating their coded operation lists per instance.
#include <cmath>
#include <cstring>
#include <iostream>

#include "halt.h"
#include "numbers.h"

namespace {

// Scans expr from position pos up to the first stop character and returns
// its position, or -1 when the text ends first. A blank or a tab halts; while
// a or op of (a)op(b) is scanned (show_input) the report shows the input.
int scan_to(const char* expr, int pos, char stop, bool show_input) {
  for (int j = pos; expr[j] != '\0'; ++j) {
    if (expr[j] == stop) return j;
    if (expr[j] == ' ' || expr[j] == '\t') {
      std::cout << "expr_eval_2: a " << (expr[j] == ' ' ? "space" : "tab")
                << " was found in the string.\n";
      if (show_input) std::cout << "  input string is: " << expr << "\n";
      std::cout << "  Halting...\n";
      halt_run();
    }
  }
  return -1;
}

[[noreturn]] void halt_bracket(const char* expr, bool closing, bool show_input, int error) {
  std::cout << "expr_eval_2: " << (closing ? "closing" : "opening") << " bracket was not found.\n";
  if (show_input) std::cout << "  input string is: " << expr << "\n";
  std::cout << "  Error " << error << ". Halting...\n";
  halt_run();
}

// Text after the final bracket would be dropped and the derived value
// silently computed from part of what was written.
void check_nothing_after(const char* expr, int last, int error) {
  if (expr[last + 1] == '\0') return;
  std::cout << "expr_eval_2: text found after the closing bracket.\n"
            << "  input string is: " << expr << "\n"
            << "  Error " << error << ". Halting...\n";
  halt_run();
}

// Copies expr[from, to) into part as a terminated string; returns its length.
int copy_part(const char* expr, int from, int to, char* part) {
  int len = to - from;
  std::memcpy(part, expr + from, len);
  part[len] = '\0';
  return len;
}

// Operand of a coded operation: a constant (source 1) or an earlier real
// parameter of the instance (source 2).
double operand(int src, int idx, double cnst, const double* row) {
  if (src == 1) return cnst;
  if (src == 2) return row[idx];
  std::cout << "eval_rprm_1: operand source " << src << " is neither 1 nor 2. Halting...\n";
  halt_run();
}

[[noreturn]] void halt_op(int kind, int op) {
  std::cout << "eval_rprm_1: unknown operation. Halting...\n"
            << "   kind = " << kind << "  op = " << op << "\n";
  halt_run();
}

}  // namespace

void expr_eval_1(const char* word, char* inner, truefalse& found) {
  size_t n = std::strlen(word);
  if (n <= 2 || word[0] != '$' || word[1] != '(') {
    found = F;
    return;
  }
  if (word[n - 1] != ')') {
    std::cout << "expr_eval_1: $( was found, but closing bracket\n"
              << "  was not found. Halting...\n";
    halt_run();
  }
  for (size_t j = 2; j + 1 < n; ++j) {
    if (word[j] == ' ' || word[j] == '\t') {
      std::cout << "expr_eval_1: a " << (word[j] == ' ' ? "space" : "tab")
                << " was found in $(xxx).\n"
                << "  Halting...\n";
      halt_run();
    }
  }
  std::memcpy(inner, word + 2, n - 3);
  inner[n - 3] = '\0';
  found = T;
}

void expr_eval_2(const char* expr, char* part1, char* part2, char* part3, int& len1, int& len2,
                 int& len3, int& n_parts) {
  if (expr[0] == '(') {
    // (a)op(b)
    int close_a = scan_to(expr, 1, ')', true);
    if (close_a < 0) halt_bracket(expr, true, true, 1);
    int open_b = scan_to(expr, close_a + 1, '(', true);
    if (open_b < 0) halt_bracket(expr, false, true, 2);
    int close_b = scan_to(expr, open_b + 1, ')', false);
    if (close_b < 0) halt_bracket(expr, true, false, 3);
    check_nothing_after(expr, close_b, 6);
    len1 = copy_part(expr, 1, close_a, part1);
    len2 = copy_part(expr, close_a + 1, open_b, part2);
    len3 = copy_part(expr, open_b + 1, close_b, part3);
    n_parts = 3;
    return;
  }
  // f(x)
  int open_x = scan_to(expr, 0, '(', false);
  if (open_x < 0) halt_bracket(expr, false, false, 4);
  int close_x = scan_to(expr, open_x + 1, ')', false);
  if (close_x < 0) halt_bracket(expr, true, false, 5);
  check_nothing_after(expr, close_x, 7);
  len1 = copy_part(expr, 0, open_x, part1);
  len2 = copy_part(expr, open_x + 1, close_x, part2);
  part3[0] = '\0';
  len3 = 0;
  n_parts = 2;
}

double eval_rprm_1(int i_inst, int e, int k_first, int n_derived, double** rprm, int** op,
                   int** src1, int** src2, int** idx1, int** idx2, int** kind, double** const1,
                   double** const2) {
  double* row = rprm[i_inst];
  double v = 0.0;
  for (int k = 0; k < n_derived; ++k) {
    int kd = kind[e][k];
    int o = op[e][k];
    double a = operand(src1[e][k], idx1[e][k], const1[e][k], row);
    if (kd == 1) {
      switch (o) {
        case 6:
          v = std::exp(a);
          break;
        case 7:
          v = std::sin(a);
          break;
        case 8:
          v = std::cos(a);
          break;
        default:
          halt_op(kd, o);
      }
    } else if (kd == 2) {
      double b = operand(src2[e][k], idx2[e][k], const2[e][k], row);
      switch (o) {
        case 1:
          v = a + b;
          break;
        case 2:
          v = a - b;
          break;
        case 3:
          v = a * b;
          break;
        case 4:
          v = a / b;
          break;
        case 5:
          v = std::pow(a, b);
          break;
        default:
          halt_op(kd, o);
      }
    } else {
      halt_op(kd, o);
    }
    // Stored before the next operation is read: later ones may use it.
    row[k_first + k] = v;
  }
  return v;
}
