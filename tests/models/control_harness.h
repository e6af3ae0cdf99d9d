// Test harness for control blocks.
//
// block_call holds the storage of one instance and calls its model directly,
// one pass at a time, so that a test can look at f, the derivative rows and
// the variables after each pass.
//
// block_chain steps a few linked instances through the passes of a transient
// run: one-time parameters, initial guess, then per time point a Newton
// solution of all their rows (d_dt rows discretised, driven variables
// following given functions of time), followed by the reset, history and
// next-break passes. Steps end on the breaks the blocks request; the
// derivative coefficients come from the solve-section record
// (find_trns_constants). The
// instances' lists, defaults, flags and function dependencies come from the
// control-block library .tvlaux/gbes.aux of the working directory, the models
// are reached through get_gbe with the map filled from .tvlaux/gbe_all.lst.
#ifndef TEST_MODELS_CONTROL_HARNESS_H
#define TEST_MODELS_CONTROL_HARNESS_H

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "constants_class.h"
#include "flags_class.h"
#include "gbe_models.h"
#include "gbes1_class.h"
#include "gbes_class.h"
#include "math_cnst_class.h"
#include "subxbe.h"
#include "xbes1_class.h"
#include "xbes_class.h"

class run_folder;

// Copies the shipped control-block libraries (time domain and AC) and name
// lists into the run folder's .tvlaux.
void install_control_library(const run_folder& rf);

class block_call {
 public:
  static const int m_slots = 64;  // slots of every parameter and variable array
  static const int m_rows = 24;   // rows and columns of the derivative record

  explicit block_call(gbe_model* model);
  block_call(const block_call&) = delete;
  block_call& operator=(const block_call&) = delete;

  std::vector<int> iparm;
  std::vector<double> rparm, stparm, igparm, vr, xvr, aux, f;
  flags_class flags;
  math_cnst_class math_cnst;
  dp_class* dp = nullptr;  // the block data store the model is given
  int i_gbeu = 0;          // the instance number the model is given

  double dfdvr(int j, int k) const { return rows_vr_[j][k]; }
  double dfdaux(int j, int k) const { return rows_aux_[j][k]; }
  // Sets every derivative entry to v (a sentinel for entries never written).
  void fill_jacobian(double v);

  // The passes: each sets its flags, calls the model and clears them again.
  void one_time();
  void init_guess(double time = 0.0);
  // A matrix pass (function and jacobian) of the given analysis kind.
  enum kind { dc, trns, startup };
  void matrix(kind k, double time = 0.0);
  void reset(double time);
  void save_history(double time);
  // The next break after time; t_end is preset as the answer of a block
  // without one.
  double nexttime(double time, double t_end = 1e30);
  // Calls the model with the present flags.
  void call();
  // Central difference of f[j] with respect to vr[k] in a matrix pass of
  // kind k at the present values (step h relative to |vr[k]|); the
  // derivative record is overwritten.
  double central_difference(kind pass, int j, int k, double h = 1e-6);

 private:
  gbe_model* model_;
  double cells_vr_[m_rows][m_rows], cells_aux_[m_rows][m_rows];
  double* rows_vr_[m_rows];
  double* rows_aux_[m_rows];
  gbes1_class jac_;
};

// How the harness discretises dv/dt over a step of length h.
enum class step_rule { backward_euler, trapezoidal };

class block_chain {
 public:
  // Reads the library and the name list from the working directory.
  block_chain();
  ~block_chain();
  block_chain(const block_chain&) = delete;
  block_chain& operator=(const block_chain&) = delete;

  // A control variable, created on first use.
  int var(const std::string& name);
  // A variable that follows g(time) (its row is v - g(time)).
  void drive(const std::string& name, std::function<double(double)> g);

  struct instance {
    int t;                  // template index in the library
    std::vector<int> vars;  // control variable of each main variable
    std::vector<int> iparm;
    std::vector<double> rparm, stparm, igparm, aux;
    int aux_base;  // unknown of its first auxiliary variable (after the control variables)
    std::vector<double> f_old;  // function values at the last accepted point
    std::vector<double> f;
    double t_break;  // its last requested break
  };
  // An instance of template name on the named variables, with the library's
  // parameter defaults; returns its number.
  int add(const std::string& name, const std::vector<std::string>& vars);
  instance& block(int i) { return *blocks_[static_cast<size_t>(i)]; }

  // One-time and initial-guess passes at t_start.
  void start(double t_start, double t_end);
  // Steps of at most h until t_stop (not beyond t_end), each ending on the
  // earliest requested break; after each accepted point, on_point runs.
  void run(double t_stop, double h, const std::function<void()>& on_point = nullptr);

  double time() const { return flags_.time; }
  double value(const std::string& name) const;
  // Auxiliary variable k of instance i.
  double aux_value(int i, int k) const;
  // Every accepted time point, and every break requested, in order.
  std::vector<double> times, breaks;
  step_rule rule = step_rule::trapezoidal;

 private:
  void call(instance& b, int i_gbeu);
  // The unknown of dependency (kind code, number) of instance b.
  size_t column(const instance& b, int kind, int number) const;
  void pass_over_all(truefalse flags_class::*flag, bool (*wanted)(const gbes_class&, int));
  void evaluate_functions();
  bool newton_step(double h);
  void accept();

  constants_class constants_;
  std::unique_ptr<gbes_class> lib_;
  std::vector<gbes1_class> jac_;
  flags_class flags_;
  math_cnst_class math_cnst_;
  std::vector<std::string> names_;
  std::vector<double> x_, x_old_;
  std::vector<std::function<double(double)>> driven_;
  std::vector<std::unique_ptr<instance>> blocks_;
  double t_end_ = 0.0;
  std::vector<double> vr_scratch_, vr_new_scratch_, aux_new_scratch_, xvr_scratch_;
};

// ------------------------------------------------------------------ x mode
//
// xblock_call holds the storage of one explicit-block instance and calls its
// model directly, one pass at a time; xblock_chain steps a few linked x
// instances through the passes of the explicit solver with forward Euler
// steps, in serial mode (derivative pass, then the evaluation passes in
// order) or in matrix mode (matrix_ddt, then Newton on the h rows, whose
// entries are stored, not added). Lists, flags and dependencies come from
// .tvlaux/xbes.aux of the working directory; the models are reached through
// get_xbe with the map filled from .tvlaux/xbe_all.lst.

// Copies the shipped x library and name lists into the run folder's .tvlaux.
void install_x_library(const run_folder& rf);

class xblock_call {
 public:
  static const int m_slots = 64;  // slots of every parameter and variable array
  static const int m_rows = 24;   // rows and columns of the derivative record

  explicit xblock_call(xbe_model* model);
  xblock_call(const xblock_call&) = delete;
  xblock_call& operator=(const xblock_call&) = delete;

  std::vector<int> iparm;
  std::vector<double> rparm, igparm, vr, vr_new, gvr, aux, aux_new, bev, cur, f, fg, fh;
  flags_class flags;  // x_matrix stays as a test sets it, except where a pass says
  math_cnst_class math_cnst;
  dp_class* dp = nullptr;  // the block data store handed to the model
  int i_xbeu = 0;          // the instance number handed to the model

  double dfdvr(int j, int k) const { return rows_vr_[j][k]; }
  double dfdaux(int j, int k) const { return rows_aux_[j][k]; }
  double dfdbev(int j, int k) const { return rows_bev_[j][k]; }
  double dfdcur(int j, int k) const { return rows_cur_[j][k]; }
  void fill_jacobian(double v);

  void one_time();
  void init_guess(double time = 0.0);
  // The matrix algebraic pass (x_matrix set, function and jacobian).
  void alg(double time = 0.0);
  // The serial evaluation pass (x_matrix clear).
  void evaluate(double time = 0.0);
  // The matrix derivative pass (x_matrix and matrix_ddt set).
  void ddt(double time = 0.0);
  void save_history(double time, int iter);
  // The next break after time; t_end is preset as the answer of a block
  // without one.
  double nexttime(double time, int iter, double t_end = 1e30);
  void call();
  // Central difference of fh[j] with respect to vr[k] in the algebraic pass
  // (step h relative to |vr[k]|); the derivative record is overwritten.
  double central_difference(int j, int k, double h = 1e-6);

 private:
  xbe_model* model_;
  double cells_[4][m_rows][m_rows];
  double* rows_vr_[m_rows];
  double* rows_aux_[m_rows];
  double* rows_bev_[m_rows];
  double* rows_cur_[m_rows];
  xbes1_class jac_;
};

class xblock_chain {
 public:
  // Reads the x library and the name list from the working directory.
  xblock_chain();
  ~xblock_chain();
  xblock_chain(const xblock_chain&) = delete;
  xblock_chain& operator=(const xblock_chain&) = delete;

  // An x variable, created on first use.
  int var(const std::string& name);
  // A variable that follows g(time_x) (in matrix mode its row is v - g).
  void drive(const std::string& name, std::function<double(double)> g);

  struct instance {
    int t;                  // template index in the library
    std::vector<int> vars;  // x variable of each variable of the block
    std::vector<int> iparm;
    std::vector<double> rparm, igparm, gvr, aux;
    int aux_base;  // unknown of its first auxiliary variable
    double t_break;
  };
  // An instance of template name on the named variables, with the library's
  // defaults; returns its number. The instance order is the evaluation order.
  int add(const std::string& name, const std::vector<std::string>& vars);
  instance& block(int i) { return *blocks_[static_cast<size_t>(i)]; }

  // One-time and initial-guess passes at t_start, in the given mode.
  void start(double t_start, double t_end, bool matrix);
  // Forward Euler steps of at most h until t_stop, each ending on the
  // earliest requested break; after each step, on_point runs.
  void run(double t_stop, double h, const std::function<void()>& on_point = nullptr);

  double time() const { return flags_.time_x; }
  double value(const std::string& name) const;
  // Auxiliary variable k of instance i.
  double aux_value(int i, int k) const;
  std::vector<double> times, breaks;
  int newton_iterations = 0;  // of the last matrix step
  flags_class& flags() { return flags_; }
  dp_class* dp = nullptr;  // the block data store handed to the models

 private:
  void call(instance& b, int i_xbeu);
  void gather(const instance& b);
  void scatter_back(const instance& b, bool outputs_only);
  void serial_step(double h);
  bool matrix_step(double h);
  void accept();
  void set_driven();

  constants_class constants_;
  std::unique_ptr<xbes_class> lib_;
  std::vector<xbes1_class> jac_;
  flags_class flags_;
  math_cnst_class math_cnst_;
  std::vector<std::string> names_;
  std::vector<double> x_, x_new_;  // x_new_: the values of the last derivative pass
  std::vector<std::function<double(double)>> driven_;
  std::vector<std::unique_ptr<instance>> blocks_;
  double t_end_ = 0.0;
  bool first_step_ = true;
  std::vector<double> vr_, vr_new_, aux_new_, bev_, cur_, f_, fg_, fh_;
};

#endif
