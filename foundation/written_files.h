// The files a run writes besides its inputs: result files and diagnostic
// dumps. Neither may be one of the run's inputs (a data file, tmpdim.in, the
// prepared folder's files, the circuit file it was prepared from), whatever
// name or link leads to it, nor one of the plot viewer's files (the
// circuit's copy NAME.in, a project NAME.tvproj), and neither may be a
// FIFO, whose open would wait for a reader without end.
#ifndef WRITTEN_FILES_H
#define WRITTEN_FILES_H

#include <filesystem>
#include <fstream>
#include <string>

class input_registry;

// Why name may not be written ("" when it may), in one sentence; inputs:
// the run's inputs read (none: no file is known as one). A file that reads
// as a circuit file is never written over, whatever .tvlaux/ records: no
// file a run writes starts as one, so none of the run's own is refused.
// writer names what would write it ("output block 1 of solve section 2")
// for the refusal's remedy, or is null.
std::string written_file_refusal(const input_registry* inputs, const char* name,
                                 const char* writer = nullptr);

// The refusal report: "main: cannot write <kind> <name>.", "  <why>",
// "  Halting...", then the halt.
[[noreturn]] void written_file_halt(const char* kind, const char* name, const std::string& why);

// Halts with the report when name may not be written as a file of kind
// ("result file", "dump file"); writer as for written_file_refusal.
void check_written_file(const input_registry* inputs, const char* kind, const char* name,
                        const char* writer = nullptr);

// Whether the last of the size bytes of the regular file name is a line
// end (true too when it cannot be read).
bool ends_in_newline(const char* name, long long size);

// Cuts the regular file name back to just after its last line end, but not
// below floor bytes (what it held before the run wrote to it): a write that
// failed part way leaves no cut line behind. Anything else is left as it is.
void cut_to_whole_lines(const char* name, long long floor);

// The halt of a file the run writes (kind "result file", "dump file") that
// could not be written in full: "main: cannot write <kind> <name>.",
// "  Halting..." and the system's reason for error (0: no reason line).
// Whatever was lost, the run does not end as completed.
[[noreturn]] void write_failed_halt(const char* kind, const char* name, int error);

// Opens the dump file name for os (created or emptied; binary: lines end
// in a line feed alone); a file that cannot be opened halts as
// write_failed_halt does.
void open_dump_stream(std::ofstream& os, const char* name);

// Halts as write_failed_halt does when a write to os, the stream of dump
// file name, has failed: each writer checks after its flushes, and once
// more when it closes the file (close_dump_file).
void check_dump_stream(std::ofstream& os, const char* name);

// Flushes and closes the dump file name written through os. A write that
// failed before, or the flush or close itself, cuts the file back to its
// last whole line and halts (write_failed_halt). A stream that never
// opened (its writer has already said so) is left alone.
void close_dump_file(std::ofstream& os, const char* name);

// The first ".tvlaux" folder among path's parts (path itself included), or
// empty: a run folder's prepared inputs, which its next preparation replaces.
std::filesystem::path prepared_folder_above(const std::filesystem::path& path);

#endif
