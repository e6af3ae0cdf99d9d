// Shared plumbing of the electrical model tests: the shipped libraries copied
// into a run folder's .tvlaux/, the dispatch maps filled from the shipped
// name lists, and one instance of a template with its slices, parameter
// defaults and derivative record, ready to hand to its model.
#ifndef MODEL_TEST_UTIL_H
#define MODEL_TEST_UTIL_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "constants_class.h"
#include "ebac_class.h"
#include "ebe_models.h"
#include "ebes_class.h"
#include "fatal.h"
#include "flags_class.h"
#include "math_cnst_class.h"
#include "name_lists.h"
#include "ragged.h"
#include "run_folder.h"

namespace model_test {

inline std::string source_file(const std::string& rel) {
  std::ifstream in(std::string(TORVEL_SOURCE_DIR) + "/" + rel, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The lines of a shipped file, without their line feeds.
inline std::vector<std::string> source_lines(const std::string& rel) {
  std::istringstream in(source_file(rel));
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// Copies the shipped library/<name> files into .tvlaux/ of the run folder.
inline void ship(const run_folder& rf, const std::vector<std::string>& names) {
  for (const std::string& n : names) rf.write(".tvlaux/" + n, source_file("library/" + n));
}

// Word i of a word list (characters, n+1 offsets).
inline std::string word_of(const char* chars, const int* offs, int i) {
  return std::string(chars + offs[i], chars + offs[i + 1]);
}

inline std::unique_ptr<ebes_class> load_ebes() {
  constants_class c;
  c.program_mode = 3;
  return std::unique_ptr<ebes_class>(new ebes_class(F, &c));
}

inline std::unique_ptr<ebac_class> load_ebac() {
  constants_class c;
  c.program_mode = 3;
  return std::unique_ptr<ebac_class>(new ebac_class(F, &c));
}

// A fresh flags record: every flag clear.
inline std::unique_ptr<flags_class> clear_flags() {
  std::unique_ptr<flags_class> fl(new flags_class);
  fl->init_flags();
  fl->time = fl->time_nextbreak = fl->t_end = 0;
  return fl;
}

// One instance of DC template t of lib: every slice sized by the template's
// counts, parameters at their defaults, variables 0, and the template's
// derivative record.
struct instance {
  int t = 0;
  std::vector<int> iparm;
  std::vector<std::string> sparm_text;
  std::vector<char*> sparm;
  std::vector<double> rparm, stparm, igparm, v, vind, curind, aux, vr, xvr, auxs, locv;
  std::vector<double> v_new, aux_new, auxs_new, f;
  std::vector<int> dvar;
  ebes1_class jac;
  math_cnst_class cnst;

  instance(ebes_class* lib, int index) : t(index) {
    auto sized = [](std::vector<double>& a, int n) { a.assign(static_cast<size_t>(n) + 1, 0.0); };
    iparm.assign(lib->iprm_val + lib->iprm_val_start[t],
                 lib->iprm_val + lib->iprm_val_start[t] + lib->n_iprm[t]);
    iparm.push_back(0);
    for (int k = 0; k < lib->n_sprm[t]; k++)
      sparm_text.push_back(lib->sprm_val[lib->sprm_val_start[t] + k]);
    for (std::string& s : sparm_text) {
      s.resize(50);
      sparm.push_back(&s[0]);
    }
    sparm.push_back(nullptr);
    rparm.assign(lib->rprm_val + lib->rprm_val_start[t],
                 lib->rprm_val + lib->rprm_val_start[t] + lib->n_rprm[t]);
    rparm.push_back(0);
    stparm.assign(lib->sv_val + lib->sv_val_start[t],
                  lib->sv_val + lib->sv_val_start[t] + lib->n_sv[t]);
    stparm.push_back(0);
    igparm.assign(lib->ig_val + lib->ig_val_start[t],
                  lib->ig_val + lib->ig_val_start[t] + lib->n_ig[t]);
    igparm.push_back(0);
    sized(v, lib->n_nd[t]);
    sized(vind, lib->n_in[t]);
    sized(curind, lib->n_ib[t]);
    sized(aux, lib->n_aux[t]);
    sized(vr, lib->n_vr[t]);
    sized(xvr, lib->n_xvr[t]);
    sized(auxs, lib->n_auxs[t]);
    sized(locv, lib->n_locv[t]);
    sized(v_new, lib->n_nd[t]);
    sized(aux_new, lib->n_aux[t]);
    sized(auxs_new, lib->n_auxs[t]);
    sized(f, lib->n_func[t]);
    dvar.assign(static_cast<size_t>(lib->n_dgtl[t]) + 1, 0);
    jac.initialise(lib, t);
  }

  void call(ebe_model* model, flags_class* flags, dp_class* dp = nullptr) {
    model(0, iparm.data(), sparm.data(), rparm.data(), stparm.data(), igparm.data(), v.data(),
          vind.data(), curind.data(), aux.data(), vr.data(), xvr.data(), auxs.data(), locv.data(),
          v_new.data(), aux_new.data(), auxs_new.data(), dvar.data(), f.data(), &jac, flags, dp,
          &cnst);
  }
};

// One instance of AC template t of lib: complex slices sized by the
// template's counts, real parameters at their defaults, its derivative record.
struct ac_instance {
  int t = 0;
  std::vector<int> iparm;
  std::vector<double> rparm;
  std::vector<cplx> v, vind, curind, aux, vr, f;
  ebac1_class jac;
  math_cnst_class cnst;

  ac_instance(ebac_class* lib, int index) : t(index) {
    auto sized = [](std::vector<cplx>& a, int n) { a.assign(static_cast<size_t>(n) + 1, 0.0); };
    iparm.assign(lib->iprm_val + lib->iprm_val_start[t],
                 lib->iprm_val + lib->iprm_val_start[t] + lib->n_iprm[t]);
    iparm.push_back(0);
    rparm.assign(lib->rprm_val + lib->rprm_val_start[t],
                 lib->rprm_val + lib->rprm_val_start[t] + lib->n_rprm[t]);
    rparm.push_back(0);
    sized(v, lib->n_nd[t]);
    sized(vind, lib->n_in[t]);
    sized(curind, lib->n_ib[t]);
    sized(aux, lib->n_aux[t]);
    sized(vr, lib->n_vr[t]);
    sized(f, lib->n_func[t]);
    jac.initialise(lib, t);
  }

  void call(ebe_ac_model* model, double freq, flags_class* flags, ebes1_class* ebe_jac = nullptr) {
    model(0, iparm.data(), nullptr, freq, rparm.data(), v.data(), vind.data(), curind.data(),
          aux.data(), vr.data(), f.data(), &jac, ebe_jac, flags, nullptr, &cnst);
  }
};

// The model of the case that bears name (nullptr for none).
inline ebe_model* model_of(const std::string& name) {
  for (int k = 0; k < n_ebe_cases; k++)
    if (name == ebe_case_name(k)) return ebe_case_model(k);
  return nullptr;
}
inline ebe_ac_model* ac_model_of(const std::string& name) {
  for (int k = 0; k < n_ebe_ac_cases; k++)
    if (name == ebe_ac_case_name(k)) return ebe_ac_case_model(k);
  return nullptr;
}

// The shipped libraries loaded from a run folder, with instances by name.
struct shipped_libraries {
  run_folder rf;
  std::unique_ptr<ebes_class> ebes;
  std::unique_ptr<ebac_class> ebac;

  shipped_libraries() {
    ship(rf, {"ebes.aux", "ebac.aux"});
    ebes = load_ebes();
    ebac = load_ebac();
  }
  int dc_index(const std::string& name) {
    for (int t = 0; t < ebes->n; t++)
      if (word_of(ebes->ebe_names, ebes->ebe_names_offs, t) == name) return t;
    ADD_FAILURE() << "no DC template " << name;
    return 0;
  }
  instance dc(const std::string& name) { return instance(ebes.get(), dc_index(name)); }
  // The instance of DC template name with rparm entries replaced, after the
  // one-time pass of its model.
  instance derived(const std::string& name, const std::vector<std::pair<int, double>>& r = {}) {
    instance in = dc(name);
    for (auto& p : r) in.rparm[static_cast<size_t>(p.first)] = p.second;
    auto one_time = clear_flags();
    one_time->one_time_parms = T;
    in.call(model_of(name), one_time.get());
    return in;
  }
  ac_instance ac(const std::string& name) {
    for (int t = 0; t < ebac->n; t++)
      if (word_of(ebac->ebe_names, ebac->ebe_names_offs, t) == name)
        return ac_instance(ebac.get(), t);
    ADD_FAILURE() << "no AC template " << name;
    return ac_instance(ebac.get(), 0);
  }
};

// The values "name = value" of a reference file of tests/models/fixtures,
// by name.
inline std::map<std::string, double> reference_values(const std::string& file) {
  std::map<std::string, double> values;
  for (const std::string& l : source_lines("tests/models/fixtures/" + file)) {
    const size_t eq = l.find(" = ");
    if (l.empty() || l[0] == '#' || eq == std::string::npos) continue;
    values[l.substr(0, eq)] = std::stod(l.substr(eq + 3));
  }
  return values;
}

// One class of variables of an instance that the Jacobian rows cover: the
// slice, the row table, and the library's declaration map (entry index or
// -1 per function and variable).
struct variable_rows {
  const char* kind;
  std::vector<double>* x;
  double** rows;
  int*** map;
  int n;
};

inline std::vector<variable_rows> variable_classes(ebes_class* lib, instance& in) {
  const int t = in.t;
  return {{"v", &in.v, in.jac.dfdv, lib->map_dfdv, lib->n_nd[t]},
          {"vind", &in.vind, in.jac.dfdvind, lib->map_dfdvind, lib->n_in[t]},
          {"curind", &in.curind, in.jac.dfdcurind, lib->map_dfdcurind, lib->n_ib[t]},
          {"aux", &in.aux, in.jac.dfdaux, lib->map_dfdaux, lib->n_aux[t]},
          {"vr", &in.vr, in.jac.dfdvr, lib->map_dfdvr, lib->n_vr[t]},
          {"auxs", &in.auxs, in.jac.dfdauxs, lib->map_dfdauxs, lib->n_auxs[t]}};
}

// Checks the Jacobian rows of the functions in rows that model writes under
// the analysis flag set in flags against central differences of its
// residuals (step h). The tolerance is tol relative to the largest
// difference of the row, so rows of small quantities (charges) are held to
// the same relative accuracy as currents. An entry the template does not
// declare must have a difference of 0: the analyses would never see it.
// Entries named in skip ("vr0" for column 0 of vr) are not compared.
inline void expect_jacobian_matches(ebes_class* lib, instance& in, ebe_model* model,
                                    flags_class* flags, const std::vector<int>& rows,
                                    double h = 1e-6, double tol = 1e-6,
                                    const std::vector<std::string>& skip = {}) {
  if (lib->map_dfdv == nullptr) lib->map_jacobian();
  flags->function = T;
  flags->jacobian = T;
  in.call(model, flags);
  flags->jacobian = F;
  struct entry {
    int k;
    std::string col;
    double fd, analytic;
    bool declared;
  };
  std::vector<entry> entries;
  std::map<int, double> row_scale;
  for (variable_rows& c : variable_classes(lib, in)) {
    for (int j = 0; j < c.n; j++) {
      const std::string col = c.kind + std::to_string(j);
      if (std::find(skip.begin(), skip.end(), col) != skip.end()) continue;
      double& x = (*c.x)[static_cast<size_t>(j)];
      const double x0 = x;
      x = x0 + h;
      in.call(model, flags);
      const std::vector<double> f_plus = in.f;
      x = x0 - h;
      in.call(model, flags);
      const std::vector<double> f_minus = in.f;
      x = x0;
      for (int k : rows) {
        const double fd =
            (f_plus[static_cast<size_t>(k)] - f_minus[static_cast<size_t>(k)]) / (2 * h);
        const bool declared = c.map[in.t][k][j] >= 0;
        entries.push_back({k, col, fd, declared ? c.rows[k][j] : 0.0, declared});
        row_scale[k] = std::max(row_scale[k], std::fabs(fd));
      }
    }
  }
  for (const entry& e : entries)
    EXPECT_NEAR(e.analytic, e.fd, tol * (std::fabs(e.fd) + row_scale[e.k]) + 1e-300)
        << "row " << e.k << " column " << e.col << (e.declared ? "" : " (not declared)");
  in.call(model, flags);  // leave f at the point
}

// Flags of one analysis pass: the named flag with function and jacobian.
inline std::unique_ptr<flags_class> pass_flags(truefalse flags_class::*analysis, double time = 0) {
  std::unique_ptr<flags_class> fl = clear_flags();
  fl.get()->*analysis = T;
  fl->function = T;
  fl->jacobian = T;
  fl->time = time;
  return fl;
}

}  // namespace model_test

#endif
