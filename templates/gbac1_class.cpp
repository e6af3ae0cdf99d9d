// The derivative records of the AC control-block templates.
#include "gbac1_class.h"

#include "gbac_class.h"

namespace {

std::complex<double>** zero_rows(int n_rows, int n_cols) {
  std::complex<double>** rows = new std::complex<double>*[n_rows > 0 ? n_rows : 0];
  for (int k = 0; k < n_rows; k++) rows[k] = new std::complex<double>[n_cols > 0 ? n_cols : 0]();
  return rows;
}

}  // namespace

// Null rows until initialise sizes them.
gbac1_class::gbac1_class() : dfdvr(nullptr), dfdaux(nullptr) {}

void gbac1_class::initialise(gbac_class* library, int i) {
  dfdvr = zero_rows(library->n_func[i], library->n_vr[i]);
  dfdaux = zero_rows(library->n_func[i], library->n_aux[i]);
}
