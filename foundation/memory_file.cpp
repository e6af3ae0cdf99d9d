#include "memory_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ios>
#include <system_error>

namespace {

// The smallest piece read at a time: a pipe or device gives what it has.
const size_t min_piece = 64 * 1024;

}  // namespace

memory_file_buf::~memory_file_buf() {
  close();
}

bool memory_file_buf::open(const char* path) {
  close();
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return false;
  }
  size_hint_ = S_ISREG(st.st_mode) && st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0;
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
  setg(nullptr, nullptr, nullptr);
}

bool memory_file_buf::read_more() {
  if (fd_ < 0) return false;
  const size_t held = data_.size();
  // A regular file is asked for all of its rest, and one byte more so that
  // the read after it finds the end.
  const size_t rest = size_hint_ > held ? size_hint_ - held + 1 : 0;
  const size_t want = std::max(min_piece, rest);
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
    // A failed read is reported as the standard file stream reports it.
    if (got < 0)
      throw std::ios_base::failure("memory_file: error reading the file",
                                   std::error_code(error, std::generic_category()));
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

memory_file::memory_file(const std::string& path, std::ios_base::openmode mode)
    : std::istream(nullptr) {
  rdbuf(&buf_);
  open(path, mode);
}

void memory_file::open(const std::string& path, std::ios_base::openmode /*mode*/) {
  if (buf_.open(path.c_str())) {
    clear();
  } else {
    setstate(std::ios_base::failbit);
  }
}

void memory_file::close() {
  if (!buf_.is_open()) setstate(std::ios_base::failbit);
  buf_.close();
}
