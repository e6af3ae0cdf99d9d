/*
 * Expands the gelement instances into their AC control blocks by handing the library's AC tables,
 * the gelement records and the template counts to the inherited expand, then records which
 * gelement each block belongs to. func_jac_1 sizes the function values from i_gbac, so
 * set_values_1 has to run before it.
 */
#include "gbau_class.h"

#include "enum1.h"
#include "function_sizing.h"

void gbau_class::set_values_1(int n_gelu_vr, int /*n_gct_vr*/, gbac_class* gbac, gels_class* gels,
                              gelu_class* gelu, int* gelu_to_gbeu_ac, ov_class* ov) {
  const gels_class& g = *gels;
  // The values are matched to the fields of ac_block_source by position alone, so their order must
  // follow its declaration.
  ac_block_source s = {g.n_beac,
                       g.i_gbac,
                       g.i_gbac_start,
                       g.beac_acprm_be,
                       g.beac_vr,
                       g.beac_vr_start,
                       g.beac_vr_offs,
                       g.beac_iprm_flag,
                       g.beac_iprm,
                       g.beac_iprm_start,
                       g.beac_iprm_offs,
                       g.beac_sprm_flag,
                       g.beac_sprm,
                       g.beac_sprm_start,
                       g.beac_sprm_offs,
                       g.beac_rprm_flag,
                       g.beac_rprm,
                       g.beac_rprm_start,
                       g.beac_rprm_offs,
                       g.n_vr,
                       g.ttlvr,
                       g.n_ovac,
                       g.ovac_start,
                       g.ovac,
                       g.ovac_flag,
                       {g.ovac_name, g.ovac_name_start, g.ovac_name_offs},
                       {IGL_VR_AC},
                       gelu->n,
                       &gelu->i_gels,
                       &gelu->ip_gbau,
                       &gelu->ip_gbeu,
                       &gelu->vr,
                       &gelu->iprm,
                       &gelu->sprm,
                       &gelu->rprm,
                       &gelu->name,
                       {},
                       IGL_GNRLOVAC};
  for (truefalse part : gelu->flag_gmeu) s.gme_part.push_back(part == T);
  // Fixes the length at one flag per gelement instance; positions that flag_gmeu does not cover
  // count as false.
  s.gme_part.resize(sz(gelu->n), false);
  const ac_template_counts t = {gbac->n_iprm, gbac->n_sprm, gbac->n_rprm,   gbac->n_vr,
                                gbac->n_aux,  gbac->n_func, gbac->fvar_offs};
  expand(s, t, i_gbac, index_gbeu, gbau_to_gelu, n_gelu_vr, gelu_to_gbeu_ac, *ov);
  // Cleared first so that a repeated call does not append to the old list. Gelements whose entries
  // have 2, 0 and 1 AC blocks give 0, 0, 2.
  i_gelu.clear();
  for (int x = 0; x < gelu->n; ++x)
    for (int e = 0; e < gels->n_beac[gelu->i_gels[sz(x)]]; ++e) i_gelu.push_back(x);
}

void gbau_class::func_jac_1(gbac_class* gbac) {
  size_functions(i_gbac, {gbac->n_func, gbac->fvar_base, gbac->fvar_offs, gbac->var_flag},
                 {IGL_VR_AC, IGL_GAUX_AC}, "gbau_class", ip_f, n_ttlf, n_ttlfvar, ip_fvar);
  // n_ttlf is set by size_functions just before, so this cannot move above it.
  f.assign(sz(n_ttlf), 0.0);
}
