// Device model tests by parameter name: an instance of a shipped template
// with named real parameters set and its one-time pass done, and a call at a
// given node-voltage point.
#ifndef DEVICE_TEST_UTIL_H
#define DEVICE_TEST_UTIL_H

#include "model_test_util.h"

namespace model_test {

using named_params = std::vector<std::pair<std::string, double>>;

struct device_fixture : ::testing::Test {
  shipped_libraries libs;

  // rparm position of a parameter name of the template.
  int slot(const std::string& tmpl, const std::string& name) {
    const int t = libs.dc_index(tmpl);
    ebes_class* l = libs.ebes.get();
    const char* row = l->rprm_names + l->rprm_names_start[t];
    for (int k = 0; k < l->n_rprm[t]; k++)
      if (word_of(row, l->rprm_names_offs[t], k) == name) return k;
    ADD_FAILURE() << tmpl << " has no " << name;
    return 0;
  }
  // The template with the given parameter sets (later sets win), integer
  // parameters iparm and its one-time pass done.
  instance derived(const std::string& tmpl, const std::vector<named_params>& sets,
                   const std::vector<int>& iparm = {}) {
    instance in = libs.dc(tmpl);
    for (const named_params& s : sets)
      for (auto& p : s) in.rparm[static_cast<size_t>(slot(tmpl, p.first))] = p.second;
    for (size_t k = 0; k < iparm.size(); k++) in.iparm[k] = iparm[k];
    auto one = clear_flags();
    one->one_time_parms = T;
    in.call(model_of(tmpl), one.get());
    return in;
  }
  // The residuals at node voltages v: a dc pass with gmin 1e-12 unless
  // flags are given.
  std::vector<double> at(instance& in, ebe_model* model, std::vector<double> v,
                         flags_class* fl = nullptr) {
    auto dc = pass_flags(&flags_class::dc);
    dc->gmin = 1e-12;
    in.v = v;
    in.v.push_back(0);
    in.call(model, fl != nullptr ? fl : dc.get());
    return in.f;
  }
};

}  // namespace model_test

#endif
