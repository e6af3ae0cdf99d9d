// glbl.dat, the named-model dumps (ecem.dat, gcem.dat, dcem.dat, xcem.dat,
// gmem.dat) and ov.dat: the records that the circuit statements build, as
// they stand after start-up has read them.
#include <string>
#include <vector>

#include "cem_classes.h"
#include "dels_class.h"
#include "dump_file.h"
#include "dumps.h"
#include "eels_class.h"
#include "element_library_reader.h"
#include "element_traits.h"
#include "gels_class.h"
#include "gmem_class.h"
#include "gmes_class.h"
#include "gprm_class.h"
#include "ov_class.h"
#include "xels_class.h"

namespace {

std::string list_word(const std::vector<char>& chars, const std::vector<int>& offs, int k) {
  return words_list_word(chars.data(), offs.data(), k);
}

// The operation line of a real-parameter expression, by its code.
const char* operation(int type) {
  static const char* const names[] = {"",           "type = plus",  "type = minus", "type = mult",
                                      "type = div", "type = power", "type = exp",   "type = sin",
                                      "type = cos"};
  return type >= 0 && type <= 8 ? names[type] : "";
}

// One operand of an expression: its flag, then its parameter index or its
// literal.
void write_operand(dump_file& f, int which, int flag, int indx, double val) {
  const std::string w = std::to_string(which);
  f.line("flag_arg", w, " = ", flag);
  if (flag == 2)
    f.line("indx_arg", w, " = ", indx);
  else if (flag == 1)
    f.line("val_arg", w, " = ", val);
}

// One value section of a model: the heading and one line per parameter of
// the type's entry; left out when the entry has none of that kind.
template <class V>
void write_model_values(dump_file& f, const char* heading, word_table names, int entry,
                        const std::vector<V>& v) {
  if (v.empty()) return;
  f.line(heading);
  for (int j = 0; j < static_cast<int>(v.size()); ++j)
    f.item(j, ", name = ", names.word(entry, j), ",  value = ", v[static_cast<size_t>(j)]);
}

// The frame that every model dump shares: the count, then per model its
// label lines and its sections (no empty lines between models).
template <class Models, class Sections>
void write_models(const Models& m, const std::vector<int>& entry, const char* model_label,
                  const char* library_label, const char* file, Sections sections) {
  dump_file f(file);
  f.line("n = ", m.n);
  for (int k = 0; k < m.n; ++k) {
    const int i = entry[static_cast<size_t>(k)];
    f.line(model_label, k, " name = ", m.name[static_cast<size_t>(k)]);
    f.line(library_label, i);
    sections(f, k, i);
  }
  f.close();
}

// The models of the circuit-element libraries share their sections: the
// integer and real parameters, then the start-up values (where the entries
// have them) and the initial guesses.
template <class Models, class Library>
void write_element_models(const Models& m, const Library& l, const std::vector<int>& entry,
                          const char* model_label, const char* library_label, const char* file) {
  write_models(m, entry, model_label, library_label, file, [&](dump_file& f, int k, int i) {
    const size_t q = static_cast<size_t>(k);
    write_model_values(f, "iprm:", TORVEL_ENTRY_WORDS(l, iprm), i, m.iprm[q]);
    write_model_values(f, "rprm:", TORVEL_ENTRY_WORDS(l, rprm), i, m.rprm[q]);
    if constexpr (element_traits<Library>::has_sv)
      write_model_values(f, "sv:", TORVEL_ENTRY_WORDS(l, sv), i, m.sv[q]);
    write_model_values(f, "ig:", TORVEL_ENTRY_WORDS(l, ig), i, m.ig[q]);
  });
}

}  // namespace

void write_gprm(gprm_class* gprm, const char* file) {
  const gprm_class& g = *gprm;
  dump_file f(file);
  if (g.i_n > 0) {
    f.line("i_n = ", g.i_n);
    for (int p = 0; p < g.i_n; ++p)
      f.line("i = ", p, ", name = ", list_word(g.i_name, g.i_name_ofs, p),
             ", value = ", g.i_val[static_cast<size_t>(p)]);
    f.empty();
  }
  if (g.s_n > 0) {
    f.line("s_n = ", g.s_n);
    for (int p = 0; p < g.s_n; ++p)
      f.line("i = ", p, ", name = ", list_word(g.s_name, g.s_name_ofs, p),
             ", value = ", word_or_empty(g.s_val[static_cast<size_t>(p)]));
    f.empty();
  }
  f.line("r_n = ", g.r_n);
  f.line("rprm_n_expr = ", g.rprm_n_expr);
  f.line(g.rprm_l_expr ? "rprm_l_expr = int_T" : "rprm_l_expr = int_F");
  f.empty();
  for (int p = 0; p < g.r_n; ++p) {
    const size_t q = static_cast<size_t>(p);
    f.line("i = ", p, ", name = ", list_word(g.r_name, g.r_name_ofs, p));
    if (g.type[q] == 0) {
      f.line("i = ", p, ", type = constant", ", value = ", g.r_val[q]);
    } else {
      f.line("n_arg = ", g.n_arg[q]);
      f.line(operation(g.type[q]));
      write_operand(f, 1, g.flag_arg1[q], g.indx_arg1[q], g.val_arg1[q]);
      if (g.n_arg[q] == 2) write_operand(f, 2, g.flag_arg2[q], g.indx_arg2[q], g.val_arg2[q]);
    }
    f.empty();
  }
  f.line("rprm_l_1:");
  for (int r = 0; r < g.r_n && static_cast<size_t>(r) < g.rprm_l_1.size(); ++r) {
    const std::vector<int>& row = g.rprm_l_1[static_cast<size_t>(r)];
    for (int c = 0; c < static_cast<int>(row.size()); ++c)
      if (row[static_cast<size_t>(c)] == 1) f.line(r, " ", c, " ", 1);
    f.empty();
  }
  f.line("rprm_dep");
  for (int p = 0; p < g.r_n && static_cast<size_t>(p + 1) < g.pntr_rprm_dep.size(); ++p) {
    for (int k = g.pntr_rprm_dep[static_cast<size_t>(p)];
         k < g.pntr_rprm_dep[static_cast<size_t>(p + 1)]; ++k)
      f.line("i = ", p, ", pntr = ", k, ", rprm_dep =", g.rprm_dep[static_cast<size_t>(k)]);
    f.empty();
  }
  f.close();
}

void write_ecem(ecem_class* ecem, eels_class* eels, const char* file) {
  write_element_models(*ecem, *eels, ecem->i_eels, "i_ecem = ", "i_eels = ", file);
}

void write_gcem(gcem_class* gcem, gels_class* gels, const char* file) {
  write_element_models(*gcem, *gels, gcem->i_gels, "i_gcem = ", "i_gels = ", file);
}

void write_dcem(dcem_class* dcem, dels_class* dels, const char* file) {
  write_element_models(*dcem, *dels, dcem->i_dels, "i_dcem = ", "i_dels = ", file);
}

void write_xcem(xcem_class* xcem, xels_class* xels, const char* file) {
  write_element_models(*xcem, *xels, xcem->i_xels, "i_xcem = ", "i_xels = ", file);
}

void write_gmem(gmem_class* gmem, gmes_class* gmes, const char* file) {
  const gmem_class& m = *gmem;
  const gmes_class& l = *gmes;
  write_models(m, m.i_gmes, "i_gmem = ", "i_gmes = ", file, [&](dump_file& f, int k, int i) {
    const size_t q = static_cast<size_t>(k);
    write_model_values(f, "iprm:", TORVEL_ENTRY_WORDS(l, iprm), i, m.iprm[q]);
    write_model_values(f, "svd:", TORVEL_ENTRY_WORDS(l, svd), i, m.svd[q]);
    write_model_values(f, "igd:", TORVEL_ENTRY_WORDS(l, igd), i, m.igd[q]);
    write_model_values(f, "rprm:", TORVEL_ENTRY_WORDS(l, rprm), i, m.rprm[q]);
    write_model_values(f, "sva:", TORVEL_ENTRY_WORDS(l, sva), i, m.sva[q]);
    write_model_values(f, "iga:", TORVEL_ENTRY_WORDS(l, iga), i, m.iga[q]);
  });
}

void write_ov(ov_class* ov, const char* file) {
  const ov_class& o = *ov;
  dump_file f(file);
  f.line("ov->n = ", o.n);
  for (int v = 0; v < o.n; ++v) {
    const size_t q = static_cast<size_t>(v);
    f.line("i = ", v, ", name = ", o.name[q], ", ovl = ", o.ovl[q], ", ovr = ", o.ovr[q],
           ", ov = ", o.ov[q], ", flag = ", o.flag[q]);
  }
  f.close();
}
