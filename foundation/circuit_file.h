// The circuit file in memory with its sections and switches.
//
// Layout of the file: logical line 0 begins with "title:"; a "begin_circuit"
// ... "end_circuit" block holds the circuit statements (among them up to 50
// "output" statements and the "refnode" and "x_refnode" statements); after
// it come up to 20 "begin_solve" ... "end_solve" sections, each with a
// "solve_type" line; "end_cf" ends the file, and lines after it are never
// read. Line numbers below are logical-line numbers of file_chr.
#ifndef CIRCUIT_FILE_H
#define CIRCUIT_FILE_H

#include <string>
#include <vector>

#include "file_chr.h"

class circuit_file : public file_chr {
 public:
  static const int max_solve = 20;   // solve sections a circuit file may hold
  static const int max_output = 50;  // output statements the circuit block may hold

  int n_end_cf;                    // line of the "end_cf" statement
  int n_begin_cct;                 // line of "begin_circuit"
  int n_end_cct;                   // line of "end_circuit"
  int n_solve;                     // number of solve sections (at most max_solve)
  std::vector<int> n_begin_solve;  // [n_solve] line of each section's "begin_solve"
  std::vector<int> n_end_solve;    // [n_solve] line of each section's "end_solve"
  std::vector<int> line_used;      // [n_end_cf + 1] 1 for each line a reader has consumed,
                                   // else 0; the driver halts on an unconsumed line of the
                                   // circuit block
  int n_dc;                        // solve sections whose solve_type is dc
  int n_ac;                        // ... ac
  int n_ssw;                       // ... ssw
  int n_trns;                      // ... trns
  int n_startup;                   // ... startup

  // Diagnostic switches, 0 or 1, one per word of the output statements.
  int flag_input;  // section lines of this record to "input.dat"
  int flag_glbl;   // global parameters to "glbl.dat"
  int flag_ebes;   // template libraries and parameter records to "<word>.dat"
  int flag_hebes;
  int flag_hebes_ac;
  int flag_dbes;
  int flag_gbes;
  int flag_xbes;
  int flag_ebac;
  int flag_gbac;
  int flag_xbac;
  int flag_eels;  // circuit-element libraries to "<word>.dat"
  int flag_heels;
  int flag_dels;
  int flag_gels;
  int flag_xels;
  int flag_gmes;
  int flag_ecem;  // named models to "<word>.dat"
  int flag_dcem;
  int flag_gcem;
  int flag_xcem;
  int flag_gmem;
  int flag_ect;  // numbered networks to "<word>.dat"
  int flag_gct;
  int flag_dct;
  int flag_xct;
  int flag_ebce;  // element-equation matrices of the e, g and x blocks
  int flag_gbce;
  int flag_xbce;
  int flag_ov;     // output variables to "ov.dat"
  int flag_kcl;    // KCL matrix
  int flag_smat;   // stacked system matrix
  int flag_debug;  // trace lines of set statements and initial guesses
  int flag_x_kcl;  // x system: KCL, block-variable and stacked matrices
  int flag_x_bvd;
  int flag_x_smat;
  int flag_error1;  // accepted, acted on by nothing
  int flag_error2;
  int flag_ssw;  // listing of the shooting matrix

  std::string refnode_name;                       // reference node of the electrical network
                                                  // (empty without a refnode statement)
  std::vector<std::string> ground_dummy_nodes;    // distinct nodes tied to it by
                                                  // ground_dummy elements
  int n_ground_dummy;                             // entries of ground_dummy_nodes
  std::string x_refnode_name;                     // reference node of the x network
                                                  // (empty without an x_refnode statement)
  std::vector<std::string> x_ground_dummy_nodes;  // distinct x nodes tied to it by
                                                  // e_ground_dummy x elements
  int n_x_ground_dummy;                           // entries of x_ground_dummy_nodes
  // The run's inputs read, the circuit file first: the model files its
  // statements name are noted there as they are read. Null where no run
  // reads the circuit (its form checked alone).
  input_registry* inputs;

  // Reads the named file (the driver passes ".tvlaux/cct.in") and locates its
  // sections; a malformed layout halts.
  explicit circuit_file(const char* file_name, input_registry* inputs = nullptr);

  // A line that no reader took: report (the region's own lines), the
  // line's first word and where it stands; ends the run.
  [[noreturn]] void halt_unused_line(int i, const std::string& report) const;

 private:
  void find_sections();
  void count_solve_types();
  // A keyword followed by "=" and no value, in a line that is read.
  void check_empty_values() const;
  // A filename statement of a solve section without the file's name.
  void check_result_file_names();
  void read_output_statements();
  // Reference node of one network and the nodes its ground dummies tie to it.
  void read_refnode(const char* refnode_word, const char* element_word, const char* dummy_type,
                    const char* report, std::string& name, std::vector<std::string>& nodes,
                    int& n_nodes);
  // Word j of line i equals word (no copy, so no length limit).
  bool word_is(int i, int j, const char* word) const;
};

#endif
