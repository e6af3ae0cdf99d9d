// The digital library data: library/dbes.aux and library/dels.aux read
// through the program's own readers, library/dbe_all.lst turned into the
// dispatch map, and every map entry selecting the model of its template.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "constants_class.h"
#include "digital_harness.h"
#include "dbes_class.h"
#include "dels_class.h"
#include "name_lists.h"
#include "run_folder.h"
#include "subdbe.h"

namespace digital_library_test_file {

namespace {

// The end of a name is the start of the next, so offs needs one entry more than there are names.
std::string word(const char* chr, const int* offs, int i) {
  return std::string(chr + offs[i], static_cast<size_t>(offs[i + 1] - offs[i]));
}

// Members are destroyed in reverse order, so dels goes before the dbes it was built from, and the
// run folder goes last. Keep that order when adding members.
class DigitalLibrary : public ::testing::Test {
 protected:
  // The aux files must be in the run folder before the readers are constructed, and dels_class
  // needs a finished dbes_class, so dbes is built first.
  void SetUp() override {
    rf.write(".tvlaux/dbes.aux", source_text("library/dbes.aux"));
    rf.write(".tvlaux/dels.aux", source_text("library/dels.aux"));
    rf.write(".tvlaux/dbe_all.lst", source_text("library/dbe_all.lst"));
    dbes.reset(new dbes_class(F, &constants));
    dels.reset(new dels_class(dbes.get()));
  }
  std::string name(int t) const { return word(dbes->dbe_names, dbes->dbe_names_offs, t); }

  run_folder rf;
  constants_class constants;
  std::unique_ptr<dbes_class> dbes;
  std::unique_ptr<dels_class> dels;
};

// Looks up each template's dispatch number in the filled map and checks both the function and the
// name stored for it. Checking both catches a dispatch entry whose name is right but whose
// function belongs to another model.
TEST_F(DigitalLibrary, EveryMapEntrySelectsTheModelOfItsTemplate) {
  const std::map<std::string, dbe_model*> models = {
      {"adc1", d_adc1},
      {"adc4", d_adc4},
      {"and_2", d_and_2},
      {"clock", d_clock},
      {"clock1", d_clock1},
      {"clock_random", d_clock_random},
      {"cmprtr1", d_cmprtr1},
      {"counter_2", d_counter_2},
      {"counter_4", d_counter_4},
      {"counter_4_gnrl", d_counter_4_gnrl},
      {"counter_8", d_counter_8},
      {"counter_8_gnrl", d_counter_8_gnrl},
      {"decimal_4", d_decimal_4},
      {"decimal_8", d_decimal_8},
      {"demux_1_to_4", d_demux_1_to_4},
      {"dff", d_dff},
      {"dff1", d_dff1},
      {"dsrc", d_dsrc},
      {"dsrc1", d_dsrc1},
      {"jkff", d_jkff},
      {"jkff1", d_jkff1},
      {"mux_4_to_1", d_mux_4_to_1},
      {"nand_2", d_nand_2},
      {"nor_2", d_nor_2},
      {"not", d_not},
      {"or_2", d_or_2},
      {"rsff1", d_rsff1},
      {"rsff2", d_rsff2},
      {"xor", d_xor},
  };
  // Matches the 29 entries of the table above. A new template needs an entry there and a new count
  // here, or the test stops at this line.
  ASSERT_EQ(dbes->n, 29);
  flags_class flags;
  make_chrarray_5(".tvlaux/dbe_all.lst", "dbe", dbes->dbe_names, dbes->dbe_names_offs, dbes->n,
                  flags.map_global_dbe);
  for (int t = 0; t < dbes->n; t++) {
    SCOPED_TRACE(name(t));
    // Checked first because models.at would throw for a name the table lacks, and the trace would
    // not say which template it was.
    ASSERT_EQ(models.count(name(t)), 1u);
    EXPECT_EQ(dbe_case_function(flags.map_global_dbe[t]), models.at(name(t)));
    EXPECT_EQ(dbe_case_name(flags.map_global_dbe[t]), name(t));
  }
}

// Pins and slots as the models read them: a block declaring fewer would be
// read past its instance's slice.
TEST_F(DigitalLibrary, TemplatesDeclareThePinsAndSlotsTheModelsUse) {
  // Columns follow this order in the rows below: dff reads as 4 inputs, 2 outputs, no analog
  // nodes, no integer parameters, 2 real parameters, 1 logical slot and 2 state values. The
  // comparison is exact, so a template that gains a slot fails as surely as one that loses it.
  struct expect {
    const char* name;
    int in, out, anlg, iprm, rprm, logical, sv;
  };
  // The logical counts of the two gnrl counters grow with their width: 12 for 4 outputs and 24 for
  // 8, three per output. The dsrc row takes its real count from DSRC_TIME_SLOTS, so changing that
  // constant requires the library template to change with it.
  const expect table[] = {
      {"and_2", 2, 1, 0, 0, 2, 0, 1},
      {"or_2", 2, 1, 0, 0, 2, 0, 1},
      {"xor", 2, 1, 0, 0, 2, 0, 1},
      {"nand_2", 2, 1, 0, 0, 2, 0, 1},
      {"nor_2", 2, 1, 0, 0, 2, 0, 1},
      {"not", 1, 1, 0, 0, 2, 0, 1},
      {"dff", 4, 2, 0, 0, 2, 1, 2},
      {"dff1", 4, 2, 0, 0, 2, 1, 2},
      {"jkff", 5, 2, 0, 0, 2, 1, 2},
      {"jkff1", 5, 2, 0, 0, 2, 1, 2},
      {"rsff1", 4, 2, 0, 0, 2, 1, 2},
      {"rsff2", 2, 2, 0, 0, 2, 1, 2},
      {"counter_2", 3, 2, 0, 0, 1, 2, 1},
      {"counter_4", 3, 4, 0, 0, 1, 4, 1},
      {"counter_8", 3, 8, 0, 0, 1, 8, 1},
      {"counter_4_gnrl", 2, 4, 0, 3, 1, 12, 1},
      {"counter_8_gnrl", 2, 8, 0, 3, 1, 24, 1},
      {"clock", 0, 1, 0, 1, 4, 1, 0},
      {"clock1", 0, 1, 0, 1, 9, 1, 0},
      {"clock_random", 0, 1, 0, 1, 5, 1, 0},
      {"dsrc", 0, 1, 0, 2, DSRC_TIME_SLOTS, 0, 0},
      {"dsrc1", 0, 1, 0, 1, 0, 0, 0},
      {"adc1", 0, 1, 1, 0, 3, 1, 0},
      {"adc4", 0, 4, 1, 0, 2, 4, 0},
      {"cmprtr1", 0, 1, 2, 0, 2, 1, 0},
      {"decimal_4", 4, 0, 0, 0, 1, 1, 0},
      {"decimal_8", 8, 0, 0, 0, 1, 1, 0},
      {"mux_4_to_1", 7, 1, 0, 0, 1, 1, 1},
      {"demux_1_to_4", 4, 4, 0, 0, 1, 4, 1},
  };
  // A row dropped from the table would otherwise leave its template unchecked without any failure.
  ASSERT_EQ(sizeof(table) / sizeof(table[0]), 29u);
  for (const expect& e : table) {
    SCOPED_TRACE(e.name);
    int t = 0;
    while (t < dbes->n && name(t) != e.name) t++;
    // A missing template ends the search at dbes->n, one past the last valid index, so the test
    // must stop before the counts are read.
    ASSERT_LT(t, dbes->n);
    EXPECT_EQ(dbes->n_in[t], e.in);
    EXPECT_EQ(dbes->n_out[t], e.out);
    EXPECT_EQ(dbes->n_anlg[t], e.anlg);
    EXPECT_EQ(dbes->n_iprm[t], e.iprm);
    EXPECT_EQ(dbes->n_rprm[t], e.rprm);
    EXPECT_EQ(dbes->n_logical[t], e.logical);
    EXPECT_EQ(dbes->n_sv[t], e.sv);
  }
}

// One dce entry per template, each a single instance of that template with
// every node connected.
TEST_F(DigitalLibrary, OneCircuitElementEntryPerTemplate) {
  ASSERT_EQ(dels->n, 29);
  for (int i = 0; i < dels->n; i++) {
    const std::string entry = word(dels->dels_name, dels->dels_name_offs, i);
    SCOPED_TRACE(entry);
    // With exactly one block per entry, the first index in its slice, at i_dbes_start[i], is the
    // whole list, so the next line can read it alone.
    ASSERT_EQ(dels->n_be[i], 1);
    const int t = dels->i_dbes[dels->i_dbes_start[i]];
    EXPECT_EQ(name(t), entry);
    // Equal counts mean the entry neither leaves out a node of its block nor adds one of its own.
    EXPECT_EQ(dels->n_nd[i], dbes->n_nd[t]);
    EXPECT_EQ(dels->n_anlg[i], dbes->n_anlg[t]);
  }
}

}  // namespace

}  // namespace digital_library_test_file
