// The halt of a routine that this program does not have yet: the run stops
// naming the routine and where it was needed, instead of going on without
// it.
#ifndef NOT_BUILT_H
#define NOT_BUILT_H

#include <string>

// "main: <routine> is not built yet (<where>)." and "  Halting...".
[[noreturn]] void not_built(const char* routine, const std::string& where);

// The section type word of the solve record ("dc", "ac", ...) followed by
// " section".
std::string section_words(int solve_type);

#endif
