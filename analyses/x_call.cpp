// The x model call with the argument set of each pass, and the copies
// between the shared x variables and the instances' own.
#include <algorithm>

#include "subxbe.h"
#include "x_circuit.h"
#include "xbes1_class.h"
#include "xbes_class.h"
#include "xbeu_class.h"

namespace {

// An empty vector gives null instead of an offset pointer. k itself is not checked, so it has to
// come from the offset array that matches v.
double* at(std::vector<double>& v, int k) {
  return v.empty() ? nullptr : v.data() + k;
}

int* at(std::vector<int>& v, int k) {
  return v.empty() ? nullptr : v.data() + k;
}

// Which arguments a pass gives as the instance's slices.
struct x_slices {
  bool igparm, vr, vr_new, gvr_aux, aux_new, bev_cur, f_fg, fh;
};

// The values follow the field order of x_slices. Reset, for example, has false for vr_new and
// aux_new, so whatever its model writes to those two arguments lands in scratch. The two
// parameter-only passes leave the switch and share the all-false result.
x_slices slices_of(x_pass p) {
  switch (p) {
    case x_pass::evaluation:
      return {true, true, true, true, true, true, true, true};
    case x_pass::output_parms:
    case x_pass::next_break:
    case x_pass::history:
      return {false, true, false, true, false, true, false, false};
    case x_pass::init_guess:
      return {true, true, true, true, true, true, false, false};
    case x_pass::reset:
      return {true, true, false, true, false, true, true, true};
    case x_pass::algebraic:
      return {false, true, true, true, true, true, false, true};
    case x_pass::one_time:
    case x_pass::first_break:
      break;
  }
  return {false, false, false, false, false, false, false, false};
}

}  // namespace

// The template number t picks both the model and its derivative record, while the ip_ arrays
// locate the instance's slices. The task is told through r.flags, so the caller raises the
// matching flag before this call and lowers it afterwards.
void call_xbe(int i, x_pass pass, const x_records& r) {
  xbeu_class* x = r.xbeu;
  const size_t ii = sz(i);
  const int t = x->i_xbes[ii];
  const x_slices s = slices_of(pass);
  const int w = r.xbes->scratch_width;
  // Eleven scratch runs, one per argument that a pass may replace.
  double* z = r.xbes->scratch.zeroed(11, w);
  // Run k starts at k * w: with w = 3, run 2 covers entries 6 to 8 of the 33, so no two replaced
  // arguments overlap.
  auto scratch = [&](int k) { return z + static_cast<size_t>(k) * sz(w); };
  get_xbe(t, i, at(x->iprm1d, x->ip_iprm1d[ii]),
          x->sprm1d.size() ? x->sprm1d.data() + x->ip_sprm1d[ii] : nullptr,
          at(x->rprm1d, x->ip_rprm1d[ii]), s.igparm ? at(x->ig1d, x->ip_ig1d[ii]) : scratch(0),
          s.vr ? at(x->val_vr1d, x->ip_vr1d[ii]) : scratch(1),
          s.vr_new ? at(x->val_vr1d_new, x->ip_vr1d[ii]) : scratch(2),
          s.gvr_aux ? at(x->val_gvr1d, x->ip_gvr1d[ii]) : scratch(3),
          s.gvr_aux ? at(x->val_aux1d, x->ip_aux1d[ii]) : scratch(4),
          s.aux_new ? at(x->val_aux1d_new, x->ip_aux1d[ii]) : scratch(5),
          s.bev_cur ? at(x->val_bev1d, x->ip_bev1d[ii]) : scratch(6),
          s.bev_cur ? at(x->val_cur1d, x->ip_cur1d[ii]) : scratch(7),
          s.f_fg ? at(x->f, x->ip_f[ii]) : scratch(8),
          s.f_fg ? at(x->fg, x->ip_fg[ii]) : scratch(9),
          s.fh ? at(x->fh, x->ip_fh[ii]) : scratch(10), &r.xbes1[t], r.flags, r.dp, r.math_cnst);
}

void xbce_form_arrays1(int start, int count, xbeu_class* xbeu) {
  for (int p = start; p < start + count; p++)
    xbeu->val_vr1d[sz(p)] = xbeu->val_vr[sz(xbeu->vr1d[sz(p)])];
}

void xbce_form_arrays1_all(xbes_class*, xbeu_class* xbeu) {
  xbce_form_arrays1(0, xbeu->n_ttlvr, xbeu);
}

// If two positions in the range map to the same variable, the later one wins.
void xbce_form_arrays2(xbeu_class* xbeu, int start, int count) {
  for (int p = start; p < start + count; p++)
    xbeu->val_vr[sz(xbeu->vr1d[sz(p)])] = xbeu->val_vr1d[sz(p)];
}

void xbce_form_arrays2_all(xbes_class*, xbeu_class* xbeu) {
  xbce_form_arrays2(xbeu, 0, xbeu->n_ttlvr);
}

void xbce_form_arrays3(xbes_class* xbes, xbeu_class* xbeu) {
  xbce_form_arrays2_all(xbes, xbeu);
}

void xbce_form_arrays2_new(xbeu_class* xbeu, int start, int count) {
  for (int p = start; p < start + count; p++)
    xbeu->val_vr_new[sz(xbeu->vr1d[sz(p)])] = xbeu->val_vr1d_new[sz(p)];
}

// The next instance's offset closes the range: offsets 0, 3, 5 make instance 1 gather positions 3
// and 4. ip_vr1d therefore needs an entry past the last instance.
void xbe_gather(int i, const x_records& r) {
  xbeu_class* x = r.xbeu;
  xbce_form_arrays1(x->ip_vr1d[sz(i)], x->ip_vr1d[sz(i) + 1] - x->ip_vr1d[sz(i)], x);
}

// Outputs start after the nipvr inputs: at offset 3 with two inputs and one output, only position
// 5 is written back.
void xbe_scatter_outputs(int i, const x_records& r) {
  xbeu_class* x = r.xbeu;
  const int t = x->i_xbes[sz(i)];
  xbce_form_arrays2(x, x->ip_vr1d[sz(i)] + r.xbes->nipvr[t], r.xbes->nopvr[t]);
}
