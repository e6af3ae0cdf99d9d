// The derivative records of the control-block templates.
#include "gbes1_class.h"

#include "gbes_class.h"
#include "library_record.h"

// Null rows until initialise sizes them.
gbes1_class::gbes1_class() : dfdvr(nullptr), dfdaux(nullptr) {}

void gbes1_class::initialise(gbes_class* library, int i) {
  dfdvr = zero_rows<double>(library->n_func[i], library->n_vr[i]);
  dfdaux = zero_rows<double>(library->n_func[i], library->n_aux[i]);
}
