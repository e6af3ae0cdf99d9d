// The ece entry trees: the node routines of heels_class and heels_ac_class
// (one set of function templates serves both, the two trees having the same
// fields) and the builders form_heels and form_heels_ac of eels_class, which
// read ".tvlaux/eels.aux" again once the library itself is read.
#include "heels_class.h"

#include <cstring>
#include <iostream>
#include <string>
#include <type_traits>
#include <vector>

#include "ebac_class.h"
#include "ebes_class.h"
#include "eels_class.h"
#include "element_library_reader.h"
#include "halt.h"
#include "library_reader.h"
#include "numbers.h"
#include "ragged.h"
#include "words.h"

namespace {

const int HEELS_SCAN_MAX = 5000;     // statements one scan reads at most
const int HEELS_ENTRIES_MAX = 500;   // entries one pass reads at most
const int HEELS_NAME = 80;           // template record names, terminator included
const int HEELS_TRPRM_MAX = 300;     // given real parameters of one entry
const int HEELS_PARENT_STEPS = 100;  // longest walk up the parent chain

// ------------------------------------------------------------ what differs between DC and AC

struct dc_tree {
  using node = heels_class;
  using lib = ebes_class;
  // The node templates take texts, codes and library access from these members, so ac_tree must
  // offer the same names with matching meaning.
  static constexpr const char* builder = "form_heels";
  static constexpr const char* find_name = "find_heels: name of heels not found. Name is <";
  static constexpr const char* fixed_name = "find_heels_fixed: name of heels not found. Name is <";
  static constexpr const char* title = "heels name=<";
  static constexpr const char* i_hebes_text = ", i_hebes=";
  // These codes go into flag_order and say which child array an index_order value refers to. The
  // AC tree has its own pair, so code that reads the order must take them from its tree type.
  static constexpr int code_template = HEELS_TEMPLATE;
  static constexpr int code_nested = HEELS_NESTED;
  // The two libraries name their arrays and search functions differently. These small functions
  // hide that, which lets a single template work on either.
  static const hebes_class& record(ebes_class* l, int t) { return l->hebes[t]; }
  static int n_templates(ebes_class* l) { return l->n; }
  static void find_template(ebes_class* l, const char* name, int& t) { l->find_hebes(name, t); }
  static void print_record(const hebes_class& r, std::ostream& os) { r.print_hebes(os); }
};

// The AC side of the same interface. A member added to dc_tree for the templates is needed here as
// well, or the AC instantiation does not compile.
struct ac_tree {
  using node = heels_ac_class;
  using lib = ebac_class;
  static constexpr const char* builder = "form_heels_ac";
  static constexpr const char* find_name = "find_heels_ac: name of heels_ac not found. Name is <";
  static constexpr const char* fixed_name =
      "find_heels_ac_fixed: name of heels_ac not found. Name is <";
  static constexpr const char* title = "heels ac_name=<";
  static constexpr const char* i_hebes_text = ", i_hebes_ac=";
  static constexpr int code_template = HEELS_AC_TEMPLATE;
  static constexpr int code_nested = HEELS_AC_NESTED;
  static const hebes_ac_class& record(ebac_class* l, int t) { return l->hebes_ac[t]; }
  static int n_templates(ebac_class* l) { return l->n; }
  static void find_template(ebac_class* l, const char* name, int& t) { l->find_hebes_ac(name, t); }
  static void print_record(const hebes_ac_class& r, std::ostream& os) { r.print_hebes_ac(os); }
};

// Declared without a body on purpose of lookup: only the two specializations below give a tree
// type, so using a node routine with another type stops at compile time.
template <class N>
struct tree_of;
template <>
struct tree_of<heels_class> {
  using type = dc_tree;
};
template <>
struct tree_of<heels_ac_class> {
  using type = ac_tree;
};

// new[] of at least one element, so that an empty array is never null.
template <class T>
T* new_array(int n) {
  // The parentheses zero plain elements, so counters and pointers in a fresh array start from 0 or
  // null. A request for 0 elements gives one.
  return new T[n > 0 ? n : 1]();
}

// ------------------------------------------------------------ node routines

template <class N>
void node_clear(N& n) {
  // Pointers are set to null without releasing anything, so this is for nodes that own no arrays
  // yet: from the constructors, and for children fresh from new_array.
  n.level = n.level_max = n.compute_rparms = n.index_root = n.nrprm = 0;
  n.name.clear();
  n.rprm_name = nullptr;
  n.rprm = nullptr;
  n.n_ttl_elements = 0;
  n.flag_order = n.index_order = nullptr;
  n.hebes = nullptr;
  n.n_hebes = 0;
  n.i_hebes = nullptr;
  n.heels = nullptr;
  n.n_heels = 0;
  n.i_heels = nullptr;
  n.parent = nullptr;
  n.map_rprm = nullptr;
}

// Sizes a node and gives it its parameters; the children exist afterwards but are still empty. For
// a nested node the parent's own allocation has already set level, parent and index_root, which is
// why they are written here only for a root.
template <class N>
void node_allocate(N& n, bool is_root, int root, const char* name, int nh, int nn, int np,
                   const double* values, const char* const* names) {
  using R = typename std::remove_pointer<decltype(n.hebes)>::type;
  n.name = name;
  if (is_root) {
    n.level = 0;
    n.level_max = 0;
    n.parent = nullptr;
    n.index_root = root;
  }
  n.n_hebes = nh;
  n.n_heels = nn;
  n.n_ttl_elements = nh + nn;
  n.hebes = new_array<R>(nh);
  n.i_hebes = new_array<int>(nh);
  n.heels = new_array<N>(nn);
  n.i_heels = new_array<int>(nn);
  // The links are set before a child is filled, since the child's later allocation uses them.
  // Children hold the address of n, so a node must stay where it is once it has children.
  for (int q = 0; q < nn; q++) {
    node_clear(n.heels[q]);
    n.heels[q].parent = &n;
    n.heels[q].level = n.level + 1;
    // Handed down from parent to child, so every node at any depth can name the root entry it
    // belongs to.
    n.heels[q].index_root = n.index_root;
    n.heels[q].level_max = 0;
  }
  if (nn > 0) {
    n.level_max++;
    N* p = n.parent;
    for (int step = 0; step < HEELS_PARENT_STEPS && p != nullptr; step++, p = p->parent)
      p->level_max++;
  }
  n.nrprm = np;
  n.rprm = new_array<double>(np);
  n.map_rprm = new_array<int>(np);
  n.rprm_name = new_array<char*>(np);
  for (int k = 0; k < np; k++) {
    n.rprm[k] = values[k];
    // Means that no value was passed for the parameter. map_parameters replaces it when the
    // instance statement names one.
    n.map_rprm[k] = -1;
    const size_t l = std::strlen(names[k]);
    // Each node has its own copy of the names, terminator included, so the caller's strings may go
    // away after the call.
    n.rprm_name[k] = new char[l + 1];
    std::memcpy(n.rprm_name[k], names[k], l + 1);
  }
  n.flag_order = new_array<int>(n.n_ttl_elements);
  n.index_order = new_array<int>(n.n_ttl_elements);
  // Positions are -1 until add_child or a copy fills them, one for each child statement in file
  // order.
  for (int e = 0; e < n.n_ttl_elements; e++) n.flag_order[e] = n.index_order[e] = -1;
}

// A slot outside the node's arrays would write past them.
void check_slot(const char* who, int slot, int n) {
  // Valid slots run from 0 to n - 1. With n = 0 every slot is refused, although new_array did
  // allocate one element.
  if (slot >= 0 && slot < n) return;
  std::cout << who << ": slot=" << slot << " is out of range (" << n << " slots). Halting..."
            << '\n';
  halt_run();
}

// Puts library template t into a slot of this node: name, parameter names and default values. What
// the instance statement says is applied afterwards by the caller.
template <class N>
void node_copy_hebes(N& n, typename tree_of<N>::type::lib* l, int t, int slot) {
  using tr = typename tree_of<N>::type;
  // Tested before the first write, as both i_hebes and hebes are indexed with it.
  check_slot("copy_hebes_to_heels", slot, n.n_hebes);
  n.i_hebes[slot] = t;
  const auto& rec = tr::record(l, t);
  auto& h = n.hebes[slot];
  // Makes the room that the add_rprm calls below fill, and passes on the root entry of the node.
  h.allocate_1(rec.nrprm, n.index_root);
  strcpy_chk(h.name, rec.name, HEELS_NAME);
  for (int k = 0; k < rec.nrprm; k++) h.add_rprm(k, rec.rprm_name[k], rec.rprm[k]);
}

template <class N>
void node_find_fixed(N* roots, const char* name, int count, int& index) {
  using tr = typename tree_of<N>::type;
  // Only the first count - 1 roots are searched. This is enough when entries nest only entries
  // above them: for root t = 5 the nested entry is at most 4, so an entry inside that one is at
  // most 3, and k runs from 0 to 3.
  for (int k = 0; k < count - 1; k++) {
    if (roots[k].name == name) {
      index = k;
      return;
    }
  }
  std::cout << tr::fixed_name << name << ">" << '\n';
  halt_run();
}

// Builds a full copy of root f in a child slot, going down through everything nested in it. Root f
// must already have its children, because its order lists steer the copy.
template <class N>
void node_copy_heels(N& p, typename tree_of<N>::type::lib* l, N* roots, int count, int f,
                     int slot) {
  using tr = typename tree_of<N>::type;
  check_slot("copy_heels_to_heels", slot, p.n_heels);
  const N& t = roots[f];
  N& c = p.heels[slot];
  // Passing false keeps the level, parent and root index that the parent gave the child. Sizes,
  // default values and names come from root f.
  c.allocate_1(false, p.index_root, t.name.c_str(), t.n_hebes, t.n_heels, t.nrprm, t.rprm,
               t.rprm_name);
  p.i_heels[slot] = f;
  for (int e = 0; e < t.n_ttl_elements; e++) {
    c.flag_order[e] = t.flag_order[e];
    c.index_order[e] = t.index_order[e];
  }
  for (int k = 0; k < t.nrprm; k++) c.map_rprm[k] = t.map_rprm[k];
  int next_nested = 0;
  for (int e = 0; e < t.n_ttl_elements; e++) {
    // The position in hebes or in heels, depending on the code in flag_order at the same e.
    const int m = t.index_order[e];
    if (t.flag_order[e] == tr::code_template) {
      node_copy_hebes(c, l, t.i_hebes[m], m);
      for (int k = 0; k < t.hebes[m].nrprm; k++) c.hebes[m].map_rprm[k] = t.hebes[m].map_rprm[k];
    } else if (t.flag_order[e] == tr::code_nested) {
      int g = 0;
      // The nested entry is looked up again by name among the roots, and the copy is made from
      // that root.
      node_find_fixed(roots, t.heels[m].name.c_str(), count, g);
      // next_nested counts the nested children in statement order. add_child numbers them the same
      // way, so it agrees with m.
      node_copy_heels(c, l, roots, count, g, next_nested++);
    }
  }
}

// Prints a node and then its children in statement order, going down into nested ones before the
// next sibling is printed.
template <class N>
void node_print(N& n, std::ostream& os) {
  using tr = typename tree_of<N>::type;
  os << tr::title << n.name << ">" << '\n';
  os << "  level=" << n.level << ", level_max=" << n.level_max << '\n';
  os << "  index_root=" << n.index_root << '\n';
  os << "  n_ttl_elements=" << n.n_ttl_elements << '\n';
  os << "  nrprm=" << n.nrprm << '\n';
  os << "  rprm, map_rprm:" << '\n';
  for (int k = 0; k < n.nrprm; k++)
    os << "    " << k << "  " << n.rprm_name[k] << "  " << n.rprm[k] << "  " << n.map_rprm[k]
       << '\n';
  os << "  flag_order,index_oder:" << '\n';
  for (int e = 0; e < n.n_ttl_elements; e++)
    os << "    " << e << "  " << n.flag_order[e] << "  " << n.index_order[e] << '\n';
  for (int e = 0; e < n.n_ttl_elements; e++) {
    // The order lists are followed instead of the two arrays, because the arrays separate
    // templates from nested entries and lose the order between them.
    const int m = n.index_order[e];
    if (n.flag_order[e] == tr::code_nested) {
      node_print(n.heels[m], os);
    } else if (n.flag_order[e] == tr::code_template) {
      os << "i_e=" << e << ", i1=" << m << tr::i_hebes_text << n.i_hebes[m] << '\n';
      tr::print_record(n.hebes[m], os);
    }
  }
  os << std::flush;
}

// Walks the tree below n. As soon as a nested entry's own root has the flag 1, the root that n
// belongs to gets it too. The return ends only the current level; the callers go on, which changes
// nothing more than setting the same flag again.
template <class N>
void node_assign_compute_rparms(N& n, N* roots) {
  for (int q = 0; q < n.n_heels; q++) {
    // i_heels holds the entry number of the child, so the flag is read from that entry's root and
    // not from the copy in the tree.
    if (roots[n.i_heels[q]].compute_rparms == 1) {
      roots[n.index_root].compute_rparms = 1;
      return;
    }
    node_assign_compute_rparms(n.heels[q], roots);
  }
}

// ------------------------------------------------------------ the builders

void read_stmt_in_entry(std::istream& in, library_stmt& s, const char* builder) {
  element_read_in_entry(in, s, builder);
}

// Reads statements until one whose word 0 is end_word (at most
// HEELS_SCAN_MAX); each one read before it goes to each_stmt.
template <class F>
void scan_to(std::istream& in, library_stmt& s, const char* end_word, const char* builder,
             F each_stmt) {
  for (int k = 0; k < HEELS_SCAN_MAX; k++) {
    read_stmt_in_entry(in, s, builder);
    // The end statement is not handed to each_stmt, but it stays in s. form_heels_ac uses this to
    // scan up to "rparms:" and then read that very statement.
    if (s.word_is(0, end_word)) return;
    each_stmt(s);
  }
  element_loop_halt(builder);
}

// "rparms:" name value ...: the entry's given real parameters into the
// scratch n_trprm, trprm, trprm_name.
void read_trprm(eels_class& e, const library_stmt& s, const char* builder) {
  e.n_trprm = 0;
  // Names stand at 1, 3, 5 with their values behind them. "rparms: a 1 b 2" has five words and
  // gives p = 1 and p = 3; a last name without a value is passed over.
  for (int p = 1; p + 1 < s.n_words; p += 2) {
    // The limit is tested before the store, so the scratch is not written past its last place.
    if (e.n_trprm + 1 > HEELS_TRPRM_MAX) {
      std::cout << builder << ": n_trprm = " << e.n_trprm + 1 << " is too large." << '\n';
      std::cout << "  Halting..." << '\n';
      halt_run();
    }
    e.trprm_name[e.n_trprm] = s.word(p);
    e.trprm[e.n_trprm] = chr_to_double(s.word(p + 1).c_str());
    e.n_trprm++;
  }
}

// The root parameters of entry t: the given ones of the scratch, then the
// entry's derived ones, evaluated from the given defaults. Derived names
// stand in the trees so that an instance statement may pass a derived
// parameter down, as the flattening allows.
void root_parameters(eels_class& e, int t, std::vector<double>& values,
                     std::vector<std::string>& names) {
  const int n_derived = e.n_rprm_derived[t];
  values.assign(e.trprm, e.trprm + e.n_trprm);
  names.clear();
  for (int k = 0; k < e.n_trprm; k++) names.push_back(e.trprm_name[k]);
  // Derived names are found behind the given ones in the entry's row, so their places are right
  // only if the scratch holds as many parameters as the library counted for the entry. Otherwise
  // the root gets the given parameters alone.
  if (n_derived == 0 || e.n_trprm != e.n_rprm_plain[t]) return;
  values.resize(static_cast<size_t>(e.n_trprm + n_derived), 0.0);
  // With 3 given and 2 derived parameters, the names are words 3 and 4 of row t. Their order has
  // to match the order in which the values are evaluated.
  for (int k = 0; k < n_derived; k++)
    names.push_back(
        table_row_word(e.rprm_name, e.rprm_name_start, e.rprm_name_offs, t, e.n_trprm + k));
  // The evaluation works on rows, and here there is just row 0. The pointer is taken after the
  // resize, because resizing may move the values.
  double* rows[1] = {values.data()};
  eval_rprm_1(0, t, e.n_trprm, n_derived, rows, e.drv_type, e.drv_flag_arg1, e.drv_flag_arg2,
              e.drv_indx_arg1, e.drv_indx_arg2, e.drv_n_arg, e.drv_val_arg1, e.drv_val_arg2);
}

// Word p + 1 of a statement (the value of the key at p); a key that is the
// statement's last word halts in pick_word_1.
std::string word_after(const library_stmt& s, int p) {
  // No word can be longer than the whole statement, so a buffer of this size holds any of them
  // with its terminator.
  std::vector<char> w(static_cast<size_t>(s.n_chr) + 2);
  int len = 0;
  pick_word_1(s.chr, s.offs, s.n_words, p + 1, w.data(), len);
  return std::string(w.data(), static_cast<size_t>(len));
}

// The map of child parameters (names) onto the parent node's parameters
// from the statement's pairs at the positions eo selects: -1 not given, k
// the parent's parameter k, -2 a number (stored as the child's value).
template <class N>
void map_parameters(const library_stmt& s, evenodd eo, const N& parent, int np, char* const* names,
                    double* values, int* map) {
  for (int j = 0; j < np; j++) {
    int p = 0;
    truefalse found;
    // Only positions of the parity eo count as keys. Otherwise a value that happens to be spelled
    // like a parameter name could be taken for a key.
    find_word_EO_1(s.chr, s.offs, s.n_words, names[j], eo, p, found);
    if (found == F) {
      map[j] = -1;
      continue;
    }
    const std::string w = word_after(s, p);
    // A number is assumed first and replaced if the word is a name of the parent. If the parent's
    // parameter 2 is ra, then "r1 ra" gives map 2, while "r1 5" gives -2 and stores 5.
    map[j] = -2;
    for (int k = 0; k < parent.nrprm; k++) {
      if (w == parent.rprm_name[k]) {
        map[j] = k;
        break;
      }
    }
    // Done only for numbers. A parameter mapped to the parent keeps the value it had, and the map
    // tells where the real one comes from.
    if (map[j] == -2) values[j] = chr_to_double(w.c_str());
  }
}

// The word after the first "type" of a template statement.
std::string template_type(const library_stmt& s, const char* msg) {
  int idx = 0;
  find_word_3(s.chr, s.offs, s.n_words, "type", idx, msg);
  return word_after(s, idx);
}

template <class N>
void find_root(N* roots, int n, const std::string& name, int& index) {
  using tr = typename tree_of<N>::type;
  // Searches all n roots, unlike node_find_fixed, and takes the first match. A name that is not
  // found halts the run.
  for (int k = 0; k < n; k++) {
    if (name == roots[k].name) {
      index = k;
      return;
    }
  }
  std::cout << tr::find_name << name << ">" << '\n';
  halt_run();
}

// One statement of a part's body in pass B: a template child or a nested
// child of root t.
template <class N>
void add_child(eels_class& e, N* roots, int t, typename tree_of<N>::type::lib* l,
               const library_stmt& s, bool is_template, int& i, int& c, const char* type_msg) {
  using tr = typename tree_of<N>::type;
  // i and c count the template and nested children of this root so far. They belong to the caller
  // and must start at 0 for each entry.
  N& r = roots[t];
  if (is_template) {
    const std::string type = template_type(s, type_msg);
    int tmpl = 0;
    tr::find_template(l, type.c_str(), tmpl);
    // The copy brings the default values, so it has to come before map_parameters, which
    // overwrites those the statement gives as numbers.
    node_copy_hebes(r, l, tmpl, i);
    auto& h = r.hebes[i];
    // In a template statement the keys follow word 0 directly and so stand at 1, 3, 5.
    map_parameters(s, eo_odd, r, h.nrprm, h.rprm_name, h.rprm, h.map_rprm);
    // i + c is the position of the statement among all children. After two templates and one
    // nested entry the next child gets position 3.
    check_slot(tr::builder, i + c, r.n_ttl_elements);
    r.flag_order[i + c] = tr::code_template;
    r.index_order[i + c] = i;
    i++;
  } else {
    int f = 0;
    find_root(roots, e.n, s.word(1), f);
    // The count passed is t, which bounds the search for deeper entries to those above. Filling
    // goes in file order, so a root above t is already complete when it is copied.
    node_copy_heels(r, l, roots, t, f, c);
    N& ch = r.heels[c];
    // Word 1 is the name of the nested entry, which moves the keys to 2, 4, 6.
    map_parameters(s, eo_even, r, ch.nrprm, ch.rprm_name, ch.rprm, ch.map_rprm);
    check_slot(tr::builder, c + i, r.n_ttl_elements);
    r.flag_order[c + i] = tr::code_nested;
    r.index_order[c + i] = c;
    c++;
  }
}

// After pass B: every root takes its entry's flag, then is raised by the
// entries nested in it; any_flag becomes 1 when some root has 1.
template <class N>
void finish_compute_rparms(eels_class& e, N* roots, int& any_flag) {
  // All flags are set before the first walk, because a walk reads the flags of other roots.
  for (int t = 0; t < e.n; t++) roots[t].compute_rparms = e.compute_rparms[t];
  for (int t = 0; t < e.n; t++)
    if (roots[t].compute_rparms == 0) roots[t].assign_compute_rparms(roots);
  // The flag is only ever raised here; it is not set to 0 when no root has it.
  for (int t = 0; t < e.n; t++)
    if (any_flag == 0 && roots[t].compute_rparms == 1) any_flag = 1;
}

// More entries in the file than the library holds cannot happen after the
// constructor's own read; refused rather than written past the roots.
void check_entry(const char* builder, int t, int n) {
  // Both bounds matter: n is the length of the roots array, and the other limits the entries one
  // pass may take.
  if (t < n && t < HEELS_ENTRIES_MAX) return;
  std::cout << builder << ": more entries than the library holds. Halting..." << '\n';
  halt_run();
}

template <class N>
void form_root(eels_class& e, N* roots, int t, const std::string& name, int nh, int nn) {
  std::vector<double> values;
  std::vector<std::string> names;
  root_parameters(e, t, values, names);
  // The pointers are collected only after the name list is complete, since adding to it could move
  // the strings. allocate_1 copies names and values, so these local vectors may end with the
  // function.
  std::vector<const char*> name_ptrs;
  for (const std::string& w : names) name_ptrs.push_back(w.c_str());
  // A root's index_root is its own number t, and its children inherit it.
  roots[t].allocate_1(true, t, name.c_str(), nh, nn, static_cast<int>(values.size()), values.data(),
                      name_ptrs.data());
}

}  // namespace

// ------------------------------------------------------------ heels_class

heels_class::heels_class() {
  // Gives every node null pointers and zero counts, including the children created as an array
  // inside node_allocate.
  node_clear(*this);
}
void heels_class::allocate_1(bool is_root, int index_root_1, const char* name_1, int n_hebes_1,
                             int n_heels_1, int nrprm_1, const double* rprm_1,
                             const char* const* rprm_name_1) {
  node_allocate(*this, is_root, index_root_1, name_1, n_hebes_1, n_heels_1, nrprm_1, rprm_1,
                rprm_name_1);
}
void heels_class::copy_hebes_to_heels(ebes_class* ebes, int t, int slot) {
  node_copy_hebes(*this, ebes, t, slot);
}
void heels_class::copy_heels_to_heels(ebes_class* ebes, heels_class* roots, int count, int f,
                                      int slot) {
  node_copy_heels(*this, ebes, roots, count, f, slot);
}
void heels_class::find_heels_fixed(heels_class* roots, const char* name, int count, int& index) {
  node_find_fixed(roots, name, count, index);
}
void heels_class::print_heels(std::ostream& os) {
  node_print(*this, os);
}
// Meant to be called on a root after all roots have taken the flags of their entries;
// finish_compute_rparms keeps that order.
void heels_class::assign_compute_rparms(heels_class* roots) {
  node_assign_compute_rparms(*this, roots);
}

// ------------------------------------------------------------ heels_ac_class

heels_ac_class::heels_ac_class() {
  node_clear(*this);
}
void heels_ac_class::allocate_1(bool is_root, int index_root_1, const char* name_1, int n_hebes_1,
                                int n_heels_1, int nrprm_1, const double* rprm_1,
                                const char* const* rprm_name_1) {
  node_allocate(*this, is_root, index_root_1, name_1, n_hebes_1, n_heels_1, nrprm_1, rprm_1,
                rprm_name_1);
}
void heels_ac_class::copy_hebes_to_heels_ac(ebac_class* ebac, int t, int slot) {
  node_copy_hebes(*this, ebac, t, slot);
}
void heels_ac_class::copy_heels_to_heels_ac(ebac_class* ebac, heels_ac_class* roots, int count,
                                            int f, int slot) {
  node_copy_heels(*this, ebac, roots, count, f, slot);
}
void heels_ac_class::find_heels_ac_fixed(heels_ac_class* roots, const char* name, int count,
                                         int& index) {
  node_find_fixed(roots, name, count, index);
}
void heels_ac_class::print_heels_ac(std::ostream& os) {
  node_print(*this, os);
}
void heels_ac_class::assign_compute_rparms(heels_ac_class* roots) {
  node_assign_compute_rparms(*this, roots);
}

// ------------------------------------------------------------ eels_class: the builders

void eels_class::find_heels(const char* name, int& index) {
  // Returns the entry's position through index. As the roots are formed in file order, it is also
  // the entry's number in the library.
  find_root(heels, n, name, index);
}

void eels_class::find_heels_ac(const char* name, int& index) {
  find_root(heels_ac, n, name, index);
}

// Two passes over the file are needed. The first counts each entry's children and allocates its
// root; the second fills the children, looking up nested entries by name among roots that must all
// exist by then.
void eels_class::form_heels(ebes_class* ebes, input_registry* inputs) {
  const char* const who = "form_heels";
  heels = new heels_class[n > 0 ? n : 1];
  // An empty library leaves one cleared root, so heels is not null, and the file is not opened.
  if (n == 0) return;
  memory_file in(".tvlaux/eels.aux", file_need::regular, inputs);
  library_stmt s;

  // Pass A: the roots.
  for (int t = 0; !element_read_stmt(in, s); t++) {
    check_entry(who, t, n);
    check_word_2(s.chr, s.offs, s.n_words, 0, "ece", "form_heels: ece not found. Debug 1.");
    // Taken before the next read, which replaces the header in s.
    const std::string name = element_header_name(s);
    read_stmt_in_entry(in, s, who);
    check_word_2(s.chr, s.offs, s.n_words, 0, "begin_dc",
                 "expect begin_dc here, check ece library");
    int nh = 0, nn = 0;
    // An entry may have no "rparms:" before "begin_ac". Without the reset it would take over the
    // parameters of the entry before it.
    n_trprm = 0;
    scan_to(in, s, "begin_ac", who, [&](const library_stmt& st) {
      if (st.word_is(0, "rparms:"))
        read_trprm(*this, st, who);
      else if (st.word_is(0, "ebe"))
        nh++;
      else if (st.word_is(0, "callece"))
        nn++;
    });
    // Passes over the AC body, so that the next statement the outer loop reads is a header.
    scan_to(in, s, "endece", who, [](const library_stmt&) {});
    // Only here are both child counts and the parameters known, and the root's arrays are sized
    // from them.
    form_root(*this, heels, t, name, nh, nn);
  }
  in.close();

  // Pass B: the children, entry by entry in file order.
  in.open(".tvlaux/eels.aux", file_need::regular);
  for (int t = 0; !element_read_stmt(in, s); t++) {
    check_entry(who, t, n);
    check_word_2(s.chr, s.offs, s.n_words, 0, "ece", "form_heels: ece not found. Debug 2.");
    read_stmt_in_entry(in, s, who);
    check_word_2(s.chr, s.offs, s.n_words, 0, "begin_dc",
                 "expect begin_dc here, check ece library");
    int i = 0, c = 0;
    // Must pick the same statements as the counting in pass A, because each one takes a slot
    // allocated there. A surplus child is stopped by check_slot.
    scan_to(in, s, "begin_ac", who, [&](const library_stmt& st) {
      if (st.word_is(0, "ebe") || st.word_is(0, "callece"))
        add_child(*this, heels, t, ebes, st, st.word_is(0, "ebe"), i, c,
                  "form_heels: type not found. Halting..");
    });
    scan_to(in, s, "endece", who, [](const library_stmt&) {});
  }
  in.close();
  // Waits until all trees are filled, as the walks go through the nested children.
  finish_compute_rparms(*this, heels, any_compute_rparms);
}

void eels_class::form_heels_ac(ebac_class* ebac, input_registry* inputs) {
  const char* const who = "form_heels_ac";
  heels_ac = new heels_ac_class[n > 0 ? n : 1];
  if (n == 0) return;
  memory_file in(".tvlaux/eels.aux", file_need::regular, inputs);
  library_stmt s;

  // Pass A: the roots, with the entry's "rparms:" and the AC body's counts.
  for (int t = 0; !element_read_stmt(in, s); t++) {
    check_entry(who, t, n);
    check_word_2(s.chr, s.offs, s.n_words, 0, "ece", "form_heels_ac: ece not found. Debug 1.");
    const std::string name = element_header_name(s);
    n_trprm = 0;
    // Here the "rparms:" statement is required: if it does not come, the scan halts, whereas
    // form_heels accepts an entry without it.
    scan_to(in, s, "rparms:", who, [](const library_stmt&) {});
    read_trprm(*this, s, who);
    // Counting starts only behind this statement. "callece" also occurs in the DC body, and those
    // must not be counted for the AC tree.
    scan_to(in, s, "ind_branches_ac:", who, [](const library_stmt&) {});
    int nh = 0, nn = 0;
    scan_to(in, s, "end_ac", who, [&](const library_stmt& st) {
      if (st.word_is(0, "ebe_ac"))
        nh++;
      else if (st.word_is(0, "callece"))
        nn++;
    });
    form_root(*this, heels_ac, t, name, nh, nn);
    read_stmt_in_entry(in, s, who);  // the entry's "endece"
  }
  in.close();

  // Pass B: the children of the AC bodies.
  in.open(".tvlaux/eels.aux", file_need::regular);
  for (int t = 0; !element_read_stmt(in, s); t++) {
    check_entry(who, t, n);
    check_word_2(s.chr, s.offs, s.n_words, 0, "ece", "form_heels_ac: ece not found. Debug 2.");
    scan_to(in, s, "ind_branches_ac:", who, [](const library_stmt&) {});
    int i = 0, c = 0;
    scan_to(in, s, "end_ac", who, [&](const library_stmt& st) {
      if (!st.word_is(0, "ebe_ac") && !st.word_is(0, "callece")) return;
      // A null ebac is accepted as long as no entry has an "ebe_ac" statement, so the test stands
      // at the first use and not at the start.
      if (st.word_is(0, "ebe_ac") && ebac == nullptr) {
        std::cout << "form_heels_ac: no AC template library (ebac) was given. Halting..." << '\n';
        halt_run();
      }
      add_child(*this, heels_ac, t, ebac, st, st.word_is(0, "ebe_ac"), i, c,
                "form_heels_ac: type not found. Halting..");
    });
    read_stmt_in_entry(in, s, who);  // the entry's "endece"
  }
  in.close();
  // The AC trees have their own summary flag, since an entry may nest different children in its AC
  // body than in its DC body.
  finish_compute_rparms(*this, heels_ac, any_compute_rparms_ac);
}
