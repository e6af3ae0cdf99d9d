// The forward-difference Jacobian on a hand-written template with one
// variable of every class.
#include <gtest/gtest.h>

#include "dfdx_e.h"
#include "model_test_util.h"

namespace dfdx_e_test_file {

namespace {

using namespace model_test;

// The three functions split the variable classes: f_p takes node and controlling voltages, f_n the
// branch current, i and m, and f_x a node voltage alone.
const char* const fd_template =
    "ebe name=fd_test\n"
    "Jacobian: variable\n"
    "nodes: p n\n"
    "ind_nodes: c\n"
    "ind_branches: b\n"
    "iparms:\nsparms:\nrparms: k=2\nlocal_var:\n"
    "aux_var: i\n"
    "aux_var_startup:\ndigital_nodes:\n"
    "main_var: m\n"
    "xvar:\nstparms:\nigparms:\n"
    "no_functions=3\n"
    "f_p v(p) v(n) volt(c)\n"
    "f_n cur(b) i m\n"
    "f_x v(p)\n"
    "C: compiled\n"
    "endebe\n";

// Counts evaluations of fd_funcs. It outlives a single test, so each test sets it to 0 before its
// run.
int calls = 0;

// f0 = k v0 v1 + vind0, f1 = curind0^2 + aux0 vr0, f2 = 3 v0.
void fd_funcs(int*, double* rparm, double* v, double* vind, double* curind, double* aux, double* vr,
              double* f, flags_class*, math_cnst_class*) {
  calls++;
  f[0] = rparm[0] * v[0] * v[1] + vind[0];
  f[1] = curind[0] * curind[0] + aux[0] * vr[0];
  f[2] = 3 * v[0];
}

struct fd_case : ::testing::Test {
  run_folder rf;
  std::unique_ptr<ebes_class> lib;
  std::unique_ptr<instance> in;
  std::unique_ptr<flags_class> flags = clear_flags();
  void SetUp() override {
    // The template has to be on disk before load_ebes, and the instance is built from the loaded
    // library.
    rf.write(".tvlaux/ebes.aux", fd_template);
    lib = load_ebes();
    in.reset(new instance(lib.get(), 0));
    in->v = {1.5, -2, 0};
    in->vind = {0.25, 0};
    in->curind = {3, 0};
    in->aux = {0.5, 0};
    in->vr = {-4, 0};
    // One step per variable, two of them for v. The expected forward-difference error below relies
    // on this size.
    for (double* d : {in->jac.v_delta, in->jac.v_delta + 1, in->jac.vind_delta,
                      in->jac.curind_delta, in->jac.aux_delta, in->jac.vr_delta})
      *d = 1e-3;
  }
  void run(int n_list, const int* list) {
    dfdx_e(fd_funcs, in->iparm.data(), in->rparm.data(), in->v.data(), in->vind.data(),
           in->curind.data(), in->aux.data(), in->vr.data(), flags.get(), &in->cnst, &in->jac,
           n_list, list);
  }
};

TEST_F(fd_case, ListedRowsGetForwardDifferencesAndNothingElseChanges) {
  // A marker in a row that is not listed. f2 does depend on v0, so filling this row would replace
  // 42 with about 3.
  in->jac.dfdv[2][0] = 42;
  const instance before = *in;
  calls = 0;
  static const int indx[] = {0, 1};
  run(2, indx);
  // One base evaluation, then one for each of the six variables.
  EXPECT_EQ(calls, 1 + 2 + 1 + 1 + 1 + 1);
  const double h = 1e-3;
  EXPECT_NEAR(in->jac.dfdv[0][0], 2 * -2.0, 1e-12);
  EXPECT_NEAR(in->jac.dfdv[0][1], 2 * 1.5, 1e-12);
  EXPECT_NEAR(in->jac.dfdvind[0][0], 1, 1e-12);
  EXPECT_NEAR(in->jac.dfdcurind[1][0], 2 * 3 + h, 1e-9);  // forward, not central
  EXPECT_NEAR(in->jac.dfdaux[1][0], -4, 1e-12);
  EXPECT_NEAR(in->jac.dfdvr[1][0], 0.5, 1e-12);
  EXPECT_EQ(in->jac.dfdv[1][0], 0.0);  // listed, independent of v: exactly 0
  EXPECT_EQ(in->jac.dfdvr[0][0], 0.0);
  EXPECT_EQ(in->jac.dfdv[2][0], 42);  // unlisted row kept
  EXPECT_EQ(in->v, before.v);
  EXPECT_EQ(in->vind, before.vind);
  EXPECT_EQ(in->curind, before.curind);
  EXPECT_EQ(in->aux, before.aux);
  EXPECT_EQ(in->vr, before.vr);
  EXPECT_EQ(in->f, before.f);
  // The perturbed copies are back at their base values, 1.5 and not 1.501. f_base also covers the
  // unlisted row: 3 * 1.5 = 4.5.
  EXPECT_EQ(in->jac.v_pert[0], 1.5);
  EXPECT_EQ(in->jac.vr_pert[0], -4);
  EXPECT_EQ(in->jac.f_base[2], 4.5);
}

TEST_F(fd_case, AnEmptyListStillEvaluatesAndAZeroStepLeavesItsColumn) {
  calls = 0;
  run(0, nullptr);
  EXPECT_EQ(calls, 7);
  EXPECT_EQ(in->jac.dfdv[0][0], 0.0);
  // A step of 0 cannot be divided by, so the marker 9 must survive in this column while the aux
  // column is still filled.
  in->jac.vr_delta[0] = 0;
  in->jac.dfdvr[1][0] = 9;
  static const int indx[] = {1};
  run(1, indx);
  EXPECT_EQ(in->jac.dfdvr[1][0], 9);
  EXPECT_NEAR(in->jac.dfdaux[1][0], -4, 1e-12);
}

}  // namespace

}  // namespace dfdx_e_test_file
