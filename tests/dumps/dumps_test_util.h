// Shared helpers of the dump tests: fixture text, the text of a dump file
// and standard output swallowed while the library readers trace.
#ifndef DUMPS_TEST_UTIL_H
#define DUMPS_TEST_UTIL_H

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "../statements/stmt_test_util.h"
#include "constants_class.h"
#include "run_folder.h"

namespace dumps_test {

using stmt_test::source_file;

// The whole text of a file in the working directory.
inline std::string file_text(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Standard output swallowed for the life of the object (the library
// readers print trace lines).
class quiet {
 public:
  quiet() : old_(std::cout.rdbuf(sink_.rdbuf())) {}
  ~quiet() { std::cout.rdbuf(old_); }

 private:
  std::ostringstream sink_;
  std::streambuf* old_;
};

}  // namespace dumps_test

#endif
