// How many lines a reader may take from a stream.
#ifndef LINE_BUDGET_H
#define LINE_BUDGET_H

#include <climits>
#include <istream>

// A regular file held in memory ends, so it is read to its end (file_limit,
// the most its reader's count holds); any other stream (a pipe, a device)
// may never end and is read no further than stream_limit lines.
long line_budget(std::istream& stream, long stream_limit, long file_limit = LONG_MAX);

#endif
