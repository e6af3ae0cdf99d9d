// The derivative records of the AC explicit-block templates.
#include "xbac1_class.h"

#include "xbac_class.h"
#include "library_record.h"

xbac1_class::xbac1_class() : dfdvr(nullptr), dfdaux(nullptr) {}

void xbac1_class::initialise(xbac_class* library, int i) {
  dfdvr = zero_rows<std::complex<double>>(library->n_func[i], library->n_vr[i]);
  dfdaux = zero_rows<std::complex<double>>(library->n_func[i], library->n_aux[i]);
}
