/*
 * Switches the process into a fresh temporary folder, then on destruction back to the previous
 * directory before deleting the folder and its contents.
 */
#include "run_folder.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

run_folder::run_folder() {
  std::string tmpl = (fs::temp_directory_path() / "torvel_XXXXXX").string();
  // mkdtemp replaces the X's in tmpl itself, so tmpl then holds the real path.
  if (mkdtemp(tmpl.data()) == nullptr) std::abort();
  dir_ = tmpl;
  old_cwd_ = fs::current_path().string();
  fs::current_path(dir_);
}

run_folder::~run_folder() {
  std::error_code ec;
  // With ec, a failure here is not thrown out of the destructor.
  fs::current_path(old_cwd_, ec);
  fs::remove_all(dir_, ec);
}

void run_folder::write(const std::string& rel, const std::string& text) const {
  fs::path p = fs::path(dir_) / rel;
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out << text;
}

std::string run_folder::read(const std::string& rel) const {
  std::ifstream in(fs::path(dir_) / rel, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool run_folder::exists(const std::string& rel) const {
  return fs::exists(fs::path(dir_) / rel);
}
