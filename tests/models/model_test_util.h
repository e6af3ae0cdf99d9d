// Shared plumbing of the electrical model tests: the shipped libraries copied
// into a run folder's .tvlaux/, the dispatch maps filled from the shipped
// name lists, and one instance of a template with its slices, parameter
// defaults and derivative record, ready to hand to its model.
#ifndef MODEL_TEST_UTIL_H
#define MODEL_TEST_UTIL_H

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <fstream>
#include <functional>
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

}  // namespace model_test

#endif
