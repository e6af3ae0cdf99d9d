// The header flags of every shipped electrical template against what its
// model does: each model is run once per flag, with its library defaults
// after its one-time pass, and the flag must be set exactly where the model
// answers the pass the flag asks the system for.
//   gmin_step     the residuals change with the gmin conductance
//   limit_newton  a DC pass after a far Newton step changes the new values
//                 only when it is a limiting pass
//   limit_tstep   a break-time pass reports a break before the end
//   save_history  an accepted-step pass stores something
//   startup_sprt  a start-up pass writes residuals other than a transient's
//   calc_acp      a small-signal pass derives parameters
//   allow_ssw     a transient pass of a periodic steady-state solve gives
//                 the residuals of a plain transient pass
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <sstream>

#include "dp_class.h"
#include "list_tools.h"
#include "model_test_util.h"

namespace template_flags_test_file {

namespace {

using namespace model_test;

const std::vector<std::string> shipped = {"ebes.aux",    "ebac.aux",    "eels.aux",
                                          "ebe_all.lst", "sse_all.lst", "ece_all.lst"};

// The models' shared store (the machines and the start-up phase values).
dp_class* store() {
  static dp_class d{dp_instance_counts{}};
  return &d;
}

// Equal values, a NaN equal to a NaN: a model that gives NaN on its
// defaults gives it whatever the flag.
bool same(const std::vector<double>& a, const std::vector<double>& b) {
  if (a.size() != b.size()) return false;
  for (size_t k = 0; k < a.size(); k++)
    if (!(a[k] == b[k] || (std::isnan(a[k]) && std::isnan(b[k])))) return false;
  return true;
}

// Parameters that make a behaviour observable where the library's defaults
// hide it: a point list of one point has no break to report, a thyristor
// whose new state is its old one has nothing to save.
struct probe_setup {
  const char* name;
  std::vector<std::pair<int, int>> iparm;     // index, value
  std::vector<std::pair<int, double>> rparm;  // index, value
};

const probe_setup setups[] = {
    {"pwl20", {{0, 2}}, {{1, 0.5}, {21, 1.0}}},
    {"isrc_pwl20", {{0, 2}}, {{1, 0.5}, {21, 1.0}}},
    {"thyristor_g", {{1, 1}}, {}},
    {"thyristor_g_2", {{1, 1}}, {}},
    // The high-injection knee, where the SPICE3 diodes add gmin: ikf.
    {"diode_spice_3", {}, {{13, 1e-3}}},
    {"diode_spice_3a", {}, {{10, 1e-3}}},
    // vto, kp, gamma and phi of a level-1 MOSFET have no defaults.
    {"mos_level1", {}, {{3, 1.0}, {4, 2e-5}, {5, 0.5}, {7, 0.6}}},
};

void apply_setup(const std::string& name, instance& in) {
  for (const probe_setup& s : setups) {
    if (name != s.name) continue;
    for (const auto& k : s.iparm) in.iparm[static_cast<size_t>(k.first)] = k.second;
    for (const auto& k : s.rparm) in.rparm[static_cast<size_t>(k.first)] = k.second;
  }
}

// A biased instance after its one-time pass: node k at 0.7 (n - k) volts
// times sign, so that every two-terminal junction sits forward-biased (sign
// 1) or reverse-biased (sign -1).
instance biased(ebes_class* lib, int t, ebe_model* model, flags_class* flags, double sign = 1) {
  instance in(lib, t);
  apply_setup(word_of(lib->ebe_names, lib->ebe_names_offs, t), in);
  flags->one_time_parms = T;
  in.call(model, flags, store());
  flags->one_time_parms = F;
  const size_t n = in.v.size() - 1;
  for (size_t k = 0; k < n; k++) in.v[k] = sign * 0.7 * static_cast<double>(n - k);
  // Controlled sources read their controlling voltages as independent nodes.
  const size_t m = in.vind.size() - 1;
  for (size_t k = 0; k < m; k++) in.vind[k] = sign * 0.7 * static_cast<double>(m - k);
  in.v_new = in.v;
  in.aux_new = in.aux;
  in.auxs_new = in.auxs;
  return in;
}

std::unique_ptr<flags_class> analysis_flags() {
  std::unique_ptr<flags_class> f = clear_flags();
  f->t_start = 0;
  f->t_end = 10;
  f->time = 0;
  return f;
}

typedef bool probe_fn(ebes_class* lib, int t, ebe_model* model);

// The residuals of one pass with the flags that set sets, from a fresh
// biased instance whose residuals start at 7.5.
std::vector<double> residuals(ebes_class* lib, int t, ebe_model* model, void (*set)(flags_class*),
                              double sign = 1) {
  auto fl = analysis_flags();
  instance a = biased(lib, t, model, fl.get(), sign);
  fl->function = T;
  set(fl.get());
  for (double& x : a.f) x = 7.5;
  a.call(model, fl.get(), store());
  return a.f;
}

void dc_pass(flags_class* f) {
  f->dc = T;
}
void dc_pass_with_gmin(flags_class* f) {
  f->dc = T;
  f->gmin = 1e-3;
}
void trns_pass(flags_class* f) {
  f->trns = T;
}
void trns_pass_with_gmin(flags_class* f) {
  f->trns = T;
  f->gmin = 1e-3;
}

// Junction models add gmin in one direction or the other, some only in the
// transient passes.
bool adds_gmin(ebes_class* lib, int t, ebe_model* model) {
  for (double sign : {1.0, -1.0})
    if (!same(residuals(lib, t, model, dc_pass, sign),
              residuals(lib, t, model, dc_pass_with_gmin, sign)) ||
        !same(residuals(lib, t, model, trns_pass, sign),
              residuals(lib, t, model, trns_pass_with_gmin, sign)))
      return true;
  return false;
}

// The new values after a DC pass from a far Newton step, with or without
// the limiting pass.
instance after_far_step(ebes_class* lib, int t, ebe_model* model, bool limiting) {
  auto fl = analysis_flags();
  instance a = biased(lib, t, model, fl.get());
  fl->dc = T;
  fl->limit_newton = limiting ? T : F;
  for (size_t k = 0; k + 1 < a.v_new.size(); k++) a.v_new[k] = a.v[k] + (k % 2 ? -5.0 : 5.0);
  for (size_t k = 0; k + 1 < a.aux_new.size(); k++) a.aux_new[k] = a.aux[k] + 5.0;
  a.call(model, fl.get(), store());
  return a;
}

// Some keep the limited values in parameter slots of their own.
bool limits_newton(ebes_class* lib, int t, ebe_model* model) {
  const instance plain = after_far_step(lib, t, model, false);
  const instance limited = after_far_step(lib, t, model, true);
  return !same(plain.v_new, limited.v_new) || !same(plain.aux_new, limited.aux_new) ||
         !same(plain.rparm, limited.rparm);
}

bool reports_breaks(ebes_class* lib, int t, ebe_model* model) {
  auto fl = analysis_flags();
  instance a = biased(lib, t, model, fl.get());
  fl->nexttime = T;
  fl->time_nextbreak = fl->t_end;
  a.call(model, fl.get(), store());
  return fl->time_nextbreak != fl->t_end;
}

bool saves_history(ebes_class* lib, int t, ebe_model* model) {
  auto fl = analysis_flags();
  instance a = biased(lib, t, model, fl.get());
  // A step accepted some way into the run.
  fl->save_history = T;
  fl->time = 0.5;
  const instance before = a;
  a.call(model, fl.get(), store());
  return !same(a.rparm, before.rparm) || a.iparm != before.iparm || !same(a.aux, before.aux) ||
         !same(a.locv, before.locv) || !same(a.stparm, before.stparm);
}

// Start-up equations of its own: the start-up residuals are not those of a
// transient pass (a resistor answers both alike, a capacitor becomes a
// voltage source).
bool has_startup_equations(ebes_class* lib, int t, ebe_model* model) {
  return !same(residuals(lib, t, model, [](flags_class* f) { f->trns = T; }),
               residuals(lib, t, model, [](flags_class* f) { f->startup = T; }));
}

bool derives_ac_parameters(ebes_class* lib, int t, ebe_model* model) {
  auto fl = analysis_flags();
  instance a = biased(lib, t, model, fl.get());
  fl->acparms = T;
  const instance before = a;
  a.call(model, fl.get(), store());
  return !same(a.rparm, before.rparm) || a.iparm != before.iparm;
}

bool same_in_steady_state(ebes_class* lib, int t, ebe_model* model) {
  return same(residuals(lib, t, model, [](flags_class* f) { f->trns = T; }),
              residuals(lib, t, model, [](flags_class* f) {
                f->trns = T;
                f->ssw = T;
              }));
}

struct flag_probe {
  const char* flag;
  int* (*declared)(ebes_class*);
  probe_fn* observed;
};

const flag_probe probes[] = {
    {"gmin_step", [](ebes_class* l) { return l->gmin_step; }, adds_gmin},
    {"limit_newton", [](ebes_class* l) { return l->limit_newton; }, limits_newton},
    {"limit_tstep", [](ebes_class* l) { return l->limit_tstep; }, reports_breaks},
    {"save_history", [](ebes_class* l) { return l->save_history; }, saves_history},
    {"startup_sprt", [](ebes_class* l) { return l->startup_sprt; }, has_startup_equations},
    {"calc_acp", [](ebes_class* l) { return l->calc_acp; }, derives_ac_parameters},
    {"allow_ssw", [](ebes_class* l) { return l->allow_ssw; }, same_in_steady_state},
};

TEST(TemplateFlags, EveryElectricalTemplateDeclaresWhatItsModelDoes) {
  run_folder rf;
  ship(rf, shipped);
  std::unique_ptr<ebes_class> lib = load_ebes();
  std::unique_ptr<flags_class> maps = clear_flags();
  make_chrarray_5(".tvlaux/ebe_all.lst", "ebe", lib->ebe_names, lib->ebe_names_offs, lib->n,
                  maps->map_global_ebe);
  ASSERT_GT(lib->n, 100);
  for (int t = 0; t < lib->n; t++) {
    const std::string name = word_of(lib->ebe_names, lib->ebe_names_offs, t);
    ebe_model* model = ebe_case_model(maps->map_global_ebe[t]);
    ASSERT_NE(model, nullptr) << name;
    for (const flag_probe& p : probes) {
      // Each pass in a child of its own: a model that refuses a pass (a
      // model without DC halts in it) does not act on the flag; a crash
      // fails.
      const fatal_result r =
          run_fatal([&] { std::cout << (p.observed(lib.get(), t, model) ? 1 : 0); });
      ASSERT_TRUE(r.exit_status == 0 || r.exit_status == 1)
          << name << " " << p.flag << ": " << r.output;
      const int seen = r.exit_status == 0 && !r.output.empty() && r.output.back() == '1' ? 1 : 0;
      EXPECT_EQ(p.declared(lib.get())[t], seen) << name << " " << p.flag;
      // TORVEL_LIST_TEMPLATE_FLAGS=1 lists what every model does.
      if (std::getenv("TORVEL_LIST_TEMPLATE_FLAGS") != nullptr)
        std::cerr << name << " " << p.flag << "=" << seen << " (" << r.exit_status << ") "
                  << r.output.substr(0, r.output.find('\n')) << "\n";
    }
  }
}

}  // namespace

}  // namespace template_flags_test_file
