// Steps shared by the basic-element expansions (electrical, AC electrical,
// control, digital, x): node or variable numbering by first appearance,
// parameter values with their sources, and laying rows end to end.
#ifndef EXPANSION_HELPERS_H
#define EXPANSION_HELPERS_H

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "element_statement.h"

inline size_t sz(int k) {
  return static_cast<size_t>(k);
}

// Start of item 0 of basic element e of entry c in a per-instance table of
// a circuit-element library.
inline int cell_start(const int* start, int* const* offs, int c, int e) {
  return start[c] + offs[c][e];
}

// Numbering of the nodes (or variables) of an expanded network in order of
// first appearance. A record-level node keeps the number of its first
// appearance in every later instance; an entry-internal node is private to
// its record (one local map per record).
struct first_appearance {
  int n = 0;                  // numbered so far
  std::vector<int> to_upper;  // [n] record-level number of each, -1 entry-internal
  int* upper_to_this;         // [record-level count] caller's map, -1 until numbered

  // Number of entry-local node l of a record whose first n_ext local nodes
  // are the record's nodes (record_nodes[l]); sets local[l] on first use.
  // created tells whether a new number was given.
  int number(int l, int n_ext, const std::vector<int>& record_nodes, std::vector<int>& local,
             bool& created) {
    created = false;
    int node = local[sz(l)];
    if (l < n_ext) {
      const int c = record_nodes[sz(l)];
      if (upper_to_this[c] == -1) {
        upper_to_this[c] = n++;
        to_upper.push_back(c);
        created = true;
      }
      node = upper_to_this[c];
    } else if (node == -1) {
      node = n++;
      to_upper.push_back(-1);
      created = true;
    }
    if (local[sz(l)] == -1) local[sz(l)] = node;
    return node;
  }
};

// Values of one numeric parameter kind of one basic element: source flag
// -1 takes the entry's fixed value, k the record's parameter k.
template <class T, class Row, class Map>
void take_values(int count, const int* flag, const T* fixed, const std::vector<T>& record,
                 Row&& row, Map&& map) {
  for (int j = 0; j < count; ++j) {
    const int k = flag[j];
    row[sz(j)] = k < 0 ? fixed[j] : record[sz(k)];
    map[sz(j)] = k < 0 ? -1 : k;
  }
}

// The same for string parameters: every value goes into a 50-character
// buffer, and a longer one halts in the bounded copy.
template <class Map>
void take_strings(int count, const int* flag, char* const* fixed, const string_slots& record,
                  string_slots& row, Map&& map) {
  for (int j = 0; j < count; ++j) {
    const int k = flag[j];
    row.set(j, k < 0 ? fixed[j] : record[k]);
    map[sz(j)] = k < 0 ? -1 : k;
  }
}

// Rows laid end to end at their offsets.
template <class Rows, class T>
void flatten_rows(const Rows& rows, std::vector<T>& flat, const std::vector<int>& ip) {
  for (size_t i = 0; i < rows.size(); ++i)
    for (size_t j = 0; j < rows[i].size(); ++j) flat[sz(ip[i]) + j] = rows[i][j];
}

inline void flatten_strings(const std::vector<string_slots>& rows, string_slots& flat,
                            const std::vector<int>& ip) {
  for (size_t i = 0; i < rows.size(); ++i)
    for (int j = 0; j < rows[i].size(); ++j) flat.set(ip[i] + j, rows[i][j]);
}

// Rows of the given lengths, each filled with value.
template <class T>
void size_rows(std::vector<std::vector<T>>& rows, const std::vector<int>& len, T value) {
  rows.assign(len.size(), {});
  for (size_t i = 0; i < len.size(); ++i) rows[i].assign(sz(len[i]), value);
}

// Reader lists of the nodes (or variables) 0 .. n_nodes - 1: for each node
// in ascending order, the instances (ascending, each once) whose first
// n_in[i] row entries (their inputs) hold the node.
void list_readers(int n_nodes, const std::vector<std::vector<int>>& rows,
                  const std::vector<int>& n_in, std::vector<int>& ip_rd, std::vector<int>& rd);

// The report of a node (or variable) that two instances drive.
struct two_driver_report {
  const char* head;    // first line
  const char* line2;   // second line
  const char* node;    // "   <name> = " of the node line
  const char* driver;  // "   <table>[<name>] = " of the first driver's line
};

// Splits each instance's row (n_in[i] inputs, then n_out[i] outputs) into
// the flat input and output lists with their offset tables (entry 0 set by
// the caller), and halts when an output node already has a driver. Given,
// name_line(node, first driver, second driver) gives a line naming them,
// printed before the halt.
void split_directions(int n_nodes, const std::vector<std::vector<int>>& rows,
                      const std::vector<int>& n_in, const std::vector<int>& n_out,
                      std::vector<int>& ip_in, std::vector<int>& ip_out, std::vector<int>& in1d,
                      std::vector<int>& out1d, int& n_ttlin, int& n_ttlout,
                      const two_driver_report& report,
                      const std::function<std::string(int, int, int)>& name_line = nullptr);

#endif
