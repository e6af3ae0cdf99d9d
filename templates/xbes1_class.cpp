// The derivative records of the explicit-block templates.
#include "xbes1_class.h"

#include "xbes_class.h"
#include "library_record.h"

xbes1_class::xbes1_class() : dfdvr(nullptr), dfdaux(nullptr), dfdbev(nullptr), dfdcur(nullptr) {}

void xbes1_class::initialise(xbes_class* library, int i) {
  const int rows = library->n_funch[i];
  dfdvr = zero_rows<double>(rows, library->n_vr[i]);
  dfdaux = zero_rows<double>(rows, library->n_aux[i]);
  // Branch voltages and currents exist only for a block with circuit nodes.
  if (library->ncctnd[i] != 0) {
    dfdbev = zero_rows<double>(rows, library->n_bev[i]);
    dfdcur = zero_rows<double>(rows, library->n_cur[i]);
  }
}
