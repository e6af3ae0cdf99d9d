// The AC electrical template library, read from ".tvlaux/ebac.aux": the
// small-signal models of the electrical templates. Per template its name, a
// noise flag, its nodes, independent nodes and branches, its parameters with
// defaults, its auxiliary and main variables, and its model functions with
// the variables each depends on; after reading, one parameter record per
// template. Word tables and value arrays have the forms of ebes_class; the
// value starts and func_base are set when a template begins (no entry after
// the last template).
#ifndef EBAC_CLASS_H
#define EBAC_CLASS_H

#include <fstream>

#include "constants_class.h"
#include "enum1.h"
#include "growing_slots.h"
#include "growing_table.h"
#include "hebes_class.h"

class input_registry;

class library_stmt;
class template_needs;

const int M_EBACTTLF = 1000;  // model functions over all templates

class ebac_class {
 public:
  static const int m_ebac = 100;      // template slots; at most 99 templates are admitted
  static const int m_ttlfvar = 5000;  // function variables over all templates

  int n;  // number of templates read

  // Per-template counts.
  int n_iprm[m_ebac], n_sprm[m_ebac], n_rprm[m_ebac];  // integer, string, real parameters
  int n_nd[m_ebac];                                    // nodes
  int n_in[m_ebac];                                    // independent nodes
  int n_ib[m_ebac];                                    // independent branches
  int n_aux[m_ebac];                                   // auxiliary variables
  int n_func[m_ebac];                                  // model functions ("no_functions")
  int n_vr[m_ebac];                                    // main variables (control network)

  int noise_source[m_ebac];  // header option "noise_source": 1 with "yes", default 0

  // Template names in file order, as statement words.
  growing_table<char> ebe_names;   // characters of all names run together, as many as read
  int n_ebe_names_chr;             // characters used
  int n_ebe_names;                 // names stored (equals n)
  int ebe_names_offs[m_ebac + 1];  // name i runs from offset i to offset i+1

  // Parameter names of the three pair lists (word tables).
  growing_table<char> iprm_names;  // integer parameter names, as many characters as read
  int iprm_names_start[m_ebac];
  int* iprm_names_offs[m_ebac];
  growing_table<char> sprm_names;  // string parameter names, as many characters as read
  int sprm_names_start[m_ebac];
  int* sprm_names_offs[m_ebac];
  growing_table<char> rprm_names;  // real parameter names, as many characters as read
  int rprm_names_start[m_ebac];
  int* rprm_names_offs[m_ebac];
  int n_ttliprmchr, n_ttlsprmchr, n_ttlrprmchr;  // characters used

  // Node and variable names (word tables).
  growing_table<char> nd_names;  // node names, as many characters as read
  int nd_names_start[m_ebac];
  int* nd_names_offs[m_ebac];
  growing_table<char> in_names;  // independent-node names, likewise
  int in_names_start[m_ebac];
  int* in_names_offs[m_ebac];
  growing_table<char> ib_names;  // independent-branch names, likewise
  int ib_names_start[m_ebac];
  int* ib_names_offs[m_ebac];
  growing_table<char> vr_names;  // main-variable names, likewise
  int vr_names_start[m_ebac];
  int* vr_names_offs[m_ebac];
  growing_table<char> aux_names;  // auxiliary-variable names, as many characters as read
  int aux_names_start[m_ebac];
  int* aux_names_offs[m_ebac];
  int n_ttlndchr, n_ttlinchr, n_ttlibchr, n_ttlvrchr, n_ttlauxchr;  // characters used

  // Parameter defaults.
  int iprm_val[500];
  int iprm_val_start[m_ebac];
  growing_slots sprm_val;  // string defaults, as many slots as the library reads
  int sprm_val_start[m_ebac];
  double rprm_val[1000];
  int rprm_val_start[m_ebac];

  // Totals over all templates.
  int n_ttliprm, n_ttlsprm, n_ttlrprm, n_ttlnd, n_ttlin, n_ttlib, n_ttlaux, n_ttlvr;
  int n_ttlf;     // model functions
  int n_ttlfvar;  // function variables

  // Function records (global function index g = func_base[t] + k).
  int n_fvar[M_EBACTTLF];     // number of dependency words of function g
  int func_base[m_ebac];      // global index of template t's first function
  int var_number[m_ttlfvar];  // per function variable: position in the list of its kind
  int var_flag[m_ttlfvar];    // per function variable: kind code (IGL_NV_AC, IGL_INDND_AC,
                              // IGL_INDBR_AC, IGL_VR_AC, IGL_EAUX_AC)
  int fvar_base[m_ebac];      // global index of template t's first function variable
  int* fvar_offs[m_ebac];     // per template n_func+1 starts of the functions' variables
                              // relative to fvar_base[t]; entry 0 is 0
  int* fvar_start[m_ebac];    // per template: global index of each function's first
                              // variable (max(n_func, 1) entries)
  int is_kcl[M_EBACTTLF];     // function g is a node equation (its index is below n_nd)
  int is_gnrl[M_EBACTTLF];    // function g is a general equation

  int n_source;  // templates whose own model source was read (write flag true only)

  int ac_parm_be[m_ebac];  // 1 when "ac_parm_be" stands on the template's "iparms:" line

  // Jacobian tables, built by map_jacobian (null before); one group per kind
  // in the order v (IGL_NV_AC), vind (IGL_INDND_AC), curind (IGL_INDBR_AC),
  // vr (IGL_VR_AC), aux (IGL_EAUX_AC). map_dfd*[t][k][j]: entry index of
  // variable j of the kind in function k of template t, -1 for none.
  int*** map_dfdv;
  int*** map_dfdvind;
  int*** map_dfdcurind;
  int*** map_dfdvr;
  int*** map_dfdaux;
  // map_dfd*_eq[t][e], map_dfd*_var[t][e]: function (template-local) and
  // variable number of entry e of the kind in template t.
  int** map_dfdv_eq;
  int** map_dfdv_var;
  int** map_dfdvind_eq;
  int** map_dfdvind_var;
  int** map_dfdcurind_eq;
  int** map_dfdcurind_var;
  int** map_dfdvr_eq;
  int** map_dfdvr_var;
  int** map_dfdaux_eq;
  int** map_dfdaux_var;
  // n_ttlmap_dfd*[t]: number of entries of the kind in template t.
  int* n_ttlmap_dfdv;
  int* n_ttlmap_dfdvind;
  int* n_ttlmap_dfdcurind;
  int* n_ttlmap_dfdvr;
  int* n_ttlmap_dfdaux;

  char*** func_name;         // per template its n_func function names without "f_"
  hebes_ac_class* hebes_ac;  // one parameter record per template

  // Reads ".tvlaux/ebac.aux" completely; model source is written only when
  // write_code is T and the program mode is 1 or 2. Every error halts. The
  // Jacobian tables are left to map_jacobian.
  // A template that needs does not want is read for its name and header
  // options only (see template_needs.h); without needs every template is
  // read in full.
  ebac_class(truefalse write_code, constants_class* constants, input_registry* inputs = nullptr,
             const template_needs* needs = nullptr);
  ebac_class(const ebac_class&) = delete;
  ebac_class& operator=(const ebac_class&) = delete;

  // index = first template whose name equals name; halts when none has it.
  void find_hebes_ac(const char* name, int& index);

  // Builds the Jacobian tables from the function records.
  void map_jacobian();

 private:
  void clear_record();
  void read_block(std::istream& in, library_stmt& s, truefalse write_code,
                  std::ofstream* model_file, const template_needs* needs);
  void read_functions(std::istream& in, library_stmt& s, int t, bool ground_dummy);
  void read_function_line(const library_stmt& s, int t, int k);
};

#endif
