// Branches that swamp their nodes, carried by their currents.
//
// At a low frequency a small inductor's admittance y = -j/(w L) can lie
// many orders above every other admittance at its nodes (1 nH at 1 mHz is
// 1.6e11 S beside a 1 MOhm's 1e-6 S); at a high one a large capacitor's
// y = j w C can (1e12 F at 100 Hz is 6e14 S beside a 1 mH's 1.6 S). Added
// into the nodal rows, y rounds the others away, and the elimination then
// cancels y against itself without a small pivot ever showing the loss.
// Such a branch is carried by its current instead, as a voltage source's
// is: the system is solved with a moderate admittance s in y's place
// (same pattern, same elimination), and the branch's own equation,
// v_p - v_n = i / y, is brought back by a bordered solve over the carried
// currents (x = x_s - W z, W = A_s^-1 R, (1/(y - s) + C^T W) z = C^T x_s),
// in which no sum mixes y with the small admittances. A branch that swamps
// nothing keeps the plain nodal stamp, and its point the figures it had.
#ifndef AC_SWAMPED_H
#define AC_SWAMPED_H

#include <algorithm>
#include <complex>
#include <vector>

#include "elimination.h"
#include "sparse_matrix.h"

// A branch swamps its nodes where its admittance exceeds the others at
// one of them by more than this: the nodal sum then keeps fewer than 10
// of the other admittances' 16 digits.
constexpr double swamp_ratio = 1e6;
// Branches that swamp their nodes and join each other make a cluster,
// whose common voltage only the other admittances at its nodes hold (the
// branches' own sum over the cluster is zero). The elimination finds
// that common mode as a difference of the branches' sums: it keeps about
// 16 - log10(Y / S) digits, Y the largest admittance of the cluster, S the
// others' at its nodes, or, where nodes hang on the cluster by admittances
// far above their other ties, what holds that whole region (a resistor
// and an inductor behind one small capacitor: the capacitor holds them).
// A cluster is carried where Y > cluster_ratio S.
// A cluster that reaches the reference node has no common mode; but where
// it holds a capacitor, its nodes' voltages are the small admittances'
// currents over Y, which the same sums round away.
constexpr double cluster_ratio = 1e8;

class swamped_branches {
 public:
  using cplx = std::complex<double>;

  // --- the inductors and capacitors of the stamp, once per binding ---
  // Forgets every branch; n instances in all, nnz system entries,
  // n_cols system columns.
  void reset(int n_instances, int nnz, int n_cols);
  // Node column c's currents are summed in system row r: the first
  // n_node_cols columns are node voltages.
  void set_node_rows(int n_node_cols, const std::vector<int>& rows) {
    node_cols_ = n_node_cols;
    node_row_ = rows;
  }
  // Instance i is an inductor (a capacitor where capacitor) whose stamp
  // adds into the system entries pp, nn (its diagonal ones), pn and np (-1
  // where a terminal is the reference node); a reads their rows and
  // columns.
  void add_branch(int i, bool capacitor, int pp, int nn, int pn, int np,
                  const sparse_matrix<cplx>& a);
  bool any() const { return !branches_.empty(); }
  // The branch number of instance i, -1 for another instance.
  int branch_of(int i) const { return index_[static_cast<size_t>(i)]; }

  // --- one frequency point ---
  // Starts the point: no other admittance summed, nothing carried.
  void begin_point();
  // Instance i (its branch number k, -1 for none) adds v into system
  // entry e: an inductor's others are every instance but the inductors, a
  // capacitor's every instance but the capacitors.
  void add_other(int k, int e, const cplx& v) {
    const int w = watched_[static_cast<size_t>(e)];
    if (w < 0) return;
    const bool capacitor = k >= 0 && branches_[static_cast<size_t>(k)].capacitor;
    if (k < 0 || capacitor) others_[static_cast<size_t>(w)] += v;
    if (!capacitor) others_c_[static_cast<size_t>(w)] += v;
  }
  // Branch k's admittance at the point.
  void set_admittance(int k, const cplx& y) { branches_[static_cast<size_t>(k)].y = y; }
  // Chooses the branches the point carries, a holding the point's values
  // with every branch's own stamp; whether there is one (none while plain).
  bool choose(const sparse_matrix<cplx>& a);
  // Whether the point's next assemble keeps every branch's own stamp:
  // a carried solve its refinement could not settle is solved again so.
  void set_plain(bool plain) { plain_ = plain; }
  bool carried() const { return !carried_.empty(); }
  // The node voltage columns come first, currents (a source's) after
  // them; 0 where the node rows are not known.
  int node_cols() const { return node_cols_; }
  // Whether branch k is carried, and the admittance the system takes in
  // its place.
  bool is_carried(int k) const { return branches_[static_cast<size_t>(k)].carried; }
  const cplx& stand_in(int k) const { return branches_[static_cast<size_t>(k)].s; }
  // Whether a carried branch goes to the reference node: the voltages it
  // holds, and those beyond it, may lie far below the others and are still
  // the ones the carrying is for, so every value's refinement is judged.
  bool carries_grounded() const { return carries_grounded_; }
  // The regions around the floating clusters the point carries whose
  // common voltage only ties far below the admittances inside them hold:
  // group g's node columns are group_begin(g) up to group_end(g), each
  // summing its currents in system row node_row.
  int groups() const { return std::max(static_cast<int>(group_start_.size()) - 1, 0); }
  const int* group_begin(int g) const {
    return group_nodes_.data() + group_start_[static_cast<size_t>(g)];
  }
  const int* group_end(int g) const {
    return group_nodes_.data() + group_start_[static_cast<size_t>(g) + 1];
  }
  int node_row(int c) const { return node_row_[static_cast<size_t>(c)]; }
  // Whether a branch swamps its nodes and the point does not carry it:
  // the point's solve is then refined by the elements' currents.
  bool swamps_uncarried() const { return swamps_uncarried_; }

  // x solves the system with the stand-ins (e's factors of it): brings
  // the carried branches back, x then solves the system with every y.
  void correct(elimination<cplx>& e, const gauss_system<cplx>& s, std::vector<cplx>& x);
  // The step d of a carried solve x (its currents those the branches
  // hold) for the node rows' residual b, taken from e.rhs_w, and the
  // branches' own residual v_p - v_n - i / y at x: the stand-ins' factors
  // and the bordered system of the last correct. d may not be b or x.
  void solve(elimination<cplx>& e, const gauss_system<cplx>& s, const std::vector<cplx>& x,
             std::vector<cplx>& d);
  // The step d of the last solve is taken: the currents take its share.
  void take_step(const std::vector<cplx>& d);
  // The current of branch k from p to n, as the last correct found it.
  const cplx& current(int k) const { return branches_[static_cast<size_t>(k)].i; }

  // A carried branch's own equation, v_p - v_n = i / y, between its node
  // columns (-1: the reference node); the rows of its terminals' currents
  // hold the stand-in, not y.
  struct carried_tie {
    int col_p, col_n;  // node columns of its terminals, -1 at the reference
    int row_p, row_n;  // system rows of their currents, -1 at the reference
    cplx i, y, s;      // its current from p to n, admittance and stand-in, at the point
  };
  int n_carried() const { return static_cast<int>(carried_.size()); }
  carried_tie carried_branch(int k) const {
    const branch& b = branches_[static_cast<size_t>(carried_[static_cast<size_t>(k)])];
    return {b.col_p, b.col_n, b.row_p, b.row_n, b.i, b.y, b.s};
  }

 private:
  struct branch {
    int instance;
    int slot[4];        // places in others_ of the entries pp, nn, pn, np (-1 none)
    int row_p, row_n;   // system rows of the terminals' currents, -1 at the reference
    int col_p, col_n;   // system columns of their voltages, -1 at the reference
    cplx y = 0.0;       // the admittance at the point
    cplx s = 0.0;       // the stand-in the system holds while carried
    cplx i = 0.0;       // the current from p to n once corrected
    double most = 0.0;  // the largest others' sum in its entries
    cplx most_v = 0.0;  // that sum, signed as a diagonal entry
    bool capacitor = false;
    bool swamps = false;  // it swamps one of its nodes
    bool carried = false;
  };
  // v_p - v_n of branch b in x.
  static cplx across(const branch& b, const cplx* x);
  int slot_of(int e);
  // The cluster (a column standing for it) of node column c.
  int root(int c);
  // Joins the clusters of columns a and b (-1: the reference node).
  void join(int a, int b);
  // Marks the swamping branches of the clusters whose voltages only the
  // small admittances hold as carried.
  void choose_clusters(const sparse_matrix<cplx>& a);
  // The admittance that holds the region around the cluster of root r,
  // whose nodes' other admittances sum to small: the cluster grows by every
  // node joined to it by more than swamp_ratio times what ties that node
  // elsewhere (a group behind one small capacitor), and the region's ties
  // to the rest are what hold its common voltage.
  double region_hold(const sparse_matrix<cplx>& a, int r, double small);
  // Keeps the region last grown as a group.
  void keep_group();
  // The same for the region around branch b's two nodes, from what ties
  // them elsewhere; infinite where a row holds another kind of variable.
  double branch_hold(const sparse_matrix<cplx>& a, const branch& b);
  // Clears the region (false where the node rows are not known), takes
  // node column c into it.
  bool start_region();
  void take_in(int c);
  // Grows the region by every node tied to it by more than swamp_ratio
  // times its other ties (or once its hangers come along); the region's
  // hold, from hold, as it grows.
  double grow_region(const sparse_matrix<cplx>& a, double hold);
  // Whether node v, tied into the region by into and elsewhere by rest,
  // is held to it once the nodes that hang on v alone come with it (a
  // resistor to a node whose other tie is an inductor to an open end).
  bool held_with_hangers(const sparse_matrix<cplx>& a, int v, double into, double rest);
  // Node v's admittance into the region (into) and elsewhere (rest);
  // false where its row holds another kind of variable (a source's
  // current), which holds v firmly.
  bool ties_of(const sparse_matrix<cplx>& a, int v, double& into, double& rest) const;
  // The bordered step on the stand-ins' solution in xs_ and the branch
  // residuals in g_, into x.
  void bordered(std::vector<cplx>& x);

  std::vector<int> index_;    // per instance its branch, -1 none
  std::vector<int> watched_;  // per system entry its place in others_, -1 none
  // Per watched entry the sum of the values of every instance but the
  // inductors (others_), but the capacitors (others_c_).
  std::vector<cplx> others_, others_c_;
  std::vector<branch> branches_;
  std::vector<int> carried_;  // the branches the point carries
  bool carries_grounded_ = false;
  bool swamps_uncarried_ = false;
  // Per node column, for the clusters: its parent, whether the cluster
  // reaches the reference node and holds a capacitor, Y and S (the
  // root's), the nodes touched.
  std::vector<int> parent_;
  std::vector<char> grounded_, capacitive_, counted_;
  std::vector<double> big_, small_;
  // Per root the largest others' sum beside the cluster's branches.
  std::vector<cplx> beside_;
  std::vector<int> touched_;
  // The node columns and their rows; per node column whether it is in
  // the region grown, and the region's members.
  int node_cols_ = 0;
  std::vector<int> node_row_;
  std::vector<char> in_region_;
  std::vector<int> region_;
  // The groups' node columns one after another, and where each starts.
  std::vector<int> group_nodes_, group_start_;
  bool plain_ = false;
  // The bordered solve's work: W by columns, the small system (factored
  // once a point, its row exchanges in pivot_) and its right-hand side,
  // the solution with the stand-ins, the branches' residuals in the
  // bordered system's right-hand side.
  std::vector<cplx> w_, c0_, z_, xs_, g_;
  std::vector<size_t> pivot_;
};

#endif
