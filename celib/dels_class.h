// The digital circuit-element library, read from ".tvlaux/dels.aux": the dce
// entries, digital macro elements built of instances of digital templates
// (dbes_class) and of earlier entries. Every entry is flattened while it is
// read: its body becomes one flat list of template instances with, per
// instance, the entry node, entry analog node and entry parameter that each
// template node and parameter comes from. A dce entry has no AC part.
//
// An entry is named by its 0-based position in the file (i_dels), an
// instance by its 0-based position within its entry (i_delsbe).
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
// Node numbering of an entry: 0 .. n_nd-1 its main nodes, then its
// auxiliary nodes, then the internal nodes nested entries brought in (up to
// ttlnd_old - 1). Analog nodes are positions in the entry's analog list.
// Parameter flags of the instance tables: -1 the value is fixed; k >= 0 the
// parameter follows the entry's parameter k of the same kind.
#ifndef DELS_CLASS_H
#define DELS_CLASS_H

#include <fstream>
#include <string>
#include <vector>

#include "dbes_class.h"
#include "growing_slots.h"
#include "growing_table.h"
#include "element_library_reader.h"

class input_registry;

class library_stmt;

// The fixed part of the library record, cleared as a whole before the
// library is read; the tables that grow with the library are dels_class's.
struct dels_record {
  static const int m_dels = 50;  // entry slots; at most 49 entries are admitted

  int n;  // number of entries

  // Per-entry counts.
  int n_nd[m_dels];                                    // main (digital) nodes, "mainnodes:"
  int n_ov[m_dels];                                    // outvars
  int n_sv[m_dels];                                    // start-up parameters, "stparms:"
  int n_ig[m_dels];                                    // initial-guess parameters, "igparms:"
  int n_anlg[m_dels];                                  // analog nodes, "analog_nodes:"
  int n_iprm[m_dels], n_sprm[m_dels], n_rprm[m_dels];  // integer, string, real parameters

  // Model statements of the entry being read.
  int dmdbe, dmdce;  // numbers of "dbemodel" and "dcemodel" statements
  element_model_table tbl_dmdbe, tbl_dmdce;

  // Entry names (statement words, word i = entry i).
  int dels_name_offs[m_dels + 1];
  int n_dels_name;
  int n_dels_namechr;

  // Per-entry name lists (word tables).
  char nd_name[4000];  // main nodes
  int nd_name_start[m_dels];
  int* nd_name_offs[m_dels];
  char ov_name[25000];  // outvar names (the output names, not the variables)
  int ov_name_start[m_dels];
  int* ov_name_offs[m_dels];
  char sv_name[2000];  // start-up parameters
  int sv_name_start[m_dels];
  int* sv_name_offs[m_dels];
  char ig_name[800];  // initial-guess parameters
  int ig_name_start[m_dels];
  int* ig_name_offs[m_dels];
  char anlg_name[4000];  // analog nodes
  int anlg_name_start[m_dels];
  int* anlg_name_offs[m_dels];
  char iprm_name[4000];
  int iprm_name_start[m_dels];
  int* iprm_name_offs[m_dels];
  int sprm_name_start[m_dels];  // string parameters: dels_class's sprm_name
  int* sprm_name_offs[m_dels];
  char rprm_name[40000];
  int rprm_name_start[m_dels];
  int* rprm_name_offs[m_dels];
  int n_ttlndchr, n_ttlovchr, n_ttlsvchr, n_ttligchr, n_ttlanlgchr, n_ttliprmchr, n_ttlsprmchr,
      n_ttlrprmchr;

  // Parameter defaults (value lists).
  int iprm_val[200];
  int iprm_val_start[m_dels];
  int sprm_val_start[m_dels];  // string defaults: dels_class's sprm_val
  double rprm_val[2000];
  int rprm_val_start[m_dels];

  // Totals over all entries.
  int n_ttlnd, n_ttlov, n_ttlsv, n_ttlig, n_ttlanlg, n_ttliprm, n_ttlsprm, n_ttlrprm;

  int ttlnd_old[m_dels];  // main, auxiliary and nested internal nodes of the entry

  // Outvar bindings (value list): kind code IGL_DVAR (ov = entry node
  // number) or IGL_DSTATE (ov = instance number i_delsbe); 0 = not bound yet.
  int ov[500];
  int ov_start[m_dels];
  int ov_flag[500];

  // Start-up and initial-guess defaults: digital values are integers.
  int sv_val[100];
  int sv_val_start[m_dels];
  int ig_val[40];
  int ig_val_start[m_dels];

  // Template instances of the entry after flattening (nested entries included).
  int n_be[m_dels];

  // Instance totals over all entries.
  int n_be_ttl;      // instances
  int n_be_ttliprm;  // integer parameters
  int n_be_ttlsprm;  // string parameters
  int n_be_ttlrprm;  // real parameters
  int n_be_ttlnd;    // template digital nodes
  int n_be_ttlsv;    // start-up parameters
  int n_be_ttlig;    // initial-guess parameters
  int n_be_ttlanlg;  // template analog nodes

  // Where entry i's instances start in i_dbes (see dels_class).
  int i_dbes_start[m_dels];
  // Per-instance values (meaningful when the flag is -1) and flags are in
  // dels_class.
  int be_iprm_start[m_dels];
  int* be_iprm_offs[m_dels];
  int be_sprm_start[m_dels];
  int* be_sprm_offs[m_dels];
  int be_rprm_start[m_dels];
  int* be_rprm_offs[m_dels];
  int be_sv_start[m_dels];
  int* be_sv_offs[m_dels];
  int be_ig_start[m_dels];
  int* be_ig_offs[m_dels];
  int be_nd_start[m_dels];
  int* be_nd_offs[m_dels];
  int be_anlg_start[m_dels];
  int* be_anlg_offs[m_dels];
  int n_be_alloc[m_dels];  // instance slots of the offset arrays, from the counting pass

  // Scratch of the entry being read.
  int nend;  // auxiliary nodes
  int n_aux_name, n_aux_namechr;
  int n_node_used;  // valid slots of node_used
  int ov_dvar[50];  // per outvar: 1 when its variable is "dvar"
  // Per outvar (row k = outvar k): the variable part and the instance part of
  // its reference variable_of_instance.
  char ov_var_name[2500];
  int ov_var_name_offs[51];
  int n_ov_var_name, n_ov_var_namechr;
  char ov_inst_name[2500];
  int ov_inst_name_offs[51];
  int n_ov_inst_name, n_ov_inst_namechr;
};

class dels_class : public dels_record {
 public:
  // Entry names, word i = entry i (offsets in dels_name_offs): as many
  // characters as the names read.
  growing_table<char> dels_name;
  // Names and defaults of the entries' "sparms:" (a word table and a
  // value list).
  growing_table<char> sprm_name;
  growing_slots sprm_val;
  // The tables that grow with the library (see growing_table.h), each
  // beside its starts and offsets in dels_record.
  growing_table<int> i_dbes;  // (entry, instance): template index in dbes_class
  growing_table<int> be_iprm, be_iprm_flag;
  growing_slots be_sprm;
  growing_table<int> be_sprm_flag;
  growing_table<double> be_rprm;
  growing_table<int> be_rprm_flag;
  growing_table<int> be_sv, be_sv_flag;
  growing_table<int> be_ig, be_ig_flag;
  growing_table<int> be_nd;    // entry node number (see the numbering above)
  growing_table<int> be_anlg;  // position among the entry's analog nodes
  // Scratch of the entry being read: auxiliary node names (n_aux_name of
  // them) and per main and auxiliary node 1 when an instance connects to it.
  growing_table<char> aux_name;
  growing_table<int> aux_name_offs;
  growing_table<int> node_used;

  // Reads and flattens ".tvlaux/dels.aux"; a file that cannot be opened, or
  // an empty one, gives a library of no entries. Every error halts.
  dels_class(dbes_class* dbes, input_registry* inputs = nullptr);
  ~dels_class();
  dels_class(const dels_class&) = delete;
  dels_class& operator=(const dels_class&) = delete;

  // Flattening of the body: one "dbe" statement, one "calldce" statement,
  // and the counting step of a "calldce" statement.
  void dels_dbe(int i_dels, const char* chr, const int* offs, int n_words, dbes_class* dbes);
  void dels_dels(int i_dels, const char* chr, const int* offs, int n_words, dbes_class* dbes);
  void dels_dels_1(int i_dels, const char* chr, const int* offs, int n_words);

 private:
  // A callee's node value v in the caller's numbering: a terminal through the
  // statement's map, any other node of the callee a new internal node.
  struct callee_nodes {
    std::vector<int> map;
    int n_main;
    int first_new;
    int operator()(int v) const {
      return v < n_main ? map[static_cast<size_t>(v)] : v + first_new - n_main;
    }
  };
  // One parameter kind of the instance tables, as a "calldce" copies it.
  struct kind_copy {
    int& total;
    int max;
    const char* msg;
    const int* count;  // per template
    int* flags;
    const int* start;
    int* const* toffs;
    const char* e_chars;  // entry names of the kind (callee row c, caller row i)
    const int* e_start;
    int* const* e_offs;
    const int* e_count;
    const int* val_start;  // entry defaults of the kind
  };
  // Steps of dels_dels: the model, the terminal and analog maps, the
  // outvars' bindings, one callee instance renumbered and its parameters of
  // one kind.
  int call_model(ticked_stmt& st, const std::string& callee);
  callee_nodes call_terminals(ticked_stmt& st, int i, int c);
  std::vector<int> call_analog_map(ticked_stmt& st, int i, int c);
  void call_outvars(const std::string& inst, int i, int c, int j0, const callee_nodes& nodes);
  void call_instance(ticked_stmt& st, kind_copy* kinds, const callee_nodes& nodes,
                     const std::vector<int>& anlg_map, const dbes_class* dbes, int model,
                     const std::string& entry, int i, int c, int b, int j0);
  void call_params(ticked_stmt& st, kind_copy& kc, int kind, int model, const std::string& entry,
                   int i, int c, int b, int jj, int u);
  // Room in the parameter tables for their totals and the given counts
  // more.
  void hold_params(int n_iprm, int n_sprm, int n_rprm, int n_sv, int n_ig);
  // Steps 10 - 12 of dels_dbe: the parameter values of one instance.
  void dbe_parameters(ticked_stmt& st, int i, int j, int u, int model, const dbes_class* dbes,
                      const std::string& entry);
  void clear_record();
  void count_entries(std::istream& in, library_stmt& s);
  void read_entry(std::istream& in, library_stmt& s, dbes_class* dbes);
  void read_header(const library_stmt& s);
  void read_outvars(const library_stmt& s, int i);
  void read_body(std::istream& in, library_stmt& s, int i, dbes_class* dbes);
  void end_checks(int i);
  void finish_library();
  int find_node(int i, const std::string& w, const char* msg) const;
};

#endif
