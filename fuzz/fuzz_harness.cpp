#include "fuzz_harness.h"

#include <dirent.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "halt.h"

// A crash or a sanitizer report ends the input with an abort that libFuzzer
// records; a halt is the reader's answer, not a fault.
extern "C" const char* __asan_default_options() {
  return "abort_on_error=1:detect_leaks=0";
}
extern "C" const char* __ubsan_default_options() {
  return "abort_on_error=1:halt_on_error=1:print_stacktrace=1";
}

namespace fuzz {

namespace {

[[noreturn]] void throw_halted() {
  throw halted();
}

std::string work_folder;

int remove_entry(const char* path, const struct stat*, int, struct FTW*) {
  return remove(path);
}

// Removes path and everything below it, without following links.
void remove_tree(const std::string& path) {
  nftw(path.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
}

void remove_work_folder() {
  if (work_folder.empty() || chdir("/") != 0) return;
  remove_tree(work_folder);
}

void copy_file(const std::string& from, const std::string& to) {
  std::ifstream in(from, std::ios::binary);
  std::ofstream out(to, std::ios::binary | std::ios::trunc);
  out << in.rdbuf();
  if (!in || !out) std::abort();
}

}  // namespace

void enter_work_folder() {
  // In memory where the machine has such a folder: every input is a file
  // written and read again.
  struct stat st;
  const bool shm =
      stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) && access("/dev/shm", W_OK) == 0;
  std::string dir = std::string(shm ? "/dev/shm" : "/tmp") + "/torvel_fuzz_XXXXXX";
  if (mkdtemp(&dir[0]) == nullptr || chdir(dir.c_str()) != 0 || mkdir(".tvlaux", 0700) != 0)
    std::abort();
  work_folder = dir;
  std::atexit(remove_work_folder);
  // TORVEL_FUZZ_SHOW keeps the reports, for running one input by hand.
  if (std::getenv("TORVEL_FUZZ_SHOW") == nullptr &&
      std::freopen("/dev/null", "w", stdout) == nullptr)
    std::abort();
  set_halt_hook(throw_halted);
}

input_folder::input_folder() : path_(work_folder + "/input_XXXXXX") {
  if (mkdtemp(&path_[0]) == nullptr || chdir(path_.c_str()) != 0 || mkdir(".tvlaux", 0700) != 0)
    std::abort();
  // The shipped files, linked where the file system allows it.
  const std::string shipped = work_folder + "/.tvlaux";
  DIR* d = opendir(shipped.c_str());
  if (d == nullptr) std::abort();
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] == '.') continue;
    const std::string from = shipped + "/" + e->d_name, to = std::string(".tvlaux/") + e->d_name;
    if (link(from.c_str(), to.c_str()) != 0) copy_file(from, to);
  }
  closedir(d);
}

input_folder::~input_folder() {
  if (chdir(work_folder.c_str()) != 0) std::abort();
  remove_tree(path_);
}

void write_input(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!out) std::abort();
}

void ship(const std::string& library_file) {
  std::ifstream in(std::string(TORVEL_SOURCE_DIR) + "/library/" + library_file, std::ios::binary);
  std::ofstream out(".tvlaux/" + library_file, std::ios::binary | std::ios::trunc);
  out << in.rdbuf();
  if (!in || !out) std::abort();
}

}  // namespace fuzz
