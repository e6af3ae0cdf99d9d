// The files a run writes besides its inputs: result files and diagnostic
// dumps. Neither may be one of the run's inputs (a data file, tmpdim.in, the
// prepared folder's files), whatever name or link leads to it, and neither
// may be a FIFO, whose open would wait for a reader without end.
#ifndef WRITTEN_FILES_H
#define WRITTEN_FILES_H

#include <string>

class input_registry;

// Why name may not be written ("" when it may), in one sentence; inputs:
// the run's inputs read (none: no file is known as one).
std::string written_file_refusal(const input_registry* inputs, const char* name);

// The refusal report: "main: cannot write <kind> <name>.", "  <why>",
// "  Halting...", then the halt.
[[noreturn]] void written_file_halt(const char* kind, const char* name, const std::string& why);

// Halts with the report when name may not be written as a file of kind
// ("result file", "dump file").
void check_written_file(const input_registry* inputs, const char* kind, const char* name);

#endif
