// Library list tools: maintenance of the block libraries and name lists.
//
// A block file holds blocks, each opened by a head line whose first word
// begins with the head keyword word_a and whose word 2 is the element's name,
// and closed by the first following line whose first word begins with the end
// keyword word_b ("begins" as find_word_first tests it: leading blanks, tabs
// and "=" skipped; "#" and "+" lines never match). A name list is a word list
// (chars, offsets, n); entry i is element number i. A word file holds one
// word per line in word position 0. Every failure prints its report on
// standard output and ends the run through halt_run (exit status 1).
#ifndef LIST_TOOLS_H
#define LIST_TOOLS_H

#include <istream>
#include <ostream>

// Creates (or empties) file_out and writes the blocks of the listed elements,
// in file order. "#" lines of a block are dropped except "#ifndef", "#define"
// and "#endif" lines; blank lines are dropped. Every listed element must be
// found.
void extract_elements_1(const char* file_in, const char* file_out, const char* word_a,
                        const char* word_b, const char* chars, const int* offsets, int n);
// Appends to file_out the blocks of list entries n_start .. n-1 (all "#" lines
// dropped). Nothing happens when n_start equals n.
void extract_elements_2(const char* file_in, const char* file_out, const char* word_a,
                        const char* word_b, const char* chars, const int* offsets, int n,
                        int n_start);
// Copies the block of element name from the present position of is to os
// and leaves is after the block's end line.
void extract_elements_3(std::istream& is, std::ostream& os, const char* word_a, const char* word_b,
                        const char* name);
// Writes all n blocks of file_in (which holds them one after another) to
// file_out so that each comes after the elements its word_c lines name.
void order_elements_1(const char* file_in, const char* file_out, const char* word_a,
                      const char* word_b, const char* word_c, const char* chars, const int* offsets,
                      int n);

// The distinct words of file_in, in order of first appearance.
void find_unique_strings_1(const char* file_in, const char* file_out);
// The words of file_in in ascending order (equal words halt).
void order_strings_1(const char* file_in, const char* file_out);
// As order_strings_1, comparing the words without their common ending keyword_end.
void order_strings_2(const char* file_in, const char* file_out, const char* keyword_end);

// Prints the name of every file listed in file_list in which a line whose
// word 0 is keyword is followed by a line whose word 0 is "+".
void find_keyword_plus(const char* file_list, const char* keyword);

#endif
