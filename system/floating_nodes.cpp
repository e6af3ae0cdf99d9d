#include "floating_nodes.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "cct_class.h"
#include "ebes_class.h"
#include "ebeu_class.h"
#include "enum1.h"
#include "mat_class.h"
#include "xbes_class.h"
#include "xbeu_class.h"
#include "xelu_class.h"

namespace {

// Islands named at most; the rest are summed up in one line.
const size_t max_islands = 8;
// Nodes named per island at most.
const size_t max_nodes = 8;

size_t ix(int i) {
  return static_cast<size_t>(i);
}

// The root of node k in the union-find parent (halving the path).
int root_of(std::vector<int>& parent, int k) {
  while (parent[ix(k)] != k) {
    int& p = parent[ix(k)];
    p = parent[ix(p)];
    k = p;
  }
  return k;
}

std::string listed(const std::vector<std::string>& names) {
  std::string out;
  for (size_t i = 0; i < names.size() && i < max_nodes; ++i) out += (i == 0 ? "" : ", ") + names[i];
  if (names.size() > max_nodes) out += ", ...";
  return out;
}

// Joins the nodes of one sense: the first with every other; a lone node to
// the reference node.
void join_all(const std::vector<int>& nodes, int ref, node_sets& sets) {
  if (nodes.empty()) return;
  bool other = false;
  for (int k : nodes) {
    if (k != nodes.front()) other = true;
    sets.join(nodes.front(), k);
  }
  if (!other) sets.join(ref, nodes.front());
}

}  // namespace

node_sets::node_sets(int n) : parent(ix(std::max(n, 0))) {
  for (int k = 0; k < n; k++) parent[ix(k)] = k;
}

void node_sets::join(int a, int b) {
  a = root_of(parent, a);
  b = root_of(parent, b);
  if (a != b) parent[ix(b)] = a;
}

int node_sets::root(int k) {
  return root_of(parent, k);
}

void join_ties(const element_ties& t, int ref, node_sets& by_rows, node_sets& by_columns) {
  if (t.grounded) {
    for (int node : t.terminals) by_rows.join(ref, node), by_columns.join(ref, node);
    return;
  }
  join_all(t.row_nodes, ref, by_rows);
  join_all(t.read_nodes, ref, by_columns);
}

namespace {

// Whether island a lies wholly within the larger island b.
bool within(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  if (a.size() >= b.size()) return false;
  return std::all_of(a.begin(), a.end(), [&b](const std::string& node) {
    return std::find(b.begin(), b.end(), node) != b.end();
  });
}

}  // namespace

std::string floating_lead(const char* routine, const std::vector<std::vector<std::string>>& islands,
                          bool x) {
  // The two senses can find an island and a larger one holding it (a meter
  // reading across two islands joins their potentials only): the larger
  // one alone names every node once.
  std::vector<const std::vector<std::string>*> shown;
  for (const std::vector<std::string>& island : islands)
    if (std::none_of(
            islands.begin(), islands.end(),
            [&island](const std::vector<std::string>& other) { return within(island, other); }))
      shown.push_back(&island);
  if (shown.empty()) return "";
  std::string out;
  for (size_t i = 0; i < shown.size() && i < max_islands; ++i) {
    const bool one = shown[i]->size() == 1;
    out += std::string(routine) + ": node" + (one ? " " : "s ") + listed(*shown[i]) +
           (one ? " floats: no element ties it" : " float: no element ties them") +
           " to the reference node\n";
  }
  if (shown.size() > max_islands) out += std::string(routine) + ": and further floating nodes\n";
  // An x inductor's current follows its flux: a piece it alone joins to
  // the rest is still singular (the inductor-cut lead), so it is no remedy
  // there.
  if (x)
    return out +
           "  Connect each to the rest of the circuit: one resistor, capacitor or voltage\n"
           "  source of any value is enough (an inductor, a current source or a meter is not).\n";
  return out +
         "  Connect each to the rest of the circuit: one resistor, capacitor, inductor or\n"
         "  voltage source of any value is enough (a current source or a meter ties nothing).\n";
}

namespace {

// The islands of a network, in either sense.
struct island_sets {
  std::vector<std::vector<int>> islands;  // each as its nodes in order; one of both senses once
  std::vector<int> by_rows, by_columns;   // per node, its island in that sense, -1 none
};

// The islands of nodes 0 .. n_nd - 1 as joined in by_rows and by_columns:
// the nodes used (touched by some element) that are not joined to the
// reference node ref.
island_sets collect_islands(node_sets& by_rows, node_sets& by_columns,
                            const std::vector<char>& used, int ref) {
  const int n_nd = static_cast<int>(used.size());
  island_sets out;
  std::vector<std::vector<int>>& islands = out.islands;
  out.by_rows.assign(ix(n_nd), -1);
  out.by_columns.assign(ix(n_nd), -1);
  const std::pair<node_sets*, std::vector<int>*> senses[] = {{&by_rows, &out.by_rows},
                                                             {&by_columns, &out.by_columns}};
  for (const auto& sense : senses) {
    node_sets* sets = sense.first;
    const int grounded = sets->root(ref);
    std::vector<std::vector<int>> of_root(ix(n_nd));
    std::vector<int> order;
    for (int k = 0; k < n_nd; k++) {
      if (k == ref || !used[ix(k)]) continue;
      const int r = sets->root(k);
      if (r == grounded) continue;
      if (of_root[ix(r)].empty()) order.push_back(r);
      of_root[ix(r)].push_back(k);
    }
    for (int r : order) {
      const auto at = std::find(islands.begin(), islands.end(), of_root[ix(r)]);
      const int number = static_cast<int>(at - islands.begin());
      if (at == islands.end()) islands.push_back(of_root[ix(r)]);
      for (int k : of_root[ix(r)]) (*sense.second)[ix(k)] = number;
    }
  }
  return out;
}

// The islands of the real electrical network of e, in either sense.
island_sets real_islands(const ebes_class& ebes, const ebeu_class& e, const cct_class& cct) {
  const int n_nd = e.n_nd;
  const int ref = cct.ebeu_ref_node;
  if (ref < 0 || ref >= n_nd) return {};
  node_sets by_rows(n_nd), by_columns(n_nd);
  std::vector<char> used(ix(n_nd), 0);
  const auto valid = [n_nd](int k) { return k >= 0 && k < n_nd; };
  for (int l = 0; l < e.n && ix(l) < e.nd.size() && ix(l) + 1 < e.ip_f.size(); l++) {
    element_ties t;
    const auto nd = e.nd[ix(l)];
    if (ix(l) < e.flag_gnd.size() && e.flag_gnd[ix(l)] == 1) {
      t.grounded = true;
      for (int k : nd)
        if (valid(k)) t.terminals.push_back(k);
    } else {
      const int type = e.i_ebes[ix(l)];
      for (int k = 0; k < ebes.n_func[type] && e.ip_f[ix(l)] + k < e.ip_f[ix(l) + 1]; k++) {
        const size_t f = ix(e.ip_f[ix(l)] + k);
        const auto kind = e.var_kind[f];
        const auto index = e.var_index[f];
        if (ebes.is_kcl[ebes.func_base[type] + k] == 1 && kind.size() > 0 && ix(k) < nd.size() &&
            valid(nd[ix(k)]))
          t.row_nodes.push_back(nd[ix(k)]);
        for (size_t j = 0; j < kind.size(); j++)
          if (kind[j] == IGL_NV && valid(index[j])) t.read_nodes.push_back(index[j]);
      }
    }
    for (int k : t.row_nodes) used[ix(k)] = 1;
    for (int k : t.read_nodes) used[ix(k)] = 1;
    join_ties(t, ref, by_rows, by_columns);
  }
  return collect_islands(by_rows, by_columns, used, ref);
}

// The steady state's node rows sum terminal-current variables, each of
// which its own row sets to the element's current into that node: an
// island's node rows less the terminal rows at its nodes sum to the
// currents of its elements, zero. Those terminal rows join its row group.
void group_terminal_rows(const mat_class& m, const ebeu_class& e, const std::vector<int>& by_rows,
                         std::vector<int>& row_group) {
  const auto terminal_row = [&m](int fn) {
    const int r = ix(fn) < m.func_to_ebce_row.size() ? m.func_to_ebce_row[ix(fn)] : -1;
    if (r < 0 || ix(r) >= m.row_type_ebce.size() || m.row_type_ebce[ix(r)] != 1) return -1;
    return ix(r) < m.ebce_row_to_m.size() ? m.ebce_row_to_m[ix(r)] : -1;
  };
  const auto group = [&](int, int fn, int row) {
    if (ix(fn) >= m.func_nd.size() || ix(row) >= row_group.size()) return;
    const int slot = m.func_nd[ix(fn)];  // the terminal's place among all terminals
    if (slot < 0 || ix(slot) >= e.nd1d.size()) return;
    const int k = e.nd1d[ix(slot)];
    const int island = k >= 0 && ix(k) < by_rows.size() ? by_rows[ix(k)] : -1;
    if (island >= 0) row_group[ix(row)] = island;
  };
  const auto every = [](int) { return true; };
  walk_function_rows(e, every, terminal_row, group);
}

// The rows and columns of the real system that the lead speaks for: each
// floating node's row and column, and those of every element whose nodes
// all float. The steady state keeps its node rows ahead of the electrical
// rows.
// The node rows and columns of each island in its sense are also told to
// the elimination as groups: the step that closes one has an exact pivot
// of 0 whatever rounding left there, which for an island of three or more
// nodes is rarely 0 itself.
void mark_lead_places(const mat_class& m, const ebeu_class& e, int ref, bool ssw,
                      const island_sets& sets, const std::vector<char>& floats,
                      elimination<double>& f) {
  f.lead_rows.assign(ix(std::max(m.sys.m.nrow, 0)), 0);
  f.lead_cols.assign(ix(std::max(m.sys.m.ncol, 0)), 0);
  f.row_group.assign(ix(std::max(m.sys.m.nrow, 0)), -1);
  f.col_group.assign(ix(std::max(m.sys.m.ncol, 0)), -1);
  const auto group = [](std::vector<int>& g, int place, int island) {
    if (island >= 0 && place >= 0 && ix(place) < g.size()) g[ix(place)] = island;
  };
  const auto column = [&](int code, int j) {
    const int c = m.offs_var[code] + j;
    return j >= 0 && c >= 0 && ix(c) < m.svec_flag.size() && m.svec_flag[ix(c)] == code ? c : -1;
  };
  const auto ebce_row = [&](int r) {
    return r >= 0 && ix(r) < m.ebce_row_to_m.size() ? m.ebce_row_to_m[ix(r)] : -1;
  };
  for (int k = 0; k < e.n_nd && ix(k) < floats.size(); k++) {
    if (!floats[ix(k)]) continue;
    const int j = k < ref ? k : k - 1;
    const int c = column(IGL_NV, j);
    const int r = ssw ? (m.row_kcl_m + j < m.row_ebce_m ? m.row_kcl_m + j : -1)
                      : ebce_row(ix(k) < m.nd_to_ebce_row.size() ? m.nd_to_ebce_row[ix(k)] : -1);
    mark_place(f.lead_cols, c);
    mark_place(f.lead_rows, r);
    group(f.col_group, c, sets.by_columns[ix(k)]);
    group(f.row_group, r, sets.by_rows[ix(k)]);
  }
  if (ssw) group_terminal_rows(m, e, sets.by_rows, f.row_group);
  const auto function_row = [&](int fn) {
    return ebce_row(ix(fn) < m.func_to_ebce_row.size() ? m.func_to_ebce_row[ix(fn)] : -1);
  };
  const auto own_columns = [&](int l) {
    std::vector<int> out;
    const std::pair<int, const std::vector<int>*> own[] = {
        {IGL_EAUX, &e.ip_aux1d}, {IGL_EAUXS, &e.ip_auxs1d}, {IGL_LOCV, &e.ip_locv1d}};
    for (const auto& o : own)
      if (ix(l) + 1 < o.second->size())
        for (int j = (*o.second)[ix(l)]; j < (*o.second)[ix(l) + 1]; j++)
          out.push_back(column(o.first, j));
    if (ix(l) + 1 < e.ip_nd1d.size())
      for (int s = e.ip_nd1d[ix(l)]; s < e.ip_nd1d[ix(l) + 1]; s++)
        if (ix(s) < e.kcl_index.size()) out.push_back(column(IGL_NDCUR, e.kcl_index[ix(s)]));
    return out;
  };
  mark_floating_elements(e, floats, function_row, own_columns, f.lead_rows, f.lead_cols);
}

}  // namespace

void lead_real_failures(mat_class* m, const ebes_class* ebes, const ebeu_class& e,
                        const cct_class& cct, bool ssw) {
  elimination<double>& f = m->sys.elim;
  f.clear_lead();
  if (ebes == nullptr || e.n <= 0) return;
  const island_sets sets = real_islands(*ebes, e, cct);
  const std::vector<std::vector<int>>& islands = sets.islands;
  if (islands.empty()) return;
  const auto node_name = [&](int k) {
    const int r = ix(k) < e.ebeu_to_eelu.size() ? e.ebeu_to_eelu[ix(k)] : -1;
    const int c = r >= 0 && ix(r) < cct.eelu_to_ect.size() ? cct.eelu_to_ect[ix(r)] : -1;
    return c >= 0 && ix(c) < cct.ect_name.size() && !cct.ect_name[ix(c)].empty()
               ? cct.ect_name[ix(c)]
               : "(internal " + std::to_string(k) + ")";
  };
  std::vector<std::vector<std::string>> named;
  std::vector<char> floats(ix(std::max(e.n_nd, 0)), 0);
  for (const std::vector<int>& island : islands) {
    named.emplace_back();
    for (int k : island) {
      named.back().push_back(node_name(k));
      floats[ix(k)] = 1;
    }
  }
  f.failure_lead = floating_lead("solve_jac", named);
  mark_lead_places(*m, e, cct.ebeu_ref_node, ssw, sets, floats, f);
}

namespace {

// The x system's nodes: the circuit-node variables of the x blocks,
// numbered among themselves (xbeu i_cctvr).
struct x_network {
  const xbes_class& xbes;
  const xbeu_class& x;
  int n_nd = 0;                  // x nodes, the reference node included
  int ref = -1;                  // the reference node's number
  std::vector<int> var_of_node;  // [n_nd] its x variable

  // The node of x variable v, -1 for none.
  int node(int v) const {
    const int k = v >= 0 && ix(v) < x.i_cctvr.size() ? x.i_cctvr[ix(v)] : -1;
    return k >= 0 && k < n_nd ? k : -1;
  }
  // The node at circuit-node position k of block i, -1 for none.
  int terminal(int i, int k) const {
    return ix(k) < x.vr[ix(i)].size() ? node(x.vr[ix(i)][ix(k)]) : -1;
  }
  int n_terminals(int i) const { return xbes.ncctnd[x.i_xbes[ix(i)]]; }
};

// Whether each current of block i has an algebraic row of its own that
// reads that current and nothing else (rows, when given, gets those rows'
// numbers among the block's): a current source or a meter, which has no
// state, or an inductor, whose row sets its current from its flux.
bool currents_alone(const xbeu_class& x, int i, std::vector<int>* rows = nullptr) {
  if (ix(i) + 1 >= x.ip_cur1d.size() || ix(i) >= x.fh_var_kind.size()) return false;
  const int first = x.ip_cur1d[ix(i)], last = x.ip_cur1d[ix(i) + 1];
  std::vector<char> held(ix(std::max(last - first, 0)), 0);
  for (size_t j = 0; j < x.fh_var_kind[ix(i)].size() && j < x.fh_var_index[ix(i)].size(); j++) {
    const std::vector<int>& kind = x.fh_var_kind[ix(i)][j];
    const std::vector<int>& number = x.fh_var_index[ix(i)][j];
    if (kind.size() != 1 || number.size() != 1 || kind[0] != IGL_XCUR || number[0] < first ||
        number[0] >= last)
      continue;
    held[ix(number[0] - first)] = 1;
    if (rows != nullptr) rows->push_back(static_cast<int>(j));
  }
  return std::all_of(held.begin(), held.end(), [](char h) { return h == 1; });
}

// Whether block i integrates states (an inductor's flux, a capacitor's
// charge).
bool has_states(const xbes_class& xbes, const xbeu_class& x, int i) {
  return xbes.n_funcg[x.i_xbes[ix(i)]] != 0;
}

// Whether block i is a current source or a meter: currents_alone with no
// state. An inductor's currents are fixed too, by its flux, but it joins
// its terminals' rows as any tying block does: the floating lead counts
// it as a tie, and the nodes that only inductors join to the rest have a
// lead of their own (inductor_cut_islands).
bool currents_held(const xbes_class& xbes, const xbeu_class& x, int i) {
  return !has_states(xbes, x, i) && currents_alone(x, i);
}

// What the x system's rows and columns tie, in the two senses of
// element_ties:
// - rows: a block's currents enter the node rows of its terminals and,
//   with three or more nodes, its own row of their sum, so its terminals
//   float together or not at all. A block with no state each of whose
//   currents an algebraic row of its own sets alone (a meter: its current
//   is 0) ties no row: those rows take back what its currents put into
//   the node rows, and the island's node rows with them still sum to 0.
// - columns: a node's potential is read by the block-voltage rows, as the
//   difference of a voltage's two nodes (one node alone: the potential
//   itself), and by the blocks' algebraic rows that take it as an x
//   variable, as itself: those tie the node to the reference node. (A
//   meter's reading moves with the potentials it reads where nothing else
//   reads it, but the island's node columns would not sum to zero without
//   the meter's own: a meter ties in this sense, and its island is found
//   by the rows.)
island_sets x_islands(const x_network& net) {
  const xbeu_class& x = net.x;
  const xbes_class& xbes = net.xbes;
  node_sets by_rows(net.n_nd), by_columns(net.n_nd);
  std::vector<char> used(ix(net.n_nd), 0);
  for (int i = 0; i < x.n && ix(i) < x.vr.size(); i++) {
    const int t = x.i_xbes[ix(i)];
    element_ties ties;
    const bool held = currents_held(xbes, x, i);
    for (int k = 0; k < net.n_terminals(i); k++) {
      const int nd = net.terminal(i, k);
      if (nd < 0) continue;
      if (!held) ties.row_nodes.push_back(nd);
      used[ix(nd)] = 1;
    }
    join_ties(ties, net.ref, by_rows, by_columns);
    for (int j = 0; j < xbes.n_bev[t]; j++) {
      element_ties voltage;
      const int plus = xbes.bev_plus[xbes.bev_base[t] + j];
      const int minus = xbes.bev_minus[xbes.bev_base[t] + j];
      for (int k : {plus, minus}) {
        const int nd = k >= 0 ? net.terminal(i, k) : -1;
        if (nd >= 0) voltage.read_nodes.push_back(nd);
      }
      join_ties(voltage, net.ref, by_rows, by_columns);
    }
    for (size_t j = 0; ix(i) < x.fh_var_kind.size() && j < x.fh_var_kind[ix(i)].size(); j++) {
      const std::vector<int>& kind = x.fh_var_kind[ix(i)][j];
      const std::vector<int>& number = x.fh_var_index[ix(i)][j];
      for (size_t l = 0; l < kind.size() && l < number.size(); l++) {
        const int nd = kind[l] == IGL_XVR ? net.node(number[l]) : -1;
        if (nd >= 0) by_columns.join(net.ref, nd);
      }
    }
  }
  return collect_islands(by_rows, by_columns, used, net.ref);
}

// The x system's rows and columns the lead speaks for, and the groups the
// elimination fails exactly: each island's node rows with the current-sum
// rows of its blocks of three or more nodes (the node rows less those sum
// to zero) and the current rows of the meters on it (the node rows plus
// those sum to zero; a meter between two islands makes them one group),
// each island's node columns; and every row and column of a block whose
// nodes all float.
void mark_x_lead_places(const mat_class& m, const x_network& net, const island_sets& sets,
                        elimination<double>& f) {
  const xbeu_class& x = net.x;
  const int nrow = std::max(m.x_sys.m.nrow, 0), ncol = std::max(m.x_sys.m.ncol, 0);
  f.lead_rows.assign(ix(nrow), 0);
  f.lead_cols.assign(ix(ncol), 0);
  f.row_group.assign(ix(nrow), -1);
  f.col_group.assign(ix(ncol), -1);
  const auto group = [](std::vector<int>& g, int place, int island) {
    if (island >= 0 && place >= 0 && ix(place) < g.size()) g[ix(place)] = island;
  };
  const auto floats = [&](int nd) {
    return nd >= 0 && (sets.by_rows[ix(nd)] >= 0 || sets.by_columns[ix(nd)] >= 0);
  };
  // Per row island, its row group: the islands a meter bridges share one.
  node_sets row_groups(static_cast<int>(sets.islands.size()));
  std::vector<std::pair<int, int>> meter_rows;  // a meter's current row, an island it is on
  std::vector<int> cut_blocks;                  // inductors across
  for (int i = 0; i < x.n && ix(i) < x.vr.size() && ix(i) < x.ip_fh.size(); i++) {
    std::vector<int> rows;
    if (!currents_alone(x, i, &rows)) continue;
    // Its current rows weigh in where its terminals do not all lie in
    // one island (within one, its currents cancel in the node rows). An
    // inductor lies across only on the edge of an inductor-cut island (it
    // joins a floating island's rows): the lead speaks for its rows and
    // columns too, where the pivot of that singularity may fail.
    std::vector<int> on;
    for (int k = 0; k < net.n_terminals(i); k++) {
      const int nd = net.terminal(i, k);
      const int island = nd >= 0 ? sets.by_rows[ix(nd)] : -1;
      on.push_back(island);
    }
    const auto island = std::max_element(on.begin(), on.end());
    for (int other : on)
      if (other >= 0) row_groups.join(*island, other);
    const bool across =
        std::adjacent_find(on.begin(), on.end(), std::not_equal_to<int>()) != on.end();
    if (island == on.end() || *island < 0 || !across) continue;
    for (int j : rows) meter_rows.emplace_back(m.x_row_xbce_m + x.ip_fh[ix(i)] + j, *island);
    if (has_states(net.xbes, x, i)) cut_blocks.push_back(i);
  }
  const auto row_group = [&](int island) { return island >= 0 ? row_groups.root(island) : -1; };
  for (const std::pair<int, int>& meter : meter_rows) {
    mark_place(f.lead_rows, meter.first);
    group(f.row_group, meter.first, row_group(meter.second));
  }
  for (int nd = 0; nd < net.n_nd; nd++) {
    if (!floats(nd)) continue;
    const int r = m.x_row_kcl_m + (nd > net.ref ? nd - 1 : nd);
    const int c = m.offs_xvr + net.var_of_node[ix(nd)];
    mark_place(f.lead_rows, r);
    mark_place(f.lead_cols, c);
    group(f.row_group, r, row_group(sets.by_rows[ix(nd)]));
    group(f.col_group, c, sets.by_columns[ix(nd)]);
  }
  const auto range = [](std::vector<char>& on, int first, const std::vector<int>& ip, int i) {
    if (ix(i) + 1 < ip.size())
      for (int k = ip[ix(i)]; k < ip[ix(i) + 1]; k++) mark_place(on, first + k);
  };
  int sum_row = m.x_row_kcl_m + net.n_nd - 1;
  for (int i = 0; i < x.n && ix(i) < x.vr.size(); i++) {
    const int n = net.n_terminals(i);
    bool all = n > 0;
    for (int k = 0; k < n; k++) all = all && floats(net.terminal(i, k));
    const int own_sum = n > 2 ? sum_row++ : -1;
    if (!all) continue;
    if (own_sum >= 0) {
      mark_place(f.lead_rows, own_sum);
      group(f.row_group, own_sum, row_group(sets.by_rows[ix(net.terminal(i, 0))]));
    }
    range(f.lead_rows, m.x_row_bvd_m, x.ip_bev1d, i);
    range(f.lead_rows, m.x_row_xbce_m, x.ip_fh, i);
    range(f.lead_cols, m.offs_xcur, x.ip_cur1d, i);
    range(f.lead_cols, m.offs_xbev, x.ip_bev1d, i);
    range(f.lead_cols, m.offs_xaux, x.ip_aux1d, i);
  }
  for (int i : cut_blocks) {
    range(f.lead_rows, m.x_row_bvd_m, x.ip_bev1d, i);
    range(f.lead_cols, m.offs_xcur, x.ip_cur1d, i);
    range(f.lead_cols, m.offs_xbev, x.ip_bev1d, i);
  }
}

// The x nodes that blocks tying rows (as in x_islands) join to the
// reference node only through inductors: with those and the current
// sources and meters left out, the rest of their islands in the rows
// sense, less the nodes that float (floating). Their node rows sum to the
// currents that cross to the rest, each fixed by a row of its own, and
// their potentials are read only by the crossing blocks' voltages, which
// no row takes: the system is singular whatever the values.
std::vector<std::vector<int>> inductor_cut_islands(const x_network& net,
                                                   const island_sets& floating) {
  const xbeu_class& x = net.x;
  node_sets by_rows(net.n_nd), unused(net.n_nd);
  std::vector<char> used(ix(net.n_nd), 0);
  for (int i = 0; i < x.n && ix(i) < x.vr.size(); i++) {
    element_ties ties;
    const bool alone = currents_alone(x, i);
    for (int k = 0; k < net.n_terminals(i); k++) {
      const int nd = net.terminal(i, k);
      if (nd < 0) continue;
      if (!alone) ties.row_nodes.push_back(nd);
      const bool floats = floating.by_rows[ix(nd)] >= 0 || floating.by_columns[ix(nd)] >= 0;
      if (!floats) used[ix(nd)] = 1;
    }
    join_ties(ties, net.ref, by_rows, unused);
  }
  node_sets none(net.n_nd);
  for (int k = 0; k < net.n_nd; k++) none.join(net.ref, k);
  return collect_islands(by_rows, none, used, net.ref).islands;
}

// The lines of the lead for the inductor-cut islands: per island its
// nodes and the inductors (and current sources or meters) that join it to
// the rest, then the remedy.
std::string inductor_cut_lead(const char* routine, const std::vector<std::string>& nodes,
                              const std::vector<std::string>& inductors,
                              const std::vector<std::string>& held) {
  const bool one = nodes.size() == 1;
  return std::string(routine) + ": x node" + (one ? " " : "s ") + listed(nodes) +
         (one ? " is" : " are") + " joined to the rest only through inductors (" +
         listed(inductors) + ")" +
         (held.empty() ? "" : " and current sources or meters (" + listed(held) + ")") +
         ": their currents follow their fluxes, so nothing sets " + (one ? "its" : "their") +
         " potential" + (one ? "" : "s") + "\n";
}

}  // namespace

void lead_x_failures(mat_class* m, const xbes_class& xbes, const xbeu_class& x,
                     const xelu_class& xelu, const cct_class& cct) {
  elimination<double>& f = m->x_sys.elim;
  f.clear_lead();
  if (x.flag_cct != 1 || x.n <= 0) return;
  x_network net{xbes, x, 0, -1, {}};
  net.n_nd = count_x_nodes(x);
  net.ref = net.node(cct.xbeu_ref_node);
  if (net.ref < 0) return;
  net.var_of_node.assign(ix(net.n_nd), -1);
  for (int v = 0; v < x.n_vr; v++)
    if (net.node(v) >= 0) net.var_of_node[ix(net.node(v))] = v;
  island_sets sets = x_islands(net);
  const std::vector<std::vector<int>> cut = inductor_cut_islands(net, sets);
  if (sets.islands.empty() && cut.empty()) return;
  const auto node_name = [&](int nd) {
    const int v = net.var_of_node[ix(nd)];
    const int c = v >= 0 && ix(v) < cct.xbeu_to_xct.size() ? cct.xbeu_to_xct[ix(v)] : -1;
    return c >= 0 && ix(c) < cct.xct_name.size() && !cct.xct_name[ix(c)].empty()
               ? cct.xct_name[ix(c)]
               : "(internal " + std::to_string(v) + ")";
  };
  const auto block_name = [&](int i) {
    const int e = ix(i) < x.i_xelu.size() ? x.i_xelu[ix(i)] : -1;
    return e >= 0 && ix(e) < xelu.name.size() && !xelu.name[ix(e)].empty()
               ? xelu.name[ix(e)]
               : "(block " + std::to_string(i) + ")";
  };
  std::vector<std::vector<std::string>> named;
  for (const std::vector<int>& island : sets.islands) {
    named.emplace_back();
    for (int nd : island) named.back().push_back(node_name(nd));
  }
  f.failure_lead = floating_lead("x_solve_jac", named, true);
  std::string cut_lines;
  for (const std::vector<int>& island : cut) {
    const int number = static_cast<int>(sets.islands.size());
    sets.islands.push_back(island);
    std::vector<std::string> nodes, inductors, held;
    for (int nd : island) {
      sets.by_rows[ix(nd)] = number;
      nodes.push_back(node_name(nd));
    }
    const auto inside = [&](int nd) {
      return std::find(island.begin(), island.end(), nd) != island.end();
    };
    for (int i = 0; i < x.n && ix(i) < x.vr.size(); i++) {
      bool in = false, out = false;
      for (int k = 0; k < net.n_terminals(i); k++) {
        const int nd = net.terminal(i, k);
        if (nd < 0) continue;
        (inside(nd) ? in : out) = true;
      }
      if (!in || !out || !currents_alone(x, i)) continue;
      (has_states(xbes, x, i) ? inductors : held).push_back(block_name(i));
    }
    cut_lines += inductor_cut_lead("x_solve_jac", nodes, inductors, held);
  }
  if (!cut.empty())
    f.failure_lead +=
        cut_lines +
        "  Connect a resistor, capacitor or voltage source of any value from each to a node\n"
        "  outside: an inductor, a current source or a meter does not set a potential.\n";
  mark_x_lead_places(*m, net, sets, f);
}
