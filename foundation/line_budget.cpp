/*
 * Chooses between the caller's two line caps by asking stream_ends.
 */
#include "line_budget.h"

#include "line_readers.h"

long line_budget(std::istream& stream, long stream_limit, long file_limit) {
  return stream_ends(stream) ? file_limit : stream_limit;
}
