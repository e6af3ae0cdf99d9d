// The halt of a file that could not be written: it says why.
#ifndef HALT_REASON_H
#define HALT_REASON_H

// Adds "  the system's reason: <strerror(error)>" to the report already
// written (no line when error is 0), then ends the run as halt_run does: a
// file that could not be written says why (a full disk, a size limit).
[[noreturn]] void halt_run_with_reason(int error);

#endif
