// Name lookups shared by the set and sweep statements of a solve section.
#ifndef SOLVE_LOOKUP_H
#define SOLVE_LOOKUP_H

#include <initializer_list>
#include <string>
#include <vector>

#include "solve_class.h"

namespace solve_lookup {

// Word j of the statement last read into s.
std::string stmt_word(const solve_class& s, int j);
// Cuts ref at its first "_of_"; false when there is none.
bool split_of(const std::string& ref, std::string& prm, std::string& inst);
// Position of inst among names (never an empty name); -1 when absent.
int instance(const std::vector<std::string>* names, const std::string& inst);
// Index of the global real parameter name; -1 when absent.
int global_real(const gprm_class* g, const std::string& name);

// The instance a reference names: kind 1 electrical, 2 digital, 3 control,
// 4 x, 5 mixed (0 none) and its index.
struct target {
  int kind = 0;
  int i_elu = -1;
};
// Electrical, mixed, digital, control and (with_x) x instances, in this order.
target find_target(const solve_circuit& c, const std::string& inst, bool with_x);
// Library entry of instance i of a kind.
int entry_of(const solve_circuit& c, int kind, int i);
// Position of a parameter name in the integer (or real) list of instance i's
// entry; -1 when absent.
int find_param(const solve_circuit& c, int kind, int i, const std::string& name, bool integer);
// The IGL_ codes of an integer and a real parameter of a kind.
int int_code(int kind);
int real_code(int kind);

// Prints the lines and ends the run (exit status 1).
[[noreturn]] void halt_lines(std::initializer_list<std::string> lines);

}  // namespace solve_lookup

#endif
