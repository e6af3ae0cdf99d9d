// The derivative records of the AC control-block templates.
#include "gbac1_class.h"

#include "gbac_class.h"
#include "library_record.h"

// Null rows until initialise sizes them.
gbac1_class::gbac1_class() : dfdvr(nullptr), dfdaux(nullptr) {}

void gbac1_class::initialise(gbac_class* library, int i) {
  dfdvr = zero_rows<std::complex<double>>(library->n_func[i], library->n_vr[i]);
  dfdaux = zero_rows<std::complex<double>>(library->n_func[i], library->n_aux[i]);
}
