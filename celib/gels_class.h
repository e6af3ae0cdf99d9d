// The control circuit-element library, read from ".tvlaux/gels.aux": the gce
// entries, macro blocks of the control domain built of control-block
// templates (gbes_class), AC control-block templates (gbac_class) and
// earlier entries. Every entry is flattened while it is read: its DC body
// becomes one flat list of basic control blocks and its AC body one flat list
// of basic AC control blocks, each with its template, the entry variables
// its template variables are bound to and its parameter values or bindings.
//
// An entry is named by its 0-based position in the file (i_gels; the gce
// type index), a basic block by its 0-based position within its entry.
//
// Forms (see ragged.h and words.h):
//  - a per-entry name list is a word table: <list> holds the characters of
//    all entries, <list>_start[i] the start of entry i's row,
//    <list>_offs[i] its count + 1 word offsets, n_ttl<x>chr the characters
//    used;
//  - a value list is flat over all entries in entry order, entry i's values
//    from <list>_start[i] on (slot n of the start receives the grand total);
//  - a block table is a ragged 3-D array: value (entry i, block b, item k)
//    at <table>[<table>_start[i] + <table>_offs[i][b] + k], items in the
//    template's order; a flag table shares the starts of its value table.
// Parameter flags of the block tables: -1 the stored value applies; k >= 0
// the block parameter follows the entry's own parameter k of the same kind.
// Variable indices of an entry: main variables first (below n_vr), then its
// own auxiliary variables, then those taken over from nested entries
// (ttlvr in all).
#ifndef GELS_CLASS_H
#define GELS_CLASS_H

#include <fstream>
#include <functional>
#include <string>

#include "element_library_reader.h"
#include "gbac_class.h"
#include "gbes_class.h"
#include "growing_slots.h"
#include "growing_table.h"

class input_registry;

// The fixed part of the library record, cleared as a whole before the
// library is read; the tables that grow with the library are gels_class's.
struct gels_record {
  static const int m_gels = 50;  // entry slots; at most 49 entries are admitted

  int n;  // number of entries

  // Per-entry counts.
  int n_iprm[m_gels], n_sprm[m_gels];            // integer and string parameters
  int n_rprm[m_gels];                            // real parameters, plain + derived
  int n_vr[m_gels];                              // main variables ("mainvars:", the terminals)
  int n_xvr[m_gels];                             // external variables ("xvars:")
  int n_ov[m_gels], n_sv[m_gels], n_ig[m_gels];  // DC outvars, start-up, initial-guess params
  int n_ovac[m_gels], n_bias[m_gels];            // AC outvars, bias entries
  // Totals over the entry's DC basic blocks (nested ones included) of their
  // templates' auxiliary variables, iparms, sparms and rparms.
  int be_naux[m_gels], be_niprm[m_gels], be_nsprm[m_gels], be_nrprm[m_gels];
  int n_rprm_plain[m_gels];    // pairs of "rparms:"
  int n_rprm_derived[m_gels];  // pairs of "rparms_derived:"
  // Header flags, 1 = yes.
  int allow_ac[m_gels], compute_acp[m_gels], compute_noisep[m_gels], compute_rparms[m_gels];
  int postprocessor[m_gels];     // DC outvars are postprocessing results (IGL_POSTPROC)
  int postprocessor_ac[m_gels];  // ... AC postprocessing results (IGL_POSTPROC_AC)
  int any_compute_rparms;        // 1 when some header sets compute_rparms

  // Model statements of the part being read ("gbemodel", "gcemodel"): their
  // numbers and tables (names, types, parameter names and value words).
  int gmgbe, gmgce;
  element_model_table tbl_gmgbe, tbl_gmgce;

  // Derived real parameters, per entry n_rprm_derived + 1 slots: operation
  // (1 +, 2 -, 3 *, 4 /, 5 **, 6 exp, 7 sin, 8 cos), operand count, per
  // operand its source (1 literal, 2 earlier real parameter of the entry)
  // with the parameter's index or the literal.
  int* drv_type[m_gels];
  int* drv_n_arg[m_gels];
  int* drv_flag_arg1[m_gels];
  int* drv_flag_arg2[m_gels];
  int* drv_indx_arg1[m_gels];
  int* drv_indx_arg2[m_gels];
  double* drv_val_arg1[m_gels];
  double* drv_val_arg2[m_gels];

  // Entry names in file order (statement words, word i = entry i).
  int gels_name_offs[m_gels + 1];
  int n_gels_name;
  int n_gels_namechr;

  // Per-entry name lists (word tables).
  char vr_name[800];  // main variables
  int vr_name_start[m_gels];
  int* vr_name_offs[m_gels];
  char xvr_name[800];
  int xvr_name_start[m_gels];
  int* xvr_name_offs[m_gels];
  char ov_name[25000];  // DC outvar names
  int ov_name_start[m_gels];
  int* ov_name_offs[m_gels];
  char bias_name[6000];
  int bias_name_start[m_gels];
  int* bias_name_offs[m_gels];
  char sv_name[2000];  // start-up parameters
  int sv_name_start[m_gels];
  int* sv_name_offs[m_gels];
  char ig_name[800];  // initial-guess parameters
  int ig_name_start[m_gels];
  int* ig_name_offs[m_gels];
  char iprm_name[4000];
  int iprm_name_start[m_gels];
  int* iprm_name_offs[m_gels];
  int sprm_name_start[m_gels];  // string parameters: gels_class's sprm_name
  int* sprm_name_offs[m_gels];
  char rprm_name[40000];  // plain names, then derived names
  int rprm_name_start[m_gels];
  int* rprm_name_offs[m_gels];
  char ovac_name[25000];  // AC outvar names
  int ovac_name_start[m_gels];
  int* ovac_name_offs[m_gels];
  int n_ttlvrchr, n_ttlxvrchr, n_ttlovchr, n_ttlbiaschr, n_ttlsvchr, n_ttligchr, n_ttliprmchr,
      n_ttlsprmchr, n_ttlrprmchr, n_ttlovacchr;

  // Parameter defaults (value lists).
  int iprm[200];
  int iprm_start[m_gels];
  int sprm_start[m_gels];  // string defaults: gels_class's sprm
  double rprm[2000];       // 0 for a derived parameter
  int rprm_start[m_gels];
  double sv[100];
  int sv_start[m_gels];
  double ig[40];
  int ig_start[m_gels];

  // Totals over all entries.
  int n_ttlvr, n_ttlxvr, n_ttlov, n_ttlbias, n_ttlsv, n_ttlig, n_ttliprm, n_ttlsprm, n_ttlrprm,
      n_ttlovac;

  int ttlvr[m_gels];  // variables of the entry: main, own auxiliary, nested auxiliary

  // Outvar and bias bindings (value lists): kind code (IGL_VR, IGL_GAUX,
  // IGL_IPARMGBE, IGL_RPARMGBE, IGL_POSTPROC, IGL_POSTPROC_AC; IGL_VR_AC for
  // AC outvars; 0 = not bound yet) and the entry-level index it refers to.
  int ov[500];
  int ov_flag[500];
  int ov_start[m_gels];
  int bias[300];  // entry variable of each bias entry
  int bias_flag[300];
  int bias_start[m_gels];
  int ovac[500];
  int ovac_flag[500];
  int ovac_start[m_gels];

  // DC basic blocks. i_gbes (entry, block): template index in gbes_class.
  int n_be[m_gels];  // DC basic blocks of the entry, nested ones included
  int n_be_ttl;      // over all entries
  int i_gbes_start[m_gels];
  int be_iprm_start[m_gels];
  int* be_iprm_offs[m_gels];
  int be_sprm_start[m_gels];  // string parameters: gels_class's be_sprm
  int* be_sprm_offs[m_gels];
  int be_rprm_start[m_gels];
  int* be_rprm_offs[m_gels];
  int be_sv_start[m_gels];
  int* be_sv_offs[m_gels];
  int be_ig_start[m_gels];
  int* be_ig_offs[m_gels];
  int be_vr_start[m_gels];
  int* be_vr_offs[m_gels];
  int be_xvr_start[m_gels];
  int* be_xvr_offs[m_gels];
  int n_be_ttliprm, n_be_ttlsprm, n_be_ttlrprm, n_be_ttlvr, n_be_ttlxvr, n_be_ttlsv, n_be_ttlig;

  // AC basic blocks. i_gbac (entry, block): template index in gbac_class.
  int n_beac[m_gels];  // AC basic blocks of the entry, nested ones included
  int n_beac_ttl;      // over all entries
  int i_gbac_start[m_gels];
  int beac_iprm_start[m_gels];
  int* beac_iprm_offs[m_gels];
  int beac_sprm_start[m_gels];  // string parameters: gels_class's beac_sprm
  int* beac_sprm_offs[m_gels];
  int beac_rprm_start[m_gels];
  int* beac_rprm_offs[m_gels];
  int beac_vr_start[m_gels];
  int* beac_vr_offs[m_gels];
  int n_beac_ttliprm, n_beac_ttlsprm, n_beac_ttlrprm, n_beac_ttlvr;
  int n_be_alloc[m_gels], n_beac_alloc[m_gels];  // block slots sized by the counting pass

  // Scratch of the entry or part being read.
  int nevr;  // auxiliary variables of the entry
  int n_aux_name, n_aux_namechr;
  int ttlvr_old;     // n_vr + nevr of the entry
  int ov_var[50];    // per outvar of the part: 1 when its quantity is "var"
  int bias_var[50];  // per bias entry: 1 when its quantity is "var"
  // The quantity and instance halves of each outvar (bias) reference.
  char ov_var_name[2500];
  int ov_var_name_offs[51];
  int n_ov_var_name, n_ov_var_namechr;
  char ov_inst_name[2500];
  int ov_inst_name_offs[51];
  int n_ov_inst_name, n_ov_inst_namechr;
  char bias_var_name[2500];
  int bias_var_name_offs[51];
  int n_bias_var_name, n_bias_var_namechr;
  char bias_inst_name[2500];
  int bias_inst_name_offs[51];
  int n_bias_inst_name, n_bias_inst_namechr;
  // Running totals of template auxiliary variables, iparms, sparms and
  // rparms over the DC blocks of the entry so far.
  int off_aux, off_iprm, off_sprm, off_rprm;
};

class gels_class : public gels_record {
 public:
  // Entry names, word i = entry i (offsets in gels_name_offs): as many
  // characters as the names read.
  growing_table<char> gels_name;
  using fixed_record = gels_record;
  // Names and defaults of the entries' "sparms:" (a word table and a
  // value list).
  growing_table<char> sprm_name;
  growing_slots sprm;

  // The tables that grow with the library (see growing_table.h), each
  // beside its starts and offsets in gels_record.
  // DC blocks: template index (i_gbes), per-block tables: parameters, the
  // entry variable bound to each template variable (be_vr) and the entry
  // xvar bound to each template xvar (be_xvr).
  growing_table<int> i_gbes;
  growing_table<int> be_iprm_flag, be_iprm;
  growing_table<int> be_sprm_flag;
  growing_slots be_sprm;
  growing_table<int> be_rprm_flag;
  growing_table<double> be_rprm;
  growing_table<int> be_sv_flag;
  growing_table<double> be_sv;
  growing_table<int> be_ig_flag;
  growing_table<double> be_ig;
  growing_table<int> be_vr;
  growing_table<int> be_xvr;
  // AC blocks: template index (i_gbac), per AC block the entry's DC block
  // (0-based) whose operating point it uses (-1 none), per-block tables.
  growing_table<int> i_gbac;
  growing_table<int> beac_acprm_be;
  growing_table<int> beac_iprm_flag, beac_iprm;
  growing_table<int> beac_sprm_flag;
  growing_slots beac_sprm;
  growing_table<int> beac_rprm_flag;
  growing_table<double> beac_rprm;
  growing_table<int> beac_vr;
  // Scratch of the entry being read: auxiliary variable names (n_aux_name
  // of them) and per main and auxiliary variable 1 when a DC block uses it.
  growing_table<char> aux_name;
  growing_table<int> aux_name_offs;
  growing_table<int> vr_used;

  // Reads and flattens ".tvlaux/gels.aux"; a file that cannot be opened, or
  // an empty one, gives a library of no entries. Every error halts.
  gels_class(gbes_class* gbes, gbac_class* gbac, input_registry* inputs = nullptr);
  gels_class(const gels_class&) = delete;
  gels_class& operator=(const gels_class&) = delete;

  // Counting steps of a "callgce" statement of the DC and of the AC part.
  void gels_gels_1(int i_gels, const char* chr, const int* offs, int n_words);
  void gels_gels_ac_1(int i_gels, const char* chr, const int* offs, int n_words);
  // Flattening of the body statements: "gbe" and "callgce" of the DC part,
  // "gbe_ac" and "callgce" of the AC part.
  void gels_gbe(int i_gels, const char* chr, const int* offs, int n_words, gbes_class* gbes);
  void gels_gels(int i_gels, const char* chr, const int* offs, int n_words, gbes_class* gbes);
  void gels_gbe_ac(int i_gels, const char* chr, const int* offs, int n_words, gbac_class* gbac);
  void gels_gels_ac(int i_gels, const char* chr, const int* offs, int n_words, gbac_class* gbac);

 private:
  // Step 6 of gels_gels.
  void take_nested_bindings(int i, int c, const std::string& inst,
                            const std::function<int(int)>& translate);

  void count_entries(std::istream& in, library_stmt& s);
  void read_entry(std::istream& in, library_stmt& s, gbes_class* gbes, gbac_class* gbac);
  void read_header(const library_stmt& s, int i);
  void read_vars(std::istream& in, library_stmt& s, int i);
  void read_outvars(const library_stmt& s, int i, bool ac);
  void read_bias(const library_stmt& s, int i);
  void read_rparms(std::istream& in, library_stmt& s, int i);
  int var_index(int i, const char* name, const char* msg) const;
  void read_models(std::istream& in, library_stmt& s, std::streampos body, bool ac);
  void read_dc_body(std::istream& in, library_stmt& s, int i, gbes_class* gbes);
  void end_dc_checks(int i);
  void skip_source(std::istream& in, library_stmt& s);
  void read_ac_part(std::istream& in, library_stmt& s, int i, gbac_class* gbac);
  void read_acparm_map(const library_stmt& s, int i);
  void finish_entry(int i);
  int find_entry(const char* name, const char* msg) const;
  std::string entry_name(int i) const;
};

#endif
