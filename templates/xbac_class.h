// The AC explicit-block template library, read from ".tvlaux/xbac.aux": the
// small-signal models of the x blocks, used by the AC analysis of circuits
// with x blocks. Per template its name, its post-processing flag, its main
// and auxiliary variables, its parameter defaults and its model functions
// with the variables each of them depends on.
//
// A template is named everywhere by its 0-based block position in the file.
// Word tables and value arrays have the forms of the other libraries (see
// xbes_class.h); the value start arrays and func_base hold entries 0 to
// n-1 only.
#ifndef XBAC_CLASS_H
#define XBAC_CLASS_H

#include <fstream>

#include "constants_class.h"
#include "enum1.h"
#include "growing_slots.h"
#include "growing_table.h"

class input_registry;

class library_stmt;

const int M_XBACTTLF = 1000;  // model functions over all templates

class xbac_class {
 public:
  static const int m_xbe_ac = 100;    // template slots; at most 99 templates are admitted
  static const int m_ttlfvar = 5000;  // function variables over all templates

  int n;  // number of templates read

  // Per-template counts.
  int n_iprm[m_xbe_ac], n_sprm[m_xbe_ac], n_rprm[m_xbe_ac];  // integer, string, real parameters
  int n_vr[m_xbe_ac];                                        // main variables
  int n_aux[m_xbe_ac];                                       // auxiliary variables
  int n_func[m_xbe_ac];                                      // model functions ("no_functions")

  // Template names in file order, as statement words.
  growing_table<char> xbe_ac_names;     // characters of all names run together, as many as read
  int n_xbe_ac_names_chr;               // characters used
  int n_xbe_ac_names;                   // names stored (equals n)
  int xbe_ac_names_offs[m_xbe_ac + 1];  // name i runs from offset i to offset i+1

  // Parameter names of the three pair lists (word tables).
  growing_table<char> iprm_names;  // integer parameter names, as many characters as read
  int iprm_names_start[m_xbe_ac];
  int* iprm_names_offs[m_xbe_ac];
  growing_table<char> sprm_names;  // string parameter names, as many characters as read
  int sprm_names_start[m_xbe_ac];
  int* sprm_names_offs[m_xbe_ac];
  growing_table<char> rprm_names;  // real parameter names, as many characters as read
  int rprm_names_start[m_xbe_ac];
  int* rprm_names_offs[m_xbe_ac];
  int n_ttliprmchr, n_ttlsprmchr, n_ttlrprmchr;  // characters used

  // Main and auxiliary variable names (word tables).
  growing_table<char> vr_names;  // main-variable names, as many characters as read
  int vr_names_start[m_xbe_ac];
  int* vr_names_offs[m_xbe_ac];
  growing_table<char> aux_names;  // auxiliary-variable names, as many characters as read
  int aux_names_start[m_xbe_ac];
  int* aux_names_offs[m_xbe_ac];
  int n_ttlvrchr, n_ttlauxchr;  // characters used

  // Parameter defaults.
  int iprm_val[500];
  int iprm_val_start[m_xbe_ac];
  growing_slots sprm_val;  // string defaults, as many slots as the library reads
  int sprm_val_start[m_xbe_ac];
  double rprm_val[1000];
  int rprm_val_start[m_xbe_ac];

  // Totals over all templates.
  int n_ttliprm, n_ttlsprm, n_ttlrprm, n_ttlvr, n_ttlaux;
  int n_ttlf;     // model functions
  int n_ttlfvar;  // function variables

  int n_source;  // templates whose own model source was read (write flag true only)

  int postproc[m_xbe_ac];  // header option: the block takes part in AC post-processing

  // Function records (global function index g = func_base[t] + k).
  int n_fvar[M_XBACTTLF];     // number of variables of function g
  int func_base[m_xbe_ac];    // global index of template t's first function
  int var_number[m_ttlfvar];  // per function variable: position in the list of its kind
  int var_flag[m_ttlfvar];    // per function variable: kind code (IGL_XVR_AC, IGL_XAUX_AC)
  int fvar_base[m_xbe_ac];    // global index of template t's first function variable
  int* fvar_offs[m_xbe_ac];   // per template n_func+1 starts of the functions' variables
                              // relative to fvar_base[t]; entry 0 is 0
  int* fvar_start[m_xbe_ac];  // per template: global index of each function's first variable

  int ac_parm_be[m_xbe_ac];  // always 0: no AC explicit block carries the marker

  // Jacobian tables, built by map_jacobian (null before).
  // map_dfdvr[t][k][j] (map_dfdaux): Jacobian-entry index of main (auxiliary)
  // variable j in function k of template t, -1 when the function does not
  // depend on it.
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

  char*** func_name;  // per template max(n_func, 1) function names without "f_"

  // Reads ".tvlaux/xbac.aux" completely; model source is written only when
  // write_code is T and the program mode is 1 or 2. Every error halts.
  xbac_class(truefalse write_code, constants_class* constants, input_registry* inputs = nullptr);
  xbac_class(const xbac_class&) = delete;
  xbac_class& operator=(const xbac_class&) = delete;

  // Builds the Jacobian tables from the function records, announcing every
  // allocation size on standard output.
  void map_jacobian();

 private:
  void clear_record();
  void read_block(std::istream& in, library_stmt& s, truefalse write_code,
                  std::ofstream* model_file);
  void read_functions(std::istream& in, library_stmt& s, int t);
};

#endif
