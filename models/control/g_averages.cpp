// Averages and RMS values of a signal. average and rms measure over each
// period of a trigger r (an event is r > 0 after r <= 0 at the previous
// accepted point); average_mv and rms_mv over a moving window of the last N
// events; average_1 is a running (optionally leaky) mean with two states;
// rms_3ph_1 is the magnitude of three phase values.
//
//   average, rms        x, y, r; r0 S, r1 r_prev, r2 t_prev, r3 A, r4 D
//   average_mv, rms_mv  x, y, r; i0 N, i1 slot, i2 full, i3 position;
//                       r0 S, r1 r_prev, r2 T, r3 A, r4 N T
#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include "flags_class.h"
#include "gbe_models.h"
#include "gbes1_class.h"
#include "halt.h"

namespace {

bool event(double r, double r_prev) {
  return r > 0.0 && r_prev <= 0.0;
}

double root(double v) {
  return std::sqrt(std::max(v, 0.0));
}

// The output row of the period and window blocks: y - value, entry 1.
void output_row(const flags_class* flags, const double* vr, double value, double* f,
                gbes1_class* jac) {
  if (flags->function == T) f[0] = vr[1] - value;
  if (flags->jacobian == T) jac->dfdvr[0][1] = 1.0;
}

// average (square = false) and rms (square = true).
void period_block(bool square, const flags_class* flags, double* rparm, double* vr, double* f,
                  gbes1_class* jac) {
  if (flags->one_time_parms == T) {
    rparm[0] = rparm[1] = rparm[2] = rparm[3] = 0.0;
    rparm[4] = 0.001;
    return;
  }
  if (flags->init_guess == T) {
    vr[1] = 0.0;
    return;
  }
  const double x = square ? vr[0] * vr[0] : vr[0];
  if (flags->startup == T) {
    output_row(flags, vr, 0.0, f, jac);
    return;
  }
  if (flags->trns == T) {
    double value = rparm[3];
    if (event(vr[2], rparm[1])) {
      const double dt = flags->time - rparm[2];
      value = (x * dt + rparm[0]) / (dt + rparm[4]);
      if (square) value = root(value);
    }
    output_row(flags, vr, value, f, jac);
  }
  if (flags->save_history == T) {
    // Backward rectangles: each accepted step adds its end value.
    const double dt = flags->time - rparm[2];
    double s = rparm[0] + x * dt, d = rparm[4] + dt;
    if (event(vr[2], rparm[1])) {
      rparm[3] = square ? root(s / d) : s / d;
      s = d = 0.0;
    }
    rparm[0] = s;
    rparm[4] = d;
    rparm[1] = vr[2];
    rparm[2] = flags->time;
  }
}

// The window buffers of one template: one slot per instance, assigned in
// the order of the instances' first one-time pass and kept for the run.
// Slot k belongs to instance owner[k].
struct window_store {
  bool allocated = false;
  int next = 0;
  std::vector<std::vector<double>> buf;
  std::vector<int> owner;
};

// The names and the tmpdim maximum of a window template.
struct window_kind {
  const char* name;
  const char* full_message;  // the slot count reached the maximum
  int flags_class::*maximum;
  bool square;
};

[[noreturn]] void halt_two(const std::string& first) {
  std::cout << first << '\n' << "  Halting..." << '\n';
  halt_run();
}

// One-time pass: the slot (assigned on the first pass), a buffer of at
// least N values, and the window emptied.
void window_one_time(const window_kind& k, window_store& st, int i_gbeu, flags_class* flags,
                     int* iparm, double* rparm) {
  const int n = iparm[0], maximum = flags->*k.maximum;
  if (n < 1) {
    halt_two(std::string(k.name) + ".gbe: N must be at least 1, N=" + std::to_string(n));
  }
  if (iparm[1] == -1) {
    if (st.next >= maximum) halt_two(k.full_message);
    if (!st.allocated) {
      st.buf.assign(static_cast<size_t>(maximum), std::vector<double>());
      st.owner.assign(static_cast<size_t>(maximum), -1);
      st.allocated = true;
    }
    // A maximum raised after the tables were made finds no room in them.
    if (st.next >= static_cast<int>(st.buf.size())) halt_two(k.full_message);
    iparm[1] = st.next++;
    st.owner[static_cast<size_t>(iparm[1])] = i_gbeu;
  } else if (iparm[1] < 0 || iparm[1] >= st.next ||
             st.owner[static_cast<size_t>(iparm[1])] != i_gbeu) {
    // A slot given in the circuit file would share or miss a buffer.
    halt_two(std::string(k.name) + ".gbe: slot=" + std::to_string(iparm[1]) +
             " was not assigned to this block; leave it at -1.");
  }
  std::vector<double>& b = st.buf[static_cast<size_t>(iparm[1])];
  b.assign(std::max(b.size(), static_cast<size_t>(n)), 0.0);
  iparm[2] = iparm[3] = 0;
  rparm[0] = rparm[1] = rparm[3] = 0.0;
  rparm[4] = n * rparm[2];
}

void window_block(const window_kind& k, window_store& st, int i_gbeu, flags_class* flags,
                  int* iparm, double* rparm, double* vr, double* f, gbes1_class* jac) {
  if (flags->one_time_parms == T) {
    window_one_time(k, st, i_gbeu, flags, iparm, rparm);
    return;
  }
  if (flags->init_guess == T) {
    vr[1] = 0.0;
    return;
  }
  if (flags->startup == T) {
    output_row(flags, vr, 0.0, f, jac);
    return;
  }
  if (flags->trns != T && flags->save_history != T) return;
  const int n = iparm[0], slot = iparm[1];
  if (slot < 0 || slot >= st.next) halt_two(std::string(k.name) + ".gbe: no window slot.");
  std::vector<double>& b = st.buf[static_cast<size_t>(slot)];
  const double x = k.square ? vr[0] * vr[0] : vr[0], T_ev = rparm[2];
  const bool full = iparm[2] != 0, ev = event(vr[2], rparm[1]);
  auto result = [&](double s) { return k.square ? root(s / rparm[4]) : s / rparm[4]; };
  if (flags->trns == T) {
    double value = 0.0;
    if (full) {
      value = ev ? result((x - b[0]) * T_ev + rparm[0]) : rparm[3];
    } else if (ev && iparm[3] + 1 >= n) {
      // This event fills the window: its mean is already known.
      value = result(x * T_ev + rparm[0]);
    }
    output_row(flags, vr, value, f, jac);
    return;
  }
  if (ev) {
    int p = iparm[3] + 1;
    if (!full) {
      b[static_cast<size_t>(p - 1)] = x;
      rparm[0] += T_ev * x;
    } else {
      rparm[0] += T_ev * (x - b[0]);
      for (int i = 0; i + 1 < n; i++) b[static_cast<size_t>(i)] = b[static_cast<size_t>(i + 1)];
      b[static_cast<size_t>(n - 1)] = x;
    }
    if (p >= n) {
      iparm[2] = 1;
      p = 0;
    }
    if (iparm[2] != 0) rparm[3] = result(rparm[0]);
    iparm[3] = p;
  }
  rparm[1] = vr[2];
}

}  // namespace

void g_average(GBE_ARGS) {
  period_block(false, flags, rparm, vr, f, jac);
}

void g_rms(GBE_ARGS) {
  period_block(true, flags, rparm, vr, f, jac);
}

void g_average_mv(GBE_ARGS) {
  static window_store store;
  static const window_kind kind{"average_mv", "average_mv.gbe: index1 > M_AVERAGE_MV_GBE.",
                                &flags_class::m_average_mv_gbe, false};
  window_block(kind, store, i_gbeu, flags, iparm, rparm, vr, f, jac);
}

void g_rms_mv(GBE_ARGS) {
  static window_store store;
  static const window_kind kind{"rms_mv", "rms_mv.gbe: index > M_RMS_MV_GBE.",
                                &flags_class::m_rms_mv_gbe, true};
  window_block(kind, store, i_gbeu, flags, iparm, rparm, vr, f, jac);
}

// x, y; aux I (weighted integral), E (time since t_s); r0 t_s, r1 p, r2 q,
// derived r3 1/(p q), r4 1/q. y = I/(E + 1e-12).
void g_average_1(GBE_ARGS) {
  if (flags->one_time_parms == T) {
    rparm[4] = 1.0 / rparm[2];
    rparm[3] = 1.0 / (rparm[1] * rparm[2]);
    return;
  }
  if (flags->init_guess == T) {
    vr[1] = 0.0;
    aux[0] = 0.0;
    aux[1] = 1e-12;
    return;
  }
  const double e = aux[1] + 1e-12;
  if (flags->startup == T) {
    if (flags->function == T) {
      f[0] = aux[0];
      f[1] = aux[1];
      f[2] = aux[0] - e * vr[1];
    }
    if (flags->jacobian == T) {
      jac->dfdvr[0][0] = 0.0;
      jac->dfdaux[0][0] = 1.0;
      jac->dfdaux[1][1] = 1.0;
    }
  } else if (flags->dc == T || flags->trns == T) {
    const bool running = rparm[0] < flags->time;
    if (flags->function == T) {
      f[0] = running ? vr[0] * rparm[4] - aux[0] * rparm[3] : 0.0;
      f[1] = running ? 1.0 : 0.0;
      f[2] = aux[0] - e * vr[1];
    }
    if (flags->jacobian == T) {
      jac->dfdvr[0][0] = running ? rparm[4] : 0.0;
      jac->dfdaux[0][0] = running ? -rparm[3] : 0.0;
      // The start-up entry of the elapsed time must not stay behind.
      jac->dfdaux[1][1] = 0.0;
    }
  } else {
    return;
  }
  if (flags->jacobian == T) {
    jac->dfdaux[2][0] = 1.0;
    jac->dfdaux[2][1] = -vr[1];
    jac->dfdvr[2][1] = -e;
  }
}

// a, b, c, y; r0 eps under the root.
void g_rms_3ph_1(GBE_ARGS) {
  if (flags->dc == T || flags->trns == T || flags->startup == T) {
    const double m = std::sqrt(vr[0] * vr[0] + vr[1] * vr[1] + vr[2] * vr[2] + rparm[0]);
    if (flags->function == T) f[0] = vr[3] - m;
    if (flags->jacobian == T) {
      // At m = 0 the root has no slope; 0 keeps the matrix finite.
      for (int k = 0; k < 3; k++) jac->dfdvr[0][k] = m > 0.0 ? -vr[k] / m : 0.0;
      jac->dfdvr[0][3] = 1.0;
    }
  } else if (flags->init_guess == T) {
    vr[3] = 1e-6;
  }
}
