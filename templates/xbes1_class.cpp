// The derivative records of the explicit-block templates.
#include "xbes1_class.h"

#include "xbes_class.h"

namespace {

double** zero_rows(int n_rows, int n_cols) {
  double** rows = new double*[n_rows > 0 ? n_rows : 0];
  for (int k = 0; k < n_rows; k++) rows[k] = new double[n_cols > 0 ? n_cols : 0]();
  return rows;
}

}  // namespace

xbes1_class::xbes1_class() : dfdvr(nullptr), dfdaux(nullptr), dfdbev(nullptr), dfdcur(nullptr) {}

void xbes1_class::initialise(xbes_class* library, int i) {
  const int rows = library->n_funch[i];
  dfdvr = zero_rows(rows, library->n_vr[i]);
  dfdaux = zero_rows(rows, library->n_aux[i]);
  // Branch voltages and currents exist only for a block with circuit nodes.
  if (library->ncctnd[i] != 0) {
    dfdbev = zero_rows(rows, library->n_bev[i]);
    dfdcur = zero_rows(rows, library->n_cur[i]);
  }
}
