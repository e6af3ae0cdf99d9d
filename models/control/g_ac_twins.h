// The small-signal filter models that the explicit-block twins share with
// the control blocks. ext is the extension by which messages name the
// library: "ssg" for control blocks, "ssx" for x blocks.
#ifndef G_AC_TWINS_H
#define G_AC_TWINS_H

#include "gbe_models.h"

// check_lead clear leaves a zero b1 untested (the x kind tests nothing).
void ac_filter_z0_p1(const char* ext, bool check_lead, GBE_AC_ARGS);
void ac_filter_z1_p1(const char* ext, GBE_AC_ARGS);
void ac_d_filter_z1(const char* ext, GBE_AC_ARGS);
void ac_d_filter_z0_p1(const char* ext, GBE_AC_ARGS);
void ac_d_filter_z0_p2(const char* ext, GBE_AC_ARGS);
void ac_d_filter_z1_p1(const char* ext, GBE_AC_ARGS);
void ac_d_filter_z2_p2(const char* ext, GBE_AC_ARGS);

#endif
