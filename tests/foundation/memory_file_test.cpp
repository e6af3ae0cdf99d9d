// memory_file: a file read once into memory, then read, re-read and
// positioned there as the statement and library readers do.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "input_registry.h"
#include "line_readers.h"
#include "memory_file.h"
#include "run_folder.h"

namespace memory_file_test_file {

namespace {

// The statements next_line reads from in, each as its words.
std::vector<std::string> statements(std::istream& in) {
  std::vector<std::string> out;
  std::vector<char> chr;
  std::vector<int> offs;
  for (;;) {
    truefalse eof;
    int n_words = 0, n_chr = 0;
    next_line(in, eof, chr, offs, n_words, n_chr);
    if (eof == T) return out;
    out.emplace_back(chr.data(), static_cast<size_t>(n_chr));
  }
}

TEST(MemoryFile, ReadsAsTheFileStreamDoes) {
  run_folder rf;
  std::string text;
  for (int i = 0; i < 20000; i++) text += "# comment\nw" + std::to_string(i) + " x\n+ y\n\n";
  text += "last no newline";
  rf.write("a.txt", text);
  std::ifstream file("a.txt", std::ios::binary);
  memory_file mem("a.txt");
  ASSERT_TRUE(mem.is_open());
  EXPECT_EQ(statements(mem), statements(file));

  // Positions taken and gone back to, and the size from the end.
  mem.clear();
  mem.seekg(0);
  std::string first;
  std::getline(mem, first);
  const std::streampos after_first = mem.tellg();
  EXPECT_EQ(first, "# comment");
  EXPECT_EQ(static_cast<long>(after_first), 10);
  std::string second;
  std::getline(mem, second);
  mem.seekg(after_first);
  std::string again;
  std::getline(mem, again);
  EXPECT_EQ(again, second);
  mem.seekg(0, std::ios::end);
  EXPECT_EQ(static_cast<size_t>(mem.tellg()), text.size());
  mem.seekg(static_cast<std::streamoff>(text.size()) + 1);
  EXPECT_TRUE(mem.fail());  // past the end: refused as the stream reports it
}

// The file is read from disk once: what a reader goes back to is the text
// as it was read, whatever the file holds afterwards.
TEST(MemoryFile, GoingBackReadsMemoryNotTheFile) {
  run_folder rf;
  rf.write("b.txt", "one 1\ntwo 2\nthree 3\n");
  memory_file mem("b.txt");
  std::vector<char> chr;
  std::vector<int> offs;
  truefalse eof;
  int n_words = 0, n_chr = 0;
  next_line(mem, eof, chr, offs, n_words, n_chr);
  EXPECT_EQ(std::string(chr.data(), static_cast<size_t>(n_chr)), "one1");
  rf.write("b.txt", "changed\n");
  EXPECT_EQ(statements(mem), (std::vector<std::string>{"two2", "three3"}));
}

TEST(MemoryFile, MissingFilesAndFoldersDoNotOpen) {
  run_folder rf;
  rf.write("folder/x.txt", "x\n");
  for (const char* name : {"missing.txt", "folder"}) {
    memory_file mem(name);
    EXPECT_FALSE(mem.is_open()) << name;
    EXPECT_TRUE(mem.fail()) << name;
    memory_file later;
    later.open(name);
    EXPECT_FALSE(later.is_open()) << name;
    EXPECT_FALSE(static_cast<bool>(later)) << name;
  }
  memory_file empty;
  empty.open("folder/x.txt");
  EXPECT_TRUE(empty.is_open());
  EXPECT_TRUE(static_cast<bool>(empty));
  empty.close();
  EXPECT_FALSE(empty.is_open());
}

// A reader that needs a regular file takes a device or a FIFO for a missing
// file (a FIFO without a writer is not waited for); a stream reader takes
// them as they are.
TEST(MemoryFile, DevicesOpenOnlyWhereAStreamWillDo) {
  run_folder rf;
  ASSERT_EQ(mkfifo("fifo", 0600), 0);
  for (const char* name : {"/dev/zero", "fifo"}) {
    for (file_need need : {file_need::regular, file_need::result}) {
      memory_file mem(name, need);
      EXPECT_FALSE(mem.is_open()) << name;
    }
  }
  memory_file zero("/dev/zero");
  EXPECT_TRUE(zero.is_open());
  EXPECT_EQ(zero.get(), 0);
}

// The regular files read as inputs are known by any name; a result file
// read back, and a file read with no registry given, are none of them.
TEST(MemoryFile, InputsAreKnownByAnyName) {
  run_folder rf;
  rf.write("in.txt", "x\n");
  rf.write("sub/out.txt", "y\n");
  rf.write("other.txt", "z\n");
  input_registry inputs;
  std::string input;
  EXPECT_FALSE(inputs.find("in.txt", input));
  memory_file("in.txt", file_need::regular, &inputs);
  memory_file("sub/out.txt", file_need::result, &inputs);
  memory_file("other.txt", file_need::regular);
  EXPECT_TRUE(inputs.find("./sub/../in.txt", input));
  EXPECT_EQ(input, "in.txt");
  EXPECT_FALSE(inputs.find("sub/out.txt", input));
  EXPECT_FALSE(inputs.find("other.txt", input));
  EXPECT_FALSE(inputs.find("missing.txt", input));
}

// Two runs' registries hold their own inputs: what one notes the other
// does not see.
TEST(MemoryFile, RegistriesAreSeparate) {
  run_folder rf;
  rf.write("a.txt", "a\n");
  rf.write("b.txt", "b\n");
  input_registry first, second;
  memory_file("a.txt", file_need::stream, &first);
  memory_file("b.txt", file_need::regular, &second);
  std::string input;
  EXPECT_TRUE(first.find("a.txt", input));
  EXPECT_FALSE(first.find("b.txt", input));
  EXPECT_TRUE(second.find("b.txt", input));
  EXPECT_FALSE(second.find("a.txt", input));
}

// The copies noted while it lives, cleared after it, whatever the test did.
struct copied_lines_scope {
  ~copied_lines_scope() { clear_copied_lines(); }
};

// A line of a copy is named by the original's file and line. The two files
// are matched at the first report on the copy, once: reading the copy,
// reports on other files and later reports do not match them again.
TEST(MemoryFile, ACopysOriginsAreFoundAtItsFirstReport) {
  run_folder rf;
  copied_lines_scope scope;
  rf.write(".tvlaux/lib.aux", "# the copy's own\nblock b\nendblock\nmore\n");
  rf.write("other.aux", "x\n");
  int found = 0;
  note_copied_lines(".tvlaux/lib.aux", "master/lib.aux", [&] {
    found++;
    return std::vector<int>{0, 7, 9};
  });
  memory_file mem(".tvlaux/lib.aux");
  EXPECT_EQ(statements(mem).size(), 3u);  // the comment line is no statement
  memory_file other("other.aux");
  EXPECT_EQ(stream_place(other, 0), "line 1 of other.aux");
  EXPECT_EQ(found, 0);

  mem.clear();
  // Byte 17 starts line 2, byte 25 line 3, byte 34 line 4.
  const struct {
    std::streamoff pos;
    long lines_after;
    const char* place;
  } cases[] = {{17, 0, "line 7 of master/lib.aux"},
               {17, 1, "line 9 of master/lib.aux"},
               {0, 0, "line 1 of .tvlaux/lib.aux"},   // the copy's own line
               {34, 0, "line 4 of .tvlaux/lib.aux"},  // past what was copied
               {25, 0, "line 9 of master/lib.aux"}};
  for (const auto& c : cases)
    EXPECT_EQ(stream_place(mem, c.pos, c.lines_after), c.place) << c.pos << "+" << c.lines_after;
  memory_file again(".tvlaux/lib.aux");
  again.seekg(0, std::ios::end);  // a place is counted in what was read
  EXPECT_EQ(stream_place(again, 25), "line 9 of master/lib.aux");
  EXPECT_EQ(found, 1);

  clear_copied_lines();
  EXPECT_EQ(stream_place(again, 25), "line 3 of .tvlaux/lib.aux");
  EXPECT_EQ(found, 1);
}

// Finding the origins may itself report on the copy (a scan of it that
// halts): that report names the copy's line and does not start the search
// again. A search that ends in an exception is made again at the next
// report.
TEST(MemoryFile, FindingACopysOriginsIsNotReentered) {
  run_folder rf;
  copied_lines_scope scope;
  rf.write("copy.aux", "a\nb\n");
  memory_file mem("copy.aux");
  mem.seekg(0, std::ios::end);
  int found = 0;
  std::string inner;
  note_copied_lines("copy.aux", "master.aux", [&] {
    if (++found == 1) throw std::runtime_error("halted");
    inner = stream_place(mem, 2);
    return std::vector<int>{3, 4};
  });
  EXPECT_THROW(stream_place(mem, 0), std::runtime_error);
  EXPECT_EQ(stream_place(mem, 0), "line 3 of master.aux");
  EXPECT_EQ(inner, "line 2 of copy.aux");
  EXPECT_EQ(stream_place(mem, 2), "line 4 of master.aux");
  EXPECT_EQ(found, 2);
}

}  // namespace

}  // namespace memory_file_test_file
