// Shared helpers of the dump tests: libraries read from fixture text in a
// temporary run folder, and the text of a dump file.
#ifndef DUMPS_TEST_UTIL_H
#define DUMPS_TEST_UTIL_H

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "constants_class.h"
#include "run_folder.h"

namespace dumps_test {

inline std::string source_file(const std::string& rel) {
  std::ifstream in(std::string(TORVEL_SOURCE_DIR) + "/" + rel, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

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
