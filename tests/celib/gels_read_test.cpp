// The control circuit-element library: a hand-written fixture of nested gce
// entries (tests/celib/fixtures/gels_nested.aux) read whole and its
// flattened DC and AC block tables checked block by block, with the outvar,
// bias, derived-parameter and AC-to-DC links worked out by hand.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "constants_class.h"
#include "enum1.h"
#include "fatal.h"
#include "gbac_class.h"
#include "gbes_class.h"
#include "gels_class.h"
#include "ragged.h"
#include "run_folder.h"
#include "words.h"

namespace gels_read_test_file {

namespace {

std::string fixture(const std::string& name) {
  std::ifstream in(std::string(TORVEL_SOURCE_DIR) + "/tests/celib/fixtures/" + name,
                   std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  EXPECT_FALSE(s.str().empty()) << "missing fixture " << name;
  return s.str();
}

// The template libraries and the gce library of the working directory.
struct gels_libs {
  constants_class constants;
  std::unique_ptr<gbes_class> gbes;
  std::unique_ptr<gbac_class> gbac;
  std::unique_ptr<gels_class> gels;
  gels_libs() {
    gbes.reset(new gbes_class(F, &constants));
    gbac.reset(new gbac_class(F, &constants));
    gels.reset(new gels_class(gbes.get(), gbac.get()));
  }
};

std::string word(const char* chars, const int* start, int* const* offs, int i, int j) {
  char buf[128];
  extract_2D_chr_1(chars, start, offs, i, j, buf);
  return buf;
}

// Items 0 .. n-1 of block b of entry i of a 3-D int table.
std::vector<int> cells(const int* a, const int* start, int* const* offs, int i, int b, int n) {
  std::vector<int> v;
  for (int k = 0; k < n; k++) v.push_back(a[start[i] + offs[i][b] + k]);
  return v;
}
std::vector<double> dcells(const double* a, const int* start, int* const* offs, int i, int b,
                           int n) {
  std::vector<double> v;
  for (int k = 0; k < n; k++) v.push_back(a[start[i] + offs[i][b] + k]);
  return v;
}
std::string scell(char* const* a, const int* start, int* const* offs, int i, int b, int k) {
  return a[start[i] + offs[i][b] + k];
}

// (code, index) of outvar k (bias entry k, AC outvar k) of entry i.
std::vector<int> ov_of(const gels_class& g, int i, int k) {
  return {g.ov_flag[g.ov_start[i] + k], g.ov[g.ov_start[i] + k]};
}
std::vector<int> bias_of(const gels_class& g, int i, int k) {
  return {g.bias_flag[g.bias_start[i] + k], g.bias[g.bias_start[i] + k]};
}
std::vector<int> ovac_of(const gels_class& g, int i, int k) {
  return {g.ovac_flag[g.ovac_start[i] + k], g.ovac[g.ovac_start[i] + k]};
}

class GelsNested : public ::testing::Test {
 protected:
  run_folder rf;
  std::unique_ptr<gels_libs> libs;
  std::string trace;  // what reading printed

  void SetUp() override {
    rf.write(".tvlaux/gbes.aux", fixture("gels_gbes.aux"));
    rf.write(".tvlaux/gbac.aux", fixture("gels_gbac.aux"));
    rf.write(".tvlaux/gels.aux", fixture("gels_nested.aux"));
    testing::internal::CaptureStdout();
    libs.reset(new gels_libs);
    trace = testing::internal::GetCapturedStdout();
  }
  const gels_class& g() const { return *libs->gels; }
};

const int AMP = 0, TOP = 1, PP = 2, WRAP = 3;

TEST_F(GelsNested, EntriesCountsAndHeaderFlags) {
  ASSERT_EQ(g().n, 4);
  const char* names[] = {"amp", "top", "pp", "wrap"};
  for (int i = 0; i < 4; i++) {
    char buf[64];
    int len = 0;
    pick_word_1(g().gels_name, g().gels_name_offs, g().n_gels_name, i, buf, len);
    EXPECT_STREQ(buf, names[i]);
  }
  EXPECT_EQ(std::vector<int>(g().allow_ac, g().allow_ac + 4), (std::vector<int>{1, 1, 0, 0}));
  EXPECT_EQ(std::vector<int>(g().compute_rparms, g().compute_rparms + 4),
            (std::vector<int>{1, 0, 0, 0}));
  EXPECT_EQ(std::vector<int>(g().postprocessor, g().postprocessor + 4),
            (std::vector<int>{0, 0, 1, 0}));
  EXPECT_EQ(g().any_compute_rparms, 1);
  EXPECT_EQ(std::vector<int>(g().n_be, g().n_be + 4), (std::vector<int>{2, 3, 1, 1}));
  EXPECT_EQ(std::vector<int>(g().n_beac, g().n_beac + 4), (std::vector<int>{2, 3, 0, 0}));
  EXPECT_EQ(g().n_be_ttl, 7);
  EXPECT_EQ(g().n_beac_ttl, 5);
  // Variables: main, own auxiliary, then nested auxiliary (top takes amp's
  // "mid" once in the DC part and once more in the AC part).
  EXPECT_EQ(std::vector<int>(g().ttlvr, g().ttlvr + 4), (std::vector<int>{3, 5, 1, 1}));
  EXPECT_EQ(g().n_ttlxvr, 2);
  EXPECT_EQ(word(g().xvr_name, g().xvr_name_start, g().xvr_name_offs, TOP, 0), "xt");
  // Running totals over amp's blocks: aux, iparms, sparms, rparms.
  EXPECT_EQ(
      (std::vector<int>{g().be_naux[AMP], g().be_niprm[AMP], g().be_nsprm[AMP], g().be_nrprm[AMP]}),
      (std::vector<int>{1, 1, 1, 3}));
  EXPECT_EQ(
      (std::vector<int>{g().be_naux[TOP], g().be_niprm[TOP], g().be_nsprm[TOP], g().be_nrprm[TOP]}),
      (std::vector<int>{2, 2, 2, 4}));
  // Value-list offsets close after the last entry.
  EXPECT_EQ(g().i_gbes_start[g().n], 7);
  EXPECT_EQ(g().ov_start[g().n], g().n_ttlov);
}

TEST_F(GelsNested, DefaultsAndDerivedParameterCodes) {
  EXPECT_EQ(g().iprm[g().iprm_start[AMP]], 7);
  EXPECT_STREQ(g().sprm[g().sprm_start[AMP]], "hello");
  EXPECT_DOUBLE_EQ(g().rprm[g().rprm_start[AMP] + 1], 1.0);
  EXPECT_DOUBLE_EQ(g().sv[g().sv_start[AMP]], 1.5);
  // top: G = 10 given, G2 = G * 2 derived (stored 0).
  EXPECT_EQ(g().n_rprm_plain[TOP], 1);
  EXPECT_EQ(g().n_rprm_derived[TOP], 1);
  EXPECT_EQ(g().n_rprm[TOP], 2);
  EXPECT_EQ(word(g().rprm_name, g().rprm_name_start, g().rprm_name_offs, TOP, 1), "G2");
  EXPECT_DOUBLE_EQ(g().rprm[g().rprm_start[TOP] + 1], 0.0);
  EXPECT_EQ(g().drv_type[TOP][0], 3);
  EXPECT_EQ(g().drv_n_arg[TOP][0], 2);
  EXPECT_EQ(g().drv_flag_arg1[TOP][0], 2);
  EXPECT_EQ(g().drv_indx_arg1[TOP][0], 0);
  EXPECT_EQ(g().drv_flag_arg2[TOP][0], 1);
  EXPECT_DOUBLE_EQ(g().drv_val_arg2[TOP][0], 2.0);
  // Every binary derived parameter leaves its two trace lines.
  EXPECT_EQ(trace, "gels_class: sa=G flag_3=1\ngels_class: sc=2 flag_3=0\n");
}

TEST_F(GelsNested, BlocksOfAnEntryBuiltOfTemplates) {
  const gels_class& x = g();
  // amp: g1 = gain (template 0) through model mg, g2 = sum2 (template 1).
  EXPECT_EQ((std::vector<int>{x.i_gbes[x.i_gbes_start[AMP]], x.i_gbes[x.i_gbes_start[AMP] + 1]}),
            (std::vector<int>{0, 1}));
  EXPECT_EQ(cells(x.be_vr, x.be_vr_start, x.be_vr_offs, AMP, 0, 2), (std::vector<int>{0, 2}));
  EXPECT_EQ(cells(x.be_vr, x.be_vr_start, x.be_vr_offs, AMP, 1, 3), (std::vector<int>{2, 0, 1}));
  EXPECT_EQ(cells(x.be_xvr, x.be_xvr_start, x.be_xvr_offs, AMP, 1, 1), (std::vector<int>{0}));
  // g1: mode from the model (3), k bound to amp's "gain" (the model's 9
  // stays as the value), tag bound to "lab", s0 given, g0 the default.
  EXPECT_EQ(cells(x.be_iprm, x.be_iprm_start, x.be_iprm_offs, AMP, 0, 1), (std::vector<int>{3}));
  EXPECT_EQ(cells(x.be_iprm_flag, x.be_iprm_start, x.be_iprm_offs, AMP, 0, 1),
            (std::vector<int>{-1}));
  EXPECT_EQ(dcells(x.be_rprm, x.be_rprm_start, x.be_rprm_offs, AMP, 0, 1),
            (std::vector<double>{9}));
  EXPECT_EQ(cells(x.be_rprm_flag, x.be_rprm_start, x.be_rprm_offs, AMP, 0, 1),
            (std::vector<int>{0}));
  EXPECT_EQ(scell(x.be_sprm, x.be_sprm_start, x.be_sprm_offs, AMP, 0, 0), "abc");
  EXPECT_EQ(cells(x.be_sprm_flag, x.be_sprm_start, x.be_sprm_offs, AMP, 0, 1),
            (std::vector<int>{0}));
  EXPECT_EQ(dcells(x.be_sv, x.be_sv_start, x.be_sv_offs, AMP, 0, 1), (std::vector<double>{2.5}));
  EXPECT_EQ(dcells(x.be_ig, x.be_ig_start, x.be_ig_offs, AMP, 0, 1), (std::vector<double>{0.25}));
  // g2: ka bound to "off" (entry rparm 1), kb a literal.
  EXPECT_EQ(dcells(x.be_rprm, x.be_rprm_start, x.be_rprm_offs, AMP, 1, 2),
            (std::vector<double>{1, 0.5}));
  EXPECT_EQ(cells(x.be_rprm_flag, x.be_rprm_start, x.be_rprm_offs, AMP, 1, 2),
            (std::vector<int>{1, -1}));
  // Outvars on a variable, a template rparm, aux variable and iparm; the
  // second block's rparm sits after the first block's one.
  const std::vector<std::vector<int>> ovs = {
      {IGL_VR, 1}, {IGL_RPARMGBE, 0}, {IGL_GAUX, 0}, {IGL_IPARMGBE, 0}, {IGL_RPARMGBE, 2}};
  for (int k = 0; k < 5; k++) EXPECT_EQ(ov_of(x, AMP, k), ovs[static_cast<size_t>(k)]) << k;
  EXPECT_EQ(bias_of(x, AMP, 0), (std::vector<int>{IGL_VR, 2}));
}

TEST_F(GelsNested, NestedEntryIsCopiedWithTranslatedVariablesAndParameters) {
  const gels_class& x = g();
  // top: block 0 its own gain h, blocks 1 and 2 amp's g1 and g2.
  EXPECT_EQ((std::vector<int>{x.i_gbes[x.i_gbes_start[TOP]], x.i_gbes[x.i_gbes_start[TOP] + 1],
                              x.i_gbes[x.i_gbes_start[TOP] + 2]}),
            (std::vector<int>{0, 0, 1}));
  EXPECT_EQ(cells(x.be_vr, x.be_vr_start, x.be_vr_offs, TOP, 0, 2), (std::vector<int>{0, 2}));
  // amp's in -> r (2), out -> q (1), its aux "mid" -> top's new variable 3.
  EXPECT_EQ(cells(x.be_vr, x.be_vr_start, x.be_vr_offs, TOP, 1, 2), (std::vector<int>{2, 3}));
  EXPECT_EQ(cells(x.be_vr, x.be_vr_start, x.be_vr_offs, TOP, 2, 3), (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(cells(x.be_xvr, x.be_xvr_start, x.be_xvr_offs, TOP, 2, 1), (std::vector<int>{0}));
  // g1's k followed amp's "gain": the line binds it to top's G (rparm 0).
  EXPECT_EQ(cells(x.be_rprm_flag, x.be_rprm_start, x.be_rprm_offs, TOP, 1, 1),
            (std::vector<int>{0}));
  // g1's tag followed amp's "lab": the line gives a literal.
  EXPECT_EQ(scell(x.be_sprm, x.be_sprm_start, x.be_sprm_offs, TOP, 1, 0), "xyz");
  EXPECT_EQ(cells(x.be_sprm_flag, x.be_sprm_start, x.be_sprm_offs, TOP, 1, 1),
            (std::vector<int>{-1}));
  EXPECT_EQ(cells(x.be_iprm, x.be_iprm_start, x.be_iprm_offs, TOP, 1, 1), (std::vector<int>{3}));
  EXPECT_EQ(dcells(x.be_sv, x.be_sv_start, x.be_sv_offs, TOP, 1, 1), (std::vector<double>{2.5}));
  // g2's ka followed amp's "off": the model mm gives 7; kb stays 0.5.
  EXPECT_EQ(dcells(x.be_rprm, x.be_rprm_start, x.be_rprm_offs, TOP, 2, 2),
            (std::vector<double>{7, 0.5}));
  EXPECT_EQ(cells(x.be_rprm_flag, x.be_rprm_start, x.be_rprm_offs, TOP, 2, 2),
            (std::vector<int>{-1, -1}));
  // h keeps the template's defaults.
  EXPECT_EQ(dcells(x.be_rprm, x.be_rprm_start, x.be_rprm_offs, TOP, 0, 1),
            (std::vector<double>{2}));
  EXPECT_EQ(scell(x.be_sprm, x.be_sprm_start, x.be_sprm_offs, TOP, 0, 0), "abc");

  // Outvars through the nested instance A, moved past h's items.
  const std::vector<std::vector<int>> ovs = {
      {IGL_VR, 1}, {IGL_RPARMGBE, 3}, {IGL_GAUX, 1}, {IGL_VR, 2}, {IGL_IPARMGBE, 1}};
  for (int k = 0; k < 5; k++) EXPECT_EQ(ov_of(x, TOP, k), ovs[static_cast<size_t>(k)]) << k;
  // amp's bias on its aux "mid" points at what mid became in top.
  EXPECT_EQ(bias_of(x, TOP, 0), (std::vector<int>{IGL_VR, 3}));
}

TEST_F(GelsNested, AcBlocksAndTheirDcLinks) {
  const gels_class& x = g();
  const int a0 = x.i_gbac_start[AMP], t0 = x.i_gbac_start[TOP];
  // amp: lin_ac (0) with a literal ac_parm_be of 1 (stored as given), pole_ac
  // (1) linked by "acparm_map: 2 1" to DC block 0.
  EXPECT_EQ((std::vector<int>{x.i_gbac[a0], x.i_gbac[a0 + 1]}), (std::vector<int>{0, 1}));
  EXPECT_EQ((std::vector<int>{x.beac_acprm_be[a0], x.beac_acprm_be[a0 + 1]}),
            (std::vector<int>{1, 0}));
  EXPECT_EQ(cells(x.beac_vr, x.beac_vr_start, x.beac_vr_offs, AMP, 0, 2), (std::vector<int>{0, 1}));
  EXPECT_EQ(cells(x.beac_iprm, x.beac_iprm_start, x.beac_iprm_offs, AMP, 0, 2),
            (std::vector<int>{1, 1}));
  EXPECT_EQ(cells(x.beac_rprm_flag, x.beac_rprm_start, x.beac_rprm_offs, AMP, 0, 1),
            (std::vector<int>{0}));
  EXPECT_EQ(cells(x.beac_sprm_flag, x.beac_sprm_start, x.beac_sprm_offs, AMP, 1, 1),
            (std::vector<int>{0}));
  EXPECT_EQ(ovac_of(x, AMP, 0), (std::vector<int>{IGL_VR_AC, 1}));

  // top: its own pole (0), then amp's two AC blocks; the map links them to
  // top's DC blocks 1 and 2, its own block keeps no link.
  EXPECT_EQ((std::vector<int>{x.i_gbac[t0], x.i_gbac[t0 + 1], x.i_gbac[t0 + 2]}),
            (std::vector<int>{1, 0, 1}));
  EXPECT_EQ(
      (std::vector<int>{x.beac_acprm_be[t0], x.beac_acprm_be[t0 + 1], x.beac_acprm_be[t0 + 2]}),
      (std::vector<int>{-1, 1, 2}));
  EXPECT_EQ(cells(x.beac_vr, x.beac_vr_start, x.beac_vr_offs, TOP, 0, 1), (std::vector<int>{0}));
  EXPECT_EQ(cells(x.beac_rprm_flag, x.beac_rprm_start, x.beac_rprm_offs, TOP, 0, 1),
            (std::vector<int>{0}));
  EXPECT_EQ(scell(x.beac_sprm, x.beac_sprm_start, x.beac_sprm_offs, TOP, 0, 0), "p");
  EXPECT_EQ(cells(x.beac_vr, x.beac_vr_start, x.beac_vr_offs, TOP, 1, 2), (std::vector<int>{2, 1}));
  // amp's AC aux "mid" becomes a further new variable of top (4).
  EXPECT_EQ(cells(x.beac_vr, x.beac_vr_start, x.beac_vr_offs, TOP, 2, 1), (std::vector<int>{4}));
  EXPECT_EQ(cells(x.beac_rprm_flag, x.beac_rprm_start, x.beac_rprm_offs, TOP, 1, 1),
            (std::vector<int>{0}));
  EXPECT_EQ(cells(x.beac_iprm, x.beac_iprm_start, x.beac_iprm_offs, TOP, 1, 2),
            (std::vector<int>{1, 1}));
  // pole's lbl followed amp's "lab", not on the AC line: amp's default.
  EXPECT_EQ(scell(x.beac_sprm, x.beac_sprm_start, x.beac_sprm_offs, TOP, 2, 0), "hello");
  EXPECT_EQ(dcells(x.beac_rprm, x.beac_rprm_start, x.beac_rprm_offs, TOP, 2, 1),
            (std::vector<double>{10}));
  EXPECT_EQ(ovac_of(x, TOP, 0), (std::vector<int>{IGL_VR_AC, 1}));
}

TEST_F(GelsNested, NestedPostprocessorOutvarsKeepTheirOwnIndex) {
  const gels_class& x = g();
  EXPECT_EQ(ov_of(x, PP, 0), (std::vector<int>{IGL_POSTPROC, 0}));
  EXPECT_EQ(ov_of(x, PP, 1), (std::vector<int>{IGL_POSTPROC, 1}));
  EXPECT_EQ(ov_of(x, WRAP, 0), (std::vector<int>{IGL_VR, 0}));
  EXPECT_EQ(ov_of(x, WRAP, 1), (std::vector<int>{IGL_POSTPROC, 0}));
  EXPECT_EQ(ov_of(x, WRAP, 2), (std::vector<int>{IGL_POSTPROC, 1}));
}

// Header flags: only a following "yes" sets one; with both postprocessor
// flags the AC code wins. A missing library file gives no entries.
TEST(GelsHeader, FlagsAndPostprocessorCodes) {
  run_folder rf;
  rf.write(".tvlaux/gbes.aux", fixture("gels_gbes.aux"));
  rf.write(".tvlaux/gbac.aux", fixture("gels_gbac.aux"));
  {
    gels_libs none;
    EXPECT_EQ(none.gels->n, 0);
  }
  rf.write(".tvlaux/gels.aux",
           "gce t e1 allow_ac no compute_acp yes postprocessor yes postprocessor_ac yes "
           "compute_noisep maybe\n"
           "begin_dc\nmainvars: u\nauxvars:\nxvars:\noutvar: a=x_of_none b=var_of_u\nbias:\n"
           "stparms:\nigparms:\niparms:\nsparms:\nrparms:\nrparms_derived:\n"
           "gbe type=gain x=u y=u\nend_dc\nC: compiled\nendC\nbegin_ac\noutvar_ac:\nend_ac\n"
           "endgce\n");
  gels_libs l;
  const gels_class& x = *l.gels;
  ASSERT_EQ(x.n, 1);
  EXPECT_EQ((std::vector<int>{x.allow_ac[0], x.compute_acp[0], x.compute_noisep[0],
                              x.compute_rparms[0], x.postprocessor[0], x.postprocessor_ac[0]}),
            (std::vector<int>{0, 1, 0, 0, 1, 1}));
  EXPECT_EQ(x.any_compute_rparms, 0);
  EXPECT_EQ(ov_of(x, 0, 0), (std::vector<int>{IGL_POSTPROC_AC, 0}));
  EXPECT_EQ(ov_of(x, 0, 1), (std::vector<int>{IGL_VR, 0}));
}

// A gce entry: header, variables, string defaults, DC and AC bodies.
std::string gce_entry(const std::string& name, const std::string& vars, const std::string& sparms,
                      const std::string& dc, const std::string& ac) {
  return "gce t " + name + " allow_ac yes\nbegin_dc\nmainvars: " + vars +
         "\nauxvars:\nxvars:\noutvar:\nbias:\nstparms:\nigparms:\niparms:\n" + sparms +
         "\nrparms:\nrparms_derived:\n" + dc + "end_dc\nC: compiled\nendC\nbegin_ac\noutvar_ac:\n" +
         ac + "end_ac\nendgce\n";
}

// 101 string defaults in "sub", of names s<k> and 20 p's, and 201 blocks of
// one string each in its DC and in its AC part, copied twice by a nesting
// entry: past the 100 and 200 slots and the 2000 name characters the
// library once had. Block j follows sub's parameter s<j/2> for even j and
// keeps the literal lit<j> for odd j. The first copy gives s0 the caller's
// parameter st and s1 a literal; the second gives nothing, so its blocks
// take sub's defaults v<k>.
TEST(GelsGrowing, StringParametersPastTheOldSlots) {
  run_folder rf;
  rf.write(".tvlaux/gbes.aux", fixture("gels_gbes.aux"));
  rf.write(".tvlaux/gbac.aux", fixture("gels_gbac.aux"));
  const auto sname = [](int k) { return "s" + std::to_string(k) + std::string(20, 'p'); };
  const auto value = [&](int j) { return j % 2 == 0 ? sname(j / 2) : "lit" + std::to_string(j); };
  std::string sparms = "sparms:", dc, ac;
  for (int k = 0; k <= 100; k++) sparms += " " + sname(k) + "=v" + std::to_string(k);
  for (int j = 0; j <= 200; j++) {
    dc += "gbe type=gain x=u y=u tag=" + value(j) + "\n";
    ac += "gbe_ac type=pole_ac w=u lbl=" + value(j) + "\n";
  }
  const std::string calls = "callgce sub name=A u=p " + sname(0) + "=st " + sname(1) +
                            "=one.dat\ncallgce sub name=B u=p\n";
  rf.write(".tvlaux/gels.aux", gce_entry("sub", "u", sparms, dc, ac) +
                                   gce_entry("top", "p", "sparms: st=top.dat", calls, calls));
  gels_libs l;
  const gels_class& g = *l.gels;
  ASSERT_EQ(g.n_sprm[0], 101);
  EXPECT_EQ(g.n_ttlsprm, 102);
  EXPECT_EQ(g.n_ttlsprmchr, 10 * 22 + 90 * 23 + 24 + 2);
  EXPECT_EQ(table_row_word(g.sprm_name, g.sprm_name_start, g.sprm_name_offs, 0, 100), sname(100));
  for (int k : {0, 99, 100})
    EXPECT_STREQ(g.sprm[g.sprm_start[0] + k], ("v" + std::to_string(k)).c_str());
  ASSERT_EQ(g.n_be[1], 402);
  ASSERT_EQ(g.n_beac[1], 402);
  EXPECT_EQ(g.n_be_ttlsprm, 603);
  EXPECT_EQ(g.n_beac_ttlsprm, 603);
  struct part {
    char* const* v;
    const int* flags;
    const int* start;
    int* const* offs;
  };
  for (const part& p : {part{g.be_sprm, g.be_sprm_flag, g.be_sprm_start, g.be_sprm_offs},
                        part{g.beac_sprm, g.beac_sprm_flag, g.beac_sprm_start, g.beac_sprm_offs}}) {
    const auto flag = [&](int i, int j) { return cells(p.flags, p.start, p.offs, i, j, 1)[0]; };
    const auto val = [&](int i, int j) { return scell(p.v, p.start, p.offs, i, j, 0); };
    for (int j : {0, 2, 3, 198, 199, 200}) {
      // In sub: a parameter followed, or a literal.
      EXPECT_EQ(flag(0, j), j % 2 == 0 ? j / 2 : -1) << j;
      if (j % 2 == 1) {
        EXPECT_EQ(val(0, j), value(j)) << j;
      }
      // Second copy: sub's default for a parameter followed.
      EXPECT_EQ(flag(1, 201 + j), -1) << j;
      EXPECT_EQ(val(1, 201 + j), j % 2 == 0 ? "v" + std::to_string(j / 2) : value(j)) << j;
    }
    // First copy: s0 follows st, s1 is one.dat, the rest as the second.
    EXPECT_EQ(flag(1, 0), 0);
    EXPECT_EQ(flag(1, 2), -1);
    EXPECT_EQ(val(1, 2), "one.dat");
    for (int j : {3, 198, 199, 200})
      EXPECT_EQ(val(1, j), j % 2 == 0 ? "v" + std::to_string(j / 2) : value(j)) << j;
  }
}

}  // namespace

}  // namespace gels_read_test_file
