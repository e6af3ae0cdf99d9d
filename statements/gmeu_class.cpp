// Gme instances: registration and the gmelement statement with its parts.
#include "gmeu_class.h"

#include <iostream>

#include "enum1.h"
#include "halt.h"
#include "ragged.h"
#include "words.h"

namespace {

// Item m of part k of entry g of a part table.
template <typename T>
T& cell(T* a, const int* start, int* const* offs, int g, int k, int m) {
  return a[start[g] + offs[g][k] + m];
}

[[noreturn]] void not_found(const std::string& what, int line) {
  std::cout << "gmeu:set_values_1: <" << what << "> not found." << '\n';
  std::cout << "   Check this line:" << '\n';
  write_line_1(CCT_FILE_NAME, line);
  std::cout << "   Halting..." << '\n';
  halt_run();
}

// Main terminals of one kind: each name of the row at an odd position, its
// value (after the ground-dummy replacement when aliases are given) among
// the circuit's names; out[j] the circuit number.
void main_terminals(element_stmt& s, name_table t, int g, int count, const char* const names[],
                    int n_names, const int map[], const std::vector<std::string>* aliases,
                    const std::string& replacement, std::vector<int>& out) {
  for (int j = 0; j < count; ++j) {
    const std::string key = table_row_word(t.chars, t.start, t.offs, g, j);
    const int p = s.find_odd(key);
    if (p < 0) not_found(key, s.line);
    std::string v = s.take(p);
    if (aliases != nullptr && find_name(*aliases, v) >= 0) v = replacement;
    truefalse found = F;
    int m = -1;
    find_word_6(names, n_names, v.c_str(), found, m);
    if (found != T) not_found(v, s.line);
    out[static_cast<size_t>(j)] = map[m];
  }
}

// Auxiliary terminals: numbered after the builder's base.
void aux_terminals(int n_main, int n_total, int base, std::vector<int>& out) {
  for (int j = n_main; j < n_total; ++j) out[static_cast<size_t>(j)] = base + (j - n_main) + 1;
}

// One parameter kind of a part: a fixed value (-1) or the gme's own
// parameter k; link (may be null) records the gme instance and k.
template <typename T, typename U>
void part_values(int count, const int* flag, const T* fixed, const std::vector<U>& own, T* out,
                 int i_gme, int* i_link, int* j_link) {
  for (int m = 0; m < count; ++m) {
    const int k = flag[m];
    if (k < 0) {
      out[m] = fixed[m];
      if (i_link != nullptr) i_link[m] = -1;
    } else {
      out[m] = static_cast<T>(own[static_cast<size_t>(k)]);
      if (i_link != nullptr) {
        i_link[m] = i_gme;
        j_link[m] = k;
      }
    }
  }
}

void part_strings(int count, const int* flag, char* const* fixed, string_slots& own,
                  string_slots& out) {
  for (int m = 0; m < count; ++m) out.set(m, flag[m] < 0 ? fixed[m] : own[flag[m]]);
}

}  // namespace

void gmeu_class::allocate_1(int n_given, circuit_file& cf, const gmes_class& gmes) {
  const size_t m = static_cast<size_t>(n_given > 0 ? n_given : 0);
  i_gmes.assign(m, 0);
  name.assign(m, std::string());
  ect_nd_ofs.assign(m, 0);
  dct_nd_ofs.assign(m, 0);
  gct_vr_ofs.assign(m, 0);
  flag_gmelement.assign(m, F);
  i_gprm_rprm.assign(m, {});
  n = 0;
  element_stmt s;
  for (int i = cf.n_begin_cct + 1; i < cf.n_end_cct; ++i) {
    if (cf.file_find_string_2a(i, "gmelement") != 1) continue;
    s.read(cf, i);
    const int p = s.find_required("type", "gmeu_class: type not found. Halting..");
    const std::string type = s.value_after(p);
    const int g = library_entry(gmes.gmes_name, gmes.gmes_name_offs, gmes.n, type,
                                "gmeu_class: gmes_name not found");
    if (n >= n_given) {
      std::cout << "gmeu_class::allocate_1: more instances than the " << n_given
                << " counted. Halting..." << '\n';
      halt_run();
    }
    const int q = s.find_any("name");
    name[static_cast<size_t>(n)] = q >= 0 ? s.value_after(q) : std::string();
    i_gprm_rprm[static_cast<size_t>(n)] = sized_row(gmes.n_rprm[g], -1);
    ++n;
  }
}

void gmeu_class::set_values_1(int line, int& n_delu, int& n_eelu, int& n_gelu, circuit_file& cf,
                              const dels_class& dels, const eels_class& eels,
                              const gels_class& gels, const gmes_class& gmes,
                              const gmem_class& gmem, delu_class& delu, eelu_class& eelu,
                              gelu_class& gelu, ov_class& ov, const gprm_class& gprm,
                              const char* const anlg_names[], const char* const dgtl_names[],
                              const char* const vr_names[], int n_anlg_names, int n_dgtl_names,
                              int n_vr_names, const int anlg_map[], const int dgtl_map[],
                              const int vr_map[]) {
  element_stmt s;
  s.read(cf, line);
  const int i = n;
  const size_t ii = static_cast<size_t>(i);

  // 1. Type.
  const int p = s.find_required("type", "gmeu_class: type not found. Halting..");
  const std::string type = s.take(p);
  const int g = library_entry(gmes.gmes_name, gmes.gmes_name_offs, gmes.n, type,
                              "gmeu_class: gmes_name not found");
  i_gmes[ii] = g;
  i_gprm_rprm[ii] = sized_row(gmes.n_rprm[g], -1);

  // 2. Working arrays and the name.
  std::vector<int> iprm = sized_row(gmes.n_iprm[g], 0), svd = sized_row(gmes.n_svd[g], 0),
                   igd = sized_row(gmes.n_igd[g], 0);
  string_slots sprm(gmes.n_sprm[g]);
  std::vector<double> rprm = sized_row(gmes.n_rprm[g], 0.0), sva = sized_row(gmes.n_sva[g], 0.0),
                      iga = sized_row(gmes.n_iga[g], 0.0);
  std::vector<int> nda = sized_row(gmes.ttlnda[g], 0), ndd = sized_row(gmes.ttlndd[g], 0),
                   vr = sized_row(gmes.ttlvr[g], 0);
  std::string inst_name;
  const int q = s.find_any("name");
  if (q >= 0) inst_name = s.take(q);
  name[ii] = inst_name;

  // 3 - 5. Parameter values: defaults, then a model file or a named model,
  // then the statement's own pairs.
  const param_kind<int> ki(iprm_table(gmes), gmes.n_iprm[g], gmes.iprm, gmes.iprm_start, &gmem.iprm,
                           iprm.data(), nullptr);
  const string_kind ks(sprm_table(gmes), gmes.n_sprm[g], gmes.sprm, gmes.sprm_start, &gmem.sprm,
                       &sprm);
  const param_kind<int> kvd({gmes.svd_name, gmes.svd_name_start, gmes.svd_name_offs}, gmes.n_svd[g],
                            gmes.svd, gmes.svd_start, &gmem.svd, svd.data(), nullptr);
  const param_kind<int> kgd({gmes.igd_name, gmes.igd_name_start, gmes.igd_name_offs}, gmes.n_igd[g],
                            gmes.igd, gmes.igd_start, &gmem.igd, igd.data(), nullptr);
  const param_kind<double> kr(rprm_table(gmes), gmes.n_rprm[g], gmes.rprm, gmes.rprm_start,
                              &gmem.rprm, rprm.data(), i_gprm_rprm[ii].data());
  const param_kind<double> kva({gmes.sva_name, gmes.sva_name_start, gmes.sva_name_offs},
                               gmes.n_sva[g], gmes.sva, gmes.sva_start, &gmem.sva, sva.data(),
                               nullptr);
  const param_kind<double> kga({gmes.iga_name, gmes.iga_name_start, gmes.iga_name_offs},
                               gmes.n_iga[g], gmes.iga, gmes.iga_start, &gmem.iga, iga.data(),
                               nullptr);
  kinds_defaults(g, ki, ks, kvd, kgd, kr, kva, kga);
  const model_source src = stmt_model_source(s, ks.names, g, ks.count, "gmeu");
  if (src.from_file) {
    element_stmt m;
    read_model_file(src.file_name, "gmeu", "gmmodel", type, m);
    kinds_from_model_file(m, g, ki, kvd, kgd, kr, kva, kga, ks);
  } else if (src.model_pos >= 0) {
    kinds_from_model(stmt_named_model(s, src.model_pos, gmem.name, gmem.i_gmes, g, gmes.gmes_name,
                                      gmes.gmes_name_offs, type, "gmeu"),
                     ki, kvd, kgd, kr, kva, kga, ks);
  }
  kinds_from_statement(s, g, gprm, ki, ks, kvd, kgd, kr, kva, kga);

  // 6, 7. Terminals.
  main_terminals(s, {gmes.nda_name, gmes.nda_name_start, gmes.nda_name_offs}, g, gmes.n_nda[g],
                 anlg_names, n_anlg_names, anlg_map, &cf.ground_dummy_nodes, cf.refnode_name, nda);
  aux_terminals(gmes.n_nda[g], gmes.ttlnda[g], ect_nd_ofs[ii], nda);
  main_terminals(s, {gmes.ndd_name, gmes.ndd_name_start, gmes.ndd_name_offs}, g, gmes.n_ndd[g],
                 dgtl_names, n_dgtl_names, dgtl_map, nullptr, "", ndd);
  aux_terminals(gmes.n_ndd[g], gmes.ttlndd[g], dct_nd_ofs[ii], ndd);
  main_terminals(s, {gmes.vr_name, gmes.vr_name_start, gmes.vr_name_offs}, g, gmes.n_vr[g],
                 vr_names, n_vr_names, vr_map, nullptr, "", vr);
  aux_terminals(gmes.n_vr[g], gmes.ttlvr[g], gct_vr_ofs[ii], vr);

  // 8. Output variables of the gme itself: a node or variable of the gme.
  const bool bind = !inst_name.empty() && ov.n > 0;
  const name_table t_ova = {gmes.ova_name, gmes.ova_name_start, gmes.ova_name_offs};
  const name_table t_ovac = {gmes.ovac_name, gmes.ovac_name_start, gmes.ovac_name_offs};
  const name_table t_ovd = {gmes.ovd_name, gmes.ovd_name_start, gmes.ovd_name_offs};
  // Position of output variable k's quantity among the entry's outputs of
  // table t (-1 when it is none of them, or it names another instance).
  auto output_of = [&](int k, name_table t, int count) {
    const size_t kk = static_cast<size_t>(k);
    if (ov.ovr[kk] != inst_name) return -1;
    return table_row_find(t.chars, t.start, t.offs, g, count, ov.ovl[kk]);
  };
  auto set_ov = [&](int k, int kind, int mem, int value) {
    const size_t kk = static_cast<size_t>(k);
    ov.gme_mem_kind[kk] = kind;
    if (mem >= 0) ov.i_gme_mem[kk] = mem;
    ov.i_gme_ov[kk] = value;
    ov.gme_flag[kk] = 1;
  };
  if (bind) {
    for (int k = 0; k < ov.n; ++k) {
      int pos = output_of(k, t_ova, gmes.n_ova[g]);
      if (pos >= 0) {
        const int a = gmes.ova_start[g] + pos;
        if (gmes.ova_flag[a] == IGL_NV) set_ov(k, IGL_NV, -1, nda[gmes.ova_ov1[a]]);
        if (gmes.ova_flag[a] == IGL_VR) set_ov(k, IGL_VR, -1, vr[gmes.ova_ov1[a]]);
      }
      pos = output_of(k, t_ovac, gmes.n_ovac[g]);
      if (pos >= 0) {
        const int a = gmes.ovac_start[g] + pos;
        if (gmes.ovac_flag[a] == IGL_NV_AC) set_ov(k, IGL_NV_AC, -1, nda[gmes.ovac_ov1[a]]);
        if (gmes.ovac_flag[a] == IGL_VR_AC) set_ov(k, IGL_VR_AC, -1, vr[gmes.ovac_ov1[a]]);
      }
      pos = output_of(k, t_ovd, gmes.n_ovd[g]);
      if (pos >= 0) {
        const int a = gmes.ovd_start[g] + pos;
        if (gmes.ovd_flag[a] == IGL_DVAR) set_ov(k, IGL_DVAR, -1, ndd[gmes.ovd_ov1[a]]);
      }
    }
  }
  // Output variables of a part: code on the gme's output, the part it names.
  auto bind_part = [&](name_table t, int count, const int* start, const int* flag, const int* ov1,
                       const int* ov2, int code, int part, int mem) {
    if (!bind) return;
    for (int k = 0; k < ov.n; ++k) {
      const int pos = output_of(k, t, count);
      if (pos < 0) continue;
      const int a = start[g] + pos;
      if (flag[a] == code && ov1[a] == part) set_ov(k, code, mem, ov2[a]);
    }
  };

  // 9. Ece parts.
  std::vector<int> ece_inst = sized_row(gmes.n_ece[g], 0);
  for (int k = 0; k < gmes.n_ece[g]; ++k) {
    const int e = n_eelu;
    const size_t ee = static_cast<size_t>(e);
    if (e >= static_cast<int>(eelu.i_eels.size())) {
      std::cout << "gmeu:set_values_1: more electrical instances than registered. Halting..."
                << '\n';
      halt_run();
    }
    ece_inst[static_cast<size_t>(k)] = e;
    const int c = gmes.i_eels[gmes.i_eels_start[g] + k];
    eelu.flag_gmeu[ee] = T;
    eelu.i_eels[ee] = c;
    eelu.compute_acp[ee] = 1;
    eelu.write_parms[ee] = 0;
    eelu.compute_noisep[ee] = 1;
    eelu.ip_rprm_ebeu[ee + 1] = eelu.ip_rprm_ebeu[ee] + eels.be_nrprm[c];
    for (int m = 0; m < eels.n_nd[c]; ++m)
      eelu.nd[ee][static_cast<size_t>(m)] =
          nda[cell(gmes.ece_node, gmes.ece_node_start, gmes.ece_node_offs, g, k, m)];
    for (int m = 0; m < eels.n_vr[c]; ++m)
      eelu.vr[ee][static_cast<size_t>(m)] =
          vr[cell(gmes.ece_vr, gmes.ece_vr_start, gmes.ece_vr_offs, g, k, m)];
    for (int m = 0; m < eels.n_dgtl[c]; ++m)
      eelu.dgtl[ee][static_cast<size_t>(m)] =
          ndd[cell(gmes.ece_dgtl, gmes.ece_dgtl_start, gmes.ece_dgtl_offs, g, k, m)];
    for (int m = 0; m < eels.n_in[c]; ++m)
      eelu.in[ee][static_cast<size_t>(m)] =
          nda[cell(gmes.ece_in, gmes.ece_in_start, gmes.ece_in_offs, g, k, m)];
    for (int m = 0; m < eels.n_inac[c]; ++m)
      eelu.inac[ee][static_cast<size_t>(m)] =
          nda[cell(gmes.ece_inac, gmes.ece_inac_start, gmes.ece_inac_offs, g, k, m)];
    for (int m = 0; m < eels.n_ib[c]; ++m)
      eelu.ib[ee][static_cast<size_t>(m)] =
          ece_inst[cell(gmes.ece_ib, gmes.ece_ib_start, gmes.ece_ib_offs, g, k, m)];
    for (int m = 0; m < eels.n_ibac[c]; ++m)
      eelu.ibac[ee][static_cast<size_t>(m)] =
          ece_inst[cell(gmes.ece_ibac, gmes.ece_ibac_start, gmes.ece_ibac_offs, g, k, m)];
    bind_part(t_ova, gmes.n_ova[g], gmes.ova_start, gmes.ova_flag, gmes.ova_ov1, gmes.ova_ov2,
              IGL_ELECOV, k, e);
    bind_part(t_ovac, gmes.n_ovac[g], gmes.ovac_start, gmes.ovac_flag, gmes.ovac_ov1, gmes.ovac_ov2,
              IGL_ELECOVAC, k, e);

    const int at_i = gmes.ece_iprm_start[g] + gmes.ece_iprm_offs[g][k];
    part_values(eels.n_iprm[c], gmes.ece_iprm_flag + at_i, gmes.ece_iprm + at_i, iprm,
                eelu.iprm[ee].data(), i, eelu.i_gmeu_iprm[ee].data(), eelu.j_gmeu_iprm[ee].data());
    const int at_s = gmes.ece_sprm_start[g] + gmes.ece_sprm_offs[g][k];
    part_strings(eels.n_sprm[c], gmes.ece_sprm_flag + at_s, gmes.ece_sprm + at_s, sprm,
                 eelu.sprm[ee]);
    const int at_r = gmes.ece_rprm_start[g] + gmes.ece_rprm_offs[g][k];
    part_values(eels.n_rprm_plain[c], gmes.ece_rprm_flag + at_r, gmes.ece_rprm + at_r, rprm,
                eelu.rprm[ee].data(), i, eelu.i_gmeu_rprm[ee].data(), eelu.j_gmeu_rprm[ee].data());
    const int at_v = gmes.ece_sv_start[g] + gmes.ece_sv_offs[g][k];
    part_values(eels.n_sv[c], gmes.ece_sv_flag + at_v, gmes.ece_sv + at_v, sva, eelu.sv[ee].data(),
                i, nullptr, nullptr);
    const int at_g = gmes.ece_ig_start[g] + gmes.ece_ig_offs[g][k];
    part_values(eels.n_ig[c], gmes.ece_ig_flag + at_g, gmes.ece_ig + at_g, iga, eelu.ig[ee].data(),
                i, nullptr, nullptr);
    for (int& v : eelu.i_gprm_iprm[ee]) v = -1;
    for (int& v : eelu.i_gprm_rprm[ee]) v = -1;
    eval_entry_derived(eelu.rprm[ee].data(), eels, c, "gmeu", line);
    ++n_eelu;
    eelu.n = n_eelu;
  }

  // 10. Dce parts.
  for (int j = 0; j < gmes.n_dce[g]; ++j) {
    const int d = n_delu;
    const size_t dd = static_cast<size_t>(d);
    if (d >= static_cast<int>(delu.i_dels.size())) {
      std::cout << "gmeu:set_values_1: more digital instances than registered. Halting..." << '\n';
      halt_run();
    }
    const int c = gmes.i_dels[gmes.i_dels_start[g] + j];
    delu.flag_gmeu[dd] = T;
    delu.i_dels[dd] = c;
    delu.write_parms[dd] = 0;
    for (int m = 0; m < dels.n_nd[c]; ++m) {
      const int node = cell(gmes.dce_node, gmes.dce_node_start, gmes.dce_node_offs, g, j, m);
      delu.nd[dd][static_cast<size_t>(m)] = ndd[static_cast<size_t>(node)];
      std::cout << "gmeu: i_dce= " << j << ", i = " << m << ", j = " << node
                << ", i_delu_nd = " << ndd[static_cast<size_t>(node)] << '\n';
    }
    bind_part(t_ovd, gmes.n_ovd[g], gmes.ovd_start, gmes.ovd_flag, gmes.ovd_ov1, gmes.ovd_ov2,
              IGL_DGTLOV, j, d);
    for (int m = 0; m < dels.n_anlg[c]; ++m)
      delu.anlg[dd][static_cast<size_t>(m)] =
          nda[cell(gmes.dce_anlg, gmes.dce_anlg_start, gmes.dce_anlg_offs, g, j, m)];
    const int at_i = gmes.dce_iprm_start[g] + gmes.dce_iprm_offs[g][j];
    part_values(dels.n_iprm[c], gmes.dce_iprm_flag + at_i, gmes.dce_iprm + at_i, iprm,
                delu.iprm[dd].data(), i, delu.i_gmeu_iprm[dd].data(), delu.j_gmeu_iprm[dd].data());
    const int at_s = gmes.dce_sprm_start[g] + gmes.dce_sprm_offs[g][j];
    part_strings(dels.n_sprm[c], gmes.dce_sprm_flag + at_s, gmes.dce_sprm + at_s, sprm,
                 delu.sprm[dd]);
    const int at_r = gmes.dce_rprm_start[g] + gmes.dce_rprm_offs[g][j];
    part_values(dels.n_rprm[c], gmes.dce_rprm_flag + at_r, gmes.dce_rprm + at_r, rprm,
                delu.rprm[dd].data(), i, delu.i_gmeu_rprm[dd].data(), delu.j_gmeu_rprm[dd].data());
    const int at_v = gmes.dce_sv_start[g] + gmes.dce_sv_offs[g][j];
    part_values(dels.n_sv[c], gmes.dce_sv_flag + at_v, gmes.dce_sv + at_v, svd, delu.sv[dd].data(),
                i, nullptr, nullptr);
    const int at_g = gmes.dce_ig_start[g] + gmes.dce_ig_offs[g][j];
    part_values(dels.n_ig[c], gmes.dce_ig_flag + at_g, gmes.dce_ig + at_g, igd, delu.ig[dd].data(),
                i, nullptr, nullptr);
    for (int& v : delu.i_gprm_iprm[dd]) v = -1;
    for (int& v : delu.i_gprm_rprm[dd]) v = -1;
    ++n_delu;
    delu.n = n_delu;
  }

  // 11. Gce parts.
  for (int j = 0; j < gmes.n_gce[g]; ++j) {
    const int h = n_gelu;
    const size_t hh = static_cast<size_t>(h);
    if (h >= static_cast<int>(gelu.i_gels.size())) {
      std::cout << "gmeu:set_values_1: more control instances than registered. Halting..." << '\n';
      halt_run();
    }
    const int c = gmes.i_gels[gmes.i_gels_start[g] + j];
    gelu.flag_gmeu[hh] = T;
    gelu.i_gels[hh] = c;
    gelu.compute_acp[hh] = 1;
    gelu.write_parms[hh] = 0;
    gelu.ip_rprm_gbeu[hh + 1] = gelu.ip_rprm_gbeu[hh] + gels.be_nrprm[c];
    for (int m = 0; m < gels.n_vr[c]; ++m)
      gelu.vr[hh][static_cast<size_t>(m)] =
          vr[cell(gmes.gce_vr, gmes.gce_vr_start, gmes.gce_vr_offs, g, j, m)];
    bind_part(t_ova, gmes.n_ova[g], gmes.ova_start, gmes.ova_flag, gmes.ova_ov1, gmes.ova_ov2,
              IGL_GNRLOV, j, h);
    bind_part(t_ovac, gmes.n_ovac[g], gmes.ovac_start, gmes.ovac_flag, gmes.ovac_ov1, gmes.ovac_ov2,
              IGL_GNRLOVAC, j, h);
    const int at_i = gmes.gce_iprm_start[g] + gmes.gce_iprm_offs[g][j];
    part_values(gels.n_iprm[c], gmes.gce_iprm_flag + at_i, gmes.gce_iprm + at_i, iprm,
                gelu.iprm[hh].data(), i, gelu.i_gmeu_iprm[hh].data(), gelu.j_gmeu_iprm[hh].data());
    const int at_s = gmes.gce_sprm_start[g] + gmes.gce_sprm_offs[g][j];
    part_strings(gels.n_sprm[c], gmes.gce_sprm_flag + at_s, gmes.gce_sprm + at_s, sprm,
                 gelu.sprm[hh]);
    const int at_r = gmes.gce_rprm_start[g] + gmes.gce_rprm_offs[g][j];
    part_values(gels.n_rprm_plain[c], gmes.gce_rprm_flag + at_r, gmes.gce_rprm + at_r, rprm,
                gelu.rprm[hh].data(), i, gelu.i_gmeu_rprm[hh].data(), gelu.j_gmeu_rprm[hh].data());
    const int at_v = gmes.gce_sv_start[g] + gmes.gce_sv_offs[g][j];
    part_values(gels.n_sv[c], gmes.gce_sv_flag + at_v, gmes.gce_sv + at_v, sva, gelu.sv[hh].data(),
                i, nullptr, nullptr);
    const int at_g = gmes.gce_ig_start[g] + gmes.gce_ig_offs[g][j];
    part_values(gels.n_ig[c], gmes.gce_ig_flag + at_g, gmes.gce_ig + at_g, iga, gelu.ig[hh].data(),
                i, nullptr, nullptr);
    for (int& v : gelu.i_gprm_iprm[hh]) v = -1;
    for (int& v : gelu.i_gprm_rprm[hh]) v = -1;
    eval_entry_derived(gelu.rprm[hh].data(), gels, c, "gmeu", line);
    ++n_gelu;
    gelu.n = n_gelu;
  }

  // 12. Every word used.
  s.check_ticks("gmeu:set_values_1");
}
