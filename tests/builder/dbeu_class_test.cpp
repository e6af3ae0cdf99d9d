// The digital expansion on fixture circuits: node numbering, the input and
// output split, reader lists, state and node outputs, and the reports of a
// node with two drivers and of an output of another kind.
#include "dbeu_class.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder_test_util.h"
#include "enum1.h"
#include "fatal.h"

namespace dbeu_class_test_file {

namespace {

using namespace builder_test;

struct digital_run {
  gdx_run run;
  dbeu_class dbeu;
  std::vector<int> to_dbeu;
  explicit digital_run(std::vector<std::string> dnodes)
      : run({}, {}, std::move(dnodes), {"0", "e1", "e2"}), to_dbeu(run.dnodes.v.size(), 9) {}
  void expand() {
    dbeu.set_values_1(run.dnodes.n(), run.dnodes.n(), run.libs.dbes.get(), run.libs.dels.get(),
                      &run.delu, to_dbeu.data(), &run.ov);
  }
};

TEST(DbeuClass, NodesDirectionsReadersAndOutputs) {
  run_folder rf;
  write_circuit(rf,
                "delement type=nand2 name=N1 a=d1 b=d2 y=d3\n"
                "delement type=tri name=T1 a=d3 y=d4\n"
                "delement type=tri name=T2 a=d4 y=d5\n"
                "outvar: o1 hv_of_N1 o2 st3_of_T2 o3 mid_of_T1 o4 st_of_N1\n");
  digital_run d({"d1", "d2", "d3", "d4", "d5"});
  d.expand();
  const dbeu_class& b = d.dbeu;
  ASSERT_EQ(b.n, 8);
  EXPECT_EQ(d.run.delu.ip_dbeu, (std::vector<int>{0, 2, 5, 8}));
  // N1: u1 (d1 d2 -> h), u2 (h h -> d3); T1: g1 (d3 d3 -> h1), g2 (h1 d3 -> h2), g3 (h2 h1 -> d4).
  EXPECT_EQ(std::vector<int>(b.nd1d.begin(), b.nd1d.begin() + 15),
            (std::vector<int>{0, 1, 2, 2, 2, 3, 3, 3, 4, 4, 3, 5, 5, 4, 6}));
  EXPECT_EQ(b.n_nd, 10);
  EXPECT_EQ(b.nd_to_delu_nd, (std::vector<int>{0, 1, -1, 2, -1, -1, 3, -1, -1, 4}));
  EXPECT_EQ(d.to_dbeu, (std::vector<int>{0, 1, 3, 6, 9}));
  EXPECT_EQ(b.ip_ipnd1d[3], 6);
  EXPECT_EQ(b.ip_opnd1d[3], 3);
  EXPECT_EQ(std::vector<int>(b.opnd1d.begin(), b.opnd1d.begin() + 5),
            (std::vector<int>{2, 3, 4, 5, 6}));
  // Node h of N1 is read twice by u2: listed once. d1 is read by u1 only;
  // d5 by nobody.
  auto readers = [&](int k) {
    return std::vector<int>(b.rd1d.begin() + b.ip_rd1d[static_cast<size_t>(k)],
                            b.rd1d.begin() + b.ip_rd1d[static_cast<size_t>(k) + 1]);
  };
  EXPECT_EQ(readers(2), std::vector<int>{1});
  EXPECT_EQ(readers(3), (std::vector<int>{2, 3}));
  EXPECT_EQ(readers(0), std::vector<int>{0});
  EXPECT_EQ(readers(9), std::vector<int>{});
  EXPECT_EQ(b.n_ttlrd, static_cast<int>(b.rd1d.size()));

  EXPECT_EQ(d.run.ov_of(0), (std::vector<int>{IGL_DVAR, 2}));
  EXPECT_EQ(d.run.ov_of(1), (std::vector<int>{IGL_DSTATE, 7}));  // 5 instances before T2, g3
  EXPECT_EQ(d.run.ov_of(2), (std::vector<int>{IGL_DVAR, 5}));
  EXPECT_EQ(d.run.ov_of(3), (std::vector<int>{IGL_DSTATE, 0}));
  // Parameters: u1 follows td, u2 takes its model's value.
  EXPECT_DOUBLE_EQ(b.rprm[0][0], 2e-9);
  EXPECT_EQ(b.map_rprm[0][0], 0);
  EXPECT_STREQ(b.sprm1d[1], "abc");
  EXPECT_EQ(b.sv1d.size(), 8u);
}

TEST(DbeuClass, NodeDrivenTwiceHalts) {
  run_folder rf;
  write_circuit(rf,
                "delement type=nand2 name=N1 a=d1 b=d2 y=d3\n"
                "delement type=nand2 name=N2 a=d2 b=d1 y=d3\n");
  fatal_result r = run_fatal([] {
    digital_run d({"d1", "d2", "d3"});
    d.expand();
  });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output,
            "A digital node is assigned as an\n   output node for two basic elements!\n"
            "   dbeu_node = 3\n   opnd_dbeu[dbeu_node] = 1\n   Halting...\n");
}

TEST(DbeuClass, OutputOfAnotherKindHalts) {
  run_folder rf;
  write_circuit(rf,
                "delement type=nand2 name=N1 a=d1 b=d2 y=d3\n"
                "outvar: o1 st_of_N1\n");
  fatal_result r = run_fatal([] {
    digital_run d({"d1", "d2", "d3"});
    d.run.libs.dels->ov_flag[d.run.libs.dels->ov_start[0]] = IGL_NV;
    d.expand();
  });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "dbeu.set_values_1:\n   check output variables (digital).\n   Halting...\n");
}

TEST(DbeuClass, NoDelementsGiveAnEmptyRecord) {
  run_folder rf;
  write_circuit(rf, "");
  digital_run d({});
  d.expand();
  EXPECT_EQ(d.dbeu.n, 0);
  EXPECT_EQ(d.dbeu.n_nd, 0);
  EXPECT_EQ(d.dbeu.ip_nd1d, std::vector<int>{0});
  EXPECT_EQ(d.dbeu.ip_rd1d, std::vector<int>{0});
}

}  // namespace

}  // namespace dbeu_class_test_file
