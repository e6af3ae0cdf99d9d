// The x-block instances of the small-signal AC analysis: every xelement
// instance expanded into one instance per AC template instance of its xce
// entry's AC part, with a variable numbering of its own (xbau variables)
// and, per instance, the DC instance whose parameters it uses.
#ifndef XBAU_CLASS_H
#define XBAU_CLASS_H

#include <vector>

#include "ac_block_instances.h"
#include "ov_class.h"
#include "xbac_class.h"
#include "xels_class.h"
#include "xelu_class.h"

class xbau_class : public ac_block_instances {
 public:
  std::vector<int> i_xbac;         // [n] AC x template index
  std::vector<int> i_xelu;         // [n] xelement instance
  std::vector<int> xbau_to_xbeu;   // [n] DC instance whose parameters it uses, -1 none
  std::vector<int> vr_to_xelu_vr;  // [n_vr] xelu variable, -1 internal
  int ac_built_x = 0;              // 1 once xbce_c is built (set_mat_1_ac; never reset)

  // Builds the record; needs the first-DC-instance table of the xelement
  // instances (xbeu_class::set_values_1). xelu_to_xbeu_ac ([n_xelu_vr])
  // receives the xbau variable of each xelu variable. Also fills
  // xelu->ip_xbau and binds the AC x-variable outputs. n_xct_vr is not used.
  void set_values_1(int n_xelu_vr, int n_xct_vr, xbac_class* xbac, xels_class* xels,
                    xelu_class* xelu, int* xelu_to_xbeu_ac, ov_class* ov);
  // Lays out the function values and numbers the dependency entries.
  void func_jac_1(xbac_class* xbac);
};

#endif
