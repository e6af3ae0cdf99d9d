// The digital template library, read from ".tvlaux/dbes.aux": per template
// its name, its digital input and output nodes, its analog nodes, its
// parameters with their defaults, its number of logical state integers and
// its auxiliary-variable names. Digital templates have no model-function
// lists and no Jacobian.
//
// A template is named everywhere by its 0-based block position in the file.
// Word tables (see ragged.h): <list>_names holds the characters,
// <list>_names_start[t] the start of template t's row and
// <list>_names_offs[t] its count+1 word offsets. Value arrays: <list>_val
// holds the values of all templates one after another, template t's from
// <list>_val_start[t] on (set when template t begins; no entry after the
// last template).
#ifndef DBES_CLASS_H
#define DBES_CLASS_H

#include <fstream>

#include "constants_class.h"
#include "enum1.h"
#include "growing_slots.h"
#include "growing_table.h"
#include "scratch_store.h"

class input_registry;

class library_stmt;

class dbes_class {
 public:
  static const int m_dbe = 100;  // template slots; at most 99 templates are admitted

  int n;  // number of templates read

  // The event passes' scratch arguments, owned with the library by the run.
  scratch_store scratch;

  // Per-template counts.
  int n_iprm[m_dbe];      // integer parameters ("iparms:" pairs)
  int n_sprm[m_dbe];      // string parameters ("sparms:" pairs)
  int n_rprm[m_dbe];      // real parameters ("rparms:" pairs)
  int n_nd[m_dbe];        // digital nodes, inputs plus outputs
  int n_aux[m_dbe];       // auxiliary variables ("aux_var:")
  int n_sv[m_dbe];        // start values ("stparms:" pairs)
  int n_ig[m_dbe];        // initial-guess parameters ("igparms:" pairs)
  int n_anlg[m_dbe];      // analog nodes ("analog_nodes:")
  int n_in[m_dbe];        // digital input nodes
  int n_out[m_dbe];       // digital output nodes
  int n_logical[m_dbe];   // logical state integers of one instance ("n_logical")
  int flag_no_in[m_dbe];  // 1 when the template has no input nodes, else 0
  int flag_anlg[m_dbe];   // 1 when the template has at least one analog node, else 0

  // Template names in file order, as statement words.
  growing_table<char> dbe_names;  // characters of all names run together, as many as read
  int n_dbe_names_chr;            // characters used
  int n_dbe_names;                // names stored (equals n)
  int dbe_names_offs[m_dbe + 1];  // name i runs from offset i to offset i+1

  // Name word tables; each offsets array holds m_dbe pointers, allocated by
  // the constructor.
  growing_table<char> iprm_names;  // integer parameter names, as many characters as read
  int iprm_names_start[m_dbe];
  int** iprm_names_offs;
  int n_ttliprmchr;
  growing_table<char> sprm_names;  // string parameter names, as many characters as read
  int sprm_names_start[m_dbe];
  int** sprm_names_offs;
  int n_ttlsprmchr;
  growing_table<char> rprm_names;  // real parameter names, as many characters as read
  int rprm_names_start[m_dbe];
  int** rprm_names_offs;
  int n_ttlrprmchr;
  growing_table<char> sv_names;  // start-value names, as many characters as read
  int sv_names_start[m_dbe];
  int** sv_names_offs;
  int n_ttlsvchr;
  growing_table<char> ig_names;  // initial-guess parameter names, as many characters as read
  int ig_names_start[m_dbe];
  int** ig_names_offs;
  int n_ttligchr;
  growing_table<char> nd_names;  // digital node names: the n_in inputs, then the n_out outputs
  int nd_names_start[m_dbe];
  int** nd_names_offs;
  int n_ttlndchr;
  growing_table<char> anlg_names;  // analog node names, as many characters as read
  int anlg_names_start[m_dbe];
  int** anlg_names_offs;
  int n_ttlanlgchr;
  growing_table<char> aux_names;  // auxiliary-variable names, as many characters as read
  int aux_names_start[m_dbe];
  int** aux_names_offs;
  int n_ttlauxchr;

  // Defaults, in the order of the names.
  int iprm_val[500];  // integer parameters
  int iprm_val_start[m_dbe];
  growing_slots sprm_val;  // string defaults, as many slots as the library reads
  int sprm_val_start[m_dbe];
  double rprm_val[1000];  // real parameters
  int rprm_val_start[m_dbe];
  int sv_val[100];  // start values
  int sv_val_start[m_dbe];
  int ig_val[40];  // initial-guess values
  int ig_val_start[m_dbe];

  // Totals over all templates.
  int n_ttliprm, n_ttlsprm, n_ttlrprm, n_ttlnd, n_ttlsv, n_ttlig, n_ttlanlg, n_ttlaux;

  int n_source;  // templates whose own model source was read (write flag true only)

  // Reads ".tvlaux/dbes.aux" completely; model source is written only when
  // write_code is T and the program mode is 1 or 2. Every error halts.
  dbes_class(truefalse write_code, constants_class* constants, input_registry* inputs = nullptr);
  dbes_class(const dbes_class&) = delete;
  dbes_class& operator=(const dbes_class&) = delete;

 private:
  void clear_record();
  void read_block(std::istream& in, library_stmt& s, truefalse write_code,
                  std::ofstream* model_file);
};

#endif
