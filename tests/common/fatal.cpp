/*
 * Forks children, capturing their output through a pipe, and a writer that feeds a FIFO. run_fatal
 * and run_program each point the child's standard output at the pipe and finish in wait_child,
 * which drains it and then reaps the child. run_fatal_bounded wraps the function it passes on, so
 * its limits bind the child and not the test process.
 */
#include "fatal.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace {

std::string read_all(int fd) {
  std::string out;
  char buf[4096];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof(buf));
    if (n <= 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  return out;
}

fatal_result wait_child(pid_t pid, int fd) {
  fatal_result r;
  // Drained before waitpid: a child blocked on a full pipe would never exit.
  r.output = read_all(fd);
  close(fd);
  int status = 0;
  waitpid(pid, &status, 0);
  r.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

}  // namespace

fatal_result run_fatal(const std::function<void()>& fn) {
  // Text still buffered at the fork would be printed by the child too, into the captured output.
  std::cout.flush();
  std::fflush(stdout);
  int fds[2];
  if (pipe(fds) != 0) std::abort();
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    dup2(fds[1], STDOUT_FILENO);
    close(fds[1]);
    fn();
    std::cout.flush();
    std::fflush(stdout);
    _exit(0);
  }
  // read_all sees end of file only once every write end is closed, this one included.
  close(fds[1]);
  return wait_child(pid, fds[0]);
}

fatal_result run_fatal_bounded(const std::function<void()>& fn, unsigned limit_s) {
  return run_fatal([&fn, limit_s] {
    alarm(limit_s);
#if !defined(__SANITIZE_ADDRESS__)
    // The address sanitizer reserves far more address space than this.
    const rlim_t gb = rlim_t(1) << 30;
    struct rlimit lim = {gb, gb};
    setrlimit(RLIMIT_AS, &lim);
#endif
    fn();
  });
}

fifo_feed::fifo_feed(const std::string& path, const std::string& head, const std::string& tail)
    : path_(path), writer_(-1) {
  unlink(path.c_str());
  if (mkfifo(path.c_str(), 0600) != 0) std::abort();
  std::cout.flush();
  std::fflush(stdout);
  writer_ = fork();
  if (writer_ == 0) {
    // Ends on the broken pipe once the reader has gone.
    std::signal(SIGPIPE, SIG_DFL);
    // Blocks until a reader opens the FIFO, hence the separate process.
    const int fd = open(path.c_str(), O_WRONLY);
    if (fd < 0) _exit(1);
    auto put = [fd](const std::string& text) {
      for (size_t done = 0; done < text.size();) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0) _exit(0);
        done += static_cast<size_t>(n);
      }
    };
    put(head);
    while (!tail.empty()) put(tail);
    close(fd);
    _exit(0);
  }
}

fifo_feed::~fifo_feed() {
  if (writer_ > 0) {
    // The writer may be blocked in open or write, so waiting alone could hang.
    kill(writer_, SIGKILL);
    waitpid(writer_, nullptr, 0);
  }
  unlink(path_.c_str());
}

fatal_result run_program(const std::string& dir, const std::string& program) {
  std::cout.flush();
  std::fflush(stdout);
  int fds[2];
  if (pipe(fds) != 0) std::abort();
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    dup2(fds[1], STDOUT_FILENO);
    dup2(fds[1], STDERR_FILENO);
    close(fds[1]);
    if (chdir(dir.c_str()) != 0) _exit(127);
    // A relative program path is resolved from dir, after the chdir.
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  return wait_child(pid, fds[0]);
}
