// One x-block model call with the instance's own slices for the arguments a
// pass gives and zeroed scratch for the others. Every pass of the explicit
// solver (break times, reset, history, parameter recomputation) differs only
// in which arguments are the instance's own.
#ifndef X_ARGS_H
#define X_ARGS_H

#include <cstddef>
#include <vector>

class xbes_class;
class xbes1_class;
class xbeu_class;
class flags_class;
class dp_class;
class math_cnst_class;

// The argument groups a pass may give; the parameter slices (iparm, sparm,
// rparm) are always given.
enum x_arg : unsigned {
  XA_IG = 1u << 0,       // igparm
  XA_VR = 1u << 1,       // vr
  XA_VR_NEW = 1u << 2,   // vr_new
  XA_GVR = 1u << 3,      // gvr
  XA_AUX = 1u << 4,      // aux
  XA_AUX_NEW = 1u << 5,  // aux_new
  XA_BEV_CUR = 1u << 6,  // bev and cur
  XA_F_FG = 1u << 7,     // f and fg
  XA_FH = 1u << 8,       // fh
};

// Scratch as wide as the largest count of any x template, one buffer per
// argument, zeroed before every call so that nothing a model left in it
// reaches the next one.
class xd_scratch {
 public:
  explicit xd_scratch(const xbes_class* xbes);
  double* slot(int k);  // buffer k (0 .. 11), zeroed by clear()
  void clear();

 private:
  size_t width_ = 1;
  std::vector<double> buf_;
};

// Calls the model of instance i with the slices named in `given`.
void xd_call(int i, unsigned given, xbes1_class* xbes1, xbeu_class* xbeu, xd_scratch& s,
             flags_class* flags, dp_class* dp, math_cnst_class* math_cnst);

// val_vr1d of instance i from val_vr (all its variables).
void xd_gather(int i, xbeu_class* xbeu);
// val_vr of the outputs of instance i (all its variables when all is true)
// from val_vr1d.
void xd_scatter(int i, bool all, const xbes_class* xbes, xbeu_class* xbeu);

#endif
