// Control element instances: one per "gelement" statement of the circuit
// block and one per gce part of each "gmelement" statement, numbered in
// circuit-file order, built like the electrical instances (eelu_class.h):
// allocate_1 registers, set_values_1 reads one statement into instance n,
// convert_2d_to_1d_1 packs the parameters.
//
// The gelement statement: "type" (a gce entry; "connector_g" makes no
// instance) and "name" anywhere; one pair per variable of the entry (a
// control-variable name) and per x variable (an x-variable name); parameter
// pairs of the five kinds; "model" (a gmodel); "model_file"; the switches
// compute_acp (default yes) and write_parms (default yes). Every word must
// be consumed. Every error halts (exit status 1).
#ifndef GELU_CLASS_H
#define GELU_CLASS_H

#include <string>
#include <vector>

#include "cem_classes.h"
#include "circuit_file.h"
#include "element_statement.h"
#include "gels_class.h"
#include "gprm_class.h"
#include "ov_class.h"

class gmes_class;

class gelu_class {
 public:
  int n = 0;                                  // instances; while reading, the instance being filled
  std::vector<int> i_gels;                    // [n] gce entry of each instance
  std::vector<std::vector<int>> iprm;         // [n][n_iprm] integer parameters
  std::vector<string_slots> sprm;             // [n][n_sprm] string parameters (49 characters)
  std::vector<std::vector<double>> rprm;      // [n][n_rprm] real parameters: given, then derived
  std::vector<std::vector<double>> sv;        // [n][n_sv] start-up values
  std::vector<std::vector<double>> ig;        // [n][n_ig] initial guesses
  std::vector<std::vector<int>> i_gprm_rprm;  // [n][n_rprm] greal named as the value, -1 none
  std::vector<std::vector<int>> i_gprm_iprm;  // [n][n_iprm] ginteger named as the value, -1 none
  std::vector<std::vector<int>> rprm_named;   // [n][n_rprm] 1 where the statement wrote the pair
  std::vector<std::vector<int>> vr;           // [n][n_vr] control variable of each entry variable
  std::vector<std::vector<int>> xvr;          // [n][n_xvr] x variable of each x variable
  std::vector<std::vector<int>> i_bias;       // [n][n_bias] position of each bias value among the
                                              // control-block values (builder), -1 before
  std::vector<std::string> name;              // [n] instance name, empty when none (and gme parts)
  std::vector<int> ip_gbeu;                   // [n+1] first control basic element (builder)
  std::vector<int> ip_gbau;                   // [n+1] first AC control basic element (builder)
  std::vector<int> ip_rprm_gbeu;              // [n+1] running sum of the entries' be_nrprm
  std::vector<truefalse> flag_gmeu;           // [n] T for the parts of gme instances
  // Flat copies in instance order, each with its n + 1 start table.
  std::vector<int> iprm1d, ip_iprm1d;
  string_slots sprm1d;
  std::vector<int> ip_sprm1d;
  std::vector<double> rprm1d;
  std::vector<int> ip_rprm1d;
  std::vector<double> bias1d;  // the entry's bias values, filled by the analyses
  std::vector<int> ip_bias1d;
  std::vector<int> compute_acp;          // [n] 1 yes (default 1)
  std::vector<int> write_parms;          // [n] 1 yes (default 1)
  std::vector<truefalse> flag_gelement;  // [n] T for instances of gelement statements
  // Gme links (see eelu_class.h).
  std::vector<std::vector<int>> i_gmeu_iprm, j_gmeu_iprm, i_gmeu_rprm, j_gmeu_rprm;
  std::vector<int> flag_rprm_changed;  // [n] -1 at allocation; set statements mark changes

  void allocate_1(int n_given, circuit_file& cf, const gels_class& gels, const gmes_class* gmes);
  void allocate_arrays_1(int e, const gels_class& gels);
  // Reads the gelement statement on line into instance n; vr_names are the
  // circuit's control-variable names, xvr_names its x-variable names, each
  // with the numbers stored for them.
  void set_values_1(int line, circuit_file& cf, const gels_class& gels, const gcem_class& gcem,
                    ov_class& ov, const gprm_class& gprm, const terminal_names& vr_names,
                    const terminal_names& xvr_names);
  void convert_2d_to_1d_1(const gels_class& gels);
};

#endif
