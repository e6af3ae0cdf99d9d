// The 64-bit FNV-1a hash against the published vectors, taken in pieces,
// bytes above 0x7f taken unsigned, and its hexadecimal form.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "fnv_hash.h"

namespace fnv_hash_test_file {

namespace {

// No byte is folded in for the empty input, so its hash is the starting value itself.
TEST(FnvHash, KnownVectors) {
  struct vector_case {
    // A std::string carries its own length, so the row of one zero byte is hashed as one byte and
    // not as an empty text.
    std::string bytes;
    std::uint64_t hash;
  };
  const vector_case cases[] = {
      {"", 0xcbf29ce484222325ULL},
      {"a", 0xaf63dc4c8601ec8cULL},
      {"b", 0xaf63df4c8601f1a5ULL},
      {"foobar", 0x85944171f73967e8ULL},
      {std::string(1, '\0'), 0xaf63bd4c8601b7dfULL},
      {"chongo was here!\n", 0x46810940eff5f915ULL},
      {"\xff", 0xaf64724c8602eb6eULL},
      {"\xe9t\xe9", 0x8072001b9fe5a1fbULL},
  };
  for (const vector_case& c : cases) EXPECT_EQ(fnv1a_64(c.bytes), c.hash) << c.bytes;
}

TEST(FnvHash, PiecesContinueTheHash) {
  // The third argument is the hash so far: "bar" hashed on from "foo" must equal one pass over
  // "foobar".
  EXPECT_EQ(fnv1a_64("bar", 3, fnv1a_64("foo", 3)), fnv1a_64(std::string("foobar")));
  EXPECT_NE(fnv1a_64(std::string("ab")), fnv1a_64(std::string("ba")));
}

TEST(FnvHash, SixteenLowerCaseDigits) {
  // Leading zeros are kept, so the text has 16 digits even for 0.
  EXPECT_EQ(hex_64(0), "0000000000000000");
  EXPECT_EQ(hex_64(0xcbf29ce484222325ULL), "cbf29ce484222325");
  EXPECT_EQ(hex_64(0x0123456789abcdefULL), "0123456789abcdef");
  EXPECT_EQ(hex_64(~std::uint64_t(0)), "ffffffffffffffff");
}

}  // namespace

}  // namespace fnv_hash_test_file
