// Run-time parameter exchange between blocks and circuit elements. A setter
// block (control or x) writes its first variable into a named real
// parameter of a named element, and the instances that derive from that
// parameter recompute their one-time parameters before the next step; a
// reader block takes the present value of a named element parameter, after
// the output-parameter pass of the instances it looks at.
#ifndef PARM_EXCHANGE_H
#define PARM_EXCHANGE_H

#include "result_lines.h"

class cct_class;
class mat_class;
class dbes_class;

// Applies every setter link: control setters (gme parameters fan out to the
// element parameters bound to them), their recomputation, then x setters
// and theirs.
void set_rparm_2(const result_records& r, dbes_class* dbes, cct_class* cct);
// Runs the output-parameter passes the readers need, then copies every read
// parameter into its reader. A parameter no instance copies, or copied into
// more than one instance, halts.
// With mat, a control reader's value also goes into the solution vector the
// next implicit step starts from: the reader's row keeps its variable where
// the step starts it, so a value left only in val_vr would be lost.
void get_rparm_2(const result_records& r, cct_class* cct, mat_class* mat = nullptr);

#endif
