// The system matrices of small fixture circuits through the run builder's
// start-up and section calls: sizes of the stacked system per analysis,
// dumps, entry reuse, block offsets, the row tables and the state list.
#include <gtest/gtest.h>

#include <string>

#include "enum1.h"
#include "sysmat_fixture.h"

namespace sysmat_system_test_file {

namespace {

using namespace sysmat_test;

std::string section_line(sysmat_run& run, const std::string& type) {
  testing::internal::CaptureStdout();
  run.section(type);
  return testing::internal::GetCapturedStdout();
}

TEST(SysmatSystem, SizeLinePerAnalysis) {
  struct row {
    const char* type;
    const char* line;
  };
  const row rows[] = {{"dc", "mat::set_mat_2: system matrix size is 3 x 3\n"},
                      {"trns", "mat::set_mat_2: system matrix size is 3 x 3\n"},
                      {"startup", "mat::set_mat_2: system matrix size is 4 x 4\n"},
                      {"ssw", "mat::set_mat_2: system matrix size is 11 x 11\n"},
                      {"dc", "mat::set_mat_2: system matrix size is 3 x 3\n"}};
  sysmat_run run;
  run.src_r_c();
  run.startup();
  // Start-up sizes the dc and trns layout: 2 node rows and 1 general
  // equation.
  EXPECT_EQ(run.mat.ebce.mrow, 3);
  EXPECT_EQ(run.mat.sys.m.mrow, 3);
  EXPECT_EQ(run.mat.n_svec_max, 3);
  for (const row& r : rows) EXPECT_EQ(section_line(run, r.type), r.line) << r.type;
  // The steady state's: 6 terminal-current rows, 2 local-variable rows, 1
  // equation; the system adds the 2 KCL rows; 2 nodes, 6 currents, 1
  // auxiliary, 2 local variables.
  EXPECT_EQ(run.mat.ebce.mrow, 9);
  EXPECT_EQ(run.mat.sys.m.mrow, 11);
  EXPECT_EQ(run.mat.n_svec_max, 11);
}

// The capacities are the widest layout's from start-up on, whatever the
// arrays hold; the arrays hold the layouts the run has used: dc and trns
// from start-up on, a startup section's 2 extra equations from that
// section on, the steady state's from the first ssw section on.
TEST(SysmatSystem, SteadyStateSizesWaitForAnSswSection) {
  sysmat_run run;
  run.src_r_c();
  run.startup();
  mat_class& m = run.mat;
  EXPECT_EQ(m.ebce.mnz, 19);  // the steady state's pattern
  EXPECT_EQ(m.sys.m.mnz, 23);
  EXPECT_EQ(m.sys.elim.mnz_w, 23 * 5);
  auto narrow = [&](const char* after, size_t n) {
    EXPECT_EQ(m.svec.size(), n) << after;
    EXPECT_EQ(m.svec_flag.size(), n) << after;
    EXPECT_TRUE(m.kcl.val.empty() && m.kcl.scol.empty()) << after;
    EXPECT_TRUE(m.jac_to_ebce_locv.empty()) << after;
    EXPECT_TRUE(m.ssw_col_to_state.empty() && m.ssw_state_flag.empty()) << after;
    EXPECT_EQ(m.row_type_ebce.size(), n) << after;
    EXPECT_EQ(m.ebce.srow.size(), n) << after;
    EXPECT_EQ(m.ebce.scol.size(), n) << after;
    EXPECT_EQ(m.rhs_flag.size(), n) << after;
    EXPECT_EQ(m.sys.rhs.size(), n) << after;
    EXPECT_EQ(m.sys.elim.srow_w.size(), n) << after;
    EXPECT_EQ(m.sys.elim.sol_w.size(), n) << after;
    // The stacked system's entries: the sections' so far, not the limit.
    EXPECT_LT(m.sys.m.val.size(), static_cast<size_t>(m.sys.m.mnz)) << after;
  };
  narrow("start-up", 3);
  for (const char* type : {"dc", "trns"}) {
    section_line(run, type);
    narrow(type, 3);
  }
  for (const char* type : {"startup", "dc"}) {
    section_line(run, type);
    narrow(type, 4);
  }
  m.svec[1] = 0.5;  // a transient's solution, carried into the steady state
  section_line(run, "ssw");
  EXPECT_EQ(m.svec.size(), 11u);
  EXPECT_EQ(m.svec[1], 0.5);
  EXPECT_EQ(m.kcl.val.size(), 4u);
  EXPECT_EQ(m.jac_to_ebce_locv.size(), m.jac_to_ebce.size());
  EXPECT_EQ(m.ssw_state_flag.size(), 2u);
  EXPECT_EQ(m.row_type_ebce.size(), 9u);
  EXPECT_EQ(m.rhs_flag.size(), 11u);
  EXPECT_EQ(m.sys.elim.srow_w.size(), 11u);
  EXPECT_EQ(m.sys.m.nnz, 23);
  EXPECT_EQ(m.ebce.mnz, 19);
  EXPECT_EQ(m.sys.elim.mnz_w, 23 * 5);
  // A later narrower section keeps them.
  EXPECT_EQ(section_line(run, "dc"), "mat::set_mat_2: system matrix size is 3 x 3\n");
  EXPECT_EQ(m.svec.size(), 11u);
}

TEST(SysmatSystem, ControlIntegratorAddsItsVariables) {
  sysmat_run run;
  run.src_r_c();
  run.control(2, {{"integ_t", {0, 1}}, {"gain_t", {1, 0}}});
  run.startup();
  EXPECT_EQ(section_line(run, "dc"), "mat::set_mat_2: system matrix size is 6 x 6\n");
  mat_class& m = run.mat;
  EXPECT_EQ(m.pntr_ebce_m, 0);
  EXPECT_EQ(m.row_gbce_m, m.ebce.nrow);
  EXPECT_EQ(m.pntr_gbce_m, m.ebce.nnz);
  // Row tables: electrical block then control block, each counted from 0.
  for (int i = 0; i < 6; i++) {
    EXPECT_EQ(m.rhs_flag[i], i < 3 ? 3 : 5) << i;
    EXPECT_EQ(m.rhs_indx[i], i < 3 ? i : i - 3) << i;
  }
  // dc drops the integrator's d/dt dependency.
  EXPECT_EQ(m.gbce.nnz, 6);
  EXPECT_EQ(m.jac_to_gbce[0], -1);
  EXPECT_EQ(section_line(run, "trns"), "mat::set_mat_2: system matrix size is 6 x 6\n");
  // trns keeps it, on the entry the plain dependency on y already made.
  EXPECT_EQ(m.gbce.nnz, 6);
  EXPECT_EQ(m.jac_to_gbce[0], m.jac_to_gbce[1]);
  EXPECT_EQ(m.row_ddt_pntr_gbce[0], m.jac_to_gbce[0]);
  EXPECT_EQ(m.row_ddt_m[3], 1);
  EXPECT_EQ(m.ddt_col_m[3], m.offs_gbe + 1);
  EXPECT_EQ(m.ddt_pntr_m[3], m.pntr_gbce_m + m.row_ddt_pntr_gbce[0]);
  EXPECT_EQ(m.ddt_flag_m[3], IGL_VR);
  EXPECT_EQ(m.gbce_to_m[2], m.pntr_gbce_m + 2);
  EXPECT_EQ(m.gbce_row_to_m[1], 4);
}

TEST(SysmatSystem, ControlOnlyCircuitLaysOutFromZero) {
  sysmat_run run;
  run.control(2, {{"integ_t", {0, 1}}, {"gain_t", {1, 0}}});
  run.startup();
  EXPECT_EQ(section_line(run, "dc"), "mat::set_mat_2: system matrix size is 3 x 3\n");
  mat_class& m = run.mat;
  EXPECT_EQ(m.offs_gbe, 0);
  EXPECT_EQ(m.offs_gaux, 2);
  EXPECT_EQ(m.svec_flag[0], IGL_VR);
  EXPECT_EQ(m.svec_flag[2], IGL_GAUX);
  EXPECT_EQ(m.pntr_gbce_m, 0);
  EXPECT_EQ(m.row_gbce_m, 0);
  EXPECT_EQ(m.sys.m.nnz, m.gbce.nnz);
  EXPECT_EQ(m.kcl.mrow, 0);
  EXPECT_EQ(m.rhs_flag[0], 5);
}

TEST(SysmatSystem, DumpsUnderTheOutputWords) {
  sysmat_run run("ebce gbce kcl smat");
  run.src_r_c();
  run.control(2, {{"integ_t", {0, 1}}, {"gain_t", {1, 0}}});
  run.startup();
  const int cap_first = run.ebeu.ip_fvar[2][0];
  const int cap_last = run.ebeu.n_ttlfvar;
  auto cap_entries = [&] {
    int n = 0;
    for (int d = cap_first; d < cap_last; d++) n += run.mat.jac_to_ebce[d] >= 0 ? 1 : 0;
    return n;
  };
  section_line(run, "dc");
  EXPECT_EQ(cap_entries(), 0);
  section_line(run, "trns");
  // The local-variable function of the p current adds its v(p) into the node
  // row of out; the n current sits on the reference node.
  EXPECT_EQ(cap_entries(), 1);
  EXPECT_EQ(run.mat.func_to_ebce_row[run.ebeu.ip_f[2] + 2], run.mat.nd_to_ebce_row[2]);
  section_line(run, "startup");
  section_line(run, "ssw");
  for (const char* f : {"ebce.dat", "ebce1_dc.dat", "ebce1_trns.dat", "ebce1_ssw.dat",
                        "ebce1_strt.dat", "gbce.dat", "gbce1.dat", "kcl.dat", "smat.dat"})
    EXPECT_TRUE(run.rf.exists(f)) << f;
  EXPECT_EQ(run.rf.read("ebce1_dc.dat").rfind("nnz = 6", 0), 0u);
  const std::string ebce = run.rf.read("ebce.dat");
  EXPECT_NE(ebce.find("i_ebeu = 2, i_ebes = 2 cap_t\n"), std::string::npos);
  EXPECT_NE(ebce.find("  0  0    IGL_LOCV  0  9\n"), std::string::npos) << ebce;
  const std::string gbce = run.rf.read("gbce.dat");
  EXPECT_EQ(gbce.rfind("i_gbeu = 0, i_gbes = 0 integ_t\n  0  0  6  1  " +
                           std::to_string(run.mat.offs_gbe + 1) + "\n",
                       0),
            0u)
      << gbce;
}

TEST(SysmatSystem, SteadyStateStacksKclRowsOnce) {
  sysmat_run run;
  run.src_r_c();
  run.startup();
  section_line(run, "ssw");
  mat_class& m = run.mat;
  EXPECT_EQ(m.kcl.nrow, 2);
  EXPECT_EQ(m.kcl.nnz, 4);  // the terminals off the reference node
  EXPECT_EQ(m.ebce_to_m[0], m.kcl.nnz);
  EXPECT_EQ(m.row_ebce_m, 2);
  for (int r = 0; r < m.kcl.nrow; r++)
    for (int k = m.sys.m.srow[r]; k >= 0; k = m.sys.m.prow[k]) EXPECT_EQ(m.sys.m.val[k], 1.0);
  for (int i = 0; i < m.sys.m.nrow; i++) {
    EXPECT_EQ(m.rhs_flag[i], i < 2 ? 1 : 3) << i;
    EXPECT_EQ(m.rhs_indx[i], i < 2 ? i : i - 2) << i;
  }
  EXPECT_EQ(m.kcl_done, 1);
  // A second ssw section copies the KCL matrix as it stands.
  m.kcl.val[0] = 7.0;
  section_line(run, "ssw");
  EXPECT_EQ(m.sys.m.val[0], 7.0);
  // States: the capacitor's two local variables, in the local block.
  ASSERT_EQ(m.n_ssw_state, 2);
  EXPECT_EQ(m.ssw_state_flag[0], IGL_LOCV);
  EXPECT_EQ(m.ssw_state_col[0], m.offs_locv);
  EXPECT_EQ(m.ssw_state_col[1], m.offs_locv + 1);
  EXPECT_EQ(m.ssw_col_to_state[m.offs_locv + 1], 1);
  // Local-variable d/dt rows point at their local variable's column.
  EXPECT_EQ(m.ddt_col_m[2 + 5], m.offs_locv);
}

TEST(SysmatSystem, ShootingWorkWaitsForAnSswSection) {
  sysmat_run run;
  run.src_r_c();
  run.startup();
  mat_class& m = run.mat;
  // Start-up keeps the count; the per-state arrays wait for the ssw
  // section's layout, the tables for its shooting.
  ASSERT_EQ(m.n_ssw_state, 2);
  EXPECT_TRUE(m.ssw_x.empty());
  section_line(run, "trns");
  for (const dense_table* t : {&m.ssw_mat, &m.ssw_mat_w, &m.ssw_ddt_sens}) EXPECT_TRUE(t->empty());
  EXPECT_TRUE(m.ssw_sens.empty());
  EXPECT_TRUE(m.ssw_x.empty());
  section_line(run, "ssw");
  EXPECT_EQ(m.ssw_x.size(), 2u);
  EXPECT_EQ(m.ssw_piv_col.size(), 2u);
  m.ssw_allocate_2();
  for (const dense_table* t : {&m.ssw_mat, &m.ssw_mat_w, &m.ssw_ddt_sens}) {
    EXPECT_EQ(t->size(), 2u);
    EXPECT_EQ(t->cols(), 2u);
    EXPECT_EQ((*t)[1][1], 0.0);
  }
  // One block per state, each as long as the section's solution.
  EXPECT_EQ(m.ssw_sens.size(), static_cast<size_t>(2 * m.n_svec));
}

TEST(SysmatSystem, SteadyStateRowsStartNeutral) {
  sysmat_run run;
  run.src_r_c();
  run.startup();
  section_line(run, "trns");
  mat_class& m = run.mat;
  std::fill(m.row_type_ebce.begin(), m.row_type_ebce.end(), 9);
  std::fill(m.row_func_ebce.begin(), m.row_func_ebce.end(), 9);
  std::fill(m.row_ddt_func_ebce.begin(), m.row_ddt_func_ebce.end(), 9);
  section_line(run, "ssw");
  // Rows: src p, src n, src equation, res p, res n, cap p, its local row,
  // cap n, its local row.
  const int type[9] = {1, 1, 2, 1, 1, 1, 0, 1, 0};
  const int func[9] = {-1, -1, 2, -1, -1, -1, -1, -1, -1};
  for (int r = 0; r < 9; r++) {
    EXPECT_EQ(m.row_type_ebce[r], type[r]) << r;
    EXPECT_EQ(m.row_func_ebce[r], func[r]) << r;
    EXPECT_EQ(m.row_ddt_func_ebce[r], -1) << r;
    EXPECT_EQ(m.rhs_type[2 + r], type[r]) << r;
  }
  EXPECT_EQ(m.row_locv_ssw[5], 1);
  EXPECT_EQ(m.row_locv_ebce[7], 1);
}

TEST(SysmatSystem, StateOnTheNodeAboveTheReference) {
  sysmat_run run;
  run.electrical(
      3, {{"src_t", {1, 0}, {}}, {"vd_t", {1}, {}}, {"res_t", {1, 2}, {}}, {"res_t", {2, 0}, {}}});
  run.startup();
  section_line(run, "ssw");
  mat_class& m = run.mat;
  ASSERT_EQ(m.n_ssw_state, 1);
  EXPECT_EQ(m.ssw_state_flag[0], IGL_NV);
  EXPECT_EQ(m.ssw_state_no[0], 1);
  EXPECT_EQ(m.ssw_state_col[0], 0);
  EXPECT_EQ(m.ssw_state_col[0], m.column_of(IGL_NV, 1, 0));
  // The equation row's d/dt term: column and entry of v(node 1).
  const int f = run.ebeu.ip_f[1] + 1;
  const int r = m.func_to_ebce_row[f];
  const int i = m.ebce_row_to_m[r];
  EXPECT_EQ(m.row_ddt_m[i], 1);
  EXPECT_EQ(m.ddt_col_m[i], 0);
  EXPECT_EQ(m.ddt_flag_m[i], IGL_NV);
  EXPECT_EQ(m.sys.m.col[m.ddt_pntr_m[i]], 0);
}

TEST(SysmatSystem, NoColumnForTheReferenceNode) {
  sysmat_run run;
  run.electrical(2, {{"src_t", {1, 0}, {}}, {"res_t", {1, 0}, {}}});
  run.startup();
  for (const char* type : {"dc", "trns", "ssw"}) {
    section_line(run, type);
    const int d = run.ebeu.ip_fvar[1][0] + 1;  // res f_p on v(n), n the reference
    EXPECT_EQ(run.mat.jac_to_ebce[d], -1) << type;
    EXPECT_GE(run.mat.jac_to_ebce[d - 1], 0) << type;
  }
}

TEST(SysmatSystem, IndependentBranchIsAStartupAuxOnlyInStartup) {
  struct row {
    const char* type;
    int code;
  };
  const row rows[] = {
      {"dc", IGL_EAUX}, {"trns", IGL_EAUX}, {"ssw", IGL_EAUX}, {"startup", IGL_EAUXS}};
  sysmat_run run;
  run.electrical(2, {{"src_t", {1, 0}, {}}, {"eq_t", {1}, {0}}});
  run.startup();
  for (const row& r : rows) {
    run.solve->dc = run.solve->trns = run.solve->ssw = run.solve->startup = 0;
    if (std::string(r.type) == "dc") run.solve->dc = 1;
    if (std::string(r.type) == "trns") run.solve->trns = 1;
    if (std::string(r.type) == "ssw") {
      run.solve->ssw = 1;
      run.mat.n_svec = run.mat.n_svec_ssw;
      run.mat.layout_allocate(run.solve.get());  // as the section's layout does
    }
    if (std::string(r.type) == "startup") run.solve->startup = 1;
    run.mat.ebeu_mat_1a(run.ebes.get(), &run.ebeu, &run.cct, run.solve.get(), run.cf.get());
    const size_t f = static_cast<size_t>(run.ebeu.ip_f[1] + 1);
    EXPECT_EQ(run.ebeu.var_kind[f][2], r.code) << r.type;
    EXPECT_EQ(run.ebeu.var_index[f][2], 0) << r.type;  // the source's first (start-up) aux
  }
}

TEST(SysmatSystem, SharedNodeRowSharesEntries) {
  sysmat_run run;
  run.electrical(3, {{"src_t", {1, 0}, {}}, {"res_t", {1, 2}, {}}, {"res_t", {1, 2}, {}}});
  run.startup();
  section_line(run, "dc");
  const int a = run.ebeu.ip_fvar[1][0], b = run.ebeu.ip_fvar[2][0];
  EXPECT_EQ(run.mat.func_to_ebce_row[run.ebeu.ip_f[1]], run.mat.func_to_ebce_row[run.ebeu.ip_f[2]]);
  EXPECT_EQ(run.mat.jac_to_ebce[a], run.mat.jac_to_ebce[b]);
  EXPECT_EQ(run.mat.jac_to_ebce[a + 1], run.mat.jac_to_ebce[b + 1]);
}

TEST(SysmatSystem, SweepStore) {
  mat_class m;
  m.initialise();
  EXPECT_EQ(m.sys.m.nnz + m.sys.m.mnz + m.sys.m.mrow + m.kcl.nnz + m.ebce.mnz + m.gbce.mnz +
                m.sys_c.m.nnz,
            0);
  m.n_svec = 4;
  m.allocate_2(0);
  EXPECT_TRUE(m.svec_store.empty());
  m.delete_2(0);
  m.allocate_2(3);
  ASSERT_EQ(m.svec_store.size(), 3u);
  EXPECT_EQ(m.svec_store[2].size(), 4u);
  m.delete_2(3);
  EXPECT_TRUE(m.svec_store.empty());
}

}  // namespace

}  // namespace sysmat_system_test_file
