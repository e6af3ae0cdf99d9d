// What the AC control and AC x instance classes share: their record
// shape (parameters, variables, flat arrays, complex values, function
// sizing) and their expansion, which numbers the variables of the
// expanded AC network by first appearance, ties every AC instance to its
// DC twin and binds the AC variable outputs. Each class reads its own
// circuit-element library and records through an ac_block_source.
#ifndef AC_BLOCK_INSTANCES_H
#define AC_BLOCK_INSTANCES_H

#include <complex>
#include <string>
#include <vector>

#include "element_statement.h"
#include "expansion_helpers.h"
#include "ov_class.h"

// The AC part of a circuit-element library and the element records that
// use it, as the expansion reads them. Per-instance tables are ragged 3-D
// (start per entry, offsets per instance); parameter sources are -1 for a
// fixed value, k for the record's parameter k.
struct ac_block_source {
  const int* n_beac;  // per entry: AC basic elements
  const int* i_tmpl;  // AC template of each, from i_tmpl_start[entry]
  const int* i_tmpl_start;
  const int* acprm_be;  // DC twin within the entry, -1 none (indexed like i_tmpl)
  const int* vr;        // entry variable of each template variable
  const int* vr_start;
  int* const* vr_offs;
  const int* iprm_src;
  const int* iprm;
  const int* iprm_start;
  int* const* iprm_offs;
  const int* sprm_src;
  char* const* sprm;
  const int* sprm_start;
  int* const* sprm_offs;
  const int* rprm_src;
  const double* rprm;
  const int* rprm_start;
  int* const* rprm_offs;
  const int* n_ext_vr;  // per entry: external variables (the statement's)
  const int* ttl_vr;    // per entry: all local variables
  const int* n_ovac;    // per entry: AC outputs, names, kinds and values
  const int* ovac_start;
  const int* ovac;
  const int* ovac_flag;
  name_table ovac_names;
  std::vector<int> var_kinds;  // output kinds that take the variable's number

  // The records.
  int n_rec;
  const std::vector<int>* rec_entry;
  std::vector<int>* first_ac;        // [n_rec + 1] first AC instance (filled)
  const std::vector<int>* first_dc;  // [n_rec + 1] first DC instance
  const std::vector<std::vector<int>>* rec_vr;
  const std::vector<std::vector<int>>* rec_iprm;
  const std::vector<string_slots>* rec_sprm;
  const std::vector<std::vector<double>>* rec_rprm;
  const std::vector<std::string>* rec_name;
  std::vector<bool> gme_part;  // per record: a part of a mixed element
  int mixed_kind;              // kind marker of the mixed-element outputs
};

// The per-template counts of an AC template library.
struct ac_template_counts {
  const int* n_iprm;
  const int* n_sprm;
  const int* n_rprm;
  const int* n_vr;
  const int* n_aux;
  const int* n_func;
  int* const* fvar_offs;
};

class ac_block_instances {
 public:
  int n = 0;     // AC instances
  int n_vr = 0;  // variables of the expanded AC network
  int n_ttliprm = 0, n_ttlsprm = 0, n_ttlrprm = 0, n_ttlvr = 0, n_ttlaux = 0;
  std::vector<int> ip_iprm1d, ip_sprm1d, ip_rprm1d, ip_vr1d, ip_aux1d;  // [n + 1] each
  std::vector<std::vector<int>> iprm;
  std::vector<string_slots> sprm;  // 50-character buffers
  std::vector<std::vector<double>> rprm;
  std::vector<std::vector<int>> vr;  // AC variable of each variable position
  // Parameter sources: -1 the fixed value of the entry's AC part, k the
  // record's parameter k.
  std::vector<std::vector<int>> map_iprm, map_sprm, map_rprm;
  std::vector<int> iprm1d;
  string_slots sprm1d;
  std::vector<double> rprm1d;
  std::vector<int> vr1d;
  std::vector<std::complex<double>> val_vr;    // [n_vr] AC variable values
  std::vector<std::complex<double>> val_vr1d;  // [n_ttlvr] per variable position
  std::vector<std::complex<double>> aux1d;     // [n_ttlaux]
  // [n_vr] 1 where the point's AC value is 0 only because its exact size
  // lies below the least subnormal number, 2 where it is formed from such
  // values and its own size (lost_log, log10; NaN where the search cannot
  // tell it) may be one the doubles hold (analysis)
  std::vector<char> lost_vr;
  std::vector<double> lost_log;
  // Per instance, per AC function, one entry per dependency entry (AC
  // block matrix layout).
  std::vector<std::vector<std::vector<int>>> var_index, var_kind;

  // Function values and dependency numbering (func_jac_1).
  std::vector<int> ip_f;
  std::vector<std::complex<double>> f;
  int n_ttlf = 0;
  int n_ttlfvar = 0;
  std::vector<std::vector<int>> ip_fvar;

 protected:
  // Expands the records of s. i_tmpl receives the AC template of each
  // instance, twin its DC twin (-1 none), to_record the record-level
  // variable of each AC variable (-1 internal); record_to_this
  // ([n_record_vr]) the AC variable of each record-level variable.
  void expand(const ac_block_source& s, const ac_template_counts& t, std::vector<int>& i_tmpl,
              std::vector<int>& twin, std::vector<int>& to_record, int n_record_vr,
              int* record_to_this, ov_class& ov);

 private:
  void allocate(const ac_template_counts& t, const std::vector<int>& i_tmpl);
  void expand_record(int x, const ac_block_source& s, const ac_template_counts& t,
                     const std::vector<int>& i_tmpl, std::vector<int>& twin,
                     first_appearance& numbering, ov_class& ov);
};

#endif
