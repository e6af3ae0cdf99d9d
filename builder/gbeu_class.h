// The control basic-element instances (control blocks) of the DC,
// start-up, transient and steady-state analyses: every gelement instance
// expanded into one instance per template instance of its gce entry, in
// the manner of the electrical expansion (ebeu_class), with control
// variables in the place of nodes. A gbeu variable is a gelement-level
// variable that some block touches, or a gce-internal variable, once per
// gelement instance; both are numbered by first appearance.
#ifndef GBEU_CLASS_H
#define GBEU_CLASS_H

#include <vector>

#include "element_statement.h"
#include "expansion_helpers.h"
#include "gbes_class.h"
#include "gels_class.h"
#include "gelu_class.h"
#include "ov_class.h"

class gbeu_class {
 public:
  int n = 0;                              // control instances
  int n_vr = 0;                           // gbeu variables
  std::vector<int> i_gbes;                // [n] control template index
  std::vector<int> i_gelu;                // [n] gelement instance it was expanded from
  std::vector<std::vector<int>> iprm;     // integer parameters
  std::vector<string_slots> sprm;         // string parameters, 50-character buffers
  std::vector<std::vector<double>> rprm;  // real parameters
  std::vector<std::vector<double>> sv;    // start-up parameters
  std::vector<std::vector<double>> ig;    // initial-guess parameters
  std::vector<std::vector<int>> vr;       // gbeu variable of each main variable
  std::vector<std::vector<int>> xvr;      // x variable of each x variable (from the gelement)
  std::vector<double> val_vr;             // [n_vr] variable values (analyses)
  std::vector<double> val_vr_new;         // [n_vr] values of the new iterate
  std::vector<double> val_vr1d;           // [n_ttlvr] per slot: model argument vr
  std::vector<double> val_vr1d_new;       // [n_ttlvr] per slot: model argument vr_new
  std::vector<double> val_vr1d_copy;      // [n_ttlvr] per slot, kept in step by the modulo handling
  std::vector<double> del_val_vr;         // [n_vr] Newton correction
  std::vector<double> val_xvr1d;          // [n_ttlxvr] x-variable values per slot
  int n_ttliprm = 0, n_ttlsprm = 0, n_ttlrprm = 0, n_ttlvr = 0, n_ttlxvr = 0, n_ttlsv = 0,
      n_ttlig = 0, n_ttlaux = 0;  // totals of the template counts
  std::vector<int> iprm1d;
  string_slots sprm1d;
  std::vector<double> rprm1d;
  std::vector<int> vr1d;  // gbeu variables
  std::vector<int> xvr1d;
  std::vector<double> sv1d, ig1d;
  std::vector<double> aux1d, aux1d_new, del_aux1d;  // [n_ttlaux] present, new, correction
  std::vector<int> ip_iprm1d, ip_sprm1d, ip_rprm1d, ip_vr1d, ip_xvr1d, ip_sv1d, ip_ig1d,
      ip_aux1d;  // offset tables, [n + 1] each
  // Parameter sources: -1 the gce entry's fixed value, k the gelement
  // instance's parameter k.
  std::vector<std::vector<int>> map_iprm, map_sprm, map_rprm, map_sv, map_ig;

  // Function values and dependency numbering (func_jac_1).
  std::vector<int> ip_f;
  std::vector<double> f, f1d_hist1, f1d_hist2;
  int n_ttlf = 0;
  int n_ttlfvar = 0;
  std::vector<std::vector<int>> ip_fvar;
  std::vector<std::vector<std::vector<int>>> var_index, var_kind;  // system matrices
  std::vector<double> t_nextbreak;  // [n] next break time of each instance, s
  std::vector<int> gbeu_to_gelu;    // [n_vr] gelement-level variable, -1 gce-internal

  // Builds the record. gelu_to_gbeu ([n_gelu_vr]) receives the gbeu
  // variable of each gelement-level variable (-1 where no block touches it).
  // Also fills gelu->ip_gbeu and each gelement's bias index row, and binds
  // the output variables that name a gelement instance. n_gct_vr is not
  // used.
  void set_values_1(int n_gelu_vr, int n_gct_vr, gbes_class* gbes, gels_class* gels,
                    gelu_class* gelu, int* gelu_to_gbeu, ov_class* ov);

  // Lays out the function values and numbers the dependency entries of
  // the instances' model functions.
  void func_jac_1(gbes_class* gbes);

 private:
  void count_and_allocate(const gbes_class& gbes, const gels_class& gels, const gelu_class& gelu);
  void expand_instance(int x, const gbes_class& gbes, const gels_class& gels, gelu_class& gelu,
                       first_appearance& numbering, ov_class& ov);
};

#endif
