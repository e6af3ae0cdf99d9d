#include "circuit_source.h"

#include <filesystem>
#include <fstream>
#include <sstream>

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
  std::ifstream in(std::string(".tvlaux/") + CIRCUIT_SOURCE_FILE, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  std::string recorded = text.str();
  if (!recorded.empty() && recorded.back() == '\n') recorded.pop_back();
  if (recorded.empty()) return false;
  std::error_code ec;
  if (fs::equivalent(name, recorded, ec)) return true;  // a link to it, or a hard link
  const fs::path file = fs::weakly_canonical(fs::absolute(name, ec), ec);
  if (ec) return false;
  const fs::path circuit = fs::weakly_canonical(fs::absolute(recorded, ec), ec);
  return !ec && file == circuit;
}
