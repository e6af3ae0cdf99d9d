// A test bench for the digital models: a few digital nodes, the instances
// that drive and read them, and the passes the analyses run over them. The
// instances are those of the program's own template library
// (library/dbes.aux, with its defaults and work-slot counts), and every call
// goes through get_dbe and the dispatch map filled from library/dbe_all.lst.
//
// Node data as the analyses keep it: the driver's stable flag and value,
// and a state (0 low, 1 high, 2 unstable) derived from them after each
// pass. Before a call the pins are gathered from the nodes (stbl_in from the
// states at the start of the pass, val_in_old from the states before the
// pass or event, kept where a node was unstable); right after it the
// output pins are copied back, so a block called later in the same pass
// sees the new values.
#ifndef TEST_DIGITAL_HARNESS_H
#define TEST_DIGITAL_HARNESS_H

#include <string>
#include <vector>

#include "dbes_class.h"
#include "flags_class.h"

struct dgtl_node {
  int state = 2;  // 0, 1 or 2 (unstable)
  int stbl = 0;   // stable flag written by the driving output
  int val = 0;    // value written by the driving output
};

struct dgtl_inst {
  std::string name;          // template name
  int i_element = 0;         // template index in the library
  std::vector<int> in, out;  // node of each input and output pin
  std::vector<int> iparm, stparm, igparm, lparm;
  std::vector<double> rparm, val_anlg;
  std::vector<int> val_in_old;  // kept between calls, as the analyses keep it
  int dstate = 0;
  int stbl = 1;
  double t_next = 0.0;
};

class dgtl_bench {
 public:
  dgtl_bench();

  flags_class flags;
  std::vector<dgtl_node> nodes;
  std::vector<dgtl_inst> inst;

  // Adds a node held stable at `value` (2: unstable) until a driver writes it.
  int node(int value = 2);
  // Adds an instance of template `name` with the library's defaults; the pin
  // counts must match the template's.
  int add(const std::string& name, const std::vector<int>& in, const std::vector<int>& out);
  dgtl_inst& operator[](int k) { return inst[static_cast<size_t>(k)]; }

  // The passes.
  void one_time_parms();
  void init_guess(double time);
  // Repeated dc (startup) passes until no node state changes, at most
  // n_pass_dgtl; returns the number of passes run.
  int dc(int n_pass_dgtl = 20);
  int startup(double time, int n_pass_dgtl = 20);
  // The next event, as the time loop takes it: a process pass at the
  // smallest pending t_next over the instances pending the same time as
  // it, then a schedule pass over the stable instances one of whose input
  // nodes changed state. False when nothing is pending.
  bool next_event();
  // Events up to and including those pending before t_end.
  void run_until(double t_end);
  // After an accepted analog step: every stable instance with analog nodes
  // is scheduled with fresh val_anlg.
  void schedule_anlg(double time);

  // One call of instance k in a pass of kind `kind` (dc, startup, trns, ...)
  // with the task flag `task` (process, schedule; nullptr for none) at
  // `time`; the node states as they are, val_in_old as the instance holds it.
  void pass(int k, truefalse flags_class::*kind, truefalse flags_class::*task, double time);
  // One call of instance k with the flags as they stand and the node states
  // as they are; val_in_old is left as the instance holds it.
  void call(int k);
  // Node states after the last process pass that changed (1) or not (0).
  std::vector<int> changed;

  int state(int nd) const { return nodes[static_cast<size_t>(nd)].state; }
  // The values of the given nodes, least significant first.
  int value(const std::vector<int>& nds) const;

  static const dbes_class& library();

 private:
  void clear_pass_flags();
  std::vector<int> states() const;
  void settle_states();
  void call(dgtl_inst& d, const std::vector<int>& stable_states, const std::vector<int>& old);
};

// The text of a file of the source tree (rel from its top).
std::string source_text(const std::string& rel);

#endif
