#include "template_sums.h"

#include <cstdint>
#include <filesystem>
#include <iterator>
#include <system_error>

#include "fnv_hash.h"
#include "memory_file.h"

const char* const TEMPLATE_SUMS_FILE = "templates.sum";

namespace {

// The template libraries of a run, in the order the run reads them.
const char* const run_template_libraries[] = {"ebes.aux", "gbes.aux", "ebac.aux", "gbac.aux",
                                              "dbes.aux", "xbes.aux", "xbac.aux"};

// Longer than any sum file of the run's libraries: a larger file is not
// one, and is not read.
const std::uintmax_t SUMS_BYTES_MAX = 4096;

// A line of the sum file is head + tail.
std::string line_head(const std::string& name, std::uintmax_t size) {
  return name + " " + std::to_string(size) + " ";
}

std::string line_tail(const std::string& bytes) {
  return hex_64(fnv1a_64(bytes)) + "\n";
}

}  // namespace

std::string template_sums_text(const std::string& aux, const std::vector<std::string>& files) {
  std::string text;
  for (const std::string& f : files) {
    const std::string bytes = whole_file(aux + "/" + f);
    text += line_head(f, bytes.size()) + line_tail(bytes);
  }
  return text;
}

bool template_sums_match(const std::string& aux) {
  namespace fs = std::filesystem;
  const std::string path = aux + "/" + TEMPLATE_SUMS_FILE;
  std::error_code ec;
  // Only a small regular file is looked at: a pipe there would never end.
  if (!fs::is_regular_file(path, ec)) return false;
  const std::uintmax_t size = fs::file_size(path, ec);
  if (ec || size > SUMS_BYTES_MAX) return false;
  const std::string recorded = whole_file(path);
  // Line by line, each library's size before its bytes are read: a library
  // grown since is never read here.
  size_t at = 0;
  for (const char* f : run_template_libraries) {
    const std::string lib = aux + "/" + f;
    if (!fs::is_regular_file(lib, ec)) return false;
    const std::uintmax_t n = fs::file_size(lib, ec);
    if (ec) return false;
    const std::string head = line_head(f, n);
    if (recorded.compare(at, head.size(), head) != 0) return false;
    at += head.size();
    const std::string bytes = whole_file(lib);
    if (bytes.size() != n) return false;
    const std::string tail = line_tail(bytes);
    if (recorded.compare(at, tail.size(), tail) != 0) return false;
    at += tail.size();
  }
  return at == recorded.size();
}
