// Per-instance parameter trees: forming from the entry trees, pushing an
// instance's values down to its basic-element records through fixed, kept
// and mapped parameters, the set function of a computing entry on the way,
// copying records back, the running-index reports and the dumps.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "cem_classes.h"
#include "eelu_class.h"
#include "element_statement.h"
#include "fatal.h"
#include "flags_class.h"
#include "heelu_class.h"
#include "stmt_test_util.h"

namespace heelu_class_test_file {

namespace {

using namespace stmt_test;

const int CAP = 2, PAIR = 3, COOL = 4, WRAPC = 5;
const int COOLMOS_L3_CASE = 20;  // the set function that derives r[12] and r[31] .. r[35]

// Two more entries: cool, 36 real parameters p0 .. p35 (p21 = 1, p22 = 2)
// and two capacitors taking p31, which the set function derives, and p2;
// wrapc, which nests cool and passes its own s down as p2.
std::string extra_entries() {
  std::string r = "rparms:";
  for (int k = 0; k < 36; ++k)
    r += " p" + std::to_string(k) + " " + (k == 21 ? "1" : k == 22 ? "2" : "0");
  const std::string sections =
      "outvar:\nbias:\nstparms:\nigparms:\nind_nodes:\nind_branches:\ndigital_nodes:\n"
      "main_var:\nxvar:\niparms:\nsparms:\n";
  const std::string tail =
      "end_dc\nC:\nendC\nbegin_ac\noutvar_ac:\nind_nodes_ac:\nind_branches_ac:\nend_ac\nendece\n";
  return "\nece xx cool compute_rparms yes\nbegin_dc\nmainnodes: a b\nauxnodes:\n" + sections + r +
         "\nrparms_derived:\nebe type=c_test name=C p=a n=b c=p31\n"
         "ebe type=c_test name=C2 p=a n=b c=p2\n" +
         tail + "\nece xx wrapc\nbegin_dc\nmainnodes: a b\nauxnodes:\n" + sections +
         "rparms: s 0.1\nrparms_derived:\ncallece cool name Y a a b b p2 s\n" + tail;
}

class Heelu : public ::testing::Test {
 protected:
  run_folder rf;
  std::unique_ptr<elibs> libs;
  std::unique_ptr<circuit_file> cf;
  std::unique_ptr<gprm_class> gprm;
  std::unique_ptr<ecem_class> ecem;
  std::unique_ptr<ov_class> ov;
  eelu_class eelu;
  flags_class flags;

  void SetUp() override {
    write_libraries(rf);
    rf.write(".tvlaux/eels.aux",
             source_file("tests/statements/fixtures/stmts_eels.aux") + extra_entries());
    rf.write(kCct, circuit("",
                           "refnode 0\n"
                           "eelement type=pair name=P1 a=in b=0 c1=5n c2=7n\n"
                           "eelement type=wrapc name=W a=in b=0 s=0.25\n"));
    libs.reset(new elibs);
    cf.reset(new circuit_file(kCct));
    gprm.reset(new gprm_class(*cf));
    ecem.reset(new ecem_class(*cf, *gprm, *libs->eels));
    ov.reset(new ov_class(*cf, *gprm));
    eelu.allocate_1(2, *cf, *libs->eels, nullptr);
    eelu.n = 0;
    names nd({"0", "in"}, 0);
    names none({}, 0);
    for (int line : lines_of(*cf, "eelement")) {
      eelu.set_values_1(line, 2, *cf, *libs->eels, *ecem, *ov, *gprm, nd.terminals(),
                        none.terminals(), none.terminals(), none.terminals());
      eelu.n++;
    }
    for (int& m : flags.map_global_ece) m = -1;  // no set function unless a test asks
  }

  heels_class* roots() { return libs->eels->heels; }
  const ebes_class* ebes() { return libs->ebes.get(); }

  // The tree of instance k with the instance's real parameters at its root.
  void form(heelu_class& h, int k) {
    h.index_heels = eelu.i_eels[static_cast<size_t>(k)];
    h.form_heelu(true, k, roots(), ebes(), eelu.name[static_cast<size_t>(k)].c_str());
    h.rprm = eelu.rprm[static_cast<size_t>(k)];
  }
};

// Values parsed with a scale suffix ("3n") differ from the literal 3e-9 in
// the last bit, so they are compared relatively.
void expect_values(const std::vector<double>& got, const std::vector<double>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], want[k], 1e-12 * std::abs(want[k]));
}

std::vector<double> values(const std::vector<hebeu_class>& d) {
  std::vector<double> v;
  for (const hebeu_class& h : d) v.insert(v.end(), h.rprm.begin(), h.rprm.end());
  return v;
}

TEST_F(Heelu, FormMirrorsTheEntryTree) {
  heelu_class h;
  form(h, 0);
  EXPECT_STREQ(h.name, "P1");
  EXPECT_EQ(h.level, 0);
  EXPECT_EQ(h.index_heels, PAIR);
  ASSERT_EQ(h.hebeu.size(), 3u);
  ASSERT_EQ(h.heelu.size(), 1u);
  const heelu_class& x = h.heelu[0];
  EXPECT_STREQ(x.name, "none");
  EXPECT_EQ(x.level, 1);
  EXPECT_EQ(x.index_root, 0);
  EXPECT_EQ(x.index_heels, CAP);
  EXPECT_EQ(x.parent, &h);
  // Formed from entry defaults: c1 = 2n, c2 = 3n; the nested capacitor's
  // leaf still holds cap's own default.
  expect_values(x.rprm, {3e-9});
  expect_values(x.hebeu[0].rprm, {1e-9});
  expect_values(h.hebeu[0].rprm, {2e-9});
  EXPECT_EQ(h.hebeu[0].index_root_heelu, 0);
}

TEST_F(Heelu, CopyPushesStatementValuesDownInTreeOrder) {
  heelu_class h;
  form(h, 0);
  std::vector<hebeu_class> dst(4);
  int j = 0;
  h.copy_from_heelu_to_hebeu_1(roots(), ebes(), dst.data(), j, 4);
  EXPECT_EQ(j, 4);
  // C0 takes c1, X1's capacitor c2 through X1, C9 its fixed 9n, C8 keeps the
  // template default 1u.
  expect_values(values(dst), {5e-9, 7e-9, 9e-9, 1e-6});

  // A kept (-1) parameter keeps what was copied in; fixed and mapped ones
  // are restored on the next copy.
  for (hebeu_class& d : dst) d.rprm[0] = 42.0;
  j = 0;
  h.copy_rparms_hebeu_to_heelu(roots(), ebes(), dst.data(), &flags, j, 4);
  EXPECT_EQ(j, 4);
  h.rprm[1] = 8e-9;
  j = 0;
  h.copy_from_heelu_to_hebeu_1(roots(), ebes(), dst.data(), j, 4);
  expect_values(values(dst), {5e-9, 8e-9, 9e-9, 42.0});
}

TEST_F(Heelu, SetFunctionRunsOnTheWayDown) {
  flags.map_global_ece[COOL] = COOLMOS_L3_CASE;
  heelu_class h;
  form(h, 1);  // wrapc, s = 0.25 from its statement
  EXPECT_EQ(h.rprm, std::vector<double>{0.25});
  std::vector<hebeu_class> dst(2);
  int j = 0;
  h.compute_copy_rparms(roots(), ebes(), dst.data(), &flags, j, 2);
  EXPECT_EQ(j, 2);
  // cool's p2 = s = 0.25, so p31 = p21 + 0.25 p22 = 1.5, and its capacitor
  // takes p31.
  const heelu_class& y = h.heelu[0];
  EXPECT_DOUBLE_EQ(y.rprm[2], 0.25);
  EXPECT_DOUBLE_EQ(y.rprm[12], 0.25);
  EXPECT_DOUBLE_EQ(y.rprm[31], 1.5);
  EXPECT_EQ(values(dst), (std::vector<double>{1.5, 0.25}));
  EXPECT_EQ(flags.rparms, F);
  // Without the set function the plain copy leaves p31 at its default.
  flags.map_global_ece[COOL] = -1;
  heelu_class plain;
  form(plain, 1);
  j = 0;
  plain.copy_from_heelu_to_hebeu_1(roots(), ebes(), dst.data(), j, 2);
  EXPECT_EQ(values(dst), (std::vector<double>{0.0, 0.25}));
}

TEST_F(Heelu, RunningIndexReports) {
  struct c {
    int which, m;
    std::string expected;
  };
  const std::vector<c> cases = {
      // One record short: the check fires at the nested child.
      {0, 1,
       "copy_from_heelu_to_hebeu_1: i_hebeu_dst_start=1 is greater than \n"
       "  n_hebeu_dst=1. Halting...\n"},
      {1, 3,
       "compute_copy_rparms: i_hebeu_dst_start=3 is greater than \n"
       "  n_hebeu_dst=3. Halting...\n"},
      {2, 0,
       "copy_rparms_hebeu_to_heelu: i_hebeu_src_start=0 is greater than \n"
       "  n_hebeu_src=0. Halting...\n"},
  };
  for (const c& k : cases) {
    const fatal_result r = run_fatal([&] {
      heelu_class h;
      form(h, 0);
      std::vector<hebeu_class> d(4);
      int j = 0;
      if (k.which == 0) h.copy_from_heelu_to_hebeu_1(roots(), ebes(), d.data(), j, k.m);
      if (k.which == 1) h.compute_copy_rparms(roots(), ebes(), d.data(), &flags, j, k.m);
      if (k.which == 2) h.copy_rparms_hebeu_to_heelu(roots(), ebes(), d.data(), &flags, j, k.m);
    });
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.output, k.expected);
  }
  // An instance name of 80 characters does not fit the node's name.
  const fatal_result r = run_fatal([&] {
    heelu_class h;
    h.index_heels = PAIR;
    h.form_heelu(true, 0, roots(), ebes(), std::string(80, 'n').c_str());
  });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output.rfind("strcpy_chk: M is too small. l=80, M=80", 0), 0u) << r.output;
}

TEST_F(Heelu, AcTreeCopiesAndTraces) {
  heelu_ac_class h;
  h.index_heels = PAIR;
  h.form_heelu_ac(true, 0, libs->eels->heels_ac, libs->ebac.get(), "P1");
  h.rprm = eelu.rprm[0];
  ASSERT_EQ(h.hebeu.size(), 1u);
  std::vector<hebeu_ac_class> dst(1);
  int j = 0;
  testing::internal::CaptureStdout();
  h.copy_from_heelu_to_hebeu_1_ac(libs->eels->heels_ac, libs->ebac.get(), dst.data(), j, 1);
  const std::string trace = testing::internal::GetCapturedStdout();
  EXPECT_EQ(trace, "copy_from_heelu_to_hebeu_1_ac: name of H is pair\n");
  EXPECT_EQ(j, 1);
  expect_values(dst[0].rprm, {5e-9});
  const fatal_result r = run_fatal([&] {
    int k = 0;
    h.copy_rparms_hebeu_to_heelu_ac(libs->eels->heels_ac, libs->ebac.get(), dst.data(), &flags, k,
                                    0);
  });
  EXPECT_EQ(r.output,
            "copy_rparms_hebeu_to_heelu_ac: i_hebeu_ac_src_start=0 is greater than \n"
            "  n_hebeu_ac_src=0. Halting...\n");
}

TEST_F(Heelu, Dumps) {
  heelu_class h;
  form(h, 0);
  std::ostringstream os;
  h.heelu[0].print_heelu(roots(), ebes(), os);
  EXPECT_EQ(os.str(),
            "heelu name=<none>\n"
            "  heels name=<cap>\n"
            "  level=1\n"
            "  index_root=0\n"
            "  n_ttl_elements=1\n"
            "  nrprm=1\n"
            "  rprm:\n"
            "    0  c  3e-09 heels:1e-09\n"
            "i_e=0, i1=0, i_hebes=0\n"
            "hebeu: index_hebes=0\n"
            "  type=<c_test>\n"
            "  index_root_heelu=0\n"
            "  rprm:\n"
            "  0  c  1e-09\n");
}

}  // namespace

}  // namespace heelu_class_test_file
