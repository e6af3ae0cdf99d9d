// The shipped master libraries in library/: every template library loads
// through the simulator's readers, every block read in full (a run passes
// over the blocks it does not use, so their inside is checked here and by
// every preparation), with every template in its name list, and
// every circuit element of every library goes through torvel-prepare (in
// groups that fit a run folder) into a run folder the readers load.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "entry_selection.h"
#include "prepare_test_util.h"
#include "run_folder.h"
#include "run_folder_check.h"

namespace fs = std::filesystem;

namespace master_library_test_file {

namespace {

const std::string library_dir = std::string(TORVEL_SOURCE_DIR) + "/library";

TEST(MasterLibrary, EveryTemplateLoadsAndIsInItsNameList) {
  run_folder rf;
  for (const template_library& t : template_libraries) {
    rf.write(std::string(".tvlaux/") + t.file, read_text(library_dir + "/" + t.file));
    EXPECT_LE(static_cast<int>(block_names(library_dir + "/" + t.file, t.head).size()), t.capacity)
        << t.file;
  }
  for (const element_library& e : element_libraries) rf.write(std::string(".tvlaux/") + e.file, "");
  for (const char* list : name_list_files)
    rf.write(std::string(".tvlaux/") + list, read_text(library_dir + "/" + list));
  const fatal_result r = run_fatal([] { load_run_folder(false); });
  EXPECT_EQ(r.exit_status, 0) << r.output;
}

typedef std::pair<int, std::string> entry_id;

// Entry id and every entry it refers to, transitively.
void close_over(const master_libraries& m, const entry_id& id, std::set<entry_id>& out) {
  if (!out.insert(id).second) return;
  const library_block* b = m.elements[id.first].find(id.second);
  if (b == nullptr) return;  // torvel-prepare reports it
  for (const reference& r : b->refs)
    if (!r.is_template) close_over(m, entry_id(r.kind, r.name), out);
}

// A group of entries must also stay within the readers' totals over all
// entries (template variables, instances), which a group of wide entries
// reaches before the entry count: the groups hold at most 32 entries a kind.
bool fits(const std::set<entry_id>& ids) {
  int n[n_element_kinds] = {};
  for (const entry_id& id : ids) n[id.first]++;
  for (int k = 0; k < n_element_kinds; k++)
    if (n[k] > std::min(element_libraries[k].capacity, 32)) return false;
  return true;
}

TEST(MasterLibrary, EveryEntryGoesThroughTorvelPrepareIntoALoadableRunFolder) {
  const master_libraries m = scan_master(library_dir);
  run_folder rf;
  int groups = 0;
  for (int k = 0; k < n_element_kinds; k++) {
    const element_library& lib = element_libraries[k];
    std::vector<std::vector<std::string>> batches;
    std::set<entry_id> closure;
    for (const library_block& b : m.elements[k].blocks) {
      std::set<entry_id> grown = closure;
      close_over(m, entry_id(k, b.name), grown);
      if (!fits(grown) || batches.empty()) {
        batches.emplace_back();
        closure.clear();
        close_over(m, entry_id(k, b.name), closure);
      } else {
        closure = grown;
      }
      batches.back().push_back(b.name);
    }
    for (const std::vector<std::string>& batch : batches) {
      std::vector<std::string> statements;
      for (const std::string& name : batch)
        statements.push_back(std::string(lib.model) + " name=m_" + name + " type=" + name);
      const std::string run = "run_" + std::to_string(groups++);
      rf.write(run + "/circuit.in", circuit_of(statements));
      const fatal_result r = run_prepare(rf.path(), {run + "/circuit.in"}, library_dir);
      EXPECT_EQ(r.exit_status, 0) << lib.file << ": " << r.output;
      const std::vector<std::string> written =
          block_names(rf.path() + "/" + run + "/.tvlaux/" + lib.file, lib.head);
      const std::set<std::string> have(written.begin(), written.end());
      for (const std::string& name : batch) EXPECT_EQ(have.count(name), 1u) << name;
    }
  }
}

// The shipped x library holds templates with circuit nodes, and one of them
// in a run folder asks every circuit for an x reference node: a circuit gets
// only the x templates it uses, the elements only when it has them.
TEST(MasterLibrary, XTemplatesWithCircuitNodesGoOnlyToCircuitsThatUseThem) {
  run_folder rf;
  struct circuit {
    std::vector<std::string> statements;
    std::vector<std::string> templates;
  };
  const std::vector<circuit> circuits = {
      {{"xelement type=intgrtr name=I1 x=u y=w"}, {"intgrtr"}},
      {{"xelement type=e_r name=R1 p=a n=0", "xelement type=e_vsrcdc name=V1 p=a n=0",
        "x_refnode 0"},
       {"e_r", "e_vsrcdc"}},
      {{"xelement type=indmc2 name=M vb=vb va=va tl=tl wm=wm ia=ia ib=ib ic=ic"},
       {"indmc2a", "indmc2b"}},
  };
  for (size_t k = 0; k < circuits.size(); k++) {
    const std::string run = "x_" + std::to_string(k);
    rf.write(run + "/circuit.in", circuit_of(circuits[k].statements));
    const fatal_result r = run_prepare(rf.path(), {run + "/circuit.in"}, library_dir);
    ASSERT_EQ(r.exit_status, 0) << r.output;
    // The heads read "xbe name=NAME" and options.
    std::vector<std::string> names;
    std::istringstream in(read_text(rf.path() + "/" + run + "/.tvlaux/xbes.aux"));
    for (std::string line; std::getline(in, line);)
      if (line.compare(0, 9, "xbe name=") == 0)
        names.push_back(line.substr(9, line.find(' ', 9) - 9));
    EXPECT_EQ(names, circuits[k].templates);
    EXPECT_TRUE(run_folder_loads((rf.path() + "/" + run).c_str(), false)) << run;
  }
}

}  // namespace

}  // namespace master_library_test_file
