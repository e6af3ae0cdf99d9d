// The frequency statements of a section (set_freq, vary_freq) and the list
// of frequencies, in Hz, that an ac section is solved over.
#include <string>

#include "halt.h"
#include "numbers.h"
#include "solve_class.h"
#include "solve_lookup.h"
#include "vectors.h"
#include "words.h"

using solve_lookup::halt_lines;

namespace {

bool word_is(const solve_class& s, int j, const char* w) {
  return find_word_2a(s.stmt_chr.data(), s.stmt_offs.data(), s.stmt_n, w, j) == 1;
}

double number(const solve_class& s, int j) {
  return chr_to_double_3(s.stmt_chr.data(), s.stmt_offs.data(), s.stmt_n, j);
}

}  // namespace

void solve_class::read_set_freq(circuit_file* cf, int line) {
  cf->line_used[line] = 1;
  read_statement(cf, line);
  if (++n_set_freq > 1)
    halt_lines({"solve_class: only one set_freq is allowed", "   in a solve section. Halting..."});
  freq_set = number(*this, 1);
}

void solve_class::read_vary_freq(circuit_file* cf, int line) {
  cf->line_used[line] = 1;
  read_statement(cf, line);
  // One statement per section: the list is sized by the statement it holds.
  if (++n_vary_freq > 1)
    halt_lines({"solve_class: only one vary_freq is allowed", "   in a solve section. Halting..."});
  if (word_is(*this, 1, "type")) {
    varfreq_type = 3;
    if (stmt_n <= 3)
      halt_lines(
          {"solve_class: check number of table points", "   in vary_freq statement. Halting..."});
    n_freq = stmt_n - 3;
    varfreq_table.assign(static_cast<size_t>(n_freq), 0.0);
    for (int j = 3; j < stmt_n; ++j) varfreq_table[static_cast<size_t>(j - 3)] = number(*this, j);
    return;
  }
  if (!word_is(*this, 1, "from"))
    halt_lines({"solve_class: syntax problem in", "   vary_freq statement.",
                "   Check this string: " + solve_lookup::stmt_word(*this, 1), "   Halting..."});
  const char* tail = "   vary_freq statement. Halting..";
  varfreq_from = number(*this, 2);
  if (!word_is(*this, 3, "to")) halt_lines({"solve_class: <to> not found in", tail});
  varfreq_to = number(*this, 4);
  if (!word_is(*this, 5, "type")) halt_lines({"solve_class: <type> not found in", tail});
  if (word_is(*this, 6, "linear")) {
    varfreq_type = 1;
  } else if (word_is(*this, 6, "log")) {
    varfreq_type = 2;
  } else {
    halt_lines({"solve_class: type must be linear or log in", tail});
  }
  if (!word_is(*this, 7, "n_points")) halt_lines({"solve_class: <n_points> not found in", tail});
  int n = 0;
  chr_to_int_2(stmt_chr.data(), stmt_offs.data(), stmt_n, 8, n);
  if (n < 2)
    halt_lines({"solve_class: n_points cannot be < 2", "   in vary_freq statement. Halting.."});
  n_freq = n;
}

// A set_freq, linear or table list may hold 0 Hz or negative frequencies:
// the small-signal system at -f is the complex conjugate of that at f.
// Only a logarithmic range refuses them (interp_log).
void solve_class::assign_freq_array() {
  if (n_set_freq == 1) {
    n_freq_list = 1;
    freq_list.assign(1, freq_set);
    return;
  }
  if (n_vary_freq != 1) return;
  n_freq_list = n_freq;
  freq_list.assign(static_cast<size_t>(n_freq), 0.0);
  for (int i = 0; i < n_freq; ++i) {
    double& f = freq_list[static_cast<size_t>(i)];
    switch (varfreq_type) {
      case 3:
        f = varfreq_table[static_cast<size_t>(i)];
        break;
      case 1:
        interp_linear(varfreq_from, varfreq_to, i, n_freq, f);
        break;
      case 2:
        interp_log(varfreq_from, varfreq_to, i, n_freq, f);
        break;
      default:
        halt_lines({"solve_class::assign_freq_array:", "   vargreq_type must be linear or log.",
                    "   Halting..."});
    }
  }
}
