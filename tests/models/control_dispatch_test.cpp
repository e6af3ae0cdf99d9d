// The control-block dispatchers: their case tables against the shipped name
// lists, every case reaching its model (built models return, the others halt
// naming themselves), map entries outside the cases, and the library entries
// of the shipped libraries selecting their own models through the maps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "constants_class.h"
#include "control_harness.h"
#include "fatal.h"
#include "flags_class.h"
#include "gbac1_class.h"
#include "gbac_class.h"
#include "gels_class.h"
#include "list_tools.h"
#include "gbe_models.h"
#include "gbes1_class.h"
#include "gbes_class.h"
#include "math_cnst_class.h"
#include "name_lists.h"
#include "ragged.h"
#include "run_folder.h"

namespace control_dispatch_test_file {

namespace {

std::vector<std::string> list_lines(const std::string& file) {
  std::ifstream in(std::string(TORVEL_SOURCE_DIR) + "/library/" + file);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// The template names of a library read whole.
std::vector<std::string> gbe_template_names(const gbes_class& g) {
  std::vector<std::string> n;
  for (int t = 0; t < g.n; t++)
    n.emplace_back(g.gbe_names + g.gbe_names_offs[t],
                   static_cast<size_t>(g.gbe_names_offs[t + 1] - g.gbe_names_offs[t]));
  return n;
}

// Calls get_gbe with map entry i_global at library position 0, every flag
// clear, and storage large enough for any template.
void call_case(int i_global) {
  static double rows[8][64];
  static double* row_ptr[8];
  for (int j = 0; j < 8; j++) row_ptr[j] = rows[j];
  gbes1_class jac;
  jac.dfdvr = row_ptr;
  jac.dfdaux = row_ptr;
  flags_class flags;
  flags.map_global_gbe[0] = i_global;
  math_cnst_class c;
  std::vector<int> ip(64, 0);
  std::vector<double> r(64, 0.0), st(64, 0.0), ig(64, 0.0), vr(64, 0.0), xvr(64, 0.0), aux(64, 0.0),
      f(64, 0.0);
  get_gbe(0, 0, ip.data(), nullptr, r.data(), st.data(), ig.data(), vr.data(), xvr.data(),
          aux.data(), vr.data(), aux.data(), f.data(), &jac, &flags, nullptr, &c);
}

void call_ac_case(int i_global) {
  flags_class flags;
  flags.map_global_ssg[0] = i_global;
  math_cnst_class c;
  std::vector<int> ip(64, 0);
  std::vector<double> r(64, 0.0);
  std::vector<std::complex<double>> vr(64), aux(64), f(64);
  gbac1_class jac;
  get_gbe_ac(0, 0, ip.data(), nullptr, 1.0, r.data(), vr.data(), aux.data(), f.data(), &jac, &flags,
             nullptr, &c);
}

// Word j of row t of a word table.
std::string word(const char* chars, const int* start, int* const* offs, int t, int j) {
  char buf[128];
  extract_2D_chr_1(chars, start, offs, t, j, buf);
  return buf;
}

// The AC template of the given name, or -1.
int twin(const gbac_class& ac, const std::string& name) {
  for (int a = 0; a < ac.n; a++)
    if (std::string(ac.gbe_ac_names + ac.gbe_ac_names_offs[a],
                    static_cast<size_t>(ac.gbe_ac_names_offs[a + 1] - ac.gbe_ac_names_offs[a])) ==
        name)
      return a;
  return -1;
}

std::set<std::string> shipped_templates() {
  run_folder rf;
  install_control_library(rf);
  constants_class constants;
  gbes_class g(F, &constants);
  const std::vector<std::string> n = gbe_template_names(g);
  return std::set<std::string>(n.begin(), n.end());
}

}  // namespace

TEST(ControlDispatch, CaseTablesFollowTheShippedNameLists) {
  const std::vector<std::string> gbe = list_lines("gbe_all.lst");
  ASSERT_EQ(gbe.size(), static_cast<size_t>(n_gbe_cases));
  for (int i = 0; i < n_gbe_cases; i++)
    EXPECT_EQ(std::string(gbe_cases[i].name) + ".gbe", gbe[static_cast<size_t>(i)]) << i;
  const std::vector<std::string> ssg = list_lines("ssg_all.lst");
  ASSERT_EQ(ssg.size(), static_cast<size_t>(n_gbe_ac_cases));
  for (int i = 0; i < n_gbe_ac_cases; i++)
    EXPECT_EQ(std::string(gbe_ac_cases[i].name) + ".ssg", ssg[static_cast<size_t>(i)]) << i;
  // Spot checks of the order the lists must have.
  EXPECT_STREQ(gbe_cases[0].name, "abc_to_alphabeta");
  EXPECT_STREQ(gbe_cases[46].name, "const_pi_1");
  EXPECT_STREQ(gbe_cases[47].name, "const_1");
  EXPECT_STREQ(gbe_cases[184].name, "zero_2_b");
  EXPECT_STREQ(gbe_ac_cases[34].name, "sum_5");
}

TEST(ControlDispatch, EveryCaseReachesItsModel) {
  // Every case is a template of the shipped library and has its model; with
  // every flag clear it returns (nand_2 traces its call).
  const std::set<std::string> built = shipped_templates();
  EXPECT_EQ(built.size(), 186u);
  for (int i = 0; i < n_gbe_cases; i++) {
    const std::string name = gbe_cases[i].name;
    EXPECT_EQ(built.count(name), 1u) << name;
    const fatal_result r = run_fatal([i] { call_case(i); });
    EXPECT_EQ(r.exit_status, 0) << name << ": " << r.output;
    EXPECT_EQ(r.output, name == "nand_2" ? "nand_2:\n" : "") << name;
  }
  // Every small-signal model is built.
  for (int i = 0; i < n_gbe_ac_cases; i++) {
    const std::string name = gbe_ac_cases[i].name;
    const fatal_result r = run_fatal([i] { call_ac_case(i); });
    EXPECT_EQ(r.exit_status, 0) << name << ": " << r.output;
  }
}

TEST(ControlDispatch, MapEntryOutsideTheCasesHalts) {
  const struct {
    std::function<void()> call;
    std::string output;
  } cases[] = {
      {[] { call_case(-1); }, "get_gbe: no model for i_global = -1. Halting...\n"},
      {[] { call_case(186); }, "get_gbe: no model for i_global = 186. Halting...\n"},
      {[] { call_ac_case(-1); }, "get_gbe_ac: no model for i_global = -1. Halting...\n"},
      {[] { call_ac_case(35); }, "get_gbe_ac: no model for i_global = 35. Halting...\n"},
  };
  for (const auto& c : cases) {
    const fatal_result r = run_fatal(c.call);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.output, c.output);
  }
}

TEST(ControlDispatch, ShippedLibraryEntriesSelectTheirOwnModels) {
  run_folder rf;
  install_control_library(rf);
  constants_class constants;
  gbes_class g(F, &constants);
  flags_class flags;
  fill_dispatch_map(&flags, 5, g.gbe_names, g.gbe_names_offs, g.n);
  const std::vector<std::string> names = gbe_template_names(g);
  for (int t = 0; t < g.n; t++) {
    const int c = flags.map_global_gbe[t];
    ASSERT_TRUE(c >= 0 && c < n_gbe_cases) << names[static_cast<size_t>(t)];
    EXPECT_EQ(gbe_cases[c].name, names[static_cast<size_t>(t)]);
  }
}

TEST(ControlDispatch, ShippedGceEntriesLoadInSlices) {
  // The gce library holds more entries than one reader admits (49): it is cut
  // into slices with the list tools and each slice read through the real
  // reader. Every entry is one block of its namesake template, and the gce
  // name list gives every entry a position.
  run_folder rf;
  install_control_library(rf);
  rf.write("gels_master.aux", rf.read(".tvlaux/gels.aux"));
  constants_class constants;
  gbes_class g(F, &constants);
  gbac_class ac(F, &constants);
  const std::vector<std::string> gce = list_lines("gce_all.lst");
  // Templates that only serve inside a composite entry (the torque
  // controller's dtc entry) have no namesake entry of their own.
  const std::vector<std::string> all_names = gbe_template_names(g);
  std::vector<std::string> names;
  for (const std::string& n : all_names)
    if (std::find(gce.begin(), gce.end(), n + ".gce") != gce.end()) names.push_back(n);
  const size_t slice = 40;
  for (size_t from = 0; from < names.size(); from += slice) {
    const size_t to = std::min(from + slice, names.size());
    std::string chars;
    std::vector<int> offs{0};
    for (size_t i = from; i < to; i++) {
      chars += names[i];
      offs.push_back(static_cast<int>(chars.size()));
    }
    extract_elements_1("gels_master.aux", ".tvlaux/gels.aux", "gce", "endgce", chars.c_str(),
                       offs.data(), static_cast<int>(to - from));
    gels_class gels(&g, &ac);
    ASSERT_EQ(gels.n, static_cast<int>(to - from));
    flags_class flags;
    fill_dispatch_map(&flags, 1, gels.gels_name, gels.gels_name_offs, gels.n);
    for (int i = 0; i < gels.n; i++) {
      const std::string& name = names[from + static_cast<size_t>(i)];
      EXPECT_EQ(gels.n_be[i], 1) << name;
      EXPECT_EQ(all_names[static_cast<size_t>(gels.i_gbes[gels.i_gbes_start[i]])], name);
      EXPECT_EQ(gce[static_cast<size_t>(flags.map_global_gce[i])], name + ".gce");
      // The entry's parameters follow in the template's order; derived slots
      // keep their defaults. The variables bind one to one.
      const int t = gels.i_gbes[gels.i_gbes_start[i]];
      std::vector<int> follows;
      for (int k = 0; k < g.n_rprm[t]; k++) {
        const int flag = gels.be_rprm_flag[gels.be_rprm_start[i] + gels.be_rprm_offs[i][0] + k];
        if (flag >= 0) follows.push_back(flag);
      }
      EXPECT_EQ(static_cast<int>(follows.size()), gels.n_rprm_plain[i]) << name;
      for (size_t k = 0; k < follows.size(); k++)
        EXPECT_EQ(follows[k], static_cast<int>(k)) << name;
      for (int k = 0; k < g.n_vr[t]; k++)
        EXPECT_EQ(gels.be_vr[gels.be_vr_start[i] + gels.be_vr_offs[i][0] + k], k) << name;

      // An entry whose template has a small-signal twin holds it, linked to
      // the DC block and bound to the same-named variables and parameters
      // (d of the band sections is the entry's b); the others have none.
      const int a = twin(ac, name);
      ASSERT_EQ(gels.n_beac[i], a < 0 ? 0 : 1) << name;
      if (a < 0) continue;
      const int first = gels.i_gbac_start[i];
      EXPECT_EQ(gels.i_gbac[first], a) << name;
      EXPECT_EQ(gels.beac_acprm_be[first], 0) << name;
      EXPECT_EQ(gels.allow_ac[i], 1) << name;
      for (int k = 0; k < ac.n_vr[a]; k++) {
        const int v = gels.beac_vr[gels.beac_vr_start[i] + gels.beac_vr_offs[i][0] + k];
        EXPECT_EQ(word(ac.vr_names, ac.vr_names_start, ac.vr_names_offs, a, k),
                  word(g.vr_names, g.vr_names_start, g.vr_names_offs, t, v))
            << name;
      }
      for (int k = 0; k < ac.n_rprm[a]; k++) {
        std::string want = word(ac.rprm_names, ac.rprm_names_start, ac.rprm_names_offs, a, k);
        if (want == "d" && (name == "filter_bp2" || name == "filter_bs2")) want = "b";
        int e = -1;
        for (int q = 0; q < gels.n_rprm_plain[i]; q++)
          if (word(gels.rprm_name, gels.rprm_name_start, gels.rprm_name_offs, i, q) == want) e = q;
        EXPECT_EQ(gels.beac_rprm_flag[gels.beac_rprm_start[i] + gels.beac_rprm_offs[i][0] + k], e)
            << name << " " << want;
      }
    }
  }
}

// The torque controller: voltages and currents to two axes, the two axes
// into the flux and torque block, the fluxes into magnitude and sector, the
// sector with the caller's flux and torque indices into the switch table.
TEST(ControlDispatch, TorqueControllerEntryChainsItsBlocks) {
  run_folder rf;
  install_control_library(rf);
  rf.write("gels_master.aux", rf.read(".tvlaux/gels.aux"));
  extract_elements_1("gels_master.aux", ".tvlaux/gels.aux", "gce", "endgce", "dtc",
                     std::vector<int>{0, 3}.data(), 1);
  constants_class constants;
  gbes_class g(F, &constants);
  gbac_class ac(F, &constants);
  gels_class gels(&g, &ac);
  ASSERT_EQ(gels.n, 1);
  ASSERT_EQ(gels.n_be[0], 5);
  const std::vector<std::string> all_names = gbe_template_names(g);
  const std::vector<std::string> blocks = {"dtc_2", "dtc_2", "dtc_1", "dtc_4", "dtc_3"};
  for (int b = 0; b < 5; b++)
    EXPECT_EQ(all_names[static_cast<size_t>(gels.i_gbes[gels.i_gbes_start[0] + b])],
              blocks[static_cast<size_t>(b)]);
  // Entry variable numbers: the main variables, then the internal ones.
  auto var = [&](int b, int k) {
    return gels.be_vr[gels.be_vr_start[0] + gels.be_vr_offs[0][b] + k];
  };
  auto name = [&](int v) {
    return word(gels.vr_name, gels.vr_name_start, gels.vr_name_offs, 0, v);
  };
  auto same = [&](int b1, int k1, int b2, int k2) {
    EXPECT_EQ(var(b1, k1), var(b2, k2)) << b1 << ":" << k1 << " " << b2 << ":" << k2;
  };
  same(0, 3, 2, 1);  // v alpha
  same(0, 4, 2, 4);  // v beta
  same(1, 3, 2, 2);  // i alpha
  same(1, 4, 2, 5);  // i beta
  same(2, 0, 3, 0);  // flux alpha
  same(2, 3, 3, 1);  // flux beta
  same(3, 3, 4, 5);  // sector
  EXPECT_EQ(name(var(4, 3)), "flux");
  EXPECT_EQ(name(var(4, 4)), "torque");
  EXPECT_EQ(name(var(3, 2)), "psi");
  EXPECT_EQ(name(var(2, 6)), "te");
}

// The AC analysis scatters only the entries of the variables on a function's
// line, and the derivative records are never cleared: every entry a model
// writes must stand on its line, and every variable on the line must be
// written on every call, in the exact and the straight-line forms alike.
TEST(ControlDispatch, AcTemplatesListEveryEntryTheirModelsWrite) {
  run_folder rf;
  install_control_library(rf);
  constants_class constants;
  gbac_class ac(F, &constants);
  ASSERT_EQ(ac.n, n_gbe_ac_cases);
  flags_class flags;
  fill_dispatch_map(&flags, 8, ac.gbe_ac_names, ac.gbe_ac_names_offs, ac.n);
  using cplx = std::complex<double>;
  const double nan = std::nan("");
  for (int a = 0; a < ac.n; a++) {
    const std::string name(
        ac.gbe_ac_names + ac.gbe_ac_names_offs[a],
        static_cast<size_t>(ac.gbe_ac_names_offs[a + 1] - ac.gbe_ac_names_offs[a]));
    EXPECT_EQ(gbe_ac_cases[flags.map_global_ssg[a]].name, name);
    EXPECT_EQ(ac.postproc[a], name == "pstprc_div2" ? 1 : 0) << name;
    for (int form = 0; form < 2; form++) {
      std::vector<int> ip(8, form);
      std::vector<double> r(16, 0.5);
      for (int k = 0; k < ac.n_rprm[a]; k++)
        if (ac.rprm_val[ac.rprm_val_start[a] + k] != 0.0)
          r[static_cast<size_t>(k)] = ac.rprm_val[ac.rprm_val_start[a] + k];
      std::vector<cplx> vr(16, cplx(0.3, 0.1)), aux(16, cplx(-0.2, 0.4)), f(16);
      cplx cells_vr[16][16], cells_aux[16][16];
      cplx* rows_vr[16];
      cplx* rows_aux[16];
      for (int j = 0; j < 16; j++) {
        rows_vr[j] = cells_vr[j];
        rows_aux[j] = cells_aux[j];
        for (int k = 0; k < 16; k++) cells_vr[j][k] = cells_aux[j][k] = cplx(nan, 0.0);
      }
      gbac1_class jac;
      jac.dfdvr = rows_vr;
      jac.dfdaux = rows_aux;
      flags.function = T;
      flags.jacobian = T;
      math_cnst_class c;
      get_gbe_ac(a, 0, ip.data(), nullptr, 7.0, r.data(), vr.data(), aux.data(), f.data(), &jac,
                 &flags, nullptr, &c);
      for (int j = 0; j < 16; j++) {
        for (int k = 0; k < 16; k++) {
          bool listed_vr = false, listed_aux = false;
          if (j < ac.n_func[a]) {
            const int g = ac.func_base[a] + j;
            for (int m = 0; m < ac.n_fvar[g]; m++) {
              const int rec = ac.fvar_start[a][j] + m;
              if (ac.var_number[rec] != k) continue;
              (ac.var_flag[rec] == IGL_VR_AC ? listed_vr : listed_aux) = true;
            }
          }
          EXPECT_EQ(!std::isnan(cells_vr[j][k].real()), listed_vr)
              << name << " form " << form << " row " << j << " vr " << k;
          EXPECT_EQ(!std::isnan(cells_aux[j][k].real()), listed_aux)
              << name << " form " << form << " row " << j << " aux " << k;
        }
      }
    }
  }
}

}  // namespace control_dispatch_test_file
