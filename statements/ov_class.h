// Output variables: the outvar: statements of the circuit block, pairs of a
// name and a reference "<quantity>_of_<instance or node>". The constructor
// reads the pairs; the element statements, the gme statement and the circuit
// builder bind each one to the quantity it names, and the analyses read the
// binding when they write results. All arrays are indexed by the output
// variable's position: statements in file order, pairs left to right.
#ifndef OV_CLASS_H
#define OV_CLASS_H

#include <string>
#include <vector>

#include "circuit_file.h"
#include "gprm_class.h"

class ov_class {
 public:
  int n;                           // number of output variables
  std::vector<std::string> name;   // the output variable's name
  std::vector<std::string> ovl;    // the quantity part of the reference (left of "_of_")
  std::vector<std::string> ovr;    // the instance or node part (right of "_of_")
  std::vector<std::string> place;  // where the pair stands, "line N of FILE" (an editor's count)
  std::vector<int> ov;             // index of the bound quantity: a position in the solution
                                   // layout, or a parameter's position within its instance
  std::vector<int> flag;           // IGL_ kind code of the binding (0 while unbound)
  // An instance output may name a quantity of the entry's DC part and one
  // of its AC part alike (var_of_y in both): the DC binding above serves
  // the dc, start-up, transient and steady-state sections, this one the AC
  // sections. An output bound in AC alone also takes its AC binding above.
  std::vector<int> ov_ac;             // index of the AC binding
  std::vector<int> flag_ac;           // IGL_ kind code of the AC binding (0 while unbound)
  std::vector<int> i_elu;             // element instance (of the kind flag names) of a parameter
                                      // or power output
  std::vector<int> i_beu;             // basic-element instance whose parameter is read, -1 none
  std::vector<int> i_gelu_pstprc;     // control-element instance of a post-processing
                                      // output (kind 87); -1 until bound
  std::vector<int> i_gelu_pstprc_ac;  // ... of an AC post-processing output (kind 88);
                                      // -1 until bound
  std::vector<int> gme_flag;          // 1 when bound through a gme instance
  std::vector<int> i_gme_mem;         // part output: the part's instance number (eelu, delu
                                      // or gelu)
  std::vector<int> gme_mem_kind;      // kind of the gme reference: a node or variable of the gme
                                      // (1, 6, 14, 31, 36) or a part's output (41, 42, 43, 61, 62)
  std::vector<int> i_gme_ov;          // gme node or variable: its circuit number; part output:
                                      // its position among the part entry's output variables
  std::vector<int> gme_mem_kind_ac;   // the AC kind of a gme reference (31, 36, 61, 62) when
                                      // its DC kind is set too; 0 none
  std::vector<int> i_gme_mem_ac;      // ... its part's instance number
  std::vector<int> i_gme_ov_ac;       // ... its circuit number or output position
  std::vector<int> ov_prm_ebeu;       // electrical basic-element instances whose output
                                      // parameters must be evaluated
  std::vector<int> ov_prm_gbeu;       // ... control basic-element instances
  std::vector<int> ov_prm_xbeu;       // ... x basic-element instances
  int n_ov_prm_ebeu;                  // entries used in ov_prm_ebeu
  int n_ov_prm_gbeu;                  // entries used in ov_prm_gbeu
  int n_ov_prm_xbeu;                  // entries used in ov_prm_xbeu

  // Reads every outvar: statement between begin_circuit and end_circuit and
  // marks its line used. A name equal to a greal name is reported and
  // accepted; a reference without "_of_" or a name without its reference
  // halts.
  ov_class(circuit_file& cf, const gprm_class& gprm);

  // The note that ends a report on output variable v: its line, statement
  // and name, "   at line 15 of FILE: outvar: vout".
  std::string place_note(int v) const;
};

#endif
