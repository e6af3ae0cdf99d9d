// memory_file reads a regular file in a piece of its own size: every size
// around the piece bounds, and a file that grows after it was opened, read
// back byte for byte; whole_file on what is no regular file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>

#include "memory_file.h"
#include "run_folder.h"

namespace memory_file_sizes_test_file {

namespace {

std::string pattern(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; i++) s[i] = static_cast<char>('a' + (i * 7 + i / 13) % 26);
  return s;
}

std::string read_all(std::istream& in) {
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(MemoryFileSizes, EverySizeReadsWhole) {
  run_folder rf;
  for (size_t n : {0, 1, 4095, 4096, 4097, 8193, 65535, 65536, 65537, 300001}) {
    const std::string text = pattern(n);
    rf.write("f.txt", text);
    for (file_need need : {file_need::stream, file_need::regular, file_need::result}) {
      memory_file mem("f.txt", need);
      ASSERT_TRUE(mem.is_open()) << n;
      EXPECT_EQ(read_all(mem), text) << n;
      // Going back after the end reads the same bytes again.
      mem.clear();
      mem.seekg(0);
      EXPECT_EQ(read_all(mem), text) << n;
    }
    EXPECT_EQ(whole_file("f.txt"), text) << n;
  }
}

// Bytes appended after the open, more than one small piece of them, are
// read as the file then holds them.
TEST(MemoryFileSizes, AFileGrownAfterTheOpenReadsToItsNewEnd) {
  run_folder rf;
  const std::string head = pattern(5000), tail = pattern(20000);
  rf.write("g.txt", head);
  memory_file mem("g.txt", file_need::regular);
  ASSERT_TRUE(mem.is_open());
  {
    std::ofstream out("g.txt", std::ios::binary | std::ios::app);
    out << tail;
  }
  EXPECT_EQ(read_all(mem), head + tail);
}

// A missing file, a folder and a FIFO without a writer give no text, the
// last without waiting for a writer.
TEST(MemoryFileSizes, WholeFileOfNoRegularFileIsEmpty) {
  run_folder rf;
  ASSERT_EQ(mkfifo("fifo", 0600), 0);
  ASSERT_EQ(mkdir("dir", 0700), 0);
  for (const char* name : {"missing", "dir", "fifo"}) EXPECT_EQ(whole_file(name), "") << name;
}

}  // namespace

}  // namespace memory_file_sizes_test_file
