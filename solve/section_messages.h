// Pieces of the solve sections' messages: the halt for a result file that
// cannot be written, and the words that name a section.
#ifndef SECTION_MESSAGES_H
#define SECTION_MESSAGES_H

#include <string>

class flags_class;

// "main: cannot write result file <name>." and "  Halting...", then the
// system's reason for error (an errno value; 0: no line): results that
// cannot be written in full must not end in a completed run.
[[noreturn]] void result_file_halt(const char* name, int error = 0);

// A number in a message: 10 significant digits, general notation.
std::string message_number(double v);

// A bound in a message, as message_number but rounded away from the values
// the bound refuses: a value typed back as printed then passes (the nearest
// ten digits of a least step can lie just below it).
std::string message_at_least(double v);
std::string message_at_most(double v);

// The section type word of the solve record ("dc", "ac", ...) followed by
// " section".
std::string section_words(int solve_type);

// A least step at the section's time farthest from 0, by bound: least_step
// for a margin and a smallest step the section derives (the steps they set
// land on crossings and events), least_given_step for a fixed step or a
// smallest step the card gives (the loop holds every step it takes to the
// same bound). From t_start = 1e12 the times lie 122 us apart, and 1 us
// steps would not move the time at all.
double least_fixed_step(const flags_class* flags, double (*bound)(double, double));

// The lines after a refusal's first one: the step (what = its value) is not
// resolved at the section's time farthest from 0, and least, the value
// that runs.
[[noreturn]] void halt_unresolved_step(const char* what, double step, const flags_class* flags,
                                       double least);

#endif
