// The two listings of a circuit's state: the electrical, control and
// digital sections of the solution file and then the absolute event
// times, each value with its index (two blanks and the value in 13 or 4
// characters in the file, one blank on the console).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbeu_class.h"
#include "ebeu_class.h"
#include "flags_class.h"
#include "gbeu_class.h"
#include "run_folder.h"
#include "solution_file.h"

namespace solution_listing_test_file {

namespace {

struct state {
  ebeu_class e;
  dbeu_class d;
  gbeu_class g;
  flags_class f;
  state() {
    e.val_nd = {0.0, 1.5};
    e.cur_nd = {-2.0};
    g.val_vr = {0.25};
    d.n = 2;
    d.val_nd = {1, 0};
    d.state = {3, 0};
    d.stable = {0, 1};
    d.tschdl_abs = {1.25, 0.5};
    d.tschdl_rel = {0.0, 0.0};
    f.t_end = 1.0;
  }
};

const char* const kLabelsAfterControl =
    "gbeu->aux1d:\n"
    "dbeu->val_nd:\n";

TEST(SolutionListing, TheFileListsEachValueWithItsIndex) {
  run_folder rf;
  state s;
  const std::string path = rf.path() + "/list.dat";
  write_solution_file(&s.e, &s.d, &s.g, &s.f, path.c_str());
  EXPECT_EQ(rf.read("list.dat"),
            "ebeu->val_nd:\n"
            "0              0\n"
            "1            1.5\n"
            "ebeu->cur_nd:\n"
            "0             -2\n"
            "ebeu->aux1d:\n"
            "ebeu->auxs1d:\n"
            "ebeu->locv1d:\n"
            "gbeu->val_vr:\n"
            "0           0.25\n" +
                std::string(kLabelsAfterControl) +
                "0     1\n"
                "1     0\n"
                "dbeu->state:\n"
                "0     3\n"
                "1     0\n"
                "dbeu->stable:\n"
                "0     0\n"
                "1     1\n"
                "dbeu->tschdl_abs:\n"
                "0           1.25\n"
                "1            0.5\n");
  // The relative event times are computed though not listed.
  EXPECT_EQ(s.d.tschdl_rel, (std::vector<double>{0.25, 0.0}));
}

TEST(SolutionListing, TheConsoleListsEachValueWithItsIndex) {
  state s;
  testing::internal::CaptureStdout();
  write_solution_console(&s.e, &s.d, &s.g, &s.f);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "ebeu->val_nd:\n0 0\n1 1.5\nebeu->cur_nd:\n0 -2\nebeu->aux1d:\nebeu->auxs1d:\n"
            "ebeu->locv1d:\ngbeu->val_vr:\n0 0.25\n" +
                std::string(kLabelsAfterControl) +
                "0 1\n1 0\ndbeu->state:\n0 3\n1 0\ndbeu->stable:\n0 0\n1 1\n"
                "dbeu->tschdl_abs:\n0 1.25\n1 0.5\n");
  EXPECT_EQ(s.d.tschdl_rel, (std::vector<double>{0.25, 0.0}));
}

}  // namespace

}  // namespace solution_listing_test_file
