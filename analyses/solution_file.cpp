// Writing and reading the solution file.
#include "solution_file.h"

#include <cerrno>
#include <complex>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <string>
#include <vector>

#include "dbeu_class.h"
#include "excerpt.h"
#include "ebau_class.h"
#include "ebeu_class.h"
#include "flags_class.h"
#include "gbau_class.h"
#include "gbeu_class.h"
#include "halt.h"
#include "halt_reason.h"
#include "line_readers.h"
#include "memory_file.h"
#include "solve_class.h"
#include "vectors.h"
#include "xbau_class.h"
#include "xbeu_class.h"

namespace {

// The sections in file order; a section holds the real or the integer
// array of its row, or neither for a record the run does not have (the
// label line alone).
struct section {
  const char* label;
  std::vector<double>* real;
  std::vector<int>* integer;
};

std::vector<section> sections(ebeu_class* e, dbeu_class* d, gbeu_class* g, xbeu_class* x) {
  return {{"ebeu->val_nd:", e ? &e->val_nd : nullptr, nullptr},
          {"ebeu->cur_nd:", e ? &e->cur_nd : nullptr, nullptr},
          {"ebeu->aux1d:", e ? &e->aux1d : nullptr, nullptr},
          {"ebeu->auxs1d:", e ? &e->auxs1d : nullptr, nullptr},
          {"ebeu->locv1d:", e ? &e->locv1d : nullptr, nullptr},
          {"gbeu->val_vr:", g ? &g->val_vr : nullptr, nullptr},
          {"gbeu->aux1d:", g ? &g->aux1d : nullptr, nullptr},
          {"xbeu->val_vr:", x ? &x->val_vr : nullptr, nullptr},
          {"xbeu->val_aux1d:", x ? &x->val_aux1d : nullptr, nullptr},
          {"xbeu->val_bev1d:", x ? &x->val_bev1d : nullptr, nullptr},
          {"xbeu->val_cur1d:", x ? &x->val_cur1d : nullptr, nullptr},
          {"dbeu->val_nd:", nullptr, d ? &d->val_nd : nullptr},
          {"dbeu->state:", nullptr, d ? &d->state : nullptr},
          {"dbeu->stable:", nullptr, d ? &d->stable : nullptr},
          {"dbeu->tschdl_rel:", d ? &d->tschdl_rel : nullptr, nullptr}};
}

// The place of a value about to be read from the initial_sol file and the
// statement that names the file: the note of a halt while it is converted,
// made only if it halts.
struct value_place {
  std::istream* in;
  std::streampos pos;
  const std::string* statement;

  static std::string note(const void* place) {
    const value_place& p = *static_cast<const value_place*>(place);
    const std::string at = stream_place(*p.in, p.pos);
    const std::string& statement = *p.statement;
    return at.empty() ? statement : "   at " + at + (statement.empty() ? "" : "\n" + statement);
  }
};

size_t count_of(const section& s) {
  if (s.real != nullptr) return s.real->size();
  return s.integer != nullptr ? s.integer->size() : 0;
}

int width(int w, int fallback) {
  return w > 0 ? w : fallback;
}

void check_limit(const char* routine, long long n, int block, const solve_class* s) {
  const int limit = s->out_limit_lines[static_cast<size_t>(block)];
  if (n > limit) {
    std::cout << routine << ": limit_lines is exceeded." << '\n'
              << "  n_lines = " << n << ", limit_lines = " << limit << '\n'
              << "  Halting..." << '\n'
              << s->limit_lines_note(block);
    halt_run();
  }
}

void write_complex(std::ostream& os, int w, const std::vector<std::complex<double>>& v) {
  for (const std::complex<double>& c : v) os << std::setw(w) << c.real() << " " << c.imag() << '\n';
}

}  // namespace

void write_solution(ebeu_class* ebeu, dbeu_class* dbeu, gbeu_class* gbeu, xbeu_class* xbeu,
                    solve_class* solve, flags_class* flags) {
  const int b = solve->i_out_solution;
  const std::vector<section> list = sections(ebeu, dbeu, gbeu, xbeu);
  long long n = 0;
  for (const section& s : list) n += static_cast<long long>(count_of(s));
  check_limit("write_solution", n, b, solve);
  if (dbeu != nullptr)
    for (int i = 0; i < dbeu->n; i++)
      dbeu->tschdl_rel[i] = dbeu->stable[i] == 1 ? 0.0 : dbeu->tschdl_abs[i] - flags->t_end;
  std::ofstream& os = solve->out_stream[static_cast<size_t>(b)];
  const int w = width(solve->sol_width, 13), wd = width(solve->sol_width_dgtl, 3);
  for (const section& s : list) {
    os << s.label << '\n';
    if (s.real != nullptr)
      for (double v : *s.real) os << std::setw(w) << v << '\n';
    else if (s.integer != nullptr)
      for (int v : *s.integer) os << std::setw(wd) << v << '\n';
  }
  solve->flush_result(b);
}

void write_solution_ac(ebau_class* ebau, gbau_class* gbau, solve_class* solve) {
  const int b = solve->i_out_solution_ac;
  check_limit("write_solution_ac",
              static_cast<long long>(ebau->val_nd.size() + ebau->aux1d.size() +
                                     gbau->val_vr.size() + gbau->aux1d.size()),
              b, solve);
  std::ofstream& os = solve->out_stream[static_cast<size_t>(b)];
  const int w = width(solve->sol_ac_width, 13);
  os << "ebau->val_nd:" << '\n';
  write_complex(os, w, ebau->val_nd);
  os << "ebau->aux1d:" << '\n';
  write_complex(os, w, ebau->aux1d);
  os << "gbau->val_vr:" << '\n';
  write_complex(os, w, gbau->val_vr);
  os << "gbau->aux1d:" << '\n';
  write_complex(os, w, gbau->aux1d);
  solve->flush_result(b);
}

void write_solution_ac_x(xbau_class* xbau, solve_class* solve) {
  const int b = solve->i_out_solution_ac;
  check_limit("write_solution_ac_x",
              static_cast<long long>(xbau->val_vr.size() + xbau->aux1d.size()), b, solve);
  std::ofstream& os = solve->out_stream[static_cast<size_t>(b)];
  const int w = width(solve->sol_ac_width, 13);
  os << "xbau->val_vr:" << '\n';
  write_complex(os, w, xbau->val_vr);
  os << "xbau->aux1d:" << '\n';
  write_complex(os, w, xbau->aux1d);
  solve->flush_result(b);
}

void read_solution(ebeu_class* ebeu, dbeu_class* dbeu, gbeu_class* gbeu, xbeu_class* xbeu,
                   solve_class* solve, flags_class* flags) {
  const std::string& name = solve->initial_sol_filename;
  // A file that cannot be read is named by the statement that names it.
  const std::string& place = solve->initial_sol_place;
  const std::string statement =
      place.empty() ? place : "   at " + place + ": initial_sol file, keyword filename";
  const halt_note_scope note(statement);
  // Lines are read whole: a device would give one without end.
  errno = 0;
  memory_file in(name, file_need::result);
  if (!in.is_open()) {
    const int error = errno;
    const std::string kind = not_regular_kind(name);
    std::cout << "cct_class::read_solution: " << '\n';
    // A name the system refuses (a part of it longer than the system
    // allows, say) is there or not: the message says why it did not open.
    if (kind.empty() && error != 0 && error != ENOENT) {
      std::cout << "file " << name << " (initial_sol file) cannot be opened. Halting..." << '\n';
      halt_run_with_reason(error);
    }
    std::cout << "file " << name << " does not exist. Halting..." << '\n';
    if (!kind.empty())
      std::cout << "   " << name << " is " << kind << ", not a regular file" << '\n';
    halt_run();
  }
  // A fault of the file's data names its line as well as the statement.
  for (const section& s : sections(ebeu, dbeu, gbeu, xbeu)) {
    std::string line;
    const value_place label_at = {&in, in.tellg(), &statement};
    const halt_note_later label_note(value_place::note, &label_at);
    if (!std::getline(in, line)) {
      std::cout << "read_file_string: eof reached! Halting..." << '\n';
      halt_run();
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Counts that differ from the writing circuit's put a label where a
    // value belongs, or a value where a label belongs.
    if (line != s.label) {
      std::cout << "read_solution: file " << name << " does not match the circuit." << '\n'
                << "  expected: " << s.label << '\n'
                << "  found:    " << escaped_excerpt(line) << '\n'
                << "  Halting..." << '\n';
      halt_run();
    }
    if (s.real != nullptr) {
      for (double& v : *s.real) {
        const value_place at = {&in, in.tellg(), &statement};
        const halt_note_later value_note(value_place::note, &at);
        v = read_file_double(in);
      }
    } else if (s.integer != nullptr) {
      for (int& v : *s.integer) {
        const value_place at = {&in, in.tellg(), &statement};
        const halt_note_later value_note(value_place::note, &at);
        v = read_file_int(in);
      }
    }
  }
  if (dbeu != nullptr)
    for (int i = 0; i < dbeu->n; i++) dbeu->tschdl_abs[i] = flags->t_start + dbeu->tschdl_rel[i];
}

namespace {

// The listing of write_solution_file and write_solution_console: the
// electrical, control and digital sections of the solution file (no x
// sections, no relative event times) and then the absolute event times.
// The event times relative to t_end are computed as for the file.
template <typename Real, typename Int>
void list_solution(ebeu_class* ebeu, dbeu_class* dbeu, gbeu_class* gbeu, flags_class* flags,
                   std::ostream& os, Real real, Int integer) {
  if (dbeu != nullptr)
    for (int i = 0; i < dbeu->n; i++)
      dbeu->tschdl_rel[i] = dbeu->stable[i] == 1 ? 0.0 : dbeu->tschdl_abs[i] - flags->t_end;
  const std::vector<section> all = sections(ebeu, dbeu, gbeu, nullptr);
  std::vector<section> list(all.begin(), all.begin() + 7);
  list.insert(list.end(), all.begin() + 11, all.begin() + 14);
  list.push_back({"dbeu->tschdl_abs:", dbeu ? &dbeu->tschdl_abs : nullptr, nullptr});
  for (const section& s : list) {
    os << s.label << '\n';
    if (s.real != nullptr)
      real(static_cast<int>(s.real->size()), s.real->data());
    else if (s.integer != nullptr)
      integer(static_cast<int>(s.integer->size()), s.integer->data());
  }
}

}  // namespace

void write_solution_file(ebeu_class* ebeu, dbeu_class* dbeu, gbeu_class* gbeu, flags_class* flags,
                         const char* file) {
  std::ofstream os(file);
  list_solution(
      ebeu, dbeu, gbeu, flags, os,
      [&](int n, const double* a) { print_array_file_double_2(os, 13, n, a); },
      [&](int n, const int* a) { print_array_file_int_2(os, 4, n, a); });
}

void write_solution_console(ebeu_class* ebeu, dbeu_class* dbeu, gbeu_class* gbeu,
                            flags_class* flags) {
  list_solution(
      ebeu, dbeu, gbeu, flags, std::cout,
      [](int n, const double* a) { print_array_console_double_1(n, a); },
      [](int n, const int* a) { print_array_console_int_1(n, a); });
}
