// Shared helpers of the ece library tests: fixture text, loading the
// template library and the ece library in a run folder, and table lookups.
#ifndef EELS_TEST_UTIL_H
#define EELS_TEST_UTIL_H

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "constants_class.h"
#include "ebac_class.h"
#include "eels_class.h"
#include "ebes_class.h"
#include "ragged.h"

namespace eels_test {

inline std::string read_file(const std::string& rel) {
  std::ifstream in(std::string(TORVEL_SOURCE_DIR) + "/" + rel, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The electrical template library of the template tests: c_test, vsrc_test, ground_dummy_1.
inline std::string ebes_fixture() {
  return read_file("tests/templates/fixtures/ebes_basic.aux");
}
inline std::string ebac_fixture() {
  return read_file("tests/templates/fixtures/ebac_basic.aux");
}
inline std::string eels_fixture(const std::string& name) {
  return read_file("tests/celib/fixtures/" + name);
}

struct libs {
  std::unique_ptr<ebes_class> ebes;
  std::unique_ptr<ebac_class> ebac;  // read only when asked for
  std::unique_ptr<eels_class> eels;
};

// Reads .tvlaux/ebes.aux (and with with_ac .tvlaux/ebac.aux) and
// .tvlaux/eels.aux of the working directory.
inline libs load(bool with_ac = false) {
  constants_class c;
  c.program_mode = 3;
  libs l;
  l.ebes.reset(new ebes_class(F, &c));
  if (with_ac) l.ebac.reset(new ebac_class(F, &c));
  l.eels.reset(new eels_class(l.ebes.get(), l.ebac.get()));
  return l;
}

// A minimal entry with one c_test instance between its two main nodes; the
// sections can be replaced one by one.
struct entry_text {
  std::string name = "e1";
  std::string header_flags;
  std::string mainnodes = "mainnodes: a b";
  std::string auxnodes = "auxnodes:";
  std::string outvar = "outvar:";
  std::string bias = "bias:";
  std::string stparms = "stparms:";
  std::string igparms = "igparms:";
  std::string ind_nodes = "ind_nodes:";
  std::string ind_branches = "ind_branches:";
  std::string digital_nodes = "digital_nodes:";
  std::string main_var = "main_var:";
  std::string xvar = "xvar:";
  std::string iparms = "iparms:";
  std::string sparms = "sparms:";
  std::string rparms = "rparms:";
  std::string rparms_derived = "rparms_derived:";
  std::string body = "ebe type=c_test name=C1 p=a n=b";
  std::string source = "C:\nendC";
  std::string ac = "begin_ac\noutvar_ac:\nind_nodes_ac:\nind_branches_ac:\nend_ac";
  std::string end = "endece";

  std::string text() const {
    std::string t = "ece xx " + name + header_flags + "\nbegin_dc\n";
    for (const std::string* s :
         {&mainnodes, &auxnodes, &outvar, &bias, &stparms, &igparms, &ind_nodes, &ind_branches,
          &digital_nodes, &main_var, &xvar, &iparms, &sparms, &rparms, &rparms_derived})
      if (!s->empty()) t += *s + "\n";
    t += body + "\nend_dc\n" + source + "\n" + ac + "\n" + end + "\n";
    return t;
  }
};

inline int get3(const int* a, const int* start, int* const* offs, int i, int j, int k) {
  int v = 0;
  extract_3D_int(a, start, offs, i, j, k, v);
  return v;
}

inline double get3d(const double* a, const int* start, int* const* offs, int i, int j, int k) {
  double v = 0;
  extract_3D_double(a, start, offs, i, j, k, v);
  return v;
}

}  // namespace eels_test

#endif
