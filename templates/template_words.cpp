// Words of a template's rows, and the start-up counterpart of an auxiliary.
#include "template_words.h"

#include "ebes_class.h"

// Word j ends where word j + 1 begins, so row t needs one offset more than it has words.
std::string template_word(const char* chars, const int* start, int* const* offs, int t, int j) {
  const int a = start[t] + offs[t][j], e = start[t] + offs[t][j + 1];
  std::string w(chars + a, chars + e);
  // Without a NUL, find gives npos and substr keeps the whole word.
  return w.substr(0, w.find('\0'));
}

int startup_aux_of(const ebes_class& e, int t, int k) {
  const std::string name = template_word(e.aux_names, e.aux_names_start, e.aux_names_offs, t, k);
  for (int j = 0; j < e.n_auxs[t]; j++) {
    const std::string s = template_word(e.auxs_names, e.auxs_names_start, e.auxs_names_offs, t, j);
    if (s == "s" + name || s == name + "s") return j;
  }
  return -1;
}
