// Element-statement helpers: model parameters, global parameters, switches,
// node names, node maps and string joining.
#include "element_helpers.h"

#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "halt.h"
#include "line_readers.h"
#include "memory_file.h"
#include "numbers.h"
#include "ragged.h"
#include "words.h"

namespace {

// Word k of row of a word table.
std::string table_word(const char chars[], const int row_off[], int* const word_off[], int row,
                       int k) {
  // Offsets in word_off[row] count from the start of the row, not of chars, and the row needs one
  // entry more than it has words, because a word ends where the next begins. With row_off[row] =
  // 40 and word_off[row] = {0, 1, 4}, word 1 is the three characters 41 to 43.
  const int first = row_off[row] + word_off[row][k];
  const int end = row_off[row] + word_off[row][k + 1];
  return std::string(chars + first, static_cast<size_t>(end - first));
}

// Word i runs from offs[i] up to offs[i + 1], so offs holds a closing entry after the last word.
// No range check is made here; callers must know that i is a word of the statement.
std::string statement_word(const char* chr, const int* offs, int i) {
  return std::string(chr + offs[i], static_cast<size_t>(offs[i + 1] - offs[i]));
}

// The word after position p, which the statement must have: a name in the
// last position halts with the word readers' report (check_word_index).
std::string word_after(const char* chr, const int* offs, int n_words, int p) {
  // The check has to come first: statement_word reads offs[p + 1] and offs[p + 2] without testing
  // them.
  check_word_index(chr, offs, n_words, p + 1);
  return statement_word(chr, offs, p + 1);
}

// Looks for name among the names of the statement's name/value pairs (the
// odd positions) and gives the value word after it. A value word equal to
// name is not a match: only name positions are searched.
bool find_value(const char* chr, const int* offs, int n_words, const std::string& name,
                std::string& value) {
  int index = 0;
  truefalse found = F;
  find_word_EO_1(chr, offs, n_words, name.c_str(), eo_odd, index, found);
  // On a miss, value keeps what an earlier call left in it, so callers may use it only after a
  // true result.
  if (found != T) return false;
  value = word_after(chr, offs, n_words, index);
  return true;
}

// The shared shape of the element_to_model family: defaults first, then the
// statement's values, parameter by parameter. A value that halts its
// converter is followed by the note "<stem>, keyword <name>" where a stem
// is given: the converter knows neither the statement nor the keyword.
template <typename SetDefault, typename SetValue>
void fill_model(const char* chr, const int* offs, int n_words, const char chars[],
                const int row_off[], int* const word_off[], int row, int n_parms,
                SetDefault set_default, SetValue set_value, const std::string& note_stem = "") {
  // A row without parameters leaves the output untouched, and its tables are not read.
  if (n_parms <= 0) return;
  // Every slot gets its default before the statement is searched, so a parameter the statement
  // leaves out needs no further handling below.
  for (int k = 0; k < n_parms; ++k) set_default(k);
  std::string value;
  for (int k = 0; k < n_parms; ++k) {
    const std::string name = table_word(chars, row_off, word_off, row, k);
    if (!find_value(chr, offs, n_words, name, value)) continue;
    if (note_stem.empty()) {
      set_value(k, name, value);
      continue;
    }
    // The note must be a named object: a temporary would be destroyed at the end of its own
    // statement, before set_value runs the converter that may halt.
    const halt_note_scope note(note_stem + ", keyword " + name);
    set_value(k, name, value);
  }
}

// Copies a string parameter value into its slot; a value that does not fit
// halts naming the parameter.
void copy_to_slot(const char* routine, const std::string& name, const char* value, char* slot) {
  // The slot must hold ELEMENT_STRING_SLOT bytes. The terminator takes one of them, so a value of
  // exactly that length is already too long.
  const size_t l = std::strlen(value);
  if (l >= static_cast<size_t>(ELEMENT_STRING_SLOT)) {
    std::cout << routine << ": value of " << name << " is too long (" << l
              << " characters, at most " << ELEMENT_STRING_SLOT - 1 << "). Halting..." << '\n';
    std::cout << "   value given was " << value << '\n';
    halt_run();
  }
  std::memcpy(slot, value, l + 1);
}

// The global's string when word names a global, else word itself.
const char* global_or_word(const char* g_chr, const int* g_offs, int n_globals, const char* word,
                           truefalse& found, int& index, const char* const global_values[]) {
  // The pointer returned is not a copy: it points at the global's string or at word itself, so
  // word must outlive its use. found and index tell the caller which of the two it got.
  find_word_1(g_chr, g_offs, n_globals, word, found, index);
  return found == T ? global_values[index] : word;
}

}  // namespace

// ---- Model parameters from a statement -------------------------------------

void element_to_model_int_1(const char* chr, const int* offs, int n_words, const char chars[],
                            const int row_off[], int* const word_off[], int row, int n_parms,
                            const int defaults[], const int default_offsets[], int out[],
                            const std::string& note_stem) {
  // The same row picks both the parameter names and the defaults, so the tables must list
  // parameters in the same order. With default_offsets[row] = 12, parameter 2 starts from
  // defaults[14].
  fill_model(
      chr, offs, n_words, chars, row_off, word_off, row, n_parms,
      [&](int k) { out[k] = defaults[default_offsets[row] + k]; },
      [&](int k, const std::string&, const std::string& v) { out[k] = chr_to_int(v.c_str()); },
      note_stem);
}

// As element_to_model_int_1, with chr_to_double as the converter. The value word goes straight to
// it, so the name of a global parameter is not resolved here; element_to_model_double_2 does that.
void element_to_model_double_1(const char* chr, const int* offs, int n_words, const char chars[],
                               const int row_off[], int* const word_off[], int row, int n_parms,
                               const double defaults[], const int default_offsets[], double out[],
                               const std::string& note_stem) {
  fill_model(
      chr, offs, n_words, chars, row_off, word_off, row, n_parms,
      [&](int k) { out[k] = defaults[default_offsets[row] + k]; },
      [&](int k, const std::string&, const std::string& v) { out[k] = chr_to_double(v.c_str()); },
      note_stem);
}

// The caller provides the storage: each out[k] must already point at ELEMENT_STRING_SLOT writable
// bytes, since both the default and the statement's value are copied into it.
void element_to_model_char_1(const char* chr, const int* offs, int n_words, const char chars[],
                             const int row_off[], int* const word_off[], int row, int n_parms,
                             const char* const defaults[], const int default_offsets[],
                             char* const out[], const std::string& note_stem) {
  fill_model(
      chr, offs, n_words, chars, row_off, word_off, row, n_parms,
      [&](int k) { strcpy_chk(out[k], defaults[default_offsets[row] + k], ELEMENT_STRING_SLOT); },
      [&](int k, const std::string& name, const std::string& v) {
        copy_to_slot("element_to_model_char_1", name, v.c_str(), out[k]);
      },
      note_stem);
}

// Differs from element_to_model_int_1 in how a value is read: the word is first looked up among
// the global names and converted as a number only when it is none of them. A word that names
// global 2 gives global_values[2], while 5, naming no global, gives 5.
void element_to_model_int_2(const char* chr, const int* offs, int n_words, const char chars[],
                            const int row_off[], int* const word_off[], int row, int n_parms,
                            const int defaults[], const int default_offsets[], int out[],
                            const int global_values[], const char* g_chr, const int* g_offs,
                            int n_globals, const std::string& note_stem) {
  fill_model(
      chr, offs, n_words, chars, row_off, word_off, row, n_parms,
      [&](int k) { out[k] = defaults[default_offsets[row] + k]; },
      [&](int k, const std::string&, const std::string& v) {
        // Required by extract_int_gparm_1 as outputs; their results are not needed here, since
        // out[k] receives the value directly.
        truefalse found = F;
        int index = 0;
        extract_int_gparm_1(g_chr, g_offs, n_globals, v.c_str(), found, index, global_values,
                            out[k]);
      },
      note_stem);
}

// The double form of element_to_model_int_2. Only values from the statement are looked up among
// the globals; defaults are taken as they stand.
void element_to_model_double_2(const char* chr, const int* offs, int n_words, const char chars[],
                               const int row_off[], int* const word_off[], int row, int n_parms,
                               const double defaults[], const int default_offsets[], double out[],
                               const double global_values[], const char* g_chr, const int* g_offs,
                               int n_globals, const std::string& note_stem) {
  fill_model(
      chr, offs, n_words, chars, row_off, word_off, row, n_parms,
      [&](int k) { out[k] = defaults[default_offsets[row] + k]; },
      [&](int k, const std::string&, const std::string& v) {
        truefalse found = F;
        int index = 0;
        extract_double_gparm_1(g_chr, g_offs, n_globals, v.c_str(), found, index, global_values,
                               out[k]);
      },
      note_stem);
}

// A word that names no global is itself the value, so unlike in the numeric forms a mistyped
// global name is not reported but stored as text.
void element_to_model_char_2(const char* chr, const int* offs, int n_words, const char chars[],
                             const int row_off[], int* const word_off[], int row, int n_parms,
                             const char* const defaults[], const int default_offsets[],
                             char* const out[], const char* const global_values[],
                             const char* g_chr, const int* g_offs, int n_globals,
                             const std::string& note_stem) {
  fill_model(
      chr, offs, n_words, chars, row_off, word_off, row, n_parms,
      [&](int k) { strcpy_chk(out[k], defaults[default_offsets[row] + k], ELEMENT_STRING_SLOT); },
      [&](int k, const std::string& name, const std::string& v) {
        truefalse found = F;
        int index = 0;
        // s may point into v or into global_values; both last until copy_to_slot has copied the
        // text. The length limit thus applies to the global's string, not to the name written in
        // the statement.
        const char* s =
            global_or_word(g_chr, g_offs, n_globals, v.c_str(), found, index, global_values);
        copy_to_slot("element_to_model_char_2", name, s, out[k]);
      },
      note_stem);
}

// ---- A value that may name a global parameter ---------------------------

void extract_int_gparm_1(const char* g_chr, const int* g_offs, int n_globals, const char* word,
                         truefalse& found, int& index, const int global_values[], int& out) {
  // The lookup precedes the conversion, and chr_to_int runs only on a miss, so a global's name
  // never reaches the converter. index is meaningful only when found is T.
  find_word_1(g_chr, g_offs, n_globals, word, found, index);
  out = found == T ? global_values[index] : chr_to_int(word);
}

void extract_double_gparm_1(const char* g_chr, const int* g_offs, int n_globals, const char* word,
                            truefalse& found, int& index, const double global_values[],
                            double& out) {
  find_word_1(g_chr, g_offs, n_globals, word, found, index);
  out = found == T ? global_values[index] : chr_to_double(word);
}

// Takes the word itself when it names no global, so there is no failing conversion. The result is
// copied into out, which has no slot limit.
void extract_char_gparm_1(const char* g_chr, const int* g_offs, int n_globals, const char* word,
                          truefalse& found, int& index, const char* const global_values[],
                          std::string& out) {
  out = global_or_word(g_chr, g_offs, n_globals, word, found, index, global_values);
}

// ---- Yes/no switches -------------------------------------------------------

void assign_yes_no_1(const char* chr, const int* offs, int n_words, const char* name, int ticks[],
                     int flags[], int index) {
  // Only name positions: a value that equals the switch name (an element
  // named like the switch) is not the switch.
  int p = 0;
  truefalse found = F;
  find_word_EO_1(chr, offs, n_words, name, eo_odd, p, found);
  // Without the switch in the statement, flags[index] keeps the caller's setting and no word is
  // ticked.
  if (found != T) return;
  truefalse yes = F;
  find_word_2(chr, offs, n_words, "yes", p + 1, yes);  // a name in the last position halts here
  // ticks is indexed by word position and marks both the name and its value as used: a switch at
  // position 3 sets ticks[3] and ticks[4].
  ticks[p] = 1;
  ticks[p + 1] = 1;
  // Any value other than "yes" turns the switch off, not just "no".
  flags[index] = yes == T ? 1 : 0;
}

// A key other than name leaves flag as it was, so one key/value pair can be offered to several
// switches in turn.
void word_pair_flag_1(const char* key, const char* value, const char* name, truefalse& flag) {
  if (std::strcmp(key, name) != 0) return;
  assign_flag_1(value, flag);
}

// The comparison is exact and case-sensitive: "Yes" gives F just as "no" does.
void assign_flag_1(const char* word, truefalse& flag) {
  flag = std::strcmp(word, "yes") == 0 ? T : F;
}

// The same rule as assign_flag_1, for switches kept as int 1 or 0.
void assign_flag_1a(const char* word, int& flag) {
  flag = std::strcmp(word, "yes") == 0 ? 1 : 0;
}

// ---- Node names ------------------------------------------------------------

namespace {

// Serves both failures of assign_nodes: a terminal keyword missing from the statement, and a node
// name missing from the node list. The statement is printed from the file again, so file_name and
// line must be those it was read from.
[[noreturn]] void node_not_found(const std::string& what, const char* file_name, int line) {
  std::cout << "assign_elu_nodes: string <" << what << "> not found." << '\n';
  std::cout << "   Check this line:" << '\n';
  write_line_1(file_name, line);
  std::cout << "   Halting..." << '\n';
  halt_run();
}

// For each terminal keyword of the element's row, finds the node word after it, swaps an alias for
// replacement, and stores the node's number in out[out_row][k]. The column follows the keyword
// table, not the order in the statement. Every keyword must be present; the first one missing ends
// the run.
void assign_nodes(const char* chr, const int* offs, int n_words, const char kw_chars[],
                  const int kw_row_off[], int* const kw_word_off[], int row, int n_keywords,
                  const terminal_names& nodes, int ticks[], const char* file_name, int line,
                  int* const out[], int out_row, const char* const alias_names[], int n_aliases,
                  const char* replacement) {
  for (int k = 0; k < n_keywords; ++k) {
    const std::string keyword = table_word(kw_chars, kw_row_off, kw_word_off, row, k);
    int p = 0;
    truefalse found = F;
    find_word_EO_1(chr, offs, n_words, keyword.c_str(), eo_odd, p, found);
    if (found != T) node_not_found(keyword, file_name, line);
    std::string node = word_after(chr, offs, n_words, p);
    // Ticked only after word_after has confirmed that position p + 1 exists.
    ticks[p] = 1;
    ticks[p + 1] = 1;

    int m = -1;
    find_word_6(alias_names, n_aliases, node.c_str(), found, m);
    // The swap comes before the node lookup, so an alias need not be in nodes itself, but
    // replacement must be.
    if (found == T) node = replacement;

    find_word_6(nodes.names, node.c_str(), found, m);
    // The report names the node after the swap, so for an alias it shows replacement, while the
    // printed statement shows the word as written.
    if (found != T) node_not_found(node, file_name, line);
    // names and numbers run in parallel: m, found in the one, indexes the other.
    out[out_row][k] = nodes.numbers[m];
  }
}

// "=" counts as a separator, so a line holding nothing but spaces, tabs and "=" is blank to
// write_line_1.
bool is_separator(char c) {
  return c == ' ' || c == '\t' || c == '=';
}

bool is_blank(const char* text) {
  for (; *text != '\0'; ++text) {
    if (!is_separator(*text)) return false;
  }
  return true;
}

// Further lines write_line_1 reads looking for continuation lines.
const int WRITE_LINE_MAX_FOLLOWING = 500;

}  // namespace

// The plain form: an alias count of 0 leaves every node name as written, and replacement goes
// unused.
void assign_elu_nodes(const char* chr, const int* offs, int n_words, const char kw_chars[],
                      const int kw_row_off[], int* const kw_word_off[], int row, int n_keywords,
                      const terminal_names& nodes, int ticks[], const char* file_name, int line,
                      int* const out[], int out_row) {
  assign_nodes(chr, offs, n_words, kw_chars, kw_row_off, kw_word_off, row, n_keywords, nodes, ticks,
               file_name, line, out, out_row, nullptr, 0, "");
}

// Nodes listed in alias_names all take the number of the node replacement, which merges them into
// one node.
void assign_elu_nodes_1(const char* chr, const int* offs, int n_words, const char kw_chars[],
                        const int kw_row_off[], int* const kw_word_off[], int row, int n_keywords,
                        const terminal_names& nodes, int ticks[], const char* file_name, int line,
                        int* const out[], int out_row, const char* const alias_names[],
                        int n_aliases, const char* replacement) {
  assign_nodes(chr, offs, n_words, kw_chars, kw_row_off, kw_word_off, row, n_keywords, nodes, ticks,
               file_name, line, out, out_row, alias_names, n_aliases, replacement);
}

// Prints a statement as it stands in the file, continuation lines included, for error reports.
// line is a logical line number counted from 0, so the file is read again from the top with
// next_line to reach it.
void write_line_1(const char* file_name, int line) {
  memory_file in(file_name);
  if (!in) {
    std::cout << "write_line_1: " << '\n';
    std::cout << "file " << file_name << " does not exist. Halting..." << '\n';
    halt_run();
  }
  // Grown by the reader to what a statement holds.
  std::vector<char> chr;
  std::vector<int> offs;

  // Skip the statements before it exactly as the reader counted them.
  truefalse eof = F;
  int n_words = 0;
  int n_chr = 0;
  for (int i = 0; i < line; ++i) {
    next_line(in, eof, chr, offs, n_words, n_chr);
    // A file that ends before the statement prints nothing; the caller's own report goes on.
    if (eof == T) return;
  }

  // The statement's first line: the first line that is neither blank nor a
  // comment (next_line has passed over those after the statements it read).
  std::string text;
  for (;;) {
    if (!std::getline(in, text)) return;
    const char* p = text.c_str();
    while (*p == ' ') ++p;
    if (!is_blank(p) && p[0] != '#') break;
  }
  std::cout << text << '\n';

  // The limit counts every physical line looked at, including the blank and comment lines skipped
  // below.
  for (int i = 0; i < WRITE_LINE_MAX_FOLLOWING; ++i) {
    if (!std::getline(in, text)) return;
    const char* p = text.c_str();
    while (*p == ' ') ++p;
    // Blank and comment lines do not end a statement. After its first line, a "#" line, a "+" line
    // and then an ordinary line, only the "+" line is printed too.
    if (is_blank(p) || p[0] == '#') continue;
    if (p[0] != '+') return;
    std::cout << text << '\n';
  }
}

// ---- Node maps -------------------------------------------------------------

void ect_to_ebeu_nd(const int map[], const int src[], int dst[], int n, const char* message) {
  // Gathers src through map: map {2, 0} with src {5, 6, 7} gives dst {7, 5}. Each entry must have
  // a source, so a negative one halts. The upper end is not tested: map[i] must lie within src.
  // dst must not overlap src, or entries already written could be read back as sources.
  for (int i = 0; i < n; ++i) {
    if (map[i] < 0) {
      std::cout << "ect_to_ebeu_nd: i_eelu_nd = " << map[i] << '\n';
      std::cout << "   for i_ect_nd = " << i << '\n';
      std::cout << "   message from calling routine:" << '\n';
      std::cout << "   " << message << '\n';
      halt_run();
    }
    dst[i] = src[map[i]];
  }
}

// The same gathering as ect_to_ebeu_nd, but a missing node is allowed here and passed on as -1:
// map {1, -1} with src {5, 6} gives dst {6, -1}.
void ebeu_to_ect_nd(const int map[], const int src[], int dst[], int n) {
  // Any negative entry means "no node" (it would index before src).
  for (int i = 0; i < n; ++i) dst[i] = map[i] < 0 ? -1 : src[map[i]];
}

// Checks that list covers every node 0 to n_nodes - 1 at least once; duplicates are accepted. With
// n_nodes = 3, the list {0, 2, 2} halts on node 1.
void check_nodes_1(int n_nodes, int n_list, const int list[], const char* message) {
  // A negative count is taken as 0, since the cast to size_t would turn it into an enormous size.
  std::vector<char> mark_1(static_cast<size_t>(n_nodes > 0 ? n_nodes : 0), 0);
  for (int k = 0; k < n_list; ++k) {
    // An entry outside the node range would mark memory that is not there.
    if (list[k] < 0 || list[k] >= n_nodes) {
      std::cout << "check_nodes_1: node " << list[k] << " out of range 0.." << n_nodes - 1
                << " at list position " << k << '\n';
      std::cout << "   message from calling routine:" << '\n';
      std::cout << "   " << message << '\n';
      halt_run();
    }
    mark_1[static_cast<size_t>(list[k])] = 1;
  }
  for (int i = 0; i < n_nodes; ++i) {
    if (mark_1[static_cast<size_t>(i)] == 0) {
      std::cout << "check_nodes_1: mark_1 is F for i = " << i << '\n';
      std::cout << "   message from calling routine:" << '\n';
      std::cout << "   " << message << '\n';
      halt_run();
    }
  }
}

// ---- Joining ----------------------------------------------------------------

void join_strings_post(char* s, const char* t, int& length) {
  // s must have room for both strings and the terminator. Both lengths are taken before anything
  // moves, and memmove allows t to overlap s. Joining "cde" to "ab" gives "abcde" and length 5.
  const size_t ls = std::strlen(s);
  const size_t lt = std::strlen(t);
  std::memmove(s + ls, t, lt + 1);
  length = static_cast<int>(ls + lt);
}

// Puts t in front of s. The result is built in a separate string first, because writing t into s
// directly would overwrite the text still to be moved. s needs room for both and the terminator.
void join_strings_pre(char* s, const char* t, int& length) {
  const std::string joined = std::string(t) + s;
  std::memcpy(s, joined.c_str(), joined.size() + 1);
  length = static_cast<int>(joined.size());
}
