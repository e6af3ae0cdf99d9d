/*
 * Inverts instance rows into per-node reader lists, and splits rows into flat input and output
 * lists while enforcing one driver per node. The two functions are independent and share no state.
 */
#include "expansion_helpers.h"

#include <iostream>

#include "halt.h"

void list_readers(int n_nodes, const std::vector<std::vector<int>>& rows,
                  const std::vector<int>& n_in, std::vector<int>& ip_rd, std::vector<int>& rd) {
  std::vector<std::vector<int>> readers(sz(n_nodes));
  for (size_t i = 0; i < rows.size(); ++i) {
    for (int j = 0; j < n_in[i]; ++j) {
      std::vector<int>& r = readers[sz(rows[i][sz(j)])];
      // Instances are visited in ascending order, so comparing with the last entry is enough to
      // drop repeats: an instance 4 that reads a node twice finds 4 at the back.
      if (r.empty() || r.back() != static_cast<int>(i)) r.push_back(static_cast<int>(i));
    }
  }
  ip_rd.assign(sz(n_nodes) + 1, 0);
  rd.clear();
  for (size_t k = 0; k < readers.size(); ++k) {
    rd.insert(rd.end(), readers[k].begin(), readers[k].end());
    ip_rd[k + 1] = static_cast<int>(rd.size());
  }
}

void split_directions(int n_nodes, const std::vector<std::vector<int>>& rows,
                      const std::vector<int>& n_in, const std::vector<int>& n_out,
                      std::vector<int>& ip_in, std::vector<int>& ip_out, std::vector<int>& in1d,
                      std::vector<int>& out1d, int& n_ttlin, int& n_ttlout,
                      const two_driver_report& report,
                      const std::function<std::string(int, int, int)>& name_line) {
  n_ttlin = n_ttlout = 0;
  std::vector<int> driver(sz(n_nodes), -1);
  for (size_t i = 0; i < rows.size(); ++i) {
    // The caller sizes ip_in, ip_out, in1d and out1d beforehand; they are written by index here.
    ip_in[i + 1] = ip_in[i] + n_in[i];
    ip_out[i + 1] = ip_out[i] + n_out[i];
    for (int j = 0; j < n_in[i]; ++j) in1d[sz(n_ttlin++)] = rows[i][sz(j)];
    for (int j = n_in[i]; j < n_in[i] + n_out[i]; ++j) {
      const int d = rows[i][sz(j)];
      out1d[sz(n_ttlout++)] = d;
      // An instance that lists the same node twice among its outputs halts here too, since driver
      // already holds its own number.
      if (driver[sz(d)] != -1) {
        std::cout << report.head << '\n';
        std::cout << report.line2 << '\n';
        std::cout << report.node << d << '\n';
        std::cout << report.driver << driver[sz(d)] << '\n';
        if (name_line) std::cout << name_line(d, driver[sz(d)], static_cast<int>(i)) << '\n';
        std::cout << "   Halting..." << '\n';
        halt_run();
      }
      driver[sz(d)] = static_cast<int>(i);
    }
  }
}
