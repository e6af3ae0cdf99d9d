// What each column of the real system stands for, in the user's words, so
// that a halt on a failed pivot can name the node or variable it could not
// solve for: a node with the elements connected to it (a node that only
// exponential junctions or capacitors hold floats when they all block), an
// element's auxiliary, start-up, local or terminal-current variable, a
// control variable with the blocks that read it.
#include <algorithm>
#include <string>
#include <vector>

#include "cct_class.h"
#include "ebau_class.h"
#include "ebeu_class.h"
#include "eelu_class.h"
#include "enum1.h"
#include "gbau_class.h"
#include "gbeu_class.h"
#include "gelu_class.h"
#include "mat_class.h"
#include "floating_nodes.h"
#include "pivot_names.h"
#include "xbau_class.h"
#include "xbeu_class.h"
#include "xelu_class.h"

namespace {

// Elements named in a label at most; a node of a large network may carry
// thousands.
const size_t max_listed = 8;

size_t ix(int i) {
  return static_cast<size_t>(i);
}

std::string at_or(const std::vector<std::string>& names, int i, const std::string& other) {
  return i >= 0 && ix(i) < names.size() && !names[ix(i)].empty() ? names[ix(i)] : other;
}

// The instance l whose slice [ip[l], ip[l + 1]) holds position k, -1 none.
int owner(const std::vector<int>& ip, int n, int k) {
  if (n <= 0 || ip.size() < ix(n) + 1) return -1;
  const auto it = std::upper_bound(ip.begin(), ip.begin() + n + 1, k);
  const int l = static_cast<int>(it - ip.begin()) - 1;
  return l >= 0 && l < n && k >= ip[ix(l)] ? l : -1;
}

std::string listed(const std::vector<std::string>& names) {
  std::string out;
  for (size_t i = 0; i < names.size() && i < max_listed; ++i)
    out += (i == 0 ? "" : ", ") + names[i];
  if (names.size() > max_listed) out += ", ...";
  return out;
}

class column_namer {
 public:
  column_namer(const cct_class& cct, const ebeu_class* ebeu, const gbeu_class* gbeu,
               const eelu_class* eelu, const gelu_class* gelu)
      : cct_(cct), e_(ebeu), g_(gbeu), eelu_(eelu), gelu_(gelu) {
    // One pass over the terminals and the blocks' variables: the names on
    // every node and control variable, and the terminal of every current.
    if (e_ != nullptr && e_->n > 0) {
      on_node_.assign(ix(std::max(e_->n_nd, 0)), {});
      for (int l = 0; l < e_->n; ++l) {
        if (ix(l) < e_->flag_gnd.size() && e_->flag_gnd[ix(l)] == 1) continue;
        for (int k : e_->nd[ix(l)])
          if (k >= 0 && ix(k) < on_node_.size()) add_name(on_node_[ix(k)], element(l));
      }
      slot_of_cur_.assign(ix(std::max(e_->n_kcl, 0)), -1);
      for (size_t s = 0; s < e_->kcl_index.size(); ++s) {
        const int j = e_->kcl_index[s];
        if (j >= 0 && ix(j) < slot_of_cur_.size()) slot_of_cur_[ix(j)] = static_cast<int>(s);
      }
    }
    if (g_ != nullptr && g_->n > 0) {
      users_.assign(ix(std::max(g_->n_vr, 0)), {});
      for (int l = 0; l < g_->n; ++l)
        for (int v : g_->vr[ix(l)])
          if (v >= 0 && ix(v) < users_.size()) add_name(users_[ix(v)], block(l));
    }
  }

  std::string element(int l) const {
    if (e_ == nullptr || l < 0 || l >= e_->n || ix(l) >= e_->i_eelu.size()) return "an element";
    const int x = e_->i_eelu[ix(l)];
    return eelu_ != nullptr ? at_or(eelu_->name, x, "an unnamed element") : "an element";
  }

  std::string block(int l) const {
    if (g_ == nullptr || l < 0 || l >= g_->n || ix(l) >= g_->i_gelu.size()) return "a block";
    const int x = g_->i_gelu[ix(l)];
    return gelu_ != nullptr ? at_or(gelu_->name, x, "an unnamed block") : "a block";
  }

  std::string node(int k) const {
    const int x = ix(k) < e_->ebeu_to_eelu.size() ? e_->ebeu_to_eelu[ix(k)] : -1;
    const int c = x >= 0 && ix(x) < cct_.eelu_to_ect.size() ? cct_.eelu_to_ect[ix(x)] : -1;
    std::string out = "node " + at_or(cct_.ect_name, c, "(internal " + std::to_string(k) + ")");
    if (k >= 0 && ix(k) < on_node_.size() && !on_node_[ix(k)].empty())
      out += " (elements on it: " + listed(on_node_[ix(k)]) + ")";
    return out;
  }

  std::string control_variable(int v) const {
    const int c = ix(v) < cct_.gbeu_to_gct.size() ? cct_.gbeu_to_gct[ix(v)] : -1;
    std::string out = "control variable " + at_or(cct_.gct_name, c, "(internal)");
    if (v >= 0 && ix(v) < users_.size() && !users_[ix(v)].empty())
      out += " (blocks using it: " + listed(users_[ix(v)]) + ")";
    return out;
  }

  // The rows of the real system as the section stacks them: the steady
  // state's node rows first, then the electrical rows (a node's currents,
  // or an element's equation, terminal current or local variable), then
  // the control blocks' rows.
  void label_rows(const mat_class& m, bool ssw, std::vector<std::string>& label) const {
    const int n = static_cast<int>(label.size());
    const int ref = cct_.ebeu_ref_node;
    const bool e = e_ != nullptr && e_->n > 0, g = g_ != nullptr && g_->n > 0;
    if (e && ssw)
      for (int r = m.row_kcl_m; r < m.row_ebce_m && r < n; ++r) {
        const int i = r - m.row_kcl_m;  // the nodes but the reference, in order
        label[ix(r)] = "the currents at " + node(i < ref ? i : i + 1);
      }
    const int e_rows = std::min(m.row_gbce_m, n) - m.row_ebce_m;
    if (e && e_rows > 0) {
      const auto at_row = [&](int r) -> std::string& { return label[ix(m.row_ebce_m + r)]; };
      // Outside the steady state the node rows come first, made as the
      // elements' KCL functions reach them.
      if (!ssw)
        for (int k = 0; k < e_->n_nd && ix(k) < m.nd_to_ebce_row.size(); ++k) {
          const int r = m.nd_to_ebce_row[ix(k)];
          if (k != ref && r >= 0 && r < e_rows) at_row(r) = "the currents at " + node(k);
        }
      for (int l = 0; l < e_->n && ix(l) + 1 < e_->ip_f.size(); ++l)
        for (int f = e_->ip_f[ix(l)]; f < e_->ip_f[ix(l) + 1]; ++f) {
          const int r = ix(f) < m.func_to_ebce_row.size() ? m.func_to_ebce_row[ix(f)] : -1;
          if (r < 0 || r >= e_rows || !at_row(r).empty()) continue;
          const int type = ssw && ix(r) < m.row_type_ebce.size() ? m.row_type_ebce[ix(r)] : 2;
          if (type == 1) {
            const int slot = ix(f) < m.func_nd.size() ? m.func_nd[ix(f)] : -1;
            const std::string into = terminal_node(l, slot);
            at_row(r) = "the current of " + element(l) + (into.empty() ? "" : " into node " + into);
          } else if (type == 2) {
            at_row(r) = "an equation of " + element(l);
          } else {
            at_row(r) = "a local variable of " + element(l);
          }
        }
    }
    if (g)
      for (int r = m.row_gbce_m; r < n; ++r) {
        const size_t rr = ix(r - m.row_gbce_m);
        if (rr < m.row_gbeu_gbce.size())
          label[ix(r)] = "an equation of " + block(m.row_gbeu_gbce[rr]);
      }
  }

  // Column j of kind code, j counted from the start of its block.
  std::string column(int code, int j, int ref) const {
    const bool e = e_ != nullptr && e_->n > 0, g = g_ != nullptr && g_->n > 0;
    switch (code) {
      case IGL_NV:
        return e ? node(j < ref ? j : j + 1) : "";
      case IGL_EAUX:
        return e ? "an auxiliary variable of " + element(owner(e_->ip_aux1d, e_->n, j)) : "";
      case IGL_EAUXS:
        return e ? "a start-up variable of " + element(owner(e_->ip_auxs1d, e_->n, j)) : "";
      case IGL_LOCV:
        return e ? "a local variable of " + element(owner(e_->ip_locv1d, e_->n, j)) : "";
      case IGL_NDCUR:
        return e ? terminal_current(j) : "";
      case IGL_VR:
        return g ? control_variable(j) : "";
      case IGL_GAUX:
        return g ? "an auxiliary variable of " + block(owner(g_->ip_aux1d, g_->n, j)) : "";
      default:
        return "";
    }
  }

 private:
  const cct_class& cct_;
  const ebeu_class* e_;
  const gbeu_class* g_;
  const eelu_class* eelu_;
  const gelu_class* gelu_;
  std::vector<std::vector<std::string>> on_node_;  // per node: the elements on it
  std::vector<std::vector<std::string>> users_;    // per control variable: the blocks using it
  std::vector<int> slot_of_cur_;                   // per terminal current: its terminal slot

  // Adds a name once, keeping one past the listed ones to show that more follow.
  static void add_name(std::vector<std::string>& names, const std::string& n) {
    if (names.size() > max_listed) return;
    if (std::find(names.begin(), names.end(), n) == names.end()) names.push_back(n);
  }

  // The circuit name of the node at terminal slot (numbered as ip_nd1d) of
  // element l; empty when it has none.
  std::string terminal_node(int l, int slot) const {
    if (l < 0 || ix(l) >= e_->ip_nd1d.size()) return "";
    const int k = slot - e_->ip_nd1d[ix(l)];
    if (slot < 0 || k < 0 || ix(k) >= e_->nd[ix(l)].size()) return "";
    const int nd = e_->nd[ix(l)][ix(k)];
    const int x = ix(nd) < e_->ebeu_to_eelu.size() ? e_->ebeu_to_eelu[ix(nd)] : -1;
    const int c = x >= 0 && ix(x) < cct_.eelu_to_ect.size() ? cct_.eelu_to_ect[ix(x)] : -1;
    return c >= 0 ? at_or(cct_.ect_name, c, "") : "";
  }

  // The terminal current numbered j among the node equations' terminals.
  std::string terminal_current(int j) const {
    const int slot = j >= 0 && ix(j) < slot_of_cur_.size() ? slot_of_cur_[ix(j)] : -1;
    if (slot < 0) return "";
    const int l = owner(e_->ip_nd1d, e_->n, slot);
    if (l < 0) return "";
    std::string out = "a terminal current of " + element(l);
    const std::string into = terminal_node(l, slot);
    if (!into.empty()) out += " (into node " + into + ")";
    return out;
  }
};

}  // namespace

void name_system_columns(mat_class* mat, const cct_class& cct, const ebeu_class* ebeu,
                         const gbeu_class* gbeu, const eelu_class* eelu, const gelu_class* gelu,
                         bool ssw) {
  const column_namer namer(cct, ebeu, gbeu, eelu, gelu);
  std::vector<std::string>& rows = mat->sys.elim.row_label;
  rows.assign(ix(std::max(mat->sys.m.nrow, 0)), std::string());
  namer.label_rows(*mat, ssw, rows);
  std::vector<std::string>& label = mat->sys.elim.col_label;
  const int n = std::min(mat->n_svec, static_cast<int>(mat->svec_flag.size()));
  label.assign(ix(std::max(n, 0)), std::string());
  for (int c = 0; c < n; ++c) {
    const int code = mat->svec_flag[ix(c)];
    if (code < 0 || code >= mat_class::n_codes) continue;
    label[ix(c)] = namer.column(code, c - mat->offs_var[code], cct.ebeu_ref_node);
  }
}

namespace {

std::string read_by(std::string out, const std::vector<std::string>& users,
                    const char* what = " (read by ") {
  for (size_t i = 0; i < users.size(); ++i) out += (i == 0 ? what : ", ") + users[i];
  if (!users.empty()) out += ")";
  return out;
}

// The records of the innermost live variable_names_scope.
thread_local const naming_records* names_in_scope = nullptr;

}  // namespace

variable_names_scope::variable_names_scope(const naming_records* names) : outer_(names_in_scope) {
  names_in_scope = names;
}

variable_names_scope::~variable_names_scope() {
  names_in_scope = outer_;
}

const naming_records* variable_names_scope::current() {
  return names_in_scope;
}

namespace {

// Control variable v's circuit name ("(internal)" for a block's own).
std::string control_var_name(const naming_records& r, int v) {
  if (r.cct == nullptr) return "(internal)";
  const cct_class& cct = *r.cct;
  const int named = v >= 0 && ix(v) < cct.gbeu_to_gct.size() ? cct.gbeu_to_gct[ix(v)] : -1;
  return named >= 0 && ix(named) < cct.gct_name.size() ? cct.gct_name[ix(named)] : "(internal)";
}

// The gelements whose blocks use control variable v, but those left out.
std::vector<std::string> control_var_users(const naming_records& r, int v,
                                           const std::vector<std::string>& left_out = {}) {
  std::vector<std::string> users;
  if (r.cct == nullptr || r.gbeu == nullptr || r.gelu == nullptr) return users;
  for (int l = 0; l < r.gbeu->n; ++l) {
    const std::vector<int>& vr = r.gbeu->vr[ix(l)];
    if (std::find(vr.begin(), vr.end(), v) == vr.end()) continue;
    const int g = r.gbeu->i_gelu[ix(l)];
    if (g < 0 || ix(g) >= r.gelu->name.size()) continue;
    const std::string& n = r.gelu->name[ix(g)];
    if (!n.empty() && std::find(users.begin(), users.end(), n) == users.end() &&
        std::find(left_out.begin(), left_out.end(), n) == left_out.end())
      users.push_back(n);
  }
  return users;
}

}  // namespace

std::string control_var_label(const naming_records& r, int v) {
  return read_by(control_var_name(r, v), control_var_users(r, v));
}

std::string driven_twice_label(const naming_records& r, int v,
                               const std::vector<std::string>& drivers) {
  if (drivers.empty()) return control_var_label(r, v) + " is driven by more than one block?";
  return read_by(control_var_name(r, v) + " has more than one driver: " + listed(drivers),
                 control_var_users(r, v, drivers));
}

namespace {

// The column of the first entry of each row of a, as the row was built
// (-1: an empty row).
std::vector<int> first_columns(const sparse_matrix<double>& a) {
  std::vector<int> first(ix(std::max(a.nrow, 0)), -1);
  for (int k = 0; k < a.nnz; ++k) {
    const int row = a.row[ix(k)];
    if (row >= 0 && row < a.nrow && first[ix(row)] == -1) first[ix(row)] = a.col[ix(k)];
  }
  return first;
}

// The gelement whose block's equation is row rg of gbce ("": none known).
std::string block_driver(const mat_class& m, const naming_records& r, int rg) {
  if (r.gbeu == nullptr || r.gelu == nullptr || ix(rg) >= m.row_gbeu_gbce.size()) return "";
  const int l = m.row_gbeu_gbce[ix(rg)];
  if (l < 0 || l >= r.gbeu->n || ix(l) >= r.gbeu->i_gelu.size()) return "";
  return at_or(r.gelu->name, r.gbeu->i_gelu[ix(l)], "an unnamed block");
}

// The element whose own equation is row re of ebce ("": none). A node's or
// terminal current's row sums what several elements give: only an
// element's own equation drives a variable.
std::string element_driver(const mat_class& m, const naming_records& r, const stacked_rows& rows,
                           int re) {
  if (rows.ebeu == nullptr || r.eelu == nullptr) return "";
  const bool own_equation = rows.ssw
                                ? ix(re) < m.row_type_ebce.size() && m.row_type_ebce[ix(re)] == 2
                                : std::find(m.nd_to_ebce_row.begin(), m.nd_to_ebce_row.end(), re) ==
                                      m.nd_to_ebce_row.end();
  if (!own_equation) return "";
  const auto f = std::find(m.func_to_ebce_row.begin(), m.func_to_ebce_row.end(), re);
  if (f == m.func_to_ebce_row.end()) return "";
  const ebeu_class& ebeu = *rows.ebeu;
  const int l = owner(ebeu.ip_f, ebeu.n, static_cast<int>(f - m.func_to_ebce_row.begin()));
  if (l < 0 || ix(l) >= ebeu.i_eelu.size()) return "";
  return at_or(r.eelu->name, ebeu.i_eelu[ix(l)], "an unnamed element");
}

}  // namespace

std::vector<std::string> control_var_drivers(const mat_class& m, const naming_records& r,
                                             const stacked_rows& rows, int c) {
  const std::vector<int> first = first_columns(m.sys.m);
  std::vector<std::string> drivers;
  for (int row = 0; row < static_cast<int>(first.size()); ++row) {
    if (first[ix(row)] != c) continue;
    const std::string n = row >= rows.gbce   ? block_driver(m, r, row - rows.gbce)
                          : row >= rows.ebce ? element_driver(m, r, rows, row - rows.ebce)
                                             : "";
    if (!n.empty() && std::find(drivers.begin(), drivers.end(), n) == drivers.end())
      drivers.push_back(n);
  }
  return drivers;
}

namespace {

// x variable v's circuit name and its readers, after what.
std::string x_var_text(const naming_records& r, int v, const char* what) {
  if (r.cct == nullptr) return "(internal)";
  const cct_class& cct = *r.cct;
  const int named = v >= 0 && ix(v) < cct.xbeu_to_xct.size() ? cct.xbeu_to_xct[ix(v)] : -1;
  const std::string out =
      named >= 0 && ix(named) < cct.xct_name.size() ? cct.xct_name[ix(named)] : "(internal)";
  std::vector<std::string> users;
  if (r.xbeu != nullptr && r.xelu != nullptr && v >= 0 && ix(v) + 1 < r.xbeu->ip_rd1d.size()) {
    const xbeu_class& x = *r.xbeu;
    for (int k = x.ip_rd1d[ix(v)]; k < x.ip_rd1d[ix(v) + 1]; ++k) {
      const int i = x.rd1d[ix(k)];
      const int e = x.i_xelu[ix(i)];
      if (e < 0 || ix(e) >= r.xelu->name.size()) continue;
      const std::string& n = r.xelu->name[ix(e)];
      if (!n.empty() && std::find(users.begin(), users.end(), n) == users.end()) users.push_back(n);
    }
  }
  return read_by(out, users, what);
}

}  // namespace

std::string x_var_label(const naming_records& r, int v) {
  return x_var_text(r, v, " (read by ");
}

namespace {

std::string x_block(const naming_records& r, int l) {
  const xbeu_class& x = *r.xbeu;
  if (l < 0 || l >= x.n || ix(l) >= x.i_xelu.size() || r.xelu == nullptr) return "an x block";
  return at_or(r.xelu->name, x.i_xelu[ix(l)], "an unnamed x block");
}

}  // namespace

namespace {

// The x system's rows as x_set_mat_2 stacks them: the node rows and the
// current sums of blocks with more than two nodes (x KCL), the block
// voltages and the reference potential (x_bvd), the blocks' algebraic rows.
void name_x_system_rows(mat_class* mat, const naming_records& names) {
  std::vector<std::string>& label = mat->x_sys.elim.row_label;
  const int n = std::max(mat->x_sys.m.nrow, 0);
  label.assign(ix(n), std::string());
  const xbeu_class& x = *names.xbeu;
  const auto row_label = [&](int r) -> std::string& { return label[ix(r)]; };
  // x nodes, reference included: the circuit-node positions among the x
  // variables.
  const int n_xnd = count_x_nodes(x);
  if (x.flag_cct == 1 && n_xnd > 0) {
    const int ref = names.cct != nullptr ? names.cct->xbeu_ref_node : -1;
    const int ref_nd = ref >= 0 && ix(ref) < x.i_cctvr.size() ? x.i_cctvr[ix(ref)] : -1;
    for (int v = 0; v < x.n_vr && ix(v) < x.i_cctvr.size(); ++v) {
      const int nd = x.i_cctvr[ix(v)];
      if (nd < 0 || nd == ref_nd) continue;
      const int r = mat->x_row_kcl_m + (nd > ref_nd ? nd - 1 : nd);
      if (r >= 0 && r < n)
        row_label(r) = "the currents at x node " + x_var_text(names, v, " (blocks on it: ");
    }
    int r = mat->x_row_kcl_m + n_xnd - 1;
    for (int l = 0; l < x.n && ix(l) + 1 < x.ip_cur1d.size(); ++l)
      if (x.ip_cur1d[ix(l) + 1] - x.ip_cur1d[ix(l)] > 2 && r < n)
        row_label(r++) = "the sum of the currents of " + x_block(names, l);
    for (int k = 0; k < x.n_ttlbev; ++k) {
      const int b = mat->x_row_bvd_m + k;
      if (b >= 0 && b < n)
        row_label(b) = "a block voltage of " + x_block(names, owner(x.ip_bev1d, x.n, k));
    }
    const int last = mat->x_row_bvd_m + x.n_ttlbev;
    if (last >= 0 && last < n) row_label(last) = "the x reference node's potential";
  }
  for (int k = 0; k < x.n_ttlfh; ++k) {
    const int r = mat->x_row_xbce_m + k;
    if (r >= 0 && r < n)
      row_label(r) = "an algebraic row of " + x_block(names, owner(x.ip_fh, x.n, k));
  }
}

}  // namespace

void name_x_system_columns(mat_class* mat, const naming_records& names) {
  mat->x_sys.elim.row_label.clear();
  if (names.xbeu != nullptr && names.xbeu->n > 0) name_x_system_rows(mat, names);
  std::vector<std::string>& label = mat->x_sys.elim.col_label;
  const int n = std::min(mat->n_svec_x, static_cast<int>(mat->x_svec_flag.size()));
  label.assign(ix(std::max(n, 0)), std::string());
  if (names.xbeu == nullptr || names.xbeu->n <= 0) return;
  const xbeu_class& x = *names.xbeu;
  for (int c = 0; c < n; ++c) {
    const int code = mat->x_svec_flag[ix(c)];
    const int j = c - mat->offs_var[code];
    std::string& out = label[ix(c)];
    if (code == IGL_XVR)
      out = "x variable " + x_var_label(names, j);
    else if (code == IGL_XCUR)
      out = "a block current of " + x_block(names, owner(x.ip_cur1d, x.n, j));
    else if (code == IGL_XBEV)
      out = "a block voltage of " + x_block(names, owner(x.ip_bev1d, x.n, j));
    else if (code == IGL_XAUX)
      out = "an auxiliary variable of " + x_block(names, owner(x.ip_aux1d, x.n, j));
  }
}

namespace {

// Record name k of names (the statement an AC instance came from), or other.
std::string record_name(const std::vector<int>& i_rec, int l, const std::vector<std::string>* names,
                        const std::string& other) {
  if (names == nullptr || l < 0 || ix(l) >= i_rec.size()) return other;
  return at_or(*names, i_rec[ix(l)], other);
}

// Per AC variable of a block network: the names of the blocks that read it.
template <typename U>
std::vector<std::vector<std::string>> ac_readers(const U& u, const std::vector<int>& i_rec,
                                                 const std::vector<std::string>* names,
                                                 const std::string& other) {
  std::vector<std::vector<std::string>> users(ix(std::max(u.n_vr, 0)));
  for (int l = 0; l < u.n && ix(l) < u.vr.size(); ++l)
    for (int v : u.vr[ix(l)])
      if (v >= 0 && ix(v) < users.size()) {
        std::vector<std::string>& on = users[ix(v)];
        const std::string n = record_name(i_rec, l, names, other);
        if (on.size() <= max_listed && std::find(on.begin(), on.end(), n) == on.end())
          on.push_back(n);
      }
  return users;
}

}  // namespace

namespace {

// The node rows of the AC system: a node's currents, and for a node of a
// floating island the island's nodes.
template <typename Name>
void name_ac_node_rows(mat_class* mat, const ebau_class& e, int ref, const Name& node_name,
                       const std::vector<std::vector<std::string>>& on_node) {
  std::vector<std::string>& rows = mat->sys_c.elim.row_label;
  const int n_rows = std::max(mat->sys_c.m.nrow, 0);
  rows.assign(ix(n_rows), std::string());
  const std::vector<int>& group = mat->sys_c.elim.row_group;
  std::vector<int> row_of(ix(std::max(e.n_nd, 0)), -1);
  std::vector<std::vector<std::string>> members;
  for (int k = 0; k < e.n_nd && ix(k) < mat->nd_to_ebce_c_row.size(); ++k) {
    const int er = mat->nd_to_ebce_c_row[ix(k)];
    if (k == ref || er < 0 || ix(er) >= mat->ebce_c_row_to_m_c.size()) continue;
    const int r = mat->ebce_c_row_to_m_c[ix(er)];
    if (r < 0 || r >= n_rows) continue;
    row_of[ix(k)] = r;
    const int g = ix(r) < group.size() ? group[ix(r)] : -1;
    if (g < 0) continue;
    if (ix(g) >= members.size()) members.resize(ix(g) + 1);
    members[ix(g)].push_back(node_name(k));
  }
  for (int k = 0; k < e.n_nd; ++k) {
    const int r = row_of[ix(k)];
    if (r < 0) continue;
    std::string out = "the currents at node " + node_name(k);
    if (ix(k) < on_node.size() && !on_node[ix(k)].empty())
      out += " (elements on it: " + listed(on_node[ix(k)]) + ")";
    const int g = ix(r) < group.size() ? group[ix(r)] : -1;
    if (g >= 0)
      out += "; no element ties node" + std::string(members[ix(g)].size() > 1 ? "s " : " ") +
             listed(members[ix(g)]) + " to the reference node";
    rows[ix(r)] = out;
  }
}

// The lines an AC halt opens with: each floating island's nodes, in
// either sense of the marks (its rows or its columns), then the remedy the
// README gives. They take the place of the elimination's own lines on the
// pivot that fails.
template <typename Name>
std::string ac_island_lead(const mat_class& m, const ebau_class& e, int ref,
                           const Name& node_name) {
  const std::vector<int>& rows = m.sys_c.elim.row_group;
  const std::vector<int>& cols = m.sys_c.elim.col_group;
  std::vector<std::vector<std::string>> members;
  const auto add = [&members](int g, const std::string& name) {
    if (g < 0) return;
    if (ix(g) >= members.size()) members.resize(ix(g) + 1);
    members[ix(g)].push_back(name);
  };
  const int offs = m.offs_var_ac[IGL_NV_AC];
  for (int k = 0; k < e.n_nd; ++k) {
    if (k == ref) continue;
    const int er = ix(k) < m.nd_to_ebce_c_row.size() ? m.nd_to_ebce_c_row[ix(k)] : -1;
    const int r = er >= 0 && ix(er) < m.ebce_c_row_to_m_c.size() ? m.ebce_c_row_to_m_c[ix(er)] : -1;
    if (r >= 0 && ix(r) < rows.size()) add(rows[ix(r)], node_name(k));
    const int c = offs + (k > ref ? k - 1 : k);
    if (c >= 0 && ix(c) < cols.size()) add(cols[ix(c)], node_name(k));
  }
  // An island whose rows and columns are both marked is listed once.
  std::vector<std::vector<std::string>> islands;
  for (const std::vector<std::string>& on : members)
    if (!on.empty() && std::find(islands.begin(), islands.end(), on) == islands.end())
      islands.push_back(on);
  return floating_lead("solve_jac_ac", islands);
}

// The rows and columns of the AC system that the lead speaks for: those
// of every node of an island marked in either sense, and those of every
// element whose nodes all float.
void mark_ac_lead_places(mat_class& m, const ebau_class& e, int ref) {
  elimination<std::complex<double>>& f = m.sys_c.elim;
  f.lead_rows.assign(ix(std::max(m.sys_c.m.nrow, 0)), 0);
  f.lead_cols.assign(ix(std::max(m.sys_c.m.ncol, 0)), 0);
  const auto marked = [](const std::vector<int>& group, int k) {
    return k >= 0 && ix(k) < group.size() && group[ix(k)] >= 0;
  };
  const auto ebce_row = [&m](int er) {
    return er >= 0 && ix(er) < m.ebce_c_row_to_m_c.size() ? m.ebce_c_row_to_m_c[ix(er)] : -1;
  };
  const int offs = m.offs_var_ac[IGL_NV_AC];
  std::vector<char> floats(ix(std::max(e.n_nd, 0)), 0);
  for (int k = 0; k < e.n_nd; ++k) {
    if (k == ref) continue;
    const int r = ebce_row(ix(k) < m.nd_to_ebce_c_row.size() ? m.nd_to_ebce_c_row[ix(k)] : -1);
    const int c = offs + (k > ref ? k - 1 : k);
    if (!marked(f.row_group, r) && !marked(f.col_group, c)) continue;
    floats[ix(k)] = 1;
    mark_place(f.lead_rows, r);
    mark_place(f.lead_cols, c);
  }
  const auto function_row = [&](int fn) {
    return ebce_row(ix(fn) < m.func_to_ebce_c_row.size() ? m.func_to_ebce_c_row[ix(fn)] : -1);
  };
  // The AC system's own variables of an element are its auxiliaries only.
  const auto own_columns = [&](int l) {
    std::vector<int> out;
    if (ix(l) + 1 < e.ip_aux1d.size())
      for (int j = e.ip_aux1d[ix(l)]; j < e.ip_aux1d[ix(l) + 1]; ++j) {
        const int c = m.offs_var_ac[IGL_EAUX_AC] + j;
        if (c >= 0 && ix(c) < m.svec_flag_ac.size() && m.svec_flag_ac[ix(c)] == IGL_EAUX_AC)
          out.push_back(c);
      }
    return out;
  };
  mark_floating_elements(e, floats, function_row, own_columns, f.lead_rows, f.lead_cols);
}

}  // namespace

void name_ac_system_columns(mat_class* mat, const naming_records& names) {
  mat->sys_c.elim.row_label.clear();
  mat->sys_c.elim.failure_lead.clear();
  mat->sys_c.elim.failure_lead_shown = false;
  mat->sys_c.elim.lead_rows.clear();
  mat->sys_c.elim.lead_cols.clear();
  std::vector<std::string>& label = mat->sys_c.elim.col_label;
  const int n = std::min(mat->n_svec_ac, static_cast<int>(mat->svec_flag_ac.size()));
  label.assign(ix(std::max(n, 0)), std::string());
  if (names.cct == nullptr) return;
  const cct_class& cct = *names.cct;
  const ebau_class* e = names.ebau != nullptr && names.ebau->n > 0 ? names.ebau : nullptr;
  const gbau_class* g = names.gbau != nullptr && names.gbau->n > 0 ? names.gbau : nullptr;
  const xbau_class* x = names.xbau != nullptr && names.xbau->n > 0 ? names.xbau : nullptr;
  const std::vector<std::string>* enames = names.eelu != nullptr ? &names.eelu->name : nullptr;
  const std::vector<std::string>* gnames = names.gelu != nullptr ? &names.gelu->name : nullptr;
  const std::vector<std::string>* xnames = names.xelu != nullptr ? &names.xelu->name : nullptr;
  std::vector<std::vector<std::string>> on_node, g_users, x_users;
  if (e != nullptr) {
    on_node.assign(ix(std::max(e->n_nd, 0)), {});
    for (int l = 0; l < e->n && ix(l) < e->nd.size(); ++l) {
      if (ix(l) < e->flag_gnd.size() && e->flag_gnd[ix(l)] == 1) continue;
      for (int k : e->nd[ix(l)])
        if (k >= 0 && ix(k) < on_node.size()) {
          std::vector<std::string>& on = on_node[ix(k)];
          const std::string nm = record_name(e->i_eelu, l, enames, "an element");
          if (on.size() <= max_listed && std::find(on.begin(), on.end(), nm) == on.end())
            on.push_back(nm);
        }
    }
  }
  if (g != nullptr) g_users = ac_readers(*g, g->i_gelu, gnames, "a block");
  if (x != nullptr) x_users = ac_readers(*x, x->i_xelu, xnames, "an x block");
  auto with_users = [](std::string out, const char* what,
                       const std::vector<std::vector<std::string>>& users, int v) {
    if (v >= 0 && ix(v) < users.size() && !users[ix(v)].empty())
      out += std::string(" (") + what + listed(users[ix(v)]) + ")";
    return out;
  };
  const auto node_name = [&](int k) {
    const int r = ix(k) < e->ebau_to_eelu.size() ? e->ebau_to_eelu[ix(k)] : -1;
    const int named = r >= 0 && ix(r) < cct.eelu_to_ect.size() ? cct.eelu_to_ect[ix(r)] : -1;
    return at_or(cct.ect_name, named, "(internal " + std::to_string(k) + ")");
  };
  if (e != nullptr) {
    name_ac_node_rows(mat, *e, cct.ebau_ref_node, node_name, on_node);
    mat->sys_c.elim.failure_lead = ac_island_lead(*mat, *e, cct.ebau_ref_node, node_name);
    if (!mat->sys_c.elim.failure_lead.empty()) mark_ac_lead_places(*mat, *e, cct.ebau_ref_node);
  }
  for (int c = 0; c < n; ++c) {
    const int code = mat->svec_flag_ac[ix(c)];
    if (code < 0 || code >= mat_class::n_codes) continue;
    const int j = c - mat->offs_var_ac[code];
    std::string& out = label[ix(c)];
    if (code == IGL_NV_AC && e != nullptr) {
      const int k = j < cct.ebau_ref_node ? j : j + 1;
      out = with_users("node " + node_name(k), "elements on it: ", on_node, k);
    } else if (code == IGL_EAUX_AC && e != nullptr) {
      out = "an auxiliary variable of " +
            record_name(e->i_eelu, owner(e->ip_aux1d, e->n, j), enames, "an element");
    } else if (code == IGL_VR_AC && g != nullptr) {
      out = with_users("control variable " +
                           at_or(cct.gct_name,
                                 ix(j) < cct.gbeu_to_gct_ac.size() ? cct.gbeu_to_gct_ac[ix(j)] : -1,
                                 "(internal)"),
                       "blocks using it: ", g_users, j);
    } else if (code == IGL_GAUX_AC && g != nullptr) {
      out = "an auxiliary variable of " +
            record_name(g->i_gelu, owner(g->ip_aux1d, g->n, j), gnames, "a block");
    } else if (code == IGL_XVR_AC && x != nullptr) {
      out = with_users(
          "x variable " + at_or(cct.xct_name,
                                ix(j) < cct.xbeu_to_xct_ac.size() ? cct.xbeu_to_xct_ac[ix(j)] : -1,
                                "(internal)"),
          "read by ", x_users, j);
    } else if (code == IGL_XAUX_AC && x != nullptr) {
      out = "an auxiliary variable of " +
            record_name(x->i_xelu, owner(x->ip_aux1d, x->n, j), xnames, "an x block");
    }
  }
}
