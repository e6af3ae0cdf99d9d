// The start of a section: derived parameters, the initial solution and the
// models' initial guesses.
#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "analysis_context.h"
#include "cct_class.h"
#include "dbe_events.h"
#include "dbes_class.h"
#include "dbeu_class.h"
#include "dc_analysis.h"
#include "ebe_models.h"
#include "ebes1_class.h"
#include "ebes_class.h"
#include "ebeu_class.h"
#include "eelu_class.h"
#include "element_pass.h"
#include "flags_class.h"
#include "gbe_models.h"
#include "gbes1_class.h"
#include "gbes_class.h"
#include "gbeu_class.h"
#include "gelu_class.h"
#include "halt.h"
#include "mat_class.h"
#include "set_dgtl.h"
#include "solution_file.h"
#include "solve_class.h"
#include "solvec.h"
#include "subdbe.h"
#include "template_words.h"
#include "x_circuit.h"
#include "x_coupling.h"
#include "xbeu_class.h"

namespace {

double* at(std::vector<double>& v, int k) {
  return v.empty() ? nullptr : v.data() + k;
}
int* at(std::vector<int>& v, int k) {
  return v.empty() ? nullptr : v.data() + k;
}

bool has(const ebeu_class* e) {
  return e != nullptr && e->n > 0;
}
bool has(const gbeu_class* g) {
  return g != nullptr && g->n > 0;
}
bool has(const dbeu_class* d) {
  return d != nullptr && d->n > 0;
}
bool has(const xbeu_class* x) {
  return x != nullptr && x->n > 0;
}

// Zeroed scratch storage as long as the longest slice any instance has.
struct scratch_buffers {
  std::vector<double> d1, d2, d3, d4, d5, d6, d7, d8, d9, d10;
  std::vector<int> i1;
  explicit scratch_buffers(size_t n) {
    for (auto* v : {&d1, &d2, &d3, &d4, &d5, &d6, &d7, &d8, &d9, &d10}) v->assign(n + 1, 0.0);
    i1.assign(n + 1, 0);
  }
};

size_t longest_slice(const ebeu_class* e) {
  return static_cast<size_t>(
      std::max({e->n_ttlnd, e->n_ttlaux, e->n_ttlauxs, e->n_ttllocv, e->n_ttlsv, e->n_ttlig,
                e->n_ttlvr, e->n_ttlxvr, e->n_ttlin, e->n_ttlib, e->n_ttldgtl, e->n_ttlf}));
}
size_t longest_slice(const gbeu_class* g) {
  return static_cast<size_t>(std::max({g->n_ttlvr, g->n_ttlxvr, g->n_ttlsv, g->n_ttlig, g->n_ttlaux,
                                       static_cast<int>(g->f.size())}));
}

}  // namespace

namespace {

// True when instance i is to be called: every instance without marks.
bool marked(const std::vector<int>* marks, int i) {
  return marks == nullptr ||
         (static_cast<size_t>(i) < marks->size() && (*marks)[static_cast<size_t>(i)] != 0);
}

// The halt note naming the statement whose basic element a model checks.
// A statement's basic elements follow one another, so the note is put
// together only when the statement changes: once per basic element, it cost
// more than the checks of a large circuit.
class statement_notes {
 public:
  statement_notes(const char* keyword, const std::vector<std::string>* names,
                  const std::vector<int>* first)
      : keyword_(keyword), names_(names), first_(first) {}
  void set(int i);

 private:
  long statement_of(int i) const;
  const char* keyword_;
  const std::vector<std::string>* names_;
  const std::vector<int>* first_;
  bool set_ = false;
  long last_ = -1;
};

// eelu and gelu, when given, name the statement of an instance whose model
// halts in its parameter check.
void one_time_e(ebes_class* ebes, ebes1_class* ebes1, ebeu_class* e, const std::vector<int>* marks,
                flags_class* flags, dp_class* dp, math_cnst_class* math_cnst,
                const eelu_class* eelu = nullptr) {
  if (!has(e)) return;
  // No model reaches past the largest count of any template (the time
  // step's passes give the models scratch of that width): scratch as long
  // as the circuit's longest slice only cost its clearing, and all of it is
  // what a call can have left behind. Without the library, the whole slice.
  const size_t longest = longest_slice(e);
  scratch_buffers s(ebes != nullptr ? std::min(longest, static_cast<size_t>(ebes->widest_count))
                                    : longest);
  const auto reach = static_cast<long>(s.d1.size());
  statement_notes notes("eelement", eelu != nullptr ? &eelu->name : nullptr,
                        eelu != nullptr ? &eelu->ip_ebeu : nullptr);
  for (int i = 0; i < e->n; i++) {
    if (!marked(marks, i)) continue;
    const int t = e->i_ebes[i];
    std::fill(s.d1.begin(), s.d1.begin() + reach, 0.0);
    if (eelu != nullptr) notes.set(i);
    get_ebe(t, i, at(e->iprm1d, e->ip_iprm1d[i]),
            e->sprm1d.size() ? e->sprm1d.data() + e->ip_sprm1d[i] : nullptr,
            at(e->rprm1d, e->ip_rprm1d[i]), at(e->sv1d, e->ip_sv1d[i]), s.d1.data(), s.d2.data(),
            s.d3.data(), s.d4.data(), s.d5.data(), s.d6.data(), s.d7.data(), s.d8.data(),
            s.d9.data(), s.d10.data(), s.d10.data(), s.d10.data(), s.i1.data(), s.d2.data(),
            &ebes1[t], flags, dp, math_cnst);
  }
}

void one_time_g(gbes1_class* gbes1, gbeu_class* g, const std::vector<int>* marks,
                flags_class* flags, dp_class* dp, math_cnst_class* math_cnst,
                const gelu_class* gelu = nullptr) {
  if (!has(g)) return;
  scratch_buffers s(longest_slice(g));
  statement_notes notes("gelement", gelu != nullptr ? &gelu->name : nullptr,
                        gelu != nullptr ? &gelu->ip_gbeu : nullptr);
  for (int i = 0; i < g->n; i++) {
    if (!marked(marks, i)) continue;
    const int t = g->i_gbes[i];
    if (gelu != nullptr) notes.set(i);
    get_gbe(t, i, at(g->iprm1d, g->ip_iprm1d[i]),
            g->sprm1d.size() ? g->sprm1d.data() + g->ip_sprm1d[i] : nullptr,
            at(g->rprm1d, g->ip_rprm1d[i]), at(g->sv1d, g->ip_sv1d[i]), s.d1.data(), s.d2.data(),
            s.d3.data(), s.d4.data(), s.d5.data(), s.d6.data(), s.d7.data(), &gbes1[t], flags, dp,
            math_cnst);
  }
}

void one_time_d(dbes_class* dbes, dbeu_class* d, const std::vector<int>* marks, flags_class* flags,
                dp_class* dp, math_cnst_class* math_cnst) {
  if (!has(d)) return;
  size_t n = 1;
  for (int t = 0; t < dbes->n; t++)
    n = std::max({n, static_cast<size_t>(dbes->n_nd[t]), static_cast<size_t>(dbes->n_ig[t]),
                  static_cast<size_t>(dbes->n_anlg[t])});
  std::vector<int> si(n, 0), so(n, 0), vi(n, 0), vo(n, 0), vio(n, 0), ig(n, 0);
  std::vector<double> anlg(n, 0.0);
  for (int i = 0; i < d->n; i++) {
    if (!marked(marks, i)) continue;
    int dstate = 0, stbl = 0;
    double t_next = 0.0;
    get_dbe(d->i_dbes[i], i, at(d->iprm1d, d->ip_iprm1d[i]),
            d->sprm1d.size() ? d->sprm1d.data() + d->ip_sprm1d[i] : nullptr,
            at(d->rprm1d, d->ip_rprm1d[i]), at(d->sv1d, d->ip_sv1d[i]), ig.data(),
            at(d->lprm1d, d->ip_lprm1d[i]), si.data(), so.data(), vi.data(), vo.data(), vio.data(),
            anlg.data(), dstate, stbl, t_next, flags, dp, math_cnst);
  }
}

// The statement k whose basic elements first[k] <= i < first[k + 1] hold
// basic element i; -1 without statements or outside them.
long statement_notes::statement_of(int i) const {
  if (names_ == nullptr || first_ == nullptr || first_->size() < names_->size() + 1) return -1;
  const auto next = std::upper_bound(first_->begin(), first_->begin() + names_->size() + 1, i);
  const long k = (next - first_->begin()) - 1;
  return k < static_cast<long>(names_->size()) ? k : -1;
}

// The note: "  (<keyword> <name>)", empty when the statement has no name.
void statement_notes::set(int i) {
  const long k = statement_of(i);
  if (set_ && k == last_) return;
  set_ = true;
  last_ = k;
  if (k < 0 || (*names_)[static_cast<size_t>(k)].empty()) {
    set_halt_note("");
    return;
  }
  set_halt_note(std::string("  (") + keyword_ + " " + (*names_)[static_cast<size_t>(k)] + ")");
}

}  // namespace

void one_time_parms(const analysis_context& c) {
  const ac_records& r = c.ac;
  flags_class* flags = r.flags;
  flags->one_time_parms = T;
  one_time_e(r.ebes, r.ebes1, r.ebeu, nullptr, flags, r.dp, r.math_cnst, r.eelu);
  one_time_g(r.gbes1, r.gbeu, nullptr, flags, r.dp, r.math_cnst, r.gelu);
  set_halt_note("");
  one_time_d(c.dbes, r.dbeu, nullptr, flags, r.dp, r.math_cnst);
  flags->one_time_parms = F;
}

void one_time_parms_marked(const result_records& r, dbes_class* dbes,
                           const std::vector<int>& mark_e, const std::vector<int>& mark_g,
                           const std::vector<int>& mark_d) {
  flags_class* flags = r.flags;
  dp_class* dp = r.dp;
  math_cnst_class* math_cnst = r.math_cnst;
  const bool was = flags->one_time_parms == T;
  flags->one_time_parms = T;
  one_time_d(dbes, r.dbeu, &mark_d, flags, dp, math_cnst);
  one_time_e(r.ebes, r.ebes1, r.ebeu, &mark_e, flags, dp, math_cnst);
  one_time_g(r.gbes1, r.gbeu, &mark_g, flags, dp, math_cnst);
  flags->one_time_parms = was ? T : F;
}

void clear_solvec(ebeu_class* ebeu, gbeu_class* gbeu, mat_class* mat) {
  if (ebeu != nullptr)
    for (auto* v : {&ebeu->val_nd, &ebeu->aux1d, &ebeu->auxs1d, &ebeu->locv1d})
      std::fill(v->begin(), v->end(), 0.0);
  if (gbeu != nullptr)
    for (auto* v : {&gbeu->val_vr, &gbeu->aux1d}) std::fill(v->begin(), v->end(), 0.0);
  std::fill(mat->svec.begin(), mat->svec.begin() + std::min<size_t>(mat->svec.size(), mat->n_svec),
            0.0);
}

void ebe_init_guess(ebes_class* ebes, ebes1_class* ebes1, ebeu_class* e, gbeu_class* gbeu,
                    cct_class* cct, flags_class* flags, dp_class* dp, math_cnst_class* math_cnst) {
  scratch_buffers s(longest_slice(e));
  form_ebeu_nodev_all(e);
  for (int i = 0; i < e->n; i++) {
    const int t = e->i_ebes[i];
    get_ebe(t, i, at(e->iprm1d, e->ip_iprm1d[i]),
            e->sprm1d.size() ? e->sprm1d.data() + e->ip_sprm1d[i] : nullptr,
            at(e->rprm1d, e->ip_rprm1d[i]), at(e->sv1d, e->ip_sv1d[i]), at(e->ig1d, e->ip_ig1d[i]),
            at(e->val_nd1d, e->ip_nd1d[i]), s.d1.data(), s.d2.data(), at(e->aux1d, e->ip_aux1d[i]),
            at(e->val_vr1d, e->ip_vr1d[i]), at(e->val_xvr1d, e->ip_xvr1d[i]),
            at(e->auxs1d, e->ip_auxs1d[i]), at(e->locv1d, e->ip_locv1d[i]), s.d3.data(),
            s.d4.data(), s.d5.data(), at(e->val_dgtl1d, e->ip_dgtl1d[i]), at(e->f, e->ip_f[i]),
            &ebes1[t], flags, dp, math_cnst);
  }
  if (has(gbeu)) cct->ebeu_to_gbeu_vr(ebes, e, gbeu);
}

void gbe_init_guess(gbes_class*, gbes1_class* gbes1, gbeu_class* g, cct_class* cct,
                    flags_class* flags, dp_class* dp, math_cnst_class* math_cnst) {
  scratch_buffers s(longest_slice(g));
  for (int i = 0; i < g->n; i++) {
    const int t = g->i_gbes[i];
    const int first = g->ip_vr1d[i], count = g->ip_vr1d[i + 1] - g->ip_vr1d[i];
    gbce_form_arrays1(first, count, g);
    get_gbe(t, i, at(g->iprm1d, g->ip_iprm1d[i]),
            g->sprm1d.size() ? g->sprm1d.data() + g->ip_sprm1d[i] : nullptr,
            at(g->rprm1d, g->ip_rprm1d[i]), s.d1.data(), at(g->ig1d, g->ip_ig1d[i]),
            at(g->val_vr1d, first), at(g->val_xvr1d, g->ip_xvr1d[i]), at(g->aux1d, g->ip_aux1d[i]),
            s.d2.data(), s.d3.data(), at(g->f, g->ip_f[i]), &gbes1[t], flags, dp, math_cnst);
    cct->gbce_form_arrays2(g, first, count);
  }
}

void dbe_init_guess(dbes_class* dbes, dbeu_class* d, flags_class* flags, dp_class* dp,
                    math_cnst_class* math_cnst) {
  dbeu_dvar_to_l(d);
  d->val_nd_old = d->val_nd;
  dbeu_dvar_to_l_old(d);
  for (int i = 0; i < d->n; i++)
    call_dbe(i, dbes, d, dbe_inputs::pass, {true, true, true}, flags, dp, math_cnst);
  dbeu_l_to_dvar(d);
}

namespace {

// The instance and statement records the set values of a section are
// written into.
solve_circuit circuit_of(const ac_records& a) {
  solve_circuit c;
  c.eelu = a.eelu;
  c.ebeu = a.ebeu;
  c.gelu = a.gelu;
  c.gbeu = a.gbeu;
  c.delu = a.delu;
  c.dbeu = a.dbeu;
  c.xelu = a.xelu;
  c.xbeu = a.xbeu;
  c.cct = a.cct;
  return c;
}

}  // namespace

void init_guess(analysis_context& ctx) {
  const ac_records& a = ctx.ac;
  gbeu_class* gbeu = a.gbeu;
  ebeu_class* ebeu = a.ebeu;
  dbeu_class* dbeu = a.dbeu;
  xbeu_class* xbeu = a.xbeu;
  cct_class* cct = a.cct;
  solve_class* solve = a.solve;
  flags_class* flags = a.flags;
  flags->init_flags();
  flags->init_guess = T;
  clear_solvec(ebeu, gbeu, a.mat);
  if (dbeu != nullptr) std::fill(dbeu->val_nd.begin(), dbeu->val_nd.end(), 2);
  if (solve->dc)
    flags->time = solve->t_dc;
  else if (solve->startup)
    flags->time = solve->t_startup;
  else if (solve->trns || solve->ssw)
    flags->time = flags->t_start;
  if (has(gbeu)) {
    gbe_init_guess(a.gbes, a.gbes1, gbeu, cct, flags, a.dp, a.math_cnst);
    if (has(ebeu)) assign_ebeu_vr(a.ebes, ebeu, gbeu, cct);
  }
  if (has(ebeu)) {
    ebe_init_guess(a.ebes, a.ebes1, ebeu, gbeu, cct, flags, a.dp, a.math_cnst);
    if (solve->ssw) std::fill(ebeu->cur_nd.begin(), ebeu->cur_nd.end(), 0.0);
  }
  if (has(dbeu)) dbe_init_guess(ctx.dbes, dbeu, flags, a.dp, a.math_cnst);
  if (has(xbeu)) {
    clear_solvec_x(xbeu);
    flags->time_x = flags->t_start;
    solve->set_ig_x(circuit_of(a));
    // The x blocks guess from the control values just guessed, and the
    // electrical and control blocks read the x values guessed.
    assign_xbeu_gvr(xbeu, gbeu, cct);
    xbe_init_guess(ctx.x());
    assign_ebeu_xvr(ebeu, xbeu, cct);
    assign_gbeu_xvr(gbeu, xbeu, cct);
  }
  flags->init_flags();
}

namespace {

// A start-up section solves the start-up auxiliaries in place of the
// auxiliaries, so a transient that continues from it would start (and
// write its first line) with the auxiliaries of an older point: a source's
// current 0, say. Each auxiliary with a start-up counterpart takes its
// value. The others (a model's own internal values) stay as they were.
void carry_startup_aux(const ebes_class* e, ebeu_class* u) {
  for (int b = 0; b < u->n; b++) {
    const int t = u->i_ebes[b];
    for (int k = 0; k < e->n_aux[t]; k++) {
      const int j = startup_aux_of(*e, t, k);
      if (j >= 0) u->aux1d[u->ip_aux1d[b] + k] = u->auxs1d[u->ip_auxs1d[b] + j];
    }
  }
}

}  // namespace

void init_sol(analysis_context& ctx) {
  const ac_records& a = ctx.ac;
  ebes_class* ebes = a.ebes;
  ebeu_class* ebeu = a.ebeu;
  dbeu_class* dbeu = a.dbeu;
  gbeu_class* gbeu = a.gbeu;
  xbeu_class* xbeu = a.xbeu;
  solve_class* solve = a.solve;
  mat_class* mat = a.mat;
  cct_class* cct = a.cct;
  // A circuit of x blocks alone starts as an x circuit.
  if (has(xbeu) && !has(ebeu) && !has(gbeu)) {
    init_sol_x(ctx.x());
    return;
  }
  if (solve->initial_sol_file == 1) {
    read_solution(ebeu, dbeu, gbeu, xbeu, solve, a.flags);
  } else if (solve->initial_sol_initialize == 1) {
    if (solve->flag_gmin_step == 0 || solve->flag_gmin_init == 1) {
      const solve_circuit c = circuit_of(a);
      solve->set_ig(c, ctx.cf);
      solve->set_dig(c, ctx.cf);
      init_guess(ctx);
      // The section's digital set values override the models' guesses.
      if (has(dbeu)) set_dgtl(solve, cct, dbeu);
    }
  } else if (solve->initial_sol_previous == 1) {
    if (solve->previous_exists == 0) {
      std::cout << "init_sol: previous solution does not exist?" << '\n'
                << "   check initial_sol statement. Halting..." << '\n';
      halt_run();
    }
    if (solve->trns == 1 && solve->prev_solve_type == 4 && has(ebeu)) carry_startup_aux(ebes, ebeu);
  } else {
    clear_solvec(ebeu, gbeu, mat);
    if (has(xbeu)) clear_solvec_x(xbeu);
  }
  if (ebeu != nullptr) form_solvec(ebes, ebeu, gbeu, mat, solve, cct);
}
