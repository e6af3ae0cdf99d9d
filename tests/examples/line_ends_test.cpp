// A circuit file saved with CRLF line ends, with a UTF-8 byte-order mark, or
// both holds the same words as the plain file: torvel-prepare and torvel
// take it and write the same results.
#include <gtest/gtest.h>

#include <string>

#include "case_names.h"
#include "examples_util.h"

namespace line_ends_test_file {

namespace {

using namespace examples_test;

std::string with_crlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

const std::string bom = "\xEF\xBB\xBF";

struct saving {
  const char* what;
  bool crlf, bom;
};

const saving savings[] = {{"CRLF line ends", true, false},
                          {"byte-order mark", false, true},
                          {"CRLF and byte-order mark", true, true}};

void PrintTo(const saving& s, std::ostream* os) {
  *os << s.what;
}

class LineEnds : public ::testing::TestWithParam<saving> {};

TEST_P(LineEnds, GiveTheResultsOfThePlainFile) {
  const saving& s = GetParam();
  const std::string plain = example("rc_lowpass");
  std::string saved = s.crlf ? with_crlf(plain) : plain;
  if (s.bom) saved = bom + saved;
  run_folder a;
  const run_result ra = run_circuit(a, plain, 120);
  ASSERT_TRUE(ra.ok()) << ra.log();
  run_folder b;
  const run_result rb = run_circuit(b, saved, 120);
  ASSERT_TRUE(rb.ok()) << rb.log();
  for (const char* file : {"rc_trz.dat", "rc_be.dat", "rc_gear2.dat"}) {
    const rows plain_rows = read_rows(a.path() + "/run/" + file);
    ASSERT_GT(plain_rows.size(), 100u) << file;
    EXPECT_EQ(read_rows(b.path() + "/run/" + file), plain_rows) << file;
  }
}

INSTANTIATE_TEST_SUITE_P(Examples, LineEnds, ::testing::ValuesIn(savings), name_from_what());

}  // namespace

}  // namespace line_ends_test_file
