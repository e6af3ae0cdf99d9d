// The explicit-block dispatchers: their case tables against the shipped name
// lists, every case reaching its model (built models return, the others halt
// naming themselves), map entries outside the cases, and the shipped x
// libraries read through the real readers, every entry selecting its own
// model through the maps.
#include <gtest/gtest.h>

#include <algorithm>
#include <complex>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "constants_class.h"
#include "control_harness.h"
#include "fatal.h"
#include "list_tools.h"
#include "flags_class.h"
#include "math_cnst_class.h"
#include "name_lists.h"
#include "run_folder.h"
#include "subxbe.h"
#include "xbac1_class.h"
#include "xbac_class.h"
#include "xbes1_class.h"
#include "xbes_class.h"
#include "xels_class.h"

namespace xblock_dispatch_test_file {

namespace {

std::vector<std::string> list_lines(const std::string& file) {
  std::ifstream in(std::string(TORVEL_SOURCE_DIR) + "/library/" + file);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

std::string word(const char* chr, const int* offs, int i) {
  return std::string(chr + offs[i], static_cast<size_t>(offs[i + 1] - offs[i]));
}

// Calls get_xbe with map entry i_global at library position 0, every flag
// clear, and storage large enough for any template.
void call_case(int i_global) {
  static double rows[24][64];
  static double* row_ptr[24];
  for (int j = 0; j < 24; j++) row_ptr[j] = rows[j];
  xbes1_class jac;
  jac.dfdvr = jac.dfdaux = jac.dfdbev = jac.dfdcur = row_ptr;
  flags_class flags;
  flags.map_global_xbe[0] = i_global;
  math_cnst_class c;
  // The user-function blocks call their hook in every pass but the first
  // two: give them a function that exists.
  std::vector<int> ip(64, 0);
  ip[2] = 1;
  std::vector<double> a(64 * 12, 0.0);
  double* p = a.data();
  get_xbe(0, 0, ip.data(), nullptr, p, p + 64, p + 128, p + 192, p + 256, p + 320, p + 384, p + 448,
          p + 512, p + 576, p + 640, p + 704, &jac, &flags, nullptr, &c);
}

void call_ac_case(int i_global) {
  flags_class flags;
  flags.map_global_ssx[0] = i_global;
  math_cnst_class c;
  std::vector<int> ip(64, 0);
  std::vector<double> r(64, 0.0);
  std::vector<std::complex<double>> vr(64), aux(64), f(64);
  xbac1_class jac;
  get_xbe_ac(0, 0, ip.data(), nullptr, 1.0, r.data(), vr.data(), aux.data(), f.data(), &jac, &flags,
             nullptr, &c);
}

struct x_library {
  run_folder rf;
  constants_class constants;
  std::unique_ptr<xbes_class> xbes;
  std::unique_ptr<xbac_class> xbac;
  x_library() {
    install_x_library(rf);
    constants.program_mode = 3;
    xbes.reset(new xbes_class(F, &constants));
    xbac.reset(new xbac_class(F, &constants));
  }
  std::string name(int t) const { return word(xbes->xbe_names, xbes->xbe_names_offs, t); }
};

}  // namespace

TEST(XDispatch, CaseTablesFollowTheShippedNameLists) {
  const std::vector<std::string> xbe = list_lines("xbe_all.lst");
  ASSERT_EQ(xbe.size(), static_cast<size_t>(n_xbe_cases));
  for (int i = 0; i < n_xbe_cases; i++)
    EXPECT_EQ(std::string(xbe_cases[i].name) + ".xbe", xbe[static_cast<size_t>(i)]) << i;
  const std::vector<std::string> ssx = list_lines("ssx_all.lst");
  ASSERT_EQ(ssx.size(), static_cast<size_t>(n_xbe_ac_cases));
  for (int i = 0; i < n_xbe_ac_cases; i++)
    EXPECT_EQ(std::string(xbe_ac_cases[i].name) + ".ssx", ssx[static_cast<size_t>(i)]) << i;
  // The places where the order is not alphabetical.
  EXPECT_STREQ(xbe_cases[0].name, "ab_to_dq");
  EXPECT_STREQ(xbe_cases[24].name, "clock2");
  EXPECT_STREQ(xbe_cases[27].name, "cmprtr_2");
  EXPECT_STREQ(xbe_cases[106].name, "src_table_1");
  EXPECT_STREQ(xbe_cases[127].name, "xor_2");
  EXPECT_STREQ(xbe_ac_cases[9].name, "pstprc_div2");
  EXPECT_STREQ(xbe_ac_cases[14].name, "sum_3");
}

TEST(XDispatch, EveryCaseReachesItsModel) {
  // Every case is a template of the shipped x library and has its model;
  // with every flag clear it returns silently. So does every AC model.
  std::set<std::string> built;
  {
    x_library l;
    for (int t = 0; t < l.xbes->n; t++) built.insert(l.name(t));
  }
  EXPECT_FALSE(built.empty());
  for (int i = 0; i < n_xbe_cases; i++) {
    const std::string name = xbe_cases[i].name;
    EXPECT_EQ(built.count(name), 1u) << name;
    const fatal_result r = run_fatal([i] { call_case(i); });
    EXPECT_EQ(r.exit_status, 0) << name << ": " << r.output;
    EXPECT_EQ(r.output, "") << name;
  }
  for (int i = 0; i < n_xbe_ac_cases; i++) {
    const std::string name = xbe_ac_cases[i].name;
    const fatal_result r = run_fatal([i] { call_ac_case(i); });
    EXPECT_EQ(r.exit_status, 0) << name << ": " << r.output;
    EXPECT_EQ(r.output, "") << name;
  }
  // Every AC model has its template in the shipped AC library.
  x_library l;
  EXPECT_EQ(l.xbac->n, n_xbe_ac_cases);
}

TEST(XDispatch, MapEntryOutsideTheCasesHalts) {
  const struct {
    std::function<void()> call;
    std::string output;
  } cases[] = {
      {[] { call_case(-1); }, "get_xbe: no model for i_global = -1. Halting...\n"},
      {[] { call_case(129); }, "get_xbe: no model for i_global = 129. Halting...\n"},
      {[] { call_ac_case(-1); }, "get_xbe_ac: no model for i_global = -1. Halting...\n"},
      {[] { call_ac_case(15); }, "get_xbe_ac: no model for i_global = 15. Halting...\n"},
  };
  for (const auto& c : cases) {
    const fatal_result r = run_fatal(c.call);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.output, c.output);
  }
}

TEST(XLibrary, ShippedTemplatesSelectTheirOwnModels) {
  x_library l;
  flags_class flags;
  fill_dispatch_map(&flags, 6, l.xbes->xbe_names, l.xbes->xbe_names_offs, l.xbes->n);
  for (int t = 0; t < l.xbes->n; t++) {
    const int c = flags.map_global_xbe[t];
    ASSERT_TRUE(c >= 0 && c < n_xbe_cases) << l.name(t);
    EXPECT_EQ(xbe_cases[c].name, l.name(t));
    // The circuit elements, with circuit nodes, have a test of their own.
    if (l.xbes->flag_cct[t] == 1) continue;
    if (l.xbes->integrate[t] == 1) {
      // A state block: one derivative per state in either mode and one tie
      // row per state; the induction machines add the row of their torque.
      const bool machine = l.name(t) == "indmc1" || l.name(t) == "indmc2a";
      EXPECT_GT(l.xbes->n_func[t], 0) << l.name(t);
      EXPECT_EQ(l.xbes->n_funcg[t], l.xbes->n_func[t]) << l.name(t);
      EXPECT_EQ(l.xbes->n_funch[t], l.xbes->n_func[t] + (machine ? 1 : 0)) << l.name(t);
      continue;
    }
    // Every other template here is an evaluated block without circuit
    // nodes whose h rows depend on its own variables only: one row per
    // output and per auxiliary variable.
    EXPECT_EQ(l.xbes->evaluate[t], 1) << l.name(t);
    EXPECT_EQ(l.xbes->n_func[t] + l.xbes->n_funcg[t], 0) << l.name(t);
    const int n_out = l.xbes->nopvr[t] + l.xbes->n_aux[t];
    EXPECT_EQ(l.xbes->n_funch[t], l.name(t) == "modulo_twopi" ? 0 : n_out) << l.name(t);
  }
}

TEST(XLibrary, ShippedElementsAreOneBlockOfTheirNamesake) {
  // The element library may hold more entries than one reader admits (49):
  // it is read in slices cut with the list tools, through the real reader.
  // Templates without an element of their name (intgrtr2, intgrtr_2,
  // sum_filter_1 and the machine halves bldc1a, bldc1b, indmc2a, indmc2b)
  // serve only inside other elements; the filter element is five sections
  // and their sum.
  x_library l;
  l.rf.write("xels_master.aux", l.rf.read(".tvlaux/xels.aux"));
  const std::vector<std::string> xce = list_lines("xce_all.lst");
  std::vector<std::string> names;
  for (int t = 0; t < l.xbes->n; t++)
    if (std::find(xce.begin(), xce.end(), l.name(t) + ".xce") != xce.end())
      names.push_back(l.name(t));
  const int n_names = static_cast<int>(names.size());
  int n_read = 0;
  for (int from = 0; from < n_names; from += 40) {
    const int to = std::min(n_names, from + 40);
    std::string chars;
    std::vector<int> offs{0};
    for (int t = from; t < to; t++) {
      chars += names[static_cast<size_t>(t)];
      offs.push_back(static_cast<int>(chars.size()));
    }
    extract_elements_1("xels_master.aux", ".tvlaux/xels.aux", "xce", "endxce", chars.c_str(),
                       offs.data(), to - from);
    xels_class xels(l.xbes.get(), l.xbac.get());
    ASSERT_EQ(xels.n, to - from);
    flags_class flags;
    fill_dispatch_map(&flags, 2, xels.xels_name, xels.xels_name_offs, xels.n);
    for (int i = 0; i < xels.n; i++, n_read++) {
      const std::string name = word(xels.xels_name, xels.xels_name_offs, i);
      EXPECT_EQ(name, names[static_cast<size_t>(from + i)]);
      EXPECT_EQ(xce[static_cast<size_t>(flags.map_global_xce[i])], name + ".xce");
      EXPECT_EQ(xels.n_be[i], name == "filter_1" ? 6 : 1) << name;
      EXPECT_EQ(l.name(xels.i_xbes[xels.i_xbes_start[i]]), name);
    }
  }
  EXPECT_EQ(n_read, n_names);
  EXPECT_EQ(n_names, l.xbes->n - 7);
}

}  // namespace xblock_dispatch_test_file
