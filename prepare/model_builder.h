// Building the model program of a run folder whose templates carry their own
// model source: the template libraries' source writers generate the models
// and dispatchers of those kinds, and the system compiler links them with
// the simulator core and the user-function module into ".tvlaux/torvel".
//
// The compiler, the core's headers and archives and the program's main
// source are those of the build that produced torvel-prepare. An installed
// copy points TORVEL_CORE_DIR at a folder holding include/ (the headers),
// lib/ (the core archives, lib*.a) and share/torvel/torvel_main.cpp;
// TORVEL_CXX names another compiler. The compiler is started with an
// argument vector, never through a shell.
#ifndef MODEL_BUILDER_H
#define MODEL_BUILDER_H

#include <set>
#include <string>
#include <vector>

#include "library_kinds.h"

// The files the model program leaves in ".tvlaux/" besides the generated
// models and dispatchers (template_libraries' sub_file and get_file).
extern const char* const OWN_MODELS_FILE;     // "own_models.cpp"
extern const char* const MODEL_PROGRAM_FILE;  // "torvel"

// Generates and compiles in the staging folder dir (which holds ".tvlaux/");
// own[k] are the templates of kind k with their own source. The files
// written (relative to dir) are appended to written. Failure halts.
void build_model_program(const std::string& dir, const std::set<std::string> own[n_template_kinds],
                         std::vector<std::string>& written);

// The master library folder: TORVEL_LIBRARY, else the one fixed at build time.
std::string master_library_dir();

#endif
