// The sums of a run folder's template libraries: they match only while the
// sum file is the one written for the seven libraries as they are, and a
// run passes blocks over only then.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "fnv_hash.h"
#include "run_folder.h"
#include "template_needs.h"
#include "template_sums.h"

namespace template_sums_test_file {

namespace {

const std::vector<std::string> libraries = {"ebes.aux", "gbes.aux", "ebac.aux", "gbac.aux",
                                            "dbes.aux", "xbes.aux", "xbac.aux"};

// A run folder with seven small libraries, an empty one among them, and
// their sum file; element libraries that name the template "used".
void prepared(const run_folder& rf) {
  for (const std::string& f : libraries) rf.write(".tvlaux/" + f, "# " + f + "\nline two\n");
  rf.write(".tvlaux/dbes.aux", "");
  for (const char* f : {"eels.aux", "gels.aux", "dels.aux", "xels.aux", "gmes.aux"})
    rf.write(std::string(".tvlaux/") + f, "ebe type=used\n");
  rf.write(".tvlaux/templates.sum", template_sums_text(".tvlaux", libraries));
}

TEST(TemplateSums, OneLinePerLibraryWithSizeAndHash) {
  run_folder rf;
  prepared(rf);
  const std::string ebes = "# ebes.aux\nline two\n";
  const std::string text = rf.read(".tvlaux/templates.sum");
  EXPECT_EQ(text.substr(0, text.find('\n') + 1),
            "ebes.aux " + std::to_string(ebes.size()) + " " + hex_64(fnv1a_64(ebes)) + "\n");
  EXPECT_NE(text.find("\ndbes.aux 0 cbf29ce484222325\n"), std::string::npos) << text;
  EXPECT_TRUE(template_sums_match(".tvlaux"));
  EXPECT_FALSE(template_needs::of_run_folder().all());
  EXPECT_TRUE(template_needs::of_run_folder().wants("used"));
  EXPECT_FALSE(template_needs::of_run_folder().wants("other"));
}

// Each change after the sums were written: the sums no longer match and a
// run reads every template in full.
TEST(TemplateSums, AnyChangeReadsEveryTemplateInFull) {
  namespace fs = std::filesystem;
  struct change_case {
    const char* what;
    std::function<void(const run_folder&)> change;
  };
  const std::string sums = ".tvlaux/templates.sum";
  const change_case cases[] = {
      {"sum file removed", [&](const run_folder& rf) { fs::remove(rf.path() + "/" + sums); }},
      {"sum file empty", [&](const run_folder& rf) { rf.write(sums, ""); }},
      {"a hash digit changed",
       [&](const run_folder& rf) {
         std::string t = rf.read(sums);
         const size_t d = t.find('\n') - 1;
         t[d] = t[d] == '0' ? '1' : '0';
         rf.write(sums, t);
       }},
      {"a line dropped",
       [&](const run_folder& rf) {
         const std::string t = rf.read(sums);
         rf.write(sums, t.substr(t.find('\n') + 1));
       }},
      {"a line added", [&](const run_folder& rf) { rf.write(sums, rf.read(sums) + "\n"); }},
      {"the last newline lost",
       [&](const run_folder& rf) {
         const std::string t = rf.read(sums);
         rf.write(sums, t.substr(0, t.size() - 1));
       }},
      {"garbage", [&](const run_folder& rf) { rf.write(sums, std::string(100, '\xff')); }},
      {"too long", [&](const run_folder& rf) { rf.write(sums, std::string(5000, 'x')); }},
      {"a folder in its place",
       [&](const run_folder& rf) {
         fs::remove(rf.path() + "/" + sums);
         fs::create_directory(rf.path() + "/" + sums);
       }},
      {"a FIFO in its place",
       [&](const run_folder& rf) {
         fs::remove(rf.path() + "/" + sums);
         ASSERT_EQ(mkfifo((rf.path() + "/" + sums).c_str(), 0600), 0);
       }},
      {"a library edited, same size",
       [](const run_folder& rf) { rf.write(".tvlaux/gbes.aux", "# gbes.aux\nline TWO\n"); }},
      {"a library grown",
       [](const run_folder& rf) {
         rf.write(".tvlaux/xbac.aux", rf.read(".tvlaux/xbac.aux") + "x");
       }},
      {"a library written into the empty one",
       [](const run_folder& rf) { rf.write(".tvlaux/dbes.aux", "dbe name=new\n"); }},
      {"a library removed",
       [](const run_folder& rf) { fs::remove(rf.path() + "/.tvlaux/ebac.aux"); }},
  };
  for (const change_case& c : cases) {
    run_folder rf;
    prepared(rf);
    c.change(rf);
    EXPECT_FALSE(template_sums_match(".tvlaux")) << c.what;
    EXPECT_TRUE(template_needs::of_run_folder().all()) << c.what;
  }
}

}  // namespace

}  // namespace template_sums_test_file
