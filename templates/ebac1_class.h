// The derivative record of an AC electrical template: complex rows through
// which a model function hands its partial derivatives to the AC analysis.
// One record per template, shared by all its instances. Generated model
// sources include this header by name.
#ifndef EBAC1_CLASS_H
#define EBAC1_CLASS_H

#include <complex>

class ebac_class;

class ebac1_class {
 public:
  // Row k of each array holds d f_k / d (variable j of the kind).
  std::complex<double>** dfdv;       // n_func rows of n_nd: node voltages
  std::complex<double>** dfdvind;    // n_func rows of n_in: volt(independent node)
  std::complex<double>** dfdcurind;  // n_func rows of n_ib: cur(independent branch)
  std::complex<double>** dfdvr;      // n_func rows of n_vr: main variables
  std::complex<double>** dfdaux;     // n_func rows of n_aux: auxiliary variables

  // Does nothing: the record is unusable until initialise has run.
  ebac1_class();
  // Sizes the rows for template index of library, every entry (0, 0);
  // counts of 0 give empty arrays.
  void initialise(ebac_class* library, int index);
};

#endif
