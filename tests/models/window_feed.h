// Helpers of the moving-window tests (control and explicit twins): the
// window blocks keep their slot tables in statics of the process, so each
// case runs in a child process of its own and prints what it saw.
#ifndef TEST_MODELS_WINDOW_FEED_H
#define TEST_MODELS_WINDOW_FEED_H

#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "fatal.h"

// Runs fn in a child process; its standard output is the result's output.
inline fatal_result in_child(const std::function<void()>& fn) {
  return run_fatal([&fn] {
    fn();
    std::fflush(stdout);
  });
}

// Per sample x an event point (trigger 1) and a point between events
// (trigger -1, input x + 100), one time unit apart; point(x, r, t) returns
// the block's output there. The result lists "event/after " per sample.
template <typename Point>
std::string feed_window(Point point, const std::vector<double>& xs, double& t) {
  std::ostringstream s;
  for (double x : xs) {
    s << point(x, 1.0, t += 1.0) << "/";
    s << point(x + 100.0, -1.0, t += 0.5) << " ";
  }
  return s.str();
}

#endif
