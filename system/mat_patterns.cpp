// The element-equation patterns of the time-domain analyses: which ebce or
// gbce row receives each function's value and which entry each Jacobian
// dependency, per analysis, recorded in the bookkeeping arrays so that the
// element pass never searches the matrix.
//
// Rows are numbered in the order they are created, walking the instances
// and their functions in order. dc, trns and startup sum the KCL functions
// at one node into a node row; the steady state gives every KCL function a
// terminal-current row of its own and every local variable under d/dt a row
// right after it. A dependency on the reference node gets no entry.
#include <algorithm>
#include <iostream>
#include <optional>
#include <string>

#include "cct_class.h"
#include "circuit_file.h"
#include "ebes_class.h"
#include "ebeu_class.h"
#include "eelu_class.h"
#include "gbes_class.h"
#include "gbeu_class.h"
#include "halt.h"
#include "mat_class.h"
#include "mat_sparse.h"
#include "pivot_names.h"
#include "solve_class.h"
#include "tmpdim_class.h"

namespace {

enum class pattern { dc, trns, ssw, startup };

std::string too_large(const char* routine) {
  return std::string(routine) + ": nnz_ebce is too large. Halting...\n";
}

void fill(std::vector<int>& v, size_t n, int value) {
  std::fill(v.begin(), v.begin() + static_cast<long>(std::min(n, v.size())), value);
}

// One walk over the electrical instances building the pattern of one
// analysis into ebce, or, given a limit, counting the entries of the
// pattern without holding it (start-up counts the widest, the steady
// state's, so that its entry limit halts where the pattern would): a
// count writes the per-function and per-dependency tables as a build
// would, and no per-row table, which may be shorter than its rows.
class ebce_builder {
 public:
  ebce_builder(mat_class& m, ebes_class& ebes, ebeu_class& e, cct_class& cct, const char* routine,
               std::string report)
      : m_(m),
        b_(ebes),
        e_(e),
        ref_(cct.ebeu_ref_node),
        routine_(routine),
        report_(std::move(report)) {}

  // The entries of pattern p, counted within limit.
  int count(pattern p, int ncol, int limit) {
    limit_ = limit;
    run(p, ncol);
    return dry_->nnz();
  }

  void run(pattern p, int ncol) {
    const bool node_rows = p != pattern::ssw;
    int nrow = 0;
    for (int l = 0; l < e_.n; l++) {
      const int t = e_.i_ebes[static_cast<size_t>(l)];
      for (int k = 0; k < b_.n_func[t]; k++) {
        const int g = b_.func_base[t] + k;
        if (p == pattern::startup)
          nrow += (b_.func_startup[g] == 1 && b_.startup_extra[g] == 1) ? 1 : 0;
        else
          nrow += b_.is_gnrl[g];
      }
    }
    nrow += p == pattern::ssw ? e_.n_kcl + e_.n_ttllocv : e_.n_nd - 1;
    if (limit_ >= 0)
      dry_.emplace(nrow, ncol, limit_);
    else
      sparse_begin(m_.ebce, nrow, ncol, routine_);
    if (ref_ >= 0 && ref_ < static_cast<int>(e_.val_nd.size()))
      e_.val_nd[static_cast<size_t>(ref_)] = 0.0;
    const size_t nf = static_cast<size_t>(e_.n_ttlf), nd = static_cast<size_t>(e_.n_ttlfvar);
    fill(m_.jac_to_ebce, nd, -1);
    fill(m_.func_to_ebce_row, nf, -1);
    if (node_rows) fill(m_.nd_to_ebce_row, static_cast<size_t>(e_.n_nd), -1);
    if (p == pattern::trns || p == pattern::ssw) {
      fill(m_.func_locv, nf, -1);
      fill(m_.func_ddt, nf, 0);
      fill(m_.row_ddt_ebce, static_cast<size_t>(nrow), 0);
    }
    if (p == pattern::ssw) {
      // Every row starts neutral, so no row keeps what an earlier section
      // left (local-variable rows have neither type nor function).
      fill(m_.row_type_ebce, static_cast<size_t>(nrow), 0);
      fill(m_.row_func_ebce, static_cast<size_t>(nrow), -1);
      fill(m_.row_ddt_func_ebce, static_cast<size_t>(nrow), -1);
      fill(m_.row_locv_ssw, static_cast<size_t>(nrow), 0);
      if (!dry_) fill(m_.jac_to_ebce_locv, nd, -1);
    }
    next_row_ = 0;
    for (int l = 0; l < e_.n; l++) {
      const int t = e_.i_ebes[static_cast<size_t>(l)];
      for (int k = 0; k < b_.n_func[t]; k++) {
        switch (p) {
          case pattern::dc:
            dc_function(l, t, k);
            break;
          case pattern::trns:
            trns_function(l, t, k);
            break;
          case pattern::ssw:
            ssw_function(l, t, k);
            break;
          case pattern::startup:
            startup_function(l, t, k);
            break;
        }
      }
    }
    if (p == pattern::trns || p == pattern::ssw) kcl_ddt_pass();
  }

 private:
  mat_class& m_;
  ebes_class& b_;
  ebeu_class& e_;
  int ref_;
  const char* routine_;
  std::string report_;
  int next_row_ = 0;
  int limit_ = -1;                   // a count's entry limit; -1 builds
  std::optional<sparse_count> dry_;  // the count, when counting
  int scratch_ = 0;                  // what a count writes per row

  // Place r of a per-row table (of jac_to_ebce_locv: of a dependency); a
  // count writes them nowhere.
  int& at(std::vector<int>& v, int r) { return dry_ ? scratch_ : v[static_cast<size_t>(r)]; }

  int f_of(int l, int k) const { return e_.ip_f[static_cast<size_t>(l)] + k; }
  int d_of(int l, int k, int j) const {
    return e_.ip_fvar[static_cast<size_t>(l)][static_cast<size_t>(k)] + j;
  }
  int n_dep(int l, int k) const {
    return static_cast<int>(e_.var_kind[static_cast<size_t>(f_of(l, k))].size());
  }
  // Column of dependency j, -1 for the reference node.
  int col_of(int l, int k, int j) const {
    const size_t f = static_cast<size_t>(f_of(l, k)), jj = static_cast<size_t>(j);
    return m_.column_of(e_.var_kind[f][jj], e_.var_index[f][jj], ref_);
  }
  bool is_ddt(int l, int k, int j) const {
    return e_.var_ddt[static_cast<size_t>(f_of(l, k))][static_cast<size_t>(j)] == 1;
  }
  int add(int r, int c, bool reuse, double value = 0.0) {
    if (dry_) return dry_->add(r, c, reuse, routine_, report_);
    return sparse_add(m_.ebce, r, c, value, reuse, routine_, report_);
  }
  // Whether a dependency of function k before j lies on column c.
  bool named_before(int l, int k, int j, int c, bool with_ddt) const {
    for (int i = 0; i < j; i++)
      if ((with_ddt || !is_ddt(l, k, i)) && col_of(l, k, i) == c) return true;
    return false;
  }
  // The entry of dependency j of function k, at column c of row r, a row
  // of the function's own. Two dependencies on one branch current are two
  // keywords naming one element: the stamps add into one entry, as they do
  // where rows are shared. An entry given twice otherwise halts in the
  // matrix routine, which knows no element: two dependencies on one node
  // are two terminals of instance l on that node.
  int own_entry(int l, int k, int j, int r, int c, bool with_ddt) {
    const bool again = named_before(l, k, j, c, with_ddt);
    const bool branch =
        e_.var_kind[static_cast<size_t>(f_of(l, k))][static_cast<size_t>(j)] == IGL_EAUX;
    if (again && !branch) note_twice(l);
    return add(r, c, again && branch);
  }
  void note_twice(int l) {
    const naming_records* names = variable_names_scope::current();
    std::string name;
    if (names != nullptr && names->eelu != nullptr && l >= 0 &&
        static_cast<size_t>(l) < e_.i_eelu.size()) {
      const int x = e_.i_eelu[static_cast<size_t>(l)];
      if (x >= 0 && static_cast<size_t>(x) < names->eelu->name.size())
        name = names->eelu->name[static_cast<size_t>(x)];
    }
    set_halt_note("  " + (name.empty() ? std::string("an eelement") : "eelement " + name) +
                  " has two terminals on one node: its equation names that node twice");
  }
  int new_row() { return next_row_++; }
  // The node row of node, created on first use; -1 for the reference node.
  int node_row(int node, bool typed) {
    if (node == ref_) return -1;
    int& r = m_.nd_to_ebce_row[static_cast<size_t>(node)];
    if (r < 0) {
      r = new_row();
      if (typed) set_row(r, 1, -1);
    }
    return r;
  }
  void set_row(int r, int type, int func) {
    at(m_.row_type_ebce, r) = type;
    at(m_.row_func_ebce, r) = func;
    at(m_.row_ddt_func_ebce, r) = -1;
  }
  // Entries of every dependency of function k on row r (d/dt terms kept or
  // not), recorded in jac_to_ebce.
  void all_deps(int l, int k, int r, bool with_ddt, bool reuse) {
    for (int j = 0; j < n_dep(l, k); j++) {
      if (!with_ddt && is_ddt(l, k, j)) continue;
      const int c = col_of(l, k, j);
      if (c < 0) continue;
      m_.jac_to_ebce[static_cast<size_t>(d_of(l, k, j))] =
          reuse ? add(r, c, true) : own_entry(l, k, j, r, c, with_ddt);
    }
  }
  int node_of(int l, int slot_in_template) const {
    return e_.nd[static_cast<size_t>(l)][static_cast<size_t>(slot_in_template)];
  }

  void dc_function(int l, int t, int k) {
    const int g = b_.func_base[t] + k, f = f_of(l, k);
    if (b_.is_kcl[g] == 1) {
      m_.func_nd[static_cast<size_t>(f)] = e_.ip_nd1d[static_cast<size_t>(l)] + k;
      const int r = node_row(node_of(l, k), false);
      if (r < 0) return;
      m_.func_to_ebce_row[static_cast<size_t>(f)] = r;
      all_deps(l, k, r, false, true);
    } else if (b_.is_gnrl[g] == 1) {
      const int r = new_row();
      m_.func_to_ebce_row[static_cast<size_t>(f)] = r;
      all_deps(l, k, r, false, true);
    }
  }

  // A general equation of trns and ssw: its own row with every dependency,
  // the d/dt term marked.
  void general_with_ddt(int l, int k, int f) {
    const int r = new_row();
    const size_t ff = static_cast<size_t>(f);
    m_.func_to_ebce_row[ff] = r;
    set_row(r, 2, f);
    m_.func_ebeu[ff] = l;
    m_.func_no[ff] = k;
    for (int j = 0; j < n_dep(l, k); j++) {
      const int c = col_of(l, k, j);
      if (c < 0) continue;
      const int entry = add(r, c, true);
      m_.jac_to_ebce[static_cast<size_t>(d_of(l, k, j))] = entry;
      if (is_ddt(l, k, j)) {
        at(m_.row_ddt_ebce, r) = 1;
        m_.func_ddt_col[ff] = c;
        m_.func_ddt[ff] = 1;
        at(m_.row_ddt_func_ebce, r) = f;
        at(m_.row_ddt_pntr_ebce, r) = entry;
      }
    }
  }

  void trns_function(int l, int t, int k) {
    const int g = b_.func_base[t] + k, f = f_of(l, k);
    const size_t ff = static_cast<size_t>(f);
    if (b_.is_kcl[g] == 1) {
      m_.func_nd[ff] = e_.ip_nd1d[static_cast<size_t>(l)] + k;
      const int r = node_row(node_of(l, k), true);
      if (r < 0) return;
      m_.func_to_ebce_row[ff] = r;
      m_.func_ddt[ff] = b_.has_ddt[g];
      all_deps(l, k, r, false, true);
      if (b_.has_ddt[g] == 1) {
        m_.func_locv[ff] = e_.ip_locv1d[static_cast<size_t>(l)] + b_.ddt_varnumber[g];
        // The defining local-variable function adds into the node row.
        const int k_def = b_.kcl_locv_func[g];
        m_.func_to_ebce_row[static_cast<size_t>(f_of(l, k_def))] = r;
        all_deps(l, k_def, r, true, true);
      }
    } else if (b_.is_gnrl[g] == 1) {
      general_with_ddt(l, k, f);
    }
  }

  void ssw_function(int l, int t, int k) {
    const int g = b_.func_base[t] + k, f = f_of(l, k);
    const size_t ff = static_cast<size_t>(f), ll = static_cast<size_t>(l);
    if (b_.is_locv_eq[g] == 1) {
      m_.func_ebeu[ff] = l;
      m_.func_no[ff] = k;
    } else if (b_.is_kcl[g] == 1) {
      const int r = new_row();
      const int slot = e_.ip_nd1d[ll] + k;
      m_.func_nd[ff] = slot;
      m_.func_to_ebce_row[ff] = r;
      set_row(r, 1, -1);
      at(m_.row_locv_ssw, r) = 0;
      m_.func_ddt[ff] = b_.has_ddt[g];
      const int cur = e_.kcl_index[static_cast<size_t>(slot)];
      if (cur == -1) halt_run("ebce_mat_1_ssw: pntr1 = -1? Halting\n");
      add(r, m_.offs_ndcur + cur, false, 1.0);
      int d_ddt = -1;
      for (int j = 0; j < n_dep(l, k); j++) {
        if (is_ddt(l, k, j)) {
          d_ddt = d_of(l, k, j);
          continue;
        }
        const int c = col_of(l, k, j);
        if (c < 0) continue;
        m_.jac_to_ebce[static_cast<size_t>(d_of(l, k, j))] = own_entry(l, k, j, r, c, false);
      }
      if (b_.has_ddt[g] == 1 && d_ddt >= 0) {
        const int v = e_.ip_locv1d[ll] + b_.ddt_varnumber[g];
        at(m_.row_locv_ssw, r) = 1;
        at(m_.row_locv_ebce, r) = v;
        m_.func_locv[ff] = v;
        m_.jac_to_ebce[static_cast<size_t>(d_ddt)] = add(r, m_.offs_locv + v, false);
        const int r2 = new_row();
        at(m_.row_ddt_func_ebce, r2) = -1;
        at(m_.row_locv_ssw, r2) = 0;
        const int e_locv = add(r2, m_.offs_locv + v, false);
        at(m_.jac_to_ebce_locv, d_ddt) = e_locv;
        const int k_def = b_.kcl_locv_func[g];
        m_.func_to_ebce_row[static_cast<size_t>(f_of(l, k_def))] = r2;
        all_deps(l, k_def, r2, true, false);
      }
    } else if (b_.is_gnrl[g] == 1) {
      general_with_ddt(l, k, f);
    }
  }

  void startup_function(int l, int t, int k) {
    const int g = b_.func_base[t] + k, f = f_of(l, k);
    if (b_.func_startup[g] != 1) return;
    if (b_.startup_kcl[g] == 1) {
      const int node = b_.startup_index[g];
      m_.func_nd[static_cast<size_t>(f)] = e_.ip_nd1d[static_cast<size_t>(l)] + node;
      const int r = node_row(node_of(l, node), false);
      if (r < 0) return;
      m_.func_to_ebce_row[static_cast<size_t>(f)] = r;
      all_deps(l, k, r, true, true);
    } else if (b_.startup_extra[g] == 1) {
      const int r = new_row();
      m_.func_to_ebce_row[static_cast<size_t>(f)] = r;
      all_deps(l, k, r, true, true);
    }
  }

  // func_ddt and func_locv of every KCL function, at the reference node too.
  void kcl_ddt_pass() {
    for (int l = 0; l < e_.n; l++) {
      const int t = e_.i_ebes[static_cast<size_t>(l)];
      for (int k = 0; k < b_.n_func[t]; k++) {
        const int g = b_.func_base[t] + k;
        if (b_.is_kcl[g] != 1) continue;
        const size_t ff = static_cast<size_t>(f_of(l, k));
        m_.func_ddt[ff] = b_.has_ddt[g];
        if (b_.has_ddt[g] == 1)
          m_.func_locv[ff] = e_.ip_locv1d[static_cast<size_t>(l)] + b_.ddt_varnumber[g];
      }
    }
  }
};

void build_ebce(mat_class& m, ebes_class* ebes, ebeu_class* ebeu, cct_class* cct, circuit_file* cf,
                pattern p, const char* routine, const char* file_name) {
  ebce_builder(m, *ebes, *ebeu, *cct, routine, too_large(routine)).run(p, m.n_svec);
  sparse_finish(m.ebce, (std::string(routine) + ": something wrong?").c_str(), cf->flag_ebce,
                file_name, m.inputs);
}

// Instance code and number of a control dependency (code 6: the instance's
// variable; 7: its auxiliary).
int control_number(const gbeu_class& g, int l, int code, int k, const char* routine) {
  const size_t ll = static_cast<size_t>(l);
  if (code == IGL_VR) return g.vr[ll][static_cast<size_t>(k)];
  if (code == IGL_GAUX) return g.ip_aux1d[ll] + k;
  std::cout << routine << ": var_flag not identified." << '\n';
  std::cout << "   var_flag = " << code << '\n';
  std::cout << "   Halting..." << '\n';
  halt_run();
}

}  // namespace

void mat_class::ebce_mat_1_allocate(tmpdim_class* tmpdim, ebes_class* ebes, ebeu_class* ebeu,
                                    cct_class* cct) {
  const char* routine = "mat_class::ebce_mat_1_allocate";
  int n_gnrl = 0, n_extra = 0;
  for (int l = 0; l < ebeu->n; l++) {
    const int t = ebeu->i_ebes[static_cast<size_t>(l)];
    for (int k = 0; k < ebes->n_func[t]; k++) {
      const int g = ebes->func_base[t] + k;
      n_gnrl += ebes->is_gnrl[g];
      n_extra += (ebes->func_startup[g] == 1 && ebes->startup_extra[g] == 1) ? 1 : 0;
    }
  }
  mrow_ebce_ssw = capacity_int(routine, "mrow_ebce",
                               static_cast<long long>(ebeu->n_kcl) + ebeu->n_ttllocv + n_gnrl);
  // The rows of dc and trns: node rows, then general equations; startup
  // has its extra equations in their place.
  const long long node_rows = std::max(ebeu->n_nd - 1, 0);
  ebce.mrow = capacity_int(routine, "mrow_ebce", node_rows + n_gnrl);
  mrow_ebce_startup = capacity_int(routine, "mrow_ebce", node_rows + n_extra);
  ebce.mcol = n_svec_max;
  const size_t nf = static_cast<size_t>(ebeu->n_ttlf), nd = static_cast<size_t>(ebeu->n_ttlfvar);
  jac_to_ebce.assign(nd, -1);
  jac_to_ebce_locv.clear();
  for (std::vector<int>* v :
       {&func_to_ebce_row, &func_nd, &func_ddt, &func_ddt_col, &func_locv, &func_ebeu, &func_no})
    v->assign(nf, -1);
  for (std::vector<int>* v : {&row_type_ebce, &row_func_ebce, &row_ddt_ebce, &row_ddt_pntr_ebce,
                              &row_ddt_func_ebce, &row_locv_ssw, &row_locv_ebce, &ebce_row_to_m})
    v->assign(static_cast<size_t>(ebce.mrow), 0);
  nd_to_ebce_row.assign(static_cast<size_t>(std::max(ebeu->n_nd, 0)), -1);
  const int widest =
      ebce_builder(*this, *ebes, *ebeu, *cct, routine,
                   "mat_class::ebce_mat_1_allocate:\n  nnz_ebce is too large. Halting...\n")
          .count(pattern::ssw, n_svec_ssw, tmpdim->mnz_ebce);
  sparse_size_limit(ebce, widest, ebce.mrow, ebce.mcol);
  ebce_to_m.clear();
}

void mat_class::gbce_mat_1_allocate(tmpdim_class* tmpdim, gbes_class* gbes, gbeu_class* gbeu) {
  const char* routine = "mat_class::gbce_mat_1_allocate";
  gbce.mrow = gbeu->n_ttlf;
  gbce.mcol = n_svec_max;
  jac_to_gbce.assign(static_cast<size_t>(gbeu->n_ttlfvar), -1);
  for (std::vector<int>* v : {&row_ddt_gbce, &row_ddt_col_gbce, &row_ddt_pntr_gbce, &row_gbeu_gbce,
                              &row_func_gbce, &gbce_row_to_m})
    v->assign(static_cast<size_t>(gbce.mrow), 0);
  // The widest pattern (the steady state's columns) counted, not held: one
  // entry per (row, column), its limit the capacity.
  sparse_count widest(gbce.mrow, n_svec_ssw, tmpdim->mnz_gbce);
  const std::string report =
      "mat_class::gbce_mat_1_allocate:\n  nnz_gbce is too large. Halting...\n";
  int row = 0;
  for (int l = 0; l < gbeu->n; l++) {
    const int t = gbeu->i_gbes[static_cast<size_t>(l)];
    for (int k = 0; k < gbes->n_func[t]; k++, row++) {
      const int base = gbes->fvar_start[t][k];
      for (int j = 0; j < gbes->n_fvar[gbes->func_base[t] + k]; j++) {
        const int code = gbes->var_flag[base + j];
        const int c =
            control_number(*gbeu, l, code, gbes->var_number[base + j], "mat_class::gbce_mat_1") +
            offs_var[code];
        widest.add(row, c, true, routine, report);
      }
    }
  }
  sparse_size_limit(gbce, widest.nnz(), gbce.mrow, gbce.mcol);
  gbce_to_m.clear();
}

void mat_class::ebce_mat_1_dc(ebes_class* ebes, ebeu_class* ebeu, cct_class* cct,
                              circuit_file* cf) {
  build_ebce(*this, ebes, ebeu, cct, cf, pattern::dc, "ebce_mat_1_dc", "ebce1_dc.dat");
}

void mat_class::ebce_mat_1_trns(ebes_class* ebes, ebeu_class* ebeu, cct_class* cct,
                                circuit_file* cf) {
  build_ebce(*this, ebes, ebeu, cct, cf, pattern::trns, "ebce_mat_1_trns", "ebce1_trns.dat");
}

void mat_class::ebce_mat_1_ssw(ebes_class* ebes, ebeu_class* ebeu, cct_class* cct,
                               circuit_file* cf) {
  build_ebce(*this, ebes, ebeu, cct, cf, pattern::ssw, "ebce_mat_1_ssw", "ebce1_ssw.dat");
}

void mat_class::ebce_mat_1_startup(ebes_class* ebes, ebeu_class* ebeu, cct_class* cct,
                                   circuit_file* cf) {
  build_ebce(*this, ebes, ebeu, cct, cf, pattern::startup, "ebce_mat_1_startup", "ebce1_strt.dat");
}

void mat_class::gbce_mat_1(gbes_class* gbes, gbeu_class* gbeu, solve_class* solve,
                           circuit_file* cf) {
  const char* routine = "gbce_mat_1";
  // First walk: the rows' instance, function and d/dt column.
  int f = 0;
  for (int l = 0; l < gbeu->n; l++) {
    const int t = gbeu->i_gbes[static_cast<size_t>(l)];
    for (int k = 0; k < gbes->n_func[t]; k++, f++) {
      const size_t ff = static_cast<size_t>(f);
      row_ddt_gbce[ff] = 0;
      row_gbeu_gbce[ff] = l;
      row_func_gbce[ff] = k;
      const int base = gbes->fvar_start[t][k];
      for (int j = 0; j < gbes->n_fvar[gbes->func_base[t] + k]; j++) {
        const int code = gbes->var_flag[base + j];
        const int number =
            control_number(*gbeu, l, code, gbes->var_number[base + j], "mat_class::gbce_mat_1");
        if (gbes->l_ddt[base + j] == 1) {
          row_ddt_gbce[ff] = 1;
          row_ddt_col_gbce[ff] = number + offs_var[code];
        }
      }
    }
  }
  sparse_begin(gbce, f, n_svec, routine);
  std::fill(jac_to_gbce.begin(), jac_to_gbce.end(), -1);
  const std::string report = "gbce_mat_1: nnz_gbce is too large. Halting...\n";
  const bool keep_ddt = solve->dc != 1;
  int row = 0;
  for (int l = 0; l < gbeu->n; l++) {
    const size_t ll = static_cast<size_t>(l);
    const int t = gbeu->i_gbes[ll];
    for (int k = 0; k < gbes->n_func[t]; k++, row++) {
      const size_t kk = static_cast<size_t>(k);
      const int base = gbes->fvar_start[t][k];
      for (size_t j = 0; j < gbeu->var_kind[ll][kk].size(); j++) {
        const bool ddt = gbes->l_ddt[base + static_cast<int>(j)] == 1;
        if (ddt && !keep_ddt) continue;
        const int code = gbeu->var_kind[ll][kk][j];
        const int c = gbeu->var_index[ll][kk][j] + offs_var[code];
        const int entry = sparse_add(gbce, row, c, 0.0, true, routine, report);
        jac_to_gbce[static_cast<size_t>(gbeu->ip_fvar[ll][kk] + static_cast<int>(j))] = entry;
        if (ddt) row_ddt_pntr_gbce[static_cast<size_t>(row)] = entry;
      }
    }
  }
  sparse_finish(gbce, "gbce_mat_1: something wrong?", cf->flag_gbce, "gbce1.dat", inputs);
}
