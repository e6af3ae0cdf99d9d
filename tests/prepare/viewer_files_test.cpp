// The files torvel-prepare leaves for the plot viewer: NAME.tvproj and a
// copy of the circuit as NAME.in in the run folder, which the viewer opens
// as its output directory. A copy an earlier preparation wrote follows the
// circuit; the circuit itself and a NAME.in or NAME.tvproj of the user's
// stay as they are.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "prepare_test_util.h"
#include "run_folder.h"

namespace fs = std::filesystem;

namespace viewer_files_test_file {

namespace {

class PrepareViewerFiles : public ::testing::Test {
 protected:
  run_folder rf;
  std::string master = copy_master(rf.path());
  std::string dir = rf.path();
  const std::string circuit = circuit_of({"eelement type=lone_d name=D1 a=1 b=0"});

  fatal_result prepare(const std::vector<std::string>& args) {
    return run_prepare(dir, args, master);
  }
  bool says(const fatal_result& r, const std::string& line) {
    return r.output.find(line + "\n") != std::string::npos;
  }
};

TEST_F(PrepareViewerFiles, ASeparateRunFolderGetsTheProjectAndACopyThatFollowsTheCircuit) {
  rf.write("in/buck.in", circuit);
  fatal_result r = prepare({"in/buck.in", "run"});
  ASSERT_EQ(r.exit_status, 0) << r.output;
  EXPECT_EQ(read_text(dir + "/run/buck.in"), circuit);
  EXPECT_TRUE(fs::is_regular_file(dir + "/run/buck.tvproj"));
  EXPECT_TRUE(says(r, "torvel-prepare: wrote run/buck.in")) << r.output;
  EXPECT_TRUE(says(r, "torvel-prepare: wrote run/buck.tvproj")) << r.output;

  // Into the existing folder again, after an edit: the copy follows, the
  // project (whatever it holds) stays.
  const std::string edited = circuit + "# edited\n";
  rf.write("in/buck.in", edited);
  rf.write("run/buck.tvproj", "mine\n");
  r = prepare({"in/buck.in", "run"});
  ASSERT_EQ(r.exit_status, 0) << r.output;
  EXPECT_EQ(read_text(dir + "/run/buck.in"), edited);
  EXPECT_EQ(read_text(dir + "/run/buck.tvproj"), "mine\n");
  EXPECT_TRUE(says(r, "torvel-prepare: wrote run/buck.in")) << r.output;
  EXPECT_FALSE(says(r, "torvel-prepare: wrote run/buck.tvproj")) << r.output;
  for (const auto& e : fs::directory_iterator(dir + "/run"))
    EXPECT_EQ(e.path().filename().string().find(".tvlprep"), std::string::npos) << e.path();
}

TEST_F(PrepareViewerFiles, TheCircuitsOwnFolderAndAUsersFileStay) {
  // The run folder is the circuit's folder: the circuit is the viewer's
  // NAME.in already; only the project is added.
  rf.write("job/boost.cir", circuit);
  fatal_result r = prepare({"job/boost.cir"});
  ASSERT_EQ(r.exit_status, 0) << r.output;
  EXPECT_EQ(read_text(dir + "/job/boost.in"), circuit);  // NAME from NAME.cir
  rf.write("job/rc.in", circuit);
  r = prepare({"job/rc.in"});
  ASSERT_EQ(r.exit_status, 0) << r.output;
  EXPECT_EQ(read_text(dir + "/job/rc.in"), circuit);
  EXPECT_FALSE(says(r, "torvel-prepare: wrote job/rc.in")) << r.output;
  EXPECT_TRUE(says(r, "torvel-prepare: wrote job/rc.tvproj")) << r.output;

  // A NAME.in of the user's with other text, in a run folder prepared
  // before from another circuit: kept, and said so.
  rf.write("other/rc.in", "the user's own notes\n");
  r = prepare({"job/rc.in", "other"});
  ASSERT_EQ(r.exit_status, 0) << r.output;
  EXPECT_EQ(read_text(dir + "/other/rc.in"), "the user's own notes\n");
  EXPECT_TRUE(says(r,
                   "torvel-prepare: kept other/rc.in (not a copy of this circuit; the plot "
                   "viewer reads its output blocks)"))
      << r.output;
  EXPECT_TRUE(fs::is_regular_file(dir + "/other/rc.tvproj"));
}

}  // namespace

}  // namespace viewer_files_test_file
