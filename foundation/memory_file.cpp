#include "memory_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <iostream>
#include <map>
#include <sstream>
#include <utility>

#include "halt.h"
#include "input_registry.h"

namespace {

// The smallest piece read at a time: a pipe or device gives what it has.
const size_t min_piece = 64 * 1024;
// The piece read past a regular file's known size: the read that finds the
// end, or the rest of a file grown since it was opened. The bytes are zeroed
// before the read fills them, so a small file is not given a large piece.
const size_t probe_piece = 4096;

}  // namespace

std::string not_regular_kind(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return "";
  if (S_ISDIR(st.st_mode)) return "a folder";
  if (S_ISFIFO(st.st_mode)) return "a FIFO (named pipe)";
  return "a device";
}

std::string unopened_file_line(const std::string& path) {
  const std::string kind = not_regular_kind(path);
  if (!kind.empty()) return "file " + path + " is " + kind + ", not a regular file. Halting...";
  return "file " + path + " does not exist. Halting...";
}

void refuse_folder(const char* routine, const std::string& path) {
  if (not_regular_kind(path) != "a folder") return;
  std::cout << routine << ": " << path << " is a folder, not a file. Halting..." << '\n';
  halt_run();
}

void refuse_not_regular(const char* routine, const std::string& path) {
  if (not_regular_kind(path).empty()) return;
  std::cout << routine << ": " << '\n' << unopened_file_line(path) << '\n';
  halt_run();
}

std::string whole_file(const std::string& path) {
  memory_file in(path, file_need::regular);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

memory_file_buf::~memory_file_buf() {
  close();
}

bool memory_file_buf::open(const char* path, file_need need, input_registry* inputs) {
  close();
  // O_NONBLOCK keeps the open of a FIFO without a writer from waiting for
  // one when the reader would refuse it anyway; it is cleared after.
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC | (need == file_need::stream ? 0 : O_NONBLOCK));
  if (fd < 0) return false;
  struct stat st;
  const bool usable = ::fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode) &&
                      (need == file_need::stream || S_ISREG(st.st_mode));
  if (!usable) {
    ::close(fd);
    return false;
  }
  if (need != file_need::stream) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  if (inputs != nullptr && need != file_need::result && S_ISREG(st.st_mode))
    inputs->note(st.st_dev, st.st_ino, path);
  size_hint_ = S_ISREG(st.st_mode) && st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0;
  regular_ = S_ISREG(st.st_mode);
  path_ = path;
  fd_ = fd;
  open_ = true;
  set_area(0);
  return true;
}

void memory_file_buf::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  open_ = false;
  data_.clear();
  data_.shrink_to_fit();
  size_hint_ = 0;
  regular_ = false;
  path_.clear();
  counted_to_ = 0;
  counted_lines_ = 0;
  setg(nullptr, nullptr, nullptr);
}

bool memory_file_buf::read_more() {
  if (fd_ < 0) return false;
  const size_t held = data_.size();
  // A regular file is asked for all of its rest, and one byte more so that
  // the read after it finds the end.
  const size_t rest = size_hint_ > held ? size_hint_ - held + 1 : 0;
  const size_t want = rest > 0 ? rest : regular_ ? probe_piece : min_piece;
  // Room for the read that finds the end as well, without moving the bytes.
  if (rest > 0) data_.reserve(held + want + probe_piece);
  data_.resize(held + want);
  ssize_t got;
  do {
    got = ::read(fd_, data_.data() + held, want);
  } while (got < 0 && errno == EINTR);
  if (got <= 0) {
    const int error = errno;
    data_.resize(held);
    ::close(fd_);
    fd_ = -1;
    // A file that stops giving bytes part way would pass for a shorter one.
    if (got < 0) {
      std::cout << "memory_file: cannot read file " << path_ << " (" << std::strerror(error)
                << "). Halting..." << '\n';
      halt_run();
    }
    return false;
  }
  data_.resize(held + static_cast<size_t>(got));
  return true;
}

void memory_file_buf::set_area(size_t at) {
  char* base = data_.data();
  setg(base, base + at, base + data_.size());
}

memory_file_buf::int_type memory_file_buf::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  const size_t at = data_.size();
  if (!read_more()) return traits_type::eof();
  set_area(at);
  return traits_type::to_int_type(*gptr());
}

memory_file_buf::line_end memory_file_buf::take_line(std::string& line, size_t max) {
  for (;;) {
    if (gptr() == egptr() && underflow() == traits_type::eof()) return line_end::file_end;
    // At most max + 1 bytes in the line, and no more than gbump can step.
    const size_t held = static_cast<size_t>(egptr() - gptr());
    const size_t room = line.size() <= max ? max - line.size() : 0;
    const size_t look = std::min({held, room < held ? room + 1 : held, size_t(INT_MAX)});
    const char* from = gptr();
    const char* nl = static_cast<const char*>(std::memchr(from, '\n', look));
    if (nl != nullptr) {
      line.append(from, static_cast<size_t>(nl - from));
      gbump(static_cast<int>(nl - from + 1));
      return line_end::newline;
    }
    line.append(from, look);
    gbump(static_cast<int>(look));
    if (line.size() > max) return line_end::too_long;
  }
}

namespace {

struct copied_file {
  std::string original;
  copied_line_origins origins;     // what finds original_line, at the first report
  std::vector<int> original_line;  // as copied_line_origins gives it, once found
  bool found = false;
  bool finding = false;  // origins is running: its own reports name the copy
};

std::map<std::string, copied_file>& copied_files() {
  static std::map<std::string, copied_file> files;
  return files;
}

// The original's line of line (from 1) of the copy f; 0 for a line of the
// copy's own, or while the lines are being found.
int line_in_original(copied_file& f, long line) {
  if (!f.found && !f.finding) {
    // A halt that a harness turns into an exception leaves the lines to be
    // found at the next report.
    struct finding_scope {
      bool& finding;
      ~finding_scope() { finding = false; }
    } scope{f.finding};
    f.finding = true;
    f.original_line = f.origins();
    f.found = true;
  }
  if (!f.found || line < 1 || static_cast<size_t>(line) > f.original_line.size()) return 0;
  return f.original_line[static_cast<size_t>(line - 1)];
}

}  // namespace

void note_copied_lines(const std::string& copy, const std::string& original,
                       copied_line_origins origins) {
  copied_file& f = copied_files()[copy];
  f = copied_file();
  f.original = original;
  f.origins = std::move(origins);
}

void clear_copied_lines() {
  copied_files().clear();
}

std::string memory_file_buf::place(std::streamoff pos, long lines_after) const {
  const size_t end = std::min(data_.size(), static_cast<size_t>(pos < 0 ? 0 : pos));
  // A reader that names each line it reads asks in file order: the count
  // goes on from the last place asked, so the whole file is counted once.
  if (end < counted_to_) {
    counted_to_ = 0;
    counted_lines_ = 0;
  }
  counted_lines_ += std::count(data_.begin() + static_cast<std::ptrdiff_t>(counted_to_),
                               data_.begin() + static_cast<std::ptrdiff_t>(end), '\n');
  counted_to_ = end;
  const long line = counted_lines_ + 1 + lines_after;
  const auto copied = copied_files().find(path_);
  if (copied != copied_files().end()) {
    const int from = line_in_original(copied->second, line);
    if (from > 0) return "line " + std::to_string(from) + " of " + copied->second.original;
  }
  return "line " + std::to_string(line) + " of " + path_;
}

memory_file_buf::pos_type memory_file_buf::seekoff(off_type off, std::ios_base::seekdir dir,
                                                   std::ios_base::openmode which) {
  const pos_type fail = pos_type(off_type(-1));
  if (!open_ || (which & std::ios_base::in) == 0) return fail;
  off_type base = 0;
  if (dir == std::ios_base::cur) {
    base = static_cast<off_type>(gptr() - eback());
  } else if (dir == std::ios_base::end) {
    const size_t at = static_cast<size_t>(gptr() - eback());
    while (read_more()) {
    }
    set_area(at);
    base = static_cast<off_type>(data_.size());
  }
  return seekpos(pos_type(base + off), which);
}

memory_file_buf::pos_type memory_file_buf::seekpos(pos_type pos, std::ios_base::openmode which) {
  const pos_type fail = pos_type(off_type(-1));
  if (!open_ || (which & std::ios_base::in) == 0) return fail;
  const off_type target = off_type(pos);
  if (target < 0) return fail;
  const size_t at = static_cast<size_t>(gptr() - eback());
  while (static_cast<size_t>(target) > data_.size() && read_more()) {
  }
  if (static_cast<size_t>(target) > data_.size()) {
    set_area(at);
    return fail;
  }
  set_area(static_cast<size_t>(target));
  return pos;
}

memory_file::memory_file() : std::istream(nullptr) {
  rdbuf(&buf_);
}

memory_file::memory_file(const std::string& path, file_need need, input_registry* inputs)
    : std::istream(nullptr) {
  rdbuf(&buf_);
  open(path, need, inputs);
}

void memory_file::open(const std::string& path, file_need need, input_registry* inputs) {
  if (buf_.open(path.c_str(), need, inputs)) {
    clear();
  } else {
    setstate(std::ios_base::failbit);
  }
}

void memory_file::close() {
  if (!buf_.is_open()) setstate(std::ios_base::failbit);
  buf_.close();
}
