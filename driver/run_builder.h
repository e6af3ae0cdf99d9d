// The records of a run built from its run folder (".tvlaux/cct.in", the
// libraries in ".tvlaux/", "tmpdim.in"), and the start-up and per-section
// preparation of the system matrices, in the order the program driver
// keeps: the one place that makes these records and calls the matrices'
// builders, so the driver takes it over whole.
//
// Matrices at start-up: initialise, the state count, the dependency maps,
// the vector lengths, allocate_1, the KCL matrix, the steady-state layout
// and the widest patterns, the stacked system. Per section: the solution
// length, the layout, the per-section maps, set_mat_1 and the row tables.
#ifndef RUN_BUILDER_H
#define RUN_BUILDER_H

#include <memory>

#include "analysis_context.h"
#include "cct_class.h"
#include "cem_classes.h"
#include "circuit_file.h"
#include "constants_class.h"
#include "dbes_class.h"
#include "dbeu_class.h"
#include "dels_class.h"
#include "delu_class.h"
#include "ebac_class.h"
#include "ebau_class.h"
#include "ebes_class.h"
#include "ebeu_class.h"
#include "eels_class.h"
#include "eelu_class.h"
#include "gbac_class.h"
#include "gbau_class.h"
#include "gbes_class.h"
#include "gbeu_class.h"
#include "gels_class.h"
#include "gelu_class.h"
#include "gmem_class.h"
#include "gmes_class.h"
#include "gmeu_class.h"
#include "gprm_class.h"
#include "input_registry.h"
#include "dbes_class.h"
#include "dp_class.h"
#include "ebac1_class.h"
#include "ebes1_class.h"
#include "flags_class.h"
#include "gbac1_class.h"
#include "gbes1_class.h"
#include "mat_class.h"
#include "math_cnst_class.h"
#include "ov_class.h"
#include "pivot_names.h"
#include "solve_class.h"
#include "vector_lengths.h"
#include "xbac1_class.h"
#include "xbes1_class.h"
#include "tmpdim_class.h"
#include "xbac_class.h"
#include "xbau_class.h"
#include "xbes_class.h"
#include "xbeu_class.h"
#include "xels_class.h"
#include "xelu_class.h"

class mat_class;
class ebes_class;
class gbes_class;
class ebeu_class;
class gbeu_class;
class cct_class;
class solve_class;
class circuit_file;
class tmpdim_class;

// The records the system matrices read; absent kinds are null or empty.
struct system_records {
  ebes_class* ebes = nullptr;
  gbes_class* gbes = nullptr;
  ebeu_class* ebeu = nullptr;
  gbeu_class* gbeu = nullptr;
  cct_class* cct = nullptr;
  circuit_file* cf = nullptr;
  tmpdim_class* tmpdim = nullptr;
  ebau_class* ebau = nullptr;  // AC instances: only their counts are read here
  gbau_class* gbau = nullptr;
  xbau_class* xbau = nullptr;
  xbes_class* xbes = nullptr;  // x blocks: their system in matrix mode
  xbeu_class* xbeu = nullptr;
  // Element, block and x-element names: set, the messages name undriven
  // variables and the columns of a failed pivot.
  const eelu_class* eelu = nullptr;
  const gelu_class* gelu = nullptr;
  const xelu_class* xelu = nullptr;
};

// The records that name the system's variables in the messages: each
// naming routine reads only the records of the system it labels.
naming_records names_of(const system_records& r);

// Start-up: everything the matrices size once for the run, in two halves:
// the layout (initialise, the shooting state count, the dependency maps)
// and, after the circuit's forms, the lengths and allocations. The state
// count of the first half is the argument of the second.
int system_mat_layout(mat_class* mat, const system_records& r);
void system_mat_allocate(mat_class* mat, const system_records& r, int n_state,
                         const vector_lengths& lengths);
void system_mat_startup(mat_class* mat, const system_records& r);

// One non-AC solve section: layout, maps, patterns, stacked system, tables.
void system_mat_section(mat_class* mat, const system_records& r, solve_class* solve);
// Its two halves: the section's solution length and layout; the maps,
// patterns, stacked system and tables.
void system_mat_section_layout(mat_class* mat, const system_records& r, solve_class* solve);
void system_mat_section_structure(mat_class* mat, const system_records& r, solve_class* solve);

struct dump_entry;

// How much of the start-up a run_records makes.
enum class startup_kind {
  records,  // the records and the matrices' start-up alone (tests of the matrices)
  run,      // the simulator's whole start-up: dumps, dispatch maps, block data,
            // the circuit checks, derivative records and one-time parameters
};

// Every record of a run, made in the start-up order of the driver: the
// circuit file, the template and circuit-element libraries, the global
// parameters, the named models and output variables, the array maxima, the
// numbered circuit with its instance records and their function sizing,
// and the system matrices' start-up. Every input error halts inside the
// reader that finds it.
struct run_records {
  // The run's inputs read: every reader the records are made by notes the
  // files it opens here, and no result file or dump may write over one.
  input_registry inputs;
  constants_class constants;
  math_cnst_class math_cnst;
  std::unique_ptr<flags_class> flags{new flags_class()};
  std::unique_ptr<solve_class> solve{new solve_class()};
  std::unique_ptr<dp_class> dp;
  // Derivative records per template, at least one element each; element t
  // is template t's jac argument for the whole run.
  std::vector<ebes1_class> ebes1;
  std::vector<gbes1_class> gbes1;
  std::vector<xbes1_class> xbes1;
  std::vector<ebac1_class> ebac1;
  std::vector<gbac1_class> gbac1;
  std::vector<xbac1_class> xbac1;
  vector_lengths lengths;
  std::unique_ptr<circuit_file> cf;
  std::unique_ptr<ebes_class> ebes;
  std::unique_ptr<gbes_class> gbes;
  std::unique_ptr<ebac_class> ebac;
  std::unique_ptr<gbac_class> gbac;
  std::unique_ptr<dbes_class> dbes;
  std::unique_ptr<xbes_class> xbes;
  std::unique_ptr<xbac_class> xbac;
  std::unique_ptr<eels_class> eels;
  std::unique_ptr<gels_class> gels;
  std::unique_ptr<dels_class> dels;
  std::unique_ptr<xels_class> xels;
  std::unique_ptr<gmes_class> gmes;
  std::unique_ptr<gprm_class> gprm;
  std::unique_ptr<ecem_class> ecem;
  std::unique_ptr<gcem_class> gcem;
  std::unique_ptr<dcem_class> dcem;
  std::unique_ptr<gmem_class> gmem;
  std::unique_ptr<xcem_class> xcem;
  std::unique_ptr<ov_class> ov;
  std::unique_ptr<tmpdim_class> tmpdim;
  ebeu_class ebeu;
  ebau_class ebau;
  gbeu_class gbeu;
  gbau_class gbau;
  dbeu_class dbeu;
  xbeu_class xbeu;
  xbau_class xbau;
  eelu_class eelu;
  gelu_class gelu;
  delu_class delu;
  xelu_class xelu;
  gmeu_class gmeu;
  std::unique_ptr<cct_class> cct;
  mat_class mat;
  // What the analyses take; analysis_calls points it at the records above.
  analysis_context context;

  // Reads the run folder that is the working directory and prepares the
  // system matrices for the run; a whole run also writes the switched-on
  // dumps of the given table.
  explicit run_records(startup_kind kind = startup_kind::records,
                       const dump_entry* dumps = nullptr);
  run_records(const run_records&) = delete;
  run_records& operator=(const run_records&) = delete;

  system_records records();
  // One non-AC section of the given solve record.
  void section(solve_class* solve);

 private:
  void read_libraries();  // the seven template and four circuit-element libraries
  void read_models();     // the named-model sets, in the order ecem, gcem, dcem, gmem, xcem
  void build_circuit();   // cct_class, which fills every instance record
  void size_functions();  // func_jac_1 of the six instance sets
  void whole_startup(const dump_entry* dumps);
  void read_dispatch_maps();
  void make_block_data();
  void check_circuit_block();
  void circuit_checks();
  void make_derivative_records();

 public:
  // The set and sweep statements' view of the circuit.
  solve_circuit circuit();
};

#endif
