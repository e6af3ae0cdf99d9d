// What the readers say about a file that is not what they need, through
// torvel-prepare and torvel: the message names the cause (line ends of CR
// alone, a folder), echoes at most a short escaped excerpt of a junk file,
// a CRLF tmpdim.in is read as the plain one, and pwl times that go back are
// taken in the file's order.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <string>

#include "case_names.h"
#include "examples_util.h"

namespace file_messages_test_file {

namespace {

using namespace examples_test;

// rc_lowpass with a control source that reads its points from pts.dat.
std::string reads_points() {
  return replaced(example("rc_lowpass"), "   refnode 0\n",
                  "   gelement type=pwl_file name=P1 y=gp file=pts.dat\n   refnode 0\n");
}

std::string with_line_ends(const std::string& text, const std::string& end) {
  std::string out;
  for (char c : text) {
    if (c == '\n')
      out += end;
    else
      out += c;
  }
  return out;
}

// Whether text holds a byte that a terminal would not show as text.
bool has_raw_bytes(const std::string& text) {
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if ((u < 0x20 && c != '\n') || u >= 0x7f) return true;
  }
  return false;
}

struct message_case {
  const char* what;
  std::string circuit;
  // Files written into the run folder after the preparation (name, text);
  // a name ending in "/" is made a folder.
  std::vector<std::pair<std::string, std::string>> files;
  std::string message;
};

void PrintTo(const message_case& c, std::ostream* os) {
  *os << c.what;
}

class FileMessage : public ::testing::TestWithParam<message_case> {};

TEST_P(FileMessage, NamesTheCause) {
  const message_case& c = GetParam();
  run_folder rf;
  rf.write("circuit.in", c.circuit);
  rf.write("run/pts.dat", "0 0\n1 1\n");
  const fatal_result p = run_in(rf.path(), TORVEL_PREPARE, {"circuit.in", "run"}, 60);
  std::string log = p.output;
  int status = p.exit_status;
  if (status == 0) {
    for (const auto& f : c.files) {
      const std::string path = rf.path() + "/run/" + f.first;
      if (f.first.back() == '/') {
        unlink(path.substr(0, path.size() - 1).c_str());
        ASSERT_EQ(mkdir(path.c_str(), 0700), 0) << path;
      } else {
        rf.write("run/" + f.first, f.second);
      }
    }
    const fatal_result t = run_in(rf.path() + "/run", TORVEL_PROGRAM, {}, 60);
    log += t.output;
    status = t.exit_status;
  }
  EXPECT_EQ(status, 1) << log;
  EXPECT_NE(log.find(c.message), std::string::npos) << log;
  EXPECT_FALSE(has_raw_bytes(log)) << log;
}

const std::string junk = "\x01\x02\xff\xfe\x1b[2J" + std::string(200, '\x80');

const message_case message_cases[] = {
    {"line ends of CR alone",
     with_line_ends(example("rc_lowpass"), "\r"),
     {},
     "file_chr: the lines of file circuit.in end in CR alone; save it with LF or CRLF line "
     "ends. Halting...\n"},
    {"element library a folder",
     example("rc_lowpass"),
     {{".tvlaux/eels.aux/", ""}},
     "eels_class: .tvlaux/eels.aux is a folder, not a file. Halting...\n"},
    {"pwl data file of binary junk",
     reads_points(),
     {{"pts.dat", junk + " 1\n"}},
     "check double string: <\\x01\\x02\\xff\\xfe\\x1b[2J\\x80"},
    {"pwl data file of a short junk word",
     reads_points(),
     {{"pts.dat", "\x01\xff 1\n"}},
     "check double string: <\\x01\\xff>"},
    {"solution file of binary junk",
     replaced(example("rc_lowpass"), "solve_type startup\n",
              "solve_type startup\n   initial_sol file filename sol.dat\n"),
     {{"sol.dat", junk + "\n"}},
     "  found:    \\x01\\x02\\xff\\xfe\\x1b[2J\\x80"},
    // A name the reader holds in a fixed slot says which name and its limit.
    {"element name over its limit",
     replaced(example("rc_lowpass"), "name=R1 ", "name=R" + std::string(79, 'x') + " "),
     {},
     "strcpy_chk: M is too small. l=80, M=80\n  a_src=R" + std::string(79, 'x') +
         "\n  Halting...\n  an element name holds at most 79 characters\n   at line 13 of "
         ".tvlaux/cct.in, the copy of ../circuit.in: eelement R" +
         std::string(79, 'x') + "\n"},
    {"data-file name over its limit",
     replaced(reads_points(), "file=pts.dat", "file=" + std::string(46, 'p') + ".dat"),
     {},
     "strcpy_chk: M is too small. l=50, M=50\n  a_src=" + std::string(46, 'p') +
         ".dat\n  Halting...\n  the value of file holds at most 49 characters\n"},
    // A folder opens as no file: the line after the report says what is there.
    {"tmpdim.in a folder",
     example("rc_lowpass"),
     {{"tmpdim.in/", ""}},
     "file tmpdim.in does not exist. Halting...\n   tmpdim.in is a folder, not a regular file\n"},
    {"solution file a folder",
     replaced(example("rc_lowpass"), "solve_type startup\n",
              "solve_type startup\n   initial_sol file filename sol.dat\n"),
     {{"sol.dat/", ""}},
     "file sol.dat does not exist. Halting...\n   sol.dat is a folder, not a regular file\n"},
    // The words of a line would stop at a NUL byte: the file is refused,
    // naming the line, before anything runs.
    {"NUL byte in a node name",
     replaced(example("rc_lowpass"), "name=R1 p=in", std::string("name=R1 p=i\0n", 13)),
     {},
     "line 13 of file circuit.in holds a NUL byte (character code 0)"},
};

INSTANTIATE_TEST_SUITE_P(Files, FileMessage, ::testing::ValuesIn(message_cases), name_from_what());

// A library that never ends (a device) is not read at all: the run stops
// at once, names the file and what it is.
TEST(FileMessage, LibraryOnADeviceStopsAtItsFirstLine) {
  run_folder rf;
  rf.write("circuit.in", example("rc_lowpass"));
  ASSERT_EQ(run_in(rf.path(), TORVEL_PREPARE, {"circuit.in", "run"}, 60).exit_status, 0);
  const std::string lib = rf.path() + "/run/.tvlaux/ebes.aux";
  ASSERT_EQ(unlink(lib.c_str()), 0);
  ASSERT_EQ(symlink("/dev/zero", lib.c_str()), 0);
  const fatal_result t = run_in(rf.path() + "/run", TORVEL_PROGRAM, {}, 60);
  EXPECT_EQ(t.exit_status, 1) << t.output;
  EXPECT_NE(t.output.find("file .tvlaux/ebes.aux is a device, not a regular file. Halting...\n"),
            std::string::npos)
      << t.output;
  EXPECT_FALSE(has_raw_bytes(t.output)) << t.output;
}

// A pwl source may step: two equal times are kept, and the run completes.
TEST(FileMessage, EqualTimesAreAStep) {
  run_folder rf;
  rf.write("run/pts.dat", "0 0\n1m 0\n1m 1\n5m 1\n");
  const run_result r = run_circuit(rf, reads_points());
  EXPECT_TRUE(r.ok()) << r.log();
}

// Times that go back are taken in the file's order: the source looks only
// forward from its segment, so the point at 0.5 ms, which follows the one
// at 1 ms, starts the next segment: after 1 ms the value jumps onto the line
// from it towards the point at 2 ms.
TEST(FileMessage, TimesGoingBackAreTakenInFileOrder) {
  run_folder rf;
  rf.write("run/pts.dat", "0 0\n1m 1\n0.5m 2\n2m 3\n");
  std::string circuit =
      replaced(reads_points(), "vout=nodev_of_out", "vout=nodev_of_out gp=y_of_P1");
  circuit = replaced(circuit, "variables: vout vin", "variables: vout vin gp");
  const run_result r = run_circuit(rf, circuit);
  ASSERT_TRUE(r.ok()) << r.log();
  auto expected = [](double t) {
    if (t <= 0) return 0.0;
    if (t <= 1e-3) return t / 1e-3;
    if (t < 2e-3) return 2 + (t - 0.5e-3) / 1.5e-3;
    return 3.0;
  };
  const rows out = read_rows(rf.path() + "/run/rc_trz.dat");
  ASSERT_EQ(out.size(), 501u);
  for (const auto& row : out) {
    ASSERT_EQ(row.size(), 4u);
    if (std::fabs(row[0] - 1e-3) < 1e-9) continue;  // the jump
    EXPECT_NEAR(row[3], expected(row[0]), 1e-5) << "t = " << row[0];
  }
}

// tmpdim.in saved with CRLF line ends holds the same values: the run
// writes the same results as with the plain file.
TEST(FileMessage, CrlfTmpdimReadAsThePlainOne) {
  run_folder plain, crlf;
  ASSERT_TRUE(run_circuit(plain, example("rc_lowpass")).ok());
  crlf.write("circuit.in", example("rc_lowpass"));
  ASSERT_EQ(run_in(crlf.path(), TORVEL_PREPARE, {"circuit.in", "run"}, 60).exit_status, 0);
  crlf.write("run/tmpdim.in", with_line_ends(crlf.read("run/tmpdim.in"), "\r\n"));
  const fatal_result t = run_in(crlf.path() + "/run", TORVEL_PROGRAM, {}, 60);
  ASSERT_EQ(t.exit_status, 0) << t.output;
  EXPECT_EQ(crlf.read("run/rc_trz.dat"), plain.read("run/rc_trz.dat"));
}

}  // namespace

}  // namespace file_messages_test_file
