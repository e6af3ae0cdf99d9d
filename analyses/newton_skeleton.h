// One Newton loop for every analysis. Each iteration assembles the system,
// writes the debug dump when asked, solves for the step, damps it or
// searches along it, updates the iterate, tests it for values that are not
// numbers, unpacks it, tests convergence and keeps it for the next test. An
// analysis says only what differs: its assembly, how it solves (ordering,
// refactoring or not), its damping or line search, its dump files and the
// routine its messages name. A map iteration (the shooting of a steady
// state) tests the point it assembled instead, before any step is made.
#ifndef NEWTON_SKELETON_H
#define NEWTON_SKELETON_H

#include <vector>

#include "convergence.h"

class ebes_class;
class gbes_class;
class ebes1_class;
class gbes1_class;
class ebeu_class;
class gbeu_class;
class dbeu_class;
class xbeu_class;
class cct_class;
class solve_class;
class mat_class;
class flags_class;
class dp_class;
class math_cnst_class;
class section_stamps;

class newton_skeleton {
 public:
  virtual ~newton_skeleton() = default;
  // Iterations 0 .. itmax - 1 until one converges (true). NaN, a norm too
  // large, a failed step control or the iterations spent end it with
  // false, the first two after their message.
  bool iterate(int itmax);

 protected:
  // name: the routine that the failure messages name; test_first: the
  // convergence test reads the assembled point and comes before the step.
  explicit newton_skeleton(const char* name, bool test_first = false)
      : name_(name), test_first_(test_first) {}

  // Counters and flags of iteration k.
  virtual void begin(int k) = 0;
  // Residual and Jacobian at the present iterate.
  virtual void assemble() = 0;
  // The system and iterate written to the debug files when iteration k is
  // the one asked for; true when they were: the step follows, then the run
  // ends.
  virtual bool dump_system(int k);
  // The step of iteration k from the assembled system.
  virtual void solve(int k) = 0;
  // The step to its debug file; ends the run.
  [[noreturn]] virtual void dump_step();
  // Damping or line search on the step; false ends the iteration
  // unconverged.
  virtual bool control_step(int k) = 0;
  virtual void update() = 0;
  // "NaN" or "inf" where the iterate holds such a value (it ends the
  // iteration unconverged, named), else null.
  virtual const char* non_finite() const = 0;
  virtual void unpack() = 0;
  // The convergence test; then norm_too_large() and converged() read it.
  virtual void check() = 0;
  virtual bool norm_too_large() const = 0;
  virtual bool converged() const = 0;
  // The iterate kept as the previous one of the next convergence test.
  virtual void keep_iterate() = 0;

  const char* name_;

 private:
  enum class verdict { go_on, converged, diverged };
  // check(), then its outcome, a diverging norm reported.
  verdict test();

  bool test_first_;
};

// The records an implicit analysis's Newton loop reads.
struct newton_records {
  ebes_class* ebes;
  gbes_class* gbes;
  ebes1_class* ebes1;
  gbes1_class* gbes1;
  ebeu_class* ebeu;
  gbeu_class* gbeu;
  dbeu_class* dbeu;
  xbeu_class* xbeu;
  cct_class* cct;
  solve_class* solve;
  mat_class* mat;
  flags_class* flags;
  dp_class* dp;
  math_cnst_class* math_cnst;
  // The section's resolved stamps (the analysis context's); null where no
  // stamped pass runs.
  section_stamps* stamps;

  bool has_e() const;
  bool has_g() const;
};

// The function values and digital variables that the models write while
// they limit an update, zeroed before every update; a pass owns it, so no
// update sees what an earlier run left.
struct limit_scratch {
  std::vector<double> ebe_f;
  std::vector<int> ebe_dvar;
  std::vector<double> gbe_f;
  // Sized for the instances of r when the circuit limits its updates,
  // empty otherwise.
  explicit limit_scratch(const newton_records& r);
};

// The skeleton on the system of the implicit analyses (DC, start-up,
// transient, steady state): the iterate svec of mat_class, the limited
// update.
class implicit_newton : public newton_skeleton {
 protected:
  implicit_newton(const char* name, const newton_records& r)
      : newton_skeleton(name), r_(r), scratch_(r) {}

  void begin(int k) override;
  void update() override;
  const char* non_finite() const override;
  void unpack() override;
  void check() override;
  bool norm_too_large() const override;
  bool converged() const override;
  void keep_iterate() override;

  // The step scaled by factor.
  void damp(double factor);
  // The damping of the settings in force, due up to their last damped
  // iteration.
  bool damping_due(int k) const;
  // The damping of gmin stepping; never fails.
  bool gmin_damping(int k);

  newton_records r_;
  limit_scratch scratch_;
  newton_outcome outcome_ = newton_outcome::unconverged;
};

// The system and right-hand side of a debug dump, each to its file.
void write_debug_system(mat_class* m, const char* mat_file, const char* rhs_file);
// The step of a single linear solve applied: with dump the step goes to
// delx_file and the run ends; else svec += delsvec, and a solution that
// holds a value that is not a number halts naming routine, so that it
// reaches no result file.
void apply_linear_step(mat_class* m, bool dump, const char* delx_file, const char* routine);

#endif
