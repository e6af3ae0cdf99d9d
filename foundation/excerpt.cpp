/*
 * Escapes text byte by byte; max_chr limits the input bytes, so the result can be longer.
 */
#include "excerpt.h"

std::string escaped_excerpt(const std::string& text, size_t max_chr) {
  static const char hex[] = "0123456789abcdef";
  std::string out;
  const size_t n = text.size() < max_chr ? text.size() : max_chr;
  for (size_t k = 0; k < n; ++k) {
    // Unsigned, or bytes from 0x80 up could turn negative and index outside hex; 0xEF gives \xef.
    const unsigned char c = static_cast<unsigned char>(text[k]);
    if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c < 0x20 || c >= 0x7f) {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  if (text.size() > max_chr) out += "...";
  return out;
}
