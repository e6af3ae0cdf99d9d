// The analysis a solve section runs, by the solve_type code its
// solve_type line sets; the driver keys its table of analyses on it.
#ifndef ANALYSIS_KIND_H
#define ANALYSIS_KIND_H

enum class analysis_kind { dc = 1, ac = 2, trns = 3, startup = 4, ssw = 8 };

#endif
