#include "text_utils.h"

#include <cstring>

void remove_space_pre(char* text) {
  size_t k = 0;
  while (text[k] == ' ') ++k;
  if (k == 0) return;
  // The terminator moves with the text.
  std::memmove(text, text + k, std::strlen(text + k) + 1);
}

void remove_space_post(char* text) {
  size_t n = std::strlen(text);
  size_t k = n;
  while (k > 0 && text[k - 1] == ' ') --k;
  // A text of blanks only has no last non-blank character to cut after.
  if (k == 0) return;
  text[k] = '\0';
}
