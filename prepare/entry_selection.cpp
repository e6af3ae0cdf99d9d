/*
 * Works out which library entries and templates a circuit needs and how large the simulator's
 * arrays may grow for it. scan_master loads the libraries, select_entries runs one selector over
 * the circuit's uses, and tmpdim_text turns the resulting totals into limits. The selector walks
 * nested calls depth first and remembers each entry's counts, so an entry shared by many callers
 * is expanded once but counted for each call. The selection is filled in two steps: templates and
 * ordered during the walk, entries afterwards from what the walk has finished.
 */
#include "entry_selection.h"

#include <algorithm>
#include <climits>
#include <iostream>
#include <map>
#include <sstream>
#include <utility>

#include "halt.h"

namespace {

typedef std::pair<int, std::string> entry_id;  // element kind, name

// What an entry expands to, per template kind.
struct usage {
  long instances[n_template_kinds] = {};  // basic instances
  long entries[n_template_kinds] = {};    // the bound on their matrix entries
};

// The matrix entries one instance of template b can make (see selection).
long entry_bound(const library_block& b) {
  // For function lines of 2 and 4 words the widest is 4, and the bound is (3 + 2 + 4) + (3 + 4 +
  // 4) = 20.
  long widest = 0;
  for (int d : b.function_words) widest = std::max(widest, static_cast<long>(d));
  long n = 0;
  // A count of -1, from a function line without words, is taken as 0.
  for (int d : b.function_words) n += 3 + std::max(0L, static_cast<long>(d)) + widest;
  return n;
}

// Depth-first walk over the entries, kept alive across all uses of the circuit so that its states
// and counts carry over from one use to the next. It holds references to the libraries and the
// selection, which must outlive it.
class selector {
 public:
  selector(const master_libraries& m, selection& out) : m_(m), out_(out) {}

  // Adds entry id and what it calls; returns its basic-instance counts and
  // their entry bounds.
  const usage& visit(const entry_id& id) {
    // A finished entry returns its stored counts without being added to the selection again. The
    // reference stays valid while the walk goes on, because inserting into a map does not move its
    // elements.
    const auto done = counts_.find(id);
    if (done != counts_.end()) return done->second;
    const library_scan& lib = m_.elements[id.first];
    // Never null here: select_entries looks up the circuit's types, and the loop below looks up
    // each callee before it is visited or deferred.
    const library_block* b = lib.find(id.second);
    state_[id] = 1;
    path_.push_back(id);
    usage n;
    for (const reference& r : b->refs) {
      if (r.is_template) {
        const library_block* t = m_.templates[r.kind].find(r.name);
        if (t == nullptr) missing(lib, *b, r, m_.templates[r.kind].path, "template");
        // Named template models need their template too, so this stands before the test of call;
        // only instances add to the counts.
        out_.templates[r.kind].insert(r.name);
        if (r.call) {
          n.instances[static_cast<size_t>(r.kind)] += 1;
          n.entries[static_cast<size_t>(r.kind)] += entry_bound(*t);
        }
        continue;
      }
      const entry_id callee(r.kind, r.name);
      if (m_.elements[r.kind].find(r.name) == nullptr)
        missing(lib, *b, r, m_.elements[r.kind].path, element_libraries[r.kind].head);
      if (!r.call) {
        // A named model only names its entry: the entry is needed, but in no
        // particular place, so it is visited afterwards.
        deferred_.push_back(callee);
        continue;
      }
      // Must come before the visit: an entry still on the path has no stored counts yet, so
      // visiting it again would recurse without end.
      if (state_[callee] == 1) cycle(callee);
      const usage sub = visit(callee);
      // Added once per call. An entry with 2 instances of its own and two calls of an entry with 3
      // has 2 + 3 + 3 = 8.
      for (size_t k = 0; k < n_template_kinds; k++) {
        n.instances[k] += sub.instances[k];
        n.entries[k] += sub.entries[k];
      }
    }
    path_.pop_back();
    state_[id] = 2;
    // Appended after the loop over the references, so every nested callee already stands before
    // its caller.
    out_.ordered[id.first].push_back(id.second);
    return counts_[id] = n;
  }

  // Visits id, then the entries that named models named on the way.
  usage visit_all(const entry_id& id) {
    const usage n = visit(id);
    // The path is empty by now, so a named model that leads back to the entry holding it is not
    // reported as a cycle. A visit may defer further entries, hence the loop until none is left.
    // Their counts are dropped: a model is no instance.
    while (!deferred_.empty()) {
      const entry_id next = deferred_.back();
      deferred_.pop_back();
      visit(next);
    }
    return n;
  }

  bool chosen(int kind, const std::string& name) const {
    const auto it = state_.find(entry_id(kind, name));
    return it != state_.end() && it->second == 2;
  }

 private:
  [[noreturn]] void missing(const library_scan& lib, const library_block& b, const reference& r,
                            const std::string& where, const char* what) {
    std::cout << "torvel-prepare: " << lib.path << ", line " << r.line << ": entry " << b.name
              << " uses " << what << " " << r.name << ", which " << where << " does not hold."
              << '\n';
    std::cout << "  Halting..." << '\n';
    halt_run();
  }

  [[noreturn]] void cycle(const entry_id& back) {
    std::string chain;
    bool on = false;
    for (const entry_id& p : path_) {
      // Entries above the cycle are left out: with the path M, A, B and B calling A, the chain
      // reads "A calls B calls A".
      if (p == back) on = true;
      if (on) chain += p.second + " calls ";
    }
    chain += back.second;
    const char* file = element_libraries[back.first].file;
    if (path_.back() == back)
      std::cout << "torvel-prepare: entry " << back.second << " of " << file
                << " calls itself. Halting..." << '\n';
    else
      std::cout << "torvel-prepare: entries of " << file << " call each other: " << chain
                << ". Halting..." << '\n';
    halt_run();
  }

  const master_libraries& m_;
  selection& out_;
  std::map<entry_id, int> state_;  // 1 on the path, 2 done
  std::map<entry_id, usage> counts_;
  // The entries being visited, outermost first: those whose state is 1.
  std::vector<entry_id> path_;
  std::vector<entry_id> deferred_;
};

}  // namespace

master_libraries scan_master(const std::string& dir) {
  master_libraries m;
  m.dir = dir;
  for (int k = 0; k < n_element_kinds; k++)
    m.elements[k] = scan_element_library(dir + "/" + element_libraries[k].file, element_kind(k));
  for (int k = 0; k < n_template_kinds; k++)
    m.templates[k] =
        scan_template_library(dir + "/" + template_libraries[k].file, template_kind(k));
  return m;
}

selection select_entries(const master_libraries& m, const std::vector<reference>& uses,
                         const std::string& circuit) {
  selection out;
  selector sel(m, out);
  for (const reference& u : uses) {
    const library_scan& lib = m.elements[u.kind];
    if (lib.find(u.name) == nullptr) {
      std::cout << "torvel-prepare: " << circuit << ", line " << u.line << ": element type "
                << u.name << " is not in " << lib.path << "." << '\n';
      std::cout << "  Halting..." << '\n';
      halt_run();
    }
    // Runs for each use, also of a type already visited, so five elements of one type count five
    // times.
    const usage n = sel.visit_all(entry_id(u.kind, u.name));
    for (int k = 0; k < n_template_kinds; k++) {
      out.instances[k] += n.instances[k];
      out.matrix_entries[k] += n.entries[k];
    }
  }
  // The entries of each kind, in master order, and the run folder's capacities.
  for (int k = 0; k < n_element_kinds; k++) {
    // Going through the blocks of the file gives master order, whatever order the walk took.
    // Entries reached through calls or named models are included and count towards the capacity.
    for (const library_block& b : m.elements[k].blocks)
      if (sel.chosen(k, b.name)) out.entries[k].push_back(b.name);
    const int n = static_cast<int>(out.entries[k].size());
    if (n > element_libraries[k].capacity) {
      std::cout << "torvel-prepare: " << circuit << " needs " << n << " "
                << element_libraries[k].head << " entries (nested calls included);" << '\n';
      std::cout << "  a run folder's " << element_libraries[k].file << " holds at most "
                << element_libraries[k].capacity << ". Halting..." << '\n';
      halt_run();
    }
  }
  return out;
}

std::string tmpdim_text(const selection& sel) {
  const long long e = sel.instances[tk_ebes], g = sel.instances[tk_gbes];
  const long long d = sel.instances[tk_dbes], x = sel.instances[tk_xbes];
  auto entries = [&sel](template_kind k) {
    // The summed bound is doubled over the floor: a bound of 20 gives 1000 + 40 = 1040.
    return 1000 + 2 * static_cast<long long>(sel.matrix_entries[k]);
  };
  std::ostringstream s;
  // The simulator reads every maximum as an int: one beyond it halts here,
  // naming the circuit size it would serve, not as a malformed number there.
  auto line = [&s, e, g, d, x](const char* name, long long value) {
    // The value is computed as long long, so it can be compared with INT_MAX before it is written.
    if (value > INT_MAX) {
      std::cout << "torvel-prepare: " << name << " = " << value << " is more than the " << INT_MAX
                << " a run can hold:" << '\n'
                << "  the circuit has " << e << " electrical, " << g << " control, " << d
                << " digital and " << x << " x basic instances. Halting..." << '\n';
      halt_run();
    }
    s << name << ' ' << value << '\n';
  };
  s << "# Array maxima written by torvel-prepare for this circuit; edit them freely:\n"
       "# torvel-prepare keeps a tmpdim.in it finds in the run folder.\n";
  // With 25 electrical instances the limit is 1000 + 250 = 1250.
  line("M_ECT_ND_TMP", 1000 + 10 * e);
  line("M_GCT_VR_TMP", 1000 + 10 * g);
  line("M_DCT_ND_TMP", 1000 + 10 * d);
  line("M_XCT_VR_TMP", 1000 + 10 * x);
  line("MNZ_EBCE", entries(tk_ebes));
  line("MNZ_GBCE", entries(tk_gbes));
  line("MNZ_XBCE", entries(tk_xbes));
  line("MNZ_EBCE_AC", entries(tk_ebac));
  line("MNZ_GBCE_AC", entries(tk_gbac));
  line("MNZ_XBCE_AC", entries(tk_xbac));
  line("F_MNZ_W", 10);
  // The e, g and x instances share one limit and the digital ones are left out: 100 of them give
  // 2000000 + 400000 = 2400000.
  line("M_MATTTLOP2", 2000000 + 4000 * (e + g + x));
  line("M_MATTTLOP3", 2000000 + 4000 * (e + g + x));
  line("M_AVERAGE_MV_GBE", 20 + g);
  line("M_RMS_MV_GBE", 20 + g);
  line("M_AVERAGE_MV_XBE", 20 + x);
  line("M_RMS_MV_XBE", 20 + x);
  return s.str();
}
