// The independent nodes and branches of the electrical expansions (DC and
// AC): per basic element, each independent node is an entry-local node of
// its own eelement instance (source -1) or the eelement's independent node
// k (source k); each independent branch is a basic element of the same
// eelement instance (-1) or the only basic element of the eelement that the
// instance's independent branch k names (k); -2 is a reference the library
// never resolved.
#ifndef INDEPENDENT_ITEMS_H
#define INDEPENDENT_ITEMS_H

#include <functional>
#include <vector>

#include "eelu_class.h"

// One part (DC or AC) of the electrical circuit-element library.
struct independent_tables {
  const int* n_be;  // per entry: basic elements of the part
  const int* in_src;
  const int* in;
  const int* in_start;
  int* const* in_offs;
  const int* ib_src;
  const int* ib;
  const int* ib_start;
  int* const* ib_offs;
};

// What the expansion gives and receives.
struct independent_rows {
  const std::vector<int>* first;                // [eelu.n + 1] first instance per eelement
  const std::vector<std::vector<int>>* rec_in;  // eelement's independent nodes
  const std::vector<std::vector<int>>* rec_ib;  // eelement's independent branches
  const std::vector<int>* i_tmpl;               // template of each instance
  const int* n_in;                              // per template
  const int* n_ib;
  const int* record_to_beu;                       // eelement-level node to basic node
  const int* last;                                // last instance per eelement
  const std::vector<std::vector<int>>* local_nd;  // per eelement: entry-local node map
  // Fill entry j of instance i's independent nodes and branches.
  std::function<void(size_t i, size_t j, int node)> set_in;
  std::function<void(size_t i, size_t j, int branch)> set_ib;
  const char* head;    // first line of the reports
  const char* single;  // detail line of a branch through other than one basic element
};

// Fills the rows and returns the totals; every failure halts.
void set_independent_items(const eelu_class& eelu, const independent_tables& t,
                           const independent_rows& r, int& n_ttlin, int& n_ttlib);

#endif
