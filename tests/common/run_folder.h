// A temporary run folder: created empty, made the working directory for the
// life of the object, removed afterwards. Readers of the system open their
// files relative to the working directory (".tvlaux/...").
#ifndef TEST_RUN_FOLDER_H
#define TEST_RUN_FOLDER_H

#include <string>

class run_folder {
 public:
  run_folder();
  ~run_folder();
  run_folder(const run_folder&) = delete;
  run_folder& operator=(const run_folder&) = delete;

  const std::string& path() const { return dir_; }
  // Writes text to a file relative to the folder, creating parent folders.
  void write(const std::string& rel, const std::string& text) const;
  // Reads a file relative to the folder; empty when it does not exist.
  std::string read(const std::string& rel) const;
  bool exists(const std::string& rel) const;

 private:
  std::string dir_;
  std::string old_cwd_;
};

#endif
