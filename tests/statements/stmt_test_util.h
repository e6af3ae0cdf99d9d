// Shared helpers of the circuit-statement tests: fixture text, a circuit
// file written into a run folder, the libraries read from it, and name
// lists with their number maps.
#ifndef STMT_TEST_UTIL_H
#define STMT_TEST_UTIL_H

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "circuit_file.h"
#include "constants_class.h"
#include "dbes_class.h"
#include "dels_class.h"
#include "ebac_class.h"
#include "ebes_class.h"
#include "eels_class.h"
#include "element_helpers.h"
#include "gbac_class.h"
#include "gbes_class.h"
#include "gels_class.h"
#include "gprm_class.h"
#include "ov_class.h"
#include "run_folder.h"
#include "xbac_class.h"
#include "xbes_class.h"
#include "xels_class.h"

namespace stmt_test {

inline std::string source_file(const std::string& rel) {
  std::ifstream in(std::string(TORVEL_SOURCE_DIR) + "/" + rel, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

const char* const kCct = ".tvlaux/cct.in";

// A circuit file: title, the global lines, the circuit block, one solve section.
inline std::string circuit(const std::string& globals, const std::string& block) {
  return "title: statements\n" + globals + "begin_circuit\n" + block +
         "end_circuit\nbegin_solve\n   solve_type=dc\nend_solve\nend_cf\n";
}

// Writes every library file the tests read (templates and circuit-element
// libraries) into the run folder's .tvlaux.
inline void write_libraries(const run_folder& rf) {
  rf.write(".tvlaux/ebes.aux", source_file("tests/templates/fixtures/ebes_basic.aux"));
  rf.write(".tvlaux/ebac.aux", source_file("tests/templates/fixtures/ebac_basic.aux"));
  rf.write(".tvlaux/eels.aux", source_file("tests/statements/fixtures/stmts_eels.aux"));
  rf.write(".tvlaux/gbes.aux", source_file("tests/celib/fixtures/gels_gbes.aux"));
  rf.write(".tvlaux/gbac.aux", source_file("tests/celib/fixtures/gels_gbac.aux"));
  rf.write(".tvlaux/gels.aux", source_file("tests/celib/fixtures/gels_nested.aux"));
  rf.write(".tvlaux/dbes.aux", source_file("tests/celib/fixtures/dels_dbes.aux"));
  rf.write(".tvlaux/dels.aux", source_file("tests/celib/fixtures/dels_nested.aux"));
  rf.write(".tvlaux/xbes.aux", source_file("tests/templates/fixtures/xbes_basic.aux"));
  rf.write(".tvlaux/xbac.aux", source_file("tests/templates/fixtures/xbac_basic.aux"));
  rf.write(".tvlaux/xels.aux", source_file("tests/celib/fixtures/xels_basic.aux"));
}

// The electrical template and circuit-element libraries of the working directory.
struct elibs {
  constants_class c;
  std::unique_ptr<ebes_class> ebes;
  std::unique_ptr<ebac_class> ebac;
  std::unique_ptr<eels_class> eels;
  elibs() {
    c.program_mode = 3;
    ebes.reset(new ebes_class(F, &c));
    ebac.reset(new ebac_class(F, &c));
    eels.reset(new eels_class(ebes.get(), ebac.get()));
  }
};

// The control, digital and x libraries (the control reader prints trace
// lines for derived parameters; they are swallowed here).
struct gdx_libs {
  constants_class c;
  std::unique_ptr<gbes_class> gbes;
  std::unique_ptr<gbac_class> gbac;
  std::unique_ptr<gels_class> gels;
  std::unique_ptr<dbes_class> dbes;
  std::unique_ptr<dels_class> dels;
  std::unique_ptr<xbes_class> xbes;
  std::unique_ptr<xbac_class> xbac;
  std::unique_ptr<xels_class> xels;
  gdx_libs() {
    c.program_mode = 3;
    std::streambuf* old = std::cout.rdbuf();
    std::ostringstream sink;
    std::cout.rdbuf(sink.rdbuf());
    gbes.reset(new gbes_class(F, &c));
    gbac.reset(new gbac_class(F, &c));
    gels.reset(new gels_class(gbes.get(), gbac.get()));
    dbes.reset(new dbes_class(F, &c));
    dels.reset(new dels_class(dbes.get()));
    xbes.reset(new xbes_class(F, &c));
    xbac.reset(new xbac_class(F, &c));
    xels.reset(new xels_class(xbes.get(), xbac.get()));
    std::cout.rdbuf(old);
  }
};

// A circuit's name list of one kind with the numbers stored for the names
// (name k gets number base + k).
struct names {
  std::vector<std::string> v;
  std::vector<const char*> p;
  std::vector<int> map;
  word_index index;  // over p, which points into v: a names is neither copied nor moved
  names(std::vector<std::string> list, int base) : v(std::move(list)) {
    for (size_t k = 0; k < v.size(); ++k) {
      p.push_back(v[k].c_str());
      map.push_back(base + static_cast<int>(k));
    }
    index = word_index(p.data(), n());
  }
  names(const names&) = delete;
  names& operator=(const names&) = delete;
  int n() const { return static_cast<int>(v.size()); }
  terminal_names terminals() const { return {index, map.data()}; }
};

// Lines strictly inside the circuit block whose first word is keyword.
inline std::vector<int> lines_of(const circuit_file& cf, const char* keyword) {
  std::vector<int> r;
  for (int i = cf.n_begin_cct + 1; i < cf.n_end_cct; ++i)
    if (cf.file_find_string_2a(i, keyword) == 1) r.push_back(i);
  return r;
}

}  // namespace stmt_test

#endif
