// Shared helpers of the builder tests: the libraries and statement records
// of a fixture circuit, read through the statement readers as the circuit
// builder reads them, and the expansions run on them.
#ifndef BUILDER_TEST_UTIL_H
#define BUILDER_TEST_UTIL_H

#include <memory>
#include <string>
#include <vector>

#include "../statements/stmt_test_util.h"
#include "cem_classes.h"
#include "cct_class.h"
#include "dbeu_class.h"
#include "delu_class.h"
#include "ebau_class.h"
#include "ebeu_class.h"
#include "gbau_class.h"
#include "gbeu_class.h"
#include "gmem_class.h"
#include "gmes_class.h"
#include "gmeu_class.h"
#include "tmpdim_class.h"
#include "xbau_class.h"
#include "xbeu_class.h"
#include "eelu_class.h"
#include "gelu_class.h"
#include "xelu_class.h"
#include "element_statement.h"

namespace builder_test {

using namespace stmt_test;

// Writes the statement tests' libraries with the builder's own circuit-
// element entries (tests/builder/fixtures), and the circuit block. Without
// x_circuit_nodes no x template has circuit nodes, so that a circuit needs
// no x_refnode statement.
inline void write_circuit(const run_folder& rf, const std::string& block,
                          bool x_circuit_nodes = true) {
  write_libraries(rf);
  for (const std::string kind : {"eels", "gels", "dels", "xels", "xbes", "gmes"}) {
    const std::string file = kind + (kind[0] == 'x' && !x_circuit_nodes ? "_plain" : "");
    const std::string own = source_file("tests/builder/fixtures/builder_" + file + ".aux");
    if (!own.empty()) rf.write(".tvlaux/" + kind + ".aux", own);
  }
  rf.write(kCct, circuit("", block));
}

// The electrical records of the circuit in the working directory, with the
// electrical node names in the order given (name k is eelement-level node k).
struct electrical_run {
  circuit_file cf{kCct};
  gprm_class gprm{cf};
  elibs libs;
  ecem_class ecem{cf, gprm, *libs.eels};
  ov_class ov{cf, gprm};
  eelu_class eelu;
  names nd;
  names dgtl{{"d1", "d2"}, 0};
  names vr{{"c1", "c2"}, 0};
  names xvr{{"x1", "x2"}, 0};

  explicit electrical_run(std::vector<std::string> nodes) : nd(std::move(nodes), 0) {
    std::vector<int> lines = lines_of(cf, "eelement");
    eelu.allocate_1(static_cast<int>(lines.size()), cf, *libs.eels, nullptr);
    const int total = eelu.n;
    eelu.n = 0;
    for (int line : lines) {
      eelu.flag_eelement[static_cast<size_t>(eelu.n)] = T;
      eelu.set_values_1(line, total, cf, *libs.eels, ecem, ov, gprm, nd.terminals(),
                        dgtl.terminals(), vr.terminals(), xvr.terminals());
      eelu.n++;
    }
    eelu.convert_2d_to_1d_1(*libs.eels);
  }
};

// The control, digital and x records of the circuit in the working
// directory. Name k of each list is record-level number k.
struct gdx_run {
  circuit_file cf{kCct};
  gprm_class gprm{cf};
  gdx_libs libs;
  gcem_class gcem{cf, gprm, *libs.gels};
  dcem_class dcem{cf, gprm, *libs.dels};
  xcem_class xcem{cf, gprm, *libs.xels};
  ov_class ov{cf, gprm};
  gelu_class gelu;
  delu_class delu;
  xelu_class xelu;
  names enodes;
  names vars;
  names xvars;
  names dnodes;

  gdx_run(std::vector<std::string> vr, std::vector<std::string> xvr,
          std::vector<std::string> dnd = {}, std::vector<std::string> end = {})
      : enodes(std::move(end), 0),
        vars(std::move(vr), 0),
        xvars(std::move(xvr), 0),
        dnodes(std::move(dnd), 0) {
    const std::vector<int> g = lines_of(cf, "gelement"), d = lines_of(cf, "delement"),
                           x = lines_of(cf, "xelement");
    gelu.allocate_1(static_cast<int>(g.size()), cf, *libs.gels, nullptr);
    delu.allocate_1(static_cast<int>(d.size()), cf, *libs.dels, nullptr);
    xelu.allocate_1(static_cast<int>(x.size()), cf, *libs.xels);
    delu.n = gelu.n = xelu.n = 0;
    for (int line : g) {
      gelu.flag_gelement[static_cast<size_t>(gelu.n)] = T;
      gelu.set_values_1(line, cf, *libs.gels, gcem, ov, gprm, vars.terminals(), xvars.terminals());
      gelu.n++;
    }
    for (int line : d) {
      delu.set_values_1(line, cf, *libs.dels, dcem, ov, gprm, enodes.terminals(),
                        dnodes.terminals());
      delu.n++;
    }
    for (int line : x) {
      xelu.flag_xelement[static_cast<size_t>(xelu.n)] = T;
      xelu.set_values_1(line, cf, *libs.xels, xcem, ov, gprm, xvars.terminals(), vars.terminals());
      xelu.n++;
    }
    gelu.convert_2d_to_1d_1(*libs.gels);
    delu.convert_2d_to_1d_1(*libs.dels);
    xelu.convert_2d_to_1d_1(*libs.xels);
  }
  std::vector<int> ov_of(int v) const {
    return {ov.flag[static_cast<size_t>(v)], ov.ov[static_cast<size_t>(v)]};
  }
  // The AC binding of output v (kind, index), which the AC expansions write.
  std::vector<int> ov_ac_of(int v) const {
    return {ov.flag_ac[static_cast<size_t>(v)], ov.ov_ac[static_cast<size_t>(v)]};
  }
};

// A tmpdim.in with every maximum at 100 but the electrical name list's.
inline std::string tmpdim_text(int m_ect_nd_tmp = 100) {
  std::string t = "M_ECT_ND_TMP " + std::to_string(m_ect_nd_tmp) + "\n";
  for (const char* k :
       {"M_GCT_VR_TMP", "M_DCT_ND_TMP", "M_XCT_VR_TMP", "MNZ_EBCE", "MNZ_GBCE", "MNZ_XBCE",
        "MNZ_EBCE_AC", "MNZ_GBCE_AC", "MNZ_XBCE_AC", "F_MNZ_W", "M_MATTTLOP2", "M_MATTTLOP3",
        "M_AVERAGE_MV_GBE", "M_RMS_MV_GBE", "M_AVERAGE_MV_XBE", "M_RMS_MV_XBE"})
    t += std::string(k) + " 100\n";
  return t;
}

// Everything the circuit builder receives, read from the working
// directory, and the numbered circuit built from it.
struct circuit_build {
  circuit_file cf{kCct};
  gprm_class gprm{cf};
  elibs e;
  gdx_libs g;
  gmes_class gmes{g.dels.get(), e.eels.get(), g.gels.get()};
  ecem_class ecem{cf, gprm, *e.eels};
  gcem_class gcem{cf, gprm, *g.gels};
  dcem_class dcem{cf, gprm, *g.dels};
  xcem_class xcem{cf, gprm, *g.xels};
  gmem_class gmem{cf, gprm, gmes};
  ov_class ov{cf, gprm};
  tmpdim_class tmpdim{"tmpdim.in"};
  ebeu_class ebeu;
  ebau_class ebau;
  gbeu_class gbeu;
  gbau_class gbau;
  dbeu_class dbeu;
  xbeu_class xbeu;
  xbau_class xbau;
  eelu_class eelu;
  gelu_class gelu;
  delu_class delu;
  xelu_class xelu;
  gmeu_class gmeu;
  std::unique_ptr<cct_class> cct;

  void build() {
    cct.reset(new cct_class(&cf, &tmpdim, e.ebes.get(), e.ebac.get(), g.gbes.get(), g.gbac.get(),
                            g.dbes.get(), g.xbes.get(), g.xbac.get(), e.eels.get(), g.gels.get(),
                            g.dels.get(), g.xels.get(), &gmes, &ecem, &gcem, &dcem, &xcem, &gmem,
                            &ebeu, &ebau, &gbeu, &gbau, &dbeu, &xbeu, &xbau, &eelu, &gelu, &delu,
                            &xelu, &gmeu, &gprm, &ov));
  }
};

}  // namespace builder_test

#endif
