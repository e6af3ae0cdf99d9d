// The run's inputs read so far: the files of the run folder and the data
// files the circuit names, each with the name it was first read by. A result
// file or dump must not be one of them, whatever name or link leads to it:
// writing over an input would destroy the run folder for the next run.
//
// The run's records own one; whatever opens a run input notes the file in
// it (memory_file does, given the registry), and whatever checks a file
// about to be written asks it.
#ifndef INPUT_REGISTRY_H
#define INPUT_REGISTRY_H

#include <sys/types.h>

#include <string>
#include <vector>

class input_registry {
 public:
  // Notes the regular file (dev, ino) as read by the name path.
  void note(dev_t dev, ino_t ino, const std::string& path);

  // Whether path names a regular file noted here; input is then the first
  // name it was read by. The same file under another name counts; a noted
  // file removed since, whose number some other file now has, does not.
  bool find(const std::string& path, std::string& input) const;

 private:
  struct entry {
    dev_t dev;
    ino_t ino;
    std::string path;
  };
  std::vector<entry> seen_;
};

#endif
