// The simulator program torvel in run folders prepared by torvel-prepare:
// start-up to its end, its halts, the dumps' points, and the sections.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "dump_switches.h"
#include "program_test_util.h"
#include "run_builder.h"

namespace {

using program_test::circuit;
using program_test::prepare;
using program_test::rc_block;
using program_test::run_torvel;

TEST(Program, StrayWordInTheCircuitBlockHalts) {
  run_folder rf;
  const fatal_result p = prepare(rf, circuit(rc_block + "   stray_word x\n", ""));
  ASSERT_EQ(p.exit_status, 0) << p.output;
  const fatal_result r = run_torvel(rf);
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output,
            "ccmain: illegal statement in circuit section?\n"
            "  Check line starting with: stray_word\n"
            "  Halting...\n");
}

// Every writer call as "<point> <file>", with whether the records of its
// point exist then.
template <int K>
void record(run_records& r, const char* file) {
  const char p = dump_table[K].point;
  const bool ready = (p < 'B' || r.xels != nullptr) && (p < 'C' || r.gmes != nullptr) &&
                     (p < 'D' || r.gprm != nullptr) && (p < 'E' || r.xcem != nullptr) &&
                     (p < 'F' || (r.cct != nullptr && r.dp != nullptr));
  const bool early = (p < 'C' && r.gmes != nullptr) || (p < 'F' && r.cct != nullptr);
  std::cout << p << " " << file << (ready && !early ? "" : " (wrong point)") << '\n';
}

template <int... K>
std::vector<dump_entry> recording_table(std::integer_sequence<int, K...>) {
  std::vector<dump_entry> t(dump_table, dump_table + n_dumps);
  const dump_writer w[] = {&record<K>...};
  for (int k = 0; k < n_dumps; ++k) t[static_cast<size_t>(k)].writer = w[k];
  return t;
}

TEST(Program, DumpWritersRunInTableOrderAtTheirPoints) {
  run_folder rf;
  const std::string all =
      "   output xct dct gct ect ov gmem xcem dcem gcem ecem glbl gmes\n"
      "   output hebes_ac heels hebes dels xels gels eels xbac xbes dbes gbac ebac gbes ebes\n"
      "   output input ebes\n";
  ASSERT_EQ(prepare(rf, circuit(rc_block + all, "")).exit_status, 0);
  const std::vector<dump_entry> table = recording_table(std::make_integer_sequence<int, n_dumps>());
  const std::string dir = rf.path() + "/run";
  const fatal_result r = run_fatal([&] {
    if (chdir(dir.c_str()) != 0) _exit(127);
    run_records run(startup_kind::run, table.data());
  });
  std::string expected;
  for (const dump_entry& d : dump_table) expected += std::string(1, d.point) + " " + d.file + "\n";
  EXPECT_EQ(r.output.substr(0, expected.size()), expected) << r.output;
}

TEST(Program, AMissingDumpWriterHaltsNamingIt) {
  run_folder rf;
  ASSERT_EQ(prepare(rf, circuit(rc_block + "   output gmes\n", "")).exit_status, 0);
  const fatal_result r = run_torvel(rf);
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "main: write_gmes is not built yet (output gmes).\n  Halting...\n");
}

}  // namespace
