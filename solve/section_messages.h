// Pieces of the solve sections' messages: the halt for a result file that
// cannot be written, and the words that name a section.
#ifndef SECTION_MESSAGES_H
#define SECTION_MESSAGES_H

#include <string>

// "main: cannot write result file <name>." and "  Halting...", then the
// system's reason for error (an errno value; 0: no line): results that
// cannot be written in full must not end in a completed run.
[[noreturn]] void result_file_halt(const char* name, int error = 0);

// A number in a message: 10 significant digits, general notation.
std::string message_number(double v);

// The section type word of the solve record ("dc", "ac", ...) followed by
// " section".
std::string section_words(int solve_type);

#endif
