// The shooting's states by what they are in the circuit.
#ifndef SSW_STATE_NAMES_H
#define SSW_STATE_NAMES_H

#include <string>

#include "result_lines.h"

class cct_class;
class mat_class;

// State s of the steady-state state list: "the state NAME of ELEMENT", NAME
// the template's name of the variable under d/dt (a capacitor's charge qp,
// an inductor's current i, a block's output y), with the control variable's
// circuit name where the state is one; empty when the list does not match
// the instances.
std::string ssw_state_label(const result_records& r, const cct_class* cct, const mat_class& m,
                            int s);

#endif
