// SPICE model-card conversion: case-insensitive comparison, suffix rewriting
// and the two parameter writers.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "fatal.h"
#include "spice_card.h"

namespace spice_card_test_file {

namespace {

TEST(SpiceCard, CaseInsensitiveComparison) {
  EXPECT_EQ(compare_chr_1('a', 'A'), 1);
  EXPECT_EQ(compare_chr_1('Z', 'z'), 1);
  EXPECT_EQ(compare_chr_1('q', 'q'), 1);
  EXPECT_EQ(compare_chr_1('a', 'b'), 0);
  EXPECT_EQ(compare_chr_1('[', '{'), 0);  // 32 apart, but no letters
  EXPECT_EQ(compare_chr_1('{', '['), 0);
  EXPECT_EQ(compare_chr_1('@', '`'), 0);
  EXPECT_EQ(compare_chr_1('1', '1'), 1);

  EXPECT_EQ(compare_word_5a("Rs", "RS"), 1);
  // A word that is only the beginning of the other does not match; the lengths must agree too.
  EXPECT_EQ(compare_word_5a("RS", "RS1"), 0);
  EXPECT_EQ(compare_word_5a("", ""), 1);
  EXPECT_EQ(compare_word_5b("cjo", "CJO"), 1);
  EXPECT_EQ(compare_word_5b("vj", "vk"), 0);
}

TEST(SpiceCard, SuffixConversion) {
  struct {
    // In SPICE a lone M in either case means milli, and MEG means mega. So 5M must become 5m while
    // 10MEG becomes 10M, and MEG has to be told apart from a single M.
    const char* in;
    const char* out;
  } cases[] = {{"1MEG", "1M"}, {"1meg", "1M"},   {"1Meg", "1M"},   {"10MEG", "10M"}, {"1G", "1G"},
               {"1g", "1G"},   {"2T", "2T"},     {"2.2K", "2.2k"}, {"5m", "5m"},     {"5M", "5m"},
               {"3u", "3u"},   {"3U", "3u"},     {"7N", "7n"},     {"1P", "1p"},     {"4F", "4f"},
               {"4.7", "4.7"}, {"1e-3", "1e-3"}, {"", ""}};
  for (auto& c : cases) {
    // The old contents show that the result is properly terminated, also for the empty word.
    char out[32] = "garbage";
    real_spice_to_torvel(c.in, out);
    EXPECT_STREQ(out, c.out) << c.in;
  }
  // These end in "eg" without the m that would make it a MEG suffix, and the conversion halts
  // instead of guessing.
  for (const char* bad : {"1EG", "EG", "1.5xeg"}) {
    fatal_result r = run_fatal([&] {
      char out[32];
      real_spice_to_torvel(bad, out);
    });
    EXPECT_EQ(r.exit_status, 1) << bad;
    EXPECT_EQ(r.output, std::string("real_spice_to_torvel: something wrong?\n  Check this word: ") +
                            bad + "\n");
  }
}

// The statement IS 1e-14 N 1.8 RS 10MEG.
const char kChr[] = "IS1e-14N1.8RS10MEG";
// Word k runs from kOffs[k] up to, not including, kOffs[k + 1], so six words need seven offsets.
// Word 1 covers characters 2 to 6, which is 1e-14.
const int kOffs[7] = {0, 2, 7, 8, 11, 13, 18};

TEST(SpiceCard, ParameterWriters) {
  int ticks[6] = {0, 0, 0, 0, 0, 0};
  truefalse found = F;
  std::ostringstream os;
  // The word at position 0 is compared with "is" regardless of case. On a match the next word is
  // written as the value under the new name, and both positions are ticked as used.
  spice_mdl_1(os, "IS", ticks, 0, kChr, kOffs, 6, found, "is", "i_sat");
  EXPECT_EQ(found, T);
  EXPECT_EQ(os.str(), "+ i_sat=1e-14\n");
  EXPECT_EQ(ticks[0], 1);
  EXPECT_EQ(ticks[1], 1);
  EXPECT_EQ(ticks[2], 0);

  os.str("");
  spice_mdl_1(os, "N", ticks, 2, kChr, kOffs, 6, found, "n", "n_ideal");
  EXPECT_EQ(os.str(), "+ n_ideal=1.8\n");
  EXPECT_EQ(ticks[3], 1);

  os.str("");
  spice_mdl_2(os, "RS", ticks, 4, kChr, kOffs, 6, found, "rs", "r_s");
  EXPECT_EQ(found, T);
  // Unlike spice_mdl_1, this writer adds neither the leading plus nor a newline, so several
  // parameters can share a line. The value 10MEG comes out with its suffix converted.
  EXPECT_EQ(os.str(), " r_s=10M");
  EXPECT_EQ(ticks[5], 1);

  // another name: nothing written or ticked
  int clean[6] = {0, 0, 0, 0, 0, 0};
  os.str("");
  // Starting from T proves that a mismatch actively sets found to F.
  found = T;
  spice_mdl_2(os, "N", clean, 2, kChr, kOffs, 6, found, "bv", "v_br");
  EXPECT_EQ(found, F);
  EXPECT_EQ(os.str(), "");
  for (int t : clean) EXPECT_EQ(t, 0);

  // the name as the last word has no value
  fatal_result r = run_fatal([&] {
    // Position 5 is the last of the six words, so its value would be word 6. The halt comes from
    // pick_word_1, and only the start of its message is checked.
    std::ostringstream o;
    spice_mdl_1(o, "10MEG", clean, 5, kChr, kOffs, 6, found, "10meg", "x");
  });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output.rfind("pick_word_1:", 0), 0u) << r.output;
}

}  // namespace

}  // namespace spice_card_test_file
