/*
 * Moves parameter values between circuit variables and elements in both directions. set_rparm_2
 * takes the first variable of each setter instance, writes it into the target element and the
 * basic instances that copy it, then reruns the one-time calculations of the marked instances.
 * get_rparm_2 first runs the output-parameter calls of the marked instances, then reads one
 * basic-instance parameter per link into the first variable of the getter instance. Both dispatch
 * on the element kind, and a gme target is resolved through the elements bound to it. The flags
 * one_time_parms and outvar_prm are raised for those calls and lowered after them.
 */
#include "parm_exchange.h"

#include <iostream>
#include <vector>

#include "cct_class.h"
#include "dbeu_class.h"
#include "dc_analysis.h"
#include "delu_class.h"
#include "ebeu_class.h"
#include "eelu_class.h"
#include "element_pass.h"
#include "enum1.h"
#include "flags_class.h"
#include "gbeu_class.h"
#include "gelu_class.h"
#include "halt.h"
#include "mat_class.h"
#include "x_circuit.h"
#include "xbeu_class.h"
#include "xelu_class.h"

namespace {

// A negative index becomes a huge size_t, so the comparisons with size() below reject it along
// with indices past the end.
size_t u(int i) {
  return static_cast<size_t>(i);
}

// Parameter p of element e and of the basic instances of e that copy it.
template <class U, class B>
void write_element(U* elu, const std::vector<int>& ip_beu, B* beu, int e, int p, double v) {
  if (elu == nullptr || e < 0 || e >= elu->n) return;
  // The element holds its parameters twice, nested in rprm and flat in rprm1d from ip_rprm1d[e]
  // on; each copy is written only if the index fits it.
  if (u(e) < elu->rprm.size() && u(p) < elu->rprm[u(e)].size()) elu->rprm[u(e)][u(p)] = v;
  if (u(e) < elu->ip_rprm1d.size() && u(elu->ip_rprm1d[u(e)] + p) < elu->rprm1d.size())
    elu->rprm1d[u(elu->ip_rprm1d[u(e)] + p)] = v;
  if (beu == nullptr || u(e) + 1 >= ip_beu.size()) return;
  // ip_beu holds the start of each element's run of basic instances, plus a closing entry: with
  // {0, 2, 5}, element 1 owns instances 2, 3 and 4. The test above ensures that entry e + 1
  // exists.
  for (int b = ip_beu[u(e)]; b < ip_beu[u(e) + 1]; b++)
    for (size_t q = 0; q < beu->map_rprm[u(b)].size(); q++)
      if (beu->map_rprm[u(b)][q] == p) {
        // q is the instance's own parameter index and p the element's, linked by map_rprm. The
        // loop does not stop here, since several q may copy the same p.
        beu->rprm[u(b)][q] = v;
        beu->rprm1d[u(beu->ip_rprm1d[u(b)]) + q] = v;
      }
}

// Counts the basic-instance parameters of element e copied from p; value
// receives the last.
template <class U, class B>
void read_element(U* elu, const std::vector<int>& ip_beu, B* beu, int e, int p, int& count,
                  double& value) {
  if (elu == nullptr || beu == nullptr || e < 0 || e >= elu->n || u(e) + 1 >= ip_beu.size()) return;
  for (int b = ip_beu[u(e)]; b < ip_beu[u(e) + 1]; b++)
    for (size_t q = 0; q < beu->map_rprm[u(b)].size(); q++)
      if (beu->map_rprm[u(b)][q] == p) {
        // count is added to, not reset, so matches sum up over the calls made for a gme parameter
        // bound to several elements. The caller must start it at zero.
        count++;
        value = beu->rprm1d[u(beu->ip_rprm1d[u(b)]) + q];
      }
}

// Every parameter p' of every element of elu bound to parameter p of gme
// element e.
template <class U, class F>
void for_gme_bound(U* elu, int e, int p, F f) {
  if (elu == nullptr) return;
  for (int E = 0; E < elu->n && u(E) < elu->i_gmeu_rprm.size(); E++) {
    // Entry k of the two lists names the gme element and parameter to which parameter k of element
    // E is bound, so a matching k is itself the parameter index passed to f.
    const std::vector<int>& gi = elu->i_gmeu_rprm[u(E)];
    const std::vector<int>& gj = elu->j_gmeu_rprm[u(E)];
    for (size_t k = 0; k < gi.size() && k < gj.size(); k++)
      if (gi[k] == e && gj[k] == p) f(E, static_cast<int>(k));
  }
}

void write_parameter(const result_records& r, int kind, int e, int p, double v) {
  switch (kind) {
    case IGL_DCE:
      if (r.delu != nullptr) write_element(r.delu, r.delu->ip_dbeu, r.dbeu, e, p, v);
      break;
    case IGL_ECE:
      if (r.eelu != nullptr) write_element(r.eelu, r.eelu->ip_ebeu, r.ebeu, e, p, v);
      break;
    case IGL_GCE:
      if (r.gelu != nullptr) write_element(r.gelu, r.gelu->ip_gbeu, r.gbeu, e, p, v);
      break;
    case IGL_XCE:
      if (r.xelu != nullptr) write_element(r.xelu, r.xelu->ip_xbeu, r.xbeu, e, p, v);
      break;
    case IGL_GME:
      // The value goes to each bound element by a second call with that element's own kind, never
      // IGL_GME, so the recursion is one level deep.
      for_gme_bound(r.eelu, e, p, [&](int E, int q) { write_parameter(r, IGL_ECE, E, q, v); });
      for_gme_bound(r.delu, e, p, [&](int E, int q) { write_parameter(r, IGL_DCE, E, q, v); });
      for_gme_bound(r.gelu, e, p, [&](int E, int q) { write_parameter(r, IGL_GCE, E, q, v); });
      break;
    default:
      break;  // no element of that kind: the setter changes nothing
  }
}

void read_parameter(const result_records& r, int kind, int e, int p, int& count, double& value) {
  switch (kind) {
    case IGL_DCE:
      if (r.delu != nullptr) read_element(r.delu, r.delu->ip_dbeu, r.dbeu, e, p, count, value);
      break;
    case IGL_ECE:
      if (r.eelu != nullptr) read_element(r.eelu, r.eelu->ip_ebeu, r.ebeu, e, p, count, value);
      break;
    case IGL_GCE:
      if (r.gelu != nullptr) read_element(r.gelu, r.gelu->ip_gbeu, r.gbeu, e, p, count, value);
      break;
    case IGL_XCE:
      if (r.xelu != nullptr) read_element(r.xelu, r.xelu->ip_xbeu, r.xbeu, e, p, count, value);
      break;
    case IGL_GME:
      for_gme_bound(r.eelu, e, p,
                    [&](int E, int q) { read_parameter(r, IGL_ECE, E, q, count, value); });
      for_gme_bound(r.delu, e, p,
                    [&](int E, int q) { read_parameter(r, IGL_DCE, E, q, count, value); });
      for_gme_bound(r.gelu, e, p,
                    [&](int E, int q) { read_parameter(r, IGL_GCE, E, q, count, value); });
      break;
    default:
      break;
  }
}

bool any(const std::vector<int>& marks) {
  for (int m : marks)
    if (m != 0) return true;
  return false;
}

// The one-time parameters of the marked instances of every kind.
void recompute(const result_records& r, dbes_class* dbes, const std::vector<int>& md,
               const std::vector<int>& me, const std::vector<int>& mg, const std::vector<int>& mx) {
  flags_class* fl = r.flags;
  fl->one_time_parms = T;
  one_time_parms_marked(r, dbes, me, mg, md);
  if (r.xbeu != nullptr && r.xbeu->n > 0 && any(mx)) {
    const x_records x = x_of(r);
    for (int i = 0; i < r.xbeu->n; i++)
      if (u(i) < mx.size() && mx[u(i)] != 0) call_xbe(i, x_pass::one_time, x);
  }
  fl->one_time_parms = F;
}

// The output-parameter calls of the marked instances: electrical, control,
// then x.
void output_parameters(const result_records& r, const std::vector<int>& me,
                       const std::vector<int>& mg, const std::vector<int>& mx) {
  flags_class* fl = r.flags;
  fl->outvar_prm = T;
  if (r.ebeu != nullptr && r.ebeu->n > 0 && any(me)) {
    const pass_scratch s = ebe_scratch(r.ebes);
    for (int i = 0; i < r.ebeu->n; i++)
      if (u(i) < me.size() && me[u(i)] != 0)
        call_ebe(i, r.ebes1, r.ebeu, s, false, fl, r.dp, r.math_cnst);
  }
  if (r.gbeu != nullptr && r.gbeu->n > 0 && any(mg)) {
    const pass_scratch s = gbe_scratch(r.gbes);
    for (int i = 0; i < r.gbeu->n; i++)
      if (u(i) < mg.size() && mg[u(i)] != 0) call_gbe(i, r.gbes1, r.gbeu, s, fl, r.dp, r.math_cnst);
  }
  if (r.xbeu != nullptr && r.xbeu->n > 0 && any(mx)) {
    const x_records x = x_of(r);
    for (int i = 0; i < r.xbeu->n; i++)
      if (u(i) < mx.size() && mx[u(i)] != 0) {
        xbe_gather(i, x);
        call_xbe(i, x_pass::output_parms, x);
      }
  }
  fl->outvar_prm = F;
}

// The x-circuit variable of the first variable of x instance i.
double& x_first(xbeu_class* x, int i) {
  // ip_vr1d[i] is where the instance's variables start in vr1d, and the entry there indexes
  // val_vr: with ip_vr1d[i] = 4 and vr1d[4] = 7 the result is val_vr[7], by reference so that it
  // can also be assigned.
  return x->val_vr[u(x->vr1d[u(x->ip_vr1d[u(i)])])];
}
double& g_first(gbeu_class* g, int i) {
  return g->val_vr[u(g->vr1d[u(g->ip_vr1d[u(i)])])];
}

[[noreturn]] void not_assigned(const char* group) {
  std::cout << "get_rparm_2 (" << group << "): parameter not assigned. nttl=0. Halting..." << '\n';
  halt_run();
}

[[noreturn]] void multiple(const char* group, int count) {
  std::cout << "get_rparm_2 (" << group << "): multiple parameters? nttl=" << count << '\n'
            << "  Halting.." << '\n';
  halt_run();
}

// One read link: the single matching parameter's value.
double read_link(const result_records& r, int kind, int e, int p, bool x_group) {
  const char* group = x_group ? "xbe" : "gbe";
  const bool known = kind == IGL_DCE || kind == IGL_ECE || kind == IGL_GCE || kind == IGL_XCE ||
                     (!x_group && kind == IGL_GME);
  if (!known) not_assigned(group);
  int count = 0;
  double value = 0.0;
  read_parameter(r, kind, e, p, count, value);
  if (count == 0) not_assigned(group);
  // A link needs exactly one copy: a parameter that two basic instances copy gives a count of 2
  // and halts, even if their values are equal.
  if (count > 1) multiple(group, count);
  return value;
}

}  // namespace

void set_rparm_2(const result_records& r, dbes_class* dbes, cct_class* c) {
  for (int j = 0; j < c->n_setrparm_g; j++) {
    const double v = g_first(r.gbeu, c->setrparm_g[u(j)]);
    write_parameter(r, c->setrparm_g_kind[u(j)], c->setrparm_g_elem[u(j)], c->setrparm_g_prm[u(j)],
                    v);
  }
  // Run once after all writes of the group, so the one-time calculations see the new values
  // together. The x setters are applied after this and win where both groups write one parameter.
  if (c->n_setrparm_g > 0)
    recompute(r, dbes, c->setrparm_g_dbeu, c->setrparm_g_ebeu, c->setrparm_g_gbeu,
              c->setrparm_g_xbeu);
  for (int j = 0; j < c->n_setrparm_x; j++) {
    const int kind = c->setrparm_x_kind[u(j)];
    // x setters reach no gme parameter.
    if (kind == IGL_GME) continue;
    write_parameter(r, kind, c->setrparm_x_elem[u(j)], c->setrparm_x_prm[u(j)],
                    x_first(r.xbeu, c->setrparm_x[u(j)]));
  }
  if (c->n_setrparm_x > 0)
    recompute(r, dbes, c->setrparm_x_dbeu, c->setrparm_x_ebeu, c->setrparm_x_gbeu,
              c->setrparm_x_xbeu);
}

void get_rparm_2(const result_records& r, cct_class* c, mat_class* mat) {
  // The output calls of both groups come before the first link is read, so values stored by the
  // links below do not influence them.
  if (c->n_getrparm_g > 0)
    output_parameters(r, c->getrparm_g_ebeu, c->getrparm_g_gbeu, c->getrparm_g_xbeu);
  if (c->n_getrparm_x > 0)
    output_parameters(r, c->getrparm_x_ebeu, c->getrparm_x_gbeu, c->getrparm_x_xbeu);
  for (int j = 0; j < c->n_getrparm_g; j++) {
    const double v = read_link(r, c->getrparm_g_kind[u(j)], c->getrparm_g_elem[u(j)],
                               c->getrparm_g_prm[u(j)], false);
    const int i = c->getrparm_g[u(j)];
    g_first(r.gbeu, i) = v;
    // val_vr1d is indexed by the position in vr1d, but val_vr and svec by the variable that vr1d
    // names there. The copies must agree; svec is skipped when no matrix is given.
    r.gbeu->val_vr1d[u(r.gbeu->ip_vr1d[u(i)])] = v;
    if (mat != nullptr) mat->svec[u(mat->offs_gbe + r.gbeu->vr1d[u(r.gbeu->ip_vr1d[u(i)])])] = v;
  }
  for (int j = 0; j < c->n_getrparm_x; j++) {
    const double v = read_link(r, c->getrparm_x_kind[u(j)], c->getrparm_x_elem[u(j)],
                               c->getrparm_x_prm[u(j)], true);
    const int i = c->getrparm_x[u(j)];
    // Unlike the g links, these store only to the two value arrays and leave svec alone.
    x_first(r.xbeu, i) = v;
    r.xbeu->val_vr1d[u(r.xbeu->ip_vr1d[u(i)])] = v;
  }
}
