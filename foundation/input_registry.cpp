/*
 * Keeps a list of files by device and inode, one entry per name, and looks a path up by what stat
 * finds behind it.
 */
#include "input_registry.h"

#include <sys/stat.h>

void input_registry::note(dev_t dev, ino_t ino, const std::string& path) {
  for (const entry& s : seen_)
    if (s.dev == dev && s.ino == ino && s.path == path) return;
  seen_.push_back({dev, ino, path});
}

bool input_registry::find(const std::string& path, std::string& input) const {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  for (const entry& s : seen_) {
    if (s.dev != st.st_dev || s.ino != st.st_ino) continue;
    // An input removed since has left its number to some other file.
    struct stat now;
    // Another name noted for the same file may still lead to it, so the search goes on.
    if (::stat(s.path.c_str(), &now) != 0 || now.st_dev != s.dev || now.st_ino != s.ino) continue;
    input = s.path;
    return true;
  }
  return false;
}
