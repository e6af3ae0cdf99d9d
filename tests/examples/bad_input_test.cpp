// The examples with one fault each: every run ends with the system's own
// message and exit status 1, never says it completed, and leaves no result
// file that could pass for a finished run: a file is empty, or (a run that
// stops inside its transient) ends before the section's end time. Then the
// faults of a prepared run folder (a file replaced by a folder or a device),
// the standard library's failures through each program's main, and a step
// longer than the whole run.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "case_names.h"
#include "examples_util.h"
#include "user_files.h"

namespace bad_input_test_file {

namespace {

using namespace examples_test;

struct fault {
  const char* what;
  const char* example;
  const char* from;  // text of the example replaced by to
  std::string to;
  std::string message;  // what the output must hold
  std::vector<std::string> results;
  double t_end;  // end time of the results' section
  // Files written into the run folder before the preparation (name, text).
  std::vector<std::pair<std::string, std::string>> files = {};
  // The circuit's form is at fault: torvel-prepare refuses it before any
  // run folder is written.
  bool by_prepare = false;
  // An electrical entry added to a copy of the master library, which the
  // preparation then reads (null: the shipped library).
  const char* eels_entry = nullptr;
  // Text appended to files of that copy (file, text).
  std::vector<std::pair<std::string, std::string>> library_additions = {};
};

const std::vector<std::string> rc_results = {"rc_trz.dat", "rc_be.dat", "rc_gear2.dat"};
const std::vector<std::string> buck_results = {"buck.dat", "buck_last.dat"};
const std::vector<std::string> rl_results = {"rl_trz.dat", "rl_be.dat", "rl_gear2.dat"};

// The step-size report of the method card for keyword and value.
#define STEP_REPORT(keyword, value) \
  "solve_class: " keyword           \
  " in the method card must be a positive, finite\n  time step; it is " value ". Halting...\n"

// The first output block of rc_lowpass ends here; a second block follows it.
const char* const first_block_end = "      variables: vout vin\n   end_output\n";
std::string second_block(const std::string& file) {
  return std::string(first_block_end) + "   begin_output\n      filename " + file +
         "\n      variables: vout\n   end_output\n";
}

// The message of a result file refused before it is opened.
std::string refused(const std::string& file, const std::string& why) {
  return "main: cannot write result file " + file + ".\n  " + why + "\n  Halting...\n";
}
const std::string an_input = "It is one of the run's inputs (";

// A control source that reads its points from file name, for rc_lowpass.
std::string reads_points(const std::string& name) {
  return "   gelement type=pwl_file name=P1 y=gp file=" + name + "\n   refnode 0\n";
}

// The run reads the prepared copy of circuit.in, whose lines are the circuit's.
const std::string copy_line = "line %d of .tvlaux/cct.in, the copy of ../circuit.in";

std::string at_copy_line(int line) {
  std::string s = copy_line;
  return s.replace(s.find("%d"), 2, std::to_string(line));
}

// The report of a word that is no number, and the note naming where it stands.
std::string no_number(const std::string& word, int line, const std::string& what) {
  return "check double string: <" + word +
         ">\n  (brackets are not part of the string)\n  Halting...\n   at " + at_copy_line(line) +
         ": " + what + "\n";
}

// A resistor that may take its values from a model file, and R1 of
// rc_lowpass as one: a model file names its own line, model and keyword.
const char* const r_mf_entry =
    "\nece xx r_mf allow_ac yes\nbegin_dc\nmainnodes: p n\nauxnodes:\noutvar:\nbias:\n"
    "stparms:\nigparms:\nind_nodes:\nind_branches:\ndigital_nodes:\nmain_var:\nxvar:\n"
    "iparms:\nsparms: model_file none\nrparms: r 1k\nrparms_derived:\n"
    "ebe type=r name=X1 p=p n=n r=r\nend_dc\nC:\nendC\nbegin_ac\noutvar_ac:\n"
    "ind_nodes_ac:\nind_branches_ac:\nebe_ac type=r name=A1 p=p n=n r=r\nend_ac\nendece\n";
const char* const r1 = "type=r name=R1 p=in n=out r=1k";
const char* const r1_from_file = "type=r_mf name=R1 p=in n=out model_file=rm.mod";
// rm.mod with the value word of r; the model statement stands on line 3.
std::vector<std::pair<std::string, std::string>> model_file(const std::string& r) {
  return {{"rm.mod", "# R1's model\n\nemodel name RM type r_mf\n+ r " + r + "\n"}};
}
// The report of a word of rm.mod that is no number.
std::string no_number_in_model_file(const std::string& word) {
  return "check double string: <" + word +
         ">\n  (brackets are not part of the string)\n  Halting...\n"
         "   at line 3 of rm.mod: emodel RM, keyword r\n";
}

std::string repeated(const std::string& piece, int n) {
  std::string s;
  for (int k = 0; k < n; k++) s += piece;
  return s;
}

// The line of a shipped library file where a block appended after a blank
// line (the text "\nHEAD\n...") has its line k (k = 1: its head).
std::string appended_line(const std::string& file, int k) {
  const std::string text = read_text(std::string(TORVEL_SOURCE_DIR) + "/library/" + file);
  return std::to_string(std::count(text.begin(), text.end(), '\n') + 1 + k);
}

// A copy of the resistor template under a name of 80 characters, and an
// ece entry r_long that places it.
const std::string long_template = "r" + std::string(79, 'x');
const std::vector<std::pair<std::string, std::string>> long_template_library = {
    {"ebes.aux", "\nebe name=" + long_template +
                     "\nJacobian: constant\nnodes: p n\nind_nodes:\nind_branches:\niparms:\n"
                     "sparms:\nrparms: r=1k v_out=0 tc1=0 tc2=0 temp=300.15 g=0 k_scale=1\n"
                     "local_var:\naux_var:\naux_var_startup:\ndigital_nodes:\nmain_var:\nxvar:\n"
                     "stparms:\nigparms:\nno_functions=2\nf_p v(p) v(n)\nf_n v(p) v(n)\n"
                     "C: compiled\nendebe\n"},
    {"eels.aux",
     "\nece xx r_long allow_ac no\nbegin_dc\nmainnodes: p n\nauxnodes:\noutvar:\n"
     "bias:\nstparms:\nigparms:\nind_nodes:\nind_branches:\ndigital_nodes:\n"
     "main_var:\nxvar:\niparms:\nsparms:\nrparms: r 1k\nrparms_derived:\nebe type=" +
         long_template +
         " name=X1 p=p n=n r=r\nend_dc\nC:\nendC\nbegin_ac\noutvar_ac:\n"
         "ind_nodes_ac:\nind_branches_ac:\nend_ac\nendece\n"},
    {"ece_all.lst", "r_long.ece\n"}};

// A gce entry pwl_long (lines 1 to 15 of the prepared gels.aux, which holds
// it alone: the head, then begin_dc, mainvars:, ... xvars: on line 5, ...
// sparms: on line 11, the gbe statement on line 14) with the given lists and
// gbe statement, placed in rc_lowpass by P1.
std::vector<std::pair<std::string, std::string>> pwl_long(const std::string& xvars,
                                                          const std::string& sparms,
                                                          const std::string& gbe) {
  return {{"gels.aux", "\n# a data file source\ngce t pwl_long\nbegin_dc\nmainvars: y\nauxvars:\n" +
                           xvars + "\noutvar: y=var_of_y\nbias:\nstparms:\nigparms:\niparms:\n" +
                           sparms + "\nrparms:\nrparms_derived:\n" + gbe +
                           "\nend_dc\nC: compiled\nendC\nbegin_ac\noutvar_ac:\nend_ac\nendgce\n"},
          {"gce_all.lst", "pwl_long.gce\n"}};
}
const char* const places_pwl_long = "   gelement type=pwl_long name=P1 y=gp\n   refnode 0\n";
const std::string s50(50, 's');

// The pwl_file template under another name, its file default 51 characters
// long (line 5 of the block), and pwl_long placing it.
std::vector<std::pair<std::string, std::string>> long_template_default() {
  auto lib = pwl_long("xvars:", "sparms: file=none", "gbe type=pwl_long_t name=b1 y=y file=file");
  lib.push_back({"gbes.aux",
                 "\ngbe name=pwl_long_t save_history=yes limit_tstep=yes\n"
                 "Jacobian: constant\nmain_vars: y\niparms: i_file=-1 i_start=0 i_seg=0\n"
                 "sparms: file=" +
                     std::string(51, 's') +
                     "\nrparms:\naux_vars:\nxvar:\nstparms:\nigparms:\n"
                     "no_functions=1\nf_y y\nC: compiled\nendgbe\n"});
  lib.push_back({"gbe_all.lst", "pwl_long_t.gbe\n"});
  return lib;
}

const fault faults[] = {
    {"missing end word", "rc_lowpass", "end_cf", "", "circuit_file: end_cf not found. Halting...",
     rc_results, 5e-3},
    {"unknown element type", "rc_lowpass", "type=r ", "type=rr ", "element type rr is not in",
     rc_results, 5e-3},
    // The clock's return node touches nothing else: the gate loop floats.
    {"gate drive left floating", "buck", "p=gate n=0", "p=gate n=g0",
     "solve_jac: nodes gate, g0 float: no element ties them to the reference node\n"
     "  Connect each to the rest of the circuit: one resistor, capacitor, inductor or\n"
     "  voltage source of any value is enough (a current source or a meter ties nothing).\n"
     "  Halting...\n",
     buck_results, 10e-3},
    {"zero-ohm resistor", "rc_lowpass", "r=1k", "r=0", "r.ebe: r too small!\nr.ebe: r=0\n",
     rc_results, 5e-3},
    {"pulse with a negative rise time",
     "rc_ladder",
     "t_rise=1n",
     "t_rise=-1n",
     "vpulse.ebe: t_rise and t_fall must be > 0, t_rise = -1e-09, t_fall = 1e-09\n   Halting...\n",
     {"ladder.dat"},
     10e-6},
    // Capacitances and inductances are positive as resistances are; the
    // model's check names the statement.
    {"negative capacitance", "rc_lowpass", "c=1u", "c=-1u",
     "c.ebe: c must be positive!\nc.ebe: c=-1e-06\n  (eelement C1)\n", rc_results, 5e-3},
    {"zero inductance", "rl_step", "l=10m", "l=0",
     "l.ebe: l must be positive!\nl.ebe: l=0\n  (eelement L1)\n", rl_results, 5e-3},
    // Deep in a ladder: the note follows the statements checked before it.
    {"negative capacitance in a ladder",
     "rc_ladder",
     "p=n3 n=0 c=1n",
     "p=n3 n=0 c=-1n",
     "c.ebe: c must be positive!\nc.ebe: c=-1e-09\n  (eelement C3)\n",
     {"ladder.dat"},
     10e-6},
    {"zero time step", "rc_lowpass", "greal h=10u", "greal h=0", STEP_REPORT("delt_const", "0"),
     rc_results, 5e-3},
    {"negative time step", "rc_lowpass", "greal h=10u", "greal h=-10u",
     STEP_REPORT("delt_const", "-1e-05"), rc_results, 5e-3},
    {"negative smallest step", "rc_lowpass", "delt_const=h", "delt_const=h delt_min=-1u",
     STEP_REPORT("delt_min", "-1e-06"), rc_results, 5e-3},
    {"zero largest step", "rc_lowpass", "delt_const=h", "delt_const=h delt_max=0",
     STEP_REPORT("delt_max", "0"), rc_results, 5e-3},
    // Faults of the file's form: torvel-prepare refuses them as torvel would.
    {"result file without a name",
     "rc_lowpass",
     "filename rc_trz.dat",
     "filename",
     "circuit_file: a filename statement in solve section 1 names no file. Halting...\n"
     "   line 25 of circuit.in: give the block's result file after filename\n",
     rc_results,
     5e-3,
     {},
     true},
    {"solve sections crossed",
     "rc_lowpass",
     "end_solve\nbegin_solve",
     "begin_solve\nend_solve",
     "circuit_file: end_solve not found. Halting...\n",
     rc_results,
     5e-3,
     {},
     true},
    {"transient ending before its start", "rc_lowpass", "t_end=5m", "t_end=5m t_start=6m",
     "solve_class: t_end must be larger than t_start\n   in transient simulation. Halting...\n",
     rc_results, 5e-3},
    // A data file that is a folder: refused when opened, as a missing file.
    {"data file a folder", "rc_lowpass", "   refnode 0\n", reads_points("."),
     "dp_class::", rc_results, 5e-3},
    // Result files that would overwrite the run's own inputs.
    {"result file the circuit's copy", "rc_lowpass", "filename rc_trz.dat",
     "filename .tvlaux/cct.in", refused(".tvlaux/cct.in", an_input + ".tvlaux/cct.in)."),
     rc_results, 5e-3},
    {"result file tmpdim.in", "rc_lowpass", "filename rc_trz.dat", "filename tmpdim.in",
     refused("tmpdim.in", an_input + "tmpdim.in)."), rc_results, 5e-3},
    {"result file tmpdim.in by another path", "rc_lowpass", "filename rc_trz.dat",
     "filename ../run/tmpdim.in", refused("../run/tmpdim.in", an_input + "tmpdim.in)."), rc_results,
     5e-3},
    {"result file a library", "rc_lowpass", "filename rc_trz.dat", "filename .tvlaux/ebes.aux",
     refused(".tvlaux/ebes.aux", an_input + ".tvlaux/ebes.aux)."), rc_results, 5e-3},
    {"result file a name list", "rc_lowpass", "filename rc_trz.dat", "filename .tvlaux/ebe_all.lst",
     refused(".tvlaux/ebe_all.lst", an_input + ".tvlaux/ebe_all.lst)."), rc_results, 5e-3},
    {"result file new in the prepared folder", "rc_lowpass", "filename rc_trz.dat",
     "filename .tvlaux/rc.dat",
     refused(".tvlaux/rc.dat", "It lies in .tvlaux/, which holds the prepared run's inputs."),
     rc_results, 5e-3},
    // The data file is the first section's result file itself.
    {"result file a data file of the circuit",
     "rc_lowpass",
     "   refnode 0\n",
     reads_points("rc_trz.dat"),
     refused("rc_trz.dat", an_input + "rc_trz.dat)."),
     {"rc_be.dat", "rc_gear2.dat"},
     5e-3,
     {{"rc_trz.dat", "0 0\n1 1\n"}}},
    // Two blocks of one file interleave their lines.
    {"one result file for two blocks", "rc_lowpass", first_block_end, second_block("rc_trz.dat"),
     refused("rc_trz.dat", "Another output block of this section writes it."), rc_results, 5e-3},
    // After the halt's own lines, the line limit names the block's file.
    {"result file over its line limit", "rc_lowpass", "filename rc_trz.dat",
     "filename rc_trz.dat limit_lines 10",
     "write_trns: limit_lines is exceeded.\n  index_solve = 1, i_file = 0\n  Halting...\n"
     "  the block of file rc_trz.dat writes at most 10 lines (limit_lines).\n",
     rc_results, 5e-3},
    // A full disk stops the run at its first line, not after the whole run.
    {"result file on a full disk", "rc_lowpass", first_block_end, second_block("/dev/full"),
     "main: cannot write result file /dev/full.\n  Halting...\n", rc_results, 5e-3},
    // Devices that never end: nothing of them is counted or read.
    {"appending to a full device", "rc_lowpass", "filename rc_trz.dat",
     "filename /dev/full append yes", "main: cannot write result file /dev/full.\n  Halting...\n",
     rc_results, 5e-3},
    {"initial solution from an endless device", "rc_lowpass", "   solve_type startup\n",
     "   solve_type dc\n   initial_sol file filename /dev/zero\n",
     "cct_class::read_solution: \nfile /dev/zero does not exist. Halting...\n"
     "   /dev/zero is a device, not a regular file\n   at " +
         at_copy_line(19) + ": initial_sol file, keyword filename\n",
     rc_results, 5e-3},
    // Where a fault lies: the file and the line as an editor counts them
    // (title and comments included), the element and the keyword.
    {"NUL byte in a statement",
     "rc_lowpass",
     "n=out r=1k",
     std::string("n=out\0 r=2k", 11),
     "file_chr: line 13 of file circuit.in holds a NUL byte (character code 0)",
     rc_results,
     5e-3,
     {},
     true},
    {"resistance past the doubles", "rc_lowpass", "r=1k", "r=1e400",
     no_number("1e400", 13, "eelement R1, keyword r"), rc_results, 5e-3},
    {"resistance nan", "rc_lowpass", "r=1k", "r=nan",
     no_number("nan", 13, "eelement R1, keyword r"), rc_results, 5e-3},
    {"resistance inf", "rc_lowpass", "r=1k", "r=inf",
     no_number("inf", 13, "eelement R1, keyword r"), rc_results, 5e-3},
    {"suffix inside a number", "rc_lowpass", "r=1k", "r=1k5",
     no_number("1k5", 13, "eelement R1, keyword r"), rc_results, 5e-3},
    {"hexadecimal resistance", "rc_lowpass", "r=1k", "r=0x10",
     no_number("0x10", 13, "eelement R1, keyword r"), rc_results, 5e-3},
    // A statement continued over "+" lines: the line that holds the word.
    {"value on a continuation line", "rc_lowpass", "name=R1 p=in n=out r=1k",
     "name=R1\n+ p=in n=out\n+ r=1k5", no_number("1k5", 15, "eelement R1, keyword r"), rc_results,
     5e-3},
    {"unknown word on a continuation line", "rc_lowpass", "name=R1 p=in n=out r=1k",
     "name=R1\n+ p=in n=out\n+ r=1k rr=2",
     "eelu:set_values_1: some word has not been ticked.\n   word: rr\n   Halting...\n"
     "   in eelement R1 of type r\n   an unknown parameter or node, or one given twice\n   at " +
         at_copy_line(15) + "\n",
     rc_results, 5e-3},
    {"capacitance of an undefined greal", "rc_lowpass", "c=1u", "c=cx",
     no_number("cx", 14, "eelement C1, keyword c"), rc_results, 5e-3},
    {"expression of an undefined greal", "rc_lowpass", "greal h=10u", "greal h=$((q)*(2))",
     no_number("q", 9, "greal h"), rc_results, 5e-3},
    {"greal through itself", "rc_lowpass", "greal h=10u", "greal h=$((h)*(2))",
     "gprm_class: greal refers to itself in\n   global string.\n   string is h\n   at " +
         at_copy_line(9) + ": greal h\n",
     rc_results, 5e-3},
    {"method value no number", "rc_lowpass", "t_end=5m", "t_end=5q",
     no_number("5q", 23, "method:, keyword t_end"), rc_results, 5e-3},
    // Named models and output blocks name their statement and keyword as
    // element statements do; blocks and sections are counted from 0.
    {"named-model value no number", "rc_lowpass", "   refnode 0\n",
     "   refnode 0\n   emodel name=RM type=r r=1k5\n", no_number("1k5", 12, "emodel RM, keyword r"),
     rc_results, 5e-3},
    {"named-model value of an undefined greal", "rc_lowpass", "   refnode 0\n",
     "   refnode 0\n   emodel name=RM type=r r=rx\n", no_number("rx", 12, "emodel RM, keyword r"),
     rc_results, 5e-3},
    {"named-model value past the doubles", "rc_lowpass", "   refnode 0\n",
     "   refnode 0\n   emodel name=RM type=r r=1e400\n",
     no_number("1e400", 12, "emodel RM, keyword r"), rc_results, 5e-3},
    {"output window of no number", "rc_lowpass", "filename rc_trz.dat\n",
     "filename rc_trz.dat\n      control: out_tstart=1e400\n",
     no_number("1e400", 26,
               "control: line of output block 0 of solve section 1, keyword out_tstart"),
     rc_results, 5e-3},
    {"output interval of an undefined greal",
     "rc_lowpass",
     "filename rc_be.dat\n",
     "filename rc_be.dat\n      control: fixed_interval=dt\n",
     no_number("dt", 38,
               "control: line of output block 0 of solve section 3, keyword fixed_interval"),
     {"rc_be.dat", "rc_gear2.dat"},
     5e-3},
    // Values of a model file name its line (from 1, comments included),
    // model and keyword.
    {"model-file value no number", "rc_lowpass", r1, r1_from_file, no_number_in_model_file("1k5"),
     rc_results, 5e-3, model_file("1k5"), false, r_mf_entry},
    {"model-file value past the doubles", "rc_lowpass", r1, r1_from_file,
     no_number_in_model_file("1e400"), rc_results, 5e-3, model_file("1e400"), false, r_mf_entry},
    {"model-file value of a greal", "rc_lowpass", r1, r1_from_file, no_number_in_model_file("h"),
     rc_results, 5e-3, model_file("h"), false, r_mf_entry},
    {"model file missing",
     "rc_lowpass",
     r1,
     r1_from_file,
     "set_values_1 (eelu model):\n  file name rm.mod is not found.\n  Halting... \n   at " +
         at_copy_line(13) + ": eelement R1, keyword model_file\n",
     rc_results,
     5e-3,
     {},
     false,
     r_mf_entry},
    {"greal expression past the doubles", "rc_lowpass", "greal h=10u", "greal h=$((1)/(0))",
     "gprm_class: greal h is inf.\n   Halting...\n   at " + at_copy_line(9) + ": greal h\n",
     rc_results, 5e-3},
    {"result file name past the system's limit", "rc_lowpass", "filename rc_trz.dat",
     "filename " + std::string(300, 'a') + ".dat",
     "main: cannot write result file " + std::string(300, 'a') +
         ".dat.\n  Halting...\n  the system's reason: File name too long\n"
         "  output block 0 of solve section 1, keyword filename\n",
     rc_results, 5e-3},
    // Words past the two of a point: the loader names the file and the line.
    {"data file line of 2000 words",
     "rc_lowpass",
     "   refnode 0\n",
     reads_points("pts.dat"),
     "  number of words is 2000\n  Check file: pts.dat\n  Halting...\n   at line 2 of pts.dat\n",
     rc_results,
     5e-3,
     {{"pts.dat", "0 0\n" + repeated("1 ", 2000) + "\n"}}},
    // The line counts comments and blank lines, as an editor does.
    {"data file point of one word",
     "rc_lowpass",
     "   refnode 0\n",
     reads_points("pts.dat"),
     "  number of words is 1\n  Check file: pts.dat\n  Halting...\n   at line 5 of pts.dat\n",
     rc_results,
     5e-3,
     {{"pts.dat", "# ramp\n0 0\n\n# next\n1\n2 2\n"}}},
    {"data file value no number",
     "rc_lowpass",
     "   refnode 0\n",
     reads_points("pts.dat"),
     "check double string: <1k5>\n  (brackets are not part of the string)\n  Halting...\n"
     "   at line 4 of pts.dat\n",
     rc_results,
     5e-3,
     {{"pts.dat", "# ramp\n0 0\n\n1 1k5\n"}}},
    // A table that ends before its sizes are filled: the line where the
    // file ends.
    {"data table short of its values",
     "rc_lowpass",
     "   refnode 0\n",
     "   gelement type=lut_file_2_to_1 name=T1 x1=ga x2=gb y=gt file=tab.dat\n"
     "   gelement type=const name=KA y=ga c=1\n   gelement type=const name=KB y=gb c=1\n"
     "   refnode 0\n",
     "  not enough numbers?\n  Check file: tab.dat\n  Halting...\n"
     "   at line 5 of tab.dat, where the file ends\n",
     rc_results,
     5e-3,
     {{"tab.dat", "# sizes\n3 2\n1\n2\n"}}},
    // A name of any length is read; one the system refuses says why.
    {"initial_sol file name past the system's limit", "rc_lowpass", "   initial_sol previous\n",
     "   initial_sol file filename " + std::string(300, 'a') + ".sol\n",
     "cct_class::read_solution: \nfile " + std::string(300, 'a') +
         ".sol (initial_sol file) cannot be opened. Halting...\n"
         "  the system's reason: File name too long\n   at " +
         at_copy_line(22) + ": initial_sol file, keyword filename\n",
     rc_results, 5e-3},
    // Data inside a solution file: its line, then the statement naming it.
    {"initial solution value no number",
     "rc_lowpass",
     "   solve_type startup\n",
     "   solve_type dc\n   initial_sol file filename sol.dat\n",
     "check double string: <1k5>\n  (brackets are not part of the string)\n  Halting...\n"
     "   at line 3 of sol.dat\n   at " +
         at_copy_line(19) + ": initial_sol file, keyword filename\n",
     rc_results,
     5e-3,
     {{"sol.dat", "ebeu->val_nd:\n1\n1k5\n"}}},
    {"initial solution of another circuit",
     "rc_lowpass",
     "   solve_type startup\n",
     "   solve_type dc\n   initial_sol file filename sol.dat\n",
     "read_solution: file sol.dat does not match the circuit.\n  expected: ebeu->cur_nd:\n"
     "  found:    0.5\n  Halting...\n   at line 5 of sol.dat\n   at " +
         at_copy_line(19) + ": initial_sol file, keyword filename\n",
     rc_results,
     5e-3,
     {{"sol.dat", "ebeu->val_nd:\n1\n0.5\n0\n0.5\n"}}},
    // A line no reader takes halts wherever it stands, naming its file,
    // line and first word.
    {"unknown word before the circuit block", "rc_lowpass", "greal h=10u\n",
     "greal h=10u\n" + std::string(120, 'w') + " y\n",
     "ccmain: illegal statement before begin_circuit?\n  Check line starting with: " +
         std::string(120, 'w') + "\n  Halting...\n   at " + at_copy_line(10) + "\n",
     rc_results, 5e-3},
    {"misspelt keyword before the circuit block", "rc_lowpass", "greal h=10u\n",
     "greal h=10u\ngint n=3\n",
     "ccmain: illegal statement before begin_circuit?\n  Check line starting with: gint\n"
     "  Halting...\n   at " +
         at_copy_line(10) + "\n",
     rc_results, 5e-3},
    {"unknown word in the circuit block", "rc_lowpass", "   refnode 0\n",
     "   refnode 0\n   stray_word x\n",
     "ccmain: illegal statement in circuit section?\n  Check line starting with: stray_word\n"
     "  Halting...\n   at " +
         at_copy_line(12) + "\n",
     rc_results, 5e-3},
    {"unknown word between solve sections", "rc_lowpass", "end_solve\nbegin_solve",
     "end_solve\nstray_word x\nbegin_solve",
     "ccmain: illegal statement outside the circuit block and the solve sections?\n"
     "  Check line starting with: stray_word\n  Halting...\n   at " +
         at_copy_line(20) + "\n",
     rc_results, 5e-3},
    {"unknown word after the circuit block", "rc_lowpass", "end_circuit\n",
     "end_circuit\nstray_word x\n",
     "ccmain: illegal statement outside the circuit block and the solve sections?\n"
     "  Check line starting with: stray_word\n  Halting...\n   at " +
         at_copy_line(17) + "\n",
     rc_results, 5e-3},
    {"unknown word in a solve section", "rc_lowpass", "   solve_type startup\n",
     "   solve_type startup\n   stray_word x\n",
     "main: illegal statement in a solve section?\n  Check solve section number 0\n"
     "  Check line starting with: stray_word\n  Halting...\n   at " +
         at_copy_line(19) + "\n",
     rc_results, 5e-3},
    {"line limit of no number", "rc_lowpass", "filename rc_trz.dat",
     "filename rc_trz.dat limit_lines 1k5",
     "check integer string: <1k5>\n  (brackets are not part of the string)\n  Halting...\n   at " +
         at_copy_line(25) +
         ": filename line of output block 0 of solve section 1, keyword limit_lines\n",
     rc_results, 5e-3},
    {"greal without its value",
     "rc_lowpass",
     "greal h=10u",
     "greal h=",
     "circuit_file: line 9 of circuit.in: keyword h has no value",
     rc_results,
     5e-3,
     {},
     true},
    {"method keyword without its value",
     "rc_lowpass",
     "t_end=5m",
     "t_end=",
     "circuit_file: line 23 of circuit.in: keyword t_end has no value",
     rc_results,
     5e-3,
     {},
     true},
    // Messages that name their place: the element by name and type, the
    // file and line (an editor's count, from 1), the output block and
    // section (both counted from 0), and what to do.
    {"terminal keyword missing", "rc_lowpass", "name=R1 p=in n=out", "name=R1 p=in",
     "cct_class: (eelement) node name not found.\n   node name is n\n"
     "   eelement name is R1, of type r\n"
     "   line 13 of .tvlaux/cct.in, the copy of ../circuit.in: the statement has no pair n=<name> "
     "for the terminal n\n"
     "   Halting...\n",
     rc_results, 5e-3},
    {"misspelt element keyword", "rc_lowpass", "n=out r=1k", "n=out rr=1k",
     "eelu:set_values_1: some word has not been ticked.\n   word: rr\n   Halting...\n"
     "   in eelement R1 of type r\n   an unknown parameter or node, or one given twice\n"
     "   at " +
         at_copy_line(13) + "\n",
     rc_results, 5e-3},
    {"element name over its limit", "rc_lowpass", "name=R1 ", "name=R" + std::string(79, 'x') + " ",
     "strcpy_chk: M is too small. l=80, M=80\n  a_src=R" + std::string(79, 'x') +
         "\n  Halting...\n  an element name holds at most 79 characters\n   at " +
         at_copy_line(13) + ": eelement R" + std::string(79, 'x') + "\n",
     rc_results, 5e-3},
    // Result lines where the array sizes were: the reader names the file,
    // the line (past a comment and a blank line) and what it holds.
    {"tmpdim.in of result lines",
     "rc_lowpass",
     "greal h=10u",
     "greal h=10u",
     "check integer string: <1.000000e+00>\n  (brackets are not part of the string)\n"
     "  Halting...\n   line 3 of tmpdim.in: tmpdim.in holds the run's array sizes, one per line:\n"
     "   a keyword and a whole number above 0, as \"M_ECT_ND_TMP 1030\"",
     rc_results,
     5e-3,
     {{"tmpdim.in", "# my sizes\n\n0.000000e+00 1.000000e+00\n"}}},
    {"tmpdim.in with an unknown keyword",
     "rc_lowpass",
     "greal h=10u",
     "greal h=10u",
     "tmpdim_class: wrong keyword.\n   string is: M_NODES\n   Halting...\n"
     "   line 1 of tmpdim.in: tmpdim.in holds the run's array sizes",
     rc_results,
     5e-3,
     {{"tmpdim.in", "M_NODES 100\n"}}},
    // The AC outputs of an AC circuit read in its transient section.
    {"AC outputs in a transient block",
     "rc_ac",
     "   solve_type ac\n   vary_freq from 10 to 1e6 type log n_points 101\n",
     "   solve_type trns\n   method: t_end=1m delt_const=10u back_euler=yes\n",
     "write_trns: Check output variables.\n  Some output variables has not been\n"
     "  mapped to any system variable.\n  Halting...\n"
     "  mag_of_vout, phase_of_vout: output block 0 of solve section 0 (trns, file rc_ac.dat)\n"
     "  a transient line holds time-domain values only; phase_of_ and mag_of_ read\n",
     {"rc_ac.dat"},
     1e-3},
    // An AC output read bare: the message names the variable and the
    // variables: line that reads it.
    {"bare AC output in a transient block",
     "rc_ac",
     "   solve_type ac\n   vary_freq from 10 to 1e6 type log n_points 101\n   begin_output\n"
     "      filename rc_ac.dat\n      variables: mag_of_vout phase_of_vout\n",
     "   solve_type trns\n   method: t_end=1m delt_const=10u back_euler=yes\n   begin_output\n"
     "      filename rc_ac.dat\n      variables: vout\n",
     "assign_ov: check output variables.\n   perhaps missing phase or mag?\n"
     "   ov_flag = 31, ov_indx = 2\n   Halting...\n"
     "   output variable vout is an AC output: a block reads it as mag_of_vout or phase_of_vout\n"
     "   at " +
         at_copy_line(23) +
         ": variables: line of output block 0 of solve section 0 (trns, file rc_ac.dat)\n",
     {"rc_ac.dat"},
     1e-3},
    {"phase of a dc output in a dc block",
     "diode_divider",
     "variables: vin vmid",
     "variables: vin phase_of_vmid",
     "write_dc: Check output variables.\n  Some output variables has not been\n"
     "  mapped to any system variable.\n  Halting...\n"
     "  phase_of_vmid: output block 0 of solve section 0 (dc, file divider.dat)\n"
     "  a dc line holds operating-point values only; phase_of_ and mag_of_ read\n",
     {"divider.dat"},
     1},
    // Names that stand for nothing: the note names the line (of a "+"
    // line, the one that holds the word), the statement and the name.
    {"output variable not defined", "rc_lowpass", "variables: vout vin", "variables: vout vni",
     "solve_class: _of_ not found.\n   Check this outvar: vni\n   Halting...\n   at " +
         at_copy_line(26) +
         ": variables: line of output block 0 of solve section 1, variable vni\n",
     rc_results, 5e-3},
    {"output variable not defined on a continuation line", "rc_lowpass", "variables: vout vin",
     "variables: vout\n+ vni",
     "   at " + at_copy_line(27) +
         ": variables: line of output block 0 of solve section 1, variable vni\n",
     rc_results, 5e-3},
    {"outvar of no node", "rc_lowpass", "vout=nodev_of_out", "vout=nodev_of_ou",
     "nodev_of_ou: the circuit has no ou (output variable vout)\n   Halting...\n   at " +
         at_copy_line(15) + ": outvar: vout\n",
     rc_results, 5e-3},
    {"outvar of no element", "rc_lowpass", "vout=nodev_of_out",
     "vout=nodev_of_out p=pwr_elec_of_R9",
     "   no element is named R9\n   Halting...\n   at " + at_copy_line(15) + ": outvar: p\n",
     rc_results, 5e-3},
    {"outvar given twice", "rc_lowpass", "vout=nodev_of_out", "vout=nodev_of_out vin=nodev_of_out",
     "ov_class: outvar vin is given twice.\n   Halting...\n   at " + at_copy_line(15) +
         ": outvar: vin\n",
     rc_results, 5e-3},
    {"misspelt solve type", "rc_lowpass", "   solve_type startup\n", "   solve_type strtup\n",
     "solve_class: solve_type strtup not recognised.\n  Halting...\n   at " + at_copy_line(18) +
         ": a solve section opens with solve_type and one of dc ac trns startup ssw\n",
     rc_results, 5e-3},
    {"refnode of no node", "rc_lowpass", "   refnode 0\n", "   refnode zz\n",
     "cct_class: something wrong with refnode statement.\n   Halting...\n   at " +
         at_copy_line(11) + ": refnode, zz is no node of the circuit\n",
     rc_results, 5e-3},
    {"misspelt initial_sol", "rc_lowpass", "   initial_sol previous", "   initial_sol prev",
     "  the initial_sol card. Halting...\n   at " + at_copy_line(22) +
         ": initial_sol takes previous, initialize or file filename <name>\n",
     rc_results, 5e-3},
    // The circuit guard names the block as every message does.
    {"result file over another circuit",
     "rc_lowpass",
     "filename rc_trz.dat",
     "filename notes.in",
     "which a run never writes over: give output block 0 of solve section 1 another filename.",
     rc_results,
     5e-3,
     {{"notes.in", "title: my own circuit\n"}}},
    // Two nodes tied to each other only: every section's halt gives them
    // and the remedy, in place of the elimination's own lines.
    {"floating pair in a start-up section", "rc_lowpass", "   refnode 0\n",
     "   refnode 0\n   eelement type=r name=R3 p=a n=b r=1k\n",
     "solve_jac: nodes a, b float: no element ties them to the reference node\n"
     "  Connect each to the rest of the circuit: one resistor, capacitor, inductor or\n"
     "  voltage source of any value is enough (a current source or a meter ties nothing).\n"
     "  Halting...\n",
     rc_results, 5e-3},
    {"floating pair in a dc section",
     "diode_divider",
     "   refnode 0\n",
     "   refnode 0\n   eelement type=r name=R3 p=a n=b r=1k\n",
     "solve_jac: nodes a, b float: no element ties them to the reference node\n"
     "  Connect each to the rest of the circuit:",
     {"divider.dat"},
     1},
    // Library faults name the prepared library's file and line (the lines
    // of a "+" statement counted as the file has them), the entry or
    // template, the keyword and the limit.
    {"template name over its limit",
     "rc_lowpass",
     "type=r name=R1",
     "type=r_long name=R1",
     "strcpy_chk: M is too small. l=80, M=80\n  a_src=" + long_template +
         "\n  Halting...\n  a template name holds at most 79 characters\n   at line " +
         appended_line("ebes.aux", 1) + " of $LIB/ebes.aux: ebe " + long_template +
         ", keyword name\n",
     rc_results,
     5e-3,
     {},
     true,
     nullptr,
     long_template_library},
    {"library string default over its slot",
     "rc_lowpass",
     "   refnode 0\n",
     places_pwl_long,
     "strcpy_chk: M is too small. l=50, M=50\n  a_src=" + s50 + "\n  Halting...\n   at line " +
         appended_line("gels.aux", 12) + " of $LIB/gels.aux: gce pwl_long, keyword file\n",
     rc_results,
     5e-3,
     {},
     true,
     nullptr,
     pwl_long("xvars:", "sparms: file=" + s50, "gbe type=pwl_file name=b1 y=y file=file")},
    {"library data file name on a continuation line",
     "rc_lowpass",
     "   refnode 0\n",
     places_pwl_long,
     "gels_gbe: sparm string is too long (at most 49 characters).\n   word: " + s50 +
         "\n   Calling gce is pwl_long\n   Halting...\n   at line " +
         appended_line("gels.aux", 16) + " of $LIB/gels.aux: gce pwl_long, keyword file\n",
     rc_results,
     5e-3,
     {},
     true,
     nullptr,
     pwl_long("xvars:", "sparms: file=none", "gbe type=pwl_file name=b1 y=y\n+ file=" + s50)},
    {"template string default over its slot",
     "rc_lowpass",
     "   refnode 0\n",
     places_pwl_long,
     "gbes_class: nchr_s2=51 is too large. Halting...\n  sparm string is too long.\n   at line " +
         appended_line("gbes.aux", 5) + " of $LIB/gbes.aux: gbe pwl_long_t, keyword file\n",
     rc_results,
     5e-3,
     {},
     true,
     nullptr,
     long_template_default()},
    {"floating pair in a transient section",
     "rc_ladder",
     "   refnode 0\n",
     "   refnode 0\n   eelement type=r name=RF p=a n=b r=1k\n",
     "iter_trns=0 time=0\nsolve_jac: nodes a, b float: no element ties them to the reference "
     "node\n  Connect each to the rest of the circuit:",
     {"ladder.dat"},
     10e-6},
    {"floating pair in an ac section",
     "rc_ac",
     "   refnode 0\n",
     "   refnode 0\n   eelement type=r name=R3 p=a n=b r=1k\n",
     "solve_jac_ac: nodes a, b float: no element ties them to the reference node\n"
     "  Connect each to the rest of the circuit:",
     {"rc_ac.dat"},
     1e6},
};

// Short test names in CTest's list.
void PrintTo(const fault& f, std::ostream* os) {
  *os << f.what;
}

class BadInput : public ::testing::TestWithParam<fault> {};

TEST_P(BadInput, EndsWithItsMessageAndNoFinishedResult) {
  const fault& f = GetParam();
  const std::string circuit = example(f.example);
  ASSERT_NE(circuit.find(f.from), std::string::npos) << f.from;
  run_folder rf;
  for (const auto& file : f.files) rf.write("run/" + file.first, file.second);
  // "$LIB" in the message stands for the user's library folder.
  std::string message = f.message;
  if (f.eels_entry != nullptr || !f.library_additions.empty()) {
    const std::string lib = rf.path() + "/library";
    if (message.find("$LIB") != std::string::npos) message = replaced(message, "$LIB", lib);
    std::filesystem::copy(std::string(TORVEL_SOURCE_DIR) + "/library", lib,
                          std::filesystem::copy_options::recursive);
    if (f.eels_entry != nullptr) {
      rf.write("library/eels.aux", rf.read("library/eels.aux") + f.eels_entry);
      rf.write("library/ece_all.lst", rf.read("library/ece_all.lst") + "r_mf.ece\n");
    }
    for (const auto& a : f.library_additions)
      rf.write("library/" + a.first, rf.read("library/" + a.first) + a.second);
    setenv("TORVEL_LIBRARY", lib.c_str(), 1);
  }
  const run_result r = run_circuit(rf, replaced(circuit, f.from, f.to), 120);
  unsetenv("TORVEL_LIBRARY");
  // The fault stops the preparation or the run, with status 1 either way.
  const int status = r.prepare.exit_status != 0 ? r.prepare.exit_status : r.torvel.exit_status;
  EXPECT_EQ(status, 1) << r.log();
  if (f.by_prepare) {
    EXPECT_EQ(r.prepare.exit_status, 1) << r.log();
  }
  EXPECT_NE(r.log().find(message), std::string::npos) << r.log();
  EXPECT_EQ(r.log().find("TORVEL: Program completed."), std::string::npos) << r.log();
  for (const std::string& file : f.results) {
    const rows r = read_rows(rf.path() + "/run/" + file);
    if (r.empty()) continue;
    ASSERT_FALSE(r.back().empty()) << file;
    EXPECT_LT(r.back()[0], f.t_end * (1 - 1e-9)) << file << " reaches the end after " << f.what;
  }
}

INSTANTIATE_TEST_SUITE_P(Examples, BadInput, ::testing::ValuesIn(faults), name_from_what());

// A prepared run folder with one file replaced: by a folder, or by a device
// that never ends where the reader needs a regular file. The run ends with
// the reader's own message and status 1.
struct folder_fault {
  const char* what;
  const char* file;    // relative to the run folder
  const char* target;  // a symbolic link's target; nullptr: a folder
  const char* message;
};

const folder_fault folder_faults[] = {
    {"circuit copy a folder", ".tvlaux/cct.in", nullptr,
     "file_chr: \nfile .tvlaux/cct.in is a folder, not a regular file. Halting...\n"},
    {"tmpdim.in a folder", "tmpdim.in", nullptr,
     "tmpdim_class: \nfile tmpdim.in does not exist. Halting...\n"},
    {"tmpdim.in an endless device", "tmpdim.in", "/dev/zero",
     "tmpdim_class: \nfile tmpdim.in does not exist. Halting...\n"},
    {"library a folder", ".tvlaux/ebes.aux", nullptr, "ebes.aux"},
    {"name list a folder", ".tvlaux/ebe_all.lst", nullptr, "ebe_all.lst"},
};

void PrintTo(const folder_fault& f, std::ostream* os) {
  *os << f.what;
}

class BadRunFolder : public ::testing::TestWithParam<folder_fault> {};

TEST_P(BadRunFolder, EndsWithTheReadersMessage) {
  const folder_fault& f = GetParam();
  run_folder rf;
  rf.write("circuit.in", example("rc_lowpass"));
  ASSERT_EQ(run_in(rf.path(), TORVEL_PREPARE, {"circuit.in", "run"}, 60).exit_status, 0);
  const std::string path = rf.path() + "/run/" + f.file;
  ASSERT_EQ(unlink(path.c_str()), 0) << path;
  if (f.target == nullptr)
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0) << path;
  else
    ASSERT_EQ(symlink(f.target, path.c_str()), 0) << path;
  const fatal_result r = run_in(rf.path() + "/run", TORVEL_PROGRAM, {}, 60);
  EXPECT_EQ(r.exit_status, 1) << r.output;
  EXPECT_NE(r.output.find(f.message), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("terminate called"), std::string::npos) << r.output;
}

INSTANTIATE_TEST_SUITE_P(Prepared, BadRunFolder, ::testing::ValuesIn(folder_faults),
                         name_from_what());

// torvel-prepare keeps the user's own tmpdim.in, but a folder there is none.
TEST(BadRunFolder, PrepareRefusesATmpdimThatIsNoFile) {
  run_folder rf;
  rf.write("circuit.in", example("rc_lowpass"));
  rf.write("run/tmpdim.in/x", "");
  const fatal_result r = run_in(rf.path(), TORVEL_PREPARE, {"circuit.in", "run"}, 60);
  EXPECT_EQ(r.exit_status, 1) << r.output;
  EXPECT_NE(r.output.find("torvel-prepare: run/tmpdim.in is not a regular file;"),
            std::string::npos)
      << r.output;
  EXPECT_EQ(r.output.find("kept"), std::string::npos) << r.output;
}

// A run folder's element library holds at most 49 entries (the slot after
// the last keeps the closing start entries). One more halts with the count
// report, whose last line names the refused entry's header line, the entry,
// the keyword, the count and the limit.
TEST(BadRunFolder, ElementLibraryWithOneEntryTooMany) {
  run_folder rf;
  rf.write("circuit.in", example("rc_lowpass"));
  ASSERT_EQ(run_in(rf.path(), TORVEL_PREPARE, {"circuit.in", "run"}, 60).exit_status, 0);
  std::string lib = rf.read("run/.tvlaux/eels.aux");
  int entries = lib.compare(0, 4, "ece ") == 0 ? 1 : 0;
  for (size_t at = lib.find("\nece "); at != std::string::npos; at = lib.find("\nece ", at + 1))
    entries++;
  ASSERT_LT(entries, 50);
  int header_line = 0;
  for (int k = entries; k < 50; k++) {
    header_line = static_cast<int>(std::count(lib.begin(), lib.end(), '\n')) + 1;
    lib += "ece xx extra" + std::to_string(k + 1) +
           " allow_ac no\nbegin_dc\nmainnodes: p\nauxnodes:\noutvar:\nbias:\nstparms:\n"
           "igparms:\nind_nodes:\nind_branches:\ndigital_nodes:\nmain_var:\nxvar:\niparms:\n"
           "sparms:\nrparms:\nrparms_derived:\nebe type=ground_dummy_1 c=p\nend_dc\nC:\nendC\n"
           "begin_ac\noutvar_ac:\nind_nodes_ac:\nind_branches_ac:\nend_ac\nendece\n";
  }
  rf.write("run/.tvlaux/eels.aux", lib);
  const fatal_result r = run_in(rf.path() + "/run", TORVEL_PROGRAM, {}, 60);
  EXPECT_EQ(r.exit_status, 1) << r.output;
  EXPECT_NE(r.output.find("compare_int_1: n > m. n = 51 m = 50\n   message from the calling "
                          "routine:\n   eels_class: n is too large! Debug 2.\n   Halting...\n"
                          "   at line " +
                          std::to_string(header_line) +
                          " of .tvlaux/eels.aux: ece extra50, keyword ece: 50 entries, more than "
                          "the 49 allowed\n"),
            std::string::npos)
      << r.output;
}

// The standard library's failures reach each program's main, which ends
// with a message and status 1 instead of an abort (the programs' test
// copies throw them at the start).
struct library_failure {
  const char* what;
  const char* program;
  const char* exception;  // TORVEL_TEST_EXCEPTION
  const char* message;
};

const library_failure library_failures[] = {
    {"torvel out of memory", TORVEL_THROWING_PROGRAM, "bad_alloc",
     "main: not enough memory for this circuit.\n  Halting...\n"},
    {"torvel array too large", TORVEL_THROWING_PROGRAM, "length_error",
     "main: an array larger than this machine can hold (vector::reserve (test)).\n  Halting...\n"},
    {"torvel stream failure", TORVEL_THROWING_PROGRAM, "ios_failure",
     "main: a file could not be read or written (read (test)"},
    {"torvel other failure", TORVEL_THROWING_PROGRAM, "other",
     "main: stopped by an unexpected error (test).\n  Halting...\n"},
    {"prepare out of memory", TORVEL_THROWING_PREPARE, "bad_alloc",
     "torvel-prepare: not enough memory for this circuit.\n  Halting...\n"},
    {"prepare array too large", TORVEL_THROWING_PREPARE, "length_error",
     "torvel-prepare: an array larger than this machine can hold (vector::reserve (test)).\n"},
    {"prepare stream failure", TORVEL_THROWING_PREPARE, "ios_failure",
     "torvel-prepare: a file could not be read or written (read (test)"},
};

void PrintTo(const library_failure& f, std::ostream* os) {
  *os << f.what;
}

class LibraryFailure : public ::testing::TestWithParam<library_failure> {};

TEST_P(LibraryFailure, EndsWithAMessage) {
  const library_failure& f = GetParam();
  run_folder rf;
  rf.write("circuit.in", example("rc_lowpass"));
  const std::string program = f.program;
  const fatal_result r = run_fatal_bounded([&] {
    setenv("TORVEL_TEST_EXCEPTION", f.exception, 1);
    dup2(1, 2);
    execl(program.c_str(), program.c_str(), "circuit.in", "run", static_cast<char*>(nullptr));
    _exit(127);
  });
  EXPECT_EQ(r.exit_status, 1) << r.output;
  EXPECT_NE(r.output.find(f.message), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("terminate called"), std::string::npos) << r.output;
}

INSTANTIATE_TEST_SUITE_P(Programs, LibraryFailure, ::testing::ValuesIn(library_failures),
                         name_from_what());

// A NUL byte put into a circuit already prepared and run: the preparation
// is refused naming the line, and the user's files (the circuit, notes, a
// data file, the earlier results, the earlier preparation) stay byte for
// byte; the earlier preparation runs again, twice, leaving the user's files
// as they were.
TEST(NulByte, RefusedKeepingEveryFile) {
  run_folder rf;
  const std::string circuit = reads_points("points.dat");
  rf.write("run/points.dat", "0 0\n1 1\n");
  rf.write("notes.txt", "my notes\n");
  ASSERT_TRUE(run_circuit(rf, replaced(example("rc_lowpass"), "   refnode 0\n", circuit)).ok());
  rf.write("circuit.in",
           replaced(rf.read("circuit.in"), "n=out r=1k", std::string("n=out\0 r=2k", 11)));
  const tree before = snapshot(rf.path());
  const fatal_result p = run_in(rf.path(), TORVEL_PREPARE, {"circuit.in", "run"}, 60);
  EXPECT_EQ(p.exit_status, 1) << p.output;
  EXPECT_NE(p.output.find("file_chr: line 14 of file circuit.in holds a NUL byte"),
            std::string::npos)
      << p.output;
  const tree after = snapshot(rf.path());
  expect_kept(before, after, "after the refused preparation");
  EXPECT_EQ(after.size(), before.size());
  tree users = before;
  for (const std::string& f : rc_results) users.erase("run/" + f);
  for (const char* when : {"run", "run again"}) {
    const fatal_result r = run_in(rf.path() + "/run", TORVEL_PROGRAM, {}, 120);
    EXPECT_EQ(r.exit_status, 0) << when << "\n" << r.output;
    expect_kept(users, snapshot(rf.path()), when);
    for (const std::string& f : rc_results)
      EXPECT_EQ(rf.read("run/" + f), before.at("run/" + f)) << when << ": " << f;
  }
}

// delt_const longer than the whole run: the one step is taken to t_end, as
// the last step of any run is, and gives the one-step value of each rule
// for v' = (1 - v)/tau from v = 0: trapezoidal 2r/(2 + r), back Euler
// r/(1 + r), with r = h/tau = 5.
TEST(LongStep, IsTakenToTheEnd) {
  run_folder rf;
  const run_result r = run_circuit(rf, replaced(example("rc_lowpass"), "greal h=10u", "greal h=1"));
  ASSERT_TRUE(r.ok()) << r.log();
  const double expected[] = {10.0 / 7.0, 5.0 / 6.0};
  const char* const files[] = {"rc_trz.dat", "rc_be.dat"};
  for (int k = 0; k < 2; ++k) {
    const rows rows = read_rows(rf.path() + "/run/" + files[k]);
    ASSERT_EQ(rows.size(), 2u) << files[k];
    EXPECT_NEAR(rows.back()[0], 5e-3, 1e-12) << files[k];
    EXPECT_NEAR(rows.back()[1], expected[k], 1e-6) << files[k];  // 7 digits written
  }
}

// A later section that appends to an earlier one's result file adds its rows.
TEST(ResultFiles, ALaterSectionMayAppend) {
  run_folder rf;
  const run_result r = run_circuit(
      rf, replaced(example("rc_lowpass"), "filename rc_be.dat", "filename rc_trz.dat append yes"));
  ASSERT_TRUE(r.ok()) << r.log();
  EXPECT_EQ(read_rows(rf.path() + "/run/rc_trz.dat").size(), 2u * 501u);
}

// Sizes that only a buffer limited: a circuit of many lines, a statement of
// many words or characters, a long result file name. Each runs where memory
// allows and writes what the plain example writes: the trapezoidal step
// response of the RC low-pass, 1 - exp(-t / 1 ms).
struct long_input {
  const char* what;
  const char* from;  // text of rc_lowpass replaced by to
  std::string to;
  const char* result;  // the first section's result file, in the run folder
  // A data file of the run folder, pts.dat: its points are 0 0 and 1 1000,
  // a ramp of 1000 per second written as the block's third column.
  std::string points = "";
};

// rc_lowpass with its result blocks writing the ramp of pts.dat too.
const char* const plain_block = "variables: vout vin\n   end_output\nend_solve\n";
const std::string ramp_block = "variables: vout vin ramp\n   end_output\nend_solve\n";
const std::string ramp_source =
    "   gelement type=pwl_file name=P1 y=gp file=pts.dat\n   outvar: ramp=var_of_gp\n"
    "   refnode 0\n";

const long_input long_inputs[] = {
    {"6000 lines", "begin_circuit\n", repeated("# padding\n", 6000) + "begin_circuit\n",
     "rc_trz.dat"},
    {"a line of 6000 characters", "begin_circuit\n",
     "# " + std::string(6000, 'x') + "\nbegin_circuit\n", "rc_trz.dat"},
    {"a variables: line of 121 words", "variables: vout vin",
     "variables: vout vin" + repeated(" vout vin", 60), "rc_trz.dat"},
    {"a method: line of 4900 characters", "delt_const=h trapezoidal=yes",
     "delt_const=h trapezoidal=yes" + repeated(" delt_const=h", 376), "rc_trz.dat"},
    {"a file name of 3006 characters", "filename rc_trz.dat",
     "filename " + repeated("./", 1500) + "rc_trz.dat", "rc_trz.dat"},
    // The start-up section writes its solution under a long name and the
    // transient starts from it, as it starts from the section before.
    {"an initial_sol file name of 3009 characters",
     "begin_solve\n   solve_type startup\nend_solve\nbegin_solve\n   solve_type trns\n"
     "   initial_sol previous\n",
     "begin_solve\n   solve_type startup\n   begin_output\n      filename " + repeated("./", 1500) +
         "start.sol\n      variables: solution\n   end_output\n"
         "end_solve\nbegin_solve\n   solve_type trns\n   initial_sol file filename " +
         repeated("./", 1500) + "start.sol\n",
     "rc_trz.dat"},
    // A data file's lines, words and lines before its points are buffers
    // of a regular file: read whole.
    {"a data file line of 10000 characters", "", "", "rc_trz.dat",
     "0 0\n1" + std::string(10000, ' ') + "1000\n"},
    {"a data file with 6000 lines before its points", "", "", "rc_trz.dat",
     repeated("# comment\n", 6000) + "0 0\n1 1000\n"},
    {"a data file with 6000 lines between its points", "", "", "rc_trz.dat",
     "0 0\n" + repeated("\n", 6000) + "1 1000\n"},
    // A word of a data file is a buffer too: 1000 written with 150 and with
    // 5000 characters.
    {"a data file word of 150 characters", "", "", "rc_trz.dat",
     "0 0\n1 1000." + std::string(145, '0') + "\n"},
    {"a data file word of 5000 characters", "", "", "rc_trz.dat",
     "0 0." + std::string(4998, '0') + "\n1 1000." + std::string(4995, '0') + "\n"},
};

void PrintTo(const long_input& c, std::ostream* os) {
  *os << c.what;
}

class LongInput : public ::testing::TestWithParam<long_input> {};

TEST_P(LongInput, RunsAsThePlainCircuit) {
  const long_input& c = GetParam();
  std::string circuit = example("rc_lowpass");
  run_folder rf;
  const bool ramp = !c.points.empty();
  if (ramp) {
    ASSERT_NE(circuit.find(plain_block), std::string::npos);
    circuit = replaced(replaced(circuit, "   refnode 0\n", ramp_source), plain_block, ramp_block);
    rf.write("run/pts.dat", c.points);
  } else {
    ASSERT_NE(circuit.find(c.from), std::string::npos) << c.from;
    circuit = replaced(circuit, c.from, c.to);
  }
  const run_result r = run_circuit(rf, circuit, 120);
  ASSERT_TRUE(r.ok()) << r.log().substr(0, 2000);
  const rows out = read_rows(rf.path() + "/run/" + c.result);
  ASSERT_EQ(out.size(), 501u);
  for (const auto& row : out) {
    ASSERT_GE(row.size(), ramp ? 4u : 3u);
    // Trapezoidal at h = tau / 100: within 1e-5 of the closed form.
    EXPECT_NEAR(row[1], 1 - std::exp(-row[0] / 1e-3), 1e-5) << "t = " << row[0];
    EXPECT_DOUBLE_EQ(row[2], 1.0);
    // The ramp between the file's two points, to the 7 digits written.
    if (ramp) {
      EXPECT_NEAR(row[3], 1000 * row[0], 1e-6 * (1 + 1000 * row[0])) << "t = " << row[0];
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Examples, LongInput, ::testing::ValuesIn(long_inputs), name_from_what());

}  // namespace

}  // namespace bad_input_test_file
