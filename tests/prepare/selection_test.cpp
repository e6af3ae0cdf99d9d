// What a circuit needs from the master libraries: the entries of every kind
// it names, what they call and name as models across the libraries, the
// templates of their DC and AC parts, and their basic-instance counts.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "entry_selection.h"
#include "fatal.h"
#include "prepare_test_util.h"
#include "run_folder.h"

namespace selection_test_file {

namespace {

TEST(Selection, EntriesAndTemplatesAcrossTheLibraries) {
  run_folder rf;
  const std::string master = copy_master(rf.path());
  write_text(master + "/gels.aux",
             "gce xx amp\ngbe type=gain_t name=G1\nbegin_ac\ngbe_ac type=gain_ac_t name=G2\n"
             "end_ac\nendgce\n"
             "gce xx unused_g\ngbe type=other_t name=G1\nendgce\n");
  write_text(master + "/gbes.aux", "gbe name=gain_t\nendgbe\ngbe name=other_t\nendgbe\n");
  write_text(master + "/gbac.aux", "gbe_ac name=gain_ac_t\nendgbe_ac\n");
  write_text(master + "/dels.aux",
             "dce xx inv\ndbemodel x m x not_t\ndbe type=not_t name=U1\nenddce\n");
  write_text(master + "/dbes.aux", "dbe name=not_t\nenddbe\n");
  write_text(master + "/gmes.aux",
             "gme x cell\necemodel x em x lone_d\ncallece leaf_a name R1 a a b b\n"
             "calldce inv a d1\ncallgce amp name A1\nendgme\n"
             "gme x top\ncallgme cell name C1\ncallece mid_b p a q b\nendgme\n");
  rf.write("c.in", circuit_of({"gmelement type=top name=T1", "ground_dummy type=ground_dummy",
                               "eelement type=connector_e name=X"}));
  const master_libraries m = scan_master(master);
  const selection s = select_entries(m, scan_circuit(rf.path() + "/c.in"), "c.in");
  EXPECT_EQ(s.entries[ek_gme], (std::vector<std::string>{"cell", "top"}));
  EXPECT_EQ(s.entries[ek_ece], (std::vector<std::string>{"lone_d", "mid_b", "leaf_a"}));
  EXPECT_EQ(s.entries[ek_gce], std::vector<std::string>{"amp"});
  EXPECT_EQ(s.entries[ek_dce], std::vector<std::string>{"inv"});
  EXPECT_EQ(s.templates[tk_gbes], std::set<std::string>{"gain_t"});
  EXPECT_EQ(s.templates[tk_gbac], std::set<std::string>{"gain_ac_t"});
  EXPECT_EQ(s.templates[tk_dbes], std::set<std::string>{"not_t"});
  EXPECT_EQ(s.templates[tk_ebes], (std::set<std::string>{"r_t", "c_t"}));
  // Called entries count, named models do not: leaf_a twice, c_t once; one
  // gain block in DC, one in AC.
  EXPECT_EQ(s.instances[tk_ebes], 3);
  EXPECT_EQ(s.instances[tk_gbes], 1);
  EXPECT_EQ(s.instances[tk_gbac], 1);
  EXPECT_EQ(s.instances[tk_dbes], 1);
}

// The operation-list maxima grow by 4000 per instance: computed in 64 bits,
// one that an int cannot hold halts naming it and the circuit's size.
TEST(Selection, MaximaBeyondAnIntHaltNamingTheCircuitSize) {
  selection s;
  s.instances[tk_ebes] = 500000;
  EXPECT_NE(tmpdim_text(s).find("M_MATTTLOP2 2002000000\n"), std::string::npos);
  s.instances[tk_ebes] = 600000;
  s.instances[tk_gbes] = 1;
  const fatal_result r = run_fatal([&s] { tmpdim_text(s); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output,
            "torvel-prepare: M_MATTTLOP2 = 2402004000 is more than the 2147483647 a run can "
            "hold:\n  the circuit has 600000 electrical, 1 control, 0 digital and 0 x basic "
            "instances. Halting...\n");
}

// A named model only names its entry, so an entry may name a model of an
// entry that calls it; every entry called comes before its caller.
TEST(Selection, NamedModelsAddEntriesWithoutOrderingThem) {
  run_folder rf;
  rf.write("m/eels.aux", ece_entry("user", "callece holder name H a a b b\n") +
                             ece_entry("holder", "ecemodel x m x user x 1\n") +
                             ece_entry("leaf", "") +
                             ece_entry("mid", "callece leaf name L a a b b\n"));
  for (const template_library& t : template_libraries) rf.write(std::string("m/") + t.file, "");
  for (const element_library& e : element_libraries)
    if (!rf.exists(std::string("m/") + e.file)) rf.write(std::string("m/") + e.file, "");
  rf.write("c.in", circuit_of({"eelement type=holder name=H", "emodel name=x type=mid"}));
  const selection s = select_entries(scan_master(rf.path() + "/m"), scan_circuit("c.in"), "c.in");
  EXPECT_EQ(s.entries[ek_ece], (std::vector<std::string>{"user", "holder", "leaf", "mid"}));
  EXPECT_EQ(s.ordered[ek_ece], (std::vector<std::string>{"holder", "user", "leaf", "mid"}));
}

TEST(Selection, MalformedMasterBlocksNameTheirFileAndLine) {
  run_folder rf;
  struct bad {
    std::string text, message;
  };
  const std::vector<bad> cases = {
      {"ece xx a\nend_dc\n", "x.aux, line 1: entry a has no endece."},
      {"# head\nece\nendece\n", "x.aux, line 2: ece line without a name."},
      {"ece xx a\nendece\nece xx a\nendece\n",
       "x.aux, line 3: a is defined twice (first at line 1)."},
      {"ebe type=r\n", "x.aux, line 1: expected ece."},
      {"ece xx a\ncallece\nendece\n",
       "x.aux, line 2: callece statement without the entry it names."},
      {"ece xx a\nebe name=R1\nendece\n", "x.aux, line 2: ebe statement without its type."}};
  for (const bad& c : cases) {
    rf.write("x.aux", c.text);
    const fatal_result r = run_fatal([] { scan_element_library("x.aux", ek_ece); });
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.output, "torvel-prepare: " + c.message + "\n  Halting...\n");
  }
  const fatal_result gone = run_fatal([] { scan_template_library("none.aux", tk_ebes); });
  EXPECT_EQ(gone.exit_status, 1);
  EXPECT_EQ(gone.output,
            "torvel-prepare: none.aux: the master library cannot be read.\n  Halting...\n");
  rf.write("c.in", "title: x\nbegin_circuit\neelement type=r name=R\n");
  const fatal_result r = run_fatal([] { scan_circuit("c.in"); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "torvel-prepare: c.in: no begin_circuit ... end_circuit block. Halting...\n");
}

}  // namespace

}  // namespace selection_test_file
