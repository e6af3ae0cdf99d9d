// The electrical AC pass of a section, resolved once: per AC instance its
// model, its argument slices, the DC twin whose model runs before it, and
// the m_c entries and rows its complex derivatives and function values go
// to, in the order the pass scatters them. A frequency point then costs per
// instance the two model calls and one walk of its own stores; a twin
// whose model writes nothing there is not called, and the currents pass
// takes an admittance's values from the admittance the point's first pass
// kept. The models are called directly where the dispatchers' lookups name
// them, and through the dispatchers where a run folder's own program
// serves them.
#ifndef AC_STAMP_H
#define AC_STAMP_H

#include <complex>
#include <memory>
#include <vector>

#include "ac_swamped.h"
#include "ebe_models.h"
#include "ebe_stamp.h"
#include "stamp_ops.h"

struct ac_records;
struct pass_scratch;
class ebau_class;
class mat_class;

class ac_stamp {
 public:
  using cplx = std::complex<double>;

  // An empty stamp for the records of r; ebce_mat_3_ac fills it instance
  // after instance (begin_instance, its stores, end_instance).
  explicit ac_stamp(const ac_records& r);
  // Whether the stamp was built for these records and their AC system.
  bool fits(const ac_records& r) const;

  // Points the slices at the instance arrays as they stand and takes the
  // models from the dispatch maps of the flags; once per pass.
  void bind(const ac_records& r);
  // The first pass of a point: every instance's calls (call, acparms set
  // around the twins) and its values scattered into m_c and rhs_m_c, in
  // instance order, into entries and rows clear_entries set to zero. Where
  // the point carries branches (carry_swamped), they scatter their
  // stand-ins.
  void assemble(const ac_records& r, const pass_scratch& s, bool idle) const;
  // After the point's first assemble: chooses the branches that swamp
  // their nodes; whether there is one (then clear and assemble again).
  bool carry_swamped(const sparse_matrix<cplx>& a) const {
    return swamped_.any() && swamped_.choose(a);
  }
  // Before a point's first assemble: nothing carried, nothing summed.
  void begin_point() const {
    if (swamped_.any()) swamped_.begin_point();
  }
  // The point's carried branches, for the solve that brings them back.
  swamped_branches& swamped() const { return swamped_; }
  // The currents pass of a point: every instance's call_again, its terminal
  // currents (currents) into cur_nd. Without admittances, the plain
  // admittances (whose calls write their functions and nothing else) are
  // left out: for a point whose currents nothing reads.
  void find_currents(const ac_records& r, const pass_scratch& s, bool idle, bool kept,
                     bool admittances = true) const;

  // The residual pass of a point: every instance's call with function
  // alone on the solution the arrays hold and its function values into
  // rhs_m_c (its KCL rows cleared first); m_c is left as it is. A carried
  // branch adds its carried current (its branch equation is the carried
  // solve's own residual).
  void functions(const ac_records& r, const pass_scratch& s, bool idle) const;

  // The first pass of the point at omega has run: its admittances serve
  // the currents pass at the same omega, until drop_point.
  void keep_point(double omega) {
    kept_ = true;
    kept_omega_ = omega;
  }
  void drop_point() { kept_ = false; }
  // Whether the kept admittances serve a currents pass with these flags.
  bool kept_for(const flags_class& f) const {
    return kept_ && kept_omega_ == f.omega && f.function == T && f.jacobian == F;
  }

  // The m_c entries and KCL rows the pass adds into, set to zero.
  void clear_entries(mat_class* mat) const;

  // Building, in scatter order.
  void begin_instance(int i, const ac_records& r);
  void end_instance();
  // After the last instance.
  void finish() { clears_.compact(); }
  void clear_row(int row) { clears_.rows.push_back(row); }
  void clear_entry(int entry) { clears_.entries.push_back(entry); }
  // rhs_m_c[row] gets f[f], assigned or added.
  void add_rhs(int row, int f, bool assign) { rhs_.add({row, f, assign}); }
  // m_c[entry] += *src.
  void add_val(int entry, const cplx* src) { val_.add({entry, src}); }

 private:
  // The DC model of AC instance i's DC twin at the operating point (with
  // acparms set around it when asked), then its AC model at omega. With
  // idle (ebe_flags_idle of the pass's flags) a twin whose model then does
  // nothing is not called.
  void call(int i, const ac_records& r, const pass_scratch& s, bool acparms, bool idle) const;

  // The currents pass of a point: instance i's call with function alone on
  // the point's solution. With kept (kept_for) an admittance (ebe_ac_admittance)
  // whose twin the pass leaves out (idle as for call) takes its values
  // from the admittance the point's first pass kept; the others are called.
  void call_again(int i, const ac_records& r, const pass_scratch& s, bool idle, bool kept) const;
  // Instance i's function values into rhs_m_c (KCL rows add, other rows
  // assign) and its derivatives added into m_c.
  void scatter(int i, const ebau_class* ebau, mat_class* mat) const;
  // What instance i's call tells the carried branches: a branch's
  // admittance (its stand-in written in its place where carried), another
  // instance's entries.
  void note_swamped(int i, const ac_records& r) const;
  // Where instance i is a carried branch, its functions take its
  // carried current.
  void carried_current(int i, ebau_class* ebau) const;
  // The inductors and capacitors of the stamp as the models bound name them.
  void find_branches(const ac_records& r);
  // Instance i's terminal currents, cur_nd[nd] = f[f] for its KCL
  // functions: [currents(i), currents_end(i)).
  struct cur_op {
    int nd, f;
  };
  const cur_op* currents(int i) const { return cur_.begin(i); }
  const cur_op* currents_end(int i) const { return cur_.end(i); }

  // The slices of a call, in the order of the model's arguments.
  struct arg {
    enum : size_t { iprm, sprm, rprm, nd, in, ib, aux, vr, f };
  };
  using slices = slice_set<int, char*, double, cplx, cplx, cplx, cplx, cplx, cplx>;
  // What an AC call adds to its model call: the DC twin run before it.
  struct twin_entry {
    int dc;                // DC twin; -1 for none
    ebes1_class* ebe_jac;  // the twin's DC derivative record
    bool idle;             // its model does nothing without analysis flags
    bool admittance;       // an admittance without a twin to call: its currents from the kept y
  };
  struct rhs_op {
    int row, f;
    bool assign;
  };
  struct val_op {
    int entry;
    const cplx* src;
  };

  // The records and AC system the stamp was built for.
  struct key {
    const void* records[8];
    int n_ac, n_dc;
    size_t n_map;
    bool operator==(const key& o) const;
  };
  static key key_of(const ac_records& r);

  key key_;
  // The DC twins' model calls: an entry for every DC instance, no stores;
  // built by twins when a pass first calls one, bound by bind after that.
  mutable std::unique_ptr<ebe_stamp> twin_;
  const ebe_stamp& twins(const ac_records& r) const;
  call_table<slices, ebe_ac_model, flags_class> calls_;
  std::vector<twin_entry> twins_;
  // Per instance the admittance its last call with jacobian wrote, where
  // it is one; good for call_again while kept_ and at kept_omega_.
  mutable std::vector<cplx> kept_y_;
  bool kept_ = false;
  double kept_omega_ = 0.0;
  instance_ops<cur_op> cur_;
  const flags_class* twins_of_ = nullptr;  // the flags the twins' models were taken from
  stamp_clears<cplx> clears_;
  instance_ops<rhs_op> rhs_;
  instance_ops<val_op> val_;
  mutable swamped_branches swamped_;
};

// What AC instance i (template t) scatters, into its stamp; halts on a
// dependency kind the AC pass does not know.
void ebce_mat_3_ac(int t, int i, const ac_records& r, ac_stamp* stamp);

// A stamp built whole for r (no halt leaves a part of one behind).
std::unique_ptr<ac_stamp> build_ac_stamp(const ac_records& r);

#endif
