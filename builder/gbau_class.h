// The control basic-element instances of the small-signal AC analysis:
// every gelement instance expanded into one instance per AC template
// instance of its gce entry's AC part, with a variable numbering of its own
// (gbau variables) and, per instance, its DC twin in gbeu_class.
#ifndef GBAU_CLASS_H
#define GBAU_CLASS_H

#include <vector>

#include "ac_block_instances.h"
#include "gbac_class.h"
#include "gels_class.h"
#include "gelu_class.h"
#include "ov_class.h"

class gbau_class : public ac_block_instances {
 public:
  std::vector<int> i_gbac;        // [n] AC control template index
  std::vector<int> i_gelu;        // [n] gelement instance
  std::vector<int> index_gbeu;    // [n] DC twin in gbeu_class, -1 none
  std::vector<int> gbau_to_gelu;  // [n_vr] gelement-level variable, -1 internal
  int ac_built_g = 0;             // 1 once gbce_c is built (set_mat_1_ac; never reset)

  // Builds the record; needs the first-DC-instance table of the gelement
  // instances (gbeu_class::set_values_1). gelu_to_gbeu_ac ([n_gelu_vr])
  // receives the gbau variable of each gelement-level variable. Also fills
  // gelu->ip_gbau and binds the AC variable outputs (also those that mixed
  // elements mark). n_gct_vr is not used.
  void set_values_1(int n_gelu_vr, int n_gct_vr, gbac_class* gbac, gels_class* gels,
                    gelu_class* gelu, int* gelu_to_gbeu_ac, ov_class* ov);
  // Lays out the function values and numbers the dependency entries.
  void func_jac_1(gbac_class* gbac);
};

#endif
