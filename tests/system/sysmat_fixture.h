// Hand-filled instance records over the fixture template libraries of the
// system-matrix tests (tests/system/fixtures), read in a temporary run
// folder, and the run builder's start-up and section calls on them.
#ifndef SYSMAT_FIXTURE_H
#define SYSMAT_FIXTURE_H

#include <algorithm>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cct_class.h"
#include "circuit_file.h"
#include "constants_class.h"
#include "ebes_class.h"
#include "ebeu_class.h"
#include "gbes_class.h"
#include "gbeu_class.h"
#include "mat_class.h"
#include "run_builder.h"
#include "run_folder.h"
#include "solve_class.h"
#include "tmpdim_class.h"

namespace sysmat_test {

// Copies the whole file through its stream buffer. A file that cannot be opened gives an empty
// string and no error here, so a wrong name shows only in what later reads the text.
inline std::string fixture(const std::string& name) {
  std::ifstream in(std::string(TORVEL_SOURCE_DIR) + "/tests/system/fixtures/" + name);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A file of the simulator's own library folder. The x template library
// comes without the templates that have circuit nodes, as torvel-prepare
// gives a run folder them only for a circuit that uses them: one such
// template asks every circuit for an x reference node.
inline std::string library_file(const std::string& name) {
  std::ifstream in(std::string(TORVEL_SOURCE_DIR) + "/library/" + name);
  if (name != "xbes.aux") {
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // A template's lines wait in block until its "endxbe" line, because the cct_nodes line that
  // decides its fate may come anywhere inside it. Lines outside a template go straight to out.
  std::string out, block, line;
  bool nodes = false;
  while (std::getline(in, line)) {
    // A block that is not empty means a template is open, so the lines after "xbe " join it
    // whatever they hold.
    if (line.rfind("xbe ", 0) == 0 || !block.empty())
      block += line + "\n";
    else
      out += line + "\n";
    // "cct_nodes:" is 10 characters long, so the search from position 10 asks for something other
    // than a space after the colon. A bare "cct_nodes:" finds nothing and the template stays.
    if (line.rfind("cct_nodes:", 0) == 0 && line.find_first_not_of(' ', 10) != std::string::npos)
      nodes = true;
    if (line.rfind("endxbe", 0) == 0) {
      if (!nodes) out += block;
      // Both the text and the flag start afresh, or one template with nodes would cause the next
      // ones to be dropped too.
      block.clear();
      nodes = false;
    }
  }
  return out;
}

// The entries of a circuit-element library that the circuits use: the
// blocks from "<kind> <letter> <name>" to "end<kind>".
inline std::string library_entries(const std::string& file, const std::string& kind,
                                   const std::vector<std::string>& names) {
  std::istringstream in(library_file(file));
  std::string line, out;
  bool keep = false;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string w0, w1, w2;
    words >> w0 >> w1 >> w2;
    // Only an opening line decides, by its third word. The choice then holds for the lines that
    // follow, and an empty names list keeps nothing.
    if (w0 == kind) keep = std::find(names.begin(), names.end(), w2) != names.end();
    if (keep) out += line + "\n";
    // This comes after the copy, so the end line of a kept entry is still written, while text
    // between entries is left out.
    if (w0 == "end" + kind) keep = false;
  }
  return out;
}

// The text of tmpdim.in. Only the electrical and control pattern capacities and F_MNZ_W vary
// between tests. F_MNZ_W multiplies the stacked system's capacity to size the work matrix: with 23
// entries and the default 5, it is 115.
inline std::string tmpdim_text(int mnz_ebce, int mnz_gbce, int f_mnz_w = 5) {
  std::ostringstream s;
  s << "M_ECT_ND_TMP 100\nM_GCT_VR_TMP 100\nM_DCT_ND_TMP 100\nM_XCT_VR_TMP 100\n"
    << "MNZ_EBCE " << mnz_ebce << "\nMNZ_GBCE " << mnz_gbce << "\nMNZ_XBCE 100\n"
    << "MNZ_EBCE_AC 100\nMNZ_GBCE_AC 100\nMNZ_XBCE_AC 100\nF_MNZ_W " << f_mnz_w
    << "\nM_MATTTLOP2 1000\nM_MATTTLOP3 1000\nM_AVERAGE_MV_GBE 10\nM_RMS_MV_GBE 10\n"
    << "M_AVERAGE_MV_XBE 10\nM_RMS_MV_XBE 10\n";
  return s.str();
}

// One electrical instance. The nodes are circuit node numbers in the template's own order and must
// be as many as the template has, since electrical() advances its offsets by the template's count
// and not by this list's length.
struct e_inst {
  std::string name;
  std::vector<int> nodes;
  std::vector<int> branches;  // instance carrying each independent branch
};
struct g_inst {
  std::string name;
  std::vector<int> vars;
};

// One run: libraries, instance records, the record of the matrices.
struct sysmat_run {
  // Declared first, so the folder is set up before the other members and outlives them.
  run_folder rf;
  constants_class c;
  std::unique_ptr<ebes_class> ebes;
  std::unique_ptr<gbes_class> gbes;
  std::unique_ptr<circuit_file> cf;
  std::unique_ptr<tmpdim_class> tmpdim;
  ebeu_class ebeu;
  gbeu_class gbeu;
  cct_class cct;
  mat_class mat;
  std::unique_ptr<solve_class> solve{new solve_class()};

  // Writes the input files first and then builds the readers that open them, so a new input has to
  // be written before its reader is made. The instance records stay unfilled until electrical() or
  // control() is called.
  explicit sysmat_run(const std::string& output = "", int mnz_ebce = 200, int mnz_gbce = 200,
                      int f_mnz_w = 5) {
    rf.write(".tvlaux/ebes.aux", fixture("sysmat_ebes.aux"));
    rf.write(".tvlaux/gbes.aux", fixture("sysmat_gbes.aux"));
    rf.write("cct.in", "title: sysmat\nbegin_circuit\n" +
                           (output.empty() ? "" : "output " + output + "\n") +
                           "end_circuit\nbegin_solve\n   solve_type=dc\nend_solve\nend_cf\n");
    rf.write("tmpdim.in", tmpdim_text(mnz_ebce, mnz_gbce, f_mnz_w));
    c.program_mode = 3;
    // With a null buffer std::cout goes into a bad state and drops what is written. Putting the
    // old buffer back also clears that state.
    std::streambuf* old = std::cout.rdbuf(nullptr);  // the readers' trace lines
    ebes.reset(new ebes_class(F, &c));
    gbes.reset(new gbes_class(F, &c));
    std::cout.rdbuf(old);
    cf.reset(new circuit_file("cct.in"));
    tmpdim.reset(new tmpdim_class("tmpdim.in"));
    cct.ebeu_ref_node = 0;
  }

  // Names lie end to end in one character array, and name t runs from offset t up to offset t + 1.
  // An unknown name gives -1, which electrical() would use as an index, so its names must be in
  // the fixture library.
  int ebe(const std::string& name) {
    for (int t = 0; t < ebes->n; t++)
      if (std::string(ebes->ebe_names + ebes->ebe_names_offs[t],
                      ebes->ebe_names_offs[t + 1] - ebes->ebe_names_offs[t]) == name)
        return t;
    return -1;
  }
  int gbe(const std::string& name) {
    for (int t = 0; t < gbes->n; t++)
      if (std::string(gbes->gbe_names + gbes->gbe_names_offs[t],
                      gbes->gbe_names_offs[t + 1] - gbes->gbe_names_offs[t]) == name)
        return t;
    return -1;
  }

  // Fills the electrical instance record as the circuit builder leaves it.
  void electrical(int n_nd, const std::vector<e_inst>& list) {
    ebeu_class& e = ebeu;
    e.n = static_cast<int>(list.size());
    e.n_nd = n_nd;
    e.val_nd.assign(static_cast<size_t>(n_nd), 1.0);
    for (auto* v : {&e.ip_nd1d, &e.ip_aux1d, &e.ip_auxs1d, &e.ip_locv1d, &e.ip_f, &e.ip_in1d,
                    &e.ip_ib1d, &e.ip_vr1d})
      v->assign(static_cast<size_t>(e.n + 1), 0);
    e.i_ebes.clear();
    std::vector<std::vector<int>> nd, ib, in, vr, ip_fvar, deps;
    int fvar = 0;
    for (size_t i = 0; i < list.size(); i++) {
      const int t = ebe(list[i].name);
      e.i_ebes.push_back(t);
      nd.push_back(list[i].nodes);
      ib.push_back(list[i].branches);
      in.push_back({});
      vr.push_back({});
      // Running totals: instance i owns the slots from entry i up to entry i + 1. For src_r_c(),
      // with two nodes per instance, ip_nd1d becomes 0, 2, 4, 6.
      e.ip_nd1d[i + 1] = e.ip_nd1d[i] + ebes->n_nd[t];
      e.ip_aux1d[i + 1] = e.ip_aux1d[i] + ebes->n_aux[t];
      e.ip_auxs1d[i + 1] = e.ip_auxs1d[i] + ebes->n_auxs[t];
      e.ip_locv1d[i + 1] = e.ip_locv1d[i] + ebes->n_locv[t];
      e.ip_f[i + 1] = e.ip_f[i] + ebes->n_func[t];
      ip_fvar.emplace_back();
      for (int k = 0; k < ebes->n_func[t]; k++) {
        const size_t len = static_cast<size_t>(ebes->n_fvar[ebes->func_base[t] + k]);
        // Dependencies are numbered in one sequence over all instances and functions. This stores
        // the number of the function's first one, the index the tests use into jac_to_ebce.
        ip_fvar[i].push_back(fvar);
        fvar += static_cast<int>(len);
        // One zero-filled row per function, in the order ip_f counts them, so function k of
        // instance i is row ip_f[i] + k.
        deps.emplace_back(len, 0);
      }
    }
    e.nd = nd;
    e.ib = ib;
    e.in = in;
    e.vr = vr;
    e.ip_fvar = ip_fvar;
    for (flat_rows<int>* v : {&e.var_kind, &e.var_index, &e.var_ddt}) *v = deps;
    e.n_ttlnd = e.ip_nd1d.back();
    e.n_ttlaux = e.ip_aux1d.back();
    e.n_ttlauxs = e.ip_auxs1d.back();
    e.n_ttllocv = e.ip_locv1d.back();
    e.n_ttlf = e.ip_f.back();
    e.n_ttlfvar = fvar;
    // Each terminal gets a current of its own, numbered like its slot: 0 to 5 for src_r_c(). An
    // entry of -1 stands for a missing current, which the ssw section halts on.
    e.kcl_index.resize(static_cast<size_t>(e.n_ttlnd));
    for (int s = 0; s < e.n_ttlnd; s++) e.kcl_index[static_cast<size_t>(s)] = s;
    e.n_kcl = e.n_ttlnd;
  }

  // Fills the control instance record. The per-instance lists are appended to and not replaced, so
  // call it once per run.
  void control(int n_vr, const std::vector<g_inst>& list) {
    gbeu_class& g = gbeu;
    g.n = static_cast<int>(list.size());
    g.n_vr = n_vr;
    g.ip_aux1d.assign(static_cast<size_t>(g.n + 1), 0);
    g.ip_f.assign(static_cast<size_t>(g.n + 1), 0);
    int fvar = 0;
    for (size_t i = 0; i < list.size(); i++) {
      const int t = gbe(list[i].name);
      g.i_gbes.push_back(t);
      g.vr.push_back(list[i].vars);
      g.ip_aux1d[i + 1] = g.ip_aux1d[i] + gbes->n_aux[t];
      g.ip_f[i + 1] = g.ip_f[i] + gbes->n_func[t];
      g.ip_fvar.emplace_back();
      g.var_kind.emplace_back();
      g.var_index.emplace_back();
      for (int k = 0; k < gbes->n_func[t]; k++) {
        const size_t len = static_cast<size_t>(gbes->n_fvar[gbes->func_base[t] + k]);
        g.ip_fvar[i].push_back(fvar);
        fvar += static_cast<int>(len);
        // Unlike the electrical tables, these are nested: first the instance, then the function,
        // then the dependency.
        g.var_kind[i].emplace_back(len, 0);
        g.var_index[i].emplace_back(len, 0);
      }
    }
    g.n_ttlaux = g.ip_aux1d.back();
    g.n_ttlf = g.ip_f.back();
    g.n_ttlfvar = fvar;
  }

  // The circuit of the tests: 1 V source in-0, R in-out, C out-0 (node 0 the
  // reference, in = 1, out = 2).
  void src_r_c() {
    // The order fixes the instance numbers 0, 1 and 2 for source, resistor and capacitor, and
    // tests reach the capacitor as instance 2.
    electrical(3, {{"src_t", {1, 0}, {}}, {"res_t", {1, 2}, {}}, {"cap_t", {2, 0}, {}}});
  }

  // Bundles plain pointers to this run's members, so the result must not be used after the run is
  // gone.
  system_records records() {
    system_records r;
    r.ebes = ebes.get();
    r.gbes = gbes.get();
    r.ebeu = &ebeu;
    r.gbeu = &gbeu;
    r.cct = &cct;
    r.cf = cf.get();
    r.tmpdim = tmpdim.get();
    return r;
  }
  // Call it once the instance records are filled, as the matrix sizes come from them, and before
  // the first section().
  void startup() { system_mat_startup(&mat, records()); }
  // type: "dc", "trns", "startup", "ssw"
  void section(const std::string& type) {
    // Clears the flags of the previous section so that one analysis is set at a time. A type not
    // listed above leaves them all at zero.
    solve->dc = solve->trns = solve->startup = solve->ssw = solve->ac = 0;
    if (type == "dc") solve->dc = 1;
    if (type == "trns") solve->trns = 1;
    if (type == "startup") solve->startup = 1;
    if (type == "ssw") solve->ssw = 1;
    system_mat_section(&mat, records(), solve.get());
  }
};

}  // namespace sysmat_test

#endif
