// The AC control-block template library, read from ".tvlaux/gbac.aux": per
// template its name, its post-processing flag, its name lists with
// parameter defaults, and its model functions with the variables each
// depends on. Word tables and value arrays have the forms of gbes_class.
#ifndef GBAC_CLASS_H
#define GBAC_CLASS_H

#include <fstream>

#include "constants_class.h"
#include "enum1.h"
#include "growing_slots.h"
#include "growing_table.h"

class input_registry;

class library_stmt;
class template_needs;

const int M_GBACTTLF = 1000;  // model functions over all templates

class gbac_class {
 public:
  static const int m_gbac = 100;      // template slots; at most 99 templates are admitted
  static const int m_ttlfvar = 5000;  // function variables over all templates

  int n;  // number of templates read

  // Per-template counts.
  int n_iprm[m_gbac], n_sprm[m_gbac], n_rprm[m_gbac];  // integer, string, real parameters
  int n_vr[m_gbac];                                    // main variables (control network)
  int n_aux[m_gbac];                                   // auxiliary variables
  int n_func[m_gbac];                                  // model functions ("no_functions")

  // Template names in file order, as statement words.
  growing_table<char> gbe_ac_names;   // characters of all names run together, as many as read
  int n_gbe_ac_names_chr;             // characters used
  int n_gbe_ac_names;                 // names stored (equals n)
  int gbe_ac_names_offs[m_gbac + 1];  // name i runs from offset i to offset i+1

  // Parameter names of the three pair lists (word tables).
  growing_table<char> iprm_names;  // integer parameter names, as many characters as read
  int iprm_names_start[m_gbac];
  int* iprm_names_offs[m_gbac];
  growing_table<char> sprm_names;  // string parameter names, as many characters as read
  int sprm_names_start[m_gbac];
  int* sprm_names_offs[m_gbac];
  growing_table<char> rprm_names;  // real parameter names, as many characters as read
  int rprm_names_start[m_gbac];
  int* rprm_names_offs[m_gbac];
  int n_ttliprmchr, n_ttlsprmchr, n_ttlrprmchr;  // characters used

  // Variable names (word tables).
  growing_table<char> vr_names;  // main-variable names, as many characters as read
  int vr_names_start[m_gbac];
  int* vr_names_offs[m_gbac];
  growing_table<char> aux_names;  // auxiliary-variable names, as many characters as read
  int aux_names_start[m_gbac];
  int* aux_names_offs[m_gbac];
  int n_ttlvrchr, n_ttlauxchr;  // characters used

  // Parameter defaults.
  int iprm_val[500];
  int iprm_val_start[m_gbac];
  growing_slots sprm_val;  // string defaults, as many slots as the library reads
  int sprm_val_start[m_gbac];
  double rprm_val[1000];
  int rprm_val_start[m_gbac];

  // Totals over all templates.
  int n_ttliprm, n_ttlsprm, n_ttlrprm, n_ttlvr, n_ttlaux;
  int n_ttlf;     // model functions
  int n_ttlfvar;  // function variables

  // Function records (global function index g = func_base[t] + k).
  int n_fvar[M_GBACTTLF];     // number of dependency words of function g
  int func_base[m_gbac];      // global index of template t's first function
  int var_number[m_ttlfvar];  // per function variable: position in the list of its kind
  int var_flag[m_ttlfvar];    // per function variable: kind code (IGL_VR_AC, IGL_GAUX_AC)
  int fvar_base[m_gbac];      // global index of template t's first function variable
  int* fvar_offs[m_gbac];     // per template n_func+1 starts of the functions' variables
                              // relative to fvar_base[t]; entry 0 is 0
  int* fvar_start[m_gbac];    // per template: global index of each function's first
                              // variable (max(n_func, 1) entries)

  int n_source;  // templates whose own model source was read (write flag true only)

  int ac_parm_be[m_gbac];  // 1 when "ac_parm_be" stands on the template's "iparms:" line
  int postproc[m_gbac];    // header option: the template takes part in AC post-processing

  // Jacobian tables, built by map_jacobian (null before); as in gbes_class.
  int*** map_dfdvr;
  int*** map_dfdaux;
  int** map_dfdvr_eq;
  int** map_dfdvr_var;
  int** map_dfdaux_eq;
  int** map_dfdaux_var;
  int* n_ttlmap_dfdvr;
  int* n_ttlmap_dfdaux;

  char*** func_name;  // per template its function names without "f_"

  // Reads ".tvlaux/gbac.aux" completely; model source is written only when
  // write_code is T and the program mode is 1 or 2. Every error halts.
  // A template that needs does not want is read for its name and header
  // options only (see template_needs.h); without needs every template is
  // read in full.
  gbac_class(truefalse write_code, constants_class* constants, input_registry* inputs = nullptr,
             const template_needs* needs = nullptr);
  gbac_class(const gbac_class&) = delete;
  gbac_class& operator=(const gbac_class&) = delete;

  // Builds the Jacobian tables from the function records. Not called by the
  // constructor.
  void map_jacobian();

 private:
  void clear_record();
  void read_block(std::istream& in, library_stmt& s, truefalse write_code,
                  std::ofstream* model_file, const template_needs* needs);
  void set_value_starts(int t);
};

#endif
