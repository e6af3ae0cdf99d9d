// The derivative record of a control-block template: the rows through which
// a model function hands its partial derivatives to the analyses. One record
// per template, shared by all its instances. Generated model sources include
// this header by name.
#ifndef GBES1_CLASS_H
#define GBES1_CLASS_H

class gbes_class;

class gbes1_class {
 public:
  double** dfdvr;   // n_func rows of n_vr: row k holds d f_k / d (main variable j)
  double** dfdaux;  // n_func rows of n_aux: row k holds d f_k / d (auxiliary variable j)

  // Does nothing: the record is unusable until initialise has run.
  gbes1_class();
  // Sizes the rows for template i of library, every entry 0.0; counts of 0
  // give empty arrays.
  void initialise(gbes_class* library, int i);
};

#endif
