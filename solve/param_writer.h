// Writing a value into a circuit-element instance's parameter: its own row,
// its packed copy, and every slot of its basic instances (DC and AC) whose
// parameter map takes that parameter. Shared by the set statements and the
// sweeps, so that both reach exactly the same slots.
#ifndef PARAM_WRITER_H
#define PARAM_WRITER_H

#include <vector>

#include "solve_class.h"

namespace param_writer {

// Instance kinds: 1 electrical, 2 digital, 3 control, 4 x.
void write_real(const solve_circuit& c, int kind, int i, int p, double v);
void write_int(const solve_circuit& c, int kind, int i, int p, int v);
// The electrical, control and digital instances fed by parameter p of mixed
// instance m receive v.
void write_mixed_real(const solve_circuit& c, int m, int p, double v);
void write_mixed_int(const solve_circuit& c, int m, int p, int v);
// Start-up (sv) and initial-guess (ig) values: the instance's row and its
// basic instances.
void write_sv(const solve_circuit& c, int kind, int i, int p, double v);
void write_ig(const solve_circuit& c, int kind, int i, int p, double v);
void write_dsv(const solve_circuit& c, int i, int p, int v);
void write_dig(const solve_circuit& c, int i, int p, int v);

// A real value by IGL_ kind code (21, 25, 27, 30, 76).
void write_by_code(const solve_circuit& c, int code, int i, int p, double v);
// Global real parameter g swept or set to v: g and, through the expressions,
// its dependants reach every element parameter that took their values.
void write_global(const solve_circuit& c, int g, double v);

// The parameter-changed marks of the electrical, control and x instances.
void clear_marks(const solve_circuit& c);
// Derived real parameters of every marked instance, into its row, packed
// copy and basic instances.
void recompute_derived(const solve_circuit& c);

}  // namespace param_writer

#endif
