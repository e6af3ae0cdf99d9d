// The electrical templates' dispatch map, filled from the fixture library
// and its name list.
#include <gtest/gtest.h>

#include <string>

#include "flags_class.h"
#include "name_lists.h"
#include "template_test_util.h"

namespace dispatch_map_test_file {

namespace {

const int EBE_LIST = 4;  // position of the ebe list among the ten

TEST(DispatchMap, TemplatesMapToTheirListPositions) {
  run_folder rf;
  rf.write(".tvlaux/ebes.aux", fixture("ebes_basic.aux"));
  rf.write(".tvlaux/ebe_all.lst", fixture("ebe_all.lst"));
  auto e = load<ebes_class>();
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
  auto e = load<ebes_class>();
  flags_class fl;
  EXPECT_TRUE(halts_with(
      run_fatal([&] { fill_dispatch_map(&fl, EBE_LIST, e->ebe_names, e->ebe_names_offs, e->n); }),
      "make_chrarray_5: in file .tvlaux/ebe_all.lst,\n  vsrc_test is not found.\n"
      "  Halting...\n"));
}

}  // namespace

}  // namespace dispatch_map_test_file
