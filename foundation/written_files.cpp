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
  if (in_prepared_folder(name))
    return "It lies in .tvlaux/, which holds the prepared run's inputs.";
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
           "which a run never writes over" +
           (writer != nullptr ? std::string(": give ") + writer + " another filename." : ".");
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
  if (os) return;
  const int error = errno;
  cut_to_whole_lines(name, 0);
  write_failed_halt("dump file", name, error);
}
