// Forward-difference Jacobian: one base evaluation, then one evaluation per
// variable of each class with that variable moved by its step.
#include "dfdx_e.h"

namespace {

// One variable class: base values, their perturbed copy, the steps, the
// count and the row table that receives the columns.
struct variable_class {
  const double* base;
  double* pert;
  const double* delta;
  int n;
  double** rows;
};

}  // namespace

void dfdx_e(ebe_funcs* func, int* iparm, double* rparm, double* v, double* vind, double* curind,
            double* aux, double* vr, flags_class* flags, math_cnst_class* math_cnst,
            ebes1_class* jac, int n_list, const int* list) {
  const variable_class classes[5] = {
      {v, jac->v_pert, jac->v_delta, jac->n_nd, jac->dfdv},
      {vind, jac->vind_pert, jac->vind_delta, jac->n_in, jac->dfdvind},
      {curind, jac->curind_pert, jac->curind_delta, jac->n_ib, jac->dfdcurind},
      {aux, jac->aux_pert, jac->aux_delta, jac->n_aux, jac->dfdaux},
      {vr, jac->vr_pert, jac->vr_delta, jac->n_vr, jac->dfdvr}};
  for (const variable_class& c : classes)
    for (int i = 0; i < c.n; i++) c.pert[i] = c.base[i];

  func(iparm, rparm, v, vind, curind, aux, vr, jac->f_base, flags, math_cnst);

  for (const variable_class& c : classes) {
    for (int i = 0; i < c.n; i++) {
      c.pert[i] = c.base[i] + c.delta[i];
      func(iparm, rparm, jac->v_pert, jac->vind_pert, jac->curind_pert, jac->aux_pert, jac->vr_pert,
           jac->f_pert, flags, math_cnst);
      if (c.delta[i] != 0.0) {
        for (int m = 0; m < n_list; m++) {
          const int k = list[m];
          c.rows[k][i] = (jac->f_pert[k] - jac->f_base[k]) / c.delta[i];
        }
      }
      c.pert[i] = c.base[i];
    }
  }
}
