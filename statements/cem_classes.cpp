// The named-model sets ecem_class, gcem_class, dcem_class and xcem_class.
#include "cem_classes.h"

#include <string>

#include "element_traits.h"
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
                         g.i_name_ofs.data(), g.i_n, s.statement_note());
}

void cem_double(const element_stmt& s, name_table t, int row, int n, const double* defaults,
                const int* start, const gprm_class& g, std::vector<double>& out) {
  out.assign(static_cast<size_t>(n > 0 ? n : 0), 0.0);
  element_to_model_double_2(s.chr.data(), s.offs.data(), s.n_words, t.chars, t.start, t.offs, row,
                            n, defaults, start, out.data(), g.r_val.data(), g.r_name.data(),
                            g.r_name_ofs.data(), g.r_n, s.statement_note());
}

void cem_char(const element_stmt& s, name_table t, int row, int n, char* const* defaults,
              const int* start, const gprm_class& g, string_slots& out) {
  out.resize(n);
  element_to_model_char_2(s.chr.data(), s.offs.data(), s.n_words, t.chars, t.start, t.offs, row, n,
                          defaults, start, out.data(), g.s_val.data(), g.s_name.data(),
                          g.s_name_ofs.data(), g.s_n, s.statement_note());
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

// The names a model set's messages give: its own and its library's.
struct cem_domain {
  const char* cls;  // "ecem_class", ...
  const char* lib;  // "eels", ...
};

// Reads the model statements of keyword in the circuit block into set c
// of library l: per statement its header, then the entry's integer,
// string and given real parameters, and its start-up values (where the
// entries have them) and initial guesses. The libraries keep these lists
// under names of their own, found through their traits records.
template <class Library, class Cem>
int read_cem_set(circuit_file& cf, const char* keyword, const cem_domain& d, const Library& l,
                 const gprm_class& gprm, std::vector<int>& entries, Cem& c) {
  using R = element_traits<Library>;
  const std::vector<int> lines = block_lines(cf, keyword);
  cem_size_all(lines.size(), entries, c.name, c.iprm, c.sprm, c.rprm, c.ig);
  if constexpr (R::has_sv) c.sv.resize(lines.size());
  int m = 0;
  for (int line : lines) {
    const cem_header h = read_cem_header(cf, line, d.cls, d.lib, l.*R::name, l.*R::name_offs, l.n);
    const int e = h.entry;
    entries[m] = e;
    c.name[m] = h.name;
    cem_int(h.s, iprm_table(l), e, l.n_iprm[e], l.*R::iprm_val, l.*R::iprm_val_start, gprm,
            c.iprm[m]);
    cem_char(h.s, sprm_table(l), e, l.n_sprm[e], l.*R::sprm_val, l.*R::sprm_val_start, gprm,
             c.sprm[m]);
    cem_double(h.s, rprm_table(l), e, (l.*R::n_rprm_given)[e], l.*R::rprm_val, l.*R::rprm_val_start,
               gprm, c.rprm[m]);
    if constexpr (R::has_sv)
      cem_values(h.s, sv_table(l), e, l.n_sv[e], l.*R::sv_val, l.*R::sv_val_start, gprm, c.sv[m]);
    cem_values(h.s, ig_table(l), e, l.n_ig[e], l.*R::ig_val, l.*R::ig_val_start, gprm, c.ig[m]);
    ++m;
  }
  return m;
}

}  // namespace

ecem_class::ecem_class(circuit_file& cf, const gprm_class& gprm, const eels_class& eels) {
  n = read_cem_set(cf, "emodel", {"ecem_class", "eels"}, eels, gprm, i_eels, *this);
}

gcem_class::gcem_class(circuit_file& cf, const gprm_class& gprm, const gels_class& gels) {
  n = read_cem_set(cf, "gmodel", {"gcem_class", "gels"}, gels, gprm, i_gels, *this);
}

dcem_class::dcem_class(circuit_file& cf, const gprm_class& gprm, const dels_class& dels) {
  n = read_cem_set(cf, "dmodel", {"dcem_class", "dels"}, dels, gprm, i_dels, *this);
}

xcem_class::xcem_class(circuit_file& cf, const gprm_class& gprm, const xels_class& xels) {
  n = read_cem_set(cf, "xmodel", {"xcem_class", "xels"}, xels, gprm, i_xels, *this);
}
