// Electrical element instances: one per "eelement" statement of the circuit
// block and one per ece part of each "gmelement" statement, numbered in
// circuit-file order. Each holds its ece entry (eels_class), name, terminal
// numbers and parameter values; after all statements the parameters are
// also packed into flat arrays with n + 1 start tables, the form in which
// the analyses hand an instance's data to its set function.
//
// Driven by the circuit builder: allocate_1 sizes the record and registers
// the instances; set_values_1 reads one statement into instance n (the
// builder advances n); convert_2d_to_1d_1 packs. Terminal and link entries
// are -1 until assigned. Every error halts (exit status 1).
//
// The eelement statement: word 0 "eelement", then keyword/value pairs in any
// order: "type" (the ece entry; "connector_e" and "ground_dummy" make no
// instance) and "name" anywhere; one pair per terminal node, digital, general
// and x variable, independent node and branch (DC and AC) of the entry, all
// required; optional parameter pairs of the five kinds, "model" (an emodel)
// and "model_file" (for entries with that string parameter); the yes/no
// switches compute_acp, compute_noisep and write_parms. Keywords, parameter
// names and "model" stand at odd positions. Every word must be consumed.
// Parameter values: entry defaults, then the named model or model file
// (never both), then the statement's pairs, then the derived reals.
#ifndef EELU_CLASS_H
#define EELU_CLASS_H

#include <string>
#include <vector>

#include "cem_classes.h"
#include "circuit_file.h"
#include "eels_class.h"
#include "element_statement.h"
#include "gprm_class.h"
#include "ov_class.h"

class gmes_class;

class eelu_class {
 public:
  int n = 0;                                  // instances; while reading, the instance being filled
  std::vector<int> i_eels;                    // [n] ece entry of each instance
  std::vector<std::vector<int>> iprm;         // [n][n_iprm] integer parameters
  std::vector<string_slots> sprm;             // [n][n_sprm] string parameters (49 characters)
  std::vector<std::vector<double>> rprm;      // [n][n_rprm] real parameters: given, then derived
  std::vector<std::vector<double>> sv;        // [n][n_sv] start-up values
  std::vector<std::vector<double>> ig;        // [n][n_ig] initial guesses
  std::vector<std::vector<int>> i_gprm_rprm;  // [n][n_rprm] greal named as the value, -1 none
  std::vector<std::vector<int>> i_gprm_iprm;  // [n][n_iprm] ginteger named as the value, -1 none
  std::vector<std::vector<int>> nd;           // [n][n_nd] circuit node of each terminal
  std::vector<std::vector<int>> in;           // [n][n_in] circuit node of each independent node
  std::vector<std::vector<int>> ib;    // [n][n_ib] instance named for each independent branch
  std::vector<std::vector<int>> dgtl;  // [n][n_dgtl] digital node of each digital variable
  std::vector<std::vector<int>> vr;    // [n][n_vr] control variable of each general variable
  std::vector<std::vector<int>> xvr;   // [n][n_xvr] x variable of each x variable
  std::vector<std::string> name;       // [n] instance name, empty when none (and for gme parts)
  std::vector<int> ip_ebeu;            // [n+1] first basic element (set by the builder)
  std::vector<int> ip_ebau;            // [n+1] first AC basic element (set by the builder)
  std::vector<int> ip_rprm_ebeu;       // [n+1] running sum of the entries' be_nrprm
  std::vector<truefalse> flag_gmeu;    // [n] T for the parts of gme instances
  // Flat copies in instance order, each with its n + 1 start table.
  std::vector<int> iprm1d, ip_iprm1d;
  string_slots sprm1d;
  std::vector<int> ip_sprm1d;
  std::vector<double> rprm1d;
  std::vector<int> ip_rprm1d;
  std::vector<double> bias1d;  // the entry's bias values, filled by the analyses
  std::vector<int> ip_bias1d;
  std::vector<int> vr1d;
  std::vector<double> vrval1d;  // current values of the control variables (analyses)
  std::vector<int> ip_vr1d;     // shared by vr1d and vrval1d
  std::vector<int> xvr1d, ip_xvr1d;
  std::vector<int> ip_aux_ebeu;          // [n+1] running sum of the entries' be_naux
  std::vector<std::vector<int>> inac;    // [n][n_inac] AC independent nodes
  std::vector<std::vector<int>> ibac;    // [n][n_ibac] AC independent branches
  std::vector<int> compute_acp;          // [n] 1 yes (default 1)
  std::vector<int> write_parms;          // [n] 1 yes (default 0)
  std::vector<int> compute_noisep;       // [n] 1 yes (default 1)
  std::vector<truefalse> flag_eelement;  // [n] T for instances of eelement statements
  // Gme links: the gme instance and its parameter position a part's value
  // came from; i_gmeu_* -1 otherwise.
  std::vector<std::vector<int>> i_gmeu_iprm, j_gmeu_iprm, i_gmeu_rprm, j_gmeu_rprm;
  std::vector<int> flag_rprm_changed;  // [n] -1 at allocation; set statements mark changes

  // Sizes the record for n_given instances and registers them in line
  // order (eelement statements of real types, ece parts of gmelement
  // statements); on return n is the number registered. gmes may be null for
  // a circuit without gme instances.
  void allocate_1(int n_given, circuit_file& cf, const eels_class& eels, const gmes_class* gmes);
  // Per-instance arrays of instance n for entry e, links and terminals -1.
  void allocate_arrays_1(int e, const eels_class& eels);
  // Reads the eelement statement on line into instance n. n_eelu is the
  // number of instances registered (the independent branches name any of
  // them). The name lists are the circuit's electrical nodes, digital nodes,
  // control variables and x variables, each with the numbers stored for
  // them.
  void set_values_1(int line, int n_eelu, circuit_file& cf, const eels_class& eels,
                    const ecem_class& ecem, ov_class& ov, const gprm_class& gprm,
                    const terminal_names& nd_names, const terminal_names& dgtl_names,
                    const terminal_names& vr_names, const terminal_names& xvr_names);
  // Packs the per-instance arrays into the flat ones.
  void convert_2d_to_1d_1(const eels_class& eels);
};

#endif
