// The carried branches of an AC point: which swamp their nodes, and the
// bordered solve that brings their branches back.
#include "ac_swamped.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "dense_lu.h"

void swamped_branches::reset(int n_instances, int nnz, int n_cols) {
  const size_t cols = static_cast<size_t>(std::max(n_cols, 0));
  parent_.assign(cols, -1);
  grounded_.assign(cols, 0);
  capacitive_.assign(cols, 0);
  counted_.assign(cols, 0);
  big_.assign(cols, 0.0);
  small_.assign(cols, 0.0);
  beside_.assign(cols, cplx(0.0));
  touched_.clear();
  touched_.reserve(cols);
  group_nodes_.clear();
  group_nodes_.reserve(cols);
  group_start_.assign(1, 0);
  group_start_.reserve(cols + 1);
  index_.assign(static_cast<size_t>(std::max(n_instances, 0)), -1);
  watched_.assign(static_cast<size_t>(std::max(nnz, 0)), -1);
  others_.clear();
  others_c_.clear();
  branches_.clear();
  carried_.clear();
}

int swamped_branches::slot_of(int e) {
  if (e < 0 || static_cast<size_t>(e) >= watched_.size()) return -1;
  int& k = watched_[static_cast<size_t>(e)];
  if (k < 0) {
    k = static_cast<int>(others_.size());
    others_.push_back(0.0);
    others_c_.push_back(0.0);
  }
  return k;
}

void swamped_branches::add_branch(int i, bool capacitor, int pp, int nn, int pn, int np,
                                  const sparse_matrix<cplx>& a) {
  branch b;
  b.instance = i;
  b.capacitor = capacitor;
  const int entries[4] = {pp, nn, pn, np};
  for (int k = 0; k < 4; k++) b.slot[k] = slot_of(entries[k]);
  const auto row = [&a](int e) { return e < 0 ? -1 : a.row[static_cast<size_t>(e)]; };
  const auto col = [&a](int e) { return e < 0 ? -1 : a.col[static_cast<size_t>(e)]; };
  b.row_p = row(pp);
  b.col_p = col(pp);
  b.row_n = row(nn);
  b.col_n = col(nn);
  index_[static_cast<size_t>(i)] = static_cast<int>(branches_.size());
  branches_.push_back(b);
}

void swamped_branches::begin_point() {
  std::fill(others_.begin(), others_.end(), cplx(0.0));
  std::fill(others_c_.begin(), others_c_.end(), cplx(0.0));
  for (branch& b : branches_) b.carried = false;
  carried_.clear();
  carries_grounded_ = false;
  swamps_uncarried_ = false;
  group_nodes_.clear();
  group_start_.resize(1);
}

// A branch swamps its nodes where |y| exceeds swamp_ratio times the
// smallest sum of the other instances' values in its entries. Only the
// swamping branches of a cluster whose voltages are lost are carried:
// a chain held at its ends by moderate admittances keeps its digits and
// its plain stamp. A carried branch's stand-in has the largest others'
// sum's magnitude (no larger than |y| / swamp_ratio, so that y - s stays
// y's size): the system keeps its scale. In a cluster that does not reach
// the reference node it has that sum's phase too, adding no part the
// elements beside it lack: with y's, a resistor joined to a carried
// inductor makes a group of mixed phase, and eliminating it rounds away
// the small capacitor that holds the group.
bool swamped_branches::choose(const sparse_matrix<cplx>& a) {
  if (plain_) return false;
  for (size_t k = 0; k < branches_.size(); k++) {
    branch& b = branches_[k];
    const std::vector<cplx>& others = b.capacitor ? others_c_ : others_;
    double least = 0.0, most = 0.0;
    for (int q = 0; q < 4; q++) {
      const int slot = b.slot[q];
      if (slot < 0) continue;
      const cplx v = others[static_cast<size_t>(slot)];
      const double m = std::abs(v);
      if (m == 0.0) continue;
      least = least == 0.0 ? m : std::min(least, m);
      if (m > most) b.most_v = q < 2 ? v : -v;
      most = std::max(most, m);
    }
    const double y = std::abs(b.y);
    b.most = most;
    b.swamps = least > 0.0 && y > swamp_ratio * least && std::isfinite(y);
    // An inductor's node may be held only through a node that hangs on it
    // (0.2 Ohm to a node behind 130 pF), or only by other inductors (a
    // chain to an open end): the region around its nodes decides.
    if (!b.swamps && !b.capacitor && std::isfinite(y) && y > 0.0)
      b.swamps = y > swamp_ratio * branch_hold(a, b);
  }
  choose_clusters(a);
  for (const branch& b : branches_)
    swamps_uncarried_ = swamps_uncarried_ || (b.swamps && !b.carried);
  return !carried_.empty();
}

int swamped_branches::root(int c) {
  while (parent_[static_cast<size_t>(c)] != c) {
    int& p = parent_[static_cast<size_t>(c)];
    p = parent_[static_cast<size_t>(p)];
    c = p;
  }
  return c;
}

void swamped_branches::join(int a, int b) {
  for (int c : {a, b})
    if (c >= 0 && parent_[static_cast<size_t>(c)] < 0) {
      parent_[static_cast<size_t>(c)] = c;
      touched_.push_back(c);
    }
  if (a < 0 || b < 0) {
    const int c = a < 0 ? b : a;
    if (c >= 0) grounded_[static_cast<size_t>(root(c))] = 1;
    return;
  }
  const int ra = root(a), rb = root(b);
  if (ra == rb) return;
  parent_[static_cast<size_t>(rb)] = ra;
  grounded_[static_cast<size_t>(ra)] |= grounded_[static_cast<size_t>(rb)];
  capacitive_[static_cast<size_t>(ra)] |= capacitive_[static_cast<size_t>(rb)];
}

void swamped_branches::choose_clusters(const sparse_matrix<cplx>& a) {
  for (const branch& b : branches_)
    if (b.swamps) {
      join(b.col_p, b.col_n);
      if (b.capacitor) capacitive_[static_cast<size_t>(root(b.col_p >= 0 ? b.col_p : b.col_n))] = 1;
    }
  if (touched_.empty()) return;
  // S: each node's others on its diagonal, and every inductor that does
  // not swamp (it is one more moderate admittance there; a capacitor that
  // does not swamp is among an inductor's others already).
  for (const branch& b : branches_) {
    const int cols[2] = {b.col_p, b.col_n};
    for (int q = 0; q < 2; q++) {
      const int c = cols[q];
      if (c < 0 || parent_[static_cast<size_t>(c)] < 0) continue;
      const int r = root(c);
      if (!b.swamps) {
        if (!b.capacitor) small_[static_cast<size_t>(r)] += std::abs(b.y);
        continue;
      }
      big_[static_cast<size_t>(r)] = std::max(big_[static_cast<size_t>(r)], std::abs(b.y));
      if (b.most > std::abs(beside_[static_cast<size_t>(r)]))
        beside_[static_cast<size_t>(r)] = b.most_v;
      if (counted_[static_cast<size_t>(c)] || b.slot[q] < 0) continue;
      counted_[static_cast<size_t>(c)] = 1;
      const std::vector<cplx>& others = b.capacitor ? others_c_ : others_;
      small_[static_cast<size_t>(r)] += std::abs(others[static_cast<size_t>(b.slot[q])]);
    }
  }
  for (size_t k = 0; k < branches_.size(); k++) {
    branch& b = branches_[k];
    if (!b.swamps) continue;
    const size_t r = static_cast<size_t>(root(b.col_p >= 0 ? b.col_p : b.col_n));
    if (grounded_[r] && !capacitive_[r]) continue;
    // A cluster that does not reach the reference node is held by what ties
    // its whole region to the rest; found once per cluster (its root's small
    // then holds it, marked by counted_ at the root).
    if (!grounded_[r] && !(big_[r] > cluster_ratio * small_[r]) && counted_[r] != 2) {
      small_[r] = region_hold(a, static_cast<int>(r), small_[r]);
      counted_[r] = 2;
      if (big_[r] > cluster_ratio * small_[r]) keep_group();
    }
    if (!(big_[r] > cluster_ratio * small_[r])) continue;
    // A branch with nothing else at its nodes (an inductor to an open end)
    // takes its stand-in from the others beside its cluster.
    const cplx& v = b.most > 0.0 ? b.most_v : beside_[r];
    const double vm = std::abs(v);
    if (!(vm > 0.0)) continue;
    b.carried = true;
    if (b.col_p < 0 || b.col_n < 0) carries_grounded_ = true;
    const double y = std::abs(b.y);
    // A floating group's stand-in takes the phase of the others beside it;
    // a grounded cluster's keeps y's (its nodes are held by the
    // reference, and its figures stay as they were).
    const double m = std::min(vm, y / swamp_ratio);
    b.s = grounded_[r] ? b.y * (m / y) : v * (m / vm);
    carried_.push_back(static_cast<int>(k));
  }
  for (int c : touched_) {
    const size_t u = static_cast<size_t>(c);
    parent_[u] = -1;
    grounded_[u] = capacitive_[u] = counted_[u] = 0;
    big_[u] = small_[u] = 0.0;
    beside_[u] = 0.0;
  }
  touched_.clear();
}

bool swamped_branches::ties_of(const sparse_matrix<cplx>& a, int v, double& into,
                               double& rest) const {
  into = rest = 0.0;
  const int row = node_row_[static_cast<size_t>(v)];
  if (row < 0 || row >= a.nrow) return false;
  cplx sum = 0.0;
  for (int e = a.srow[static_cast<size_t>(row)]; e >= 0; e = a.prow[static_cast<size_t>(e)]) {
    const int c = a.col[static_cast<size_t>(e)];
    if (c < 0 || c >= node_cols_) return false;
    const cplx y = a.val[static_cast<size_t>(e)];
    sum += y;
    if (c == v) continue;
    (in_region_[static_cast<size_t>(c)] ? into : rest) += std::abs(y);
  }
  // The row's sum is what goes to the reference node.
  rest += std::abs(sum);
  return true;
}

bool swamped_branches::start_region() {
  if (node_row_.size() < static_cast<size_t>(node_cols_) || node_cols_ <= 0) return false;
  if (in_region_.size() < static_cast<size_t>(node_cols_))
    in_region_.assign(static_cast<size_t>(node_cols_), 0);
  region_.clear();
  return true;
}

void swamped_branches::take_in(int c) {
  in_region_[static_cast<size_t>(c)] = 1;
  region_.push_back(c);
}

double swamped_branches::region_hold(const sparse_matrix<cplx>& a, int r, double small) {
  if (!start_region()) return small;
  for (int c : touched_)
    if (c < node_cols_ && root(c) == r) take_in(c);
  // A tie between two of the cluster's nodes (a resistor beside one of
  // its inductors) is in small at both ends and holds nothing: what ties
  // the cluster's nodes elsewhere does.
  double hold = 0.0;
  bool nodal = true;
  for (int c : region_) {
    double into = 0.0, rest = 0.0;
    nodal = nodal && ties_of(a, c, into, rest);
    hold += rest;
  }
  return grow_region(a, nodal ? std::min(hold, small) : small);
}

void swamped_branches::keep_group() {
  group_nodes_.insert(group_nodes_.end(), region_.begin(), region_.end());
  group_start_.push_back(static_cast<int>(group_nodes_.size()));
}

double swamped_branches::branch_hold(const sparse_matrix<cplx>& a, const branch& b) {
  const double none = std::numeric_limits<double>::infinity();
  if (!start_region()) return none;
  for (int c : {b.col_p, b.col_n})
    if (c >= 0 && c < node_cols_) take_in(c);
  // What ties the two nodes to the rest: a branch to the reference node is
  // in its node's row sum, and holds it (the sum's rounding of b's own
  // admittance is far below |y| / swamp_ratio).
  double hold = 0.0;
  bool nodal = !region_.empty();
  for (int c : region_) {
    double into = 0.0, rest = 0.0;
    nodal = nodal && ties_of(a, c, into, rest);
    hold += rest;
  }
  if (nodal) return grow_region(a, hold);
  for (int c : region_) in_region_[static_cast<size_t>(c)] = 0;
  return none;
}

bool swamped_branches::held_with_hangers(const sparse_matrix<cplx>& a, int v, double into,
                                         double rest) {
  const int row = node_row_[static_cast<size_t>(v)];
  if (row < 0 || row >= a.nrow) return false;
  // v's ties to the nodes that hang on it (and the region) leave its
  // rest; what ties those nodes elsewhere joins it.
  in_region_[static_cast<size_t>(v)] = 1;
  double left = rest;
  for (int e = a.srow[static_cast<size_t>(row)]; e >= 0; e = a.prow[static_cast<size_t>(e)]) {
    const int u = a.col[static_cast<size_t>(e)];
    if (u < 0 || u >= node_cols_ || in_region_[static_cast<size_t>(u)]) continue;
    double into_u = 0.0, rest_u = 0.0;
    if (!ties_of(a, u, into_u, rest_u) || !(into_u > swamp_ratio * rest_u)) continue;
    left += rest_u - std::abs(a.val[static_cast<size_t>(e)]);
  }
  in_region_[static_cast<size_t>(v)] = 0;
  return into > swamp_ratio * std::max(left, 0.0);
}

double swamped_branches::grow_region(const sparse_matrix<cplx>& a, double hold) {
  // Each pass looks at the neighbours of the region as it stands; a node
  // taken in may let another in. A node taken in is scanned in its turn,
  // but a tie that runs one way only (a controlled source's) is seen only
  // from the node whose row holds it, so the whole region is scanned again
  // until it no longer grows.
  for (bool grew = true; grew;) {
    grew = false;
    for (size_t m = 0; m < region_.size(); m++) {
      const int row = node_row_[static_cast<size_t>(region_[m])];
      if (row < 0 || row >= a.nrow) continue;
      for (int e = a.srow[static_cast<size_t>(row)]; e >= 0; e = a.prow[static_cast<size_t>(e)]) {
        const int v = a.col[static_cast<size_t>(e)];
        if (v < 0 || v >= node_cols_ || in_region_[static_cast<size_t>(v)]) continue;
        double into = 0.0, rest = 0.0;
        if (!ties_of(a, v, into, rest)) continue;
        if (!(into > swamp_ratio * rest) && !held_with_hangers(a, v, into, rest)) continue;
        take_in(v);
        hold = std::max(hold - into, 0.0) + rest;
        grew = true;
      }
    }
  }
  for (int c : region_) in_region_[static_cast<size_t>(c)] = 0;
  return hold;
}

namespace {

// v holds at least size values, none of them kept: the arrays only grow
// (clearing them cost as much as the point's replays), and where they
// grow, twice at a time, nothing is copied.
void grow_unkept(std::vector<std::complex<double>>& v, size_t size) {
  if (v.size() >= size) return;
  if (v.capacity() < size) {
    const size_t room = std::max(size, 2 * v.capacity());
    v.clear();
    v.reserve(room);
  }
  v.resize(size);
}

}  // namespace

swamped_branches::cplx swamped_branches::across(const branch& b, const cplx* x) {
  cplx d = 0.0;
  if (b.col_p >= 0) d += x[static_cast<size_t>(b.col_p)];
  if (b.col_n >= 0) d -= x[static_cast<size_t>(b.col_n)];
  return d;
}

// The system is A = A_s + R D C^T, with R's and C's columns the carried
// branches' row and column pairs and D = diag(y - s). With W = A_s^-1 R
// and z = D C^T x (the current each branch carries beyond its stand-in's),
// (D^-1 + C^T W) z = C^T x_s and x = x_s - W z.
void swamped_branches::correct(elimination<cplx>& e, const gauss_system<cplx>& s,
                               std::vector<cplx>& x) {
  const size_t k = carried_.size();
  const size_t n = static_cast<size_t>(s.a.nrow);
  if (k == 0 || n == 0) return;
  xs_.assign(x.begin(), x.begin() + static_cast<long>(n));
  // Every entry of W and of the small system is written below.
  grow_unkept(w_, n * k);
  for (size_t j = 0; j < k; j++) {
    const branch& b = branches_[static_cast<size_t>(carried_[j])];
    std::fill(e.rhs_w.begin(), e.rhs_w.begin() + static_cast<long>(n), cplx(0.0));
    if (b.row_p >= 0) e.rhs_w[static_cast<size_t>(b.row_p)] += 1.0;
    if (b.row_n >= 0) e.rhs_w[static_cast<size_t>(b.row_n)] -= 1.0;
    int error = 0;
    e.replay(s, 2, 0, error);
    std::copy(e.sol_w.begin(), e.sol_w.begin() + static_cast<long>(n),
              w_.begin() + static_cast<long>(j * n));
  }
  grow_unkept(c0_, k * k);
  for (size_t i = 0; i < k; i++) {
    const branch& b = branches_[static_cast<size_t>(carried_[i])];
    for (size_t j = 0; j < k; j++) c0_[i * k + j] = across(b, w_.data() + j * n);
    c0_[i * k + i] += 1.0 / (b.y - b.s);
  }
  dense_factor(c0_, pivot_, k);
  g_.assign(k, cplx(0.0));
  bordered(x);
  for (size_t j = 0; j < k; j++) {
    branch& b = branches_[static_cast<size_t>(carried_[j])];
    b.i = b.s * across(b, x.data()) + z_[j];
  }
}

// x = x_s - W z, (D^-1 + C^T W) z = C^T x_s, x_s in xs_.
void swamped_branches::bordered(std::vector<cplx>& x) {
  const size_t k = carried_.size();
  const size_t n = xs_.size();
  z_.assign(k, cplx(0.0));
  for (size_t i = 0; i < k; i++)
    z_[i] = across(branches_[static_cast<size_t>(carried_[i])], xs_.data()) + g_[i];
  dense_substitute(c0_, pivot_, z_, k);
  // W's columns one after another (each value takes them in the same
  // order), so that W is read once in its own order.
  std::copy(xs_.begin(), xs_.end(), x.begin());
  for (size_t j = 0; j < k; j++) {
    const cplx zj = z_[j];
    const cplx* w = w_.data() + j * n;
    for (size_t r = 0; r < n; r++) x[r] -= w[r] * zj;
  }
  // The sum above finds a carried branch's voltage as the difference of
  // two values of the stand-ins' size: a branch to the reference node
  // whose voltage is many orders below them (a swamping capacitor's, the
  // small admittances' current over y) would keep no digit of it. The
  // bordered rows give it whole: C^T x = D^-1 z - g.
  for (size_t j = 0; j < k; j++) {
    const branch& b = branches_[static_cast<size_t>(carried_[j])];
    if ((b.col_p < 0) == (b.col_n < 0)) continue;
    const cplx v = z_[j] / (b.y - b.s) - g_[j];
    if (b.col_p >= 0)
      x[static_cast<size_t>(b.col_p)] = v;
    else
      x[static_cast<size_t>(b.col_n)] = -v;
  }
}

// With z = d_i - s C^T d (the step's current beyond its stand-in's), the
// branch equation C^T d - d_i / y = -(C^T x - i / y) becomes
// C^T d - z / (y - s) = -(C^T x - i / y) y / (y - s): the bordered system's
// right-hand side takes that branch residual, in volts.
void swamped_branches::solve(elimination<cplx>& e, const gauss_system<cplx>& s,
                             const std::vector<cplx>& x, std::vector<cplx>& d) {
  const size_t n = static_cast<size_t>(s.a.nrow);
  const size_t k = carried_.size();
  g_.assign(k, cplx(0.0));
  for (size_t j = 0; j < k; j++) {
    const branch& b = branches_[static_cast<size_t>(carried_[j])];
    g_[j] = (across(b, x.data()) - b.i / b.y) * (b.y / (b.y - b.s));
  }
  int error = 0;
  e.replay(s, 2, 0, error);
  xs_.assign(e.sol_w.begin(), e.sol_w.begin() + static_cast<long>(n));
  if (d.size() < n) d.resize(n);
  bordered(d);
}

void swamped_branches::take_step(const std::vector<cplx>& d) {
  for (size_t j = 0; j < carried_.size(); j++) {
    branch& b = branches_[static_cast<size_t>(carried_[j])];
    b.i += b.s * across(b, d.data()) + z_[j];
  }
}
