#include "run_builder.h"

#include <algorithm>

#include "ebeu_class.h"
#include "gbeu_class.h"
#include "mat_class.h"
#include "solve_class.h"

namespace {

bool has(const ebeu_class* e) {
  return e != nullptr && e->n > 0;
}
bool has(const gbeu_class* g) {
  return g != nullptr && g->n > 0;
}

}  // namespace

void system_mat_startup(mat_class* mat, const system_records& r) {
  const bool e = has(r.ebeu), g = has(r.gbeu);
  mat->initialise();
  mat->ssw_allocate_1(r.ebes, r.ebeu, r.gbes, r.gbeu);
  const int n_state = mat->n_ssw_state;
  if (e) mat->ebeu_mat_1(r.ebes, r.ebeu, r.cct);
  if (g) mat->gbeu_mat_1(r.gbes, r.gbeu);
  const int nodes = e ? r.ebeu->n_nd - 1 : 0;
  const int ctrl = g ? r.gbeu->n_vr + r.gbeu->n_ttlaux : 0;
  const int aux = e ? r.ebeu->n_ttlaux : 0, auxs = e ? r.ebeu->n_ttlauxs : 0;
  const int cur = e ? r.ebeu->n_kcl : 0, locv = e ? r.ebeu->n_ttllocv : 0;
  mat->n_svec_max = nodes + std::max(aux, auxs) + cur + locv + ctrl;
  mat->n_svec_ssw = nodes + cur + aux + locv + ctrl;
  mat->allocate_1(n_state);
  if (e) mat->kcl_mat_1(r.ebes, r.ebeu, r.cct);
  mat->define_offs_solvec_ssw(r.ebeu, r.gbeu);
  if (e) mat->ebce_mat_1_allocate(r.tmpdim, r.ebes, r.ebeu, r.cct);
  if (g) mat->gbce_mat_1_allocate(r.tmpdim, r.gbes, r.gbeu);
  mat->system_mat_1_allocate(r.tmpdim);
}

void system_mat_section(mat_class* mat, const system_records& r, solve_class* solve) {
  const bool e = has(r.ebeu), g = has(r.gbeu);
  const int nodes = e ? r.ebeu->n_nd - 1 : 0;
  const int ctrl = g ? r.gbeu->n_vr + r.gbeu->n_ttlaux : 0;
  if (solve->ssw == 1)
    mat->n_svec = mat->n_svec_ssw;
  else if (solve->startup == 1)
    mat->n_svec = nodes + (e ? r.ebeu->n_ttlauxs : 0) + ctrl;
  else
    mat->n_svec = nodes + (e ? r.ebeu->n_ttlaux : 0) + ctrl;
  mat->define_offs_solvec(r.ebeu, r.gbeu, solve);
  if (e)
    mat->ebeu_mat_1a(r.ebes, r.ebeu, r.cct, solve, r.cf);
  else
    mat->n_ssw_state = 0;
  if (g) mat->gbeu_mat_1a(r.gbes, r.gbeu, solve, r.cf);
  set_mat_1(r.ebes, r.gbes, r.ebeu, r.gbeu, mat, r.cct, solve, r.cf);
  mat->dcmp_rhs(solve);
  mat->ddt_indx(r.ebes, r.ebeu, r.gbes, r.gbeu, solve);
}
