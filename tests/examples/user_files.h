// The user's files before and after a preparation or a run: a snapshot of
// every file, link and folder below a folder, and the check that none of
// an earlier snapshot was removed or changed.
#ifndef TEST_EXAMPLES_USER_FILES_H
#define TEST_EXAMPLES_USER_FILES_H

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "examples_util.h"

namespace examples_test {

// Every file, link and folder below dir: its bytes, its link target, or
// "folder", by its path relative to dir.
typedef std::map<std::string, std::string> tree;

inline tree snapshot(const std::string& dir) {
  namespace fs = std::filesystem;
  tree t;
  for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator();
       ++it) {
    const std::string rel = fs::relative(it->path(), dir).string();
    if (it->is_symlink())
      t[rel] = "link to " + fs::read_symlink(it->path()).string();
    else if (it->is_directory())
      t[rel] = "folder";
    else
      t[rel] = read_text(it->path().string());
  }
  return t;
}

// The entries of before that after lacks or holds otherwise.
inline void expect_kept(const tree& before, const tree& after, const std::string& when) {
  for (const auto& f : before) {
    const auto a = after.find(f.first);
    if (a == after.end())
      ADD_FAILURE() << when << ": " << f.first << " was removed";
    else if (a->second != f.second)
      ADD_FAILURE() << when << ": " << f.first << " was changed";
  }
}

// Prepares circuit into rf/run beside the user's other files: notes.txt
// and the files given by their path in rf (data files, an earlier result
// in the run folder that no block names). Returns them as they were
// before, which the preparation keeps; the run itself is the caller's.
inline tree prepare_beside_user_files(const run_folder& rf, const std::string& circuit,
                                      const std::map<std::string, std::string>& files) {
  rf.write("circuit.in", circuit);
  rf.write("notes.txt", "my notes\n");
  for (const auto& f : files) rf.write(f.first, f.second);
  const tree before = snapshot(rf.path());
  const fatal_result p = run_in(rf.path(), TORVEL_PREPARE, {"circuit.in", "run"}, 60);
  EXPECT_EQ(p.exit_status, 0) << p.output;
  expect_kept(before, snapshot(rf.path()), "prepared");
  return before;
}

}  // namespace examples_test

#endif
