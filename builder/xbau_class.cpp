/*
 * Expands the AC part of the x element instances into block instances and then sizes the storage
 * of their function values. set_values_1 gathers library tables and instance records into one
 * description and hands it to the shared expand, which does the numbering and the output binding.
 * func_jac_1 has to come after it, because it sizes from the template list i_xbac.
 */
#include "xbau_class.h"

#include "enum1.h"
#include "function_sizing.h"

void xbau_class::set_values_1(int n_xelu_vr, int /*n_xct_vr*/, xbac_class* xbac, xels_class* xels,
                              xelu_class* xelu, int* xelu_to_xbeu_ac, ov_class* ov) {
  // The library codes an AC x-variable output as IGL_XVR_AC; the AC
  // variable kind IGL_VR_AC is bound as well.
  const xels_class& l = *xels;
  // The members are filled by position, so a table added to or moved in ac_block_source must be
  // added or moved here too.
  ac_block_source s = {l.n_beac,
                       l.i_xbac,
                       l.i_xbac_start,
                       l.beac_acprm_be,
                       l.beac_vr,
                       l.beac_vr_start,
                       l.beac_vr_offs,
                       l.beac_iprm_map,
                       l.beac_iprm,
                       l.beac_iprm_start,
                       l.beac_iprm_offs,
                       l.beac_sprm_map,
                       l.beac_sprm,
                       l.beac_sprm_start,
                       l.beac_sprm_offs,
                       l.beac_rprm_map,
                       l.beac_rprm,
                       l.beac_rprm_start,
                       l.beac_rprm_offs,
                       l.n_vr,
                       l.ttlvr_old,
                       l.n_ovac,
                       l.ovac_start,
                       l.ovac,
                       l.ovac_flag,
                       {l.ovac_name, l.ovac_name_start, l.ovac_name_offs},
                       {IGL_VR_AC, IGL_XVR_AC},
                       xelu->n,
                       &xelu->i_xels,
                       &xelu->ip_xbau,
                       &xelu->ip_xbeu,
                       &xelu->vr,
                       &xelu->iprm,
                       &xelu->sprm,
                       &xelu->rprm,
                       &xelu->name,
                       std::vector<bool>(sz(xelu->n), false),
                       0};
  const ac_template_counts t = {xbac->n_iprm, xbac->n_sprm, xbac->n_rprm,   xbac->n_vr,
                                xbac->n_aux,  xbac->n_func, xbac->fvar_offs};
  expand(s, t, i_xbac, xbau_to_xbeu, vr_to_xelu_vr, n_xelu_vr, xelu_to_xbeu_ac, *ov);
  // Emptied first so that a second call does not append to old entries. The owners are listed in
  // instance order, one per AC block: two instances with 2 and 1 AC blocks give 0, 0, 1.
  i_xelu.clear();
  for (int x = 0; x < xelu->n; ++x)
    for (int e = 0; e < xels->n_beac[xelu->i_xels[sz(x)]]; ++e) i_xelu.push_back(x);
}

void xbau_class::func_jac_1(xbac_class* xbac) {
  size_functions(i_xbac, {xbac->n_func, xbac->fvar_base, xbac->fvar_offs, xbac->var_flag},
                 {IGL_XVR_AC, IGL_XAUX_AC}, "xbau_class", ip_f, n_ttlf, n_ttlfvar, ip_fvar);
  // n_ttlf is an output of size_functions, so f can be sized only after that call.
  f.assign(sz(n_ttlf), 0.0);
}
