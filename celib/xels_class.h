// The x circuit-element library, read from ".tvlaux/xels.aux": the xce
// entries, macro elements of the explicit (x) network built of instances of
// explicit-block templates (xbes_class, and xbac_class for their AC part) and
// of earlier entries. Every entry is flattened while it is read: its DC body
// becomes one flat list of x template instances and its AC body one flat list
// of AC x template instances, each with its template, the entry variables
// and general variables its template variables are connected to, and the
// value or entry parameter behind each template parameter.
//
// An entry is named by its 0-based position in the file (i_xels), an
// instance by its 0-based position within its entry (DC and AC instances
// numbered separately).
//
// Forms (see ragged.h and words.h):
//  - a per-entry name list is a word table: <list> holds the characters of
//    all entries, <list>_start[i] the start of entry i's row,
//    <list>_offs[i] its count + 1 word offsets, n_ttl<x>chr the characters
//    used;
//  - a value list is flat over all entries in entry order, entry i's values
//    from <list>_start[i] on (slot n of the start receives the grand total);
//  - a per-instance table is a ragged 3-D array: value (entry i, instance j,
//    item k) at <table>[<table>_start[i] + <table>_offs[i][j] + k], items in
//    the template's order; a map table shares the starts of its value table.
// Parameter maps: -1 the instance has a value of its own (template default
// or a literal of the statement); k >= 0 the instance takes the entry's
// parameter k of the same kind (real parameters: given ones first, then
// derived ones).
// Variable numbers of an entry: main variables (below n_vr), then its own
// auxiliary variables, then per nested-entry statement the nested entry's
// auxiliary variables (ttlvr_old in all).
#ifndef XELS_CLASS_H
#define XELS_CLASS_H

#include <fstream>

#include "element_library_reader.h"
#include "growing_slots.h"
#include "growing_table.h"
#include "xbac_class.h"
#include "xbes_class.h"

class input_registry;

// The fixed part of the library record, cleared as a whole before the
// library is read; the tables that grow with the library are xels_class's.
struct xels_record {
  static const int m_xels = 50;  // entry slots; at most 49 entries are admitted

  int n;  // number of entries

  // Per-entry counts.
  int n_vr[m_xels], n_gvr[m_xels];                   // main variables, general variables
  int n_ov[m_xels], n_ovac[m_xels], n_bias[m_xels];  // outvars, AC outvars, bias variables
  int n_ig[m_xels];                                  // initial-guess parameters ("stparms:")
  int n_iprm[m_xels], n_sprm[m_xels];                // integer and string parameters
  int n_rprm[m_xels];                                // real parameters, given + derived
  int n_rprm_plain[m_xels];                          // real parameters of "rparms:"
  int n_rprm_derived[m_xels];                        // real parameters of "rparms_derived:"
  // Totals over the entry's DC template instances (nested ones included) of
  // their templates' auxiliary variables and integer, string, real parameters.
  int be_naux[m_xels], be_niprm[m_xels], be_nsprm[m_xels], be_nrprm[m_xels];
  // Header flags, 1 = yes.
  int allow_ac[m_xels], compute_acp[m_xels], compute_rparms[m_xels];
  int any_compute_rparms;  // 1 when some header sets compute_rparms

  // Derived real parameters, per entry n_rprm_derived + 1 slots: operation
  // (1 +, 2 -, 3 *, 4 /, 5 **, 6 exp, 7 sin, 8 cos), operand count, per
  // operand its source (1 literal, 2 earlier real parameter of the entry)
  // with the parameter's index or the literal; -1 / 0 when unused.
  int rprm_flag[2000];  // per real parameter of all entries: 0 given, 1 derived
  int* drv_type[m_xels];
  int* drv_n_arg[m_xels];
  int* drv_flag_arg1[m_xels];
  int* drv_flag_arg2[m_xels];
  int* drv_indx_arg1[m_xels];
  int* drv_indx_arg2[m_xels];
  double* drv_val_arg1[m_xels];
  double* drv_val_arg2[m_xels];

  // Entry names in file order (statement words, word i = entry i).
  int xels_name_offs[m_xels + 1];
  int n_xels_name;
  int n_xels_namechr;

  // Per-entry name lists (word tables).
  char vr_name[4000];  // main variables
  int vr_name_start[m_xels];
  int* vr_name_offs[m_xels];
  char gvr_name[4000];  // general variables
  int gvr_name_start[m_xels];
  int* gvr_name_offs[m_xels];
  char ov_name[25000];  // outvar names (the output names, not the targets)
  int ov_name_start[m_xels];
  int* ov_name_offs[m_xels];
  char ovac_name[25000];  // AC outvar names
  int ovac_name_start[m_xels];
  int* ovac_name_offs[m_xels];
  char bias_name[10000];
  int bias_name_start[m_xels];
  int* bias_name_offs[m_xels];
  char ig_name[800];  // initial-guess parameters
  int ig_name_start[m_xels];
  int* ig_name_offs[m_xels];
  char iprm_name[4000];
  int iprm_name_start[m_xels];
  int* iprm_name_offs[m_xels];
  int sprm_name_start[m_xels];  // string parameters: xels_class's sprm_name
  int* sprm_name_offs[m_xels];
  char rprm_name[40000];  // given names, then derived names
  int rprm_name_start[m_xels];
  int* rprm_name_offs[m_xels];
  int n_ttlvrchr, n_ttlgvrchr, n_ttlovchr, n_ttlovacchr, n_ttlbiaschr, n_ttligchr, n_ttliprmchr,
      n_ttlsprmchr, n_ttlrprmchr;

  // Parameter defaults (value lists).
  int iprm_val[200];
  int iprm_val_start[m_xels];
  int sprm_val_start[m_xels];  // string defaults: xels_class's sprm_val
  double rprm_val[2000];       // 0 for a derived parameter
  int rprm_val_start[m_xels];
  double ig_val[40];
  int ig_val_start[m_xels];

  // Totals over all entries.
  int n_ttlvr, n_ttlgvr, n_ttlov, n_ttlovac, n_ttlbias, n_ttlig, n_ttliprm, n_ttlsprm, n_ttlrprm;

  // Variables of the entry: main + auxiliary + those of nested entries.
  int ttlvr_old[m_xels];

  // Outvar, AC outvar and bias bindings (value lists): kind code (IGL_XVR,
  // IGL_IPARMXBE, IGL_RPARMXBE; IGL_XVR_AC for AC outvars; 0 = not bound
  // yet) and the bound index (variable number, or the parameter's position
  // among the integer / real parameters of all DC instances of the entry).
  int ov[500];
  int ov_start[m_xels];
  int ov_flag[500];
  int ovac[500];
  int ovac_start[m_xels];
  int ovac_flag[500];
  int bias[500];
  int bias_start[m_xels];
  int bias_flag[500];

  // DC instances. i_xbes (entry, instance): template index in xbes_class.
  int n_be[m_xels];  // DC template instances of the entry (nested entries included)
  int n_be_ttl;      // over all entries
  int i_xbes_start[m_xels];
  int be_vr_start[m_xels];
  int* be_vr_offs[m_xels];
  int be_gvr_start[m_xels];
  int* be_gvr_offs[m_xels];
  int be_iprm_start[m_xels];
  int* be_iprm_offs[m_xels];
  int be_sprm_start[m_xels];  // string parameters: xels_class's be_sprm
  int* be_sprm_offs[m_xels];
  int be_rprm_start[m_xels];
  int* be_rprm_offs[m_xels];
  int be_ig_start[m_xels];
  int* be_ig_offs[m_xels];
  // Totals over the DC instances of all entries.
  int n_be_ttlvr, n_be_ttlgvr, n_be_ttliprm, n_be_ttlsprm, n_be_ttlrprm, n_be_ttlig;

  // AC instances. i_xbac (entry, instance): template index in xbac_class.
  int n_beac[m_xels];  // AC template instances of the entry (nested entries included)
  int n_beac_ttl;      // over all entries
  int i_xbac_start[m_xels];
  int beac_vr_start[m_xels];
  int* beac_vr_offs[m_xels];
  int beac_iprm_start[m_xels];
  int* beac_iprm_offs[m_xels];
  int beac_sprm_start[m_xels];  // string parameters: xels_class's beac_sprm
  int* beac_sprm_offs[m_xels];
  int beac_rprm_start[m_xels];
  int* beac_rprm_offs[m_xels];
  // Totals over the AC instances of all entries.
  int n_beac_ttlvr, n_beac_ttliprm, n_beac_ttlsprm, n_beac_ttlrprm;

  // Instance slots sized by the counting pass (guard of the offset rows).
  int n_be_alloc[m_xels], n_beac_alloc[m_xels];

  // Scratch of the entry or part being read.
  int nevr;  // auxiliary variables of the entry
  int n_aux_name, n_aux_namechr;
  int ov_xvar[50];    // per outvar (DC or AC) of the part: 1 when it names an entry variable
  int bias_xvar[50];  // per bias variable: 1 when it names an entry variable
  // Kind part and target part of each outvar of the part and of each bias
  // variable ("kind_of_target"), row k = outvar / bias variable k.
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
  // Running counters of the DC part: auxiliary variables and integer,
  // string and real parameters of the instances created so far.
  int off_aux, off_iprm, off_sprm, off_rprm;
};

class xels_class : public xels_record {
 public:
  // Entry names, word i = entry i (offsets in xels_name_offs): as many
  // characters as the names read.
  growing_table<char> xels_name;
  using fixed_record = xels_record;
  // Names and defaults of the entries' "sparms:" (a word table and a
  // value list).
  growing_table<char> sprm_name;
  growing_slots sprm_val;

  // The tables that grow with the library (see growing_table.h), each
  // beside its starts and offsets in xels_record.
  // DC instances: template index (i_xbes); per template variable the entry
  // variable number (be_vr), per template general variable the entry
  // general variable, 0-based (be_gvr); parameters and their maps.
  growing_table<int> i_xbes;
  growing_table<int> be_vr;
  growing_table<int> be_gvr;
  growing_table<int> be_iprm, be_iprm_map;
  growing_slots be_sprm;
  growing_table<int> be_sprm_map;
  growing_table<double> be_rprm;
  growing_table<int> be_rprm_map;
  growing_table<double> be_ig;
  growing_table<int> be_ig_map;
  // AC instances: template index (i_xbac); per AC instance the DC instance
  // (0-based, same entry) whose parameters it takes, -1 none; per AC
  // template main variable the entry variable number; parameters.
  growing_table<int> i_xbac;
  growing_table<int> beac_acprm_be;
  growing_table<int> beac_vr;
  growing_table<int> beac_iprm, beac_iprm_map;
  growing_slots beac_sprm;
  growing_table<int> beac_sprm_map;
  growing_table<double> beac_rprm;
  growing_table<int> beac_rprm_map;
  // Scratch of the entry being read: auxiliary variable names (n_aux_name
  // of them) and per main and auxiliary variable 1 when a DC instance
  // connects to it.
  growing_table<char> aux_name;
  growing_table<int> aux_name_offs;
  growing_table<int> vr_used;

  // Reads and flattens ".tvlaux/xels.aux"; a file that cannot be opened
  // halts with its name. Every error halts.
  xels_class(xbes_class* xbes, xbac_class* xbac, input_registry* inputs = nullptr);
  xels_class(const xels_class&) = delete;
  xels_class& operator=(const xels_class&) = delete;

  // Flattening of one body statement of entry i_xels: "xbe" and "callxce"
  // in the DC part, "xbe_ac" and "callxce" in the AC part.
  void xels_xbe(int i_xels, const char* chr, const int* offs, int n_words, xbes_class* xbes);
  void xels_xels(int i_xels, const char* chr, const int* offs, int n_words, xbes_class* xbes);
  void xels_xbe_ac(int i_xels, const char* chr, const int* offs, int n_words, xbac_class* xbac);
  void xels_xels_ac(int i_xels, const char* chr, const int* offs, int n_words, xbac_class* xbac);

 private:
  void count_entries(std::istream& in, library_stmt& s);
  void read_entry(std::istream& in, library_stmt& s, xbes_class* xbes, xbac_class* xbac);
  void read_header(const library_stmt& s, int i);
  void read_outvars(const library_stmt& s, int i, bool ac);
  void read_bias(const library_stmt& s, int i);
  void read_rparms(std::istream& in, library_stmt& s, int i);
  void read_dc_body(std::istream& in, library_stmt& s, int i, xbes_class* xbes);
  void end_dc_checks(int i);
  void skip_source(std::istream& in, library_stmt& s);
  void read_ac_part(std::istream& in, library_stmt& s, int i, xbac_class* xbac);
  void read_acparm_map(const library_stmt& s, int i);
  void finish_entry(int i);
  int var_number(int i, const std::string& w, const char* msg) const;
  int find_entry(const char* name, const char* msg) const;
  std::string entry_name(int i) const;
};

#endif
