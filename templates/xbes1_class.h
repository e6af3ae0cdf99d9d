// The derivative record of an explicit-block template: the rows through
// which an h function of the block hands its partial derivatives to the
// explicit solver. One record per template, shared by all its instances.
// Generated model sources include this header by name.
#ifndef XBES1_CLASS_H
#define XBES1_CLASS_H

class xbes_class;

class xbes1_class {
 public:
  // Row k of each array holds d h_k / d (variable j of the kind).
  double** dfdvr;   // n_funch rows of n_vr: input and output variables
  double** dfdaux;  // n_funch rows of n_aux: auxiliary variables
  double** dfdbev;  // n_funch rows of n_bev: branch voltages (blocks with circuit nodes only)
  double** dfdcur;  // n_funch rows of n_cur: block currents (blocks with circuit nodes only)

  // Does nothing: the record is unusable until initialise has run.
  xbes1_class();
  // Sizes and clears the record for template i of library.
  void initialise(xbes_class* library, int i);
};

#endif
