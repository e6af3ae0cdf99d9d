// The explicit circuit elements and machines: h rows and entries, the
// serial-mode refusal of the elements, the thyristor's state that moves on
// only after an accepted step, the pulse source's value and breaks, the
// inverter poles, and the brushless DC machine's torque at standstill.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "control_harness.h"
#include "fatal.h"

TEST(XElements, DiodeSwitchesAtItsDerivedThreshold) {
  xblock_call x(x_e_diode_r);
  x.rparm[0] = 1.0;
  x.rparm[1] = 1e6;
  x.rparm[2] = 0.7;
  x.one_time();
  EXPECT_NEAR(x.rparm[5], 0.7 * 1e6 / (1e6 - 1.0), 1e-15);
  x.cur[0] = 2.0;
  x.bev[0] = 0.7;  // below 0.7000007: off
  x.alg();
  EXPECT_DOUBLE_EQ(x.fh[0], 0.7 - 1e6 * 2.0);
  EXPECT_EQ(x.dfdcur(0, 0), -1e6);
  EXPECT_EQ(x.dfdbev(0, 0), 1.0);
  x.bev[0] = 0.71;
  x.alg();
  EXPECT_DOUBLE_EQ(x.fh[0], 0.71 - 0.7 - 2.0);
  EXPECT_EQ(x.dfdcur(0, 0), -1.0);
}

TEST(XElements, EachRefusesTheSerialMode) {
  struct item {
    xbe_model* model;
    const char* name;
  };
  const item items[] = {{x_e_r, "e_r"},
                        {x_e_c, "e_c"},
                        {x_e_l, "e_l"},
                        {x_e_diode_r, "e_diode_r"},
                        {x_e_thyristor, "e_thyristor"},
                        {x_e_voltmeter_fb, "e_voltmeter_fb"},
                        {x_e_vpulse, "e_vpulse"},
                        {x_e_vsrcac, "e_vsrcac"},
                        {x_e_vsrcdc, "e_vsrcdc"},
                        {x_e_r3y, "e_r3y"}};
  for (const item& it : items) {
    const fatal_result r = run_fatal([&it] {
      xblock_call x(it.model);
      x.rparm[0] = x.rparm[1] = 1.0;
      x.evaluate();
    });
    EXPECT_EQ(r.exit_status, 1) << it.name;
    EXPECT_EQ(r.output, std::string(it.name) + ".xbe: evaluate option not allowed. Halting...\n");
  }
}

TEST(XElements, RowsOfTheLinearElements) {
  xblock_call r(x_e_r);
  r.rparm[0] = 5.0;
  r.bev[0] = 3.0;
  r.cur[0] = 0.5;
  r.alg();
  EXPECT_EQ(r.fh[0], 3.0 - 2.5);
  EXPECT_EQ(r.dfdcur(0, 0), -5.0);

  xblock_call c(x_e_c);
  c.rparm[0] = 2.0;
  c.bev[0] = 3.0;
  c.cur[0] = 0.25;
  c.aux[0] = 4.0;
  c.aux_new[0] = 8.0;
  c.alg();
  EXPECT_EQ(c.fh[0], 3.0 - 4.0);
  EXPECT_EQ(c.fh[1], 4.0 - 6.0);
  EXPECT_EQ(c.dfdaux(1, 0), 1.0);
  EXPECT_EQ(c.dfdbev(1, 0), -2.0);
  c.ddt();                   // the solver's pass sets matrix_ddt alone
  EXPECT_EQ(c.fg[0], 0.25);  // the charge follows the current

  // The star of three resistors: r (ia - ib) = v_ab, r (ib - ic) = v_bc.
  xblock_call y(x_e_r3y);
  y.rparm[0] = 2.0;
  y.bev[0] = 3.0;
  y.bev[1] = -1.0;
  y.cur[0] = 1.0;
  y.cur[1] = 0.25;
  y.cur[2] = -1.25;
  y.alg();
  EXPECT_EQ(y.fh[0], 3.0 - 2.0 * 0.75);
  EXPECT_EQ(y.fh[1], -1.0 - 2.0 * 1.5);
  for (int j = 0; j < 2; j++) {
    EXPECT_EQ(y.dfdbev(j, j), 1.0) << j;
    EXPECT_EQ(y.dfdcur(j, j), -2.0) << j;
    EXPECT_EQ(y.dfdcur(j, j + 1), 2.0) << j;
  }

  xblock_call m(x_e_voltmeter_fb);
  m.bev[0] = 1.5;
  m.vr[2] = 1.0;
  m.alg();
  EXPECT_EQ(m.fh[1], -0.5);
  EXPECT_EQ(m.dfdvr(1, 2), 1.0);
  EXPECT_EQ(m.dfdbev(1, 0), -1.0);
}

TEST(XElements, ThyristorStateMovesOnOnlyInSaveHistory) {
  const fatal_result r = run_fatal([] {
    xblock_call x(x_e_thyristor);
    x.rparm[0] = 0.01;
    x.rparm[1] = 1e5;
    x.rparm[2] = 1.0;
    x.vr[2] = 0.8;  // gate above half its level, but no forward voltage
    x.alg();
    x.bev[0] = 1.0;
    x.alg();  // closes in this pass
    if (x.iparm[0] != 0 || x.iparm[1] != 1) std::exit(3);
    x.save_history(0.0, 1);
    x.cur[0] = 0.0;  // no current: opens in the next algebraic pass
    x.alg();
    if (x.iparm[0] != 1 || x.iparm[1] != 0) std::exit(4);
    if (x.fh[0] != 0.0 - 1.0 / 1e5) std::exit(5);
    std::exit(0);
  });
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.output,
            "e_thyristor.xbe: flag_closed=0\ne_thyristor.xbe: flag_closed=1\n"
            "e_thyristor.xbe: flag_closed=0\n");
}

TEST(XElements, PulseValueAndBreaks) {
  xblock_call x(x_e_vpulse);
  // v1 0, v2 10, t1 1, t3 3, tr 1, tf 2.
  const double r[6] = {0.0, 10.0, 1.0, 3.0, 1.0, 2.0};
  for (int k = 0; k < 6; k++) x.rparm[k] = r[k];
  x.one_time();
  EXPECT_EQ(x.rparm[12], 0.01);
  const struct {
    double t, v;
  } values[] = {{0.5, 0.0}, {1.5, 5.0}, {2.5, 10.0}, {4.0, 5.0}, {5.0, 0.0}, {6.0, 0.0}};
  for (const auto& c : values) {
    x.bev[0] = 0.0;
    x.alg(c.t);
    EXPECT_NEAR(-x.fh[0], c.v, 1e-12) << c.t;
  }
  x.flags.t_end = 100.0;
  const struct {
    double t, next;
  } breaks[] = {{0.5, 0.99}, {0.995, 2.0},   {1.5, 1.99}, {2.5, 2.99},
                {4.0, 4.99}, {4.995, 105.0}, {5.0, 100.0}};
  for (const auto& b : breaks) EXPECT_NEAR(x.nexttime(b.t, 1), b.next, 1e-12) << b.t;
  // Overlapping ramps (t3 inside the rise): from t3 on the fall from v2.
  x.rparm[3] = 1.5;
  x.one_time();
  x.alg(1.75);
  EXPECT_NEAR(-x.fh[0], 10.0 - 5.0 * 0.25, 1e-12);
}

TEST(XMachines, InverterPoles) {
  xblock_call x(x_vsi3_1);
  x.rparm[0] = 600.0;
  x.rparm[1] = 1.0;
  x.one_time();
  // a: upper on; b: lower on; c: both on.
  const double gates[6] = {1, 0, 0, 1, 1, 1};
  for (int k = 0; k < 6; k++) x.vr[k] = gates[k];
  x.evaluate();
  EXPECT_EQ(x.vr[6], 600.0);
  EXPECT_EQ(x.vr[7], 0.0);
  EXPECT_EQ(x.vr[8], 300.0);
  x.vr[8] = 0.0;
  x.alg();
  EXPECT_EQ(x.fh[2], -300.0);
  EXPECT_EQ(x.dfdvr(2, 8), 1.0);
}

TEST(XMachines, BldcTorqueIsFiniteAtStandstill) {
  xblock_call x(x_bldc1b);
  // R 1, L 0.5, J 2, ke 0.1, B 0.2; p 4.
  const double r[5] = {1.0, 0.5, 2.0, 0.1, 0.2};
  for (int k = 0; k < 5; k++) x.rparm[k] = r[k];
  x.iparm[0] = 4;
  const double v[10] = {1.0, -1.0, 0.5, 10, 0, 0, 2.0, 3.0, 4.0, 0.1};
  for (int k = 0; k < 10; k++) x.vr[k] = v[k];
  for (double w : {0.0, 50.0}) {
    x.vr[10] = w;
    x.evaluate();
    const double te = 0.1 * (2.0 - 3.0 + 2.0);
    EXPECT_DOUBLE_EQ(x.vr[15], te) << w;
    EXPECT_DOUBLE_EQ(x.vr[14], (te - 0.1 - 0.2 * w) / 2.0);
    EXPECT_DOUBLE_EQ(x.vr[11], (10.0 - 2.0 - 0.1 * w) / 0.5);
    EXPECT_EQ(x.vr[16], 2.0 * w);
  }
  // The matrix rows vanish at the serial solution; their entries match
  // central differences.
  for (int k = 0; k < 3; k++) x.aux_new[k] = x.aux[k];
  x.alg();
  for (int j = 0; j < 9; j++) EXPECT_NEAR(x.fh[j], 0.0, 1e-12) << j;
  for (int j : {0, 3, 6, 7, 8}) {
    x.alg();
    double entry[17];
    for (int k = 0; k < 17; k++) entry[k] = x.dfdvr(j, k);
    for (int k = 0; k < 17; k++) EXPECT_NEAR(x.central_difference(j, k), entry[k], 1e-6) << j << k;
  }
}

TEST(XMachines, InductionMachineFluxesAndCurrents) {
  // Rs 0.5, Lls 0.01, Lm 0.2, Llr 0.02, Rr 0.4, J 0.1; p 4. The matrix and
  // main-variable forms give the same derivatives; indmc2b's phase currents
  // are those indmc1 reports.
  const double r[6] = {0.5, 0.01, 0.2, 0.02, 0.4, 0.1};
  xblock_call a(x_indmc1), b(x_indmc2a), c(x_indmc2b);
  for (int k = 0; k < 6; k++) a.rparm[k] = b.rparm[k] = r[k];
  c.rparm[0] = 0.01;
  c.rparm[1] = 0.2;
  c.rparm[2] = 0.02;
  a.iparm[0] = b.iparm[0] = 4;
  a.one_time();
  b.one_time();
  c.one_time();
  const double psi[4] = {0.3, 0.25, -0.1, -0.05};  // axis-1 stator, rotor, axis-2 stator, rotor
  for (int k = 0; k < 4; k++) {
    a.aux[k] = psi[k];
    b.vr[4 + k] = psi[k];
    c.vr[k] = psi[k];
  }
  const double v[4] = {100.0, -50.0, 2.0, 150.0};
  for (int k = 0; k < 4; k++) a.vr[k] = b.vr[k] = v[k];
  a.evaluate();
  b.evaluate();
  for (int j = 0; j < 5; j++) EXPECT_DOUBLE_EQ(a.f[j], b.f[j]) << j;
  EXPECT_EQ(a.aux[4], b.aux[0]);
  a.flags.outvar_prm = T;
  a.call();
  c.evaluate();
  EXPECT_DOUBLE_EQ(c.vr[4], a.rparm[15]);
  EXPECT_DOUBLE_EQ(c.vr[5], a.rparm[16]);
  EXPECT_DOUBLE_EQ(c.vr[6], a.rparm[17]);
  c.alg();
  double entry[7];
  for (int k = 0; k < 7; k++) entry[k] = c.dfdvr(1, k);
  for (int k = 0; k < 7; k++) EXPECT_NEAR(c.central_difference(1, k), entry[k], 1e-6) << k;
}

// The torque of the induction machine is an unknown of the x system: row 5
// holds te_m - te(fluxes), zero at the torque the derivative pass reports,
// with entry 1 at te_m and the torque's flux derivatives, negated.
TEST(XMachines, InductionMachineTorqueRow) {
  const double r[6] = {0.5, 0.01, 0.2, 0.02, 0.4, 0.1};
  const double psi[4] = {0.3, 0.25, -0.1, -0.05};
  xblock_call a(x_indmc1), b(x_indmc2a);
  for (int k = 0; k < 6; k++) a.rparm[k] = b.rparm[k] = r[k];
  a.iparm[0] = b.iparm[0] = 4;
  a.one_time();
  b.one_time();
  for (int k = 0; k < 4; k++) {
    a.aux[k] = psi[k];
    b.vr[4 + k] = psi[k];
  }
  a.evaluate();
  const double te = a.aux[4];
  ASSERT_NE(te, 0.0);
  a.alg();
  b.aux[0] = te;
  b.alg();
  EXPECT_NEAR(a.fh[5], 0.0, 1e-12);
  EXPECT_NEAR(b.fh[5], 0.0, 1e-12);
  EXPECT_EQ(a.dfdaux(5, 4), 1.0);
  EXPECT_EQ(b.dfdaux(5, 0), 1.0);
  // indmc1 holds the fluxes in aux[0..3], indmc2a in vr[4..7]: the same
  // entries, and the harness differentiates indmc2a's by vr.
  double entry[8];
  for (int k = 4; k < 8; k++) {
    entry[k] = b.dfdvr(5, k);
    EXPECT_DOUBLE_EQ(a.dfdaux(5, k - 4), entry[k]) << k;
  }
  for (int k = 4; k < 8; k++) EXPECT_NEAR(b.central_difference(5, k), entry[k], 1e-6) << k;
}
