// The one way a run ends on an error: every fatal report goes to standard
// output, is flushed, and the process exits with status 1.
#ifndef HALT_H
#define HALT_H

#include <functional>
#include <string>

// Flushes standard output and ends the run with exit status 1. The caller
// has already written the report's lines to std::cout.
[[noreturn]] void halt_run();

// Writes report (its lines, each already ended by a newline) to standard
// output, then ends the run as halt_run does.
[[noreturn]] void halt_run(const std::string& report);

// Runs body as a program's main and returns its status. The standard
// library's own failures, which no reader or solver expects (memory
// exhausted, a size beyond what a vector can hold, a stream failure), end
// as every fault does: "<program>: <what happened>.", "  Halting..." and
// status 1, not an abort.
int guarded_main(const char* program, const std::function<int()>& body);

// Called by guarded_main inside its guard, before body. The programs link
// the empty one of foundation/guarded_main_start.cpp; the test build links
// copies of the programs with one that throws, so that the tests drive each
// of the library's failures through a real main.
void guarded_main_start();

// A line that halt_run adds after the report while it is set (empty: none),
// for a caller that knows more than the routine that halts: the instance
// whose parameters a model is checking, say.
void set_halt_note(const std::string& line);

// The halt note while it lives, the one before restored after it: the
// place (file, line, element, keyword) a reader is converting a value for,
// which the routine that converts it does not know.
class halt_note_scope {
 public:
  explicit halt_note_scope(const std::string& line);
  ~halt_note_scope();
  halt_note_scope(const halt_note_scope&) = delete;
  halt_note_scope& operator=(const halt_note_scope&) = delete;

 private:
  std::string before_;
  std::string (*before_make_)(const void*);
  const void* before_context_;
};

// A halt note made only when a halt prints it: make(context) gives the
// line. For a reader that names the place of every value it converts, so
// that the place is put together for the one value that halts, not for each
// value read. context must live as long as the scope.
class halt_note_later {
 public:
  halt_note_later(std::string (*make)(const void*), const void* context);
  ~halt_note_later();
  halt_note_later(const halt_note_later&) = delete;
  halt_note_later& operator=(const halt_note_later&) = delete;

 private:
  std::string (*before_make_)(const void*);
  const void* before_context_;
};

// A routine that halt_run calls once the report is out, before it ends the
// process: a harness that feeds many inputs to one reader in one process
// throws from it to go on with the next input. Null, the default, ends the
// process at once.
void set_halt_hook(void (*hook)());

#endif
