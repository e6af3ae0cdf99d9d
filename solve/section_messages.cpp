#include "section_messages.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <sstream>

#include "flags_class.h"
#include "halt.h"
#include "numbers.h"
#include "written_files.h"

void result_file_halt(const char* name, int error) {
  write_failed_halt("result file", name, error);
}

std::string message_number(double v) {
  std::ostringstream os;
  os << std::setprecision(10) << v;
  return os.str();
}

namespace {

// The printed v moved by a part in 1e11 of v until it reads back on the
// side of v that up (or down) asks: the first ten-digit figure on that
// side, as ten digits round by at most 5e-10 of the value (fifty moves).
std::string message_bound(double v, bool up) {
  if (!std::isfinite(v) || v == 0.0) return message_number(v);
  const double move = (up ? 1e-11 : -1e-11) * std::fabs(v);
  double x = v;
  std::string text = message_number(x);
  while (up ? std::strtod(text.c_str(), nullptr) < v : std::strtod(text.c_str(), nullptr) > v) {
    x += move;
    text = message_number(x);
  }
  return text;
}

}  // namespace

std::string message_at_least(double v) {
  return message_bound(v, true);
}
std::string message_at_most(double v) {
  return message_bound(v, false);
}

std::string section_words(int solve_type) {
  switch (solve_type) {
    case 1:
      return "dc section";
    case 2:
      return "ac section";
    case 3:
      return "trns section";
    case 4:
      return "startup section";
    case 8:
      return "ssw section";
    default:
      return "section";
  }
}

double least_fixed_step(const flags_class* flags, double (*bound)(double, double)) {
  const double t = flags->farthest_time();
  return bound(t, t);
}

void halt_unresolved_step(const char* what, double step, const flags_class* flags, double least) {
  const double t = flags->farthest_time();
  std::cout << "  the step " << what << " = " << message_number(step)
            << " is not resolved at t = " << message_number(t) << "," << '\n'
            << "  where the times lie " << message_number(time_spacing(t))
            << " apart; a step there must be at least" << '\n'
            << "  " << message_at_least(least) << ". Halting..." << '\n';
  halt_run();
}
