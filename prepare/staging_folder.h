// A run folder is built in a temporary folder and moved into place only when
// it is complete, so that a failure leaves no half-written run folder that
// the simulator would accept.
//
// When the run folder does not exist yet, the temporary folder stands beside
// it and becomes it. When it exists (it may hold the circuit and the user's
// own files), the temporary folder stands inside it and only ".tvlaux/",
// "tmpdim.in" and the files named at the commit are moved into place, the old
// ".tvlaux/" being replaced: the files a preparation writes go with it,
// nothing else (prepared_folder.h).
//
// A run that ends on an error (through halt_run and exit) removes the
// temporary folder on its way out.
#ifndef STAGING_FOLDER_H
#define STAGING_FOLDER_H

#include <string>
#include <vector>

class staging_folder {
 public:
  // Creates the temporary folder for run; one that cannot be created halts
  // with "torvel-prepare: cannot write the run folder <run> (<reason>)".
  explicit staging_folder(const std::string& run);
  ~staging_folder();
  staging_folder(const staging_folder&) = delete;
  staging_folder& operator=(const staging_folder&) = delete;

  // Where the run folder's content is built: "<path>/.tvlaux", "<path>/tmpdim.in".
  const std::string& path() const { return path_; }

  // Moves the content into place (tmpdim.in only when with_tmpdim, and the
  // named files of the temporary folder's top level).
  void commit(bool with_tmpdim, const std::vector<std::string>& files = {});

 private:
  std::string run_;
  std::string path_;
  bool inside_;  // the run folder existed: path_ stands inside it
};

// A forked child must not remove its parent's temporary folder when it ends.
void forget_staging_in_child();

// Removes a folder and everything in it; no report.
void remove_tree(const std::string& path);

#endif
