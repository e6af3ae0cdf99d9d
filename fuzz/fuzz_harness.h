// What the reader fuzz targets share: a private working folder, the
// system's halts turned into an exception, and one input written as a file.
#ifndef FUZZ_HARNESS_H
#define FUZZ_HARNESS_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// Thrown by the halt hook: the reader refused its input as it should.
struct halted {};

// Moves into a fresh temporary folder with a .tvlaux/ in it, sends the
// readers' reports to /dev/null (unless TORVEL_FUZZ_SHOW is set) and lets
// every halt throw halted. The folder is removed when the process ends.
void enter_work_folder();

// The run folder of one input, inside the work folder: made with a .tvlaux/
// that holds the work folder's shipped files and entered on construction;
// left and removed with all it holds on destruction, so also when the input
// ends in a halt. Fuzzing runs many inputs in many processes: nothing an
// input writes outlives it.
class input_folder {
 public:
  input_folder();
  ~input_folder();
  input_folder(const input_folder&) = delete;
  input_folder& operator=(const input_folder&) = delete;

 private:
  std::string path_;
};

// Writes the input to path, relative to the work folder.
void write_input(const std::string& path, const uint8_t* data, size_t size);

// Copies a file of the shipped library into .tvlaux/.
void ship(const std::string& library_file);

}  // namespace fuzz

#endif
