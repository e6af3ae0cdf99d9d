#include "run_builder.h"

#include <algorithm>

#include "ebau_class.h"
#include "ebeu_class.h"
#include "gbau_class.h"
#include "gbeu_class.h"
#include "mat_class.h"
#include "solve_class.h"
#include "xbau_class.h"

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
  // AC vectors: the electrical and control AC layout, or the AC x blocks'
  // variables and auxiliaries when there are any.
  const bool ea = r.ebau != nullptr && r.ebau->n > 0, ga = r.gbau != nullptr && r.gbau->n > 0;
  mat->n_svec_ac =
      (ea ? r.ebau->n_nd - 1 + r.ebau->n_ttlaux : 0) + (ga ? r.gbau->n_vr + r.gbau->n_ttlaux : 0);
  if (r.xbau != nullptr && r.xbau->n > 0) mat->n_svec_ac = r.xbau->n_vr + r.xbau->n_ttlaux;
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

run_records::run_records() {
  cf.reset(new circuit_file(".tvlaux/cct.in"));
  constants.program_mode = 3;
  const truefalse no_code = F;
  ebes.reset(new ebes_class(no_code, &constants));
  gbes.reset(new gbes_class(no_code, &constants));
  ebac.reset(new ebac_class(no_code, &constants));
  gbac.reset(new gbac_class(no_code, &constants));
  dbes.reset(new dbes_class(no_code, &constants));
  xbes.reset(new xbes_class(no_code, &constants));
  xbac.reset(new xbac_class(no_code, &constants));
  eels.reset(new eels_class(ebes.get(), ebac.get()));
  gels.reset(new gels_class(gbes.get(), gbac.get()));
  dels.reset(new dels_class(dbes.get()));
  xels.reset(new xels_class(xbes.get(), xbac.get()));
  gmes.reset(new gmes_class(dels.get(), eels.get(), gels.get()));
  gprm.reset(new gprm_class(*cf));
  ecem.reset(new ecem_class(*cf, *gprm, *eels));
  gcem.reset(new gcem_class(*cf, *gprm, *gels));
  dcem.reset(new dcem_class(*cf, *gprm, *dels));
  gmem.reset(new gmem_class(*cf, *gprm, *gmes));
  xcem.reset(new xcem_class(*cf, *gprm, *xels));
  ov.reset(new ov_class(*cf, *gprm));
  tmpdim.reset(new tmpdim_class("tmpdim.in"));
  cct.reset(new cct_class(cf.get(), tmpdim.get(), ebes.get(), ebac.get(), gbes.get(), gbac.get(),
                          dbes.get(), xbes.get(), xbac.get(), eels.get(), gels.get(), dels.get(),
                          xels.get(), gmes.get(), ecem.get(), gcem.get(), dcem.get(), xcem.get(),
                          gmem.get(), &ebeu, &ebau, &gbeu, &gbau, &dbeu, &xbeu, &xbau, &eelu, &gelu,
                          &delu, &xelu, &gmeu, gprm.get(), ov.get()));
  ebeu.func_jac_1(ebes.get());
  gbeu.func_jac_1(gbes.get());
  ebau.func_jac_1(ebac.get());
  gbau.func_jac_1(gbac.get());
  xbau.func_jac_1(xbac.get());
  xbeu.func_jac_1(xbes.get());
  system_mat_startup(&mat, records());
}

system_records run_records::records() {
  system_records r;
  r.ebes = ebes.get();
  r.gbes = gbes.get();
  r.ebeu = &ebeu;
  r.gbeu = &gbeu;
  r.cct = cct.get();
  r.cf = cf.get();
  r.tmpdim = tmpdim.get();
  r.ebau = &ebau;
  r.gbau = &gbau;
  r.xbau = &xbau;
  return r;
}

void run_records::section(solve_class* solve) {
  system_mat_section(&mat, records(), solve);
}
