// The derivative records of the control-block templates.
#include "gbes1_class.h"

#include "gbes_class.h"

namespace {

double** zero_rows(int n_rows, int n_cols) {
  double** rows = new double*[n_rows > 0 ? n_rows : 0];
  for (int k = 0; k < n_rows; k++) rows[k] = new double[n_cols > 0 ? n_cols : 0]();
  return rows;
}

}  // namespace

// Null rows until initialise sizes them.
gbes1_class::gbes1_class() : dfdvr(nullptr), dfdaux(nullptr) {}

void gbes1_class::initialise(gbes_class* library, int i) {
  dfdvr = zero_rows(library->n_func[i], library->n_vr[i]);
  dfdaux = zero_rows(library->n_func[i], library->n_aux[i]);
}
