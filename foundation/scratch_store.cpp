// Scratch storage handed out zeroed.
#include "scratch_store.h"

#include <algorithm>

// Only the part handed out is cleared, so older values may remain beyond it. The product is formed
// in size_t because two large counts could overflow an int.
double* scratch_store::zeroed(int runs, int each) {
  const size_t size =
      static_cast<size_t>(std::max(runs, 1)) * static_cast<size_t>(std::max(each, 1));
  if (real_.size() < size) real_.resize(size);
  std::fill(real_.begin(), real_.begin() + static_cast<long>(size), 0.0);
  return real_.data();
}

int* scratch_store::zeroed_ints(int n) {
  const size_t size = static_cast<size_t>(std::max(n, 1));
  if (ints_.size() < size) ints_.resize(size);
  std::fill(ints_.begin(), ints_.begin() + static_cast<long>(size), 0);
  return ints_.data();
}
