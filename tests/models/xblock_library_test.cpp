// The shipped x templates of the circuit elements, machines and drive
// blocks against their models: each h row's dependency list in the library
// is exactly the set of derivative entries the model writes for that row,
// the g and f functions name the states the model hands over (in the order
// of its tie rows), the circuit nodes and branch voltages have the layout
// the models read, and the composite x elements wire their blocks as the
// machines need them.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "constants_class.h"
#include "control_harness.h"
#include "enum1.h"
#include "fatal.h"
#include "element_library_reader.h"
#include "list_tools.h"
#include "model_test_util.h"
#include "run_folder.h"
#include "subxbe.h"
#include "xbac_class.h"
#include "xbes_class.h"
#include "xels_class.h"

namespace xblock_library_test_file {

namespace {

const std::vector<std::string> x_parts = {"bldc1a",         "bldc1b",   "bldc_trz", "e_c",
                                          "e_diode_r",      "e_l",      "e_r",      "e_thyristor",
                                          "e_voltmeter_fb", "e_vpulse", "e_vsrcac", "e_vsrcdc",
                                          "indmc1",         "indmc2a",  "indmc2b",  "vsi3_1"};

const std::vector<std::string> elements = {"e_c",      "e_diode_r",   "e_l",
                                           "e_r",      "e_thyristor", "e_voltmeter_fb",
                                           "e_vpulse", "e_vsrcac",    "e_vsrcdc"};

std::string word(const char* chr, const int* offs, int i) {
  return std::string(chr + offs[i], static_cast<size_t>(offs[i + 1] - offs[i]));
}

xbe_model* model_of(const std::string& name) {
  for (const xbe_case& c : xbe_cases)
    if (name == c.name) return c.model;
  return nullptr;
}

struct library {
  run_folder rf;
  constants_class constants;
  std::unique_ptr<xbes_class> xbes;
  std::unique_ptr<xbac_class> xbac;
  library() {
    install_x_library(rf);
    constants.program_mode = 3;
    xbes.reset(new xbes_class(F, &constants));
    xbac.reset(new xbac_class(F, &constants));
  }
  int find(const std::string& name) const {
    for (int t = 0; t < xbes->n; t++)
      if (word(xbes->xbe_names, xbes->xbe_names_offs, t) == name) return t;
    ADD_FAILURE() << name;
    return 0;
  }
};

// One instance of template t with the library's defaults, its one-time
// pass run, and every variable, state and branch quantity at a distinct
// value away from zero (so that no product of the model's entries vanishes
// by accident).
struct block {
  xblock_call call;
  block(const xbes_class& x, int t, xbe_model* model) : call(model) {
    for (int k = 0; k < x.n_iprm[t]; k++)
      call.iparm[static_cast<size_t>(k)] = x.iprm_val[x.iprm_val_start[t] + k];
    for (int k = 0; k < x.n_rprm[t]; k++)
      call.rparm[static_cast<size_t>(k)] = x.rprm_val[x.rprm_val_start[t] + k];
    for (int k = 0; k < x.n_ig[t]; k++)
      call.igparm[static_cast<size_t>(k)] = x.ig_val[x.ig_val_start[t] + k];
    call.flags.x_matrix = 1;
    call.one_time();
    for (size_t k = 0; k < call.vr.size(); k++) {
      call.vr[k] = 0.3 + 0.1 * static_cast<double>(k);
      call.vr_new[k] = call.vr[k] - 0.01 * static_cast<double>(k + 1);
      call.aux[k] = 0.7 + 0.1 * static_cast<double>(k);
      call.aux_new[k] = call.aux[k] - 0.001 * static_cast<double>(k + 1);
      call.bev[k] = 1.5 + static_cast<double>(k);
      call.cur[k] = 0.25 + static_cast<double>(k);
    }
  }
};

// Kind code of a derivative member.
const int kinds[4] = {IGL_XVR, IGL_XAUX, IGL_XBEV, IGL_XCUR};

TEST(XLibraryData, RowsListExactlyTheEntriesTheModelsWrite) {
  library l;
  const xbes_class& x = *l.xbes;
  std::streambuf* old = std::cout.rdbuf(nullptr);  // e_thyristor's trace line
  for (const std::string& name : x_parts) {
    const int t = l.find(name);
    xbe_model* model = model_of(name);
    ASSERT_NE(model, nullptr) << name;
    block b(x, t, model);
    b.call.fill_jacobian(std::numeric_limits<double>::quiet_NaN());
    b.call.alg(0.5);
    double (xblock_call::*member[4])(int, int) const = {&xblock_call::dfdvr, &xblock_call::dfdaux,
                                                        &xblock_call::dfdbev, &xblock_call::dfdcur};
    for (int j = 0; j < xblock_call::m_rows; j++) {
      std::set<std::pair<int, int>> written, listed;
      for (int m = 0; m < 4; m++)
        for (int k = 0; k < xblock_call::m_rows; k++)
          if (!std::isnan((b.call.*member[m])(j, k))) written.insert({kinds[m], k});
      if (j < x.n_funch[t])
        for (int d = x.fhvar_offs[t][j]; d < x.fhvar_offs[t][j + 1]; d++)
          listed.insert({x.var_flag[x.fhvar_base[t] + d], x.var_number[x.fhvar_base[t] + d]});
      EXPECT_EQ(written, listed) << name << " row " << j;
    }
  }
  std::cout.rdbuf(old);
}

// A state block's g function j and f function j name the state that its
// tie row j holds: fh[j] = state - state_new, which the distinct steps of
// block() tell apart.
TEST(XLibraryData, StateFunctionsFollowTheTieRows) {
  library l;
  const xbes_class& x = *l.xbes;
  for (const char* name : {"bldc1a", "indmc1", "indmc2a"}) {
    const int t = l.find(name);
    ASSERT_EQ(x.integrate[t], 1) << name;
    // The machines hold their torque as an unknown with a row of its own
    // after the tie rows.
    const int extra = std::string(name) == "bldc1a" ? 0 : 1;
    ASSERT_EQ(x.n_func[t] + extra, x.n_funch[t]) << name;
    ASSERT_EQ(x.n_funcg[t], x.n_func[t]) << name;
    block b(x, t, model_of(name));
    b.call.alg();
    for (int j = 0; j < x.n_func[t]; j++) {
      const int g = x.funcg_base[t] + j, f = x.func_base[t] + j;
      EXPECT_EQ(x.ddt_varflag[f], x.ddtg_varflag[g]) << name << " " << j;
      EXPECT_EQ(x.ddt_varnumber[f], x.ddtg_varnumber[g]) << name << " " << j;
      const size_t k = static_cast<size_t>(x.ddtg_varnumber[g]);
      const double step = x.ddtg_varflag[g] == IGL_XAUX ? b.call.aux[k] - b.call.aux_new[k]
                                                        : b.call.vr[k] - b.call.vr_new[k];
      EXPECT_DOUBLE_EQ(b.call.fh[static_cast<size_t>(j)], step) << name << " " << j;
    }
    // The first derivatives feed the states of their names: bldc1a's
    // inputs in order; without stator resistance the machine's axis-1
    // stator flux follows va (vr[1]) and its axis-2 flux vb (vr[0]).
    const bool bank = std::string(name) == "bldc1a";
    if (!bank) b.call.rparm[0] = 0.0;
    b.call.ddt();
    if (bank) {
      for (size_t j = 0; j < 4; j++) EXPECT_EQ(b.call.fg[j], b.call.vr[j]) << j;
    } else {
      EXPECT_EQ(b.call.fg[0], b.call.vr[1]) << name;
      EXPECT_EQ(b.call.fg[1], b.call.vr[0]) << name;
    }
  }
}

// The two-node elements: circuit nodes p and n as the first inputs, one
// branch voltage p - n, one current; e_c and e_l integrate their charge and flux
// (an auxiliary state) in the matrix derivative pass only.
TEST(XLibraryData, ElementsHaveTwoCircuitNodesAndOneBranch) {
  library l;
  const xbes_class& x = *l.xbes;
  for (int t = 0; t < x.n; t++) {
    const std::string name = word(x.xbe_names, x.xbe_names_offs, t);
    const bool element = std::find(elements.begin(), elements.end(), name) != elements.end();
    // The star of three resistors: three nodes, three currents, the line
    // voltages a - b and b - c.
    if (name == "e_r3y") {
      EXPECT_EQ(x.flag_cct[t], 1);
      EXPECT_EQ(x.ncctnd[t], 3);
      EXPECT_EQ(x.n_cur[t], 3);
      ASSERT_EQ(x.n_bev[t], 2);
      for (int k = 0; k < 2; k++) {
        EXPECT_EQ(x.bev_plus[x.bev_base[t] + k], k);
        EXPECT_EQ(x.bev_minus[x.bev_base[t] + k], k + 1);
      }
      continue;
    }
    EXPECT_EQ(x.flag_cct[t], element ? 1 : 0) << name;
    if (!element) continue;
    EXPECT_EQ(x.ncctnd[t], 2) << name;
    EXPECT_EQ(x.n_cur[t], 1) << name;
    ASSERT_EQ(x.n_bev[t], 1) << name;
    EXPECT_EQ(x.bev_plus[x.bev_base[t]], 0) << name;
    EXPECT_EQ(x.bev_minus[x.bev_base[t]], 1) << name;
    EXPECT_EQ(x.n_func[t], 0) << name;
    const bool state = name == "e_c" || name == "e_l";
    EXPECT_EQ(x.integrate[t], state ? 1 : 0) << name;
    EXPECT_EQ(x.n_funcg[t], state ? 1 : 0) << name;
    if (state) {
      EXPECT_EQ(x.ddtg_varflag[x.funcg_base[t]], IGL_XAUX) << name;
      EXPECT_EQ(x.ddtg_varnumber[x.funcg_base[t]], 0) << name;
      block b(x, t, model_of(name));
      b.call.ddt();  // charge from the current, flux from the voltage
      EXPECT_EQ(b.call.fg[0], name == "e_c" ? b.call.cur[0] : b.call.bev[0]) << name;
    }
  }
  EXPECT_EQ(x.save_history[l.find("e_thyristor")], 1);
  EXPECT_EQ(x.limit_tstep[l.find("e_vpulse")], 1);
  EXPECT_EQ(x.jac_constant[l.find("e_diode_r")], 0);
  EXPECT_EQ(x.jac_constant[l.find("e_thyristor")], 0);
  EXPECT_EQ(x.jac_constant[l.find("bldc1b")], 0);
}

// The derived slots and output quantities land where the models write them
// with the library's defaults: the diode threshold, the pulse's corners,
// the source's angular frequency, the machine's derived inductances.
TEST(XLibraryData, DefaultsGiveTheDerivedSlots) {
  library l;
  const xbes_class& x = *l.xbes;
  struct slot {
    std::string name;
    int k;
    double value;
  };
  const std::vector<slot> slots = {
      {"e_diode_r", 5, 0.7 * 1e6 / (1e6 - 1e-3)},
      {"e_vpulse", 6, 1e-6},
      {"e_vpulse", 7, 1.0 + 1e-6},
      {"e_vpulse", 13, 1.1e-8},
      {"e_vsrcac", 4, 2.0 * M_PI * 50.0},
      {"indmc1", 6, 2e-3 + 69.31e-3},
      {"indmc1", 13, 2.0},
      {"indmc2a", 12, 0.75 * 4 * 69.31e-3},
      {"indmc2b", 3, 2e-3 + 69.31e-3},
      {"vsi3_1", 2, 0.5},
  };
  for (const slot& s : slots) {
    const int t = l.find(s.name);
    block b(x, t, model_of(s.name));
    ASSERT_GT(x.n_rprm[t], s.k) << s.name;
    EXPECT_NEAR(b.call.rparm[static_cast<size_t>(s.k)], s.value, 1e-12 * (1 + std::fabs(s.value)))
        << s.name << " " << s.k;
  }
  // The output slots are the last real parameters of the elements.
  const std::map<std::string, int> last = {
      {"e_r", 2},      {"e_c", 2},      {"e_l", 2},       {"e_diode_r", 5}, {"e_thyristor", 4},
      {"e_vsrcdc", 2}, {"e_vsrcac", 8}, {"e_vpulse", 13}, {"indmc1", 17},   {"indmc2a", 14}};
  for (const auto& e : last) EXPECT_EQ(x.n_rprm[l.find(e.first)], e.second + 1) << e.first;
  EXPECT_EQ(x.n_iprm[l.find("e_thyristor")], 2);
  EXPECT_EQ(x.n_ig[l.find("indmc1")], 5);
  EXPECT_EQ(x.n_ig[l.find("bldc1a")], 1);
}

// The x elements named in the list, read from the shipped library through
// the real reader.
struct elements_read {
  library l;
  std::unique_ptr<xels_class> xels;
  explicit elements_read(const std::vector<std::string>& names) {
    l.rf.write("xels_master.aux", l.rf.read(".tvlaux/xels.aux"));
    std::string chars;
    std::vector<int> offs{0};
    for (const std::string& n : names) {
      chars += n;
      offs.push_back(static_cast<int>(chars.size()));
    }
    extract_elements_1("xels_master.aux", ".tvlaux/xels.aux", "xce", "endxce", chars.c_str(),
                       offs.data(), static_cast<int>(names.size()));
    xels.reset(new xels_class(l.xbes.get(), l.xbac.get()));
  }
  int entry(const std::string& n) const {
    for (int i = 0; i < xels->n; i++)
      if (word(xels->xels_name, xels->xels_name_offs, i) == n) return i;
    ADD_FAILURE() << n;
    return 0;
  }
  std::string tmpl(int i, int b) const {
    const int t = xels->i_xbes[xels->i_xbes_start[i] + b];
    return word(l.xbes->xbe_names, l.xbes->xbe_names_offs, t);
  }
  // Entry variable of template variable k of block b of entry i.
  int var(int i, int b, int k) const {
    return xels->be_vr[xels->be_vr_start[i] + xels->be_vr_offs[i][b] + k];
  }
  // Entry real parameter that real parameter k of block b follows (-1 none).
  int rprm(int i, int b, int k) const {
    return xels->be_rprm_map[xels->be_rprm_start[i] + xels->be_rprm_offs[i][b] + k];
  }
};

// The machines built of two or four blocks: the states that one block
// integrates are the inputs that the other reads, and the derivatives flow
// back; shared parameters follow one entry parameter.
TEST(XLibraryData, MachineEntriesWireTheirBlocks) {
  elements_read r({"indmc2", "bldc1", "indmc1"});
  const xels_class& x = *r.xels;
  ASSERT_EQ(x.n, 3);
  const int im = r.entry("indmc2");
  ASSERT_EQ(x.n_be[im], 2);
  EXPECT_EQ(r.tmpl(im, 0), "indmc2a");
  EXPECT_EQ(r.tmpl(im, 1), "indmc2b");
  for (int k = 0; k < 4; k++) EXPECT_EQ(r.var(im, 0, 4 + k), r.var(im, 1, k)) << k;
  for (int k = 0; k < 3; k++) EXPECT_EQ(r.rprm(im, 1, k), r.rprm(im, 0, 1 + k)) << k;  // lls lm llr
  EXPECT_GE(r.rprm(im, 1, 0), 0);

  const int bl = r.entry("bldc1");
  ASSERT_EQ(x.n_be[bl], 4);
  const std::vector<std::string> blocks = {"bldc1a", "bldc1b", "bldc_trz", "intgrtr"};
  for (int b = 0; b < 4; b++) EXPECT_EQ(r.tmpl(bl, b), blocks[static_cast<size_t>(b)]);
  for (int k = 0; k < 3; k++) {
    EXPECT_EQ(r.var(bl, 0, 4 + k), r.var(bl, 1, 6 + k)) << "current " << k;
    EXPECT_EQ(r.var(bl, 1, 11 + k), r.var(bl, 0, k)) << "current derivative " << k;
    EXPECT_EQ(r.var(bl, 2, 1 + k), r.var(bl, 1, k)) << "shape " << k;
  }
  EXPECT_EQ(r.var(bl, 0, 7), r.var(bl, 1, 10));  // speed
  EXPECT_EQ(r.var(bl, 1, 14), r.var(bl, 0, 3));  // speed derivative
  EXPECT_EQ(r.var(bl, 1, 16), r.var(bl, 3, 0));  // electrical speed into the angle
  EXPECT_EQ(r.var(bl, 3, 1), r.var(bl, 2, 0));   // angle into the shape functions
  EXPECT_EQ(x.ig_val[x.ig_val_start[bl] + 1], 0.0);

  // indmc1's outvars te, ia, ib, ic are its output slots 14 .. 17.
  const int i1 = r.entry("indmc1");
  ASSERT_EQ(x.n_ov[i1], 8);
  for (int k = 0; k < 4; k++) {
    EXPECT_EQ(x.ov_flag[x.ov_start[i1] + 4 + k], IGL_RPARMXBE);
    EXPECT_EQ(x.ov[x.ov_start[i1] + 4 + k], 14 + k);
  }
}

// Every x element of an AC x template's name carries that template in its
// AC part, on the same variables, taking its parameters from the entry's.
TEST(XLibraryData, EntriesOfTheSmallSignalTemplatesHaveTheirAcParts) {
  library l0;
  std::vector<std::string> names;
  std::set<std::string> entries;
  for (const std::string& line : model_test::source_lines("library/xels.aux")) {
    std::istringstream in(line);
    std::string w0, w1, w2;
    in >> w0 >> w1 >> w2;
    if (w0 == "xce") entries.insert(w2);
  }
  for (int t = 0; t < l0.xbac->n; t++) {
    const std::string n = word(l0.xbac->xbe_ac_names, l0.xbac->xbe_ac_names_offs, t);
    if (entries.count(n) == 1) names.push_back(n);
  }
  ASSERT_GE(names.size(), 14u);
  elements_read r(names);
  const xels_class& x = *r.xels;
  const xbac_class& ac = *r.l.xbac;
  for (const std::string& n : names) {
    const int i = r.entry(n);
    EXPECT_EQ(x.allow_ac[i], 1) << n;
    ASSERT_EQ(x.n_beac[i], 1) << n;
    const int t = x.i_xbac[x.i_xbac_start[i]];
    EXPECT_EQ(word(ac.xbe_ac_names, ac.xbe_ac_names_offs, t), n);
    // A one-block entry's AC block takes the parameters of its DC twin.
    if (x.n_be[i] == 1) {
      EXPECT_EQ(x.beac_acprm_be[x.i_xbac_start[i]], 0) << n;
    }
    EXPECT_EQ(x.n_ovac[i], ac.n_vr[t]) << n;
    // The DC twin's variables of the same names.
    for (int k = 0; k < ac.n_vr[t]; k++) {
      const int v = x.beac_vr[x.beac_vr_start[i] + x.beac_vr_offs[i][0] + k];
      EXPECT_EQ(table_row_word(x.vr_name, x.vr_name_start, x.vr_name_offs, i, v),
                table_row_word(ac.vr_names, ac.vr_names_start, ac.vr_names_offs, t, k))
          << n;
    }
    for (int k = 0; k < ac.n_rprm[t]; k++)
      EXPECT_GE(x.beac_rprm_map[x.beac_rprm_start[i] + x.beac_rprm_offs[i][0] + k], 0)
          << n << " " << k;
    for (int k = 0; k < ac.n_iprm[t]; k++)
      EXPECT_GE(x.beac_iprm_map[x.beac_iprm_start[i] + x.beac_iprm_offs[i][0] + k], 0)
          << n << " " << k;
  }
}

}  // namespace

}  // namespace xblock_library_test_file
