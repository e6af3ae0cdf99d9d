/*
 * Folds bytes into a 64-bit value that a later call can carry on from, and writes such values as
 * fixed-width text.
 */
#include "fnv_hash.h"

std::uint64_t fnv1a_64(const void* data, std::size_t n, std::uint64_t h) {
  const unsigned char* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < n; i++) {
    h ^= p[i];
    h *= FNV1A_64_PRIME;
  }
  return h;
}

std::string hex_64(std::uint64_t h) {
  static const char digits[] = "0123456789abcdef";
  std::string s(16, '0');
  // Fills from the right, lowest four bits first: 0x1f gives fourteen zeros, then 1f.
  for (int i = 15; i >= 0; i--, h >>= 4) s[static_cast<size_t>(i)] = digits[h & 0xf];
  return s;
}
