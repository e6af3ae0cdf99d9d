// The reports of the shared word and capacity checks, as the tests expect
// them: built once here so that every test states the same text.
#ifndef TEST_REPORTS_H
#define TEST_REPORTS_H

#include <string>

// compare_int_1: n exceeds the capacity m.
inline std::string capacity_report(int n, int m, const std::string& context) {
  return "compare_int_1: n > m. n = " + std::to_string(n) + " m = " + std::to_string(m) +
         "\n   message from the calling routine:\n   " + context + "\n   Halting...\n";
}

// The line a library reader's report ends with: the file and line of the
// statement it was reading, and what (entry and keyword) where it knows it.
inline std::string library_place(int line, const std::string& file, const std::string& what = "") {
  return "   at line " + std::to_string(line) + " of " + file + (what.empty() ? "" : ": " + what) +
         "\n";
}

// check_word_2: found stands where given was expected.
inline std::string keyword_report(const std::string& found, const std::string& given,
                                  const std::string& context) {
  return "check_word_2:\n   word_out is: " + found + "\n   word_given is: " + given +
         "\n   message from calling routine:\n   " + context + "\n   Halting...\n";
}

// find_word_2D_chr_1a: word is in no row of the table.
inline std::string lookup_report(const std::string& word, const std::string& context) {
  return "find_word_2D_chr_1a: word not found.\n   word_given=<" + word +
         ">\n   message:" + context + "\n   Halting...\n";
}

// routine (find_word_3 unless named): word is not in the list.
inline std::string not_found_report(const std::string& routine, const std::string& word,
                                    const std::string& context) {
  return routine + ": word not found.\n   word is: " + word +
         "\n   message from calling routine:\n   " + context + "\n   Halting...\n";
}
inline std::string not_found_report(const std::string& word, const std::string& context) {
  return not_found_report("find_word_3", word, context);
}

// find_word_EO_2: word is at none of the positions searched.
inline std::string not_found_eo_report(const std::string& word, const std::string& context) {
  return "find_word_EO_2: word not found.\n   message from calling routine:\n   " + context +
         "\n   word_in=" + word + "\n   Halting...\n";
}

#endif
