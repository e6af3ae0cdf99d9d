// truefalse conversions and logic, scalar comparisons and the capacity check.
#ifndef LOGIC_H
#define LOGIC_H

#include "enum1.h"

int tf_to_int(truefalse tf);  // 1 for T, 0 for F; any other stored value halts
truefalse int_to_tf(int i);   // T for 1, F for 0; any other value halts
truefalse bool_to_tf(bool b);

truefalse not_1(truefalse a);
truefalse or_2(truefalse a, truefalse b);
truefalse or_3(truefalse a, truefalse b, truefalse c);
truefalse or_4(truefalse a, truefalse b, truefalse c, truefalse d);
truefalse and_2(truefalse a, truefalse b);
truefalse and_3(truefalse a, truefalse b, truefalse c);
truefalse and_4(truefalse a, truefalse b, truefalse c, truefalse d);

// The same logic on int flags holding 0 or 1.
int not_2(int a);
int or_2a(int a, int b);
int and_2a(int a, int b);
int xor_2a(int a, int b);

// Comparisons giving 1 or 0. The double forms are ordered: a NaN gives 0.
int compare_int_1(int a, int b);
int compare_int_gt(int a, int b);
int compare_int_ge(int a, int b);
int compare_int_lt(int a, int b);
int compare_int_le(int a, int b);
int compare_int_eq(int a, int b);
int compare_double_gt(double a, double b);
int compare_double_ge(double a, double b);
int compare_double_lt(double a, double b);
int compare_double_le(double a, double b);
int compare_double_eq(double a, double b);
int compare_double_eq_1(double a, double b, double tol);  // |a - b| <= tol

// Capacity check: returns when n <= m, halts naming msg when n > m.
// Callers pass the limit first and the count just reached second.
void compare_int_1(int m, int n, const char* msg);

#endif
