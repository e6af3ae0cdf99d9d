// The control-block dispatchers: their case tables against the shipped name
// lists, every case reaching its model (built models return, the others halt
// naming themselves), map entries outside the cases, and the library entries
// of the shipped libraries selecting their own models through the maps.
#include <gtest/gtest.h>

#include <algorithm>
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
#include "run_folder.h"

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
  // Built models are exactly the templates of the shipped library; with every
  // flag clear they return (nand_2 traces its call). The others halt.
  const std::set<std::string> built = shipped_templates();
  EXPECT_EQ(built.size(), 145u);
  for (int i = 0; i < n_gbe_cases; i++) {
    const std::string name = gbe_cases[i].name;
    const fatal_result r = run_fatal([i] { call_case(i); });
    if (built.count(name) != 0) {
      EXPECT_EQ(r.exit_status, 0) << name << ": " << r.output;
      EXPECT_EQ(r.output, name == "nand_2" ? "nand_2:\n" : "") << name;
    } else {
      EXPECT_EQ(r.exit_status, 1) << name;
      EXPECT_EQ(r.output, "get_gbe: g_" + name + " not built yet. Halting...\n");
    }
  }
  const std::set<std::string> built_ac = {"const", "ddt",     "ddt_1",      "diff_2", "divscl",
                                          "dummy", "intgrtr", "multscl",    "srcac",  "sum_2",
                                          "sum_3", "sum_5",   "pstprc_div2"};
  const auto ac_filter = [](const std::string& n) { return n.compare(0, 7, "filter_") == 0; };
  for (int i = 0; i < n_gbe_ac_cases; i++) {
    const std::string name = gbe_ac_cases[i].name;
    const fatal_result r = run_fatal([i] { call_ac_case(i); });
    if (built_ac.count(name) != 0 || ac_filter(name)) {
      EXPECT_EQ(r.exit_status, 0) << name << ": " << r.output;
      continue;
    }
    EXPECT_EQ(r.exit_status, 1) << name;
    EXPECT_EQ(r.output, "get_gbe_ac: g_ac_" + name + " not built yet. Halting...\n");
  }
}

TEST(ControlDispatch, MapEntryOutsideTheCasesHalts) {
  const struct {
    std::function<void()> call;
    std::string output;
  } cases[] = {
      {[] { call_case(-1); }, "get_gbe: no model for i_global = -1. Halting...\n"},
      {[] { call_case(185); }, "get_gbe: no model for i_global = 185. Halting...\n"},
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
  rf.write(".tvlaux/gbac.aux", "");
  rf.write("gels_master.aux", rf.read(".tvlaux/gels.aux"));
  constants_class constants;
  gbes_class g(F, &constants);
  gbac_class ac(F, &constants);
  const std::vector<std::string> names = gbe_template_names(g);
  const std::vector<std::string> gce = list_lines("gce_all.lst");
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
      EXPECT_EQ(names[static_cast<size_t>(gels.i_gbes[gels.i_gbes_start[i]])], name);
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
    }
  }
}
