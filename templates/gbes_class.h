// The control-block template library, read from ".tvlaux/gbes.aux": per
// template its name, option flags, whether its Jacobian is constant, its
// name lists with parameter defaults, and its model functions with the
// variables each depends on.
//
// A template is named everywhere by its 0-based block position in the file.
// Word tables (see ragged.h): <list>_names holds the characters,
// <list>_names_start[t] the start of template t's row and
// <list>_names_offs[t] its count+1 word offsets. Value arrays: <list>_val
// holds the values of all templates one after another, template t's from
// <list>_val_start[t] on (n+1 valid start entries after reading).
#ifndef GBES_CLASS_H
#define GBES_CLASS_H

#include <fstream>

#include "constants_class.h"
#include "enum1.h"
#include "growing_slots.h"
#include "growing_table.h"
#include "scratch_store.h"

class input_registry;

class library_stmt;
class template_needs;

const int M_GBESTTLF = 1000;  // model functions over all templates

class gbes_class {
 public:
  static const int m_gbe = 250;       // template slots; at most 249 templates are admitted
  static const int m_ttlfvar = 5000;  // function variables over all templates

  int n;  // number of templates read

  // The largest count, at least 1, of the kinds a model pass gives scratch
  // arguments for, set when the library is read.
  int scratch_width = 1;
  // The largest count of any kind in any template, at least 1, set when the
  // library is read: no model call reaches past that many entries of a
  // scratch argument.
  int widest_count = 1;
  // The model passes' scratch arguments, owned with the library by the run.
  scratch_store scratch;

  // Per-template counts.
  int n_iprm[m_gbe], n_sprm[m_gbe], n_rprm[m_gbe];  // integer, string, real parameters
  int n_vr[m_gbe];                                  // main variables (control network)
  int n_xvr[m_gbe];                                 // x variables read by the block
  int n_aux[m_gbe];                                 // auxiliary variables
  int n_func[m_gbe];                                // model functions ("no_functions")
  int n_sv[m_gbe];                                  // start-up parameters ("stparms:")
  int n_ig[m_gbe];                                  // initial-guess parameters ("igparms:")

  // Header options, 0 or 1.
  int limit_tstep[m_gbe];   // limits the transient time step
  int limit_newton[m_gbe];  // limits its Newton updates
  int save_history[m_gbe];  // keeps history values between time steps
  int jac_constant[m_gbe];  // 1: "Jacobian: constant", 0: "Jacobian: variable"
  int calc_acp[m_gbe];      // computes its AC parameters at the operating point
  int limit_modulo[m_gbe];  // read by the circuit builder's modulo check
  int set_rparm_1[m_gbe];   // read by the circuit builder's set_rparm check
  int get_rparm_1[m_gbe];   // read by the circuit builder's get_rparm check
  int allow_ssw[m_gbe];     // may take part in a periodic steady-state solve (default 1)
  int allow_reset[m_gbe];   // takes part in the reset pass of the analyses

  // Template names in file order, as statement words.
  growing_table<char> gbe_names;  // characters of all names run together, as many as read
  int n_gbe_names_chr;            // characters used
  int n_gbe_names;                // names stored (equals n)
  int gbe_names_offs[m_gbe + 1];  // name i runs from offset i to offset i+1

  // Parameter names of the five pair lists (word tables).
  growing_table<char> iprm_names;  // integer parameter names, as many characters as read
  int iprm_names_start[m_gbe];
  int* iprm_names_offs[m_gbe];
  growing_table<char> sprm_names;  // string parameter names, as many characters as read
  int sprm_names_start[m_gbe];
  int* sprm_names_offs[m_gbe];
  growing_table<char> rprm_names;  // real parameter names, as many characters as read
  int rprm_names_start[m_gbe];
  int* rprm_names_offs[m_gbe];
  growing_table<char> sv_names;  // start-value names, as many characters as read
  int sv_names_start[m_gbe];
  int* sv_names_offs[m_gbe];
  growing_table<char> ig_names;  // initial-guess names, as many characters as read
  int ig_names_start[m_gbe];
  int* ig_names_offs[m_gbe];
  int n_ttliprmchr, n_ttlsprmchr, n_ttlrprmchr, n_ttlsvchr, n_ttligchr;  // characters used

  // Variable names (word tables).
  growing_table<char> vr_names;  // main-variable names, as many characters as read
  int vr_names_start[m_gbe];
  int* vr_names_offs[m_gbe];
  growing_table<char> xvr_names;  // extra-variable names, as many characters as read
  int xvr_names_start[m_gbe];
  int* xvr_names_offs[m_gbe];
  growing_table<char> aux_names;  // auxiliary-variable names, as many characters as read
  int aux_names_start[m_gbe];
  int* aux_names_offs[m_gbe];
  int n_ttlvrchr, n_ttlxvrchr, n_ttlauxchr;  // characters used

  // Parameter defaults.
  int iprm_val[500];
  int iprm_val_start[m_gbe];
  growing_slots sprm_val;  // string defaults, as many slots as the library reads
  int sprm_val_start[m_gbe];
  double rprm_val[1500];
  int rprm_val_start[m_gbe];
  double sv_val[100];
  int sv_val_start[m_gbe];
  double ig_val[40];
  int ig_val_start[m_gbe];

  // Totals over all templates.
  int n_ttliprm, n_ttlsprm, n_ttlrprm, n_ttlvr, n_ttlxvr, n_ttlsv, n_ttlig, n_ttlaux;
  int n_ttlf;     // model functions
  int n_ttlfvar;  // function variables

  // Function records (global function index g = func_base[t] + k).
  int n_fvar[M_GBESTTLF];         // number of dependency words of function g
  int func_base[m_gbe];           // global index of template t's first function
  int var_number[m_ttlfvar];      // per function variable: position in the list of its kind
  int var_flag[m_ttlfvar];        // per function variable: kind code (IGL_VR, IGL_GAUX)
  int var_count[m_ttlfvar];       // per function variable: 2 for a plain x after d_dt(x) on
                                  // the same line, else 1
  int fvar_base[m_gbe];           // global index of template t's first function variable
  int* fvar_offs[m_gbe];          // per template n_func+1 starts of the functions' variables
                                  // relative to fvar_base[t]; entry 0 is 0
  int* fvar_start[m_gbe];         // per template: global index of each function's first
                                  // variable (max(n_func, 1) entries)
  int l_ddt[m_ttlfvar];           // per function variable: 1 when it enters through d_dt
  int ddt_varflag[M_GBESTTLF];    // per function: kind code of its d_dt variable
  int ddt_varnumber[M_GBESTTLF];  // per function: number of its d_dt variable
  int has_ddt[M_GBESTTLF];        // per function: 1 when it has a d_dt word

  int n_source;  // templates whose own model source was read (write flag true only)

  // Jacobian tables, built by map_jacobian (null before).
  // map_dfdvr[t][k][j] (map_dfdaux): Jacobian-entry index of main (auxiliary)
  // variable j in function k of template t, -1 when k does not depend on it.
  int*** map_dfdvr;
  int*** map_dfdaux;
  // map_dfd*_eq[t][e], map_dfd*_var[t][e]: function (template-local) and
  // variable number of entry e of the kind in template t.
  int** map_dfdvr_eq;
  int** map_dfdvr_var;
  int** map_dfdaux_eq;
  int** map_dfdaux_var;
  // n_ttlmap_dfd*[t]: number of entries of the kind in template t.
  int* n_ttlmap_dfdvr;
  int* n_ttlmap_dfdaux;

  char*** func_name;  // per template its function names without "f_"

  // Reads ".tvlaux/gbes.aux"; model source is written only when write_code
  // is T and the program mode is 1 or 2. Every error halts. A template that
  // needs does not want is read for its name and header options only (see
  // template_needs.h); without needs every template is read in full.
  gbes_class(truefalse write_code, constants_class* constants, input_registry* inputs = nullptr,
             const template_needs* needs = nullptr);
  gbes_class(const gbes_class&) = delete;
  gbes_class& operator=(const gbes_class&) = delete;

  // Builds the Jacobian tables from the function records. Not called by the
  // constructor.
  void map_jacobian();

 private:
  void clear_record();
  void read_block(std::istream& in, library_stmt& s, truefalse write_code,
                  std::ofstream* model_file, const template_needs* needs);
  void read_functions(std::istream& in, library_stmt& s, int t);
  void read_function_line(const library_stmt& s, int t, int k);
  void set_value_starts(int t);
};

#endif
