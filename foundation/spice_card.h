// Conversion of SPICE model-card parameters into the program's name=value
// model statements. SPICE is case-insensitive and writes mega as MEG and milli
// as M; the program's numbers are case-sensitive, with M for mega and m for
// milli, so the scale suffix is rewritten.
#ifndef SPICE_CARD_H
#define SPICE_CARD_H

#include <ostream>

#include "enum1.h"

// 1 when a and b are the same character, ASCII letters compared without
// regard to case (a non-letter equals only itself), else 0.
int compare_chr_1(char a, char b);
// 1 when s and t have the same length and are equal character by character
// without regard to the case of ASCII letters, else 0 (the two are identical).
int compare_word_5a(const char* s, const char* t);
int compare_word_5b(const char* s, const char* t);

// out = spice_word with its scale suffix in the program's notation: MEG (any
// case) becomes M, k/K becomes k, m/M m, u/U u, n/N n, p/P p, f/F f, g/G G,
// t/T T; other last characters leave the word unchanged. A word ending in EG
// that is not MEG halts. out holds at least strlen(spice_word) + 1 characters.
void real_spice_to_torvel(const char* spice_word, char* out);

// When word equals spice_name (without regard to case): found = T, the
// statement's words index and index + 1 are ticked, and word index + 1 (the
// value) is written converted under own_name: "+ own_name=value" and a line
// end (spice_mdl_1), or " own_name=value" on the current line (spice_mdl_2).
// Otherwise found = F and nothing is written or ticked.
void spice_mdl_1(std::ostream& os, const char* word, int ticks[], int index, const char* chr,
                 const int* offs, int n_words, truefalse& found, const char* spice_name,
                 const char* own_name);
void spice_mdl_2(std::ostream& os, const char* word, int ticks[], int index, const char* chr,
                 const int* offs, int n_words, truefalse& found, const char* spice_name,
                 const char* own_name);

#endif
