// The control basic-element instances of the small-signal AC analysis:
// every gelement instance expanded into one instance per AC template
// instance of its gce entry's AC part, with a variable numbering of its own
// (gbau variables) and, per instance, its DC twin in gbeu_class.
#ifndef GBAU_CLASS_H
#define GBAU_CLASS_H

#include <complex>
#include <vector>

#include "element_statement.h"
#include "expansion_helpers.h"
#include "gbac_class.h"
#include "gels_class.h"
#include "gelu_class.h"
#include "ov_class.h"

class gbau_class {
 public:
  int n = 0;                    // AC control instances
  int n_vr = 0;                 // gbau variables
  std::vector<int> i_gbac;      // [n] AC control template index
  std::vector<int> i_gelu;      // [n] gelement instance
  std::vector<int> index_gbeu;  // [n] DC twin in gbeu_class, -1 none
  int n_ttliprm = 0, n_ttlsprm = 0, n_ttlrprm = 0, n_ttlvr = 0, n_ttlaux = 0;
  std::vector<int> ip_iprm1d, ip_sprm1d, ip_rprm1d, ip_vr1d, ip_aux1d;  // [n + 1] each
  std::vector<std::vector<int>> iprm;
  std::vector<string_slots> sprm;  // 50-character buffers
  std::vector<std::vector<double>> rprm;
  std::vector<std::vector<int>> vr;  // gbau variable of each main variable
  // Parameter sources: -1 the fixed value of the entry's AC part, k the
  // gelement instance's parameter k.
  std::vector<std::vector<int>> map_iprm, map_sprm, map_rprm;
  std::vector<int> iprm1d;
  string_slots sprm1d;
  std::vector<double> rprm1d;
  std::vector<int> vr1d;

  // Function values and dependency numbering (func_jac_1).
  std::vector<int> ip_f;
  std::vector<std::complex<double>> f;
  int n_ttlf = 0;
  int n_ttlfvar = 0;
  std::vector<std::vector<int>> ip_fvar;
  std::vector<std::vector<std::vector<int>>> var_index, var_kind;  // system matrices
  std::vector<std::complex<double>> val_vr;                        // [n_vr] AC variable values
  std::vector<std::complex<double>> val_vr1d;                      // [n_ttlvr] per slot
  std::vector<std::complex<double>> aux1d;                         // [n_ttlaux]
  std::vector<int> gbau_to_gelu;  // [n_vr] gelement-level variable, -1 internal

  // Builds the record; needs the first-DC-instance table of the gelement
  // instances (gbeu_class::set_values_1). gelu_to_gbeu_ac ([n_gelu_vr])
  // receives the gbau variable of each gelement-level variable. Also fills
  // gelu->ip_gbau and binds the AC variable outputs. n_gct_vr is not used.
  void set_values_1(int n_gelu_vr, int n_gct_vr, gbac_class* gbac, gels_class* gels,
                    gelu_class* gelu, int* gelu_to_gbeu_ac, ov_class* ov);

  // Lays out the function values and numbers the dependency entries of
  // the instances' model functions.
  void func_jac_1(gbac_class* gbac);

 private:
  void count_and_allocate(const gbac_class& gbac, const gels_class& gels, const gelu_class& gelu);
  void expand_instance(int x, const gbac_class& gbac, const gels_class& gels, gelu_class& gelu,
                       first_appearance& numbering, ov_class& ov);
};

#endif
