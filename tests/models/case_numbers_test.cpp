// The case numbers of the control-block and x-block dispatchers: the
// numbering is fixed by the shipped name lists, and templates added to the
// shipped set (get_rparm, e_r3y) follow the last case, so that no earlier
// case changes its number. Cases on both sides of the places where the two
// were once inserted are pinned, in the shipped lists and in the tables.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "gbe_models.h"
#include "subxbe.h"

namespace case_numbers_test_file {

namespace {

// The entries of a shipped name list, one per line, without the extension.
std::vector<std::string> shipped(const std::string& file) {
  std::ifstream in(std::string(TORVEL_SOURCE_DIR) + "/library/" + file);
  std::vector<std::string> names;
  for (std::string l; std::getline(in, l);)
    if (!l.empty()) names.push_back(l.substr(0, l.rfind('.')));
  return names;
}

using pinned = std::vector<std::pair<int, const char*>>;

}  // namespace

TEST(CaseNumbers, ControlBlocks) {
  const pinned cases = {{0, "abc_to_alphabeta"}, {47, "const_1"},   {49, "const_tmech_turbine"},
                        {71, "eff_d"},           {93, "fmod"},      {94, "int_nearest"},
                        {95, "intgrtr"},         {101, "lmtr"},     {149, "set_rparm"},
                        {150, "sine"},           {182, "vtof1"},    {183, "xtog"},
                        {184, "zero_2_b"},       {185, "get_rparm"}};
  const std::vector<std::string> list = shipped("gbe_all.lst");
  ASSERT_EQ(list.size(), 186u);
  ASSERT_EQ(n_gbe_cases, 186);
  for (const auto& c : cases) {
    EXPECT_EQ(list[static_cast<size_t>(c.first)], c.second) << c.first;
    EXPECT_STREQ(gbe_cases[c.first].name, c.second) << c.first;
  }
}

TEST(CaseNumbers, XBlocks) {
  const pinned cases = {
      {0, "ab_to_dq"},        {51, "e_l"},      {52, "e_r"},      {53, "e_thyristor"},
      {54, "e_voltmeter_fb"}, {57, "e_vsrcdc"}, {58, "filter_1"}, {106, "src_table_1"},
      {126, "vsi3_1"},        {127, "xor_2"},   {128, "e_r3y"}};
  const std::vector<std::string> list = shipped("xbe_all.lst");
  ASSERT_EQ(list.size(), 129u);
  ASSERT_EQ(n_xbe_cases, 129);
  for (const auto& c : cases) {
    EXPECT_EQ(list[static_cast<size_t>(c.first)], c.second) << c.first;
    EXPECT_STREQ(xbe_cases[c.first].name, c.second) << c.first;
  }
}

}  // namespace case_numbers_test_file
