// The shipped library data: the case-ordered name lists against the
// dispatchers' case tables, and the template and element libraries loaded
// through the real readers from a run folder's .tvlaux/, every library entry
// mapped through make_chrarray_5 to the case that bears its name.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <sstream>

#include "eels_class.h"
#include "element_library_reader.h"
#include "set_functions.h"
#include "list_tools.h"
#include "model_test_util.h"

namespace library_test_file {

namespace {

using namespace model_test;

const std::vector<std::string> shipped = {"ebes.aux",    "ebac.aux",    "eels.aux",
                                          "ebe_all.lst", "sse_all.lst", "ece_all.lst",
                                          "gce_all.lst", "xce_all.lst"};

TEST(LibraryLists, ElectricalListsFollowTheCaseTables) {
  const std::vector<std::string> ebe = source_lines("library/ebe_all.lst");
  ASSERT_EQ(ebe.size(), static_cast<size_t>(n_ebe_cases));
  for (int k = 0; k < n_ebe_cases; k++)
    EXPECT_EQ(ebe[static_cast<size_t>(k)], std::string(ebe_case_name(k)) + ".ebe") << k;
  const std::vector<std::string> sse = source_lines("library/sse_all.lst");
  ASSERT_EQ(sse.size(), static_cast<size_t>(n_ebe_ac_cases));
  for (int k = 0; k < n_ebe_ac_cases; k++)
    EXPECT_EQ(sse[static_cast<size_t>(k)], std::string(ebe_ac_case_name(k)) + ".sse") << k;
  EXPECT_EQ(ebe_case_name(-1), nullptr);
  EXPECT_EQ(ebe_case_name(n_ebe_cases), nullptr);
  EXPECT_EQ(ebe_ac_case_name(n_ebe_ac_cases), nullptr);
}

// The set-function dispatchers name their cases in one line each,
// "inline constexpr acpe_function& <name>_acpe = acpe_case<k>;": line k of
// the entry list must be that name.
TEST(LibraryLists, EntryListsFollowTheSetFunctionCases) {
  const std::string header = source_file("celib/set_functions.h");
  for (const char* kind : {"e", "g", "x"}) {
    const std::string acp = std::string("acp") + kind;
    const std::vector<std::string> list =
        source_lines("library/" + std::string(kind) + "ce_all.lst");
    const std::regex line("& (\\w+)_" + acp + " = " + acp + "_case<(\\d+)>;");
    size_t cases = 0;
    for (std::sregex_iterator m(header.begin(), header.end(), line), end; m != end; ++m, ++cases) {
      const size_t k = std::stoul((*m)[2]);
      ASSERT_LT(k, list.size()) << kind;
      EXPECT_EQ(list[k], (*m)[1].str() + "." + kind + "ce");
    }
    // Entries without a set function of their own follow the cases.
    EXPECT_LE(cases, list.size()) << kind;
    for (size_t i = 0; i < list.size(); ++i)
      for (size_t j = i + 1; j < list.size(); ++j) EXPECT_NE(list[i], list[j]) << kind;
  }
  EXPECT_EQ(source_lines("library/ece_all.lst").size(), 170u);
  EXPECT_GE(source_lines("library/gce_all.lst").size(), 228u);
  EXPECT_GE(source_lines("library/xce_all.lst").size(), 132u);
}

// The entry names of the shipped element library, in file order.
std::vector<std::string> shipped_entries() {
  std::vector<std::string> names;
  const std::regex head("^ece\\s+\\S+\\s+(\\S+)");
  for (const std::string& l : source_lines("library/eels.aux")) {
    std::smatch m;
    if (std::regex_search(l, m, head)) names.push_back(m[1]);
  }
  return names;
}

// Loads the shipped libraries from .tvlaux/ and fills the ebe, sse and ece
// maps from the shipped lists. An element library holds at most 49 entries,
// so the run folder gets the given entries of the shipped one, extracted as
// the program prepares it (all entries when none are given).
struct loaded {
  run_folder rf;
  std::unique_ptr<ebes_class> ebes;
  std::unique_ptr<ebac_class> ebac;
  std::unique_ptr<eels_class> eels;
  std::unique_ptr<flags_class> flags = clear_flags();

  explicit loaded(const std::vector<std::string>& entries = {}) {
    ship(rf, shipped);
    if (!entries.empty()) {
      std::string chars;
      std::vector<int> offs{0};
      for (const std::string& e : entries) {
        chars += e;
        offs.push_back(static_cast<int>(chars.size()));
      }
      rf.write("eels_all.aux", source_file("library/eels.aux"));
      extract_elements_1("eels_all.aux", ".tvlaux/eels.aux", "ece", "endece", chars.c_str(),
                         offs.data(), static_cast<int>(entries.size()));
    }
    ebes = load_ebes();
    ebac = load_ebac();
    eels.reset(new eels_class(ebes.get(), ebac.get()));
    make_chrarray_5(".tvlaux/ebe_all.lst", "ebe", ebes->ebe_names, ebes->ebe_names_offs, ebes->n,
                    flags->map_global_ebe);
    make_chrarray_5(".tvlaux/sse_all.lst", "sse", ebac->ebe_names, ebac->ebe_names_offs, ebac->n,
                    flags->map_global_sse);
    make_chrarray_5(".tvlaux/ece_all.lst", "ece", eels->eels_name, eels->eels_name_offs, eels->n,
                    flags->map_global_ece);
  }
};

// The whole element library, read in groups of at most 49 entries; every
// entry names its case in the entry list.
TEST(LibraryData, EveryElementEntryLoadsAndMapsToItsCase) {
  const std::vector<std::string> all = shipped_entries();
  ASSERT_GT(all.size(), 1u);
  const std::vector<std::string> ece = source_lines("library/ece_all.lst");
  for (size_t first = 0; first < all.size(); first += 49) {
    const std::vector<std::string> group(
        all.begin() + static_cast<long>(first),
        all.begin() + static_cast<long>(std::min(all.size(), first + 49)));
    loaded l(group);
    ASSERT_EQ(l.eels->n, static_cast<int>(group.size()));
    for (int t = 0; t < l.eels->n; t++)
      EXPECT_EQ(ece[static_cast<size_t>(l.flags->map_global_ece[t])],
                word_of(l.eels->eels_name, l.eels->eels_name_offs, t) + ".ece");
  }
}

TEST(LibraryData, EveryEntryMapsToTheCaseOfItsName) {
  loaded l({"ground"});
  ASSERT_GT(l.ebes->n, 0);
  for (int t = 0; t < l.ebes->n; t++)
    EXPECT_EQ(ebe_case_name(l.flags->map_global_ebe[t]),
              word_of(l.ebes->ebe_names, l.ebes->ebe_names_offs, t));
  for (int t = 0; t < l.ebac->n; t++)
    EXPECT_EQ(ebe_ac_case_name(l.flags->map_global_sse[t]),
              word_of(l.ebac->ebe_names, l.ebac->ebe_names_offs, t));
  const std::vector<std::string> ece = source_lines("library/ece_all.lst");
  for (int t = 0; t < l.eels->n; t++)
    EXPECT_EQ(ece[static_cast<size_t>(l.flags->map_global_ece[t])],
              word_of(l.eels->eels_name, l.eels->eels_name_offs, t) + ".ece");
}

// With every flag clear a model writes nothing: its residuals, parameters,
// variables and derivative rows stay as they were. Every shipped template
// has its model built.
TEST(LibraryData, EveryTemplateReachesItsModelAndWritesNothingWithoutFlags) {
  loaded l({"ground"});
  for (int t = 0; t < l.ebes->n; t++) {
    const std::string name = word_of(l.ebes->ebe_names, l.ebes->ebe_names_offs, t);
    ebe_model* model = ebe_case_model(l.flags->map_global_ebe[t]);
    ASSERT_NE(model, nullptr) << name;
    instance in(l.ebes.get(), t);
    for (double& x : in.f) x = 7.5;
    const instance before = in;
    fatal_result r = run_fatal([&] {
      get_ebe(t, 0, in.iparm.data(), in.sparm.data(), in.rparm.data(), in.stparm.data(),
              in.igparm.data(), in.v.data(), in.vind.data(), in.curind.data(), in.aux.data(),
              in.vr.data(), in.xvr.data(), in.auxs.data(), in.locv.data(), in.v_new.data(),
              in.aux_new.data(), in.auxs_new.data(), in.dvar.data(), in.f.data(), &in.jac,
              l.flags.get(), nullptr, &in.cnst);
    });
    EXPECT_EQ(r.exit_status, 0) << name << ": " << r.output;
    EXPECT_EQ(r.output, "") << name;
    in.call(model, l.flags.get());
    EXPECT_EQ(in.f, before.f) << name;
    EXPECT_EQ(in.rparm, before.rparm) << name;
    EXPECT_EQ(in.v, before.v) << name;
    EXPECT_EQ(in.aux, before.aux) << name;
    EXPECT_EQ(in.vr, before.vr) << name;
    EXPECT_EQ(in.locv, before.locv) << name;
    for (int k = 0; k < in.jac.n_func; k++)
      for (int j = 0; j < in.jac.n_nd; j++) EXPECT_EQ(in.jac.dfdv[k][j], 0.0) << name;
  }
  for (int t = 0; t < l.ebac->n; t++)
    EXPECT_NE(ebe_ac_case_model(l.flags->map_global_sse[t]), nullptr)
        << word_of(l.ebac->ebe_names, l.ebac->ebe_names_offs, t);
}

// Composite entries: the instances sit on the entry's nodes as the entry
// means them (a star point, a delta in phase order, an internal node
// between a source and its series part), and parameters that share a
// meaning follow the entry's parameter of that name, also where a
// template's parameter and node names would clash.
TEST(LibraryData, CompositeEntriesWireTheirInstances) {
  const std::vector<std::string> names = {
      "and_2_dly",           "solar_module_1", "xfmr_level0_3ph_d_y", "xfmr_level0_3ph_y_d",
      "xfmr_level0_1ph_2_2", "spdt_boost",     "spdt_buck",           "coolmos_L1"};
  loaded l(names);
  eels_class& e = *l.eels;
  auto entry = [&](const std::string& n) {
    for (int i = 0; i < e.n; i++)
      if (word_of(e.eels_name, e.eels_name_offs, i) == n) return i;
    ADD_FAILURE() << n;
    return 0;
  };
  auto node = [&](int i, int nd) {
    return nd < e.n_nd[i] ? table_row_word(e.nd_name, e.nd_name_start, e.nd_name_offs, i, nd)
                          : std::string("internal");
  };
  struct wiring {
    std::string entry;
    int instance;
    std::vector<std::string> nodes;
  };
  const std::vector<wiring> wirings = {
      {"and_2_dly", 0, {"internal", "n"}},
      {"and_2_dly", 1, {"internal", "p"}},
      {"and_2_dly", 2, {"p", "n"}},
      {"solar_module_1", 0, {"internal", "n"}},
      {"solar_module_1", 1, {"p", "internal"}},
      {"xfmr_level0_3ph_d_y", 0, {"a1", "b1", "a2", "n2"}},
      {"xfmr_level0_3ph_d_y", 2, {"c1", "a1", "c2", "n2"}},
      {"xfmr_level0_3ph_y_d", 1, {"b1", "n1", "b2", "c2"}},
      {"xfmr_level0_1ph_2_2", 2, {"p1", "n1", "p4", "n4"}},
      {"coolmos_L1", 1, {"internal", "s"}},  // the channel behind the drain ammeter
      {"coolmos_L1", 3, {"d", "internal"}},  // the gate-drain charge source
      {"coolmos_L1", 7, {"ta", "tj"}},       // the loss heats the junction
  };
  for (const wiring& w : wirings) {
    const int i = entry(w.entry);
    std::vector<std::string> got;
    for (size_t k = 0; k < w.nodes.size(); k++)
      got.push_back(
          node(i, e.be_nd[e.be_nd_start[i] + e.be_nd_offs[i][w.instance] + static_cast<int>(k)]));
    EXPECT_EQ(got, w.nodes) << w.entry << " " << w.instance;
  }
  // The loss reads the drain current of the ammeter, instance 0.
  const int mos = entry("coolmos_L1"), ib = e.be_ib_start[mos] + e.be_ib_offs[mos][7];
  EXPECT_EQ(e.be_ib_flag[ib], -1);
  EXPECT_EQ(e.be_ib[ib], 0);
  struct binding {
    std::string entry;
    bool ac;
    int instance, k;
    std::string follows;
  };
  const std::vector<binding> bindings = {
      {"solar_module_1", false, 0, 0, "n_cells"},  {"solar_module_1", false, 1, 0, "n_cells"},
      {"solar_module_1", false, 1, 3, "p_max"},    {"and_2_dly", false, 1, 0, "r_d"},
      {"xfmr_level0_1ph_2_2", false, 2, 1, "n_4"}, {"spdt_boost", true, 0, 2, "v_avg"},
      {"spdt_boost", true, 0, 3, "i_avg"},         {"coolmos_L1", false, 1, 6, "ta_v"},
      {"coolmos_L1", false, 4, 0, "c1"},           {"coolmos_L1", false, 5, 3, "cds"},
      {"spdt_buck", true, 0, 4, "d_phase"},
  };
  for (const binding& b : bindings) {
    const int i = entry(b.entry);
    ASSERT_EQ(e.n_beac[i], b.entry.rfind("spdt", 0) == 0 ? 1 : 0) << b.entry;
    const int slot = b.ac ? e.beac_rprm_start[i] + e.beac_rprm_offs[i][b.instance] + b.k
                          : e.be_rprm_start[i] + e.be_rprm_offs[i][b.instance] + b.k;
    const int follow = b.ac ? e.beac_rprm_flag[slot] : e.be_rprm_flag[slot];
    ASSERT_GE(follow, 0) << b.entry << " " << b.k;
    EXPECT_EQ(table_row_word(e.rprm_name, e.rprm_name_start, e.rprm_name_offs, i, follow),
              b.follows)
        << b.entry;
  }
}

// coolmos_L3 lays out its parameters for its set function: the selector at
// 2, five (end, slope) pairs at 21 .. 30 whose values land at 31 .. 35,
// where the instances read them.
TEST(LibraryData, SelectorEntryFeedsItsInstancesThroughTheSetFunction) {
  loaded l({"coolmos_L3"});
  eels_class& e = *l.eels;
  ASSERT_EQ(e.n, 1);
  ASSERT_EQ(e.n_rprm[0], 43);
  std::vector<double> r(e.rprm_val + e.rprm_val_start[0], e.rprm_val + e.rprm_val_start[0] + 43);
  r[2] = 0.4;
  l.flags->rparms = T;
  coolmos_L3_acpe(nullptr, nullptr, r.data(), nullptr, nullptr, l.flags.get(), 0.0);
  auto name = [&](int k) {
    return table_row_word(e.rprm_name, e.rprm_name_start, e.rprm_name_offs, 0, k);
  };
  EXPECT_EQ(name(2), "sel");
  EXPECT_EQ(r[12], 0.4);
  for (int k = 0; k < 5; k++) {
    const std::string q = name(31 + k);
    EXPECT_EQ(name(21 + 2 * k), q + "_0");
    EXPECT_EQ(name(22 + 2 * k), q + "_s");
    EXPECT_DOUBLE_EQ(r[static_cast<size_t>(31 + k)],
                     r[static_cast<size_t>(21 + 2 * k)] + 0.4 * r[static_cast<size_t>(22 + 2 * k)])
        << q;
  }
  // The channel's threshold (rparm 16) and the gate-source capacitor follow
  // the interpolated values.
  EXPECT_EQ(e.be_rprm_flag[e.be_rprm_start[0] + e.be_rprm_offs[0][1] + 16], 31);
  EXPECT_EQ(e.be_rprm_flag[e.be_rprm_start[0] + e.be_rprm_offs[0][2] + 0], 33);
  EXPECT_EQ(e.compute_rparms[0], 1);
}

// One line per template instance of an entry: the template, its nodes (aux
// nodes by the names of the entry's "auxnodes:" statement), the main
// variables it reads and every real parameter that follows an entry
// parameter, as "<template parameter>=<entry parameter>".
std::vector<std::string> instance_lines(const loaded& l, int i, bool ac) {
  const eels_class& e = *l.eels;
  const std::string name = word_of(e.eels_name, e.eels_name_offs, i);
  std::vector<std::string> aux;
  bool in_entry = false;
  for (const std::string& line : source_lines("library/eels.aux")) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    if (words.size() >= 3 && words[0] == "ece") in_entry = words[2] == name;
    if (in_entry && !words.empty() && words[0] == "auxnodes:") {
      aux.assign(words.begin() + 1, words.end());
      break;
    }
  }
  std::vector<std::string> lines;
  const int n = ac ? e.n_beac[i] : e.n_be[i];
  for (int j = 0; j < n; j++) {
    const int t = ac ? e.i_ebac[e.i_ebac_start[i] + j] : e.i_ebes[e.i_ebes_start[i] + j];
    const char* names = ac ? l.ebac->ebe_names : l.ebes->ebe_names;
    const int* offs = ac ? l.ebac->ebe_names_offs : l.ebes->ebe_names_offs;
    std::string s = word_of(names, offs, t);
    auto node = [&](int nd) {
      return nd < e.n_nd[i] ? table_row_word(e.nd_name, e.nd_name_start, e.nd_name_offs, i, nd)
                            : aux.at(static_cast<size_t>(nd - e.n_nd[i]));
    };
    const int n_nd = ac ? l.ebac->n_nd[t] : l.ebes->n_nd[t];
    for (int k = 0; k < n_nd; k++)
      s += " " + node(ac ? e.beac_nd[e.beac_nd_start[i] + e.beac_nd_offs[i][j] + k]
                         : e.be_nd[e.be_nd_start[i] + e.be_nd_offs[i][j] + k]);
    // Controlling nodes: an entry node, else an independent node of the entry.
    const int n_in = ac ? l.ebac->n_in[t] : l.ebes->n_in[t];
    for (int k = 0; k < n_in; k++) {
      const int slot = ac ? e.beac_in_start[i] + e.beac_in_offs[i][j] + k
                          : e.be_in_start[i] + e.be_in_offs[i][j] + k;
      const int flag = ac ? e.beac_in_flag[slot] : e.be_in_flag[slot];
      const int in = ac ? e.beac_in[slot] : e.be_in[slot];
      s += " " + (flag == -1 ? node(in)
                  : ac ? table_row_word(e.inac_name, e.inac_name_start, e.inac_name_offs, i, flag)
                       : table_row_word(e.in_name, e.in_name_start, e.in_name_offs, i, flag));
    }
    const int n_vr = ac ? l.ebac->n_vr[t] : l.ebes->n_vr[t];
    for (int k = 0; k < n_vr; k++) {
      const int vr = ac ? e.beac_vr[e.beac_vr_start[i] + e.beac_vr_offs[i][j] + k]
                        : e.be_vr[e.be_vr_start[i] + e.be_vr_offs[i][j] + k];
      s += " var=" + table_row_word(e.vr_name, e.vr_name_start, e.vr_name_offs, i, vr);
    }
    const int n_rprm = ac ? l.ebac->n_rprm[t] : l.ebes->n_rprm[t];
    for (int k = 0; k < n_rprm; k++) {
      const int slot = ac ? e.beac_rprm_start[i] + e.beac_rprm_offs[i][j] + k
                          : e.be_rprm_start[i] + e.be_rprm_offs[i][j] + k;
      const int follow = ac ? e.beac_rprm_flag[slot] : e.be_rprm_flag[slot];
      if (follow < 0) continue;
      s += " " +
           (ac ? table_row_word(l.ebac->rprm_names, l.ebac->rprm_names_start,
                                l.ebac->rprm_names_offs, t, k)
               : table_row_word(l.ebes->rprm_names, l.ebes->rprm_names_start,
                                l.ebes->rprm_names_offs, t, k)) +
           "=" + table_row_word(e.rprm_name, e.rprm_name_start, e.rprm_name_offs, i, follow);
    }
    lines.push_back(s);
  }
  return lines;
}

int entry_index(const loaded& l, const std::string& n) {
  for (int i = 0; i < l.eels->n; i++)
    if (word_of(l.eels->eels_name, l.eels->eels_name_offs, i) == n) return i;
  ADD_FAILURE() << n;
  return 0;
}

// The switched-capacitor entries: switches and capacitors clocked by the two
// phases in the time domain, conductances c/t_clk with their half- and
// whole-period lags in the AC analysis.
TEST(LibraryData, SwitchedCapacitorEntriesWireTheirInstances) {
  const std::string sw = " r_on=r_on r_off=r_off g_high=g_high v_on=v_on";
  struct wiring {
    std::string entry;
    std::vector<std::string> dc, ac;
  };
  const std::vector<wiring> wirings = {
      {"sc_bu", {"vcvs out g in g k=k"}, {"vcvs out g in g k=k"}},
      {"sc_float_cap", {"c p n c=c"}, {"sc_1 p n g=g_c", "sc_4 p n g=g_c tau=t_clk"}},
      {"sc_ground_cap", {"c p g c=c"}, {"sc_1 p g g=g_c", "sc_4 p g g=g_c tau=t_clk"}},
      {"sc_opamp2", {"vcvs out g in_p in_n k=a0"}, {"vcvs out g in_p in_n k=a0"}},
      {"sc_res_1", {"r p n r=r_eq"}, {"sc_1 p n g=g_c"}},
      {"sc_source_3",
       {"vsrcac p n v_peak=v_peak f=f phase=phase"},
       {"sc_vsrcac p n t_s=t_hold delay=delay p_div=t_clk"}},
      {"sc_spgc_2",
       {"switch_g1 p m var=phi_e" + sw, "switch_g1 m n var=phi_o" + sw, "c m g c=c"},
       {"sc_2 p n g=g_c tau=t_clk", "sc_1 p m g=g_on"}},
      {"sc_swe", {"switch_g1 p n var=phi_e" + sw}, {"sc_1 p n g=g_on"}},
      {"sc_swo", {"switch_g1 p n var=phi_o" + sw}, {"sc_1 p n g=g_off"}},
      {"sc_swpe",
       {"switch_g1 c a var=phi_e" + sw, "switch_g1 c b var=phi_o" + sw},
       {"sc_1 c a g=g_on", "sc_1 c b g=g_off"}},
      {"sc_swpo",
       {"switch_g1 c a var=phi_o" + sw, "switch_g1 c b var=phi_e" + sw},
       {"sc_1 c a g=g_off", "sc_1 c b g=g_on"}},
      {"sc_tsc_1",
       {"switch_g1 p a var=phi_e" + sw, "switch_g1 a g var=phi_o" + sw,
        "switch_g1 b g var=phi_e" + sw, "switch_g1 b n var=phi_o" + sw, "c a b c=c"},
       {"sc_2 p n g=g_c tau=t_clk", "sc_1 p a g=g_on", "sc_1 b g g=g_on"}},
      {"sc_tsi_1",
       {"switch_g1 p a var=phi_o" + sw, "switch_g1 a g var=phi_e" + sw,
        "switch_g1 b n var=phi_o" + sw, "switch_g1 b g var=phi_e" + sw, "c a b c=c"},
       {"sc_3 p n g=g_c tau=t_clk", "sc_1 a g g=g_on", "sc_1 b g g=g_on"}},
  };
  std::vector<std::string> names;
  for (const wiring& w : wirings) names.push_back(w.entry);
  loaded l(names);
  for (const wiring& w : wirings) {
    const int i = entry_index(l, w.entry);
    EXPECT_EQ(instance_lines(l, i, false), w.dc) << w.entry;
    EXPECT_EQ(instance_lines(l, i, true), w.ac) << w.entry;
    EXPECT_EQ(l.eels->allow_ac[i], 1) << w.entry;
  }
  // The derived conductances: g_c = c/t_clk, g_on = 1/r_on, r_eq = t_clk/c.
  const eels_class& e = *l.eels;
  struct derived {
    std::string entry;
    int j;  // among the entry's derived parameters
    std::string name, arg1, arg2;
  };
  const std::vector<derived> codes = {{"sc_float_cap", 0, "g_c", "c", "t_clk"},
                                      {"sc_res_1", 0, "r_eq", "t_clk", "c"},
                                      {"sc_tsi_1", 0, "g_c", "c", "t_clk"},
                                      {"sc_swpe", 0, "g_on", "1", "r_on"},
                                      {"sc_swo", 1, "g_off", "1", "r_off"}};
  for (const derived& d : codes) {
    const int i = entry_index(l, d.entry);
    const size_t j = static_cast<size_t>(d.j);
    auto operand = [&](int flag, int index, double value) {
      return flag == 2 ? table_row_word(e.rprm_name, e.rprm_name_start, e.rprm_name_offs, i, index)
                       : std::to_string(static_cast<int>(value));
    };
    EXPECT_EQ(table_row_word(e.rprm_name, e.rprm_name_start, e.rprm_name_offs, i,
                             e.n_rprm_plain[i] + d.j),
              d.name);
    EXPECT_EQ(e.drv_type[i][j], 4) << d.entry;
    EXPECT_EQ(operand(e.drv_flag_arg1[i][j], e.drv_indx_arg1[i][j], e.drv_val_arg1[i][j]), d.arg1);
    EXPECT_EQ(operand(e.drv_flag_arg2[i][j], e.drv_indx_arg2[i][j], e.drv_val_arg2[i][j]), d.arg2);
  }
}

// cool_650_j2_var: the set function's results (positions 68 .. 97) are the
// parameters its instances follow; the data-sheet values it reads sit where
// its formulas expect them.
TEST(LibraryData, MosfetEntryFeedsItsInstancesThroughTheSetFunction) {
  loaded l({"cool_650_j2_var"});
  const eels_class& e = *l.eels;
  ASSERT_EQ(e.n, 1);
  ASSERT_EQ(e.n_rprm[0], 98);
  EXPECT_EQ(e.compute_rparms[0], 1);
  const std::vector<std::string> channel = {
      "l d d1 l=l_d",
      "r d1 d2 r=r_pkg",
      "ammeter d2 di",
      "cool_vccs_2 di dc di dc tj r0=r_dr p_r=rd_p tr=t_rd t_off=t_off fr=rd_fr ic=rd_ic "
      "kc=rd_kc",
      "cool_vccs_1 dc sd dc g2 sd tj cs=area s1=s1 k=k_used tcv=tcv a=a_used va=va ta=ta_v ea=ea "
      "bv=bv p0=p0 p1=p1 p2=p2 tr=tr t_off=t_off pm=pm mu0=mu0 vth=vth_used",
      "r sd s2 r=r_src",
      "l s2 s l=l_s",
      "l g g1 l=l_g",
      "r g1 g2 r=r_g",
      "diode sd dk n_em=n_em is=is vt=vt i_max=i_max x_lim=x_lim",
      "r dk di r=r_dio",
      "c g2 sd c=cgs",
      "cool_vcvs_2 dc mgd dc g2 x0=x0 c1=cgd_c1 c2=cgd_c2 c3=cgd_c3 x1=cgd_x1 x2=cgd_x2 w=cgd_w",
      "c mgd g2 c=cgd_c1",
      "cool_vcvs_3 dc mds dc sd x1=cds_x1 x2=cds_x2 w=cds_w c=cds_c",
      "c mds sd c=cds_c",
      "c d s c=c_pkg",
      "c dc sd c=c_ds_ext",
      "c dc g2 c=c_gd_ext",
      "c d g c=c_gd_pkg",
      "c di dc c=c_node",
      "c sd dk c=c_dio",
      "cool_vccs_4 ta tj d s",
      "r tj tm r=r_th1",
      "r tm ta r=r_th2",
      "c tj ta c=c_th1",
      "c tm ta c=c_th2"};
  EXPECT_EQ(instance_lines(l, 0, false), channel);
  // The drift region and the loss read the drain ammeter, instance 2.
  for (int j : {3, 22}) {
    const int ib = e.be_ib_start[0] + e.be_ib_offs[0][j];
    EXPECT_EQ(e.be_ib_flag[ib], -1) << j;
    EXPECT_EQ(e.be_ib[ib], 2) << j;
  }

  auto name = [&](int k) {
    return table_row_word(e.rprm_name, e.rprm_name_start, e.rprm_name_offs, 0, k);
  };
  auto at = [&](const std::string& n) {
    const int k = table_row_find(e.rprm_name, e.rprm_name_start, e.rprm_name_offs, 0, 98, n);
    EXPECT_GE(k, 0) << n;
    return static_cast<size_t>(k);
  };
  const std::vector<std::string> derived = {
      "vth_used", "k_area", "fit_m",  "fit_o",  "fit_v",    "a_used",   "k_fit",    "k_used",
      "c_scale",  "cds_x1", "cds_x2", "cds_w",  "c_pkg",    "cgd_x1",   "cgd_x2",   "cgd_w",
      "cgd_c1",   "cgd_c2", "cds_c",  "cgd_c3", "c_ds_ext", "c_gd_ext", "c_gd_pkg", "cgs",
      "r_dr",     "c_dio",  "bv",     "c_node", "is",       "r_dio"};
  for (size_t k = 0; k < derived.size(); k++) EXPECT_EQ(name(68 + static_cast<int>(k)), derived[k]);

  std::vector<double> r(e.rprm_val + e.rprm_val_start[0], e.rprm_val + e.rprm_val_start[0] + 98);
  r[at("area")] = 2;
  r[at("vth_sel")] = 1;
  r[at("c_sel")] = 1;
  l.flags->rparms = T;
  cool_650_j2_var_acpe(nullptr, nullptr, r.data(), nullptr, nullptr, l.flags.get(), 0.0);
  auto v = [&](const std::string& n) { return r[at(n)]; };
  EXPECT_EQ(v("vth_used"), v("vth_hi"));
  EXPECT_DOUBLE_EQ(v("r_dr"), v("r_drift") / 2);
  EXPECT_DOUBLE_EQ(v("r_dio"), v("r_drift") / 200);
  EXPECT_DOUBLE_EQ(v("bv"), 10 * v("bv_10"));
  EXPECT_DOUBLE_EQ(v("is"), 2 * std::exp(v("ln_is")));
  EXPECT_DOUBLE_EQ(v("c_scale"), 1 + v("c_var"));
  EXPECT_DOUBLE_EQ(v("cgs"), (2 * v("cgs_a") + v("cgs_0")) * v("c_scale"));
  EXPECT_DOUBLE_EQ(v("cgd_c1"), 2 * v("cgd_0") * v("c_scale"));
  EXPECT_DOUBLE_EQ(v("cds_c"), 2 * v("cds_0") * v("c_scale"));
  // The shipped transitions run over the charge sources' own defaults.
  EXPECT_DOUBLE_EQ(v("cgd_x1"), 5);
  EXPECT_DOUBLE_EQ(v("cgd_x2"), 25);
  EXPECT_DOUBLE_EQ(v("cgd_w"), 20);
  EXPECT_DOUBLE_EQ(v("cds_x1"), 0);
  EXPECT_DOUBLE_EQ(v("cds_x2"), 100);
  EXPECT_DOUBLE_EQ(v("cds_w"), 100);
  // With vth_sel set, the channel keeps k and takes a_0 per unit area.
  EXPECT_EQ(v("k_used"), v("k"));
  EXPECT_DOUBLE_EQ(v("a_used"), v("a_0") / 2);
  // With the selectors at 0 the fit is a number and k_sel = -1 takes k_fit.
  r[at("vth_sel")] = 0;
  r[at("k_sel")] = -1;
  cool_650_j2_var_acpe(nullptr, nullptr, r.data(), nullptr, nullptr, l.flags.get(), 0.0);
  EXPECT_EQ(v("vth_used"), v("vth"));
  EXPECT_TRUE(std::isfinite(v("fit_v")));
  EXPECT_DOUBLE_EQ(v("k_used"), v("k_fit"));
  EXPECT_DOUBLE_EQ(v("a_used"), v("a_0") / 2);
}

}  // namespace

}  // namespace library_test_file
