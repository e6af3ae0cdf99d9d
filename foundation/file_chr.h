// A text file held in memory as logical lines of words.
//
// The whole file is one statement-words structure (the words run together in
// chr, their starts in offs) with a second level of offsets per logical line:
// line i holds the words i_word_line[i] .. i_word_line[i + 1] - 1, and word j
// of line i is the word with index i_word_line[i] + j. Lines are numbered from
// 0 in file order; blank and comment lines get no number.
//
// Line rules, applied to each physical line:
//  - a line of blanks, tabs and "=" only (or an empty line) is skipped;
//  - leading blanks (not tabs) are removed before the next two tests;
//  - a line then beginning with "#" is a comment and is skipped;
//  - a line then beginning with "+" continues the previous logical line, the
//    "+" acting as a separator; a "+" anywhere else is a word character;
//  - every other line starts a new logical line;
//  - words are separated by blanks, tabs and "=".
// A last line without a final newline is a line like any other; a
// carriage return ending a line and a UTF-8 byte-order mark starting the
// file are dropped. A regular file may hold any number of lines of any
// length; one read as a stream (a pipe, a device, which may never end) at
// most 4999 physical lines of at most 4999 characters each. A NUL byte
// anywhere refuses the file: its line would otherwise be read only up to it.
//
// Reports name a line as an editor does: "line N of FILE", N counted from 1
// over the physical lines, title, blank and comment lines included.
#ifndef FILE_CHR_H
#define FILE_CHR_H

#include <string>
#include <utility>
#include <vector>

#include "enum1.h"
#include "memory_file.h"

// The physical lines of the named file, read once, every limit on the raw
// text checked before any line is interpreted: a missing file, a NUL byte
// and, in a file that is no regular file (a pipe, a device), more than
// max_phys_lines lines or a line of more than max_line_chr characters halt
// with the reports of file_chr's constructor; a regular file is read whole. need says what the file
// must be (see memory_file.h): a file that is not that reads as a missing one. A regular file is
// noted in inputs when one is given.
std::vector<std::string> file_chr_physical_lines(const char* file_name,
                                                 file_need need = file_need::stream,
                                                 input_registry* inputs = nullptr);

// Whether the file name reads as a circuit file: a regular file whose first
// statement under the line rules above (past a byte-order mark, blank and
// comment lines) begins with the word "title:", as every circuit file's
// does. The blank and comment lines before that statement may be of any
// number and length: the file is read up to the statement's first word,
// a piece at a time.
bool reads_as_circuit_file(const char* name);

class file_chr {
 public:
  static const int max_phys_lines = 4999;  // physical lines a stream may hold
  static const int max_line_chr = 4999;    // characters of one physical line of a stream

  int n_lines;                        // number of logical lines (statements)
  int n_words;                        // total number of words over all logical lines
  int n_chr;                          // total number of word characters
  std::vector<int> n_words_line;      // [n_lines] words of each logical line
  std::vector<int> i_word_line;       // [n_lines + 1] index in offs of the first word of each
                                      // line; the last entry is n_words
  std::vector<int> i_chr_line;        // [n_lines + 1] position in chr of the first character
                                      // of each line; the last entry is n_chr
  std::vector<int> offs;              // [n_words + 1] start of each word in chr; the last
                                      // entry is n_chr
  std::vector<char> chr;              // [n_chr + 1] the characters of all words run together,
                                      // with one terminator at the end
  std::string file_name;              // the name the file was read by
  std::vector<int> line_number;       // [n_lines] the editor's number (from 1) of the physical
                                      // line where each logical line starts
  std::vector<int> word_line_number;  // [n_words] the editor's number of the physical line
                                      // that holds each word (a "+" line's words their own)
  // Logical lines holding a keyword followed by "=" and no value ("h=" at the
  // end of a line, or "t_end= delt_const=1u"): the line and the keyword, in
  // file order. The readers that know which lines hold statements refuse them.
  std::vector<std::pair<int, std::string>> empty_values;

  // Reads the named file (relative to the working directory). A missing
  // file, a NUL byte, too many or too long lines of a stream, or a
  // continuation line before the first statement halt.
  explicit file_chr(const char* file_name, file_need need = file_need::stream,
                    input_registry* inputs = nullptr);

  // "line N of FILE" for logical line i, N the editor's line number.
  std::string where(int i) const;
  // "line N of FILE" for word j of logical line i, N the editor's number of
  // the physical line that holds it; where(i) when line i has no word j.
  std::string where_word(int i, int j) const;

  // Copies word j of line i into out as a terminated string; out must hold
  // the word's length + 1 characters.
  void file_get_word(int i, int j, char* out) const;
  // The same, for an out of out_size characters: a longer word halts.
  void file_get_word(int i, int j, char* out, int out_size) const;

  // Searches the words of line i that eo selects for word. On a match: found
  // T, index = the word's index in offs (file-wide), step_count = its
  // distance in words from the first visited position. No match: found F,
  // index and step_count 0.
  void file_find_string_1(int i, const char* word, evenodd eo, truefalse& found, int& index,
                          int& step_count) const;
  // file_find_string_1 over every word; on a match sets found T and
  // used[position of the word in line i] to 1, else changes neither.
  void file_find_string_5(int i, const char* word, truefalse& found, int* used) const;
  // found = the first word of line i equals word.
  void file_find_string_2(int i, const char* word, truefalse& found) const;
  // 1 or 0, as file_find_string_2.
  int file_find_string_2a(int i, const char* word) const;
  // The first line from i_start to the last whose first word equals word:
  // found T and i_line; none: found F and i_line 0.
  void file_find_string_3(int i_start, const char* word, truefalse& found, int& i_line) const;
  // As file_find_string_3 over the lines i_start .. i_end - 1.
  void file_find_string_4(int i_start, int i_end, const char* word, truefalse& found,
                          int& i_line) const;
  // Number of lines i_start .. i_end - 1 whose first word equals word.
  int file_count_lines_1(int i_start, int i_end, const char* word) const;
  // Appends word j of line i to a caller's word list (statement-words form
  // with running count n and character position pos); the list must have
  // room for the word, whatever its length.
  void file_append_word_1(int i, int j, char* chr_out, int* offs_out, int& n, int& pos) const;
  // value = word j of line i read as a real number (scale suffixes allowed).
  void file_chr_to_double(int i, int j, double& value) const;
  // Copies line i into statement-words form: its characters followed by a
  // terminator, its word offsets rebased to 0 (n_words_out + 1 entries), its
  // word count. chr_out and offs_out must be large enough.
  void file_line_to_chrarr(int i, char* chr_out, int* offs_out, int& n_words_out) const;
  // As file_line_to_chrarr, after checking that line i has at most max_chr
  // characters and fewer than max_words words; chr_out holds max_chr + 1
  // characters and offs_out max_words entries. A longer line halts naming
  // the line and the limit.
  void file_line_to_chrarr_1(int i, char* chr_out, int* offs_out, int& n_words_out, int max_chr,
                             int max_words) const;
  // As file_line_to_chrarr into vectors grown to what line i holds.
  void file_line_to_chrarr(int i, std::vector<char>& chr_out, std::vector<int>& offs_out,
                           int& n_words_out) const;

 private:
  // Length of word j of line i (both already checked).
  int word_len(int i, int j) const {
    return offs[i_word_line[i] + j + 1] - offs[i_word_line[i] + j];
  }
  // Word j of line i (both already checked).
  std::string word_at(int i, int j) const {
    return std::string(&chr[offs[i_word_line[i] + j]], static_cast<size_t>(word_len(i, j)));
  }
  // First word of line i equals word (line checked).
  bool first_word_is(int i, const char* word) const;
  // Halts with routine's report when line i has no word j.
  void check_word_index(int i, int j, const char* routine) const;
};

#endif
