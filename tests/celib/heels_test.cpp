// The ece entry trees (DC heels_class, AC heels_ac_class) of the nested
// fixture library tests/celib/fixtures/eels_ac_nested.aux: the parameter maps
// from each entry down to its template instances and nested entries, the
// levels, the compute_rparms propagation, the dump format, and the failures
// that only the tree builders can find.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "case_names.h"
#include "eels_test_util.h"
#include "fatal.h"
#include "heels_class.h"
#include "run_folder.h"

using namespace eels_test;

namespace heels_test_file {

namespace {

template <class R>
std::vector<int> maps(const R& r) {
  return std::vector<int>(r.map_rprm, r.map_rprm + r.nrprm);
}
template <class R>
std::vector<double> values(const R& r) {
  return std::vector<double>(r.rprm, r.rprm + r.nrprm);
}
template <class N>
std::vector<int> order(const N& n) {
  std::vector<int> v;
  for (int e = 0; e < n.n_ttl_elements; e++) {
    v.push_back(n.flag_order[e]);
    v.push_back(n.index_order[e]);
  }
  return v;
}
// Values read from library words compare to within a few units in the last place.
void expect_values(const std::vector<double>& got, const std::vector<double>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t k = 0; k < got.size(); k++) EXPECT_DOUBLE_EQ(got[k], want[k]) << k;
}
template <class N>
std::vector<std::string> names(const N& n) {
  return std::vector<std::string>(n.rprm_name, n.rprm_name + n.nrprm);
}

class HeelsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    rf.write(".tvlaux/ebes.aux", ebes_fixture());
    rf.write(".tvlaux/ebac.aux", ebac_fixture());
    rf.write(".tvlaux/eels.aux", eels_fixture("eels_ac_nested.aux"));
    l = load(true);
    e = l.eels.get();
  }
  run_folder rf;
  libs l;
  eels_class* e = nullptr;
};

TEST_F(HeelsFixture, DcRootsMapTheirTemplateInstances) {
  // rc_a: C1 c=cv (parameter 1), C2 c=3n (a number).
  const heels_class& r = e->heels[0];
  EXPECT_EQ(r.name, "rc_a");
  EXPECT_EQ(r.level, 0);
  EXPECT_EQ(r.level_max, 0);
  EXPECT_EQ(r.index_root, 0);
  EXPECT_EQ(names(r), (std::vector<std::string>{"rv", "cv"}));
  expect_values(values(r), {2000.0, 1e-6});
  EXPECT_EQ(maps(r), (std::vector<int>{-1, -1}));
  EXPECT_EQ(order(r), (std::vector<int>{1, 0, 1, 1}));
  EXPECT_EQ(r.n_heels, 0);
  EXPECT_STREQ(r.hebes[0].name, "c_test");
  EXPECT_EQ(r.i_hebes[0], 0);
  EXPECT_EQ(maps(r.hebes[0]), (std::vector<int>{1}));
  expect_values(values(r.hebes[0]), {1e-6});  // the template's default
  EXPECT_EQ(maps(r.hebes[1]), (std::vector<int>{-2}));
  EXPECT_DOUBLE_EQ(r.hebes[1].rprm[0], 3e-9);
  // src_a: C2 does not name c: -1 and the default.
  EXPECT_EQ(maps(e->heels[1].hebes[1]), (std::vector<int>{-1}));
  expect_values(values(e->heels[1].hebes[1]), {1e-6});
}

TEST_F(HeelsFixture, DcNestedEntriesCarryTheirMaps) {
  // top_a: C0, then rc_a (X1: cv given as c0), then src_a (nothing given).
  const heels_class& r = e->heels[2];
  EXPECT_EQ(names(r), (std::vector<std::string>{"r0", "c0", "g0"}));
  EXPECT_EQ(order(r), (std::vector<int>{1, 0, 2, 0, 2, 1}));
  EXPECT_EQ(r.level_max, 1);
  EXPECT_EQ(maps(r.hebes[0]), (std::vector<int>{1}));
  ASSERT_EQ(r.n_heels, 2);
  EXPECT_EQ(r.i_heels[0], 0);
  EXPECT_EQ(r.i_heels[1], 1);
  const heels_class& x1 = r.heels[0];
  EXPECT_EQ(x1.name, "rc_a");
  EXPECT_EQ(x1.parent, &r);
  EXPECT_EQ(x1.level, 1);
  EXPECT_EQ(x1.index_root, 2);
  EXPECT_EQ(maps(x1), (std::vector<int>{-1, 1}));
  expect_values(values(x1), {2000.0, 1e-6});  // rc_a's defaults
  // The copy's template children carry rc_a's maps but template defaults:
  // C2's 3n stays in rc_a's own root.
  EXPECT_EQ(order(x1), (std::vector<int>{1, 0, 1, 1}));
  EXPECT_EQ(maps(x1.hebes[1]), (std::vector<int>{-2}));
  expect_values(values(x1.hebes[1]), {1e-6});
  EXPECT_EQ(x1.hebes[1].index_root_heels, 2);
  EXPECT_EQ(maps(r.heels[1]), (std::vector<int>{-1, -1}));
}

TEST_F(HeelsFixture, LevelsOfAnEntryCallingANestingEntryTwice) {
  // two_a calls top_a twice; top_a calls rc_a and src_a.
  const heels_class& r = e->heels[3];
  EXPECT_EQ(r.level_max, 3);
  EXPECT_EQ(order(r), (std::vector<int>{2, 0, 2, 1}));
  for (int q = 0; q < 2; q++) {
    const heels_class& t = r.heels[q];
    EXPECT_EQ(t.name, "top_a");
    EXPECT_EQ(t.level, 1);
    EXPECT_EQ(t.level_max, 1);
    ASSERT_EQ(t.n_heels, 2);
    EXPECT_EQ(t.heels[0].level, 2);
    EXPECT_EQ(t.heels[0].index_root, 3);
    EXPECT_EQ(t.heels[0].parent, &t);
    EXPECT_EQ(t.heels[1].name, "src_a");
    // Below the first level the maps are the top-level trees' (-1 at a root).
    EXPECT_EQ(maps(t.heels[0]), (std::vector<int>{-1, -1}));
  }
  EXPECT_EQ(maps(r.heels[0]), (std::vector<int>{-1, 0, -1}));  // c0 given as z
  EXPECT_EQ(maps(r.heels[1]), (std::vector<int>{-1, -1, -1}));
}

TEST_F(HeelsFixture, AcTreesMapTheAcBodies) {
  const heels_ac_class& a = e->heels_ac[0];
  EXPECT_EQ(names(a), (std::vector<std::string>{"rv", "cv"}));
  EXPECT_EQ(order(a), (std::vector<int>{3, 0, 3, 1}));
  EXPECT_STREQ(a.hebes[0].name, "r_ac");
  EXPECT_EQ(maps(a.hebes[0]), (std::vector<int>{0}));
  expect_values(values(a.hebes[0]), {1000.0});
  EXPECT_EQ(maps(a.hebes[1]), (std::vector<int>{-2}));
  expect_values(values(a.hebes[1]), {500.0});
  // src_a: V1 vac=va phase=ph; R9 r=1.
  EXPECT_EQ(e->heels_ac[1].i_hebes[0], 1);
  EXPECT_EQ(maps(e->heels_ac[1].hebes[0]), (std::vector<int>{0, 1}));
  EXPECT_EQ(maps(e->heels_ac[1].hebes[1]), (std::vector<int>{-2}));
  // top_a: VT vac=2.5 phase=c0; X1 rv given as r0; S1 va given as g0.
  const heels_ac_class& t = e->heels_ac[2];
  EXPECT_EQ(order(t), (std::vector<int>{3, 0, 4, 0, 4, 1}));
  EXPECT_EQ(maps(t.hebes[0]), (std::vector<int>{-2, 1}));
  expect_values(values(t.hebes[0]), {2.5, 30.0});  // phase: the default
  EXPECT_EQ(maps(t.heels[0]), (std::vector<int>{0, -1}));
  EXPECT_EQ(maps(t.heels[1]), (std::vector<int>{2, -1}));
  EXPECT_EQ(t.level_max, 1);
  // two_a: T1 r0 given as z; T2 g0 given as the number 1.5.
  const heels_ac_class& w = e->heels_ac[3];
  EXPECT_EQ(w.level_max, 3);
  EXPECT_EQ(maps(w.heels[0]), (std::vector<int>{0, -1, -1}));
  EXPECT_EQ(maps(w.heels[1]), (std::vector<int>{-1, -1, -2}));
  expect_values(values(w.heels[1]), {7000.0, 2e-9, 1.5});
  EXPECT_EQ(w.heels[1].heels[0].level, 2);
}

TEST_F(HeelsFixture, DerivedParametersStandInTheTrees) {
  // drv_a: rparms p1 2, derived d1 = p1 * 3; C c=d1, R r=d1.
  EXPECT_EQ(names(e->heels[4]), (std::vector<std::string>{"p1", "d1"}));
  expect_values(values(e->heels[4]), {2.0, 6.0});
  EXPECT_EQ(maps(e->heels[4].hebes[0]), (std::vector<int>{1}));
  EXPECT_EQ(names(e->heels_ac[4]), (std::vector<std::string>{"p1", "d1"}));
  EXPECT_EQ(maps(e->heels_ac[4].hebes[0]), (std::vector<int>{1}));
}

TEST_F(HeelsFixture, ComputeRparmsRisesThroughTheNesting) {
  // Only rc_a's header sets it; top_a and two_a nest rc_a.
  const int expect[] = {1, 0, 1, 1, 0};
  for (int t = 0; t < 5; t++) {
    EXPECT_EQ(e->heels[t].compute_rparms, expect[t]) << t;
    EXPECT_EQ(e->heels_ac[t].compute_rparms, expect[t]) << t;
  }
  EXPECT_EQ(e->any_compute_rparms, 1);
  EXPECT_EQ(e->any_compute_rparms_ac, 1);
}

TEST_F(HeelsFixture, FindHeelsGivesTheFirstRoot) {
  int index = -1;
  e->find_heels("top_a", index);
  EXPECT_EQ(index, 2);
  e->find_heels_ac("two_a", index);
  EXPECT_EQ(index, 3);
  e->heels[3].find_heels_fixed(e->heels, "src_a", 3, index);
  EXPECT_EQ(index, 1);
}

TEST_F(HeelsFixture, PrintWritesTheNodeAndItsTemplateRecords) {
  std::ostringstream os;
  e->heels[0].print_heels(os);
  EXPECT_EQ(os.str(),
            "heels name=<rc_a>\n  level=0, level_max=0\n  index_root=0\n  n_ttl_elements=2\n"
            "  nrprm=2\n  rprm, map_rprm:\n    0  rv  2000  -1\n    1  cv  1e-06  -1\n"
            "  flag_order,index_oder:\n    0  1  0\n    1  1  1\n"
            "i_e=0, i1=0, i_hebes=0\nhebes: name=<c_test>\n  index_root_heels=0\n  nrprm=1\n"
            "  rprm, map_rprm:\n  0  c  1e-06  1\n"
            "i_e=1, i1=1, i_hebes=0\nhebes: name=<c_test>\n  index_root_heels=0\n  nrprm=1\n"
            "  rprm, map_rprm:\n  0  c  3e-09  -2\n");
  std::ostringstream ac;
  e->heels_ac[1].print_heels_ac(ac);
  EXPECT_EQ(ac.str(),
            "heels ac_name=<src_a>\n  level=0, level_max=0\n  index_root=1\n"
            "  n_ttl_elements=2\n  nrprm=2\n  rprm, map_rprm:\n    0  va  1  -1\n"
            "    1  ph  10  -1\n  flag_order,index_oder:\n    0  3  0\n    1  3  1\n"
            "i_e=0, i1=0, i_hebes_ac=1\nhebes_ac: name=<vs_ac>\n  index_root_heels=1\n"
            "  nrprm=2\n  rprm, map_rprm:\n  0  vac  1  0\n  1  phase  30  1\n"
            "i_e=1, i1=1, i_hebes_ac=0\nhebes_ac: name=<r_ac>\n  index_root_heels=1\n"
            "  nrprm=1\n  rprm, map_rprm:\n  0  r  1  -2\n");
  // A nested child prints its own block in place.
  std::ostringstream top;
  e->heels[2].print_heels(top);
  EXPECT_NE(top.str().find("  flag_order,index_oder:\n    0  1  0\n    1  2  0\n    2  2  1\n"
                           "i_e=0, i1=0, i_hebes=0\n"),
            std::string::npos);
  EXPECT_NE(top.str().find("heels name=<rc_a>\n  level=1, level_max=0\n  index_root=2\n"
                           "  n_ttl_elements=2\n  nrprm=2\n  rprm, map_rprm:\n"
                           "    0  rv  2000  -1\n    1  cv  1e-06  1\n"),
            std::string::npos);
}

// ------------------------------------------------------------ inline libraries

// A library of one entry e1 (main nodes a b, a c_test C1) changed by change.
std::string one(const std::function<void(entry_text&)>& change) {
  entry_text t;
  change(t);
  return t.text();
}

libs load_text(const run_folder& rf, const std::string& text) {
  rf.write(".tvlaux/ebes.aux", ebes_fixture());
  rf.write(".tvlaux/ebac.aux", ebac_fixture());
  rf.write(".tvlaux/eels.aux", text);
  return load(true);
}

std::string many_rparms(int n) {
  std::string s = "rparms:";
  for (int k = 0; k < n; k++) s += " p" + std::to_string(k) + " " + std::to_string(k);
  return s;
}

TEST(HeelsInline, ANameAtAValuePositionIsNotGiven) {
  // The node "c" makes the word c stand at an even position of the ebe
  // statement, where it is a value, not the parameter c.
  run_folder rf;
  libs l = load_text(rf, one([](entry_text& t) {
                       t.mainnodes = "mainnodes: c b";
                       t.rparms = "rparms: c 5";
                       t.body = "ebe type=c_test name=C1 p=c n=b";
                     }));
  EXPECT_EQ(maps(l.eels->heels[0].hebes[0]), (std::vector<int>{-1}));
  expect_values(values(l.eels->heels[0].hebes[0]), {1e-6});
}

TEST(HeelsInline, ThreeHundredGivenParametersAreAccepted) {
  run_folder rf;
  libs l = load_text(rf, one([](entry_text& t) { t.rparms = many_rparms(300); }));
  EXPECT_EQ(l.eels->heels[0].nrprm, 300);
  EXPECT_EQ(l.eels->heels_ac[0].nrprm, 300);
  EXPECT_DOUBLE_EQ(l.eels->heels[0].rprm[299], 299.0);
}

// An entry's name and its parameters' names are kept whole in both trees,
// as long as the library's lines give them.
TEST(HeelsInline, LongNamesAreKeptWhole) {
  for (size_t n : {size_t{50}, size_t{80}, size_t{100}}) {
    SCOPED_TRACE(n);
    const std::string name(n, 'e'), prm(n, 'n');
    run_folder rf;
    libs l = load_text(rf, one([&](entry_text& t) {
                         t.name = name;
                         t.rparms = "rparms: " + prm + " 1";
                       }));
    EXPECT_EQ(l.eels->heels[0].name, name);
    EXPECT_EQ(l.eels->heels_ac[0].name, name);
    ASSERT_EQ(l.eels->heels[0].nrprm, 1);
    EXPECT_EQ(std::string(l.eels->heels[0].rprm_name[0]), prm);
    EXPECT_EQ(std::string(l.eels->heels_ac[0].rprm_name[0]), prm);
  }
}

TEST(HeelsInline, EmptyLibraryHasNoRoots) {
  run_folder rf;
  libs l = load_text(rf, "");
  EXPECT_EQ(l.eels->n, 0);
  EXPECT_NE(l.eels->heels, nullptr);
  EXPECT_EQ(l.eels->any_compute_rparms_ac, 0);
}

struct tree_failure {
  const char* what;
  std::function<void()> run;  // in a run folder with the two template libraries
  std::string report;
};

class HeelsFailures : public ::testing::TestWithParam<tree_failure> {};

TEST_P(HeelsFailures, ExactReportAndStatus1) {
  const tree_failure& c = GetParam();
  run_folder rf;
  rf.write(".tvlaux/ebes.aux", ebes_fixture());
  rf.write(".tvlaux/ebac.aux", ebac_fixture());
  rf.write(".tvlaux/eels.aux", eels_fixture("eels_ac_nested.aux"));
  const fatal_result r = run_fatal(c.run);
  EXPECT_EQ(r.exit_status, 1) << c.what;
  EXPECT_EQ(r.output, c.report) << c.what;
}

void load_library(const std::string& text) {
  std::ofstream(".tvlaux/eels.aux") << text;
  load(true);
}

const tree_failure tree_cases[] = {
    {"301 given real parameters",
     [] { load_library(one([](entry_text& t) { t.rparms = many_rparms(301); })); },
     "form_heels: n_trprm = 301 is too large.\n  Halting...\n"},
    {"find_heels of no entry",
     [] {
       libs l = load(true);
       int index = 0;
       l.eels->find_heels("nope", index);
     },
     "find_heels: name of heels not found. Name is <nope>\n"},
    {"find_heels_ac of no entry",
     [] {
       libs l = load(true);
       int index = 0;
       l.eels->find_heels_ac("nope", index);
     },
     "find_heels_ac: name of heels_ac not found. Name is <nope>\n"},
    {"find_heels_fixed past its count",
     [] {
       libs l = load(true);
       int index = 0;
       l.eels->heels[0].find_heels_fixed(l.eels->heels, "src_a", 2, index);
     },
     "find_heels_fixed: name of heels not found. Name is <src_a>\n"},
    {"find_heels_ac_fixed with count 1",
     [] {
       libs l = load(true);
       int index = 0;
       l.eels->heels_ac[0].find_heels_ac_fixed(l.eels->heels_ac, "rc_a", 1, index);
     },
     "find_heels_ac_fixed: name of heels_ac not found. Name is <rc_a>\n"},
};

INSTANTIATE_TEST_SUITE_P(Trees, HeelsFailures, ::testing::ValuesIn(tree_cases), name_from_what());

}  // namespace

}  // namespace heels_test_file
