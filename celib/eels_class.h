// The electrical circuit-element library, read from ".tvlaux/eels.aux": the
// ece entries, macro elements built of instances of electrical templates
// (ebes_class, and ebac_class for their small-signal part) and of earlier
// entries. Every entry is flattened while it is read: its DC body becomes one
// flat list of template instances with, per instance, where each template
// node, variable and parameter comes from in the entry.
//
// An entry is named by its 0-based position in the file (i_eels), a DC
// instance by its 0-based position within its entry (i_eelsbe).
//
// Forms (see ragged.h and words.h):
//  - a per-entry name list is a word table: <list> holds the characters of
//    all entries, <list>_start[i] the start of entry i's row,
//    <list>_offs[i] its count + 1 word offsets, n_ttl<x>chr the characters
//    used;
//  - a value list is flat over all entries in entry order, entry i's values
//    from <list>_start[i] on (slot n of the start receives the grand total);
//  - a per-instance table is a ragged 3-D array: value (entry i, instance j,
//    item k) at <table>[<t>_start[i] + <t>_offs[i][j] + k], items in the
//    template library's order; a flag table shares the starts of its value
//    table.
// Flags of the instance tables: -1 the value is fixed (for independent nodes
// an entry node number, for independent branches the number of the entry's
// instance whose current it is); k >= 0 the item
// follows the entry's own item k; -2 a branch reference that waits for a
// later named instance (only while the part is read).
#ifndef EELS_CLASS_H
#define EELS_CLASS_H

#include <fstream>
#include <string>
#include <vector>

#include "ebac_class.h"
#include "ebes_class.h"
#include "element_library_reader.h"
#include "growing_slots.h"
#include "growing_table.h"

class input_registry;

class library_stmt;
class heels_class;
class heels_ac_class;

// The fixed part of the library record, cleared as a whole before the
// library is read; the tables that grow with the library are eels_class's.
struct eels_record {
  static const int m_eels = 50;  // entry slots; at most 49 entries are admitted

  int n;  // number of entries

  // Per-entry counts.
  int n_nd[m_eels];                                    // main nodes ("mainnodes:")
  int n_in[m_eels], n_ib[m_eels];                      // independent nodes and branches
  int n_ov[m_eels], n_bias[m_eels];                    // outvars, bias variables
  int n_sv[m_eels], n_ig[m_eels];                      // start-up and initial-guess parameters
  int n_dgtl[m_eels], n_vr[m_eels], n_xvr[m_eels];     // digital nodes, main and x variables
  int n_iprm[m_eels], n_sprm[m_eels];                  // integer and string parameters
  int n_rprm[m_eels];                                  // real parameters, given + derived
  int n_rprm_plain[m_eels];                            // real parameters of "rparms:"
  int n_rprm_derived[m_eels];                          // real parameters of "rparms_derived:"
  int n_ovac[m_eels], n_inac[m_eels], n_ibac[m_eels];  // AC outvars, AC ind. nodes/branches
  // Totals over the entry's template instances (copied from the running
  // counters when its DC part, or for beac_naux its AC part, ends).
  int be_naux[m_eels], beac_naux[m_eels];  // auxiliary variables of DC and AC instances
  int be_niprm[m_eels], be_nsprm[m_eels], be_nrprm[m_eels];  // parameters of DC instances
  int be_nnd[m_eels], beac_nnd[m_eels];  // template nodes of DC and AC instances
  int n_acline[m_eels];                  // "ebe_ac" and "callece" statements of the AC part
  // Header flags, 1 = yes.
  int allow_ac[m_eels], compute_acp[m_eels], compute_noisep[m_eels], compute_rparms[m_eels];
  int any_compute_rparms;     // 1 when some header sets compute_rparms
  int any_compute_rparms_ac;  // set by the AC trees (0 until they exist)

  // Model statements of the part being read.
  int emebe, emece;  // numbers of "ebemodel" and "ecemodel" statements
  // Their tables; the character totals n_ttlprm1chr and n_ttlprm2chr of
  // each are the library's n_ttlemebeprm1chr ... n_ttlemeceprm2chr.
  element_model_table tbl_emebe, tbl_emece;

  // Derived real parameters, per entry n_rprm_derived + 1 slots: operation
  // (1 +, 2 -, 3 *, 4 /, 5 **, 6 exp, 7 sin, 8 cos), operand count, per
  // operand its source (1 literal, 2 earlier real parameter) with the
  // parameter's index or the literal.
  int rprm_flag[2000];  // per real parameter of all entries: 0 given, 1 derived
  int* drv_type[m_eels];
  int* drv_n_arg[m_eels];
  int* drv_flag_arg1[m_eels];
  int* drv_flag_arg2[m_eels];
  int* drv_indx_arg1[m_eels];
  int* drv_indx_arg2[m_eels];
  double* drv_val_arg1[m_eels];
  double* drv_val_arg2[m_eels];

  // Entry names (statement words, word i = entry i).
  int eels_name_offs[m_eels + 1];
  int n_eels_name;
  int n_eels_namechr;

  // Per-entry name lists (word tables).
  char nd_name[4000];  // main nodes
  int nd_name_start[m_eels];
  int* nd_name_offs[m_eels];
  char in_name[800];  // independent nodes
  int in_name_start[m_eels];
  int* in_name_offs[m_eels];
  char ib_name[400];  // independent branches
  int ib_name_start[m_eels];
  int* ib_name_offs[m_eels];
  char ov_name[25000];  // outvar names (the output names, not the variables)
  int ov_name_start[m_eels];
  int* ov_name_offs[m_eels];
  char bias_name[6000];
  int bias_name_start[m_eels];
  int* bias_name_offs[m_eels];
  char sv_name[2000];  // start-up parameters
  int sv_name_start[m_eels];
  int* sv_name_offs[m_eels];
  char ig_name[800];  // initial-guess parameters
  int ig_name_start[m_eels];
  int* ig_name_offs[m_eels];
  char dgtl_name[800];
  int dgtl_name_start[m_eels];
  int* dgtl_name_offs[m_eels];
  char vr_name[800];
  int vr_name_start[m_eels];
  int* vr_name_offs[m_eels];
  char xvr_name[800];
  int xvr_name_start[m_eels];
  int* xvr_name_offs[m_eels];
  char iprm_name[4000];
  int iprm_name_start[m_eels];
  int* iprm_name_offs[m_eels];
  int sprm_name_start[m_eels];  // string parameters: eels_class's sprm_name
  int* sprm_name_offs[m_eels];
  char rprm_name[40000];  // given names, then derived names
  int rprm_name_start[m_eels];
  int* rprm_name_offs[m_eels];
  char ovac_name[25000];
  int ovac_name_start[m_eels];
  int* ovac_name_offs[m_eels];
  char inac_name[800];
  int inac_name_start[m_eels];
  int* inac_name_offs[m_eels];
  char ibac_name[400];
  int ibac_name_start[m_eels];
  int* ibac_name_offs[m_eels];
  int n_ttlndchr, n_ttlinchr, n_ttlibchr, n_ttlovchr, n_ttlbiaschr, n_ttlsvchr, n_ttligchr,
      n_ttldgtlchr, n_ttlvrchr, n_ttlxvrchr, n_ttliprmchr, n_ttlsprmchr, n_ttlrprmchr, n_ttlovacchr,
      n_ttlinacchr, n_ttlibacchr;

  // Parameter defaults (value lists).
  int iprm_val[200];
  int iprm_val_start[m_eels];
  int sprm_val_start[m_eels];  // string defaults: eels_class's sprm_val
  double rprm_val[2000];       // 0 for a derived parameter
  int rprm_val_start[m_eels];
  double sv_val[100];
  int sv_val_start[m_eels];
  double ig_val[40];
  int ig_val_start[m_eels];

  // Totals over all entries.
  int n_ttlnd, n_ttlin, n_ttlib, n_ttlov, n_ttlbias, n_ttlsv, n_ttlig, n_ttldgtl, n_ttlvr, n_ttlxvr,
      n_ttliprm, n_ttlsprm, n_ttlrprm, n_ttlovac, n_ttlinac, n_ttlibac;

  int ttlnd_old[m_eels];  // main, auxiliary and nested internal nodes of the entry

  // Outvar and bias bindings (value lists): kind code (IGL_NV, IGL_EAUX,
  // IGL_NDCUR, IGL_IPARMEBE, IGL_RPARMEBE, IGL_PWR_ELEC, ...; 0 = not bound
  // yet) and the entry-level position of what it is bound to.
  int ov[500];
  int ov_start[m_eels];
  int ov_flag[500];
  int bias[300];
  int bias_start[m_eels];
  int bias_flag[300];
  int ovac[500];  // AC outvars: IGL_NV_AC, IGL_PWR_ELEC_AC, IGL_EAUX_AC, IGL_NDCUR_AC
  int ovac_start[m_eels];
  int ovac_flag[500];

  // DC instances. i_ebes (entry, instance): template index in ebes_class.
  int n_be[m_eels];  // DC template instances of the entry (nested entries included)
  int n_be_ttl;      // over all entries
  int i_ebes_start[m_eels];
  // Per-instance tables (ragged 3-D; see above).
  int be_nd_start[m_eels];
  int* be_nd_offs[m_eels];
  int be_dgtl_start[m_eels];
  int* be_dgtl_offs[m_eels];
  int be_vr_start[m_eels];
  int* be_vr_offs[m_eels];
  int be_xvr_start[m_eels];
  int* be_xvr_offs[m_eels];
  int be_in_start[m_eels];
  int* be_in_offs[m_eels];
  int be_ib_start[m_eels];
  int* be_ib_offs[m_eels];
  int be_iprm_start[m_eels];
  int* be_iprm_offs[m_eels];
  int be_sprm_start[m_eels];  // string parameters: eels_class's be_sprm
  int* be_sprm_offs[m_eels];
  int be_rprm_start[m_eels];
  int* be_rprm_offs[m_eels];
  int be_sv_start[m_eels];
  int* be_sv_offs[m_eels];
  int be_ig_start[m_eels];
  int* be_ig_offs[m_eels];
  // Capacity totals over the DC instances of all entries.
  int n_be_ttlnd, n_be_ttldgtl, n_be_ttlvr, n_be_ttlxvr, n_be_ttlin, n_be_ttlib, n_be_ttliprm,
      n_be_ttlsprm, n_be_ttlrprm, n_be_ttlsv, n_be_ttlig;

  // AC instances: counted, their offset arrays sized and the AC part read;
  // the tables themselves are filled by the AC flattening.
  int n_beac[m_eels];
  int n_beac_ttl;
  int i_ebac_start[m_eels];
  int* beac_nd_offs[m_eels];
  int* beac_vr_offs[m_eels];
  int* beac_in_offs[m_eels];
  int* beac_ib_offs[m_eels];
  int* beac_iprm_offs[m_eels];
  int* beac_sprm_offs[m_eels];
  int* beac_rprm_offs[m_eels];
  int n_be_alloc[m_eels], n_beac_alloc[m_eels];  // instance slots sized by the counting pass
  // Per-AC-instance tables (ragged 3-D, as the DC ones; the offsets above).
  int beac_nd_start[m_eels];
  int beac_vr_start[m_eels];
  int beac_in_start[m_eels];
  int beac_ib_start[m_eels];
  int beac_iprm_start[m_eels];
  int beac_sprm_start[m_eels];  // string parameters: eels_class's beac_sprm
  int beac_rprm_start[m_eels];
  // Capacity totals over the AC instances of all entries.
  int n_beac_ttlnd, n_beac_ttlvr, n_beac_ttlin, n_beac_ttlib, n_beac_ttliprm, n_beac_ttlsprm,
      n_beac_ttlrprm;

  // Entry trees, root i for entry i (built at the end of the constructor).
  heels_class* heels;
  heels_ac_class* heels_ac;
  // Scratch of the tree builders: the "rparms:" names and values of an entry.
  int n_trprm;
  double trprm[300];
  std::string* trprm_name;  // 300 names

  // Scratch of the entry or part being read.
  int nend;  // auxiliary nodes of the entry
  int n_aux_name, n_aux_namechr;
  // Per outvar (row k = outvar k) of the part: the nodev mark, whether it was
  // bound while the entry was read (nodev and power outvars), the variable
  // part and the instance part of its reference.
  int ov_nodev[50];
  int ov_preset[50];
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
  // Running counters of the part: entry-level position of the next
  // instance's first auxiliary variable, parameter of each kind and node.
  int off_aux, off_iprm, off_sprm, off_rprm, off_nd;
  int off_auxac, off_ndac;
  // Named two-terminal DC instances of the entry: names and instance numbers.
  int nbr;
  int n_nbr_namechr;
  // Named two-terminal AC instances of the entry: names and AC instance numbers.
  int nbrac;
  int n_nbrac_namechr;
  // Branch references waiting for a later named instance (kept after they
  // are resolved): the name waited for, the waiting instance, its entry and
  // its template independent branch.
  int indbr_temp_nw;
  char indbr_temp_name[2100];
  int indbr_temp_name_offs[21];
  int n_indbr_temp_namechr;
  int indbr_temp_be[20], indbr_temp_eels[20], indbr_temp_k[20];
};

class eels_class : public eels_record {
 public:
  // Entry names, word i = entry i (offsets in eels_name_offs): as many
  // characters as the names read.
  growing_table<char> eels_name;
  // Names and defaults of the entries' "sparms:" (a word table and a
  // value list).
  growing_table<char> sprm_name;
  growing_slots sprm_val;
  // The tables that grow with the library (see growing_table.h), each
  // beside its starts and offsets in eels_record.
  // DC instances: template index (i_ebes), per-instance tables.
  growing_table<int> i_ebes;
  growing_table<int>
      be_nd;  // entry node number: main nodes, auxiliary nodes, nested internal nodes
  growing_table<int> be_dgtl;  // position among the entry's digital nodes
  growing_table<int> be_vr;    // position among the entry's main variables
  growing_table<int> be_xvr;   // position among the entry's x variables
  // -1: entry node number in be_in; k: entry ind. node k
  growing_table<int> be_in_flag, be_in;
  // -1: instance number in be_ib; k: entry ind. branch k
  growing_table<int> be_ib_flag, be_ib;
  growing_table<int> be_iprm_flag, be_iprm;
  growing_table<int> be_sprm_flag;
  growing_slots be_sprm;
  growing_table<int> be_rprm_flag;
  growing_table<double> be_rprm;
  growing_table<int> be_sv_flag;
  growing_table<double> be_sv;
  growing_table<int> be_ig_flag;
  growing_table<double> be_ig;
  // AC instances: template index (i_ebac), the DC instance (of the same
  // entry) whose parameters an AC instance takes (-1 none), per-instance
  // tables.
  growing_table<int> i_ebac;
  growing_table<int> beac_acprm_be;
  growing_table<int>
      beac_nd;  // entry node number: main nodes, auxiliary nodes, nested internal nodes
  growing_table<int> beac_vr;  // position among the entry's main variables
  // -1: entry node number in beac_in; k: AC ind. node k
  growing_table<int> beac_in_flag, beac_in;
  // -1: AC instance number in beac_ib; k: AC ind. branch k
  growing_table<int> beac_ib_flag, beac_ib;
  growing_table<int> beac_iprm_flag, beac_iprm;
  growing_table<int> beac_sprm_flag;
  growing_slots beac_sprm;
  growing_table<int> beac_rprm_flag;
  growing_table<double> beac_rprm;
  // Scratch of the entry being read: auxiliary node names (n_aux_name of
  // them) and per main and auxiliary node 1 when an instance connects to it.
  growing_table<char> aux_name;
  growing_table<int> aux_name_offs;
  growing_table<int> node_used;
  // Named two-terminal DC and AC instances of the part (nbr and nbrac of
  // them): names and instance numbers.
  growing_table<char> nbr_name;
  growing_table<int> nbr_name_offs;
  growing_table<int> nbr_be;
  growing_table<char> nbrac_name;
  growing_table<int> nbrac_name_offs;
  growing_table<int> nbrac_beac;

  // Reads and flattens ".tvlaux/eels.aux"; a file that cannot be opened, or
  // an empty one, gives a library of no entries. Every error halts.
  eels_class(ebes_class* ebes, ebac_class* ebac, input_registry* inputs = nullptr);
  eels_class(const eels_class&) = delete;
  eels_class& operator=(const eels_class&) = delete;

  // Flattening of the DC body: one "ebe" statement, one "callece" statement,
  // and the counting step of a "callece" statement.
  void eels_ebe(int i_eels, const char* chr, const int* offs, int n_words, ebes_class* ebes);
  void eels_eels(int i_eels, const char* chr, const int* offs, int n_words, ebes_class* ebes);
  void eels_eels_1(int i_eels, const char* chr, const int* offs, int n_words);
  // The same for the AC body.
  void eels_ebe_ac(int i_eels, const char* chr, const int* offs, int n_words, ebac_class* ebac);
  void eels_eels_ac(int i_eels, const char* chr, const int* offs, int n_words, ebac_class* ebac);
  void eels_eels_ac_1(int i_eels, const char* chr, const int* offs, int n_words);

  // The entry trees: built from ".tvlaux/eels.aux" once the library is read;
  // the file read again is noted in inputs when one is given.
  void form_heels(ebes_class* ebes, input_registry* inputs = nullptr);
  void form_heels_ac(ebac_class* ebac, input_registry* inputs = nullptr);
  // index = first root named name; halts when none is.
  void find_heels(const char* name, int& index);
  void find_heels_ac(const char* name, int& index);

 private:
  // A callee's node value v in the caller's numbering: a main node through
  // the statement's map, an internal one after all nodes the caller has so far.
  struct callee_nodes {
    std::vector<int> img;
    int n_main;
    int first_new;
    int operator()(int v) const {
      return v < n_main ? img[static_cast<size_t>(v)] : v - n_main + first_new;
    }
  };
  // Where a callee's independent nodes or branches go: the instance tables
  // and the caller's names for them.
  struct call_ind_tables {
    int* flag;
    int* value;
    const int* start;
    int* const* offs;
    const char* names;
    const int* name_start;
    int* const* name_offs;
    const int* n_names;
  };
  // What the reports of a DC or AC instance statement call it: the routine
  // ("eels_ebe"), its template library ("ebes") and its tables ("be").
  struct inst_part {
    const char* routine;
    const char* tpl;
    const char* tbl;
  };
  // One word table of the templates (ebes or ebac): row t holds the names
  // of template t, n[t] of them.
  struct tpl_rows {
    const char* chars;
    const int* start;
    int* const* offs;
    const int* n;
  };
  // The named two-terminal instances of a part (label: "nbr" or "nbrac"):
  // their number, names (n_chr characters) and instances.
  struct branch_names {
    int& n;
    growing_table<char>& names;
    growing_table<int>& offs;
    int& n_chr;
    const char* label;
    growing_table<int>& inst;
  };
  // Steps of "ebe" shared by eels_ebe and eels_ebe_ac for instance j
  // (template t) of entry i.
  void inst_nodes(ticked_stmt& st, const inst_part& p, const tpl_rows& names, int* nd_table,
                  const int* start, int* const* offs, int i, int j, int t);
  // Room in the tables that bind the template digital nodes, variables,
  // independent nodes and branches of the DC (AC) instances to the entry's
  // for their totals and the given counts more; they are filled through
  // pointers, so the room is made before any is taken.
  void hold_dc_links(int n_dgtl, int n_vr, int n_xvr, int n_in, int n_ib);
  void hold_ac_links(int n_vr, int n_in, int n_ib);
  void inst_branch_name(const inst_part& p, const branch_names& nb, const call_ind_tables& ib,
                        const std::string& inst, int j);
  void inst_ind_nodes(ticked_stmt& st, const inst_part& p, const tpl_rows& names,
                      const call_ind_tables& tb, int& total, int i, int j, int t);
  void inst_ind_branches(ticked_stmt& st, const inst_part& p, const tpl_rows& names,
                         const call_ind_tables& tb, int& total, const branch_names& nb, int i,
                         int j, int t);
  // The DC part's independent-branch tables and named branches.
  call_ind_tables dc_ib_tables();
  branch_names dc_branches();
  // The AC part's.
  call_ind_tables ac_ib_tables();
  branch_names ac_branches();
  // Steps of "callece" shared by eels_eels and eels_eels_ac (routine names
  // the messages): the model, the node map, the independent nodes and
  // branches of callee instance b copied to caller instance j.
  int call_model(ticked_stmt& st, const std::string& routine, const std::string& callee_name);
  callee_nodes call_node_map(ticked_stmt& st, int i, int c, const std::string& routine);
  void call_nodes(const callee_nodes& nodes, int* nd, const int* start, int* const* offs, int i,
                  int c, int b, int j, int n);
  void call_ind_nodes(ticked_stmt& st, const call_ind_tables& tb, const callee_nodes& nodes, int i,
                      int c, int b, int j, int n, const std::string& routine);
  void call_ind_branches(ticked_stmt& st, const call_ind_tables& tb, const char* nb_names,
                         const int* nb_offs, int n_nb, const int* nb_inst, int i, int c, int b,
                         int j, int j0, int n, const std::string& routine);
  // Steps of eels_eels only: the variable maps, the name's bindings, one
  // callee instance renumbered.
  std::vector<std::vector<int>> call_var_maps(ticked_stmt& st, int i, int c);
  void call_name_bindings(const std::string& inst, int i, int c, const callee_nodes& nodes);
  void call_instance(ticked_stmt& st, const element_prm_site& at,
                     const std::vector<element_kind_view>& kinds, const callee_nodes& nodes,
                     const std::vector<std::vector<int>>& imgs, ebes_class* ebes, int i, int c,
                     int b, int j0);
  // The same steps of eels_eels_ac.
  void call_ac_name_bindings(const std::string& inst, int i, int c, const callee_nodes& nodes);
  void call_ac_instance(ticked_stmt& st, const element_prm_site& at,
                        const std::vector<element_kind_view>& kinds, const callee_nodes& nodes,
                        const std::vector<int>& vr_img, ebac_class* ebac, int i, int c, int b,
                        int j0);
  // Steps of eels_ebe: the name's bindings, the independent nodes and branches.
  void ebe_name_bindings(const std::string& inst, int i, int j, int t, ebes_class* ebes);
  void ebe_independents(ticked_stmt& st, int i, int j, int t, ebes_class* ebes);
  // The same steps of eels_ebe_ac.
  void ebe_ac_name_bindings(const std::string& inst, int i, int j, int t, ebac_class* ebac);
  void ebe_ac_independents(ticked_stmt& st, int i, int j, int t, ebac_class* ebac);
  void clear_record();
  void count_entries(std::istream& in, library_stmt& s);
  void read_entry(std::istream& in, library_stmt& s, ebes_class* ebes, ebac_class* ebac);
  void read_header(const library_stmt& s, int i);
  void read_outvars(std::istream& in, library_stmt& s, int i, bool ac);
  void read_bias(std::istream& in, library_stmt& s, int i);
  void read_rparms(std::istream& in, library_stmt& s, int i);
  void read_models(std::istream& in, library_stmt& s, std::streampos body, bool ac);
  void read_dc_body(std::istream& in, library_stmt& s, int i, ebes_class* ebes);
  void end_dc_checks(int i);
  void skip_source(std::istream& in, library_stmt& s);
  void read_ac_part(std::istream& in, library_stmt& s, int i, ebac_class* ebac);
  void read_acparm_map(const library_stmt& s, int i);
  void finish_entry(int i);
  void finish_library();
  void clear_part_scratch();
  void check_pending_branches(int i);
  void check_pending_branches_ac(int i);
  int find_entry(const char* name, const char* msg) const;
};

#endif
