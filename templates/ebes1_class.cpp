// The derivative records of the electrical templates and the Jacobian
// dependency map of the library.
#include "ebes1_class.h"

#include <algorithm>
#include <iostream>

#include "ebes_class.h"
#include "enum1.h"
#include "halt.h"

namespace {

double** zero_rows(int n_rows, int n_cols) {
  double** rows = new double*[n_rows > 0 ? n_rows : 0];
  for (int k = 0; k < n_rows; k++) rows[k] = new double[n_cols > 0 ? n_cols : 0]();
  return rows;
}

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

void ebes1_class::initialise(ebes_class* library, int index) {
  const int f = library->n_func[index];
  dfdv = zero_rows(f, library->n_nd[index]);
  dfdlocv = zero_rows(f, library->n_locv[index]);
  dfdvind = zero_rows(f, library->n_in[index]);
  dfdcurind = zero_rows(f, library->n_ib[index]);
  dfdvr = zero_rows(f, library->n_vr[index]);
  dfdaux = zero_rows(f, library->n_aux[index]);
  dfdauxs = zero_rows(f, library->n_auxs[index]);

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

namespace {

// One kind of the Jacobian map: its code, the template's list size and the
// library's tables of that kind.
struct jacobian_kind {
  int code;
  int (ebes_class::*list_size)[ebes_class::m_ebe];
  int*** ebes_class::*map;
  int** ebes_class::*eq;
  int** ebes_class::*var;
  int* ebes_class::*count;
};

const jacobian_kind jacobian_kinds[] = {
    {IGL_NV, &ebes_class::n_nd, &ebes_class::map_dfdv, &ebes_class::map_dfdv_eq,
     &ebes_class::map_dfdv_var, &ebes_class::n_ttlmap_dfdv},
    {IGL_LOCV, &ebes_class::n_locv, &ebes_class::map_dfdlocv, &ebes_class::map_dfdlocv_eq,
     &ebes_class::map_dfdlocv_var, &ebes_class::n_ttlmap_dfdlocv},
    {IGL_INDND, &ebes_class::n_in, &ebes_class::map_dfdvind, &ebes_class::map_dfdvind_eq,
     &ebes_class::map_dfdvind_var, &ebes_class::n_ttlmap_dfdvind},
    {IGL_INDBR, &ebes_class::n_ib, &ebes_class::map_dfdcurind, &ebes_class::map_dfdcurind_eq,
     &ebes_class::map_dfdcurind_var, &ebes_class::n_ttlmap_dfdcurind},
    {IGL_VR, &ebes_class::n_vr, &ebes_class::map_dfdvr, &ebes_class::map_dfdvr_eq,
     &ebes_class::map_dfdvr_var, &ebes_class::n_ttlmap_dfdvr},
    {IGL_EAUX, &ebes_class::n_aux, &ebes_class::map_dfdaux, &ebes_class::map_dfdaux_eq,
     &ebes_class::map_dfdaux_var, &ebes_class::n_ttlmap_dfdaux},
    {IGL_EAUXS, &ebes_class::n_auxs, &ebes_class::map_dfdauxs, &ebes_class::map_dfdauxs_eq,
     &ebes_class::map_dfdauxs_var, &ebes_class::n_ttlmap_dfdauxs}};

const int n_jacobian_kinds = sizeof(jacobian_kinds) / sizeof(jacobian_kinds[0]);

int kind_of(int var_flag) {
  for (int m = 0; m < n_jacobian_kinds; m++)
    if (jacobian_kinds[m].code == var_flag) return m;
  std::cout << "ebes_class::map_jacobian:" << '\n';
  std::cout << "   something wrong with var_flag? Halting..." << '\n';
  halt_run();
}

}  // namespace

void ebes_class::map_jacobian() {
  const int n_t = std::max(n, 1);
  // 1. Count arrays (zeroed) and pointer arrays.
  for (const jacobian_kind& jk : jacobian_kinds) {
    this->*jk.count = new int[n_t]();
    this->*jk.eq = new int*[n_t]();
    this->*jk.var = new int*[n_t]();
    this->*jk.map = new int**[n_t]();
  }

  for (int t = 0; t < n; t++) {
    // 2. Entries of each kind, and the template's entry lists.
    int counts[n_jacobian_kinds] = {};
    for (int k = 0; k < n_func[t]; k++) {
      const int first = fvar_base[t] + fvar_offs[t][k];
      for (int m = 0; m < n_fvar[func_base[t] + k]; m++) counts[kind_of(var_flag[first + m])]++;
    }
    for (int q = 0; q < n_jacobian_kinds; q++) {
      const jacobian_kind& jk = jacobian_kinds[q];
      (this->*jk.count)[t] = counts[q];
      (this->*jk.eq)[t] = new int[std::max(counts[q], 1)]();
      (this->*jk.var)[t] = new int[std::max(counts[q], 1)]();
      // 3. Inverse-map rows, all -1.
      const int width = std::max((this->*jk.list_size)[t], 1);
      int** rows = new int*[std::max(n_func[t], 1)]();
      for (int k = 0; k < n_func[t]; k++) {
        rows[k] = new int[width];
        std::fill(rows[k], rows[k] + width, -1);
      }
      (this->*jk.map)[t] = rows;
    }

    // 4. Number the entries in function and record order.
    int e[n_jacobian_kinds] = {};
    for (int k = 0; k < n_func[t]; k++) {
      const int first = fvar_base[t] + fvar_offs[t][k];
      for (int m = 0; m < n_fvar[func_base[t] + k]; m++) {
        const int q = kind_of(var_flag[first + m]);
        const jacobian_kind& jk = jacobian_kinds[q];
        const int j = var_number[first + m];
        (this->*jk.map)[t][k][j] = e[q];
        (this->*jk.eq)[t][e[q]] = k;
        (this->*jk.var)[t][e[q]] = j;
        e[q]++;
      }
    }
  }
}
