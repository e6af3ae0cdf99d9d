// The model-source and dispatcher writers. Each library is built in the
// generator modes on a small fixture whose template 0 is compiled and whose
// later templates carry source; the generated model and dispatcher files are
// compared with text written out by hand from the model signatures, and then
// compiled against the core headers with the system compiler. The
// electrical files are also linked into a small program that calls the
// generated model through the generated dispatcher.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "source_writer.h"
#include "template_test_util.h"

namespace source_writer_test_file {

namespace {

// The root of the source tree comes from the build as a macro. include_paths derives the header
// folders from it, so the compile checks do not depend on the folder the test is started in.
const std::string source_dir = TORVEL_SOURCE_DIR;

// Builds library lib ("ebes", ...) from .tvlaux/<lib>.aux with the write flag
// and program mode given.
void build(const std::string& lib, truefalse write_code, int mode) {
  // Each library has its own class, so the name is turned into a template argument here. The
  // loaded object is dropped at once: callers look only at the files that the load writes. A name
  // that matches no line builds nothing, and a new kind of library needs a line both here and in
  // call_writer.
  if (lib == "ebes") load<ebes_class>(write_code, mode);
  if (lib == "ebac") load<ebac_class>(write_code, mode);
  if (lib == "gbes") load<gbes_class>(write_code, mode);
  if (lib == "gbac") load<gbac_class>(write_code, mode);
  if (lib == "dbes") load<dbes_class>(write_code, mode);
  if (lib == "xbes") load<xbes_class>(write_code, mode);
  if (lib == "xbac") load<xbac_class>(write_code, mode);
}

// Puts library lib's writer fixture in the run folder as its library file.
void place_writer_fixture(const run_folder& rf, const std::string& lib) {
  // This has to run before build or load, which read the library file. For lib "gbes" the fixture
  // writer_gbes.aux becomes .tvlaux/gbes.aux.
  rf.write(".tvlaux/" + lib + ".aux", fixture("writer_" + lib + ".aux"));
}

// The text starts with a space so that it can be appended directly to a compiler command. The
// single quotes keep a folder name with spaces together as one shell word.
std::string include_paths() {
  return " -I'" + source_dir + "/foundation' -I'" + source_dir + "/templates' -I'" + source_dir +
         "/models/control'";
}

// Compiles a generated file of the run folder for syntax and types only; the
// compiler's messages are handed back for the failure report.
std::string syntax_errors(const run_folder& rf, const std::string& file) {
  // The order of the redirections matters: standard output goes to the log first, and 2>&1 then
  // sends the error messages to the same place. The reverse order would leave the messages out of
  // the log.
  const std::string cmd = "c++ -std=c++17 -fsyntax-only" + include_paths() + " '" + rf.path() +
                          "/" + file + "' > '" + rf.path() + "/compile.log' 2>&1";
  // The command runs to its end before std::system returns, so the log is complete when it is read
  // below.
  const int status = std::system(cmd.c_str());
  // An empty result means that the file compiled. Callers compare with "" so that a failing
  // EXPECT_EQ prints the compiler's messages by itself.
  return status == 0 ? "" : "compile failed:\n" + rf.read("compile.log");
}

// The search resumes one character after each hit, not after its end, so overlapping hits count
// too: "aa" is found twice in "aaa". The sub string used below cannot overlap itself, so there the
// result is the plain number of occurrences.
size_t count_of(const std::string& s, const std::string& sub) {
  size_t n = 0;
  for (size_t at = s.find(sub); at != std::string::npos; at = s.find(sub, at + 1)) n++;
  return n;
}

// Only the first occurrence is replaced, so from must be long enough to single out the intended
// place. The text is taken by value, which leaves the caller's string, such as ebes_get_1,
// unchanged.
std::string replaced(std::string s, const std::string& from, const std::string& to) {
  const size_t at = s.find(from);
  // A missing text is reported as a test failure and s goes back unchanged. An ASSERT could not be
  // used here, because it returns without a value and this function returns a string.
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

// ------------------------------------------------------------ electrical

const char* const ebes_includes =
    "#include <math.h>\n"
    "#include <iostream>\n"
    "#include <cstring>\n"
    "#include <cstdlib>\n"
    "#include <fstream>\n"
    "#include <sstream>\n"
    "#include \"enum1.h\"\n"
    "#include \"ebes1_class.h\"\n"
    "#include \"math_cnst_class.h\"\n"
    "#include \"flags_class.h\"\n"
    "#include \"dp_class.h\"\n";

// The tail of a model's definition, from the line after its name to the opening brace. The
// prototype, the dispatcher head and this text list the same parameters in the same order but
// break the lines at different places. The files are compared character by character, so each
// layout is written out separately.
const char* const ebes_model_params =
    " const int i_ebeu,int* iparm,char** sparm,double* rparm,double* stparm,double* "
    "igparm,double* v,\n"
    " double* vind,double* curind,double* aux,double* vr,double* xvr,double* auxs,\n"
    " double* locv,double* v_new,double* aux_new,double* auxs_new,int* dvar,\n"
    " double* f,ebes1_class* jac,flags_class* flags,dp_class* dp,math_cnst_class* math_cnst) {\n";

// The whole model file of writer_ebes.aux: no text for the compiled
// template 0, the include block in front of template 1's prototype line.
const std::string ebes_model = std::string(ebes_includes) +
                               "inline double conductance_of(double g_in) { return g_in; }\n"
                               "void e_cond_test(\n" +
                               ebes_model_params +
                               "   int mode;\n"
                               "   char* label;\n"
                               "   double g,offset_voltage_a,offset_voltage_b,offset_voltage_c,"
                               "offset_voltage_d,\n"
                               "     offset_voltage_e;\n"
                               "   double i_aux;\n"
                               "   const int nnd_p=0;\n"
                               "   const int nnd_n=1;\n"
                               "   const int ni_mode=0;\n"
                               "   const int nstr_label=0;\n"
                               "   const int nr_g=0;\n"
                               "   const int nr_offset_voltage_a=1;\n"
                               "   const int nr_offset_voltage_b=2;\n"
                               "   const int nr_offset_voltage_c=3;\n"
                               "   const int nr_offset_voltage_d=4;\n"
                               "   const int nr_offset_voltage_e=5;\n"
                               "   const int na_i_aux=0;\n"
                               "   const int ne_p=0;\n"
                               "   const int ne_n=1;\n"
                               "   const int ne_a=2;\n"
                               "   g = rparm[nr_g];\n"
                               "   i_aux = aux[na_i_aux];\n"
                               "   f[ne_p] = conductance_of(g)*(v[nnd_p]-v[nnd_n]);\n"
                               "   f[ne_n] = -f[ne_p];\n"
                               "   f[ne_a] = i_aux - f[ne_p];\n"
                               "   return;\n"
                               "}\n"
                               "void e_bare(\n" +
                               ebes_model_params +
                               "   return;\n"
                               "}\n";

// The dispatcher needs the iostream header and halt.h for its default case, which prints a report
// and calls halt_run. The other headers declare the classes that appear as pointers in the
// parameter lists.
const char* const ebes_get_includes =
    "#include \"math_cnst_class.h\"\n"
    "#include \"flags_class.h\"\n"
    "#include \"dp_class.h\"\n"
    "#include \"ebes1_class.h\"\n"
    "#include <iostream>\n"
    "#include \"halt.h\"\n";

// The parameter list as it stands in a prototype, closed with a semicolon instead of a brace. Each
// template's prototype in the dispatcher file is its name line followed by this text.
const char* const ebes_proto_params =
    " const int i_ebeu,int* iparm,char** sparm,double* rparm,double* stparm,double* "
    "igparm,double* v,\n"
    " double* vind,double* curind,double* aux,double* vr,\n"
    " double* xvr,double* auxs,double* locv,double* v_new,double* aux_new,double* auxs_new,\n"
    " int* dvar,double* f,ebes1_class* jac,flags_class* flags,dp_class* dp,math_cnst_class* "
    "math_cnst);\n";

// The rest of the dispatcher's own head. The selector comes before it on the first line, which is
// the one line of the head that changes between the modes, so this text serves both.
const char* const ebes_head_params =
    " const int i_ebeu,int* iparm,char** sparm,double* rparm,double* stparm,double* "
    "igparm,double* v,\n"
    " double* vind,double* curind,double* aux,\n"
    " double* vr,double* xvr,double* auxs,double* locv,double* v_new,\n"
    " double* aux_new,double* auxs_new,int* dvar,\n"
    " double* f,ebes1_class* jac,flags_class* flags,dp_class* dp,math_cnst_class* math_cnst) {\n";

// The 23 arguments in the order of the parameter lists above. The dispatcher's parameters carry
// the same names as the model's, so the call hands them on as they are; the selector is used up by
// the switch and is not passed.
const char* const ebes_call_args =
    "        i_ebeu,iparm,sparm,rparm,stparm,igparm,v,vind,\n"
    "        curind,aux,vr,xvr,auxs,locv,v_new,\n"
    "        aux_new,auxs_new,dvar,f,jac,flags,dp,math_cnst);\n";

// One entry of the switch. The prefix e_ is added here, so ebes_case(1, "cond_test") gives a case
// 1 that calls e_cond_test. The break belongs to the expected text; without it a call would run on
// into the next model.
std::string ebes_case(int i, const std::string& name) {
  return "     case " + std::to_string(i) + ":\n       e_" + name + "(\n" + ebes_call_args +
         "       break;\n";
}

// The mode 1 dispatcher of writer_ebes.aux: every template has its
// prototype and its case, the compiled template 0 too.
const std::string ebes_get_1 =
    std::string(ebes_get_includes) + "void e_r_comp(\n" + ebes_proto_params +
    "void e_cond_test(\n" + ebes_proto_params + "void e_bare(\n" + ebes_proto_params + "\n" +
    "void get_ebe(const int i_ebes,\n" + ebes_head_params + "   switch (i_ebes) {\n" +
    ebes_case(0, "r_comp") + ebes_case(1, "cond_test") + ebes_case(2, "bare") +
    "     default:\n"
    "       std::cout << \"get_ebe: no model for i_ebes = \" << i_ebes << \". Halting...\" << "
    "'\\n';\n"
    "       halt_run();\n"
    "   }\n"
    "   return;\n"
    "}\n";

// The mode 2 file differs in the head's first line, the two i_global lines
// and the switch (and the report of the default case, which names it).
std::string ebes_get_2() {
  // In mode 1 the caller passes the template index itself. In mode 2 it passes an element index,
  // and the template index is looked up in the flags record.
  std::string s = replaced(ebes_get_1, "void get_ebe(const int i_ebes,\n",
                           "void get_ebe(const int i_element,\n");
  // The lookup has to stand between the head and the switch, because the switch now selects on its
  // result. With map_global_ebe[3] = 1, a call for element 3 reaches case 1.
  s = replaced(s, "   switch (i_ebes) {\n",
               "   int i_global;\n"
               "   i_global = flags->map_global_ebe[i_element];\n"
               "   switch (i_global) {\n");
  // Both the name inside the message and the variable printed after it change. There is no i_ebes
  // left in the mode 2 function, so a leftover use would not compile.
  return replaced(s, "no model for i_ebes = \" << i_ebes",
                  "no model for i_global = \" << i_global");
}

// Gives each electrical test a run folder that already holds the library file. GoogleTest creates
// a new fixture object for every test, so files generated by one test are not seen by the next.
class SourceWriterEbes : public ::testing::Test {
 protected:
  void SetUp() override { place_writer_fixture(rf, "ebes"); }
  run_folder rf;
};

// Both modes build in the same folder, so the second round has to overwrite the files of the
// first. The model text is expected to be identical in both rounds, while the dispatcher follows
// the mode.
TEST_F(SourceWriterEbes, ModelFileAndDispatchersInBothModes) {
  for (int mode : {1, 2}) {
    build("ebes", T, mode);
    // The mode is appended to the failure message, since the same line runs once for each mode.
    EXPECT_EQ(rf.read(".tvlaux/subebe.cpp"), ebes_model) << mode;
    EXPECT_EQ(rf.read(".tvlaux/getebe.cpp"), mode == 1 ? ebes_get_1 : ebes_get_2()) << mode;
    // The comparison alone would accept a mistake made both in the writer and in the text above.
    // Compiling against the real headers also catches parameter types and names that do not match
    // them.
    EXPECT_EQ(syntax_errors(rf, ".tvlaux/subebe.cpp"), "") << mode;
    EXPECT_EQ(syntax_errors(rf, ".tvlaux/getebe.cpp"), "") << mode;
  }
}

// The generated files linked with a hand-written caller: template 1 is
// g (v_p - v_n) into f_p, its negative into f_n and aux - f_p into f_a. With
// g = 2, v = (1.5, -0.5) and aux = 3: f = (4, -4, -1). A selector without a
// template then halts the run with the dispatcher's report.
const char* const ebes_caller =
    "#include <iostream>\n"
    "#include \"flags_class.h\"\n"
    "class ebes1_class;\n"
    "class dp_class;\n"
    "class math_cnst_class;\n"
    "void get_ebe(const int i_sel, const int i_ebeu, int* iparm, char** sparm, double* rparm,\n"
    "             double* stparm, double* igparm, double* v, double* vind, double* curind,\n"
    "             double* aux, double* vr, double* xvr, double* auxs, double* locv,\n"
    "             double* v_new, double* aux_new, double* auxs_new, int* dvar, double* f,\n"
    "             ebes1_class* jac, flags_class* flags, dp_class* dp,\n"
    "             math_cnst_class* math_cnst);\n"
    "// Template 0 is compiled: its model comes with the simulator, here a stand-in.\n"
    "void e_r_comp(const int, int*, char**, double*, double*, double*, double*, double*,\n"
    "              double*, double*, double*, double*, double*, double*, double*, double*,\n"
    "              double*, int*, double* f, ebes1_class*, flags_class*, dp_class*,\n"
    "              math_cnst_class*) {\n"
    "  f[0] = 99;\n"
    "}\n"
    "int main() {\n"
    "  int iparm[1] = {1};\n"
    "  char label[] = \"abc\";\n"
    "  char* sparm[1] = {label};\n"
    "  double rparm[6] = {2, 0, 0, 0, 0, 0};\n"
    "  double v[2] = {1.5, -0.5};\n"
    "  double aux[1] = {3};\n"
    "  double f[3] = {0, 0, 0};\n"
    "  double none[1] = {0};\n"
    "  int dvar[1] = {0};\n"
    "  flags_class* flags = new flags_class;\n"
    "  flags->map_global_ebe[3] = 1;\n"
    "  flags->map_global_ebe[4] = 7;\n"
    "  const int good = MODE == 1 ? 1 : 3, bad = MODE == 1 ? 3 : 4;\n"
    "  get_ebe(good, 0, iparm, sparm, rparm, none, none, v, none, none, aux, none, none, none,\n"
    "          none, none, none, none, dvar, f, nullptr, flags, nullptr, nullptr);\n"
    "  std::cout << f[0] << \" \" << f[1] << \" \" << f[2] << '\\n';\n"
    "  get_ebe(bad, 0, iparm, sparm, rparm, none, none, v, none, none, aux, none, none, none,\n"
    "          none, none, none, none, dvar, f, nullptr, flags, nullptr, nullptr);\n"
    "  std::cout << \"not reached\" << '\\n';\n"
    "  return 0;\n"
    "}\n";

// The core library of a sanitizer build needs the sanitizer runtimes.
#if defined(__SANITIZE_ADDRESS__)
#define TORVEL_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang reports the sanitizer through __has_feature. The test is nested in its own #if because a
// preprocessor without __has_feature could not parse the call, even when it is joined to a
// defined() check on the same line.
#define TORVEL_TEST_ASAN 1
#endif
#endif
#ifdef TORVEL_TEST_ASAN
// The flags have to match those of the core library, which is linked into the caller program
// below. The leading space lets them follow the language option directly.
const char* const sanitize_flags = " -fsanitize=address,undefined";
#else
const char* const sanitize_flags = "";
#endif

// Links the generated files into a real program, which shows that the names and parameter lists of
// caller, dispatcher and models agree at link time and that the arguments arrive in the right
// places. A syntax check of each file by itself cannot show this.
TEST_F(SourceWriterEbes, GeneratedModelRunsThroughTheDispatcher) {
  // The caller is written once and serves both modes. It picks its selectors from the MODE macro,
  // which each compile command sets.
  rf.write("caller.cpp", ebes_caller);
  for (int mode : {1, 2}) {
    // The files have to be generated again before each compile, since the dispatcher of the other
    // mode would read the selector differently.
    build("ebes", T, mode);
    const std::string p = rf.path();
    // The archive stands after the source files because a linker commonly takes from an archive
    // only what the files before it have asked for. halt_run and other core functions would
    // otherwise stay unresolved.
    const std::string cmd =
        "c++ -std=c++17" + std::string(sanitize_flags) + " -DMODE=" + std::to_string(mode) +
        include_paths() + " '" + p + "/caller.cpp' '" + p + "/.tvlaux/subebe.cpp' '" + p +
        "/.tvlaux/getebe.cpp' '" + TORVEL_BINARY_DIR + "/libfoundation.a' -o '" + p +
        "/caller' > '" + p + "/compile.log' 2>&1";
    // An ASSERT is needed here: after a failed compile in mode 2 the program of mode 1 could still
    // be in the folder, and running it would give a misleading result.
    ASSERT_EQ(std::system(cmd.c_str()), 0) << rf.read("compile.log");
    const fatal_result r = run_program(p, p + "/caller");
    // The second call in the caller has no matching case, so the run has to end through the
    // dispatcher's halt with status 1. A return of 0 would mean that the default case let the
    // program continue.
    EXPECT_EQ(r.exit_status, 1) << mode;
    // In mode 1 the selectors are 1 and 3, and 3 lies beyond cases 0 to 2. In mode 2 they are the
    // elements 3 and 4, which map to 1 and 7, so the report names 7 and not 4. The absence of "not
    // reached" shows that the second call does not come back.
    EXPECT_EQ(r.output, mode == 1 ? "4 -4 -1\nget_ebe: no model for i_ebes = 3. Halting...\n"
                                  : "4 -4 -1\nget_ebe: no model for i_global = 7. Halting...\n");
  }
}

// A library file with only a comment line is valid input. The model file then holds one function
// that does nothing, and both files still have to compile.
TEST(SourceWriter, EmptyLibraryGivesTheDummyModelAndACaselessDispatcher) {
  run_folder rf;
  rf.write(".tvlaux/ebes.aux", "# no templates\n");
  build("ebes", T, 2);
  // The comparison covers the whole file, so an include block in front of the dummy function would
  // fail here.
  EXPECT_EQ(rf.read(".tvlaux/subebe.cpp"), "void dummy_subebe(){return;}\n");
  // Without templates there are no prototypes, and the switch is left out together with its
  // default case, so the function simply returns. The lookup of i_global is still written in mode
  // 2. The lone line break is the blank line that otherwise separates the prototypes from the
  // head.
  EXPECT_EQ(rf.read(".tvlaux/getebe.cpp"), std::string(ebes_get_includes) +
                                               "\n"
                                               "void get_ebe(const int i_element,\n" +
                                               ebes_head_params +
                                               "   int i_global;\n"
                                               "   i_global = flags->map_global_ebe[i_element];\n"
                                               "   return;\n"
                                               "}\n");
  EXPECT_EQ(syntax_errors(rf, ".tvlaux/getebe.cpp"), "");
  EXPECT_EQ(syntax_errors(rf, ".tvlaux/subebe.cpp"), "");
}

// Calls the writer directly instead of reading its file, so that the state of the output stream
// can be chosen freely.
TEST_F(SourceWriterEbes, IncludeBlockOnlyInFrontOfTheFirstSource) {
  auto e = load<ebes_class>(T, 1);
  // Of the fixture's three templates only templates 1 and 2 carry source, as template 0 is
  // compiled. The count of source templates is therefore one less than the count of cases in the
  // dispatcher.
  ASSERT_EQ(e->n_source, 2);
  // Part 0 on an empty file opens it with the block; after an earlier
  // template's text it writes nothing, whatever the index.
  std::ostringstream empty_file, used_file;
  // The last template is used on purpose. The block appears because nothing has been written yet
  // and not because of the index, so it also comes out right when the templates before it are
  // compiled and write nothing.
  write_ebes_c(e.get(), empty_file, 2, 0);
  EXPECT_EQ(empty_file.str(), ebes_includes);
  used_file << "void e_cond_test(\n";
  // Index 0 is tried as well, since a rule that tied the block to the first template would wrongly
  // write it here in the middle of the file.
  for (int index : {0, 2}) write_ebes_c(e.get(), used_file, index, 0);
  EXPECT_EQ(used_file.str(), "void e_cond_test(\n");
}

// ------------------------------------------------------------ other kinds

struct kind_case {
  // The name selects the class in build and the fixture file, and it labels the failure messages
  // of the kind. The rows in kind_cases fill the fields by position, so a new field needs a value
  // at the same place in every row.
  const char* lib;           // library, e.g. "gbes"
  const char* model_file;    // e.g. ".tvlaux/subgbe.cpp"
  const char* get_file;      // e.g. ".tvlaux/getgbe.cpp"
  // Compared as a whole, so it includes the include block, any helper functions and every template
  // that carries source.
  std::string model;         // the whole model file
  // Template 0 has no text in the model file but is still called by the dispatcher, so its
  // prototype must be there.
  std::string prototype;     // the prototype of template 0
  // Runs up to and including the opening brace, so that the switch line or the mode 2 lookup can
  // be joined directly behind it.
  std::string head_1;        // mode 1 dispatcher head, whole
  std::string case_1;        // case 1 of the switch
  // Takes the place of the first line of head_1, and therefore has to end with a line break as
  // that line does.
  const char* mode_2_first;  // mode 2 first head line
  // Each kind has its own map in the flags record; a lookup in another kind's map could still
  // compile, so the line is compared as text.
  const char* map_line;      // mode 2 map line
  const char* switch_1;      // mode 1 switch line
  // Counts the compiled template 0 too, since it has its own case in the switch.
  size_t n_templates;        // templates of the fixture
};

// The system headers that open the model files of the kinds with real-valued or digital models.
// The kind's own headers follow in each row.
const std::string sys_dc =
    "#include <math.h>\n#include <iostream>\n#include <cstring>\n#include <cstdlib>\n"
    "#include <fstream>\n#include <sstream>\n";
// The AC models work with std::complex<double>, so their list has the complex header in addition.
const std::string sys_ac =
    "#include <math.h>\n#include <complex>\n#include <iostream>\n#include <cstring>\n"
    "#include <cstdlib>\n#include <fstream>\n#include <sstream>\n";

// Left without the closing bracket so that one text serves three places: the prototype adds ");",
// while the model and the dispatcher head add ") {".
const std::string ebac_params_model =
    " const int i_ebau,int* iparm,char** sparm,double freq,double* rparm,std::complex<double>* "
    "v,\n"
    " std::complex<double>* vind,std::complex<double>* curind,\n"
    " std::complex<double>* aux,std::complex<double>* vr,\n"
    " std::complex<double>* f,ebac1_class* jac,ebes1_class* ebe_jac,flags_class* "
    "flags,dp_class* dp,math_cnst_class* math_cnst";

// Serves the model and the prototype only. The dispatcher head of this kind breaks its lines
// elsewhere and is written out in its row.
const std::string gbes_params_model =
    " const int i_gbeu,int* iparm,char** sparm,double* rparm,double* stparm,double* "
    "igparm,double* vr,double* xvr,double* aux,\n"
    " double* vr_new,double* aux_new,double* f,gbes1_class* jac,flags_class* flags,dp_class* "
    "dp,math_cnst_class* math_cnst";

// The AC control and AC explicit lists, with their derivative record.
std::string ac_block_params(const std::string& index, const std::string& record) {
  // The two kinds differ only in the name of the index parameter and in the type of the derivative
  // record. For "i_gbau" and "gbac1_class" the list begins with const int i_gbau and ends its
  // third line with gbac1_class* jac and the shared records.
  return " const int " + index +
         ",int* iparm,char** sparm,double freq,double* rparm,std::complex<double>* vr,\n"
         " std::complex<double>* aux,std::complex<double>* f," +
         record + "* jac,flags_class* flags,dp_class* dp,math_cnst_class* math_cnst";
}
// The same parameters as in ac_block_params, but with a line break before dp_class and with the
// opening brace included. The selector line is put in front by the row.
std::string ac_block_head(const std::string& index, const std::string& record) {
  return " const int " + index +
         ",int* iparm,char** sparm,double freq,double* rparm,std::complex<double>* vr,\n"
         " std::complex<double>* aux,std::complex<double>* f," +
         record + "* jac,flags_class* flags,\n dp_class* dp,math_cnst_class* math_cnst) {\n";
}
// The call takes only the name of the index parameter, since a derivative record's type does not
// appear in a call.
std::string ac_block_call(const std::string& index) {
  return "        " + index +
         ",iparm,sparm,freq,rparm,vr,aux,\n        f,jac,flags,dp,math_cnst);\n";
}

// dstate, stbl and t_next are references, so what a model assigns to them reaches the caller
// through the dispatcher. Passing them by value would still compile but would lose a result such
// as the t_next set by d_or_t.
const std::string dbes_params_model =
    " const int i_dbeu,int* iparm,char** sparm,double* rparm,int* stparm,int* igparm,int* "
    "lparm,\n"
    " int* stbl_in,int* stbl_out,int* val_in,int* val_out,int* val_in_old,\n"
    " double* val_anlg,int& dstate,int& stbl,double& t_next,flags_class* flags,dp_class* "
    "dp,math_cnst_class* math_cnst";

// Explicit blocks have three result arrays, f, fg and fh. The fixture template x_cap_x writes one
// entry in each of them, so a list that drops one of the three does not compile.
const std::string xbes_params_model =
    " const int i_xbeu,int* iparm,char** sparm,double* rparm,double* igparm,double* vr,double* "
    "vr_new,double* gvr,double* aux,\n"
    " double* aux_new,double* bev,double* cur,double* f,double* fg,double* fh,\n"
    " xbes1_class* jac,flags_class* flags,dp_class* dp,math_cnst_class* math_cnst";

// The body of the AC control and AC explicit-block gain fixtures, which
// differ only in the last equation.
std::string ac_gain_body(const std::string& last_equation) {
  // Declares the variables and index constants as the writer is expected to derive them from the
  // fixture. The constants count from 0 within each array: u and y are entries 0 and 1 of vr,
  // while a starts again at 0 in aux. The last equation has to end with a line break, because
  // function() puts the return line right behind it.
  return "   int order;\n"
         "   double k;\n"
         "   std::complex<double> u,y;\n"
         "   std::complex<double> a;\n"
         "   const int ni_order=0;\n"
         "   const int nr_k=0;\n"
         "   const int nvr_u=0;\n"
         "   const int nvr_y=1;\n"
         "   const int na_a=0;\n"
         "   const int ne_y=0;\n"
         "   const int ne_a=1;\n"
         "   k = rparm[nr_k];\n"
         "   f[ne_y] = vr[nvr_y] - k*vr[nvr_u];\n" +
         last_equation;
}

// Assembles a complete model definition. The parameter text must come without its closing bracket,
// and the body must be empty or end with a line break. The return line is added here, so the
// bodies in the rows do not contain it.
std::string function(const std::string& head, const std::string& params, const std::string& body) {
  return head + "(\n" + params + ") {\n" + body + "   return;\n}\n";
}

// Fixed to case 1, because in each fixture template 1 is the first one with source. Its case links
// the dispatcher to the function whose text is checked in the model file.
std::string case_text(const std::string& call, const std::string& args) {
  return "     case 1:\n       " + call + "(\n" + args + "       break;\n";
}

// One row for each kind apart from ebes, which has whole-file comparisons above. The dispatchers
// are described here by the pieces that differ between kinds.
std::vector<kind_case> kind_cases() {
  std::vector<kind_case> k;
  // This kind takes two derivative records, jac and ebe_jac, and therefore needs the headers of
  // both classes. The constants nin_nx and nib_bx are both 0 since they index different arrays,
  // vind and curind; the equations use v, vind, curind, aux and vr, so each of these arrays has to
  // reach the model under its own name.
  k.push_back(
      {"ebac", ".tvlaux/subebac.cpp", ".tvlaux/getebac.cpp",
       sys_ac +
           "#include \"enum1.h\"\n#include \"ebac1_class.h\"\n#include \"ebes1_class.h\"\n"
           "#include \"math_cnst_class.h\"\n#include \"flags_class.h\"\n#include \"dp_class.h\"\n" +
           function("void e_ac_g_ac", ebac_params_model,
                    "   int mode;\n"
                    "   char* label;\n"
                    "   double g;\n"
                    "   std::complex<double> i;\n"
                    "   std::complex<double> ctl;\n"
                    "   const int nnd_p=0;\n"
                    "   const int nnd_n=1;\n"
                    "   const int nin_nx=0;\n"
                    "   const int nib_bx=0;\n"
                    "   const int ni_mode=0;\n"
                    "   const int nstr_label=0;\n"
                    "   const int nr_g=0;\n"
                    "   const int na_i=0;\n"
                    "   const int nvr_ctl=0;\n"
                    "   const int ne_p=0;\n"
                    "   const int ne_n=1;\n"
                    "   const int ne_x=2;\n"
                    "   g = rparm[nr_g];\n"
                    "   f[ne_p] = g*(v[nnd_p]-v[nnd_n]);\n"
                    "   f[ne_n] = -f[ne_p];\n"
                    "   f[ne_x] = vind[nin_nx] + curind[nib_bx] + aux[na_i] + vr[nvr_ctl];\n"),
       "void e_ac_r_ac(\n" + ebac_params_model + ");\n",
       "void get_ebe_ac(const int i_ebac,\n" + ebac_params_model + ") {\n",
       case_text("e_ac_g_ac",
                 "        i_ebau,iparm,sparm,freq,rparm,v,vind,curind,\n"
                 "        aux,vr,f,jac,ebe_jac,flags,dp,math_cnst);\n"),
       "void get_ebe_ac(const int i_element,\n",
       "   i_global = flags->map_global_sse[i_element];\n", "   switch (i_ebac) {\n", 2});
  // The two inline functions come from the fixture and have to stand between the include block and
  // the model. in_dc uses flags_class and T, which the headers must have declared by then. The
  // start-up and initial values ys and yg get a variable and an index constant even though the
  // equations do not use them.
  k.push_back({"gbes", ".tvlaux/subgbe.cpp", ".tvlaux/getgbe.cpp",
               sys_dc +
                   "#include \"enum1.h\"\n#include \"gbes1_class.h\"\n"
                   "#include \"math_cnst_class.h\"\n#include \"flags_class.h\"\n"
                   "#include \"dp_class.h\"\n"
                   "inline double twice(double x) { return 2 * x; }\n"
                   "inline bool in_dc(const flags_class* flags) { return flags->dc == T; }\n" +
                   function("void g_gain_src", gbes_params_model,
                            "   double u,y;\n"
                            "   double xv;\n"
                            "   int order;\n"
                            "   char* tag;\n"
                            "   double k;\n"
                            "   double a;\n"
                            "   double ys;\n"
                            "   double yg;\n"
                            "   const int ni_order=0;\n"
                            "   const int nstr_tag=0;\n"
                            "   const int nr_k=0;\n"
                            "   const int nst_ys=0;\n"
                            "   const int nig_yg=0;\n"
                            "   const int na_a=0;\n"
                            "   const int nvr_u=0;\n"
                            "   const int nvr_y=1;\n"
                            "   const int nxvr_xv=0;\n"
                            "   const int ne_y=0;\n"
                            "   const int ne_a=1;\n"
                            "   k = rparm[nr_k];\n"
                            "   f[ne_y] = vr[nvr_y] - k*vr[nvr_u];\n"
                            "   f[ne_a] = aux[na_a] - twice(vr[nvr_u]);\n"),
               "void g_lim_comp(\n" + gbes_params_model + ");\n",
               "void get_gbe(const int i_gbes,\n"
               " const int i_gbeu,int* iparm,char** sparm,double* rparm,double* stparm,double* "
               "igparm,double* vr,\n"
               " double* xvr,double* aux,double* vr_new,double* aux_new,double* f,gbes1_class* "
               "jac,flags_class* flags,\n"
               " dp_class* dp,math_cnst_class* math_cnst) {\n",
               case_text("g_gain_src",
                         "        i_gbeu,iparm,sparm,rparm,stparm,igparm,vr,xvr,aux,\n"
                         "        vr_new,aux_new,f,jac,flags,dp,math_cnst);\n"),
               "void get_gbe(const int i_element,\n",
               "   i_global = flags->map_global_gbe[i_element];\n", "   switch (i_gbes) {\n", 2});
  // Shares its parameter list, body and call with the xbac row through the helper functions. Here
  // the second equation is only aux[na_a], and the mode 2 lookup uses map_global_ssg.
  k.push_back({"gbac", ".tvlaux/subgbac.cpp", ".tvlaux/getgbac.cpp",
               sys_ac +
                   "#include \"enum1.h\"\n#include \"gbac1_class.h\"\n"
                   "#include \"math_cnst_class.h\"\n#include \"flags_class.h\"\n"
                   "#include \"dp_class.h\"\n#include \"gnrl2.h\"\n" +
                   function("void g_ac_gain_ac", ac_block_params("i_gbau", "gbac1_class"),
                            ac_gain_body("   f[ne_a] = aux[na_a];\n")),
               "void g_ac_g_comp(\n" + ac_block_params("i_gbau", "gbac1_class") + ");\n",
               "void get_gbe_ac(const int i_gbac,\n" + ac_block_head("i_gbau", "gbac1_class"),
               case_text("g_ac_gain_ac", ac_block_call("i_gbau")),
               "void get_gbe_ac(const int i_element,\n",
               "   i_global = flags->map_global_ssg[i_element];\n", "   switch (i_gbac) {\n", 2});
  // Digital models have no derivative record, so no header of that sort is expected. The inputs a
  // and b are 0 and 1 in val_in, while the output y starts again at 0 in val_out. s0 and g0 are
  // int because stparm and igparm are int arrays in this kind. The prototype is spelled out since
  // its line breaks differ from those of the definition.
  k.push_back({"dbes", ".tvlaux/subdbe.cpp", ".tvlaux/getdbe.cpp",
               sys_dc +
                   "#include \"enum1.h\"\n#include \"math_cnst_class.h\"\n"
                   "#include \"flags_class.h\"\n#include \"dp_class.h\"\n#include \"gnrl2.h\"\n" +
                   function("void d_or_t", dbes_params_model,
                            "   int width;\n"
                            "   char* tag;\n"
                            "   int s0;\n"
                            "   int g0;\n"
                            "   double t_delay;\n"
                            "   const int nnd_a=0;\n"
                            "   const int nnd_b=1;\n"
                            "   const int nnd_y=0;\n"
                            "   const int ni_width=0;\n"
                            "   const int nstr_tag=0;\n"
                            "   const int nr_t_delay=0;\n"
                            "   const int nst_s0=0;\n"
                            "   const int nig_g0=0;\n"
                            "   const int nan_vin=0;\n"
                            "   val_out[nnd_y] = (val_in[nnd_a] | val_in[nnd_b]);\n"
                            "   t_next = rparm[nr_t_delay] + val_anlg[nan_vin];\n"),
               "void d_and_t(\n"
               " const int i_dbeu,\n"
               " int* iparm,char** sparm,double* rparm,int* stparm,int* igparm,int* lparm,\n"
               " int* stbl_in,int* stbl_out,int* val_in,int* val_out,int* val_in_old,\n"
               " double* val_anlg,int& dstate,int& stbl,double& t_next,flags_class* flags,\n"
               " dp_class* dp,math_cnst_class* math_cnst);\n",
               "void get_dbe(const int i_dbes,\n" + dbes_params_model + ") {\n",
               case_text("d_or_t",
                         "        i_dbeu,iparm,sparm,rparm,stparm,igparm,lparm,stbl_in,stbl_out,\n"
                         "        val_in,val_out,val_in_old,val_anlg,dstate,stbl,\n"
                         "        t_next,flags,dp,math_cnst);\n"),
               "void get_dbe(const int i_element,\n",
               "   i_global = flags->map_global_dbe[i_element];\n", "   switch (i_dbes) {\n", 2});
  // The only row with two source templates, which gives three cases with the compiled one. The
  // include block and the helper functions stand once, before x_gain_x, and x_cap_x follows
  // without a second block. In x_cap_x the constants nf_u, ng_x and ne_i are all 0, because they
  // count separately in f, fg and fh.
  k.push_back({"xbes", ".tvlaux/subxbe.cpp", ".tvlaux/getxbe.cpp",
               sys_dc +
                   "#include \"enum1.h\"\n#include \"xbes1_class.h\"\n"
                   "#include \"math_cnst_class.h\"\n#include \"flags_class.h\"\n"
                   "#include \"dp_class.h\"\n#include \"gnrl2.h\"\n"
                   "inline double half(double x) { return x / 2; }\n"
                   "inline bool first_step(const flags_class* flags) {"
                   " return flags->trns_first == T; }\n" +
                   function("void x_gain_x", xbes_params_model,
                            "   double u,y;\n"
                            "   double g1;\n"
                            "   double s;\n"
                            "   int order;\n"
                            "   char* tag;\n"
                            "   double k;\n"
                            "   double y_init;\n"
                            "   const int nvr_u=0;\n"
                            "   const int nvr_y=1;\n"
                            "   const int ngvr_g1=0;\n"
                            "   const int ni_order=0;\n"
                            "   const int nstr_tag=0;\n"
                            "   const int nr_k=0;\n"
                            "   const int nig_y_init=0;\n"
                            "   const int na_s=0;\n"
                            "   const int ne_y=0;\n"
                            "   const int ne_s=1;\n"
                            "   k = half(rparm[nr_k]);\n"
                            "   fh[ne_y] = vr[nvr_y] - k*vr[nvr_u];\n"
                            "   fh[ne_s] = aux[na_s] - vr[nvr_u];\n") +
                   function("void x_cap_x", xbes_params_model,
                            "   double p,n,u,i;\n"
                            "   double x1;\n"
                            "   double c;\n"
                            "   const int nvr_p=0;\n"
                            "   const int nvr_n=1;\n"
                            "   const int nvr_u=2;\n"
                            "   const int nvr_i=3;\n"
                            "   const int nr_c=0;\n"
                            "   const int na_x1=0;\n"
                            "   const int nnd_p=0;\n"
                            "   const int nnd_n=1;\n"
                            "   const int nbev_vpn=0;\n"
                            "   const int nf_u=0;\n"
                            "   const int ng_x=0;\n"
                            "   const int ne_i=0;\n"
                            "   c = rparm[nr_c];\n"
                            "   f[nf_u] = c*bev[nbev_vpn];\n"
                            "   fg[ng_x] = aux[na_x1];\n"
                            "   fh[ne_i] = cur[nnd_p] - vr[nvr_i];\n"),
               "void x_sum_comp(\n" + xbes_params_model + ");\n",
               "void get_xbe(const int i_xbes,\n" + xbes_params_model + ") {\n",
               case_text("x_gain_x",
                         "        i_xbeu,iparm,sparm,rparm,igparm,vr,vr_new,gvr,aux,aux_new,\n"
                         "        bev,cur,f,fg,fh,jac,flags,dp,math_cnst);\n"),
               "void get_xbe(const int i_element,\n",
               "   i_global = flags->map_global_xbe[i_element];\n", "   switch (i_xbes) {\n", 3});
  // Differs from the gbac row in the second equation, which also subtracts vr[nvr_u], and in the
  // names of the record, the functions and the map, here map_global_ssx.
  k.push_back({"xbac", ".tvlaux/subxbac.cpp", ".tvlaux/getxbac.cpp",
               sys_ac +
                   "#include \"enum1.h\"\n#include \"xbac1_class.h\"\n"
                   "#include \"math_cnst_class.h\"\n#include \"flags_class.h\"\n"
                   "#include \"dp_class.h\"\n#include \"gnrl2.h\"\n" +
                   function("void x_ac_gain_ac", ac_block_params("i_xbau", "xbac1_class"),
                            ac_gain_body("   f[ne_a] = aux[na_a] - vr[nvr_u];\n")),
               "void x_ac_lpf_ac(\n" + ac_block_params("i_xbau", "xbac1_class") + ");\n",
               "void get_xbe_ac(const int i_xbac,\n" + ac_block_head("i_xbau", "xbac1_class"),
               case_text("x_ac_gain_ac", ac_block_call("i_xbau")),
               "void get_xbe_ac(const int i_element,\n",
               "   i_global = flags->map_global_ssx[i_element];\n", "   switch (i_xbac) {\n", 2});
  return k;
}

// Checks the model file as a whole and the dispatcher by its characteristic pieces in their order,
// and then compiles what was generated. The model text does not depend on the mode, while the
// dispatcher's head and switch do.
TEST(SourceWriter, EveryKindGeneratesFilesThatCompile) {
  for (const kind_case& k : kind_cases()) {
    SCOPED_TRACE(k.lib);
    // Each kind gets its own folder, so files left over from another kind cannot satisfy a check.
    run_folder rf;
    place_writer_fixture(rf, k.lib);
    for (int mode : {1, 2}) {
      SCOPED_TRACE(mode);
      // The mode 2 build replaces the files of mode 1 in the same folder, so they have to be read
      // again after each build.
      build(k.lib, T, mode);
      // Template 0 is compiled: the include block still comes with the first
      // template that carries source, before its prototype lines (which in
      // the control and explicit-block fixtures use flags_class, so the
      // compile below fails if they come first).
      EXPECT_EQ(rf.read(k.model_file), k.model);
      const std::string get = rf.read(k.get_file);
      if (mode == 1) {
        // The line break in front of the head matches the blank line after the prototypes. Head
        // and switch are joined into one piece, so nothing may stand between them in mode 1.
        // Prototypes and cases of the other templates may lie between the pieces; their number is
        // checked by the count below.
        EXPECT_TRUE(in_order(get,
                             {k.prototype, "\n" + k.head_1 + k.switch_1, k.case_1,
                              "     default:\n", "   }\n   return;\n}\n"},
                             overlap::apart));
      } else {
        // The head's first line, the two i_global lines and the switch
        // differ; the parameter lines and the cases do not.
        const std::string head_2 =
            replaced(k.head_1, k.head_1.substr(0, k.head_1.find('\n') + 1), k.mode_2_first);
        // head_2 is head_1 with its first line, line break included, exchanged: for gbes the
        // parameter i_gbes in that line becomes i_element. Head, lookup and switch form one piece
        // here, which fixes their order without a gap.
        EXPECT_TRUE(in_order(
            get,
            {k.prototype,
             "\n" + head_2 + "   int i_global;\n" + k.map_line + "   switch (i_global) {\n",
             k.case_1, "     default:\n", "   }\n   return;\n}\n"},
            overlap::apart));
      }
      // Catches a template that is missing or written twice, which the ordered pieces above would
      // let pass. The default line does not contain the searched text.
      EXPECT_EQ(count_of(get, "     case "), k.n_templates);
      if (mode == 1) {  // the model file is the same in both modes
        EXPECT_EQ(syntax_errors(rf, k.model_file), "");
      }
      // Compiled in both modes, because the mode 2 text uses a member of flags_class that does not
      // occur in the mode 1 text.
      EXPECT_EQ(syntax_errors(rf, k.get_file), "");
    }
  }
}

// The control and explicit-block writers take part 0, called before the
// prototype lines: on an empty file it writes the include block, after an
// earlier template's text nothing.
TEST(SourceWriter, ControlAndExplicitBlockFilesOpenAtPartZero) {
  // The expected blocks are put together from shared pieces to show where the two kinds differ: in
  // the header of their own record, and in gnrl2.h, which only the explicit blocks end with.
  const std::string core = "#include \"enum1.h\"\n";
  const std::string common =
      "#include \"math_cnst_class.h\"\n#include \"flags_class.h\"\n"
      "#include \"dp_class.h\"\n";
  const std::string gbes_block = sys_dc + core + "#include \"gbes1_class.h\"\n" + common;
  const std::string xbes_block =
      sys_dc + core + "#include \"xbes1_class.h\"\n" + common + "#include \"gnrl2.h\"\n";
  for (const char* lib : {"gbes", "xbes"}) {
    SCOPED_TRACE(lib);
    run_folder rf;
    place_writer_fixture(rf, lib);
    std::ostringstream empty_file, used_file;
    // Any earlier text makes the stream count as a file in use; it does not have to be a complete
    // function.
    used_file << "void f(\n";
    // The libraries are of different classes with a writer each, so the loop has to branch on the
    // name. It is compared as a std::string, because == on two char pointers would compare
    // addresses.
    if (std::string(lib) == "gbes") {
      auto g = load<gbes_class>();
      // Both calls pass the same template and part, so the difference in output can only come from
      // what the stream already holds.
      write_gbes_c(g.get(), empty_file, 1, 0);
      write_gbes_c(g.get(), used_file, 1, 0);
      EXPECT_EQ(empty_file.str(), gbes_block);
    } else {
      auto x = load<xbes_class>();
      write_xbes_c(x.get(), empty_file, 1, 0);
      write_xbes_c(x.get(), used_file, 1, 0);
      EXPECT_EQ(empty_file.str(), xbes_block);
    }
    // Holds for both branches: the earlier text is neither extended nor overwritten.
    EXPECT_EQ(used_file.str(), "void f(\n");
  }
}

// ------------------------------------------------------------ failures

struct failure_case {
  const char* lib;
  // Passed to the writer as its last argument, which the report calls flag_write.
  int part;
  // The expected report, which starts with the name of the writer, so a halt raised by another
  // function does not pass for the right one.
  const char* report;
};

// Calls the library's model writer on a library read in the simulator mode.
void call_writer(const std::string& lib, int index, int part) {
  // The text written is thrown away, since the tests that use this function look only at the halt.
  std::ostringstream os;
  // The object returned by load is a temporary that lives to the end of the full statement, so the
  // pointer from get() stays valid during the call. As in build, a name that matches no line does
  // nothing, and the test would then miss its halt.
  if (lib == "ebes") write_ebes_c(load<ebes_class>().get(), os, index, part);
  if (lib == "ebac") write_ebac_c(load<ebac_class>().get(), os, index, part);
  if (lib == "gbes") write_gbes_c(load<gbes_class>().get(), os, index, part);
  if (lib == "gbac") write_gbac_c(load<gbac_class>().get(), os, index, part);
  if (lib == "dbes") write_dbes_c(load<dbes_class>().get(), os, index, part);
  if (lib == "xbes") write_xbes_c(load<xbes_class>().get(), os, index, part);
  if (lib == "xbac") write_xbac_c(load<xbac_class>().get(), os, index, part);
}

// The accepted range differs between the writers. Part 0 opens the file in the ebes, gbes and xbes
// writers and is valid there, while the ebac, dbes and xbac writers reject it.
TEST(SourceWriterFailures, WrongPartNumbers) {
  // Each value lies just outside the range of its writer: -1 or 4 where part 0 exists, and 0 for
  // ebac, dbes and xbac.
  const failure_case cases[] = {
      {"ebes", 4, "write_ebes_c: wrong value for flag_write. Halting...\n"},
      {"ebes", -1, "write_ebes_c: wrong value for flag_write. Halting...\n"},
      {"ebac", 0, "write_ebac_c: wrong value for flag_write. Halting...\n"},
      {"gbes", -1, "write_gbes_c: wrong value for flag_write. Halting...\n"},
      {"gbac", 4, "write_gbac_c: wrong value for flag_write. Halting...\n"},
      {"dbes", 0, "write_dbes_c: wrong value for flag_write. Halting...\n"},
      {"xbes", 4, "write_xbes_c: wrong value for flag_write. Halting...\n"},
      {"xbac", 0, "write_xbac_c: wrong value for flag_write. Halting...\n"},
  };
  for (const failure_case& f : cases) {
    run_folder rf;
    place_writer_fixture(rf, f.lib);
    // The library is loaded inside the function given to run_fatal, so a failure to read it would
    // also show up as a wrong report. The template index is a valid 1, which leaves the part
    // number as the only reason to halt.
    EXPECT_TRUE(halts_with(run_fatal([&] { call_writer(f.lib, 1, f.part); }), f.report))
        << f.lib << " " << f.part;
  }
}

// Mode 3 reaches the dispatcher writer directly, with a library that was loaded normally, so the
// halt comes from the writer's own check and not from the load.
TEST(SourceWriterFailures, DispatcherModeOtherThanOneOrTwo) {
  run_folder rf;
  place_writer_fixture(rf, "ebes");
  const fatal_result r = run_fatal([] {
    std::ostringstream os;
    write_ebes_c_1(load<ebes_class>().get(), os, 3);
  });
  EXPECT_TRUE(halts_with(r, "write_ebes_c_1: wrong value for mode. Halting...\n"));
}

// The gbes fixture has templates 0 and 1, so index 2 is the first one past the end. Part 1 is a
// valid part, and the halt comes from the name lookup in pick_word_1 instead of the writer's own
// check.
TEST(SourceWriterFailures, TemplateIndexBeyondTheNameList) {
  run_folder rf;
  place_writer_fixture(rf, "gbes");
  // Only the start of the output is compared here, unlike the tests above, so further text after
  // this line does not fail the test.
  EXPECT_TRUE(halts_starting_with(run_fatal([] { call_writer("gbes", 2, 1); }),
                                  "pick_word_1: index_word is too large! Halting..\n"));
}

}  // namespace

}  // namespace source_writer_test_file
