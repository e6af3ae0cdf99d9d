// The four evaluation groups of an x circuit, the output-parameter pass and
// the progress line of the x time loops.
#include <iostream>

#include "flags_class.h"
#include "ov_class.h"
#include "solve_class.h"
#include "x_circuit.h"
#include "xbes_class.h"
#include "xbeu_class.h"

namespace {

bool is_source(const xbes_class& xbes, int t) {
  return xbes.evaluate[t] == 1 && xbes.nipvr[t] == 0;
}

// Every instance whose template passes the test, in increasing order; the
// count is read again after each call.
template <typename F>
void evaluate_where(int mode, const x_records& r, F test) {
  for (int i = 0; i < r.xbeu->n; i++)
    if (test(r.xbeu->i_xbes[sz(i)])) xbe_evaluate_1(mode, i, r);
}

}  // namespace

void xbe_evaluate_1(int mode, int i, const x_records& r) {
  flags_class* f = r.flags;
  // The matrix derivative pass reads the instance arrays as the
  // algebraic solve left them.
  if (!(f->x_matrix == 1 && f->matrix_ddt == 1)) xbe_gather(i, r);
  call_xbe(i, x_pass::evaluation, r);
  // An integrating block's outputs are its states: only the stage updates
  // write them.
  if (mode == 1) return;
  xbe_scatter_outputs(i, r);
}

void xbe_evaluate(int group, const x_records& r) {
  flags_class* f = r.flags;
  const xbes_class& xbes = *r.xbes;
  switch (group) {
    case 1:
      if (f->x_matrix == 1) {
        f->matrix_ddt = 1;
        evaluate_where(1, r, [&](int t) { return xbes.n_funcg[t] > 0; });
        f->matrix_ddt = 0;
      } else {
        f->evaluate = 1;
        evaluate_where(1, r, [&](int t) { return xbes.integrate[t] == 1; });
        f->evaluate = 0;
      }
      return;
    case 2:
      f->evaluate = 1;
      evaluate_where(2, r, [&](int t) { return is_source(xbes, t); });
      f->evaluate = 0;
      return;
    case 3:
      f->evaluate = 1;
      for (int p = 0; p < r.xbeu->n_pass; p++)
        for (int j = 0; j < r.xbeu->pass_n_beu[sz(p)]; j++)
          xbe_evaluate_1(3, r.xbeu->pass_beu[sz(p)][sz(j)], r);
      f->evaluate = 0;
      return;
    case 4:
      f->evaluate = 1;
      evaluate_where(4, r, [&](int t) { return xbes.delay[t] == 1; });
      f->evaluate = 0;
      return;
    default:
      return;
  }
}

void xbce_ov_prm(const x_records& r) {
  ov_class* ov = r.ov;
  if (ov == nullptr || ov->n_ov_prm_xbeu <= 0) return;
  r.flags->outvar_prm = T;
  for (int n = 0; n < ov->n_ov_prm_xbeu; n++) {
    const int i = ov->ov_prm_xbeu[sz(n)];
    xbe_gather(i, r);
    call_xbe(i, x_pass::output_parms, r);
  }
  r.flags->outvar_prm = F;
}

void write_iter_x(solve_class* s) {
  const int i = s->iter_trns_x;
  const bool time = s->flag_x_write_time == 1;
  if (i == 0) {
    std::cout << "Transient simulation starts..." << '\n';
    std::cout << "i=" << i;
    if (time) std::cout << " time=" << s->time_cur_x;
    std::cout << '\n';
    s->iter_wrt++;
    return;
  }
  if (s->iter_wrt != s->n_wrtiterno) {
    s->iter_wrt++;
    return;
  }
  std::cout << "i=" << i;
  if (time) std::cout << ", time=" << s->time_cur_x;
  std::cout << '\n';
  s->iter_wrt = 1;
}
