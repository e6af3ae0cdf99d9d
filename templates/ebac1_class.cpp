// The derivative records of the AC electrical templates.
#include "ebac1_class.h"

#include "ebac_class.h"
#include "library_record.h"

// Null rows until initialise sizes them.
ebac1_class::ebac1_class()
    : dfdv(nullptr), dfdvind(nullptr), dfdcurind(nullptr), dfdvr(nullptr), dfdaux(nullptr) {}

void ebac1_class::initialise(ebac_class* library, int index) {
  const int f = library->n_func[index];
  dfdv = zero_rows<std::complex<double>>(f, library->n_nd[index]);
  dfdvind = zero_rows<std::complex<double>>(f, library->n_in[index]);
  dfdcurind = zero_rows<std::complex<double>>(f, library->n_ib[index]);
  dfdvr = zero_rows<std::complex<double>>(f, library->n_vr[index]);
  dfdaux = zero_rows<std::complex<double>>(f, library->n_aux[index]);
}
