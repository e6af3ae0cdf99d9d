// Resolving the electrical passes of a section once, and the per-instance
// steps the passes take from the table.
#include "pass_table.h"

#include <memory>

#include "ebe_models.h"
#include "ebes1_class.h"
#include "ebes_class.h"
#include "ebeu_class.h"
#include "element_pass.h"
#include "enum1.h"
#include "mat_class.h"
#include "trns_terms.h"

namespace {

// An empty array is represented by a null start, which at() and bind() carry through.
template <typename T>
T* start(std::vector<T>& v) {
  return v.empty() ? nullptr : v.data();
}
// Keeps a null start null whatever the offset, so no arithmetic is done on a null pointer.
template <typename T>
T* at(T* p, int k) {
  return p == nullptr ? nullptr : p + k;
}

// Difference quotient of a local variable (its KCL function f, terminal
// slot nd), as the KCL row and the node current take it.
double locv_quotient(const ddt_formula& d, const ebeu_class* e, int f, int v, int nd) {
  // node_currents stores function value plus quotient, so taking the old function value from the
  // old node current leaves the previous step's quotient: 5 less 2 gives 3. Only the trz formula
  // is given it; the others get 0.
  const double prev = d.kind == ddt_formula::trz ? e->cur_nd_hist1[nd] - e->f1d_hist1[f] : 0.0;
  return d.quotient(e->locv1d[v], e->locv1d_hist1[v], e->locv1d_hist2[v], prev);
}

}  // namespace

// Walks every function of every instance and records where its value and derivatives go. The
// derivative operations keep pointers into the tables of jac, so those tables must stay in place
// as long as this table is used.
ebe_pass_table::ebe_pass_table(ebes_class* ebes, ebes1_class* jac, ebeu_class* e, mat_class* mat)
    : ebes_(ebes), jac_(jac), ebeu_(e), n_(e->n) {
  const size_t n = static_cast<size_t>(n_);
  calls_.resize(n);
  // Instance i owns the operations from at[i] up to at[i + 1]; equal ends mean it has none.
  rhs_at_.assign(n + 1, 0);
  val_at_.assign(n + 1, 0);
  cur_at_.assign(n + 1, 0);
  auto entry = [mat](int x) { return mat->ebce_to_m[x]; };
  for (int i = 0; i < n_; i++) {
    const int t = e->i_ebes[i];
    call_entry& c = calls_[i];
    c.t = t;
    c.iprm = e->ip_iprm1d[i];
    c.sprm = e->ip_sprm1d[i];
    c.rprm = e->ip_rprm1d[i];
    c.nd = e->ip_nd1d[i];
    c.in = e->ip_in1d[i];
    c.ib = e->ip_ib1d[i];
    c.aux = e->ip_aux1d[i];
    c.vr = e->ip_vr1d[i];
    c.xvr = e->ip_xvr1d[i];
    c.locv = e->ip_locv1d[i];
    c.dgtl = e->ip_dgtl1d[i];
    c.f = e->ip_f[i];
    c.args = {};
    const ebes1_class* tj = &jac[t];
    // Dependency records of a template lie function after function, so r must move on by n_dep on
    // every path through the loop, skipped functions included.
    int r = ebes->fvar_base[t];  // running dependency record
    for (int j = 0; j < ebes->n_func[t]; j++) {
      const int g = ebes->func_base[t] + j, f = e->ip_f[i] + j;
      const int n_dep = ebes->n_fvar[g];
      const bool kcl = ebes->is_kcl[g] != 0, gnrl = ebes->is_gnrl[g] != 0;
      const int row = mat->func_to_ebce_row[f];
      // Recorded before the row test, so a KCL function without a matrix row still gives its node
      // current.
      if (kcl) cur_.push_back({f, mat->func_nd[f], mat->func_ddt[f] ? mat->func_locv[f] : -1});
      // The entries the transient Jacobian pass clears first.
      auto clear_function = [&](int k) {
        for (int m = 0; m < ebes->n_fvar[ebes->func_base[t] + k]; m++) {
          const int x = mat->jac_to_ebce[e->ip_fvar[i][k] + m];
          if (x != -1) trns_entries_.push_back(entry(x));
        }
      };
      if (kcl && row != -1) {
        // Instances that meet at a node list the same row again, which is harmless because
        // clearing is repeatable.
        kcl_rows_.push_back(mat->ebce_row_to_m[row]);
        for (int k = 0; k < n_dep; k++) {
          // A d/dt dependency has its contributions scattered through the function that defines
          // the local variable, so that function's entries are the ones to clear.
          if (ebes->l_ddt[r + k]) {
            clear_function(ebes->kcl_locv_func[g]);
            continue;
          }
          const int x = mat->jac_to_ebce[e->ip_fvar[i][j] + k];
          if (x != -1) trns_entries_.push_back(entry(x));
        }
      } else if (gnrl) {
        clear_function(j);
      }
      // Without a row there is nothing to scatter, but the dependency records still have to be
      // stepped over.
      if ((!kcl && !gnrl) || row == -1) {
        r += n_dep;
        continue;
      }
      const int m_row = mat->ebce_row_to_m[row];
      if (kcl)
        rhs_.push_back(
            {m_row, f, mat->func_ddt[f] ? mat->func_locv[f] : -1, mat->func_nd[f], false});
      else
        rhs_.push_back({m_row, f, -1, 0, true});
      for (int k = 0; k < n_dep; k++) {
        const int rk = r + k;
        if (ebes->l_ddt[rk]) {
          if (!kcl) continue;  // the integration terms give it
          // The defining local-variable function's dependencies lie in
          // this node row, scaled by the coefficient of the present value.
          const int k_def = ebes->kcl_locv_func[g];
          // Finds the defining function's first record by adding up the dependencies of the
          // functions before it: with counts 2 and 3 ahead of it, it starts 5 records after the
          // base.
          int r_def = ebes->fvar_base[t];
          for (int q = 0; q < k_def; q++) r_def += ebes->n_fvar[ebes->func_base[t] + q];
          for (int m = 0; m < ebes->n_fvar[ebes->func_base[t] + k_def]; m++) {
            const int x = mat->jac_to_ebce[e->ip_fvar[i][k_def] + m];
            double** table = ebe_derivative_table(tj, ebes->var_flag[r_def + m]);
            if (x == -1 || table == nullptr) continue;
            // Stores the address of the derivative, not its value: the number is read at scatter
            // time, after the model call has filled it in.
            val_.push_back({entry(x), &table[k_def][ebes->var_number[r_def + m]], true, false});
          }
          continue;
        }
        const int x = mat->jac_to_ebce[e->ip_fvar[i][j] + k];
        double** table = ebe_derivative_table(tj, ebes->var_flag[rk]);
        if (x == -1 || table == nullptr) continue;
        // The last flag marks a general equation's entry, which scatter_trns_jac adds only when
        // gnrl_jac is set.
        val_.push_back({entry(x), &table[j][ebes->var_number[rk]], false, !kcl});
      }
      r += n_dep;
    }
    // Closes the ranges of instance i, which are also the starts of instance i + 1.
    rhs_at_[i + 1] = static_cast<int>(rhs_.size());
    val_at_[i + 1] = static_cast<int>(val_.size());
    cur_at_[i + 1] = static_cast<int>(cur_.size());
  }
}

// Compares addresses and the instance count only. A structure changed in place under the same
// records is not noticed here, so the table must be dropped when that happens.
bool ebe_pass_table::fits(const ebes_class* ebes, const ebes1_class* jac,
                          const ebeu_class* ebeu) const {
  return ebes == ebes_ && jac == jac_ && ebeu == ebeu_ && ebeu->n == n_;
}

bool ebe_pass_table::slices::operator==(const slices& o) const {
  return iprm == o.iprm && sprm == o.sprm && rprm == o.rprm && nd == o.nd && in == o.in &&
         ib == o.ib && aux == o.aux && vr == o.vr && xvr == o.xvr && locv == o.locv &&
         dgtl == o.dgtl && f == o.f;
}

void ebe_pass_table::bind(ebeu_class* e) {
  const slices a = {start(e->iprm1d),     e->sprm1d.size() ? e->sprm1d.data() : nullptr,
                    start(e->rprm1d),     start(e->val_nd1d),
                    start(e->val_in1d),   start(e->val_ib1d),
                    start(e->aux1d),      start(e->val_vr1d),
                    start(e->val_xvr1d),  start(e->locv1d),
                    start(e->val_dgtl1d), start(e->f)};
  // Slices depend only on the array starts and fixed offsets, so unmoved arrays need no work. A
  // resize that moves any one array sets all the slices again.
  if (is_bound_ && bound_ == a) return;
  is_bound_ = true;
  bound_ = a;
  for (call_entry& c : calls_)
    c.args = {at(a.iprm, c.iprm), at(a.sprm, c.sprm), at(a.rprm, c.rprm), at(a.nd, c.nd),
              at(a.in, c.in),     at(a.ib, c.ib),     at(a.aux, c.aux),   at(a.vr, c.vr),
              at(a.xvr, c.xvr),   at(a.locv, c.locv), at(a.dgtl, c.dgtl), at(a.f, c.f)};
}

// Needs bind first, since the slices are null until then. Derivatives land in jac[c.t], which
// instances of one template share, so scatter_trns_jac for instance i must run before the next
// instance of that template is called.
void ebe_pass_table::call(int i, const pass_scratch& s, ebes1_class* jac, flags_class* flags,
                          dp_class* dp, math_cnst_class* math_cnst) const {
  const call_entry& c = calls_[i];
  const slices& a = c.args;
  // Through the dispatcher: a run folder's own model program may bring its
  // own.
  get_ebe(c.t, i, a.iprm, a.sprm, a.rprm, s.stparm, s.igparm, a.nd, a.in, a.ib, a.aux, a.vr, a.xvr,
          s.auxs, a.locv, s.v_new, s.aux_new, s.auxs_new, a.dgtl, a.f, &jac[c.t], flags, dp,
          math_cnst);
}

void ebe_pass_table::clear_kcl_rhs(mat_class* mat) const {
  double* rhs = mat->sys.rhs.data();
  for (int row : kcl_rows_) rhs[row] = 0.0;
}

// The scatters add into these rows and entries, so this has to come before the first instance of a
// pass; otherwise values of the last pass would remain in the sums.
void ebe_pass_table::clear_trns_entries(mat_class* mat) const {
  clear_kcl_rhs(mat);
  double* val = mat->sys.m.val.data();
  for (int x : trns_entries_) val[x] = 0.0;
}

// Reads the function values from the instance array, so the model call of instance i must come
// first.
void ebe_pass_table::scatter_rhs(int i, const ddt_formula& d, const ebeu_class* e,
                                 mat_class* mat) const {
  double* rhs_m = mat->sys.rhs.data();
  const double* f = e->f.data();
  for (int k = rhs_at_[i]; k < rhs_at_[i + 1]; k++) {
    const rhs_op& o = rhs_[k];
    double& rhs = rhs_m[o.row];
    // A general equation has its row to itself and overwrites it, so that row needs no clearing; a
    // KCL row sums over the instances at its node.
    if (o.assign) {
      rhs = f[o.f];
      continue;
    }
    rhs += f[o.f];
    if (o.locv >= 0) rhs += locv_quotient(d, e, o.f, o.locv, o.nd);
  }
}

void ebe_pass_table::scatter_trns_jac(int i, const ddt_formula& d, bool gnrl_jac,
                                      mat_class* mat) const {
  double* val = mat->sys.m.val.data();
  for (int k = val_at_[i]; k < val_at_[i + 1]; k++) {
    const val_op& o = val_[k];
    // The local variable enters the row as its quotient, whose slope in the present value is c0:
    // with c0 = 1000, a derivative of 0.002 adds 2. These operations come from KCL rows only, so
    // gnrl_jac does not affect them.
    if (o.scaled)
      val[o.entry] += d.c0 * *o.src;
    else if (gnrl_jac || !o.gnrl)
      val[o.entry] += *o.src;
  }
}

void ebe_pass_table::node_currents(int i, const ddt_formula& d, ebeu_class* e) const {
  for (int k = cur_at_[i]; k < cur_at_[i + 1]; k++) {
    const cur_op& o = cur_[k];
    double c = e->f[o.f];
    if (o.locv >= 0) c += locv_quotient(d, e, o.f, o.locv, o.nd);
    // Assigned, not added: the slot belongs to one terminal of one instance.
    e->cur_nd[o.nd] = c;
  }
}

// The matrix record owns the table, so the reference holds until the table is replaced here or
// dropped with the structure.
ebe_pass_table& ebe_passes(ebes_class* ebes, ebes1_class* jac, ebeu_class* ebeu, mat_class* mat) {
  auto* table = static_cast<ebe_pass_table*>(mat->pass_tables.get());
  if (table == nullptr || !table->fits(ebes, jac, ebeu)) {
    auto fresh = std::make_shared<ebe_pass_table>(ebes, jac, ebeu, mat);
    // Taken before the move, and still valid after it, because moving the shared pointer leaves
    // the table where it is.
    table = fresh.get();
    mat->pass_tables = std::move(fresh);
  }
  return *table;
}
