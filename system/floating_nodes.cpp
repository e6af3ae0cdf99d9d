#include "floating_nodes.h"

#include <algorithm>
#include <utility>

#include "cct_class.h"
#include "ebes_class.h"
#include "ebeu_class.h"
#include "enum1.h"
#include "mat_class.h"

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

std::string floating_lead(const char* routine,
                          const std::vector<std::vector<std::string>>& islands) {
  if (islands.empty()) return "";
  std::string out;
  for (size_t i = 0; i < islands.size() && i < max_islands; ++i) {
    const bool one = islands[i].size() == 1;
    out += std::string(routine) + ": node" + (one ? " " : "s ") + listed(islands[i]) +
           (one ? " floats: no element ties it" : " float: no element ties them") +
           " to the reference node\n";
  }
  if (islands.size() > max_islands) out += std::string(routine) + ": and further floating nodes\n";
  return out +
         "  Connect each to the rest of the circuit: one resistor, capacitor, inductor or\n"
         "  voltage source of any value is enough (a current source or a meter ties nothing).\n";
}

namespace {

// The islands of the real electrical network of e, in either sense.
struct real_island_sets {
  std::vector<std::vector<int>> islands;  // each as its nodes in order; one of both senses once
  std::vector<int> by_rows, by_columns;   // per node, its island in that sense, -1 none
};

real_island_sets real_islands(const ebes_class& ebes, const ebeu_class& e, const cct_class& cct) {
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
  real_island_sets out;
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
                      const real_island_sets& sets, const std::vector<char>& floats,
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
  f.failure_lead.clear();
  f.failure_lead_shown = false;
  f.lead_rows.clear();
  f.lead_cols.clear();
  f.row_group.clear();
  f.col_group.clear();
  if (ebes == nullptr || e.n <= 0) return;
  const real_island_sets sets = real_islands(*ebes, e, cct);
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
