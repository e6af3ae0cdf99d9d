// The call of the user-function hook shared by the control and explicit
// user-function blocks: the block's n inputs go into a zeroed array of 20
// entries, the hook returns its outputs in another one, so a function that
// reads more inputs than the block supplies sees zeros.
#ifndef USER_HOOK_H
#define USER_HOOK_H

#include "user_f.h"

const int m_user_hook = 20;  // entries of the hook's input and output arrays

// Calls function iparm[2] at time t on the first n entries of vr; out gets
// the hook's outputs (entries it leaves alone are 0).
inline void call_user_hook(int n, const double* vr, double t, int* iparm, double* rparm,
                           double (&out)[m_user_hook]) {
  double in[m_user_hook] = {};
  for (int k = 0; k < n && k < m_user_hook; k++) in[k] = vr[k];
  for (double& y : out) y = 0.0;
  user_function(iparm[2], t, in, out, iparm, rparm);
}

#endif
