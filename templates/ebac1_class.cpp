// The derivative records of the AC electrical templates.
#include "ebac1_class.h"

#include "ebac_class.h"

namespace {

// n_rows rows of n_cols complex zeros.
std::complex<double>** complex_rows(int n_rows, int n_cols) {
  std::complex<double>** rows = new std::complex<double>*[n_rows > 0 ? n_rows : 0];
  for (int k = 0; k < n_rows; k++) rows[k] = new std::complex<double>[n_cols > 0 ? n_cols : 0]();
  return rows;
}

}  // namespace

// Null rows until initialise sizes them.
ebac1_class::ebac1_class()
    : dfdv(nullptr), dfdvind(nullptr), dfdcurind(nullptr), dfdvr(nullptr), dfdaux(nullptr) {}

void ebac1_class::initialise(ebac_class* library, int index) {
  const int f = library->n_func[index];
  dfdv = complex_rows(f, library->n_nd[index]);
  dfdvind = complex_rows(f, library->n_in[index]);
  dfdcurind = complex_rows(f, library->n_ib[index]);
  dfdvr = complex_rows(f, library->n_vr[index]);
  dfdaux = complex_rows(f, library->n_aux[index]);
}
