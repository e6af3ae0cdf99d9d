// The one way a run ends on an error: every fatal report goes to standard
// output, is flushed, and the process exits with status 1.
#ifndef HALT_H
#define HALT_H

#include <string>

// Flushes standard output and ends the run with exit status 1. The caller
// has already written the report's lines to std::cout.
[[noreturn]] void halt_run();

// Writes report (its lines, each already ended by a newline) to standard
// output, then ends the run as halt_run does.
[[noreturn]] void halt_run(const std::string& report);

#endif
