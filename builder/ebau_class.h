// The electrical basic-element instances of the small-signal AC analysis:
// every eelement instance expanded into one instance per AC template
// instance of its ece entry's AC part, numbered and laid out like the DC
// instances (ebeu_class) but with an AC node numbering of its own. Each
// AC instance records its DC twin, the DC instance made from the DC
// element that its AC element is tied to, whose operating-point
// derivatives the AC model reads.
#ifndef EBAU_CLASS_H
#define EBAU_CLASS_H

#include <complex>
#include <vector>

#include "ebac_class.h"
#include "eels_class.h"
#include "eelu_class.h"
#include "element_statement.h"
#include "expansion_helpers.h"
#include "flat_rows.h"
#include "ov_class.h"

class ebau_class {
 public:
  int n = 0;                    // AC instances
  int n_nd = 0;                 // nodes of the expanded AC network (ebau nodes)
  std::vector<int> i_ebac;      // [n] AC template index
  std::vector<int> i_eelu;      // [n] eelement instance it was expanded from
  std::vector<int> index_ebeu;  // [n] DC twin in ebeu_class, -1 none
  int n_ttliprm = 0, n_ttlsprm = 0, n_ttlrprm = 0, n_ttlnd = 0, n_ttlin = 0, n_ttlib = 0,
      n_ttlvr = 0, n_ttlaux = 0;  // totals of the AC template counts
  std::vector<int> ip_iprm1d, ip_sprm1d, ip_rprm1d, ip_nd1d, ip_in1d, ip_ib1d, ip_vr1d,
      ip_aux1d;                              // offset tables, [n + 1] each
  flat_rows<int> iprm;                       // integer parameters
  std::vector<string_slots> sprm;            // string parameters, 50-character buffers
  flat_rows<double> rprm;                    // real parameters
  flat_rows<int> nd;                         // ebau node of each terminal
  flat_rows<int> in;                         // ebau node of each independent node
  flat_rows<int> ib;                         // AC instance of each independent branch
  flat_rows<int> vr;                         // control variable of each main variable
  std::vector<std::complex<double>> cur_nd;  // [n_ttlnd] AC terminal currents (analysis)

  // Function values and dependency numbering (func_jac_1).
  std::vector<int> ip_f;
  std::vector<std::complex<double>> f;
  int n_ttlf = 0;
  int n_ttlfvar = 0;
  flat_rows<int> ip_fvar;
  // Per instance, per model function, one entry per dependency entry
  // (filled by the system matrices).
  flat_row_lists<int> var_index, var_kind;

  // Parameter sources: -1 the fixed value of the entry's AC part, k the
  // eelement instance's parameter k.
  flat_rows<int> map_iprm, map_sprm, map_rprm;
  std::vector<int> iprm1d;
  string_slots sprm1d;
  std::vector<double> rprm1d;
  std::vector<int> nd1d, in1d, ib1d, vr1d;
  std::vector<std::complex<double>> val_nd;    // [n_nd] AC node voltages
  std::vector<std::complex<double>> val_nd1d;  // [n_ttlnd] AC terminal voltages
  std::vector<std::complex<double>> val_vr1d;  // [n_ttlvr]
  std::vector<std::complex<double>> val_in1d;  // [n_ttlin]
  std::vector<std::complex<double>> val_ib1d;  // [n_ttlib]
  std::vector<std::complex<double>> aux1d;     // [n_ttlaux]
  std::vector<int> ebau_to_eelu;               // [n_nd] eelement-level node, -1 ece-internal
  std::vector<int> ebau_to_eelu_old;           // [n_nd] -1 here; ground renumbering
  std::vector<int> ebau_old_to_new;            // [n_nd] -1 here; ground renumbering
  std::vector<int> ebau_new_to_old;            // [n_nd] -1 here; ground renumbering
  int n_gnd = 0;                               // AC ground dummies
  std::vector<int> gnd_list;                   // [n] -1 beyond n_gnd
  std::vector<int> flag_gnd;                   // [n] 1 for an instance of ground_dummy_1
  std::vector<int> flag_gnd_nd;                // [n_nd] 1 when an AC ground dummy touches the node
  // [n_nd], [n_ttlaux] 1 where the point's AC value is 0 only because
  // its exact size lies below the least subnormal number, 2 where it is
  // formed from such values (its size, lost_nd_log and lost_aux_log as
  // log10, NaN where the search cannot tell it) (analysis)
  std::vector<char> lost_nd, lost_aux;
  std::vector<double> lost_nd_log, lost_aux_log;

  // The AC system's build over these instances (set_mat_1_ac), made in the
  // first ac section of a run: never reset, so later sections reuse it.
  int ac_built_e = 0;            // 1 once ebce_c is built
  std::vector<int> unit_ebce_c;  // ebce_c entries of the unit rows of AC nodes no function uses

  // Builds the record; needs the first-DC-instance table of the eelement
  // instances (ebeu_class::set_values_1). eelu_to_ebeu_ac ([n_eelu_nd])
  // receives the ebau node of every eelement-level node; eelu_last_ebeu_ac
  // ([eelu->n], preset -1) the last AC instance made from each eelement
  // instance. Also fills eelu->ip_ebau and binds the AC output variables.
  void set_values_1(int n_eelu_nd, int n_ect_nd, ebac_class* ebac, eels_class* eels,
                    eelu_class* eelu, int* eelu_to_ebeu_ac, int* eelu_last_ebeu_ac, ov_class* ov);

  // Lays out the function values and numbers the dependency entries of
  // the instances' model functions.
  void func_jac_1(ebac_class* ebac);

 private:
  void count_and_allocate(const ebac_class& ebac, const eels_class& eels, const eelu_class& eelu);
  void expand_instance(int x, const ebac_class& ebac, const eels_class& eels, eelu_class& eelu,
                       first_appearance& numbering, int* eelu_last_ebeu_ac, ov_class& ov,
                       std::vector<int>& local_nd);
  void set_independents(const ebac_class& ebac, const eels_class& eels, const eelu_class& eelu,
                        const int* eelu_to_ebeu_ac, const int* eelu_last_ebeu_ac,
                        const std::vector<std::vector<int>>& local_nd);
};

#endif
