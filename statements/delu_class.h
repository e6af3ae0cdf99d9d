// Digital element instances: one per "delement" statement of the circuit
// block and one per dce part of each "gmelement" statement, numbered in
// circuit-file order, built like the electrical instances (eelu_class.h):
// allocate_1 registers, set_values_1 reads one statement into instance n,
// convert_2d_to_1d_1 packs the parameters. A dce has no derived real
// parameters; its start-up values and initial guesses are integers.
//
// The delement statement: "type" (a dce entry; "connector_d" makes no
// instance) and "name" anywhere; one pair per digital terminal (a digital
// node name) and per analog node (an electrical net name; ground-dummy nodes
// read as the reference node); parameter pairs of the five kinds; "model"
// (a dmodel); "model_file"; the switch write_parms. Every word must be
// consumed. Every error halts (exit status 1).
#ifndef DELU_CLASS_H
#define DELU_CLASS_H

#include <string>
#include <vector>

#include "cem_classes.h"
#include "circuit_file.h"
#include "dels_class.h"
#include "element_statement.h"
#include "gprm_class.h"
#include "ov_class.h"

class gmes_class;

class delu_class {
 public:
  int n = 0;                                  // instances; while reading, the instance being filled
  std::vector<int> i_dels;                    // [n] dce entry of each instance
  std::vector<std::vector<int>> iprm;         // [n][n_iprm] integer parameters
  std::vector<std::vector<int>> sv;           // [n][n_sv] start-up values
  std::vector<std::vector<int>> ig;           // [n][n_ig] initial guesses
  std::vector<string_slots> sprm;             // [n][n_sprm] string parameters (49 characters)
  std::vector<std::vector<double>> rprm;      // [n][n_rprm] real parameters
  std::vector<std::vector<int>> i_gprm_iprm;  // [n][n_iprm] ginteger named as the value, -1 none
  std::vector<std::vector<int>> i_gprm_rprm;  // [n][n_rprm] greal named as the value, -1 none
  std::vector<std::vector<int>> nd;           // [n][n_nd] digital node of each digital terminal
  std::vector<std::vector<int>> anlg;         // [n][n_anlg] circuit node of each analog node
  std::vector<std::string> name;  // [n] instance name, empty when none (and for gme parts)
  std::vector<int> ip_dbeu;       // [n+1] first digital basic element (builder)
  // Flat copies in instance order, each with its n + 1 start table.
  std::vector<int> iprm1d, ip_iprm1d;
  string_slots sprm1d;
  std::vector<int> ip_sprm1d;
  std::vector<double> rprm1d;
  std::vector<int> ip_rprm1d;
  std::vector<truefalse> flag_gmeu;  // [n] T for the parts of gme instances
  std::vector<int> write_parms;      // [n] 1 yes (default 0)
  // Gme links (see eelu_class.h).
  std::vector<std::vector<int>> i_gmeu_iprm, j_gmeu_iprm, i_gmeu_rprm, j_gmeu_rprm;

  void allocate_1(int n_given, circuit_file& cf, const dels_class& dels, const gmes_class* gmes);
  void allocate_arrays_1(int e, const dels_class& dels);
  // Reads the delement statement on line into instance n; anlg_names are the
  // circuit's electrical node names, nd_names its digital node names, each
  // with the numbers stored for them.
  void set_values_1(int line, circuit_file& cf, const dels_class& dels, const dcem_class& dcem,
                    ov_class& ov, const gprm_class& gprm, const terminal_names& anlg_names,
                    const terminal_names& nd_names);
  void convert_2d_to_1d_1(const dels_class& dels);
};

#endif
