// How the system matrices end a run: the exact reports of a non-square
// system, unknown kind codes, full patterns, missing terminal currents and
// sizes beyond the int range, each with exit status 1.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "enum1.h"
#include "fatal.h"
#include "pivot_names.h"
#include "sysmat_fixture.h"

namespace sysmat_fatal_test_file {

namespace {

using namespace sysmat_test;

void quiet_section(sysmat_run& run, const std::string& type) {
  testing::internal::CaptureStdout();
  run.section(type);
  testing::internal::GetCapturedStdout();
}

void expect_fatal(const fatal_result& r, const std::string& text) {
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, text);
}

TEST(SysmatFatal, NotSquareShowsBothCounts) {
  sysmat_run run;
  run.src_r_c();
  run.startup();
  quiet_section(run, "dc");
  expect_fatal(run_fatal([&] {
                 run.mat.n_svec = 4;
                 set_mat_1(run.ebes.get(), run.gbes.get(), &run.ebeu, &run.gbeu, &run.mat, &run.cct,
                           run.solve.get(), run.cf.get());
               }),
               "mat::set_mat_2: system matrix is not square!\n  nrow_m = 3\n  ncol_m = 4\n"
               "  Halting...\n");
}

// The driver puts the user's names in scope around a section's structure:
// its halt on a system that is not square names the control variable no
// block drives, with the blocks that read it. Once that scope has ended,
// set_mat_1 names none.
TEST(SysmatFatal, NotSquareNamesUndrivenVariablesOnlyInScope) {
  sysmat_run run;
  run.control(2, {{"gain_t", {0, 1}}});
  run.gbeu.i_gelu = {0};
  run.startup();
  run.solve->dc = 1;
  const std::string head =
      "mat::set_mat_2: system matrix is not square!\n  nrow_m = 2\n  ncol_m = 3\n";
  system_records named = run.records();
  gelu_class gelu;
  gelu.name = {"G1"};
  named.gelu = &gelu;
  expect_fatal(run_fatal([&] { system_mat_section(&run.mat, named, run.solve.get()); }),
               head + "  Halting...\n  no block drives control variable (internal) (read by G1)\n");
  system_mat_section_layout(&run.mat, run.records(), run.solve.get());
  run.mat.gbeu_mat_1a(run.gbes.get(), &run.gbeu, run.solve.get(), run.cf.get());
  {
    const naming_records names;
    const variable_names_scope scope(&names);
  }
  expect_fatal(run_fatal([&] {
                 set_mat_1(run.ebes.get(), run.gbes.get(), &run.ebeu, &run.gbeu, &run.mat, &run.cct,
                           run.solve.get(), run.cf.get());
               }),
               head + "  Halting...\n");
}

TEST(SysmatFatal, KindCodesNotIdentified) {
  {
    sysmat_run run;
    run.src_r_c();
    run.ebes->var_flag[run.ebes->fvar_start[run.ebe("res_t")][0]] = 99;
    expect_fatal(run_fatal([&] { run.startup(); }),
                 "mat_class::ebeu_mat_1: var_flag not identified.\n   var_flag = 99\n"
                 "   Halting...\n");
  }
  {
    sysmat_run run;
    run.control(2, {{"integ_t", {0, 1}}, {"gain_t", {1, 0}}});
    run.gbes->var_flag[run.gbes->fvar_start[run.gbe("gain_t")][1]] = 42;
    expect_fatal(run_fatal([&] { run.startup(); }),
                 "mat_class::gbeu_mat_1: var_flag not identified.\n   var_flag = 42\n"
                 "   Halting...\n");
  }
  {
    sysmat_run run;
    run.src_r_c();
    run.startup();
    quiet_section(run, "ssw");
    expect_fatal(run_fatal([&] {
                   run.mat.ssw_state_flag[0] = IGL_NDCUR;
                   run.mat.ssw_1();
                 }),
                 "mat_class::ssw_1: var_flag not identified.\n   var_flag = 18\n"
                 "   Halting...\n");
  }
}

// The widest electrical pattern of the test circuit fits in exactly its
// own entry count and halts one below it; the same for the control one.
TEST(SysmatFatal, WidestPatternCapacity) {
  int widest_e = 0, widest_g = 0;
  {
    sysmat_run run;
    run.src_r_c();
    run.control(2, {{"integ_t", {0, 1}}, {"gain_t", {1, 0}}});
    run.startup();
    widest_e = run.mat.ebce.mnz;
    widest_g = run.mat.gbce.mnz;
  }
  EXPECT_EQ(widest_e, 19);  // 6 terminal entries, 9 dependencies, 4 local-variable entries
  EXPECT_EQ(widest_g, 6);   // y and its d/dt share one entry
  struct row {
    int mnz_e, mnz_g, status;
    const char* output;
  };
  const row rows[] = {
      {widest_e, widest_g, 0, ""},
      {widest_e - 1, widest_g, 1,
       "mat_class::ebce_mat_1_allocate:\n  nnz_ebce is too large. Halting...\n"},
      {widest_e, widest_g - 1, 1,
       "mat_class::gbce_mat_1_allocate:\n  nnz_gbce is too large. Halting...\n"},
  };
  for (const row& r : rows) {
    sysmat_run run("", r.mnz_e, r.mnz_g);
    run.src_r_c();
    run.control(2, {{"integ_t", {0, 1}}, {"gain_t", {1, 0}}});
    const fatal_result f = run_fatal([&] { run.startup(); });
    EXPECT_EQ(f.exit_status, r.status) << r.mnz_e << " " << r.mnz_g;
    EXPECT_EQ(f.output, r.output);
  }
}

TEST(SysmatFatal, SectionPatternBeyondTheWidest) {
  struct row {
    const char* type;
    const char* output;
  };
  const row rows[] = {{"dc", "ebce_mat_1_dc: nnz_ebce is too large. Halting...\n"},
                      {"trns", "ebce_mat_1_trns: nnz_ebce is too large. Halting...\n"},
                      {"startup", "ebce_mat_1_startup: nnz_ebce is too large. Halting...\n"},
                      {"ssw", "ebce_mat_1_ssw: nnz_ebce is too large. Halting...\n"}};
  for (const row& r : rows) {
    sysmat_run run;
    run.src_r_c();
    run.startup();
    run.mat.ebce.mnz = 2;
    run.mat.kcl_done = 1;
    expect_fatal(run_fatal([&] { run.section(r.type); }), r.output);
  }
  sysmat_run run;
  run.control(2, {{"integ_t", {0, 1}}, {"gain_t", {1, 0}}});
  run.startup();
  run.mat.gbce.mnz = 5;
  expect_fatal(run_fatal([&] { run.section("dc"); }),
               "gbce_mat_1: nnz_gbce is too large. Halting...\n");
}

TEST(SysmatFatal, MissingTerminalCurrent) {
  {
    sysmat_run run;
    run.src_r_c();
    run.startup();
    run.ebeu.kcl_index[0] = -1;
    expect_fatal(run_fatal([&] { run.section("ssw"); }),
                 "assign_kcl_ssw_trns: pntr1 = -1? Halting\n");
  }
  {
    sysmat_run run;
    run.src_r_c();
    run.startup();
    run.ebeu.kcl_index[1] = -1;  // on the reference node: the KCL rows never read it
    run.mat.kcl_done = 1;
    expect_fatal(run_fatal([&] { run.section("ssw"); }), "ebce_mat_1_ssw: pntr1 = -1? Halting\n");
  }
}

TEST(SysmatFatal, SizesBeyondTheIntRange) {
  EXPECT_EQ(capacity_int("r", "n", INT_MAX), INT_MAX);
  expect_fatal(run_fatal([] {
                 capacity_int("mat_class::system_mat_1_allocate", "mnz_m",
                              static_cast<long long>(INT_MAX) + 1);
               }),
               "mat_class::system_mat_1_allocate: mnz_m = 2147483648 is beyond the capacity "
               "limit 2147483647.\n  Halting...\n");
  // The work matrix: mnz_m times F_MNZ_W one beyond the int range is only
  // room to start from, so it starts at the int range and the run goes on.
  int mnz_m = 0;
  {
    sysmat_run run;
    run.src_r_c();
    run.startup();
    mnz_m = run.mat.sys.m.mnz;
  }
  ASSERT_EQ(mnz_m, 23);  // 4 KCL entries and the widest electrical pattern
  sysmat_run run("", 200, 200, INT_MAX / mnz_m + 1);
  run.src_r_c();
  const fatal_result f = run_fatal([&] {
    run.startup();
    if (run.mat.sys.elim.mnz_w != INT_MAX) std::exit(2);
  });
  EXPECT_EQ(f.exit_status, 0) << f.output;
}

}  // namespace

}  // namespace sysmat_fatal_test_file
