// The numbered circuit: how many element records of each kind the circuit
// file produced, the names and numbers of the nodes and variables of the
// four networks (electrical nodes, digital nodes, control variables, x
// variables), the maps between their numbering levels, the reference nodes,
// and the circuit-wide counts, flags and lists that the solver dispatch needs.
//
// Numbering levels of every network: circuit (ect, dct, gct, xct: distinct
// terminal names in order of first appearance), element record (eelu, delu,
// gelu, xelu: those names plus the internal nodes and variables of mixed
// elements), basic element (ebeu, dbeu, gbeu, xbeu) and AC basic element
// (ebau, gbau, xbau; no AC digital elements). A field "a_to_b" is indexed by
// a level-a number and holds the level-b number, -1 where there is none; the
// suffix _ac marks an AC target, _old a copy kept from before the ground
// renumbering.
//
// The constructor fills the record; the circuit-wide scans add their counts,
// flags and lists, the parameter-exchange resolution its link arrays, and the
// analyses the value arrays and flag_limit_tstep. One instance per run.
#ifndef CCT_CLASS_H
#define CCT_CLASS_H

#include <string>
#include <vector>

#include "heelu_class.h"

class dbes_class;
class gbes_class;
class gbac_class;
class xbes_class;
class xbac_class;
class ebeu_class;
class dbeu_class;
class gbeu_class;
class gbau_class;
class xbeu_class;
class xbau_class;
class ebes_class;

class circuit_file;
class tmpdim_class;
class ebac_class;
class eels_class;
class gels_class;
class dels_class;
class xels_class;
class gmes_class;
class ecem_class;
class gcem_class;
class dcem_class;
class xcem_class;
class gmem_class;
class ebau_class;
class eelu_class;
class gelu_class;
class delu_class;
class xelu_class;
class gmeu_class;
class gprm_class;
class ov_class;

class cct_class {
 public:
  // An empty circuit: no counts, no reference nodes, every flag 0.
  cct_class() = default;
  // Builds the numbered circuit from the element statements of the
  // circuit block: fills this record, the record sets, the instance
  // classes, the global-parameter use table and the output variables, and
  // marks the element, refnode and x_refnode lines consumed. Every failure
  // halts.
  cct_class(circuit_file* cf, tmpdim_class* tmpdim, ebes_class* ebes, ebac_class* ebac,
            gbes_class* gbes, gbac_class* gbac, dbes_class* dbes, xbes_class* xbes,
            xbac_class* xbac, eels_class* eels, gels_class* gels, dels_class* dels,
            xels_class* xels, gmes_class* gmes, ecem_class* ecem, gcem_class* gcem,
            dcem_class* dcem, xcem_class* xcem, gmem_class* gmem, ebeu_class* ebeu,
            ebau_class* ebau, gbeu_class* gbeu, gbau_class* gbau, dbeu_class* dbeu,
            xbeu_class* xbeu, xbau_class* xbau, eelu_class* eelu, gelu_class* gelu,
            delu_class* delu, xelu_class* xelu, gmeu_class* gmeu, gprm_class* gprm, ov_class* ov);

  // Element-record counts.
  int n_delu = 0;        // digital element records (delements and gme digital parts)
  int n_eelu = 0;        // electrical element records
  int n_gelu = 0;        // control element records
  int n_gmeu = 0;        // mixed element records
  int n_delu_alloc = 0;  // digital records allocated (first-pass count)
  int n_eelu_alloc = 0;  // electrical records allocated (first-pass count)
  int n_gelu_alloc = 0;  // control records allocated
  int n_gmeu_alloc = 0;  // mixed records allocated
  int n_xelu = 0;        // x element records
  int n_xelu_alloc = 0;  // x records allocated

  // Electrical network: counts and reference nodes.
  int n_ect_nd = 0;            // named electrical nodes
  int n_eelu_nd = 0;           // electrical nodes at element-record level
  int n_ebeu_nd = 0;           // electrical nodes at basic-element level
  int n_ebau_nd = 0;           // the same for the AC instances
  int ect_ref_node = -1;       // circuit number of the refnode node, -1 while none
  int eelu_ref_node = -1;      // its element-record number
  int ebeu_ref_node = -1;      // its basic-element number: left out of the solution vector
  int ebau_ref_node = -1;      // its AC basic-element number
  int eelu_ref_node_old = -1;  // eelu_ref_node before the ground renumbering
  int ebeu_ref_node_old = -1;  // ebeu_ref_node before the ground renumbering
  int ebau_ref_node_old = -1;  // ebau_ref_node before the ground renumbering
  int xct_ref_node = -1;       // circuit number of the x_refnode variable, -1 while none
  int xelu_ref_node = -1;      // its element-record number
  int xbeu_ref_node = -1;      // its basic-element number: left out of the x matrices
  int n_eelu_nd_old = 0;       // n_eelu_nd before the ground renumbering
  int n_ebeu_nd_old = 0;       // n_ebeu_nd before the ground renumbering
  int n_ebau_nd_old = 0;       // n_ebau_nd before the ground renumbering

  // Electrical network: level maps.
  std::vector<int> ect_to_eelu;          // [n_ect_nd]
  std::vector<int> eelu_to_ebeu;         // [n_eelu_nd]
  std::vector<int> ect_to_ebeu;          // [n_ect_nd]
  std::vector<int> eelu_to_ect;          // [n_eelu_nd] -1 for internal nodes of mixed elements
  std::vector<int> ebeu_to_ect;          // [n_ebeu_nd] -1 for internal nodes
  std::vector<int> eelu_last_ebeu;       // [n_eelu] last DC instance made from each record
  std::vector<int> eelu_to_ebeu_ac;      // [n_eelu_nd]
  std::vector<int> ect_to_ebeu_ac;       // [n_ect_nd]
  std::vector<int> ebeu_to_ect_ac;       // [n_ebau_nd]
  std::vector<int> eelu_last_ebeu_ac;    // [n_eelu] last AC instance made from each record
  std::vector<int> ect_to_eelu_old;      // [n_ect_nd]
  std::vector<int> eelu_to_ebeu_old;     // [n_eelu_nd_old]
  std::vector<int> ect_to_ebeu_old;      // [n_ect_nd]
  std::vector<int> eelu_to_ect_old;      // [n_eelu_nd_old]
  std::vector<int> ebeu_to_ect_old;      // [n_ebeu_nd_old]
  std::vector<int> eelu_to_ebeu_ac_old;  // [n_eelu_nd_old]
  std::vector<int> ect_to_ebeu_ac_old;   // [n_ect_nd]
  std::vector<int> ebeu_to_ect_ac_old;   // [n_ebau_nd_old]
  std::vector<int> eelu_old_to_new;      // [n_eelu_nd_old] ground renumbering of record nodes
  std::vector<int> eelu_new_to_old;      // [n_eelu_nd_old] its inverse, up to the new count
  std::vector<int> eelu_old_to_new_ac;   // [n_eelu_nd_old] the same from the AC ground marks
  std::vector<int> eelu_new_to_old_ac;   // [n_eelu_nd_old] its inverse
  int n_eelu_nd_ac = 0;                  // node count of the AC renumbering (= n_eelu_nd)
  std::vector<std::string> ect_name;     // [n_ect_nd] named electrical nodes
  std::vector<double> ect_val_nd;        // [n_ect_nd] node voltage, V (0 at start)
  std::vector<double> eelu_val_nd;       // [n_eelu_nd] node voltage, V (0 at start)

  // Digital network.
  int n_dct_nd = 0;                   // named digital nodes
  int n_delu_nd = 0;                  // digital nodes at element-record level
  int n_dbeu_nd = 0;                  // digital nodes at basic-element level
  std::vector<int> dct_to_delu;       // [n_dct_nd]
  std::vector<int> delu_to_dbeu;      // [n_delu_nd]
  std::vector<int> dct_to_dbeu;       // [n_dct_nd]
  std::vector<int> delu_to_dct;       // [n_delu_nd]
  std::vector<int> dbeu_to_dct;       // [n_dbeu_nd]
  std::vector<std::string> dct_name;  // [n_dct_nd] named digital nodes
  std::vector<int> dct_val_nd;        // [n_dct_nd] logic value 0, 1, 2 (-1 at start)
  std::vector<int> delu_val_nd;       // [n_delu_nd] logic value (-1 at start)

  // Control network.
  int n_gct_vr = 0;                   // named control variables
  int n_gelu_vr = 0;                  // control variables at element-record level
  int n_gbeu_vr = 0;                  // control variables at basic-element level
  int n_gbau_vr = 0;                  // the same for the AC control instances
  std::vector<int> gct_to_gelu;       // [n_gct_vr]
  std::vector<int> gelu_to_gbeu;      // [n_gelu_vr]
  std::vector<int> gct_to_gbeu;       // [n_gct_vr]
  std::vector<int> gelu_to_gct;       // [n_gelu_vr]
  std::vector<int> gbeu_to_gct;       // [n_gbeu_vr]
  std::vector<int> gelu_to_gbeu_ac;   // [n_gelu_vr]
  std::vector<int> gct_to_gbeu_ac;    // [n_gct_vr]
  std::vector<int> gbeu_to_gct_ac;    // [n_gbau_vr]
  std::vector<std::string> gct_name;  // [n_gct_vr] named control variables
  std::vector<double> gct_val_vr;     // [n_gct_vr] value of each named variable (0 at start)

  // Cross-network maps and variable runs.
  std::vector<int> gbeu_to_ebeu_vr;    // [n_gbeu_vr] last position in the electrical
                                       // instances' flat control-variable list, -1 none
  std::vector<int> ip_gbeu_vr_to_vr1;  // [n_gbeu_vr + 1] offsets into gbeu_vr_to_vr1
  std::vector<int> gbeu_vr_to_vr1;     // positions in the control instances' flat
                                       // variable list, one run per variable
  std::vector<int> xbeu_to_ebeu_xvr;   // [n_xbeu_vr] last position in the electrical
                                       // instances' flat x-variable list, -1 none
  std::vector<int> xbeu_to_gbeu_xvr;   // [n_xbeu_vr] the same in the control instances' list
  std::vector<int> gbeu_to_xbeu_gvr;   // [n_gbeu_vr] position in the x instances' flat
                                       // control-variable input list, -1 none

  // x network.
  int n_xct_vr = 0;                    // named x variables
  int n_xelu_vr = 0;                   // x variables at element-record level (= n_xct_vr)
  int n_xbeu_vr = 0;                   // x variables at basic-element level
  int n_xbau_vr = 0;                   // the same for the AC x instances
  std::vector<int> xct_to_xelu;        // [n_xct_vr]
  std::vector<int> xelu_to_xbeu;       // [n_xelu_vr]
  std::vector<int> xct_to_xbeu;        // [n_xct_vr]
  std::vector<int> xelu_to_xct;        // [n_xelu_vr]
  std::vector<int> xbeu_to_xct;        // [n_xbeu_vr]
  std::vector<int> xelu_to_xbeu_ac;    // [n_xelu_vr]
  std::vector<int> xct_to_xbeu_ac;     // [n_xct_vr]
  std::vector<int> xbeu_to_xct_ac;     // [n_xbau_vr]
  std::vector<std::string> xct_name;   // [n_xct_vr] named x variables
  std::vector<double> xct_val_vr;      // [n_xct_vr] value of each named variable (0 at start)
  std::vector<int> ip_xbeu_vr_to_vr1;  // [n_xbeu_vr + 1] offsets into xbeu_vr_to_vr1
  std::vector<int> xbeu_vr_to_vr1;     // positions in the x instances' flat variable list

  // Interface counts.
  int n_dac = 0;  // electrical instances whose template has digital nodes
  int n_adc = 0;  // digital instances whose template has analog nodes
  int n_xec = 0;  // electrical instances whose template reads x variables
  int n_xgc = 0;  // control instances whose template reads x variables
  int n_gxc = 0;  // x instances whose template reads control variables

  // Mode flags (0/1). All start at 0: the scans set the ones that hold.
  int flag_dac = 0;             // n_dac > 0
  int flag_adc = 0;             // n_adc > 0
  int flag_pure_dgtl = 0;       // digital elements and no electrical elements
  int flag_pure_anlg = 0;       // no digital elements
  int flag_mixed_ad = 0;        // both electrical and digital elements
  int flag_dgtl = 0;            // digital elements present
  int flag_anlg = 0;            // an analog part is present
  int flag_x_only = 0;          // x blocks present, not coupled with the other networks
  int flag_x_mixed = 0;         // x blocks coupled with electrical or control elements
  int flag_x_cct = 0;           // some x template has circuit nodes (x_refnode required)
  int flag_linear = 0;          // every electrical and control instance has a constant Jacobian
  int flag_limit_tstep = 0;     // some template asks for time-step limiting (analyses)
  int flag_limit_newton = 0;    // some electrical or control template limits Newton steps
  int flag_save_history = 0;    // some electrical, control or x template saves history
  int flag_modulo_g = 0;        // some control template takes its variables modulo a period
  int flag_modulo_x = 0;        // the same for x templates
  int flag_reset = 0;           // some control template allows a reset
  int flag_setrparm_g = 0;      // some control instance writes parameters of other elements
  int flag_setrparm_x = 0;      // the same for x instances
  int flag_getrparm_g = 0;      // some control instance reads parameters of other elements
  int flag_getrparm_x = 0;      // the same for x instances
  int flag_pstprc = 0;          // some AC control template needs post-processing
  int flag_x_linear = 0;        // every x instance has a constant Jacobian
  int flag_save_history_x = 0;  // some x template saves history
  int flag_reset_x = 0;         // some x template allows a reset
  int flag_pstprc_x = 0;        // some AC x template needs post-processing

  // Modulo, set-parameter and get-parameter lists. The instance lists and
  // the three link arrays behind each are sized by the instances of the block
  // kind, all -1; the four mark arrays of each group are sized by the
  // instances of each kind.
  int n_modulo_g = 0;
  std::vector<int> modulo_g;  // control instances of modulo kind, increasing
  int n_modulo_x = 0;
  std::vector<int> modulo_x;  // x instances of modulo kind
  int n_setrparm_g = 0;
  std::vector<int> setrparm_g;       // control instances of set-parameter kind
  std::vector<int> setrparm_g_kind;  // kind code of the element that listed block j writes to
  std::vector<int> setrparm_g_elem;  // that element's record number
  std::vector<int> setrparm_g_prm;   // position of the written real parameter
  std::vector<int> setrparm_g_dbeu;  // 1 for digital instances the listed blocks write
  std::vector<int> setrparm_g_ebeu;  // ... electrical instances
  std::vector<int> setrparm_g_gbeu;  // ... control instances
  std::vector<int> setrparm_g_xbeu;  // ... x instances
  int n_setrparm_x = 0;
  std::vector<int> setrparm_x;  // x instances of set-parameter kind
  std::vector<int> setrparm_x_kind, setrparm_x_elem, setrparm_x_prm;
  std::vector<int> setrparm_x_dbeu, setrparm_x_ebeu, setrparm_x_gbeu, setrparm_x_xbeu;
  int n_getrparm_g = 0;
  std::vector<int> getrparm_g;  // control instances of get-parameter kind
  std::vector<int> getrparm_g_kind, getrparm_g_elem, getrparm_g_prm;
  std::vector<int> getrparm_g_dbeu, getrparm_g_ebeu, getrparm_g_gbeu, getrparm_g_xbeu;
  int n_getrparm_x = 0;
  std::vector<int> getrparm_x;  // x instances of get-parameter kind
  std::vector<int> getrparm_x_kind, getrparm_x_elem, getrparm_x_prm;
  std::vector<int> getrparm_x_dbeu, getrparm_x_ebeu, getrparm_x_gbeu, getrparm_x_xbeu;

  // Hierarchical parameter records. A formed tree must not move (children
  // point to their parent): the vectors are sized once and never grown.
  std::vector<hebeu_class> hebeu;        // [DC electrical instances]
  std::vector<heelu_class> heelu;        // [n_eelu]
  std::vector<hebeu_ac_class> hebeu_ac;  // [AC electrical instances]
  std::vector<heelu_ac_class> heelu_ac;  // [n_eelu]

  // Circuit-wide scans of the instances and their templates (counts,
  // flags, instance lists), run by the program driver at fixed points of
  // start-up.
  void find_n_dac(ebes_class* ebes, ebeu_class* ebeu, dbeu_class* dbeu, gbeu_class* gbeu);
  void find_n_adc(dbes_class* dbes, dbeu_class* dbeu);
  void find_n_xec(ebes_class* ebes, ebeu_class* ebeu);
  void find_n_xgc(gbes_class* gbes, gbeu_class* gbeu);
  void find_n_gxc(xbes_class* xbes, xbeu_class* xbeu);
  void define_x_flags(xbeu_class* xbeu);
  void check_xmixed(xbes_class* xbes, xbeu_class* xbeu);
  void define_flag_x_cct(xbes_class* xbes);
  void check_linear(ebes_class* ebes, gbes_class* gbes, ebeu_class* ebeu, gbeu_class* gbeu);
  void check_x_linear(xbes_class* xbes, xbeu_class* xbeu);
  void check_save_history(ebes_class* ebes, gbes_class* gbes, xbes_class* xbes, ebeu_class* ebeu,
                          gbeu_class* gbeu, xbeu_class* xbeu);
  void check_reset(ebes_class* ebes, gbes_class* gbes, ebeu_class* ebeu, gbeu_class* gbeu);
  void check_reset_x(xbes_class* xbes, xbeu_class* xbeu);
  void check_lmtnewt(ebes_class* ebes, gbes_class* gbes, ebeu_class* ebeu, gbeu_class* gbeu);
  void check_modulo(gbes_class* gbes, xbes_class* xbes, gbeu_class* gbeu, xbeu_class* xbeu);
  void check_setrparm(gbes_class* gbes, xbes_class* xbes, gbeu_class* gbeu, xbeu_class* xbeu);
  void check_getrparm(gbes_class* gbes, xbes_class* xbes, gbeu_class* gbeu, xbeu_class* xbeu);
  void check_pstprc(gbac_class* gbac, gbau_class* gbau);
  void check_pstprc_x(xbac_class* xbac, xbau_class* xbau);

  // Cross-network position maps and variable runs (after the matrix
  // patterns are laid out).
  void form_gbeu_to_ebeu_vr(ebes_class* ebes, ebeu_class* ebeu, gbeu_class* gbeu);
  void form_xbeu_to_ebeu_xvr(ebes_class* ebes, ebeu_class* ebeu);
  void form_xbeu_to_gbeu_xvr(gbes_class* gbes, gbeu_class* gbeu);
  void form_gbeu_to_xbeu_gvr(xbes_class* xbes, xbeu_class* xbeu);
  void form_gbeu_vr_to_vr1(gbeu_class* gbeu);
  void form_xbeu_vr_to_vr1(xbeu_class* xbeu);

  // Run-time parameter exchange (after check_setrparm and check_getrparm):
  // per set_rparm or get_rparm block, the kind, instance and real-parameter
  // position of the element it names, and the marks of the basic instances
  // whose real parameters derive from that parameter. Every unresolved
  // reference halts.
  void set_rparm_1(eels_class* eels, ebes_class* ebes, gels_class* gels, gbes_class* gbes,
                   dels_class* dels, dbes_class* dbes, xels_class* xels, xbes_class* xbes,
                   eelu_class* eelu, ebeu_class* ebeu, gelu_class* gelu, gbeu_class* gbeu,
                   delu_class* delu, dbeu_class* dbeu, xelu_class* xelu, xbeu_class* xbeu,
                   gmeu_class* gmeu, gmes_class* gmes);
  void get_rparm_1(eels_class* eels, ebes_class* ebes, gels_class* gels, gbes_class* gbes,
                   dels_class* dels, dbes_class* dbes, xels_class* xels, xbes_class* xbes,
                   eelu_class* eelu, ebeu_class* ebeu, gelu_class* gelu, gbeu_class* gbeu,
                   delu_class* delu, dbeu_class* dbeu, xelu_class* xelu, xbeu_class* xbeu,
                   gmeu_class* gmeu, gmes_class* gmes);

  // Real-parameter copies between the flat instance records and the
  // parameter trees (heelu, hebeu and their AC twins). Record i of hebeu
  // belongs to basic instance i, root i of heelu to eelement instance i;
  // instances without real parameters are skipped. The tree walk fills the
  // flat records root after root and halts once they are used up.
  void copy_eelu_to_heelu(eels_class* eels, eelu_class* eelu);
  void copy_heelu_to_hebeu(eelu_class* eelu, eels_class* eels, ebeu_class* ebeu, ebes_class* ebes);
  void copy_from_heelu_to_hebeu(heels_class* trees, const ebes_class* ebes, heelu_class* roots,
                                int n_roots, hebeu_class* dst, int n_dst);
  void copy_ebeu_to_hebeu(hebeu_class* dst, ebeu_class* ebeu, ebes_class* ebes);
  void copy_hebeu_to_ebeu(hebeu_class* src, ebeu_class* ebeu, ebes_class* ebes);
  void copy_eelu_to_heelu_ac(eels_class* eels, eelu_class* eelu);
  void copy_heelu_to_hebeu_ac(eelu_class* eelu, eels_class* eels, ebau_class* ebau,
                              ebac_class* ebac);
  void copy_from_heelu_to_hebeu_ac(heels_ac_class* trees, const ebac_class* ebac,
                                   heelu_ac_class* roots, int n_roots, hebeu_ac_class* dst,
                                   int n_dst);
  void copy_ebeu_to_hebeu_ac(hebeu_ac_class* dst, ebau_class* ebau, ebac_class* ebac);
  void copy_hebeu_to_ebeu_ac(hebeu_ac_class* src, ebau_class* ebau, ebac_class* ebac);

  // Value copies for the initial guesses of the analyses: the electrical
  // instances' control-variable values into the control variables, and
  // control values per position k in [first, first + count) into their
  // variables.
  void ebeu_to_gbeu_vr(ebes_class* ebes, ebeu_class* ebeu, gbeu_class* gbeu);
  void gbce_form_arrays2(gbeu_class* gbeu, int first, int count);
};

#endif
