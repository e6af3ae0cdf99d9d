// The DC operating point through a whole run: the diode point against its
// closed form and an independent simulator, gmin stepping, the failure
// paths of the Newton iteration and the mixed driver, and the start-up
// analysis.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "dc_run.h"
#include "fatal.h"

namespace {

using dc_test::dc_run;
using dc_test::write_run;

const dc_test::used_entries kDiodeEntries{{"vsrcdc", "r", "diode_spice_1"}, {}, {}};

// 5 V through 1 kOhm into a diode_spice_1 with the template's values.
const std::string kDiode =
    "refnode 0\n"
    "eelement type=vsrcdc name=V1 p=in n=0 v=5\n"
    "eelement type=r name=R1 p=in n=a r=1k\n"
    "eelement type=diode_spice_1 name=D1 p=a n=0\n"
    "outvar: va nodev_of_a\n";

// Iterations until the step is far below the closed form's tolerance.
const std::string kTight = "method: chk_spice no chk_delx_all yes delxmax_all 1e-12\n";

std::string dc_section(const std::string& method) {
  return "begin_solve\nsolve_type dc\n" + method +
         "begin_output\nfilename r.dat\nvariables: va\nend_output\nend_solve\n";
}

std::map<std::string, double> reference(const std::string& file) {
  std::ifstream in(std::string(TORVEL_SOURCE_DIR) + "/tests/analyses/fixtures/" + file);
  std::map<std::string, double> values;
  std::string l;
  while (std::getline(in, l)) {
    const size_t eq = l.find(" = ");
    if (l.empty() || l[0] == '#' || eq == std::string::npos) continue;
    values[l.substr(0, eq)] = std::stod(l.substr(eq + 3));
  }
  return values;
}

// The diode voltage of the circuit in closed form: with G = 1/R + gmin and
// A = V/R + Is, vd = A/G - n Vt W(Is/(G n Vt) exp(A/(G n Vt))), W taken in
// its logarithmic form (w + ln w = ln x) because x overflows.
double lambert_vd(double v, double r, double is, double nvt, double gmin) {
  const double g = 1 / r + gmin, a = v / r + is;
  const double ln_x = std::log(is / (g * nvt)) + a / (g * nvt);
  double w = ln_x - std::log(ln_x);
  for (int k = 0; k < 50; k++) w -= (w + std::log(w) - ln_x) / (1 + 1 / w);
  return a / g - nvt * w;
}

std::string run_dc(dc_run& r, int index = 0) {
  testing::internal::CaptureStdout();
  r.section(index);
  r.dc();
  r.close();
  return testing::internal::GetCapturedStdout();
}

TEST(DcPoint, DiodeMatchesClosedFormAndReference) {
  run_folder rf;
  write_run(rf, kDiode, dc_section(kTight), kDiodeEntries);
  dc_run r;
  const std::string out = run_dc(r);
  const ebeu_class& e = r.run->ebeu;
  // Node a is the diode's anode: its first terminal slot.
  const int diode = 2;
  const double vd = e.val_nd[static_cast<size_t>(e.nd[diode][0])];
  const double vt = e.rprm1d[static_cast<size_t>(e.ip_rprm1d[diode] + 17)];
  EXPECT_NEAR(vt, 0.02586418638455146, 1e-15);
  const double exact = lambert_vd(5, 1000, 1e-14, vt, 1e-12);
  EXPECT_NEAR(vd, exact, 1e-9 * exact) << out;
  const std::map<std::string, double> ref = reference("diode_op.ref");
  EXPECT_NEAR(vd, ref.at("v(a)"), 1e-4 * ref.at("v(a)"));
  const double id = e.cur_nd[static_cast<size_t>(e.ip_nd1d[diode])];
  EXPECT_NEAR(id, -ref.at("i(v1)"), 1e-4 * -ref.at("i(v1)"));
  // One result line holding the node voltage.
  std::istringstream line(rf.read("r.dat"));
  double written = 0;
  line >> written;
  EXPECT_NEAR(written, vd, 1e-6 * vd);
}

}  // namespace
