// Parameter sweeps: reading the vary_parm and vary_parm_sync statements,
// the checks once the section has been read, and the application of one
// sweep point to the circuit.
#include <climits>
#include <iostream>
#include <ostream>
#include <string>

#include "enum1.h"
#include "gprm_class.h"
#include "halt.h"
#include "numbers.h"
#include "param_writer.h"
#include "solve_class.h"
#include "solve_lookup.h"
#include "vectors.h"
#include "words.h"

using namespace solve_lookup;

namespace {

// Unlike a clamping conversion, this requires an index that is already 0 or more; -1 would wrap to
// a huge value.
size_t sz(int i) {
  return static_cast<size_t>(i);
}

// Most points of all vary_parm statements together: the warm-start tables
// hold one entry per point.
const long long m_sweep_points = 10000000;

// Tests one fixed position, since sweep statements are read by word position rather than by
// searching the line.
bool word_is(const solve_class& s, int j, const char* w) {
  return find_word_2a(s.stmt_chr.data(), s.stmt_offs.data(), s.stmt_n, w, j) == 1;
}

double number(const solve_class& s, int j) {
  return chr_to_double_3(s.stmt_chr.data(), s.stmt_offs.data(), s.stmt_n, j);
}

// One sweep statement's columns, the same for both tables.
struct sweep_row {
  // The members are references, so writing through a row changes the solve_class columns
  // themselves. A row must not outlive the object it was built from.
  std::vector<int>& kind;
  std::vector<int>& i_elu;
  std::vector<int>& i_prm;
  std::vector<int>& type;
  std::vector<double>& from;
  std::vector<double>& to;
  std::vector<std::vector<double>>& table;
  std::vector<int>& n_points;
};

// Value of point idx of a statement; types other than 1 to 3 (and 4 with
// auto_ok) halt with the caller's lines.
double point_value(int type, double from, double to, int n, const std::vector<double>& table,
                   int idx, bool auto_ok, double p_auto, const std::string& head,
                   const char* line2) {
  double v = 0.0;
  switch (type) {
    case 1:
      interp_linear(from, to, idx, n, v);
      return v;
    case 2:
      interp_log(from, to, idx, n, v);
      return v;
    case 3:
      // The index is not checked here: it must lie below the statement's n_points, which
      // read_vary_parm sets to the length of the table.
      return table[sz(idx)];
    case 4:
      // An automatic sweep has no index to compute from, so the current value is handed in by the
      // caller.
      if (auto_ok) return p_auto;
      break;
    default:
      break;
  }
  // Does not return, which is why no value follows the switch.
  halt_lines({head + std::to_string(type), line2, "  Halting..."});
}

// Puts a line holding one space into each open output file, to part the curves of a sweep. Both
// bounds are tested, so n_out may exceed the number of streams.
void separator(solve_class& s) {
  for (int b = 0; b < s.n_out && sz(b) < s.out_stream.size(); ++b)
    if (s.out_stream[sz(b)].is_open()) s.out_stream[sz(b)] << " " << '\n';
}

}  // namespace

// Reads either statement into the next row of its table. The forms are from/to with linear or log,
// a table, and auto; only auto is closed to vary_parm_sync. Any error halts, so a half-filled row
// is never used.
void solve_class::read_vary_parm(circuit_file* cf, int line, const solve_circuit& c, bool sync) {
  const std::string name = sync ? "vary_parm_sync" : "vary_parm";
  cf->line_used[line] = 1;
  read_statement(cf, line);
  // These flags are already set, because set_values_1 takes the solve_type before it reads any
  // statement.
  if (trns == 1 || ssw == 1)
    halt_lines({"solve_class: " + name + " is not allowed in", "   trns or ssw. Halting..."});
  if (sync && startup == 1)
    halt_lines({"solve_class: " + name + " is not allowed in", "   startup. Halting..."});

  // Picks the columns once, so that the parsing below is the same for both tables. The auto form
  // has columns only in the varprm table and writes to those directly.
  sweep_row r =
      sync ? sweep_row{varprmsync_kind, varprmsync_i_elu, varprmsync_i_prm, varprmsync_type,
                       varprmsync_from, varprmsync_to,    varprmsync_table, varprmsync_n_points}
           : sweep_row{varprm_kind, varprm_i_elu, varprm_i_prm, varprm_type,
                       varprm_from, varprm_to,    varprm_table, varprm_n_points};
  // The old count is the row to fill. The counting pass has sized the table for it, and
  // size_statement_tables has set the count back to 0.
  const size_t s = sz(sync ? n_vary_parm_sync++ : n_vary_parm++);

  // The swept parameter.
  const std::string ref = stmt_word(*this, 1);
  std::string prm, inst;
  if (!split_of(ref, prm, inst))
    halt_lines({"solve_class: keyword _of_ not found in", "   " + name + " statement.",
                "   Check this string: " + ref, "   Halting..."});
  // The instance name glbl is reserved for global parameters and is tested before the circuit's
  // instances are searched.
  if (inst == "glbl") {
    const int g = global_real(c.gprm, prm);
    if (g < 0)
      halt_lines({"solve_class: trying to vary a global parameter", "   which does not exist?",
                  "   Check this string: " + ref, "   Halting..."});
    if (c.gprm->rprm_l_expr == 1)
      c.gprm->expr_3(g,
                     "solve_class: trying to vary a global parameter\n   which depends on others?");
    r.kind[s] = IGL_GLBLRPARM;
    // i_elu keeps its cleared 0, since apply does not use it for a global parameter.
    r.i_prm[s] = g;
  } else {
    // The false leaves x instances out of the search, so naming one is reported as an unidentified
    // parameter.
    const target t = find_target(c, inst, false);
    // With no instance found, find_param is not called. An unknown instance and an unknown
    // parameter thus end in the same message.
    const int p = t.kind == 0 ? -1 : find_param(c, t.kind, t.i_elu, prm, false);
    if (p < 0)
      halt_lines({"solve_class: parameter not identified in", "   " + name + " statement.",
                  "   Check this string: " + ref, "   Halting..."});
    r.kind[s] = real_code(t.kind);
    r.i_elu[s] = t.i_elu;
    r.i_prm[s] = p;
  }

  const std::string tail = "   " + name + " statement. Halting..";
  // The positions are fixed: from and its value are words 2 and 3, to and its value 4 and 5, type
  // 6 and 7, and the number of points or the step 8 and 9.
  if (word_is(*this, 2, "from")) {
    r.from[s] = number(*this, 3);
    if (!word_is(*this, 4, "to")) halt_lines({"solve_class: <to> not found in", tail});
    r.to[s] = number(*this, 5);
    if (!word_is(*this, 6, "type")) halt_lines({"solve_class: <type> not found in", tail});
    if (word_is(*this, 7, "linear")) {
      r.type[s] = 1;
    } else if (word_is(*this, 7, "log")) {
      r.type[s] = 2;
    } else {
      halt_lines({"solve_class: type must be linear or log in", tail});
    }
    const std::string few_1 = "solve_class: n_points cannot be < 2";
    const std::string few_2 = "   in " + name + " statement. Halting..";
    if (word_is(*this, 8, "n_points")) {
      int n = 0;
      chr_to_int_2(stmt_chr.data(), stmt_offs.data(), stmt_n, 9, n);
      // The count includes both ends, so anything below 2 leaves no interval to divide.
      if (n < 2) halt_lines({few_1, few_2});
      r.n_points[s] = n;
    } else if (r.type[s] == 2) {
      // A log sweep must state n_points; div gives a constant step and is accepted only for
      // linear.
      halt_lines({"solve_class: <n_points> not found in", tail});
    } else if (word_is(*this, 8, "div")) {
      // A zero step, or one that leaves fewer than two points, would sweep
      // nothing (or divide by zero); the count must also stay an int.
      const double step = number(*this, 9);
      // The 0.5 rounds the number of steps to the nearest whole one. From 0 to 1 with div 0.1, q
      // is about 10.5, giving 10 steps and 11 points. A falling sweep needs a negative step to
      // make q positive.
      const double q = step == 0.0 ? 0.0 : (r.to[s] - r.from[s]) / step + 0.5;
      // Written as a negated comparison so that a NaN halts as well; q < 1.0 would let it through.
      if (!(q >= 1.0)) halt_lines({few_1, few_2});
      // Must precede the cast below, because converting a double beyond the range of int is
      // undefined.
      if (q >= static_cast<double>(m_sweep_points))
        halt_lines({"solve_class: too many points in", tail});
      r.n_points[s] = static_cast<int>(q) + 1;
    } else {
      halt_lines({"solve_class: <n_points> or <div> not found in", tail});
    }
    return;
  }
  if (!word_is(*this, 2, "type"))
    halt_lines({"solve_class: syntax problem in", "   " + name + " statement.",
                "   Check this string: " + stmt_word(*this, 2), "   Halting..."});
  if (word_is(*this, 3, "table")) {
    r.type[s] = 3;
    // Words 0 to 3 are the keyword, the parameter, type and table, so values begin at word 4. A
    // line of 7 words gives 3 points, and a single value is accepted.
    if (stmt_n <= 4)
      halt_lines({"solve_class: check number of table points", "   in " + name + " statement.",
                  "   Halting..."});
    r.n_points[s] = stmt_n - 4;
    r.table[s].assign(sz(stmt_n - 4), 0.0);
    for (int j = 4; j < stmt_n; ++j) r.table[s][sz(j - 4)] = number(*this, j);
    return;
  }
  // Only auto is left at this place, and a synchronous sweep cannot use it.
  if (sync) halt_lines({"solve_class: vary_parm_sync: type can be", "   table only. Halting..."});
  if (!word_is(*this, 3, "auto"))
    halt_lines({"solve_class: type can only be table or auto", "   in vary_parm statement.",
                "   Check this string: " + stmt_word(*this, 3), "   Halting..."});

  r.type[s] = 4;
  // The number of points is not known in advance. The 0 is passed on to n_vary_parm_points by
  // sweep_rules.
  r.n_points[s] = 0;
  if (++n_vary_parm_auto > 1)
    halt_lines({"solve_class: only one vary_parm (auto)",
                "   statement is allowed in a solve section.", "   Halting..."});
  if (dc != 1)
    halt_lines({"solve_class: vary_parm (auto) is allowed", "   only in a DC solve section.",
                "   Halting..."});
  // These three have defaults and may be omitted; the five keywords checked at the end may not.
  varprm_factor_red[s] = 0.8;
  varprm_factor_inc[s] = 1.1;
  varprm_itmax_sweep[s] = 500;
  const char* head = "solve_class: vary_parm (auto) statement:";
  // Four leading words and at least one keyword with its value make 6.
  if (stmt_n < 6) halt_lines({head, "  step_min not sepcified? Halting..."});
  struct key {
    const char* word;
    double* value;
    int given;
  };
  // The order matters: the check after the loop covers the first five entries as the required
  // ones. The pointers lead into the columns of this row and stay valid because no column is
  // resized here.
  key keys[] = {{"step_min", &varprm_step_min[s], 0},
                {"step_max", &varprm_step_max[s], 0},
                {"step", &varprm_step[s], 0},
                {"p_begin", &varprm_from[s], 0},
                {"p_end", &varprm_to[s], 0},
                {"factor_red", &varprm_factor_red[s], 0},
                {"factor_inc", &varprm_factor_inc[s], 0}};
  // Keywords and values alternate from word 4, and the bound makes sure that word j + 1 exists.
  for (int j = 4; j + 1 < stmt_n; j += 2) {
    const std::string w = stmt_word(*this, j);
    bool known = false;
    for (key& k : keys) {
      if (w != k.word) continue;
      *k.value = number(*this, j + 1);
      k.given = 1;
      known = true;
    }
    // Kept out of the key table because its value is an int, while the table points to doubles.
    if (w == "itmax_sweep") {
      chr_to_int_2(stmt_chr.data(), stmt_offs.data(), stmt_n, j + 1, varprm_itmax_sweep[s]);
      known = true;
    }
    if (!known)
      halt_lines({"solve_class: unknown keyword in", "   in vary_parm (auto) statement.",
                  "   Check this string: " + w, "   Halting..."});
  }
  for (int k = 0; k < 5; ++k)
    if (keys[k].given == 0)
      halt_lines({head, std::string("  ") + keys[k].word + " not sepcified? Halting..."});
}

// Derives the number of points once all statements are known. The vary_parm statements multiply,
// while the synchronous ones advance together and must agree in length.
void solve_class::sweep_rules(const circuit_facts& facts) {
  (void)facts;  // x elements: the section rules reject any sweep
  if (n_vary_parm == 0) {
    n_vary_parm_points = 1;
  } else if (n_vary_parm == 1) {
    if (flag_solution == 1)
      halt_lines({"solve_class::set_values: cannot write solution",
                  "   in a vary_parm solve block.", "   Halting ..."});
    // For an automatic sweep this is 0. A single statement needs no start tables, so they stay
    // empty.
    n_vary_parm_points = varprm_n_points[0];
  } else {
    if (n_vary_parm_auto > 0)
      halt_lines({"solve_class: vary_parm (auto):", "   Cannot have any other vary_parm",
                  "   statement with auto sweep.", "   Halting ..."});
    if (flag_solution == 1)
      halt_lines({"solve_class::set_values: cannot write solution",
                  "   in a vary_parm solve block.", "   Halting ..."});
    // Checked after each factor, so total is at most 10000000 before the next product. Times the
    // largest int, that still fits in a long long.
    long long total = 1;
    for (int s = 0; s < n_vary_parm; ++s) {
      total *= varprm_n_points[sz(s)];
      if (total > m_sweep_points)
        halt_lines({"solve_class: the vary_parm statements give more than " +
                        std::to_string(m_sweep_points) + " points.",
                    "   Halting ..."});
    }
    // The limit above guarantees that the product fits in an int.
    n_vary_parm_points = static_cast<int>(total);
    varprm_start.assign(sz(n_vary_parm_points), -1);
    varprm_slot.assign(sz(n_vary_parm_points), -1);
    varprm_save.assign(sz(n_vary_parm_points), 0);
    std::vector<int> children(sz(n_vary_parm_points), 0);
    ijk_init_vec(n_vary_parm, varprm_n_points.data(), varprm_start.data(), varprm_slot.data(),
                 n_vary_parm_slots, children.data());
    // Only whether a point has children is kept, not how many: a count of 3 and a count of 1 both
    // give 1.
    for (int j = 0; j < n_vary_parm_points; ++j) varprm_save[sz(j)] = children[sz(j)] > 0 ? 1 : 0;
  }
  // Statements of 5 points each give 5 synchronous points, not 25, because one index serves them
  // all.
  n_sync_points = n_vary_parm_sync > 0 ? varprmsync_n_points[0] : 1;
  if (n_vary_parm_sync > 0) {
    for (int s = 1; s < n_vary_parm_sync; ++s)
      if (varprmsync_n_points[sz(s)] != varprmsync_n_points[0])
        halt_lines({"solve_class::set_values: vary_parm_sync:", "   n_points must be identical for",
                    "   all vary_parm_sync statements.", "   Halting ..."});
    if (flag_solution == 1)
      halt_lines({"solve_class::set_values: cannot write solution",
                  "   in a vary_parm_sync solve block.", "   Halting ..."});
  }
}

namespace {

// Point indices of point i, one per statement (last fastest); all 0 with an
// automatic sweep.
std::vector<int> split_point(const solve_class& s, int i) {
  std::vector<int> ijk(sz(s.n_vary_parm), 0);
  // With 2 and 3 points, point 4 becomes indices 1 and 1, since 4 = 1 * 3 + 1.
  if (s.n_vary_parm_auto == 0 && s.n_vary_parm > 0)
    indx_to_ijk(s.n_vary_parm, s.varprm_n_points.data(), i, ijk.data());
  return ijk;
}

double sweep_value(const solve_class& s, int k, int idx) {
  return point_value(
      s.varprm_type[sz(k)], s.varprm_from[sz(k)], s.varprm_to[sz(k)], s.varprm_n_points[sz(k)],
      s.varprm_table[sz(k)], idx, true, s.p_auto,
      "vary_parm: varprm_type[i]=", "  Check vary_parm statement in the circuit file.");
}

// The caller passes the first line of the message, so a halt shows which step failed. Type 4 is
// refused, so the 0.0 given for the automatic value is never returned.
double sync_value(const solve_class& s, int k, int idx, const char* head) {
  return point_value(s.varprmsync_type[sz(k)], s.varprmsync_from[sz(k)], s.varprmsync_to[sz(k)],
                     s.varprmsync_n_points[sz(k)], s.varprmsync_table[sz(k)], idx, false, 0.0, head,
                     "  Check vary_parm_sync statement in the circuit file.");
}

// A value of an element parameter or of a global parameter.
void apply(const solve_circuit& c, int kind, int i_elu, int i_prm, double v) {
  // The kind stored by read_vary_parm decides the path; for a global parameter i_elu has no
  // meaning.
  if (kind == IGL_GLBLRPARM) {
    param_writer::write_global(c, i_prm, v);
  } else {
    param_writer::write_by_code(c, kind, i_elu, i_prm, v);
  }
}

}  // namespace

// Puts the swept global values into gprm and evaluates the expressions, without writing to the
// circuit. It tracks progress in varprm_i_prev_glbl, apart from the indices vary_parm uses.
void solve_class::vary_parm_expr_eval(int i, gprm_class* gprm) {
  const std::vector<int> ijk = split_point(*this, i);
  for (int k = 0; k < n_vary_parm; ++k) {
    // An unchanged index means an unchanged value. An automatic sweep stays at index 0 while
    // p_auto moves, so it must not be skipped.
    if (n_vary_parm_auto == 0 && ijk[sz(k)] == varprm_i_prev_glbl[sz(k)]) continue;
    const double v = sweep_value(*this, k, ijk[sz(k)]);
    if (varprm_kind[sz(k)] == IGL_GLBLRPARM) gprm->r_val_cur[sz(varprm_i_prm[sz(k)])] = v;
    varprm_i_prev_glbl[sz(k)] = ijk[sz(k)];
  }
  // Evaluated once, after all swept globals are set, so that no expression sees a mixture of old
  // and new points.
  gprm->expr_1();
}

// Moves the circuit to point i, rewriting only the parameters whose index changed since the last
// call. The expressions are evaluated first, then the parameters are written, and the derived
// values come last.
void solve_class::vary_parm(int i, const solve_circuit& c) {
  if (c.gprm != nullptr && c.gprm->rprm_l_expr == 1) {
    // Starts the expression pass from the indices last applied to the circuit. That pass advances
    // only this copy, so the loop below still sees the change and writes the value.
    varprm_i_prev_glbl = varprm_i_prev;
    vary_parm_expr_eval(i, c.gprm);
  }
  const std::vector<int> ijk = split_point(*this, i);
  // The last statement runs fastest, so its index returning to 0 starts a new curve. With 2 and 3
  // points, this happens at point 3; point 0 has nothing before it to part from.
  if (n_vary_parm_auto == 0 && i != 0 && n_vary_parm > 0 && ijk[sz(n_vary_parm - 1)] == 0)
    separator(*this);
  if (ac == 1 && i_freq == -1 && i != 0 && n_freq_list > 1) separator(*this);

  param_writer::clear_marks(c);
  for (int k = 0; k < n_vary_parm; ++k) {
    if (n_vary_parm_auto == 0 && ijk[sz(k)] == varprm_i_prev[sz(k)]) continue;
    const double v = sweep_value(*this, k, ijk[sz(k)]);
    varprm_value[sz(k)] = v;
    apply(c, varprm_kind[sz(k)], varprm_i_elu[sz(k)], varprm_i_prm[sz(k)], v);
    // Recorded only after the write, so the next call compares with what the circuit really holds.
    varprm_i_prev[sz(k)] = ijk[sz(k)];
  }
  // Waits until all parameters of the point are written, since a derived value may depend on more
  // than one.
  param_writer::recompute_derived(c);
}

// Sets each global parameter to its value at point k and evaluates the expressions again after
// each statement. No earlier index is kept, because k moves all statements at once.
void solve_class::vary_parmsync_expr_eval(int k, gprm_class* gprm) {
  if (n_sync_points == 1) return;
  for (int s = 0; s < n_vary_parm_sync; ++s) {
    const double v = sync_value(*this, s, k, "vary_parmsync_expr_eval: varprmsync_type[i]=");
    if (varprmsync_kind[sz(s)] == IGL_GLBLRPARM) gprm->r_val_cur[sz(varprmsync_i_prm[sz(s)])] = v;
    gprm->expr_1();
  }
}

// Applies point k of each synchronous statement, in the same order as vary_parm: expressions,
// marks, writes, derived values. Nothing is skipped as unchanged.
void solve_class::vary_parmsync(int k, const solve_circuit& c) {
  if (n_sync_points == 1) return;
  if (c.gprm != nullptr && c.gprm->rprm_l_expr == 1) vary_parmsync_expr_eval(k, c.gprm);
  param_writer::clear_marks(c);
  // Every kind reaches the circuit, as in vary_parm: a sweep whose value
  // went nowhere would write unchanged results for every point.
  for (int s = 0; s < n_vary_parm_sync; ++s) {
    const double v = sync_value(*this, s, k, "vary_parmsync: varprmsync_type[i]=");
    // Keeps the value now in force beside the statement, as varprm_value does for vary_parm.
    varprmsync_value[sz(s)] = v;
    apply(c, varprmsync_kind[sz(s)], varprmsync_i_elu[sz(s)], varprmsync_i_prm[sz(s)], v);
  }
  param_writer::recompute_derived(c);
}
