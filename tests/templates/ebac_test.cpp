// The AC electrical template library: a hand-written three-template fixture
// (a compiled resistor-like element, a source-like element with source text,
// the ground dummy) read whole, its parameter records, the Jacobian map and
// derivative records built from it, the generator-mode source copy, and the
// library's failure reports and capacities.
#include <gtest/gtest.h>

#include <complex>
#include <map>
#include <string>
#include <vector>

#include "ebac1_class.h"
#include "template_test_util.h"

namespace ebac_test_file {

namespace {

// Loads AC electrical template libraries into ebac_class and checks the result at several depths.
// The fixture tests begin with names, counts and defaults, go on to the dependency records of the
// functions, and then call map_jacobian, which numbers those dependencies for the derivative
// records made afterwards. Source copying is checked on the files that generator mode writes. The
// remaining tests build libraries as text from a full block or a minimal one, change single
// statements by index and compare the reports, or go up to and past the capacities.
class EbacFixture : public library_test<ebac_class> {};

// Names are stored without separators and told apart by offsets: "r_ac" takes 4 characters and
// "vs_ac" 5, so the second and third names begin at 4 and 9.
TEST_F(EbacFixture, CountsNamesFlagsAndDefaults) {
  auto e = load<ebac_class>();
  ASSERT_EQ(e->n, 3);
  EXPECT_EQ(std::string(e->ebe_names, e->n_ebe_names_chr), "r_acvs_acground_dummy_1");
  EXPECT_EQ(e->ebe_names_offs[1], 4);
  EXPECT_EQ(e->ebe_names_offs[2], 9);

  // One positional row per template in library order. The func column is at least as large as nd
  // in the three rows (2 and 2, 4 and 2, 3 and 2), because the first functions are the node
  // equations.
  struct {
    int nd, in, ib, iprm, sprm, rprm, aux, vr, func, noise, ac_parm_be;
  } expect[] = {{2, 0, 0, 0, 0, 1, 0, 0, 2, 0, 0},
                {2, 1, 1, 1, 1, 2, 1, 1, 4, 1, 1},
                {2, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0}};
  for (int t = 0; t < 3; t++) {
    SCOPED_TRACE(t);
    EXPECT_EQ(e->n_nd[t], expect[t].nd);
    EXPECT_EQ(e->n_in[t], expect[t].in);
    EXPECT_EQ(e->n_ib[t], expect[t].ib);
    EXPECT_EQ(e->n_iprm[t], expect[t].iprm);
    EXPECT_EQ(e->n_sprm[t], expect[t].sprm);
    EXPECT_EQ(e->n_rprm[t], expect[t].rprm);
    EXPECT_EQ(e->n_aux[t], expect[t].aux);
    EXPECT_EQ(e->n_vr[t], expect[t].vr);
    EXPECT_EQ(e->n_func[t], expect[t].func);
    EXPECT_EQ(e->noise_source[t], expect[t].noise);
    EXPECT_EQ(e->ac_parm_be[t], expect[t].ac_parm_be);
  }
  // Totals over the three templates: 2+2+2 nodes and 2+4+3 functions. The 19 function variables
  // are 4, 11 and 4, where 11 is the sum of 1, 2, 6 and 2 for the four functions of the second
  // template.
  EXPECT_EQ(e->n_ttlnd, 6);
  EXPECT_EQ(e->n_ttlin, 1);
  EXPECT_EQ(e->n_ttlib, 1);
  EXPECT_EQ(e->n_ttlf, 9);
  EXPECT_EQ(e->n_ttlfvar, 19);
  EXPECT_EQ(e->n_source, 0);

  // The "ac_parm_be" marker is also an ordinary integer parameter.
  EXPECT_EQ(word(e->iprm_names, e->iprm_names_start, e->iprm_names_offs, 1, 0), "ac_parm_be");
  EXPECT_EQ(e->iprm_val[e->iprm_val_start[1]], 1);
  EXPECT_STREQ(e->sprm_val[e->sprm_val_start[1]], "a.dat");
  EXPECT_EQ(e->rprm_val_start[1], 1);
  // The third template has no real parameters, yet its start is 3, one past the last stored value.
  // Its count has to be checked before the start is used.
  EXPECT_EQ(e->rprm_val_start[2], 3);
  EXPECT_DOUBLE_EQ(e->rprm_val[0], 1000.0);
  EXPECT_DOUBLE_EQ(e->rprm_val[2], 30.0);
  EXPECT_EQ(word(e->in_names, e->in_names_start, e->in_names_offs, 1, 0), "nx");
  EXPECT_EQ(word(e->ib_names, e->ib_names_start, e->ib_names_offs, 1, 0), "bx");
  EXPECT_EQ(word(e->vr_names, e->vr_names_start, e->vr_names_offs, 1, 0), "ctl");
  EXPECT_EQ(word(e->aux_names, e->aux_names_start, e->aux_names_offs, 1, 0), "i");
  // Functions are stored per template and without the f_ that the library demands in front of
  // their names.
  EXPECT_STREQ(e->func_name[1][2], "v");
  EXPECT_STREQ(e->func_name[2][2], "g");
}

// Functions and their variables are numbered through the whole library. The second template begins
// at function 2 and variable 4; its functions use 1, 2, 6 and 2 variables, so its last function
// starts at 4+1+2+6 = 13 and the next template at 15.
TEST_F(EbacFixture, FunctionRecords) {
  auto e = load<ebac_class>();
  EXPECT_EQ(e->func_base[1], 2);
  EXPECT_EQ(e->func_base[2], 6);
  EXPECT_EQ(e->fvar_base[1], 4);
  EXPECT_EQ(e->fvar_base[2], 15);
  EXPECT_EQ(e->fvar_start[1][3], 13);

  const int V = IGL_NV_AC, VIND = IGL_INDND_AC, CUR = IGL_INDBR_AC, VR = IGL_VR_AC,
            AUX = IGL_EAUX_AC;
  // A record pairs the kind of a variable with its index in the list of that kind. Records are not
  // sorted by kind: function 1 of the second template has the auxiliary variable before the main
  // one, and function 2 has them the other way round.
  EXPECT_EQ(records(*e, 0, 1), (recs{{V, 0}, {V, 1}}));
  EXPECT_EQ(records(*e, 1, 0), (recs{{AUX, 0}}));
  EXPECT_EQ(records(*e, 1, 1), (recs{{AUX, 0}, {VR, 0}}));
  EXPECT_EQ(records(*e, 1, 2), (recs{{V, 0}, {V, 1}, {VIND, 0}, {CUR, 0}, {VR, 0}, {AUX, 0}}));
  EXPECT_EQ(records(*e, 1, 3), (recs{{CUR, 0}, {AUX, 0}}));
  EXPECT_EQ(records(*e, 2, 2), (recs{{V, 0}, {V, 1}}));

  // Functions below n_nd are node equations, also in the ground dummy.
  const int kcl[] = {1, 1, 1, 1, 0, 0, 1, 1, 0};
  for (int g = 0; g < 9; g++) {
    // The two flags complement each other: a function is either a node equation or a general one,
    // so a change to one flag must carry the other with it.
    EXPECT_EQ(e->is_kcl[g], kcl[g]) << g;
    EXPECT_EQ(e->is_gnrl[g], 1 - kcl[g]) << g;
  }
}

// Each template also gets a record with its own copy of the name and the real parameters, here
// with the defaults from the library. A template without real parameters still has a record, with
// a count of 0, so the record index equals the template index.
TEST_F(EbacFixture, ParameterRecords) {
  auto e = load<ebac_class>();
  const hebes_ac_class& h = e->hebes_ac[1];
  EXPECT_STREQ(h.name, "vs_ac");
  ASSERT_EQ(h.nrprm, 2);
  EXPECT_STREQ(h.rprm_name[0], "vac");
  EXPECT_STREQ(h.rprm_name[1], "phase");
  EXPECT_DOUBLE_EQ(h.rprm[1], 30.0);
  // After loading, the links of the record hold -1, a value that cannot be mistaken for index 0.
  EXPECT_EQ(h.map_rprm[0], -1);
  EXPECT_EQ(h.index_root_heels, -1);
  EXPECT_EQ(e->hebes_ac[2].nrprm, 0);

  int index = -1;
  e->find_hebes_ac("ground_dummy_1", index);
  EXPECT_EQ(index, 2);
  // The name must match in full: "vs" is the beginning of "vs_ac" and is still refused. A failed
  // search ends the program instead of returning an index, which is why the call goes through
  // run_fatal.
  EXPECT_TRUE(halts_with(run_fatal([&] { e->find_hebes_ac("vs", index); }),
                         "find_hebes_ac: name of hebes_ac not found. Name is <vs>\n"));
}

// For each kind of variable the map numbers the pairs of function and variable that occur in a
// template, in function order, and marks the other pairs with -1. The maps are null until
// map_jacobian has run, so the call must come before they are read.
TEST_F(EbacFixture, JacobianMapAndDerivativeRecords) {
  auto e = load<ebac_class>();
  EXPECT_EQ(e->map_dfdv, nullptr);  // not built by the constructor
  e->map_jacobian();

  // The counts follow from the records of the second template: node voltages occur in function 2
  // alone, twice; the branch current in functions 2 and 3; the main variable in functions 1 and 2;
  // the auxiliary variable in its four functions.
  EXPECT_EQ(e->n_ttlmap_dfdv[1], 2);
  EXPECT_EQ(e->n_ttlmap_dfdvind[1], 1);
  EXPECT_EQ(e->n_ttlmap_dfdcurind[1], 2);
  EXPECT_EQ(e->n_ttlmap_dfdvr[1], 2);
  EXPECT_EQ(e->n_ttlmap_dfdaux[1], 4);
  EXPECT_EQ(e->n_ttlmap_dfdv[0], 4);
  EXPECT_EQ(e->n_ttlmap_dfdaux[0], 0);

  EXPECT_EQ(e->map_dfdv[1][2][0], 0);
  EXPECT_EQ(e->map_dfdv[1][2][1], 1);
  EXPECT_EQ(e->map_dfdv[1][0][0], -1);
  // Numbers are given out per kind. The branch current first occurs in function 2, which takes
  // number 0, so function 3 gets 1. Function 1 does not use it and keeps -1.
  EXPECT_EQ(e->map_dfdcurind[1][3][0], 1);
  EXPECT_EQ(e->map_dfdcurind[1][1][0], -1);
  EXPECT_EQ(e->map_dfdvr[1][2][0], 1);
  for (int k = 0; k < 4; k++) EXPECT_EQ(e->map_dfdaux[1][k][0], k);
  // The _eq and _var arrays lead back from a number to its function and variable. In the first
  // template two functions depend on two nodes each, so number 3 is the last pair: function 1,
  // variable 1.
  EXPECT_EQ(e->map_dfdcurind_eq[1][1], 3);
  EXPECT_EQ(e->map_dfdv_eq[0][3], 1);
  EXPECT_EQ(e->map_dfdv_var[0][3], 1);

  // The vector holds one record per template, in the same order as the library, so it is indexed
  // like the maps. It is made after map_jacobian, when the maps exist.
  std::vector<ebac1_class> jac = derivative_records<ebac1_class>(e.get());
  // Rows of n_func entries, each as wide as the kind's list, all zero.
  for (int k = 0; k < 4; k++) {
    for (int j = 0; j < 2; j++) EXPECT_EQ(jac[1].dfdv[k][j], std::complex<double>(0, 0));
    EXPECT_EQ(jac[1].dfdvind[k][0], std::complex<double>(0, 0));
    EXPECT_EQ(jac[1].dfdcurind[k][0], std::complex<double>(0, 0));
    EXPECT_EQ(jac[1].dfdvr[k][0], std::complex<double>(0, 0));
    EXPECT_EQ(jac[1].dfdaux[k][0], std::complex<double>(0, 0));
  }
  jac[1].dfdaux[3][0] = std::complex<double>(1, -2);  // rows are writable
  // Function 2 of the ground dummy is its general equation, past the two node equations, and it
  // has a row of its own like the others.
  EXPECT_EQ(jac[2].dfdv[2][1], std::complex<double>(0, 0));
}

// Of the three templates, one has source text, so a single model is written. The compiled element
// appears in the count of templates but not in the model file.
TEST_F(EbacFixture, GeneratorModeCopiesSourceLines) {
  auto e = load<ebac_class>(T, 1);
  EXPECT_EQ(e->n_source, 1);
  // The template's own lines stand between the writer's parts.
  const std::string model = rf.read(".tvlaux/subebac.cpp");
  // The copy keeps indentation and trailing comments. Lines such as #ifdef are copied too,
  // although a leading # begins a comment line elsewhere in a library. The pieces must be found in
  // this order, with the writer's constants between the declarations and the body.
  const std::vector<std::string> texts = {
      "void e_ac_vs_ac(", "\n   std::complex<double> z;\n", "const int nvr_ctl=0;\n",
      "\n   z = rparm[nr_vac];\n#ifdef CHECK\n"
      "   f[ne_v] = v[nnd_p] - v[nnd_n] - z; // trailing comment, copied\n#endif\n",
      "}\n"};
  ASSERT_TRUE(in_order(model, texts));
  EXPECT_EQ(model.find("never copied"), std::string::npos);
  EXPECT_EQ(model.find("e_ac_r_ac("), std::string::npos);  // compiled: no model written
  EXPECT_TRUE(rf.exists(".tvlaux/getebac.cpp"));
}

// With no template, generator mode still writes subebac.cpp, with a dummy function as its content.
// map_jacobian must also run through with nothing to map, and a derivative record made without a
// library starts with null pointers.
TEST(Ebac, EmptyLibrary) {
  run_folder rf;
  rf.write(".tvlaux/ebac.aux", "# no templates\n");
  auto e = load<ebac_class>(T, 2);
  EXPECT_EQ(e->n, 0);
  EXPECT_EQ(rf.read(".tvlaux/subebac.cpp"), "void dummy_subebac(){return;}\n");
  e->map_jacobian();
  ebac1_class jac;
  EXPECT_EQ(jac.dfdv, nullptr);
}

// ------------------------------------------------------------- failures

// A valid block, one statement per entry; the cases replace entries by index.
const std::vector<std::string> base_block = {
    "ebe_ac name=t1",     // 0
    "nodes: p n",         // 1
    "ind_nodes: nx",      // 2
    "ind_branches: bx",   // 3
    "iparms: k=1",        // 4
    "sparms: s=abc",      // 5
    "rparms: r=1",        // 6
    "aux_var: i",         // 7
    "main_var: ctl",      // 8
    "no_functions 2",     // 9
    "f_p v(p) volt(nx)",  // 10
    "f_n cur(bx) i ctl",  // 11
    "C: compiled",        // 12
    "endebe_ac",          // 13
};

// Entries 10 and 11 are the two functions announced by entry 9, and the two nodes of entry 1 need
// at least that many. A case that changes one of these has to keep the others in step, unless the
// mismatch is what it tests.
std::string block(const std::map<int, std::string>& changes = {}) {
  return edited(base_block, changes);
}

// A block of the ground dummy with empty lists and no functions.
std::string minimal_block(const std::map<int, std::string>& changes = {}) {
  // The two function entries become empty text because no functions are announced. The name
  // matters: the ground dummy is exempt from the rule that a template has at least as many
  // functions as nodes, so its node list can grow without equations.
  std::map<int, std::string> m = {{0, "ebe_ac name=ground_dummy_1"},
                                  {1, "nodes:"},
                                  {2, "ind_nodes:"},
                                  {3, "ind_branches:"},
                                  {4, "iparms:"},
                                  {5, "sparms:"},
                                  {6, "rparms:"},
                                  {7, "aux_var:"},
                                  {8, "main_var:"},
                                  {9, "no_functions 0"},
                                  {10, ""},
                                  {11, ""}};
  // Assignment lets the changes of the caller replace the defaults above; insert would keep the
  // default of an index that is already there.
  for (const auto& c : changes) m[c.first] = c.second;
  return block(m);
}

// By default the source section is skipped and nothing is written, which is enough for the cases
// about the statements in front of it.
fatal_result construct(const std::string& library, truefalse write_code = F, int mode = 3) {
  return construct_library<ebac_class>(library, write_code, mode);
}

// Without the :: the call would see just this two-argument function and not compile.
std::string expect_report(const std::string& found, const std::string& keyword) {
  return ::expect_report(found, keyword, "ebe_ac");
}

// The common report for a dependency word that has none of the accepted forms. The word is quoted
// with its brackets, as it stands in the library.
std::string declaration_report(const std::string& word) {
  return "ebac_class: something wrong with function declarations.\n  string is " + word +
         "\n  Halting...\n";
}

// Both base blocks are loaded in one library, so the edits in the tests below start from text
// known to be accepted, also when blocks follow one another.
TEST(EbacFailures, ValidBlocksLoadSilently) {
  EXPECT_TRUE(loads_silently(construct(block() + minimal_block())));
}

TEST(EbacFailures, Table) {
  struct failure_case {
    const char* what;
    std::string library;
    std::string report;
  };
  // The function cases show how dependency words are looked up. v, volt and cur search the nodes,
  // independent nodes and independent branches separately, so volt(bx) halts although bx is a
  // declared branch. A word without brackets must be an auxiliary or main variable, so the node p
  // is refused there, and d_dt is not accepted at all. A name of 80 characters leaves no room for
  // the terminating null, so 79 is the longest.
  const failure_case cases[] = {
      {"block keyword", block({{0, "ebe name=t1"}}),
       keyword_report("ebe", "ebe_ac", "ebac_class: ebe_ac not found. Debug 1.")},
      {"name keyword", block({{0, "ebe_ac nam=t1"}}), expect_report("nam", "name")},
      {"nodes", block({{1, "node: p n"}}), expect_report("node:", "nodes:")},
      {"ind_nodes", block({{2, "ind_node: nx"}}), expect_report("ind_node:", "ind_nodes:")},
      {"ind_branches", block({{3, "ind_branch: bx"}}),
       expect_report("ind_branch:", "ind_branches:")},
      {"iparms", block({{4, "iparm: k=1"}}), expect_report("iparm:", "iparms:")},
      {"sparms", block({{5, "sparm: s=abc"}}), expect_report("sparm:", "sparms:")},
      {"rparms", block({{6, "rparm: r=1"}}), expect_report("rparm:", "rparms:")},
      {"aux_var", block({{7, "aux_vars: i"}}), expect_report("aux_vars:", "aux_var:")},
      {"main_var", block({{8, "main_vars: ctl"}}), expect_report("main_vars:", "main_var:")},
      {"no_functions", block({{9, "n_functions 2"}}), expect_report("n_functions", "no_functions")},
      {"source line", block({{12, "D: compiled"}}),
       "check_word_2:\n   word_out is: D:\n   given words are: C:,fortran:\n"
       "   message from calling routine:\n   expect fortran:/C: here, check ebe_ac library\n"
       "   Halting...\n"},
      {"compiled", block({{12, "C: compile"}}),
       "find_word_4: word not found.\n   message from calling routine:\n"
       "   ebac_class: compiled not found\n   Halting...\n"},
      {"odd iparms", block({{4, "iparms: k"}}),
       "ebac_class: k_rem is not zero (iprm). Halting...\n"},
      {"odd sparms", block({{5, "sparms: s"}}),
       "ebac_class: k_rem is not zero (sprm). Halting...\n"},
      {"odd rparms", block({{6, "rparms: r=1 q"}}),
       "ebac_class: k_rem is not zero (rprm). Halting...\n"},
      {"string value of 51 characters", block({{5, "sparms: s=" + std::string(51, 's')}}),
       "ebac_class: nchr_s2=51 is too large. Halting...\n  sparm string is too long.\n" +
           library_place(6, ".tvlaux/ebac.aux", "ebe_ac t1, keyword s")},
      {"fewer functions than nodes", block({{9, "no_functions 1"}}),
       "ebac_class: n_func < n_nodes. Halting...\n"},
      {"function word", block({{11, "g_n v(n)"}}),
       "ebac_class: expected f_ (1). Halting...\n  s2 = g_n\n"},
      {"too many functions", block({{9, "no_functions 1001"}}),
       "ebac_class: n_ttlf > M_EBACTTLF. Halting...\n"},
      {"unknown node", block({{10, "f_p v(q)"}}),
       lookup_report("q", "ebe (ac) functions: check v(xx)")},
      {"unknown independent node", block({{10, "f_p volt(bx)"}}),
       lookup_report("bx", "ebe (ac) functions: check volt(xx)")},
      {"unknown independent branch", block({{11, "f_n cur(nx)"}}),
       lookup_report("nx", "ebe (ac) functions: check cur(xx)")},
      {"d_dt word", block({{11, "f_n d_dt(i)"}}), declaration_report("d_dt(i)")},
      {"other bracket word", block({{11, "f_n i(p)"}}), declaration_report("i(p)")},
      {"unknown plain name", block({{11, "f_n p"}}), declaration_report("p")},
      {"next block inside a skipped section", block({{12, "C:"}, {13, "ebe_ac name=t2"}}),
       "ebac_class: ebe_ac of next ebe_ac before endebe_ac of current ebe_ac? Halting...\n"},
      {"no endebe_ac while skipping", block({{12, "C:"}, {13, "x = 1"}}),
       "ebac_class: endebe_ac not found. Halting...\n"},
      {"name of 80 characters", block({{0, "ebe_ac name=" + std::string(80, 'a')}}),
       "strcpy_chk: M is too small. l=80, M=80\n  a_src=" + std::string(80, 'a') +
           "\n  Halting...\n  a template name holds at most 79 characters\n" +
           library_place(1, ".tvlaux/ebac.aux",
                         "ebe_ac " + std::string(80, 'a') + ", keyword name")},
  };
  for (const failure_case& c : cases)
    EXPECT_TRUE(halts_with(construct(c.library), c.report)) << c.what;
}

TEST(EbacFailures, SourceSectionWithTheWriteFlag) {
  // The blanks before endC are deliberate: the end marker is recognised as a word, not by its
  // column. Declarations and body may both be empty.
  const std::string ok = "variables:\nsource:\n  endC\nendebe_ac";
  EXPECT_EQ(construct(block({{12, "fortran:"}, {13, ok}}), T, 1).exit_status, 0);
  // A missing variables: or endebe_ac is reported as a wrong keyword at the statement found in its
  // place. A missing source: or end marker is noticed when the file ends. The last case closes a
  // C: section with endfortran and gets as far as the check for endebe_ac, so the two words need
  // not match.
  struct {
    const char* what;
    std::string section;
    std::string report;
  } cases[] = {
      {"no variables statement", "source:\nendC\nendebe_ac",
       expect_report("source:", "variables:")},
      {"no source marker", "variables:\nx = 1;\n", "ebac_class: (source:) not found. Halting...\n"},
      {"no body end", "variables:\nsource:\nx = 1;\n",
       "ebac_class: endfortran/endC not found. Halting...\n"},
      {"no endebe_ac after the body", "variables:\nsource:\nendfortran\nebe_ac name=t2",
       expect_report("ebe_ac", "endebe_ac")},
  };
  for (const auto& c : cases)
    EXPECT_TRUE(halts_with(construct(block({{12, "C:"}, {13, c.section}}), T, 2), c.report))
        << c.what;
}

// The 99 accepted blocks all carry the name ground_dummy_1, so a repeated template name is not
// refused. The next one halts on its first line, and both parts of the report give 100 against 99.
TEST(EbacCapacity, TemplateCount) {
  std::string lib;
  for (int t = 0; t < 99; t++) lib += minimal_block();
  fatal_result r = construct(lib);
  EXPECT_EQ(r.exit_status, 0) << r.output;
  EXPECT_TRUE(halts_with(
      construct(lib + minimal_block()),
      capacity_report(100, 99, "ebac_class: n is too large! Debug 2.") +
          library_place(lines_in(lib) + 1, ".tvlaux/ebac.aux",
                        capacity_what("ebe_ac ground_dummy_1", "ebe_ac", 100, "templates", 99))));
}

// The flag in a row tells name=value pairs from plain names, the number after it is the limit, and
// the last text is the total named in the report.
TEST(EbacCapacity, ListTotals) {
  // A list line with one entry more than its total admits, in one template
  // (the ground dummy needs no node equations).
  expect_list_limits(
      {{1, "nodes:", "n", false, 200, "n_ttlnd"},
       {2, "ind_nodes:", "x", false, 20, "n_ttlin"},
       {3, "ind_branches:", "b", false, 20, "n_ttlib"},
       {4, "iparms:", "k", true, 500, "n_ttliprm"},
       {6, "rparms:", "r", true, 1000, "n_ttlrprm"},
       {7, "aux_var:", "a", false, 100, "n_ttlaux"},
       {8, "main_var:", "c", false, 50, "n_ttlvr"}},
      "ebac_class",
      [](int line, const std::string& list) {
        // The row number is the index of the statement to replace. Starting from the minimal block
        // leaves the other lists empty, so the list under test is the one that passes its limit.
        return construct(minimal_block({{line, list}}));
      },
      "ebe_ac ground_dummy_1");
}

TEST(EbacCapacity, CharacterStores) {
  // 10 independent-node names of 40 characters and one more in the next
  // template pass the old 400-character store: every name reads back in its
  // template's row.
  std::vector<std::string> long_names;
  std::string names;
  // Each name has 38 + 2 = 40 characters, and the suffixes 10 to 19 make it unique, so the ten
  // fill 400 characters and a shifted read would be seen.
  for (int i = 0; i < 10; i++) {
    long_names.push_back(std::string(38, 'x') + std::to_string(10 + i));
    names += " " + long_names.back();
  }
  const std::unique_ptr<ebac_class> in = load_checked<ebac_class>(
      minimal_block({{2, "ind_nodes:" + names}}) + minimal_block({{2, "ind_nodes: y"}}));
  // A plain test for null, not ASSERT_TRUE, so that the second half of the test still runs when
  // this library could not be loaded.
  if (in != nullptr) {
    EXPECT_EQ(in->n_ttlinchr, 401);
    EXPECT_EQ(word_row(in->in_names, in->in_names_start, in->in_names_offs, 0, in->n_in[0]),
              long_names);
    EXPECT_EQ(word_row(in->in_names, in->in_names_start, in->in_names_offs, 1, in->n_in[1]),
              std::vector<std::string>{"y"});
  }

  // 29 template names of 70 characters (a parameter record holds 79) and
  // one more pass the old 2000-character name store: the names grow, and
  // each template's parameter record carries its name.
  std::string lib, template_names;
  // The names take 29 * 70 = 2030 characters, so the old size is passed within the loop, and the
  // ground dummy is added to a store that has already grown.
  for (int t = 0; t < 29; t++) {
    const std::string name = std::string(67, 't') + std::to_string(100 + t);
    lib += minimal_block({{0, "ebe_ac name=" + name}});
    template_names += name;
  }
  const std::unique_ptr<ebac_class> e = load_checked<ebac_class>(lib + minimal_block());
  ASSERT_TRUE(e != nullptr);
  EXPECT_EQ(std::string(e->ebe_names, e->n_ebe_names_chr), template_names + "ground_dummy_1");
  // Suffixes count from 100, so the record at index 28 ends in 128. The last record belongs to the
  // ground dummy, which shows that records and names stay in step after the store has grown.
  EXPECT_EQ(std::string(e->hebes_ac[28].name), std::string(67, 't') + "128");
  EXPECT_EQ(std::string(e->hebes_ac[29].name), "ground_dummy_1");
}

// The same word is repeated 5001 times, so repeated dependencies are counted one by one and not
// merged. With one node and one function the other limits are kept, and the halt comes from the
// variable total.
TEST(EbacCapacity, FunctionVariableTotal) {
  // One general equation with 5001 dependency words, on continuation lines.
  const std::string deps = "\n+" + continued("v(p)", 5001, 500);
  EXPECT_TRUE(halts_with(
      construct(minimal_block({{1, "nodes: p"}, {9, "no_functions 1"}, {10, "f_x" + deps}})),
      "ebac_class: n_ttlfvar is too large. Halting...\n"));
}

}  // namespace

}  // namespace ebac_test_file
