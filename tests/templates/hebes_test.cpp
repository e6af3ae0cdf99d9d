// Template parameter records: sizing, storing and printing.
#include <gtest/gtest.h>

#include <sstream>

#include "fatal.h"
#include "hebes_class.h"

namespace hebes_test_file {

namespace {

// allocate_1 has to come first, since it sets nrprm, the bound that add_rprm checks its index
// against. Row 2 is stored twice and still prints -1, so storing a parameter leaves its mapping
// code alone; row 1 prints -2 because the test sets that code by hand.
TEST(Hebes, AllocateStoreAndPrint) {
  hebes_class h;
  h.allocate_1(3, 4);
  for (int i = 0; i < 3; i++) EXPECT_EQ(h.map_rprm[i], -1);
  std::snprintf(h.name, sizeof(h.name), "%s", "res");
  h.add_rprm(0, "r", 1.0);
  h.add_rprm(1, "tc1", 0.5);
  h.add_rprm(2, "x", 7.0);
  h.add_rprm(2, "tc2", 2e-3);  // a second store keeps the later name and value
  h.map_rprm[1] = -2;
  std::ostringstream os;
  h.print_hebes(os);
  EXPECT_EQ(os.str(),
            "hebes: name=<res>\n  index_root_heels=4\n  nrprm=3\n  rprm, map_rprm:\n"
            "  0  r  1  -1\n  1  tc1  0.5  -2\n  2  tc2  0.002  -1\n");

  // Re-sizing sets the mapping codes back to -1.
  h.allocate_1(3, -1);
  EXPECT_EQ(h.map_rprm[1], -1);
}

// With no parameters the printout stops after the heading of the table, with no rows below it.
TEST(Hebes, RecordWithoutParametersAndTheAcTwin) {
  hebes_ac_class h;
  h.allocate_1(0, -1);
  std::snprintf(h.name, sizeof(h.name), "%s", "l_ac");
  std::ostringstream os;
  h.print_hebes_ac(os);
  EXPECT_EQ(os.str(),
            "hebes_ac: name=<l_ac>\n  index_root_heels=-1\n  nrprm=0\n  rprm, map_rprm:\n");

  // Valid indices run from 0 to nrprm - 1, so with nrprm=0 even index 0 halts.
  fatal_result r = run_fatal([&] { h.add_rprm(0, "l", 1.0); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output,
            "hebes_ac_class::add_rprm: parameter index out of range. i=0, nrprm=0\n  Halting...\n");
}

}  // namespace

}  // namespace hebes_test_file
