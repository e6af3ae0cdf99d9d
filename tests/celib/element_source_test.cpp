// The source section of an element-library entry is passed over by one
// routine for the e, g and x libraries, each with its own keywords and
// reports: a table of statement texts with the report and exit status each
// library must give.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "element_library_reader.h"
#include "fatal.h"

namespace element_source_test_file {

namespace {

struct domain {
  const char* cls;
  const char* lib;
  element_source_words words;
};

const domain e_lib = {"eels_class", "ece", {true, false, "endfortran"}};
const domain g_lib = {"gels_class", "gce", {true, true, "endfortran/endC"}};
const domain x_lib = {"xels_class", "xce", {false, true, "endC"}};

struct source_case {
  const char* what;
  const domain* d;
  const char* text;    // the statements after the entry's DC part
  int status;          // exit status of the reading
  const char* output;  // what it prints (all of it)
  const char* next;    // the statement that follows the section (status 0)
};

const source_case source_cases[] = {
    {"e fortran", &e_lib, "fortran:\nanything\nendfortran\nnext_stmt\n", 0, "", "next_stmt"},
    {"e C", &e_lib, "C:\nendC\nnext_stmt\n", 0, "", "next_stmt"},
    {"e compiled is not checked", &e_lib, "C: other\nendC\nnext_stmt\n", 0, "", "next_stmt"},
    {"g C compiled", &g_lib, "C: compiled\nendC\nnext_stmt\n", 0, "", "next_stmt"},
    {"x C", &x_lib, "C:\nendC\nnext_stmt\n", 0, "", "next_stmt"},
    {"x ignores endfortran", &x_lib, "C:\nendfortran\nendC\nnext_stmt\n", 0, "", "next_stmt"},
    {"e next entry", &e_lib, "fortran:\nece e2\n", 1,
     "eels_class: endfortran not found. Halting...\n", nullptr},
    {"g next entry", &g_lib, "C:\ngce g2\n", 1,
     "gels_class: endfortran/endC not found. Halting...\n", nullptr},
    {"x next entry", &x_lib, "C:\nxce x2\n", 1, "xels_class: endC not found. Halting...\n",
     nullptr},
    {"g no compiled", &g_lib, "C: other\nendC\n", 1, "gels_class: compiled not found\n", nullptr},
    {"x fortran refused", &x_lib, "fortran:\nendfortran\n", 1,
     "expect C: here, check xce library\n", nullptr},
    {"e end missing", &e_lib, "C:\na\nb\nc\n", 1, "eels_class: end_dc not found. Halting...\n",
     nullptr},
};

}  // namespace

TEST(element_source, each_library_skips_and_reports_with_its_own_words) {
  for (const source_case& c : source_cases) {
    SCOPED_TRACE(c.what);
    const fatal_result r = run_fatal([&] {
      std::istringstream in(c.text);
      library_stmt s;
      // A bound of two statements lets "end missing" run out before the file.
      element_skip_source(in, s, c.d->cls, c.d->lib, 2, c.d->words);
      element_read_in_entry(in, s, c.d->cls);
      if (!s.word_is(0, c.next)) std::exit(3);
    });
    EXPECT_EQ(r.exit_status, c.status);
    EXPECT_NE(r.output.find(c.output), std::string::npos) << r.output;
  }
}

}  // namespace element_source_test_file
