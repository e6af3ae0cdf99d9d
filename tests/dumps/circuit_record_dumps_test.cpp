// The dumps of the records that the circuit statements build: glbl.dat,
// the named-model dumps and ov.dat, over circuit files written into a
// temporary run folder.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "../statements/stmt_test_util.h"
#include "cem_classes.h"
#include "circuit_file.h"
#include "dumps.h"
#include "dumps_test_util.h"
#include "gprm_class.h"
#include "ov_class.h"

namespace circuit_record_dumps_test_file {

namespace {

using namespace dumps_test;
using stmt_test::circuit;
using stmt_test::kCct;

std::string lines(std::initializer_list<const char*> l) {
  std::string s;
  for (const char* x : l) s += std::string(x) + "\n";
  return s;
}

std::string glbl_of(const std::string& globals) {
  run_folder rf;
  rf.write(kCct, circuit(globals, ""));
  circuit_file cf(kCct);
  gprm_class g(cf);
  write_gprm(&g, "glbl.dat");
  return file_text("glbl.dat");
}

TEST(CircuitRecordDumps, GlobalParameters) {
  // Without global parameters: the six lines of the empty form.
  EXPECT_EQ(glbl_of(""), lines({"r_n = 0", "rprm_n_expr = 0", "rprm_l_expr = int_F", "",
                                "rprm_l_1:", "rprm_dep"}));
  // Every kind, a constant, an operation on a parameter and a literal, and a
  // function of a literal.
  EXPECT_EQ(glbl_of("ginteger n=3\ngstring f=data.txt\ngreal a=2 b=$((a)*(3)) s=$(sin(0.5))\n"),
            lines({"i_n = 1",
                   "i = 0, name = n, value = 3",
                   "",
                   "s_n = 1",
                   "i = 0, name = f, value = data.txt",
                   "",
                   "r_n = 3",
                   "rprm_n_expr = 2",
                   "rprm_l_expr = int_T",
                   "",
                   "i = 0, name = a",
                   "i = 0, type = constant, value = 2",
                   "",
                   "i = 1, name = b",
                   "n_arg = 2",
                   "type = mult",
                   "flag_arg1 = 2",
                   "indx_arg1 = 0",
                   "flag_arg2 = 1",
                   "val_arg2 = 3",
                   "",
                   "i = 2, name = s",
                   "n_arg = 1",
                   "type = sin",
                   "flag_arg1 = 1",
                   "val_arg1 = 0.5",
                   "",
                   "rprm_l_1:",
                   "0 0 1",
                   "0 1 1",
                   "",
                   "1 1 1",
                   "",
                   "2 2 1",
                   "",
                   "rprm_dep",
                   "i = 0, pntr = 0, rprm_dep =0",
                   "i = 0, pntr = 1, rprm_dep =1",
                   "",
                   "i = 1, pntr = 2, rprm_dep =1",
                   "",
                   "i = 2, pntr = 3, rprm_dep =2",
                   ""}));
}

TEST(CircuitRecordDumps, ElectricalModels) {
  run_folder rf;
  stmt_test::write_libraries(rf);
  rf.write(kCct, circuit("", "emodel name m1 type rc r 2k\nemodel name mv type vs v 7\n"));
  circuit_file cf(kCct);
  gprm_class g(cf);
  stmt_test::elibs l;
  ecem_class m(cf, g, *l.eels);
  write_ecem(&m, l.eels.get(), "ecem.dat");
  // The rc entry has every kind; vs has neither start-up nor initial-guess
  // parameters, so those headings are left out.
  EXPECT_EQ(
      file_text("ecem.dat"),
      lines({"n = 2", "i_ecem = 0 name = m1", "i_eels = 0", "iprm:", " j = 0, name = k,  value = 2",
             "rprm:", " j = 0, name = r,  value = 2000", " j = 1, name = c,  value = 1e-06",
             "sv:", " j = 0, name = v0,  value = 0", "ig:", " j = 0, name = i0,  value = 0.5",
             "i_ecem = 1 name = mv", "i_eels = 1", "iprm:", " j = 0, name = mode,  value = 1",
             "rprm:", " j = 0, name = v,  value = 7"}));
}

TEST(CircuitRecordDumps, ControlDigitalAndXModels) {
  run_folder rf;
  stmt_test::write_libraries(rf);
  rf.write(kCct, circuit("greal gr=4.7k\n",
                         "gmodel name g0 type amp\n"
                         "xmodel name x0 type sum2 y0e gr\n"));
  circuit_file cf(kCct);
  gprm_class g(cf);
  stmt_test::gdx_libs l;
  gcem_class gm(cf, g, *l.gels);
  dcem_class dm(cf, g, *l.dels);
  xcem_class xm(cf, g, *l.xels);
  write_gcem(&gm, l.gels.get(), "gcem.dat");
  write_dcem(&dm, l.dels.get(), "dcem.dat");
  write_xcem(&xm, l.xels.get(), "xcem.dat");
  EXPECT_EQ(file_text("dcem.dat"), "n = 0\n");
  // An x model has no start-up section; its initial values stand under ig:.
  EXPECT_EQ(file_text("xcem.dat"),
            lines({"n = 1", "i_xcem = 0 name = x0", "i_xels = 0", "iprm:",
                   " j = 0, name = nn,  value = 3", "rprm:", " j = 0, name = kk,  value = 4",
                   " j = 1, name = gg,  value = 5", "ig:", " j = 0, name = y0e,  value = 4700"}));
  // amp has no initial-guess parameters: no "ig:" heading.
  EXPECT_EQ(file_text("gcem.dat"),
            lines({"n = 1", "i_gcem = 0 name = g0", "i_gels = 0", "iprm:",
                   " j = 0, name = n1,  value = 7", "rprm:", " j = 0, name = gain,  value = 4",
                   " j = 1, name = off,  value = 1", "sv:", " j = 0, name = s_e,  value = 1.5"}));
}

TEST(CircuitRecordDumps, OutputVariables) {
  run_folder rf;
  rf.write(kCct, circuit("", "outvar: iload=cur_of_rload vx=nodev_of_n1\n"));
  circuit_file cf(kCct);
  gprm_class g(cf);
  ov_class ov(cf, g);
  // The second one as an element statement would have bound it.
  ov.ov[1] = 4;
  ov.flag[1] = 73;
  write_ov(&ov, "ov.dat");
  EXPECT_EQ(file_text("ov.dat"),
            lines({"ov->n = 2", "i = 0, name = iload, ovl = cur, ovr = rload, ov = 0, flag = 0",
                   "i = 1, name = vx, ovl = nodev, ovr = n1, ov = 4, flag = 73"}));
}

}  // namespace

}  // namespace circuit_record_dumps_test_file
