// Runs a piece of code that may end the run through halt_run, in a child
// process, and hands back how it ended and what it printed. Fatal reports go
// to standard output, which death tests cannot see.
#ifndef TEST_FATAL_H
#define TEST_FATAL_H

#include <functional>
#include <string>

struct fatal_result {
  int exit_status;     // exit status of the child; -1 when it died by a signal
  std::string output;  // everything the child wrote to standard output
};

// Runs fn in a forked child with standard output captured. A child whose fn
// returns exits with status 0.
fatal_result run_fatal(const std::function<void()>& fn);

// Runs a program (argv[0] a path) in dir with standard output and standard
// error captured together.
fatal_result run_program(const std::string& dir, const std::string& program);

#endif
