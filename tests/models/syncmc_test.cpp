// Synchronous machine: the DC halt, the start-up operating point written to
// the block data store, the steady state it describes, and the Jacobians of
// both row sets against central differences.
#include <gtest/gtest.h>

#include "model_test_util.h"

namespace syncmc_test_file {

namespace {

using namespace model_test;

struct Syncmc : ::testing::Test {
  shipped_libraries libs;
  dp_class dp{dp_instance_counts{}};

  instance derived(int mode, int network) {
    instance in = libs.dc("syncmc_1");
    in.iparm[0] = mode;
    in.iparm[1] = network;
    auto one = clear_flags();
    one->one_time_parms = T;
    in.call(e_syncmc_1, one.get(), &dp);
    return in;
  }
};

TEST_F(Syncmc, DcHaltsBeforeTouchingAnything) {
  instance in = derived(1, 1);
  auto dc = pass_flags(&flags_class::dc);
  fatal_result r = run_fatal([&] { in.call(e_syncmc_1, dc.get(), &dp); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "syncmc_1: dc not implemented\n");
}

TEST_F(Syncmc, DerivedTimeConstants) {
  instance in = derived(1, 1);
  const double* r = in.rparm.data();
  EXPECT_NEAR(r[14], 2 * M_PI * 50, 1e-12);
  EXPECT_GT(r[15], r[17]);
  // T'd T''d = T'd0 T''d0 X''d/Xd.
  EXPECT_NEAR(r[15] * r[17], 8 * 0.03 * 0.25 / 1.8, 1e-12);
  EXPECT_NEAR(r[16] * r[18], 0.4 * 0.05 * 0.25 / 1.7, 1e-12);
  EXPECT_NEAR(r[25], 1 / 6.0, 1e-15);
}

TEST_F(Syncmc, StartupOnALoadPinsTheStatesAndCopiesItsVariables) {
  instance in = derived(1, 1);
  dp.syncmc_v_abc[0] = 7;
  in.auxs = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 0};
  in.vr = {0.9, 0, 0, 0.3, 0, 0};
  auto su = pass_flags(&flags_class::startup);
  in.call(e_syncmc_1, su.get(), &dp);
  EXPECT_EQ(dp.syncmc_i_abc[0], 0);
  EXPECT_EQ(dp.syncmc_i_abc[2], 0);
  EXPECT_EQ(dp.syncmc_v_abc[0], 7);
  EXPECT_NEAR(in.f[31], 0.9 - 1, 1e-15);  // pinned w is 1
  EXPECT_NEAR(in.f[30], 0.3 - dp.syncmc_delta, 1e-15);
  EXPECT_EQ(std::vector<double>(in.aux.begin(), in.aux.begin() + 10),
            std::vector<double>(in.auxs.begin(), in.auxs.begin() + 10));
  // Pinned to the start-up parameters in the other mode.
  instance pin = derived(0, 1);
  pin.stparm = {1, 2, 3, 4, 5, 6, 7, 8, 0};
  pin.auxs = std::vector<double>(11, 0.0);
  pin.vr = std::vector<double>(6, 0.0);
  pin.call(e_syncmc_1, su.get(), &dp);
  EXPECT_EQ(std::vector<double>(pin.f.begin() + 24, pin.f.begin() + 32),
            (std::vector<double>{-1, -2, -3, -4, -5, -6, -7, -8}));
}

// The operating point of a machine on a load and a line is a steady state:
// with the pinned states, the rotor-frame values and the phase voltages of
// the operating point, every transient row but the phase currents and the
// angle (which advances at wb w) is 0.
TEST_F(Syncmc, OperatingPointIsASteadyState) {
  for (int network : {1, 2, 3}) {
    SCOPED_TRACE(network);
    instance in = derived(1, network);
    in.rparm[29] = 10;  // terminal angle, degrees
    in.rparm[34] = network == 3 ? 0.2 : 0;
    in.rparm[35] = network == 3 ? 0.01 : 0;
    auto su = pass_flags(&flags_class::startup);
    in.call(e_syncmc_1, su.get(), &dp);
    const double delta = dp.syncmc_delta;
    // Rotor-frame values of the terminal voltage and current.
    const std::complex<double> rot = std::polar(1.0, -delta);
    const std::complex<double> v = std::polar(1.0, 10 * M_PI / 180) * rot;
    const double vq = v.real(), vd = v.imag(), ra = in.rparm[6];
    // psi_d = vq + Ra iq and psi_q = -(vd + Ra id) give iq, id back.
    in.vr = {1, 0, dp.syncmc_efd, delta, dp.syncmc_tm, 0};
    auto one = pass_flags(&flags_class::startup);
    double pinned[8];
    for (int k = 0; k < 8; k++) pinned[k] = -in.f[24 + k];  // rows are 0 - pinned at auxs = 0
    const double psid = pinned[0], psiq = pinned[1];
    const double iq = (psid - vq) / ra, id = (-psiq - vd) / ra;
    in.aux = {vd, vq, id, iq, psid, psiq, pinned[2], pinned[3], pinned[5], pinned[4], 0};
    in.vr[1] = iq * psid - id * psiq;
    const double k = 0.816496581, shift = 2.0943951, th = delta;
    const double c[3] = {std::cos(th), std::cos(th - shift), std::cos(th + shift)};
    const double s[3] = {std::sin(th), std::sin(th - shift), std::sin(th + shift)};
    for (int p = 0; p < 3; p++) in.v[static_cast<size_t>(p)] = k * (c[p] * vd + s[p] * vq);
    auto tr = pass_flags(&flags_class::trns);
    in.call(e_syncmc_1, tr.get(), &dp);
    for (int row = 3; row < 16; row++) {
      if (row != 14) {
        EXPECT_NEAR(in.f[static_cast<size_t>(row)], 0, 2e-6) << row;
      }
    }
    EXPECT_NEAR(in.f[14], in.rparm[14], 1e-12);
    EXPECT_NEAR(dp.syncmc_vref, dp.syncmc_efd / 50 + 1, 1e-12);
  }
}

TEST_F(Syncmc, SixMassShaft) {
  instance in = derived(1, 4);
  in.rparm[29] = 10;
  in.rparm[34] = 0.2;
  auto su = pass_flags(&flags_class::startup);
  in.call(e_syncmc_1, su.get(), &dp);
  const double tsum = dp.syncmc_tm;  // all dampings 0
  EXPECT_NEAR(dp.syncmc_tm_turbine[0], 0.3 * tsum, 1e-15);
  EXPECT_NEAR(dp.syncmc_tm_turbine[3], 0.2 * tsum, 1e-15);
  EXPECT_EQ(dp.syncmc_delta_exc, dp.syncmc_delta);
  EXPECT_NEAR(dp.syncmc_delta_turbine[3], dp.syncmc_delta + tsum / 20, 1e-12);
  EXPECT_NE(dp.syncmc_v_abc[0], 0);
}

TEST_F(Syncmc, JacobiansMatchCentralDifferences) {
  instance in = derived(1, 2);
  in.v = {0.3, -0.5, 0.2, 0};
  in.aux = {0.1, 0.9, -0.4, 0.6, 0.8, -0.2, 0.7, 0.75, -0.1, -0.15, 0};
  in.auxs = in.aux;
  in.vr = {1.01, 0.5, 2.1, 0.4, 0.6, 0};
  std::vector<int> trns_rows, startup_rows;
  for (int k = 0; k < 16; k++) {
    trns_rows.push_back(k);
    startup_rows.push_back(16 + k);
  }
  auto tr = pass_flags(&flags_class::trns);
  expect_jacobian_matches(libs.ebes.get(), in, e_syncmc_1, tr.get(), trns_rows, 1e-6, 1e-6);
  in.aux = in.auxs;
  auto su = pass_flags(&flags_class::startup);
  struct with_store {
    static void call(const int i, int* ip, char** sp, double* r, double* st, double* ig, double* v,
                     double* vi, double* ci, double* a, double* vr, double* x, double* as,
                     double* lv, double* vn, double* an, double* asn, int* dv, double* f,
                     ebes1_class* j, flags_class* fl, dp_class*, math_cnst_class* mc) {
      static dp_class store{dp_instance_counts{}};
      e_syncmc_1(i, ip, sp, r, st, ig, v, vi, ci, a, vr, x, as, lv, vn, an, asn, dv, f, j, fl,
                 &store, mc);
    }
  };
  expect_jacobian_matches(libs.ebes.get(), in, with_store::call, su.get(), startup_rows, 1e-6,
                          1e-6);
}

}  // namespace

}  // namespace syncmc_test_file
