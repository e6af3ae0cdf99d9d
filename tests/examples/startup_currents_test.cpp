// The currents a start-up section leaves to the transient that goes on
// from it (initial_sol previous), after an earlier section has solved the
// same circuit with other currents: the start-up point's terminal currents
// and winding currents, never the earlier section's. Run through
// torvel-prepare and torvel and checked against hand calculations (KCL at
// the start point, backward Euler steps from rest).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "examples_util.h"

namespace startup_currents_test_file {

namespace {

using namespace examples_test;

// The sections dc, start-up (with START_PREVIOUS, the initial_sol line, or
// empty) and a back Euler transient at 1 us to 10 us from the start-up
// point, each writing VARIABLES to dc.dat, su.dat and tr.dat.
std::string sections(const std::string& variables, const std::string& start_previous) {
  auto block = [&](const std::string& file) {
    return "   begin_output\n      filename " + file + "\n      variables: " + variables +
           "\n   end_output\n";
  };
  return "begin_solve\n   solve_type dc\n" + block("dc.dat") + "end_solve\n" +
         "begin_solve\n   solve_type startup\n" + start_previous + block("su.dat") + "end_solve\n" +
         "begin_solve\n   solve_type trns\n   initial_sol previous\n"
         "   method: t_end=10u delt_const=1u back_euler=yes\n" +
         block("tr.dat") + "end_solve\nend_cf\n";
}

// Prepares circuit.in of rf with the master library at library (empty: the
// shipped one) and runs it.
run_result run_with_library(const run_folder& rf, const std::string& circuit,
                            const std::string& library) {
  rf.write("circuit.in", circuit);
  run_result r;
  std::vector<std::string> args;
  if (!library.empty()) args.push_back("TORVEL_LIBRARY=" + library);
  args.insert(args.end(), {TORVEL_PREPARE, "circuit.in", "run"});
  r.prepare = run_in(rf.path(), "/usr/bin/env", args, 60);
  r.torvel = {-2, ""};
  if (r.prepare.exit_status == 0) r.torvel = run_in(rf.path() + "/run", TORVEL_PROGRAM, {}, 120);
  return r;
}

// A template whose start-up equations cover fewer nodes than it has: the
// shipped diode_spice_3a has a start-up part of its own with no equation at
// all, so it takes no part in the start-up system. An entry of a master
// library copy puts it in a circuit, with its terminal currents as outputs.
const char* const diode3a_entry =
    "\nece xx diode3a\nbegin_dc\nmainnodes: p n\nauxnodes:\n"
    "outvar: ia cur(a)_of_D1 ik cur(k)_of_D1\n"
    "bias:\nstparms:\nigparms:\nind_nodes:\nind_branches:\ndigital_nodes:\nmain_var:\n"
    "xvar:\niparms:\nsparms:\nrparms: is 1e-14 n_em 1\nrparms_derived:\n"
    "ebe type=diode_spice_3a name=D1 a=p k=n is=is n_em=n_em\nend_dc\nC:\nendC\n"
    "begin_ac\noutvar_ac:\nind_nodes_ac:\nind_branches_ac:\nend_ac\nendece\n";

// 1 V through R1 = 1 kOhm onto node a, R2 = 1 kOhm from a to ground, and
// the diode from a into R3 = 1 kOhm at node b. The start-up point has no
// diode: va = 0.5 V, vb = 0, 0.5 mA through R1 and R2, and the diode's
// terminal currents are 0 there (what its own transient law would give at
// 0.5 V, about 2.5 uA, is no current of that point: KCL at a would fail by
// it). The dc section before it had the diode conducting; its currents
// used to stay in the start-up line and the transient's first line.
TEST(StartUpCurrents, TerminalsWithoutStartUpEquationsCarryNoCurrentAtTheStartUpPoint) {
  run_folder rf;
  const std::string lib = rf.path() + "/library";
  std::filesystem::copy(std::string(TORVEL_SOURCE_DIR) + "/library", lib,
                        std::filesystem::copy_options::recursive);
  rf.write("library/eels.aux", rf.read("library/eels.aux") + diode3a_entry);
  rf.write("library/ece_all.lst", rf.read("library/ece_all.lst") + "diode3a.ece\n");
  const std::string circuit =
      "title: a template without start-up equations\n"
      "begin_circuit\n"
      "   refnode 0\n"
      "   eelement type=vsrcdc name=V1 p=in n=0 v=1\n"
      "   eelement type=r name=R1 p=in n=a r=1k\n"
      "   eelement type=r name=R2 p=a n=0 r=1k\n"
      "   eelement type=diode3a name=D1 p=a n=b\n"
      "   eelement type=r name=R3 p=b n=0 r=1k\n"
      "   outvar: va=nodev_of_a vb=nodev_of_b iv=i_of_V1 ia=ia_of_D1 ik=ik_of_D1\n"
      "   outvar: pd=pwr_elec_of_D1\n"
      "end_circuit\n" +
      sections("va vb iv ia ik pd", "");
  const run_result r = run_with_library(rf, circuit, lib);
  ASSERT_TRUE(r.ok()) << r.log();

  // Columns va vb iv ia ik pd, after the time in tr.dat. Every line holds
  // KCL at a and b and the diode's own balance, to the 7 printed digits.
  auto kcl = [](const std::vector<double>& c, const std::string& where) {
    const double va = c[0], vb = c[1], iv = c[2], ia = c[3], ik = c[4];
    EXPECT_NEAR(iv, -(1 - va) / 1e3, 2e-10) << where;
    EXPECT_NEAR((1 - va) / 1e3 - va / 1e3 - ia, 0.0, 2e-10) << where;
    EXPECT_NEAR(ik, -ia, 1e-6 * std::fabs(ia)) << where;
    EXPECT_NEAR(-ik - vb / 1e3, 0.0, 2e-10) << where;
    EXPECT_NEAR(c[5], va * ia + vb * ik, 2e-6 * std::fabs(c[5]) + 1e-18) << where;
  };
  const rows dc = read_rows(rf.path() + "/run/dc.dat");
  ASSERT_EQ(dc.size(), 1u);
  ASSERT_EQ(dc[0].size(), 6u);
  kcl(dc[0], "dc");
  EXPECT_GT(dc[0][3], 1e-6);  // the dc section's diode conducts

  const std::vector<double> start = {0.5, 0.0, -0.5e-3, 0.0, 0.0, 0.0};
  const rows su = read_rows(rf.path() + "/run/su.dat");
  ASSERT_EQ(su.size(), 1u);
  ASSERT_EQ(su[0].size(), 6u);
  const rows tr = read_rows(rf.path() + "/run/tr.dat");
  ASSERT_EQ(tr.size(), 11u);
  for (size_t c = 0; c < start.size(); c++) {
    EXPECT_NEAR(su[0][c], start[c], 1e-12) << "start-up column " << c;
    EXPECT_NEAR(tr[0][c + 1], start[c], 1e-12) << "first transient line, column " << c;
  }
  // Every step of the transient is the resistive network with the diode:
  // the dc section's point.
  for (size_t k = 1; k < tr.size(); k++) {
    const std::vector<double> c(tr[k].begin() + 1, tr[k].end());
    kcl(c, "t = " + std::to_string(tr[k][0]));
    for (size_t j = 0; j < c.size(); j++)
      EXPECT_NEAR(c[j], dc[0][j], 1e-6 * std::fabs(dc[0][j]) + 1e-15) << tr[k][0];
  }
}

// The coupled pair l_mutual (L1 = L2 = 1 mH, k = 0.5) fed by 1 V through
// R1 = 10 Ohm, its secondary loaded by R2 = 10 Ohm. The dc section carries
// 0.1 A in the primary; the start-up section (going on from it) holds both
// winding currents at 0, so the transient starts from rest: v1 = 1 V and no
// current, then backward Euler steps of
//   1 - R1 i1 = L1 di1/dt + M di2/dt,  -R2 i2 = M di1/dt + L2 di2/dt.
// It used to start from the dc section's 0.1 A (v1 = 0 after the first step).
TEST(StartUpCurrents, TransientAfterStartUpStartsFromTheStartUpWindingCurrents) {
  const std::string circuit =
      "title: coupled pair after dc and start-up\n"
      "begin_circuit\n"
      "   refnode 0\n"
      "   eelement type=vsrcdc name=V1 p=in n=0 v=1\n"
      "   eelement type=r name=R1 p=in n=p1 r=10\n"
      "   eelement type=l_mutual name=X1 p1=p1 n1=0 p2=p2 n2=0 l1=1m l2=1m k=0.5\n"
      "   eelement type=r name=R2 p=p2 n=0 r=10\n"
      "   outvar: v1=nodev_of_p1 v2=nodev_of_p2 iv=i_of_V1 px=pwr_elec_of_X1\n"
      "end_circuit\n" +
      sections("v1 v2 iv px", "   initial_sol previous\n");
  run_folder rf;
  const run_result r = run_with_library(rf, circuit, "");
  ASSERT_TRUE(r.ok()) << r.log();

  const rows dc = read_rows(rf.path() + "/run/dc.dat");
  ASSERT_EQ(dc.size(), 1u);
  EXPECT_NEAR(dc[0][2], -0.1, 1e-12);

  const rows su = read_rows(rf.path() + "/run/su.dat");
  ASSERT_EQ(su.size(), 1u);
  const std::vector<double> rest = {1.0, 0.0, 0.0, 0.0};
  ASSERT_EQ(su[0].size(), rest.size());
  for (size_t c = 0; c < rest.size(); c++) EXPECT_NEAR(su[0][c], rest[c], 1e-12) << c;

  const rows tr = read_rows(rf.path() + "/run/tr.dat");
  ASSERT_EQ(tr.size(), 11u);
  const double h = 1e-6, l1 = 1e-3, l2 = 1e-3, m = 0.5e-3, r1 = 10, r2 = 10;
  double i1 = 0, i2 = 0;
  for (size_t k = 0; k < tr.size(); k++) {
    if (k > 0) {
      // [r1 + l1/h, m/h; m/h, r2 + l2/h] [i1; i2] = [1 + (l1 i1 + m i2)/h; (m i1 + l2 i2)/h]
      const double a = r1 + l1 / h, b = m / h, d = r2 + l2 / h;
      const double e = 1 + (l1 * i1 + m * i2) / h, g = (m * i1 + l2 * i2) / h;
      const double det = a * d - b * b;
      i1 = (e * d - b * g) / det;
      i2 = (a * g - b * e) / det;
    }
    const double v1 = 1 - r1 * i1, v2 = -r2 * i2;
    // To the 7 printed digits.
    auto tol = [](double want) { return 1e-6 * std::fabs(want) + 1e-15; };
    EXPECT_NEAR(tr[k][0], k * h, 1e-12);
    EXPECT_NEAR(tr[k][1], v1, tol(v1)) << tr[k][0];
    EXPECT_NEAR(tr[k][2], v2, tol(v2)) << tr[k][0];
    EXPECT_NEAR(tr[k][3], -i1, tol(i1)) << tr[k][0];
    EXPECT_NEAR(tr[k][4], v1 * i1 + v2 * i2, tol(v1 * i1 + v2 * i2)) << tr[k][0];
  }
}

// The angle-dependent inductor l_theta (here 1 mH at every angle) on 1 V
// through R = 1 Ohm: a first transient builds its current up; a start-up
// section going on from it holds the current at 0, and the second
// transient starts from rest: backward Euler steps of 1 - R i = L di/dt
// from i = 0. It used to go on from the first transient's current.
TEST(StartUpCurrents, AngleDependentInductorStartsFromTheStartUpCurrent) {
  const std::string circuit =
      "title: l_theta after a transient and a start-up\n"
      "begin_circuit\n"
      "   refnode 0\n"
      "   eelement type=vsrcdc name=V1 p=in n=0 v=1\n"
      "   eelement type=r name=R1 p=in n=p r=1\n"
      "   eelement type=l_theta name=X1 p=p n=0 theta=th torque=tq l_min=1m l_max=1m\n"
      "   gelement type=const name=G1 y=th k=1 c=0\n"
      "   gelement type=multscl name=K1 x=tq y=tq2 k=1\n"
      "   outvar: vp=nodev_of_p iv=i_of_V1\n"
      "end_circuit\n"
      "begin_solve\n"
      "   solve_type trns\n"
      "   method: t_end=10u delt_const=1u back_euler=yes\n"
      "   begin_output\n      filename t1.dat\n      variables: vp iv\n   end_output\n"
      "end_solve\n"
      "begin_solve\n"
      "   solve_type startup\n"
      "   initial_sol previous\n"
      "   begin_output\n      filename su.dat\n      variables: vp iv\n   end_output\n"
      "end_solve\n"
      "begin_solve\n"
      "   solve_type trns\n"
      "   initial_sol previous\n"
      "   method: t_end=5u delt_const=1u back_euler=yes\n"
      "   begin_output\n      filename t2.dat\n      variables: vp iv\n   end_output\n"
      "end_solve\n"
      "end_cf\n";
  run_folder rf;
  const run_result r = run_with_library(rf, circuit, "");
  ASSERT_TRUE(r.ok()) << r.log();
  const double h = 1e-6, l = 1e-3, res = 1;
  auto check = [&](const std::string& file, size_t n) {
    const rows t = read_rows(rf.path() + "/run/" + file);
    ASSERT_EQ(t.size(), n) << file;
    double i = 0;
    for (size_t k = 0; k < t.size(); k++) {
      if (k > 0) i = (1 + l / h * i) / (res + l / h);
      ASSERT_EQ(t[k].size(), 3u) << file;
      // A section started afresh writes its initial guess first.
      if (k == 0 && file == "t1.dat") continue;
      EXPECT_NEAR(t[k][1], 1 - res * i, 1e-6) << file << " t = " << t[k][0];
      EXPECT_NEAR(t[k][2], -i, 1e-6 * i + 1e-15) << file << " t = " << t[k][0];
    }
  };
  check("t1.dat", 11);
  const rows su = read_rows(rf.path() + "/run/su.dat");
  ASSERT_EQ(su.size(), 1u);
  EXPECT_EQ(su[0], (std::vector<double>{1.0, 0.0}));
  check("t2.dat", 6);
}

// The induction machine's start-up pins its four fluxes and its speed; the
// transient that goes on from it must start from the quantities those give
// (rotor currents, torque, electrical speed) and from the supply's axis
// voltages, as its own algebraic equations tie them, not from an older
// point (0 here). A copy of the master library gives the entry outputs for
// them. The supply is the machine_drive example's at t = 0: va = 0,
// vb = -vc = -155.6 V.
TEST(StartUpCurrents, InductionMachineStartsFromItsStartUpFluxesAndSpeed) {
  run_folder rf;
  const std::string lib = rf.path() + "/library";
  std::filesystem::copy(std::string(TORVEL_SOURCE_DIR) + "/library", lib,
                        std::filesystem::copy_options::recursive);
  std::string eels = rf.read("library/eels.aux");
  const size_t entry = eels.find("ece xx indmc\n");
  ASSERT_NE(entry, std::string::npos);
  const size_t outvar = eels.find("outvar:\n", entry);
  ASSERT_NE(outvar, std::string::npos);
  eels.replace(outvar, 8,
               "outvar: ids ids_of_M1 iqs iqs_of_M1 idr idr_of_M1 iqr iqr_of_M1 wr wr_of_M1 "
               "te te_of_M1 vds vds_of_M1 vqs vqs_of_M1\n");
  rf.write("library/eels.aux", eels);
  const double v_peak = 179.629, psids = 0.3, psiqs = -0.2, psidr = 0.25, psiqr = -0.15, wm = 100;
  const std::string circuit =
      "title: induction machine going on from a start-up point\n"
      "begin_circuit\n"
      "   refnode 0\n"
      "   eelement type=vsrcac name=VA p=a n=0 v_peak=179.629 f=60 phase=0\n"
      "   eelement type=vsrcac name=VB p=b n=0 v_peak=179.629 f=60 phase=-120\n"
      "   eelement type=vsrcac name=VC p=c n=0 v_peak=179.629 f=60 phase=120\n"
      "   eelement type=indmc name=M1 a=a b=b c=c wm=wm tl=tl psids_0=0.3 psiqs_0=-0.2\n"
      "+     psidr_0=0.25 psiqr_0=-0.15 wm_0=100\n"
      "   gelement type=multscl name=LOAD x=wm y=tl k=0.06\n"
      "   outvar: wm=var_of_wm ids=ids_of_M1 iqs=iqs_of_M1 idr=idr_of_M1 iqr=iqr_of_M1\n"
      "   outvar: wr=wr_of_M1 te=te_of_M1 vds=vds_of_M1 vqs=vqs_of_M1\n"
      "end_circuit\n"
      "begin_solve\n   solve_type startup\n"
      "   begin_output\n      filename su.dat\n      variables: wm ids iqs\n   end_output\n"
      "end_solve\n"
      "begin_solve\n   solve_type trns\n   initial_sol previous\n"
      "   method: t_end=10u delt_const=1u back_euler=yes\n"
      "   begin_output\n      filename tr.dat\n"
      "      variables: wm ids iqs idr iqr wr te vds vqs\n   end_output\n"
      "end_solve\nend_cf\n";
  const run_result r = run_with_library(rf, circuit, lib);
  ASSERT_TRUE(r.ok()) << r.log();

  // The flux linkages psi_s = Ls i_s + Lm i_r, psi_r = Lm i_s + Lr i_r
  // solved for the currents, the torque (3/2)(P/2) Lm (iqs idr - ids iqr),
  // the electrical speed (P/2) wm, and the axis voltages of the supply:
  // vqs = (2 va - vb - vc)/3, vds = (vc - vb)/sqrt(3).
  const double pi = std::acos(-1.0), lm = 69.31e-3, ls = 2e-3 + lm, lr = 2e-3 + lm, pp = 2;
  const double det = ls * lr - lm * lm;
  const double ids = (lr * psids - lm * psidr) / det, idr = (ls * psidr - lm * psids) / det;
  const double iqs = (lr * psiqs - lm * psiqr) / det, iqr = (ls * psiqr - lm * psiqs) / det;
  const double vb = v_peak * std::sin(-2 * pi / 3), vc = v_peak * std::sin(2 * pi / 3);
  const std::vector<double> start = {wm,
                                     ids,
                                     iqs,
                                     idr,
                                     iqr,
                                     pp * wm,
                                     1.5 * pp * lm * (iqs * idr - ids * iqr),
                                     (vc - vb) / std::sqrt(3.0),
                                     (0 - vb - vc) / 3};
  const rows tr = read_rows(rf.path() + "/run/tr.dat");
  ASSERT_EQ(tr.size(), 11u);
  ASSERT_EQ(tr[0].size(), start.size() + 1);
  for (size_t c = 0; c < start.size(); c++) {
    // To the printed digits (vqs is 0 up to the supply's rounding).
    EXPECT_NEAR(tr[0][c + 1], start[c], 2e-6 * std::fabs(start[c]) + 1e-9) << "column " << c;
    // The start lies on the transient's own trend: at 1 us steps (the
    // electrical period is 16.7 ms) the first step moves each quantity as
    // the second does, up to the printed digits.
    const double d1 = tr[1][c + 1] - tr[0][c + 1], d2 = tr[2][c + 1] - tr[1][c + 1];
    EXPECT_NEAR(d1, d2, 0.05 * std::fabs(d2) + 2e-6 * std::fabs(tr[1][c + 1]) + 1e-9)
        << "column " << c;
  }
}

}  // namespace

}  // namespace startup_currents_test_file
