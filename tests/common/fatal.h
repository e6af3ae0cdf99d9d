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

// run_fatal with the child bounded: it is stopped after limit_s seconds and,
// outside the sanitizer build, refused more than 1 GB of memory, so that a
// reader that never stops fails the test instead of hanging it or the
// machine. A stopped child reports exit status -1.
fatal_result run_fatal_bounded(const std::function<void()>& fn, unsigned limit_s = 60);

// A FIFO at path (relative to the working directory) fed by a child
// process: head once, then tail over and over while anyone reads, or the end
// of the input after head when tail is empty. The FIFO and its writer go
// with the object.
class fifo_feed {
 public:
  fifo_feed(const std::string& path, const std::string& head, const std::string& tail = "");
  ~fifo_feed();
  fifo_feed(const fifo_feed&) = delete;
  fifo_feed& operator=(const fifo_feed&) = delete;

 private:
  std::string path_;
  int writer_;
};

// Runs a program (argv[0] a path) in dir with standard output and standard
// error captured together.
fatal_result run_program(const std::string& dir, const std::string& program);

#endif
