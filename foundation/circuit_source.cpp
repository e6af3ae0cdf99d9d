#include "circuit_source.h"

#include <filesystem>

#include "memory_file.h"

namespace fs = std::filesystem;

const char* const CIRCUIT_SOURCE_FILE = "cct.from";

std::string circuit_source_text(const std::string& circuit, const std::string& run) {
  std::error_code ec;
  const fs::path from = fs::weakly_canonical(fs::absolute(circuit, ec), ec);
  const fs::path folder = fs::weakly_canonical(fs::absolute(run, ec), ec);
  const fs::path rel = from.lexically_relative(folder);
  return (rel.empty() ? from : rel).string() + "\n";
}

bool names_the_prepared_circuit(const char* name) {
  // Read only as a regular file: a FIFO put there would hold the open.
  std::string recorded = whole_file(std::string(".tvlaux/") + CIRCUIT_SOURCE_FILE);
  if (!recorded.empty() && recorded.back() == '\n') recorded.pop_back();
  if (recorded.empty()) return false;
  // The same file by any name: the path itself, a link to it, a hard link.
  std::error_code ec;
  return fs::equivalent(name, recorded, ec);
}
