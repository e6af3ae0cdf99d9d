// The AC control and x-block dependency maps on hand-filled instances of
// fixture AC templates: the codes and numbers they write, the dump, and the
// report on a code they do not know.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "enum1.h"
#include "fatal.h"
#include "gbac_class.h"
#include "gbau_class.h"
#include "sysmat_fixture.h"
#include "xbac_class.h"
#include "xbau_class.h"

namespace sysmat_ac_test_file {

namespace {

using namespace sysmat_test;

std::string source(const std::string& rel) {
  std::ifstream in(std::string(TORVEL_SOURCE_DIR) + "/" + rel);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// One instance of template 0 with the given variables and first auxiliary.
template <typename L, typename U>
void one_instance(const L& lib, U& u, std::vector<int>& i_tmpl, std::vector<int> vars, int aux0) {
  u.n = 1;
  i_tmpl = {0};
  u.vr = {vars};
  u.ip_aux1d = {aux0, aux0 + 1};
  u.var_kind.assign(1, {});
  u.var_index.assign(1, {});
  for (int k = 0; k < lib.n_func[0]; k++) {
    const size_t len = static_cast<size_t>(lib.n_fvar[lib.func_base[0] + k]);
    u.var_kind[0].emplace_back(len, 0);
    u.var_index[0].emplace_back(len, 0);
  }
}

TEST(SysmatAc, ControlAndXBlockMaps) {
  sysmat_run run("gbce xbce");
  run.rf.write(".tvlaux/gbac.aux", source("tests/celib/fixtures/gels_gbac.aux"));
  run.rf.write(".tvlaux/xbac.aux", source("tests/templates/fixtures/xbac_basic.aux"));
  gbac_class gbac(F, &run.c);
  xbac_class xbac(F, &run.c);
  gbau_class gbau;
  xbau_class xbau;
  one_instance(gbac, gbau, gbau.i_gbac, {4, 7}, 0);  // lin_ac: f_v v u
  one_instance(xbac, xbau, xbau.i_xbac, {2, 5}, 3);  // lpf_ac: f_y x y a, f_a a x
  run.mat.gbau_mat_1(&gbac, &gbau, run.cf.get());
  run.mat.xbau_mat_1(&xbac, &xbau, run.cf.get());
  EXPECT_EQ(gbau.var_kind[0][0], (std::vector<int>{IGL_VR_AC, IGL_VR_AC}));
  EXPECT_EQ(gbau.var_index[0][0], (std::vector<int>{7, 4}));
  EXPECT_EQ(xbau.var_kind[0][0], (std::vector<int>{IGL_XVR_AC, IGL_XVR_AC, IGL_XAUX_AC}));
  EXPECT_EQ(xbau.var_index[0][0], (std::vector<int>{2, 5, 3}));
  EXPECT_EQ(run.rf.read("gbce_c.dat"),
            "i_gbau = 0, i_gbac = 0\n    0    0  36    7\n"
            "    0    1  36    4\n");
  EXPECT_EQ(run.rf.read("xbce_c.dat").rfind("i_xbau = 0, i_xbac = 0\n    0    0  78    2\n", 0),
            0u);

  struct row {
    std::function<void()> fn;
    const char* report;
  };
  const row rows[] = {
      {[&] {
         gbac.var_flag[gbac.fvar_start[0][0]] = 34;
         run.mat.gbau_mat_1(&gbac, &gbau, run.cf.get());
       },
       "gbau_class::mat_1: var_flag not identified.\n   var_flag = 34\n   Halting...\n"},
      {[&] {
         xbac.var_flag[xbac.fvar_start[0][1]] = 36;
         run.mat.xbau_mat_1(&xbac, &xbau, run.cf.get());
       },
       "xbau_class::mat_1: var_flag not identified.\n   var_flag = 36\n   Halting...\n"}};
  for (const row& r : rows) {
    const fatal_result f = run_fatal(r.fn);
    EXPECT_EQ(f.exit_status, 1);
    EXPECT_EQ(f.output, r.report);
  }
}

}  // namespace

}  // namespace sysmat_ac_test_file
