#include "staging_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <vector>

#include "halt.h"
#include "prepared_folder.h"

namespace {

// The temporary folder of this process, removed by an exit that comes before
// the commit. One preparation runs per process.
// Never destroyed, so that it outlives the exit handler that reads it.
std::string& pending() {
  static std::string* path = new std::string;
  return *path;
}

void remove_pending() {
  if (!pending().empty()) remove_tree(pending());
}

[[noreturn]] void cannot_write(const std::string& run, const std::string& reason) {
  std::cout << "torvel-prepare: cannot write the run folder " << run << " (" << reason
            << "). Halting..." << '\n';
  halt_run();
}

std::string make_temp(const std::string& pattern, const std::string& run) {
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (mkdtemp(buf.data()) == nullptr) cannot_write(run, std::strerror(errno));
  return std::string(buf.data());
}

void move(const std::string& from, const std::string& to, const std::string& run) {
  if (std::rename(from.c_str(), to.c_str()) != 0) cannot_write(run, std::strerror(errno));
}

mode_t current_umask() {
  const mode_t m = umask(0);
  umask(m);
  return m;
}

}  // namespace

void remove_tree(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
}

void forget_staging_in_child() {
  pending().clear();
}

staging_folder::staging_folder(const std::string& run) : run_(run) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status st = fs::status(run, ec);
  if (fs::exists(st) && !fs::is_directory(st)) cannot_write(run, "not a folder");
  inside_ = fs::is_directory(st);
  if (inside_) {
    path_ = make_temp(run + "/.tvlprep-XXXXXX", run);
  } else {
    fs::path p = fs::path(run).lexically_normal();
    if (p.filename().empty()) p = p.parent_path();  // "run/" names the folder run
    fs::path parent = p.parent_path();
    if (parent.empty()) parent = ".";
    if (!fs::is_directory(parent, ec)) cannot_write(run, "its parent folder does not exist");
    path_ = make_temp((parent / ("." + p.filename().string() + ".tvlprep-XXXXXX")).string(), run);
  }
  static bool registered = false;
  if (!registered) {
    std::atexit(remove_pending);
    registered = true;
  }
  pending() = path_;
  if (mkdir((path_ + "/.tvlaux").c_str(), 0777) != 0) cannot_write(run, std::strerror(errno));
}

staging_folder::~staging_folder() {
  if (!path_.empty()) remove_tree(path_);
  pending().clear();
}

void staging_folder::commit(bool with_tmpdim, const std::vector<std::string>& files) {
  if (!inside_) {
    // mkdtemp made the folder private; a run folder is an ordinary folder.
    chmod(path_.c_str(), 0777 & ~current_umask());
    move(path_, run_, run_);
  } else {
    const std::string aux = run_ + "/.tvlaux", old = path_ + "/.tvlaux.old";
    std::error_code ec;
    const bool had_aux = std::filesystem::exists(std::filesystem::symlink_status(aux, ec));
    if (had_aux) move(aux, old, run_);
    if (std::rename((path_ + "/.tvlaux").c_str(), aux.c_str()) != 0) {
      // The earlier folder goes back, as the halt promises.
      const int error = errno;
      if (had_aux) std::rename(old.c_str(), aux.c_str());
      cannot_write(run_, std::strerror(error));
    }
    if (with_tmpdim) move(path_ + "/tmpdim.in", run_ + "/tmpdim.in", run_);
    for (const std::string& f : files) move(path_ + "/" + f, run_ + "/" + f, run_);
    // Only the files a preparation writes are removed with the old folder.
    if (!had_aux || retire_prepared_folder(old, aux))
      remove_tree(path_);
    else
      std::cout << "torvel-prepare: kept " << old << " (files not written by torvel-prepare)"
                << '\n';
  }
  path_.clear();
  pending().clear();
}
