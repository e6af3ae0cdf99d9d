// Circuit-wide scans on instance records over the fixture template
// libraries: digital and analog modes, x modes, linearity, instance lists,
// cross-network position maps and variable runs, and the two halts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder_test_util.h"
#include "cct_class.h"
#include "dbeu_class.h"
#include "ebeu_class.h"
#include "fatal.h"
#include "gbeu_class.h"
#include "xbeu_class.h"

namespace cct_scans_test_file {

namespace {

using namespace builder_test;

// ebes_basic.aux: c_test (constant, saves history), vsrc_test (a digital
// node, a main and an x variable, Newton limiting); gels_gbes.aux: gain,
// sum2 (an x variable); builder_xbes.aux: gain_x, src_x, int_x, del_x, cct_x.
const int C_TEST = 0, VSRC_TEST = 1, GAIN = 0, SUM2 = 1;

struct libraries {
  run_folder rf;
  std::unique_ptr<electrical_run> e;
  std::unique_ptr<gdx_run> g;
  ebeu_class ebeu;
  dbeu_class dbeu;
  gbeu_class gbeu;
  xbeu_class xbeu;
  cct_class cct;
  libraries() {
    write_circuit(rf, "");
    e.reset(new electrical_run({}));
    g.reset(new gdx_run({}, {}));
  }
  void set_instances(std::vector<int> e_t, int n_d, std::vector<int> g_t, std::vector<int> x_t) {
    ebeu.i_ebes = e_t;
    ebeu.n = static_cast<int>(e_t.size());
    dbeu.n = n_d;
    gbeu.i_gbes = g_t;
    gbeu.n = static_cast<int>(g_t.size());
    xbeu.i_xbes = x_t;
    xbeu.n = static_cast<int>(x_t.size());
  }
  void find_n_dac() { cct.find_n_dac(e->libs.ebes.get(), &ebeu, &dbeu, &gbeu); }
};

TEST(CctScans, DigitalAndAnalogModes) {
  struct mode_case {
    std::vector<int> e;
    int d;
    std::vector<int> want;  // n_dac, pure_dgtl, pure_anlg, mixed_ad, dgtl, anlg
  };
  const mode_case cases[] = {
      {{C_TEST, VSRC_TEST}, 0, {1, 0, 1, 0, 0, 1}},
      {{}, 0, {0, 0, 1, 0, 0, 1}},
      {{VSRC_TEST}, 2, {1, 0, 0, 1, 1, 1}},
      {{}, 1, {0, 1, 0, 0, 1, 0}},
  };
  for (const mode_case& c : cases) {
    libraries l;
    l.set_instances(c.e, c.d, {}, {});
    l.find_n_dac();
    const cct_class& t = l.cct;
    EXPECT_EQ((std::vector<int>{t.n_dac, t.flag_pure_dgtl, t.flag_pure_anlg, t.flag_mixed_ad,
                                t.flag_dgtl, t.flag_anlg}),
              c.want);
    EXPECT_EQ(t.flag_dac, c.want[0] > 0);
  }
}

TEST(CctScans, ControlBlockInPurelyDigitalCircuitHalts) {
  fatal_result r = run_fatal([] {
    libraries l;
    l.set_instances({}, 1, {GAIN}, {});
    l.find_n_dac();
  });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output,
            "find_n_dac: general elements are not allowed\n   in a purely digital circuit. "
            "Halting...\n");
}

TEST(CctScans, XModesKeepXOnlyOnceMixed) {
  libraries l;
  l.set_instances({C_TEST}, 0, {GAIN}, {0, 1});
  EXPECT_EQ(l.cct.flag_x_only, 0);
  l.cct.find_n_xec(l.e->libs.ebes.get(), &l.ebeu);
  l.cct.find_n_xgc(l.g->libs.gbes.get(), &l.gbeu);
  l.cct.find_n_gxc(l.g->libs.xbes.get(), &l.xbeu);
  l.cct.define_x_flags(&l.xbeu);
  EXPECT_EQ((std::vector<int>{l.cct.flag_x_only, l.cct.flag_x_mixed}), (std::vector<int>{1, 0}));
  // An electrical element that reads an x variable couples the networks.
  l.set_instances({C_TEST, VSRC_TEST}, 0, {GAIN, SUM2}, {0, 1});
  l.cct.find_n_xec(l.e->libs.ebes.get(), &l.ebeu);
  l.cct.find_n_xgc(l.g->libs.gbes.get(), &l.gbeu);
  l.cct.define_x_flags(&l.xbeu);
  EXPECT_EQ((std::vector<int>{l.cct.n_xec, l.cct.n_xgc}), (std::vector<int>{1, 1}));
  EXPECT_EQ((std::vector<int>{l.cct.flag_x_only, l.cct.flag_x_mixed}), (std::vector<int>{1, 1}));
  l.cct.check_xmixed(l.g->libs.xbes.get(), &l.xbeu);  // every template allows it
}

TEST(CctScans, XBlockNotAllowedInMixedModeHalts) {
  fatal_result r = run_fatal([] {
    libraries l;
    l.set_instances({VSRC_TEST}, 0, {}, {1, 0});
    l.g->libs.xbes->allow_xmixed[0] = 0;
    l.cct.find_n_xec(l.e->libs.ebes.get(), &l.ebeu);
    l.cct.define_x_flags(&l.xbeu);
    l.cct.check_xmixed(l.g->libs.xbes.get(), &l.xbeu);
  });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output,
            "cct_class::check_xmixed: some xelement in\n  the circuit is not allowed in x-mixed "
            "mode.\n  The element type is: gain_x\n  Halting...\n");
}

TEST(CctScans, FlagScansAndLists) {
  libraries l;
  l.set_instances({}, 0, {}, {});
  l.cct.check_linear(l.e->libs.ebes.get(), l.g->libs.gbes.get(), &l.ebeu, &l.gbeu);
  EXPECT_EQ(l.cct.flag_linear, 1);  // no instances

  l.set_instances({C_TEST, VSRC_TEST}, 0, {GAIN, SUM2, GAIN}, {2});
  l.cct.check_linear(l.e->libs.ebes.get(), l.g->libs.gbes.get(), &l.ebeu, &l.gbeu);
  EXPECT_EQ(l.cct.flag_linear, 0);
  l.cct.check_lmtnewt(l.e->libs.ebes.get(), l.g->libs.gbes.get(), &l.ebeu, &l.gbeu);
  EXPECT_EQ(l.cct.flag_limit_newton, 1);
  l.cct.check_save_history(l.e->libs.ebes.get(), l.g->libs.gbes.get(), l.g->libs.xbes.get(),
                           &l.ebeu, &l.gbeu, &l.xbeu);
  EXPECT_EQ((std::vector<int>{l.cct.flag_save_history, l.cct.flag_save_history_x}),
            (std::vector<int>{1, 0}));
  l.g->libs.gbes->limit_modulo[GAIN] = 1;
  l.cct.check_modulo(l.g->libs.gbes.get(), l.g->libs.xbes.get(), &l.gbeu, &l.xbeu);
  EXPECT_EQ(l.cct.flag_modulo_g, 1);
  EXPECT_EQ(l.cct.n_modulo_g, 2);
  EXPECT_EQ(l.cct.modulo_g, (std::vector<int>{0, 2, -1}));
  EXPECT_EQ((std::vector<int>{l.cct.flag_modulo_x, l.cct.n_modulo_x}), (std::vector<int>{0, 0}));
}

TEST(CctScans, PositionMapsAndVariableRuns) {
  libraries l;
  // Two electrical instances read control variable 0; the second's
  // position stands. A reference without a basic-element number is skipped.
  l.set_instances({VSRC_TEST, VSRC_TEST, VSRC_TEST}, 0, {}, {});
  l.ebeu.ip_vr1d = {0, 1, 2, 3};
  l.ebeu.vr1d = {0, 0, 1};
  l.cct.gelu_to_gbeu = {0, -1};
  l.gbeu.n_vr = 1;
  l.cct.form_gbeu_to_ebeu_vr(l.e->libs.ebes.get(), &l.ebeu, &l.gbeu);
  EXPECT_EQ(l.cct.gbeu_to_ebeu_vr, std::vector<int>{1});

  // Control variable 1 stands nowhere: an empty run.
  l.gbeu.n_vr = 3;
  l.gbeu.vr1d = {0, 2, 0};
  l.cct.form_gbeu_vr_to_vr1(&l.gbeu);
  EXPECT_EQ(l.cct.ip_gbeu_vr_to_vr1, (std::vector<int>{0, 2, 2, 3}));
  EXPECT_EQ(l.cct.gbeu_vr_to_vr1, (std::vector<int>{0, 2, 1}));

  // Values back: per position into the variable it holds.
  l.gbeu.val_vr.assign(3, 0.0);
  l.gbeu.val_vr1d = {1.5, 2.5, 3.5};
  l.cct.gbce_form_arrays2(&l.gbeu, 1, 2);
  EXPECT_EQ(l.gbeu.val_vr, (std::vector<double>{3.5, 0.0, 2.5}));
}

}  // namespace

}  // namespace cct_scans_test_file
