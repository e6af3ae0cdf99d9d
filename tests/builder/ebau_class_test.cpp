// The AC electrical expansion on fixture circuits: its own node numbering,
// the DC twins, AC output bindings, independent nodes and branches of the
// AC parts, and its reports.
#include "ebau_class.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder_test_util.h"
#include "ebeu_class.h"
#include "enum1.h"
#include "fatal.h"

namespace ebau_class_test_file {

namespace {

using namespace builder_test;

// Both electrical expansions of the circuit in the working directory.
struct expanded_ac {
  electrical_run run;
  ebeu_class ebeu;
  ebau_class ebau;
  std::vector<int> to_ebeu, last_ebeu, to_ebau, last_ebau;

  explicit expanded_ac(std::vector<std::string> nodes) : run(std::move(nodes)) {
    const size_t n_nd = run.nd.v.size(), n_el = static_cast<size_t>(run.eelu.n);
    to_ebeu.assign(n_nd, 0);
    to_ebau.assign(n_nd, 0);
    last_ebeu.assign(n_el, -1);
    last_ebau.assign(n_el, -1);
    ebeu.set_values_1(run.nd.n(), run.nd.n(), run.libs.ebes.get(), run.libs.eels.get(), &run.eelu,
                      to_ebeu.data(), last_ebeu.data(), &run.ov);
  }
  void expand() {
    ebau.set_values_1(run.nd.n(), run.nd.n(), run.libs.ebac.get(), run.libs.eels.get(), &run.eelu,
                      to_ebau.data(), last_ebau.data(), &run.ov);
  }
  // The AC binding of output v (kind, index), which the AC expansion writes.
  std::vector<int> ov_of(int v) const {
    return {run.ov.flag_ac[static_cast<size_t>(v)], run.ov.ov_ac[static_cast<size_t>(v)]};
  }
};

TEST(EbauClass, AcPartsTwinsAndBindings) {
  run_folder rf;
  write_circuit(rf,
                "eelement type=cap name=C0 p=a n=b\n"
                "eelement type=rca name=X1 a=a b=b rv=3k\n"
                "eelement type=rac name=R1 p=b n=c\n"
                "eelement type=acb name=V1 p=c n=a xa=b jb=R1 cv=c2\n"
                "outvar: o1 vm_of_X1 o2 ir_of_X1 o3 iv_of_V1\n");
  expanded_ac x({"a", "b", "c"});
  x.expand();
  const ebau_class& b = x.ebau;
  ASSERT_EQ(b.n, 4);
  // cap has no AC part: no AC instance, equal first-instance entries.
  EXPECT_EQ(x.run.eelu.ip_ebau, (std::vector<int>{0, 0, 2, 3, 4}));
  EXPECT_EQ(x.last_ebau, (std::vector<int>{-1, 1, 2, 3}));
  EXPECT_EQ(b.i_eelu, (std::vector<int>{1, 1, 2, 3}));
  EXPECT_EQ(b.n_nd, 4);
  EXPECT_EQ(b.nd1d, (std::vector<int>{0, 1, 1, 2, 2, 3, 3, 0}));
  EXPECT_EQ(b.ebau_to_eelu, (std::vector<int>{0, -1, 1, 2}));
  EXPECT_EQ(x.to_ebau, (std::vector<int>{0, 2, 3}));
  // X1's second AC element takes its first DC element (ebeu 1); the others
  // are tied to none.
  EXPECT_EQ(b.index_ebeu, (std::vector<int>{-1, 1, -1, -1}));
  EXPECT_EQ(b.rprm[0].to_vector(), std::vector<double>{3000.0});
  EXPECT_EQ(b.map_rprm[0].to_vector(), std::vector<int>{0});
  EXPECT_EQ(b.map_rprm[1].to_vector(), std::vector<int>{-1});
  // V1: its AC independent node b, its branch R1's only AC instance.
  EXPECT_EQ(b.in1d, std::vector<int>{2});
  EXPECT_EQ(b.ib1d, std::vector<int>{2});
  EXPECT_EQ(b.vr1d, std::vector<int>{1});
  EXPECT_EQ(b.ip_aux1d, (std::vector<int>{0, 0, 0, 0, 1}));
  EXPECT_EQ(x.ov_of(0), (std::vector<int>{IGL_NV_AC, 1}));
  EXPECT_EQ(x.ov_of(1), (std::vector<int>{IGL_NDCUR_AC, 1}));
  EXPECT_EQ(x.ov_of(2), (std::vector<int>{IGL_EAUX_AC, 0}));
  EXPECT_EQ(b.val_nd.size(), 4u);
  EXPECT_EQ(b.var_index[3].size(), 4u);
}

TEST(EbauClass, BranchThroughTwoAcElementsHalts) {
  run_folder rf;
  write_circuit(rf,
                "eelement type=rca name=X1 a=a b=b\n"
                "eelement type=acb name=V1 p=b n=a xa=b jb=X1 cv=c2\n");
  fatal_result r = run_fatal([] {
    expanded_ac x({"a", "b"});
    x.expand();
  });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output,
            "ebau_class:set_values_1\n  ind. branch must have a single ebe (ac).\n  Halting..\n");
}

TEST(EbauClass, NoAcPartsGiveAnEmptyRecord) {
  run_folder rf;
  write_circuit(rf, "eelement type=cap name=C0 p=a n=b\n");
  expanded_ac x({"a", "b"});
  x.expand();
  EXPECT_EQ(x.ebau.n, 0);
  EXPECT_EQ(x.ebau.n_nd, 0);
  EXPECT_EQ(x.ebau.ip_nd1d, std::vector<int>{0});
  EXPECT_EQ(x.to_ebau, (std::vector<int>{-1, -1}));
}

}  // namespace

}  // namespace ebau_class_test_file
