// read_line_bounded on a file held in memory scans a piece at a time; it
// must give the lines, the too-long flags, the stream states and the
// positions that the byte-at-a-time loop gives on any other stream.
#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "line_readers.h"
#include "memory_file.h"
#include "run_folder.h"

namespace line_scan_test_file {

namespace {

// Every call's result on in until it reports no line: the line, the flags,
// the stream's state bits and its position after the call.
std::vector<std::string> calls(std::istream& in, size_t max) {
  std::vector<std::string> out;
  for (int k = 0; k < 100000; ++k) {
    std::string line = "stale";
    bool too_long = true;
    const bool got = read_line_bounded(in, line, max, too_long);
    out.push_back(line + "|" + std::to_string(got) + std::to_string(too_long) +
                  std::to_string(in.eof()) + std::to_string(in.fail()));
    if (!got) return out;
    out.back() += "|" + std::to_string(static_cast<long>(in.tellg()));
  }
  return out;
}

TEST(LineScan, MemoryFileReadsAsTheByteLoop) {
  const std::string long_line(70000, 'x');
  struct row {
    const char* label;
    std::string text;
    size_t max;
  };
  const std::vector<row> rows = {
      {"empty file", "", 10},
      {"lines with a final newline", "ab\ncd\n", 10},
      {"last line without newline", "ab\ncd", 10},
      {"empty lines", "\n\n\n", 10},
      {"a line of exactly max", "abcd\nxy\n", 4},
      {"a line of max + 1 stops after max + 1 bytes", "abcde\nxy\n", 4},
      {"a long line at the end of the file", "abcdefgh", 4},
      {"max 0", "a\n\nb", 0},
      {"CRLF kept as read", "ab\r\ncd\r\n", 10},
      {"a line longer than a read piece", long_line + "\nend\n", 100000},
      {"a long line cut", long_line + "\nend\n", 65535},
      {"no limit", "ab\ncd\n", static_cast<size_t>(-1)},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.label);
    run_folder rf;
    rf.write("f.txt", r.text);
    memory_file mem("f.txt");
    ASSERT_TRUE(mem.is_open());
    std::istringstream bytes(r.text);
    EXPECT_EQ(calls(mem, r.max), calls(bytes, r.max));
  }
}

TEST(LineScan, PipeReadInPiecesReadsAsTheByteLoop) {
  // A pipe gives its bytes in pieces, so lines cross the held pieces' ends.
  std::string text;
  for (int i = 0; i < 30000; i++) text += "line " + std::to_string(i) + " of the pipe\n";
  text += "tail";
  run_folder rf;
  rf.write("f.txt", text);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    size_t at = 0;
    while (at < text.size()) {
      const ssize_t w = write(fds[1], text.data() + at, std::min<size_t>(4093, text.size() - at));
      if (w <= 0) _exit(1);
      at += static_cast<size_t>(w);
    }
    _exit(0);
  }
  close(fds[1]);
  memory_file mem("/dev/fd/" + std::to_string(fds[0]));
  ASSERT_TRUE(mem.is_open());
  std::istringstream bytes(text);
  EXPECT_EQ(calls(mem, 40), calls(bytes, 40));
  close(fds[0]);
}

}  // namespace

}  // namespace line_scan_test_file
