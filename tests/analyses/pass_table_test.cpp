// The resolved electrical passes against the per-instance routines they
// stand for: the same system values, bit for bit, for every integration
// formula, with and without the Jacobian, and node currents; and a new
// section's structure drops the table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "element_pass.h"
#include "pass_table.h"
#include "trns_fixture.h"
#include "trns_terms.h"

namespace pass_table_test_file {

namespace {

using trns_test::trns_env;

// A capacitor (a d/dt local variable in a KCL row), an inductor (a general
// equation with d/dt), a diode, a source (an equation row) and a node on
// the reference.
const std::string kCircuit =
    "refnode 0\n"
    "eelement type=vsrcdc name=V1 p=in n=0 v=0.3\n"
    "eelement type=r name=R1 p=in n=mid r=1\n"
    "eelement type=l name=L1 p=mid n=out l=1m\n"
    "eelement type=c name=C1 p=out n=0 c=1u\n"
    "eelement type=diode_r name=D1 p=out n=0\n";
const std::vector<std::string> kEntries = {"r", "l", "c", "vsrcdc", "diode_r"};

struct system_values {
  std::vector<double> val, rhs, cur;
};

system_values values_of(trns_env& e) {
  return {e.run->mat.sys.m.val, e.run->mat.sys.rhs, e.run->ebeu.cur_nd};
}

// A state with nothing at zero: every instance array and the history hold
// distinct values.
void fill_state(trns_env& e) {
  ebeu_class& u = e.run->ebeu;
  double x = 0.1;
  for (std::vector<double>* v : {&u.val_nd1d, &u.aux1d, &u.locv1d, &u.locv1d_hist1, &u.locv1d_hist2,
                                 &u.f1d_hist1, &u.cur_nd_hist1})
    for (double& y : *v) {
      y = x;
      x += 0.37;
    }
  std::fill(e.run->mat.sys.m.val.begin(), e.run->mat.sys.m.val.end(), 7.0);
  std::fill(e.run->mat.sys.rhs.begin(), e.run->mat.sys.rhs.end(), 7.0);
}

enum pass_kind { with_jacobian, functions_only, node_currents };

// The pass as the per-instance routines make it.
void reference_pass(trns_env& e, pass_kind k) {
  run_records& u = *e.run;
  flags_class* flags = e.flags.get();
  flags->trns = flags->function = T;
  flags->jacobian = k == with_jacobian ? T : F;
  const pass_scratch s = ebe_scratch(u.ebes.get());
  if (k == with_jacobian)
    ebe_init_func_jac_trns(u.ebes.get(), &u.ebeu, &u.mat);
  else
    ebe_init_func_trns(u.ebes.get(), &u.ebeu, &u.mat);
  for (int i = 0; i < u.ebeu.n; i++) {
    const int t = u.ebeu.i_ebes[i];
    call_ebe(i, u.ebes.get(), e.ejac.data(), &u.ebeu, s, false, flags, nullptr, &e.mc);
    if (k == with_jacobian)
      ebce_mat_3_trns(t, i, u.ebes.get(), &e.ejac[t], &u.ebeu, e.solve.get(), &u.mat);
    else if (k == functions_only)
      ebce_mat_3a_trns(t, i, u.ebes.get(), &u.ebeu, e.solve.get(), &u.mat);
    else
      ebce_mat_3b_trns(t, i, u.ebes.get(), &u.ebeu, e.solve.get(), &u.mat);
  }
  flags->trns = flags->function = flags->jacobian = F;
}

void table_pass(trns_env& e, pass_kind k) {
  run_records& u = *e.run;
  if (k == node_currents) {
    find_ebe_cur_trns(true, u.ebes.get(), e.ejac.data(), &u.ebeu, e.solve.get(), &u.mat,
                      e.flags.get(), nullptr, &e.mc);
    return;
  }
  e.solve->nr_approx_now = k == functions_only ? 1 : 0;
  ebce_mat_2_trns(u.ebes.get(), e.ejac.data(), &u.ebeu, e.solve.get(), &u.mat, e.flags.get(),
                  nullptr, &e.mc);
  e.solve->nr_approx_now = 0;
}

TEST(PassTable, ScattersWhatThePerInstanceRoutinesScatter) {
  enum formula { be, trz, gear2 };
  for (formula f : {be, trz, gear2}) {
    trns_env e(kCircuit, "solve_type trns\nmethod: t_end 0.1m delt_const 5u back_euler yes\n",
               kEntries);
    solve_class& s = *e.solve;
    s.use_be = f == be;
    s.use_trz = f == trz;
    s.use_gear2_fixed = f == gear2;
    s.use_gear2_var = s.use_bdf2 = 0;
    s.be_c0 = s.trz_c0 = 2e5;
    s.gear2_c0 = 3e5;
    s.gear2_c1 = 4e5;
    s.gear2_c2 = 1e5;
    for (pass_kind k : {with_jacobian, functions_only, node_currents}) {
      fill_state(e);
      reference_pass(e, k);
      const system_values want = values_of(e);
      fill_state(e);
      table_pass(e, k);
      const system_values got = values_of(e);
      EXPECT_EQ(got.val, want.val) << "formula " << f << " pass " << k;
      EXPECT_EQ(got.rhs, want.rhs) << "formula " << f << " pass " << k;
      EXPECT_EQ(got.cur, want.cur) << "formula " << f << " pass " << k;
      EXPECT_NE(want.rhs[0], 7.0);  // the pass wrote
    }
  }
}

TEST(PassTable, ANewSectionStructureDropsTheTable) {
  trns_env e(kCircuit, "solve_type trns\nmethod: t_end 0.1m delt_const 5u back_euler yes\n",
             kEntries);
  run_records& u = *e.run;
  const ebe_pass_table& first = ebe_passes(u.ebes.get(), e.ejac.data(), &u.ebeu, &u.mat);
  EXPECT_EQ(&ebe_passes(u.ebes.get(), e.ejac.data(), &u.ebeu, &u.mat), &first);
  EXPECT_NE(u.mat.pass_tables, nullptr);
  u.section(e.solve.get());
  EXPECT_EQ(u.mat.pass_tables, nullptr);
}

}  // namespace

}  // namespace pass_table_test_file
