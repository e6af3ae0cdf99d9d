// Electrical element statements and electrical named models: parameters from
// defaults, named models, model files, statement values and global
// parameters; terminals, independent nodes and branches; output-variable
// bindings; the packed arrays; and the reports of bad statements.
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "cem_classes.h"
#include "eelu_class.h"
#include "element_statement.h"
#include "fatal.h"
#include "stmt_test_util.h"

namespace eelu_class_test_file {

namespace {

using namespace stmt_test;

// Entries of stmts_eels.aux.
const int RC = 0, VS = 1;

// Each kind has one global, so the link recorded for a parameter named by gk or gr is 0. The three
// lines also count towards the line numbers in the failure reports below.
const std::string kGlobals =
    "ginteger gk=9\n"
    "gstring gs=zz\n"
    "greal gr=4.7k\n";

// Everything the builder hands to the electrical statements.
struct circuit_run {
  // Declaration order is construction order: the circuit file must be read before the globals, and
  // the globals and libraries must exist before the models and output variables are built from
  // them.
  circuit_file cf{kCct};
  gprm_class gprm{cf};
  elibs libs;
  ecem_class ecem{cf, gprm, *libs.eels};
  ov_class ov{cf, gprm};
  eelu_class eelu;
  // Node numbers follow the list, so "0" is 0, in is 1, out is 2, a is 3 and b is 4. The other
  // tables start at 10, 20 and 30, which makes a lookup in the wrong table visible in the result.
  names nd{{"0", "in", "out", "a", "b"}, 0};
  names dgtl{{"d1"}, 10};
  names vr{{"c1"}, 20};
  names xvr{{"x1"}, 30};

  // Registers count instances and reads every eelement statement as the
  // circuit builder does.
  void read_all(int count) {
    // allocate_1 sets n to the instance count. The count is saved in total before n is reset,
    // because n then becomes the index of the slot being filled, while set_values_1 still needs
    // the full count: a statement may name an instance that comes later in the file.
    eelu.allocate_1(count, cf, *libs.eels, nullptr);
    const int total = eelu.n;
    eelu.n = 0;
    for (int line : lines_of(cf, "eelement")) {
      element_stmt s;
      s.read(cf, line);
      const std::string type = s.value_after(s.find_any("type"));
      // Pseudo types take no slot. Skipping them before the flag is set and n goes up keeps the
      // instance numbers dense, and this is why count may be larger than the number of slots
      // filled but not smaller.
      if (type == "ground_dummy" || type == "connector_e") continue;
      eelu.flag_eelement[static_cast<size_t>(eelu.n)] = T;
      eelu.set_values_1(line, total, cf, *libs.eels, ecem, ov, gprm, nd.terminals(),
                        dgtl.terminals(), vr.terminals(), xvr.terminals());
      eelu.n++;
    }
    // Packing needs all the instance vectors complete, since each offset adds up the sizes of the
    // instances before it.
    eelu.convert_2d_to_1d_1(*libs.eels);
  }
};

// Four real instances and one ground_dummy. The name m1 is given to two models, with r 2k and r
// 99, to show which one a statement gets; V1 refers back to R1 and forward to R3; and the last
// output variable names an instance X that does not exist.
const std::string kBlock =
    "refnode 0\n"
    "emodel name m1 type rc r 2k lab q1 k 5 unknown words\n"
    "emodel name mv type vs v 7\n"
    "emodel name m1 type rc r 99\n"
    "eelement type=rc name=R1 p=in n=0 r=gr c=2.2u k=gk lab=gs\n"
    "eelement type=ground_dummy name=G c=gnd\n"
    "eelement type=rc name=R2 p=out n=gnd model=m1 c=3u write_parms=yes v0=gr\n"
    "eelement type=vs name=V1 p=in n=0 jn=gnd jb=R3 dd=d1 cv=c1 xx=x1\n"
    "+ na=out ba=R1 compute_acp=no model=mv\n"
    "eelement type=rc name=R3 p=a n=b model_file=m.txt\n"
    "outvar: o1 pwr_elec_of_R1 o2 tau_of_R2 o3 pwr_elec_ac_of_V1 o4 r_of_R3 o5 c_of_X\n";

// The comment and the blank line ahead of the statement must be skipped, and the + line joined to
// it, before the keyword emodel is looked for.
const std::string kModelFile =
    "# a model file: comments and continuation lines as in the circuit file\n"
    "\n"
    "emodel name any type rc r 33\n"
    "+ c 4u lab fromfile\n";

TEST(Ecem, ModelsTakeDefaultsGlobalsAndTheirOwnPairs) {
  run_folder rf;
  write_libraries(rf);
  // The added greal gives c its value by name: rval is 1u, so c reads as 1e-6. The words after lab
  // gs belong to no parameter of rc, and in a model statement they cause no halt.
  rf.write(kCct, circuit(kGlobals + "greal rval=1u\n",
                         "emodel name m1 type rc r 2k c rval lab gs unknown words\n"
                         "emodel name m0 type rc\n"
                         "emodel name m1 type vs v 7\n"));
  circuit_file cf(kCct);
  gprm_class g(cf);
  elibs l;
  ecem_class m(cf, g, *l.eels);
  ASSERT_EQ(m.n, 3);
  // Models keep file order, and a repeated name is neither merged nor refused: the second m1 has
  // its own entry with another type. Choosing between them is left to the element statement that
  // names one.
  EXPECT_EQ(m.name, (std::vector<std::string>{"m1", "m0", "m1"}));
  EXPECT_EQ(m.i_eels, (std::vector<int>{RC, RC, VS}));
  EXPECT_EQ(m.rprm[0], (std::vector<double>{2000.0, 1e-6}));  // given reals only
  EXPECT_STREQ(m.sprm[0][0], "none");
  EXPECT_STREQ(m.sprm[0][1], "zz");
  // The model does not give k, so the value is the entry's default, 2, and not one of the globals,
  // although gk is defined.
  EXPECT_EQ(m.iprm[0], std::vector<int>{2});
  // A model that sets nothing holds the entry's defaults.
  EXPECT_EQ(m.rprm[1], (std::vector<double>{1000.0, 1e-6}));
  EXPECT_EQ(m.sv[1], std::vector<double>{0.0});
  EXPECT_EQ(m.ig[1], std::vector<double>{0.5});
  EXPECT_EQ(m.rprm[2], std::vector<double>{7.0});
  // Each emodel line must be marked as used in cf once the models are built, including the one
  // with unknown words at its end.
  for (int line : lines_of(cf, "emodel")) EXPECT_EQ(cf.line_used[static_cast<size_t>(line)], 1);
}

TEST(Ecem, NoModelStatementsGiveAnEmptySet) {
  run_folder rf;
  write_libraries(rf);
  // Without any emodel line the constructor must still finish and leave n at 0 with empty vectors.
  rf.write(kCct, circuit("", "refnode 0\n"));
  circuit_file cf(kCct);
  gprm_class g(cf);
  elibs l;
  ecem_class m(cf, g, *l.eels);
  EXPECT_EQ(m.n, 0);
  EXPECT_TRUE(m.name.empty());
}

// circuit_run reads the circuit file while it is constructed, so SetUp has to write the files
// first and can only then fill the pointer.
class EeluRead : public ::testing::Test {
 protected:
  run_folder rf;
  std::unique_ptr<circuit_run> run;
  void SetUp() override {
    write_libraries(rf);
    rf.write("m.txt", kModelFile);
    rf.write(kCct, circuit(kGlobals, kBlock));
    run.reset(new circuit_run);
    // kBlock has five eelement lines, but the ground_dummy takes no slot, which leaves 4.
    run->read_all(4);
  }
};

TEST_F(EeluRead, InstancesInFileOrderWithoutPseudoTypes) {
  const eelu_class& e = run->eelu;
  ASSERT_EQ(e.n, 4);
  // G stands between R1 and R2 in the file, yet R2 is instance 1. The building-block offsets below
  // add 1, 1, 2 and 1 reals, which gives 0, 1, 2, 4, 5.
  EXPECT_EQ(e.i_eels, (std::vector<int>{RC, RC, VS, RC}));
  EXPECT_EQ(e.name, (std::vector<std::string>{"R1", "R2", "V1", "R3"}));
  EXPECT_EQ(e.flag_eelement, std::vector<truefalse>(4, T));
  EXPECT_EQ(e.flag_gmeu, std::vector<truefalse>(4, F));
  // be_nrprm: c_test has one real parameter, vsrc_test two.
  EXPECT_EQ(e.ip_rprm_ebeu, (std::vector<int>{0, 1, 2, 4, 5}));
}

TEST_F(EeluRead, StatementValuesAndGlobalsOverDefaults) {
  const eelu_class& e = run->eelu;
  // R1: reals and integers named by globals record the global's index.
  EXPECT_EQ(e.iprm[0], std::vector<int>{9});
  EXPECT_EQ(e.i_gprm_iprm[0], std::vector<int>{0});
  // The first string is model_file, which stays at its default since R1 names none; the second is
  // lab, where the gstring name gs has been replaced by its text.
  EXPECT_STREQ(e.sprm[0][0], "none");
  EXPECT_STREQ(e.sprm[0][1], "zz");
  ASSERT_EQ(e.rprm[0].size(), 3u);
  EXPECT_DOUBLE_EQ(e.rprm[0][0], 4700.0);
  EXPECT_DOUBLE_EQ(e.rprm[0][1], 2.2e-6);
  EXPECT_DOUBLE_EQ(e.rprm[0][2], 4700.0 * 2.2e-6);  // tau = r c
  // Only r is linked to a global. c was written as a number, and tau is computed, so it records -1
  // although r, one of its factors, came from gr.
  EXPECT_EQ(e.i_gprm_rprm[0], (std::vector<int>{0, -1, -1}));
  EXPECT_EQ(e.sv[0], std::vector<double>{0.0});
  EXPECT_EQ(e.ig[0], std::vector<double>{0.5});
  // None of the three options is given on R1, so these are the values that hold by default: 1, 0
  // and 1.
  EXPECT_EQ((std::vector<int>{e.compute_acp[0], e.write_parms[0], e.compute_noisep[0]}),
            (std::vector<int>{1, 0, 1}));
}

// Values are laid down in the order default, named model, statement, derived, each step replacing
// the one before. For R2, c ends as the statement's 3u and tau is computed last, as 2000 times
// 3e-6, or 6e-3.
TEST_F(EeluRead, NamedModelThenStatementThenDerived) {
  const eelu_class& e = run->eelu;
  // R2: the first model named m1 gives r, k and lab; the statement c; a
  // start-up value takes a greal without a link.
  EXPECT_EQ(e.iprm[1], std::vector<int>{5});
  EXPECT_EQ(e.i_gprm_iprm[1], std::vector<int>{-1});
  EXPECT_STREQ(e.sprm[1][1], "q1");
  // The value 2000 rather than 99 shows that the search for m1 stops at the first match.
  EXPECT_DOUBLE_EQ(e.rprm[1][0], 2000.0);
  EXPECT_DOUBLE_EQ(e.rprm[1][1], 3e-6);
  EXPECT_DOUBLE_EQ(e.rprm[1][2], 6e-3);
  EXPECT_EQ(e.i_gprm_rprm[1], (std::vector<int>{-1, -1, -1}));
  EXPECT_EQ(e.sv[1], std::vector<double>{4700.0});
  EXPECT_EQ(e.write_parms[1], 1);
  // V1: model mv gives v; the rest keeps the defaults.
  EXPECT_EQ(e.rprm[2], std::vector<double>{7.0});
  // Model mv gives nothing but v, so the integer and the string here are the defaults of the vs
  // entry.
  EXPECT_EQ(e.iprm[2], std::vector<int>{1});
  EXPECT_STREQ(e.sprm[2][0], "a.txt");
  EXPECT_EQ(e.compute_acp[2], 0);
}

TEST_F(EeluRead, ModelFileValues) {
  const eelu_class& e = run->eelu;
  // R3 gets r and c from m.txt, and tau is computed from those values just as it would be from
  // statement values: 33 times 4e-6. The file does not give k, so that stays at its default of 2.
  EXPECT_DOUBLE_EQ(e.rprm[3][0], 33.0);
  EXPECT_DOUBLE_EQ(e.rprm[3][1], 4e-6);
  EXPECT_DOUBLE_EQ(e.rprm[3][2], 33.0 * 4e-6);
  EXPECT_EQ(e.iprm[3], std::vector<int>{2});
  EXPECT_STREQ(e.sprm[3][0], "m.txt");  // model_file is a string parameter as well
  EXPECT_STREQ(e.sprm[3][1], "fromfile");
}

TEST_F(EeluRead, TerminalsIndependentNodesAndBranches) {
  const eelu_class& e = run->eelu;
  EXPECT_EQ(e.nd[0], (std::vector<int>{1, 0}));
  EXPECT_EQ(e.nd[1], (std::vector<int>{2, 0}));  // gnd is a ground-dummy node
  EXPECT_EQ(e.nd[2], (std::vector<int>{1, 0}));
  // jn=gnd resolves through the ground_dummy statement to node 0, just as an ordinary terminal
  // would.
  EXPECT_EQ(e.in[2], std::vector<int>{0});
  EXPECT_EQ(e.ib[2], std::vector<int>{3});  // R3 stands later in the file
  EXPECT_EQ(e.dgtl[2], std::vector<int>{10});
  EXPECT_EQ(e.vr[2], std::vector<int>{20});
  EXPECT_EQ(e.xvr[2], std::vector<int>{30});
  // na=out is looked up among the nodes, giving 2, while ba=R1 is looked up among the instances,
  // giving 0, the position of R1.
  EXPECT_EQ(e.inac[2], std::vector<int>{2});
  EXPECT_EQ(e.ibac[2], std::vector<int>{0});
  // An rc has no independent nodes, so its vector is empty and not filled with a placeholder.
  EXPECT_TRUE(e.in[0].empty());
}

TEST_F(EeluRead, OutputVariablesNamingTheInstances) {
  const ov_class& ov = run->ov;
  ASSERT_EQ(ov.n, 5);
  // c_of_X names no instance, so nothing binds it while the statements are read and its flag is
  // still 0.
  EXPECT_EQ(ov.flag, (std::vector<int>{IGL_PWR_ELEC, IGL_RPARME, IGL_PWR_ELEC_AC, IGL_RPARME, 0}));
  // Only the first four entries are compared; the fifth belongs to the unbound variable, and this
  // test does not fix its value.
  EXPECT_EQ(std::vector<int>(ov.i_elu.begin(), ov.i_elu.begin() + 4),
            (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(ov.ov[1], 2);  // tau, a derived parameter
  EXPECT_EQ(ov.ov[3], 0);
}

TEST_F(EeluRead, PackedArrays) {
  const eelu_class& e = run->eelu;
  // Each array of offsets has one entry more than there are instances. The rc instances have three
  // reals and the vs one, so the starts are 0, 3, 6, 7 and the total is 10.
  EXPECT_EQ(e.ip_rprm1d, (std::vector<int>{0, 3, 6, 7, 10}));
  EXPECT_EQ(e.ip_iprm1d, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(e.ip_sprm1d, (std::vector<int>{0, 2, 4, 5, 7}));
  // Only V1 has bias variables, two of them. Instances without any repeat the offset before them,
  // so the difference of two neighbours is the count of an instance.
  EXPECT_EQ(e.ip_bias1d, (std::vector<int>{0, 0, 0, 2, 2}));
  EXPECT_EQ(e.ip_vr1d, (std::vector<int>{0, 0, 0, 1, 1}));
  EXPECT_EQ(e.ip_xvr1d, (std::vector<int>{0, 0, 0, 1, 1}));
  EXPECT_EQ(e.ip_aux_ebeu, (std::vector<int>{0, 0, 0, 1, 1}));  // vsrc_test has aux i
  EXPECT_EQ(e.iprm1d, (std::vector<int>{9, 5, 1, 2}));
  // Index 6 is where V1 starts and index 7 where R3 starts, so these two checks tie the offsets to
  // the data they point at.
  EXPECT_DOUBLE_EQ(e.rprm1d[6], 7.0);
  EXPECT_DOUBLE_EQ(e.rprm1d[7], 33.0);
  EXPECT_STREQ(e.sprm1d[4], "a.txt");
  EXPECT_EQ(e.vr1d, std::vector<int>{20});
  EXPECT_EQ(e.xvr1d, std::vector<int>{30});
  EXPECT_EQ(e.bias1d, (std::vector<double>{0.0, 0.0}));
  EXPECT_EQ(e.vrval1d, std::vector<double>{0.0});
}

// With no instances the offset arrays still hold one entry, the total 0, so code that reads the
// last entry as the size also works for an empty set.
TEST(Eelu, NoStatementsPackToSingleZeroOffsets) {
  run_folder rf;
  write_libraries(rf);
  rf.write(kCct, circuit("", "refnode 0\n"));
  circuit_run r;
  r.read_all(0);
  EXPECT_EQ(r.eelu.n, 0);
  EXPECT_EQ(r.eelu.ip_rprm1d, std::vector<int>{0});
  EXPECT_EQ(r.eelu.ip_aux_ebeu, std::vector<int>{0});
}

// ---------------------------------------------------------------- failures

// Runs the electrical statements of block in a child; files are extra files
// of the run folder (name, text).
fatal_result run_block(const std::string& block,
                       const std::vector<std::pair<std::string, std::string>>& files = {}) {
  run_folder rf;
  write_libraries(rf);
  for (const auto& f : files) rf.write(f.first, f.second);
  rf.write(kCct, circuit(kGlobals, "refnode 0\nemodel name mv type vs v 7\n" + block));
  return run_fatal([] {
    circuit_run r;
    // The count takes in all eelement lines, pseudo types included, so the arrays are large enough
    // whatever the block holds.
    r.read_all(static_cast<int>(lines_of(r.cf, "eelement").size()));
  });
}

struct failure_case {
  const char* label;
  std::string block;
  std::string expected;
  std::vector<std::pair<std::string, std::string>> files = {};
};

TEST(EeluFailures, ReportsAndExitStatus) {
  // A complete statement for rc, to which the cases append the part that must fail.
  const std::string ok = "eelement type=rc name=R1 p=in n=0";
  // The statement that names the model file, after the halt's own lines.
  const std::string named_at = "   at line 8 of .tvlaux/cct.in: eelement R1, keyword model_file\n";
  const std::string long_name(100, 'f');
  // Words that are understood get ticked, and the first one left over is reported. In r 1 r 2 only
  // the first pair is ticked. Names are expected at odd positions, counting from eelement as 0:
  // the stray x takes position 9 and pushes r to 10, so x is reported. In the infinite cases 1e200
  // times 1e200 is beyond the range of a double, about 1.8e308.
  const std::vector<failure_case> cases = {
      {"unused word", ok + " zz 1\n",
       "eelu:set_values_1: some word has not been ticked.\n   word: zz\n"
       "   Halting...\n   in eelement R1 of type rc\n   an unknown parameter or node, or one given "
       "twice\n"
       "   at line 8 of .tvlaux/cct.in\n"},
      {"derived parameter given", ok + " tau 5\n",
       "eelu:set_values_1: some word has not been ticked.\n   word: tau\n"
       "   Halting...\n   in eelement R1 of type rc\n   an unknown parameter or node, or one given "
       "twice\n"
       "   at line 8 of .tvlaux/cct.in\n"},
      {"pair given twice", ok + " r 1 r 2\n",
       "eelu:set_values_1: some word has not been ticked.\n   word: r\n"
       "   Halting...\n   in eelement R1 of type rc\n   an unknown parameter or node, or one given "
       "twice\n"
       "   at line 8 of .tvlaux/cct.in\n"},
      {"parameter at an even position", "eelement type=rc p=in n=0 name R1 x r 5\n",
       "eelu:set_values_1: some word has not been ticked.\n   word: x\n"
       "   Halting...\n   in eelement R1 of type rc\n   an unknown parameter or node, or one given "
       "twice\n"
       "   at line 8 of .tvlaux/cct.in\n"},
      {"terminal missing", "eelement type=rc name=R1 p=in\n",
       "assign_elu_nodes: string <n> not found.\n   Check this line:\n"
       "eelement type=rc name=R1 p=in\n   Halting...\n"},
      {"unknown net", "eelement type=rc name=R1 p=in n=zz9\n",
       "assign_elu_nodes: string <zz9> not found.\n   Check this line:\n"
       "eelement type=rc name=R1 p=in n=zz9\n   Halting...\n"},
      {"unknown branch instance",
       "eelement type=vs p=in n=0 jn=in jb=nobody dd=d1 cv=c1 xx=x1 na=out ba=nobody\n",
       "set_values_1 (eelu): string <nobody> not found.\n   Check this line:\n"
       "eelement type=vs p=in n=0 jn=in jb=nobody dd=d1 cv=c1 xx=x1 na=out ba=nobody\n"
       "   Halting...\n   at line 8 of .tvlaux/cct.in: eelement, keyword jb\n"},
      {"independent node missing", "eelement type=vs p=in n=0 dd=d1 cv=c1 xx=x1\n",
       "set_values_1 (eelu): string <jn> not found.\n   Check this line:\n"
       "eelement type=vs p=in n=0 dd=d1 cv=c1 xx=x1\n   Halting...\n"},
      {"unknown model", ok + " model=m9\n",
       "set_values_1 (eelu model): string <m9> not found.\n   Check this line:\n" + ok +
           " model=m9\n   Halting...\n"},
      {"model of another type", ok + " model=mv\n",
       "set_values_1 (eelu model): model mv is of type vs,\n"
       "   but the statement's type is rc.\n   Check this line:\n" +
           ok + " model=mv\n   Halting...\n"},
      {"model and model file", ok + " model=mv model_file=m.txt\n",
       "set_values_1 (eelu):\n  flag_model_sparm and flag_model_cct are both T\n  Halting...\n"},
      {"model file missing", ok + " model_file=nofile.txt\n",
       "set_values_1 (eelu model):\n  file name nofile.txt is not found.\n  Halting... \n" +
           named_at},
      {"model file keyword",
       ok + " model_file=m.txt\n",
       "set_values_1 (eelu model):\n  keyword emodel not found.\n  Halting... \n" + named_at,
       {{"m.txt", "gmodel name a type rc\n"}}},
      {"model file type",
       ok + " model_file=m.txt\n",
       "set_values_1 (eelu model):\n  rc was expected, but vs was found.\n  Halting... \n" +
           named_at,
       {{"m.txt", "emodel name a type vs\n"}}},
      {"model file without type",
       ok + " model_file=m.txt\n",
       "find_word_4: word not found.\n   message from calling routine:\n"
       "   set_values_1 (eelu model): type not found\n   Halting...\n" +
           named_at,
       {{"m.txt", "emodel name a kind rc\n"}}},
      {"derived parameter infinite", ok + " r=1e200 c=1e200\n",
       "set_values_1 (eelu): derived parameter tau is inf.\n   Check this line:\n" + ok +
           " r=1e200 c=1e200\n   Halting...\n"},
      {"derived parameter infinite from a model file",
       ok + " model_file=m.txt c=1e300\n",
       "set_values_1 (eelu): derived parameter tau is inf.\n   Check this line:\n" + ok +
           " model_file=m.txt c=1e300\n   Halting...\n",
       {{"m.txt", "emodel name a type rc r 1e200\n"}}},
      {"unknown type", "eelement type=nope name=R1\n",
       "find_word_3: word not found.\n   word is: nope\n   message from calling routine:\n"
       "   eelu_class: eels_name not found (1)\n   Halting...\n"},
  };
  for (const failure_case& c : cases) {
    const fatal_result r = run_block(c.block, c.files);
    EXPECT_EQ(r.exit_status, 1) << c.label;
    // The whole output is compared, so any change to the wording or line breaks of a report has to
    // be made here as well.
    EXPECT_EQ(r.output, c.expected) << c.label;
  }
}

TEST(EeluFailures, OverlongValuesHaltWithBoundedCopyReports) {
  const std::string ok = "eelement type=rc name=R1 p=in n=0";
  // A model-file name of 100 characters does not fit its 99-character slot.
  fatal_result r = run_block(ok + " model_file=" + std::string(100, 'f') + "\n");
  EXPECT_EQ(r.exit_status, 1);
  // rfind with position 0 tests whether the output begins with the text; what follows is not
  // compared. A name of 100 characters needs 101 with its terminating null, so a length equal to M
  // is already too much.
  EXPECT_EQ(r.output.rfind("strcpy_chk: M is too small. l=100, M=100", 0), 0u) << r.output;
  // A string value of 50 characters does not fit its 50-character slot.
  r = run_block(ok + " lab=" + std::string(50, 's') + "\n");
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output.rfind("strcpy_chk: M is too small. l=50, M=50", 0), 0u) << r.output;
  // A value that is neither a global nor a number.
  r = run_block(ok + " r=abc\n");
  // Only the exit status is checked here, not the wording of the report.
  EXPECT_EQ(r.exit_status, 1);
}

// A model file that reports no size but has data (a pipe, a /proc file) or
// that never ends (/dev/zero, an endless pipe): the statement buffers grow
// with what is read, and a line is read no further than its limit.
TEST(EeluFailures, SpecialModelFiles) {
  const std::string ok = "eelement type=rc name=R1 p=in n=0";
  // The pipe named fifo is set up for each call, also when the statement names another file such
  // as /dev/zero, where it is simply not opened by the statement.
  const auto run_fed = [&ok](const std::string& file, const std::string& head,
                             const std::string& tail) {
    run_folder rf;
    write_libraries(rf);
    rf.write(kCct, circuit(kGlobals, "refnode 0\n" + ok + " model_file=" + file + "\n"));
    fifo_feed feed("fifo", head, tail);
    return run_fatal_bounded([] {
      circuit_run r;
      r.read_all(1);
      // The instances live in the child, so it prints r, c and lab, and the parent checks the
      // values through the captured output.
      std::cout << r.eelu.rprm[0][0] << " " << r.eelu.rprm[0][1] << " " << r.eelu.sprm[0][1]
                << '\n';
    });
  };
  fatal_result r = run_fed("fifo", "emodel name any type rc r 33\n+ c 4u lab fromfile\n", "");
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.output, "33 4e-06 fromfile\n");
  // A statement far longer than the file size the pipe reports.
  std::string many = "emodel name any type rc r 33";
  // The 400 unknown pairs make the statement about 3500 characters long while each line stays
  // short, and c and lab come after them. They reach the result only if the buffer has grown to
  // hold the whole statement.
  for (int i = 0; i < 400; i++) many += "\n+ w" + std::to_string(i) + " 0";
  r = run_fed("fifo", many + "\n+ c 4u lab fromfile\n", "");
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.output, "33 4e-06 fromfile\n");
  // This Linux file holds readable text but no emodel statement, so the read ends normally and the
  // missing keyword is what halts the run.
  r = run_fed("/proc/self/status", "", "");
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output,
            "set_values_1 (eelu model):\n  keyword emodel not found.\n  Halting... \n"
            "   at line 7 of .tvlaux/cct.in: eelement R1, keyword model_file\n");
  const std::string too_long =
      "next_line: line is too long (more than 4999 characters). Halting...\n";
  // After the head, r 1 is repeated without a newline, so the line grows until the limit of 4999
  // characters stops it.
  r = run_fed("fifo", "emodel name any type rc ", "r 1 ");
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output.rfind(too_long, 0), 0u) << r.output;
  // This device supplies null bytes without end and never a newline, so the same limit has to
  // apply when the data is not text.
  r = run_fed("/dev/zero", "", "");
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output.rfind(too_long, 0), 0u) << r.output;
}

TEST(EcemFailures, HeaderReports) {
  struct c {
    std::string block, expected;
  };
  // The rows follow the order in which the header is read: the word name, then the word type, then
  // the type's entry in the library. A wrong keyword is reported without the word found in its
  // place.
  const std::vector<c> cases = {
      {"emodel nome m1 type rc\n",
       "find_word_4: word not found.\n   message from calling routine:\n"
       "   ecem_class: name not found\n   Halting...\n"},
      {"emodel name m1 typo rc\n",
       "find_word_4: word not found.\n   message from calling routine:\n"
       "   ecem_class: type not found\n   Halting...\n"},
      {"emodel name m1 type nope\n",
       "find_word_3: word not found.\n   word is: nope\n   message from calling routine:\n"
       "   ecem_class: eels_name not found\n   Halting...\n"},
  };
  for (const c& k : cases) {
    run_folder rf;
    write_libraries(rf);
    rf.write(kCct, circuit("", k.block));
    // Building the model set is enough to trigger these halts; no element statement is present.
    const fatal_result r = run_fatal([] {
      circuit_file cf(kCct);
      gprm_class g(cf);
      elibs l;
      ecem_class m(cf, g, *l.eels);
    });
    EXPECT_EQ(r.exit_status, 1) << k.block;
    EXPECT_EQ(r.output, k.expected) << k.block;
  }
  // A real value that names no greal must be a number.
  run_folder rf;
  write_libraries(rf);
  // The same c rval pair reads as 1e-6 in the first test of this group, where a greal rval is
  // defined. Without that global the text is taken as a number, which it is not.
  rf.write(kCct, circuit("", "emodel name m1 type rc r 2k c rval\n"));
  const fatal_result r = run_fatal([] {
    circuit_file cf(kCct);
    gprm_class g(cf);
    elibs l;
    ecem_class m(cf, g, *l.eels);
  });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_NE(r.output.find("rval"), std::string::npos) << r.output;
}

}  // namespace

}  // namespace eelu_class_test_file
