// The x-block instances of the small-signal AC analysis: every xelement
// instance expanded into one instance per AC template instance of its xce
// entry's AC part, with a variable numbering of its own (xbau variables)
// and, per instance, the DC instance whose parameters it uses.
#ifndef XBAU_CLASS_H
#define XBAU_CLASS_H

#include <complex>
#include <vector>

#include "element_statement.h"
#include "expansion_helpers.h"
#include "ov_class.h"
#include "xbac_class.h"
#include "xels_class.h"
#include "xelu_class.h"

class xbau_class {
 public:
  int n = 0;                      // AC instances
  int n_vr = 0;                   // xbau variables
  std::vector<int> i_xbac;        // [n] AC x template index
  std::vector<int> i_xelu;        // [n] xelement instance
  std::vector<int> xbau_to_xbeu;  // [n] DC instance whose parameters it uses, -1 none
  int n_ttliprm = 0, n_ttlsprm = 0, n_ttlrprm = 0, n_ttlvr = 0, n_ttlaux = 0;
  std::vector<int> ip_iprm1d, ip_sprm1d, ip_rprm1d, ip_vr1d, ip_aux1d;  // [n + 1] each
  std::vector<std::vector<int>> iprm;
  std::vector<string_slots> sprm;  // 50-character buffers
  std::vector<std::vector<double>> rprm;
  std::vector<std::vector<int>> vr;          // xbau variable of each variable position
  std::vector<std::complex<double>> val_vr;  // [n_vr] AC variable values
  std::vector<std::vector<std::vector<int>>> var_index, var_kind;  // AC x-block matrix layout
  std::vector<int> iprm1d;
  string_slots sprm1d;
  std::vector<double> rprm1d;
  std::vector<int> vr1d;
  std::vector<std::complex<double>> val_vr1d;  // [n_ttlvr] values handed to the AC models
  std::vector<std::complex<double>> aux1d;     // [n_ttlaux]
  // Parameter sources: -1 the fixed value of the entry's AC part, k the
  // xelement instance's parameter k.
  std::vector<std::vector<int>> map_iprm, map_sprm, map_rprm;
  std::vector<int> vr_to_xelu_vr;  // [n_vr] xelu variable, -1 internal

  // Function values and dependency numbering (func_jac_1).
  std::vector<int> ip_f;
  std::vector<std::complex<double>> f;
  int n_ttlf = 0;
  int n_ttlfvar = 0;
  std::vector<std::vector<int>> ip_fvar;

  // Builds the record; needs the first-DC-instance table of the xelement
  // instances (xbeu_class::set_values_1). xelu_to_xbeu_ac ([n_xelu_vr])
  // receives the xbau variable of each xelu variable. Also fills
  // xelu->ip_xbau and binds the AC x-variable outputs. n_xct_vr is not used.
  void set_values_1(int n_xelu_vr, int n_xct_vr, xbac_class* xbac, xels_class* xels,
                    xelu_class* xelu, int* xelu_to_xbeu_ac, ov_class* ov);

  // Lays out the function values and numbers the dependency entries of
  // the instances' model functions.
  void func_jac_1(xbac_class* xbac);

 private:
  void count_and_allocate(const xbac_class& xbac, const xels_class& xels, const xelu_class& xelu);
  void expand_instance(int x, const xbac_class& xbac, const xels_class& xels, xelu_class& xelu,
                       first_appearance& numbering, ov_class& ov);
};

#endif
