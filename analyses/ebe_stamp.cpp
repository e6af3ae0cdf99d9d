// The resolved electrical passes of a section: the one walk every analysis
// takes through its stamp, and the section's stamps.
#include "ebe_stamp.h"

#include <algorithm>

#include "dc_analysis.h"
#include "ebe_models.h"
#include "ebes1_class.h"
#include "ebes_class.h"
#include "ebeu_class.h"
#include "element_pass.h"
#include "enum1.h"
#include "mat_class.h"
#include "ssw_pass.h"
#include "ssw_sens.h"
#include "trns_terms.h"

namespace {

// Difference quotient of a local variable (its KCL function f, terminal
// slot nd), as the KCL row and the node current take it.
double locv_quotient(const ddt_formula& d, const ebeu_class* e, int f, int v, int nd) {
  // The trapezoidal rule needs the previous derivative, which is not stored. Since a node current
  // is its function value plus the quotient, the difference recovers it: a current of 5e-3 with a
  // function value of 2e-3 gives 3e-3.
  const double prev = d.kind == ddt_formula::trz ? e->cur_nd_hist1[nd] - e->f1d_hist1[f] : 0.0;
  return d.quotient(e->locv1d[v], e->locv1d_hist1[v], e->locv1d_hist2[v], prev);
}

}  // namespace

// Null means that the pass has no derivatives for this kind of variable, so callers must test for
// it. The start-up pass sees only the start-up auxiliaries and the other passes only the ordinary
// ones.
double** ebe_derivative_table(const ebes1_class* jac, int var_flag, ebe_pass pass) {
  const bool startup = pass == ebe_pass::startup;
  switch (var_flag) {
    case IGL_NV:
      return jac->dfdv;
    case IGL_EAUX:
      return startup ? nullptr : jac->dfdaux;
    case IGL_EAUXS:
      return startup ? jac->dfdauxs : nullptr;
    case IGL_VR:
      return jac->dfdvr;
    case IGL_INDND:
      return jac->dfdvind;
    case IGL_INDBR:
      return jac->dfdcurind;
    default:
      return nullptr;
  }
}

ebe_stamp::ebe_stamp(ebe_pass pass, ebeu_class* e) : pass_(pass) {
  const size_t n = static_cast<size_t>(e->n);
  calls_.reserve(n);
  zero_.reserve(n);
}

// Instances must be begun in index order, because calls_ and zero_ are appended to here and later
// looked up by instance number. The per-instance routine adds its operations between this call and
// end_instance.
void ebe_stamp::begin_instance(int i, const ebeu_class* e) {
  slices::offsets off;
  off[arg::iprm] = e->ip_iprm1d[i];
  off[arg::sprm] = e->ip_sprm1d[i];
  off[arg::rprm] = e->ip_rprm1d[i];
  // The start-up parameters and start-up auxiliaries may have no offset table at all; offset 0
  // then stands in.
  off[arg::sv] = e->ip_sv1d.empty() ? 0 : e->ip_sv1d[i];
  off[arg::nd] = e->ip_nd1d[i];
  off[arg::in] = e->ip_in1d[i];
  off[arg::ib] = e->ip_ib1d[i];
  off[arg::aux] = e->ip_aux1d[i];
  off[arg::vr] = e->ip_vr1d[i];
  off[arg::xvr] = e->ip_xvr1d[i];
  off[arg::auxs] = e->ip_auxs1d.empty() ? 0 : e->ip_auxs1d[i];
  off[arg::locv] = e->ip_locv1d[i];
  off[arg::dgtl] = e->ip_dgtl1d[i];
  off[arg::f] = e->ip_f[i];
  calls_.add(e->i_ebes[i], off);
  // A count of 0 makes node_currents clear nothing unless zero_currents sets a range.
  zero_.push_back({0, 0});
}

// Each list keyed costs an offset table of n + 1: only the pass's own.
void ebe_stamp::end_instance() {
  // Closing a list fixes where this instance's operations end, even if it added none. A list that
  // a pass fills but does not close here would have no valid range for begin(i) and end(i).
  switch (pass_) {
    case ebe_pass::ssw_trns:
      ssw_rhs_.end_instance();
      ssw_val_.end_instance();
      break;
    case ebe_pass::ssw_sens:
      sens_.end_instance();
      break;
    case ebe_pass::dc:
      rhs_.end_instance();
      val_.end_instance();
      break;
    default:
      rhs_.end_instance();
      val_.end_instance();
      cur_.end_instance();
      break;
  }
}

void ebe_stamp::zero_currents(int first, int count) {
  // Applies to the instance begun last, so it has to be called before the next begin_instance.
  zero_.back() = {first, count};
}

void ebe_stamp::bind(ebeu_class* e, const flags_class* flags) {
  // The slices are positional and pair up with the offsets that begin_instance recorded, so a new
  // argument has to be added in both places.
  const slices starts(slice_start(e->iprm1d), e->sprm1d.size() ? e->sprm1d.data() : nullptr,
                      slice_start(e->rprm1d), slice_start(e->sv1d), slice_start(e->val_nd1d),
                      slice_start(e->val_in1d), slice_start(e->val_ib1d), slice_start(e->aux1d),
                      slice_start(e->val_vr1d), slice_start(e->val_xvr1d), slice_start(e->auxs1d),
                      slice_start(e->locv1d), slice_start(e->val_dgtl1d), slice_start(e->f));
  // When calls_.bind returns false, the stateless marks and the stateful list from the earlier
  // binding are kept.
  if (!calls_.bind(starts, flags, get_ebe_model)) return;
  stateless_.assign(calls_.size(), 0);
  stateful_.clear();
  for (size_t i = 0; i < calls_.size(); i++) {
    // An instance the dispatcher serves is taken as keeping state.
    ebe_model* m = calls_[static_cast<int>(i)].model;
    stateless_[i] = m != nullptr && ebe_model_stateless(m) ? 1 : 0;
    if (!stateless_[i]) stateful_.push_back(static_cast<int>(i));
  }
}

// The model writes its derivatives into jac[c.t], a record shared by all instances of the
// template, so they must be scattered before the next instance of that template is called. The
// function values go to the instance's own slice and survive the walk.
void ebe_stamp::call(int i, const pass_scratch& s, ebes1_class* jac, flags_class* flags,
                     dp_class* dp, math_cnst_class* math_cnst) const {
  const auto& c = calls_[i];
  const slices& a = c.args;
  // The start-up pass hands the models their start-up parameters and
  // start-up auxiliary variables; the others have none.
  const bool startup = pass_ == ebe_pass::startup;
  double* const stparm = startup ? a.get<arg::sv>() : s.stparm;
  double* const aux_s = startup ? a.get<arg::auxs>() : s.auxs;
  // An instance with a resolved model is called directly; one without goes through the dispatcher
  // with the same arguments.
  if (c.model != nullptr)
    c.model(i, a.get<arg::iprm>(), a.get<arg::sprm>(), a.get<arg::rprm>(), stparm, s.igparm,
            a.get<arg::nd>(), a.get<arg::in>(), a.get<arg::ib>(), a.get<arg::aux>(),
            a.get<arg::vr>(), a.get<arg::xvr>(), aux_s, a.get<arg::locv>(), s.v_new, s.aux_new,
            s.auxs_new, a.get<arg::dgtl>(), a.get<arg::f>(), &jac[c.t], flags, dp, math_cnst);
  else
    get_ebe(c.t, i, a.get<arg::iprm>(), a.get<arg::sprm>(), a.get<arg::rprm>(), stparm, s.igparm,
            a.get<arg::nd>(), a.get<arg::in>(), a.get<arg::ib>(), a.get<arg::aux>(),
            a.get<arg::vr>(), a.get<arg::xvr>(), aux_s, a.get<arg::locv>(), s.v_new, s.aux_new,
            s.auxs_new, a.get<arg::dgtl>(), a.get<arg::f>(), &jac[c.t], flags, dp, math_cnst);
}

void ebe_stamp::walk_rhs(const walk& w) const {
  for (int i = 0; i < w.ebeu->n; i++) {
    // Call and scatter alternate per instance; splitting them into two loops would leave only the
    // last instance's derivatives in each template record.
    call(i, w.s, w.jac, w.flags, w.dp, w.math_cnst);
    ebce_mat_3a_trns(*this, i, w.d, w.ebeu, w.mat);
  }
}

void ebe_stamp::walk_system(const walk& w, bool gnrl_jac, const ebes_class* keep_start) const {
  ebeu_class* e = w.ebeu;
  for (int i = 0; i < e->n; i++) {
    call(i, w.s, w.jac, w.flags, w.dp, w.math_cnst);
    // When keep_start is given, the function values of stateless instances double as the history
    // of the step's start. Stateful instances are left out, so their f1d_hist1 is not touched
    // here.
    if (keep_start != nullptr && stateless(i)) {
      const auto f = e->f.begin() + e->ip_f[i];
      std::copy(f, f + keep_start->n_func[e->i_ebes[i]], e->f1d_hist1.begin() + e->ip_f[i]);
    }
    scatter_rhs(i, w.d, e, w.mat);
    scatter_jac(i, w.d, gnrl_jac, w.mat);
  }
}

// Without node_currents_too the walk only refreshes the models' function values and leaves cur_nd
// alone.
void ebe_stamp::walk_currents(const walk& w, bool node_currents_too) const {
  for (int i = 0; i < w.ebeu->n; i++) {
    call(i, w.s, w.jac, w.flags, w.dp, w.math_cnst);
    if (node_currents_too) ebce_mat_3b_trns(*this, i, w.d, w.ebeu);
  }
}

void ebe_stamp::clear_rows(mat_class* mat) const {
  clears_.clear_rows(mat->sys.rhs.data());
}

// Has to run before the scatters of a pass, because most of them add to what the row or entry
// already holds.
void ebe_stamp::clear_entries(mat_class* mat) const {
  clear_rows(mat);
  clears_.clear_entries(mat->sys.m.val.data());
}

// Several instances can feed one row, so contributions are summed: a function value of 1e-3 with a
// quotient of 2e-3 adds 3e-3. A negative locv means there is no time derivative to add.
void ebe_stamp::scatter_rhs(int i, const ddt_formula& d, const ebeu_class* e,
                            mat_class* mat) const {
  double* rhs_m = mat->sys.rhs.data();
  const double* f = e->f.data();
  for (const rhs_op* p = rhs_.begin(i); p != rhs_.end(i); ++p) {
    const rhs_op& o = *p;
    double& rhs = rhs_m[o.row];
    // An assigning operation owns its row: it overwrites what is there and takes no difference
    // quotient.
    if (o.assign) {
      rhs = f[o.f];
      continue;
    }
    rhs += f[o.f];
    if (o.locv >= 0) rhs += locv_quotient(d, e, o.f, o.locv, o.nd);
  }
}

// Each src points into the template's derivative record, so this is only right directly after the
// call of instance i. A scaled term is multiplied by the formula's c0: 1e-9 at c0 = 1e6 adds 1e-3.
// Terms marked gnrl are left out unless gnrl_jac is set; scaled ones are added in either case.
void ebe_stamp::scatter_jac(int i, const ddt_formula& d, bool gnrl_jac, mat_class* mat) const {
  double* val = mat->sys.m.val.data();
  for (const val_op* p = val_.begin(i); p != val_.end(i); ++p) {
    const val_op& o = *p;
    if (o.scaled)
      val[o.entry] += d.c0 * *o.src;
    else if (gnrl_jac || !o.gnrl)
      val[o.entry] += *o.src;
  }
}

// Each operation stores its current instead of adding it, so slots without an operation keep old
// values unless zero_first clears them. The quotient reads cur_nd_hist1, not cur_nd, so the
// clearing does not disturb it.
void ebe_stamp::node_currents(int i, const ddt_formula& d, bool zero_first, ebeu_class* e) const {
  if (zero_first && zero_[i].count > 0)
    std::fill(e->cur_nd.begin() + zero_[i].first,
              e->cur_nd.begin() + zero_[i].first + zero_[i].count, 0.0);
  for (const cur_op* p = cur_.begin(i); p != cur_.end(i); ++p) {
    const cur_op& o = *p;
    double c = e->f[o.f];
    if (o.locv >= 0) c += locv_quotient(d, e, o.f, o.locv, o.nd);
    e->cur_nd[o.nd] = c;
  }
}

void ebe_stamp::scatter_ssw_trns(int i, const ddt_formula& d, const ebeu_class* e,
                                 mat_class* mat) const {
  double* rhs_m = mat->sys.rhs.data();
  const double* f = e->f.data();
  const double* svec = mat->svec.data();
  // Unlike scatter_rhs, every case here assigns its row, so two operations on the same row would
  // leave only the later one's value.
  for (const ssw_rhs_op* p = ssw_rhs_.begin(i); p != ssw_rhs_.end(i); ++p) {
    const ssw_rhs_op& o = *p;
    switch (o.kind) {
      case ssw_rhs_op::current: {
        // The residual is the current unknown minus the model's function value and, where q is
        // given, minus the difference quotient of that unknown. With 5e-3, 2e-3 and 3e-3 it is 0.
        double rhs = svec[o.ic] - f[o.f];
        if (o.q >= 0) {
          const double prev =
              d.kind == ddt_formula::trz ? mat->svec_hist1[o.ic] - e->f1d_hist1[o.f] : 0.0;
          rhs -= d.quotient(svec[o.q], mat->svec_hist1[o.q], 0.0, prev);
        }
        rhs_m[o.row] = rhs;
        break;
      }
      case ssw_rhs_op::locv:
        // Zero once the unknown in the solution vector agrees with the value the model computes
        // for it.
        rhs_m[o.row] = f[o.f] - svec[o.q];
        break;
      case ssw_rhs_op::equation:
        rhs_m[o.row] = f[o.f];
        break;
    }
  }
  double* val = mat->sys.m.val.data();
  for (const ssw_val_op* p = ssw_val_.begin(i); p != ssw_val_.end(i); ++p) {
    const ssw_val_op& o = *p;
    // Entries without a source are constants, such as the -1 that the local variable row f -
    // svec[q] has for its own unknown. All entries accumulate, so they must be cleared beforehand.
    if (o.src != nullptr)
      val[o.entry] += o.sign * *o.src;
    else
      val[o.entry] -= o.c0 ? d.c0 : 1.0;
  }
}

void ebe_stamp::scatter_sens(int i, mat_class* mat) const {
  const int n = mat->n_ssw_state;
  const double* sens = mat->ssw_sens.data();
  const int* offs = mat->ssw_sens_offs.data();
  for (const sens_op* p = sens_.begin(i); p != sens_.end(i); ++p) {
    const sens_op& o = *p;
    const double g = o.src != nullptr ? o.sign * *o.src : o.sign;
    double* row = mat->ssw_ddt_sens[static_cast<size_t>(o.state)];
    // Chain rule: the derivative with respect to one variable times that variable's sensitivity to
    // state l. With g = 2e-3 and a sensitivity of 0.5, row[l] grows by 1e-3. The sums start from
    // whatever the row holds, so it must be zeroed before the walk.
    for (int l = 0; l < n; l++) row[l] += g * sens[offs[l] + o.col];
  }
}

bool section_stamps::fits(const ebes_class* ebes, const ebes1_class* jac, const ebeu_class* ebeu,
                          const mat_class* mat) const {
  // Comparing the pointers is not enough, since a matrix can be restructured in place;
  // structure_serial and the instance count catch that.
  return ebes == ebes_ && jac == jac_ && ebeu == ebeu_ && mat == mat_ &&
         mat->structure_serial == serial_ && ebeu->n == n_;
}

ebe_stamp& section_stamps::get(ebe_pass pass, ebes_class* ebes, ebes1_class* jac, ebeu_class* ebeu,
                               mat_class* mat) {
  if (!fits(ebes, jac, ebeu, mat)) {
    // All passes were built against the same objects, so a mismatch discards every stamp and not
    // just the one asked for. References returned by earlier calls are then no longer valid.
    for (auto& s : stamps_) s.reset();
    ebes_ = ebes;
    jac_ = jac;
    ebeu_ = ebeu;
    mat_ = mat;
    serial_ = mat->structure_serial;
    n_ = ebeu->n;
  }
  std::unique_ptr<ebe_stamp>& kept = stamps_[static_cast<int>(pass)];
  // Each pass's stamp is built on first request and reused until one of the keys changes.
  if (kept) return *kept;
  // Kept only once whole: a halt while building leaves none behind.
  std::unique_ptr<ebe_stamp> s(new ebe_stamp(pass, ebeu));
  // Each analysis's own per-instance routine says what its pass scatters.
  for (int i = 0; i < ebeu->n; i++) {
    const int t = ebeu->i_ebes[i];
    s->begin_instance(i, ebeu);
    switch (pass) {
      case ebe_pass::dc:
        ebce_mat_3_dc(t, i, ebes, &jac[t], ebeu, mat, s.get());
        break;
      case ebe_pass::startup:
        ebce_mat_3_startup(t, i, ebes, &jac[t], ebeu, mat, s.get());
        break;
      case ebe_pass::ssw_trns:
        ebce_mat_3_ssw_trns(t, i, ebes, &jac[t], ebeu, mat, s.get());
        break;
      case ebe_pass::ssw_sens:
        ebce_mat_3_ssw(t, i, ebes, &jac[t], ebeu, mat, s.get());
        break;
      // The remaining passes share the transient routine, which records right-hand side, matrix
      // and node current operations.
      default:
        ebce_mat_3_trns(t, i, ebes, &jac[t], ebeu, mat, s.get());
        break;
    }
    s->end_instance();
  }
  kept = std::move(s);
  return *kept;
}
