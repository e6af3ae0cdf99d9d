#include "template_needs.h"

#include <utility>

#include "line_readers.h"
#include "memory_file.h"
#include "template_sums.h"

namespace {

bool is_separator(char c) {
  return c == ' ' || c == '\t' || c == '=';
}

// Adds the words of text; a word beginning with "+" (a continuation mark
// glued to a word) is added without it as well, so that no reading of the
// line names a template the set lacks.
void add_words(const char* text, std::unordered_set<std::string>& words) {
  for (int i = 0; text[i] != '\0';) {
    while (is_separator(text[i])) i++;
    if (text[i] == '\0') break;
    const int start = i;
    while (text[i] != '\0' && !is_separator(text[i])) i++;
    std::string w(text + start, static_cast<size_t>(i - start));
    if (w.size() > 1 && w[0] == '+') words.insert(w.substr(1));
    words.insert(std::move(w));
  }
}

}  // namespace

template_needs template_needs::named_in(const std::vector<std::string>& paths) {
  template_needs needs;
  std::string line;
  for (const std::string& path : paths) {
    memory_file in(path, file_need::regular);
    if (!in) return template_needs();
    // The lines the statement reader takes whole.
    const size_t line_max = line_limits_of(in).line_chr;
    for (;;) {
      bool too_long = false;
      if (!read_line_bounded(in, line, line_max, too_long)) break;
      if (too_long) return template_needs();
      add_words(line.c_str(), needs.words_);
    }
    if (in.bad()) return template_needs();
  }
  needs.all_ = false;
  return needs;
}

template_needs template_needs::of_run_folder() {
  if (!template_sums_match(".tvlaux")) return template_needs();
  return named_in({".tvlaux/eels.aux", ".tvlaux/gels.aux", ".tvlaux/dels.aux", ".tvlaux/xels.aux",
                   ".tvlaux/gmes.aux"});
}
