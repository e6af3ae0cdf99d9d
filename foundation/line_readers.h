// Logical-line readers: comments and continuation lines.
//
// Each call pulls one statement from an open stream into statement words
// (see words.h): it skips blank lines (only blanks, tabs and "=") and comment
// lines, joins continuation lines where the variant allows, reads ahead to
// the start of the next statement and leaves the stream positioned there.
// eof is set T when the call found no statement before the end of the file.
// A reader keeps no state between calls; the stream position is the state.
//
//   next_line    leading blanks removed before the "#" and "+" tests; a line
//                beginning with "+" continues the statement, its first word
//                (the one holding the "+") dropped.
//   next_line_1  no continuation lines; leading blanks kept.
//   next_line_2  leading blanks kept; a "+" line continues the statement with
//                every word of the text after the "+".
//   next_line_3  as next_line for continuations, leading blanks kept; lines
//                beginning with "#ifndef", "#define" or "#endif" are
//                statements, not comments.
//
// A regular file read through memory_file ends, so its lines, words and
// statements are read whole, of any length and number of words and lines
// that the int counts of a statement hold. Any other stream (a pipe, a
// device, a stream of the caller's) may never end: a physical line of it
// holds at most LINE_READ_MAX characters, LINE_WORDS_MAX words and words of
// at most LINE_WORD_MAX characters, is read no further than one character
// past its limit, and LINE_READ_BUDGET physical lines read in one call halt
// the run.
// A limit passed halts with a report naming the limit and, for a file, the
// file and line. A last line without a final newline is read like any
// other.
//
// With chr and offs given as vectors the reader grows them to what the
// statement holds. Given as pointers they must hold the whole statement, so
// those readers keep every limit, whatever the stream.
#ifndef LINE_READERS_H
#define LINE_READERS_H

#include <istream>
#include <string>
#include <vector>

#include "enum1.h"

const int LINE_READ_MAX = 4999;     // characters of one physical line
const int LINE_WORDS_MAX = 999;     // words of one physical line
const int LINE_WORD_MAX = 100;      // characters of one word
const int LINE_READ_BUDGET = 5000;  // physical lines read in one call

// The limits a statement reader holds one stream's physical lines to.
struct line_limits {
  size_t line_chr;  // characters of one physical line
  size_t words;     // words of one physical line
  size_t word_chr;  // characters of one word
  long lines;       // physical lines read for one statement
};

// The limits of the statement readers for stream (see above).
line_limits line_limits_of(std::istream& stream);

// One word of a split line.
struct word_span {
  int start;  // position of the word in the split text
  int len;    // number of characters
};

// Whether stream is a regular file held in memory, which ends: its readers
// need no bound of their own on the number or length of its lines.
bool stream_ends(std::istream& stream);

// Whether the words of the text [text, end), split as the readers split
// it, stay within the word limits: none longer than limits.word_chr, and
// no more than limits.words of them. words is the caller's room for them,
// kept from line to line so that checking many lines allocates once.
bool line_words_fit(const char* text, const char* end, const line_limits& limits,
                    std::vector<word_span>& words);

// "line N of FILE" (N from 1, as an editor counts) for the physical line of
// stream that starts at pos, or lines_after lines below it, where stream is
// a run's file in memory; "" for any other stream.
std::string stream_place(std::istream& stream, std::streampos pos, long lines_after = 0);

// Where a statement's words stand in its stream, kept as it is read: the
// physical line it begins on and, per word, the physical lines after that
// one to the word's own ("+" lines and the blank and comment lines between
// counted).
struct statement_lines {
  std::streampos start;        // position of the statement's first line
  std::vector<int> word_line;  // per word: lines after the first

  // stream_place of word w's line; the first line for a w past the words.
  std::string place(std::istream& stream, int w) const;
};

// Reads one physical line as std::getline does, but no more than max + 1
// characters of it: a longer line sets too_long and leaves its rest unread.
// False (and the stream failed) when nothing was left to read.
bool read_line_bounded(std::istream& stream, std::string& line, size_t max, bool& too_long);

// The line-length report of the statement readers: name, the limit and the
// start of the line; ends the run.
[[noreturn]] void halt_line_too_long(const char* name, const std::string& line,
                                     int max = LINE_READ_MAX);

// The report of a line just read from stream that holds a NUL byte, which
// would cut its words short: name, the file and line where the stream is a
// run's file in memory; ends the run.
[[noreturn]] void halt_nul_byte(const char* name, std::istream& stream);

// read_line_bounded with the line limit of stream (line_limits_of), halting
// with the line-length report of name on a longer line and with
// halt_nul_byte on a NUL byte. A regular file's line is read whole.
bool read_line_or_halt(std::istream& stream, std::string& line, const char* name);

void next_line(std::istream& stream, truefalse& eof, char* chr, int* offs, int& n_words,
               int& n_chr);
void next_line_1(std::istream& stream, truefalse& eof, char* chr, int* offs, int& n_words,
                 int& n_chr);
void next_line_2(std::istream& stream, truefalse& eof, char* chr, int* offs, int& n_words,
                 int& n_chr);
void next_line_3(std::istream& stream, truefalse& eof, char* chr, int* offs, int& n_words,
                 int& n_chr);

void next_line(std::istream& stream, truefalse& eof, std::vector<char>& chr, std::vector<int>& offs,
               int& n_words, int& n_chr);
void next_line_1(std::istream& stream, truefalse& eof, std::vector<char>& chr,
                 std::vector<int>& offs, int& n_words, int& n_chr);
void next_line_2(std::istream& stream, truefalse& eof, std::vector<char>& chr,
                 std::vector<int>& offs, int& n_words, int& n_chr);
void next_line_3(std::istream& stream, truefalse& eof, std::vector<char>& chr,
                 std::vector<int>& offs, int& n_words, int& n_chr);

// As above, and start set to the position of the physical line where the
// statement begins (the stream's end when eof): stream_place names it.
void next_line(std::istream& stream, truefalse& eof, std::vector<char>& chr, std::vector<int>& offs,
               int& n_words, int& n_chr, std::streampos& start);
void next_line_1(std::istream& stream, truefalse& eof, std::vector<char>& chr,
                 std::vector<int>& offs, int& n_words, int& n_chr, std::streampos& start);

// As next_line, and lines set to where the statement and each word stand.
void next_line(std::istream& stream, truefalse& eof, std::vector<char>& chr, std::vector<int>& offs,
               int& n_words, int& n_chr, statement_lines& lines);

#endif
