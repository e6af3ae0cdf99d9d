#include "cct_class.h"

#include <gtest/gtest.h>

// A fresh record reads as an empty circuit: no counts, no reference node,
// every scan result at 0.
TEST(CctClass, FreshRecordIsEmptyCircuit) {
  cct_class cct;
  EXPECT_EQ(cct.n_ect_nd, 0);
  EXPECT_EQ(cct.ect_ref_node, -1);
  EXPECT_EQ(cct.ebeu_ref_node, -1);
  EXPECT_EQ(cct.xct_ref_node, -1);
  EXPECT_EQ(cct.flag_x_only, 0);
  EXPECT_EQ(cct.flag_pure_dgtl, 0);
  EXPECT_TRUE(cct.ect_to_ebeu.empty());
  EXPECT_TRUE(cct.hebeu.empty());
}
