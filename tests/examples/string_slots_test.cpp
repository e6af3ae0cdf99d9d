// String parameters past the slots the libraries once had, carried into a
// run: examples/rc_lowpass with a control source that reads the points
// (0, 0), (1, 1) from pts.dat, the file named by a string that lies past an
// old size. The source gives gp = t, and the RC output follows
// 1 - exp(-t/RC), RC = 1 ms (within 3.2e-6 at h = 10 us, see
// large_entry_test.cpp); printed with seven digits, gp is t within
// 5e-7 t. A library of template names past their old store runs the same.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "examples_util.h"

namespace string_slots_test_file {

namespace {

using namespace examples_test;

// " <tag>k <value>" (or "=" between) for k = first ... first + n - 1.
std::string string_pairs(const std::string& tag, int first, int n, const std::string& sep,
                         const std::string& value) {
  std::string t;
  for (int k = first; k < first + n; k++) t += " " + tag + std::to_string(k) + sep + value;
  return t;
}

// A gme entry name of the main variable y, the auxiliary variables aux,
// the string defaults sparms and the body.
std::string gme_entry(const std::string& name, const std::string& aux, const std::string& sparms,
                      const std::string& body) {
  return "\ngme x " + name +
         "\nmainnodes_anlg:\nauxnodes_anlg:\nstparms_anlg:\nigparms_anlg:\nmain_var: y\naux_var:" +
         aux + "\niparms:\nsparms:" + sparms +
         "\nrparms:\nrparms_derived:\nmainnodes_dgtl:\nauxnodes_dgtl:\nstparms_dgtl:\n"
         "igparms_dgtl:\noutvar_anlg:\noutvar_dgtl:\noutvar_ac:\n" +
         body + "endgme\n";
}

struct slot_case {
  const char* what;
  std::string source;  // the circuit statement of the control source of gp
  // Edits of a copy of the shipped library: (file, from, to) replaced, then
  // (file, text) appended.
  std::vector<std::vector<std::string>> replace;
  std::vector<std::pair<std::string, std::string>> append;
};

std::vector<slot_case> slot_cases() {
  std::vector<slot_case> c;
  // 100 more strings on pwm_file_1, a template read before pwl_file: the
  // file name of pwl_file lies past slot 100 of the control-block templates.
  c.push_back({"template strings",
               "gelement type=pwl_file name=P1 y=gp file=pts.dat",
               {{"gbes.aux", "sparms: file=none\nrparms: f=50 g_low=0 g_high=1 delay_deg=0",
                 "sparms: file=none" + string_pairs("z", 0, 100, "=", "a") +
                     "\nrparms: f=50 g_low=0 g_high=1 delay_deg=0"}},
               {}});
  // A gme of 101 string defaults whose last names the file of its pwl_file
  // part.
  c.push_back({"gme defaults",
               "gmelement type=gfile name=G1 y=gp s100=pts.dat",
               {},
               {{"gmes.aux", gme_entry("gfile", "", string_pairs("s", 0, 101, " ", "none"),
                                       "callgce pwl_file name P y y file s100\n")}}});
  // 46 parts of 11 strings each (506 past 500): the gce pwlw, pwl_file with
  // ten more strings; the last part gives y, the others auxiliary variables.
  std::string body;
  std::string aux;
  for (int k = 1; k <= 45; k++) {
    aux += " w" + std::to_string(k);
    body += "callgce pwlw y w" + std::to_string(k) + " file s0\n";
  }
  body += "callgce pwlw y y file s0\n";
  c.push_back({"gce part strings",
               "gmelement type=gwide name=G1 y=gp s0=pts.dat",
               {},
               {{"gels.aux",
                 "\ngce t pwlw\nbegin_dc\nmainvars: y\nauxvars:\nxvars:\noutvar: y=var_of_y\n"
                 "bias:\nstparms:\nigparms:\niparms:\nsparms: file=none" +
                     string_pairs("l", 1, 10, "=", "a") +
                     "\nrparms:\nrparms_derived:\ngbe type=pwl_file name=b1 y=y file=file\n"
                     "end_dc\nC: compiled\nendC\nbegin_ac\noutvar_ac:\nend_ac\nendgce\n"},
                {"gce_all.lst", "pwlw.gce\n"},
                {"gmes.aux", gme_entry("gwide", aux, " s0 none", body)}}});
  // 29 AC electrical templates of 70-character names after the shipped
  // ones (and in their name list): past the 2,000 characters the
  // template-name store once held.
  std::string long_named, listed_names;
  for (int t = 0; t < 29; t++) {
    const std::string name = std::string(67, 't') + std::to_string(100 + t);
    long_named += "\nebe_ac name=" + name +
                  "\nnodes:\nind_nodes:\nind_branches:\niparms:\nsparms:\nrparms:\naux_var:\n"
                  "main_var:\nno_functions 0\nC: compiled\nendebe_ac\n";
    listed_names += name + ".sse\n";
  }
  c.push_back({"template names",
               "gelement type=pwl_file name=P1 y=gp file=pts.dat",
               {},
               {{"ebac.aux", long_named}, {"sse_all.lst", listed_names}}});
  return c;
}

TEST(StringSlots, FileNamesPastTheOldSlotsReachTheRun) {
  for (const slot_case& sc : slot_cases()) {
    SCOPED_TRACE(sc.what);
    run_folder rf;
    const std::string lib = rf.path() + "/library";
    std::filesystem::copy(std::string(TORVEL_SOURCE_DIR) + "/library", lib,
                          std::filesystem::copy_options::recursive);
    for (const auto& r : sc.replace)
      rf.write("library/" + r[0], replaced(rf.read("library/" + r[0]), r[1], r[2]));
    for (const auto& a : sc.append)
      rf.write("library/" + a.first, rf.read("library/" + a.first) + a.second);
    rf.write("run/pts.dat", "0 0\n1 1\n");
    std::string circuit =
        replaced(example("rc_lowpass"), "   refnode 0\n", "   " + sc.source + "\n   refnode 0\n");
    circuit = replaced(circuit, "outvar: vin=nodev_of_in vout=nodev_of_out",
                       "outvar: vin=nodev_of_in vout=nodev_of_out gp=var_of_gp");
    circuit = replaced(circuit, "variables: vout vin", "variables: vout vin gp");
    setenv("TORVEL_LIBRARY", lib.c_str(), 1);
    const run_result r = run_circuit(rf, circuit);
    unsetenv("TORVEL_LIBRARY");
    EXPECT_TRUE(r.ok()) << r.log();
    if (!r.ok()) continue;
    const rows out = read_rows(rf.path() + "/run/rc_trz.dat");
    ASSERT_EQ(out.size(), 501u);
    for (const std::vector<double>& row : out) {
      ASSERT_EQ(row.size(), 4u);
      EXPECT_NEAR(row[1], 1 - std::exp(-row[0] / 1e-3), 3.2e-6) << "t = " << row[0];
      EXPECT_NEAR(row[3], row[0], 5e-7 * row[0]) << "t = " << row[0];
    }
  }
}

}  // namespace

}  // namespace string_slots_test_file
