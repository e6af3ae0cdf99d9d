// The seven template-library dumps. Every library keeps its lists in
// fields of the same names (n_iprm, iprm_names, iprm_val, ...), so one
// table per library names its totals, its record sections and its function
// part, and one routine writes any of them.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "dbes_class.h"
#include "dump_file.h"
#include "dumps.h"
#include "ebac_class.h"
#include "ebes_class.h"
#include "element_library_reader.h"
#include "gbac_class.h"
#include "gbes_class.h"
#include "xbac_class.h"
#include "xbes_class.h"

namespace {

// Writes one text file per template library from a table that describes it. Each public write
// function builds a library_dump: the extra totals, the template names, the sections in output
// order and a callback for the function part. write_library opens the file, writes the totals and
// then, template by template, a header line, the sections through write_section and the function
// part. Sections point into the library's own arrays, so the library must stay alive and unchanged
// until the call returns. Values of all templates lie in flat arrays, reached through a start
// index per template.
enum class value_kind { none, integer, real, text, bev };

// One section of a template record: its heading, per-template counts,
// names, and the default values when it is a parameter list.
struct section {
  // The builders below fill the fields by position, so this order must match their lists. Several
  // neighbours share a type; swapping two of them would still compile but print the wrong array.
  const char* heading;
  const int* count;
  word_table names;
  // Decides which pointers write_section reads: integer takes ival, real dval and text sval, each
  // through val_start, while bev takes plus, minus and base. The others may be null.
  value_kind kind;
  bool always;  // the heading stands also over an empty list
  const int* ival;
  const double* dval;
  char* const* sval;
  // Start of each template's values in the flat array: with val_start[1] = 3, value j = 2 of
  // template 1 is element 5.
  const int* val_start;
  const int* plus;  // branch voltages: plus and minus nodes, from base[t] on
  const int* minus;
  const int* base;
};

// Leaves every value pointer null, which holds only while kind stays none. A caller that changes
// the kind must fill the matching pointers, as write_xbes does.
section names(const char* heading, const int* count, word_table t, bool always) {
  return {heading, count,   t,       value_kind::none, always,  nullptr,
          nullptr, nullptr, nullptr, nullptr,          nullptr, nullptr};
}
section ints(const char* heading, const int* count, word_table t, const int* v, const int* start) {
  return {heading, count,   t,      value_kind::integer, false, v, nullptr, nullptr, start,
          nullptr, nullptr, nullptr};
}
section reals(const char* heading, const int* count, word_table t, const double* v,
              const int* start) {
  return {heading, count,   t,     value_kind::real, false,   nullptr,
          v,       nullptr, start, nullptr,          nullptr, nullptr};
}

// The three parameter lists every library has.
template <class L>
std::vector<section> parameters(const L& l) {
  // This order is the order in the file. The text list is spelled out because none of the builders
  // above makes a text section.
  return {ints("iparms:", l.n_iprm, TORVEL_TEMPLATE_WORDS(l, iprm), l.iprm_val, l.iprm_val_start),
          {"sparms:",
           l.n_sprm,
           {l.sprm_names, l.sprm_names_start, l.sprm_names_offs},
           value_kind::text,
           false,
           nullptr,
           nullptr,
           l.sprm_val,
           l.sprm_val_start,
           nullptr,
           nullptr,
           nullptr},
          reals("rparms:", l.n_rprm, TORVEL_TEMPLATE_WORDS(l, rprm), l.rprm_val, l.rprm_val_start)};
}

// Start-up and initial-guess parameters with real values.
template <class L>
std::vector<section> startup_parameters(const L& l) {
  return {
      reals("startup parameters:", l.n_sv, TORVEL_TEMPLATE_WORDS(l, sv), l.sv_val, l.sv_val_start),
      reals("initial guess parameters:", l.n_ig, TORVEL_TEMPLATE_WORDS(l, ig), l.ig_val,
            l.ig_val_start)};
}

// Lets a table be written as a sum of lists, the left one coming first in the file. The left list
// is taken by value, so appending leaves the caller's own untouched.
std::vector<section> operator+(std::vector<section> a, const std::vector<section>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A whole template dump.
struct library_dump {
  std::string kind;  // "ebes", "gbes", ...
  bool ebes_labels;  // " name = " and ",  value = " (ebes.dat) or ", name = " and ", value = "
  std::vector<std::pair<const char*, int>> totals;  // after the count and the parameter totals
  const char* names;                                // template names, a statement-words list
  const int* names_offs;
  std::vector<section> sections;
  // Called once per template, after its sections, with the template's index.
  std::function<void(dump_file&, int)> functions;  // a template's function part; may be empty
};

void write_section(dump_file& f, const section& s, int t, const char* value_label) {
  const int n = s.count[t];
  // An empty list normally leaves no trace. With always set, the heading is printed and the loop
  // below runs zero times.
  if (n <= 0 && !s.always) return;
  f.line(s.heading);
  for (int j = 0; j < n; ++j) {
    const std::string name = s.names.word(t, j);
    switch (s.kind) {
      case value_kind::none:
        f.item(j, ", name = ", name);
        break;
      case value_kind::integer:
        f.item(j, ", name = ", name, value_label, s.ival[s.val_start[t] + j]);
        break;
      case value_kind::real:
        f.item(j, ", name = ", name, value_label, s.dval[s.val_start[t] + j]);
        break;
      case value_kind::text:
        f.item(j, ", name = ", name, value_label, word_or_empty(s.sval[s.val_start[t] + j]));
        break;
      case value_kind::bev:
        // Node pairs go through base, as val_start is null here. With base[t] = 4, entry j = 1
        // takes plus[5] and minus[5].
        f.item(j, ", name = ", name, ", bev_plus = ", s.plus[s.base[t] + j],
               ", bev_minus = ", s.minus[s.base[t] + j]);
        break;
    }
  }
}

// Every library starts with its count and its three parameter totals.
template <class L>
void write_library(const L& l, const library_dump& d, const char* file,
                   const std::function<void(dump_file&)>& trailer = nullptr) {
  dump_file f(file);
  // L must have these four fields under exactly these names. Totals that differ between libraries
  // belong in d.totals, which follows them.
  std::vector<std::pair<const char*, int>> totals = {{"n", l.n},
                                                     {"n_ttliprm", l.n_ttliprm},
                                                     {"n_ttlsprm", l.n_ttlsprm},
                                                     {"n_ttlrprm", l.n_ttlrprm}};
  totals.insert(totals.end(), d.totals.begin(), d.totals.end());
  for (const auto& total : totals) f.total(d.kind + "->" + total.first + " = ", total.second);
  // ebes_labels changes only this label and the template's header line; the items in write_section
  // use ", name = " for every library.
  const char* value_label = d.ebes_labels ? ",  value = " : ", value = ";
  for (int t = 0; t < l.n; ++t) {
    f.empty();
    f.line(d.kind, " index = ", t,
           d.ebes_labels ? " name = " : ", name = ", words_list_word(d.names, d.names_offs, t));
    for (const section& s : d.sections) write_section(f, s, t, value_label);
    // The test is needed because calling an empty std::function throws; write_dbes passes none.
    if (d.functions) d.functions(f, t);
  }
  // Runs once after the last template, and also when the library has no templates.
  if (trailer) trailer(f);
  f.close();
}

// The dependency lines of n_func functions (global numbers g0, g0 + 1, ...;
// function i's dependencies from first + offs[i]), each function after an
// empty line; l_ddt is null where the library keeps no derivative marks.
struct dependencies {
  int n_func;
  // Turns the template's function number i into a library-wide one, and serves n_var only. offs is
  // already the template's own array and takes plain i.
  int g0;
  const int* n_var;
  int first;
  const int* offs;
  const int* flag;
  const int* number;
  const int* l_ddt;
};

void write_dependencies(dump_file& f, const dependencies& d) {
  for (int i = 0; i < d.n_func; ++i) {
    f.empty();
    // With d.first = 10 and offs[1] = 2, dependency k = 1 of function i = 1 is element 13 of flag,
    // number and l_ddt.
    const int first = d.first + d.offs[i];
    for (int k = 0; k < d.n_var[d.g0 + i]; ++k) {
      const int v = first + k;
      const padded head[] = {{i, 2}, {k, 2}, {d.flag[v], 2}, {d.number[v], 2}};
      // The test is on the array, not on an element: null drops the l_ddt column from every line
      // and keeps the array from being indexed.
      if (d.l_ddt != nullptr)
        f.line("j = ", head[0], ", k = ", head[1], ", var_flag = ", head[2],
               ", var_number = ", head[3], ", l_ddt = ", padded{d.l_ddt[v], 1});
      else
        f.line("j = ", head[0], ", k = ", head[1], ", var_flag = ", head[2],
               ", var_number = ", head[3]);
    }
  }
}

// "n_func = " and the dependency lines of template t's model functions.
template <class L>
std::function<void(dump_file&, int)> model_functions(const L& l, const int* l_ddt) {
  // The function runs later, inside write_library. It refers to the caller's library object rather
  // than a copy, but must hold l_ddt by value, since that parameter ends with this call.
  return [&l, l_ddt](dump_file& f, int t) {
    f.line("n_func = ", l.n_func[t]);
    write_dependencies(f, {l.n_func[t], l.func_base[t], l.n_fvar, l.fvar_base[t], l.fvar_offs[t],
                           l.var_flag, l.var_number, l_ddt});
  };
}

}  // namespace

void write_ebes(ebes_class* ebes, const char* file) {
  const ebes_class& l = *ebes;
  library_dump d{
      "ebes",
      true,
      {{"n_ttlnd", l.n_ttlnd},
       {"n_ttlvr", l.n_ttlvr},
       {"n_ttlxvr", l.n_ttlxvr},
       {"n_ttlin", l.n_ttlin},
       {"n_ttlib", l.n_ttlib},
       {"n_ttlaux", l.n_ttlaux},
       {"n_ttlsv", l.n_ttlsv},
       {"n_ttlf", l.n_ttlf},
       {"n_ttlfvar", l.n_ttlfvar}},
      l.ebe_names,
      l.ebe_names_offs,
      parameters(l) + startup_parameters(l) +
          std::vector<section>{
              names("nodes:", l.n_nd, TORVEL_TEMPLATE_WORDS(l, nd), true),
              names("general variables:", l.n_vr, TORVEL_TEMPLATE_WORDS(l, vr), false),
              names("xvars:", l.n_xvr, TORVEL_TEMPLATE_WORDS(l, xvr), false),
              names("digital nodes:", l.n_dgtl, TORVEL_TEMPLATE_WORDS(l, dgtl), false),
              names("independent nodes:", l.n_in, TORVEL_TEMPLATE_WORDS(l, in), false),
              names("independent branches:", l.n_ib, TORVEL_TEMPLATE_WORDS(l, ib), false),
              names("auxiliary variables:", l.n_aux, TORVEL_TEMPLATE_WORDS(l, aux), false)},
      model_functions(l, l.l_ddt)};
  // The start-up flag of every model function of the library.
  write_library(l, d, file, [&l](dump_file& f) {
    f.empty();
    f.line("func_startup:");
    // g counts functions across the whole library, so this list is not split by template.
    for (int g = 0; g < l.n_ttlf; ++g) f.line(g, " ", l.func_startup[g]);
  });
}

void write_gbes(gbes_class* gbes, const char* file) {
  const gbes_class& l = *gbes;
  write_library(
      l,
      {"gbes",
       false,
       {{"n_ttlsv", l.n_ttlsv},
        {"n_ttlvr", l.n_ttlvr},
        {"n_ttlxvr", l.n_ttlxvr},
        {"n_ttlaux", l.n_ttlaux},
        {"n_ttlf", l.n_ttlf},
        {"n_ttlfvar", l.n_ttlfvar}},
       l.gbe_names,
       l.gbe_names_offs,
       parameters(l) + startup_parameters(l) +
           std::vector<section>{
               names("main variables:", l.n_vr, TORVEL_TEMPLATE_WORDS(l, vr), true),
               names("auxiliary variables:", l.n_aux, TORVEL_TEMPLATE_WORDS(l, aux), false),
               names("xvars:", l.n_xvr, TORVEL_TEMPLATE_WORDS(l, xvr), true)},
       model_functions(l, l.l_ddt)},
      file);
}

// General variables come last here, while write_ebes puts them right after the nodes. The null
// mark array leaves l_ddt out of the dependency lines.
void write_ebac(ebac_class* ebac, const char* file) {
  const ebac_class& l = *ebac;
  write_library(
      l,
      {"ebac",
       false,
       {{"n_ttlnd", l.n_ttlnd},
        {"n_ttlvr", l.n_ttlvr},
        {"n_ttlin", l.n_ttlin},
        {"n_ttlib", l.n_ttlib},
        {"n_ttlaux", l.n_ttlaux},
        {"n_ttlf", l.n_ttlf},
        {"n_ttlfvar", l.n_ttlfvar}},
       l.ebe_names,
       l.ebe_names_offs,
       parameters(l) +
           std::vector<section>{
               names("nodes:", l.n_nd, TORVEL_TEMPLATE_WORDS(l, nd), true),
               names("independent nodes:", l.n_in, TORVEL_TEMPLATE_WORDS(l, in), false),
               names("independent branches:", l.n_ib, TORVEL_TEMPLATE_WORDS(l, ib), false),
               names("auxiliary variables:", l.n_aux, TORVEL_TEMPLATE_WORDS(l, aux), false),
               names("general variables:", l.n_vr, TORVEL_TEMPLATE_WORDS(l, vr), false)},
       model_functions(l, nullptr)},
      file);
}

namespace {

// gbac.dat and xbac.dat have one form.
template <class L>
void write_ac_blocks(const L& l, const char* kind, const char* names_chars, const int* names_offs,
                     const char* file) {
  // The template names arrive as arguments because the two libraries name those fields
  // differently; all other fields resolve through L. Both variable sections are optional, so a
  // template with neither kind shows neither heading.
  write_library(l,
                {kind,
                 false,
                 {{"n_ttlvr", l.n_ttlvr},
                  {"n_ttlaux", l.n_ttlaux},
                  {"n_ttlf", l.n_ttlf},
                  {"n_ttlfvar", l.n_ttlfvar}},
                 names_chars,
                 names_offs,
                 parameters(l) + std::vector<section>{names("main variables:", l.n_vr,
                                                            TORVEL_TEMPLATE_WORDS(l, vr), false),
                                                      names("auxiliary variables:", l.n_aux,
                                                            TORVEL_TEMPLATE_WORDS(l, aux), false)},
                 model_functions(l, nullptr)},
                file);
}

}  // namespace

void write_gbac(gbac_class* gbac, const char* file) {
  write_ac_blocks(*gbac, "gbac", gbac->gbe_ac_names, gbac->gbe_ac_names_offs, file);
}

void write_xbac(xbac_class* xbac, const char* file) {
  write_ac_blocks(*xbac, "xbac", xbac->xbe_ac_names, xbac->xbe_ac_names_offs, file);
}

void write_dbes(dbes_class* dbes, const char* file) {
  const dbes_class& l = *dbes;
  write_library(l,
                {"dbes",
                 false,
                 {{"n_ttlnd", l.n_ttlnd}, {"n_ttlanlg", l.n_ttlanlg}},
                 l.dbe_names,
                 l.dbe_names_offs,
                 parameters(l) +
                     std::vector<section>{
                         names("digital nodes:", l.n_nd, TORVEL_TEMPLATE_WORDS(l, nd), true),
                         names("analog nodes:", l.n_anlg, TORVEL_TEMPLATE_WORDS(l, anlg), false)},
                 nullptr},
                file);
}

void write_xbes(xbes_class* xbes, const char* file) {
  const xbes_class& l = *xbes;
  section bev = names("bev:", l.n_bev, TORVEL_TEMPLATE_WORDS(l, bev), true);
  // names() left the kind at none and the node pointers null. All four fields must be set before
  // bev is copied into the section list below, since later changes would not reach the copy.
  bev.kind = value_kind::bev;
  bev.plus = l.bev_plus;
  bev.minus = l.bev_minus;
  bev.base = l.bev_base;
  // f and g functions show the variable of their d_dt word, h functions
  // their dependencies.
  auto functions = [&l](dump_file& f, int t) {
    // i counts within the template and func_base[t] + i within the library: with func_base[t] = 6,
    // function 2 reads element 8. The g functions have their own numbering through funcg_base.
    f.line("n_func = ", l.n_func[t]);
    for (int i = 0; i < l.n_func[t]; ++i) {
      f.item(i, ", ddt_varflag = ", l.ddt_varflag[l.func_base[t] + i]);
      f.item(i, ", ddt_varnumber = ", l.ddt_varnumber[l.func_base[t] + i]);
    }
    f.line("n_funcg = ", l.n_funcg[t]);
    for (int i = 0; i < l.n_funcg[t]; ++i) {
      f.item(i, ", ddtg_varflag = ", l.ddtg_varflag[l.funcg_base[t] + i]);
      f.item(i, ", ddtg_varnumber = ", l.ddtg_varnumber[l.funcg_base[t] + i]);
    }
    f.line("n_funch = ", l.n_funch[t]);
    // The h functions bring their own counts, bases and offsets, but the resulting index goes into
    // the library's var_flag and var_number.
    write_dependencies(f, {l.n_funch[t], l.funch_base[t], l.n_fhvar, l.fhvar_base[t],
                           l.fhvar_offs[t], l.var_flag, l.var_number, nullptr});
  };
  // Every name list here keeps its heading when empty. The parameter lists, igparms among them,
  // disappear for a template that has none.
  write_library(
      l,
      {"xbes",
       false,
       {{"n_ttlig", l.n_ttlig},
        {"n_ttlvr", l.n_ttlvr},
        {"n_ttlgvr", l.n_ttlgvr},
        {"n_ttlaux", l.n_ttlaux},
        {"n_ttlcctnd", l.n_ttlcctnd},
        {"n_ttlbev", l.n_ttlbev},
        {"n_ttlf", l.n_ttlf},
        {"n_ttlfg", l.n_ttlfg},
        {"n_ttlfh", l.n_ttlfh},
        {"n_ttlfhvar", l.n_ttlfhvar}},
       l.xbe_names,
       l.xbe_names_offs,
       parameters(l) +
           std::vector<section>{
               reals("igparms:", l.n_ig, TORVEL_TEMPLATE_WORDS(l, ig), l.ig_val, l.ig_val_start),
               names("vars:", l.n_vr, TORVEL_TEMPLATE_WORDS(l, vr), true),
               names("cctnodes:", l.ncctnd, TORVEL_TEMPLATE_WORDS(l, cctnd), true), bev,
               names("auxvars:", l.n_aux, TORVEL_TEMPLATE_WORDS(l, aux), true),
               names("gvars:", l.n_gvr, TORVEL_TEMPLATE_WORDS(l, gvr), true)},
       functions},
      file);
}
