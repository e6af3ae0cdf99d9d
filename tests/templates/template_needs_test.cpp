// Reading only the templates a run needs: the words of the element
// libraries choose them; a template read in full is as a whole read gives
// it; the others keep their number, name and header options with empty
// lists and functions; and the block structure of a passed-over block is
// still checked.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ebes1_class.h"
#include "gbes_class.h"
#include "library_reader.h"
#include "library_skim.h"
#include "line_readers.h"
#include "run_folder.h"
#include "template_needs.h"
#include "template_test_util.h"

namespace template_needs_test_file {

namespace {

template <class L>
std::unique_ptr<L> load_needed(const template_needs& needs) {
  constants_class c;
  c.program_mode = 3;
  return std::unique_ptr<L>(new L(F, &c, nullptr, &needs));
}

TEST(TemplateNeeds, WordsOfTheFilesNameTheTemplates) {
  run_folder rf;
  rf.write("a.aux", "ebe type=vsrc_test name=V1\n+r_glued other\n\tx=y\n");
  rf.write("b.aux", "");
  const template_needs n = template_needs::named_in({"a.aux", "b.aux"});
  EXPECT_FALSE(n.all());
  for (const char* w : {"vsrc_test", "type", "V1", "r_glued", "+r_glued", "other", "x", "y"})
    EXPECT_TRUE(n.wants(w)) << w;
  for (const char* w : {"c_test", "vsrc", "type=vsrc_test", ""}) EXPECT_FALSE(n.wants(w)) << w;

  // A file that cannot be read leaves every template in full.
  EXPECT_TRUE(template_needs::named_in({"a.aux", "missing.aux"}).all());
  EXPECT_TRUE(template_needs().wants("anything"));
}

TEST(TemplateNeeds, OnlyTheNamedTemplatesAreReadInFull) {
  run_folder rf;
  rf.write(".tvlaux/ebes.aux", fixture("ebes_basic.aux"));
  rf.write("eels.aux", "ebe type=vsrc_test name=V1 p=a n=b\n");
  const std::unique_ptr<ebes_class> whole = load<ebes_class>();
  const std::unique_ptr<ebes_class> part =
      load_needed<ebes_class>(template_needs::named_in({"eels.aux"}));

  // Every template keeps its place, name and header options.
  ASSERT_EQ(part->n, whole->n);
  EXPECT_EQ(std::string(part->ebe_names, part->n_ebe_names_chr),
            std::string(whole->ebe_names, whole->n_ebe_names_chr));
  for (int t = 0; t < whole->n; t++) {
    EXPECT_EQ(part->save_history[t], whole->save_history[t]) << t;
    EXPECT_EQ(part->gmin_step[t], whole->gmin_step[t]) << t;
    EXPECT_EQ(part->allow_ssw[t], whole->allow_ssw[t]) << t;
    EXPECT_EQ(part->ground_dummy[t], whole->ground_dummy[t]) << t;
  }

  // The named template as read whole.
  const int v = 1;
  EXPECT_EQ(part->jac_constant[v], whole->jac_constant[v]);
  const std::vector<std::pair<const int*, const int*>> counts = {
      {part->n_nd, whole->n_nd},     {part->n_in, whole->n_in},     {part->n_ib, whole->n_ib},
      {part->n_iprm, whole->n_iprm}, {part->n_sprm, whole->n_sprm}, {part->n_rprm, whole->n_rprm},
      {part->n_aux, whole->n_aux},   {part->n_auxs, whole->n_auxs}, {part->n_func, whole->n_func},
      {part->n_vr, whole->n_vr},     {part->n_xvr, whole->n_xvr},   {part->n_sv, whole->n_sv},
      {part->n_ig, whole->n_ig},     {part->n_dgtl, whole->n_dgtl}, {part->n_locv, whole->n_locv},
  };
  for (const auto& c : counts) EXPECT_EQ(c.first[v], c.second[v]);
  EXPECT_EQ(word_row(part->rprm_names, part->rprm_names_start, part->rprm_names_offs, v, 2),
            word_row(whole->rprm_names, whole->rprm_names_start, whole->rprm_names_offs, v, 2));
  for (int j = 0; j < whole->n_rprm[v]; j++)
    EXPECT_EQ(part->rprm_val[part->rprm_val_start[v] + j],
              whole->rprm_val[whole->rprm_val_start[v] + j]);
  for (int k = 0; k < whole->n_func[v]; k++) {
    EXPECT_EQ(records(*part, v, k), records(*whole, v, k)) << k;
    EXPECT_EQ(std::string(part->func_name[v][k]), std::string(whole->func_name[v][k])) << k;
  }
  EXPECT_EQ(part->n_ttlmap_dfdv[v], whole->n_ttlmap_dfdv[v]);
  EXPECT_EQ(part->n_ttlmap_dfdaux[v], whole->n_ttlmap_dfdaux[v]);

  // The others: empty lists and no functions, with derivative and
  // parameter records that exist like every other template's.
  for (int t : {0, 2}) {
    EXPECT_EQ(part->n_nd[t], 0) << t;
    EXPECT_EQ(part->n_rprm[t], 0) << t;
    EXPECT_EQ(part->n_func[t], 0) << t;
    EXPECT_EQ(part->hebes[t].nrprm, 0) << t;
  }
  const std::vector<ebes1_class> derivatives = derivative_records<ebes1_class>(part.get());
  EXPECT_EQ(derivatives.size(), static_cast<size_t>(part->n));
}

TEST(TemplateNeeds, PassedOverBlocksKeepTheirStructureChecks) {
  const std::string used =
      "gbe name=used\nJacobian: constant\nmain_vars: y\niparms:\nsparms:\n"
      "rparms:\naux_vars:\nxvar:\nstparms:\nigparms:\nno_functions=1\n"
      "f_y y\nC: compiled\nendgbe\n";
  auto construct = [](const std::string& text) {
    run_folder rf;
    rf.write(".tvlaux/gbes.aux", text);
    rf.write("gels.aux", "gbe type=used\n");
    return run_fatal([] { load_needed<gbes_class>(template_needs::named_in({"gels.aux"})); });
  };
  // The body of a template no element names is not read: a list line it
  // breaks goes unnoticed.
  EXPECT_TRUE(loads_silently(
      construct("gbe name=other\nJacobian: sometimes\nnot a list\nendgbe\n" + used)));
  // Its end and the next head are still looked for.
  EXPECT_TRUE(halts_with(construct("gbe name=other\nJacobian: constant\n" + used),
                         "gbes_class: gbe of next gbe before endgbe of current gbe? Halting...\n"));
  EXPECT_TRUE(halts_with(construct(used + "gbe name=other\nJacobian: constant\n"),
                         "gbes_class: end_dc not found. Halting...\n"));
  // A library is a regular file: a line of any length is passed over as
  // the statement reader would read it, whole.
  EXPECT_TRUE(loads_silently(
      construct(used + "gbe name=other\n" + std::string(6000, ' ') + "x\nendgbe\n")));
}

// A library is a regular file and ends: its blocks are counted to its end,
// past the 50,000 lines and statements the count was once held to, by the
// quick count and by the statement reader alike; the count is the number of
// blocks the file was written with.
TEST(TemplateNeeds, BlocksAreCountedToTheLibrarysEnd) {
  run_folder rf;
  const library_names names = {"xbes_class", "xbe", "lib.aux"};
  for (const int n : {100, 24999, 30000, 60000}) {
    std::string text;
    for (int i = 0; i < n; i++) text += "xbe b" + std::to_string(i) + "\n  x: 1\nendxbe\n";
    rf.write("lib.aux", text);
    EXPECT_EQ(count_template_blocks(names, "xbe", nullptr), n) << n;
    EXPECT_EQ(count_library_blocks(names, next_line, "xbe", nullptr), n) << n;
  }
}

}  // namespace

}  // namespace template_needs_test_file
