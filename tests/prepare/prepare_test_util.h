// Shared plumbing of the torvel-prepare tests: a master library folder made
// from the fixture and edited per test, entry blocks in the library format,
// and running the command with its arguments.
#ifndef TEST_PREPARE_TEST_UTIL_H
#define TEST_PREPARE_TEST_UTIL_H

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fatal.h"

inline std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void write_text(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

inline void append_text(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::app) << text;
}

inline std::string fixture_dir() {
  return std::string(TORVEL_SOURCE_DIR) + "/tests/prepare/fixtures";
}

// A copy of the fixture master library under dir/master; its path.
inline std::string copy_master(const std::string& dir) {
  const std::string to = dir + "/master";
  std::filesystem::copy(fixture_dir() + "/master", to, std::filesystem::copy_options::recursive);
  return to;
}

// An ece entry with main nodes a and b whose DC body is body (statement lines).
inline std::string ece_entry(const std::string& name, const std::string& body) {
  return "ece xx " + name +
         "\nbegin_dc\nmainnodes: a b\nauxnodes:\noutvar:\nbias:\nstparms:\nigparms:\n"
         "ind_nodes:\nind_branches:\ndigital_nodes:\nmain_var:\nxvar:\niparms:\nsparms:\n"
         "rparms:\nrparms_derived:\n" +
         body +
         "end_dc\nC:\nendC\nbegin_ac\noutvar_ac:\nind_nodes_ac:\nind_branches_ac:\nend_ac\n"
         "endece\n\n";
}

// A circuit file whose circuit block holds the given statements.
inline std::string circuit_of(const std::vector<std::string>& statements) {
  std::string s = "title: test circuit\nbegin_circuit\n";
  for (const std::string& t : statements) s += "   " + t + "\n";
  return s + "end_circuit\nbegin_solve\n   solve_type dc\nend_solve\nend_cf\n";
}

// Runs torvel-prepare with args, the master library folder master (empty:
// the one fixed at build time), in the working directory dir.
inline fatal_result run_prepare(const std::string& dir, const std::vector<std::string>& args,
                                const std::string& master) {
  return run_fatal([&] {
    if (!master.empty()) setenv("TORVEL_LIBRARY", master.c_str(), 1);
    if (chdir(dir.c_str()) != 0) _exit(127);
    std::vector<char*> argv = {const_cast<char*>(TORVEL_PREPARE)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    dup2(1, 2);
    execv(TORVEL_PREPARE, argv.data());
    _exit(127);
  });
}

// The names of the blocks of a library file, in file order (word 2 of each
// line that begins with head and a blank).
inline std::vector<std::string> block_names(const std::string& path, const std::string& head) {
  std::vector<std::string> names;
  std::istringstream in(read_text(path));
  std::string line;
  while (std::getline(in, line)) {
    if (line.compare(0, head.size() + 1, head + " ") != 0) continue;
    std::istringstream words(line);
    std::string w0, w1, w2;
    words >> w0 >> w1 >> w2;
    if (w2.empty()) {  // "ebe name=x": "=" separates
      const size_t eq = w1.find('=');
      w2 = eq == std::string::npos ? "" : w1.substr(eq + 1);
    }
    names.push_back(w2);
  }
  return names;
}

#endif
