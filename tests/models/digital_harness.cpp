/*
 * Runs small digital circuits through the model dispatch without the program's time loop. Nodes
 * and instances are added first, then the passes set flags, gather pins for get_dbe and copy its
 * outputs back to the nodes. All passes share the nodes, the instances and one flags object, whose
 * dispatch map the constructor fills. A node's state lags its stbl and val until settle_states
 * runs, and the event and repeat loops find changes by comparing states. Time moves when
 * next_event picks the smallest pending t_next, so init_guess or startup has to come first to set
 * those times.
 */
#include "digital_harness.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "constants_class.h"
#include "name_lists.h"
#include "numbers.h"
#include "run_folder.h"
#include "subdbe.h"

// Reads in binary so the text arrives byte for byte. An unreadable or empty file fails the running
// test but does not stop it: the caller still gets an empty string.
std::string source_text(const std::string& rel) {
  std::ifstream in(std::string(TORVEL_SOURCE_DIR) + "/" + rel, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  EXPECT_FALSE(s.str().empty()) << "missing " << rel;
  return s.str();
}

namespace {

// The names lie end to end in one character array, so the length comes from the next offset; with
// offsets 0, 4, 9 template 1 is the five characters from 4. The offsets array needs an entry past
// the last template.
std::string template_name(const dbes_class& d, int t) {
  return std::string(d.dbe_names + d.dbe_names_offs[t],
                     static_cast<size_t>(d.dbe_names_offs[t + 1] - d.dbe_names_offs[t]));
}

// Gives the models a definite null for a slot group the template does not have; data() of an empty
// vector need not be null.
int* data_or_null(std::vector<int>& v) {
  return v.empty() ? nullptr : v.data();
}
double* data_or_null(std::vector<double>& v) {
  return v.empty() ? nullptr : v.data();
}

}  // namespace

// Built on the first call and shared by all benches of the process. The aux file is written into
// the run folder before the reader is constructed, because the reader takes it from there.
const dbes_class& dgtl_bench::library() {
  static std::unique_ptr<dbes_class> lib;
  if (!lib) {
    run_folder rf;
    rf.write(".tvlaux/dbes.aux", source_text("library/dbes.aux"));
    constants_class c;
    lib.reset(new dbes_class(F, &c));
  }
  return *lib;
}

dgtl_bench::dgtl_bench() {
  const dbes_class& d = library();
  const std::string list = std::string(TORVEL_SOURCE_DIR) + "/library/dbe_all.lst";
  make_chrarray_5(list.c_str(), "dbe", d.dbe_names, d.dbe_names_offs, d.n, flags.map_global_dbe);
}

// Anything but 0 or 1 leaves the defaults, an unstable node with val 0. The returned index is what
// add expects in its pin lists.
int dgtl_bench::node(int value) {
  dgtl_node n;
  if (value == 0 || value == 1) {
    n.state = value;
    n.stbl = 1;
    n.val = value;
  }
  nodes.push_back(n);
  return static_cast<int>(nodes.size()) - 1;
}

// Both checks throw before anything is stored, so a failed add leaves the bench unchanged.
// Appending can move the instances, so a reference taken earlier through operator[] must not be
// used after another add.
int dgtl_bench::add(const std::string& name, const std::vector<int>& in,
                    const std::vector<int>& out) {
  const dbes_class& d = library();
  int t = 0;
  while (t < d.n && template_name(d, t) != name) t++;
  if (t == d.n) throw std::invalid_argument("no template " + name);
  if (static_cast<int>(in.size()) != d.n_in[t] || static_cast<int>(out.size()) != d.n_out[t])
    throw std::invalid_argument("pin counts of " + name);
  dgtl_inst x;
  x.name = name;
  x.i_element = t;
  x.in = in;
  x.out = out;
  // Each parameter group is a slice of one library-wide array, from the template's start index for
  // its count. The copy lets a test or a model change the values without touching the shared
  // library.
  x.iparm.assign(d.iprm_val + d.iprm_val_start[t], d.iprm_val + d.iprm_val_start[t] + d.n_iprm[t]);
  x.rparm.assign(d.rprm_val + d.rprm_val_start[t], d.rprm_val + d.rprm_val_start[t] + d.n_rprm[t]);
  x.stparm.assign(d.sv_val + d.sv_val_start[t], d.sv_val + d.sv_val_start[t] + d.n_sv[t]);
  x.igparm.assign(static_cast<size_t>(d.n_ig[t]), 0);
  x.lparm.assign(static_cast<size_t>(d.n_logical[t]), 0);
  x.val_anlg.assign(static_cast<size_t>(d.n_anlg[t]), 0.0);
  x.val_in_old.assign(in.size(), 0);
  inst.push_back(x);
  return static_cast<int>(inst.size()) - 1;
}

void dgtl_bench::clear_pass_flags() {
  flags.init_flags();
}

std::vector<int> dgtl_bench::states() const {
  std::vector<int> s;
  for (const dgtl_node& n : nodes) s.push_back(n.state);
  return s;
}

// A stable node takes its driver's val as state; any other becomes 2, whatever val still holds.
void dgtl_bench::settle_states() {
  for (dgtl_node& n : nodes) n.state = n.stbl == 1 ? n.val : 2;
}

// Counts down from the last node, doubling as it goes: vals 0, 1, 1 give 1, then 3, then 6. It
// reads val, not state, so an unstable node still counts with its last val.
int dgtl_bench::value(const std::vector<int>& nds) const {
  int v = 0;
  for (size_t b = nds.size(); b-- > 0;) v = 2 * v + (nodes[static_cast<size_t>(nds[b])].val == 1);
  return v;
}

// The instance must be an element of inst, since its index is computed from its address. Output
// pins start from the nodes' present values, so a model that leaves them alone changes nothing.
void dgtl_bench::call(dgtl_inst& d, const std::vector<int>& stable_states,
                      const std::vector<int>& old) {
  std::vector<int> stbl_in, val_in, stbl_out, val_out;
  for (size_t p = 0; p < d.in.size(); p++) {
    const size_t nd = static_cast<size_t>(d.in[p]);
    // Stability comes from the snapshot taken for the pass, while val_in is read live. A block
    // later in the pass thus sees a new value with the old stability.
    stbl_in.push_back(stable_states[nd] != 2 ? 1 : 0);
    val_in.push_back(nodes[nd].val);
    if (old[nd] != 2) d.val_in_old[p] = old[nd];
  }
  for (int nd : d.out) {
    stbl_out.push_back(nodes[static_cast<size_t>(nd)].stbl);
    val_out.push_back(nodes[static_cast<size_t>(nd)].val);
  }
  get_dbe(d.i_element, static_cast<int>(&d - inst.data()), data_or_null(d.iparm), nullptr,
          data_or_null(d.rparm), data_or_null(d.stparm), data_or_null(d.igparm),
          data_or_null(d.lparm), data_or_null(stbl_in), data_or_null(stbl_out),
          data_or_null(val_in), data_or_null(val_out), data_or_null(d.val_in_old),
          data_or_null(d.val_anlg), d.dstate, d.stbl, d.t_next, &flags, nullptr, nullptr);
  for (size_t p = 0; p < d.out.size(); p++) {
    dgtl_node& n = nodes[static_cast<size_t>(d.out[p])];
    n.stbl = stbl_out[p];
    n.val = val_out[p];
  }
}

void dgtl_bench::call(int k) {
  const std::vector<int> s = states();
  // No state before: every pin keeps the val_in_old the test gave it.
  const std::vector<int> unknown(nodes.size(), 2);
  call(inst[static_cast<size_t>(k)], s, unknown);
  settle_states();
}

// The flags stay set after the call, so a test can look at them; the next pass clears them first.
void dgtl_bench::pass(int k, truefalse flags_class::*kind, truefalse flags_class::*task,
                      double time) {
  clear_pass_flags();
  flags.*kind = T;
  if (task != nullptr) flags.*task = T;
  flags.time = time;
  call(k);
}

void dgtl_bench::one_time_parms() {
  clear_pass_flags();
  flags.one_time_parms = T;
  const std::vector<int> s = states();
  // The pins are copied back, but node states are not recomputed here.
  for (dgtl_inst& d : inst) call(d, s, s);
  clear_pass_flags();
}

void dgtl_bench::init_guess(double time) {
  clear_pass_flags();
  flags.init_guess = T;
  flags.time = time;
  // Every input is reported unstable during this pass. A node held at 1 by node(1) keeps its stbl
  // and val, so settle_states returns it to 1 unless a driver wrote it.
  for (dgtl_node& n : nodes) n.state = 2;
  const std::vector<int> s = states();
  for (dgtl_inst& d : inst) call(d, s, s);
  settle_states();
  clear_pass_flags();
}

namespace {

// Repeated passes of one kind until the node states stop changing.
template <class B>
int repeated_passes(B& bench, truefalse flags_class::*kind, truefalse flags_class::*first,
                    int n_pass, const std::function<void(const std::vector<int>&)>& pass) {
  // The pass that finds no change is counted too: a constant source moves its node from 2 to 1 in
  // pass one, pass two confirms it, and the result is 2. Reaching n_pass returns n_pass, which
  // does not tell whether the states had settled.
  int k = 0;
  for (; k < n_pass; k++) {
    bench.flags.init_flags();
    bench.flags.*kind = T;
    bench.flags.*first = k == 0 ? T : F;
    std::vector<int> before;
    for (const dgtl_node& n : bench.nodes) before.push_back(n.state);
    pass(before);
    bool same = true;
    for (size_t i = 0; i < before.size(); i++) same = same && before[i] == bench.nodes[i].state;
    if (same) return k + 1;
  }
  return k;
}

}  // namespace

int dgtl_bench::dc(int n_pass_dgtl) {
  const int n = repeated_passes(*this, &flags_class::dc, &flags_class::dc_first, n_pass_dgtl,
                                [&](const std::vector<int>& before) {
                                  for (dgtl_inst& d : inst) call(d, before, before);
                                  settle_states();
                                });
  clear_pass_flags();
  return n;
}

int dgtl_bench::startup(double time, int n_pass_dgtl) {
  const int n = repeated_passes(*this, &flags_class::startup, &flags_class::startup_first,
                                n_pass_dgtl, [&](const std::vector<int>& before) {
                                  flags.time = time;
                                  for (dgtl_inst& d : inst) call(d, before, before);
                                  settle_states();
                                });
  clear_pass_flags();
  return n;
}

bool dgtl_bench::next_event() {
  bool pending = false;
  double t_min = 0.0;
  for (const dgtl_inst& d : inst) {
    if (d.stbl != 0) continue;
    if (!pending || d.t_next < t_min) t_min = d.t_next;
    pending = true;
  }
  if (!pending) return false;

  clear_pass_flags();
  flags.time = t_min;
  flags.trns = T;
  flags.process = T;
  // All instances due now are judged against this one snapshot, so their order does not decide
  // which input states they see.
  const std::vector<int> before = states();
  for (dgtl_inst& d : inst)
    if (d.stbl == 0 && (d.t_next <= t_min || same_time(d.t_next, t_min))) call(d, before, before);
  settle_states();

  changed.assign(nodes.size(), 0);
  for (size_t i = 0; i < nodes.size(); i++) changed[i] = nodes[i].state != before[i];
  flags.process = F;
  flags.schedule = T;
  const std::vector<int> now = states();
  for (dgtl_inst& d : inst) {
    // An instance that became stable in the process pass above can be scheduled again within the
    // same event; one still pending is left to its own t_next.
    if (d.stbl != 1) continue;
    bool reads_change = false;
    for (int nd : d.in) reads_change = reads_change || changed[static_cast<size_t>(nd)] == 1;
    if (reads_change) call(d, now, before);
  }
  clear_pass_flags();
  return true;
}

void dgtl_bench::run_until(double t_end) {
  for (;;) {
    bool due = false;
    // The bound is strict: with events pending at 1 and 2 and t_end 2, the one at 2 stays pending.
    for (const dgtl_inst& d : inst) due = due || (d.stbl == 0 && d.t_next < t_end);
    if (!due || !next_event()) return;
  }
}

void dgtl_bench::schedule_anlg(double time) {
  clear_pass_flags();
  flags.time = time;
  flags.trns = T;
  flags.schedule = T;
  const std::vector<int> s = states();
  for (dgtl_inst& d : inst)
    if (d.stbl == 1 && !d.val_anlg.empty()) call(d, s, s);
  clear_pass_flags();
}
