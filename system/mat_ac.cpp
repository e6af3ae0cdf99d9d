// The AC system: the element patterns of the electrical, control and x AC
// instances with the maps of every dependency and function, and the
// stacked complex system m_c with its elimination work space. All of it is
// made in the first ac section of a run and reused by the later ones.
#include <algorithm>
#include <iostream>
#include <string>

#include "cct_class.h"
#include "circuit_file.h"
#include "ebac_class.h"
#include "ebau_class.h"
#include "enum1.h"
#include "gbac_class.h"
#include "gbau_class.h"
#include "halt.h"
#include "floating_nodes.h"
#include "mat_class.h"
#include "mat_sparse.h"
#include "tmpdim_class.h"
#include "xbac_class.h"
#include "xbau_class.h"

namespace {

// The check of a finished pattern, its dump (complex zeros, as the AC
// matrices hold them) and the entry arrays cut to the entries made.
void finish_ac(sparse_matrix<double>& a, const char* context, int dump, const char* file,
               const input_registry* inputs) {
  sparse_finish(a, context, dump, file, inputs, true);
  sparse_cut(a);
}

// Control and x AC blocks: one row per function, every dependency an
// entry at its AC column; two dependencies of one function on the same
// column share one entry.
// What the pattern of one kind of AC block says: the routine its halts and
// checks name, the halt of a full pattern; with dump 1 the dump file.
struct block_pattern_text {
  const char* routine;
  const char* full;
  int dump;
  const char* file;
};

template <typename L, typename U>
void block_mat_1_ac(mat_class& m, sparse_matrix<double>& a, int capacity, const L& lib, const U& u,
                    const std::vector<int>& i_tmpl, std::vector<int>& jac_to,
                    const block_pattern_text& text) {
  const char* routine = text.routine;
  const std::string full = text.full;
  const int nrow = u.n_ttlf;
  sparse_size_limit(a, capacity, std::max(nrow, 1), std::max(m.sys_c.m.ncol, 1));
  sparse_begin(a, nrow, m.sys_c.m.ncol, routine);
  jac_to.assign(static_cast<size_t>(std::max(u.n_ttlfvar, 1)), -1);
  std::vector<int> stamp(static_cast<size_t>(std::max(m.sys_c.m.ncol, 1)), -1),
      made(stamp.size(), -1);
  int r = 0;
  for (int i = 0; i < u.n; i++) {
    const size_t ii = static_cast<size_t>(i);
    for (int j = 0; j < lib.n_func[i_tmpl[ii]]; j++, r++) {
      const size_t jj = static_cast<size_t>(j);
      for (size_t k = 0; k < u.var_kind[ii][jj].size(); k++) {
        const int code = u.var_kind[ii][jj][k];
        const int c = u.var_index[ii][jj][k] + m.offs_var_ac[code];
        const size_t slot = static_cast<size_t>(u.ip_fvar[ii][jj]) + k;
        const size_t cc = static_cast<size_t>(c);
        if (c >= 0 && c < m.sys_c.m.ncol && stamp[cc] == r) {
          jac_to[slot] = made[cc];
          continue;
        }
        const int e = sparse_add(a, r, c, 0.0, false, routine, full);
        stamp[cc] = r;
        made[cc] = e;
        jac_to[slot] = e;
      }
    }
  }
  finish_ac(a, (std::string(routine) + ": something wrong?").c_str(), text.dump, text.file,
            m.inputs);
}

// m_c of nnz entries and nrow rows, zero, with the elimination work space
// for it; the sizes are formed in 64 bits.
void allocate_m_c(mat_class& m, tmpdim_class* tmpdim, long long nnz, long long nrow) {
  const char* routine = "mat::set_mat_2_ac";
  sparse_matrix<std::complex<double>>& a = m.sys_c.m;
  a.mnz = capacity_int(routine, "nnz_m_c", std::max(nnz, 1LL));
  a.mrow = capacity_int(routine, "nrow_m_c", std::max({nrow, 1LL, (long long)a.ncol}));
  sparse_size(a, a.mnz, a.mrow, a.mrow);
  m.sys_c.rhs.assign(static_cast<size_t>(a.mrow), 0.0);
  sparse_begin(a, static_cast<int>(nrow), a.ncol, routine);
  m.sys_c.size_elimination(tmpdim->f_mnz_w, tmpdim->m_matttlop2, tmpdim->m_matttlop3);
}

void finish_m_c(mat_class& m, circuit_file* cf) {
  const sparse_matrix<std::complex<double>>& a = m.sys_c.m;
  if (a.nrow != a.ncol) {
    std::cout << "mat::set_mat_2_ac: system matrix is not square!" << '\n';
    std::cout << "  nrow_m_c = " << a.nrow << '\n';
    std::cout << "  ncol_m_c = " << a.ncol << '\n';
    std::cout << "  Halting..." << '\n';
    halt_run();
  }
  std::cout << "set_mat_2_ac: system matrix size is " << a.nrow << " x " << a.ncol << '\n';
  sparse_finish(a, "set_mat_2_ac: something wrong?", cf->flag_smat, "smat_c.dat", m.inputs);
}

void identity_map(std::vector<int>& map, int n, int offset) {
  map.resize(static_cast<size_t>(std::max(n, 1)));
  for (int k = 0; k < n; k++) map[static_cast<size_t>(k)] = offset + k;
}

// What element l's stamp ties (see element_ties).
void join_element(const ebac_class& ebac, const ebau_class& ebau, int l, int ref,
                  node_sets& by_rows, node_sets& by_columns) {
  const size_t ll = static_cast<size_t>(l);
  const int n_nd = ebau.n_nd;
  const auto valid = [n_nd](int k) { return k >= 0 && k < n_nd; };
  element_ties ties;
  if (ll < ebau.flag_gnd.size() && ebau.flag_gnd[ll] == 1) {
    ties.grounded = true;
    for (int node : ebau.nd[ll])
      if (valid(node)) ties.terminals.push_back(node);
    join_ties(ties, ref, by_rows, by_columns);
    return;
  }
  const int t = ebau.i_ebac[ll];
  for (int j = 0; j < ebac.n_func[t]; j++) {
    const size_t jj = static_cast<size_t>(j);
    const auto kind = ebau.var_kind[ll][jj];
    const auto index = ebau.var_index[ll][jj];
    if (ebac.is_kcl[ebac.func_base[t] + j] && !kind.empty() && jj < ebau.nd[ll].size() &&
        valid(ebau.nd[ll][jj]))
      ties.row_nodes.push_back(ebau.nd[ll][jj]);
    for (size_t k = 0; k < kind.size(); k++)
      if (kind[k] == IGL_NV_AC && valid(index[k])) ties.read_nodes.push_back(index[k]);
  }
  join_ties(ties, ref, by_rows, by_columns);
}

// The m_c row of node k's currents, -1 none.
int node_row(const mat_class& m, int node) {
  const int row = m.nd_to_ebce_c_row[static_cast<size_t>(node)];
  if (row < 0 || static_cast<size_t>(row) >= m.ebce_c_row_to_m_c.size()) return -1;
  const int m_row = m.ebce_c_row_to_m_c[static_cast<size_t>(row)];
  return m_row >= 0 && m_row < m.sys_c.m.nrow ? m_row : -1;
}

// Per node of an island of sets (not joined to the reference node), its
// island's number in group (at place at(node), -1 elsewhere), counted on
// from islands.
template <typename At>
void mark_islands(const mat_class& m, node_sets& sets, const std::vector<char>& touched, int ref,
                  At at, std::vector<int>& group, int& islands) {
  const int n_nd = static_cast<int>(touched.size());
  const int grounded = sets.root(ref);
  std::vector<int> island_of_root(touched.size(), -1);
  for (int node = 0; node < n_nd; node++) {
    if (node == ref || !touched[static_cast<size_t>(node)]) continue;
    const int r = sets.root(node);
    if (r == grounded) continue;
    const int place = at(node);
    if (place < 0) continue;
    int& island = island_of_root[static_cast<size_t>(r)];
    if (island < 0) island = islands++;
    if (group.empty()) group.assign(static_cast<size_t>(m.sys_c.m.nrow), -1);
    group[static_cast<size_t>(place)] = island;
  }
}

// The floating islands of the AC network, in either sense of join_element:
// the node rows of an island sum to zero, or its node columns do, whatever
// the frequency and values, and m_c is singular. Their rounding rarely
// leaves an exact 0 in complex arithmetic; the elimination is told of the
// rows and columns (per m_c row or column, its island, -1 none) and fails
// the island's last pivot as a zero one. A node that no terminal touches
// has a unit row of its own and floats on nothing.
void mark_floating_islands(mat_class& m, const ebac_class& ebac, const ebau_class& ebau, int ref) {
  std::vector<int>& rows = m.sys_c.elim.row_group;
  std::vector<int>& cols = m.sys_c.elim.col_group;
  rows.clear();
  cols.clear();
  const int n_nd = ebau.n_nd;
  if (ref < 0 || ref >= n_nd) return;
  node_sets by_rows(n_nd), by_columns(n_nd);
  std::vector<char> touched(static_cast<size_t>(n_nd), 0);
  for (int i = 0; i < ebau.n; i++) {
    for (int node : ebau.nd[static_cast<size_t>(i)])
      if (node >= 0 && node < n_nd) touched[static_cast<size_t>(node)] = 1;
    join_element(ebac, ebau, i, ref, by_rows, by_columns);
  }
  // A node whose row is a unit one (no element writes its currents) holds
  // its own voltage.
  for (int e : ebau.unit_ebce_c) {
    const int c = m.ebce_c.col[static_cast<size_t>(e)] - m.offs_var_ac[IGL_NV_AC];
    const int node = c >= ref ? c + 1 : c;
    if (node >= 0 && node < n_nd) by_rows.join(ref, node), by_columns.join(ref, node);
  }
  int islands = 0;
  mark_islands(
      m, by_rows, touched, ref, [&m](int node) { return node_row(m, node); }, rows, islands);
  const int offs = m.offs_var_ac[IGL_NV_AC];
  mark_islands(
      m, by_columns, touched, ref,
      [&m, ref, offs](int node) {
        const int c = offs + (node > ref ? node - 1 : node);
        return c >= 0 && c < m.sys_c.m.ncol ? c : -1;
      },
      cols, islands);
}

}  // namespace

void mat_class::ebce_mat_1_ac(tmpdim_class* tmpdim, ebac_class* ebac, ebau_class* ebau,
                              cct_class* cct, circuit_file* cf) {
  const char* routine = "ebce_mat_1_ac";
  const int ref = cct->ebau_ref_node;
  if (ref >= 0 && ref < static_cast<int>(ebau->val_nd.size()))
    ebau->val_nd[static_cast<size_t>(ref)] = 0.0;
  int n_aux_func = 0;
  for (int i = 0; i < ebau->n; i++) {
    const int t = ebau->i_ebac[static_cast<size_t>(i)];
    for (int j = 0; j < ebac->n_func[t]; j++)
      if (!ebac->is_kcl[ebac->func_base[t] + j]) n_aux_func++;
  }
  const int nrow = std::max(ebau->n_nd - 1, 0) + n_aux_func;
  sparse_matrix<double>& a = ebce_c;
  sparse_size_limit(a, tmpdim->mnz_ebce_ac, std::max(nrow, 1), std::max(sys_c.m.ncol, 1));
  sparse_begin(a, nrow, sys_c.m.ncol, routine);
  jac_to_ebce_c.assign(static_cast<size_t>(std::max(ebau->n_ttlfvar, 1)), -1);
  func_to_ebce_c_row.assign(static_cast<size_t>(std::max(ebau->n_ttlf, 1)), -1);
  nd_to_ebce_c_row.assign(static_cast<size_t>(std::max(ebau->n_nd, 1)), -1);
  ebau->unit_ebce_c.clear();
  const std::string full = "ebce_mat_1_ac: nnz_ebce_c is too large. Halting...\n";
  auto column = [&](int code, int number) {
    if (code == IGL_NV_AC && number > ref) number--;
    return number + offs_var_ac[code];
  };
  int next_row = 0;
  for (int i = 0; i < ebau->n; i++) {
    const size_t ii = static_cast<size_t>(i);
    const int t = ebau->i_ebac[ii];
    for (int j = 0; j < ebac->n_func[t]; j++) {
      const size_t jj = static_cast<size_t>(j);
      int r = -1;
      if (ebac->is_kcl[ebac->func_base[t] + j]) {
        const int node = ebau->nd[ii][jj];
        if (node == ref) continue;  // no row, no entries
        int& nr = nd_to_ebce_c_row[static_cast<size_t>(node)];
        if (nr == -1) nr = next_row++;
        r = nr;
      } else {
        r = next_row++;
      }
      func_to_ebce_c_row[static_cast<size_t>(ebau->ip_f[ii] + j)] = r;
      for (size_t k = 0; k < ebau->var_kind[ii][jj].size(); k++) {
        const int code = ebau->var_kind[ii][jj][k], number = ebau->var_index[ii][jj][k];
        if (code == IGL_NV_AC && number == ref) continue;
        const size_t slot = static_cast<size_t>(ebau->ip_fvar[ii][jj]) + k;
        jac_to_ebce_c[slot] = sparse_add(a, r, column(code, number), 0.0, true, routine, full);
      }
    }
  }
  // A node that no node function uses (its elements have no AC model, or
  // none touches it) gets a unit diagonal: its AC voltage is 0, and the
  // system stays solvable.
  for (int node = 0; node < ebau->n_nd; node++) {
    if (node == ref || nd_to_ebce_c_row[static_cast<size_t>(node)] != -1) continue;
    const int r = next_row++;
    nd_to_ebce_c_row[static_cast<size_t>(node)] = r;
    ebau->unit_ebce_c.push_back(
        sparse_add(a, r, column(IGL_NV_AC, node), 0.0, true, routine, full));
  }
  finish_ac(a, "ebce_mat_1_ac: something wrong?", cf->flag_ebce, "ebce1_c.dat", inputs);
}

void mat_class::gbce_mat_1_ac(tmpdim_class* tmpdim, gbac_class* gbac, gbau_class* gbau,
                              circuit_file* cf) {
  block_mat_1_ac(*this, gbce_c, tmpdim->mnz_gbce_ac, *gbac, *gbau, gbau->i_gbac, jac_to_gbce_c,
                 {"gbce_mat_1_ac", "gbce_mat_1_ac: nnz_gbce_c is too large. Halting...\n",
                  cf->flag_gbce, "gbce1_c.dat"});
}

void mat_class::xbce_mat_1_ac(tmpdim_class* tmpdim, xbac_class* xbac, xbau_class* xbau,
                              circuit_file* cf) {
  block_mat_1_ac(*this, xbce_c, tmpdim->mnz_xbce_ac, *xbac, *xbau, xbau->i_xbac, jac_to_xbce_c,
                 {"xbce_mat_1_ac", "xbce_mat_1_ac: nnz_xbce_c is too large. Halting...\n",
                  cf->flag_xbce, "xbce1_c.dat"});
}

void mat_class::set_mat_2_ac(tmpdim_class* tmpdim, ebau_class* ebau, gbau_class* gbau,
                             xbau_class* xbau, circuit_file* cf) {
  const bool e = ebau != nullptr && ebau->n > 0, g = gbau != nullptr && gbau->n > 0;
  const bool x = xbau != nullptr && xbau->n > 0;
  if (e || g) {
    const int ze = e ? ebce_c.nnz : 0, zg = g ? gbce_c.nnz : 0;
    const int re = e ? ebce_c.nrow : 0, rg = g ? gbce_c.nrow : 0;
    allocate_m_c(*this, tmpdim, static_cast<long long>(ze) + zg, static_cast<long long>(re) + rg);
    if (e) sparse_append_entries(sys_c.m, ebce_c, 0);
    if (g) sparse_append_entries(sys_c.m, gbce_c, re);
    finish_m_c(*this, cf);
    pntr_ebce_m_c = row_ebce_m_c = 0;
    pntr_gbce_m_c = ze;
    row_gbce_m_c = re;
    identity_map(ebce_c_to_m_c, ze, 0);
    identity_map(ebce_c_row_to_m_c, re, 0);
    identity_map(gbce_c_to_m_c, zg, ze);
    identity_map(gbce_c_row_to_m_c, rg, re);
    // The unit rows of unused nodes: one entry each, never touched by a
    // pass, so their value is set once here.
    if (e)
      for (int k : ebau->unit_ebce_c)
        sys_c.m.val[static_cast<size_t>(ebce_c_to_m_c[static_cast<size_t>(k)])] = 1.0;
  }
  if (x) {
    allocate_m_c(*this, tmpdim, xbce_c.nnz, xbce_c.nrow);
    sparse_append_entries(sys_c.m, xbce_c, 0);
    finish_m_c(*this, cf);
    pntr_xbce_m_c = row_xbce_m_c = 0;
    identity_map(xbce_c_to_m_c, xbce_c.nnz, 0);
    identity_map(xbce_c_row_to_m_c, xbce_c.nrow, 0);
  }
}

void set_mat_1_ac(tmpdim_class* tmpdim, ebac_class* ebac, gbac_class* gbac, xbac_class* xbac,
                  ebau_class* ebau, gbau_class* gbau, xbau_class* xbau, mat_class* mat,
                  cct_class* cct, circuit_file* cf) {
  mat->sys_c.m.ncol = mat->n_svec_ac;
  if (ebau->n > 0 && ebau->ac_built_e == 0) {
    mat->ebau_mat_1(ebac, ebau, cct, cf);
    mat->ebce_mat_1_ac(tmpdim, ebac, ebau, cct, cf);
    ebau->ac_built_e = 1;
  }
  if (gbau->n > 0 && gbau->ac_built_g == 0) {
    mat->gbau_mat_1(gbac, gbau, cf);
    mat->gbce_mat_1_ac(tmpdim, gbac, gbau, cf);
    gbau->ac_built_g = 1;
  }
  if (xbau->n > 0 && xbau->ac_built_x == 0) {
    mat->xbau_mat_1(xbac, xbau, cf);
    mat->xbce_mat_1_ac(tmpdim, xbac, xbau, cf);
    xbau->ac_built_x = 1;
  }
  if (mat->ac_mat_done == 0) {
    mat->set_mat_2_ac(tmpdim, ebau, gbau, xbau, cf);
    // m_c holds the electrical rows unless x instances have it to themselves.
    if (ebau->n > 0 && xbau->n == 0) mark_floating_islands(*mat, *ebac, *ebau, cct->ebau_ref_node);
    mat->ac_mat_done = 1;
  }
}
