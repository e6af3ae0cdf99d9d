// Shared helpers of the solve-section tests: a circuit file with given
// global lines, outvar pairs and solve sections, written into a run folder
// and read into the records that set_values needs.
#ifndef SOLVE_TEST_UTIL_H
#define SOLVE_TEST_UTIL_H

#include <memory>
#include <string>
#include <vector>

#include "circuit_file.h"
#include "flags_class.h"
#include "gprm_class.h"
#include "ov_class.h"
#include "run_folder.h"
#include "solve_class.h"

namespace solve_test {

// A circuit file whose circuit block holds only the given lines (outvar:
// statements) and whose solve sections hold the given bodies.
inline std::string circuit(const std::string& globals, const std::string& block,
                           const std::vector<std::string>& sections) {
  std::string text =
      "title: solve sections\n" + globals + "begin_circuit\n" + block + "end_circuit\n";
  for (const std::string& s : sections) text += "begin_solve\n" + s + "end_solve\n";
  return text + "end_cf\n";
}

// The records of one circuit file in a run folder, and one solve record
// reused over its sections as the driver does.
struct section_env {
  run_folder rf;
  std::unique_ptr<circuit_file> cf;
  std::unique_ptr<gprm_class> gprm;
  std::unique_ptr<ov_class> ov;
  std::unique_ptr<flags_class> flags;
  std::unique_ptr<solve_class> s;
  circuit_facts facts;
  int n_eelu = 0;         // electrical element statements seen by method_default
  int lib_gmin_step = 0;  // the template library asks for gmin stepping

  section_env(const std::vector<std::string>& sections, const std::string& globals = "",
              const std::string& block = "") {
    rf.write(".tvlaux/cct.in", circuit(globals, block, sections));
    cf.reset(new circuit_file(".tvlaux/cct.in"));
    gprm.reset(new gprm_class(*cf));
    ov.reset(new ov_class(*cf, *gprm));
    flags.reset(new flags_class());
    s.reset(new solve_class());
  }

  // The driver's steps for section index: clear the flags, defaults, read.
  void read(int index) {
    flags->init_flags();
    s->index_solve = index;
    s->method_default_1(n_eelu, lib_gmin_step);
    s->set_values_1(index, gprm.get(), flags.get(), facts, ov.get(), cf.get());
  }
};

}  // namespace solve_test

#endif
