// The names a template library gives a template's lists, as the analyses
// read them back: word j of template t's row in a word table, and the
// start-up auxiliary that stands for an auxiliary.
#ifndef TEMPLATE_WORDS_H
#define TEMPLATE_WORDS_H

#include <string>

class ebes_class;

// Word j of template t's row in a word table (chars, start, offs as in
// ebes_class.h), up to its first NUL.
std::string template_word(const char* chars, const int* start, int* const* offs, int t, int j);

// The start-up auxiliary of electrical template t that a start-up section
// solves in place of its auxiliary k: the library names the counterpart of
// an auxiliary x "s" + x or x + "s" (is for i, svd for vd); the first such
// one, -1 when there is none.
int startup_aux_of(const ebes_class& e, int t, int k);

#endif
