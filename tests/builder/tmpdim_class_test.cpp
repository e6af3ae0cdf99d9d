#include "tmpdim_class.h"

#include <gtest/gtest.h>

#include <string>

#include "fatal.h"
#include "run_folder.h"

namespace tmpdim_class_test_file {

namespace {

// The seventeen keywords in an order different from the reading order, with
// values 1..17 in this order.
const char* const kShuffled[] = {"M_RMS_MV_XBE",     "MNZ_EBCE",     "M_DCT_ND_TMP", "F_MNZ_W",
                                 "MNZ_XBCE_AC",      "M_ECT_ND_TMP", "M_MATTTLOP3",  "MNZ_GBCE",
                                 "M_AVERAGE_MV_GBE", "M_XCT_VR_TMP", "MNZ_EBCE_AC",  "M_GCT_VR_TMP",
                                 "MNZ_XBCE",         "M_RMS_MV_GBE", "MNZ_GBCE_AC",  "M_MATTTLOP2",
                                 "M_AVERAGE_MV_XBE"};

// Every keyword except those in skip, one statement each.
std::string all_keywords(const std::string& skip = "") {
  std::string text;
  for (int k = 0; k < 17; ++k) {
    if (skip.find(std::string(" ") + kShuffled[k] + " ") != std::string::npos) continue;
    text += std::string(kShuffled[k]) + " " + std::to_string(k + 1) + "\n";
  }
  return text;
}

fatal_result read_tmpdim(const std::string& text) {
  run_folder rf;
  rf.write("tmpdim.in", text);
  return run_fatal([] { tmpdim_class t("tmpdim.in"); });
}

}  // namespace

TEST(TmpdimClass, ReadsAllKeywordsInAnyOrderWithCommentsBlanksAndEquals) {
  run_folder rf;
  std::string text = "# array maxima\n\n" + all_keywords(" M_RMS_MV_XBE M_ECT_ND_TMP ") +
                     "   # indented comment\n\nM_RMS_MV_XBE=1\nM_ECT_ND_TMP = 6\n";
  rf.write("tmpdim.in", text);
  tmpdim_class t("tmpdim.in");
  EXPECT_EQ(t.m_rms_mv_xbe, 1);
  EXPECT_EQ(t.mnz_ebce, 2);
  EXPECT_EQ(t.m_dct_nd_tmp, 3);
  EXPECT_EQ(t.f_mnz_w, 4);
  EXPECT_EQ(t.mnz_xbce_ac, 5);
  EXPECT_EQ(t.m_ect_nd_tmp, 6);
  EXPECT_EQ(t.m_matttlop3, 7);
  EXPECT_EQ(t.mnz_gbce, 8);
  EXPECT_EQ(t.m_average_mv_gbe, 9);
  EXPECT_EQ(t.m_xct_vr_tmp, 10);
  EXPECT_EQ(t.mnz_ebce_ac, 11);
  EXPECT_EQ(t.m_gct_vr_tmp, 12);
  EXPECT_EQ(t.mnz_xbce, 13);
  EXPECT_EQ(t.m_rms_mv_gbe, 14);
  EXPECT_EQ(t.mnz_gbce_ac, 15);
  EXPECT_EQ(t.m_matttlop2, 16);
  EXPECT_EQ(t.m_average_mv_xbe, 17);
}

TEST(TmpdimClass, RepeatedKeywordKeepsLastValue) {
  run_folder rf;
  rf.write("tmpdim.in", "M_ECT_ND_TMP 100\n" + all_keywords() + "M_ECT_ND_TMP 250\n");
  tmpdim_class t("tmpdim.in");
  EXPECT_EQ(t.m_ect_nd_tmp, 250);
}

// A statement's report, then its line (an editor's count) and what the
// file holds.
std::string at_line(const std::string& report, int line) {
  return report + "   line " + std::to_string(line) +
         " of tmpdim.in: tmpdim.in holds the run's array sizes, one per line:\n"
         "   a keyword and a whole number above 0, as \"M_ECT_ND_TMP 1030\" (torvel-prepare\n"
         "   writes one where the run folder has none).\n";
}

TEST(TmpdimClass, FailuresHaltWithTheirReport) {
  struct failure {
    const char* what;
    std::string text;
    std::string report;
  };
  const failure cases[] = {
      {"three words", all_keywords() + "M_ECT_ND_TMP 5 6\n",
       at_line("tmpdim_class: number of words must be 2.\n   Halting...\n", 18)},
      {"keyword with an extra letter", all_keywords() + "M_ECT_ND_TMPX 5\n",
       at_line("tmpdim_class: wrong keyword.\n   string is: M_ECT_ND_TMPX\n   Halting...\n", 18)},
      {"missing MNZ_GBCE and M_RMS_MV_XBE", all_keywords(" MNZ_GBCE M_RMS_MV_XBE "),
       "MNZ_GBCE not assigned? Halting...\n"},
      {"zero value", all_keywords() + "MNZ_XBCE 0\n",
       at_line("tmpdim_class: value of MNZ_XBCE must be > 0.\n   Halting...\n", 18)},
      {"negative value", "F_MNZ_W -3\n" + all_keywords(),
       at_line("tmpdim_class: value of F_MNZ_W must be > 0.\n   Halting...\n", 1)},
      // Past comments and blank lines, the line is still the editor's.
      {"number that is no integer after a comment",
       "# sizes\n\n" + all_keywords() + "MNZ_XBCE 1.5\n",
       at_line(
           "check integer string: <1.5>\n  (brackets are not part of the string)\n  Halting...\n",
           20)},
  };
  for (const failure& c : cases) {
    SCOPED_TRACE(c.what);
    fatal_result r = read_tmpdim(c.text);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.output, c.report);
  }
}

// The value goes through the integer conversion before the keyword is
// looked at, so a bad number on a bad keyword reports the number.
TEST(TmpdimClass, IntegerConversionHaltsBeforeKeywordCheck) {
  fatal_result r = read_tmpdim(all_keywords() + "M_ECT_ND_TMPX 1e3\n");
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output.find("wrong keyword"), std::string::npos);
  EXPECT_NE(r.output.find("1e3"), std::string::npos) << r.output;
}

// Only 200 statements are read: a keyword standing only in statement 201 is
// never assigned, and nothing after it is looked at.
TEST(TmpdimClass, StatementsAfterTheTwoHundredthAreIgnored) {
  std::string text = all_keywords(" M_XCT_VR_TMP ");
  for (int i = 16; i < 200; ++i) text += "M_ECT_ND_TMP 7\n";
  text += "M_XCT_VR_TMP 9\nnot even two words here\n";
  fatal_result r = read_tmpdim(text);
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "M_XCT_VR_TMP not assigned? Halting...\n");
}

TEST(TmpdimClass, MissingFileHalts) {
  run_folder rf;
  fatal_result r = run_fatal([] { tmpdim_class t("tmpdim.in"); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "tmpdim_class: \nfile tmpdim.in does not exist. Halting...\n");
}

}  // namespace tmpdim_class_test_file
