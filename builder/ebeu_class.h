// The electrical basic-element instances of the circuit (DC, start-up,
// transient and steady-state analyses): every eelement instance expanded
// into one instance per template instance ("basic element") of its ece
// entry, in eelement order and, within one, in the entry's order.
//
// set_values_1 numbers the nodes of the expanded network by first
// appearance (a circuit node keeps the number of its first appearance, an
// ece-internal node is private to its eelement instance), gives every
// instance its parameter values and their sources, binds the output
// variables that name an eelement instance, and lays the per-instance rows
// end to end in flat arrays. Flat array x1d has the offset table ip_x1d of
// n + 1 entries: instance i owns x1d[ip_x1d[i]] .. x1d[ip_x1d[i + 1] - 1], and
// a model call receives pointers at those offsets.
//
// A ground dummy is an instance of the template ground_dummy_1: its
// terminals enter no node equation (kcl_index -1) and the circuit builder
// later merges the nodes it touches with the reference node.
#ifndef EBEU_CLASS_H
#define EBEU_CLASS_H

#include <vector>

#include "ebes_class.h"
#include "eels_class.h"
#include "eelu_class.h"
#include "element_statement.h"
#include "expansion_helpers.h"
#include "flat_rows.h"
#include "ov_class.h"

class ebeu_class {
 public:
  int n = 0;                // instances
  int n_nd = 0;             // nodes of the expanded network (ebeu nodes)
  std::vector<int> i_ebes;  // [n] template index of each instance
  std::vector<int> i_eelu;  // [n] eelement instance it was expanded from
  // Rows per instance, each as long as the template's count.
  flat_rows<int> nd;               // ebeu node of each terminal
  flat_rows<int> in;               // ebeu node of each independent node
  flat_rows<int> ib;               // instance whose first aux. variable is the branch current
  flat_rows<int> dgtl;             // digital node of each digital node of the template
  flat_rows<int> vr;               // control variable of each main variable
  flat_rows<int> xvr;              // x variable of each x variable
  flat_rows<int> iprm;             // integer parameters
  std::vector<string_slots> sprm;  // string parameters, 50-character buffers
  flat_rows<double> rprm;          // real parameters
  flat_rows<double> sv;            // start-up parameters
  flat_rows<double> ig;            // initial-guess parameters
  // Source of each parameter value: -1 the ece entry's fixed value, k the
  // eelement instance's parameter k of the same kind (set and vary
  // statements propagate changed instance values through these).
  flat_rows<int> map_iprm, map_sprm, map_rprm, map_sv, map_ig;
  std::vector<double> cur_nd;        // [n_ttlnd] terminal currents, A (analyses)
  std::vector<double> cur_nd_hist1;  // [n_ttlnd] one accepted time point back
  std::vector<double> cur_nd_hist2;  // [n_ttlnd] two accepted time points back

  // Totals over all instances of the template counts.
  int n_ttlaux = 0, n_ttlauxs = 0, n_ttllocv = 0, n_ttldgtl = 0, n_ttliprm = 0, n_ttlsprm = 0,
      n_ttlrprm = 0, n_ttlvr = 0, n_ttlxvr = 0, n_ttlsv = 0, n_ttlig = 0, n_ttlnd = 0, n_ttlin = 0,
      n_ttlib = 0;

  std::vector<double> aux1d, aux1d_new;    // [n_ttlaux] auxiliary variables: present, new iterate
  std::vector<double> auxs1d, auxs1d_new;  // [n_ttlauxs] start-up auxiliary variables
  std::vector<double> del_aux1d;           // [n_ttlaux] Newton correction (analyses)
  std::vector<double> del_auxs1d;          // [n_ttlauxs] Newton correction (analyses)
  std::vector<double> locv1d, locv1d_hist1,
      locv1d_hist2;               // [n_ttllocv] local variables and history
  std::vector<int> dgtl1d;        // [n_ttldgtl] flat dgtl rows
  std::vector<int> val_dgtl1d;    // [n_ttldgtl] digital values seen by the instances
  std::vector<int> vr1d;          // [n_ttlvr] flat vr rows
  std::vector<int> xvr1d;         // [n_ttlxvr] flat xvr rows
  std::vector<int> iprm1d;        // [n_ttliprm]
  string_slots sprm1d;            // [n_ttlsprm] 50-character buffers
  std::vector<double> rprm1d;     // [n_ttlrprm]
  std::vector<double> sv1d;       // [n_ttlsv]
  std::vector<double> ig1d;       // [n_ttlig]
  std::vector<int> nd1d;          // [n_ttlnd] ebeu node of every terminal
  std::vector<int> in1d;          // [n_ttlin] ebeu node of every independent node
  std::vector<int> ib1d;          // [n_ttlib] instance of every independent branch
  std::vector<double> val_vr1d;   // [n_ttlvr] main-variable values
  std::vector<double> val_xvr1d;  // [n_ttlxvr] x-variable values
  std::vector<double> val_in1d;   // [n_ttlin] independent-node voltages, V
  std::vector<double> val_ib1d;   // [n_ttlib] independent-branch currents, A
  // Offset tables of the fourteen flat kinds, [n + 1] each.
  std::vector<int> ip_aux1d, ip_auxs1d, ip_locv1d, ip_dgtl1d, ip_vr1d, ip_xvr1d, ip_iprm1d,
      ip_sprm1d, ip_rprm1d, ip_sv1d, ip_ig1d, ip_nd1d, ip_in1d, ip_ib1d;

  // Function values and the run-wide numbering of dependency entries
  // (func_jac_1).
  std::vector<int> ip_f;                        // [n + 1] offsets of the model functions
  std::vector<double> f, f1d_hist1, f1d_hist2;  // [n_ttlf] function values and history
  int n_ttlf = 0;                               // model functions over all instances
  int n_ttlfvar = 0;                            // dependency entries over all instances
  flat_rows<int> ip_fvar;  // [n][functions] first number of each function's entries

  // Per model function (numbered as ip_f: instance l's function k is row
  // ip_f[l] + k), one entry per dependency entry: global variable number,
  // effective kind, time-derivative marker (filled by the system matrices).
  flat_rows<int> var_index, var_kind, var_ddt;
  std::vector<double> val_nd1d, val_nd1d_new;  // [n_ttlnd] terminal voltages, V
  std::vector<double> val_nd;                  // [n_nd] node voltages, V
  std::vector<double> val_nd_new;              // [n_nd] node voltages of the new iterate, V
  std::vector<double> del_val_nd;              // [n_nd] Newton correction (0 at the reference)
  std::vector<double> t_nextbreak;             // [n] next break time of each instance, s
  int n_bias = 0;                              // instances that carry a bias parameter
  std::vector<int> bias_list;                  // [n] those instances (analyses)
  std::vector<int> ebeu_to_eelu;               // [n_nd] eelement-level node, -1 ece-internal
  std::vector<int> ebeu_to_eelu_old;           // [n_nd] -1 here; ground renumbering
  std::vector<int> ebeu_old_to_new;            // [n_nd] -1 here; ground renumbering
  std::vector<int> ebeu_new_to_old;            // [n_nd] -1 here; ground renumbering
  int n_gnd = 0;                               // ground-dummy instances
  std::vector<int> gnd_list;                   // [n] ground dummies in order, -1 beyond n_gnd
  std::vector<int> flag_gnd;                   // [n] 1 for a ground dummy
  std::vector<int> flag_gnd_nd;                // [n_nd] 1 when a ground dummy touches the node
  std::vector<int> kcl_index;                  // [n_ttlnd] number among the terminals of the node
                                               // equations, -1 for ground-dummy terminals
  int n_kcl = 0;                               // terminals of the node equations

  // Builds the whole record from the eelement instances. eelu_to_ebeu
  // ([n_eelu_nd]) receives the ebeu node of every eelement-level node (-1
  // where no basic element touches it); eelu_last_ebeu ([eelu->n], preset
  // -1 by the caller) the last instance made from each eelement instance.
  // Also fills eelu->ip_ebeu and binds the output variables that name an
  // eelement instance. n_ect_nd is not used.
  void set_values_1(int n_eelu_nd, int n_ect_nd, ebes_class* ebes, eels_class* eels,
                    eelu_class* eelu, int* eelu_to_ebeu, int* eelu_last_ebeu, ov_class* ov);

  // Lays out the function values and numbers the dependency entries of
  // the instances' model functions.
  void func_jac_1(ebes_class* ebes);

 private:
  void count_and_allocate(const ebes_class& ebes, const eels_class& eels, const eelu_class& eelu);
  void allocate_rows(const ebes_class& ebes);
  void expand_instance(int x, const ebes_class& ebes, const eels_class& eels, eelu_class& eelu,
                       first_appearance& numbering, int* eelu_last_ebeu, ov_class& ov,
                       std::vector<int>& local_nd);
  void set_independents(const ebes_class& ebes, const eels_class& eels, const eelu_class& eelu,
                        const int* eelu_to_ebeu, const int* eelu_last_ebeu,
                        const std::vector<std::vector<int>>& local_nd);
  void flatten();
  void number_kcl();
};

#endif
