// The prepared folder ".tvlaux/" of a run folder: a preparation replaces it
// whole, so only files a preparation writes may be in it. A circuit file
// inside the one about to be replaced, and a file of the user's there, are
// refused before anything is written; the old folder's files go by name,
// never as a tree.
#ifndef PREPARED_FOLDER_H
#define PREPARED_FOLDER_H

#include <string>

// Whether name, a file of ".tvlaux/" (no folder), is one a preparation
// writes: the circuit's copy and record, the libraries, the name lists, the
// template sums and the model program's files.
bool written_by_prepare(const std::string& name);

// Halts, naming what is at stake, when circuit lies in run's ".tvlaux/"
// (whatever path or link leads to it) or when that folder holds anything a
// preparation does not write (a sub-folder, any other name).
void check_prepared_folder(const std::string& circuit, const std::string& run);

// Removes the files a preparation wrote from old (an old ".tvlaux/" moved
// aside) and then old itself; anything else in it, come there since the
// check, is moved into aux (the new ".tvlaux/") and named on one line.
// False when old is still there (what it holds could not be moved).
bool retire_prepared_folder(const std::string& old, const std::string& aux);

#endif
