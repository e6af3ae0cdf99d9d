/*
 * Builds the program for a run folder in two child processes: the first enters the staging folder
 * and lets the template libraries write their sources there, the second becomes the compiler.
 * Between the two, the parent drops the generated sources of kinds without templates of their own,
 * writes the table of own templates and assembles the compiler's arguments. Per-kind arrays share
 * one index order, that of template_libraries. A failed step prints its message and halts.
 */
#include "model_builder.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "constants_class.h"
#include "core_location.h"
#include "dbes_class.h"
#include "ebac_class.h"
#include "ebes_class.h"
#include "gbac_class.h"
#include "gbes_class.h"
#include "halt.h"
#include "halt_reason.h"
#include "memory_file.h"
#include "staging_folder.h"
#include "xbac_class.h"
#include "xbes_class.h"

namespace {

// Indexed by template kind like own[]; a macro reaches the compiler only when that kind's set is
// not empty.
const char* const own_macro[n_template_kinds] = {
    "-DTORVEL_OWN_EBES", "-DTORVEL_OWN_GBES", "-DTORVEL_OWN_EBAC", "-DTORVEL_OWN_GBAC",
    "-DTORVEL_OWN_DBES", "-DTORVEL_OWN_XBES", "-DTORVEL_OWN_XBAC"};

// Empty items are dropped: "a;;b;" gives a and b, and an empty string gives an empty list, so no
// empty argument reaches the compiler.
std::vector<std::string> split_list(const std::string& s) {
  std::vector<std::string> out;
  std::stringstream in(s);
  std::string item;
  while (std::getline(in, item, ';'))
    if (!item.empty()) out.push_back(item);
  return out;
}

// A variable that is set but empty counts as unset.
std::string env_or(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0' ? std::string(v) : fallback;
}

// What the program is built from.
struct core_location {
  std::string cxx;
  std::vector<std::string> flags, includes, archives;
  std::string main_source;
};

core_location find_core() {
  core_location c;
  // The value becomes a single argument-vector entry, so it names a program and cannot carry
  // options. It and the build's flags apply with or without TORVEL_CORE_DIR.
  c.cxx = env_or("TORVEL_CXX", TORVEL_BUILD_CXX);
  c.flags = split_list(TORVEL_BUILD_CXX_FLAGS);
  const char* dir = std::getenv("TORVEL_CORE_DIR");
  if (dir == nullptr || *dir == '\0') {
    c.includes = split_list(TORVEL_BUILD_INCLUDES);
    c.archives = split_list(TORVEL_BUILD_ARCHIVES);
    c.main_source = TORVEL_BUILD_MODEL_MAIN;
    return c;
  }
  const std::string d = dir;
  c.includes = {d + "/include"};
  // With the error code, a lib folder that cannot be opened leaves the archive list empty instead
  // of throwing.
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(d + "/lib", ec))
    if (e.path().extension() == ".a") c.archives.push_back(e.path().string());
  c.main_source = d + "/share/torvel/torvel_main.cpp";
  return c;
}

// The template libraries in generator mode 2 (dispatch through the maps)
// write ".tvlaux/sub<kind>.cpp" and ".tvlaux/get<kind>.cpp" for every kind.
void generate_sources() {
  // Nothing is called on the objects below: their construction and destruction is the whole job.
  // The paths they write are relative, so the working directory must already be the staging
  // folder.
  constants_class constants;
  constants.program_mode = 2;
  std::unique_ptr<ebes_class> ebes(new ebes_class(T, &constants));
  std::unique_ptr<gbes_class> gbes(new gbes_class(T, &constants));
  std::unique_ptr<ebac_class> ebac(new ebac_class(T, &constants));
  std::unique_ptr<gbac_class> gbac(new gbac_class(T, &constants));
  std::unique_ptr<dbes_class> dbes(new dbes_class(T, &constants));
  std::unique_ptr<xbes_class> xbes(new xbes_class(T, &constants));
  std::unique_ptr<xbac_class> xbac(new xbac_class(T, &constants));
}

// Runs fn in a child whose working directory is dir; true when it ended with status 0.
template <class F>
bool in_child(const std::string& dir, F fn) {
  // Text still buffered at the fork would be copied into the child and printed twice.
  std::cout.flush();
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    forget_staging_in_child();
    if (chdir(dir.c_str()) != 0) _exit(1);
    fn();
    // _exit skips the flushing that a normal exit does, so output from fn would be lost without
    // this.
    std::cout.flush();
    std::fflush(stdout);
    _exit(0);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  // A child ended by a signal has no exit status and counts as failed.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs argv[0] with the argument vector argv, its standard output and error
// going to log; true when it ended with status 0.
bool run_compiler(const std::vector<std::string>& argv, const std::string& log) {
  // The pointers borrow the strings of argv, which must stay unchanged until execvp; that call
  // needs the closing null pointer.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::cout.flush();
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) _exit(127);
    dup2(fd, 1);
    dup2(fd, 2);
    close(fd);
    execvp(args[0], args.data());
    // Reached only when execvp failed. Descriptor 2 is the log by now, so the reason appears in
    // the text the parent prints.
    std::perror(args[0]);
    _exit(127);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// With own[0] holding r1 and r2 the file gets ebes_own[] = {"r1", "r2", nullptr}; a kind without
// templates gets {nullptr}, so its array is never of size zero and a reader stops at once.
void write_own_models(const std::string& path, const std::set<std::string> own[n_template_kinds]) {
  static const char* const lists[n_template_kinds] = {
      "ebes_own", "gbes_own", "ebac_own", "gbac_own", "dbes_own", "xbes_own", "xbac_own"};
  // Cleared so that a reason reported below cannot be left over from an earlier call.
  errno = 0;
  std::ofstream os(path);
  os << "// Written by torvel-prepare: the templates of this run folder that carry\n"
        "// their own model source.\n"
        "#include \"model_program.h\"\n\nnamespace {\n";
  for (int k = 0; k < n_template_kinds; k++) {
    os << "const char* const " << lists[k] << "[] = {";
    for (const std::string& name : own[k]) os << "\"" << name << "\", ";
    os << "nullptr};\n";
  }
  os << "}  // namespace\n\nconst char* const* const own_models[n_own_model_kinds] = {";
  for (int k = 0; k < n_template_kinds; k++) os << (k > 0 ? ", " : "") << lists[k];
  os << "};\nconst char* const own_model_prefix[n_own_model_kinds] = {\"e_\", \"g_\", \"e_ac_\", "
        "\"g_ac_\", \"d_\", \"x_\", \"x_ac_\"};\n";
  // The generated electrical dispatcher numbers its cases by this run
  // folder's library, not by the core's table: the lookup leaves every call
  // to it.
  if (!own[0].empty() || !own[2].empty()) os << "\n#include \"ebe_models.h\"\n";
  if (!own[0].empty())
    os << "\nebe_model* get_ebe_model(const int, const flags_class*) {\n  return nullptr;\n}\n";
  // The same for the AC electrical dispatcher.
  if (!own[2].empty())
    os << "\nebe_ac_model* get_ebe_ac_model(const int, const flags_class*) {\n"
          "  return nullptr;\n}\n";
  // A write that failed before the close has left its own reason in errno.
  if (os.good()) errno = 0;
  // Closing flushes what is still buffered, so a full disk may show only here; the stream is
  // therefore tested after it.
  os.close();
  if (!os) {
    const int error = errno;
    std::cout << "torvel-prepare: cannot write " << path << ". Halting..." << '\n';
    halt_run_with_reason(error);
  }
}

}  // namespace

const char* const OWN_MODELS_FILE = "own_models.cpp";
const char* const MODEL_PROGRAM_FILE = "torvel";

std::string master_library_dir() {
  return env_or("TORVEL_LIBRARY", TORVEL_BUILD_LIBRARY);
}

void build_model_program(const std::string& dir, const std::set<std::string> own[n_template_kinds],
                         std::vector<std::string>& written) {
  // The generators need dir as working directory, which belongs to the whole process; a child
  // keeps the parent's relative paths valid. The compiler runs in the parent's directory, hence
  // the dir prefix on its paths, while written takes them without it.
  if (!in_child(dir, generate_sources)) {
    std::cout << "torvel-prepare: generating the model source of the run folder failed. Halting..."
              << '\n';
    halt_run();
  }
  const core_location core = find_core();
  // The build's flags follow -O1, so an optimization level among them takes precedence.
  std::vector<std::string> argv = {core.cxx, "-std=c++17", "-O1"};
  argv.insert(argv.end(), core.flags.begin(), core.flags.end());
  for (const std::string& inc : core.includes) argv.push_back("-I" + inc);
  for (int k = 0; k < n_template_kinds; k++) {
    const template_library& lib = template_libraries[k];
    const std::string sub = ".tvlaux/" + std::string(lib.sub_file);
    const std::string get = ".tvlaux/" + std::string(lib.get_file);
    // With templates in own[1] only, the gbes pair of sources stays, is compiled with
    // -DTORVEL_OWN_GBES and is listed in written; the pairs of the other kinds are deleted.
    if (own[k].empty()) {
      // The core's compiled models and dispatcher serve this kind.
      std::remove((dir + "/" + sub).c_str());
      std::remove((dir + "/" + get).c_str());
      continue;
    }
    argv.push_back(own_macro[k]);
    argv.push_back(dir + "/" + sub);
    argv.push_back(dir + "/" + get);
    written.push_back(sub);
    written.push_back(get);
  }
  const std::string own_models = std::string(".tvlaux/") + OWN_MODELS_FILE;
  write_own_models(dir + "/" + own_models, own);
  written.push_back(own_models);
  argv.push_back(dir + "/" + own_models);
  argv.push_back(core.main_source);
  argv.push_back("-o");
  const std::string program = std::string(".tvlaux/") + MODEL_PROGRAM_FILE;
  argv.push_back(dir + "/" + program);
  // The linker searches a group repeatedly until no new symbol is resolved, so archives may refer
  // to each other in any order. That matters because a directory listing has no fixed order.
  argv.push_back("-Wl,--start-group");
  argv.insert(argv.end(), core.archives.begin(), core.archives.end());
  argv.push_back("-Wl,--end-group");
  const std::string log = dir + "/.tvlaux/compile.log";
  if (!run_compiler(argv, log)) {
    std::cout << "torvel-prepare: compiling the model program failed:" << '\n';
    std::cout << whole_file(log);
    std::cout << "  Halting..." << '\n';
    halt_run();
  }
  // Removed after success and never added to written; compiler warnings go with it.
  std::remove(log.c_str());
  written.push_back(program);
}
