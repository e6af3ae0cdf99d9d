// The steps of the construction of the numbered circuit, shared by the
// files that build it: the inputs the constructor receives, and the walk
// over the element statements of the circuit block.
#ifndef CCT_CONSTRUCTION_H
#define CCT_CONSTRUCTION_H

#include <string>
#include <unordered_map>
#include <vector>

#include "cct_class.h"
#include "cem_classes.h"
#include "circuit_file.h"
#include "dbeu_class.h"
#include "delu_class.h"
#include "ebau_class.h"
#include "ebeu_class.h"
#include "eelu_class.h"
#include "gbau_class.h"
#include "gbeu_class.h"
#include "gelu_class.h"
#include "gmem_class.h"
#include "gmes_class.h"
#include "gmeu_class.h"
#include "gprm_class.h"
#include "ov_class.h"
#include "tmpdim_class.h"
#include "xbau_class.h"
#include "xbeu_class.h"
#include "xelu_class.h"

// The kinds of element statements.
enum element_kind { K_DELEMENT, K_EELEMENT, K_GELEMENT, K_XELEMENT, K_GMELEMENT, K_NONE };

// One element statement of the circuit block.
struct element_line {
  int line;
  element_kind kind;
  std::string type;
  bool makes_record;
};

// A network's names in order of first appearance, with its capacity.
struct name_list {
  std::vector<std::string> names;
  std::unordered_map<std::string, int> index;
  int max = 0;            // names taken: at most max - 1
  const char* full = "";  // report of a full list
  std::vector<const char*> pointers() const;
  int find(const std::string& name) const;
};

struct cct_construction {
  cct_class& cct;
  circuit_file& cf;
  tmpdim_class& tmpdim;
  ebes_class& ebes;
  ebac_class& ebac;
  gbes_class& gbes;
  gbac_class& gbac;
  dbes_class& dbes;
  xbes_class& xbes;
  xbac_class& xbac;
  eels_class& eels;
  gels_class& gels;
  dels_class& dels;
  xels_class& xels;
  gmes_class& gmes;
  ecem_class& ecem;
  gcem_class& gcem;
  dcem_class& dcem;
  xcem_class& xcem;
  gmem_class& gmem;
  ebeu_class& ebeu;
  ebau_class& ebau;
  gbeu_class& gbeu;
  gbau_class& gbau;
  dbeu_class& dbeu;
  xbeu_class& xbeu;
  xbau_class& xbau;
  eelu_class& eelu;
  gelu_class& gelu;
  delu_class& delu;
  xelu_class& xelu;
  gmeu_class& gmeu;
  gprm_class& gprm;
  ov_class& ov;

  std::vector<element_line> lines;
  name_list ect, dct, gct, xct;

  void run();

  // Passes over the statements (cct_construct.cpp).
  void size_records();
  void name_networks();
  void fill_records();
  void check_names();
  // Refuses an independent branch that names an element without a current
  // variable in a solve of the run (branch_currents.cpp).
  void check_branch_currents();
  void collect_global_uses();
  void expand_instances();
  // Resolution after the expansions (cct_resolve.cpp).
  void compose_maps();
  void resolve_outputs();
  const std::vector<int>* mixed_element_map(int kind) const;
  static int record_number(const std::vector<int>& map, int e);
  void check_connectivity();
  // The extra lines of an output variable that nothing bound.
  void explain_unbound_output(int v);
  void resolve_parameter_references();
  void find_reference_nodes();
  void renumber_grounds();
  void rebuild_ground_maps();
  void renumber_held_nodes();
  void create_parameter_records();
};

#endif
