// What every digital model family shares: reading a logic level, and the
// two ways a pass leaves an instance (an event pending, or nothing pending).
#ifndef DBE_COMMON_H
#define DBE_COMMON_H

#include "flags_class.h"

// An input counts as high only when it equals 1.
inline int dbe_bit(int v) {
  return v == 1 ? 1 : 0;
}

// An event with code `code` is pending one delay after the present time.
inline void dbe_schedule(int code, double delay, const flags_class* flags, int& dstate, int& stbl,
                         double& t_next) {
  stbl = 0;
  dstate = code;
  t_next = flags->time + delay;
}

// Nothing is pending.
inline void dbe_settle(int& dstate, int& stbl) {
  stbl = 1;
  dstate = 0;
}

#endif
