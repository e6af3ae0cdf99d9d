// gmem.dat: the gmmodel statements' models with their values under the
// names of their gme entries, over the gme fixture of the library tests.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "../statements/stmt_test_util.h"
#include "circuit_file.h"
#include "dumps.h"
#include "dumps_test_util.h"
#include "gmem_class.h"
#include "gmes_class.h"
#include "gprm_class.h"

namespace gmem_dump_test_file {

namespace {

using namespace dumps_test;
using stmt_test::circuit;
using stmt_test::kCct;

std::string lines(std::initializer_list<const char*> l) {
  std::string s;
  for (const char* x : l) s += std::string(x) + "\n";
  return s;
}

// gmem.dat of the given circuit block, over the gme library of the library
// tests: cell (every kind of parameter), top (integer and real ones only)
// and empty (none).
std::string gmem_dump(const std::string& globals, const std::string& block) {
  run_folder rf;
  const std::string t = "tests/templates/fixtures/", c = "tests/celib/fixtures/";
  for (const char* k : {"xbes", "xbac", "xels"}) rf.write(std::string(".tvlaux/") + k + ".aux", "");
  rf.write(".tvlaux/ebes.aux", source_file(t + "ebes_basic.aux"));
  rf.write(".tvlaux/ebac.aux", source_file(t + "ebac_basic.aux"));
  rf.write(".tvlaux/gbes.aux", source_file(c + "gels_gbes.aux"));
  rf.write(".tvlaux/gbac.aux", source_file(c + "gels_gbac.aux"));
  rf.write(".tvlaux/dbes.aux", source_file(c + "dels_dbes.aux"));
  rf.write(".tvlaux/eels.aux", source_file(c + "gmes_eels.aux"));
  rf.write(".tvlaux/gels.aux", source_file(c + "gmes_gels.aux"));
  rf.write(".tvlaux/dels.aux", source_file(c + "gmes_dels.aux"));
  rf.write(".tvlaux/gmes.aux", source_file(c + "gmes_basic.aux"));
  rf.write(kCct, circuit(globals, block));
  quiet q;
  stmt_test::elibs e;
  stmt_test::gdx_libs g;
  gmes_class m(g.dels.get(), e.eels.get(), g.gels.get());
  circuit_file cf(kCct);
  gprm_class gprm(cf);
  gmem_class gm(cf, gprm, m);
  write_gmem(&gm, &m, "gmem.dat");
  return file_text("gmem.dat");
}

}  // namespace

TEST(GmemDump, ModelsWithTheirEntrysNamesAndDefaults) {
  // m1 sets cell's integer, a real (through a global), an analog start-up
  // and a digital initial-guess value; the others keep cell's defaults
  // (gi 5, sd 1, gd 0, gr 3.5, the unnamed real 1, sa 0.1, ga 0.2). top has
  // only an integer and a real parameter; empty has none, so no section.
  const std::string text = gmem_dump("greal gx=2.5\n",
                                     "gmmodel name m1 type cell gi 11 gr gx sa 0.3 gd 1\n"
                                     "gmmodel name m2 type empty\n"
                                     "gmmodel name m3 type top tr 4e-3\n");
  EXPECT_EQ(text, lines({"n = 3",
                         "i_gmem = 0 name = m1",
                         "i_gmes = 0",
                         "iprm:",
                         " j = 0, name = gi,  value = 11",
                         "svd:",
                         " j = 0, name = sd,  value = 1",
                         "igd:",
                         " j = 0, name = gd,  value = 1",
                         "rprm:",
                         " j = 0, name = gr,  value = 2.5",
                         " j = 1, name = 10,  value = 1",
                         "sva:",
                         " j = 0, name = sa,  value = 0.3",
                         "iga:",
                         " j = 0, name = ga,  value = 0.2",
                         "i_gmem = 1 name = m2",
                         "i_gmes = 2",
                         "i_gmem = 2 name = m3",
                         "i_gmes = 1",
                         "iprm:",
                         " j = 0, name = ti,  value = 8",
                         "rprm:",
                         " j = 0, name = tr,  value = 0.004"}));
}

TEST(GmemDump, NoModels) {
  EXPECT_EQ(gmem_dump("", ""), "n = 0\n");
}

}  // namespace gmem_dump_test_file
