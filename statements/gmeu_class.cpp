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
void main_terminals(element_stmt& s, name_table t, int g, int count, const terminal_names& names,
                    const std::vector<std::string>* aliases, const std::string& replacement,
                    std::vector<int>& out) {
  for (int j = 0; j < count; ++j) {
    const std::string key = table_row_word(t.chars, t.start, t.offs, g, j);
    const int p = s.find_odd(key);
    if (p < 0) not_found(key, s.line);
    std::string v = s.take(p);
    if (aliases != nullptr && find_name(*aliases, v) >= 0) v = replacement;
    truefalse found = F;
    int m = -1;
    find_word_6(names.names, v.c_str(), found, m);
    if (found != T) not_found(v, s.line);
    out[static_cast<size_t>(j)] = names.numbers[m];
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

void part_strings(int count, const int* flag, char* const* fixed, const string_slots& own,
                  string_slots& out) {
  for (int m = 0; m < count; ++m) out.set(m, flag[m] < 0 ? fixed[m] : own[flag[m]]);
}

// One parameter kind of a part kind in the gme library: per entry the start
// of its values, per part the offset, then a flag and a fixed value per item.
template <typename T>
struct part_table {
  const int* start;
  int* const* offs;
  const int* flag;
  const T* fixed;
  int at(int g, int k) const { return start[g] + offs[g][k]; }
};

// The five parameter kinds of one part kind (ece, dce or gce); start-up and
// initial-guess values are reals, or integers for the digital parts.
template <typename SV>
struct part_tables {
  part_table<int> iprm;
  part_table<char*> sprm;
  part_table<double> rprm;
  part_table<SV> sv;
  part_table<SV> ig;
};

// The values of one gme instance that its parts take parameters and
// terminals from.
struct gme_own {
  int i;  // the gme instance
  int g;  // its entry
  std::vector<int> iprm, svd, igd;
  string_slots sprm;
  std::vector<double> rprm, sva, iga;
  std::vector<int> nda, ndd, vr;  // analog nodes, digital nodes, general variables

  gme_own(const gmes_class& gmes, int i_, int g_)
      : i(i_),
        g(g_),
        iprm(sized_row(gmes.n_iprm[g_], 0)),
        svd(sized_row(gmes.n_svd[g_], 0)),
        igd(sized_row(gmes.n_igd[g_], 0)),
        sprm(gmes.n_sprm[g_]),
        rprm(sized_row(gmes.n_rprm[g_], 0.0)),
        sva(sized_row(gmes.n_sva[g_], 0.0)),
        iga(sized_row(gmes.n_iga[g_], 0.0)),
        nda(sized_row(gmes.ttlnda[g_], 0)),
        ndd(sized_row(gmes.ttlndd[g_], 0)),
        vr(sized_row(gmes.ttlvr[g_], 0)) {}
};

// Part k's parameters in instance uu of record u (eelu, delu or gelu), each
// fixed or taken from the gme's own values, the real and integer ones
// linked back to the gme; the links to global parameters are cleared. lib is
// the part's library and c its entry; n_rprm the real parameters the part
// is given (the plain ones where the library derives others).
template <typename U, typename L, typename SV, typename OWN>
void part_parameters(const part_tables<SV>& t, const gme_own& own, int k, const L& lib, int c,
                     int n_rprm, const std::vector<OWN>& own_sv, const std::vector<OWN>& own_ig,
                     U& u, size_t uu) {
  const int g = own.g;
  const int at_i = t.iprm.at(g, k);
  part_values(lib.n_iprm[c], t.iprm.flag + at_i, t.iprm.fixed + at_i, own.iprm, u.iprm[uu].data(),
              own.i, u.i_gmeu_iprm[uu].data(), u.j_gmeu_iprm[uu].data());
  const int at_s = t.sprm.at(g, k);
  part_strings(lib.n_sprm[c], t.sprm.flag + at_s, t.sprm.fixed + at_s, own.sprm, u.sprm[uu]);
  const int at_r = t.rprm.at(g, k);
  part_values(n_rprm, t.rprm.flag + at_r, t.rprm.fixed + at_r, own.rprm, u.rprm[uu].data(), own.i,
              u.i_gmeu_rprm[uu].data(), u.j_gmeu_rprm[uu].data());
  const int at_v = t.sv.at(g, k);
  part_values(lib.n_sv[c], t.sv.flag + at_v, t.sv.fixed + at_v, own_sv, u.sv[uu].data(), own.i,
              nullptr, nullptr);
  const int at_g = t.ig.at(g, k);
  part_values(lib.n_ig[c], t.ig.flag + at_g, t.ig.fixed + at_g, own_ig, u.ig[uu].data(), own.i,
              nullptr, nullptr);
  for (int& v : u.i_gprm_iprm[uu]) v = -1;
  for (int& v : u.i_gprm_rprm[uu]) v = -1;
}

// The next free instance of a part record, registered by allocate_1; what
// names the record's kind in the report of one too many.
size_t next_part(int counter, size_t registered, const char* what) {
  if (counter >= static_cast<int>(registered)) {
    std::cout << "gmeu:set_values_1: more " << what << " instances than registered. Halting..."
              << '\n';
    halt_run();
  }
  return static_cast<size_t>(counter);
}

// Steps 3 - 5: the gme's own parameter values from the entry's defaults,
// then a model file or a named model, then the statement's own pairs; the
// reals named by a greal record it in gprm_links.
void read_parameters(element_stmt& s, const std::string& type, const gmes_class& gmes,
                     const gmem_class& gmem, const gprm_class& gprm, gme_own& own, int* gprm_links,
                     input_registry* inputs) {
  const int g = own.g;
  const param_kind<int> ki(iprm_table(gmes), gmes.n_iprm[g], gmes.iprm, gmes.iprm_start, &gmem.iprm,
                           own.iprm.data(), nullptr);
  const string_kind ks(sprm_table(gmes), gmes.n_sprm[g], gmes.sprm, gmes.sprm_start, &gmem.sprm,
                       &own.sprm);
  const param_kind<int> kvd({gmes.svd_name, gmes.svd_name_start, gmes.svd_name_offs}, gmes.n_svd[g],
                            gmes.svd, gmes.svd_start, &gmem.svd, own.svd.data(), nullptr);
  const param_kind<int> kgd({gmes.igd_name, gmes.igd_name_start, gmes.igd_name_offs}, gmes.n_igd[g],
                            gmes.igd, gmes.igd_start, &gmem.igd, own.igd.data(), nullptr);
  const param_kind<double> kr(rprm_table(gmes), gmes.n_rprm[g], gmes.rprm, gmes.rprm_start,
                              &gmem.rprm, own.rprm.data(), gprm_links);
  const param_kind<double> kva({gmes.sva_name, gmes.sva_name_start, gmes.sva_name_offs},
                               gmes.n_sva[g], gmes.sva, gmes.sva_start, &gmem.sva, own.sva.data(),
                               nullptr);
  const param_kind<double> kga({gmes.iga_name, gmes.iga_name_start, gmes.iga_name_offs},
                               gmes.n_iga[g], gmes.iga, gmes.iga_start, &gmem.iga, own.iga.data(),
                               nullptr);
  kinds_defaults(g, ki, ks, kvd, kgd, kr, kva, kga);
  const model_source src = stmt_model_source(s, ks.names, g, ks.count, "gmeu");
  if (src.from_file) {
    element_stmt m;
    {
      const halt_note_scope note(s.value_note("model_file"));
      read_model_file(src.file_name, "gmeu", "gmmodel", type, m, inputs);
    }
    kinds_from_model_file(m, g, ki, kvd, kgd, kr, kva, kga, ks);
  } else if (src.model_pos >= 0) {
    kinds_from_model(stmt_named_model(s, src.model_pos, gmem.name, gmem.i_gmes, g, gmes.gmes_name,
                                      gmes.gmes_name_offs, type, "gmeu"),
                     ki, kvd, kgd, kr, kva, kga, ks);
  }
  kinds_from_statement(s, g, gprm, ki, ks, kvd, kgd, kr, kva, kga);
}

// The output variables that name a gme instance: its own nodes and
// variables, and the outputs of its parts.
class gme_outputs {
 public:
  gme_outputs(const gmes_class& gmes, ov_class& ov, const gme_own& own, const std::string& inst)
      : gmes_(gmes),
        ov_(ov),
        own_(own),
        inst_(inst),
        bind_(!inst.empty() && ov.n > 0),
        ova_{gmes.ova_name, gmes.ova_name_start, gmes.ova_name_offs},
        ovac_{gmes.ovac_name, gmes.ovac_name_start, gmes.ovac_name_offs},
        ovd_{gmes.ovd_name, gmes.ovd_name_start, gmes.ovd_name_offs} {}

  // A node or variable of the gme itself.
  void bind_gme() const {
    if (!bind_) return;
    const int g = own_.g;
    for (int k = 0; k < ov_.n; ++k) {
      int pos = output_of(k, ova_, gmes_.n_ova[g]);
      if (pos >= 0) {
        const int a = gmes_.ova_start[g] + pos;
        if (gmes_.ova_flag[a] == IGL_NV) set_ov(k, IGL_NV, -1, own_.nda[gmes_.ova_ov1[a]]);
        if (gmes_.ova_flag[a] == IGL_VR) set_ov(k, IGL_VR, -1, own_.vr[gmes_.ova_ov1[a]]);
      }
      pos = output_of(k, ovac_, gmes_.n_ovac[g]);
      if (pos >= 0) {
        const int a = gmes_.ovac_start[g] + pos;
        if (gmes_.ovac_flag[a] == IGL_NV_AC) set_ov(k, IGL_NV_AC, -1, own_.nda[gmes_.ovac_ov1[a]]);
        if (gmes_.ovac_flag[a] == IGL_VR_AC) set_ov(k, IGL_VR_AC, -1, own_.vr[gmes_.ovac_ov1[a]]);
      }
      pos = output_of(k, ovd_, gmes_.n_ovd[g]);
      if (pos >= 0) {
        const int a = gmes_.ovd_start[g] + pos;
        if (gmes_.ovd_flag[a] == IGL_DVAR) set_ov(k, IGL_DVAR, -1, own_.ndd[gmes_.ovd_ov1[a]]);
      }
    }
  }
  // Outputs of part `part` (instance mem of its record) with code on the
  // gme's analog, ac or digital outputs.
  void bind_analog(int code, int part, int mem) const {
    bind_part(ova_, gmes_.n_ova[own_.g], gmes_.ova_start, gmes_.ova_flag, gmes_.ova_ov1,
              gmes_.ova_ov2, code, part, mem);
  }
  void bind_ac(int code, int part, int mem) const {
    bind_part(ovac_, gmes_.n_ovac[own_.g], gmes_.ovac_start, gmes_.ovac_flag, gmes_.ovac_ov1,
              gmes_.ovac_ov2, code, part, mem);
  }
  void bind_digital(int code, int part, int mem) const {
    bind_part(ovd_, gmes_.n_ovd[own_.g], gmes_.ovd_start, gmes_.ovd_flag, gmes_.ovd_ov1,
              gmes_.ovd_ov2, code, part, mem);
  }

 private:
  const gmes_class& gmes_;
  ov_class& ov_;
  const gme_own& own_;
  const std::string& inst_;
  const bool bind_;
  const name_table ova_, ovac_, ovd_;

  // Position of output variable k's quantity among the entry's outputs of
  // table t (-1 when it is none of them, or it names another instance).
  int output_of(int k, name_table t, int count) const {
    const size_t kk = static_cast<size_t>(k);
    if (ov_.ovr[kk] != inst_) return -1;
    return table_row_find(t.chars, t.start, t.offs, own_.g, count, ov_.ovl[kk]);
  }
  // A name that the gme's DC and AC outputs share keeps both references:
  // the DC one in the main fields, the AC one beside it; a name found in
  // AC alone takes the main fields.
  void set_ov(int k, int kind, int mem, int value) const {
    const size_t kk = static_cast<size_t>(k);
    ov_.gme_flag[kk] = 1;
    const int held = ov_.gme_mem_kind[kk];
    if (is_ac_reference(kind) && held != 0 && !is_ac_reference(held)) {
      ov_.gme_mem_kind_ac[kk] = kind;
      if (mem >= 0) ov_.i_gme_mem_ac[kk] = mem;
      ov_.i_gme_ov_ac[kk] = value;
      return;
    }
    if (!is_ac_reference(kind) && is_ac_reference(held)) {
      ov_.gme_mem_kind_ac[kk] = held;
      ov_.i_gme_mem_ac[kk] = ov_.i_gme_mem[kk];
      ov_.i_gme_ov_ac[kk] = ov_.i_gme_ov[kk];
    }
    ov_.gme_mem_kind[kk] = kind;
    if (mem >= 0) ov_.i_gme_mem[kk] = mem;
    ov_.i_gme_ov[kk] = value;
  }
  static bool is_ac_reference(int kind) {
    return kind == IGL_NV_AC || kind == IGL_VR_AC || kind == IGL_ELECOVAC || kind == IGL_GNRLOVAC;
  }
  void bind_part(name_table t, int count, const int* start, const int* flag, const int* ov1,
                 const int* ov2, int code, int part, int mem) const {
    if (!bind_) return;
    for (int k = 0; k < ov_.n; ++k) {
      const int pos = output_of(k, t, count);
      if (pos < 0) continue;
      const int a = start[own_.g] + pos;
      if (flag[a] == code && ov1[a] == part) set_ov(k, code, mem, ov2[a]);
    }
  }
};

// Copies the items of part k's terminal table into out, through the gme's
// own numbers from.
template <typename V>
void part_terminals(int count, const int* table, const int* start, int* const* offs, int g, int k,
                    const std::vector<V>& from, std::vector<int>& out) {
  for (int m = 0; m < count; ++m)
    out[static_cast<size_t>(m)] = from[static_cast<size_t>(cell(table, start, offs, g, k, m))];
}

// Step 9: one electrical instance per ece part.
void ece_parts(int line, int& n_eelu, const eels_class& eels, const gmes_class& gmes,
               eelu_class& eelu, const gme_own& own, const gme_outputs& outs) {
  const int g = own.g;
  const part_tables<double> t = {
      {gmes.ece_iprm_start, gmes.ece_iprm_offs, gmes.ece_iprm_flag, gmes.ece_iprm},
      {gmes.ece_sprm_start, gmes.ece_sprm_offs, gmes.ece_sprm_flag, gmes.ece_sprm},
      {gmes.ece_rprm_start, gmes.ece_rprm_offs, gmes.ece_rprm_flag, gmes.ece_rprm},
      {gmes.ece_sv_start, gmes.ece_sv_offs, gmes.ece_sv_flag, gmes.ece_sv},
      {gmes.ece_ig_start, gmes.ece_ig_offs, gmes.ece_ig_flag, gmes.ece_ig}};
  std::vector<int> ece_inst = sized_row(gmes.n_ece[g], 0);
  for (int k = 0; k < gmes.n_ece[g]; ++k) {
    const size_t ee = next_part(n_eelu, eelu.i_eels.size(), "electrical");
    const int e = static_cast<int>(ee);
    ece_inst[static_cast<size_t>(k)] = e;
    const int c = gmes.i_eels[gmes.i_eels_start[g] + k];
    eelu.flag_gmeu[ee] = T;
    eelu.i_eels[ee] = c;
    eelu.compute_acp[ee] = 1;
    eelu.write_parms[ee] = 0;
    eelu.compute_noisep[ee] = 1;
    eelu.ip_rprm_ebeu[ee + 1] = eelu.ip_rprm_ebeu[ee] + eels.be_nrprm[c];
    part_terminals(eels.n_nd[c], gmes.ece_node, gmes.ece_node_start, gmes.ece_node_offs, g, k,
                   own.nda, eelu.nd[ee]);
    part_terminals(eels.n_vr[c], gmes.ece_vr, gmes.ece_vr_start, gmes.ece_vr_offs, g, k, own.vr,
                   eelu.vr[ee]);
    part_terminals(eels.n_dgtl[c], gmes.ece_dgtl, gmes.ece_dgtl_start, gmes.ece_dgtl_offs, g, k,
                   own.ndd, eelu.dgtl[ee]);
    part_terminals(eels.n_in[c], gmes.ece_in, gmes.ece_in_start, gmes.ece_in_offs, g, k, own.nda,
                   eelu.in[ee]);
    part_terminals(eels.n_inac[c], gmes.ece_inac, gmes.ece_inac_start, gmes.ece_inac_offs, g, k,
                   own.nda, eelu.inac[ee]);
    // Branches name earlier parts of the same gme instance.
    part_terminals(eels.n_ib[c], gmes.ece_ib, gmes.ece_ib_start, gmes.ece_ib_offs, g, k, ece_inst,
                   eelu.ib[ee]);
    part_terminals(eels.n_ibac[c], gmes.ece_ibac, gmes.ece_ibac_start, gmes.ece_ibac_offs, g, k,
                   ece_inst, eelu.ibac[ee]);
    outs.bind_analog(IGL_ELECOV, k, e);
    outs.bind_ac(IGL_ELECOVAC, k, e);
    part_parameters(t, own, k, eels, c, eels.n_rprm_plain[c], own.sva, own.iga, eelu, ee);
    eval_entry_derived(eelu.rprm[ee].data(), eels, c, "gmeu", line);
    ++n_eelu;
    eelu.n = n_eelu;
  }
}

// Step 10: one digital instance per dce part (no derived parameters).
void dce_parts(int& n_delu, const dels_class& dels, const gmes_class& gmes, delu_class& delu,
               const gme_own& own, const gme_outputs& outs) {
  const int g = own.g;
  const part_tables<int> t = {
      {gmes.dce_iprm_start, gmes.dce_iprm_offs, gmes.dce_iprm_flag, gmes.dce_iprm},
      {gmes.dce_sprm_start, gmes.dce_sprm_offs, gmes.dce_sprm_flag, gmes.dce_sprm},
      {gmes.dce_rprm_start, gmes.dce_rprm_offs, gmes.dce_rprm_flag, gmes.dce_rprm},
      {gmes.dce_sv_start, gmes.dce_sv_offs, gmes.dce_sv_flag, gmes.dce_sv},
      {gmes.dce_ig_start, gmes.dce_ig_offs, gmes.dce_ig_flag, gmes.dce_ig}};
  for (int j = 0; j < gmes.n_dce[g]; ++j) {
    const size_t dd = next_part(n_delu, delu.i_dels.size(), "digital");
    const int d = static_cast<int>(dd);
    const int c = gmes.i_dels[gmes.i_dels_start[g] + j];
    delu.flag_gmeu[dd] = T;
    delu.i_dels[dd] = c;
    delu.write_parms[dd] = 0;
    for (int m = 0; m < dels.n_nd[c]; ++m) {
      const int node = cell(gmes.dce_node, gmes.dce_node_start, gmes.dce_node_offs, g, j, m);
      delu.nd[dd][static_cast<size_t>(m)] = own.ndd[static_cast<size_t>(node)];
      std::cout << "gmeu: i_dce= " << j << ", i = " << m << ", j = " << node
                << ", i_delu_nd = " << own.ndd[static_cast<size_t>(node)] << '\n';
    }
    outs.bind_digital(IGL_DGTLOV, j, d);
    part_terminals(dels.n_anlg[c], gmes.dce_anlg, gmes.dce_anlg_start, gmes.dce_anlg_offs, g, j,
                   own.nda, delu.anlg[dd]);
    part_parameters(t, own, j, dels, c, dels.n_rprm[c], own.svd, own.igd, delu, dd);
    ++n_delu;
    delu.n = n_delu;
  }
}

// Step 11: one control instance per gce part.
void gce_parts(int line, int& n_gelu, const gels_class& gels, const gmes_class& gmes,
               gelu_class& gelu, const gme_own& own, const gme_outputs& outs) {
  const int g = own.g;
  const part_tables<double> t = {
      {gmes.gce_iprm_start, gmes.gce_iprm_offs, gmes.gce_iprm_flag, gmes.gce_iprm},
      {gmes.gce_sprm_start, gmes.gce_sprm_offs, gmes.gce_sprm_flag, gmes.gce_sprm},
      {gmes.gce_rprm_start, gmes.gce_rprm_offs, gmes.gce_rprm_flag, gmes.gce_rprm},
      {gmes.gce_sv_start, gmes.gce_sv_offs, gmes.gce_sv_flag, gmes.gce_sv},
      {gmes.gce_ig_start, gmes.gce_ig_offs, gmes.gce_ig_flag, gmes.gce_ig}};
  for (int j = 0; j < gmes.n_gce[g]; ++j) {
    const size_t hh = next_part(n_gelu, gelu.i_gels.size(), "control");
    const int h = static_cast<int>(hh);
    const int c = gmes.i_gels[gmes.i_gels_start[g] + j];
    gelu.flag_gmeu[hh] = T;
    gelu.i_gels[hh] = c;
    gelu.compute_acp[hh] = 1;
    gelu.write_parms[hh] = 0;
    gelu.ip_rprm_gbeu[hh + 1] = gelu.ip_rprm_gbeu[hh] + gels.be_nrprm[c];
    part_terminals(gels.n_vr[c], gmes.gce_vr, gmes.gce_vr_start, gmes.gce_vr_offs, g, j, own.vr,
                   gelu.vr[hh]);
    outs.bind_analog(IGL_GNRLOV, j, h);
    outs.bind_ac(IGL_GNRLOVAC, j, h);
    part_parameters(t, own, j, gels, c, gels.n_rprm_plain[c], own.sva, own.iga, gelu, hh);
    eval_entry_derived(gelu.rprm[hh].data(), gels, c, "gmeu", line);
    ++n_gelu;
    gelu.n = n_gelu;
  }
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
                              const terminal_names& anlg_names, const terminal_names& dgtl_names,
                              const terminal_names& vr_names) {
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
  gme_own own(gmes, i, g);
  std::string inst_name;
  const int q = s.find_any("name");
  if (q >= 0) inst_name = s.take(q);
  name[ii] = inst_name;

  // 3 - 5. Parameter values: defaults, then a model file or a named model,
  // then the statement's own pairs.
  read_parameters(s, type, gmes, gmem, gprm, own, i_gprm_rprm[ii].data(), cf.inputs);

  // 6, 7. Terminals.
  main_terminals(s, {gmes.nda_name, gmes.nda_name_start, gmes.nda_name_offs}, g, gmes.n_nda[g],
                 anlg_names, &cf.ground_dummy_nodes, cf.refnode_name, own.nda);
  aux_terminals(gmes.n_nda[g], gmes.ttlnda[g], ect_nd_ofs[ii], own.nda);
  main_terminals(s, {gmes.ndd_name, gmes.ndd_name_start, gmes.ndd_name_offs}, g, gmes.n_ndd[g],
                 dgtl_names, nullptr, "", own.ndd);
  aux_terminals(gmes.n_ndd[g], gmes.ttlndd[g], dct_nd_ofs[ii], own.ndd);
  main_terminals(s, {gmes.vr_name, gmes.vr_name_start, gmes.vr_name_offs}, g, gmes.n_vr[g],
                 vr_names, nullptr, "", own.vr);
  aux_terminals(gmes.n_vr[g], gmes.ttlvr[g], gct_vr_ofs[ii], own.vr);

  // 8. Output variables of the gme itself: a node or variable of the gme.
  const gme_outputs outs(gmes, ov, own, inst_name);
  outs.bind_gme();

  // 9 - 11. The parts, at the running counters of their records.
  ece_parts(line, n_eelu, eels, gmes, eelu, own, outs);
  dce_parts(n_delu, dels, gmes, delu, own, outs);
  gce_parts(line, n_gelu, gels, gmes, gelu, own, outs);

  // 12. Every word used.
  s.check_ticks("gmeu:set_values_1", statement_label("gmelement", inst_name, type));
}
