// The derivative record of an electrical template: the rows through which a
// model function hands its partial derivatives to the analyses, and the work
// vectors of the forward-difference Jacobian. One record per template, shared
// by all its instances. Generated model sources include this header by name.
#ifndef EBES1_CLASS_H
#define EBES1_CLASS_H

class ebes_class;

class ebes1_class {
 public:
  // Row k of each array holds d f_k / d (variable j of the kind).
  double** dfdv;       // n_func rows of n_nd: node voltages
  double** dfdlocv;    // n_func rows of n_locv: local variables
  double** dfdvind;    // n_func rows of n_in: volt(independent node)
  double** dfdcurind;  // n_func rows of n_ib: cur(independent branch)
  double** dfdvr;      // n_func rows of n_vr: main variables
  double** dfdaux;     // n_func rows of n_aux: auxiliary variables
  double** dfdauxs;    // n_func rows of n_auxs: start-up auxiliary variables

  int n_nd, n_in, n_ib, n_aux, n_vr;  // copies of the template's counts
  int n_func;                         // copy of the template's function count

  // Forward-difference work vectors: perturbed copy and step per variable.
  double* v_pert;        // n_nd node voltages, V
  double* v_delta;       // n_nd steps, V
  double* vind_pert;     // n_in independent node voltages
  double* vind_delta;    // n_in steps
  double* curind_pert;   // n_ib independent branch currents
  double* curind_delta;  // n_ib steps
  double* aux_pert;      // n_aux auxiliary variables
  double* aux_delta;     // n_aux steps
  double* vr_pert;       // n_vr main variables
  double* vr_delta;      // n_vr steps
  double* f_base;        // n_func function values at the point
  double* f_pert;        // n_func function values at the perturbed point

  // Does nothing: the record is unusable until initialise has run.
  ebes1_class();
  // Sizes and clears the record for template index of library.
  void initialise(ebes_class* library, int index);
};

#endif
