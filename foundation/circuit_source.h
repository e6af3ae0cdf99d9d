// Which circuit file a run folder was prepared from. torvel-prepare records
// it beside the copy .tvlaux/cct.in, so that a run refuses to write a result
// file or dump over that circuit file even after the user has edited it (the
// copy then no longer holds its bytes).
#ifndef CIRCUIT_SOURCE_H
#define CIRCUIT_SOURCE_H

#include <string>

// The record's name in .tvlaux/: "cct.from".
extern const char* const CIRCUIT_SOURCE_FILE;

// The record's text for circuit prepared into the run folder run: the
// circuit's path relative to the run folder (links resolved), so that the
// two can be moved together.
std::string circuit_source_text(const std::string& circuit, const std::string& run);

// Whether name, relative to the working directory (the run folder), leads
// to the circuit file recorded in .tvlaux/cct.from. False when the run
// folder holds no record or that file is gone (nothing of the user's would
// be lost).
bool names_the_prepared_circuit(const char* name);

#endif
