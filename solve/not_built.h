// Halts of the driver: a routine that this program does not have yet (the
// run stops naming the routine and where it was needed, instead of going on
// without it), and a result file that cannot be written.
#ifndef NOT_BUILT_H
#define NOT_BUILT_H

#include <string>

// "main: <routine> is not built yet (<where>)." and "  Halting...".
[[noreturn]] void not_built(const char* routine, const std::string& where);

// "main: cannot write result file <name>." and "  Halting...": results
// that cannot be written in full must not end in a completed run.
[[noreturn]] void result_file_halt(const char* name);

// The section type word of the solve record ("dc", "ac", ...) followed by
// " section".
std::string section_words(int solve_type);

#endif
