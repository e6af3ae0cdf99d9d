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

void (*halt_hook)() = nullptr;

}  // namespace

void set_halt_hook(void (*hook)()) {
  halt_hook = hook;
}

void set_halt_note(const std::string& line) {
  halt_note() = line;
}

halt_note_scope::halt_note_scope(const std::string& line) : before_(halt_note()) {
  halt_note() = line;
}

halt_note_scope::~halt_note_scope() {
  halt_note() = before_;
}

void halt_run() {
  if (!halt_note().empty()) std::cout << halt_note() << '\n';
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
