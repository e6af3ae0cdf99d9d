// Text-file utilities needed ahead of the rest of their group.
#ifndef TEXT_UTILS_EXTRA_H
#define TEXT_UTILS_EXTRA_H

#include <istream>

// Advances is past the first line whose text, after its leading blanks, tabs
// and "=", begins with word. Empty lines and lines whose first character is
// "#" or "+" are passed over. The end of the file, or (of a stream that may
// never end) 100000 lines without the word, halt.
void read_until_word(std::istream& is, const char* word);

#endif
