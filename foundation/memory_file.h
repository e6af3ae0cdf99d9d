// An input file kept in memory as it is read.
//
// The statement readers take the position before every physical line and go
// back to it at the end of every statement; the library readers go back to a
// block's start to read it a second time. On std::ifstream each of those is
// a system call, and going back drops the read buffer. memory_file reads the
// file once, in large pieces, and keeps every byte read: taking a position,
// going back and reading again cost no system call.
//
// It is the one way every reader of the run opens a file. Bytes are read
// only as far as the readers ask for them, so a file that never ends (a
// device, a pipe) is read no further than the readers' own limits let them
// go. A folder, and a file that is not regular where the reader needs a
// regular one, opens as no file does: its reader reports the file missing
// with its own message instead of failing at the first read or reading
// without end. A read that fails halts naming the file; no stream
// exception leaves the reader.
//
// A reader of the run's inputs gives the run's input_registry: a regular
// file it opens is noted there. Without one (a result read back, the
// preparing program's own reads) nothing is noted.
//
// Used as std::ifstream is: open(path), is_open(), close(), and a stream
// failed (failbit) when the file could not be opened.
#ifndef MEMORY_FILE_H
#define MEMORY_FILE_H

#include <functional>
#include <istream>
#include <streambuf>
#include <string>
#include <vector>

class input_registry;

// What a reader needs the file it opens to be.
enum class file_need {
  // Anything but a folder: a pipe or a device is read as far as the
  // reader's own line and statement limits let it go.
  stream,
  // A regular file: the reader takes its size, reads it twice or reads it
  // to its end with no limit of its own.
  regular,
  // A regular file the run wrote itself and reads back (a result file
  // counted before it is appended to, a solution file): not one of the
  // run's inputs.
  result
};

// What path is when it exists but is no regular file: "a folder", "a FIFO
// (named pipe)" or "a device"; "" for a regular file or no file at all.
std::string not_regular_kind(const std::string& path);

// The line that tells why path did not open: "file <path> is <kind>, not a
// regular file. Halting..." when it exists as no regular file, else "file
// <path> does not exist. Halting...".
std::string unopened_file_line(const std::string& path);

// A library that may be missing (an empty one) must not be a folder: read
// as missing, every entry the circuit names would be reported not found.
// Halts with "<routine>: <path> is a folder, not a file." when it is one.
void refuse_folder(const char* routine, const std::string& path);

// A run folder's file that may be missing must be a regular file where it
// is there: a FIFO would hold the open until a writer came. Halts with
// "<routine>: " / unopened_file_line(path) when it is a FIFO or a device.
void refuse_not_regular(const char* routine, const std::string& path);

// The whole of a regular file; empty when it is missing, is no regular file
// or cannot be read.
std::string whole_file(const std::string& path);

// Where each line of a copy stands in its original: entry L - 1 is the
// original's line of line L of the copy (from 1), 0 for a line of the
// copy's own.
using copied_line_origins = std::function<std::vector<int>()>;

// A file that is a copy of parts of another, for reports that must name the
// original: until cleared (an empty copy), place names a line of copy (the
// path its readers open it by) by original's file and line. Matching the
// copy's lines with the original's reads both files, which only a report
// needs: origins is called the first time place names a line of copy, once,
// and never when nothing is reported. A report made while it runs names
// the copy's own line.
void note_copied_lines(const std::string& copy, const std::string& original,
                       copied_line_origins origins);
void clear_copied_lines();

class memory_file_buf : public std::streambuf {
 public:
  memory_file_buf() = default;
  ~memory_file_buf() override;
  memory_file_buf(const memory_file_buf&) = delete;
  memory_file_buf& operator=(const memory_file_buf&) = delete;

  bool open(const char* path, file_need need, input_registry* inputs);
  void close();
  bool is_open() const { return open_; }
  // A regular file, which ends: its readers need no limit against endless input.
  bool regular() const { return regular_; }
  const std::string& path() const { return path_; }

  // What take_line met at the end of the bytes it took.
  enum class line_end { newline, too_long, file_end };
  // Appends to line the bytes up to the next newline, which is taken and
  // not kept, or up to max + 1 bytes in the line (too_long; the rest stays),
  // or to the end of the file: what a loop of sbumpc() would do, scanned a
  // held piece at a time instead of a byte at a time.
  line_end take_line(std::string& line, size_t max);
  // "line N of PATH" for the line that starts at byte pos of what was read,
  // or lines_after lines below it.
  std::string place(std::streamoff pos, long lines_after = 0) const;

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

  std::string path_;        // the name the file was opened by, for a read error
  std::vector<char> data_;  // every byte read so far
  size_t size_hint_ = 0;    // a regular file's size when opened
  bool regular_ = false;    // a regular file: read in pieces of its size
  int fd_ = -1;             // open descriptor until the end of the file is met
  bool open_ = false;
  // The newlines before byte counted_to_, where place counted to last.
  mutable size_t counted_to_ = 0;
  mutable long counted_lines_ = 0;
};

class memory_file : public std::istream {
 public:
  memory_file();
  explicit memory_file(const std::string& path, file_need need = file_need::stream,
                       input_registry* inputs = nullptr);
  memory_file(const memory_file&) = delete;
  memory_file& operator=(const memory_file&) = delete;

  // The bytes are read as they are, as std::ios::binary reads them.
  // A regular file is noted in inputs when one is given.
  void open(const std::string& path, file_need need = file_need::stream,
            input_registry* inputs = nullptr);
  bool is_open() const { return buf_.is_open(); }
  void close();

 private:
  memory_file_buf buf_;
};

#endif
