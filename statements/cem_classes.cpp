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

namespace {

// The start-up values and initial guesses: real, or integer for the digital set.
void cem_values(const element_stmt& s, name_table t, int row, int n, const int* defaults,
                const int* start, const gprm_class& g, std::vector<int>& out) {
  cem_int(s, t, row, n, defaults, start, g, out);
}
void cem_values(const element_stmt& s, name_table t, int row, int n, const double* defaults,
                const int* start, const gprm_class& g, std::vector<double>& out) {
  cem_double(s, t, row, n, defaults, start, g, out);
}

// The names a model set's messages give: its own and its library's. The
// four sets differ besides only in where the library keeps its entry names
// and parameter defaults; every set reads its lists the same way.
struct cem_domain {
  const char* cls;  // "ecem_class", ...
  const char* lib;  // "eels", ...
};

// Reads the model statements on lines: the header, then per
// statement what read(h, m) takes from it into row m.
template <class Library, class Read>
int read_cem_models(circuit_file& cf, const std::vector<int>& lines, const cem_domain& d,
                    const Library& l, const char* names, const int* names_offs,
                    std::vector<int>& entries, std::vector<std::string>& model_names, Read read) {
  int m = 0;
  for (int line : lines) {
    cem_header h = read_cem_header(cf, line, d.cls, d.lib, names, names_offs, l.n);
    entries[m] = h.entry;
    model_names[m] = h.name;
    read(h, m);
    ++m;
  }
  return m;
}

// The lists every set has: integer, string and real parameters.
template <class Library, class Cem>
void read_cem_parms(const cem_header& h, const Library& l, int n_rprm, const int* iprm,
                    const int* iprm_start, char* const* sprm, const int* sprm_start,
                    const double* rprm, const int* rprm_start, const gprm_class& gprm, Cem& c,
                    int m) {
  const int e = h.entry;
  cem_int(h.s, iprm_table(l), e, l.n_iprm[e], iprm, iprm_start, gprm, c.iprm[m]);
  cem_char(h.s, sprm_table(l), e, l.n_sprm[e], sprm, sprm_start, gprm, c.sprm[m]);
  cem_double(h.s, rprm_table(l), e, n_rprm, rprm, rprm_start, gprm, c.rprm[m]);
}

// The parameters, states and initial guesses of model m from a library
// that keeps its entries' values in *_val lists; n_rprm: the entry's real
// parameters the model statement may give.
template <class Library, class Cem>
void read_cem_val_lists(const cem_header& h, const Library& l, int n_rprm, const gprm_class& gprm,
                        Cem& c, int m) {
  const int e = h.entry;
  read_cem_parms(h, l, n_rprm, l.iprm_val, l.iprm_val_start, l.sprm_val, l.sprm_val_start,
                 l.rprm_val, l.rprm_val_start, gprm, c, m);
  cem_values(h.s, sv_table(l), e, l.n_sv[e], l.sv_val, l.sv_val_start, gprm, c.sv[m]);
  cem_values(h.s, ig_table(l), e, l.n_ig[e], l.ig_val, l.ig_val_start, gprm, c.ig[m]);
}

}  // namespace

ecem_class::ecem_class(circuit_file& cf, const gprm_class& gprm, const eels_class& eels) {
  const std::vector<int> lines = block_lines(cf, "emodel");
  cem_size_all(lines.size(), i_eels, name, iprm, sprm, rprm, sv, ig);
  const eels_class& l = eels;
  n = read_cem_models(cf, lines, {"ecem_class", "eels"}, l, l.eels_name, l.eels_name_offs, i_eels,
                      name, [&](const cem_header& h, int m) {
                        read_cem_val_lists(h, l, l.n_rprm_plain[h.entry], gprm, *this, m);
                      });
}

gcem_class::gcem_class(circuit_file& cf, const gprm_class& gprm, const gels_class& gels) {
  const std::vector<int> lines = block_lines(cf, "gmodel");
  cem_size_all(lines.size(), i_gels, name, iprm, sprm, rprm, sv, ig);
  const gels_class& l = gels;
  n = read_cem_models(cf, lines, {"gcem_class", "gels"}, l, l.gels_name, l.gels_name_offs, i_gels,
                      name, [&](const cem_header& h, int m) {
                        const int e = h.entry;
                        read_cem_parms(h, l, l.n_rprm_plain[e], l.iprm, l.iprm_start, l.sprm,
                                       l.sprm_start, l.rprm, l.rprm_start, gprm, *this, m);
                        cem_values(h.s, sv_table(l), e, l.n_sv[e], l.sv, l.sv_start, gprm, sv[m]);
                        cem_values(h.s, ig_table(l), e, l.n_ig[e], l.ig, l.ig_start, gprm, ig[m]);
                      });
}

dcem_class::dcem_class(circuit_file& cf, const gprm_class& gprm, const dels_class& dels) {
  const std::vector<int> lines = block_lines(cf, "dmodel");
  cem_size_all(lines.size(), i_dels, name, iprm, sprm, rprm, sv, ig);
  const dels_class& l = dels;
  n = read_cem_models(cf, lines, {"dcem_class", "dels"}, l, l.dels_name, l.dels_name_offs, i_dels,
                      name, [&](const cem_header& h, int m) {
                        read_cem_val_lists(h, l, l.n_rprm[h.entry], gprm, *this, m);
                      });
}

xcem_class::xcem_class(circuit_file& cf, const gprm_class& gprm, const xels_class& xels) {
  const std::vector<int> lines = block_lines(cf, "xmodel");
  cem_size_all(lines.size(), i_xels, name, iprm, sprm, rprm, ig);
  const xels_class& l = xels;
  n = read_cem_models(
      cf, lines, {"xcem_class", "xels"}, l, l.xels_name, l.xels_name_offs, i_xels, name,
      [&](const cem_header& h, int m) {
        const int e = h.entry;
        read_cem_parms(h, l, l.n_rprm_plain[e], l.iprm_val, l.iprm_val_start, l.sprm_val,
                       l.sprm_val_start, l.rprm_val, l.rprm_val_start, gprm, *this, m);
        cem_values(h.s, ig_table(l), e, l.n_ig[e], l.ig_val, l.ig_val_start, gprm, ig[m]);
      });
}
