// Readable names for the cases of a parameterised suite, made from the
// case's own label: ctest -R and failure reports then name the case, and
// the names stay the same from build to build.
#ifndef TEST_CASE_NAMES_H
#define TEST_CASE_NAMES_H

#include <gtest/gtest.h>

#include <string>

// The label with every run of characters outside [A-Za-z0-9] made one '_'
// (none at either end), as test names allow.
inline std::string case_name(const std::string& label) {
  std::string name;
  bool gap = false;
  for (char c : label) {
    const bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!word) {
      gap = !name.empty();
      continue;
    }
    if (gap) name += '_';
    gap = false;
    name += c;
  }
  return name;
}

// Name generator for the cases whose label is their field `what`.
struct name_from_what {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return case_name(info.param.what);
  }
};

#endif
