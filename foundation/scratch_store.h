// Zeroed stand-ins for the model arguments a pass does not supply. The
// record that owns a store lives as long as the run, so what one pass
// leaves there never reaches another run; the storage grows to the
// largest request and is then reused, so a pass allocates nothing.
#ifndef SCRATCH_STORE_H
#define SCRATCH_STORE_H

#include <vector>

class scratch_store {
 public:
  // runs slices of each values one after another (each at least 1), all
  // zero; valid until the next request of the same store.
  double* zeroed(int runs, int each);
  // n integers (at least 1), all zero; valid until the next integer request.
  int* zeroed_ints(int n);

 private:
  std::vector<double> real_;
  std::vector<int> ints_;
};

#endif
