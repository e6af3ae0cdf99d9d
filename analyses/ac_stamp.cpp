// The resolved electrical AC pass: its model calls and its one walk, and
// how the section's stamps keep it.
#include "ac_stamp.h"

#include "ac_analysis.h"
#include "ebau_class.h"
#include "ebeu_class.h"
#include "element_pass.h"
#include "enum1.h"
#include "mat_class.h"

bool ac_stamp::key::operator==(const key& o) const {
  for (int k = 0; k < 8; k++)
    if (records[k] != o.records[k]) return false;
  return n_ac == o.n_ac && n_dc == o.n_dc && n_map == o.n_map;
}

ac_stamp::key ac_stamp::key_of(const ac_records& r) {
  const mat_class* m = r.mat;
  return {{r.ebac, r.ebac1, r.ebau, r.ebes, r.ebes1, r.ebeu, m, m->jac_to_ebce_c.data()},
          r.ebau->n,
          r.ebeu->n,
          m->jac_to_ebce_c.size()};
}

ac_stamp::ac_stamp(const ac_records& r) : key_(key_of(r)), twin_(ebe_pass::dc, r.ebeu) {
  for (int i = 0; i < r.ebeu->n; i++) {
    twin_.begin_instance(i, r.ebeu);
    twin_.end_instance();
  }
  calls_.reserve(static_cast<size_t>(r.ebau->n));
}

bool ac_stamp::fits(const ac_records& r) const {
  return key_ == key_of(r);
}

void ac_stamp::begin_instance(int i, const ac_records& r) {
  const ebau_class& u = *r.ebau;
  const size_t ii = static_cast<size_t>(i);
  call_entry c;
  c.t = u.i_ebac[ii];
  c.dc = u.index_ebeu[ii];
  c.iprm = u.ip_iprm1d[ii];
  c.sprm = u.ip_sprm1d[ii];
  c.rprm = u.ip_rprm1d[ii];
  c.nd = u.ip_nd1d[ii];
  c.in = u.ip_in1d[ii];
  c.ib = u.ip_ib1d[ii];
  c.aux = u.ip_aux1d[ii];
  c.vr = u.ip_vr1d[ii];
  c.f = u.ip_f[ii];
  c.ebe_jac = &r.ebes1[c.dc >= 0 ? r.ebeu->i_ebes[static_cast<size_t>(c.dc)] : 0];
  c.args = {};
  c.model = nullptr;
  calls_.push_back(c);
}

void ac_stamp::end_instance() {
  rhs_.end_instance();
  val_.end_instance();
}

bool ac_stamp::slices::operator==(const slices& o) const {
  return iprm == o.iprm && sprm == o.sprm && rprm == o.rprm && nd == o.nd && in == o.in &&
         ib == o.ib && aux == o.aux && vr == o.vr && f == o.f;
}

void ac_stamp::bind(const ac_records& r) {
  twin_.bind(r.ebeu, r.flags);
  if (models_of_ != r.flags) {
    models_of_ = r.flags;
    for (call_entry& c : calls_) c.model = get_ebe_ac_model(c.t, r.flags);
  }
  ebau_class& u = *r.ebau;
  const slices a = {slice_start(u.iprm1d),   u.sprm1d.size() ? u.sprm1d.data() : nullptr,
                    slice_start(u.rprm1d),   slice_start(u.val_nd1d),
                    slice_start(u.val_in1d), slice_start(u.val_ib1d),
                    slice_start(u.aux1d),    slice_start(u.val_vr1d),
                    slice_start(u.f)};
  if (is_bound_ && bound_ == a) return;
  is_bound_ = true;
  bound_ = a;
  for (call_entry& c : calls_)
    c.args = {slice_at(a.iprm, c.iprm), slice_at(a.sprm, c.sprm), slice_at(a.rprm, c.rprm),
              slice_at(a.nd, c.nd),     slice_at(a.in, c.in),     slice_at(a.ib, c.ib),
              slice_at(a.aux, c.aux),   slice_at(a.vr, c.vr),     slice_at(a.f, c.f)};
}

void ac_stamp::call(int i, const ac_records& r, const pass_scratch& s, bool acparms) const {
  const call_entry& c = calls_[static_cast<size_t>(i)];
  flags_class* flags = r.flags;
  if (acparms) flags->acparms = T;
  if (c.dc >= 0) twin_.call(c.dc, s, r.ebes1, flags, r.dp, r.math_cnst);
  if (acparms) flags->acparms = F;
  const slices& a = c.args;
  ebac1_class* jac = &r.ebac1[c.t];
  if (c.model != nullptr)
    c.model(i, a.iprm, a.sprm, flags->omega, a.rprm, a.nd, a.in, a.ib, a.aux, a.vr, a.f, jac,
            c.ebe_jac, flags, r.dp, r.math_cnst);
  else
    get_ebe_ac(c.t, i, a.iprm, a.sprm, flags->omega, a.rprm, a.nd, a.in, a.ib, a.aux, a.vr, a.f,
               jac, c.ebe_jac, flags, r.dp, r.math_cnst);
}

void ac_stamp::clear_entries(mat_class* mat) const {
  clears_.clear_entries(mat->sys_c.m.val.data());
  clears_.clear_rows(mat->sys_c.rhs.data());
}

void ac_stamp::scatter(int i, const ebau_class* ebau, mat_class* mat) const {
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

std::unique_ptr<ac_stamp> build_ac_stamp(const ac_records& r) {
  std::unique_ptr<ac_stamp> s(new ac_stamp(r));
  const ebau_class& u = *r.ebau;
  for (int i = 0; i < u.n; i++) {
    s->begin_instance(i, r);
    ebce_mat_3_ac(u.i_ebac[static_cast<size_t>(i)], i, r, s.get());
    s->end_instance();
  }
  s->finish();
  return s;
}

// Defined here, beside the type it builds, so that the real passes' code
// need not see it.
ac_stamp& section_stamps::ac(const ac_records& r) {
  if (!ac_ || !ac_->fits(r)) {
    ac_.reset();
    ac_ = build_ac_stamp(r);
  }
  return *ac_;
}
