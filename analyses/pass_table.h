// The electrical element passes of one section, resolved once: per
// instance its template, where its argument slices start, and the
// system entries and rows its function values and derivatives go to, in the
// order the passes scatter them. A pass then costs per instance the model
// call (through the dispatcher, which a run folder's model program may
// replace) and its own stores, with no template tables or index maps read
// on the way.
//
// The table reads the section's structure (set_mat_1 drops it with that
// structure) and is built on the first pass that needs it.
#ifndef PASS_TABLE_H
#define PASS_TABLE_H

#include <vector>

class dp_class;
class ebes1_class;
class ebes_class;
class flags_class;
class math_cnst_class;
class ebeu_class;
class mat_class;
struct pass_scratch;
struct ddt_formula;

class ebe_pass_table {
 public:
  ebe_pass_table(ebes_class* ebes, ebes1_class* jac, ebeu_class* ebeu, mat_class* mat);
  // Built for these records (a table of other records is rebuilt).
  bool fits(const ebes_class* ebes, const ebes1_class* jac, const ebeu_class* ebeu) const;

  // Points the instances' argument slices at the instance arrays as they
  // stand; once per pass (the arrays only move when they are re-sized).
  void bind(ebeu_class* ebeu);
  // The model call of instance i.
  void call(int i, const pass_scratch& s, ebes1_class* jac, flags_class* flags, dp_class* dp,
            math_cnst_class* math_cnst) const;

  // The rows of the KCL functions cleared; with the entries the transient
  // Jacobian scatter fills.
  void clear_kcl_rhs(mat_class* mat) const;
  void clear_trns_entries(mat_class* mat) const;
  // Function values of instance i into the right-hand side (KCL rows add,
  // with the difference quotient of a d/dt local variable; equations
  // assign).
  void scatter_rhs(int i, const ddt_formula& d, const ebeu_class* ebeu, mat_class* mat) const;
  // Its transient Jacobian rows into the entries; gnrl_jac lets the rows of
  // general equations in.
  void scatter_trns_jac(int i, const ddt_formula& d, bool gnrl_jac, mat_class* mat) const;
  // Its node currents.
  void node_currents(int i, const ddt_formula& d, ebeu_class* ebeu) const;

 private:
  // Where the argument slices of the instances start.
  struct slices {
    int* iprm;
    char** sprm;
    double *rprm, *nd, *in, *ib, *aux, *vr, *xvr, *locv;
    int* dgtl;
    double* f;
    bool operator==(const slices& o) const;
  };
  struct call_entry {
    int t;
    int iprm, sprm, rprm, nd, in, ib, aux, vr, xvr, locv, dgtl, f;  // offsets in the arrays
    slices args;  // the slices themselves, as bind last set them
  };

  // A function value: rhs_m[row] gets f[f] (added or assigned), plus the
  // quotient of local variable locv (terminal slot nd) when locv >= 0.
  struct rhs_op {
    int row, f, locv, nd;
    bool assign;
  };
  // A derivative: val_m[entry] += (scaled ? c0 : 1) x *src.
  struct val_op {
    int entry;
    const double* src;
    bool scaled;
    bool gnrl;  // a general equation's own row: only with gnrl_jac
  };
  struct cur_op {
    int f, nd, locv;
  };

  const ebes_class* ebes_;
  const ebes1_class* jac_;
  const ebeu_class* ebeu_;
  int n_;
  std::vector<call_entry> calls_;
  slices bound_{};  // the array starts the slices were set from
  bool is_bound_ = false;
  std::vector<int> rhs_at_, val_at_, cur_at_;  // per instance, start in the lists (n + 1)
  std::vector<rhs_op> rhs_;
  std::vector<val_op> val_;
  std::vector<cur_op> cur_;
  std::vector<int> kcl_rows_, trns_entries_;
};

// The section's table, built on first use.
ebe_pass_table& ebe_passes(ebes_class* ebes, ebes1_class* jac, ebeu_class* ebeu, mat_class* mat);

#endif
