// The electrical template library, read from ".tvlaux/ebes.aux": per
// template its name, option flags, name lists with parameter defaults, and
// its model functions with the variables each depends on; after reading,
// the Jacobian dependency map and one parameter record per template.
//
// A template is named everywhere by its 0-based block position in the file.
// Word tables (see ragged.h): <list>_names holds the characters,
// <list>_names_start[t] the start of template t's row and
// <list>_names_offs[t] its count+1 word offsets. Value arrays: <list>_val
// holds the values of all templates one after another, template t's from
// <list>_val_start[t] on (n+1 valid start entries after reading).
#ifndef EBES_CLASS_H
#define EBES_CLASS_H

#include <fstream>

#include "constants_class.h"
#include "enum1.h"
#include "growing_slots.h"
#include "growing_table.h"
#include "scratch_store.h"
#include "hebes_class.h"

class input_registry;

class library_stmt;
class template_needs;

const int M_EBESTTLF = 1000;  // model functions over all templates

class ebes_class {
 public:
  static const int m_ebe = 150;       // template slots; at most 149 templates are admitted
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
  int n_iprm[m_ebe], n_sprm[m_ebe], n_rprm[m_ebe];  // integer, string, real parameters
  int n_nd[m_ebe];                                  // nodes
  int n_in[m_ebe];                                  // independent nodes
  int n_ib[m_ebe];                                  // independent branches
  int n_aux[m_ebe];                                 // auxiliary variables
  int n_auxs[m_ebe];                                // start-up auxiliary variables
  int n_func[m_ebe];                                // model functions ("no_functions")
  int n_vr[m_ebe];                                  // main variables (control network)
  int n_xvr[m_ebe];                                 // x variables
  int n_sv[m_ebe];                                  // start-up parameters ("stparms:")
  int n_ig[m_ebe];                                  // initial-guess parameters ("igparms:")
  int n_dgtl[m_ebe];                                // digital nodes

  // Header options, 0 or 1.
  int limit_tstep[m_ebe];   // limits the transient time step
  int limit_newton[m_ebe];  // limits the Newton steps of its variables
  int save_history[m_ebe];  // keeps history values between time steps
  int startup_sprt[m_ebe];  // has start-up equations of its own
  int jac_constant[m_ebe];  // 1: "Jacobian: constant", 0: "Jacobian: variable"
  int calc_acp[m_ebe];      // computes AC parameters from its DC operating point
  int allow_ssw[m_ebe];     // may take part in a periodic steady-state solve (default 1)
  int gmin_step[m_ebe];     // asks for gmin stepping in DC solves
  int ground_dummy[m_ebe];  // 1 for the template named ground_dummy_1

  // Template names in file order, as statement words.
  growing_table<char> ebe_names;  // characters of all names run together, as many as read
  int n_ebe_names_chr;            // characters used
  int n_ebe_names;                // names stored (equals n)
  int ebe_names_offs[m_ebe + 1];  // name i runs from offset i to offset i+1

  // Parameter names of the five pair lists (word tables).
  growing_table<char> iprm_names;  // integer parameter names, as many characters as read
  int iprm_names_start[m_ebe];
  int* iprm_names_offs[m_ebe];
  growing_table<char> sprm_names;  // string parameter names, as many characters as read
  int sprm_names_start[m_ebe];
  int* sprm_names_offs[m_ebe];
  growing_table<char> rprm_names;  // real parameter names, as many characters as read
  int rprm_names_start[m_ebe];
  int* rprm_names_offs[m_ebe];
  growing_table<char> sv_names;  // start-value names, as many characters as read
  int sv_names_start[m_ebe];
  int* sv_names_offs[m_ebe];
  growing_table<char> ig_names;  // initial-guess names, as many characters as read
  int ig_names_start[m_ebe];
  int* ig_names_offs[m_ebe];
  int n_ttliprmchr, n_ttlsprmchr, n_ttlrprmchr, n_ttlsvchr, n_ttligchr;  // characters used

  // Node and variable names (word tables).
  growing_table<char> nd_names;  // node names, as many characters as read
  int nd_names_start[m_ebe];
  int* nd_names_offs[m_ebe];
  growing_table<char> in_names;  // independent-node names, likewise
  int in_names_start[m_ebe];
  int* in_names_offs[m_ebe];
  growing_table<char> ib_names;  // independent-branch names, likewise
  int ib_names_start[m_ebe];
  int* ib_names_offs[m_ebe];
  growing_table<char> dgtl_names;  // digital-node names, likewise
  int dgtl_names_start[m_ebe];
  int* dgtl_names_offs[m_ebe];
  growing_table<char> vr_names;  // main-variable names, likewise
  int vr_names_start[m_ebe];
  int* vr_names_offs[m_ebe];
  growing_table<char> xvr_names;  // x-variable names, likewise
  int xvr_names_start[m_ebe];
  int* xvr_names_offs[m_ebe];
  growing_table<char> aux_names;  // auxiliary-variable names, as many characters as read
  int aux_names_start[m_ebe];
  int* aux_names_offs[m_ebe];
  int n_ttlndchr, n_ttlinchr, n_ttlibchr, n_ttldgtlchr, n_ttlvrchr, n_ttlxvrchr,
      n_ttlauxchr;  // characters used

  // Parameter defaults.
  int iprm_val[500];
  int iprm_val_start[m_ebe];
  growing_slots sprm_val;  // string defaults, as many slots as the library reads
  int sprm_val_start[m_ebe];
  double rprm_val[2500];
  int rprm_val_start[m_ebe];
  double sv_val[100];
  int sv_val_start[m_ebe];
  double ig_val[40];
  int ig_val_start[m_ebe];

  // Totals over all templates.
  int n_ttliprm, n_ttlsprm, n_ttlrprm, n_ttlnd, n_ttlsv, n_ttlig, n_ttldgtl, n_ttlin, n_ttlib,
      n_ttlaux, n_ttlvr, n_ttlxvr;
  int n_ttlf;     // model functions
  int n_ttlfvar;  // function variables

  // Function records (global function index g = func_base[t] + k).
  int n_fvar[M_EBESTTLF];         // number of dependency words of function g
  int func_base[m_ebe];           // global index of template t's first function
  int var_number[m_ttlfvar];      // per function variable: position in the list of its kind
  int var_flag[m_ttlfvar];        // per function variable: kind code (IGL_NV, IGL_LOCV, ...)
  int fvar_base[m_ebe];           // global index of template t's first function variable
  int* fvar_offs[m_ebe];          // per template n_func+1 starts of the functions' variables
                                  // relative to fvar_base[t]; entry 0 is 0
  int* fvar_start[m_ebe];         // per template: absolute index of each function's first variable
  int l_ddt[m_ttlfvar];           // per function variable: 1 when it enters through d_dt
  int ddt_varflag[M_EBESTTLF];    // per function: kind code of its d_dt variable
  int ddt_varnumber[M_EBESTTLF];  // per function: number of its d_dt variable
  int has_ddt[M_EBESTTLF];        // per function: 1 when it has a d_dt term

  // Local and start-up auxiliary variables.
  int n_locv[m_ebe];               // local variables per template
  growing_table<char> locv_names;  // local-variable names, as many characters as read
  int locv_names_start[m_ebe];
  int* locv_names_offs[m_ebe];
  growing_table<char> auxs_names;  // start-up auxiliary-variable names, likewise
  int auxs_names_start[m_ebe];
  int* auxs_names_offs[m_ebe];
  int n_ttllocvchr, n_ttllocv, n_ttlauxschr, n_ttlauxs;

  // Function kinds.
  int is_kcl[M_EBESTTLF];         // node (KCL) equation
  int is_locv_eq[M_EBESTTLF];     // equation that defines a local variable
  int is_gnrl[M_EBESTTLF];        // general equation
  int func_startup[M_EBESTTLF];   // one of the template's start-up equations
  int startup_kcl[M_EBESTTLF];    // start-up equation standing in for a node equation
  int startup_extra[M_EBESTTLF];  // additional start-up equation
  int locv_index[M_EBESTTLF];     // local-variable equation: the local variable it defines
  int kcl_locv_func[M_EBESTTLF];  // node equation with d_dt: template-local index of the
                                  // equation defining its local variable
  int startup_index[M_EBESTTLF];  // start-up equation standing in for node equation: its index

  int n_source;  // templates whose own model source was read (write flag true only)

  // Jacobian tables, built by map_jacobian; one group per kind in the order
  // v (IGL_NV), locv (IGL_LOCV), vind (IGL_INDND), curind (IGL_INDBR),
  // vr (IGL_VR), aux (IGL_EAUX), auxs (IGL_EAUXS).
  // map_dfd*[t][k][j]: Jacobian-entry index of variable j of the kind in
  // function k of template t, -1 when the function does not depend on it.
  int*** map_dfdv;
  int*** map_dfdlocv;
  int*** map_dfdvind;
  int*** map_dfdcurind;
  int*** map_dfdvr;
  int*** map_dfdaux;
  int*** map_dfdauxs;
  // map_dfd*_eq[t][e], map_dfd*_var[t][e]: function (template-local) and
  // variable number of Jacobian entry e of the kind in template t.
  int** map_dfdv_eq;
  int** map_dfdv_var;
  int** map_dfdlocv_eq;
  int** map_dfdlocv_var;
  int** map_dfdvind_eq;
  int** map_dfdvind_var;
  int** map_dfdcurind_eq;
  int** map_dfdcurind_var;
  int** map_dfdvr_eq;
  int** map_dfdvr_var;
  int** map_dfdaux_eq;
  int** map_dfdaux_var;
  int** map_dfdauxs_eq;
  int** map_dfdauxs_var;
  // n_ttlmap_dfd*[t]: number of Jacobian entries of the kind in template t.
  int* n_ttlmap_dfdv;
  int* n_ttlmap_dfdlocv;
  int* n_ttlmap_dfdvind;
  int* n_ttlmap_dfdcurind;
  int* n_ttlmap_dfdvr;
  int* n_ttlmap_dfdaux;
  int* n_ttlmap_dfdauxs;

  char*** func_name;   // per template its n_func function names without "f_"
  hebes_class* hebes;  // one parameter record per template

  // Reads ".tvlaux/ebes.aux"; model source is written only when write_code
  // is T and the program mode is 1 or 2. Every error halts. A template that
  // needs does not want is read for its name and header options only (see
  // template_needs.h); without needs every template is read in full.
  ebes_class(truefalse write_code, constants_class* constants, input_registry* inputs = nullptr,
             const template_needs* needs = nullptr);
  ebes_class(const ebes_class&) = delete;
  ebes_class& operator=(const ebes_class&) = delete;

  // index = first template whose name equals name; halts when none has it.
  void find_hebes(const char* name, int& index);

  // Builds the Jacobian tables from the function records.
  void map_jacobian();

 private:
  void clear_record();
  void read_block(std::istream& in, library_stmt& s, truefalse write_code,
                  std::ofstream* model_file, const template_needs* needs);
  void read_functions(std::istream& in, library_stmt& s, int t);
  void read_function_line(const library_stmt& s, int t, int k, int& i_startup);
  void add_fvar(int g, int flag, int number, int ddt);
  void link_locv_equations(int t);
  void set_value_starts(int t);
};

#endif
