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
#include "delu_class.h"
#include "eelu_class.h"
#include "gelu_class.h"
#include "xelu_class.h"
#include "element_statement.h"

namespace builder_test {

using namespace stmt_test;

// Writes the statement tests' libraries with the builder's own circuit-
// element entries (tests/builder/fixtures), and the circuit block.
inline void write_circuit(const run_folder& rf, const std::string& block) {
  write_libraries(rf);
  for (const char* kind : {"eels", "gels", "dels", "xels"}) {
    const std::string own =
        source_file(std::string("tests/builder/fixtures/builder_") + kind + ".aux");
    if (!own.empty()) rf.write(std::string(".tvlaux/") + kind + ".aux", own);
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
      eelu.set_values_1(line, total, cf, *libs.eels, ecem, ov, gprm, nd.p.data(), dgtl.p.data(),
                        vr.p.data(), xvr.p.data(), nd.n(), dgtl.n(), vr.n(), xvr.n(), nd.map.data(),
                        dgtl.map.data(), vr.map.data(), xvr.map.data());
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
      gelu.set_values_1(line, cf, *libs.gels, gcem, ov, gprm, vars.p.data(), xvars.p.data(),
                        vars.n(), xvars.n(), vars.map.data(), xvars.map.data());
      gelu.n++;
    }
    for (int line : d) {
      delu.set_values_1(line, cf, *libs.dels, dcem, ov, gprm, enodes.p.data(), dnodes.p.data(),
                        enodes.n(), dnodes.n(), enodes.map.data(), dnodes.map.data());
      delu.n++;
    }
    for (int line : x) {
      xelu.flag_xelement[static_cast<size_t>(xelu.n)] = T;
      xelu.set_values_1(line, cf, *libs.xels, xcem, ov, gprm, xvars.p.data(), vars.p.data(),
                        xvars.n(), vars.n(), xvars.map.data(), vars.map.data());
      xelu.n++;
    }
    gelu.convert_2d_to_1d_1(*libs.gels);
    delu.convert_2d_to_1d_1(*libs.dels);
    xelu.convert_2d_to_1d_1(*libs.xels);
  }
  std::vector<int> ov_of(int v) const {
    return {ov.flag[static_cast<size_t>(v)], ov.ov[static_cast<size_t>(v)]};
  }
};

}  // namespace builder_test

#endif
