// Per-instance parameter trees: forming, pushing parameters down, set
// functions on the way, copying leaves back, and the dumps. The DC and AC
// twins share one implementation through the traits below.
#include "heelu_class.h"

#include <cstring>
#include <iostream>
#include <string>

#include "halt.h"
#include "ragged.h"
#include "set_functions.h"

namespace {

// What differs between the DC and the AC trees.
struct dc_traits {
  using node = heelu_class;
  using tree = heels_class;
  using leaf = hebeu_class;
  using lib = ebes_class;
  // The two codes are compared with flag_order[i] to choose the array that index_order[i] points
  // into: hebeu and t.hebes for a template element, heelu and t.heels for a nested one.
  static const int code_template = HEELS_TEMPLATE;
  static const int code_nested = HEELS_NESTED;
  static const hebes_class& record(const lib* l, int t) { return l->hebes[t]; }
  static int leaf_index(const leaf& h) { return h.index_hebes; }
  static void allocate_leaf(leaf& h, const lib* l, int t, int root) { h.allocate_2(l, t, root); }
  static void print_leaf(const leaf& h, const lib* l, std::ostream& os) { h.print_hebeu(l, os); }
  // Texts of the running-index reports: routine and the index and count names.
  static constexpr const char* copy_msg[3] = {"copy_from_heelu_to_hebeu_1", "i_hebeu_dst_start",
                                              "n_hebeu_dst"};
  static constexpr const char* compute_msg[3] = {"compute_copy_rparms", "i_hebeu_dst_start",
                                                 "n_hebeu_dst"};
  static constexpr const char* back_msg[3] = {"copy_rparms_hebeu_to_heelu", "i_hebeu_src_start",
                                              "n_hebeu_src"};
  static constexpr const char* node_label = "heelu name=<";
  static constexpr const char* tree_label = "  heels name=<";
  static constexpr const char* leaf_label = ", i_hebes=";
  // Read by print_node: when true, the definition's own value is printed after the node's current
  // one, so an overridden or computed parameter stands out in the dump.
  static constexpr bool show_tree_value = true;
  static constexpr bool trace_copy = false;
};

// The member names must match those of dc_traits, because the templates below reach the node, leaf
// and library types only through them. The AC side differs in behaviour at two points: its dump
// omits the definition's values, and its plain downward copy prints a trace line.
struct ac_traits {
  using node = heelu_ac_class;
  using tree = heels_ac_class;
  using leaf = hebeu_ac_class;
  using lib = ebac_class;
  static const int code_template = HEELS_AC_TEMPLATE;
  static const int code_nested = HEELS_AC_NESTED;
  static const hebes_ac_class& record(const lib* l, int t) { return l->hebes_ac[t]; }
  static int leaf_index(const leaf& h) { return h.index_hebes_ac; }
  static void allocate_leaf(leaf& h, const lib* l, int t, int root) { h.allocate_2(l, t, root); }
  static void print_leaf(const leaf& h, const lib* l, std::ostream& os) { h.print_hebeu_ac(l, os); }
  static constexpr const char* copy_msg[3] = {"copy_from_heelu_to_hebeu_1_ac",
                                              "i_hebeu_ac_dst_start", "n_hebeu_ac_dst"};
  static constexpr const char* compute_msg[3] = {"compute_copy_rparms", "i_hebeu_ac_dst_start",
                                                 "n_hebeu_ac_dst"};
  static constexpr const char* back_msg[3] = {"copy_rparms_hebeu_to_heelu_ac",
                                              "i_hebeu_ac_src_start", "n_hebeu_ac_src"};
  static constexpr const char* node_label = "heelu_ac name=<";
  static constexpr const char* tree_label = "  heels_ac name=<";
  static constexpr const char* leaf_label = ", i_hebes_ac=";
  static constexpr bool show_tree_value = false;
  static constexpr bool trace_copy = true;
};

// The running index has reached the count: "<routine>: <index>=<j> is
// greater than ", "  <count>=<m>. Halting...".
void check_index(const char* const msg[3], int j, int m) {
  // With m slots the valid indices are 0 to m - 1: for m = 4, j = 3 passes and j = 4 halts. The
  // walks call this before they touch dst[j] or src[j].
  if (j < m) return;
  std::cout << msg[0] << ": " << msg[1] << "=" << j << " is greater than " << '\n';
  std::cout << "  " << msg[2] << "=" << m << ". Halting..." << '\n';
  halt_run();
}

// child[j] = the definition's fixed value (-2), unchanged (-1) or the
// parent's parameter k (k >= 0), j = 0 .. n - 1.
void apply_map(const int* map, const double* fixed, int n, const std::vector<double>& parent,
               std::vector<double>& child) {
  // Both limits matter: n is the length of the map, and a child with fewer values is filled only
  // as far as it goes. For map {-2, 0, -1}, fixed {5, 0, 7} and parent {3}, the child's first
  // value becomes 5, its second 3, and its third keeps what it held, even though fixed has a 7
  // there.
  for (int j = 0; j < n && j < static_cast<int>(child.size()); ++j) {
    const int k = map[j];
    if (k == -2) {
      child[static_cast<size_t>(j)] = fixed[j];
    } else if (k >= 0) {
      // The library builds maps onto its own parameters only; a stray index
      // must not read past the parent's values.
      if (k >= static_cast<int>(parent.size())) {
        std::cout << "heelu_class: map entry " << k << " beyond the parent's " << parent.size()
                  << " parameters. Halting..." << '\n';
        halt_run();
      }
      child[static_cast<size_t>(j)] = parent[static_cast<size_t>(k)];
    }
  }
}

// Builds the subtree under n recursively from the definition roots[n.index_heels]. The caller must
// have set n.index_heels, since the definition decides how many leaves and nested nodes are made
// and how many parameters n holds. Forming a node again discards its former leaves and children.
template <class Tr>
void form(typename Tr::node& n, bool is_root, int r, typename Tr::tree* roots,
          const typename Tr::lib* l, const char* name_1) {
  // Only a root sets its own position here. A nested node already had its parent, level and
  // index_root filled in by its parent's call, so the other branch must leave them alone.
  if (is_root) {
    n.index_root = r;
    n.level = 0;
    n.parent = nullptr;
    strcpy_chk(n.name, name_1, static_cast<int>(sizeof n.name), "an element name");
  } else {
    strcpy_chk(n.name, "none", static_cast<int>(sizeof n.name));
  }
  const typename Tr::tree& t = roots[n.index_heels];
  n.hebeu.assign(static_cast<size_t>(t.n_hebes), typename Tr::leaf());
  // Clearing first makes resize build new nodes instead of keeping old ones. The vector gets its
  // full size before the loop and the recursion take addresses of its elements, because a later
  // change of size could move the nodes and leave the parent pointers of their children dangling.
  // For the same reason a formed node must stay at its address.
  n.heelu.clear();
  n.heelu.resize(static_cast<size_t>(t.n_heels));
  for (auto& c : n.heelu) {
    c.parent = &n;
    c.level = n.level + 1;
    c.index_root = r;
  }
  // Each node gets its own copy of the definition's defaults, so that instances of one definition
  // can hold different values. It must be filled before the loop, where the maps read n.rprm as
  // the parent's values.
  n.rprm.assign(t.rprm, t.rprm + t.nrprm);
  for (int i = 0; i < t.n_ttl_elements; ++i) {
    // p counts within one kind, not over all elements. If the flags are template, nested, template
    // and index_order is 0, 0, 1, the walk visits hebeu[0], heelu[0] and hebeu[1].
    const int p = t.index_order[i];
    if (t.flag_order[i] == Tr::code_template) {
      typename Tr::leaf& h = n.hebeu[static_cast<size_t>(p)];
      // The leaf is allocated before it is mapped: allocation gives rprm its size and library
      // defaults. On a still empty rprm apply_map would write nothing, and allocation afterwards
      // would overwrite the mapped values.
      Tr::allocate_leaf(h, l, t.i_hebes[p], r);
      apply_map(t.hebes[p].map_rprm, t.hebes[p].rprm, t.hebes[p].nrprm, n.rprm, h.rprm);
    } else if (t.flag_order[i] == Tr::code_nested) {
      typename Tr::node& c = n.heelu[static_cast<size_t>(p)];
      // Set before the recursive call, which looks up the child's definition through it.
      c.index_heels = t.i_heels[p];
      form<Tr>(c, false, r, roots, l, "none");
      // Follows the recursive call because form refills c.rprm with the definition's defaults and
      // would wipe out values mapped earlier.
      apply_map(t.heels[p].map_rprm, t.heels[p].rprm, t.heels[p].nrprm, n.rprm, c.rprm);
    }
  }
}

// The element walk shared by the two downward copies: maps applied, leaves
// copied into dst[j]; before descending into a nested child, enter(child)
// runs (the set function, for compute_copy_rparms).
template <class Tr, class Enter>
void push_down(typename Tr::node& n, typename Tr::tree* roots, typename Tr::leaf* dst, int& j,
               int m, const char* const msg[3], Enter enter) {
  // j is one running index shared by reference with the whole recursion, so leaves land in
  // depth-first element order. With a template, a nested tree of two leaves and another template,
  // starting at j = 0, the slots are 0, then 1 and 2, then 3, and j ends at 4. m is the exclusive
  // limit of j, not a number of leaves counted from the start.
  const typename Tr::tree& t = roots[n.index_heels];
  for (int i = 0; i < t.n_ttl_elements; ++i) {
    check_index(msg, j, m);
    const int p = t.index_order[i];
    if (t.flag_order[i] == Tr::code_template) {
      typename Tr::leaf& h = n.hebeu[static_cast<size_t>(p)];
      apply_map(t.hebes[p].map_rprm, t.hebes[p].rprm, t.hebes[p].nrprm, n.rprm, h.rprm);
      // Only the parameter values are copied; the other members of dst[j] keep what they had. The
      // tree's own leaf is updated as well, so both hold the same values afterwards.
      dst[j].rprm = h.rprm;
      ++j;
    } else if (t.flag_order[i] == Tr::code_nested) {
      typename Tr::node& c = n.heelu[static_cast<size_t>(p)];
      // The child is mapped before enter runs, so its set function and its own elements see the
      // parent's current values. Swapping the two would hand the values of the previous pass one
      // level down.
      apply_map(t.heels[p].map_rprm, t.heels[p].rprm, t.heels[p].nrprm, n.rprm, c.rprm);
      // The descent itself happens inside enter: push_down does not call itself, so a callable
      // that did not recurse would leave the child's leaves uncopied.
      enter(c);
    }
  }
}

// Pushes parameters down without running set functions. The lambda calls copy_down again for each
// nested child, so the recursion alternates between this function and push_down.
template <class Tr>
void copy_down(typename Tr::node& n, typename Tr::tree* roots, typename Tr::leaf* dst, int& j,
               int m) {
  if (Tr::trace_copy)
    std::cout << Tr::copy_msg[0] << ": name of H is " << roots[n.index_heels].name << '\n';
  push_down<Tr>(n, roots, dst, j, m, Tr::copy_msg,
                [&](typename Tr::node& c) { copy_down<Tr>(c, roots, dst, j, m); });
}

// Runs the node's set function on n.rprm, then pushes the result down, repeating this for each
// nested child once its map has been applied.
template <class Tr>
void compute_down(typename Tr::node& n, typename Tr::tree* roots, typename Tr::leaf* dst,
                  flags_class* flags, int& j, int m) {
  // A tree node has no operating point and no integer or string values of
  // an instance: the set function gets a zero integer and no arrays (the
  // set functions read no bias or variable value they are not given).
  int scratch_int = 0;
  // Set at every node, not once at the root: a nested call clears the flag when it returns, so the
  // next sibling has to raise it again for its own get_acpe call.
  flags->rparms = T;
  // Must come before push_down. The set function works directly on n.rprm, and the maps then pass
  // those values to leaves and children.
  get_acpe(n.index_heels, &scratch_int, nullptr, n.rprm.data(), nullptr, nullptr, flags,
           flags->omega);
  push_down<Tr>(n, roots, dst, j, m, Tr::compute_msg,
                [&](typename Tr::node& c) { compute_down<Tr>(c, roots, dst, flags, j, m); });
  // When the outermost call returns the flag is F, whatever it was on entry.
  flags->rparms = F;
}

// The reverse of the downward copies for leaves only: no map is applied and the rprm of the nodes
// themselves stays as it is. The walk takes elements in the same order as push_down, so starting
// from the same j pairs each leaf with the slot it was copied to.
template <class Tr>
void copy_up(typename Tr::node& n, typename Tr::tree* roots, const typename Tr::leaf* src, int& j,
             int m) {
  const typename Tr::tree& t = roots[n.index_heels];
  for (int i = 0; i < t.n_ttl_elements; ++i) {
    check_index(Tr::back_msg, j, m);
    const int p = t.index_order[i];
    if (t.flag_order[i] == Tr::code_template) {
      n.hebeu[static_cast<size_t>(p)].rprm = src[j].rprm;
      ++j;
    } else if (t.flag_order[i] == Tr::code_nested) {
      copy_up<Tr>(n.heelu[static_cast<size_t>(p)], roots, src, j, m);
    }
  }
}

// Dumps the subtree in element order, so a nested node's block appears between the leaves that
// surround it in the definition. Nested nodes show the name none, which form gave them; the line
// with the definition's name tells them apart.
template <class Tr>
void print_node(const typename Tr::node& n, typename Tr::tree* roots, const typename Tr::lib* l,
                std::ostream& os) {
  const typename Tr::tree& t = roots[n.index_heels];
  os << Tr::node_label << n.name << ">" << '\n';
  os << Tr::tree_label << t.name << ">" << '\n';
  os << "  level=" << n.level << '\n';
  os << "  index_root=" << n.index_root << '\n';
  os << "  n_ttl_elements=" << t.n_ttl_elements << '\n';
  os << "  nrprm=" << n.rprm.size() << '\n';
  os << "  rprm:" << '\n';
  for (size_t k = 0; k < n.rprm.size(); ++k) {
    // The names come from the definition and are matched by position, which relies on form having
    // sized n.rprm to the definition's nrprm.
    os << "    " << k << "  " << t.rprm_name[k] << "  " << n.rprm[k];
    if (Tr::show_tree_value) os << " heels:" << t.rprm[k];
    os << '\n';
  }
  for (int i = 0; i < t.n_ttl_elements; ++i) {
    const int p = t.index_order[i];
    if (t.flag_order[i] == Tr::code_template) {
      const typename Tr::leaf& h = n.hebeu[static_cast<size_t>(p)];
      os << "i_e=" << i << ", i1=" << p << Tr::leaf_label << Tr::leaf_index(h) << '\n';
      Tr::print_leaf(h, l, os);
    } else if (t.flag_order[i] == Tr::code_nested) {
      print_node<Tr>(n.heelu[static_cast<size_t>(p)], roots, l, os);
    }
  }
}

// Serves both library record types, as it needs only their name and rprm_name members. Position k
// in rprm must mean the same parameter as in the record, which holds because allocate_1 copies the
// record's values in order.
template <class Rec>
void print_leaf_record(const char* label, int index, const Rec& rec, int root,
                       const std::vector<double>& rprm, std::ostream& os) {
  os << label << index << '\n';
  os << "  type=<" << rec.name << ">" << '\n';
  os << "  index_root_heelu=" << root << '\n';
  os << "  rprm:" << '\n';
  for (size_t k = 0; k < rprm.size(); ++k)
    os << "  " << k << "  " << rec.rprm_name[k] << "  " << rprm[k] << '\n';
}

}  // namespace

// ------------------------------------------------------------------ leaves

void hebeu_class::allocate_1(const ebes_class* ebes) {
  // index_hebes must be valid before this call, as it selects the library record whose defaults
  // are copied.
  const hebes_class& h = ebes->hebes[index_hebes];
  rprm.assign(h.rprm, h.rprm + h.nrprm);
  index_root_heelu = -1;
}

void hebeu_class::allocate_2(const ebes_class* ebes, int index_hebes_1, int root) {
  // The order of the three steps matters: allocate_1 reads index_hebes, and it resets
  // index_root_heelu to -1, so the root is stored last.
  index_hebes = index_hebes_1;
  allocate_1(ebes);
  index_root_heelu = root;
}

void hebeu_class::print_hebeu(const ebes_class* ebes, std::ostream& os) const {
  print_leaf_record("hebeu: index_hebes=", index_hebes, ebes->hebes[index_hebes], index_root_heelu,
                    rprm, os);
}

void hebeu_ac_class::allocate_1(const ebac_class* ebac) {
  const hebes_ac_class& h = ebac->hebes_ac[index_hebes_ac];
  rprm.assign(h.rprm, h.rprm + h.nrprm);
  index_root_heelu = -1;
}

void hebeu_ac_class::allocate_2(const ebac_class* ebac, int index_hebes_ac_1, int root) {
  // As in the DC leaf, the index goes in before allocate_1 reads it and the root after allocate_1
  // has reset it.
  index_hebes_ac = index_hebes_ac_1;
  allocate_1(ebac);
  index_root_heelu = root;
}

void hebeu_ac_class::print_hebeu_ac(const ebac_class* ebac, std::ostream& os) const {
  print_leaf_record("hebeu_ac: index_hebes_ac=", index_hebes_ac, ebac->hebes_ac[index_hebes_ac],
                    index_root_heelu, rprm, os);
}

// -------------------------------------------------------------------- trees

heelu_class::heelu_class() {
  // Leaves a valid empty string until form stores a name.
  name[0] = '\0';
}

// For a root, index_heels must be set beforehand: form reads it but assigns it only for nested
// nodes.
void heelu_class::form_heelu(bool is_root, int index_root_1, heels_class* roots,
                             const ebes_class* ebes, const char* name_1) {
  form<dc_traits>(*this, is_root, index_root_1, roots, ebes, name_1);
}

void heelu_class::print_heelu(heels_class* roots, const ebes_class* ebes, std::ostream& os) const {
  print_node<dc_traits>(*this, roots, ebes, os);
}

// Not const, because the maps also rewrite the tree's own nested nodes and leaves. The caller
// supplies the start in j and finds it one past the last slot written.
void heelu_class::copy_from_heelu_to_hebeu_1(heels_class* roots, const ebes_class*,
                                             hebeu_class* dst, int& j, int m) {
  copy_down<dc_traits>(*this, roots, dst, j, m);
}

void heelu_class::compute_copy_rparms(heels_class* roots, const ebes_class*, hebeu_class* dst,
                                      flags_class* flags, int& j, int m) {
  compute_down<dc_traits>(*this, roots, dst, flags, j, m);
}

void heelu_class::copy_rparms_hebeu_to_heelu(heels_class* roots, const ebes_class*,
                                             const hebeu_class* src, flags_class*, int& j, int m) {
  copy_up<dc_traits>(*this, roots, src, j, m);
}

heelu_ac_class::heelu_ac_class() {
  name[0] = '\0';
}

void heelu_ac_class::form_heelu_ac(bool is_root, int index_root_1, heels_ac_class* roots,
                                   const ebac_class* ebac, const char* name_1) {
  form<ac_traits>(*this, is_root, index_root_1, roots, ebac, name_1);
}

void heelu_ac_class::print_heelu_ac(heels_ac_class* roots, const ebac_class* ebac,
                                    std::ostream& os) const {
  print_node<ac_traits>(*this, roots, ebac, os);
}

void heelu_ac_class::copy_from_heelu_to_hebeu_1_ac(heels_ac_class* roots, const ebac_class*,
                                                   hebeu_ac_class* dst, int& j, int m) {
  copy_down<ac_traits>(*this, roots, dst, j, m);
}

// The root's set function reads this node's rprm as it stands, so new root values must be stored
// there before the call.
void heelu_ac_class::compute_copy_rparms(heels_ac_class* roots, const ebac_class*,
                                         hebeu_ac_class* dst, flags_class* flags, int& j, int m) {
  compute_down<ac_traits>(*this, roots, dst, flags, j, m);
}

// Only rprm of the tree's leaves changes; a later downward copy overwrites those values again
// wherever the map entry is not -1.
void heelu_ac_class::copy_rparms_hebeu_to_heelu_ac(heels_ac_class* roots, const ebac_class*,
                                                   const hebeu_ac_class* src, flags_class*, int& j,
                                                   int m) {
  copy_up<ac_traits>(*this, roots, src, j, m);
}
