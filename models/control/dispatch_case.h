// The case number of a library entry in a dispatch map, shared by the AC
// dispatchers: the map is sized by the program and its entries come from
// the name lists, so an entry index outside the map and a case number
// outside the table both halt rather than call through an arbitrary slot.
#ifndef DISPATCH_CASE_H
#define DISPATCH_CASE_H

int dispatch_case(const char* dispatcher, const int* map, int i_element, int n_cases);

// True when each of the n rows of a case table has a name. A row's model is
// a reference to its function, so a row without one does not compile; with
// this check on the names the dispatchers need no test for a missing entry
// at run time.
template <typename Case>
constexpr bool every_case_has_model(const Case* cases, int n) {
  for (int k = 0; k < n; ++k)
    if (cases[k].name == nullptr) return false;
  return true;
}

#endif
