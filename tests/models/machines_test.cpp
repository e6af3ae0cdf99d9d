// Rotating machines on the shipped templates: the DC refusals, the laf
// derivation, steady states worked from the machine equations, the start-up
// pins and copies, and every Jacobian row against central differences.
#include <gtest/gtest.h>

#include "model_test_util.h"

namespace machines_test_file {

namespace {

using namespace model_test;

struct Machines : ::testing::Test {
  shipped_libraries libs;

  void expect_rows_zero(const instance& in, int first, int last, double tol) {
    for (int k = first; k <= last; k++) EXPECT_NEAR(in.f[static_cast<size_t>(k)], 0, tol) << k;
  }
};

TEST_F(Machines, DcIsRefusedButByDcmc1) {
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"pmsm", "pmsm: dc not implemented. Halting...\n"},
      {"indmc", "indmc: dc not implemented\n"},
      {"dcmc", "dcmc: dc not implemented. Halting...\n"},
      {"bldc1", "bldc1: dc not implemented\n"}};
  auto dc = pass_flags(&flags_class::dc);
  for (const auto& row : rows) {
    instance in = libs.derived(row.first);
    fatal_result r = run_fatal([&] { in.call(model_of(row.first), dc.get()); });
    EXPECT_EQ(r.exit_status, 1) << row.first;
    EXPECT_EQ(r.output, row.second);
  }
  // dcmc_1 writes its transient rows in DC: at standstill with a field
  // current of 1 and no armature current, only the field rows are off 0.
  instance in = libs.derived("dcmc_1");
  in.v = {0, 0, 150, 0, 0};
  in.aux = {0, 1, 0, 0, 0};
  in.call(e_dcmc_1, dc.get());
  expect_rows_zero(in, 4, 6, 0);
  EXPECT_EQ(in.f[2], 1);
  EXPECT_EQ(in.f[7], (150 - 100 * 1) / 10.0);
}

// laf = (Vrated - Irated Ra)/(rated speed in rad/s . rated field current).
TEST_F(Machines, Dcmc1DerivesLafFromRatedValues) {
  instance in = libs.dc("dcmc_1");
  in.iparm[0] = 1;
  auto one_time = clear_flags();
  one_time->one_time_parms = T;
  in.call(e_dcmc_1, one_time.get());
  EXPECT_NEAR(in.rparm[2], (220 - 10 * 0.5) / (1500 * M_PI / 30 * 1), 1e-12);
  // Without the derivation laf is the parameter itself.
  EXPECT_EQ(libs.derived("dcmc_1", {{2, 0.7}}).rparm[2], 0.7);

  struct row {
    std::vector<std::pair<int, double>> r;
    std::string report;
  };
  const std::string tail = "\n  laf must be > 0. Halting...\n";
  const std::vector<row> rows = {
      {{{7, 5}, {8, 10}}, "dcmc_1: laf=0" + tail},  // Vrated = Ra Irated
      {{{7, 4}, {8, 10}}, "dcmc_1: laf=-0.0063662" + tail},
      {{{9, 0}}, "dcmc_1: laf=inf" + tail},  // no rated speed
  };
  for (const row& c : rows) {
    instance bad = libs.dc("dcmc_1");
    bad.iparm[0] = 1;
    for (auto& p : c.r) bad.rparm[static_cast<size_t>(p.first)] = p.second;
    fatal_result r = run_fatal([&] { bad.call(e_dcmc_1, one_time.get()); });
    EXPECT_EQ(r.exit_status, 1) << c.report;
    EXPECT_EQ(r.output, c.report);
  }
}

// A parameter the rows divide by may not be 0: the one-time call ends the
// run naming it (the indmc leakage-free case makes its t = 0).
TEST_F(Machines, ZeroDivisorsHalt) {
  struct row {
    std::string name;
    std::vector<std::pair<int, double>> r;
    std::string report;
  };
  const std::vector<row> rows = {
      {"pmsm", {{4, 0}}, "pmsm: j = 0 is not allowed. Halting...\n"},
      {"indmc", {{2, 0}}, "indmc: lm = 0 is not allowed. Halting...\n"},
      {"indmc", {{1, 0}, {3, 0}}, "indmc: c_t = 0 is not allowed. Halting...\n"},
      {"dcmc", {{1, 0}}, "dcmc: la = 0 is not allowed. Halting...\n"},
      {"dcmc_1", {{6, 0}}, "dcmc_1: lf = 0 is not allowed. Halting...\n"},
      {"dcmc_1", {{3, 0}}, "dcmc_1: j = 0 is not allowed. Halting...\n"},
      {"bldc1", {{1, 0}}, "bldc1: l = 0 is not allowed. Halting...\n"},
  };
  for (const row& c : rows) {
    fatal_result r = run_fatal([&] { libs.derived(c.name, c.r); });
    EXPECT_EQ(r.exit_status, 1) << c.report;
    EXPECT_EQ(r.output, c.report);
  }
}

// DC machine at V = 220, TL = 10: Te = TL + B w, ia = Te/K, e = K w and
// V = Ra ia + e give w (1 + Ra B/K^2) = V/K - Ra TL/K^2.
TEST_F(Machines, DcMachineSteadyState) {
  const double V = 220, TL = 10, Ra = 0.5, K = 1.2, B = 1e-3;
  const double w = (V / K - Ra * TL / (K * K)) / (1 + Ra * B / (K * K));
  const double te = TL + B * w, ia = te / K;
  instance in = libs.derived("dcmc", {{2, K}});
  in.v = {V, 0, 0};
  in.aux = {ia, K * w, te, 0};
  in.vr = {w, TL, 0};
  auto tr = pass_flags(&flags_class::trns);
  in.call(e_dcmc, tr.get());
  EXPECT_DOUBLE_EQ(in.f[0], ia);
  EXPECT_DOUBLE_EQ(in.f[1], -ia);
  expect_rows_zero(in, 2, 5, 1e-10);

  // dcmc_1 with field current If = Vf/Rf: the same with K = laf If.
  const double laf = 0.6, i_f = 200 / 100.0;
  instance in1 = libs.derived("dcmc_1", {{2, laf}});
  in1.v = {V, 0, 200, 0, 0};
  in1.aux = {ia, i_f, K * w, te, 0};
  in1.vr = {w, TL, 0};
  in1.call(e_dcmc_1, tr.get());
  EXPECT_DOUBLE_EQ(in1.f[2], i_f);
  expect_rows_zero(in1, 4, 8, 1e-10);
}

// Start-up pins the currents and the speed and copies auxs into aux; the
// initial guess zeroes the machine variables but the load torque.
TEST_F(Machines, DcMachinesStartUp) {
  auto su = pass_flags(&flags_class::startup);
  instance in = libs.derived("dcmc");
  in.stparm = {50, 3, 0};
  in.auxs = {3, 50, 3, 0};
  in.vr = {50, 2, 0};
  in.call(e_dcmc, su.get());
  expect_rows_zero(in, 8, 11, 1e-12);
  EXPECT_EQ(in.f[6], 3);
  EXPECT_EQ(std::vector<double>(in.aux.begin(), in.aux.begin() + 3),
            (std::vector<double>{3, 50, 3}));
  auto guess = clear_flags();
  guess->init_guess = T;
  in.call(e_dcmc, guess.get());
  EXPECT_EQ(in.aux, (std::vector<double>{0, 0, 0, 0}));
  EXPECT_EQ(in.vr, (std::vector<double>{0, 2, 0}));

  instance in1 = libs.derived("dcmc_1");
  in1.stparm = {50, 3, 2, 0};
  in1.auxs = {3, 2, 100, 6, 0};
  in1.vr = {50, 0, 0};
  in1.call(e_dcmc_1, su.get());
  expect_rows_zero(in1, 13, 17, 1e-12);
  EXPECT_EQ(in1.f[9], 3);
  EXPECT_EQ(in1.f[11], 2);
  EXPECT_EQ(std::vector<double>(in1.aux.begin(), in1.aux.begin() + 4),
            (std::vector<double>{3, 2, 100, 6}));
}

// PMSM at a steady state with id = 0: vd = -L we iq, vq = R iq + lambda we,
// Te = Kt iq; the phase voltages follow from vd, vq by the inverse of the
// rows' transformations.
TEST_F(Machines, PmsmSteadyState) {
  instance in = libs.derived("pmsm");
  const double R = 1, L = 5e-3, lambda = 0.175, kt = 0.525;
  const double wm = 100, we = 2 * wm, th = 0.7, iq = 4, TL = kt * iq;
  const double vd = -L * we * iq, vq = R * iq + lambda * we;
  const double c = std::cos(th), s = std::sin(th);
  const double valpha = vd * c - vq * s, vbeta = vd * s + vq * c;
  const double ialpha = -iq * s, ibeta = iq * c;
  // va = valpha/1.5, vb - vc = vbeta/0.866025404 with vb + vc = -va.
  const double va = valpha / 1.5, diff = vbeta / 0.866025404;
  in.v = {va, (-va + diff) / 2, (-va - diff) / 2, 0};
  in.aux = {ialpha, ibeta, valpha, vbeta, kt * iq, 0, 0, 0};
  in.vr = {wm, we, th, TL, 0, iq, vd, vq, 0};
  auto tr = pass_flags(&flags_class::trns);
  in.call(e_pmsm, tr.get());
  EXPECT_NEAR(in.f[0], 0.666666667 * ialpha, 1e-15);
  EXPECT_NEAR(in.f[0] + in.f[1] + in.f[2], 0, 1e-8);  // up to the literals
  expect_rows_zero(in, 3, 13, 1e-7);
  EXPECT_EQ(in.f[14], we);
  expect_rows_zero(in, 15, 16, 0);
}

// Start-up: id = iq = 0 are pinned, with speed and angle; did/dt and diq/dt
// follow from the voltage rows: vd = L did/dt, vq = L diq/dt + lambda we.
TEST_F(Machines, PmsmStartUpPinsAndCopies) {
  instance in = libs.derived("pmsm");
  const double L = 5e-3, lambda = 0.175, wm = 20, we = 40, th = -0.4;
  in.stparm = {wm, th, 0};
  in.v = {10, -3, -7, 0};
  const double valpha = 1.5 * 10, vbeta = 0.866025404 * 4;
  const double c = std::cos(th), s = std::sin(th);
  const double vd = valpha * c + vbeta * s, vq = vbeta * c - valpha * s;
  in.auxs = {0, 0, valpha, vbeta, 0, vd / L, (vq - lambda * we) / L, 0};
  in.vr = {wm, we, th, 5, 0, 0, vd, vq, 0};
  auto su = pass_flags(&flags_class::startup);
  in.call(e_pmsm, su.get());
  expect_rows_zero(in, 17, 33, 1e-12);
  EXPECT_EQ(std::vector<double>(in.aux.begin(), in.aux.begin() + 7),
            std::vector<double>(in.auxs.begin(), in.auxs.begin() + 7));
  auto guess = clear_flags();
  guess->init_guess = T;
  in.call(e_pmsm, guess.get());
  EXPECT_EQ(in.aux, std::vector<double>(8, 0.0));
  EXPECT_EQ(in.vr, (std::vector<double>{0, 0, 0, 5, 0, 0, 0, 0, 0}));
}

// Derived constants with Lls = Llr = 1, Lm = 2, P = 4: Ls = Lr = 3,
// t = 9/2 - 2, o = 3/(2.5 . 2), m = 3/2, h = 0.75 . 4 . 2.
TEST_F(Machines, InductionMachineRelations) {
  instance in = libs.derived("indmc", {{1, 1}, {2, 2}, {3, 1}});
  EXPECT_EQ(std::vector<double>(in.rparm.begin() + 6, in.rparm.begin() + 11),
            (std::vector<double>{2.5, 0.6, 1.5, 6, 2}));
  // Currents and the fluxes they make: psi_s = Ls is + Lm ir, psi_r =
  // Lm is + Lr ir; at a rotor speed wr = 2 wm.
  const double ids = 1.5, idr = -0.5, iqs = 2, iqr = 0.25, wm = 10, TL = 3;
  const double pds = 3 * ids + 2 * idr, pdr = 2 * ids + 3 * idr;
  const double pqs = 3 * iqs + 2 * iqr, pqr = 2 * iqs + 3 * iqr;
  const double te = 6 * (idr * iqs - ids * iqr);
  in.aux = {ids, idr, iqs, iqr, pds, pdr, pqs, pqr, 2 * wm, te, 0.5, 0.75, 0};
  in.vr = {wm, TL, 0};
  // Phase voltages that give vqs = 0.75 and vds = 0.5: vb + vc = -va,
  // va = vqs and vb - vc = -sqrt(3) vds.
  const double va = 0.75, diff = -0.5 * std::sqrt(3.0);
  in.v = {va, (-va + diff) / 2, (-va - diff) / 2, 0};
  auto tr = pass_flags(&flags_class::trns);
  in.call(e_indmc, tr.get());
  EXPECT_DOUBLE_EQ(in.f[0], iqs);
  EXPECT_NEAR(in.f[1] + in.f[2], -iqs, 1e-15);
  expect_rows_zero(in, 3, 10, 1e-12);
  const double rs = 0.435, rr = 0.816;
  EXPECT_NEAR(in.f[11], 0.5 - rs * ids, 1e-12);
  EXPECT_NEAR(in.f[12], 0.75 - rs * iqs, 1e-12);
  EXPECT_NEAR(in.f[13], -2 * wm * pqr - rr * idr, 1e-12);
  EXPECT_NEAR(in.f[14], 2 * wm * pdr - rr * iqr, 1e-12);
  EXPECT_NEAR(in.f[15], (te - TL) / 0.089, 1e-9);
}

// Start-up with every flux pinned to 0 leaves no stator current: the rows
// vanish at zero currents, and the current rows then read the currents.
TEST_F(Machines, InductionMachineStartUp) {
  instance in = libs.derived("indmc");
  in.stparm = {0, 0, 0, 0, 30, 0};
  in.auxs = std::vector<double>(7, 0.0);
  in.vr = {30, 0, 0};
  auto su = pass_flags(&flags_class::startup);
  in.call(e_indmc, su.get());
  expect_rows_zero(in, 16, 25, 0);
  in.auxs[4] = 0.3;
  in.auxs[5] = -0.2;
  in.call(e_indmc, su.get());
  EXPECT_EQ(in.f[19], 0.3);
  EXPECT_EQ(in.f[20], -0.2);
  // The copy: ids, iqs and the four fluxes from their start-up places.
  in.auxs = {1, 2, 3, 4, 5, 6, 0};
  in.aux = std::vector<double>(13, -1.0);
  in.call(e_indmc, su.get());
  const std::vector<double> copied = {5, 6, 1, 2, 3, 4};
  const int at[] = {0, 2, 4, 5, 6, 7};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(in.aux[at[k]], copied[static_cast<size_t>(k)]) << k;
  // The rest from them by the transient's own rows: idr and iqr from the
  // stator fluxes and currents, the torque from the four currents, the
  // electrical speed from wm = 30 (4 poles), the axis voltages of the
  // terminals.
  const double lm = in.rparm[2], m = in.rparm[8], h = in.rparm[9];
  EXPECT_DOUBLE_EQ(in.aux[1], 1 / lm - m * 5);
  EXPECT_DOUBLE_EQ(in.aux[3], 3 / lm - m * 6);
  EXPECT_DOUBLE_EQ(in.aux[9], h * (in.aux[1] * 6 - 5 * in.aux[3]));
  EXPECT_DOUBLE_EQ(in.aux[8], 60.0);
  EXPECT_DOUBLE_EQ(in.aux[11], 2.0 / 3 * in.v[0] - (in.v[1] + in.v[2]) / 3);
  EXPECT_DOUBLE_EQ(in.aux[10], -(in.v[1] - in.v[2]) / std::sqrt(3.0));
}

// BLDC start-up forces the phase currents to 0, so the power row
// ia ea + ib eb + ic ec - wm Te leaves Te = 0 at any non-zero speed.
TEST_F(Machines, BldcStartUpAndSteadyState) {
  instance in = libs.derived("bldc1");
  in.stparm = {80, 0};
  // vr: ia ib ic, ea eb ec, fa fb fc, we wm te tl.
  in.vr = {0, 0, 0, 8, -8, 0, 1, -1, 0, 160, 80, 0, 0, 0};
  auto su = pass_flags(&flags_class::startup);
  in.call(e_bldc1, su.get());
  expect_rows_zero(in, 12, 23, 1e-12);
  EXPECT_EQ(in.jac.dfdvr[21][11], -80);  // the power row fixes Te alone
  in.vr[11] = 0.5;
  in.call(e_bldc1, su.get());
  EXPECT_EQ(in.f[21], -40);

  // Two phases conducting I: Te = 2 Ke I, v = R i + e, and the load
  // balances torque and friction.
  const double I = 3, Ke = 0.1, R = 1, B = 1e-4, wm = 80;
  instance tr_in = libs.derived("bldc1", {{4, B}});
  const double ea = Ke * wm, te = 2 * Ke * I;
  tr_in.vr = {I, -I, 0, ea, -ea, 0, 1, -1, 0, 2 * wm, wm, te, te - B * wm, 0};
  tr_in.v = {R * I + ea, -R * I - ea, 0, 0};
  auto tr = pass_flags(&flags_class::trns);
  tr_in.call(e_bldc1, tr.get());
  EXPECT_EQ(tr_in.f[0], I);
  expect_rows_zero(tr_in, 3, 11, 1e-12);

  auto guess = clear_flags();
  guess->init_guess = T;
  tr_in.call(e_bldc1, guess.get());
  EXPECT_EQ(tr_in.vr, (std::vector<double>{1e-6, 1e-6, 1e-6, 0.001, 0.001, 0.001, 0, 0, 0, 0.5, 0.5,
                                           1e-6, te - B * wm, 0}));
}

// Every transient and start-up row against central differences at a point
// where no entry vanishes by accident.
TEST_F(Machines, JacobiansMatchCentralDifferences) {
  struct point {
    std::string name;
    int first_startup, n_func;
    std::vector<double> v, aux, vr, auxs;
    bool dc_too;
  };
  const std::vector<point> points = {
      {"pmsm",
       17,
       34,
       {3, -1, 2},
       {0.3, -0.7, 1.2, 0.4, 0.9, 5, -3},
       {10, 21, 0.8, 0.2, 0.6, -0.4, 2, 3},
       {0.1, 0.5, -1.1, 0.2, 0.3, -2, 4},
       false},
      {"indmc",
       16,
       26,
       {3, -1, 2},
       {0.3, -0.7, 1.2, 0.4, 0.9, 0.5, -0.3, 0.25, 7, 2, 0.6, -0.8},
       {3.5, 1.5},
       {0.2, 0.4, -0.6, 0.3, 1.1, -0.9},
       false},
      {"dcmc", 6, 12, {5, 1}, {2, 3, 4}, {7, 0.5}, {1, 2, 3}, false},
      {"dcmc_1", 9, 18, {5, 1, 4, -2}, {2, 0.7, 3, 4}, {7, 0.5}, {1, 0.4, 2, 3}, true},
      {"bldc1",
       12,
       24,
       {3, -1, 2},
       {},
       {0.3, -0.7, 1.2, 0.4, -0.9, 0.5, 0.8, -0.6, 0.1, 20, 10, 0.6, 0.2},
       {},
       false},
  };
  for (const point& p : points) {
    SCOPED_TRACE(p.name);
    instance in = libs.derived(p.name, {{4, 2e-3}});
    auto place = [](std::vector<double>& to, const std::vector<double>& from) {
      std::copy(from.begin(), from.end(), to.begin());
    };
    place(in.v, p.v);
    place(in.aux, p.aux);
    place(in.vr, p.vr);
    place(in.auxs, p.auxs);
    std::vector<int> trns_rows, startup_rows;
    for (int k = 0; k < p.n_func; k++)
      (k < p.first_startup ? trns_rows : startup_rows).push_back(k);
    ebe_model* model = model_of(p.name);
    auto tr = pass_flags(&flags_class::trns);
    expect_jacobian_matches(libs.ebes.get(), in, model, tr.get(), trns_rows, 1e-6, 1e-6);
    if (p.dc_too) {
      auto dc = pass_flags(&flags_class::dc);
      expect_jacobian_matches(libs.ebes.get(), in, model, dc.get(), trns_rows, 1e-6, 1e-6);
    }
    auto su = pass_flags(&flags_class::startup);
    expect_jacobian_matches(libs.ebes.get(), in, model, su.get(), startup_rows, 1e-6, 1e-6);
  }
}

}  // namespace

}  // namespace machines_test_file
