// The element pass of the DC analysis and the control-block pass that every
// implicit analysis shares: the models are called instance by instance and
// their function values and Jacobian rows scattered into the stacked
// system (val_m, rhs_m) at the entries the system matrices recorded.
#ifndef ELEMENT_PASS_H
#define ELEMENT_PASS_H

class ebes_class;
class section_stamps;
struct newton_records;
class ebes1_class;
class ebeu_class;
class gbes_class;
class gbes1_class;
class gbeu_class;
class dbeu_class;
class cct_class;
class mat_class;
class solve_class;
class flags_class;
class dp_class;
class math_cnst_class;
class ebe_stamp;

// Clears the system entries and KCL rows the DC pass fills.
void ebe_init_func_jac_dc(const ebe_stamp& stamp, mat_class* mat);
// jac is the array of derivative records, indexed by template.
void ebce_mat_2_dc(section_stamps& stamps, ebes_class* ebes, ebes1_class* jac, ebeu_class* ebeu,
                   mat_class* mat, flags_class* flags, dp_class* dp, math_cnst_class* math_cnst);
// What instance i of template t scatters in the DC pass (jac: the
// template's own derivative record), into its stamp.
void ebce_mat_3_dc(int i_ebes, int i_ebeu, ebes_class* ebes, ebes1_class* jac, ebeu_class* ebeu,
                   mat_class* mat, ebe_stamp* stamp);

void gbce_init_val_m(gbes_class* gbes, gbeu_class* gbeu, mat_class* mat);
void gbce_mat_2(gbes_class* gbes, gbes1_class* jac, gbeu_class* gbeu, mat_class* mat,
                solve_class* solve, flags_class* flags, dp_class* dp, math_cnst_class* math_cnst);
void gbce_mat_3(int i_gbes, int i_gbeu, gbes_class* gbes, gbes1_class* jac, gbeu_class* gbeu,
                solve_class* solve, mat_class* mat);
// The function-only control pass: the models are asked for their function
// values alone and only the right-hand side of their rows is written; the
// Jacobian entries of val_m are left as they were. gbce_mat_2 runs it while
// function_only is set (the residuals of a line search).
void gbce_mat_2a(gbes_class* gbes, gbes1_class* jac, gbeu_class* gbeu, mat_class* mat,
                 solve_class* solve, flags_class* flags, dp_class* dp, math_cnst_class* math_cnst);
void gbce_mat_3a(int i_gbes, int i_gbeu, gbes_class* gbes, gbeu_class* gbeu, mat_class* mat);

// The models that keep history store it; nothing is scattered.
void save_history(const newton_records& r);

// Scratch storage for the model arguments a pass does not supply, sized to
// the largest count over all templates so a model that writes more than one
// value there stays in bounds. It lies in the library's own store and is
// zeroed each time a pass takes it.
struct pass_scratch {
  double* stparm;
  double* igparm;
  double* auxs;
  double* locv;
  double* v_new;
  double* aux_new;
  double* auxs_new;
  double* vr_new;
};
pass_scratch ebe_scratch(ebes_class* ebes);
pass_scratch gbe_scratch(gbes_class* gbes);

// The model call of electrical instance i with its slices; locv_scratch
// replaces the local variables by scratch storage.
void call_ebe(int i, ebes1_class* jac, ebeu_class* ebeu, const pass_scratch& s, bool locv_scratch,
              flags_class* flags, dp_class* dp, math_cnst_class* math_cnst);
// The model call of control instance i, after gathering its main variables.
void call_gbe(int i, gbes1_class* jac, gbeu_class* gbeu, const pass_scratch& s, flags_class* flags,
              dp_class* dp, math_cnst_class* math_cnst);

#endif
