#include "circuit_source.h"

#include <sys/stat.h>

#include <filesystem>
#include <sstream>
#include <vector>

#include "fnv_hash.h"
#include "memory_file.h"

namespace fs = std::filesystem;

const char* const CIRCUIT_SOURCE_FILE = "cct.from";

namespace {

const char* const CIRCUIT_COPY = ".tvlaux/cct.in";

// The device and inode of path (links followed), as the record writes them.
std::string file_identity(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return "";
  return std::to_string(st.st_dev) + " " + std::to_string(st.st_ino);
}

std::string check_of(const std::string& head, const std::string& text) {
  return hex_64(fnv1a_64(text.data(), text.size(), fnv1a_64(head)));
}

// The record's lines: the path, "file ", "folder ", "check " lines.
struct record {
  std::string head;  // the lines the check covers
  std::string path, identity, folder, check;
};

bool parse(const std::string& text, record& r) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  if (lines.size() != 4 || text.back() != '\n') return false;
  const auto after = [](const std::string& line, const std::string& key, std::string& value) {
    if (line.compare(0, key.size(), key) != 0) return false;
    value = line.substr(key.size());
    return true;
  };
  r.path = lines[0];
  r.head = lines[0] + "\n" + lines[1] + "\n" + lines[2] + "\n";
  return after(lines[1], "file ", r.identity) && after(lines[2], "folder ", r.folder) &&
         after(lines[3], "check ", r.check);
}

// Why the record r, read whole as text, is not to be trusted; "" when it is.
std::string distrust(const record& r, bool parsed) {
  if (!parsed)
    return "it is not in the form torvel-prepare writes (an earlier build wrote it, or it was "
           "edited by hand)";
  const std::string copy = whole_file(CIRCUIT_COPY);
  if (r.check != check_of(r.head, copy))
    return "its check does not match it and .tvlaux/cct.in (it or the copy was changed since "
           "the preparation)";
  std::error_code ec;
  if (fs::weakly_canonical(fs::current_path(ec), ec).string() == r.folder) return "";
  if (file_identity(r.path) == r.identity || whole_file(r.path) == copy) return "";
  return "the run folder has moved since its preparation in " + r.folder + ", and " + r.path +
         " is not the file read there (another file, with other text)";
}

}  // namespace

std::string circuit_source_text(const std::string& circuit, const std::string& run,
                                const std::string& text) {
  std::error_code ec;
  const fs::path from = fs::weakly_canonical(fs::absolute(circuit, ec), ec);
  const fs::path folder = fs::weakly_canonical(fs::absolute(run, ec), ec);
  const fs::path rel = from.lexically_relative(folder);
  const std::string head = (rel.empty() ? from : rel).string() + "\nfile " +
                           file_identity(from.string()) + "\nfolder " + folder.string() + "\n";
  return head + "check " + check_of(head, text) + "\n";
}

circuit_record_verdict prepared_circuit_record(const char* name) {
  // Read only as a regular file: a FIFO put there would hold the open.
  const std::string text = whole_file(std::string(".tvlaux/") + CIRCUIT_SOURCE_FILE);
  circuit_record_verdict v;
  record r;
  const bool parsed = !text.empty() && parse(text, r);
  if (!parsed) r.path = text.substr(0, text.find('\n'));
  if (r.path.empty()) return v;
  // The same file by any name: the path itself, a link to it, a hard link.
  std::error_code ec;
  v.names_it = fs::equivalent(name, r.path, ec);
  if (v.names_it) v.distrust = distrust(r, parsed);
  return v;
}

std::string prepared_circuit_path() {
  const std::string text = whole_file(std::string(".tvlaux/") + CIRCUIT_SOURCE_FILE);
  return text.substr(0, text.find('\n'));
}
