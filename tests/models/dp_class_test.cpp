// The block data store: construction, the slot frame shared by the file
// loaders, the three file formats and their failure reports, on hand-made
// template name lists and instance records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dp_class.h"
#include "fatal.h"
#include "run_folder.h"

namespace dp_class_test_file {

namespace {

// A template library's name list and an instance set of it, each instance
// with two integer parameters and one string parameter (its file name).
struct blocks {
  // Names run together with no separator; offs[t] and offs[t + 1] bound name t. "sum_2" then
  // "pwl_file" give offs 0, 5, 13, so offs holds one entry more than there are names and starts
  // with 0.
  std::string chars;
  std::vector<int> offs{0};
  // ip_iprm[i] and ip_sprm[i] are where instance i starts in iprm and in files. With two integers
  // each, instance 1 starts at iprm[2] but at files[1].
  std::vector<int> i_template, iprm, ip_iprm, ip_sprm;
  std::vector<std::string> files;
  // Pointers into the strings of files. Adding an instance can move those strings, so inst()
  // rebuilds this list on each call.
  std::vector<char*> sprm;

  explicit blocks(const std::vector<std::string>& templates) {
    for (const std::string& t : templates) {
      chars += t;
      offs.push_back(static_cast<int>(chars.size()));
    }
  }
  // Adds an instance of template t naming file.
  blocks& add(int t, const std::string& file) {
    // The start indices are taken from the sizes before the parameters are appended; pushing the
    // parameters first would make them point past the instance.
    i_template.push_back(t);
    ip_iprm.push_back(static_cast<int>(iprm.size()));
    // 99 is a marker: a loader that takes the block overwrites it with a slot number, so a block
    // still holding 99 was left alone.
    iprm.insert(iprm.end(), {99, 7});
    ip_sprm.push_back(static_cast<int>(files.size()));
    files.push_back(file);
    return *this;
  }
  template_names lib() const {
    return {chars.c_str(), offs.data(), static_cast<int>(offs.size()) - 1};
  }
  // The returned record only points into this object. It must not outlive it, and it has to be
  // fetched again after add(). Slot numbers written through it land in iprm, where i_file() reads
  // them.
  block_instances inst() {
    sprm.clear();
    for (std::string& f : files) sprm.push_back(&f[0]);
    return {static_cast<int>(i_template.size()),
            i_template.data(),
            iprm.data(),
            ip_iprm.data(),
            sprm.data(),
            ip_sprm.data()};
  }
  // The first integer parameter of instance i, the one that receives the slot number.
  int i_file(int i) const { return iprm[static_cast<size_t>(ip_iprm[static_cast<size_t>(i)])]; }
};

// The position in this list is the template number given to add(): 1 is pwl_file, 4 is
// lut_file_2_to_1, 7 is pwm_file_1, 11 is pwl_file_x. Reordering it breaks the numbers used in the
// tests.
const std::vector<std::string> control = {"sum_2",           "pwl_file",        "src_table_1",
                                          "lut_file_1_to_3", "lut_file_2_to_1", "lut_file_3_to_1",
                                          "lut_file_4_to_1", "pwm_file_1",      "pwm_file_2",
                                          "pwl_file_xy_1",   "clock_delay_2",   "pwl_file_x"};

// Loads the control blocks b (the x sets empty) into a fresh store.
void load_control(dp_class& dp, blocks& b) {
  // The sets other than the control one get a library with a single name and no instances, so only
  // b has blocks to load.
  blocks none({"filter_1"});
  block_instances gi = b.inst(), xi = none.inst();
  dp.load(none.lib(), none.inst(), b.lib(), gi, none.lib(), xi);
}

// The store is built and loaded inside run_fatal, so a halt at either step comes back as an exit
// status and the printed report.
fatal_result load_fails(blocks& b) {
  return run_fatal([&] {
    dp_class dp({});
    load_control(dp, b);
  });
}

// Lines "k 2k" for count values of k from first: (0, 999) ends with "998 1996".
std::string numbered_lines(int first, int count, const std::string& tail = "\n") {
  std::string s;
  for (int k = first; k < first + count; k++)
    s += std::to_string(k) + " " + std::to_string(2 * k) + tail;
  return s;
}

TEST(BlockData, AStoreWithoutBlocksHoldsEmptySetsAndClearMaps) {
  dp_class dp({3, 2, 1, 4, 2, 1, 1});
  blocks b(control);
  // Template 0, sum_2, has no file loader. Its string "x" is therefore not opened, though no such
  // file was written, and its first integer is still 99 at the end.
  b.add(0, "x");
  load_control(dp, b);
  // -1 marks an element that has no block data.
  for (int i = 0; i < 3; i++) EXPECT_EQ(dp.ebeu_to_dp[i], -1);
  for (int i = 0; i < 4; i++) EXPECT_EQ(dp.xbeu_to_dp[i], -1);
  EXPECT_EQ(dp.gbe_pwl_file_data.n_file, 0);
  EXPECT_EQ(dp.gbe_pwl_file_data.x, nullptr);
  EXPECT_EQ(dp.gbe_lut_file_4_to_1_data.n_file, 0);
  EXPECT_EQ(dp.gbe_pwm_file_2_data.n_file, 0);
  EXPECT_EQ(dp.gbe_clock_delay_2_data.n_block, 0);
  EXPECT_EQ(dp.gbe_clock_delay_2_data.n_event_max, 50);
  EXPECT_EQ(dp.syncmc_efd, 0);
  EXPECT_EQ(dp.syncmc_i_abc[2], 0);
  EXPECT_EQ(dp.syncmc_delta_turbine[3], 0);
  EXPECT_EQ(b.i_file(0), 99);
}

// One file, one slot: blocks naming the same string share it; another
// spelling of the same file is a slot of its own; a template whose name only
// begins like the loader's is not taken.
TEST(BlockData, BlocksNamingTheSameFileShareOneSlot) {
  run_folder rf;
  // The comment and the blank line are no points, and the suffix m scales by 1e-3, which leaves
  // (0, 1), (1e-3, 2.5e-3) and (2, 3).
  rf.write("a.txt", "# times\n0 1\n\n1m 2.5m\n2 3");  // last line without a line feed
  rf.write("b.txt", "0 5\n");
  blocks b(control);
  // Slots go out in order of first use: a.txt takes 0, the pwl_file_x block is passed over, b.txt
  // takes 1, the second a.txt finds 0 again, and ./a.txt takes 2 because names are compared as
  // text.
  b.add(1, "a.txt").add(11, "b.txt").add(1, "b.txt").add(1, "a.txt").add(1, "./a.txt");
  dp_class dp({});
  load_control(dp, b);
  const point_file_set& s = dp.gbe_pwl_file_data;
  EXPECT_EQ(s.n_file, 3);
  EXPECT_EQ(b.i_file(0), 0);
  EXPECT_EQ(b.i_file(1), 99);
  EXPECT_EQ(b.i_file(2), 1);
  EXPECT_EQ(b.i_file(3), 0);
  EXPECT_EQ(b.i_file(4), 2);
  EXPECT_STREQ(s.file_name[2], "./a.txt");
  ASSERT_EQ(s.n_point[0], 3);
  EXPECT_EQ(std::vector<double>(s.x[0], s.x[0] + 3), (std::vector<double>{0, 1e-3, 2}));
  EXPECT_EQ(std::vector<double>(s.y[0], s.y[0] + 3), (std::vector<double>{1, 2.5e-3, 3}));
  // Slot 2 has read the same file for itself, so it holds three points like slot 0.
  EXPECT_EQ(s.n_point[2], 3);
  EXPECT_EQ(s.n_point[1], 1);
}

TEST(BlockData, TablesAndAngleListsLoadInStorageOrder) {
  run_folder rf;
  // The header 2 3 asks for six values, one to a line. The comment between them is skipped and the
  // surplus seventh value is accepted.
  rf.write("t2.txt", "2 3\n1\n2\n# between values\n3\n4\n5\n6\n7\n");
  rf.write("t13.txt", "2 3\n1\n2\n3\n4\n5\n6");
  // Four sizes, 1 2 1 2, whose product asks for four values.
  rf.write("t4.txt", "1 2 1 2\n1\n2\n3\n4\n");
  // In an angle file the words after the first on a line are ignored, while a table value followed
  // by a second word halts (see the bad files below).
  rf.write("p.txt", "3 degrees\n10 a\n20\n90.5");
  blocks b(control);
  // Each template has its own data set, so all four blocks get slot 0 there.
  b.add(4, "t2.txt").add(3, "t13.txt").add(6, "t4.txt").add(7, "p.txt");
  dp_class dp({});
  load_control(dp, b);
  const lut_file_set& t = dp.gbe_lut_file_2_to_1_data;
  ASSERT_EQ(t.n_file, 1);
  EXPECT_EQ(t.n1[0], 2);
  EXPECT_EQ(t.n2[0], 3);
  // Indexed by slot, first index, second index; the second index runs fastest in the file.
  EXPECT_EQ(std::vector<double>(t.rows[0][0], t.rows[0][0] + 3), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(std::vector<double>(t.rows[0][1], t.rows[0][1] + 3), (std::vector<double>{4, 5, 6}));
  EXPECT_EQ(dp.gbe_lut_file_1_to_3_data.rows[0][1][2], 6);
  const lut_file_set& t4 = dp.gbe_lut_file_4_to_1_data;
  EXPECT_EQ(t4.n4[0], 2);
  // The four-index table is flat with the last index fastest. The last element has indices 0, 1,
  // 0, 1, which gives position (0 * 2 + 1) * 2 + 1 = 3, the fourth value.
  EXPECT_EQ(t4.value[0][(0 * 2 + 1) * 2 + 1], 4);
  const angle_file_set& a = dp.gbe_pwm_file_1_data;
  ASSERT_EQ(a.n_angle[0], 3);
  EXPECT_EQ(std::vector<double>(a.angle[0], a.angle[0] + 3), (std::vector<double>{10, 20, 90.5}));
  EXPECT_EQ(b.i_file(3), 0);
  // time is indexed by instance and not by slot: instance 0 is a table block and has none, while
  // the PWM block is instance 3.
  EXPECT_EQ(dp.gbe_pwm_file_1_data.time[0], nullptr);
}

// Two PWM blocks on one file share its angles but keep switching instants of
// their own.
TEST(BlockData, PwmBlocksSharingAFileKeepTheirOwnTimes) {
  run_folder rf;
  rf.write("p.txt", "2\n10\n20\n");
  blocks b(control);
  // The sum_2 block in front shifts the PWM blocks to instances 1 and 2, so instance numbers and
  // the shared slot 0 cannot be confused.
  b.add(0, "x").add(7, "p.txt").add(7, "p.txt");
  dp_class dp({});
  load_control(dp, b);
  const angle_file_set& a = dp.gbe_pwm_file_1_data;
  EXPECT_EQ(a.n_file, 1);
  EXPECT_EQ(a.time[0], nullptr);
  ASSERT_NE(a.time[1], nullptr);
  ASSERT_NE(a.time[2], nullptr);
  EXPECT_NE(a.time[1], a.time[2]);
  a.time[1][1] = 5;
  EXPECT_EQ(a.time[2][1], 0);
}

TEST(BlockData, PointFilesHoldAtMost999Lines) {
  run_folder rf;
  rf.write("ok.txt", numbered_lines(0, 999));
  rf.write("long.txt", numbered_lines(0, 1000));
  blocks ok(control);
  ok.add(1, "ok.txt");
  dp_class dp({});
  load_control(dp, ok);
  EXPECT_EQ(dp.gbe_pwl_file_data.n_point[0], 999);
  // The last accepted line has index 998 and reads "998 1996".
  EXPECT_EQ(dp.gbe_pwl_file_data.y[0][998], 1996);
  blocks bad(control);
  bad.add(1, "long.txt");
  fatal_result r = load_fails(bad);
  EXPECT_EQ(r.exit_status, 1);
  // The first line too many is number 1000, and both the count and the line note name it.
  EXPECT_EQ(r.output,
            "dp_class::gbe_pwl_file:\n  number of lines = 1000 ?\n  Check file: long.txt\n"
            "  Halting...\n   at line 1000 of long.txt\n");
}

TEST(BlockData, BadFilesHaltWithTheLoadersReport) {
  struct row {
    int t;
    std::string text;
    std::string report;
  };
  const std::string h = "  Halting...\n";
  // The note naming the line of f (from 1, as an editor counts).
  auto at = [](int line) { return "   at line " + std::to_string(line) + " of f\n"; };
  const std::string at_end = ", where the file ends\n";
  const std::vector<row> rows = {
      {2, "1 2 3\n",
       "dp_class::gbe_src_table_1:\n  number of words is 3\n  Check file: f\n" + h + at(1)},
      {2, "# two points\n0 0\n\n1\n",
       "dp_class::gbe_src_table_1:\n  number of words is 1\n  Check file: f\n" + h + at(4)},
      {9, "# nothing\n\n",
       "dp_class::gbe_pwl_file_xy_1:\n  number of lines = 0 ?\n  Check file: f\n" + h},
      {4, "2 3 4\n",
       "dp_class::gbe_lut_file_2_to_1:\n  expecting n1 n2 here\n  number of words is 3\n"
       "  Check file: f\n  s2= 2\n  s2= 3\n" +
           h + at(1)},
      {3, "2 4\n", "dp_class::gbe_lut_file_1_to_3:\n  n2 must be 3\n  Check file: f\n" + h + at(1)},
      {4, "0 3\n",
       "dp_class::gbe_lut_file_2_to_1:\n  table size must be > 0\n  Check file: f\n" + h + at(1)},
      {5, "-1 2 3\n",
       "dp_class::gbe_lut_file_3_to_1:\n  table size must be > 0\n  Check file: f\n" + h + at(1)},
      {6, "65536 65536 1 1\n",
       "dp_class::gbe_lut_file_4_to_1:\n  table size must be > 0\n  Check file: f\n" + h + at(1)},
      {4, "1 2\n1 2\n",
       "dp_class::gbe_lut_file_2_to_1:\n  expecting n_words=1 here\n  n_words is 2\n"
       "  Check file: f\n" +
           h + at(2)},
      {4, "1 2\n1\n",
       "dp_class::gbe_lut_file_2_to_1:\n  not enough numbers?\n  Check file: f\n" + h +
           "   at line 3 of f" + at_end},
      {7, "", "dp_class::gbe_pwm_file_1:\n  Check file: f\n" + h + "   at line 1 of f" + at_end},
      {8, "3\n10\n20\n",
       "dp_class::gbe_pwm_file_2:\n  Check file: f\n" + h + "   at line 4 of f" + at_end},
      {8, "0\n",
       "dp_class::gbe_pwm_file_2:\n  table size must be > 0\n  Check file: f\n" + h + at(1)},
      {7, "2\n90\n90\n",
       "dp_class::gbe_pwm_file_1:\n  time points not in ascending order?\n  Check file: f\n" + h +
           at(3)},
      // A value that is no number: its converter's report, and the line.
      {2, "0 0\n# next\n1 1k5\n",
       "check double string: <1k5>\n  (brackets are not part of the string)\n" + h + at(3)},
  };
  for (const row& r : rows) {
    // Every row gets a new folder and block set, and the file is always named f, so the expected
    // reports can be written out in full.
    run_folder rf;
    rf.write("f", r.text);
    blocks b(control);
    b.add(r.t, "f");
    fatal_result res = load_fails(b);
    EXPECT_EQ(res.exit_status, 1) << r.report;
    EXPECT_EQ(res.output, r.report);
  }
}

// A name of none halts even after a good file; a missing file halts.
TEST(BlockData, NamesAndMissingFilesHalt) {
  run_folder rf;
  rf.write("a.txt", "0 1\n");
  blocks b(control);
  b.add(1, "a.txt").add(1, "none");
  EXPECT_EQ(load_fails(b).output, "dp_class::gbe_pwl_file:\n  file name=none?\n  Halting...\n");
  blocks m(control);
  m.add(2, "gone.txt");
  EXPECT_EQ(load_fails(m).output,
            "dp_class::gbe_src_table_1:\n  file gone.txt does not exist.\n  Halting...\n");
  // A name of 50 characters halts too; only the exit status is compared here.
  blocks longname(control);
  longname.add(1, std::string(50, 'a'));
  EXPECT_EQ(load_fails(longname).exit_status, 1);
}

// A loader runs once per record: a second call reads nothing again.
TEST(BlockData, LoadersRunOnce) {
  run_folder rf;
  rf.write("a.txt", "0 1\n");
  blocks b(control);
  b.add(1, "a.txt");
  dp_class dp({});
  load_control(dp, b);
  // The file now holds two points, so a second read would show as n_point 2 instead of 1.
  rf.write("a.txt", "0 1\n1 2\n");
  block_instances gi = b.inst();
  dp.gbe_pwl_file(b.lib(), gi);
  EXPECT_EQ(dp.gbe_pwl_file_data.n_point[0], 1);
}

}  // namespace

}  // namespace dp_class_test_file
