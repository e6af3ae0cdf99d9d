// The control expansions (DC and AC) on fixture circuits: variable
// numbering, bias indices, output bindings with the control kind codes,
// post-processing outputs, DC twins of the AC blocks, and the bias check.
#include "gbeu_class.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder_test_util.h"
#include "enum1.h"
#include "fatal.h"
#include "gbau_class.h"

namespace gbeu_class_test_file {

namespace {

using namespace builder_test;

const std::string kBlock =
    "gelement type=amp2 name=A1 in=v1 out=v2 gain=3\n"
    "gelement type=amp2 name=A2 in=v2 out=v3\n"
    "gelement type=pp name=P1 u=v3\n"
    "gelement type=ppac name=Q1 u=v1\n"
    "outvar: o1 y_of_A2 o2 kg_of_A2 o3 md_of_A2 o4 ag_of_A2 o5 rms_of_P1 o6 mag_of_Q1\n"
    "+ o7 yac_of_A2 o8 nothere_of_A2\n";

struct control_run {
  gdx_run run{{"v1", "v2", "v3"}, {}};
  gbeu_class gbeu;
  gbau_class gbau;
  std::vector<int> to_gbeu = std::vector<int>(3, 9), to_gbau = std::vector<int>(3, 9);
  void expand() {
    gbeu.set_values_1(3, 3, run.libs.gbes.get(), run.libs.gels.get(), &run.gelu, to_gbeu.data(),
                      &run.ov);
    gbau.set_values_1(3, 3, run.libs.gbac.get(), run.libs.gels.get(), &run.gelu, to_gbau.data(),
                      &run.ov);
  }
};

TEST(GbeuClass, VariablesBiasIndicesAndOutputs) {
  run_folder rf;
  write_circuit(rf, kBlock);
  control_run c;
  c.expand();
  const gbeu_class& g = c.gbeu;
  ASSERT_EQ(g.n, 6);
  EXPECT_EQ(g.n_vr, 5);
  EXPECT_EQ(g.vr1d, (std::vector<int>{0, 1, 1, 2, 2, 3, 3, 4, 4, 4, 0, 0}));
  EXPECT_EQ(g.gbeu_to_gelu, (std::vector<int>{0, -1, 1, -1, 2}));
  EXPECT_EQ(c.to_gbeu, (std::vector<int>{0, 2, 4}));
  EXPECT_EQ(c.run.gelu.ip_gbeu, (std::vector<int>{0, 2, 4, 5, 6}));
  EXPECT_EQ(g.i_gelu, (std::vector<int>{0, 0, 1, 1, 2, 3}));
  // Bias entries on mid and out take the two variables of each instance.
  EXPECT_EQ(c.run.gelu.i_bias[0], (std::vector<int>{1, 2}));
  EXPECT_EQ(c.run.gelu.i_bias[1], (std::vector<int>{3, 4}));
  // g1 follows the instance's gain, g2 keeps the template default.
  EXPECT_EQ(g.rprm1d, (std::vector<double>{3, 2, 4, 2, 2, 2}));
  EXPECT_EQ(g.map_rprm[0], std::vector<int>{0});
  EXPECT_EQ(g.map_rprm[1], std::vector<int>{-1});
  EXPECT_EQ(g.ip_aux1d, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_STREQ(g.sprm1d[0], "abc");

  // Parameter outputs carry the control codes and count across A1's blocks.
  EXPECT_EQ(c.run.ov_of(0), (std::vector<int>{IGL_VR, 4}));
  EXPECT_EQ(c.run.ov_of(1), (std::vector<int>{IGL_RPARMGBE, 3}));
  EXPECT_EQ(c.run.ov_of(2), (std::vector<int>{IGL_IPARMGBE, 3}));
  EXPECT_EQ(c.run.ov_of(3), (std::vector<int>{IGL_GAUX, 3}));
  // Post-processing outputs: their position in the entry and their gelement.
  EXPECT_EQ(c.run.ov_of(4), (std::vector<int>{IGL_POSTPROC, 1}));
  EXPECT_EQ(c.run.ov.i_gelu_pstprc[4], 2);
  EXPECT_EQ(c.run.ov_of(5), (std::vector<int>{IGL_POSTPROC_AC, 0}));
  EXPECT_EQ(c.run.ov.i_gelu_pstprc_ac[5], 3);
  EXPECT_EQ(c.run.ov_of(7), (std::vector<int>{0, 0}));  // not an output of amp2
}

TEST(GbauClass, AcVariablesTwinsAndOutputs) {
  run_folder rf;
  write_circuit(rf, kBlock);
  control_run c;
  c.expand();
  const gbau_class& a = c.gbau;
  ASSERT_EQ(a.n, 4);
  EXPECT_EQ(a.n_vr, 5);
  EXPECT_EQ(a.vr1d, (std::vector<int>{0, 1, 2, 2, 3, 4}));
  EXPECT_EQ(c.run.gelu.ip_gbau, (std::vector<int>{0, 2, 4, 4, 4}));
  EXPECT_EQ(a.index_gbeu, (std::vector<int>{0, -1, 2, -1}));
  EXPECT_EQ(a.rprm[0], std::vector<double>{3.0});
  EXPECT_EQ(a.map_rprm[0], std::vector<int>{0});
  EXPECT_EQ(c.to_gbau, (std::vector<int>{0, 2, 4}));
  EXPECT_EQ(c.run.ov_ac_of(6), (std::vector<int>{IGL_VR_AC, 3}));
}

TEST(GbeuClass, UnsetBiasIndexHalts) {
  run_folder rf;
  write_circuit(rf, "gelement type=amp2 name=A1 in=v1 out=v2\n");
  fatal_result r = run_fatal([] {
    control_run c;
    gels_class& l = *c.run.libs.gels;
    l.bias[l.bias_start[0] + 1] = 7;  // names a variable no block has
    c.expand();
  });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output,
            "check_all_int_1: element(1) = -1 ?\n   Message from calling routie:\n"
            "   gbeu_class: check bias_indx.\n   Halting...\n");
}

TEST(GbeuClass, NoGelementsGiveEmptyRecords) {
  run_folder rf;
  write_circuit(rf, "");
  control_run c;
  c.expand();
  EXPECT_EQ(c.gbeu.n, 0);
  EXPECT_EQ(c.gbeu.ip_vr1d, std::vector<int>{0});
  EXPECT_EQ(c.gbau.n, 0);
  EXPECT_EQ(c.to_gbeu, (std::vector<int>(3, -1)));
}

}  // namespace

}  // namespace gbeu_class_test_file
