// The digital basic-element instances: every digital circuit-element
// instance (delement statements and the digital parts of mixed elements)
// expanded into one instance per template instance of its dce entry. The
// digital nodes of the expanded network (dbeu nodes) are numbered by first
// appearance; every node is driven by at most one instance, and every node
// lists the instances that read it. A template's nodes are its input nodes
// followed by its output nodes. Logic values: 0 and 1 settled, 2 not
// settled.
#ifndef DBEU_CLASS_H
#define DBEU_CLASS_H

#include <vector>

#include "dbes_class.h"
#include "dels_class.h"
#include "delu_class.h"
#include "element_statement.h"
#include "expansion_helpers.h"
#include "ov_class.h"

class dbeu_class {
 public:
  int n = 0;                           // instances
  int n_nd = 0;                        // dbeu nodes
  std::vector<int> i_dbes;             // [n] digital template index
  std::vector<int> i_delu;             // [n] digital circuit-element instance it was expanded from
  std::vector<std::vector<int>> iprm;  // integer parameters
  std::vector<std::vector<int>> sv;    // start-up parameters
  std::vector<std::vector<int>> ig;    // initial-guess parameters
  std::vector<std::vector<int>> nd;    // dbeu node of each terminal, inputs then outputs
  std::vector<std::vector<int>> anlg;  // electrical node of each analog node
  std::vector<string_slots> sprm;      // string parameters, 50-character buffers
  std::vector<std::vector<double>> rprm;  // real parameters
  std::vector<int> val_nd;                // [n_nd] logic value 0, 1, 2
  std::vector<int> val_nd_old;            // [n_nd] before the present processing step
  std::vector<int> val_nd_pass;           // [n_nd] of the previous analog-digital pass
  std::vector<int> stbl_nd, stbl_nd_old;  // [n_nd] 1 settled, 0 not
  std::vector<int> lvl_nd, lvl_nd_old;    // [n_nd] 1 when the value is 1
  std::vector<double> tschdl_abs;         // [n] absolute time of the pending event, s
  std::vector<double> tschdl_rel;         // [n] time of the pending event from now, s
  int n_ttliprm = 0, n_ttlsprm = 0, n_ttlrprm = 0, n_ttllprm = 0, n_ttlnd = 0, n_ttlipnd = 0,
      n_ttlopnd = 0, n_ttlanlg = 0, n_ttlaux = 0, n_ttlsv = 0, n_ttlig = 0;
  int n_ttlrd = 0;  // entries of the reader lists
  std::vector<int> ip_iprm1d, ip_sprm1d, ip_rprm1d, ip_lprm1d, ip_nd1d, ip_ipnd1d, ip_opnd1d,
      ip_anlg1d, ip_aux1d, ip_sv1d, ip_ig1d;  // offset tables, [n + 1] each
  std::vector<int> iprm1d;
  std::vector<int> lprm1d;  // [n_ttllprm] logical parameters (model argument lparm)
  std::vector<int> nd1d;    // [n_ttlnd] dbeu node of every terminal
  std::vector<int> ipnd1d;  // [n_ttlipnd] dbeu node of every input terminal
  std::vector<int> opnd1d;  // [n_ttlopnd] dbeu node of every output terminal
  std::vector<int> anlg1d;
  std::vector<int> sv1d, ig1d;
  std::vector<int> stbl1d, stbl1d_old, lvl1d, lvl1d_old;  // [n_ttlnd] per terminal
  string_slots sprm1d;
  std::vector<double> rprm1d;
  std::vector<double> val_anlg1d;  // [n_ttlanlg] analog node voltages, V
  // Parameter sources: -1 the dce entry's fixed value, k the circuit-element
  // instance's parameter k.
  std::vector<std::vector<int>> map_iprm, map_sprm, map_rprm, map_sv, map_ig;
  std::vector<int> stable;         // [n] 1 without a pending event
  std::vector<int> flag_inchg;     // [n] 1 when a node it reads changed
  std::vector<int> state;          // [n] pending output event as the model reports it
  std::vector<int> ip_rd1d;        // [n_nd + 1] offsets of the reader lists
  std::vector<int> rd1d;           // [n_ttlrd] readers of each node, ascending
  std::vector<int> nd_to_delu_nd;  // [n_nd] delu node, -1 dce-internal

  // Builds the record. delu_to_dbeu ([n_delu_nd]) receives the dbeu node of
  // every delu node (-1 where no basic element touches it). Also fills
  // delu->ip_dbeu and binds the output variables that name a digital
  // instance. n_dct_nd is not used.
  void set_values_1(int n_delu_nd, int n_dct_nd, dbes_class* dbes, dels_class* dels,
                    delu_class* delu, int* delu_to_dbeu, ov_class* ov);

 private:
  void count_and_allocate(const dbes_class& dbes, const dels_class& dels, const delu_class& delu);
  void expand_instance(int x, const dbes_class& dbes, const dels_class& dels, delu_class& delu,
                       first_appearance& numbering, ov_class& ov);
  void split_directions(const dbes_class& dbes);
  void list_readers(const dbes_class& dbes);
};

#endif
