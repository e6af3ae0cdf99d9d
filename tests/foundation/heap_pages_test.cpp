// The heap set up for huge pages still serves every size as before: blocks
// small and large, kept and freed in turn, hold what was written to them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "heap_pages.h"

namespace heap_pages_test_file {

namespace {

// In a child process, since the set-up is the whole program's.
TEST(HeapPages, BlocksOfEverySizeKeepTheirContents) {
  EXPECT_EXIT(
      {
        heap_in_huge_pages();
        std::vector<std::vector<double>> kept;
        bool ok = true;
        for (size_t n = 1; n <= (size_t{1} << 22); n *= 3) {
          std::vector<double> v(n, static_cast<double>(n));
          kept.push_back(v);
          std::vector<double> gone(2 * n + 1, -1.0);  // freed at once
          for (const std::vector<double>& k : kept)
            ok = ok && k.front() == static_cast<double>(k.size()) &&
                 k.back() == static_cast<double>(k.size());
        }
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace

}  // namespace heap_pages_test_file
