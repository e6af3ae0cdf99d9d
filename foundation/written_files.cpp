#include "written_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <set>

#include "circuit_source.h"
#include "file_chr.h"
#include "halt.h"
#include "halt_reason.h"
#include "input_registry.h"
#include "memory_file.h"

namespace {

namespace fs = std::filesystem;

// Where a write to name lands: the links of name followed to their end, a
// link that leads nowhere yet too (the open would create its target), and
// the folders above made absolute without "." or "..". Empty when that
// cannot be told (a loop of links: the open fails on it anyway).
fs::path landing_path(const char* name) {
  std::error_code ec;
  fs::path p = fs::absolute(name, ec);
  if (ec) return {};
  for (int hops = 0; fs::is_symlink(fs::symlink_status(p, ec)); hops++) {
    // The system's own bound on the links one path may pass through.
    if (hops == 40) return {};
    const fs::path to = fs::read_symlink(p, ec);
    if (ec) return {};
    p = to.is_absolute() ? to : p.parent_path() / to;
  }
  // A name that ends in a folder step ("..") names no file beside it.
  const fs::path last = p.filename();
  if (last.empty() || last == "." || last == "..") return fs::weakly_canonical(p, ec);
  const fs::path parent = fs::weakly_canonical(p.parent_path(), ec);
  if (ec) return {};
  return parent / last;
}

// Whether the file at landing path lies in the prepared folder .tvlaux/
// of the run, which torvel-prepare replaces whole: libraries, lists and the
// circuit's copy.
bool in_prepared_folder(const fs::path& landing) {
  std::error_code ec;
  const fs::path aux = fs::weakly_canonical(".tvlaux", ec);
  if (ec || landing.empty()) return false;
  const auto d = std::mismatch(aux.begin(), aux.end(), landing.begin(), landing.end());
  return d.first == aux.end();
}

// Whether landing is a tmpdim.in beside a .tvlaux/ folder: the array sizes
// of a run folder, which every run there reads first.
bool run_folder_tmpdim(const fs::path& landing) {
  std::error_code ec;
  return landing.filename() == "tmpdim.in" &&
         fs::is_directory(landing.parent_path() / ".tvlaux", ec);
}

// The remedy that ends a refusal: the writer's, or none.
std::string remedy(const char* writer) {
  return writer != nullptr ? std::string(": give ") + writer + " another filename." : ".";
}

// Whether name is a regular file holding the bytes of the prepared circuit
// copy: the plot viewer's copy NAME.in, or the circuit file itself.
bool holds_the_circuit(const char* name) {
  const char* const copy = ".tvlaux/cct.in";
  struct stat file, cct;
  if (::stat(name, &file) != 0 || !S_ISREG(file.st_mode) || ::stat(copy, &cct) != 0 ||
      !S_ISREG(cct.st_mode) || file.st_size != cct.st_size)
    return false;
  return whole_file(name) == whole_file(copy);
}

// Whether name ends in ".tvproj", the plot viewer's project files.
bool viewer_project(const char* name) {
  const std::string n(name);
  const std::string ext = ".tvproj";
  return n.size() >= ext.size() && n.compare(n.size() - ext.size(), ext.size(), ext) == 0;
}

// A record that would refuse name but is not trusted: the file is
// written, and the run says so once per name.
void untrusted_record_note(const char* name, const std::string& why) {
  static std::set<std::string> noted;
  if (!noted.insert(name).second) return;
  std::cout << "main: " << name << " is written although .tvlaux/cct.from names it as the "
            << "circuit file this run folder was prepared from:" << '\n';
  std::cout << "  that record is not trusted: " << why << "." << '\n';
}

// Why name may not be written, as written_file_refusal; distrust: why a
// record naming it as the circuit is not trusted ("" when none does).
std::string refusal(const input_registry* inputs, const char* name, const char* writer,
                    std::string& distrust) {
  // Writing over an input would destroy the run folder for the next run.
  std::string input;
  if (inputs != nullptr && inputs->find(name, input))
    return "It is one of the run's inputs (" + input + ").";
  const fs::path landing = landing_path(name);
  if (in_prepared_folder(landing))
    return "It lies in .tvlaux/, which holds the prepared run's inputs.";
  // Another run folder's inputs, reached through "..", an absolute path or
  // a link: that run would halt on them, or read result lines as its own.
  const fs::path other_aux = prepared_folder_above(landing.parent_path());
  if (!other_aux.empty())
    return "It lies in " + other_aux.string() +
           "/, which holds the inputs of a prepared run folder" + remedy(writer);
  if (run_folder_tmpdim(landing))
    return "It is the array sizes of the run folder " + landing.parent_path().string() +
           " (a tmpdim.in beside its .tvlaux/), which every run there reads" + remedy(writer);
  // The circuit file the run folder was prepared from, edited since or not.
  const circuit_record_verdict circuit = prepared_circuit_record(name);
  if (circuit.names_it && circuit.distrust.empty())
    return "It is the circuit file that this run folder was prepared from.";
  if (circuit.names_it) distrust = circuit.distrust;
  // The plot viewer reads a run's output blocks from its copy of the
  // circuit, and finds the run by its project file.
  if (holds_the_circuit(name))
    return "It holds the circuit (a copy of .tvlaux/cct.in), which the plot viewer reads.";
  // Any circuit, edited since the preparation or never prepared, whether a
  // record names it or not: a record may be lost, moved or of an earlier
  // build.
  if (reads_as_circuit_file(name))
    return std::string("It reads as a circuit file (its first statement is a title: line), ") +
           "which a run never writes over" + remedy(writer);
  if (viewer_project(name)) return "It is named as the plot viewer's project files (.tvproj).";
  struct stat st;
  if (::stat(name, &st) == 0 && S_ISFIFO(st.st_mode))
    return "It is a FIFO (named pipe), which would wait for a reader without end.";
  return "";
}

}  // namespace

std::string written_file_refusal(const input_registry* inputs, const char* name,
                                 const char* writer) {
  std::string distrust;
  const std::string why = refusal(inputs, name, writer, distrust);
  if (why.empty() && !distrust.empty()) untrusted_record_note(name, distrust);
  return why;
}

void written_file_halt(const char* kind, const char* name, const std::string& why) {
  std::cout << "main: cannot write " << kind << " " << name << "." << '\n';
  std::cout << "  " << why << '\n';
  std::cout << "  Halting..." << '\n';
  halt_run();
}

void check_written_file(const input_registry* inputs, const char* kind, const char* name,
                        const char* writer) {
  const std::string why = written_file_refusal(inputs, name, writer);
  if (!why.empty()) written_file_halt(kind, name, why);
}

bool ends_in_newline(const char* name, long long size) {
  const int fd = ::open(name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return true;
  char c = '\n';
  const bool read = ::pread(fd, &c, 1, size - 1) == 1;
  ::close(fd);
  return !read || c == '\n';
}

void cut_to_whole_lines(const char* name, long long floor) {
  const int fd = ::open(name, O_RDWR | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return;
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > floor) {
    off_t end = st.st_size;
    off_t keep = static_cast<off_t>(floor);
    char piece[4096];
    while (end > keep) {
      const off_t from = std::max(keep, end - static_cast<off_t>(sizeof piece));
      const ssize_t got = ::pread(fd, piece, static_cast<size_t>(end - from), from);
      if (got != end - from) break;
      const char* nl = static_cast<const char*>(memrchr(piece, '\n', static_cast<size_t>(got)));
      if (nl != nullptr) {
        keep = from + (nl - piece) + 1;
        break;
      }
      end = from;
    }
    // A cut that fails leaves the file as the failed write did; the halt
    // that follows names the file either way.
    if (::ftruncate(fd, keep) != 0) keep = st.st_size;
  }
  ::close(fd);
}

fs::path prepared_folder_above(const fs::path& path) {
  fs::path above;
  for (const fs::path& part : path) {
    above /= part;
    if (part == ".tvlaux") return above;
  }
  return {};
}

void write_failed_halt(const char* kind, const char* name, int error) {
  std::cout << "main: cannot write " << kind << " " << name << "." << '\n';
  std::cout << "  Halting..." << '\n';
  halt_run_with_reason(error);
}

namespace {

// The failed stream's file closed (bytes it still holds must not land
// behind the cut), cut back to whole lines, and the halt.
[[noreturn]] void dump_write_failed(std::ofstream& os, const char* name, int error) {
  os.close();
  cut_to_whole_lines(name, 0);
  write_failed_halt("dump file", name, error);
}

}  // namespace

void open_dump_stream(std::ofstream& os, const char* name) {
  errno = 0;
  os.open(name, std::ios::out | std::ios::trunc | std::ios::binary);
  if (!os.is_open()) write_failed_halt("dump file", name, errno);
}

void check_dump_stream(std::ofstream& os, const char* name) {
  // The failed write has left its reason in errno; nothing has run since.
  if (!os) dump_write_failed(os, name, errno);
}

void close_dump_file(std::ofstream& os, const char* name) {
  if (!os.is_open()) return;
  check_dump_stream(os, name);
  errno = 0;
  os.close();
  if (!os) dump_write_failed(os, name, errno);
}
