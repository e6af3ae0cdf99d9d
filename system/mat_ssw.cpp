// The per-row tables the analyses read (which block a system row comes
// from, and for a row with a d/dt term its column, entry and kind), and the
// steady-state state list: one state per d/dt dependency of the circuit,
// electrical ones first.
#include <iostream>

#include "ebes_class.h"
#include "ebeu_class.h"
#include "gbes_class.h"
#include "gbeu_class.h"
#include "halt.h"
#include "mat_class.h"
#include "solve_class.h"

namespace {

// d/dt dependencies of the template functions of every instance.
template <typename B, typename U, typename T>
long long count_ddt(const B& lib, const U& inst, const T& template_of) {
  // Summed per instance, not per template: a template whose functions hold three flagged
  // variables, used by two instances, adds 6. The 64-bit sum lets capacity_int test it before it
  // is narrowed.
  long long n = 0;
  for (int l = 0; l < inst.n; l++) {
    const int t = template_of[static_cast<size_t>(l)];
    for (int k = 0; k < lib.n_func[t]; k++) {
      const int base = lib.fvar_start[t][k];
      // l_ddt is read from the function's own start, base, while n_fvar is indexed by the
      // function's place in the whole library, func_base[t] + k.
      for (int j = 0; j < lib.n_fvar[lib.func_base[t] + k]; j++) n += lib.l_ddt[base + j];
    }
  }
  return n;
}

}  // namespace

void mat_class::ssw_allocate_1(ebes_class* ebes, ebeu_class* ebeu, gbes_class* gbes,
                               gbeu_class* gbeu) {
  long long n = 0;
  if (ebeu != nullptr && ebes != nullptr) n += count_ddt(*ebes, *ebeu, ebeu->i_ebes);
  if (gbeu != nullptr && gbes != nullptr) n += count_ddt(*gbes, *gbeu, gbeu->i_gbes);
  n_ssw_state = capacity_int("mat_class::ssw_allocate_1", "n_ssw_state", n);
  // layout_allocate sizes the state vectors from this count, so it has to be set before the first
  // ssw section.
  m_ssw_state = n_ssw_state;
  // The state list waits for an ssw section (layout_allocate).
  for (std::vector<int>* v : {&ssw_state_flag, &ssw_state_no, &ssw_state_col, &ssw_sens_offs,
                              &ssw_piv_col, &ssw_piv_row, &ssw_piv_done})
    v->clear();
  for (std::vector<double>* v : {&ssw_x, &ssw_x_start, &rhs_ssw, &ssw_delx, &ssw_dxdt}) v->clear();
}

void mat_class::ssw_allocate_2() {
  const size_t s = static_cast<size_t>(n_ssw_state);
  // Sized in the first ssw section; a later one goes on from what an
  // earlier one left in them.
  for (std::vector<double>* v : {&svec_ssw_old, &tol_spice_ssw, &delx_abs_ssw})
    if (v->size() != static_cast<size_t>(n_svec_max))
      v->assign(static_cast<size_t>(n_svec_max), 0.0);
  for (dense_table* t : {&ssw_mat, &ssw_mat_w, &ssw_ddt_sens}) t->assign(s, s, 0.0);
  // Widened before multiplying: 50000 states by 50000 variables is 2500000000, which halts with a
  // report instead of overflowing an int. The length follows the present n_svec, not n_svec_max as
  // above.
  ssw_sens.assign(capacity_int("mat_class::ssw_allocate_2", "n_ssw_state x n_svec",
                               static_cast<long long>(n_ssw_state) * n_svec),
                  0.0);
}

// Turns each state's kind and number into its column in the solution vector, and records the
// reverse map from column to state.
void mat_class::ssw_1() {
  for (int i = 0; i < n_ssw_state; i++) {
    const size_t ii = static_cast<size_t>(i);
    const int c = ssw_state_flag[ii], k = ssw_state_no[ii];
    int col = 0;
    switch (c) {
      case IGL_EAUX:
        col = offs_ebe + k;
        break;
      case IGL_VR:
        col = offs_gbe + k;
        break;
      case IGL_GAUX:
        col = offs_gaux + k;
        break;
      case IGL_LOCV:
        col = offs_locv + k;
        break;
      case IGL_NV:
        // The reference node has no column, so nodes above it move down by one: with reference
        // node 2, node 1 keeps column 1 and node 3 takes column 2.
        col = k > ebeu_ref_node ? k - 1 : k;
        break;
      default:
        std::cout << "mat_class::ssw_1: var_flag not identified." << '\n';
        std::cout << "   var_flag = " << c << '\n';
        std::cout << "   Halting..." << '\n';
        halt_run();
    }
    ssw_state_col[ii] = col;
    // Columns without a state keep the value they had, -1 from layout_allocate. If two states
    // share a column, the later one stays in this map.
    if (col >= 0 && col < static_cast<int>(ssw_col_to_state.size()))
      ssw_col_to_state[static_cast<size_t>(col)] = i;
  }
}

// Labels each stacked row with its block (1 KCL, 3 ebce, 5 gbce) and its row within that block.
// With row_ebce_m = 4 and row_gbce_m = 10, row 6 becomes flag 3, index 2, and row 11 becomes flag
// 5, index 1.
void mat_class::dcmp_rhs(solve_class* solve) {
  const bool typed = solve->trns == 1 || solve->ssw == 1;
  const int n_kcl = solve->ssw == 1 ? row_ebce_m : 0;
  for (int i = 0; i < n_kcl; i++) {
    rhs_flag[static_cast<size_t>(i)] = 1;
    rhs_indx[static_cast<size_t>(i)] = i;
  }
  for (int r = 0; r < row_gbce_m - row_ebce_m; r++) {
    const size_t i = static_cast<size_t>(row_ebce_m + r);
    rhs_flag[i] = 3;
    rhs_indx[i] = r;
    if (typed) rhs_type[i] = row_type_ebce[static_cast<size_t>(r)];
  }
  for (int r = 0; r < sys.m.nrow - row_gbce_m; r++) {
    const size_t i = static_cast<size_t>(row_gbce_m + r);
    rhs_flag[i] = 5;
    rhs_indx[i] = r;
  }
}

// Reads the rhs_flag, rhs_indx and rhs_type that dcmp_rhs writes, so it must run after it for the
// same layout.
void mat_class::ddt_indx(ebes_class* ebes, ebeu_class* ebeu, gbes_class* gbes, gbeu_class* gbeu,
                         solve_class* solve) {
  for (int i = 0; i < sys.m.nrow; i++) {
    const size_t ii = static_cast<size_t>(i);
    const size_t r = static_cast<size_t>(rhs_indx[ii]);
    // Done before the d/dt test, so a local-variable row gets its column even when it is skipped
    // below.
    if (solve->ssw == 1 && row_locv_m[ii] == 1) ddt_col_m[ii] = offs_locv + row_locv_ebce[r];
    if (row_ddt_m[ii] != 1) continue;
    if (rhs_flag[ii] == 3 && rhs_type[ii] == 2) {
      const size_t f = static_cast<size_t>(row_func_ebce[r]);
      // From function to instance to template, because the kind of d/dt variable is stored once
      // per template function.
      const int t = ebeu->i_ebes[static_cast<size_t>(func_ebeu[f])];
      ddt_col_m[ii] = func_ddt_col[f];
      // Entry numbers are local to ebce, so the block's first stacked entry is added: entry 7 with
      // pntr_ebce_m = 40 becomes 47.
      ddt_pntr_m[ii] = pntr_ebce_m + row_ddt_pntr_ebce[r];
      ddt_flag_m[ii] = ebes->ddt_varflag[ebes->func_base[t] + func_no[f]];
    } else if (rhs_flag[ii] == 5) {
      // The gbce tables give instance and function directly by row, without the function list that
      // ebce rows go through.
      const int t = gbeu->i_gbes[static_cast<size_t>(row_gbeu_gbce[r])];
      ddt_col_m[ii] = row_ddt_col_gbce[r];
      ddt_pntr_m[ii] = pntr_gbce_m + row_ddt_pntr_gbce[r];
      ddt_flag_m[ii] = gbes->ddt_varflag[gbes->func_base[t] + row_func_gbce[r]];
    }
  }
}
