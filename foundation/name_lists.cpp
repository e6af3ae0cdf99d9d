/*
 * Turns text files into word lists and turns list files into tables of positions. A word list is
 * one run of characters plus offsets and two counters, and the file-reading routines wrap the
 * caller's arrays in a word_list so that appending updates the caller's counters directly.
 * read_list takes strict name.ext entries and halts on a duplicate, while the collectors pick
 * words out of free-form lines and pass over repeats. fill_dispatch_map checks the library size,
 * then make_chrarray_5 reads the list into a local table and looks up the library names in it.
 * Input that breaks a rule prints a report and halts.
 */
#include "name_lists.h"

#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "halt.h"
#include "line_budget.h"
#include "line_readers.h"
#include "memory_file.h"
#include "words.h"

// The row order is part of the interface, since fill_dispatch_map picks a row by its index k: k =
// 4 reads the ebe list, expects the extension ebe and fills map_global_ebe. Moving a row changes
// what existing values of k mean.
const dispatch_list dispatch_lists[N_DISPATCH_LISTS] = {
    {".tvlaux/ece_all.lst", "ece", &flags_class::map_global_ece},
    {".tvlaux/gce_all.lst", "gce", &flags_class::map_global_gce},
    {".tvlaux/xce_all.lst", "xce", &flags_class::map_global_xce},
    {".tvlaux/dbe_all.lst", "dbe", &flags_class::map_global_dbe},
    {".tvlaux/ebe_all.lst", "ebe", &flags_class::map_global_ebe},
    {".tvlaux/gbe_all.lst", "gbe", &flags_class::map_global_gbe},
    {".tvlaux/xbe_all.lst", "xbe", &flags_class::map_global_xbe},
    {".tvlaux/sse_all.lst", "sse", &flags_class::map_global_sse},
    {".tvlaux/ssg_all.lst", "ssg", &flags_class::map_global_ssg},
    {".tvlaux/ssx_all.lst", "ssx", &flags_class::map_global_ssx}};

namespace {

// Lines the collectors make_chrarray_1..3 read at most of a stream that may
// never end (a pipe, a device); a regular file is read to its end, and its
// lines whole.
const long COLLECT_MAX_LINES = 99999;

long collect_lines_of(std::istream& in) {
  return line_budget(in, COLLECT_MAX_LINES);
}

void open_or_halt(memory_file& in, const char* routine, const char* file,
                  input_registry* inputs = nullptr, file_need need = file_need::stream) {
  in.open(file, need, inputs);
  if (in.is_open()) return;
  std::cout << routine << ": " << '\n';
  std::cout << unopened_file_line(file) << '\n';
  halt_run();
}

// The caller's word list with the capacity it is known to have.
struct word_list {
  // Word i occupies chr[offs[i]] up to, but not including, chr[offs[i + 1]], with no terminator
  // between words. The words "ab" and "cde" from position 0 give offsets 0, 2, 5, with n = 2 and
  // pos = 5. n and pos are references, so an append through this struct moves the caller's own
  // counters.
  char* chr;
  int* offs;
  int& n;
  int& pos;
};

// Appends a name that the caller has found absent, within the list limits.
void append_bounded(const char* routine, const char* file, word_list& l, const std::string& name) {
  // Both limits are tested before anything is written. With n = 498 one more name fits as number
  // 499; with n = 499 this halts. The offsets need one entry more than the names, hence arrays of
  // NAME_LIST_MAX_NAMES + 1.
  if (l.n + 1 > NAME_LIST_MAX_NAMES) {
    std::cout << routine << ": in file " << file << "," << '\n';
    std::cout << "  more than " << NAME_LIST_MAX_NAMES << " names." << '\n';
    std::cout << "  Halting..." << '\n';
    halt_run();
  }
  // Filling the list to exactly 10000 characters is accepted: pos = 9990 takes a name of 10
  // characters but not one of 11.
  if (l.pos + static_cast<int>(name.size()) > NAME_LIST_MAX_CHR) {
    std::cout << routine << ": in file " << file << "," << '\n';
    std::cout << "  names longer than " << NAME_LIST_MAX_CHR << " characters in all." << '\n';
    std::cout << "  Halting..." << '\n';
    halt_run();
  }
  append_word_1(l.chr, l.offs, l.n, l.pos, name.c_str());
}

// Statement words of one line, held in buffers sized from the line.
struct line_words {
  std::vector<char> chr;
  std::vector<int> offs;
  int n_words = 0;
  int n_chr = 0;
  void parse(const std::string& line) {
    chr.assign(line.size() + 1, '\0');
    offs.assign(line.size() + 2, 0);
    parse_line_2(line.c_str(), chr.data(), offs.data(), n_words, n_chr);
  }
  // Does no range check of its own, so i must be below n_words. read_list asks for word 0 after
  // ruling out a blank line.
  std::string word(int i) const {
    return std::string(chr.data() + offs[i], chr.data() + offs[i + 1]);
  }
  // Word i; a missing word halts in pick_word_1.
  std::string picked(int i) const {
    // A single word can be as long as the line, so the buffer is sized from the line's characters
    // with room for a terminator. The return value is a string built from it, which outlives the
    // buffer.
    std::vector<char> out(chr.size() + 1);
    int len;
    pick_word_1(chr.data(), offs.data(), n_words, i, out.data(), len);
    return out.data();
  }
};

// Reads the list file and appends its entries to l (steps 1 and 2 of the
// list reading).
// need: file_need::regular for the run folder's own lists.
void read_list(const char* routine, const char* list_file, const char* ext, word_list& l,
               input_registry* inputs, file_need need) {
  memory_file in;
  open_or_halt(in, routine, list_file, inputs, need);
  line_words lw;
  std::string line;
  // A regular file's line is read whole. A stream's line longer than the
  // line limit is cut there and ends the reading; its rest is never read,
  // so a list that never ends cannot grow it.
  const size_t line_max =
      stream_ends(in) ? line_limits_of(in).line_chr : static_cast<size_t>(NAME_LIST_MAX_LINE);
  // Blank lines use up one of these reads although they take no position in the list.
  for (int i_line = 0; i_line < NAME_LIST_MAX_LINES; i_line++) {
    bool cut = false;
    if (!read_line_bounded(in, line, line_max, cut)) break;
    if (cut) line.resize(line_max);
    // The word functions below receive line.c_str(), which ends at the first zero byte, so the
    // rest of such a line would be dropped without notice.
    if (!cut && line.find('\0') != std::string::npos) halt_nul_byte(routine, in);

    truefalse blank;
    check_blank_line(line.c_str(), blank);
    if (blank == F) {
      lw.parse(line);
      const std::string entry = lw.word(0);
      // The split is at the first dot, so a name cannot contain one: "r1.ebe" gives "r1" and
      // "ebe", but "a.b.ebe" gives "a" and "b.ebe", which fails the extension test.
      const size_t dot = entry.find('.');
      if (dot == std::string::npos) {
        std::cout << routine << ": wrong format in the input file?" << '\n';
        std::cout << "  . (dot) not found. Check input file." << '\n';
        std::cout << "  input file is: " << list_file << '\n';
        std::cout << "  Halting..." << '\n';
        halt_run();
      }
      const std::string name = entry.substr(0, dot);
      const std::string word_r = entry.substr(dot + 1);
      if (word_r != ext) {
        std::cout << routine << ": wrong format in the input file?" << '\n';
        std::cout << "  " << ext << " not found in input file." << '\n';
        std::cout << "  input file is: " << list_file << '\n';
        std::cout << "  word_r is: " << word_r << '\n';
        std::cout << "  Halting..." << '\n';
        halt_run();
      }
      truefalse found;
      int index;
      // The search covers the names l held before the call as well as those read so far. A
      // repeated name would have two positions, and so no single case number.
      find_word_1(l.chr, l.offs, l.n, name.c_str(), found, index);
      if (found == T) {
        std::cout << routine << ": in file " << list_file << "," << '\n';
        std::cout << "  " << name << " is appearing more than once!" << '\n';
        std::cout << "  Halting..." << '\n';
        halt_run();
      }
      append_bounded(routine, list_file, l, name);
    }
    // The entry of a cut line has been taken by now. Reading on would treat the remainder of that
    // same line as a new entry.
    if (cut) break;
  }
}

// Reads one line of a collector's file; false at the end of the file.
bool collect_line(memory_file& in, const char* routine, const char* file, std::string& line) {
  const size_t max = line_limits_of(in).line_chr;
  bool too_long = false;
  if (!read_line_bounded(in, line, max, too_long)) return false;
  // Unlike read_list, which keeps the front of a cut line, the collectors halt, because the word
  // they look for may lie beyond the cut.
  if (too_long) {
    std::cout << routine << ": in file " << file << "," << '\n';
    std::cout << "  a line is longer than " << max << " characters." << '\n';
    std::cout << "  Halting..." << '\n';
    halt_run();
  }
  if (line.find('\0') != std::string::npos) halt_nul_byte(routine, in);
  return true;
}

// Adds word unless the list holds it.
void collect_word(const char* routine, const char* file, word_list& l, const std::string& w) {
  // A repeat is normal here, as many lines of a file may name the same thing. The first occurrence
  // fixes the position of the name.
  truefalse found;
  int index;
  find_word_1(l.chr, l.offs, l.n, w.c_str(), found, index);
  if (found == F) append_bounded(routine, file, l, w);
}

// The word after the first key_word of a line; key_word absent halts, and
// key_word as the last word halts in pick_word_1.
std::string word_after_key(const char* routine, const line_words& lw, const char* key_word) {
  truefalse found;
  int index;
  find_word_1(lw.chr.data(), lw.offs.data(), lw.n_words, key_word, found, index);
  if (found == F) {
    std::cout << routine << ": " << key_word << " not found. Halting..." << '\n';
    halt_run();
  }
  // Positions count from 0: in "x name r1" the key "name" has index 1, so word 2, "r1", is
  // returned.
  return lw.picked(index + 1);
}

// Only a stream is read no further than its lines.
void file_end_not_reached(const char* routine, const char* file) {
  std::cout << routine << ": file " << file << ", read as a stream, holds more than "
            << COLLECT_MAX_LINES << " lines. Halting.." << '\n';
  halt_run();
}

}  // namespace

// The map runs from library order to list order. With the list a.ebe, b.ebe, c.ebe and the library
// names c, a, the result is map[0] = 2 and map[1] = 0. Entries of the list that the library lacks
// are not reported. map must have room for n values.
void make_chrarray_5(const char* list_file, const char* ext, const char* names, const int* offsets,
                     int n, int* map, input_registry* inputs) {
  // The list's own name table, local to the call.
  std::vector<char> table_chr(NAME_LIST_MAX_CHR);
  std::vector<int> table_offs(NAME_LIST_MAX_NAMES + 1, 0);
  int n_table = 0;
  int n_table_chr = 0;
  // The struct refers to n_table and n_table_chr, so after read_list they hold the table's final
  // counts for the lookups below.
  word_list table = {table_chr.data(), table_offs.data(), n_table, n_table_chr};
  // The run folder's lists are regular files that torvel-prepare wrote; a
  // FIFO there would hold the open until a writer came.
  read_list("make_chrarray_5", list_file, ext, table, inputs, file_need::regular);

  for (int i = 0; i < n; i++) {
    // The library's names run together without terminators, so one is copied out before it is
    // passed as a C string.
    const std::string name(names + offsets[i], names + offsets[i + 1]);
    truefalse found;
    int index;
    find_word_1(table_chr.data(), table_offs.data(), n_table, name.c_str(), found, index);
    if (found == F) {
      std::cout << "make_chrarray_5: in file " << list_file << "," << '\n';
      std::cout << "  " << name << " is not found." << '\n';
      std::cout << "  Halting..." << '\n';
      halt_run();
    }
    map[i] = index;
  }
}

void make_chrarray_4(const char* list_file, const char* ext, char* names, int* offsets, int& count,
                     int& n_chr) {
  // count and n_chr are not reset, so they must describe a valid list on entry; new names go after
  // the existing ones.
  word_list l = {names, offsets, count, n_chr};
  read_list("make_chrarray_4", list_file, ext, l, nullptr, file_need::stream);
}

void make_chrarray_1(const char* file, const char* first_word, const char* key_word, char* names,
                     int* offsets, int& count, int& n_chr) {
  const char* routine = "make_chrarray_1";
  memory_file in;
  open_or_halt(in, routine, file);
  count = 0;
  // The new list starts behind the characters already in names. With n_chr = 12 the first name
  // begins at character 12, and those 12 still count towards NAME_LIST_MAX_CHR.
  offsets[0] = n_chr;
  word_list l = {names, offsets, count, n_chr};
  line_words lw;
  std::string line;
  const long max_lines = collect_lines_of(in);
  for (long i_line = 0;; i_line++) {
    // Tested before the read, so a stream that does not end stops here instead of being read on.
    if (i_line >= max_lines) file_end_not_reached(routine, file);
    if (!collect_line(in, routine, file, line)) break;
    truefalse match;
    find_word_first(line.c_str(), first_word, match);
    if (match == F) continue;
    lw.parse(line);
    collect_word(routine, file, l, word_after_key(routine, lw, key_word));
  }
}

void make_chrarray_2(const char* file, const char* first_word, const char* key_word,
                     const char* begin_word, const char* end_word, char* names, int* offsets,
                     int& count, int& n_chr) {
  const char* routine = "make_chrarray_2";
  static const char* const skipped[] = {"connector_e",   "connector_g", "connector_d",
                                        "connector_t",   "connector_p", "ground_dummy",
                                        "e_ground_dummy"};
  memory_file in;
  open_or_halt(in, routine, file);
  word_list l = {names, offsets, count, n_chr};
  line_words lw;
  std::string line;
  const long max_lines = collect_lines_of(in);
  // Declared outside both loops so that the search for begin_word and the section after it share
  // one line budget.
  long i_line = 0;
  bool begun = false;
  for (; i_line < max_lines && !begun; i_line++) {
    if (!collect_line(in, routine, file, line)) break;
    truefalse match;
    find_word_first(line.c_str(), begin_word, match);
    begun = match == T;
  }
  // Reached with begun false when the file ended or the budget ran out before the section started.
  if (!begun) {
    std::cout << routine << ": " << begin_word << " not found. Halting..." << '\n';
    halt_run();
  }
  for (; i_line < max_lines; i_line++) {
    // A section must be closed: the end of the file before end_word halts instead of passing as
    // the end of the section.
    if (!collect_line(in, routine, file, line)) {
      std::cout << routine << ": " << end_word << " not found. Halting..." << '\n';
      halt_run();
    }
    truefalse match;
    find_word_first(line.c_str(), end_word, match);
    // The normal way out. It comes before the first_word test, so a line that matches both closes
    // the section and adds no name.
    if (match == T) return;
    find_word_first(line.c_str(), first_word, match);
    if (match == F) continue;
    lw.parse(line);
    const std::string w = word_after_key(routine, lw, key_word);
    bool skip = false;
    // Whole words are compared, so "connector_e2" would still be collected.
    for (const char* s : skipped) skip = skip || w == s;
    if (!skip) collect_word(routine, file, l, w);
  }
  // Reached when the budget runs out inside the section.
  file_end_not_reached(routine, file);
}

void make_chrarray_3(const char* file, const char* first_word, char* names, int* offsets,
                     int& count, int& n_chr) {
  const char* routine = "make_chrarray_3";
  memory_file in;
  open_or_halt(in, routine, file);
  word_list l = {names, offsets, count, n_chr};
  line_words lw;
  std::string line;
  const long max_lines = collect_lines_of(in);
  for (long i_line = 0;; i_line++) {
    if (i_line >= max_lines) file_end_not_reached(routine, file);
    if (!collect_line(in, routine, file, line)) break;
    truefalse match;
    find_word_first(line.c_str(), first_word, match);
    if (match == F) continue;
    lw.parse(line);
    // Word 1 is the second word; a matching line with just one word halts in pick_word_1.
    collect_word(routine, file, l, lw.picked(1));
  }
}

void fill_dispatch_map(flags_class* flags, int k, const char* names, const int* offsets, int n,
                       input_registry* inputs) {
  // k is used as an index without a check, so it must lie in 0 to N_DISPATCH_LISTS - 1.
  const dispatch_list& d = dispatch_lists[k];
  // make_chrarray_5 writes map[0] to map[n - 1] without knowing the array's size, so this test has
  // to come first. n equal to n_map still fits.
  if (n > flags_class::n_map) {
    std::cout << "fill_dispatch_map: " << d.list_file << '\n';
    std::cout << "  the library has " << n << " entries, a dispatch map holds "
              << flags_class::n_map << "." << '\n';
    std::cout << "  Halting..." << '\n';
    halt_run();
  }
  // d.map is a pointer to member, so flags->*d.map is that array inside the caller's object, and
  // the positions are written straight into it.
  make_chrarray_5(d.list_file, d.ext, names, offsets, n, flags->*d.map, inputs);
}
