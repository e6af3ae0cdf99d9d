/*
 * Lets tests run library models without the full simulator, either singly with hand-set flags and
 * values (block_call, xblock_call) or wired into a small transient simulation (block_chain,
 * xblock_chain). In a chain, var, drive and add register variables and blocks, start lays out one
 * solution vector x_ and makes the initial guess, and run steps it, with accept closing each
 * converged or computed point. Parameter changes belong between add and start, because start runs
 * the pass that derives coefficients from them. block_chain solves the rows and discretised
 * derivatives together by Newton, while xblock_chain advances states explicitly and then either
 * evaluates blocks in turn or solves the algebraic rows. Flags, Jacobian records and scratch
 * vectors are shared between blocks, so a call's results must be used before the next call.
 */
#include "control_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "enum1.h"
#include "name_lists.h"
#include "run_folder.h"
#include "solve_class.h"

namespace {

// Reads a file from the source tree byte for byte. An unreadable or empty file is recorded as a
// test failure, but an empty string still comes back and the test goes on.
std::string source_file(const std::string& rel) {
  std::ifstream in(std::string(TORVEL_SOURCE_DIR) + "/" + rel, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  EXPECT_FALSE(s.str().empty()) << "missing " << rel;
  return s.str();
}

// The coefficient of v_new in the discretised dv/dt over a step of length h,
// from the solve-section record as the transient analysis takes it.
double derivative_coefficient(step_rule rule, double h) {
  // A throwaway record is enough, since the step length and the rule are set here. The old step is
  // given the same length as the new one, so the coefficient is that of a uniform step even when
  // run has just shortened it for a break.
  std::unique_ptr<solve_class> s(new solve_class());
  s->delt = h;
  s->delt_old = h;
  s->use_be = rule == step_rule::backward_euler ? 1 : 0;
  s->use_trz = rule == step_rule::trapezoidal ? 1 : 0;
  s->find_trns_constants();
  return rule == step_rule::trapezoidal ? s->trz_c0 : s->be_c0;
}

// Solves a x = b in place by Gaussian elimination with partial pivoting;
// false when the matrix is singular.
bool solve_dense(std::vector<std::vector<double>>& a, std::vector<double>& b) {
  // The solution replaces b, and a is destroyed. For rows (0 2 | 6) and (4 0 | 8), the zero in the
  // first pivot place forces a swap, and back substitution gives b[1] = 6/2 = 3, then b[0] = 8/4 =
  // 2.
  const size_t n = b.size();
  for (size_t c = 0; c < n; c++) {
    size_t p = c;
    for (size_t r = c + 1; r < n; r++)
      if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
    // The largest candidate is tested against exact zero, so this catches a column with nothing
    // left in it, such as an unknown that appears in no row.
    if (a[p][c] == 0.0) return false;
    std::swap(a[p], a[c]);
    std::swap(b[p], b[c]);
    for (size_t r = c + 1; r < n; r++) {
      const double m = a[r][c] / a[c][c];
      for (size_t k = c; k < n; k++) a[r][k] -= m * a[c][k];
      b[r] -= m * b[c];
    }
  }
  // Back substitution from the last row up. The test c-- > 0 compares before decrementing, which
  // lets an unsigned index visit row 0 and then stop.
  for (size_t c = n; c-- > 0;) {
    for (size_t k = c + 1; k < n; k++) b[c] -= a[c][k] * b[k];
    b[c] /= a[c][c];
  }
  return true;
}

}  // namespace

// The control tests call this in SetUp, before they build a block_chain, whose constructor creates
// the library object.
void install_control_library(const run_folder& rf) {
  for (const char* f :
       {"gbes.aux", "gbac.aux", "gbe_all.lst", "ssg_all.lst", "gels.aux", "gce_all.lst"})
    rf.write(std::string(".tvlaux/") + f, source_file(std::string("library/") + f));
}

// ------------------------------------------------------------------ block_call

block_call::block_call(gbe_model* model)
    : iparm(m_slots, 0),
      rparm(m_slots, 0.0),
      stparm(m_slots, 0.0),
      igparm(m_slots, 0.0),
      vr(m_slots, 0.0),
      xvr(m_slots, 0.0),
      aux(m_slots, 0.0),
      f(m_slots, 0.0),
      model_(model) {
  // The row pointers aim into this object's own cell arrays, and jac_ in turn points at the row
  // pointers, so they are tied to this object's address.
  for (int j = 0; j < m_rows; j++) {
    rows_vr_[j] = cells_vr_[j];
    rows_aux_[j] = cells_aux_[j];
  }
  jac_.dfdvr = rows_vr_;
  jac_.dfdaux = rows_aux_;
  fill_jacobian(0.0);
}

// Tests fill the cells with a marker such as 777 before a pass. A cell that still holds the marker
// afterwards was not written by the model.
void block_call::fill_jacobian(double v) {
  for (int j = 0; j < m_rows; j++)
    for (int k = 0; k < m_rows; k++) cells_vr_[j][k] = cells_aux_[j][k] = v;
}

// vr and aux are passed twice, as the present and as the new values, where block_chain::call hands
// over separate scratch vectors. What the model does depends on the flags the caller has raised.
void block_call::call() {
  model_(i_gbeu, iparm.data(), nullptr, rparm.data(), stparm.data(), igparm.data(), vr.data(),
         xvr.data(), aux.data(), vr.data(), aux.data(), f.data(), &jac_, &flags, dp, &math_cnst);
}

// Goes before the other passes for models that derive coefficients: eff_d, for example, turns 0.6,
// 4 and 2 into 0.6 * 4 / (0.5 * 2) = 2.4 and leaves it in rparm[3] for the later rows.
void block_call::one_time() {
  flags.one_time_parms = T;
  call();
  flags.one_time_parms = F;
}

// The guess is left in vr and aux, overwriting what the test had put in the places the model sets.
void block_call::init_guess(double time) {
  flags.time = time;
  flags.init_guess = T;
  call();
  flags.init_guess = F;
}

// Raises exactly one of the three kind flags, together with function and jacobian, and lowers them
// again so that the next pass starts clear. Entries the model does not write in this pass keep
// their earlier values in f and in the Jacobian cells.
void block_call::matrix(kind k, double time) {
  truefalse flags_class::*kind_flag =
      k == dc ? &flags_class::dc : (k == trns ? &flags_class::trns : &flags_class::startup);
  flags.time = time;
  flags.*kind_flag = T;
  flags.function = T;
  flags.jacobian = T;
  call();
  flags.*kind_flag = F;
  flags.function = F;
  flags.jacobian = F;
}

// The step grows with the variable: h = 1e-3 at x = 1 gives a step of 2e-3 and a divisor of 4e-3.
// vr[k] is restored at the end, but f and the Jacobian cells are left as the lower point produced
// them.
double block_call::central_difference(kind pass, int j, int k, double h) {
  const size_t i = static_cast<size_t>(k);
  const double x = vr[i], step = h * (1.0 + std::fabs(x));
  vr[i] = x + step;
  matrix(pass, flags.time);
  const double up = f[static_cast<size_t>(j)];
  vr[i] = x - step;
  matrix(pass, flags.time);
  const double down = f[static_cast<size_t>(j)];
  vr[i] = x;
  return (up - down) / (2.0 * step);
}

void block_call::reset(double time) {
  flags.time = time;
  flags.reset = T;
  call();
  flags.reset = F;
}

void block_call::save_history(double time) {
  flags.time = time;
  flags.save_history = T;
  call();
  flags.save_history = F;
}

// The limit goes in as t_end, so a model that leaves time_nextbreak alone reports t_end, meaning
// no earlier break.
double block_call::nexttime(double time, double t_end) {
  flags.time = time;
  flags.time_nextbreak = t_end;
  flags.nexttime = T;
  call();
  flags.nexttime = F;
  return flags.time_nextbreak;
}

// ----------------------------------------------------------------- block_chain

block_chain::block_chain() {
  constants_.program_mode = 3;
  lib_.reset(new gbes_class(F, &constants_));
  // One Jacobian record per template, not per instance: two blocks of the same template write into
  // the same record, one after the other.
  jac_.resize(static_cast<size_t>(lib_->n));
  for (int t = 0; t < lib_->n; t++) jac_[static_cast<size_t>(t)].initialise(lib_.get(), t);
  fill_dispatch_map(&flags_, 5, lib_->gbe_names, lib_->gbe_names_offs, lib_->n);
  // call copies a block's main variables into these vectors, so 64 is the largest number of them a
  // template may have here.
  vr_scratch_.assign(64, 0.0);
  vr_new_scratch_.assign(64, 0.0);
  aux_new_scratch_.assign(64, 0.0);
  xvr_scratch_.assign(64, 0.0);
}

block_chain::~block_chain() = default;

// The index returned is also the variable's column in x_. driven_ grows in step with names_, and
// an empty function there marks a variable that the blocks must determine.
int block_chain::var(const std::string& name) {
  auto it = std::find(names_.begin(), names_.end(), name);
  if (it != names_.end()) return static_cast<int>(it - names_.begin());
  names_.push_back(name);
  driven_.emplace_back();
  return static_cast<int>(names_.size()) - 1;
}

// A driven variable adds its own row x - g(t) = 0 to the Newton system, so it must not also be the
// output of a block, or there would be more rows than unknowns.
void block_chain::drive(const std::string& name, std::function<double(double)> g) {
  driven_[static_cast<size_t>(var(name))] = std::move(g);
}

int block_chain::add(const std::string& name, const std::vector<std::string>& vars) {
  std::unique_ptr<instance> b(new instance);
  b->t = -1;
  for (int t = 0; t < lib_->n; t++) {
    const int* o = lib_->gbe_names_offs;
    // The template names lie end to end in one character array; name t runs from o[t] up to, but
    // not including, o[t + 1].
    if (name == std::string(lib_->gbe_names + o[t], static_cast<size_t>(o[t + 1] - o[t]))) b->t = t;
  }
  EXPECT_GE(b->t, 0) << "no template " << name;
  const int t = std::max(b->t, 0);
  EXPECT_EQ(static_cast<int>(vars.size()), lib_->n_vr[t]) << name;
  // The order of vars is the template's own order of main variables. Blocks are connected simply
  // by giving the same name twice, since var then returns the same index.
  for (const std::string& v : vars) b->vars.push_back(var(v));
  // The instance gets its own copies of the library defaults, so a test can change one block's
  // parameters without touching another block of the same template.
  b->iparm.assign(lib_->iprm_val + lib_->iprm_val_start[t],
                  lib_->iprm_val + lib_->iprm_val_start[t] + lib_->n_iprm[t]);
  b->rparm.assign(lib_->rprm_val + lib_->rprm_val_start[t],
                  lib_->rprm_val + lib_->rprm_val_start[t] + lib_->n_rprm[t]);
  b->stparm.assign(lib_->sv_val + lib_->sv_val_start[t],
                   lib_->sv_val + lib_->sv_val_start[t] + lib_->n_sv[t]);
  b->igparm.assign(lib_->ig_val + lib_->ig_val_start[t],
                   lib_->ig_val + lib_->ig_val_start[t] + lib_->n_ig[t]);
  b->aux.assign(static_cast<size_t>(lib_->n_aux[t]), 0.0);
  // At least one slot, so that a template without functions still has a valid array to hand to its
  // model.
  b->f.assign(static_cast<size_t>(std::max(lib_->n_func[t], 1)), 0.0);
  b->f_old = b->f;
  b->t_break = 0.0;
  b->aux_base = 0;
  blocks_.push_back(std::move(b));
  return static_cast<int>(blocks_.size()) - 1;
}

// x_ gets its size in start, so values can be read only after that. An unknown name fails the test
// and yields 0.
double block_chain::value(const std::string& name) const {
  auto it = std::find(names_.begin(), names_.end(), name);
  EXPECT_NE(it, names_.end()) << name;
  return it == names_.end() ? 0.0 : x_[static_cast<size_t>(it - names_.begin())];
}

double block_chain::aux_value(int i, int k) const {
  return x_[static_cast<size_t>(blocks_[static_cast<size_t>(i)]->aux_base + k)];
}

// Maps a block's variable to a column of x_. An auxiliary variable is offset from the block's
// base, so number 1 with aux_base 5 is column 6, while a main variable goes through the block's
// connection list.
size_t block_chain::column(const instance& b, int kind, int number) const {
  EXPECT_TRUE(kind == IGL_VR || kind == IGL_GAUX) << "kind code " << kind;
  return static_cast<size_t>(kind == IGL_GAUX ? b.aux_base + number : b.vars[number]);
}

// Gathers the instance's main and auxiliary variables, calls its model and
// writes them back after the passes that may change them.
void block_chain::call(instance& b, int i_gbeu) {
  const int n_vr = lib_->n_vr[b.t];
  for (int k = 0; k < n_vr; k++) vr_scratch_[static_cast<size_t>(k)] = x_[b.vars[k]];
  for (size_t k = 0; k < b.aux.size(); k++) b.aux[k] = x_[static_cast<size_t>(b.aux_base) + k];
  get_gbe(b.t, i_gbeu, b.iparm.data(), nullptr, b.rparm.data(), b.stparm.data(), b.igparm.data(),
          vr_scratch_.data(), xvr_scratch_.data(), b.aux.data(), vr_new_scratch_.data(),
          aux_new_scratch_.data(), b.f.data(), &jac_[static_cast<size_t>(b.t)], &flags_, nullptr,
          &math_cnst_);
  // In the other passes x_ belongs to the Newton solver, so whatever the model leaves in the
  // scratch vectors is dropped. A value written back here is seen at once by the blocks called
  // later in the same pass.
  if (flags_.init_guess == T || flags_.reset == T) {
    for (int k = 0; k < n_vr; k++) x_[b.vars[k]] = vr_scratch_[static_cast<size_t>(k)];
    for (size_t k = 0; k < b.aux.size(); k++) x_[static_cast<size_t>(b.aux_base) + k] = b.aux[k];
  }
}

// A null filter means every block. Blocks run in the order they were added, which matters in the
// initial guess: a block added after its source starts from the source's fresh guess.
void block_chain::pass_over_all(truefalse flags_class::*flag,
                                bool (*wanted)(const gbes_class&, int)) {
  flags_.*flag = T;
  for (size_t i = 0; i < blocks_.size(); i++)
    if (wanted == nullptr || wanted(*lib_, blocks_[i]->t)) call(*blocks_[i], static_cast<int>(i));
  flags_.*flag = F;
}

void block_chain::start(double t_start, double t_end) {
  t_end_ = t_end;
  // Unknowns: the control variables, then each instance's auxiliary ones.
  size_t n = names_.size();
  for (auto& b : blocks_) {
    b->aux_base = static_cast<int>(n);
    n += b->aux.size();
  }
  // Must come before the first pass, as call reads the block's variables from x_ even when the
  // model has no use for them yet.
  x_.assign(n, 0.0);
  flags_.t_start = t_start;
  flags_.t_end = t_end;
  flags_.time = t_start;
  flags_.iter = 0;
  pass_over_all(&flags_class::one_time_parms, nullptr);
  // Driven values are set before the guess so that blocks can start from their inputs, and again
  // after it because call writes inputs back as well as outputs and may have changed them.
  for (size_t v = 0; v < names_.size(); v++)
    if (driven_[v]) x_[v] = driven_[v](t_start);
  pass_over_all(&flags_class::init_guess, nullptr);
  for (size_t v = 0; v < names_.size(); v++)
    if (driven_[v]) x_[v] = driven_[v](t_start);
  // Treats t_start as an accepted point, which gives the first step its old values, old
  // derivatives and breaks.
  accept();
}

// The functions at the present values, kept as the derivatives of the
// state rows at this point.
void block_chain::evaluate_functions() {
  // The jacobian flag stays down, since only the function values are wanted here.
  flags_.trns = T;
  flags_.function = T;
  for (size_t i = 0; i < blocks_.size(); i++) call(*blocks_[i], static_cast<int>(i));
  flags_.trns = F;
  flags_.function = F;
}

// One Newton solve of every row at flags_.time; false when it fails.
bool block_chain::newton_step(double h) {
  // The rows are the functions of each block followed by one row per driven variable. A single
  // filter_z0_p1 between a driven x and y has one function row and one driven row for its two
  // unknowns.
  const size_t n = x_.size();
  const double c0 = derivative_coefficient(rule, h);
  for (int it = 0; it < 50; it++) {
    std::vector<std::vector<double>> a(n, std::vector<double>(n, 0.0));
    std::vector<double> r(n, 0.0);
    size_t row = 0;
    flags_.trns = T;
    flags_.function = T;
    flags_.jacobian = T;
    for (size_t i = 0; i < blocks_.size(); i++) {
      instance& b = *blocks_[i];
      call(b, static_cast<int>(i));
      // The record is shared by the template's instances, so its entries are copied into the
      // matrix before the next block is called.
      const gbes1_class& jac = jac_[static_cast<size_t>(b.t)];
      for (int j = 0; j < lib_->n_func[b.t]; j++, row++) {
        const int g = lib_->func_base[b.t] + j;
        for (int m = 0; m < lib_->n_fvar[g]; m++) {
          const int rec = lib_->fvar_start[b.t][j] + m;
          if (lib_->l_ddt[rec] == 1) continue;  // the discretised derivative stands for it
          const int kind = lib_->var_flag[rec], number = lib_->var_number[rec];
          // Entries are added because a block may have the same control variable on two of its
          // terminals, and both then fall in one column.
          a[row][column(b, kind, number)] +=
              kind == IGL_GAUX ? jac.dfdaux[j][number] : jac.dfdvr[j][number];
        }
        r[row] = b.f[static_cast<size_t>(j)];
        if (lib_->has_ddt[g] == 1) {
          // f - dv/dt = 0 with dv/dt = c0 (v - v_old) [- dv/dt_old]
          const size_t v = column(b, lib_->ddt_varflag[g], lib_->ddt_varnumber[g]);
          // Take y' = x - y with x = 1, y_old = 0, an old derivative of 1 and a trapezoidal step
          // of 1e-3, where c0 = 2/h = 2000. The row becomes 1 - y - (2000 y - 1), its entry for y
          // is -1 - 2000 = -2001, and y = 2/2001, about 0.0009995.
          double dvdt = c0 * (x_[v] - x_old_[v]);
          if (rule == step_rule::trapezoidal) dvdt -= b.f_old[static_cast<size_t>(j)];
          r[row] -= dvdt;
          a[row][v] -= c0;
        }
      }
    }
    flags_.trns = F;
    flags_.function = F;
    flags_.jacobian = F;
    for (size_t v = 0; v < names_.size(); v++) {
      if (!driven_[v]) continue;
      a[row][v] = 1.0;
      r[row] = x_[v] - driven_[v](flags_.time);
      row++;
    }
    // A variable that no block determines, or one determined twice, shows up here as a mismatch,
    // before the solver is given a matrix that is not square.
    EXPECT_EQ(row, n) << "rows and unknowns differ";
    if (row != n || !solve_dense(a, r)) return false;
    double step = 0.0;
    // On return from solve_dense, r holds the correction. It is measured against 1 + |x|, so the
    // limit is about 1e-13 near zero and 1e-10 at |x| = 999. A linear chain reaches its solution
    // in one iteration and normally uses a second to confirm it.
    for (size_t v = 0; v < n; v++) {
      x_[v] -= r[v];
      step = std::max(step, std::fabs(r[v]) / (1.0 + std::fabs(x_[v])));
    }
    if (step < 1e-13) return true;
  }
  return false;
}

// The passes after an accepted point: the function values for the next
// step's derivatives, reset, history and the next breaks.
void block_chain::accept() {
  evaluate_functions();
  // Kept per instance, because the trapezoidal rule needs the derivative at the start of the step
  // once f has been overwritten by the Newton iterations.
  for (auto& b : blocks_) b->f_old = b->f;
  pass_over_all(&flags_class::reset,
                [](const gbes_class& l, int t) { return l.allow_reset[t] == 1; });
  pass_over_all(&flags_class::save_history,
                [](const gbes_class& l, int t) { return l.save_history[t] == 1; });
  flags_.nexttime = T;
  for (size_t i = 0; i < blocks_.size(); i++) {
    instance& b = *blocks_[i];
    if (lib_->limit_tstep[b.t] != 1) continue;
    // Set anew for each block; otherwise one block's break would become the limit offered to the
    // next.
    flags_.time_nextbreak = t_end_;
    call(b, static_cast<int>(i));
    b.t_break = flags_.time_nextbreak;
    breaks.push_back(b.t_break);
  }
  flags_.nexttime = F;
  // Copied after the reset pass, so a state changed by a reset enters the next step with its new
  // value.
  x_old_ = x_;
  times.push_back(flags_.time);
}

// Carries on from the present time, so it can be called several times after one start, and t_stop
// is cut to the t_end given there.
void block_chain::run(double t_stop, double h, const std::function<void()>& on_point) {
  t_stop = std::min(t_stop, t_end_);
  while (flags_.time < t_stop - 1e-15) {
    const double now = flags_.time;
    double next = std::min(now + h, t_stop);
    // A step is shortened to land on the nearest break: from 0.0095 with h = 1e-3 and a break at
    // 0.0100, the step is 5e-4. Breaks at or before the present time are passed over, since they
    // would give a step of no length.
    for (auto& b : blocks_)
      if (lib_->limit_tstep[b->t] == 1 && b->t_break > now + 1e-15)
        next = std::min(next, b->t_break);
    flags_.time = next;
    flags_.iter++;
    const bool converged = newton_step(next - now);
    EXPECT_TRUE(converged) << "no convergence at t = " << next;
    // The failed point is not accepted: the time already stands at it and x_ holds the last
    // iterate, but times and x_old_ do not include it.
    if (!converged) return;
    accept();
    if (on_point) on_point();
  }
}

// ------------------------------------------------------------------ x mode

void install_x_library(const run_folder& rf) {
  for (const char* f : {"xbes.aux", "xbe_all.lst", "ssx_all.lst", "xels.aux", "xce_all.lst"})
    rf.write(std::string(".tvlaux/") + f, source_file(std::string("library/") + f));
  rf.write(".tvlaux/xbac.aux", source_file("library/xbac.aux"));
}

xblock_call::xblock_call(xbe_model* model)
    : iparm(m_slots, 0),
      rparm(m_slots, 0.0),
      igparm(m_slots, 0.0),
      vr(m_slots, 0.0),
      vr_new(m_slots, 0.0),
      gvr(m_slots, 0.0),
      aux(m_slots, 0.0),
      aux_new(m_slots, 0.0),
      bev(m_slots, 0.0),
      cur(m_slots, 0.0),
      f(m_slots, 0.0),
      fg(m_slots, 0.0),
      fh(m_slots, 0.0),
      model_(model) {
  // The first index of cells_ selects the Jacobian member, in the order vr, aux, bev, cur; the
  // second is the row and the third the column.
  for (int j = 0; j < m_rows; j++) {
    rows_vr_[j] = cells_[0][j];
    rows_aux_[j] = cells_[1][j];
    rows_bev_[j] = cells_[2][j];
    rows_cur_[j] = cells_[3][j];
  }
  jac_.dfdvr = rows_vr_;
  jac_.dfdaux = rows_aux_;
  jac_.dfdbev = rows_bev_;
  jac_.dfdcur = rows_cur_;
  fill_jacobian(0.0);
}

void xblock_call::fill_jacobian(double v) {
  for (auto& member : cells_)
    for (auto& row : member)
      for (double& c : row) c = v;
}

void xblock_call::call() {
  // Here vr and vr_new are separate vectors, so a test can give the present values and those from
  // a derivative pass independently. The chain below reads f after the evaluate pass, fg after
  // matrix_ddt and fh after matrix_alg.
  model_(i_xbeu, iparm.data(), nullptr, rparm.data(), igparm.data(), vr.data(), vr_new.data(),
         gvr.data(), aux.data(), aux_new.data(), bev.data(), cur.data(), f.data(), fg.data(),
         fh.data(), &jac_, &flags, dp, &math_cnst);
}

void xblock_call::one_time() {
  flags.one_time_parms = T;
  call();
  flags.one_time_parms = F;
}

void xblock_call::init_guess(double time) {
  flags.time_x = time;
  flags.init_guess = T;
  call();
  flags.init_guess = F;
}

// x_matrix is left at 1 on return, whereas evaluate leaves it at 0. Passes that do not set it,
// such as init_guess and save_history, therefore run in the mode of the last pass that did.
void xblock_call::alg(double time) {
  flags.time_x = time;
  flags.x_matrix = 1;
  flags.matrix_alg = 1;
  flags.function = T;
  flags.jacobian = T;
  call();
  flags.matrix_alg = 0;
  flags.function = F;
  flags.jacobian = F;
}

void xblock_call::evaluate(double time) {
  flags.time_x = time;
  flags.x_matrix = 0;
  flags.evaluate = 1;
  call();
  flags.evaluate = 0;
}

void xblock_call::ddt(double time) {
  flags.time_x = time;
  flags.x_matrix = 1;
  flags.matrix_ddt = 1;
  call();
  flags.matrix_ddt = 0;
}

void xblock_call::save_history(double time, int iter) {
  flags.time_x = time;
  flags.iter_x = iter;
  flags.save_history = T;
  call();
  flags.save_history = F;
}

double xblock_call::nexttime(double time, int iter, double t_end) {
  flags.time_x = time;
  flags.iter_x = iter;
  flags.time_nextbreak_x = t_end;
  flags.nexttime = T;
  call();
  flags.nexttime = F;
  return flags.time_nextbreak_x;
}

// Differentiates the algebraic rows fh through alg, which also switches x_matrix to 1. fh and the
// Jacobian cells end up holding the results at the lower point.
double xblock_call::central_difference(int j, int k, double h) {
  const size_t i = static_cast<size_t>(k);
  const double x = vr[i], step = h * (1.0 + std::fabs(x));
  vr[i] = x + step;
  alg(flags.time_x);
  const double up = fh[static_cast<size_t>(j)];
  vr[i] = x - step;
  alg(flags.time_x);
  const double down = fh[static_cast<size_t>(j)];
  vr[i] = x;
  return (up - down) / (2.0 * step);
}

xblock_chain::xblock_chain() {
  constants_.program_mode = 3;
  lib_.reset(new xbes_class(F, &constants_));
  jac_.resize(static_cast<size_t>(lib_->n));
  for (int t = 0; t < lib_->n; t++) jac_[static_cast<size_t>(t)].initialise(lib_.get(), t);
  fill_dispatch_map(&flags_, 6, lib_->xbe_names, lib_->xbe_names_offs, lib_->n);
  for (auto* v : {&vr_, &vr_new_, &aux_new_, &bev_, &cur_, &f_, &fg_, &fh_}) v->assign(64, 0.0);
}

xblock_chain::~xblock_chain() = default;

int xblock_chain::var(const std::string& name) {
  auto it = std::find(names_.begin(), names_.end(), name);
  if (it != names_.end()) return static_cast<int>(it - names_.begin());
  names_.push_back(name);
  driven_.emplace_back();
  return static_cast<int>(names_.size()) - 1;
}

void xblock_chain::drive(const std::string& name, std::function<double(double)> g) {
  driven_[static_cast<size_t>(var(name))] = std::move(g);
}

int xblock_chain::add(const std::string& name, const std::vector<std::string>& vars) {
  std::unique_ptr<instance> b(new instance);
  b->t = -1;
  for (int t = 0; t < lib_->n; t++) {
    const int* o = lib_->xbe_names_offs;
    if (name == std::string(lib_->xbe_names + o[t], static_cast<size_t>(o[t + 1] - o[t]))) b->t = t;
  }
  EXPECT_GE(b->t, 0) << "no template " << name;
  const int t = std::max(b->t, 0);
  EXPECT_EQ(static_cast<int>(vars.size()), lib_->n_vr[t]) << name;
  for (const std::string& v : vars) b->vars.push_back(var(v));
  b->iparm.assign(lib_->iprm_val + lib_->iprm_val_start[t],
                  lib_->iprm_val + lib_->iprm_val_start[t] + lib_->n_iprm[t]);
  b->rparm.assign(lib_->rprm_val + lib_->rprm_val_start[t],
                  lib_->rprm_val + lib_->rprm_val_start[t] + lib_->n_rprm[t]);
  b->igparm.assign(lib_->ig_val + lib_->ig_val_start[t],
                   lib_->ig_val + lib_->ig_val_start[t] + lib_->n_ig[t]);
  // gvr lives in the instance and so survives from one call to the next, unlike the shared scratch
  // vectors. It has at least one slot, so its pointer is valid for templates without any.
  b->gvr.assign(static_cast<size_t>(std::max(lib_->n_gvr[t], 1)), 0.0);
  b->aux.assign(static_cast<size_t>(lib_->n_aux[t]), 0.0);
  b->aux_base = 0;
  b->t_break = 0.0;
  blocks_.push_back(std::move(b));
  return static_cast<int>(blocks_.size()) - 1;
}

double xblock_chain::value(const std::string& name) const {
  auto it = std::find(names_.begin(), names_.end(), name);
  EXPECT_NE(it, names_.end()) << name;
  return it == names_.end() ? 0.0 : x_[static_cast<size_t>(it - names_.begin())];
}

double xblock_chain::aux_value(int i, int k) const {
  return x_[static_cast<size_t>(blocks_[static_cast<size_t>(i)]->aux_base + k)];
}

void xblock_chain::gather(const instance& b) {
  // Loads the main variables only; call fetches the auxiliary ones itself.
  for (int k = 0; k < lib_->n_vr[b.t]; k++) vr_[static_cast<size_t>(k)] = x_[b.vars[k]];
  // The values the last derivative pass produced, for the state ties.
  if (x_new_.size() != x_.size()) return;
  // x_new_ is empty until the first derivative pass of matrix mode and stays empty in serial mode,
  // hence the size test above. During Newton it stays fixed while x_ moves.
  for (int k = 0; k < lib_->n_vr[b.t]; k++) vr_new_[static_cast<size_t>(k)] = x_new_[b.vars[k]];
  for (size_t k = 0; k < b.aux.size(); k++)
    aux_new_[k] = x_new_[static_cast<size_t>(b.aux_base) + k];
}

void xblock_chain::call(instance& b, int i_xbeu) {
  // Relies on gather having loaded vr_ for this block, since otherwise the vector still holds the
  // previous block's variables. The one-time pass in start does without it.
  for (size_t k = 0; k < b.aux.size(); k++) b.aux[k] = x_[static_cast<size_t>(b.aux_base) + k];
  get_xbe(b.t, i_xbeu, b.iparm.data(), nullptr, b.rparm.data(), b.igparm.data(), vr_.data(),
          vr_new_.data(), b.gvr.data(), b.aux.data(), aux_new_.data(), bev_.data(), cur_.data(),
          f_.data(), fg_.data(), fh_.data(), &jac_[static_cast<size_t>(b.t)], &flags_, dp,
          &math_cnst_);
}

// Copies the block's variables (or only its outputs) and its auxiliary
// variables back into the x solution.
void xblock_chain::scatter_back(const instance& b, bool outputs_only) {
  // The first nipvr main variables are inputs. With nipvr 2 and n_vr 3, an outputs-only copy
  // writes just k = 2 and leaves the variables that feed the block alone.
  for (int k = outputs_only ? lib_->nipvr[b.t] : 0; k < lib_->n_vr[b.t]; k++)
    x_[b.vars[k]] = vr_[static_cast<size_t>(k)];
  for (size_t k = 0; k < b.aux.size(); k++) x_[static_cast<size_t>(b.aux_base) + k] = b.aux[k];
}

void xblock_chain::set_driven() {
  for (size_t v = 0; v < names_.size(); v++)
    if (driven_[v]) x_[v] = driven_[v](flags_.time_x);
}

void xblock_chain::start(double t_start, double t_end, bool matrix) {
  t_end_ = t_end;
  size_t n = names_.size();
  for (auto& b : blocks_) {
    b->aux_base = static_cast<int>(n);
    n += b->aux.size();
  }
  x_.assign(n, 0.0);
  x_new_.clear();
  flags_.x_matrix = matrix ? 1 : 0;
  flags_.t_start = t_start;
  flags_.t_end = t_end;
  flags_.time_x = t_start;
  // run increments this before each step, so the passes made within start see -1 and the first
  // step has number 0.
  flags_.iter_x = -1;
  first_step_ = true;
  flags_.one_time_parms = T;
  for (size_t i = 0; i < blocks_.size(); i++) call(*blocks_[i], static_cast<int>(i));
  flags_.one_time_parms = F;
  set_driven();
  // Integrating blocks first; then, in matrix mode, every other block in
  // instance order, in serial mode the blocks without inputs and after them
  // every block in evaluation order.
  flags_.init_guess = T;
  std::vector<size_t> order;
  for (size_t i = 0; i < blocks_.size(); i++)
    if (lib_->integrate[blocks_[i]->t] == 1) order.push_back(i);
  for (size_t i = 0; i < blocks_.size(); i++)
    if (lib_->integrate[blocks_[i]->t] != 1 && (matrix || lib_->flag_no_in[blocks_[i]->t] == 1))
      order.push_back(i);
  // Nothing is sorted: evaluation order is the order of the add calls, so in serial mode a block
  // should be added after the blocks that feed it.
  if (!matrix)
    for (size_t i = 0; i < blocks_.size(); i++) order.push_back(i);
  for (size_t i : order) {
    instance& b = *blocks_[i];
    gather(b);
    call(b, static_cast<int>(i));
    scatter_back(b, !matrix);
    // Repeated after each block, because a full write-back in matrix mode includes the inputs and
    // could replace a driven value before the next block reads it.
    set_driven();
  }
  flags_.init_guess = F;
  accept();
}

void xblock_chain::serial_step(double h) {
  // Derivative pass: the integrating blocks' states advance by h f.
  flags_.evaluate = 1;
  for (size_t i = 0; i < blocks_.size(); i++) {
    instance& b = *blocks_[i];
    if (lib_->integrate[b.t] != 1) continue;
    gather(b);
    call(b, static_cast<int>(i));
    // One call has filled f_ before this loop, so the states of one block advance together from
    // the same point. An Euler step from 0.5 with f = 2 and h = 0.01 gives 0.52.
    for (int j = 0; j < lib_->n_func[b.t]; j++) {
      const int g = lib_->func_base[b.t] + j;
      const int number = lib_->ddt_varnumber[g];
      if (lib_->ddt_varflag[g] == IGL_XAUX)
        x_[static_cast<size_t>(b.aux_base + number)] += h * f_[static_cast<size_t>(j)];
      else
        x_[b.vars[number]] += h * f_[static_cast<size_t>(j)];
    }
  }
  // Time moves only after the derivatives have been taken at the start of the step; the passes
  // below then compute outputs at its end.
  flags_.time_x += h;
  set_driven();
  // Evaluation passes: delay blocks, blocks without inputs, then the
  // evaluated blocks in evaluation order; each leaves its outputs in the
  // x solution for the blocks after it.
  auto pass = [this](bool (*wanted)(const xbes_class&, int)) {
    for (size_t i = 0; i < blocks_.size(); i++) {
      instance& b = *blocks_[i];
      if (!wanted(*lib_, b.t)) continue;
      gather(b);
      call(b, static_cast<int>(i));
      scatter_back(b, true);
    }
  };
  pass([](const xbes_class& l, int t) { return l.delay[t] == 1; });
  pass([](const xbes_class& l, int t) { return l.evaluate[t] == 1 && l.flag_no_in[t] == 1; });
  // This condition also covers the blocks of the pass before it, so an evaluated block without
  // inputs is called twice at the same time point.
  pass([](const xbes_class& l, int t) { return l.evaluate[t] == 1; });
  flags_.evaluate = 0;
}

bool xblock_chain::matrix_step(double h) {
  // Derivative pass on the blocks with g functions: vr holds what the
  // solver left in it.
  flags_.matrix_ddt = 1;
  for (size_t i = 0; i < blocks_.size(); i++) {
    instance& b = *blocks_[i];
    if (lib_->n_funcg[b.t] == 0) continue;
    gather(b);
    call(b, static_cast<int>(i));
    for (int j = 0; j < lib_->n_funcg[b.t]; j++) {
      const int g = lib_->funcg_base[b.t] + j;
      const int number = lib_->ddtg_varnumber[g];
      if (lib_->ddtg_varflag[g] == IGL_XAUX)
        x_[static_cast<size_t>(b.aux_base + number)] += h * fg_[static_cast<size_t>(j)];
      else
        x_[b.vars[number]] += h * fg_[static_cast<size_t>(j)];
    }
  }
  flags_.matrix_ddt = 0;
  // Taken once the states have been advanced and before Newton changes x_, so rows that tie a
  // state to its new value have a fixed target throughout the iterations.
  x_new_ = x_;
  flags_.time_x += h;
  // Newton on the h rows (and the rows of the driven variables).
  const size_t n = x_.size();
  // The counter is a member and can be read after a step. It holds the iteration that converged,
  // or 51 when all 50 were used up without success.
  for (newton_iterations = 1; newton_iterations <= 50; newton_iterations++) {
    std::vector<std::vector<double>> a(n, std::vector<double>(n, 0.0));
    std::vector<double> r(n, 0.0);
    size_t row = 0;
    flags_.matrix_alg = 1;
    flags_.function = T;
    for (size_t i = 0; i < blocks_.size(); i++) {
      instance& b = *blocks_[i];
      const bool fresh = first_step_ || lib_->jac_constant[b.t] != 1;
      flags_.jacobian = fresh ? T : F;
      gather(b);
      call(b, static_cast<int>(i));
      const xbes1_class& jac = jac_[static_cast<size_t>(b.t)];
      for (int j = 0; j < lib_->n_funch[b.t]; j++, row++) {
        for (int m = lib_->fhvar_offs[b.t][j]; m < lib_->fhvar_offs[b.t][j + 1]; m++) {
          // The offsets give each h row its slice of the template's variable records, and
          // fhvar_base shifts that slice into the library-wide list.
          const int rec = lib_->fhvar_base[b.t] + m;
          const int kind = lib_->var_flag[rec], number = lib_->var_number[rec];
          EXPECT_TRUE(kind == IGL_XVR || kind == IGL_XAUX) << "kind code " << kind;
          if (kind == IGL_XAUX)
            a[row][static_cast<size_t>(b.aux_base + number)] = jac.dfdaux[j][number];
          else
            a[row][static_cast<size_t>(b.vars[number])] = jac.dfdvr[j][number];
        }
        r[row] = fh_[static_cast<size_t>(j)];
      }
    }
    flags_.matrix_alg = 0;
    flags_.function = F;
    flags_.jacobian = F;
    for (size_t v = 0; v < names_.size(); v++) {
      if (!driven_[v]) continue;
      a[row][v] = 1.0;
      r[row] = x_[v] - driven_[v](flags_.time_x);
      row++;
    }
    EXPECT_EQ(row, n) << "rows and unknowns differ";
    if (row != n || !solve_dense(a, r)) return false;
    double step = 0.0;
    for (size_t v = 0; v < n; v++) {
      x_[v] -= r[v];
      step = std::max(step, std::fabs(r[v]) / (1.0 + std::fabs(x_[v])));
    }
    if (step < 1e-13) return true;
  }
  return false;
}

// The passes after a step: history, then the next breaks of the blocks that
// limit the step.
void xblock_chain::accept() {
  // x_ is not written back in either of these passes, so recording history and asking for breaks
  // leave the solution as the step produced it.
  flags_.save_history = T;
  for (size_t i = 0; i < blocks_.size(); i++) {
    instance& b = *blocks_[i];
    if (lib_->save_history[b.t] != 1) continue;
    gather(b);
    call(b, static_cast<int>(i));
  }
  flags_.save_history = F;
  flags_.nexttime = T;
  for (size_t i = 0; i < blocks_.size(); i++) {
    instance& b = *blocks_[i];
    if (lib_->limit_tstep[b.t] != 1) continue;
    flags_.time_nextbreak_x = t_end_;
    gather(b);
    call(b, static_cast<int>(i));
    b.t_break = flags_.time_nextbreak_x;
    breaks.push_back(b.t_break);
  }
  flags_.nexttime = F;
  times.push_back(flags_.time_x);
}

void xblock_chain::run(double t_stop, double h, const std::function<void()>& on_point) {
  t_stop = std::min(t_stop, t_end_);
  while (flags_.time_x < t_stop - 1e-15) {
    const double now = flags_.time_x;
    double next = std::min(now + h, t_stop);
    for (auto& b : blocks_)
      if (lib_->limit_tstep[b->t] == 1 && b->t_break > now + 1e-15)
        next = std::min(next, b->t_break);
    // Unlike block_chain::run, this leaves time_x alone: both step methods need the old time for
    // their derivative pass and advance it themselves.
    flags_.iter_x++;
    if (flags_.x_matrix != 0) {
      const bool converged = matrix_step(next - now);
      EXPECT_TRUE(converged) << "no convergence at t = " << next;
      if (!converged) return;
      first_step_ = false;
    } else {
      serial_step(next - now);
    }
    accept();
    if (on_point) on_point();
  }
}
