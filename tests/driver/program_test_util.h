// Running the simulator end to end: a run folder prepared by torvel-prepare
// from a circuit over the shipped master library, then torvel run in it.
#ifndef TEST_PROGRAM_TEST_UTIL_H
#define TEST_PROGRAM_TEST_UTIL_H

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fatal.h"
#include "run_folder.h"

namespace program_test {

// Runs program with args in the working directory dir; standard error goes
// with standard output.
inline fatal_result run_in(const std::string& dir, const std::string& program,
                           const std::vector<std::string>& args = {}) {
  return run_fatal_bounded([&] {
    if (chdir(dir.c_str()) != 0) _exit(127);
    std::vector<char*> argv = {const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    dup2(1, 2);
    execv(program.c_str(), argv.data());
    _exit(127);
  });
}

// A run folder "run" inside rf made from the circuit text; the prepare
// run's outcome.
inline fatal_result prepare(const run_folder& rf, const std::string& circuit) {
  rf.write("circuit.in", circuit);
  return run_in(rf.path(), TORVEL_PREPARE, {"circuit.in", "run"});
}

inline fatal_result run_torvel(const run_folder& rf) {
  return run_in(rf.path() + "/run", TORVEL_PROGRAM);
}

inline std::string circuit(const std::string& block, const std::string& solve) {
  return "title: test circuit\nbegin_circuit\n" + block + "end_circuit\n" + solve + "end_cf\n";
}

const std::string rc_block =
    "   eelement type=vsrcdc name=V1 p=in n=0 v=1\n"
    "   eelement type=r name=R1 p=in n=out r=1k\n"
    "   eelement type=c name=C1 p=out n=0 c=1u\n"
    "   refnode 0\n";

}  // namespace program_test

#endif
