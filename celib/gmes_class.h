// The mixed circuit-element library, read from ".tvlaux/gmes.aux": the gme
// entries, macro elements that span the analog, digital and control domains.
// A gme has analog nodes, digital nodes and general (control) variables as
// terminals, parameters of its own, analog, digital and AC outvars, and a
// body of parts: instances of dce entries (dels_class), ece entries
// (eels_class), gce entries (gels_class) and earlier gme entries. Nested gme
// entries are resolved while the file is read: their parts are copied into
// the caller, so every entry ends as three flat part lists.
//
// An entry is named by its 0-based position in the file (i_gmes); a part by
// its position among the entry's parts of the same kind.
//
// Forms (see ragged.h and words.h):
//  - a name table is a word table: <table> holds the characters of all
//    entries, <table>_start[i] the start of entry i's row, <table>_offs[i]
//    its count + 1 word offsets, n_ttl<x>chr the characters used;
//  - a value table is flat over all entries in entry order, entry i's values
//    from <table>_start[i] on (slot n of the start receives the grand total);
//  - a part table is a ragged 3-D array: item k of part j of entry i at
//    <table>[<table>_start[i] + <table>_offs[i][j] + k]; a flag table shares
//    the start and cell arrays of its value table.
// Numbering inside an entry: analog nodes are the main nodes (0 .. n_nda-1),
// then the auxiliary nodes, then those nested entries brought in (ttlnda in
// all); digital nodes (n_ndd, ttlndd) and general variables (n_vr, ttlvr)
// alike.
// Binding codes of the part parameters: -1 the value stored at the same
// position applies; k >= 0 the parameter follows the entry's own parameter
// k of the matching kind (iprm, sprm, rprm; sva, iga for the start-up and
// initial-guess parameters of ece and gce parts, svd, igd for dce parts).
#ifndef GMES_CLASS_H
#define GMES_CLASS_H

#include <fstream>
#include <string>

#include "dels_class.h"
#include "eels_class.h"
#include "element_library_reader.h"
#include "gels_class.h"
#include "growing_slots.h"
#include "growing_table.h"

class input_registry;

class library_stmt;

// The fixed part of the library record, cleared as a whole before the
// library is read; the characters of the names, which grow with what the
// library reads, are gmes_class's.
struct gmes_record {
  static const int m_gmes = 20;  // entry slots; at most 19 entries are admitted

  int n;  // number of entries

  // Per-entry counts.
  int n_iprm[m_gmes], n_sprm[m_gmes], n_rprm[m_gmes];  // integer, string, real parameters
  int n_nda[m_gmes];                                   // main analog nodes
  int n_ndd[m_gmes];                                   // main digital nodes
  int n_vr[m_gmes];                                    // main general variables
  int n_ova[m_gmes], n_ovac[m_gmes];                   // analog and AC outvars
  int n_sva[m_gmes], n_iga[m_gmes];  // analog start-up and initial-guess parameters
  int n_ovd[m_gmes];                 // digital outvars
  int n_svd[m_gmes], n_igd[m_gmes];  // digital start-up and initial-guess parameters
  int allow_ac[m_gmes];              // header flag, 1 = yes

  // Entry names in file order (statement words, word i = entry i).
  int gmes_name_offs[m_gmes + 1];
  int n_gmes_name;
  int n_gmes_namechr;

  // Name tables: rows and offsets here, the characters in gmes_class's
  // store of the same name.
  int iprm_name_start[m_gmes];
  int* iprm_name_offs[m_gmes];
  int sprm_name_start[m_gmes];
  int* sprm_name_offs[m_gmes];
  int rprm_name_start[m_gmes];
  int* rprm_name_offs[m_gmes];
  int nda_name_start[m_gmes];  // main analog nodes
  int* nda_name_offs[m_gmes];
  int ndd_name_start[m_gmes];  // main digital nodes
  int* ndd_name_offs[m_gmes];
  int vr_name_start[m_gmes];  // main general variables
  int* vr_name_offs[m_gmes];
  int n_ttliprmchr, n_ttlsprmchr, n_ttlrprmchr, n_ttlndachr, n_ttlnddchr, n_ttlvrchr;

  // Parameter defaults (value tables).
  int iprm[500];
  int iprm_start[m_gmes + 1];
  int sprm_start[m_gmes + 1];  // string defaults: gmes_class's sprm
  double rprm[5000];
  int rprm_start[m_gmes + 1];

  // Totals over all entries.
  int n_ttliprm, n_ttlsprm, n_ttlrprm, n_ttlmnda, n_ttlmndd, n_ttlmvr, n_ttlova, n_ttlovd, n_ttlsva,
      n_ttliga, n_ttlsvd, n_ttligd, n_ttlovac;
  // Analog nodes, digital nodes and general variables (main + auxiliary) of
  // the entry being read.
  int n_ttlnda_one, n_ttlndd_one, n_ttlvr_one;
  // Analog nodes, digital nodes, general variables of the entry: main,
  // auxiliary and those nested entries brought in.
  int ttlnda[m_gmes], ttlndd[m_gmes], ttlvr[m_gmes];

  // Outvar and parameter name tables of the analog and AC side (the
  // characters in gmes_class).
  int ova_name_start[m_gmes];
  int* ova_name_offs[m_gmes];
  int ovac_name_start[m_gmes];
  int* ovac_name_offs[m_gmes];
  int sva_name_start[m_gmes];
  int* sva_name_offs[m_gmes];
  int iga_name_start[m_gmes];
  int* iga_name_offs[m_gmes];
  int n_ttlovachr, n_ttlovacchr, n_ttlsvachr, n_ttligachr;

  // Outvar bindings (value tables, one start array per triple): flag is the
  // kind code (IGL_NV, IGL_VR, IGL_ELECOV, IGL_GNRLOV for analog outvars;
  // IGL_NV_AC, IGL_VR_AC, IGL_ELECOVAC, IGL_GNRLOVAC for AC outvars;
  // IGL_DVAR, IGL_DGTLOV for digital outvars; 0 = not bound yet); ov1 the
  // node, variable or part position, ov2 the outvar's index among its part's
  // library outvars (-1 when unused).
  int ova_ov1[2000], ova_ov2[2000], ova_flag[2000];
  int ova_start[m_gmes + 1];
  int ovac_ov1[2000], ovac_ov2[2000], ovac_flag[2000];
  int ovac_start[m_gmes + 1];
  double sva[100];  // analog start-up defaults
  int sva_start[m_gmes + 1];
  double iga[100];  // analog initial-guess defaults
  int iga_start[m_gmes + 1];

  // The digital side (name characters in gmes_class).
  int ovd_name_start[m_gmes];
  int* ovd_name_offs[m_gmes];
  int svd_name_start[m_gmes];
  int* svd_name_offs[m_gmes];
  int igd_name_start[m_gmes];
  int* igd_name_offs[m_gmes];
  int n_ttlovdchr, n_ttlsvdchr, n_ttligdchr;
  int ovd_ov1[25], ovd_ov2[25], ovd_flag[25];
  int ovd_start[m_gmes + 1];
  int svd[100];  // digital start-up defaults (logic values)
  int svd_start[m_gmes + 1];
  int igd[100];  // digital initial-guess defaults
  int igd_start[m_gmes + 1];

  // ece parts.
  int n_ece[m_gmes];  // ece parts of the entry, nested entries' parts included
  // Totals over the ece parts of all entries: parts; their nodes,
  // independent nodes, independent branches, digital nodes, general
  // variables, start-up, initial-guess, integer, string and real parameters,
  // AC independent nodes and branches.
  int n_ece_ttl, n_ece_ttlnd, n_ece_ttlin, n_ece_ttlib, n_ece_ttldgtl, n_ece_ttlvr, n_ece_ttlsv,
      n_ece_ttlig, n_ece_ttliprm, n_ece_ttlsprm, n_ece_ttlrprm, n_ece_ttlinac, n_ece_ttlibac;
  int i_eels[50];  // per ece part: its entry in eels_class
  int i_eels_start[m_gmes + 1];
  int ece_iprm[200], ece_iprm_flag[200];
  int ece_iprm_start[m_gmes + 1];
  int* ece_iprm_offs[m_gmes];
  int ece_sprm_start[m_gmes + 1];  // string parameters: gmes_class's ece_sprm
  int* ece_sprm_offs[m_gmes];
  double ece_rprm[500];
  int ece_rprm_flag[500];
  int ece_rprm_start[m_gmes + 1];
  int* ece_rprm_offs[m_gmes];
  double ece_sv[50];
  int ece_sv_flag[50];
  int ece_sv_start[m_gmes + 1];
  int* ece_sv_offs[m_gmes];
  double ece_ig[50];
  int ece_ig_flag[50];
  int ece_ig_start[m_gmes + 1];
  int* ece_ig_offs[m_gmes];
  int ece_node[300];  // per main node of the ece entry: the gme analog node
  int ece_node_start[m_gmes + 1];
  int* ece_node_offs[m_gmes];
  int ece_dgtl[50];  // per digital node: the gme digital node
  int ece_dgtl_start[m_gmes + 1];
  int* ece_dgtl_offs[m_gmes];
  int ece_vr[50];  // per general variable: the gme general variable
  int ece_vr_start[m_gmes + 1];
  int* ece_vr_offs[m_gmes];
  int ece_in[20];  // per independent node: the gme analog node
  int ece_in_start[m_gmes + 1];
  int* ece_in_offs[m_gmes];
  int ece_ib[20];  // per independent branch: the ece part (position) forming it
  int ece_ib_start[m_gmes + 1];
  int* ece_ib_offs[m_gmes];
  int ece_inac[20];  // the same for the AC independent nodes
  int ece_inac_start[m_gmes + 1];
  int* ece_inac_offs[m_gmes];
  int ece_ibac[20];  // ... and the AC independent branches
  int ece_ibac_start[m_gmes + 1];
  int* ece_ibac_offs[m_gmes];

  // dce parts.
  int n_dce[m_gmes];
  // Totals over the dce parts of all entries: parts; their digital nodes,
  // analog nodes, start-up, initial-guess, integer, string, real parameters.
  int n_dce_ttl, n_dce_ttlnd, n_dce_ttlanlg, n_dce_ttlsv, n_dce_ttlig, n_dce_ttliprm, n_dce_ttlsprm,
      n_dce_ttlrprm;
  int i_dels[50];  // per dce part: its entry in dels_class
  int i_dels_start[m_gmes + 1];
  int dce_iprm[50], dce_iprm_flag[50];
  int dce_iprm_start[m_gmes + 1];
  int* dce_iprm_offs[m_gmes];
  int dce_sprm_start[m_gmes + 1];  // string parameters: gmes_class's dce_sprm
  int* dce_sprm_offs[m_gmes];
  double dce_rprm[50];
  int dce_rprm_flag[50];
  int dce_rprm_start[m_gmes + 1];
  int* dce_rprm_offs[m_gmes];
  int dce_sv[25], dce_sv_flag[25];  // digital start-up values are integers
  int dce_sv_start[m_gmes + 1];
  int* dce_sv_offs[m_gmes];
  int dce_ig[25], dce_ig_flag[25];
  int dce_ig_start[m_gmes + 1];
  int* dce_ig_offs[m_gmes];
  int dce_node[100];  // per digital node of the dce entry: the gme digital node
  int dce_node_start[m_gmes + 1];
  int* dce_node_offs[m_gmes];
  int dce_anlg[30];  // per analog node of the dce entry: the gme analog node
  int dce_anlg_start[m_gmes + 1];
  int* dce_anlg_offs[m_gmes];

  // gce parts.
  int n_gce[m_gmes];
  // Totals over the gce parts of all entries: parts; their general
  // variables, start-up, initial-guess, integer, string, real parameters.
  int n_gce_ttl, n_gce_ttlvr, n_gce_ttlsv, n_gce_ttlig, n_gce_ttliprm, n_gce_ttlsprm, n_gce_ttlrprm;
  int i_gels[200];  // per gce part: its entry in gels_class
  int i_gels_start[m_gmes + 1];
  int gce_iprm[500], gce_iprm_flag[500];
  int gce_iprm_start[m_gmes + 1];
  int* gce_iprm_offs[m_gmes];
  int gce_sprm_start[m_gmes + 1];  // string parameters: gmes_class's gce_sprm
  int* gce_sprm_offs[m_gmes];
  double gce_rprm[2000];
  int gce_rprm_flag[2000];
  int gce_rprm_start[m_gmes + 1];
  int* gce_rprm_offs[m_gmes];
  double gce_sv[200];
  int gce_sv_flag[200];
  int gce_sv_start[m_gmes + 1];
  int* gce_sv_offs[m_gmes];
  double gce_ig[200];
  int gce_ig_flag[200];
  int gce_ig_start[m_gmes + 1];
  int* gce_ig_offs[m_gmes];
  int gce_vr[3000];  // per general variable of the gce entry: the gme general variable
  int gce_vr_start[m_gmes + 1];
  int* gce_vr_offs[m_gmes];

  // Part slots the counting pass sized the cell arrays for, per entry.
  int n_ece_alloc[m_gmes], n_dce_alloc[m_gmes], n_gce_alloc[m_gmes];

  // Scratch of the entry being read (the name characters in gmes_class;
  // the counts' limits bound the offset lists).
  int nenda;  // auxiliary analog nodes
  int nda_aux_name_offs[501];
  int n_nda_aux_name, n_nda_aux_namechr;
  int nendd;  // auxiliary digital nodes
  int ndd_aux_name_offs[11];
  int n_ndd_aux_name, n_ndd_aux_namechr;
  int nevr;  // auxiliary general variables
  int vr_aux_name_offs[501];
  int n_vr_aux_name, n_vr_aux_namechr;
  // Branches: the name of each named two-node ece part and its position.
  int nbr;
  int br_name_offs[21];
  int n_br_namechr;
  int br_ece[20];
  // Per outvar of the entry: the parts of its definition before and after
  // "_of_", and whether it was bound to a node or variable of the entry.
  int ova_l_offs[201], ova_r_offs[201];
  int n_ova_l, n_ova_lchr, n_ova_r, n_ova_rchr;
  int ova_is_nodev[200], ova_is_var[200];
  int ovac_l_offs[201], ovac_r_offs[201];
  int n_ovac_l, n_ovac_lchr, n_ovac_r, n_ovac_rchr;
  int ovac_is_nodev[200], ovac_is_var[200];
  int ovd_l_offs[11], ovd_r_offs[11];
  int n_ovd_l, n_ovd_lchr, n_ovd_r, n_ovd_rchr;
  int ovd_is_dvar[10];
  // Model statements of the entry: "dcemodel", "ecemodel", "gcemodel",
  // "gmemodel" counts and tables (names, types, parameter names and value
  // texts; the tables' character totals are n_ttlgmm<kind>prm1chr and
  // n_ttlgmm<kind>prm2chr).
  int gmmdce, gmmece, gmmgce, gmmgme;
  element_model_table tbl_gmmdce, tbl_gmmece, tbl_gmmgce, tbl_gmmgme;
};

class gmes_class : public gmes_record {
 public:
  // The characters of the name tables and lists, as many as the names
  // read (see growing_table.h); starts, offsets and counts are in
  // gmes_record under the same names.
  growing_table<char> gmes_name;                               // entry names, word i = entry i
  growing_table<char> iprm_name, sprm_name, rprm_name;         // parameters
  growing_table<char> nda_name, ndd_name, vr_name;             // main nodes and variables
  growing_table<char> ova_name, ovac_name, ovd_name;           // outvars
  growing_table<char> sva_name, iga_name, svd_name, igd_name;  // start-up, initial guess
  // The entry being read: auxiliary names, named branches, and the parts of
  // the outvars' definitions before and after "_of_".
  growing_table<char> nda_aux_name, ndd_aux_name, vr_aux_name, br_name;
  growing_table<char> ova_l, ova_r, ovac_l, ovac_r, ovd_l, ovd_r;
  // The string values, as many as the library reads (see growing_slots.h):
  // the entries' defaults, and those of their ece, dce and gce parts beside
  // their flags (starts and offsets in gmes_record).
  growing_slots sprm;
  growing_slots ece_sprm, dce_sprm, gce_sprm;
  growing_table<int> ece_sprm_flag, dce_sprm_flag, gce_sprm_flag;

  // Reads ".tvlaux/gmes.aux" completely; the three libraries must be
  // complete. A file that cannot be opened gives a library of no entries.
  // Every error halts.
  gmes_class(dels_class* dels, eels_class* eels, gels_class* gels,
             input_registry* inputs = nullptr);
  ~gmes_class();
  gmes_class(const gmes_class&) = delete;
  gmes_class& operator=(const gmes_class&) = delete;

  // Counting step of a "callgme" statement of entry i_gmes.
  void gmes_gmes_1(int i_gmes, const char* chr, const int* offs, int n_words);
  // Expansion of one "calldce", "callece", "callgce" or "callgme" statement
  // of entry i_gmes.
  void gmes_dce(int i_gmes, const char* chr, const int* offs, int n_words, dels_class* dels);
  void gmes_ece(int i_gmes, const char* chr, const int* offs, int n_words, eels_class* eels);
  void gmes_gce(int i_gmes, const char* chr, const int* offs, int n_words, gels_class* gels);
  void gmes_gmes(int i_gmes, const char* chr, const int* offs, int n_words, dels_class* dels,
                 eels_class* eels, gels_class* gels);

 private:
  // Steps 14 - 16 of gmes_ece: the part's parameters.
  void ece_parameters(ticked_stmt& st, int i, int j, int u, int model, const eels_class* eels,
                      const std::string& entry);
  void clear_record();
  void count_entries(std::istream& in, library_stmt& s);
  void read_entry(std::istream& in, library_stmt& s, dels_class* dels, eels_class* eels,
                  gels_class* gels);
  void read_sections(std::istream& in, library_stmt& s, int i);
  void read_outvars(const library_stmt& s, int i, int kind);
  void read_models(std::istream& in, library_stmt& s);
  void read_parts(std::istream& in, library_stmt& s, int i, dels_class* dels, eels_class* eels,
                  gels_class* gels);
  void check_outvars_bound(int i) const;
  void finish_entry(int i);
  void finish_library();
  std::string entry_name(int i) const;
  // Terminal numbers of entry i: a main name's position, else an auxiliary
  // name's position plus the main count (msg when it is neither).
  int analog_node(int i, const std::string& w, const char* msg) const;
  int digital_node(int i, const std::string& w, const char* msg) const;
  int general_var(int i, const std::string& w, const char* msg) const;
  // As analog_node, -1 when the name is neither.
  int find_analog_node(int i, const std::string& w) const;
};

#endif
