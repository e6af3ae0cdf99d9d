/*
 * Ends a run with exit status 1 after an optional report, note line and hook. The other halt
 * functions all finish in the plain halt_run, which takes the note from a maker function if one is
 * set and from the stored text otherwise. Note, maker and hook are shared by the whole program;
 * the scope objects put back what they found, so they must end in the reverse order of their
 * creation. guarded_main turns standard exceptions that escape a program's body into such a halt.
 */
#include "halt.h"
#include "halt_reason.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <new>
#include <stdexcept>

namespace {

std::string& halt_note() {
  static std::string note;
  return note;
}

// The note's maker while a halt_note_later lives; it stands for the note.
std::string (*note_make)(const void*) = nullptr;
const void* note_context = nullptr;

void (*halt_hook)() = nullptr;

}  // namespace

void set_halt_hook(void (*hook)()) {
  halt_hook = hook;
}

void set_halt_note(const std::string& line) {
  halt_note() = line;
  note_make = nullptr;
}

halt_note_scope::halt_note_scope(const std::string& line)
    : before_(halt_note()), before_make_(note_make), before_context_(note_context) {
  halt_note() = line;
  // A maker would take precedence over this line, so it is set aside until the scope ends.
  note_make = nullptr;
}

halt_note_scope::~halt_note_scope() {
  halt_note() = before_;
  note_make = before_make_;
  note_context = before_context_;
}

halt_note_later::halt_note_later(std::string (*make)(const void*), const void* context)
    : before_make_(note_make), before_context_(note_context) {
  note_make = make;
  // Only the pointer is kept, so what it points to must outlive this object; make runs only if a
  // halt comes.
  note_context = context;
}

halt_note_later::~halt_note_later() {
  note_make = before_make_;
  note_context = before_context_;
}

void halt_run() {
  if (note_make != nullptr) {
    // A halt inside the maker prints no note rather than call it again.
    std::string (*make)(const void*) = note_make;
    note_make = nullptr;
    const std::string line = make(note_context);
    note_make = make;
    if (!line.empty()) std::cout << line << '\n';
  } else if (!halt_note().empty()) {
    std::cout << halt_note() << '\n';
  }
  // Flushed before the hook runs, so the report is out even if the hook does not return.
  std::cout.flush();
  std::fflush(stdout);
  if (halt_hook != nullptr) halt_hook();
  std::exit(1);
}

void halt_run_with_reason(int error) {
  if (error != 0) std::cout << "  the system's reason: " << std::strerror(error) << '\n';
  halt_run();
}

void halt_run(const std::string& report) {
  std::cout << report;
  halt_run();
}

namespace {

[[noreturn]] void halt_main(const char* program, const std::string& what) {
  std::cout << program << ": " << what << "." << '\n' << "  Halting..." << '\n';
  halt_run();
}

}  // namespace

int guarded_main(const char* program, const std::function<int()>& body) {
  // The handlers go from special to general: std::exception placed first would catch the other
  // three kinds as well.
  try {
    guarded_main_start();
    return body();
  } catch (const std::bad_alloc&) {
    halt_main(program, "not enough memory for this circuit");
  } catch (const std::length_error& e) {
    halt_main(program,
              std::string("an array larger than this machine can hold (") + e.what() + ")");
  } catch (const std::ios_base::failure& e) {
    halt_main(program, std::string("a file could not be read or written (") + e.what() + ")");
  } catch (const std::exception& e) {
    halt_main(program, std::string("stopped by an unexpected error (") + e.what() + ")");
  }
}
