// The electrical element passes of one section, resolved once: per
// instance its template, where its argument slices start, and the system
// rows, entries and terminal currents its function values and derivatives
// go to, in the order the pass scatters them. A pass then costs per
// instance the model call and one walk of its own stores, with no
// template tables or index maps read on the way. The stamp calls each
// instance's model directly where the dispatcher's lookup names one, and
// through the dispatcher where it leaves the call to it.
//
// What differs between the analyses is decided when the stamp is built (by
// the analysis's own per-instance routine, which rows and dependencies it
// lets in) and by what the walk is handed (the integration formula of the
// step, whether the rows of general equations take their Jacobian). The
// steady state's rows and the shooting's sensitivities keep lists of their
// own, which the other walks do not read.
#ifndef EBE_STAMP_H
#define EBE_STAMP_H

#include <memory>
#include <vector>

#include "ebe_models.h"
#include "element_pass.h"
#include "stamp_ops.h"
#include "trns_terms.h"

class dp_class;
class ebes1_class;
class ebes_class;
class flags_class;
class math_cnst_class;
class ebeu_class;
class mat_class;
class ac_stamp;
struct ac_records;

// The analyses whose electrical pass runs on a stamp: the steady state has
// two, its Newton step (ssw_trns) and the derivative sensitivities of the
// shooting (ssw_sens).
enum class ebe_pass { dc, startup, trns, ssw_trns, ssw_sens, count };

// Derivative table of a dependency kind code as the pass takes it; nullptr
// for a kind the pass does not know (the start-up pass reads the start-up
// auxiliary variables where the others read the auxiliary ones).
double** ebe_derivative_table(const ebes1_class* jac, int var_flag, ebe_pass pass = ebe_pass::dc);

class ebe_stamp {
 public:
  // An empty stamp; the analysis's per-instance routine fills instance
  // after instance (begin_instance, then its stores).
  ebe_stamp(ebe_pass pass, ebeu_class* ebeu);

  // Points the instances' argument slices at the instance arrays as they
  // stand and takes each instance's model from the dispatch map of flags;
  // once per pass (the arrays only move when they are re-sized).
  void bind(ebeu_class* ebeu, const flags_class* flags);
  // The model call of instance i.
  void call(int i, const pass_scratch& s, ebes1_class* jac, flags_class* flags, dp_class* dp,
            math_cnst_class* math_cnst) const;
  // Whether instance i's model is stateless (ebe_model_stateless): a call
  // on the same arguments and flags, but for jacobian, writes the same
  // function values. The instances whose models are not, in order.
  bool stateless(int i) const { return stateless_[static_cast<size_t>(i)] != 0; }
  const std::vector<int>& stateful() const { return stateful_; }

  // The transient walks: per instance the model call, then what the walk
  // scatters of it, in instance order. In one place with the call and the
  // scatters, so that they are compiled together.
  struct walk {
    pass_scratch s;
    ebes1_class* jac;
    flags_class* flags;
    dp_class* dp;
    math_cnst_class* math_cnst;
    ebeu_class* ebeu;
    mat_class* mat;
    ddt_formula d;
  };
  // Function values into the right-hand side.
  void walk_rhs(const walk& w) const;
  // Function values and derivatives; with keep_start (the template
  // library) the function values of each stateless instance are also kept
  // as the step's start values (f1d_hist1) before its scatter reads them.
  void walk_system(const walk& w, bool gnrl_jac, const ebes_class* keep_start) const;
  // The calls alone, with node_currents followed by the terminal currents.
  void walk_currents(const walk& w, bool node_currents) const;

  // The rows of the KCL functions cleared; with the entries the pass fills.
  void clear_rows(mat_class* mat) const;
  void clear_entries(mat_class* mat) const;
  // Function values of instance i into the right-hand side (KCL rows add,
  // with the difference quotient of a d/dt local variable; equations
  // assign).
  void scatter_rhs(int i, const ddt_formula& d, const ebeu_class* ebeu, mat_class* mat) const;
  // Its derivatives into the entries; gnrl_jac lets the rows of general
  // equations in.
  void scatter_jac(int i, const ddt_formula& d, bool gnrl_jac, mat_class* mat) const;
  // Its terminal currents; zero_first clears the terminal slots of an
  // instance whose stamp asks for it before.
  void node_currents(int i, const ddt_formula& d, bool zero_first, ebeu_class* ebeu) const;

  // Building instance after instance, in scatter order. end_instance
  // closes the instance's runs of the lists its pass walks, and a walk
  // reads no others: dc the rows and entries, startup and trns also the
  // currents, ssw_trns its own rows and entries, ssw_sens the
  // sensitivities.
  void begin_instance(int i, const ebeu_class* ebeu);
  void end_instance();
  void clear_row(int row) { clears_.rows.push_back(row); }
  void clear_entry(int entry) { clears_.entries.push_back(entry); }
  // rhs_m[row] gets f[f] (assigned, or added with the quotient of local
  // variable locv at terminal slot nd when locv >= 0).
  void add_rhs(int row, int f, int locv, int nd, bool assign) {
    rhs_.add({row, f, locv, nd, assign});
  }
  // val_m[entry] += (scaled ? c0 : 1) x *src; gnrl: a general equation's
  // own row, only with gnrl_jac.
  void add_val(int entry, const double* src, bool scaled, bool gnrl) {
    val_.add({entry, src, scaled, gnrl});
  }
  // cur_nd[nd] = f[f] (with the quotient of locv when locv >= 0).
  void add_current(int f, int nd, int locv) { cur_.add({f, nd, locv}); }
  // cur_nd[first, first + count) cleared before the currents.
  void zero_currents(int first, int count);

  // The steady-state pass, on its own layout (every KCL function a
  // terminal-current row, every d/dt local variable a defining row): its
  // rows assigned, its entries added to, in the order recorded.
  void scatter_ssw_trns(int i, const ddt_formula& d, const ebeu_class* ebeu, mat_class* mat) const;
  // rhs_m[row] = svec[ic] - f[f], less the quotient of the local variable
  // at column q when q >= 0 (a KCL function's terminal-current row).
  void add_current_row(int row, int f, int ic, int q) {
    ssw_rhs_.add({ssw_rhs_op::current, row, f, ic, q});
  }
  // rhs_m[row] = f[f] - svec[q] (the function that defines a local
  // variable).
  void add_locv_row(int row, int f, int q) { ssw_rhs_.add({ssw_rhs_op::locv, row, f, 0, q}); }
  // rhs_m[row] = f[f] (a general equation).
  void add_equation_row(int row, int f) { ssw_rhs_.add({ssw_rhs_op::equation, row, f, 0, -1}); }
  // val_m[entry] += sign x *src.
  void add_signed(int entry, const double* src, double sign) {
    ssw_val_.add({entry, src, sign, false});
  }
  // val_m[entry] -= c0, or -= 1 when not c0.
  void subtract_constant(int entry, bool c0) { ssw_val_.add({entry, nullptr, 0.0, c0}); }

  // The shooting's derivative sensitivities of instance i added into
  // ssw_ddt_sens.
  void scatter_sens(int i, mat_class* mat) const;
  // Row state of ssw_ddt_sens += g times the sensitivities of column col,
  // g = sign x *src (sign alone without src).
  void add_sens(int state, const double* src, double sign, int col) {
    sens_.add({state, col, src, sign});
  }

 private:
  // The slices of a call, in the order of the model's arguments.
  struct arg {
    enum : size_t { iprm, sprm, rprm, sv, nd, in, ib, aux, vr, xvr, auxs, locv, dgtl, f };
  };
  using slices = slice_set<int, char*, double, double, double, double, double, double, double,
                           double, double, double, int, double>;
  struct rhs_op {
    int row, f, locv, nd;
    bool assign;
  };
  struct val_op {
    int entry;
    const double* src;
    bool scaled;
    bool gnrl;
  };
  struct cur_op {
    int f, nd, locv;
  };
  struct zero_range {
    int first, count;
  };
  struct ssw_rhs_op {
    enum kind_t { current, locv, equation } kind;
    int row, f, ic, q;
  };
  struct ssw_val_op {
    int entry;
    const double* src;  // nullptr: a constant
    double sign;
    bool c0;
  };
  struct sens_op {
    int state, col;
    const double* src;
    double sign;
  };

  ebe_pass pass_;
  call_table<slices, ebe_model, flags_class> calls_;
  std::vector<char> stateless_;  // per instance, as bind last took the models
  std::vector<int> stateful_;
  instance_ops<rhs_op> rhs_;
  instance_ops<val_op> val_;
  instance_ops<cur_op> cur_;
  std::vector<zero_range> zero_;  // per instance; count 0 for none
  // The steady-state lists.
  instance_ops<ssw_rhs_op> ssw_rhs_;
  instance_ops<ssw_val_op> ssw_val_;
  instance_ops<sens_op> sens_;
  stamp_clears<double> clears_;
};

// The transient pass's scatters of instance i after its model call: its
// function values alone, and its node currents. Inline, for the walks.
inline void ebce_mat_3a_trns(const ebe_stamp& stamp, int i, const ddt_formula& d,
                             const ebeu_class* ebeu, mat_class* mat) {
  stamp.scatter_rhs(i, d, ebeu, mat);
}
inline void ebce_mat_3b_trns(const ebe_stamp& stamp, int i, const ddt_formula& d,
                             ebeu_class* ebeu) {
  stamp.node_currents(i, d, false, ebeu);
}

// The stamps of the present section, one per analysis that has run in it,
// each built on the first pass that needs it; the analysis context owns
// them. They read the section's structure and the records they were built
// for; a new structure (set_mat_1) or other records make them be built
// again.
class section_stamps {
 public:
  ebe_stamp& get(ebe_pass pass, ebes_class* ebes, ebes1_class* jac, ebeu_class* ebeu,
                 mat_class* mat);
  // The AC pass's stamp (ac_stamp.h), built on the first frequency point
  // and again for other records or another AC system.
  ac_stamp& ac(const ac_records& r);

 private:
  bool fits(const ebes_class* ebes, const ebes1_class* jac, const ebeu_class* ebeu,
            const mat_class* mat) const;

  const ebes_class* ebes_ = nullptr;
  const ebes1_class* jac_ = nullptr;
  const ebeu_class* ebeu_ = nullptr;
  const mat_class* mat_ = nullptr;
  long serial_ = 0;
  int n_ = 0;
  std::unique_ptr<ebe_stamp> stamps_[static_cast<int>(ebe_pass::count)];
  std::shared_ptr<ac_stamp> ac_;  // shared: deletes a type this header need not see
};

#endif
