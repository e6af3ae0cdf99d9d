// Named models of the circuit block: "emodel", "gmodel", "dmodel" and
// "xmodel" statements, parameter sets of one circuit-element type written
// once and named by element statements ("model <name>"). One set per library
// kind; each model holds, per parameter kind, the values of its type's
// parameters in the entry's order: the entry's defaults, overridden by the
// statement's pairs (a value may name a global parameter of the same kind).
// Words that name no parameter are ignored.
//
// Statement form: <keyword> name <model name> type <entry name> pairs...
// Models keep the order of their statements; readers take the first model
// of a name. Every error halts (exit status 1).
#ifndef CEM_CLASSES_H
#define CEM_CLASSES_H

#include <string>
#include <vector>

#include "circuit_file.h"
#include "dels_class.h"
#include "eels_class.h"
#include "element_statement.h"
#include "gels_class.h"
#include "gprm_class.h"
#include "xels_class.h"

// Electrical models ("emodel", ece entries of eels_class).
class ecem_class {
 public:
  int n = 0;                              // number of models
  std::vector<int> i_eels;                // [n] ece entry of each model
  std::vector<std::string> name;          // [n] model names
  std::vector<std::vector<int>> iprm;     // [n][n_iprm] integer parameters
  std::vector<string_slots> sprm;         // [n][n_sprm] string parameters (49 characters)
  std::vector<std::vector<double>> rprm;  // [n][n_rprm_plain] given real parameters
  std::vector<std::vector<double>> sv;    // [n][n_sv] start-up values
  std::vector<std::vector<double>> ig;    // [n][n_ig] initial guesses

  ecem_class(circuit_file& cf, const gprm_class& gprm, const eels_class& eels);
};

// Control models ("gmodel", gce entries of gels_class).
class gcem_class {
 public:
  int n = 0;
  std::vector<int> i_gels;                // [n] gce entry of each model
  std::vector<std::string> name;          // [n] model names
  std::vector<std::vector<int>> iprm;     // [n][n_iprm]
  std::vector<string_slots> sprm;         // [n][n_sprm]
  std::vector<std::vector<double>> rprm;  // [n][n_rprm_plain] given real parameters
  std::vector<std::vector<double>> sv;    // [n][n_sv]
  std::vector<std::vector<double>> ig;    // [n][n_ig]

  gcem_class(circuit_file& cf, const gprm_class& gprm, const gels_class& gels);
};

// Digital models ("dmodel", dce entries of dels_class); digital start-up
// values and initial guesses are integers.
class dcem_class {
 public:
  int n = 0;
  std::vector<int> i_dels;                // [n] dce entry of each model
  std::vector<std::string> name;          // [n] model names
  std::vector<std::vector<int>> iprm;     // [n][n_iprm]
  std::vector<string_slots> sprm;         // [n][n_sprm]
  std::vector<std::vector<double>> rprm;  // [n][n_rprm]
  std::vector<std::vector<int>> sv;       // [n][n_sv]
  std::vector<std::vector<int>> ig;       // [n][n_ig]

  dcem_class(circuit_file& cf, const gprm_class& gprm, const dels_class& dels);
};

// X models ("xmodel", xce entries of xels_class); an x entry has no
// start-up values.
class xcem_class {
 public:
  int n = 0;
  std::vector<int> i_xels;                // [n] xce entry of each model
  std::vector<std::string> name;          // [n] model names
  std::vector<std::vector<int>> iprm;     // [n][n_iprm]
  std::vector<string_slots> sprm;         // [n][n_sprm]
  std::vector<std::vector<double>> rprm;  // [n][n_rprm_plain] given real parameters
  std::vector<std::vector<double>> ig;    // [n][n_ig]

  xcem_class(circuit_file& cf, const gprm_class& gprm, const xels_class& xels);
};

// The header of one model statement: marks the line used, reads it, checks
// "name" (word 1) and "type" (word 3) and looks the type up among the
// library's entry names. cls is the set's name for the reports, lib the
// library's short name ("eels", ...).
struct cem_header {
  element_stmt s;
  std::string name;  // model name
  int entry;         // the type's entry index
};
cem_header read_cem_header(circuit_file& cf, int line, const char* cls, const char* lib,
                           const char* names_chr, const int* names_offs, int n_names);

// Sizes the per-model arrays of a set for count models.
template <typename... V>
void cem_size_all(size_t count, V&... v) {
  (v.resize(count), ...);
}

// Lines strictly inside the circuit block whose word 0 is keyword.
std::vector<int> block_lines(const circuit_file& cf, const char* keyword);

// Model parameters of one kind from a model statement: the entry's defaults,
// then the statement's values resolved through the globals (see
// element_to_model_*_2).
void cem_int(const element_stmt& s, name_table t, int row, int n, const int* defaults,
             const int* start, const gprm_class& g, std::vector<int>& out);
void cem_double(const element_stmt& s, name_table t, int row, int n, const double* defaults,
                const int* start, const gprm_class& g, std::vector<double>& out);
void cem_char(const element_stmt& s, name_table t, int row, int n, char* const* defaults,
              const int* start, const gprm_class& g, string_slots& out);

#endif
