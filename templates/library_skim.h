// The quick readings of a template library: its blocks counted, and the
// body of a block that the run does not read in full passed over. Both look
// at the first word of each physical line only, where the statement reader
// splits every line into words, and end exactly where it would.
#ifndef LIBRARY_SKIM_H
#define LIBRARY_SKIM_H

#include <initializer_list>
#include <istream>

#include "library_reader.h"
#include "library_record.h"

// count_library_blocks with next_line, without splitting the lines: a file
// that one of next_line's limits could stop (a line, a word or the words of
// a line over its limit, a statement opened by "+", a long run of lines
// without a statement) or that is too large to hold at once is counted by
// count_library_blocks itself, which halts where next_line does.
int count_template_blocks(const library_names& names, const char* block_word,
                          input_registry* inputs);

// Passes over the rest of a block whose header s holds, up to and including
// its end statement (word 0 end_block), which s then holds. The next block's
// head before it halts with "<cls>: <lib> of next <lib> before <end_block>
// of current <lib>? Halting...", the end of the file before it with
// "<cls>: end_dc not found. Halting...", as when a source section is skipped.
void skip_template_block(const library_names& names, const char* end_block, std::istream& in,
                         library_stmt& s);

// The list lines of a template that is not read in full: every list of
// template t empty, its row starting where the next one would.
void empty_list_lines(int t, std::initializer_list<library_list_line> lines);

// Template t of library l, whose header s holds, when no element names it:
// its body passed over (skip_template_block), its lists empty
// (empty_list_lines), and no functions or function variables.
template <class L>
void skip_unnamed_template(const library_names& names, const char* end_block, std::istream& in,
                           library_stmt& s, L& l, int t,
                           std::initializer_list<library_list_line> lines) {
  skip_template_block(names, end_block, in, s);
  empty_list_lines(t, lines);
  empty_function_count(l, t);
  l.fvar_base[t + 1] = l.fvar_base[t];
}

#endif
