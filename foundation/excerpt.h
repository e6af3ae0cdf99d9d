// A short, printable excerpt of text read from a file, for a message: a
// junk file must not send raw binary bytes to the terminal.
#ifndef EXCERPT_H
#define EXCERPT_H

#include <string>

// text with every byte outside printable ASCII written as \xHH (a tab as
// \t, a CR as \r), cut after max_chr bytes of text with "..." added.
std::string escaped_excerpt(const std::string& text, size_t max_chr = 40);

#endif
