// Lists of rows laid end to end: each list and row keeps its own length,
// and a write through one view is what every other view of the slot reads.
#include <gtest/gtest.h>

#include <vector>

#include "flat_rows.h"

namespace flat_rows_test_file {

namespace {

TEST(FlatRowLists, ListsAndRowsKeepTheirLengthsAndTheirOwnSlots) {
  // List 0 has two rows (lengths 3 and 0), list 1 none, list 2 one of 2.
  const std::vector<std::vector<int>> lengths = {{3, 0}, {}, {2}};
  flat_row_lists<int> l;
  l.assign(
      lengths.size(), [&](size_t i) { return static_cast<int>(lengths[i].size()); },
      [&](size_t i, size_t j) { return lengths[i][j]; }, -1);
  ASSERT_EQ(l.size(), 3u);
  for (size_t i = 0; i < lengths.size(); i++) {
    ASSERT_EQ(l[i].size(), lengths[i].size()) << i;
    for (size_t j = 0; j < lengths[i].size(); j++) {
      ASSERT_EQ(l[i][j].size(), static_cast<size_t>(lengths[i][j])) << i << ' ' << j;
      for (size_t k = 0; k < l[i][j].size(); k++)
        l[i][j][k] = static_cast<int>(100 * i + 10 * j + k);
    }
  }
  const flat_row_lists<int>& c = l;
  EXPECT_EQ(c[0][0].to_vector(), (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(c[0][1].empty());
  EXPECT_EQ(c[2][0].to_vector(), (std::vector<int>{200, 201}));
}

}  // namespace

}  // namespace flat_rows_test_file
