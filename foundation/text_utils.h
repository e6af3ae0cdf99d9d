// Text-file and source-list utilities.
#ifndef TEXT_UTILS_H
#define TEXT_UTILS_H

#include <istream>
#include <ostream>
#include <string>

#include "enum1.h"
#include "text_utils_extra.h"

// How add_extn_2 opens its file.
enum newold {
  old_file = 0,  // append to an existing file (a missing file receives nothing)
  new_file = 1   // create the file, or empty it
};

// ---- Integer text ----------------------------------------------------------

// The decimal text of value: "-" for negatives, no leading zeros or blanks.
std::string IntToString(int value);
// The same text written into dst, terminated; dst holds at least 12
// characters (the longest int text and its terminator).
void IntToChar(int value, char* dst);

// ---- Source lists for generated model code --------------------------------
// Every line written ends with a line feed. Word tables are (chars, row_off,
// word_off) as in ragged.h; word lists (chars, offsets, n) as in words.h.

// One line "   const int <prefix><name>=<k>;" per name k = 0 .. n - 1: word k
// of row i (write_list_3), word n_start + k of row i (write_list_3a, numbered
// from 0 whatever n_start is), or strings[i][k] (write_list_4). Nothing is
// written for n <= 0 (n_end <= n_start).
void write_list_3(std::ostream& os, const char* prefix, const char chars[], const int row_off[],
                  int* const word_off[], int i, int n);
void write_list_3a(std::ostream& os, const char* prefix, const char chars[], const int row_off[],
                   int* const word_off[], int i, int n_end, int n_start);
void write_list_4(std::ostream& os, const char* prefix, const char* const* const strings[], int i,
                  int n);

// Declaration lines "   <prefix> a,b,c;" of n names, wrapped so that no line
// exceeds width characters. A name that cannot fit even on a fresh line
// halts. Nothing is written for n < 1.
void write_list_1(std::ostream& os, const char* prefix, int width, int n,
                  const char* const strings[]);
// Lines "  a;b;c;" of n items, wrapped so that no line exceeds width
// characters. An item that cannot fit even on a fresh line halts. Nothing is
// written for n < 1.
void write_list_1a(std::ostream& os, int width, int n, const char* const strings[]);
// Items " <prefix><word k of row i>=<k>", k = 0 .. n - 1, through write_list_1a.
void write_list_2(std::ostream& os, int width, const char* prefix, const char chars[],
                  const int row_off[], int* const word_off[], int i, int n);

// head, then the n words of a word list, each but the last followed by sep
// and the last by tail, a line end and indent placed before a word that would
// pass width; then a line end. For n <= 0 only head and the line end.
void write_chr_array_1(std::ostream& os, const char* head, const char* sep, const char* tail,
                       const char* indent, int width, const char chars[], const int offsets[],
                       int n);

// Each word of a word list followed by ext, one per line, then an empty line.
void add_extn_1(const char chars[], const int offsets[], int n, const char* ext, std::ostream& os);
// The same into file, opened as mode says; any other mode writes nothing.
void add_extn_2(const char chars[], const int offsets[], int n, const char* ext, const char* file,
                newold mode);

// ---- Scanning text files ------------------------------------------------------

// read_until_word is declared in text_utils_extra.h (included above).
// count = the name/value pairs ((words - 1) / 2) of the key statements
// between the statement whose first word is begin and the next one whose
// first word is end.
void count_words_2(const char* file, const char* key, const char* begin, const char* end,
                   int& count);
// count = the lines holding a character other than blank, tab and "=".
void file_count_non_blank_lines(const char* file, int& count);
// count = the occurrences of keyword, as a substring starting at a
// non-separator character, in the lines that begin with neither "#" nor "+".
void file_count_keyword_1(const char* file, const char* keyword, int& count);
// match = word is key followed by the decimal text of value; a word that does
// not begin with key, or has nothing after it, halts.
void extract_l_r_3b(const char* word, const char* key, int value, truefalse& match);

// ---- Small files ----------------------------------------------------------------

// Creates (or empties) file: heading, then one line "%3d  %11.4e" per value.
void print_all_double_1(const char* file, const double values[], int n, const char* heading);
// Creates (or empties) file holding the one line "#".
void write_dummy_file_1(const char* file);

// ---- Blank trimming ----------------------------------------------------------
// Blank trimming of a terminated text, in place. Only the blank character
// counts here; tabs are kept.

// Moves the text left over its leading blanks. A text of blanks only becomes
// empty; an empty text stays empty.
void remove_space_pre(char* text);

// Cuts the text right after its last character other than a blank. A text of
// blanks only is left unchanged.
void remove_space_post(char* text);

#endif
