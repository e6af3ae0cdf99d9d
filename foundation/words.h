// Statement words: splitting, searching, comparing and cutting words.
//
// A statement is held as statement words, three things that always travel
// together as consecutive arguments:
//   chr      the characters of all words run together, with no separator and
//            no terminator between or after the words;
//   offs     n_words + 1 offsets: word i occupies chr[offs[i]] up to but
//            excluding chr[offs[i + 1]], and offs[n_words] is the total number
//            of characters;
//   n_words  the number of words (an empty statement: 0 words, offs[0] = 0).
// Word lists built word by word use the same form with two running counters,
// the word count n and the character position pos (offs[n] == pos always).
//
// Words are case-sensitive and compared by exact length and characters
// (signed bytes), except in find_word_1_ci. Input strings are terminated C
// strings; output buffers belong to the caller and must hold the longest
// word that can come out plus its terminator. Every failure prints its report
// on standard output and ends the run through halt_run (exit status 1); msg
// is the caller's context text printed in that report.
#ifndef WORDS_H
#define WORDS_H

#include "enum1.h"

// ---------------------------------------------------------------------------
// Statement words: splitting, searching, picking and checking.
// ---------------------------------------------------------------------------

// Splits a terminated line into statement words. Blank, tab and "=" separate
// words; every maximal run of other characters is one word. chr must hold
// the line's characters and offs one more entry than the line has words.
void parse_line_2(const char* line, char* chr, int* offs, int& n_words, int& n_chr);

// First position whose word equals word; found F and index 0 when none.
void find_word_1(const char* chr, const int* offs, int n_words, const char* word, truefalse& found,
                 int& index);
// As find_word_1, but the letters A-Z and a-z compare without regard to case.
void find_word_1_ci(const char* chr, const int* offs, int n_words, const char* word,
                    truefalse& found, int& index);
// found = the word at position equals word; position out of range halts.
void find_word_2(const char* chr, const int* offs, int n_words, const char* word, int position,
                 truefalse& found);
// As find_word_2, giving 1 or 0.
int find_word_2a(const char* chr, const int* offs, int n_words, const char* word, int position);
// As find_word_2a (reports as find_word_2).
int find_word_5(const char* chr, const int* offs, int n_words, const char* word, int position);
// found = the word at position equals word_a or word_b.
void find_word_7(const char* chr, const int* offs, int n_words, const char* word_a,
                 const char* word_b, int position, truefalse& found);
// As find_word_1, but the word must be present.
void find_word_3(const char* chr, const int* offs, int n_words, const char* word, int& index,
                 const char* msg);
// As find_word_3, then picks the word after it into value (a name/value pair).
void find_word_3a(const char* chr, const int* offs, int n_words, const char* word, int& index,
                  const char* msg, char* value, int& value_len);
// The word at position must equal word.
void find_word_4(const char* chr, const int* offs, int n_words, const char* word, int position,
                 const char* msg);
// First match among the positions eo selects (eo_odd 1, 3, ...; eo_even 0, 2,
// ...; eo_all every one); found F and index 0 when none.
void find_word_EO_1(const char* chr, const int* offs, int n_words, const char* word, evenodd eo,
                    int& index, truefalse& found);
// As find_word_EO_1, but the word must be present.
void find_word_EO_2(const char* chr, const int* offs, int n_words, const char* word, evenodd eo,
                    int& index, const char* msg);

// Halts with the report of a word index outside the statement unless i is
// a position of one of its n_words words.
void check_word_index(const char* chr, const int* offs, int n_words, int i);
// Copies word i into out as a terminated string and sets len; i must be a
// valid position.
void pick_word_1(const char* chr, const int* offs, int n_words, int i, char* out, int& len);
// equal = word i equals word.
void check_word_1(const char* chr, const int* offs, int n_words, int i, const char* word,
                  truefalse& equal);
// As check_word_1, giving 1 or 0.
int check_word_1a(const char* chr, const int* offs, int n_words, int i, const char* word);
// Word i must equal word (a keyword expected at that place).
void check_word_2(const char* chr, const int* offs, int n_words, int i, const char* word,
                  const char* msg);
// Word i must equal word_a or word_b.
void check_word_3(const char* chr, const int* offs, int n_words, int i, const char* word_a,
                  const char* word_b, const char* msg);

// Appends word to the list (chr, offs, n, pos), updating n and pos.
void append_word_1(char* chr, int* offs, int& n, int& pos, const char* word);
// Appends word i of the source statement to the list.
void append_word_2(const char* chr_src, const int* offs_src, int n_src, int i, char* chr, int* offs,
                   int& n, int& pos);
// Adds word when absent: found F, index = old n and the word appended; when
// present: found T, index = its position, the list unchanged.
void add_word_1(char* chr, int* offs, int& n, int& pos, const char* word, truefalse& found,
                int& index);

// String lists: a plain array of n terminated strings.
// First i whose entry equals word; found F and index -1 when none.
void find_word_6(const char* const* list, int n, const char* word, truefalse& found, int& index);
// Halts when two entries i < j are equal; empty strings may repeat.
void check_word_repeat_1(const char* const* list, int n, const char* msg);
// Halts when an entry of list_a equals an entry of list_b; empty strings are
// ignored.
void check_word_repeat_2(const char* const* list_a, int n_a, const char* const* list_b, int n_b,
                         const char* msg);

// ---------------------------------------------------------------------------
// Word comparison and text cutting, on single terminated strings.
// ---------------------------------------------------------------------------

// Equality: a and b have the same length and characters.
void compare_word_1(const char* a, const char* b, truefalse& equal);
int compare_word_1a(const char* a, const char* b);
void compare_word_1b(const char* a, const char* b, const char* msg);  // halts when they differ
// Prefix: text begins with prefix (an empty prefix always matches).
void compare_word_2(const char* prefix, const char* text, truefalse& flag);
int compare_word_2a(const char* prefix, const char* text);
// The characters of text from i_first to i_last inclusive equal word.
void compare_word_3(const char* text, int i_first, int i_last, const char* word, truefalse& equal);
int compare_word_3a(const char* text, int i_first, int i_last, const char* word);

// Ordering of w1 against w2: greater when w1 sorts after w2, less when
// before; same is set F and never T. Equal words halt; an empty word sets no
// flag.
void compare_word_4(const char* w1, const char* w2, truefalse& same, truefalse& greater,
                    truefalse& less);
// As compare_word_4 for two words that both end with keyword_end, ignoring
// that ending.
void compare_word_4a(const char* w1, const char* w2, const char* keyword_end, truefalse& same,
                     truefalse& greater, truefalse& less);

// First occurrence of sub in text: i_first .. i_last. Halts when absent.
void find_sub_word(const char* text, const char* sub, int& i_first, int& i_last, const char* msg);
// As find_sub_word; found F (i_first, i_last unchanged) when absent.
void find_sub_word_1(const char* text, const char* sub, int& i_first, int& i_last,
                     truefalse& found);

// Cutting around the first occurrence of sep: left before it, right after.
void extract_l_r_1(const char* text, const char* sep, char* left, char* right, const char* msg);
// As extract_l_r_1; found F with left and right empty when sep is absent.
void extract_l_r_2(const char* text, const char* sep, char* left, char* right, truefalse& found);
// As extract_l_r_2, reporting whether each part is non-empty; a part that is
// empty (or an absent sep / empty text) leaves its output unchanged.
void extract_l_r_3a(const char* text, const char* sep, char* left, char* right, truefalse& found,
                    truefalse& has_left, truefalse& has_right);

// Cutting around brackets, word forms name(inner): the left bracket is the
// first "(" at positions 0 .. length - 3, the right bracket the last ")"
// after it.
void extract_brckt_1(const char* word, char* inner, const char* msg);
void extract_brckt_2(const char* word, char* inner, truefalse& found);
void extract_brckt_3(const char* word, char* inner, char* name, const char* msg);
void extract_brckt_4(const char* word, char* inner, char* name, truefalse& found);

// Raw-line tests (blank, tab and "=" are the separators).
// T when the line does not begin with "#" or "+" and the text after its
// leading separators begins with word (a prefix test).
void find_word_first(const char* line, const char* word, truefalse& found);
// As find_word_first with two chances: word_1 at the first non-separator
// position holding word_1's first character, or word_2 after the leading
// separators.
void find_word_first_1(const char* line, const char* word_1, const char* word_2, truefalse& found);
// 1 when text is not empty and begins with word, else 0.
int word_first_1(const char* text, const char* word);
// Copies the first blank-delimited word of text (only the blank separates)
// into out and sets len.
void get_word_first(const char* text, char* out, int& len);
// T when every character of line is a blank, a tab or "=" (or line is empty).
void check_blank_line(const char* line, truefalse& blank);

// Copying and bounds.
void copy_chr_1(const char* src, char* dst);
void copy_chr_1a(const char* src, char* dst, int& len);
// Copies src[i_begin .. i_end] inclusive and terminates dst.
void copy_chr_2(const char* src, int i_begin, int i_end, char* dst);
// Returns when n < m; halts otherwise.
void check_m_gt_n(int n, int m, const char* msg);

#endif
