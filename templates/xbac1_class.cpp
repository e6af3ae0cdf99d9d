// The derivative records of the AC explicit-block templates.
#include "xbac1_class.h"

#include "xbac_class.h"

namespace {

std::complex<double>** zero_rows(int n_rows, int n_cols) {
  std::complex<double>** rows = new std::complex<double>*[n_rows > 0 ? n_rows : 0];
  for (int k = 0; k < n_rows; k++) rows[k] = new std::complex<double>[n_cols > 0 ? n_cols : 0]();
  return rows;
}

}  // namespace

xbac1_class::xbac1_class() : dfdvr(nullptr), dfdaux(nullptr) {}

void xbac1_class::initialise(xbac_class* library, int i) {
  dfdvr = zero_rows(library->n_func[i], library->n_vr[i]);
  dfdaux = zero_rows(library->n_func[i], library->n_aux[i]);
}
