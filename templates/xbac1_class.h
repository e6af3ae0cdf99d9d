// The derivative record of an AC explicit-block template: the complex rows
// through which a model function hands its partial derivatives to the AC
// analysis. One record per template, shared by all its instances.
// Generated model sources include this header by name.
#ifndef XBAC1_CLASS_H
#define XBAC1_CLASS_H

#include <complex>

class xbac_class;

class xbac1_class {
 public:
  // Row k of each array holds d f_k / d (variable j of the kind).
  std::complex<double>** dfdvr;   // n_func rows of n_vr: main variables
  std::complex<double>** dfdaux;  // n_func rows of n_aux: auxiliary variables

  // Does nothing: the record is unusable until initialise has run.
  xbac1_class();
  // Sizes and clears the record for template i of library.
  void initialise(xbac_class* library, int i);
};

#endif
