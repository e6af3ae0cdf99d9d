// The solution file: the state of a circuit at the end of a section in 15
// labelled sections, written into the section's "solution" block and read
// back by a section whose initial_sol statement names the file; and the
// complex AC state written into the "solution_ac" block for inspection.
#ifndef SOLUTION_FILE_H
#define SOLUTION_FILE_H

class ebeu_class;
class dbeu_class;
class gbeu_class;
class xbeu_class;
class ebau_class;
class gbau_class;
class xbau_class;
class solve_class;
class flags_class;

void write_solution(ebeu_class* ebeu, dbeu_class* dbeu, gbeu_class* gbeu, xbeu_class* xbeu,
                    solve_class* solve, flags_class* flags);
void write_solution_ac(ebau_class* ebau, gbau_class* gbau, solve_class* solve);
void write_solution_ac_x(xbau_class* xbau, solve_class* solve);
// Every label line must be the one expected here: a file written for
// another circuit halts at its first label out of place.
void read_solution(ebeu_class* ebeu, dbeu_class* dbeu, gbeu_class* gbeu, xbeu_class* xbeu,
                   solve_class* solve, flags_class* flags);

// Two listings of the electrical, control and digital state, each value on
// a line with its index: into the named file (created anew) and onto
// standard output. They are for reading by eye; read_solution cannot read
// them. Nothing in a run calls them.
void write_solution_file(ebeu_class* ebeu, dbeu_class* dbeu, gbeu_class* gbeu, flags_class* flags,
                         const char* file);
void write_solution_console(ebeu_class* ebeu, dbeu_class* dbeu, gbeu_class* gbeu,
                            flags_class* flags);

#endif
