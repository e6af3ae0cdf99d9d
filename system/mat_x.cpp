// The x system of an x circuit in matrix mode: its solution layout (block
// currents, block voltages, x variables, x auxiliaries), the constant KCL
// and branch-voltage rows of blocks with circuit nodes, the pattern of the
// blocks' algebraic rows, and the square stack of the three that the x
// Newton iteration assembles values into.
#include <algorithm>
#include <iostream>
#include <string>

#include "cct_class.h"
#include "circuit_file.h"
#include "enum1.h"
#include "halt.h"
#include "knuth.h"
#include "mat_class.h"
#include "mat_sparse.h"
#include "pivot_names.h"
#include "solve_class.h"
#include "tmpdim_class.h"
#include "xbes_class.h"
#include "xbeu_class.h"

namespace {

// Adds value at (r, c); a second term at the same place adds to the entry
// (the two terminals of a block on one node cancel).
void add_term(sparse_matrix<double>& a, int r, int c, double value, const char* routine) {
  const int k = sparse_add(a, r, c, 0.0, true, routine,
                           std::string(routine) + ": too many entries. Halting...\n");
  a.val[sz(k)] += value;
}

// Rows of the x nodes: node number (among the circuit-node variables)
// less one above the reference node's; -1 for the reference node and for a
// variable that is no node.
struct x_nodes {
  const xbeu_class& x;
  int ref_nd;
  int row(int var) const {
    if (var < 0 || sz(var) >= x.i_cctvr.size()) return -1;
    const int nd = x.i_cctvr[sz(var)];
    if (nd < 0 || nd == ref_nd) return -1;
    return nd > ref_nd ? nd - 1 : nd;
  }
};

// The reference node's node number; a circuit whose x blocks have nodes
// must name one of them as x_refnode.
int reference_node(const xbeu_class& x, const cct_class& cct, const char* routine) {
  const int v = cct.xbeu_ref_node;
  const int nd = v >= 0 && sz(v) < x.i_cctvr.size() ? x.i_cctvr[sz(v)] : -1;
  if (nd < 0) {
    std::cout << routine << ": the x reference node (x_refnode) is not a circuit node" << '\n'
              << "  of any x block. Halting..." << '\n';
    halt_run();
  }
  return nd;
}

// B copied into the stacked system (first block) or appended below it.
void stack_x(mat_class& m, const sparse_matrix<double>& b, bool first) {
  sparse_stack(m.x_sys.m, b, first);
}

// Visits every algebraic-row dependency: (instance, global row, dependency
// number in pntr_dumy, column).
template <typename F>
void for_each_dependency(const mat_class& m, const xbes_class& xbes, const xbeu_class& x, F visit) {
  int row = 0;
  for (int i = 0; i < x.n; i++) {
    const int t = x.i_xbes[sz(i)];
    for (int j = 0; j < xbes.n_funch[t]; j++, row++) {
      const std::vector<int>& kind = x.fh_var_kind[sz(i)][sz(j)];
      const std::vector<int>& number = x.fh_var_index[sz(i)][sz(j)];
      for (size_t l = 0; l < kind.size(); l++)
        visit(i, row, x.ip_fhvar[sz(i)][sz(j)] + static_cast<int>(l),
              m.offs_var[kind[l]] + number[l]);
    }
  }
}

}  // namespace

int count_x_nodes(const xbeu_class& x) {
  return static_cast<int>(std::count(x.flag_cctvr.begin(), x.flag_cctvr.end(), 1));
}

void mat_class::x_define_offs_solvec(xbeu_class* xbeu) {
  offs_xcur = 0;
  offs_xbev = xbeu->n_ttlcur;
  offs_xvr = offs_xbev + xbeu->n_ttlbev;
  offs_xaux = offs_xvr + xbeu->n_vr;
  offs_var[IGL_XCUR] = offs_xcur;
  offs_var[IGL_XBEV] = offs_xbev;
  offs_var[IGL_XVR] = offs_xvr;
  offs_var[IGL_XAUX] = offs_xaux;
  x_svec_flag.assign(sz(n_svec_x), IGL_XAUX);
  for (int k = 0; k < n_svec_x && k < offs_xaux; k++)
    x_svec_flag[sz(k)] = k < offs_xbev ? IGL_XCUR : k < offs_xvr ? IGL_XBEV : IGL_XVR;
  for (std::vector<double>* v : {&x_svec, &x_svec_old, &x_delsvec, &x_tol_spice, &x_delx_abs})
    v->assign(sz(n_svec_x), 0.0);
}

void mat_class::xbeu_mat_1(xbes_class* xbes, xbeu_class* xbeu) {
  for (int i = 0; i < xbeu->n; i++) {
    const size_t ii = sz(i);
    const int t = xbeu->i_xbes[ii];
    for (int j = 0; j < xbes->n_funch[t]; j++) {
      const int first = xbes->fhvar_base[t] + xbes->fhvar_offs[t][j];
      std::vector<int>& kind = xbeu->fh_var_kind[ii][sz(j)];
      std::vector<int>& number = xbeu->fh_var_index[ii][sz(j)];
      for (size_t l = 0; l < kind.size(); l++) {
        const int code = xbes->var_flag[first + static_cast<int>(l)];
        const int k = xbes->var_number[first + static_cast<int>(l)];
        kind[l] = code;
        switch (code) {
          case IGL_XVR:
            number[l] = xbeu->vr[ii][sz(k)];
            break;
          case IGL_XAUX:
            number[l] = xbeu->ip_aux1d[ii] + k;
            break;
          case IGL_XCUR:
            number[l] = xbeu->ip_cur1d[ii] + k;
            break;
          case IGL_XBEV:
            number[l] = xbeu->ip_bev1d[ii] + k;
            break;
          default:
            std::cout << "mat_class::xbeu_mat_1: var_flag not identified." << '\n'
                      << "   var_flag = " << code << '\n'
                      << "   Halting..." << '\n';
            halt_run();
        }
      }
    }
  }
}

void mat_class::x_kcl_mat(xbes_class* xbes, xbeu_class* xbeu, cct_class* cct, circuit_file* cf) {
  const char* routine = "x_kcl_mat";
  const xbeu_class& x = *xbeu;
  const int n_xnd = count_x_nodes(x);
  // No x node: nothing to write; the matrices stay empty (and are not
  // stacked, the circuit's blocks having no circuit nodes).
  if (n_xnd == 0) {
    x_kcl.nrow = 0;
    x_kcl.ncol = n_svec_x;
    sparse_size(x_kcl, 0, 0, n_svec_x);
    sparse_begin(x_kcl, 0, n_svec_x, routine);
    return;
  }
  const x_nodes nodes{x, reference_node(x, *cct, routine)};
  long long count = 0;
  int n_multind = 0;
  for (int i = 0; i < x.n; i++) {
    const int t = x.i_xbes[sz(i)];
    const int n = xbes->ncctnd[t];
    for (int k = 0; k < n; k++)
      if (nodes.row(x.vr[sz(i)][sz(k)]) != -1) count++;
    if (n > 2) {
      count += n;
      n_multind++;
    }
  }
  x_kcl.nrow = n_xnd - 1 + n_multind;
  x_kcl.ncol = n_svec_x;
  sparse_size(x_kcl, capacity_int(routine, "x_nnz_kcl", count), x_kcl.nrow, n_svec_x);
  sparse_begin(x_kcl, x_kcl.nrow, n_svec_x, routine);
  for (int i = 0; i < x.n; i++) {
    const int t = x.i_xbes[sz(i)];
    const int n = xbes->ncctnd[t];
    const int c0 = offs_xcur + x.ip_cur1d[sz(i)];
    for (int k = 0; k < n; k++) {
      const int r = nodes.row(x.vr[sz(i)][sz(k)]);
      if (r == -1) continue;
      // A two-node block's one current leaves its first node and enters
      // its second; each current of a larger block leaves its node.
      const double v = n == 2 && k == 1 ? 1.0 : -1.0;
      add_term(x_kcl, r, n == 2 ? c0 : c0 + k, v, routine);
    }
  }
  int row_given = n_xnd - 1;
  for (int i = 0; i < x.n; i++) {
    const int n = xbes->ncctnd[x.i_xbes[sz(i)]];
    if (n <= 2) continue;
    const int c0 = offs_xcur + x.ip_cur1d[sz(i)];
    if (row_given < x_kcl.nrow)
      for (int k = 0; k < n; k++) add_term(x_kcl, row_given, c0 + k, -1.0, routine);
    row_given++;
  }
  if (row_given != x_kcl.nrow) {
    std::cout << "x_kcl_mat: row_given != x_nrow_kcl ?" << '\n'
              << "  row_given = " << row_given << '\n'
              << "  x_nrow_kcl = " << x_kcl.nrow << '\n'
              << "  Halting..." << '\n';
    halt_run();
  }
  sparse_finish(x_kcl, "x_kcl_mat: something wrong?", cf->flag_x_kcl, "x_kcl.dat", inputs);
}

void mat_class::x_bvd_mat(xbes_class* xbes, xbeu_class* xbeu, cct_class* cct, circuit_file* cf) {
  const char* routine = "x_bvd_mat";
  const xbeu_class& x = *xbeu;
  x_bvd.ncol = n_svec_x;
  if (count_x_nodes(x) == 0) {
    x_bvd.nrow = 0;
    sparse_size(x_bvd, 0, 0, n_svec_x);
    sparse_begin(x_bvd, 0, n_svec_x, routine);
    return;
  }
  const int ref_var = cct->xbeu_ref_node;
  reference_node(x, *cct, routine);
  long long count = 1;
  for (int i = 0; i < x.n; i++) {
    const int t = x.i_xbes[sz(i)];
    for (int k = 0; k < xbes->n_bev[t]; k++)
      count += xbes->bev_minus[xbes->bev_base[t] + k] >= 0 ? 3 : 2;
  }
  x_bvd.nrow = x.n_ttlbev + 1;
  sparse_size(x_bvd, capacity_int(routine, "x_nnz_bvd", count), x_bvd.nrow, n_svec_x);
  sparse_begin(x_bvd, x_bvd.nrow, n_svec_x, routine);
  // Block voltage = potential of its first node - potential of its second.
  for (int i = 0; i < x.n; i++) {
    const size_t ii = sz(i);
    const int t = x.i_xbes[ii];
    for (int k = 0; k < xbes->n_bev[t]; k++) {
      const int r = x.ip_bev1d[ii] + k;
      const int plus = xbes->bev_plus[xbes->bev_base[t] + k];
      const int minus = xbes->bev_minus[xbes->bev_base[t] + k];
      add_term(x_bvd, r, offs_xbev + r, 1.0, routine);
      add_term(x_bvd, r, offs_xvr + x.vr[ii][sz(plus)], -1.0, routine);
      if (minus >= 0) add_term(x_bvd, r, offs_xvr + x.vr[ii][sz(minus)], 1.0, routine);
    }
  }
  // The reference node's potential is fixed.
  add_term(x_bvd, x.n_ttlbev, offs_xvr + ref_var, 1.0, routine);
  sparse_finish(x_bvd, "x_bvd_mat: something wrong?", cf->flag_x_bvd, "x_bvd.dat", inputs);
}

void mat_class::xbce_mat_1_allocate(tmpdim_class* tmpdim, xbes_class* xbes, xbeu_class* xbeu) {
  const char* routine = "mat_class::xbce_mat_1_allocate";
  xbce.nrow = xbeu->n_ttlfh;
  xbce.ncol = n_svec_x;
  sparse_size_limit(xbce, tmpdim->mnz_xbce, xbce.nrow, n_svec_x);
  pntr_dumy.assign(sz(xbeu->n_ttlfhvar), -1);
  xbce_row_to_x_m.assign(sz(xbce.nrow), 0);
  sparse_begin(xbce, xbce.nrow, n_svec_x, routine);
  const std::string report =
      "mat_class::xbce_mat_1_allocate:\n  nnz_xbce is too large. Halting...\n";
  // Dependencies of one row on one column share an entry, as the
  // per-section builder makes them: the last row that made an entry in
  // each column tells a repeat.
  std::vector<int> last_row(sz(n_svec_x), -1);
  for_each_dependency(*this, *xbes, *xbeu, [&](int, int row, int, int c) {
    if (c >= 0 && c < n_svec_x && last_row[sz(c)] == row) return;
    sparse_add(xbce, row, c, 0.0, false, routine, report);
    last_row[sz(c)] = row;
  });
  sparse_shrink(xbce, xbce_to_x_m);
}

void mat_class::x_system_mat_1_allocate(tmpdim_class* tmpdim) {
  const char* routine = "mat_class::x_system_mat_1_allocate";
  x_sys.m.mrow = capacity_int(routine, "x_mrow_m",
                              static_cast<long long>(x_kcl.nrow) + x_bvd.nrow + xbce.nrow);
  x_sys.m.mnz =
      capacity_int(routine, "x_mnz_m", static_cast<long long>(x_kcl.nnz) + x_bvd.nnz + xbce.nnz);
  const int n_col = std::max(n_svec_x, x_sys.m.mrow);
  sparse_size(x_sys.m, x_sys.m.mnz, x_sys.m.mrow, n_col);
  x_sys.rhs.assign(sz(x_sys.m.mrow), 0.0);
  x_sys.elim.size(x_sys.m.mrow, x_sys.m.mnz, tmpdim->f_mnz_w, tmpdim->m_matttlop2,
                  tmpdim->m_matttlop3);
}

void mat_class::xbce_mat_1(xbes_class* xbes, xbeu_class* xbeu, solve_class*, circuit_file* cf) {
  const char* routine = "xbce_mat_1";
  sparse_begin(xbce, xbeu->n_ttlfh, n_svec_x, routine);
  std::fill(pntr_dumy.begin(), pntr_dumy.end(), -1);
  const std::string report = "xbce_mat_1: nnz_xbce is too large. Halting...\n";
  for_each_dependency(*this, *xbes, *xbeu, [&](int, int row, int dep, int c) {
    pntr_dumy[sz(dep)] = sparse_add(xbce, row, c, 0.0, true, routine, report);
  });
  sparse_finish(xbce, "xbce_mat_1: something wrong?", cf->flag_xbce, "xbce1.dat", inputs);
}

void mat_class::x_set_mat_2(xbeu_class* xbeu, solve_class*, circuit_file* cf) {
  const naming_records* names = variable_names_scope::current();
  const bool nodes = xbeu->flag_cct == 1;
  if (nodes) {
    stack_x(*this, x_kcl, true);
    stack_x(*this, x_bvd, false);
    stack_x(*this, xbce, false);
  } else {
    stack_x(*this, xbce, true);
  }
  if (x_sys.m.nrow != x_sys.m.ncol) {
    std::cout << "mat::x_set_mat_2: system matrix is not square!" << '\n'
              << "  x_nrow_m = " << x_sys.m.nrow << '\n'
              << "  x_ncol_m = " << x_sys.m.ncol << '\n';
    // More unknowns than equations: name the x variables that no block
    // drives.
    if (names != nullptr && x_sys.m.ncol > x_sys.m.nrow)
      for (int c : unmatched_columns(x_sys.m)) {
        const int v = c - offs_xvr;
        if (v >= 0 && v < xbeu->n_vr)
          std::cout << "  no block drives x variable " << x_var_label(*names, v) << '\n';
      }
    std::cout << "  Halting..." << '\n';
    halt_run();
  }
  std::cout << "mat::x_set_mat_2: system matrix size is " << x_sys.m.nrow << " x " << x_sys.m.ncol
            << '\n';
  sparse_finish(x_sys.m, "x_set_mat_2: something wrong?", cf->flag_x_smat, "x_smat.dat", inputs);
  x_pntr_kcl_m = x_row_kcl_m = 0;
  x_pntr_bvd_m = nodes ? x_kcl.nnz : 0;
  x_row_bvd_m = nodes ? x_kcl.nrow : 0;
  x_pntr_xbce_m = nodes ? x_kcl.nnz + x_bvd.nnz : 0;
  x_row_xbce_m = nodes ? x_kcl.nrow + x_bvd.nrow : 0;
  for (int e = 0; e < xbce.nnz; e++) xbce_to_x_m[sz(e)] = x_pntr_xbce_m + e;
  for (int r = 0; r < xbce.nrow; r++) xbce_row_to_x_m[sz(r)] = x_row_xbce_m + r;
}

void x_set_mat_1(xbes_class* xbes, xbeu_class* xbeu, mat_class* mat, cct_class*, solve_class* solve,
                 circuit_file* cf) {
  mat->x_sys.m.ncol = mat->n_svec_x;
  mat->xbce_mat_1(xbes, xbeu, solve, cf);
  mat->x_set_mat_2(xbeu, solve, cf);
}
