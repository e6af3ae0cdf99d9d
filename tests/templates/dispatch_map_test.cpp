// The electrical templates' dispatch map, filled from the fixture library
// and its name list.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "constants_class.h"
#include "ebes_class.h"
#include "fatal.h"
#include "flags_class.h"
#include "name_lists.h"
#include "run_folder.h"

namespace {

std::string fixture(const std::string& name) {
  std::ifstream in(std::string(TORVEL_SOURCE_DIR) + "/tests/templates/fixtures/" + name,
                   std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

const int EBE_LIST = 4;  // position of the ebe list among the ten

TEST(DispatchMap, TemplatesMapToTheirListPositions) {
  run_folder rf;
  rf.write(".tvlaux/ebes.aux", fixture("ebes_basic.aux"));
  rf.write(".tvlaux/ebe_all.lst", fixture("ebe_all.lst"));
  constants_class c;
  std::unique_ptr<ebes_class> e(new ebes_class(F, &c));
  flags_class fl;
  fill_dispatch_map(&fl, EBE_LIST, e->ebe_names, e->ebe_names_offs, e->n);
  // List: other, ground_dummy_1, (empty), vsrc_test, (separators), c_test.
  EXPECT_EQ(fl.map_global_ebe[0], 3);
  EXPECT_EQ(fl.map_global_ebe[1], 2);
  EXPECT_EQ(fl.map_global_ebe[2], 1);
}

TEST(DispatchMap, LibraryEntryMissingFromItsListHalts) {
  run_folder rf;
  rf.write(".tvlaux/ebes.aux", fixture("ebes_basic.aux"));
  rf.write(".tvlaux/ebe_all.lst", "c_test.ebe\nground_dummy_1.ebe\n");
  constants_class c;
  std::unique_ptr<ebes_class> e(new ebes_class(F, &c));
  flags_class fl;
  fatal_result r =
      run_fatal([&] { fill_dispatch_map(&fl, EBE_LIST, e->ebe_names, e->ebe_names_offs, e->n); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output,
            "make_chrarray_5: in file .tvlaux/ebe_all.lst,\n  vsrc_test is not found.\n"
            "  Halting...\n");
}

}  // namespace
