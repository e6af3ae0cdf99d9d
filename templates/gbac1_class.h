// The derivative record of an AC control-block template: complex rows
// through which a model function hands its partial derivatives to the AC
// analysis. One record per template, shared by all its instances. Generated
// model sources include this header by name.
#ifndef GBAC1_CLASS_H
#define GBAC1_CLASS_H

#include <complex>

class gbac_class;

class gbac1_class {
 public:
  std::complex<double>** dfdvr;   // n_func rows of n_vr: d f_k / d (main variable j)
  std::complex<double>** dfdaux;  // n_func rows of n_aux: d f_k / d (auxiliary variable j)

  // Does nothing: the record is unusable until initialise has run.
  gbac1_class();
  // Sizes the rows for template i of library, every entry (0, 0); counts of
  // 0 give empty arrays.
  void initialise(gbac_class* library, int i);
};

#endif
