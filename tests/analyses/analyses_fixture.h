// A run of the analyses tests: the system-matrix run over the fixture
// template library of the analyses (resistor, dc voltage source), with the
// instance arrays the element pass reads, the derivative records and the
// model dispatch map.
#ifndef ANALYSES_FIXTURE_H
#define ANALYSES_FIXTURE_H

#include <cstring>
#include <memory>
#include <vector>

#include "../system/sysmat_fixture.h"
#include "ebe_stamp.h"
#include "element_pass.h"
#include "solvec.h"
#include "ebe_models.h"
#include "ebes1_class.h"
#include "flags_class.h"
#include "math_cnst_class.h"

namespace analyses_test {

inline std::string fixture(const std::string& name) {
  std::ifstream in(std::string(TORVEL_SOURCE_DIR) + "/tests/analyses/fixtures/" + name);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct dc_run : sysmat_test::sysmat_run {
  std::vector<ebes1_class> jac;
  std::unique_ptr<flags_class> flags{new flags_class};
  math_cnst_class mc;

  dc_run() {
    rf.write(".tvlaux/ebes.aux", fixture("analyses_ebes.aux"));
    std::streambuf* old = std::cout.rdbuf(nullptr);
    ebes.reset(new ebes_class(F, &c));
    std::cout.rdbuf(old);
    flags->init_flags();
    flags->time = flags->time_nextbreak = flags->t_end = 0;
    jac.resize(static_cast<size_t>(ebes->n));
    for (int t = 0; t < ebes->n; t++) {
      jac[static_cast<size_t>(t)].initialise(ebes.get(), t);
      const std::string name(ebes->ebe_names + ebes->ebe_names_offs[t],
                             ebes->ebe_names_offs[t + 1] - ebes->ebe_names_offs[t]);
      for (int k = 0; k < n_ebe_cases; k++)
        if (ebe_case_name(k) != nullptr && name == ebe_case_name(k)) flags->map_global_ebe[t] = k;
    }
  }

  // The electrical instances with their real parameters (template defaults
  // with the given leading values) and every array the passes read.
  void circuit(int n_nd, const std::vector<sysmat_test::e_inst>& list,
               const std::vector<std::vector<double>>& rprm) {
    electrical(n_nd, list);
    ebeu_class& e = ebeu;
    e.val_nd.assign(static_cast<size_t>(n_nd), 0.0);
    for (auto* v : {&e.ip_iprm1d, &e.ip_sprm1d, &e.ip_rprm1d, &e.ip_sv1d, &e.ip_ig1d, &e.ip_dgtl1d,
                    &e.ip_xvr1d})
      v->assign(static_cast<size_t>(e.n + 1), 0);
    e.nd1d.clear();
    e.rprm1d.clear();
    for (int i = 0; i < e.n; i++) {
      const int t = e.i_ebes[static_cast<size_t>(i)];
      for (int n : e.nd[static_cast<size_t>(i)]) e.nd1d.push_back(n);
      for (int k = 0; k < ebes->n_rprm[t]; k++) {
        const auto& given = rprm[static_cast<size_t>(i)];
        e.rprm1d.push_back(static_cast<size_t>(k) < given.size()
                               ? given[static_cast<size_t>(k)]
                               : ebes->rprm_val[ebes->rprm_val_start[t] + k]);
      }
      e.ip_rprm1d[static_cast<size_t>(i) + 1] = static_cast<int>(e.rprm1d.size());
    }
    e.n_ttlrprm = static_cast<int>(e.rprm1d.size());
    e.val_nd1d.assign(static_cast<size_t>(e.n_ttlnd), 0.0);
    e.cur_nd.assign(static_cast<size_t>(e.n_ttlnd), 0.0);
    e.aux1d.assign(static_cast<size_t>(e.n_ttlaux), 0.0);
    e.auxs1d.assign(static_cast<size_t>(e.n_ttlauxs), 0.0);
    e.locv1d.assign(static_cast<size_t>(e.n_ttllocv), 0.0);
    e.f.assign(static_cast<size_t>(e.n_ttlf), 0.0);
    e.del_val_nd.assign(static_cast<size_t>(n_nd), 0.0);
  }

  section_stamps stamps;

  // The electrical pass at the present svec.
  void pass() {
    dcmp_solvec(ebes.get(), &ebeu, nullptr, &mat, &cct, solve.get());
    ebce_form_arrays(ebes.get(), &ebeu, nullptr, nullptr, &cct, solve.get(), &mat);
    ebce_mat_2_dc(stamps, ebes.get(), jac.data(), &ebeu, &mat, flags.get(), nullptr, &mc);
  }
};

}  // namespace analyses_test

#endif
