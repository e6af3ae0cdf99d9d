// The model-function lines of an electrical template: the "no_functions"
// count, then one line per function whose words name the variables it
// depends on. A function's role (node, start-up, local-variable or general
// equation) decides which dependency words it may use and how it enters the
// start-up system.
#include <algorithm>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "ebes_class.h"
#include "halt.h"
#include "library_reader.h"
#include "library_record.h"
#include "line_readers.h"
#include "numbers.h"
#include "ragged.h"
#include "words.h"

namespace {

const library_names ebes_names = {"ebes_class", "ebe", ".tvlaux/ebes.aux"};

enum function_role { role_kcl, role_startup, role_locv, role_gnrl };

// One dependency of a function: kind code, number within the kind, d_dt mark.
struct fvar {
  int flag;
  int number;
  int ddt;
};

// A word of the form name(inner), with "(" at least two characters before
// the word's end and a later ")".
bool bracket_form(const std::string& w, std::string& name, std::string& inner) {
  std::vector<char> b_inner(w.size() + 1), b_name(w.size() + 1);
  truefalse found;
  extract_brckt_4(w.c_str(), b_inner.data(), b_name.data(), found);
  if (found != T) return false;
  name = b_name.data();
  inner = b_inner.data();
  return true;
}

// The argument of a d_dt word; a missing bracket halts.
std::string ddt_argument(const std::string& w) {
  std::vector<char> inner(w.size() + 1);
  extract_brckt_1(w.c_str(), inner.data(), "ebes_class: check variables involving d_dt");
  return inner.data();
}

bool is_ddt_word(const std::string& w) {
  return w.compare(0, 4, "d_dt") == 0;
}

void something_wrong(const char* what, const std::string& w) {
  std::cout << "ebes_class: something wrong with " << what << '\n';
  std::cout << "  string is " << w << '\n';
  std::cout << "  Halting..." << '\n';
  halt_run();
}

void ddt_not_allowed(const char* eqs) {
  std::cout << "ebes_class: d_dt is not allowd in the" << '\n';
  std::cout << "  mna-" << eqs << " equations!" << '\n';
  std::cout << "  Check ebe library. Halting..." << '\n';
  halt_run();
}

void gnrl_unknown(const std::string& w) {
  std::cout << "read_ebes: check " << w << " in ebe library." << '\n';
  std::cout << "   (function part)" << '\n';
  std::cout << "   Halting..." << '\n';
  halt_run();
}

// The lookups of one template's lists.
class dependency_reader {
 public:
  dependency_reader(const ebes_class& e, int t)
      : t_(t),
        nd_{e.nd_names, e.nd_names_start, e.nd_names_offs, e.n_nd[t]},
        in_{e.in_names, e.in_names_start, e.in_names_offs, e.n_in[t]},
        ib_{e.ib_names, e.ib_names_start, e.ib_names_offs, e.n_ib[t]},
        vr_{e.vr_names, e.vr_names_start, e.vr_names_offs, e.n_vr[t]},
        aux_{e.aux_names, e.aux_names_start, e.aux_names_offs, e.n_aux[t]},
        auxs_{e.auxs_names, e.auxs_names_start, e.auxs_names_offs, e.n_auxs[t]},
        locv_{e.locv_names, e.locv_names_start, e.locv_names_offs, e.n_locv[t]} {}

  const word_table_row& locv() const { return locv_; }

  // v( ), volt( ), cur( ): false when the function word is none of them; an
  // argument missing from its list halts with the given context.
  bool node_or_branch(const std::string& name, const std::string& inner, const char* ctx_v,
                      const char* ctx_volt, const char* ctx_cur, fvar& d) const {
    if (name == "v") {
      find_in_row_or_halt(nd_, t_, inner, d.number, ctx_v);
      d.flag = IGL_NV;
    } else if (name == "volt") {
      find_in_row_or_halt(in_, t_, inner, d.number, ctx_volt);
      d.flag = IGL_INDND;
    } else if (name == "cur") {
      find_in_row_or_halt(ib_, t_, inner, d.number, ctx_cur);
      d.flag = IGL_INDBR;
    } else {
      return false;
    }
    return true;
  }

  // A plain name among the main variables, then the second list given.
  bool plain(const std::string& w, bool startup_aux, fvar& d) const {
    if (find_in_row(vr_, t_, w, d.number)) {
      d.flag = IGL_VR;
      return true;
    }
    if (find_in_row(startup_aux ? auxs_ : aux_, t_, w, d.number)) {
      d.flag = startup_aux ? IGL_EAUXS : IGL_EAUX;
      return true;
    }
    return false;
  }

  fvar kcl_word(const std::string& w) const {
    fvar d = {0, 0, 0};
    std::string name, inner;
    if (is_ddt_word(w)) {
      const std::string arg = ddt_argument(w);
      if (!find_in_row(locv_, t_, arg, d.number)) {
        std::cout << "ebes_class: check " << arg << " in the ebe library." << '\n';
        std::cout << "  trouble with d_dt() (locvar). Halting..." << '\n';
        halt_run();
      }
      d.flag = IGL_LOCV;
      d.ddt = 1;
    } else if (bracket_form(w, name, inner)) {
      if (!node_or_branch(name, inner, "ebe functions: check v(xx)",
                          "ebe functions: check volt(xx)", "ebe functions: check cur(xx)", d))
        something_wrong("function declarations.", w);
    } else if (!plain(w, false, d)) {
      something_wrong("function declarations.", w);
    }
    return d;
  }

  // Start-up and local-variable equations: no d_dt; plain names are main
  // variables, then start-up auxiliary (start-up) or auxiliary (locvar).
  fvar startup_or_locv_word(const std::string& w, bool startup) const {
    fvar d = {0, 0, 0};
    std::string name, inner;
    const char* what = startup ? "startup functions." : "locvar functions.";
    if (is_ddt_word(w)) {
      ddt_not_allowed(startup ? "startup" : "locvar");
    } else if (bracket_form(w, name, inner)) {
      if (!node_or_branch(name, inner, "ebe functions: check v(xx) (startup)",
                          "ebe functions: check volt(xx) (startup)",
                          "ebe functions: check cur(xx) (startup)", d))
        something_wrong(what, w);
    } else if (!plain(w, startup, d)) {
      something_wrong(what, w);
    }
    return d;
  }

  fvar gnrl_word(const std::string& w) const {
    fvar d = {0, 0, 0};
    std::string x = w;
    if (is_ddt_word(w)) {
      x = ddt_argument(w);
      d.ddt = 1;
    }
    std::string name, inner;
    if (bracket_form(x, name, inner)) {
      if (!node_or_branch(name, inner, "ebe functions: check v(xx) (gnrl)",
                          "ebe functions: check volt(xx) (startup)",
                          "ebe functions: check cur(xx) (startup)", d))
        gnrl_unknown(x);
    } else if (!plain(x, false, d)) {
      gnrl_unknown(x);
    }
    return d;
  }

 private:
  int t_;
  word_table_row nd_, in_, ib_, vr_, aux_, auxs_, locv_;
};

}  // namespace

void ebes_class::read_functions(std::istream& in, library_stmt& s, int t) {
  // The ground dummy has no node equations.
  const int n_f = read_function_count(ebes_names, in, s, *this, t, M_EBESTTLF, "M_EBESTTLF",
                                      ground_dummy[t] == 0 ? &n_nd[t] : nullptr);

  int i_startup = 0;
  for (int k = 0; k < n_f; k++) {
    next_library_stmt(in, s);
    read_function_line(s, t, k, i_startup);
  }
  link_locv_equations(t);
}

void ebes_class::read_function_line(const library_stmt& s, int t, int k, int& i_startup) {
  const int n_kcl = ground_dummy[t] == 1 ? 0 : n_nd[t];
  const std::string w0 = s.word(0);
  if (w0.compare(0, 2, "f_") != 0) {
    if (k < n_kcl) expected_function_prefix(ebes_names, "f_", w0);
    std::cout << "ebes_class: expected f_ (2). Halting..." << '\n';
    halt_run();
  }
  const int g = n_ttlf;
  func_name[t][k] = count_function(ebes_names, w0, n_ttlf, M_EBESTTLF, "n_ttlf", "M_EBESTTLF");

  // Role and flags.
  int* fields[] = {is_kcl,        is_locv_eq,    is_gnrl,     func_startup,
                   startup_kcl,   startup_extra, locv_index,  kcl_locv_func,
                   startup_index, has_ddt,       ddt_varflag, ddt_varnumber};
  for (int* f : fields) f[g] = 0;
  const bool own_startup = startup_sprt[t] == 1;
  function_role role;
  int first_dep;
  if (k < n_kcl) {
    role = role_kcl;
    first_dep = 1;
    is_kcl[g] = 1;
    if (!own_startup) {
      func_startup[g] = 1;
      startup_kcl[g] = 1;
      startup_index[g] = k;
    }
  } else if (s.word_is(1, "startup")) {
    role = role_startup;
    first_dep = 2;
    func_startup[g] = 1;
    if (i_startup < n_kcl) {
      startup_kcl[g] = 1;
      startup_index[g] = i_startup;
    } else {
      startup_extra[g] = 1;
    }
    i_startup++;
  } else if (s.word_is(1, "local_var")) {
    role = role_locv;
    first_dep = 3;
    is_locv_eq[g] = 1;
  } else {
    role = role_gnrl;
    first_dep = 1;
    is_gnrl[g] = 1;
    if (!own_startup) {
      func_startup[g] = 1;
      startup_extra[g] = 1;
    }
  }

  const dependency_reader deps(*this, t);
  if (role == role_locv) {
    // A line without word 2 halts in pick_word_1; the buffer has room for
    // any word of the statement.
    std::vector<char> word2(static_cast<size_t>(s.n_chr) + 1);
    int len;
    pick_word_1(s.chr, s.offs, s.n_words, 2, word2.data(), len);
    find_word_2D_chr_1a(locv_names, locv_names_start, locv_names_offs, t, n_locv[t], word2.data(),
                        locv_index[g], "ebes_class: locvar not found in function declaration.");
  }

  int n_dep = 0;
  for (int i = first_dep; i < s.n_words; i++) {
    const std::string w = s.word(i);
    fvar d;
    switch (role) {
      case role_kcl:
        d = deps.kcl_word(w);
        break;
      case role_startup:
        d = deps.startup_or_locv_word(w, true);
        break;
      case role_locv:
        d = deps.startup_or_locv_word(w, false);
        break;
      default:
        d = deps.gnrl_word(w);
        break;
    }
    add_fvar(g, d.flag, d.number, d.ddt);
    n_dep++;
  }
  n_fvar[g] = n_dep;
  fvar_offs[t][k + 1] = fvar_offs[t][k] + n_dep;
}

// Appends one function-variable record of function g.
void ebes_class::add_fvar(int g, int flag, int number, int ddt) {
  const function_record_table records = {&n_ttlfvar, m_ttlfvar, "n_ttlfvar", var_flag, var_number};
  l_ddt[append_function_record(ebes_names, records, flag, number)] = ddt;
  if (ddt == 1) {
    has_ddt[g] = 1;
    ddt_varflag[g] = flag;
    ddt_varnumber[g] = number;
  }
}

// Each node equation with a d_dt term reaches the equation that defines its
// local variable.
void ebes_class::link_locv_equations(int t) {
  const int n_kcl = ground_dummy[t] == 1 ? 0 : n_nd[t];
  for (int k = 0; k < n_kcl; k++) {
    const int g = func_base[t] + k;
    if (has_ddt[g] != 1) continue;
    int found = -1;
    for (int j = n_kcl; j < n_func[t] && found < 0; j++) {
      const int h = func_base[t] + j;
      if (is_locv_eq[h] == 1 && locv_index[h] == ddt_varnumber[g]) found = j;
    }
    if (found < 0) {
      std::cout << "read_ebes: one of the KCL equations is" << '\n';
      std::cout << "   using a local_var for which there is no" << '\n';
      std::cout << "   defining equation." << '\n';
      halt_run();
    }
    kcl_locv_func[g] = found;
  }
}
