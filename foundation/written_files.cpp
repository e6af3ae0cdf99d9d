#include "written_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <iostream>

#include "halt.h"
#include "input_registry.h"

namespace {

// Whether name lies in the prepared folder .tvlaux/, which torvel-prepare
// replaces whole: libraries, lists and the circuit's copy.
bool in_prepared_folder(const char* name) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path aux = fs::weakly_canonical(".tvlaux", ec);
  if (ec) return false;
  const fs::path file = fs::weakly_canonical(name, ec);
  if (ec) return false;
  const auto d = std::mismatch(aux.begin(), aux.end(), file.begin(), file.end());
  return d.first == aux.end();
}

}  // namespace

std::string written_file_refusal(const input_registry* inputs, const char* name) {
  // Writing over an input would destroy the run folder for the next run.
  std::string input;
  if (inputs != nullptr && inputs->find(name, input))
    return "It is one of the run's inputs (" + input + ").";
  if (in_prepared_folder(name))
    return "It lies in .tvlaux/, which holds the prepared run's inputs.";
  struct stat st;
  if (::stat(name, &st) == 0 && S_ISFIFO(st.st_mode))
    return "It is a FIFO (named pipe), which would wait for a reader without end.";
  return "";
}

void written_file_halt(const char* kind, const char* name, const std::string& why) {
  std::cout << "main: cannot write " << kind << " " << name << "." << '\n';
  std::cout << "  " << why << '\n';
  std::cout << "  Halting..." << '\n';
  halt_run();
}

void check_written_file(const input_registry* inputs, const char* kind, const char* name) {
  const std::string why = written_file_refusal(inputs, name);
  if (!why.empty()) written_file_halt(kind, name, why);
}
