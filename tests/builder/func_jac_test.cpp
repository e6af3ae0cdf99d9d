// Function and Jacobian sizing of the instance classes: function offsets,
// the run-wide numbering of dependency entries, empty records, and the
// report of a dependency kind the class does not accept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder_test_util.h"
#include "ebau_class.h"
#include "ebeu_class.h"
#include "fatal.h"
#include "gbau_class.h"
#include "gbeu_class.h"
#include "xbau_class.h"
#include "xbeu_class.h"

namespace func_jac_test_file {

namespace {

using namespace builder_test;

// Builds the electrical records of the circuit in the working directory and expands them in the
// constructor, which leaves sizing to the test: func_jac_1 works on the instances that
// set_values_1 lays out. The circuit must therefore be written before an object is made.
struct electrical {
  electrical_run run;
  ebeu_class ebeu;
  std::vector<int> to, last;
  explicit electrical(std::vector<std::string> nodes) : run(std::move(nodes)) {
    to.assign(run.nd.v.size(), 0);
    // One slot per element; an element that expands to no instance keeps this -1.
    last.assign(static_cast<size_t>(run.eelu.n), -1);
    ebeu.set_values_1(run.nd.n(), run.nd.n(), run.libs.ebes.get(), run.libs.eels.get(), &run.eelu,
                      to.data(), last.data(), &run.ov);
  }
};

// Two instances of c_test (functions with 1, 1, 2 and 1 dependency entries)
// per div instance.
TEST(FuncJac, ConsecutiveRangesPerInstance) {
  run_folder rf;
  write_circuit(rf, "eelement type=div name=X1 p=a n=b\neelement type=div name=X2 p=b n=c\n");
  electrical e({"a", "b", "c"});
  e.ebeu.func_jac_1(e.run.libs.ebes.get());
  // Two div elements give four c_test instances of four functions each, so offsets step by 4 and
  // the closing entry equals the total of 16.
  EXPECT_EQ(e.ebeu.ip_f, (std::vector<int>{0, 4, 8, 12, 16}));
  EXPECT_EQ(e.ebeu.n_ttlf, 16);
  EXPECT_EQ(e.ebeu.f.size(), 16u);
  EXPECT_EQ(e.ebeu.f1d_hist2.size(), 16u);
  EXPECT_EQ(e.ebeu.n_ttlfvar, 20);
  // Entry numbers run on across instances: each takes 1+1+2+1 = 5, so instance 1 starts at 5 and
  // instance 3 at 15. Within a row the step from 2 to 4 is the third function's two entries.
  EXPECT_EQ(e.ebeu.ip_fvar[0].to_vector(), (std::vector<int>{0, 1, 2, 4}));
  EXPECT_EQ(e.ebeu.ip_fvar[1].to_vector(), (std::vector<int>{5, 6, 7, 9}));
  EXPECT_EQ(e.ebeu.ip_fvar[3].to_vector(), (std::vector<int>{15, 16, 17, 19}));
}

// A template without functions (the ground dummy) adds nothing.
TEST(FuncJac, TemplateWithoutFunctions) {
  run_folder rf;
  write_circuit(rf, "eelement type=gnd name=G1 c=a\neelement type=cap name=C1 p=a n=b\n");
  electrical e({"a", "b"});
  e.ebeu.func_jac_1(e.run.libs.ebes.get());
  // The ground dummy's range is empty, so its offset repeats and C1 starts at 0. Its row in
  // ip_fvar stays, though empty, which keeps rows indexed by instance.
  EXPECT_EQ(e.ebeu.ip_f, (std::vector<int>{0, 0, 4}));
  EXPECT_EQ(e.ebeu.ip_fvar[0].to_vector(), std::vector<int>{});
  EXPECT_EQ(e.ebeu.ip_fvar[1].to_vector(), (std::vector<int>{0, 1, 2, 4}));
}

// Only ebeu is expanded here, from an empty circuit; the other five classes are sized just as
// constructed.
TEST(FuncJac, NoInstancesInAnyClass) {
  run_folder rf;
  write_circuit(rf, "");
  gdx_run g({}, {});
  electrical e({});
  ebau_class ebau;
  gbeu_class gbeu;
  gbau_class gbau;
  xbeu_class xbeu;
  xbau_class xbau;
  e.ebeu.func_jac_1(e.run.libs.ebes.get());
  ebau.func_jac_1(e.run.libs.ebac.get());
  gbeu.func_jac_1(g.libs.gbes.get());
  gbau.func_jac_1(g.libs.gbac.get());
  xbeu.func_jac_1(g.libs.xbes.get());
  xbau.func_jac_1(g.libs.xbac.get());
  // Offsets hold one entry more than there are instances, so an empty record still has the leading
  // 0.
  for (const std::vector<int>* ip :
       {&e.ebeu.ip_f, &ebau.ip_f, &gbeu.ip_f, &gbau.ip_f, &xbeu.ip_fh, &xbau.ip_f})
    EXPECT_EQ(*ip, std::vector<int>{0});
  EXPECT_EQ(e.ebeu.n_ttlfvar + ebau.n_ttlfvar + gbeu.n_ttlfvar + gbau.n_ttlfvar + xbeu.n_ttlfhvar +
                xbau.n_ttlfvar,
            0);
  EXPECT_TRUE(e.ebeu.f.empty());
  EXPECT_TRUE(xbeu.fh.empty());
}

TEST(FuncJac, KindNotAcceptedHalts) {
  run_folder rf;
  write_circuit(rf, "gelement type=amp2 name=A1 in=v1 out=v2\n");
  fatal_result r = run_fatal([] {
    gdx_run g({"v1", "v2"}, {});
    gbeu_class gbeu;
    std::vector<int> to(2, 0);
    gbeu.set_values_1(2, 2, g.libs.gbes.get(), g.libs.gels.get(), &g.gelu, to.data(), &g.ov);
    // Changed after the expansion and before sizing, so that func_jac_1 is what meets the
    // electrical kind.
    g.libs.gbes->var_flag[g.libs.gbes->fvar_base[0]] = IGL_NV;
    gbeu.func_jac_1(g.libs.gbes.get());
  });
  EXPECT_EQ(r.exit_status, 1);
  // Other halts also exit with 1; the text shows which one was reached.
  EXPECT_EQ(r.output, "gbeu_class::func_jac_1: flag not identified.\n   Halting...\n");
}

}  // namespace

}  // namespace func_jac_test_file
