// Forward-difference Jacobian of an electrical model.
//
// A model that offers it keeps its equations in a routine <model>_funcs that
// computes every function value from the element's variables; dfdx_e
// perturbs each variable in turn by the step the caller has put into the
// template's derivative record and writes (f_pert - f_base)/step into the
// listed rows. The work vectors live in the derivative record, so nothing is
// allocated per call.
#ifndef DFDX_E_H
#define DFDX_E_H

#include "ebes1_class.h"
#include "flags_class.h"
#include "math_cnst_class.h"

// x1 .. x5: node voltages, independent-node voltages, independent-branch
// currents, auxiliary and main variables; f receives one value per function.
using ebe_funcs = void(int* iparm, double* rparm, double* x1, double* x2, double* x3, double* x4,
                       double* x5, double* f, flags_class* flags, math_cnst_class* math_cnst);

// Calls func once at the base point and once per variable of the five
// classes (in the order above), with the steps jac->v_delta ... vr_delta.
// Rows list[0 .. n_list-1] of dfdv, dfdvind, dfdcurind, dfdaux, dfdvr are
// written; other rows, dfdlocv, dfdauxs and the base arrays are not touched.
// A variable whose step is 0 is still perturbed (by nothing) but its column
// is left as it was rather than filled with a division by zero.
void dfdx_e(ebe_funcs* func, int* iparm, double* rparm, double* v, double* vind, double* curind,
            double* aux, double* vr, flags_class* flags, math_cnst_class* math_cnst,
            ebes1_class* jac, int n_list, const int* list);

#endif
