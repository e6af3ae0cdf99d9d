// The small-signal AC analysis: the AC parameters at the operating point
// (the ac-parameter pass, the AC and real-parameter set functions), one
// frequency point of the complex system (element passes, solve, unpack,
// terminal currents) and the AC result lines.
//
// The AC system is solved at the operating point the sections before the
// ac section left; nothing here changes node voltages or variables of the
// DC instances.
#ifndef AC_ANALYSIS_H
#define AC_ANALYSIS_H

#include "result_lines.h"

class ebac_class;
class gbac_class;
class xbac_class;
class ebac1_class;
class gbac1_class;
class xbac1_class;
class xbau_class;
class eels_class;
class gels_class;
class xels_class;
class cct_class;
class mat_class;
class section_stamps;

// Every record the AC routines read: the records the result lines read
// and AC's own (the AC templates and their derivative records, the
// circuit-element libraries, the circuit and the system matrices); kinds
// the circuit lacks have n 0.
struct ac_records : result_records {
  gbac_class* gbac = nullptr;
  xbac_class* xbac = nullptr;
  ebac1_class* ebac1 = nullptr;  // derivative records, indexed by template
  gbac1_class* gbac1 = nullptr;
  xbac1_class* xbac1 = nullptr;
  eels_class* eels = nullptr;
  gels_class* gels = nullptr;
  xels_class* xels = nullptr;
  cct_class* cct = nullptr;
  mat_class* mat = nullptr;
  // The section's resolved stamps, where the AC pass keeps its own (the
  // analysis context's, which every AC routine is handed).
  section_stamps* stamps = nullptr;

  // The view the result lines read.
  const result_records& results() const { return *this; }
};

// --- AC parameters at the operating point ---
// The DC models of the calc_acp templates at the present operating point
// (time t_dc), so that they store their small-signal parameters.
void calc_acparms(const ac_records& r);
// The AC set functions of the instances marked compute_acp at omega; the
// results go into their AC basic elements. The flags stay as found.
void compute_acp_e(const ac_records& r);
void compute_acp_g(const ac_records& r);
void compute_acp_x(const ac_records& r);
// The real-parameter set functions (rparms) of the entries marked
// compute_rparms, into the DC and AC basic elements (electrical: also down
// the parameter trees). A library without such an entry changes nothing;
// otherwise the flags are left as found, so an ac section keeps ac set.
void compute_rparms_e(const ac_records& r);
void compute_rparms_g(const ac_records& r);
void compute_rparms_x(const ac_records& r);
// The trees of electrical element instance i recomputed and pushed down
// into its DC and AC basic instances.
void compute_rparms_e_1(int i, const ac_records& r);
// The bias and control-input gathers of the electrical instances
// (eelu_form_arrays: the bias values, then the control inputs).
void assign_eelu_bias_1(const ac_records& r);
void assign_eelu_bias(const ac_records& r);
void assign_eelu_vr(const ac_records& r);
void eelu_form_arrays(const ac_records& r);

// --- One frequency point ---
void solve_ac(const ac_records& r);
void solve_ac_x(const ac_records& r);
void ac_pstprc(const ac_records& r);
void ac_pstprc_x(const ac_records& r);
// AC terminal, independent-node, independent-branch and control inputs of
// the electrical AC instances.
void ebce_form_arrays_ac(const ac_records& r);
// svec_c into the AC instance arrays.
void dcmp_solvec_ac(const ac_records& r);
void dcmp_solvec_ac_x(const ac_records& r);
// The AC terminal currents of the electrical AC instances (read: false
// where nothing of the point reads them; the plain admittances are then
// left out).
void find_ebe_cur_ac(const ac_records& r, bool read = true);
// Whether anything of a point reads the electrical AC currents: an output
// variable bound to a terminal current or to an element's AC power, or the
// post-processing.
bool ac_currents_read(const ac_records& r);

// --- Result lines of one frequency point ---
void write_ac(const ac_records& r);
void write_ac_x(const ac_records& r);
// The phase correction of one AC phase reading p (degrees) of variable j in
// block b, against the phase written at the previous frequency point; with
// x true max_phase is not applied.
double correct_phase(int b, int j, double p, bool x, solve_class* s);

#endif
