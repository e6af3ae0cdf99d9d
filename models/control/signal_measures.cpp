#include "signal_measures.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>

#include "halt.h"

namespace {

// Cancellation may leave a mean square slightly below zero.
double root(double v) {
  return std::sqrt(std::max(v, 0.0));
}

[[noreturn]] void halt_two(const std::string& first) {
  std::cout << first << '\n' << "  Halting..." << '\n';
  halt_run();
}

}  // namespace

bool trigger_event(double r, double r_prev) {
  return r > 0.0 && r_prev <= 0.0;
}

void period_one_time(double* rparm) {
  rparm[0] = rparm[1] = rparm[2] = rparm[3] = 0.0;
  rparm[4] = 0.001;
}

double period_value(bool square, const double* rparm, double x, double r, double t) {
  if (!trigger_event(r, rparm[1])) return rparm[3];
  const double dt = t - rparm[2], xs = square ? x * x : x;
  const double value = (xs * dt + rparm[0]) / (dt + rparm[4]);
  return square ? root(value) : value;
}

void period_history(bool square, double* rparm, double x, double r, double t) {
  // Backward rectangles: each accepted step adds its end value.
  const double dt = t - rparm[2], xs = square ? x * x : x;
  double s = rparm[0] + xs * dt, d = rparm[4] + dt;
  if (trigger_event(r, rparm[1])) {
    rparm[3] = square ? root(s / d) : s / d;
    s = d = 0.0;
  }
  rparm[0] = s;
  rparm[4] = d;
  rparm[1] = r;
  rparm[2] = t;
}

void window_one_time(const window_kind& k, window_store& st, int instance, const flags_class* flags,
                     int* iparm, double* rparm) {
  const int n = iparm[0], maximum = flags->*k.maximum;
  if (n < 1) halt_two(std::string(k.prefix) + ": N must be at least 1, N=" + std::to_string(n));
  if (iparm[1] == -1) {
    if (st.next >= maximum) halt_two(k.full_message);
    // A maximum raised after the tables were made finds no room in them.
    if (st.allocated && st.next >= st.capacity) halt_two(k.full_message);
    iparm[1] = st.next;
    if (k.table) {
      std::cout << k.prefix << ": index=" << iparm[1] << '\n';
      std::cout << k.prefix << ": index1=" << st.next << '\n';
    }
    st.next++;
    if (!st.allocated) {
      if (k.table)
        std::cout << k.prefix << ": " << k.table << " is not allocated. Allocating now...\n";
      st.buf.clear();
      st.owner.clear();
      st.capacity = maximum;
      st.allocated = true;
    }
    // A slot for each block that has one, not for every block the maximum allows.
    st.buf.resize(static_cast<size_t>(st.next));
    st.owner.resize(static_cast<size_t>(st.next), -1);
    st.owner[static_cast<size_t>(iparm[1])] = instance;
  } else if (iparm[1] < 0 || iparm[1] >= st.next ||
             st.owner[static_cast<size_t>(iparm[1])] != instance) {
    // A slot given in the circuit file would share or miss a buffer.
    halt_two(std::string(k.prefix) + ": slot=" + std::to_string(iparm[1]) +
             " was not assigned to this block; leave it at -1.");
  }
  std::vector<double>& b = st.buf[static_cast<size_t>(iparm[1])];
  if (b.empty() && k.table) {
    std::cout << k.prefix << ": index=" << iparm[1] << ", n_samples=" << n << '\n';
    std::cout << "  " << k.table << "[index] is not allocated. Allocating now...\n";
  }
  // A later pass with a larger N gets a larger buffer.
  b.assign(std::max(b.size(), static_cast<size_t>(n)), 0.0);
  iparm[2] = iparm[3] = 0;
  rparm[0] = rparm[1] = rparm[3] = 0.0;
  rparm[4] = n * rparm[2];
}

namespace {

const std::vector<double>& slot_buffer(const window_kind& k, const window_store& st,
                                       const int* iparm) {
  const int slot = iparm[1];
  // Without a one-time pass since N last changed, the buffer may be short.
  if (slot < 0 || slot >= st.next ||
      st.buf[static_cast<size_t>(slot)].size() < static_cast<size_t>(std::max(iparm[0], 1))) {
    halt_two(std::string(k.prefix) + ": no window slot.");
  }
  return st.buf[static_cast<size_t>(slot)];
}

double window_result(const window_kind& k, const double* rparm, double s) {
  return k.square ? root(s / rparm[4]) : s / rparm[4];
}

}  // namespace

double window_value(const window_kind& k, const window_store& st, const int* iparm,
                    const double* rparm, double x, double r) {
  const std::vector<double>& b = slot_buffer(k, st, iparm);
  const double xs = k.square ? x * x : x, t_ev = rparm[2];
  const bool ev = trigger_event(r, rparm[1]);
  if (iparm[2] != 0) return ev ? window_result(k, rparm, (xs - b[0]) * t_ev + rparm[0]) : rparm[3];
  // The event that fills the window: its mean is already known.
  if (ev && iparm[3] + 1 >= iparm[0]) return window_result(k, rparm, xs * t_ev + rparm[0]);
  return 0.0;
}

void window_history(const window_kind& k, window_store& st, int* iparm, double* rparm, double x,
                    double r) {
  if (trigger_event(r, rparm[1])) {
    slot_buffer(k, st, iparm);  // halts without a slot
    std::vector<double>& b = st.buf[static_cast<size_t>(iparm[1])];
    const int n = iparm[0];
    const double xs = k.square ? x * x : x, t_ev = rparm[2];
    int p = iparm[3] + 1;
    if (iparm[2] == 0) {
      b[static_cast<size_t>(p - 1)] = xs;
      rparm[0] += t_ev * xs;
    } else {
      rparm[0] += t_ev * (xs - b[0]);
      for (int i = 0; i + 1 < n; i++) b[static_cast<size_t>(i)] = b[static_cast<size_t>(i + 1)];
      b[static_cast<size_t>(n - 1)] = xs;
    }
    if (p >= n) {
      iparm[2] = 1;
      p = 0;
    }
    if (iparm[2] != 0) rparm[3] = window_result(k, rparm, rparm[0]);
    iparm[3] = p;
  }
  rparm[1] = r;
}
