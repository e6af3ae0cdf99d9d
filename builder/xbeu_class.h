// The x-block instances (explicitly integrated blocks): every xelement
// instance expanded into one instance per template instance of its xce
// entry. The x variables of the expanded network (xbeu variables) are
// numbered by first appearance; every variable is driven by at most one
// instance, and every variable lists the instances that read it. A
// template's variables are its inputs followed by its outputs; the first
// ones may be circuit nodes, which tie the block to the electrical network.
//
// Evaluation order: integrate, delay and source blocks (evaluate blocks
// without inputs) are known from the start; the other evaluate blocks are
// put into passes, a block joining the first pass after all its inputs
// became known, in at most 20 passes. Without circuit nodes and with a
// complete order, the explicit solver evaluates the blocks pass by pass;
// otherwise (circuit nodes, an algebraic loop, an undriven input) there are
// no pass tables and flag_x_algebraic_loop sends the solver to its matrix
// form.
#ifndef XBEU_CLASS_H
#define XBEU_CLASS_H

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "element_statement.h"
#include "expansion_helpers.h"
#include "ov_class.h"
#include "xbes_class.h"
#include "xels_class.h"
#include "xelu_class.h"

class xbeu_class {
 public:
  static const int max_passes = 20;  // passes of the evaluation order

  int n = 0;                               // instances
  int n_cctvr = 0;                         // variables numbered at a circuit-node position
  int n_vr = 0;                            // xbeu variables
  std::vector<int> i_xbes;                 // [n] x template index
  std::vector<int> i_xelu;                 // [n] xelement instance it was expanded from
  std::vector<std::vector<int>> iprm;      // integer parameters
  std::vector<std::vector<int>> vr;        // xbeu variable of each variable position
  std::vector<std::vector<int>> gvr;       // control variable of each gvar
  std::vector<string_slots> sprm;          // string parameters, 50-character buffers
  std::vector<std::vector<double>> rprm;   // real parameters
  std::vector<std::vector<double>> ig;     // initial-guess parameters
  std::vector<int> flag_known;             // [n_vr] ordering: 1 once known to the order
  std::vector<int> flag_ordered;           // [n] 1 once an evaluate instance has its pass
  std::vector<int> pass_of;                // [n] pass of each non-source evaluate instance, else -1
  int n_pass = 0;                          // passes (0 without pass tables)
  std::vector<int> pass_n_beu;             // [n_pass] instances of each pass
  std::vector<std::vector<int>> pass_beu;  // [n_pass] the instances of each pass, ascending
  std::vector<double> val_vr;              // [n_vr] variable values
  std::vector<int> flag_cctvr;             // [n_vr] 1 for a circuit-node variable
  std::vector<int> i_cctvr;  // [n_vr] number among the circuit-node variables, else -1
  std::vector<double> val_vr1d, val_vr1d_new;    // [n_ttlvr] model arguments vr, vr_new
  std::vector<double> val_gvr1d;                 // [n_ttlgvr]
  std::vector<double> val_aux1d, val_aux1d_new;  // [n_ttlaux]
  std::vector<double> val_bev1d;                 // [n_ttlbev]
  std::vector<double> val_cur1d;                 // [n_ttlcur] currents into the circuit nodes, A
  std::vector<double> val_vr_new;                // [n_vr]
  std::vector<double> val_vr1d_start, val_aux1d_start;  // at the start of an explicit step
  int n_ttliprm = 0, n_ttlsprm = 0, n_ttlrprm = 0, n_ttlig = 0, n_ttlvr = 0, n_ttlgvr = 0,
      n_ttlipvr = 0, n_ttlopvr = 0, n_ttlaux = 0;
  int n_ttlbev = 0, n_ttlcur = 0, n_ttlf = 0, n_ttlfg = 0;
  int n_cct3 = 0;   // instances whose template has three or more circuit nodes
  int n_ttlrd = 0;  // entries of the reader lists
  std::vector<int> ip_iprm1d, ip_sprm1d, ip_rprm1d, ip_ig1d, ip_vr1d, ip_gvr1d, ip_ipvr1d,
      ip_opvr1d, ip_aux1d, ip_bev1d, ip_cur1d;  // offset tables, [n + 1] each
  std::vector<int> iprm1d;
  std::vector<int> vr1d;    // [n_ttlvr] xbeu variable of every position
  std::vector<int> gvr1d;   // [n_ttlgvr]
  std::vector<int> ipvr1d;  // [n_ttlipvr] variables of the input positions
  std::vector<int> opvr1d;  // [n_ttlopvr] variables of the output positions
  string_slots sprm1d;
  std::vector<int> ip_f, ip_fg, ip_fh;     // [n + 1] offsets of the f, g and h functions
  std::vector<double> f, fg;               // [n_ttlf], [n_ttlfg]
  int n_ttlfh = 0;                         // h functions over all instances
  std::vector<double> fh;                  // [n_ttlfh] h-function values (func_jac_1)
  int n_ttlfhvar = 0;                      // h-function dependency entries (func_jac_1)
  std::vector<std::vector<int>> ip_fhvar;  // [n][h functions] first entry number (func_jac_1)
  std::array<std::vector<double>, 6> f_stage, fg_stage;  // stages of an embedded method
  // Per instance, per h function, one entry per dependency variable (x-block
  // matrix layout).
  std::vector<std::vector<std::vector<int>>> fh_var_index, fh_var_kind;
  std::vector<double> rprm1d, ig1d;
  // Parameter sources: -1 the xce entry's fixed value, k the xelement
  // instance's parameter k.
  std::vector<std::vector<int>> map_iprm, map_sprm, map_rprm, map_ig;
  std::vector<double> t_nextbreak;  // [n] next break time of each instance, s
  std::vector<int> ip_rd1d;         // [n_vr + 1] offsets of the reader lists
  std::vector<int> rd1d;            // [n_ttlrd] readers of each variable, ascending
  std::vector<int> vr_to_xelu_vr;   // [n_vr] xelu variable, -1 xce-internal
  int n_integ = 0, n_delay = 0, n_src = 0, n_eval = 0;  // instances of each type
  int flag_cct = 0;                                     // 1 when some template has circuit nodes
  // 1 when flag_cct is 1 or no pass tables were built: the explicit solver
  // then solves the x blocks through their matrix (flag_x_use_matrix).
  int flag_x_algebraic_loop = 0;

  // Builds the record and the evaluation order. xelu_to_xbeu ([n_xelu_vr])
  // receives the xbeu variable of every xelu variable (-1 where no block
  // uses it). Also fills xelu->ip_xbeu and binds the output variables that
  // name an xelement instance. n_xct_vr is not used.
  void set_values_1(int n_xelu_vr, int n_xct_vr, xbes_class* xbes, xels_class* xels,
                    xelu_class* xelu, int* xelu_to_xbeu, ov_class* ov);
  // Names xelu variable u for the message of a variable that two blocks
  // drive (set by the circuit builder around set_values_1); left empty,
  // the message names nothing.
  std::function<std::string(int u)> xelu_var_name;

  // Lays out the function values and numbers the dependency entries of
  // the instances' model functions (their h functions).
  void func_jac_1(xbes_class* xbes);

 private:
  void count_and_allocate(const xbes_class& xbes, const xels_class& xels, const xelu_class& xelu);
  void expand_instance(int x, const xbes_class& xbes, const xels_class& xels, xelu_class& xelu,
                       first_appearance& numbering, ov_class& ov);
  void split_directions(const xbes_class& xbes, const xelu_class& xelu);
  void list_readers(const xbes_class& xbes);
  void mark_circuit_variables(const xbes_class& xbes);
  void order_evaluation(const xbes_class& xbes);
  bool inputs_known(const xbes_class& xbes, int i) const;
  bool state_inputs_known(const xbes_class& xbes);
};

#endif
