// An input file kept in memory as it is read.
//
// The statement readers take the position before every physical line and go
// back to it at the end of every statement; the library readers go back to a
// block's start to read it a second time. On std::ifstream each of those is
// a system call, and going back drops the read buffer. memory_file reads the
// file once, in large pieces, and keeps every byte read: taking a position,
// going back and reading again cost no system call.
//
// Bytes are read only as far as the readers ask for them, so a file that
// never ends (a device, a pipe) is read no further than the readers' own
// limits let them go. A folder opens as no file does, so that its reader
// reports the file missing instead of failing at the first read.
//
// Used as std::ifstream is: open(path), is_open(), close(), and a stream
// failed (failbit) when the file could not be opened.
#ifndef MEMORY_FILE_H
#define MEMORY_FILE_H

#include <istream>
#include <streambuf>
#include <string>
#include <vector>

class memory_file_buf : public std::streambuf {
 public:
  memory_file_buf() = default;
  ~memory_file_buf() override;
  memory_file_buf(const memory_file_buf&) = delete;
  memory_file_buf& operator=(const memory_file_buf&) = delete;

  bool open(const char* path);
  void close();
  bool is_open() const { return open_; }

 protected:
  int_type underflow() override;
  pos_type seekoff(off_type off, std::ios_base::seekdir dir,
                   std::ios_base::openmode which) override;
  pos_type seekpos(pos_type pos, std::ios_base::openmode which) override;

 private:
  // Reads the next piece of the file after what is held; false at its end.
  bool read_more();
  // Points the get area at the bytes held, the next one to give at at.
  void set_area(size_t at);

  std::vector<char> data_;  // every byte read so far
  size_t size_hint_ = 0;    // a regular file's size when opened
  int fd_ = -1;             // open descriptor until the end of the file is met
  bool open_ = false;
};

class memory_file : public std::istream {
 public:
  memory_file();
  explicit memory_file(const std::string& path, std::ios_base::openmode mode = std::ios_base::in);
  memory_file(const memory_file&) = delete;
  memory_file& operator=(const memory_file&) = delete;

  // The mode is accepted as std::ifstream takes it; the bytes are read as
  // they are in any mode.
  void open(const std::string& path, std::ios_base::openmode mode = std::ios_base::in);
  bool is_open() const { return buf_.is_open(); }
  void close();

 private:
  memory_file_buf buf_;
};

#endif
