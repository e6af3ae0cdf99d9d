// The method-card keywords that fill the Newton settings of the circuit's
// system and of the x system.
#include <gtest/gtest.h>

#include "newton_settings.h"
#include "solve_test_util.h"

namespace sswnewton_solve_test_file {

namespace {

// Each system's keywords fill its own record: a keyword wired to the other
// record would damp or bound the wrong Newton solver.
TEST(NewtonSettings, EachSystemsKeywordsFillItsRecord) {
  solve_test::section_env e(
      {"solve_type dc\n"
       "method: dmp_k 0.3 x_dmp_k 0.7 itmax_newton 11 x_itmax_newton 22\n"
       "method: norm_large 5e10 x_norm_large 6e10 x_norm_spice_xaux 3e-3\n"
       "method: x_chk_spice yes x_chk_rhs2 no x_dmp yes\n"});
  e.read(0);
  const newton_settings& n = e.s->newton;
  const newton_settings& x = e.s->x_newton;
  EXPECT_EQ(n.dmp_k, 0.3);
  EXPECT_EQ(x.dmp_k, 0.7);
  EXPECT_EQ(n.itmax_newton, 11);
  EXPECT_EQ(x.itmax_newton, 22);
  EXPECT_EQ(n.norm_large, 5e10);
  EXPECT_EQ(x.norm_large, 6e10);
  EXPECT_EQ(x.norm_spice_xaux, 3e-3);
  EXPECT_EQ(x.flag_chk_spice, 1);
  EXPECT_EQ(x.flag_chk_rhs2, 0);
  EXPECT_EQ(x.flag_dmp, 1);
  EXPECT_EQ(n.flag_dmp, 0);
  // The x system always tests, and none of the circuit's other tests.
  EXPECT_EQ(x.flag_chk_cnvrg, 1);
  EXPECT_EQ(x.flag_chk_rhsinf + x.flag_chk_rhs2_rel + x.flag_chk_delx_all, 0);
  // The set in force of each follows its own card values.
  e.s->iter_trns_x = 1;
  e.s->x_get_dmp();
  EXPECT_EQ(x.dmp_k_present, 0.7);
  EXPECT_EQ(x.itmax_newton_present, 22);
}

}  // namespace

}  // namespace sswnewton_solve_test_file
