// gmes.dat: the mixed circuit-element library as loaded, over an empty
// library and the gme fixture of the library tests.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "../statements/stmt_test_util.h"
#include "dumps.h"
#include "dumps_test_util.h"
#include "gmes_class.h"

namespace gmes_dump_test_file {

namespace {

using namespace dumps_test;

// Ends every item with a newline, the last one too, so the result can be compared with the text of
// a file as it stands. lines({"a", "b"}) gives "a\nb\n", and an empty list gives an empty string.
std::string lines(std::initializer_list<const char*> l) {
  std::string s;
  for (const char* x : l) s += std::string(x) + "\n";
  return s;
}

// The libraries of the run folder with the gme library read over them.
std::string gmes_dump(const run_folder& rf, const std::string& gmes) {
  const std::string t = "tests/templates/fixtures/", c = "tests/celib/fixtures/";
  // The three x libraries are empty files, since the gme library built below takes members from
  // dels, eels and gels only.
  for (const char* k : {"xbes", "xbac", "xels"}) rf.write(std::string(".tvlaux/") + k + ".aux", "");
  // These writes have to come before e and g are built: the library holders are given no file
  // names or text, so what they load must already lie under .tvlaux.
  rf.write(".tvlaux/ebes.aux", source_file(t + "ebes_basic.aux"));
  rf.write(".tvlaux/ebac.aux", source_file(t + "ebac_basic.aux"));
  rf.write(".tvlaux/gbes.aux", source_file(c + "gels_gbes.aux"));
  rf.write(".tvlaux/gbac.aux", source_file(c + "gels_gbac.aux"));
  rf.write(".tvlaux/dbes.aux", source_file(c + "dels_dbes.aux"));
  // The element entries that the members of the gme fixture refer to, such as res2, inv and amp.
  // The expected dump prints their indices, so reordering entries in these three files changes
  // i_eels, i_dels and i_gels there.
  rf.write(".tvlaux/eels.aux", source_file(c + "gmes_eels.aux"));
  rf.write(".tvlaux/gels.aux", source_file(c + "gmes_gels.aux"));
  rf.write(".tvlaux/dels.aux", source_file(c + "gmes_dels.aux"));
  // The only input that differs between the tests; an empty string gives a library with no
  // entries.
  rf.write(".tvlaux/gmes.aux", gmes);
  // Declared before the libraries, so it is destroyed after them and is still alive while
  // write_gmes runs.
  quiet q;
  stmt_test::elibs e;
  stmt_test::gdx_libs g;
  // m gets plain pointers, and e and g keep the libraries. Both are declared before m, so they are
  // destroyed after it. The argument order is dels, eels, gels, which is not the n_ece, n_dce,
  // n_gce order of the dump.
  gmes_class m(g.dels.get(), e.eels.get(), g.gels.get());
  // The three element libraries go in again beside m, in the same order as for the constructor.
  // The member records show an index into one of them together with the name of that entry, as in
  // i_eels = 0 and res2.
  write_gmes(&m, g.dels.get(), e.eels.get(), g.gels.get(), "gmes.dat");
  // The relative name leads into the caller's run folder. The text is returned as a string, so the
  // caller can go on using it whatever happens to the file.
  return file_text("gmes.dat");
}

// The full dump of a library without entries: 42 counters in seven groups, each group closed by an
// empty item that becomes a blank line. The padding before the equals signs differs from group to
// group and is part of the compared text, so a new counter with a longer name can change the lines
// around it.
const char* const kHeader[] = {"gmes->n = 0",
                               "",
                               "gmes->n_ttliprm = 0",
                               "gmes->n_ttlsprm = 0",
                               "gmes->n_ttlrprm = 0",
                               "gmes->n_ttlsva  = 0",
                               "gmes->n_ttliga  = 0",
                               "gmes->n_ttlsvd  = 0",
                               "gmes->n_ttligd  = 0",
                               "gmes->n_ttlova  = 0",
                               "gmes->n_ttlovd  = 0",
                               "",
                               "gmes->n_ttlmnda = 0",
                               "gmes->n_ttlmndd = 0",
                               "gmes->n_ttlmvr  = 0",
                               "",
                               "gmes->n_ttlnda_one = 0",
                               "gmes->n_ttlndd_one = 0",
                               "gmes->n_ttlvr_one  = 0",
                               "",
                               "gmes->n_ece_ttl     = 0",
                               "gmes->n_ece_ttlnd   = 0",
                               "gmes->n_ece_ttlsv   = 0",
                               "gmes->n_ece_ttlig   = 0",
                               "gmes->n_ece_ttlin   = 0",
                               "gmes->n_ece_ttlib   = 0",
                               "gmes->n_ece_ttldgtl = 0",
                               "gmes->n_ece_ttlvr   = 0",
                               "gmes->n_ece_ttliprm = 0",
                               "gmes->n_ece_ttlsprm = 0",
                               "gmes->n_ece_ttlrprm = 0",
                               "",
                               "gmes->n_dce_ttl     = 0",
                               "gmes->n_dce_ttlnd   = 0",
                               "gmes->n_dce_ttlanlg = 0",
                               "gmes->n_dce_ttliprm = 0",
                               "gmes->n_dce_ttlsprm = 0",
                               "gmes->n_dce_ttlrprm = 0",
                               "gmes->n_dce_ttlsv   = 0",
                               "gmes->n_dce_ttlig   = 0",
                               "",
                               "gmes->n_gce_ttl     = 0",
                               "gmes->n_gce_ttlvr   = 0",
                               "gmes->n_gce_ttlsv   = 0",
                               "gmes->n_gce_ttlig   = 0",
                               "gmes->n_gce_ttliprm = 0",
                               "gmes->n_gce_ttlsprm = 0",
                               "gmes->n_gce_ttlrprm = 0",
                               ""};

// Compares the whole file, so a stray record or heading after the counters fails here. The tests
// with entries look only at the records and leave the totals above them unchecked.
TEST(GmesDump, EmptyLibraryGivesTheHeaderOnly) {
  run_folder rf;
  std::string want;
  // Adds a newline to each item as lines() does, which takes an initializer list and so cannot be
  // given the array. The empty last item makes the text end in a blank line.
  for (const char* h : kHeader) want += std::string(h) + "\n";
  EXPECT_EQ(gmes_dump(rf, ""), want);
}

// Two entries without members: start-up values 0.5 and 2, and no analog
// node at all (no heading, both counts 0), only an auxiliary digital node.
const char* const kBare =
    "gme x sv2\nmainnodes_anlg:\nauxnodes_anlg:\nstparms_anlg: s1 0.5 s2 2\nigparms_anlg:\n"
    "main_var:\naux_var:\niparms:\nsparms:\nrparms:\nrparms_derived:\nmainnodes_dgtl:\n"
    "auxnodes_dgtl: q1\nstparms_dgtl:\nigparms_dgtl:\noutvar_anlg:\noutvar_dgtl:\noutvar_ac:\n"
    "endgme\n";

// Shows which headings depend on content. The variables have neither main nor auxiliary names, so
// their heading is left out like the analog one, while q1 alone brings out the digital heading. q1
// counts in ttlndd but not in nndd, and its name is not printed.
TEST(GmesDump, EntryWithoutMembers) {
  run_folder rf;
  const std::string text = gmes_dump(rf, kBare);
  // Cuts the text from the newline before the record to the end of the file, which skips the
  // totals and also proves that nothing follows n_gce. The expected text starts with "\n" because
  // the cut keeps that newline. If the record were missing, find would return npos and substr
  // would throw std::out_of_range, so the test would fail by an exception and not by a text
  // difference.
  EXPECT_EQ(text.substr(text.find("\ni_gmes = 0")),
            "\n" + lines({"i_gmes = 0, name = sv2", "sva:", " j = 0, name = s1, value = 0.5",
                          " j = 1, name = s2, value = 2", "nnda = 0", "ttlnda = 0",
                          "digital nodes:", "nndd = 0", "ttlndd = 1", "nvr = 0", "ttlvr = 0",
                          "n_ece = 0", "n_dce = 0", "n_gce = 0"}));
}

// The fixture's first entry has every section, every outvar kind and
// members of the three kinds with fixed and mapped parameters; its third
// has auxiliary names only.
TEST(GmesDump, EntriesWithTheirMembers) {
  // Reads the same fixture file as the gmem dump test, so a change to its entries or their order
  // affects the expected text of both.
  run_folder rf;
  const std::string text = gmes_dump(rf, source_file("tests/celib/fixtures/gmes_basic.aux"));
  // Main names come first in the numbering and auxiliary ones follow: a and b are nodes 0 and 1,
  // so node 2 of res2 is the auxiliary node that makes ttlnda 3. In member parameters, flag = -1
  // means a fixed value, printed after it, while 0 or more is the index of the entry's own
  // parameter: gain with flag = 1 takes real parameter 1, the one named 10. Mapped integer and
  // string parameters have no comma before flag, but real ones do. Member sections without content
  // are left out, as adc shows with its missing iparms.
  const std::string cell = lines({"i_gmes = 0, name = cell",
                                  "iparms:",
                                  " j = 0, name = gi, value = 5",
                                  "sparms:",
                                  " j = 0, name = gs, value = hello",
                                  "rparms:",
                                  " j = 0, name = gr, value = 3.5",
                                  " j = 1, name = 10, value = 1",
                                  "sva:",
                                  " j = 0, name = sa, value = 0.1",
                                  "iga:",
                                  " j = 0, name = ga, value = 0.2",
                                  "svd:",
                                  " j = 0, name = sd, value = 1",
                                  "igd:",
                                  " j = 0, name = gd, value = 0",
                                  "analog nodes:",
                                  "nnda = 2",
                                  "ttlnda = 3",
                                  " j = 0, name = a",
                                  " j = 1, name = b",
                                  "digital nodes:",
                                  "nndd = 1",
                                  "ttlndd = 2",
                                  " j = 0, name = d1",
                                  "general variables:",
                                  "nvr = 1",
                                  "ttlvr = 2",
                                  " j = 0, name = u",
                                  "outvars (analog):",
                                  " j = 0, outvar name = vm, ov1 = 2, ov2 = -1, flag = 1",
                                  " j = 1, outvar name = vu, ov1 = 1, ov2 = -1, flag = 6",
                                  " j = 2, outvar name = vcr, ov1 = 0, ov2 = 1, flag = 41",
                                  " j = 3, outvar name = kamp, ov1 = 0, ov2 = 1, flag = 43",
                                  "outvars (digital):",
                                  " j = 0, outvar name = dq, ov1 = 1, ov2 = -1, flag = 14",
                                  " j = 1, outvar name = st, ov1 = 0, ov2 = 0, flag = 42",
                                  "outvars (AC):",
                                  " j = 0, outvar name = vacm, ov1 = 0, ov2 = -1, flag = 31",
                                  " j = 1, outvar name = racv, ov1 = 0, ov2 = 0, flag = 61",
                                  " j = 2, outvar name = yac, ov1 = 0, ov2 = 0, flag = 62",
                                  "n_ece = 2",
                                  "i_gmesece = 0, i_eels = 0",
                                  "  eels name = res2",
                                  "ece iparms:",
                                  " j = 0, iprm name = ni, flag = -1, iprm = 9",
                                  "ece sparms:",
                                  " j = 0, sprm name = tag flag = 0",
                                  "ece rparms:",
                                  " j = 0, rprm name = cval, flag = -1, rprm = 1e-06",
                                  "ece startup parms:",
                                  " j = 0, sv name = s1, flag = 0",
                                  "ece initial guess parms:",
                                  " j = 0, ig name = g1, flag = -1, ig = 0.75",
                                  "ece nodes:",
                                  " j = 0, name = a, node = 0",
                                  " j = 1, name = b, node = 2",
                                  "i_gmesece = 1, i_eels = 1",
                                  "  eels name = src3",
                                  "ece iparms:",
                                  " j = 0, iprm name = m1 flag = 0",
                                  "ece rparms:",
                                  " j = 0, rprm name = r1, flag = 0",
                                  "ece nodes:",
                                  " j = 0, name = p, node = 0",
                                  " j = 1, name = n, node = 1",
                                  " j = 2, name = k, node = 2",
                                  "ece general variables:",
                                  " j = 0, name = cv, var = 0",
                                  "ece digital nodes:",
                                  " j = 0, name = dd, dgtl = 0",
                                  "ece independent nodes:",
                                  " j = 0, name = jn, node = 2",
                                  "ece independent branches:",
                                  " j = 0, name = jb, branch = 0",
                                  "n_dce = 2",
                                  "i_gmesdce = 0, i_dels = 0",
                                  "  dels name = inv",
                                  "dce iparms:",
                                  " j = 0, iprm name = ni flag = 0",
                                  "dce sparms:",
                                  " j = 0, sprm name = lbl flag = 0",
                                  "dce rparms:",
                                  " j = 0, rprm name = td, flag = -1, rprm = 2e-09",
                                  "dce startup parms:",
                                  " j = 0, sv name = s0, flag = 0",
                                  "dce initial guess parms:",
                                  " j = 0, ig name = g0, flag = 0",
                                  "dce digital nodes:",
                                  " j = 0, name = a, node = 0",
                                  " j = 1, name = y, node = 1",
                                  "i_gmesdce = 1, i_dels = 1",
                                  "  dels name = adc",
                                  "dce rparms:",
                                  " j = 0, rprm name = vm, flag = -1, rprm = 6",
                                  "dce digital nodes:",
                                  " j = 0, name = ck, node = 0",
                                  " j = 1, name = o, node = 1",
                                  "dce analog nodes:",
                                  " j = 0, name = ain, anlg = 2",
                                  " j = 1, name = aref, anlg = 0",
                                  "n_gce = 1",
                                  "i_gmesgce = 0, i_gels = 0",
                                  "  gels name = amp",
                                  "gce iparms:",
                                  " j = 0, iprm name = n1, flag = -1, iprm = 77",
                                  "gce sparms:",
                                  " j = 0, sprm name = lab, flag = -1, sprm = xyz",
                                  "gce rparms:",
                                  " j = 0, rprm name = gain, flag = 1",
                                  " j = 1, rprm name = off, flag = -1, rprm = 2.5",
                                  "gce startup parms:",
                                  " j = 0, sv name = sg, flag = 0",
                                  "gce initial guess parms:",
                                  " j = 0, ig name = ig, flag = -1, ig = 0.125",
                                  "gce general variables:",
                                  " j = 0, name = in, var = 0",
                                  " j = 1, name = out, var = 1"});
  // The record lies between totals and other entries, so it is searched for with both ends pinned.
  // The two newlines in front require a blank line above it. As cell already ends in a newline,
  // the one after it requires a blank line before entry 1, so an extra line at the end of the
  // record fails too. The whole dump is printed on failure.
  EXPECT_NE(text.find("\n\n" + cell + "\ni_gmes = 1, name = top\n"), std::string::npos) << text;
  // With auxiliary names only, all three headings appear although no name is listed under them:
  // the main counts are 0 and the totals 2, 1 and 1. Parameter and outvar sections without content
  // leave no heading behind.
  const std::string empty =
      lines({"i_gmes = 2, name = empty", "analog nodes:", "nnda = 0", "ttlnda = 2",
             "digital nodes:", "nndd = 0", "ttlndd = 1", "general variables:", "nvr = 0",
             "ttlvr = 1", "n_ece = 0", "n_dce = 0", "n_gce = 0"});
  // The search ends at the start of entry 3, so the fixture must keep a fourth entry after this
  // one; its name is not checked.
  EXPECT_NE(text.find("\n\n" + empty + "\ni_gmes = 3"), std::string::npos) << text;
}

}  // namespace

}  // namespace gmes_dump_test_file
