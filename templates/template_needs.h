// Which templates of a library a run reads in full.
//
// A circuit uses few of a library's templates, yet reading every block's
// lists, functions and Jacobian map is most of a small run's start-up. The
// element libraries name every template the circuit's elements place (by a
// word of a statement, as their readers look them up), so a template that
// no word of them names is never looked at: its block is read for its name
// and header only, and its lists and functions are left empty. Every
// template keeps its place and number in the library. A block passed over
// goes unchecked inside: a run does so only for libraries the preparation
// has read whole, unchanged since (template_sums.h).
#ifndef TEMPLATE_NEEDS_H
#define TEMPLATE_NEEDS_H

#include <string>
#include <unordered_set>
#include <vector>

class template_needs {
 public:
  // Every template in full.
  template_needs() = default;

  // The templates named by a word of the files (words as the statement
  // readers split them). A file that cannot be read, or a line longer than
  // a statement reader takes, leaves every template in full: the library
  // readers report such a file themselves.
  static template_needs named_in(const std::vector<std::string>& paths);

  // A run's: the templates its element libraries name where the sums of
  // its template libraries match (template_sums_match), else every
  // template in full. Paths relative to the run folder.
  static template_needs of_run_folder();

  // Whether the template named name is read in full.
  bool wants(const char* name) const { return all_ || words_.count(name) != 0; }
  bool all() const { return all_; }

 private:
  bool all_ = true;
  std::unordered_set<std::string> words_;
};

#endif
