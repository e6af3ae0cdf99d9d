// The 64-bit FNV-1a hash: a cheap fingerprint of a file's bytes, enough to
// tell that a file is the one an earlier check read (not a defence against
// a file made to collide).
#ifndef FNV_HASH_H
#define FNV_HASH_H

#include <cstddef>
#include <cstdint>
#include <string>

const std::uint64_t FNV1A_64_BASIS = 0xcbf29ce484222325ULL;
const std::uint64_t FNV1A_64_PRIME = 0x100000001b3ULL;

// The hash of n bytes at data, continuing from h (the basis for a fresh hash).
std::uint64_t fnv1a_64(const void* data, std::size_t n, std::uint64_t h = FNV1A_64_BASIS);

inline std::uint64_t fnv1a_64(const std::string& bytes) {
  return fnv1a_64(bytes.data(), bytes.size());
}

// h as 16 lower-case hexadecimal digits.
std::string hex_64(std::uint64_t h);

#endif
