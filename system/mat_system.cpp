// The KCL rows of the steady state, the stacked square system of a section
// (KCL rows in ssw only, then ebce, then gbce, each block's entries keeping
// their order so the maps into the system are plain offsets), and the
// per-section entry point that rebuilds all of it.
#include <algorithm>
#include <atomic>
#include <iostream>

#include "cct_class.h"
#include "circuit_file.h"
#include "ebes_class.h"
#include "ebeu_class.h"
#include "enum1.h"
#include "gbeu_class.h"
#include "halt.h"
#include "knuth.h"
#include "mat_class.h"
#include "mat_sparse.h"
#include "pivot_names.h"
#include "solve_class.h"
#include "tmpdim_class.h"

namespace {

bool has(const ebeu_class* e) {
  return e != nullptr && e->n > 0;
}
bool has(const gbeu_class* g) {
  return g != nullptr && g->n > 0;
}

// Terminals that enter a KCL row: not of a ground dummy, not on the
// reference node. Calls visit(slot, node) for each, in instance and
// terminal order.
template <typename F>
void kcl_terminals(const ebes_class& ebes, const ebeu_class& e, int ref, F visit) {
  for (int l = 0; l < e.n; l++) {
    const size_t ll = static_cast<size_t>(l);
    const int t = e.i_ebes[ll];
    if (ebes.ground_dummy[t] == 1 || ebes.n_nd[t] == 0) continue;
    for (int k = 0; k < ebes.n_nd[t]; k++) {
      const int node = e.nd[ll][static_cast<size_t>(k)];
      if (node != ref) visit(e.ip_nd1d[ll] + k, node);
    }
  }
}

// B copied into the stacked system (first block) or appended below it.
void stack(mat_class& m, const sparse_matrix<double>& b, bool first) {
  sparse_stack(m.sys.m, b, first);
}

}  // namespace

std::vector<int> unmatched_columns(const sparse_matrix<double>& a) {
  std::vector<std::vector<int>> cols(static_cast<size_t>(a.nrow));
  for (int k = 0; k < a.nnz; k++) {
    const int r = a.row[static_cast<size_t>(k)], c = a.col[static_cast<size_t>(k)];
    if (r >= 0 && r < a.nrow && c >= 0 && c < a.ncol) cols[static_cast<size_t>(r)].push_back(c);
  }
  std::vector<int> row_of(static_cast<size_t>(a.ncol), -1), col_of(cols.size(), -1);
  for (size_t r = 0; r < cols.size(); r++)
    if (!cols[r].empty() && row_of[static_cast<size_t>(cols[r][0])] == -1) {
      row_of[static_cast<size_t>(cols[r][0])] = static_cast<int>(r);
      col_of[r] = cols[r][0];
    }
  std::vector<int> seen(static_cast<size_t>(a.ncol), -1);
  for (size_t start = 0; start < cols.size(); start++) {
    if (col_of[start] != -1) continue;
    // Depth-first search for an augmenting path on an explicit stack: the
    // rows of the path and, below the top, the column taken at each row.
    std::vector<std::pair<int, size_t>> stack = {{static_cast<int>(start), 0}};
    std::vector<int> via;
    while (!stack.empty()) {
      const int r = stack.back().first;
      const std::vector<int>& cr = cols[static_cast<size_t>(r)];
      if (stack.back().second == cr.size()) {
        stack.pop_back();
        if (!via.empty()) via.pop_back();
        continue;
      }
      const int c = cr[stack.back().second++];
      if (seen[static_cast<size_t>(c)] == static_cast<int>(start)) continue;
      seen[static_cast<size_t>(c)] = static_cast<int>(start);
      via.push_back(c);
      const int owner = row_of[static_cast<size_t>(c)];
      if (owner != -1) {
        stack.push_back({owner, 0});
        continue;
      }
      // A free column: every row of the path takes the column below it.
      for (size_t i = 0; i < via.size(); i++) {
        const int rr = stack[i].first;
        row_of[static_cast<size_t>(via[i])] = rr;
        col_of[static_cast<size_t>(rr)] = via[i];
      }
      break;
    }
  }
  std::vector<int> out;
  for (int c = 0; c < a.ncol; c++)
    if (row_of[static_cast<size_t>(c)] == -1) out.push_back(c);
  return out;
}

void mat_class::kcl_mat_1(ebes_class* ebes, ebeu_class* ebeu, cct_class* cct) {
  ebeu_ref_node = cct->ebeu_ref_node;
  long long count = 0;
  kcl_terminals(*ebes, *ebeu, ebeu_ref_node, [&](int, int) { count++; });
  kcl.nrow = ebeu->n_nd - 1;
  kcl.ncol = n_svec_max;
  kcl.nnz = capacity_int("mat_class::kcl_mat_1", "nnz_kcl", count);
  // Counted for the stacked system's entry limit; the arrays wait for the
  // steady state, the one layout with KCL rows (layout_allocate).
  kcl.mnz = kcl.nnz;
  kcl.mrow = kcl.nrow;
}

void mat_class::kcl_mat_2(ebes_class* ebes, ebeu_class* ebeu, cct_class* cct, circuit_file* cf) {
  const int ref = cct->ebeu_ref_node;
  sparse_begin(kcl, kcl.nrow, sys.m.ncol, "kcl_mat_2");
  const std::string full = "kcl_mat_2: nnz_kcl is too large. Halting...\n";
  kcl_terminals(*ebes, *ebeu, ref, [&](int slot, int node) {
    const int cur = ebeu->kcl_index[static_cast<size_t>(slot)];
    if (cur == -1) halt_run("assign_kcl_ssw_trns: pntr1 = -1? Halting\n");
    const int row = node > ref ? node - 1 : node;
    sparse_add(kcl, row, offs_ndcur + cur, 1.0, false, "kcl_mat_2", full);
  });
  sparse_finish(kcl, "kcl_mat: something wrong?", cf->flag_kcl, "kcl.dat", inputs);
}

void mat_class::system_mat_1_allocate(tmpdim_class* tmpdim) {
  const char* routine = "mat_class::system_mat_1_allocate";
  // The rows of the layouts sized so far (the KCL rows join with the
  // steady state's); the entry limit is the widest layout's, KCL included.
  sys.m.mrow = capacity_int(routine, "mrow_m", static_cast<long long>(ebce.mrow) + gbce.mrow);
  sys.m.mnz = capacity_int(routine, "mnz_m", static_cast<long long>(kcl.mnz) + ebce.mnz + gbce.mnz);
  sys.m.mcol = n_svec_max;
  const int n_col = std::max(sys.m.mcol, sys.m.mrow);
  sparse_size_limit(sys.m, sys.m.mnz, sys.m.mrow, n_col);
  sys.rhs.assign(static_cast<size_t>(sys.m.mrow), 0.0);
  rhs_m_save.assign(static_cast<size_t>(sys.m.mrow), 0.0);
  for (std::vector<int>* v : {&row_ddt_func_m, &row_ddt_m, &row_locv_m, &rhs_flag, &rhs_indx,
                              &rhs_type, &ddt_col_m, &ddt_pntr_m, &ddt_flag_m})
    v->assign(static_cast<size_t>(sys.m.mrow), 0);
  ssw_col_to_state.clear();  // read by the steady state alone
  // The work matrix and the operation-list capacities; the recorded
  // elimination keeps its own tables in storage proportional to the
  // operations it records.
  sys.size_elimination(tmpdim->f_mnz_w, tmpdim->m_matttlop2, tmpdim->m_matttlop3);
}

namespace {

// The KCL rows (ssw only), then ebce, then gbce, stacked into the system,
// with room for their entries (each within its own limit, so the sum
// within mnz_m, which start-up checked against the int range).
void stack_blocks(mat_class& m, bool e, bool g, bool ssw) {
  const long long held = (ssw && e ? static_cast<long long>(m.kcl.nnz) : 0) + (e ? m.ebce.nnz : 0) +
                         (g ? m.gbce.nnz : 0);
  sparse_fit_entries(m.sys.m, capacity_int("mat::set_mat_2", "nnz_m", held));
  if (e && ssw) stack(m, m.kcl, true);
  if (e) stack(m, m.ebce, !ssw);
  if (g) stack(m, m.gbce, !e);
}

// Control variable v (gbeu numbering) of system column c; -1: c is none.
int control_var_of(const mat_class& m, const gbeu_class& gbeu, int c) {
  const int v = c - m.offs_var[IGL_VR];
  return v >= 0 && v < gbeu.n_vr ? v : -1;
}

// Names the control variables whose columns no equation of the system
// takes, each line ending in tail.
void name_undriven(const mat_class& m, const naming_records& names, const gbeu_class& gbeu,
                   const char* tail) {
  for (int c : unmatched_columns(m.sys.m)) {
    const int v = control_var_of(m, gbeu, c);
    if (v >= 0)
      std::cout << "  no block drives control variable " << control_var_label(names, v) << tail
                << '\n';
  }
}

// The rows of a that no unknown takes: the equations left over.
std::vector<int> unmatched_rows(const sparse_matrix<double>& a) {
  sparse_matrix<double> t;
  t.nrow = a.ncol;
  t.ncol = a.nrow;
  t.nnz = a.nnz;
  t.row = a.col;
  t.col = a.row;
  return unmatched_columns(t);
}

// More equations than unknowns: a control block's equation is left over,
// its variable driven by another block as well. Names each variable of a
// left-over row with its drivers.
void name_driven_twice(const mat_class& m, const naming_records& names, const gbeu_class& gbeu,
                       const stacked_rows& rows) {
  const sparse_matrix<double>& a = m.sys.m;
  for (int r : unmatched_rows(a))
    for (int k = 0; k < a.nnz; k++) {
      if (a.row[static_cast<size_t>(k)] != r) continue;
      const int c = a.col[static_cast<size_t>(k)];
      const int v = control_var_of(m, gbeu, c);
      if (v < 0) continue;
      const std::vector<std::string> drivers = control_var_drivers(m, names, rows, c);
      std::cout << "  control variable " << driven_twice_label(names, v, drivers) << '\n';
    }
}

// Halts on a stacked system that is not square, naming (where the names
// are known) the control variables no block drives, or those driven twice.
[[noreturn]] void halt_not_square(const mat_class& m, const gbeu_class* gbeu,
                                  const stacked_rows& rows) {
  const sparse_matrix<double>& a = m.sys.m;
  std::cout << "mat::set_mat_2: system matrix is not square!" << '\n';
  std::cout << "  nrow_m = " << a.nrow << '\n';
  std::cout << "  ncol_m = " << a.ncol << '\n';
  std::cout << "  Halting..." << '\n';
  const naming_records* names = variable_names_scope::current();
  if (names == nullptr || !has(gbeu)) halt_run();
  if (a.ncol > a.nrow)
    name_undriven(m, *names, *gbeu, "");
  else
    name_driven_twice(m, *names, *gbeu, rows);
  halt_run();
}

// ebce's rows and entries at their places in the system, with their d/dt
// marks (none in dc and start-up).
void place_ebce(mat_class& m, const solve_class& solve) {
  if (solve.dc == 1 || solve.startup == 1)
    std::fill(m.row_ddt_ebce.begin(), m.row_ddt_ebce.begin() + m.ebce.nrow, 0);
  for (int r = 0; r < m.ebce.nrow; r++) {
    const size_t i = static_cast<size_t>(m.row_ebce_m + r), rr = static_cast<size_t>(r);
    m.row_ddt_func_m[i] = m.row_ddt_func_ebce[rr];
    m.row_ddt_m[i] = m.row_ddt_ebce[rr];
    m.ebce_row_to_m[rr] = m.row_ebce_m + r;
  }
  if (m.ebce_to_m.size() < static_cast<size_t>(m.ebce.nnz))
    m.ebce_to_m.resize(static_cast<size_t>(m.ebce.nnz), 0);
  for (int k = 0; k < m.ebce.nnz; k++) m.ebce_to_m[static_cast<size_t>(k)] = m.pntr_ebce_m + k;
}

// gbce's rows and entries at their places in the system, with their d/dt
// marks.
void place_gbce(mat_class& m) {
  for (int r = 0; r < m.gbce.nrow; r++) {
    m.row_ddt_m[static_cast<size_t>(m.row_gbce_m + r)] = m.row_ddt_gbce[static_cast<size_t>(r)];
    m.gbce_row_to_m[static_cast<size_t>(r)] = m.row_gbce_m + r;
  }
  if (m.gbce_to_m.size() < static_cast<size_t>(m.gbce.nnz))
    m.gbce_to_m.resize(static_cast<size_t>(m.gbce.nnz), 0);
  for (int k = 0; k < m.gbce.nnz; k++) m.gbce_to_m[static_cast<size_t>(k)] = m.pntr_gbce_m + k;
}

}  // namespace

void mat_class::set_mat_2(ebeu_class* ebeu, gbeu_class* gbeu, solve_class* solve,
                          circuit_file* cf) {
  const bool e = has(ebeu), g = has(gbeu), ssw = solve->ssw == 1;
  const int n_kcl = ssw && e ? kcl.nrow : 0, z_kcl = ssw && e ? kcl.nnz : 0;
  const int n_e = e ? ebce.nrow : 0, z_e = e ? ebce.nnz : 0;
  const stacked_rows rows{e ? ebeu : nullptr, ssw, n_kcl, n_kcl + n_e};
  stack_blocks(*this, e, g, ssw);
  if (sys.m.ncol != sys.m.nrow) halt_not_square(*this, gbeu, rows);
  std::cout << "mat::set_mat_2: system matrix size is " << sys.m.nrow << " x " << sys.m.ncol
            << '\n';
  // A square matrix can still miss a driver: a control variable driven by
  // two blocks leaves another one undriven, and the elimination then halts
  // on a singular matrix without a name. Name the undriven ones here.
  const naming_records* names = variable_names_scope::current();
  if (names != nullptr && g) name_undriven(*this, *names, *gbeu, " (or another is driven twice)");
  sparse_finish(sys.m, "set_mat_2: something wrong?", cf->flag_smat, "smat.dat", inputs);

  pntr_kcl_m = 0;
  row_kcl_m = 0;
  pntr_ebce_m = z_kcl;
  pntr_gbce_m = z_kcl + z_e;
  row_ebce_m = rows.ebce;
  row_gbce_m = rows.gbce;

  // Rows a section of another layout marked stay marked otherwise: after a
  // transient, the steady state's node rows (which move its rows down)
  // would carry the transient's d/dt marks of the rows they now hold.
  std::fill(row_ddt_m.begin(), row_ddt_m.end(), 0);
  std::fill(row_ddt_func_m.begin(), row_ddt_func_m.end(), 0);
  if (e) place_ebce(*this, *solve);
  if (g) place_gbce(*this);
  if (ssw) {
    std::fill(row_locv_m.begin(), row_locv_m.end(), 0);
    for (int r = 0; r < n_e; r++)
      row_locv_m[static_cast<size_t>(row_ebce_m + r)] = row_locv_ssw[static_cast<size_t>(r)];
  }
}

long next_structure_serial() {
  static std::atomic<long> last{0};
  return ++last;
}

void set_mat_1(ebes_class* ebes, gbes_class* gbes, ebeu_class* ebeu, gbeu_class* gbeu,
               mat_class* mat, cct_class* cct, solve_class* solve, circuit_file* cf) {
  mat->structure_serial = next_structure_serial();
  mat->layout_allocate(solve);  // the arrays hold n_svec columns whoever set it
  mat->sys.m.ncol = mat->n_svec;
  if (has(ebeu)) {
    if (solve->ssw == 1 && mat->kcl_done == 0) {
      mat->kcl_mat_2(ebes, ebeu, cct, cf);
      mat->kcl_done = 1;
    }
    if (solve->dc == 1)
      mat->ebce_mat_1_dc(ebes, ebeu, cct, cf);
    else if (solve->trns == 1)
      mat->ebce_mat_1_trns(ebes, ebeu, cct, cf);
    else if (solve->ssw == 1)
      mat->ebce_mat_1_ssw(ebes, ebeu, cct, cf);
    else if (solve->startup == 1)
      mat->ebce_mat_1_startup(ebes, ebeu, cct, cf);
  }
  if (has(gbeu)) mat->gbce_mat_1(gbes, gbeu, solve, cf);
  if (solve->ssw == 1) mat->ssw_1();
  mat->set_mat_2(ebeu, gbeu, solve, cf);
}
