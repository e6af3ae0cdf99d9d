// X element instances: one per "xelement" statement of the circuit block,
// numbered in circuit-file order, built like the electrical instances
// (eelu_class.h): allocate_1 registers, set_values_1 reads one statement into
// instance n, convert_2d_to_1d_1 packs the parameters. An x element has no
// start-up values and is never part of a gme.
//
// The xelement statement: "type" (an xce entry; "connector_x" and
// "e_ground_dummy" make no instance) and "name" anywhere; one pair per
// variable of the entry (an x-variable name; the x ground-dummy nodes read as
// the x reference node) and per general variable (a control-variable name);
// parameter pairs of the integer, string, given real and initial-guess
// parameters; "model" (an xmodel); "model_file" (its first physical line is
// the model statement); the switches compute_acp (default yes) and
// write_parms (default no). Every word must be consumed. Every error halts
// (exit status 1).
#ifndef XELU_CLASS_H
#define XELU_CLASS_H

#include <string>
#include <vector>

#include "cem_classes.h"
#include "circuit_file.h"
#include "element_statement.h"
#include "gprm_class.h"
#include "ov_class.h"
#include "xels_class.h"

class xelu_class {
 public:
  int n = 0;                                  // instances; while reading, the instance being filled
  std::vector<int> i_xels;                    // [n] xce entry of each instance
  std::vector<std::vector<int>> iprm;         // [n][n_iprm] integer parameters
  std::vector<string_slots> sprm;             // [n][n_sprm] string parameters (49 characters)
  std::vector<std::vector<double>> rprm;      // [n][n_rprm] real parameters: given, then derived
  std::vector<std::vector<double>> ig;        // [n][n_ig] initial guesses
  std::vector<std::vector<int>> i_gprm_rprm;  // [n][n_rprm] greal named as the value, -1 none
  std::vector<std::vector<int>> i_gprm_iprm;  // [n][n_iprm] ginteger named as the value, -1 none
  std::vector<std::vector<int>> rprm_named;   // [n][n_rprm] 1 where the statement wrote the pair
  std::vector<std::vector<int>> vr;           // [n][n_vr] x variable of each entry variable
  std::vector<std::vector<int>> gvr;     // [n][n_gvr] control variable of each general variable
  std::vector<std::vector<int>> i_bias;  // [n][n_bias] position of each bias value among the
                                         // x-block values (builder), -1 before
  std::vector<std::string> name;         // [n] instance name, empty when none
  std::vector<int> ip_xbeu;              // [n+1] first x basic element (builder)
  std::vector<int> ip_xbau;              // [n+1] first AC x basic element (builder)
  std::vector<int> ip_rprm_xbeu;         // [n+1] running sum of the entries' be_nrprm
  // Flat copies in instance order, each with its n + 1 start table.
  std::vector<int> iprm1d, ip_iprm1d;
  string_slots sprm1d;
  std::vector<int> ip_sprm1d;
  std::vector<double> rprm1d;
  std::vector<int> ip_rprm1d;
  std::vector<double> bias1d;  // the entry's bias values, filled by the analyses
  std::vector<int> ip_bias1d;
  std::vector<int> compute_acp;          // [n] 1 yes (default 1)
  std::vector<int> write_parms;          // [n] 1 yes (default 0)
  std::vector<truefalse> flag_xelement;  // [n] T for instances of xelement statements
  std::vector<int> flag_rprm_changed;    // [n] -1 at allocation; set statements mark changes

  void allocate_1(int n_given, circuit_file& cf, const xels_class& xels);
  void allocate_arrays_1(int e, const xels_class& xels);
  // Reads the xelement statement on line into instance n; vr_names are the
  // circuit's x-variable names, gvr_names its control-variable names, each
  // with the numbers stored for them.
  void set_values_1(int line, circuit_file& cf, const xels_class& xels, const xcem_class& xcem,
                    ov_class& ov, const gprm_class& gprm, const terminal_names& vr_names,
                    const terminal_names& gvr_names);
  void convert_2d_to_1d_1(const xels_class& xels);
};

#endif
