// Recorded sparse elimination, written once for every value type (real,
// complex) and every system (the stacked system, its AC twin, the x-block
// system): one elimination object per system, each with its own table of
// texts.
//
// An ordering chooses the pivots by the Markowitz rule (structural, or with
// the 0.25 threshold), exchanges rows and columns, creates the fill-in and
// records the elimination; a replay then factors new values over the fixed
// pivot order and fill pattern and solves.
//
// What is recorded is the factors' pattern in pivot order (gauss_record),
// not one entry per arithmetic operation: the replay performs, for every
// entry, the same floating-point operations in the same order as the
// operation lists (pivot-row scaling, row updates, forward and back
// substitution) would, so its results are identical bit for bit, while what
// it holds stays proportional to the factors' entries. The lists' lengths
// are still counted for the traces and the capacity checks.
#ifndef ELIMINATION_H
#define ELIMINATION_H

#include <cmath>
#include <complex>
#include <cstddef>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "entry_units.h"
#include "sparse_matrix.h"

// The texts of one instance of the elimination (routine names and the
// suffix of the trace labels).
struct gauss_texts {
  const char* gauss_1;       // structural ordering, e.g. "gauss_1"
  const char* gauss_1a;      // threshold ordering
  const char* gauss_2;       // replay (its own messages)
  const char* replay_named;  // the replay as the solve driver's first failure line names it
  const char* solve_jac;     // linear-solve driver
  const char* reorder;       // ordering named in the retry line, e.g. "gauss_1a"
  const char* sfx;           // suffix of the labels: "" or "_c"
  const char* pfx;           // prefix of the field names in the labels: "" or "x_"
  const char* count_1;       // threshold counting routine, e.g. "nnz_active_k_1"
  const char* search_1;      // structural search routine, e.g. "markow_1_k"
  const char* search_2;      // threshold search routine, e.g. "markow_2_k"
  const char* size;          // sizing routine, e.g. "size_elimination"
};

extern const gauss_texts gauss_texts_real;
extern const gauss_texts gauss_texts_complex;
extern const gauss_texts gauss_texts_x;

// Shortest run of consecutive columns that a row update takes as a slice.
const int gauss_run_min = 4;

// The recorded elimination: for every row of the work matrix in pivot order,
// its lower entries (columns below the row, ascending), its pivot (mat_pp)
// and its upper entries (columns above the row, ascending), as entry indices
// of the work matrix; and, per lower entry (l, m), the fill-in entries that
// the update of row l by pivot row m creates. All sizes follow the factors.
//
// Beside the pattern, the record keeps what lets a replay run over plain
// arrays: the factors' values in row order (the solve reads them without
// going through the work matrix), each row's system entries (gathered
// straight from the system, nothing copied first), and each row's upper
// entries cut into runs of consecutive columns, which a row update covers
// as contiguous slices (runs shorter than gauss_run_min are taken entry by
// entry: below that the slice costs more than it saves).
template <typename V>
struct gauss_record {
  int n = 0;                      // rows recorded (0: nothing recorded yet)
  int nnz_m = 0;                  // system entries when recorded (entries above are fill-in)
  std::vector<int> l_ptr;         // [n+1] start of each row's lower entries
  std::vector<int> l_col, l_ent;  // column (the step) and entry of each lower entry
  std::vector<V> l_val;           // value of each lower entry (multiplier), as in val_w
  std::vector<int> f_ptr;         // [lower entries + 1] start of each lower entry's fill-in
  std::vector<int> f_pos;  // fill-in: place of its column among the pivot row's upper entries
  std::vector<int> u_ptr;  // [n+1] start of each row's upper entries
  std::vector<int> u_col, u_ent;  // column and entry of each upper entry
  std::vector<V> u_val;           // value of each upper entry, as in val_w, kept in row order
  std::vector<int> r_ptr;         // [n+1] start of each row's runs of upper entries
  std::vector<int> r_beg, r_len;  // first upper entry and length of each run
  std::vector<int> s_ptr;         // [n+1] start of each row's upper entries outside runs
  std::vector<int> s_pos;         // place of each among the upper entries
  std::vector<int> g_ptr;         // [n+1] start of each row's system entries
  std::vector<int> g_col, g_ent;  // column and entry (below nnz_m) of each
  std::vector<int> exch;          // steps whose row was exchanged (mat_rowexch[i] != i)
  std::vector<V> piv;             // [n] pivot of each row, as in val_w
  std::vector<double> pivmag;     // [n] magnitude of each pivot; after a factor, a complex
                                  // pivot that passed its tests by its larger part holds that
                                  // part (a bound below |piv| that passes the same tests)
  std::vector<double> pivterm;    // [n] largest magnitude the pivot's entry held on its way
                                  // (its system value and each update), a bound of the
                                  // largest term summed into it
  std::vector<double> reach;      // [n] complex systems: largest magnitude a term summed into
                                  // any entry of the row held on its way, the upper entries'
                                  // own terms (carried by the multipliers) included
  bool met_trigger = false;  // the last factor met a pivot below refine_trigger_ratio of its terms
  bool met_part_trigger = false;      // it met a complex pivot with a part below refine_part_ratio
                                      // of the largest of that part summed into it
  bool met_reach_trigger = false;     // it met a complex pivot below refine_reach_ratio of
                                      // its row's reach
  bool met_residual_trigger = false;  // its solution's backward error passed
                                      // refine_residual_ratio (check_residual)
  std::vector<unsigned char> row_small;     // [n] bits: the pivot lies below the replay's share
                                            // of an upper entry of its row at its step (1),
                                            // below pivot_row_floor of one (2)
  std::vector<unsigned char> closes_group;  // [n], empty without row groups: the step takes
                                            // the last row of its row group in pivot order
  std::vector<double> colmax;  // [n] scratch: largest magnitude of each column's multipliers
  std::vector<V> work;         // [n] scratch: one row being factored
  // The system values (and zero_piv) the factors above were last computed
  // from, while they stand: a switched circuit between two switchings, or a
  // Newton iteration whose Jacobian did not move, asks for the same factors
  // again, and a replay takes them as they are. Any new ordering drops them.
  std::vector<V> factored_from;
  double factored_zero_piv = 0.0;
  bool factors_current = false;
  // The units of the rows and columns of the system the factors above were
  // computed from (entry_units.h), measured where a pivot of theirs first
  // failed as it stands: the factor and each substitution that follows it
  // read them again, and the vectors are reused by the next factor.
  entry_units units;
  bool units_measured = false;

  // Bytes held by the record.
  std::size_t bytes() const;
  void clear();
  // The parts derived from the pattern and from the values in val (those
  // of the ordering), once l_*, f_*, u_* are in place.
  void derive(const std::vector<V>& val, const std::vector<int>& mat_pp,
              const std::vector<int>& mat_rowexch);
};

// The work vectors of a refinement, held by the elimination and grown to
// the system's rows once: a solve allocates nothing.
template <typename V>
struct refine_scratch {
  std::vector<V> x, before, r, d, d_before;  // [rows] solution, its copy, residual, corrections
  std::vector<double> sum, dsum, floor;      // [rows] the rows' terms, the columns' least sizes
  void fit(std::size_t n) {
    if (x.size() >= n) return;
    for (std::vector<V>* v : {&x, &before, &r, &d, &d_before}) v->resize(n);
    for (std::vector<double>* v : {&sum, &dsum, &floor}) v->resize(n);
  }
};

// The square sparse system an elimination solves (knuth form), read only:
// its owner assembles it and hands it to every call.
template <typename V>
struct gauss_system {
  const sparse_matrix<V>& a;  // the pattern and the values of the present iteration
  const std::vector<V>& rhs;  // right-hand side supplied before a solve
};

// What a replay reports in error.
const int replay_ok = 0;      // factored and solved as asked
const int replay_failed = 1;  // a pivot failed zero_piv (reported on standard output)
const int replay_poor = 2;    // factored, but a pivot lies far below its row and column
                              // maxima: reorder (nothing printed, nothing solved)

// The steps of one linear solve and how each runs.
struct solve_steps {
  int copy_rhs;         // 1: the system's right-hand side into the work vector
  int restore_pattern;  // 1: the system's pattern into the work matrix
  int order_kind;       // 0: keep the order, 1: structural, 2: threshold
  int solve;            // 1: replay after the steps above
  int mode;             // the replay's mode (1 factor, 2 solve, 3 both)
  int retry_mode;       // the replay's mode after a reorder
  int debug_order;      // debug levels of the ordering and of the replay
  int debug_replay;
};

// One elimination: the work matrix with its pattern and factors, the pivot
// order and its record, the work vectors and the solution, for one system
// of value type V.
template <typename V>
class elimination {
 public:
  explicit elimination(const gauss_texts& texts) : t(&texts) {}

  const gauss_texts& texts() const { return *t; }

  // --- settings, copied from the solve section ---
  double zero_piv = 1e-40;     // smallest pivot magnitude a replay accepts
  double gauss_epsln = 1e-40;  // smallest pivot magnitude the threshold ordering accepts

  // --- work matrix (knuth form) ---
  int nrow_w = 0, ncol_w = 0;  // rows and columns (equal)
  int nnz_w = 0;               // entries in use, fill-in included
  int mnz_w = 0;               // entry capacity: the system's times F_MNZ_W to start with
  // The entry arrays hold the entries in use (the system's and the fill-in
  // made so far). The capacities are where the work starts, not limits: a
  // fill-in or an operation list that passes its capacity doubles it, so
  // that a network runs as far as the int index of an entry reaches and
  // memory lasts (see grow_entries).
  std::vector<int> row_w,
      col_w;  // [nnz_w] row and column of each entry (pivot order after ordering)
  std::vector<int> prow_w, pcol_w;  // [nnz_w] next entry of the same row / column
  std::vector<int> srow_w, scol_w;  // [mrow] first entry of each row / column
  std::vector<int> erow_w, ecol_w;  // [mrow] last entry of each row / column
  std::vector<V> val_w;             // [nnz_w] values being eliminated; the factors after a factor
  std::vector<V> rhs_w;             // [mrow] right-hand side, transformed in pivot order
  std::vector<V> x_w;               // [mrow] solution in pivot order
  std::vector<V> sol_w;             // [mrow] solution in the system's column order
  std::vector<int> perm_row, perm_col;          // [mrow] system row / column at each position
  std::vector<int> perm_row_inv, perm_col_inv;  // [mrow] their inverses
  std::vector<int> mat_pp;                      // [mrow] entry of the pivot of each step
  std::vector<int> mat_rowexch;                 // [mrow] row exchanged with each step's row
  // Lengths of the three operation lists of the last ordering (64 bits: the
  // row updates of a large system pass the int range) and their capacities.
  long long n_matttlop1 = 0, n_matttlop2 = 0, n_matttlop3 = 0;
  long long m_matttlop1 = 0;  // list 1 capacity: mnz_w to start with
  long long m_matttlop2 = 0;  // list 2 capacity: M_MATTTLOP2 to start with
  long long m_matttlop3 = 0;  // list 3 capacity: M_MATTTLOP3 to start with
  gauss_record<V> rec;        // the recorded elimination that the replays follow
  // What each system column stands for (a circuit node with its elements, an
  // element's variable, a control variable), set by the system's owner
  // whenever it lays the columns out; empty, a failed pivot is not named.
  std::vector<std::string> col_label;
  // What each system row stands for (an equation: a node's currents, a
  // block's voltage or algebraic row), where the owner labels them; empty,
  // a row left without entries is not named.
  std::vector<std::string> row_label;
  // Sets of system rows whose sum is zero whatever the values: the node
  // rows of a part of the network that no element ties to the reference
  // node (each element's currents sum to zero over its terminals). Per
  // system row the number of its set, -1 for none; set by the owner with
  // the pattern, empty where it knows of none. Such a system is singular:
  // the step that takes a set's last row has an exact pivot of 0, and a
  // replay fails it whatever rounding left there.
  std::vector<int> row_group;
  // The same for sets of system columns whose sum is zero whatever the
  // values (node voltages that can all move together): the step that takes
  // a set's last column has an exact pivot of 0.
  std::vector<int> col_group;
  // Lines that open the first report of a failed pivot or an empty row or
  // column (the owner's diagnosis of why the system is singular, empty for
  // none); shown once, until the owner sets them again.
  std::string failure_lead;
  mutable bool failure_lead_shown = false;
  // The system rows and columns failure_lead speaks for (1: its floating
  // nodes' own, or those of an element whose nodes all float; empty for
  // none): a pivot that fails there is what the lead explains, one that
  // fails elsewhere is another fault, whose own lines stay.
  std::vector<char> lead_rows, lead_cols;
  // Forgets the lead, its places and the groups, before an owner sets them
  // for a new pattern.
  void clear_lead() {
    failure_lead.clear();
    failure_lead_shown = false;
    lead_rows.clear();
    lead_cols.clear();
    row_group.clear();
    col_group.clear();
  }
  int failed_step = -1;  // step of the last pivot a replay reported as failed
  // Per column, the largest bound a line on kept digits has stated (0: none).
  std::vector<double> warned_bound;
  // The point a solve is for, as its lines on digits name it: a format with
  // one %g (or none) and its value, e.g. " at f = %.10g Hz"; set by the
  // analysis before each solve (nothing is formed until a line is written).
  const char* point_format = "";
  double point_value = 0.0;
  int sweep_point = 0;        // a parameter sweep's point (from 1) the format leaves out; 0: none
  refine_scratch<V> scratch;  // the refinement's work vectors
  // A replay whose pivots fail the ordering's rule (replay_poor) solves
  // with its factors where the owner sets keep_poor_replays (it refines
  // every such solve by the elements' residual and reorders where the
  // refined solution keeps fewer than refine_keep_digits): kept_poor tells
  // it so for the last solve, and the element refinement of such a solve
  // leaves its least digits in kept_digits, with no line.
  bool keep_poor_replays = false;
  bool kept_poor = false;
  double kept_digits = 0.0;
  // Where set, the system refinement (refine without element_residual)
  // leaves its least digits in kept_digits with no line and no halt: a
  // solve the owner may yet discard, which judges them itself.
  bool quiet_digits = false;

  // Zeroes the work matrix's counts (the arrays stay).
  void zero_counts();

  // Sizes the work arrays for a system of mrow rows and mnz entries: mnz_w
  // is mnz times f_mnz_w (formed in 64 bits, at most the int range: it is
  // only where the room starts), the list capacities as given. The entry
  // arrays start empty (see fit_entries).
  void size(int mrow, int mnz, int f_mnz_w, long long m_list2, long long m_list3);

  // Makes mnz_w (and m_matttlop1 with it) at least count: doubled, or count
  // where that is more, and never past the int range an entry's index has.
  // False where count lies past that range (nothing changed).
  bool grow_entries(long long count);

  // Grows the row arrays to mrow rows where they hold fewer, the new rows
  // as size leaves them: a system that takes a wider layout on.
  void fit_rows(int mrow);

  // Grows the entry arrays to hold count entries, count at most mnz_w (the
  // callers grow mnz_w first): a large system's capacity times F_MNZ_W is
  // many times what its factors use, so the arrays follow the entries.
  void fit_entries(int count);

  // Ordering of the work matrix, which holds the system's pattern:
  // structural (threshold false) or threshold 0.25 (threshold true, which
  // also eliminates val_w). The right-hand side is left alone: the solve
  // applies the row exchanges itself. Every failure halts.
  void order(const gauss_system<V>& s, bool threshold, int debug);

  // Replay: mode 1 factor, 2 solve, 3 both; error as above.
  void replay(const gauss_system<V>& s, int mode, int debug, int& error);

  // Restores the system's pattern into the work matrix.
  void restore(const gauss_system<V>& s);

  // The linear-solve driver: copy the right-hand side, restore the pattern,
  // order, replay; one reorder with the threshold ordering after a failed
  // replay and a replay in retry_mode, then halt.
  void solve(const gauss_system<V>& s, const solve_steps& q);

  // After a solve (mode 3) of a point that no Newton iteration corrects:
  // where the elimination met a pivot below refine_trigger_ratio of its
  // terms, the residual b - A x from the system's own values corrects the
  // solution with the same factors while the correction shrinks; the digits
  // the last correction leaves are judged: below refine_warn_digits a
  // warning line names the column (once), below refine_halt_digits the run
  // halts. The solution is judged against base + x where the solve is for
  // a step from base (null: against x). Without such a pivot nothing is
  // done.
  void refine(const gauss_system<V>& s, const V* base);
  // The same with the residual of the elements themselves (each one's
  // currents from its own values, as Newton's residual is): what the
  // system's summed entries rounded away is in it, and its last correction
  // measures the digits. element_residual(x, r) gives r = b - A x so.
  void refine(const gauss_system<V>& s, const V* base,
              const std::function<void(const std::vector<V>&, std::vector<V>&)>& element_residual);
  // The digits of each value base + x (x alone without a base) that its
  // error bound, factor times the correction d, leaves (sum: the
  // magnitudes of each row's terms at the x that d corrects): a line per
  // labelled column below refine_warn_digits (once each), a halt naming the
  // worst below refine_halt_digits.
  void judge_digits(const gauss_system<V>& s, const std::vector<V>& x, const V* base,
                    const std::vector<V>& d, const std::vector<double>& sum, double factor);
  // The least of those digits over the columns, with no line.
  double least_digits(const gauss_system<V>& s, const std::vector<V>& x, const V* base,
                      const std::vector<V>& d, const std::vector<double>& sum, double factor);
  // Whether the last factor met a pivot below refine_trigger_ratio.
  bool met_refine_trigger() const { return rec.met_trigger; }
  // Whether it met either trigger, or check_residual found the solution
  // inconsistent: what an element residual refines.
  bool met_any_trigger() const {
    return rec.met_trigger || rec.met_part_trigger || rec.met_reach_trigger ||
           rec.met_residual_trigger;
  }
  // After a solve (mode 3): the componentwise backward error of sol_w
  // from the system's own entries (each row's residual over the sum of its
  // terms' magnitudes). Above refine_residual_ratio the solution does not
  // satisfy its own equations to the digits written, whatever its pivots
  // said (a pivot order whose solution cancels to a value far below its
  // row's terms), and met_any_trigger() holds. One pass over the entries.
  void check_residual(const gauss_system<V>& s);

  // Prints failure_lead, the first time only.
  void lead_failure() const;
  // Whether failure_lead has been shown and the pivot at system row row and
  // column col (-1: none) lies where it speaks for: the lead names the
  // floating nodes that leave the system singular whatever the values, and
  // the elimination's own lines on that pivot, or on a reorder that cannot
  // help, would only say it again in the elimination's terms.
  bool failure_explained(int row, int col) const;
  // The same for the pivot of step step of the present order.
  bool step_explained(int step) const;

  // The line that names what system column col stands for, printed before
  // a halt on a failed pivot (nothing without a label).
  void name_failed_column(int col) const;
  // The same for a row left without a usable entry.
  void name_failed_row(int row) const;

 private:
  const gauss_texts* t;  // a pointer, so the object stays assignable
  double column_digits(const gauss_system<V>& s, const std::vector<V>& x, const V* base,
                       const std::vector<V>& d, const std::vector<double>& sum, double factor,
                       bool judge);
};

// A solve whose elimination met a pivot that cancelled to below this share
// of the largest term summed into it is refined and its digits measured:
// such a pivot may have lost the digits of the solution (or only those of a
// part that carries none of it, as where only the real part cancels).
const double refine_trigger_ratio = 1e-10;
// The same for one part of a complex pivot: a part cancelled below this
// share of the largest of that part summed into it keeps fewer than eight
// of its digits, and the figures it carries (a phase) fewer than the seven
// written.
const double refine_part_ratio = 1e-8;
// The same for a complex pivot against its row's reach (the terms summed
// into any entry of its row, a cancelled upper entry's included): the
// imaginary part of a swamping inductor's node cancels there, beside a
// real part that stands, and leaves rounding of the inductor's admittance
// next to the others' sum; at this share that rounding reaches 2.2e-8 of
// the pivot, and the phase it sets less than one unit of its seventh digit.
const double refine_reach_ratio = 1e-8;
// A solution whose componentwise backward error passes this share is
// refined whatever its pivots: rounding leaves a few units of eps, and a
// solution that satisfies its rows to fewer than nine digits may keep
// fewer than the seven written.
const double refine_residual_ratio = 1e-9;
// Passes of refinement at most: each takes one residual and one solve, and
// a correction that still shrinks after these would not change what is
// written.
const int refine_passes_max = 4;
// A solve over factors whose pivots fail the ordering's rule stands where
// its refined values keep this many digits (ten, three beyond the seven
// written, so that a figure is the same whatever order solved it);
// elsewhere the system is ordered again for the values it has.
const double refine_keep_digits = 10.0;
// A solution value whose last correction leaves fewer digits than this gets
// a warning line; fewer than halt_digits, the run halts.
const double refine_warn_digits = 6.0;
const double refine_halt_digits = 1.0;

// Digits of a value of magnitude x known from a correction of magnitude d
// to it: log10(x / d); all of them (infinite) for d = 0, none (minus
// infinity) for x = 0 beside a correction.
inline double known_digits(double x, double d) {
  if (d == 0.0) return std::numeric_limits<double>::infinity();
  if (x == 0.0) return -std::numeric_limits<double>::infinity();
  return std::log10(x / d);
}

// A real replay's pivot fails also when it lies below this share of both
// the largest magnitude of its row and of its column at its step: an
// absolute bound alone lets the tiny pivots of a structural order through.
// Pivots of the threshold ordering reach 0.25 of one of the two and never
// fail it on the values they were chosen for.
constexpr double small_pivot_ratio = 1e-3;

// The threshold ordering's rule: a pivot reaches 0.25 of its row's or its
// column's largest, and not below 1e-8 of its row's largest while its
// column holds a larger entry. An AC replay checks the whole rule at every
// frequency; every replay checks the row floor at every point.
constexpr double pivot_threshold = 0.25;
constexpr double pivot_row_floor = 1e-8;

// a < ratio * |u|: a pivot of magnitude a (not a number never reaches
// here) lies far below the entry u of its row.
inline bool pivot_below_entry(double a, double u, double ratio = small_pivot_ratio) {
  return a < ratio * std::fabs(u);
}

// m = max(|re|, |im|) of u; true where m is a normal number (neither
// subnormal, nor infinite, nor not a number): then m <= |u| <= sqrt(2) m,
// and a correctly or faithfully rounded |u| lies neither below m nor above
// fl(1.5 m). A complex magnitude (hypot) is costly; m often settles a test.
inline bool normal_larger_part(const std::complex<double>& u, double& m) {
  const double x = std::fabs(u.real()), y = std::fabs(u.imag());
  m = x > y ? x : y;
  return x <= m && y <= m && m >= std::numeric_limits<double>::min() &&
         m <= std::numeric_limits<double>::max();
}

// Where u's larger part m is normal and 1.5 m finite, |u| lies below
// fl(1.5 m) and rounding is monotone, so a >= fl(ratio * fl(1.5 m)) gives
// a >= fl(ratio * |u|): the test is false without |u|. Elsewhere
// (subnormal, huge, not a number) |u| is taken.
inline bool pivot_below_entry(double a, const std::complex<double>& u,
                              double ratio = small_pivot_ratio) {
  double m;
  if (normal_larger_part(u, m) && m <= std::numeric_limits<double>::max() / 2 &&
      a >= ratio * (1.5 * m))
    return false;
  return a < ratio * std::abs(u);
}

#endif
