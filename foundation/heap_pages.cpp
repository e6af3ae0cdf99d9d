#include "heap_pages.h"

#include <cstdint>
#include <cstdlib>

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

void heap_in_huge_pages() {
#if defined(__linux__) && defined(__GLIBC__) && defined(MADV_HUGEPAGE) && defined(M_TOP_PAD)
  // Address space only: pages are given when first touched.
  const size_t reach = size_t{256} << 20;
  const uintptr_t huge = uintptr_t{2} << 20;
  // Large blocks from the heap too (not each in a mapping of its own), and
  // the heap's top kept, so that what was asked for stays in force.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * reach));
  mallopt(M_TOP_PAD, static_cast<int>(reach));
  const auto start = reinterpret_cast<uintptr_t>(sbrk(0));
  // More than the heap's top can hold: the heap grows by it and the pad
  // (volatile: a compiler may drop a malloc that is freed unused).
  void* volatile block = malloc(size_t{16} << 20);
  free(block);
  const auto end = reinterpret_cast<uintptr_t>(sbrk(0));
  mallopt(M_TOP_PAD, 128 << 10);
  const uintptr_t from = (start + huge - 1) & ~(huge - 1);
  if (end > from) madvise(reinterpret_cast<void*>(from), end - from, MADV_HUGEPAGE);
#endif
}
