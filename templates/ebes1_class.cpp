// The derivative records of the electrical templates and the Jacobian
// dependency map of the library.
#include "ebes1_class.h"

#include "ebes_class.h"
#include "enum1.h"
#include "library_reader.h"
#include "library_record.h"

namespace {

// A count of zero or less still gives a non-null, zero-length array, so after initialise a null
// pointer no longer occurs among the work vectors. The trailing parentheses set the elements to
// 0.0.
double* zero_vector(int n) {
  return new double[n > 0 ? n : 0]();
}

}  // namespace

ebes1_class::ebes1_class()
    : dfdv(nullptr),
      dfdlocv(nullptr),
      dfdvind(nullptr),
      dfdcurind(nullptr),
      dfdvr(nullptr),
      dfdaux(nullptr),
      dfdauxs(nullptr),
      n_nd(0),
      n_in(0),
      n_ib(0),
      n_aux(0),
      n_vr(0),
      n_func(0),
      v_pert(nullptr),
      v_delta(nullptr),
      vind_pert(nullptr),
      vind_delta(nullptr),
      curind_pert(nullptr),
      curind_delta(nullptr),
      aux_pert(nullptr),
      aux_delta(nullptr),
      vr_pert(nullptr),
      vr_delta(nullptr),
      f_base(nullptr),
      f_pert(nullptr) {}

// Call this once per record, after the template's block has been read: every pointer is
// overwritten with a new allocation, and the sizes are fixed from the counts as they stand now.
void ebes1_class::initialise(ebes_class* library, int index) {
  const int f = library->n_func[index];
  // With 3 functions and 2 nodes, dfdv gets rows 0 to 2 of 2 entries each. The rows for locv and
  // auxs are sized straight from the library, as the record keeps no count for these two kinds.
  dfdv = zero_rows<double>(f, library->n_nd[index]);
  dfdlocv = zero_rows<double>(f, library->n_locv[index]);
  dfdvind = zero_rows<double>(f, library->n_in[index]);
  dfdcurind = zero_rows<double>(f, library->n_ib[index]);
  dfdvr = zero_rows<double>(f, library->n_vr[index]);
  dfdaux = zero_rows<double>(f, library->n_aux[index]);
  dfdauxs = zero_rows<double>(f, library->n_auxs[index]);

  n_nd = library->n_nd[index];
  n_in = library->n_in[index];
  n_ib = library->n_ib[index];
  n_aux = library->n_aux[index];
  n_vr = library->n_vr[index];
  v_pert = zero_vector(n_nd);
  v_delta = zero_vector(n_nd);
  vind_pert = zero_vector(n_in);
  vind_delta = zero_vector(n_in);
  curind_pert = zero_vector(n_ib);
  curind_delta = zero_vector(n_ib);
  aux_pert = zero_vector(n_aux);
  aux_delta = zero_vector(n_aux);
  vr_pert = zero_vector(n_vr);
  vr_delta = zero_vector(n_vr);

  n_func = f;
  f_base = zero_vector(f);
  f_pert = zero_vector(f);
}

// ------------------------------------------------------------- map_jacobian

void ebes_class::map_jacobian() {
  // Each entry ties a kind code to its per-template counts and the addresses of its tables, which
  // are null until this call. The codes must be the ones the function reader stores in var_flag,
  // because they tell which kind a dependency belongs to.
  map_library_jacobian(*this, "ebes_class",
                       {{IGL_NV, "v", n_nd, &map_dfdv, &map_dfdv_eq, &map_dfdv_var, &n_ttlmap_dfdv},
                        {IGL_LOCV, "locv", n_locv, &map_dfdlocv, &map_dfdlocv_eq, &map_dfdlocv_var,
                         &n_ttlmap_dfdlocv},
                        {IGL_INDND, "vind", n_in, &map_dfdvind, &map_dfdvind_eq, &map_dfdvind_var,
                         &n_ttlmap_dfdvind},
                        {IGL_INDBR, "curind", n_ib, &map_dfdcurind, &map_dfdcurind_eq,
                         &map_dfdcurind_var, &n_ttlmap_dfdcurind},
                        vr_kind(*this, IGL_VR),
                        aux_kind(*this, IGL_EAUX),
                        {IGL_EAUXS, "auxs", n_auxs, &map_dfdauxs, &map_dfdauxs_eq, &map_dfdauxs_var,
                         &n_ttlmap_dfdauxs}},
                       false);
}
