// The explicit-block template library, read from ".tvlaux/xbes.aux": the
// primitive blocks of the x network that the explicit solver advances step
// by step. Per template its name, type and option flags, its input and
// output variables, circuit nodes and branch voltages, parameter defaults,
// and three groups of model functions: f (the time derivative of a
// variable), g (the time-derivative part of the block's matrix) and h (its
// algebraic part, with the variables each h function depends on).
//
// A template is named everywhere by its 0-based block position in the file.
// Word tables (see ragged.h): <list>_names holds the characters,
// <list>_names_start[t] the start of template t's row and
// <list>_names_offs[t] its count+1 word offsets. Value arrays: <list>_val
// holds the values of all templates one after another, template t's from
// <list>_val_start[t] on (n+1 valid start entries after reading).
#ifndef XBES_CLASS_H
#define XBES_CLASS_H

#include <fstream>

#include "constants_class.h"
#include "enum1.h"
#include "growing_slots.h"
#include "growing_table.h"
#include "scratch_store.h"

class input_registry;

class library_stmt;

const int M_XBESTTLF = 1000;   // f functions over all templates
const int M_XBESTTLFG = 1000;  // g functions over all templates
const int M_XBESTTLFH = 1000;  // h functions over all templates

class xbes_class {
 public:
  static const int m_xbe = 200;        // template slots; at most 199 templates are admitted
  static const int m_ttlfhvar = 5000;  // h-function variables over all templates
  static const int m_ttlbev = 500;     // branch voltages over all templates

  int n;  // number of templates read

  // The largest count of any kind in any template, at least 1, set when the
  // library is read: every scratch argument of an x model call holds that
  // many zeros.
  int scratch_width = 1;
  // The model passes' scratch arguments, owned with the library by the run.
  scratch_store scratch;

  // Per-template counts.
  int n_iprm[m_xbe], n_sprm[m_xbe], n_rprm[m_xbe];  // integer, string, real parameters
  int n_vr[m_xbe];                                  // variables: inputs plus outputs
  int n_gvr[m_xbe];                                 // control-network variables read ("gvars:")
  int n_aux[m_xbe];                                 // auxiliary variables
  int n_ig[m_xbe];                                  // initial-guess parameters
  int nipvr[m_xbe];                                 // input variables
  int nopvr[m_xbe];                                 // output variables
  int n_func[m_xbe];                                // f functions ("n_functions")

  // Header option and type flags, 0 or 1.
  int limit_tstep[m_xbe];   // limits the time step of the explicit solver
  int save_history[m_xbe];  // keeps history values between steps
  int limit_modulo[m_xbe];  // read by the circuit builder's modulo check
  int set_rparm_1[m_xbe];   // read by the circuit builder's set_rparm check
  int get_rparm_1[m_xbe];   // read by the circuit builder's get_rparm check
  int evaluate[m_xbe];      // type: evaluated block
  int integrate[m_xbe];     // type: integrating block (state updated by the solver)
  int flag_no_in[m_xbe];    // 1 when the block has no input variables
  int allow_xmixed[m_xbe];  // read by the circuit builder's xmixed check (default 1)
  int reset[m_xbe];         // takes part in the reset of the x blocks
  int delay[m_xbe];         // type: delay block
  int jac_constant[m_xbe];  // 1: "Jacobian: constant", 0: "Jacobian: variable"

  // Circuit nodes and branch voltages.
  int ncctnd[m_xbe];    // circuit nodes (never exactly 1)
  int n_cur[m_xbe];     // block currents: 1 for two nodes, else ncctnd
  int n_bev[m_xbe];     // branch voltages ("be_v:" pairs)
  int n_funcg[m_xbe];   // g functions ("n_matrix_ddt")
  int n_funch[m_xbe];   // h functions ("n_matrix_alg")
  int flag_cct[m_xbe];  // 1 when the block has circuit nodes

  // Template names in file order, as statement words.
  growing_table<char> xbe_names;  // characters of all names run together, as many as read
  int n_xbe_names_chr;            // characters used
  int n_xbe_names;                // names stored (equals n)
  int xbe_names_offs[m_xbe + 1];  // name i runs from offset i to offset i+1

  // Parameter names of the four pair lists (word tables).
  growing_table<char> iprm_names;  // integer parameter names, as many characters as read
  int iprm_names_start[m_xbe];
  int* iprm_names_offs[m_xbe];
  growing_table<char> sprm_names;  // string parameter names, as many characters as read
  int sprm_names_start[m_xbe];
  int* sprm_names_offs[m_xbe];
  growing_table<char> rprm_names;  // real parameter names, as many characters as read
  int rprm_names_start[m_xbe];
  int* rprm_names_offs[m_xbe];
  growing_table<char> ig_names;  // initial-guess names, as many characters as read
  int ig_names_start[m_xbe];
  int* ig_names_offs[m_xbe];
  int n_ttliprmchr, n_ttlsprmchr, n_ttlrprmchr, n_ttligchr;  // characters used

  // Variable, node and branch-voltage names (word tables). A template's row
  // of vr_names holds its inputs (numbers 0 .. nipvr-1), then its outputs.
  growing_table<char> vr_names;  // variable names, as many characters as read
  int vr_names_start[m_xbe];
  int* vr_names_offs[m_xbe];
  growing_table<char> cctnd_names;  // circuit node names, likewise
  int cctnd_names_start[m_xbe];
  int* cctnd_names_offs[m_xbe];
  growing_table<char> bev_names;  // branch-voltage names, likewise
  int bev_names_start[m_xbe];
  int* bev_names_offs[m_xbe];
  growing_table<char> gvr_names;  // control-variable names, likewise
  int gvr_names_start[m_xbe];
  int* gvr_names_offs[m_xbe];
  growing_table<char> aux_names;  // auxiliary-variable names, as many characters as read
  int aux_names_start[m_xbe];
  int* aux_names_offs[m_xbe];
  int n_ttlvrchr, n_ttlcctndchr, n_ttlbevchr, n_ttlgvrchr, n_ttlauxchr;  // characters used

  // Parameter defaults.
  int iprm_val[500];
  int iprm_val_start[m_xbe];
  growing_slots sprm_val;  // string defaults, as many slots as the library reads
  int sprm_val_start[m_xbe];
  double rprm_val[1000];
  int rprm_val_start[m_xbe];
  double ig_val[40];
  int ig_val_start[m_xbe];

  // Totals over all templates.
  int n_ttliprm, n_ttlsprm, n_ttlrprm, n_ttlvr, n_ttlgvr, n_ttlig, n_ttlaux;
  int n_ttlf;      // f functions
  int n_ttlcctnd;  // circuit nodes
  int n_ttlbev;    // branch voltages
  int n_ttlfg;     // g functions
  int n_ttlfh;     // h functions
  int n_ttlfhvar;  // h-function variables

  // Branch voltages (global index b = bev_base[t] + j).
  int bev_base[m_xbe];      // global index of template t's first branch voltage
  int bev_plus[m_ttlbev];   // circuit-node index (within the template) of the plus node
  int bev_minus[m_ttlbev];  // same for the minus node, -1 for none

  // h-function records (global h index g = funch_base[t] + k).
  int n_fhvar[M_XBESTTLFH];    // number of dependency words of h function g
  int var_number[m_ttlfhvar];  // per h-function variable: position in the list of its kind
  int var_flag[m_ttlfhvar];    // per h-function variable: kind code (IGL_XVR, IGL_XAUX,
                               // IGL_XCUR, IGL_XBEV)
  int fhvar_base[m_xbe];       // global index of template t's first h-function variable
  int* fhvar_offs[m_xbe];      // per template n_funch+1 starts of the h functions'
                               // variables relative to fhvar_base[t]; entry 0 is 0

  int n_source;  // templates whose own model source was read (write flag true only)

  // f functions (global f index g = func_base[t] + k). A function without a
  // d_dt word keeps kind code and number -1.
  int func_base[m_xbe];           // global index of template t's first f function
  int ddt_varflag[M_XBESTTLF];    // kind code of the variable of its d_dt word
  int ddt_varnumber[M_XBESTTLF];  // number of that variable within its kind
  // g functions (global g index g = funcg_base[t] + k), the same fields.
  int funcg_base[m_xbe];            // global index of template t's first g function
  int funch_base[m_xbe];            // global index of template t's first h function
  int ddtg_varflag[M_XBESTTLFG];    // kind code of the variable of its d_dt word
  int ddtg_varnumber[M_XBESTTLFG];  // number of that variable within its kind

  // Per template max(count, 1) names of its f, g and h functions without
  // their two-character prefix.
  char*** func_name;
  char*** funcg_name;
  char*** funch_name;

  // Reads ".tvlaux/xbes.aux" completely; model source is written only when
  // write_code is T and the program mode is 1 or 2. Every error halts.
  xbes_class(truefalse write_code, constants_class* constants, input_registry* inputs = nullptr);
  xbes_class(const xbes_class&) = delete;
  xbes_class& operator=(const xbes_class&) = delete;

 private:
  void clear_record();
  void set_starts(int t);
  void read_block(std::istream& in, library_stmt& s, truefalse write_code,
                  std::ofstream* model_file);
  void read_header(const library_stmt& s, int t, const char* name);
  void read_circuit_nodes(std::istream& in, library_stmt& s, int t, const char* name);
  void read_branch_voltages(std::istream& in, library_stmt& s, int t);
  void read_ddt_group(std::istream& in, library_stmt& s, int t, bool g_group);
  void read_h_group(std::istream& in, library_stmt& s, int t);
  void read_h_line(const library_stmt& s, int t, int k);
};

#endif
