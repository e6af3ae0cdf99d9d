// The diagnostic dumps that the "output" statements of the circuit block
// switch on: per word its switch in circuit_file, its file, the point of
// start-up at which main writes it (A to F, each right after the records it
// prints are complete) and its writer. Within a point the dumps run in table
// order.
#ifndef DUMP_SWITCHES_H
#define DUMP_SWITCHES_H

#include <fstream>

#include "circuit_file.h"

struct run_records;

typedef void (*dump_writer)(run_records& run, const char* file);

struct dump_entry {
  const char* word;         // the output statement's word
  int circuit_file::*on;    // its switch
  const char* writer_name;  // the writer's name
  const char* file;         // the dump file, a bare name in the working directory
  char point;               // 'A' .. 'F'
  dump_writer writer;
};

const int n_dumps = 27;
extern const dump_entry dump_table[n_dumps];

// Writes the switched-on dumps of point p, in table order.
void write_dumps(char p, run_records& run, const dump_entry* table = dump_table, int n = n_dumps);

// Halts when a dump may not write name: one of the run's inputs, a file
// in .tvlaux/, a FIFO, or an existing file the circuit file names.
void check_dump_file(const circuit_file& cf, const input_registry& inputs, const char* name);

// Opens a dump file for a writer: created or emptied, binary. A file that
// cannot be opened prints a warning line naming it and gives false; the run
// goes on without that dump.
bool open_dump_file(std::ofstream& os, const char* name);

#endif
