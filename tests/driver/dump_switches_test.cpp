// The dump switches: the table of words, files and start-up points, and the
// warning of a dump file that cannot be opened. The order in which a run
// calls the writers is tested with the program's start-up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dump_switches.h"
#include "fatal.h"
#include "run_folder.h"

namespace dump_switches_test_file {

namespace {

TEST(DumpSwitches, TableWordsFilesAndPoints) {
  std::string order, points;
  for (const dump_entry& d : dump_table) {
    order += std::string(d.word) + " ";
    points += d.point;
    const std::string stem = std::string(d.word) == "glbl" ? "glbl" : d.word;
    EXPECT_EQ(std::string(d.file), stem + ".dat");
    EXPECT_EQ(std::string(d.writer_name),
              std::string(d.word) == "glbl" ? "write_gprm" : "write_" + std::string(d.word));
  }
  EXPECT_EQ(order,
            "input ebes gbes ebac gbac dbes xbes xbac eels gels xels dels hebes heels hebes_ac "
            "gmes glbl ecem gcem dcem xcem gmem ov ect gct dct xct ");
  EXPECT_EQ(points, "ABBBBBBBBBBBBBBCDEEEEEFFFFF");
}

TEST(DumpSwitches, ADumpFileThatCannotBeOpenedWarns) {
  run_folder rf;
  rf.write("ect.dat/x", "");  // a directory of the dump's name
  testing::internal::CaptureStdout();
  std::ofstream os;
  const bool ok = open_dump_file(os, "ect.dat");
  EXPECT_FALSE(ok);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "open_dump_file: cannot open ect.dat; the dump is not written.\n"
            "  This is a warning only.\n");
}

}  // namespace

}  // namespace dump_switches_test_file
