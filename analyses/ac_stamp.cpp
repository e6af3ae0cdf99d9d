// The resolved electrical AC pass: its model calls and its one walk, and
// how the section's stamps keep it.
#include "ac_stamp.h"

#include <utility>

#include "ac_analysis.h"
#include "cct_class.h"
#include "ebau_class.h"
#include "ebeu_class.h"
#include "element_pass.h"
#include "enum1.h"
#include "mat_class.h"
#include "model_forms.h"

namespace {

// The terminal currents of an AC instance: the values of its node
// functions, in the slots [o, end) its stamp lists.
template <typename Op>
void ebce_mat_3b_ac(const Op* o, const Op* end, ebau_class* ebau) {
  std::complex<double>* cur = ebau->cur_nd.data();
  const std::complex<double>* f = ebau->f.data();
  // The slots were fixed by begin_instance from the KCL functions, so this must run after the
  // model, or carried_current, has written f.
  for (; o != end; ++o) cur[o->nd] = f[o->f];
}

}  // namespace

// Equality is by address and count; the contents of the records are not compared.
bool ac_stamp::key::operator==(const key& o) const {
  for (int k = 0; k < 8; k++)
    if (records[k] != o.records[k]) return false;
  return n_ac == o.n_ac && n_dc == o.n_dc && n_map == o.n_map;
}

// The map's data pointer and size are in the key beside the mat_class itself, so a map that was
// reallocated or resized inside the same object makes the stamp unfit.
ac_stamp::key ac_stamp::key_of(const ac_records& r) {
  const mat_class* m = r.mat;
  return {{r.ebac, r.ebac1, r.ebau, r.ebes, r.ebes1, r.ebeu, m, m->jac_to_ebce_c.data()},
          r.ebau->n,
          r.ebeu->n,
          m->jac_to_ebce_c.size()};
}

ac_stamp::ac_stamp(const ac_records& r) : key_(key_of(r)) {
  calls_.reserve(static_cast<size_t>(r.ebau->n));
  twins_.reserve(static_cast<size_t>(r.ebau->n));
}

bool ac_stamp::fits(const ac_records& r) const {
  return key_ == key_of(r);
}

// Instances must be added in the order 0, 1, 2 and so on: the entries are appended here and later
// looked up by i. Offsets are stored instead of pointers, so the arrays may move between passes;
// bind turns them into addresses.
void ac_stamp::begin_instance(int i, const ac_records& r) {
  const ebau_class& u = *r.ebau;
  const size_t ii = static_cast<size_t>(i);
  slices::offsets off;
  off[arg::iprm] = u.ip_iprm1d[ii];
  off[arg::sprm] = u.ip_sprm1d[ii];
  off[arg::rprm] = u.ip_rprm1d[ii];
  off[arg::nd] = u.ip_nd1d[ii];
  off[arg::in] = u.ip_in1d[ii];
  off[arg::ib] = u.ip_ib1d[ii];
  off[arg::aux] = u.ip_aux1d[ii];
  off[arg::vr] = u.ip_vr1d[ii];
  off[arg::f] = u.ip_f[ii];
  calls_.add(u.i_ebac[ii], off);
  const int dc = u.index_ebeu[ii];
  // An instance without a twin (dc = -1) still gets the address of record 0, so ebe_jac points
  // into the array in either case; dc is what decides whether a twin runs. Both flags stay false
  // until bind has seen the models.
  twins_.push_back(
      {dc, &r.ebes1[dc >= 0 ? r.ebeu->i_ebes[static_cast<size_t>(dc)] : 0], false, false});
  const ebac_class& l = *r.ebac;
  const int t = u.i_ebac[ii];
  // With nodes starting at 10, functions starting at 20 and the first two functions KCL, this
  // lists cur_nd[10] = f[20] and cur_nd[11] = f[21].
  for (int j = 0; j < l.n_func[t]; j++)
    if (l.is_kcl[l.func_base[t] + j]) cur_.add({u.ip_nd1d[ii] + j, u.ip_f[ii] + j});
  cur_.end_instance();
}

// Closes the lists that ebce_mat_3_ac filled for this instance; the list of currents was already
// closed in begin_instance.
void ac_stamp::end_instance() {
  rhs_.end_instance();
  val_.end_instance();
}

void ac_stamp::bind(const ac_records& r) {
  // A twin table not built yet is skipped here, because twins binds it when it builds it.
  if (twin_) twin_->bind(r.ebeu, r.flags);
  ebau_class& u = *r.ebau;
  // The starts must stand in the order of the arg enum, since the offsets are paired with them by
  // position.
  const slices starts(slice_start(u.iprm1d), u.sprm1d.size() ? u.sprm1d.data() : nullptr,
                      slice_start(u.rprm1d), slice_start(u.val_nd1d), slice_start(u.val_in1d),
                      slice_start(u.val_ib1d), slice_start(u.aux1d), slice_start(u.val_vr1d),
                      slice_start(u.f));
  calls_.bind(starts, r.flags, get_ebe_ac_model);
  // What follows depends on the bound models alone, so it is redone when another flags object
  // comes in, recognised by its address, and not at each pass.
  if (twins_of_ != r.flags) {
    twins_of_ = r.flags;
    kept_y_.assign(twins_.size(), cplx());
    for (size_t i = 0; i < twins_.size(); i++) {
      twin_entry& w = twins_[i];
      w.idle = w.dc >= 0 &&
               ebe_model_idle(get_ebe_model(r.ebeu->i_ebes[static_cast<size_t>(w.dc)], r.flags));
      // An instance qualifies without a twin, or with one that does nothing; any other twin has to
      // run, so its instance must be called in full.
      w.admittance = ebe_ac_admittance(calls_[static_cast<int>(i)].model) && (w.dc < 0 || w.idle);
    }
    // The kept values were just set to zero, so no currents pass may use them before a new first
    // pass.
    kept_ = false;
    find_branches(r);
  }
}

// Needs the models bound and the stores listed, as it reads both calls_ and val_.
void ac_stamp::find_branches(const ac_records& r) {
  const int n = static_cast<int>(twins_.size());
  swamped_.reset(n, r.mat->sys_c.m.nnz, r.mat->sys_c.m.ncol);
  // Node k's voltage is column k, or k - 1 past the reference node.
  const mat_class& m = *r.mat;
  const int ref = r.cct->ebau_ref_node, n_nd = r.ebau->n_nd;
  // With five nodes and reference node 2, nodes 0, 1, 3 and 4 take columns 0, 1, 2 and 3. A column
  // whose node has no row keeps -1.
  std::vector<int> rows(static_cast<size_t>(std::max(n_nd - 1, 0)), -1);
  for (int k = 0; k < n_nd && static_cast<size_t>(k) < m.nd_to_ebce_c_row.size(); k++) {
    const int er = m.nd_to_ebce_c_row[static_cast<size_t>(k)];
    if (k == ref || er < 0 || static_cast<size_t>(er) >= m.ebce_c_row_to_m_c.size()) continue;
    rows[static_cast<size_t>(k < ref ? k : k - 1)] = m.ebce_c_row_to_m_c[static_cast<size_t>(er)];
  }
  swamped_.set_node_rows(std::min(m.offs_ebe_ac, static_cast<int>(rows.size())), rows);
  for (int i = 0; i < n; i++) {
    const auto& c = calls_[i];
    // An instance served by the dispatcher has no model to classify, so it is not a branch; its
    // values count among the others.
    if (c.model == nullptr) continue;
    const bool capacitor = ebe_ac_capacitor(c.model);
    if (!capacitor && !ebe_ac_inductor(c.model)) continue;
    cplx** d = r.ebac1[c.t].dfdv;
    int pp = -1, nn = -1, pn = -1, np = -1;
    // The stores are recognised by the address they read from. A derivative that is not stored
    // leaves its entry at -1, which add_branch accepts.
    for (const val_op* o = val_.begin(i); o != val_.end(i); ++o) {
      if (o->src == &d[0][0]) pp = o->entry;
      if (o->src == &d[1][1]) nn = o->entry;
      if (o->src == &d[0][1]) pn = o->entry;
      if (o->src == &d[1][0]) np = o->entry;
    }
    swamped_.add_branch(i, capacitor, pp, nn, pn, np, r.mat->sys_c.m);
  }
}

inline void ac_stamp::note_swamped(int i, const ac_records& r) const {
  const int k = swamped_.branch_of(i);
  if (!swamped_.carried())
    for (const val_op* o = val_.begin(i); o != val_.end(i); ++o)
      swamped_.add_other(k, o->entry, *o->src);
  if (k < 0) return;
  cplx** d = r.ebac1[calls_[i].t].dfdv;
  if (!swamped_.carried()) {
    swamped_.set_admittance(k, d[0][0]);
  } else if (swamped_.is_carried(k)) {
    const cplx s = swamped_.stand_in(k);
    d[0][0] = d[1][1] = s;
    d[0][1] = d[1][0] = -s;
  }
}

// Built at the first twin call, not with the stamp: a sweep of passive
// elements calls none, and the table holds an entry per DC instance.
const ebe_stamp& ac_stamp::twins(const ac_records& r) const {
  if (!twin_) {
    std::unique_ptr<ebe_stamp> t(new ebe_stamp(ebe_pass::dc, r.ebeu));
    // An entry for each DC instance, in order, lets call use the twin's DC index directly.
    for (int i = 0; i < r.ebeu->n; i++) {
      t->begin_instance(i, r.ebeu);
      t->end_instance();
    }
    // The pass's own bind ran while there was no table, so the new one is bound here before its
    // first use.
    t->bind(r.ebeu, r.flags);
    twin_ = std::move(t);
  }
  return *twin_;
}

inline void ac_stamp::call(int i, const ac_records& r, const pass_scratch& s, bool acparms,
                           bool idle) const {
  const twin_entry& w = twins_[static_cast<size_t>(i)];
  flags_class* flags = r.flags;
  if (acparms) flags->acparms = T;
  // The twin runs first because the AC model is handed the derivative record of the twin's
  // template, which another instance's twin may have overwritten since.
  if (w.dc >= 0 && !(idle && w.idle)) twins(r).call(w.dc, s, r.ebes1, flags, r.dp, r.math_cnst);
  if (acparms) flags->acparms = F;
  const auto& c = calls_[i];
  const slices& a = c.args;
  ebac1_class* jac = &r.ebac1[c.t];
  if (c.model != nullptr) {
    c.model(i, a.get<arg::iprm>(), a.get<arg::sprm>(), flags->omega, a.get<arg::rprm>(),
            a.get<arg::nd>(), a.get<arg::in>(), a.get<arg::ib>(), a.get<arg::aux>(),
            a.get<arg::vr>(), a.get<arg::f>(), jac, w.ebe_jac, flags, r.dp, r.math_cnst);
    if (w.admittance && flags->jacobian == T) kept_y_[static_cast<size_t>(i)] = jac->dfdv[0][0];
  } else {
    get_ebe_ac(c.t, i, a.get<arg::iprm>(), a.get<arg::sprm>(), flags->omega, a.get<arg::rprm>(),
               a.get<arg::nd>(), a.get<arg::in>(), a.get<arg::ib>(), a.get<arg::aux>(),
               a.get<arg::vr>(), a.get<arg::f>(), jac, w.ebe_jac, flags, r.dp, r.math_cnst);
  }
}

inline void ac_stamp::call_again(int i, const ac_records& r, const pass_scratch& s, bool idle,
                                 bool kept) const {
  // All three conditions are needed: an admittance whose twin would have to run in this pass still
  // goes through call.
  if (kept && idle && twins_[static_cast<size_t>(i)].admittance) {
    // What the model's call with function alone would write, in its own form.
    const slices& a = calls_[i].args;
    model_forms::ac_admittance(kept_y_[static_cast<size_t>(i)], a.get<arg::nd>(), a.get<arg::f>(),
                               nullptr, r.flags);
  } else {
    call(i, r, s, false, idle);
  }
}

// Derivatives add to what m_c holds, since instances may share an entry; a first pass therefore
// needs the entries cleared beforehand.
inline void ac_stamp::scatter(int i, const ebau_class* ebau, mat_class* mat) const {
  cplx* rhs = mat->sys_c.rhs.data();
  const cplx* f = ebau->f.data();
  for (const rhs_op* o = rhs_.begin(i); o != rhs_.end(i); ++o) {
    if (o->assign)
      rhs[o->row] = f[o->f];
    else
      rhs[o->row] += f[o->f];
  }
  cplx* val = mat->sys_c.m.val.data();
  for (const val_op* o = val_.begin(i); o != val_.end(i); ++o) val[o->entry] += *o->src;
}

// The passes' loops sit beside call and scatter so that both are inlined:
// per instance they are a few loads and the model call.
void ac_stamp::assemble(const ac_records& r, const pass_scratch& s, bool idle) const {
  const int n = r.ebau->n;
  // Without inductors or capacitors to watch, the bookkeeping is skipped for the whole pass.
  const bool watch = swamped_.any();
  for (int i = 0; i < n; i++) {
    call(i, r, s, true, idle);
    if (watch) note_swamped(i, r);
    scatter(i, r.ebau, r.mat);
  }
}

// A carried branch's functions are its own current, not y times a
// difference of nearly equal voltages: that product brings back the
// rounding the carrying avoids.
inline void ac_stamp::carried_current(int i, ebau_class* ebau) const {
  const int k = swamped_.branch_of(i);
  if (k < 0 || !swamped_.is_carried(k)) return;
  const cur_op* o = currents(i);
  // The first KCL function takes the branch current and the next its negative, so the two
  // terminals sum to zero.
  for (int j = 0; o != currents_end(i); ++o, ++j)
    ebau->f[static_cast<size_t>(o->f)] = j == 0 ? swamped_.current(k) : -swamped_.current(k);
}

void ac_stamp::functions(const ac_records& r, const pass_scratch& s, bool idle) const {
  // Rows that are assigned need no clearing; the KCL rows add up and must start from zero.
  clears_.clear_rows(r.mat->sys_c.rhs.data());
  cplx* rhs = r.mat->sys_c.rhs.data();
  const cplx* f = r.ebau->f.data();
  const bool carried = swamped_.carried();
  for (int i = 0; i < r.ebau->n; i++) {
    call(i, r, s, true, idle);
    // Comes after the call, which writes f, and before the loop that reads it.
    if (carried) carried_current(i, r.ebau);
    for (const rhs_op* o = rhs_.begin(i); o != rhs_.end(i); ++o)
      rhs[o->row] = o->assign ? f[o->f] : rhs[o->row] + f[o->f];
  }
}

void ac_stamp::find_currents(const ac_records& r, const pass_scratch& s, bool idle, bool kept,
                             bool admittances) const {
  ebau_class& u = *r.ebau;
  const int n = u.n;
  for (int i = 0; i < n; i++) {
    // The slots of cur_nd belonging to a skipped instance keep their earlier values.
    if (!admittances && twins_[static_cast<size_t>(i)].admittance) continue;
    call_again(i, r, s, idle, kept);
    if (swamped_.carried()) carried_current(i, &u);
    ebce_mat_3b_ac(currents(i), currents_end(i), &u);
  }
}

// Touches just the entries and rows listed while building; other values in m_c and rhs_m_c stay.
void ac_stamp::clear_entries(mat_class* mat) const {
  clears_.clear_entries(mat->sys_c.m.val.data());
  clears_.clear_rows(mat->sys_c.rhs.data());
}

std::unique_ptr<ac_stamp> build_ac_stamp(const ac_records& r) {
  std::unique_ptr<ac_stamp> s(new ac_stamp(r));
  const ebau_class& u = *r.ebau;
  for (int i = 0; i < u.n; i++) {
    s->begin_instance(i, r);
    ebce_mat_3_ac(u.i_ebac[static_cast<size_t>(i)], i, r, s.get());
    s->end_instance();
  }
  // The clear lists are compacted once all instances have added to them.
  s->finish();
  return s;
}

// Defined here, beside the type it builds, so that the real passes' code
// need not see it.
ac_stamp& section_stamps::ac(const ac_records& r) {
  if (!ac_ || !ac_->fits(r)) {
    // The old stamp is released before the new one is built, and ac_ is set only from a finished
    // stamp. The new stamp is still unbound, so bind must come before a pass.
    ac_.reset();
    ac_ = build_ac_stamp(r);
  }
  return *ac_;
}
