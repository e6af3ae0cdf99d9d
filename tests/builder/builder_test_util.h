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
#include "eelu_class.h"
#include "element_statement.h"

namespace builder_test {

using namespace stmt_test;

// Writes the statement tests' libraries, with the builder's own ece
// entries (tests/builder/fixtures/builder_eels.aux), and the circuit block.
inline void write_circuit(const run_folder& rf, const std::string& block,
                          const std::string& eels = "tests/builder/fixtures/builder_eels.aux") {
  write_libraries(rf);
  rf.write(".tvlaux/eels.aux", source_file(eels));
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

}  // namespace builder_test

#endif
