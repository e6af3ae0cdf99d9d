// The named-model sets ecem_class, gcem_class, dcem_class and xcem_class.
#include "cem_classes.h"

#include <string>

#include "words.h"

std::vector<int> block_lines(const circuit_file& cf, const char* keyword) {
  std::vector<int> lines;
  for (int i = cf.n_begin_cct + 1; i < cf.n_end_cct; ++i)
    if (cf.file_find_string_2a(i, keyword) == 1) lines.push_back(i);
  return lines;
}

cem_header read_cem_header(circuit_file& cf, int line, const char* cls, const char* lib,
                           const char* names_chr, const int* names_offs, int n_names) {
  cem_header h;
  cf.line_used[static_cast<size_t>(line)] = 1;
  h.s.read(cf, line);
  const element_stmt& s = h.s;
  const std::string name_msg = std::string(cls) + ": name not found";
  const std::string type_msg = std::string(cls) + ": type not found";
  const std::string lib_msg = std::string(cls) + ": " + lib + "_name not found";
  find_word_4(s.chr.data(), s.offs.data(), s.n_words, "name", 1, name_msg.c_str());
  h.name = s.value_after(1);
  find_word_4(s.chr.data(), s.offs.data(), s.n_words, "type", 3, type_msg.c_str());
  const std::string type = s.value_after(3);
  // An empty library has no names to search; the report is the same.
  h.entry = library_entry(names_chr, names_offs, n_names, type, lib_msg.c_str());
  return h;
}

void cem_int(const element_stmt& s, name_table t, int row, int n, const int* defaults,
             const int* start, const gprm_class& g, std::vector<int>& out) {
  out.assign(static_cast<size_t>(n > 0 ? n : 0), 0);
  element_to_model_int_2(s.chr.data(), s.offs.data(), s.n_words, t.chars, t.start, t.offs, row, n,
                         defaults, start, out.data(), g.i_val.data(), g.i_name.data(),
                         g.i_name_ofs.data(), g.i_n);
}

void cem_double(const element_stmt& s, name_table t, int row, int n, const double* defaults,
                const int* start, const gprm_class& g, std::vector<double>& out) {
  out.assign(static_cast<size_t>(n > 0 ? n : 0), 0.0);
  element_to_model_double_2(s.chr.data(), s.offs.data(), s.n_words, t.chars, t.start, t.offs, row,
                            n, defaults, start, out.data(), g.r_val.data(), g.r_name.data(),
                            g.r_name_ofs.data(), g.r_n);
}

void cem_char(const element_stmt& s, name_table t, int row, int n, char* const* defaults,
              const int* start, const gprm_class& g, string_slots& out) {
  out.resize(n);
  element_to_model_char_2(s.chr.data(), s.offs.data(), s.n_words, t.chars, t.start, t.offs, row, n,
                          defaults, start, out.data(), g.s_val.data(), g.s_name.data(),
                          g.s_name_ofs.data(), g.s_n);
}

ecem_class::ecem_class(circuit_file& cf, const gprm_class& gprm, const eels_class& eels) {
  const std::vector<int> lines = block_lines(cf, "emodel");
  cem_size_all(lines.size(), i_eels, name, iprm, sprm, rprm, sv, ig);
  for (int line : lines) {
    cem_header h = read_cem_header(cf, line, "ecem_class", "eels", eels.eels_name,
                                   eels.eels_name_offs, eels.n);
    const int e = h.entry;
    i_eels[n] = e;
    name[n] = h.name;
    cem_int(h.s, iprm_table(eels), e, eels.n_iprm[e], eels.iprm_val, eels.iprm_val_start, gprm,
            iprm[n]);
    cem_char(h.s, sprm_table(eels), e, eels.n_sprm[e], eels.sprm_val, eels.sprm_val_start, gprm,
             sprm[n]);
    cem_double(h.s, rprm_table(eels), e, eels.n_rprm_plain[e], eels.rprm_val, eels.rprm_val_start,
               gprm, rprm[n]);
    cem_double(h.s, sv_table(eels), e, eels.n_sv[e], eels.sv_val, eels.sv_val_start, gprm, sv[n]);
    cem_double(h.s, ig_table(eels), e, eels.n_ig[e], eels.ig_val, eels.ig_val_start, gprm, ig[n]);
    ++n;
  }
}

gcem_class::gcem_class(circuit_file& cf, const gprm_class& gprm, const gels_class& gels) {
  const std::vector<int> lines = block_lines(cf, "gmodel");
  cem_size_all(lines.size(), i_gels, name, iprm, sprm, rprm, sv, ig);
  for (int line : lines) {
    cem_header h = read_cem_header(cf, line, "gcem_class", "gels", gels.gels_name,
                                   gels.gels_name_offs, gels.n);
    const int e = h.entry;
    i_gels[n] = e;
    name[n] = h.name;
    cem_int(h.s, iprm_table(gels), e, gels.n_iprm[e], gels.iprm, gels.iprm_start, gprm, iprm[n]);
    cem_char(h.s, sprm_table(gels), e, gels.n_sprm[e], gels.sprm, gels.sprm_start, gprm, sprm[n]);
    cem_double(h.s, rprm_table(gels), e, gels.n_rprm_plain[e], gels.rprm, gels.rprm_start, gprm,
               rprm[n]);
    cem_double(h.s, sv_table(gels), e, gels.n_sv[e], gels.sv, gels.sv_start, gprm, sv[n]);
    cem_double(h.s, ig_table(gels), e, gels.n_ig[e], gels.ig, gels.ig_start, gprm, ig[n]);
    ++n;
  }
}

dcem_class::dcem_class(circuit_file& cf, const gprm_class& gprm, const dels_class& dels) {
  const std::vector<int> lines = block_lines(cf, "dmodel");
  cem_size_all(lines.size(), i_dels, name, iprm, sprm, rprm, sv, ig);
  for (int line : lines) {
    cem_header h = read_cem_header(cf, line, "dcem_class", "dels", dels.dels_name,
                                   dels.dels_name_offs, dels.n);
    const int e = h.entry;
    i_dels[n] = e;
    name[n] = h.name;
    cem_int(h.s, iprm_table(dels), e, dels.n_iprm[e], dels.iprm_val, dels.iprm_val_start, gprm,
            iprm[n]);
    cem_char(h.s, sprm_table(dels), e, dels.n_sprm[e], dels.sprm_val, dels.sprm_val_start, gprm,
             sprm[n]);
    cem_double(h.s, rprm_table(dels), e, dels.n_rprm[e], dels.rprm_val, dels.rprm_val_start, gprm,
               rprm[n]);
    cem_int(h.s, sv_table(dels), e, dels.n_sv[e], dels.sv_val, dels.sv_val_start, gprm, sv[n]);
    cem_int(h.s, ig_table(dels), e, dels.n_ig[e], dels.ig_val, dels.ig_val_start, gprm, ig[n]);
    ++n;
  }
}

xcem_class::xcem_class(circuit_file& cf, const gprm_class& gprm, const xels_class& xels) {
  const std::vector<int> lines = block_lines(cf, "xmodel");
  cem_size_all(lines.size(), i_xels, name, iprm, sprm, rprm, ig);
  for (int line : lines) {
    cem_header h = read_cem_header(cf, line, "xcem_class", "xels", xels.xels_name,
                                   xels.xels_name_offs, xels.n);
    const int e = h.entry;
    i_xels[n] = e;
    name[n] = h.name;
    cem_int(h.s, iprm_table(xels), e, xels.n_iprm[e], xels.iprm_val, xels.iprm_val_start, gprm,
            iprm[n]);
    cem_char(h.s, sprm_table(xels), e, xels.n_sprm[e], xels.sprm_val, xels.sprm_val_start, gprm,
             sprm[n]);
    cem_double(h.s, rprm_table(xels), e, xels.n_rprm_plain[e], xels.rprm_val, xels.rprm_val_start,
               gprm, rprm[n]);
    cem_double(h.s, ig_table(xels), e, xels.n_ig[e], xels.ig_val, xels.ig_val_start, gprm, ig[n]);
    ++n;
  }
}
