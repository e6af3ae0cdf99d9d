// Name lists and the dispatch maps filled from them.
//
// The compiled models of each kind are selected in their dispatcher by a
// case number, the 0-based position of the model's name in a list file
// (".tvlaux/ebe_all.lst" and its siblings). The libraries number their
// entries by their own file order; a dispatch map converts one into the
// other: entry i of the map is the list position of library entry i.
//
// List file: one entry per line, the line's first word (blank, tab and "="
// separate words; further words are ignored) of the form name.ext, the
// extension exactly as expected. Lines that are empty or hold only
// separators take no position; a line beginning with "#" is an entry like
// any other. A regular file's line is read whole; a line of a stream holds
// at most 199 characters (a longer one is cut there and ends the reading).
// At most 1000 lines are read, a list holds at most 499 names of 10000
// characters in all; a name may not occur twice. A last line without a final line feed is read
// like the others.
#ifndef NAME_LISTS_H
#define NAME_LISTS_H

#include "flags_class.h"

class input_registry;

const int NAME_LIST_MAX_NAMES = 499;   // names of one list
const int NAME_LIST_MAX_CHR = 10000;   // characters of the names of one list
const int NAME_LIST_MAX_LINE = 199;    // characters of one line of a stream
const int NAME_LIST_MAX_LINES = 1000;  // lines read from one list

// Reads list_file, checks every entry, and sets map[i] (i < n) to the list
// position of name i of the library word list (names, offsets, n). A library
// name missing from the list halts, and so does a list that is no regular
// file (a FIFO, a device). The list is noted in inputs when one is given.
void make_chrarray_5(const char* list_file, const char* ext, const char* names, const int* offsets,
                     int n, int* map, input_registry* inputs = nullptr);

// Reads list_file as make_chrarray_5 does and appends its names to the
// caller's word list (names, offsets, count, n_chr); a name already in the
// list, from before the call or from the file, is a duplicate. The caller's
// list holds NAME_LIST_MAX_CHR characters and NAME_LIST_MAX_NAMES + 1
// offsets, and those limits are enforced.
void make_chrarray_4(const char* list_file, const char* ext, char* names, int* offsets, int& count,
                     int& n_chr);

// Collect names from a text file into the caller's word list (names,
// offsets, count, n_chr; the same capacities as make_chrarray_4), adding
// only names the list does not hold. A regular file's lines are read whole;
// a stream's hold at most 4999 characters.
// make_chrarray_1: count starts at 0 (n_chr is kept); from every line whose
//   first word begins with first_word, the word after the first key_word.
void make_chrarray_1(const char* file, const char* first_word, const char* key_word, char* names,
                     int* offsets, int& count, int& n_chr);
// make_chrarray_2: as make_chrarray_1, between the first line beginning with
//   begin_word and the next line beginning with end_word, skipping the
//   connector and ground-dummy names.
void make_chrarray_2(const char* file, const char* first_word, const char* key_word,
                     const char* begin_word, const char* end_word, char* names, int* offsets,
                     int& count, int& n_chr);
// make_chrarray_3: from every line whose first word begins with first_word,
//   the line's second word.
void make_chrarray_3(const char* file, const char* first_word, char* names, int* offsets,
                     int& count, int& n_chr);

// One of the ten name lists the simulator reads at start-up, in call order:
// ece, gce, xce, dbe, ebe, gbe, xbe, sse, ssg, ssx.
struct dispatch_list {
  const char* list_file;                        // e.g. ".tvlaux/ebe_all.lst"
  const char* ext;                              // expected extension, e.g. "ebe"
  int (flags_class::*map)[flags_class::n_map];  // the map it fills, e.g. map_global_ebe
};

const int N_DISPATCH_LISTS = 10;
extern const dispatch_list dispatch_lists[N_DISPATCH_LISTS];

// Fills the map of dispatch list k from the names of its library (the i-th
// template or circuit element of the library is name i). A library of more
// entries than a map holds halts.
void fill_dispatch_map(flags_class* flags, int k, const char* names, const int* offsets, int n,
                       input_registry* inputs = nullptr);

#endif
