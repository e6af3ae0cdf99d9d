// The case number of a library entry in a dispatch map, shared by the AC
// dispatchers: the map is sized by the program and its entries come from
// the name lists, so an entry index outside the map and a case number
// outside the table both halt rather than call through an arbitrary slot.
#ifndef DISPATCH_CASE_H
#define DISPATCH_CASE_H

int dispatch_case(const char* dispatcher, const int* map, int i_element, int n_cases);

#endif
