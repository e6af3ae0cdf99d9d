// Mixed named models: "gmmodel" statements, parameter sets of one gme entry
// (gmes_class) written once and named by gmelement statements. Read like
// the other named models (cem_classes.h), over the gme entry's seven
// parameter kinds. Every error halts (exit status 1).
#ifndef GMEM_CLASS_H
#define GMEM_CLASS_H

#include <string>
#include <vector>

#include "circuit_file.h"
#include "element_statement.h"
#include "gmes_class.h"
#include "gprm_class.h"

class gmem_class {
 public:
  int n = 0;                              // number of models
  std::vector<int> i_gmes;                // [n] gme entry of each model
  std::vector<std::string> name;          // [n] model names
  std::vector<std::vector<int>> iprm;     // [n][n_iprm] integer parameters
  std::vector<string_slots> sprm;         // [n][n_sprm] string parameters (49 characters)
  std::vector<std::vector<int>> svd;      // [n][n_svd] digital start-up values
  std::vector<std::vector<int>> igd;      // [n][n_igd] digital initial guesses
  std::vector<std::vector<double>> rprm;  // [n][n_rprm] real parameters
  std::vector<std::vector<double>> sva;   // [n][n_sva] analog start-up values
  std::vector<std::vector<double>> iga;   // [n][n_iga] analog initial guesses

  gmem_class(circuit_file& cf, const gprm_class& gprm, const gmes_class& gmes);
};

#endif
