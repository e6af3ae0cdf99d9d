// The result lines' real numbers: character for character what the stream
// writes, in the fast scientific form and in every form left to the stream.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iomanip>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "real_text.h"

namespace real_text_test_file {

namespace {

// Hand-picked edge cases come first: both zeros, values whose rounding can carry into another
// digit, and the ends of the double range. Random values then fill the table. The seed is fixed,
// so each run checks the same numbers.
std::vector<double> table_of_values() {
  std::vector<double> v = {0.0,
                           -0.0,
                           1.0,
                           -1.0,
                           0.1,
                           0.5,
                           2.5,
                           9.9999999995,
                           999999.5,
                           -2.675e-5,
                           1e-300,
                           std::numeric_limits<double>::denorm_min(),
                           std::numeric_limits<double>::min(),
                           std::numeric_limits<double>::max(),
                           -std::numeric_limits<double>::max(),
                           5.634784e-108,
                           11.56108};
  // Random bit patterns: every exponent, every mantissa.
  std::mt19937_64 bits(20261215);
  // The loop counts accepted values, not draws: the 17 listed values leave room for 2983 random
  // ones.
  while (v.size() < 3000) {
    const std::uint64_t u = bits();
    double x;
    // Copying the bytes turns the 64 bits into a double without breaking the aliasing rules, as a
    // pointer cast would.
    std::memcpy(&x, &u, sizeof x);
    // Infinities and NaNs are dropped here; the second test covers them.
    if (std::isfinite(x)) v.push_back(x);
  }
  return v;
}

std::string by_stream(std::ostringstream& os, double x, int width) {
  // This empties the text but keeps flags and precision, so one stream can serve the whole table.
  os.str("");
  os << std::setw(width) << x;
  return os.str();
}

std::string by_put_real(std::ostringstream& os, double x, int width) {
  os.str("");
  put_real(os, x, width);
  return os.str();
}

TEST(RealText, ScientificLinesMatchTheStreamCharacterForCharacter) {
  const std::vector<double> values = table_of_values();
  // Scientific precision p gives p + 1 digits. 16 is enough to tell any two doubles apart; 17 and
  // 25 go beyond that.
  for (int prec : {0, 1, 5, 6, 9, 15, 16, 17, 25}) {
    std::ostringstream a, b;
    // Both streams get the same format, so a difference can only come from put_real.
    for (std::ostringstream* os : {&a, &b}) {
      os->setf(std::ios::scientific, std::ios::floatfield);
      os->precision(prec);
    }
    // Width 0 asks for no padding. At precision 25 the longest number has 33 characters, so width
    // 70 pads every value.
    for (int width : {0, 13, 23, 70}) {
      for (double x : values)
        ASSERT_EQ(by_put_real(a, x, width), by_stream(b, x, width))
            << "precision " << prec << ", width " << width << ", x " << x;
    }
  }
}

// What the fast form leaves alone goes through the stream as it stands:
// numbers that are not finite, other notations, flags and fills.
TEST(RealText, OtherFormsAreTheStreamsOwn) {
  struct form {
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*set)(std::ostream&);
  };
  const form forms[] = {
      {"general", [](std::ostream& os) { os.unsetf(std::ios::floatfield); }},
      {"fixed", [](std::ostream& os) { os.setf(std::ios::fixed, std::ios::floatfield); }},
      {"left", [](std::ostream& os) { os.setf(std::ios::left, std::ios::adjustfield); }},
      {"internal", [](std::ostream& os) { os.setf(std::ios::internal, std::ios::adjustfield); }},
      {"showpos", [](std::ostream& os) { os.setf(std::ios::showpos); }},
      {"uppercase", [](std::ostream& os) { os.setf(std::ios::uppercase); }},
      {"showpoint", [](std::ostream& os) { os.setf(std::ios::showpoint); }},
      {"fill", [](std::ostream& os) { os.fill('*'); }},
      {"width set before", [](std::ostream& os) { os.width(40); }},
  };
  const double values[] = {0.0,
                           -3.25e-7,
                           12345.678,
                           std::numeric_limits<double>::quiet_NaN(),
                           -std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity()};
  for (const form& f : forms) {
    for (double x : values) {
      std::ostringstream a, b;
      for (std::ostringstream* os : {&a, &b}) {
        os->setf(std::ios::scientific, std::ios::floatfield);
        os->precision(4);
      }
      // The form is applied on top of scientific with precision 4: "general" clears that notation,
      // "fixed" replaces it, and the others keep it.
      f.set(a);
      f.set(b);
      // In the "width set before" form a width of 40 is still pending here. The 15 must replace
      // it, as setw does on the other stream.
      put_real(a, x, 15);
      b << std::setw(15) << x;
      EXPECT_EQ(a.str(), b.str()) << f.name << ", x " << x;
      // the width does not carry over to what the stream writes next
      a << 7;
      // A width left pending by put_real would pad the 7 in a but not in b.
      b << 7;
      EXPECT_EQ(a.str(), b.str()) << f.name << ", x " << x;
    }
  }
}

}  // namespace

}  // namespace real_text_test_file
