/*
 * Formats a real directly into a local buffer when the stream's settings allow it, and otherwise
 * falls back to the stream's own conversion.
 */
#include "real_text.h"

#include <charconv>
#include <cmath>
#include <iomanip>
#include <locale>
#include <system_error>

namespace {

// The precision limit of 100 keeps the longest text at 108 characters, within put_real's
// 128-character buffer.
bool plain_scientific(const std::ostream& os) {
  const std::ios_base::fmtflags f = os.flags();
  const std::ios_base::fmtflags adjust = f & std::ios_base::adjustfield;
  return (f & std::ios_base::floatfield) == std::ios_base::scientific &&
         (f & (std::ios_base::showpos | std::ios_base::uppercase | std::ios_base::showpoint)) ==
             0 &&
         adjust != std::ios_base::left && adjust != std::ios_base::internal && os.fill() == ' ' &&
         os.precision() >= 0 && os.precision() <= 100 && os.getloc() == std::locale::classic();
}

}  // namespace

void put_real(std::ostream& os, double x, int width) {
  if (std::isfinite(x) && plain_scientific(os)) {
    // a sign, a digit, a point, the precision's digits, e, a sign and at
    // most three exponent digits
    char text[128];
    const std::to_chars_result r =
        std::to_chars(text, text + sizeof text, x, std::chars_format::scientific,
                      static_cast<int>(os.precision()));
    if (r.ec == std::errc()) {
      static const char blanks[] = "                                ";
      const std::streamsize len = r.ptr - text, blank_room = sizeof blanks - 1;
      // Padding wider than the blanks array goes out in pieces; a width not above len adds none.
      for (std::streamsize pad = width - len; pad > 0; pad -= blank_room)
        os.write(blanks, pad < blank_room ? pad : blank_room);
      os.write(text, len);
      // The stream's << clears the width after use; without this, an earlier setting would pad the
      // next item.
      os.width(0);
      return;
    }
  }
  os << std::setw(width) << x;
}
