// Nodes that float: a part of the electrical network that no element ties
// to the reference node. Its equations are singular whatever the values,
// so every analysis halts on it; the halt opens with the nodes and what to
// do, in the same words for the real and the AC systems.
#ifndef FLOATING_NODES_H
#define FLOATING_NODES_H

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

class cct_class;
class ebes_class;
class ebeu_class;
class mat_class;
class xbes_class;
class xbeu_class;
class xelu_class;

// Nodes joined by union-find; the reference node is one of them.
class node_sets {
 public:
  explicit node_sets(int n);
  void join(int a, int b);
  int root(int k);

 private:
  std::vector<int> parent;
};

// What one element's stamp ties, in the two senses in which a set of nodes
// S can float:
// - its node rows sum to zero (a left null vector): every element that
//   writes an entry into the current row of a node of S writes into those
//   of all its such terminals in S, and an element's currents sum to zero
//   over its terminals. row_nodes are the terminals whose current row
//   holds an entry: a current source (no entry) joins nothing, a meter
//   (its own row only) neither.
// - its node voltages can move together (a right null vector): every
//   element whose equations read a voltage of S reads only voltages of S,
//   and its equations read differences. read_nodes are the nodes whose
//   voltage any of its equations reads: a current output reads its control
//   pair only, a current source nothing.
// One node alone in either sense is taken as tied to the reference node
// (an equation that reads, or a current that leaves, one node only); so
// is every terminal of a ground dummy (grounded).
struct element_ties {
  bool grounded = false;
  std::vector<int> terminals;  // the element's nodes (grounded only)
  std::vector<int> row_nodes;
  std::vector<int> read_nodes;
};
void join_ties(const element_ties& t, int ref, node_sets& by_rows, node_sets& by_columns);

// The lines a halt on a singular system opens with: each floating island's
// node names under routine's name, then the remedy the README gives (x:
// the x system's, where an inductor is no remedy); empty when islands is.
std::string floating_lead(const char* routine, const std::vector<std::vector<std::string>>& islands,
                          bool x = false);

// Sets the real system's failure lead (m->sys.elim) for the section laid
// out (ssw: the steady state's): the islands of the electrical network of
// ebeu (templates ebes, null for none; the reference node of cct), in either sense, by
// their circuit node names under "solve_jac", and the rows and columns it
// speaks for; none where nothing floats.
void lead_real_failures(mat_class* m, const ebes_class* ebes, const ebeu_class& ebeu,
                        const cct_class& cct, bool ssw);

// The same for the x system (m->x_sys.elim): the islands of the circuit
// nodes of the x blocks of x (templates xbes; the reference node is the
// x_refnode of cct), by their names under "x_solve_jac", then the x
// nodes joined to the rest only through inductors, with those inductors
// (named from xelu). A circuit whose x blocks have no circuit nodes has
// none.
void lead_x_failures(mat_class* m, const xbes_class& xbes, const xbeu_class& x,
                     const xelu_class& xelu, const cct_class& cct);

// Marks place in on where it lies inside it.
inline void mark_place(std::vector<char>& on, int place) {
  if (place >= 0 && static_cast<size_t>(place) < on.size()) on[static_cast<size_t>(place)] = 1;
}

// One walk over the model functions of the elements that can lie in an
// island: for each element l of e (the real or the AC network's record)
// that enter(l) lets in, calls visit(l, fn, row) for each of its functions
// fn that row_of_function(fn) gives a system row (>= 0). enter may note
// the element itself. A ground dummy ties its nodes: it is no part of an
// island and is never entered.
template <typename Elements, typename Enter, typename RowOfFunction, typename Visit>
void walk_function_rows(const Elements& e, const Enter& enter, const RowOfFunction& row_of_function,
                        const Visit& visit) {
  const auto at = [](int i) { return static_cast<size_t>(i); };
  for (int l = 0; l < e.n && at(l) < e.nd.size() && at(l) + 1 < e.ip_f.size(); ++l) {
    if (at(l) < e.flag_gnd.size() && e.flag_gnd[at(l)] == 1) continue;
    if (!enter(l)) continue;
    for (int fn = e.ip_f[at(l)]; fn < e.ip_f[at(l) + 1]; ++fn) {
      const int row = row_of_function(fn);
      if (row >= 0) visit(l, fn, row);
    }
  }
}

// Marks the places a floating island's lead speaks for beyond its nodes:
// every row and every column of its own of an element whose nodes all
// float (floats, by node), as a source between two of them, whose
// auxiliary pivot can be the one that fails. Elements is the real or the
// AC network's record; row_of_function(fn) is the system row of model
// function fn (-1: none), own_columns(l) the system columns of element
// l's own variables (-1: none).
template <typename Elements, typename RowOfFunction, typename OwnColumns>
void mark_floating_elements(const Elements& e, const std::vector<char>& floats,
                            const RowOfFunction& row_of_function, const OwnColumns& own_columns,
                            std::vector<char>& rows, std::vector<char>& cols) {
  const auto at = [](int i) { return static_cast<size_t>(i); };
  const auto floating = [&](int k) { return k >= 0 && at(k) < floats.size() && floats[at(k)]; };
  const auto all_float = [&](int l) {
    const auto nd = e.nd[at(l)];
    if (nd.size() == 0 || !std::all_of(nd.begin(), nd.end(), floating)) return false;
    for (int c : own_columns(l)) mark_place(cols, c);
    return true;
  };
  walk_function_rows(e, all_float, row_of_function,
                     [&rows](int, int, int row) { mark_place(rows, row); });
}

#endif
