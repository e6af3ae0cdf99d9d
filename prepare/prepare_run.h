// torvel-prepare CIRCUIT [RUN_FOLDER]: turns a circuit file into a run
// folder the simulator reads. The circuit is copied to
// RUN_FOLDER/.tvlaux/cct.in; the circuit-element libraries receive the
// entries the circuit names and the entries these call, each after its
// callees; the template libraries are copied whole where they fit the
// readers' capacities, else cut to the templates the chosen entries use; the
// ten name lists are copied; RUN_FOLDER/tmpdim.in is written unless the user
// has one there. When the run folder's templates carry their own model
// source, the model program ".tvlaux/torvel" is built (model_builder.h).
//
// Everything is built in a temporary folder, loaded there with the
// simulator's own readers, and only then moved into place.
#ifndef PREPARE_RUN_H
#define PREPARE_RUN_H

#include <string>

// Prepares run (empty: the circuit file's folder) from circuit and prints one
// line per file written. Every fault halts with exit status 1.
void prepare_run_folder(const std::string& circuit, const std::string& run);

#endif
