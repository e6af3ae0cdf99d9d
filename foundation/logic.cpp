/*
 * Turns flags between truefalse, int and bool, and builds small logic and comparison results from
 * them. The truefalse gates read their inputs through is_t and give their result through
 * bool_to_tf, while the int gates and comparisons work directly on 0 and 1. Nothing is stored
 * between calls.
 */
#include "logic.h"

#include <cmath>
#include <iostream>

#include "halt.h"

// The cast exposes the stored number, so a flag that was never set properly is reported with its
// value. No return follows halt_run, so control must not come back from it.
int tf_to_int(truefalse tf) {
  int i = static_cast<int>(tf);
  if (i == 1) return 1;
  if (i == 0) return 0;
  std::cout << "tf_to_int: wrong argument? Halting..." << '\n';
  std::cout << "   tf=" << i << '\n';
  halt_run();
}

truefalse int_to_tf(int i) {
  if (i == 1) return T;
  if (i == 0) return F;
  std::cout << "int_to_tf: wrong argument? Halting..." << '\n';
  halt_run();
}

truefalse bool_to_tf(bool b) {
  return b ? T : F;
}

namespace {
// Any stored value other than 1 counts as false here without a halt, unlike in tf_to_int.
inline bool is_t(truefalse a) {
  return static_cast<int>(a) == 1;
}
}  // namespace

truefalse not_1(truefalse a) {
  return is_t(a) ? F : T;
}
truefalse or_2(truefalse a, truefalse b) {
  return bool_to_tf(is_t(a) || is_t(b));
}
truefalse or_3(truefalse a, truefalse b, truefalse c) {
  return bool_to_tf(is_t(a) || is_t(b) || is_t(c));
}
truefalse or_4(truefalse a, truefalse b, truefalse c, truefalse d) {
  return bool_to_tf(is_t(a) || is_t(b) || is_t(c) || is_t(d));
}
truefalse and_2(truefalse a, truefalse b) {
  return bool_to_tf(is_t(a) && is_t(b));
}
truefalse and_3(truefalse a, truefalse b, truefalse c) {
  return bool_to_tf(is_t(a) && is_t(b) && is_t(c));
}
truefalse and_4(truefalse a, truefalse b, truefalse c, truefalse d) {
  return bool_to_tf(is_t(a) && is_t(b) && is_t(c) && is_t(d));
}

int not_2(int a) {
  return a == 1 ? 0 : 1;
}
int or_2a(int a, int b) {
  return (a == 1 || b == 1) ? 1 : 0;
}
int and_2a(int a, int b) {
  return (a == 1 && b == 1) ? 1 : 0;
}
// Both values are tested exactly, so a stray 2 paired with 1 gives 0, whereas or_2a gives 1.
int xor_2a(int a, int b) {
  return ((a == 1 && b == 0) || (a == 0 && b == 1)) ? 1 : 0;
}

int compare_int_1(int a, int b) {
  return a == b ? 1 : 0;
}
int compare_int_gt(int a, int b) {
  return a > b ? 1 : 0;
}
int compare_int_ge(int a, int b) {
  return a >= b ? 1 : 0;
}
int compare_int_lt(int a, int b) {
  return a < b ? 1 : 0;
}
int compare_int_le(int a, int b) {
  return a <= b ? 1 : 0;
}
int compare_int_eq(int a, int b) {
  return a == b ? 1 : 0;
}
int compare_double_gt(double a, double b) {
  return a > b ? 1 : 0;
}
int compare_double_ge(double a, double b) {
  return a >= b ? 1 : 0;
}
int compare_double_lt(double a, double b) {
  return a < b ? 1 : 0;
}
int compare_double_le(double a, double b) {
  return a <= b ? 1 : 0;
}
int compare_double_eq(double a, double b) {
  return a == b ? 1 : 0;
}
// Equal infinities give 0, because their difference is NaN; compare_double_eq gives 1 for them.
int compare_double_eq_1(double a, double b, double tol) {
  return std::fabs(a - b) <= tol ? 1 : 0;
}

// Only the third argument separates this from the equality test of the same name. With m = 10, n =
// 10 returns and n = 11 halts.
void compare_int_1(int m, int n, const char* msg) {
  if (n <= m) return;
  std::cout << "compare_int_1: n > m. n = " << n << " m = " << m << '\n';
  std::cout << "   message from the calling routine:" << '\n';
  std::cout << "   " << msg << '\n';
  std::cout << "   Halting..." << '\n';
  halt_run();
}
