// Controlled sources, meters and ground dummies.
//
// ground_dummy_1 (DC and AC): one node, no equations. It marks the node that
// the circuit builder ties to the reference node; the model itself does
// nothing for any flags.
#include "ebe_models.h"

void e_ground_dummy_1(const int, int*, char**, double*, double*, double*, double*, double*, double*,
                      double*, double*, double*, double*, double*, double*, double*, double*, int*,
                      double*, ebes1_class*, flags_class*, dp_class*, math_cnst_class*) {}

void e_ac_ground_dummy_1(const int, int*, char**, double, double*, cplx*, cplx*, cplx*, cplx*,
                         cplx*, cplx*, ebac1_class*, ebes1_class*, flags_class*, dp_class*,
                         math_cnst_class*) {}
