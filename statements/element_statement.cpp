// Shared pieces of the element- and model-statement readers.
#include "element_statement.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iostream>

#include "element_library_reader.h"
#include "halt.h"
#include "line_readers.h"
#include "memory_file.h"
#include "numbers.h"
#include "ragged.h"
#include "words.h"

// ---------------------------------------------------------------- string slots

string_slots& string_slots::operator=(const string_slots& o) {
  // The pointers in p_ address this object's own chr_, so a member-by-member copy would leave them
  // aimed at the source's characters. The characters are copied first and the pointers rebuilt on
  // the new storage.
  if (this == &o) return *this;
  chr_ = o.chr_;
  p_.resize(o.p_.size());
  for (size_t k = 0; k < p_.size(); ++k) p_[k] = chr_.data() + k * ELEMENT_STRING_SLOT;
  return *this;
}

// Drops the old contents: each slot restarts as an empty string, and a negative n counts as zero.
// chr_ gets its final size before the pointers are taken, because assigning may move the storage.
// Pointers obtained before the call must not be used after it.
void string_slots::resize(int n) {
  const size_t m = static_cast<size_t>(n > 0 ? n : 0);
  chr_.assign(m * ELEMENT_STRING_SLOT, '\0');
  p_.resize(m);
  for (size_t k = 0; k < m; ++k) p_[k] = chr_.data() + k * ELEMENT_STRING_SLOT;
}

// k is not checked here and must be below the size given to resize. The slot size goes along with
// the copy, and what names the value concerned.
void string_slots::set(int k, const char* s, const std::string& what) {
  strcpy_chk(p_[static_cast<size_t>(k)], s, ELEMENT_STRING_SLOT, what);
}

// ------------------------------------------------------------------ statement

void element_stmt::read(const circuit_file& cf, int i) {
  line = i;
  place = cf.where(i);
  // The buffers hold the line and no more, grown to what it holds: a long
  // statement is a long statement, not a fault.
  cf.file_line_to_chrarr(i, chr, offs, n_words);
  // Word 0 is the statement's keyword and counts as consumed from the start. The other words begin
  // at 0 and are ticked as they are read, which is what check_ticks tests at the end.
  ticks.assign(static_cast<size_t>(n_words), 0);
  if (n_words > 0) ticks[0] = 1;
  // Most statements stand on one line: the words share its place.
  word_places.clear();
  // Comparing the last word's place with the statement's is enough to tell whether the statement
  // spreads over several lines. If they agree, word_places stays empty and place_of answers with
  // the shared place.
  if (n_words > 0 && cf.where_word(i, n_words - 1) != place) {
    word_places.resize(static_cast<size_t>(n_words));
    for (int w = 0; w < n_words; ++w) word_places[static_cast<size_t>(w)] = cf.where_word(i, w);
  }
}

// Out-of-range positions fall back to the statement's own place. That covers the -1 of a failed
// find_odd in value_note as well as the empty table of a one-line statement.
const std::string& element_stmt::place_of(int w) const {
  if (w < 0 || static_cast<size_t>(w) >= word_places.size()) return place;
  return word_places[static_cast<size_t>(w)];
}

namespace {

// "   at <place>: <kind> <name>" of statement s.
std::string note_at(const element_stmt& s, const std::string& place) {
  // This runs while a message is being built, so a missing name, or "name" as the last word, just
  // shortens the note. With word 0 "eelement" and the pair "name r1" the note ends in ": eelement
  // r1".
  const int p = s.find_odd("name");
  std::string note = "   at " + place + ": " + s.word(0);
  if (p >= 0 && p + 1 < s.n_words) note += " " + s.word(p + 1);
  return note;
}

}  // namespace

std::string element_stmt::statement_note() const {
  return note_at(*this, place);
}

// The place is that of the keyword, not of the statement's start, so in a statement continued over
// several lines the note points at the right one.
std::string element_stmt::value_note(const std::string& key) const {
  return note_at(*this, place_of(find_odd(key))) + ", keyword " + key;
}

std::string element_stmt::word(int i) const {
  return words_list_word(chr.data(), offs.data(), i);
}

int element_stmt::find_required(const char* w, const char* msg) const {
  int index = 0;
  find_word_3(chr.data(), offs.data(), n_words, w, index, msg);
  return index;
}

int element_stmt::find_any(const std::string& w) const {
  return words_list_find(chr.data(), offs.data(), n_words, w);
}

// Restricting the search to odd positions keeps a value from being taken for a keyword. In
// "eelement type r name type" the word "type" stands at 1 and at 4, and the result is 1. Unlike
// find_required, this takes no message and reports absence as -1.
int element_stmt::find_odd(const std::string& w) const {
  int index = 0;
  truefalse found = F;
  find_word_EO_1(chr.data(), offs.data(), n_words, w.c_str(), eo_odd, index, found);
  return found == T ? index : -1;
}

// When the keyword is the last word, the pick of a word beyond the end is made just for its halt,
// so the one-character buffer is never filled.
std::string element_stmt::value_after(int p) const {
  if (p + 1 >= n_words) {
    char unused[1];
    int len = 0;
    pick_word_1(chr.data(), offs.data(), n_words, p + 1, unused, len);  // halts
  }
  return word(p + 1);
}

// p must be the position of a word in the statement. value_after comes first because it halts when
// no value follows; otherwise the second tick would be written past the end of ticks.
std::string element_stmt::take(int p) {
  std::string v = value_after(p);
  ticks[static_cast<size_t>(p)] = 1;
  ticks[static_cast<size_t>(p + 1)] = 1;
  return v;
}

void element_stmt::yes_no(const char* key, std::vector<int>& flags, int index) {
  assign_yes_no_1(chr.data(), offs.data(), n_words, key, ticks.data(), flags.data(), index);
}

void element_stmt::nodes(name_table t, int row, int count, const terminal_names& names,
                         std::vector<int>& out) {
  // The library routine fills row r of a table of rows. Here the vector is presented as a one-row
  // table and row 0 is asked for. Just its data pointer is passed, so out must already have its
  // full size.
  int* rows[] = {out.data()};
  assign_elu_nodes(chr.data(), offs.data(), n_words, t.chars, t.start, t.offs, row, count, names,
                   ticks.data(), CCT_FILE_NAME, line, rows, 0);
}

void element_stmt::nodes(name_table t, int row, int count, const terminal_names& names,
                         std::vector<int>& out, const std::vector<std::string>& aliases,
                         const std::string& replacement) {
  // These pointers refer to the characters held by aliases, which outlives the call.
  const std::vector<const char*> alias_p = c_strings(aliases);
  int* rows[] = {out.data()};
  assign_elu_nodes_1(chr.data(), offs.data(), n_words, t.chars, t.start, t.offs, row, count, names,
                     ticks.data(), CCT_FILE_NAME, line, rows, 0, alias_p.data(),
                     static_cast<int>(alias_p.size()), replacement.c_str());
}

// Call this after the statement's readers have run, since it halts at the first word none of them
// ticked. A parameter given twice is caught this way: take ticks a single keyword/value pair, so
// the other pair is still 0 here.
void element_stmt::check_ticks(const char* routine, const std::string& element) const {
  for (int i = 0; i < n_words; ++i) {
    if (ticks[static_cast<size_t>(i)] == 0) {
      std::cout << routine << ": some word has not been ticked." << '\n';
      std::cout << "   word: " << word(i) << '\n';
      std::cout << "   Halting..." << '\n';
      // The statement's name follows the three lines of the message, which
      // stay together as the other halts of the statement readers print them.
      if (!element.empty()) std::cout << "   in " << element << '\n';
      std::cout << "   an unknown parameter or node, or one given twice" << '\n';
      if (!place.empty()) std::cout << "   at " << place_of(i) << '\n';
      halt_run();
    }
  }
}

// An unnamed element leaves no gap: kind "eelement" with type "r" gives "eelement of type r", and
// with name "r1" it gives "eelement r1 of type r".
std::string statement_label(const char* kind, const std::string& name, const std::string& type) {
  return std::string(kind) + (name.empty() ? "" : " " + name) + " of type " + type;
}

void stmt_halt_not_found(const char* head, const std::string& name, int line) {
  std::cout << head << "string <" << name << "> not found." << '\n';
  std::cout << "   Check this line:" << '\n';
  write_line_1(CCT_FILE_NAME, line);
  std::cout << "   Halting..." << '\n';
  halt_run();
}

// ------------------------------------------------------------ statement values

namespace {

// Position of global name w among n names of a kind; -1 when none.
int global_index(const std::vector<char>& chr, const std::vector<int>& offs, int n,
                 const std::string& w) {
  // With no globals of this kind the name tables are not searched at all, and the word is treated
  // as a literal.
  if (n <= 0) return -1;
  return words_list_find(chr.data(), offs.data(), n, w);
}

// Calls set(k, value word) for each name k of the row that the statement gives.
template <typename Set>
void each_given(element_stmt& s, name_table t, int row, int n, Set set) {
  // Goes through the library's names in table order, not through the statement's words. A name the
  // statement omits is skipped without calling set, so the value from the defaults or the model
  // stays in place.
  for (int k = 0; k < n; ++k) {
    const std::string name = table_row_word(t.chars, t.start, t.offs, row, k);
    const int p = s.find_odd(name);
    if (p < 0) continue;
    const std::string value = s.take(p);
    // The note lives until the end of this pass, so a halt inside set, for example on a malformed
    // number, can report the keyword and its place.
    const halt_note_scope note(s.value_note(name));
    set(k, value);
  }
}

}  // namespace

void stmt_int_values(element_stmt& s, name_table t, int row, int n, int out[], int links[],
                     const gprm_class& g) {
  // Links are cleared for the whole row, including parameters the statement does not give, so an
  // entry other than -1 means this statement named a global. A null links skips the loop.
  for (int k = 0; k < n && links != nullptr; ++k) links[k] = -1;
  each_given(s, t, row, n, [&](int k, const std::string& v) {
    // A global's name is tried before the word is read as a number. If the integer global at index
    // 2 holds 10, naming it stores 10 in out[k] and 2 in links[k]; the word 5 stores 5 and leaves
    // the link at -1. Just the integer globals are searched, so the name of a real one goes on to
    // chr_to_int.
    const int i = global_index(g.i_name, g.i_name_ofs, g.i_n, v);
    if (i >= 0) {
      out[k] = g.i_val[static_cast<size_t>(i)];
      if (links != nullptr) links[k] = i;
    } else {
      out[k] = chr_to_int(v.c_str());
    }
  });
}

void stmt_double_values(element_stmt& s, name_table t, int row, int n, double out[], int links[],
                        const gprm_class& g) {
  // Works as in stmt_int_values, but against the real globals: the link row is reset first, then
  // the given parameters are filled.
  for (int k = 0; k < n && links != nullptr; ++k) links[k] = -1;
  each_given(s, t, row, n, [&](int k, const std::string& v) {
    const int i = global_index(g.r_name, g.r_name_ofs, g.r_n, v);
    if (i >= 0) {
      out[k] = g.r_val[static_cast<size_t>(i)];
      if (links != nullptr) links[k] = i;
    } else {
      out[k] = chr_to_double(v.c_str());
    }
  });
}

// Yields 1 for each parameter the statement names and 0 for the rest. Nothing is ticked, so it can
// run before or after the values are taken.
std::vector<int> stmt_named(const element_stmt& s, name_table t, int row, int n) {
  std::vector<int> named(static_cast<size_t>(n > 0 ? n : 0), 0);
  for (int k = 0; k < n; ++k)
    named[static_cast<size_t>(k)] =
        s.find_odd(table_row_word(t.chars, t.start, t.offs, row, k)) >= 0;
  return named;
}

void stmt_char_values(element_stmt& s, name_table t, int row, int n, string_slots& out,
                      const gprm_class& g) {
  each_given(s, t, row, n, [&](int k, const std::string& v) {
    // A word that matches a string global is replaced by that global's text; otherwise the word
    // itself is the value. No link is recorded for strings.
    const int i = global_index(g.s_name, g.s_name_ofs, g.s_n, v);
    out.set(k, i >= 0 ? g.s_val[static_cast<size_t>(i)] : v.c_str(),
            "the value of " + table_row_word(t.chars, t.start, t.offs, row, k));
  });
}

// ----------------------------------------------------------- output variables

void stmt_bind_outputs(ov_class& ov, const std::string& name, int n, bool skip_gme,
                       const std::vector<output_quantity>& fixed, int rprm_code, name_table t,
                       int e, int n_rprm) {
  // The whole list is scanned without stopping at a match, because several output variables may
  // refer to the same element.
  for (int k = 0; k < ov.n; ++k) {
    const size_t kk = static_cast<size_t>(k);
    if ((skip_gme && ov.gme_flag[kk] != 0) || ov.ovr[kk] != name) continue;
    bool bound = false;
    // The fixed quantities come before the parameter names, so a real parameter spelled like one
    // of them is not reached.
    for (const output_quantity& q : fixed) {
      if (ov.ovl[kk] != q.quantity) continue;
      ov.flag[kk] = q.code;
      ov.i_elu[kk] = n;
      bound = true;
      break;
    }
    if (bound) continue;
    // For a real parameter, its position r within the entry's row is stored along with the code. A
    // quantity that matches nothing leaves the output variable's fields as they were.
    const int r = table_row_find(t.chars, t.start, t.offs, e, n_rprm, ov.ovl[kk]);
    if (r >= 0) {
      ov.flag[kk] = rprm_code;
      ov.i_elu[kk] = n;
      ov.ov[kk] = r;
    }
  }
}

// --------------------------------------------------------------- model source

model_source stmt_model_source(element_stmt& s, name_table sprm, int row, int n_sprm,
                               const char* short_name) {
  model_source m;
  // Just the position is recorded here. The "model" pair is ticked later, when stmt_named_model
  // takes it.
  m.model_pos = s.find_odd("model");
  for (int k = 0; k < n_sprm; ++k) {
    // The keyword is looked up only if the entry itself has a string parameter called
    // "model_file". For other entries the pair stays unticked here.
    if (table_row_word(sprm.chars, sprm.start, sprm.offs, row, k) != "model_file") continue;
    const int p = s.find_odd("model_file");
    if (p < 0) continue;
    // The pair is taken before the test for "none", so "model_file none" still counts as consumed.
    // It leaves from_file unset, which allows a "model" pair beside it.
    const std::string v = s.take(p);
    if (v == "none") continue;
    // The name is kept in a buffer of fixed size: a longer one is refused
    // rather than cut.
    char buf[MODEL_FILE_NAME_SLOT];
    strcpy_chk(buf, v.c_str(), MODEL_FILE_NAME_SLOT);
    m.file_name = buf;
    m.from_file = true;
  }
  if (m.from_file && m.model_pos >= 0) {
    std::cout << "set_values_1 (" << short_name << "):" << '\n';
    std::cout << "  flag_model_sparm and flag_model_cct are both T" << '\n';
    std::cout << "  Halting..." << '\n';
    halt_run();
  }
  return m;
}

namespace {

[[noreturn]] void model_file_halt(const char* short_name, const std::string& line_2) {
  std::cout << "set_values_1 (" << short_name << " model):" << '\n';
  std::cout << line_2 << '\n';
  std::cout << "  Halting... " << '\n';
  halt_run();
}

// Word 3 "type" and word 4 the statement's type.
void check_model_type(const char* short_name, const std::string& type, element_stmt& m) {
  const std::string msg = std::string("set_values_1 (") + short_name + " model): type not found";
  // The model statement has a fixed layout: "type" at position 3 and its value at 4. A statement
  // that ends right after "type" halts in value_after.
  find_word_4(m.chr.data(), m.offs.data(), m.n_words, "type", 3, msg.c_str());
  const std::string file_type = m.value_after(3);
  if (file_type != type)
    model_file_halt(short_name, "  " + type + " was expected, but " + file_type + " was found.");
}

}  // namespace

// Reads one statement from the file into m and returns only if its keyword and type are the
// expected ones. The parameter values are left for kind_from_model_file to pick out of m.
void read_model_file(const std::string& file_name, const char* short_name, const char* keyword,
                     const std::string& type, element_stmt& m, input_registry* inputs) {
  memory_file in(file_name, file_need::stream, inputs);
  if (!in) model_file_halt(short_name, "  file name " + file_name + " is not found.");
  // The reader grows the buffers to what the statement holds: the size a
  // file reports says nothing for a pipe, a device or a /proc file.
  truefalse eof = F;
  int n_chr = 0;
  std::streampos start;
  next_line(in, eof, m.chr, m.offs, m.n_words, n_chr, start);
  // End of file and an empty statement are ruled out before word 0 is compared, since in those
  // cases there is no word to look at.
  if (eof == T || m.n_words == 0 ||
      check_word_1a(m.chr.data(), m.offs.data(), m.n_words, 0, keyword) == 0)
    model_file_halt(short_name, std::string("  keyword ") + keyword + " not found.");
  // Sized so that the element_stmt methods work on this statement too. Unlike after read, word 0
  // starts unticked.
  m.ticks.assign(static_cast<size_t>(m.n_words), 0);
  m.place = stream_place(in, start);
  check_model_type(short_name, type, m);
}

// Differs from read_model_file in taking just the first line of the file, with a fixed upper
// length, instead of a statement that may be continued.
void read_xmodel_file(const std::string& file_name, const std::string& type, element_stmt& m,
                      input_registry* inputs) {
  memory_file in(file_name, file_need::stream, inputs);
  if (!in) model_file_halt("xelu", "  file name " + file_name + " is not found.");
  std::string text;
  bool too_long = false;
  // One character past the limit is enough to refuse the line: a file that
  // never ends is not read further.
  read_line_bounded(in, text, XMODEL_LINE_MAX + 1, too_long);
  // A file with CR LF line ends leaves the carriage return on the text, where it would become part
  // of the last word. It is removed before the size test below, so it does not count there.
  if (!text.empty() && text.back() == '\r') text.pop_back();
  // The line is held in a buffer of fixed size: a longer one is refused.
  if (too_long || static_cast<int>(text.size()) > XMODEL_LINE_MAX) {
    std::cout << "set_values_1 (xelu model):" << '\n';
    std::cout << "  the first line of " << file_name << " is too long (more than "
              << XMODEL_LINE_MAX << " characters)." << '\n';
    std::cout << "  Halting... " << '\n';
    halt_run();
  }
  truefalse found = F;
  find_word_first(text.c_str(), "xmodel", found);
  if (found != T) model_file_halt("xelu", "  keyword xmodel not found.");
  // One extra character holds the terminating zero. A text of L characters cannot contain more
  // than L words, so sizing the offsets by the length avoids counting the words first.
  m.chr.assign(text.size() + 1, '\0');
  m.offs.assign(text.size() + 2, 0);
  int n_chr = 0;
  parse_line_2(text.c_str(), m.chr.data(), m.offs.data(), m.n_words, n_chr);
  m.ticks.assign(static_cast<size_t>(m.n_words), 0);
  m.place = "line 1 of " + file_name;
  check_model_type("xelu", type, m);
}

void stmt_halt_model_type(const char* short_name, const std::string& model,
                          const std::string& model_type, const std::string& type, int line) {
  std::cout << "set_values_1 (" << short_name << " model): model " << model << " is of type "
            << model_type << "," << '\n';
  std::cout << "   but the statement's type is " << type << "." << '\n';
  std::cout << "   Check this line:" << '\n';
  write_line_1(CCT_FILE_NAME, line);
  std::cout << "   Halting..." << '\n';
  halt_run();
}

// Returns the position of the named model for use with kind_from_model. Both ways of failing, an
// unknown name and a model of another type, halt.
size_t stmt_named_model(element_stmt& s, int model_pos, const std::vector<std::string>& names,
                        const std::vector<int>& entries, int e, const char* lib_names,
                        const int* lib_offs, const std::string& type, const char* short_name) {
  const std::string model = s.take(model_pos);
  const int k = find_name(names, model);
  if (k < 0) {
    const std::string head = std::string("set_values_1 (") + short_name + " model): ";
    stmt_halt_not_found(head.c_str(), model, s.line);
  }
  const size_t kk = static_cast<size_t>(k);
  // The comparison is by library entry number; the type names serve just the message. Sharing an
  // entry is what makes the model's parameter row match the statement's in length and order.
  if (entries[kk] != e)
    stmt_halt_model_type(short_name, model, words_list_word(lib_names, lib_offs, entries[kk]), type,
                         s.line);
  return kk;
}

// ------------------------------------------------------------ parameter kinds

void kind_defaults(const param_kind<int>& k, int row) {
  // Defaults go in first, then the model's values, then the statement's. Each later stage
  // overwrites, so changing the order would let defaults replace given values.
  copy_int_2d_2(k.count, k.defaults, k.start, row, k.out);
}
void kind_defaults(const param_kind<double>& k, int row) {
  copy_double_2d_2(k.count, k.defaults, k.start, row, k.out);
}
void kind_defaults(const string_kind& k, int row) {
  // The defaults of all entries lie in one array, and start[row] is where this entry's begin. With
  // start[row] equal to 4 and a count of 2, slots 0 and 1 receive defaults 4 and 5.
  for (int j = 0; j < k.count; ++j) k.out->set(j, k.defaults[k.start[row] + j]);
}

namespace {

// The model file's statement and line, for a value of it that halts.
std::string model_file_note(const element_stmt& m) {
  return m.place.empty() ? std::string() : m.statement_note();
}

}  // namespace

void kind_from_model_file(const element_stmt& m, const param_kind<int>& k, int row) {
  element_to_model_int_1(m.chr.data(), m.offs.data(), m.n_words, k.names.chars, k.names.start,
                         k.names.offs, row, k.count, k.defaults, k.start, k.out,
                         model_file_note(m));
}
void kind_from_model_file(const element_stmt& m, const param_kind<double>& k, int row) {
  element_to_model_double_1(m.chr.data(), m.offs.data(), m.n_words, k.names.chars, k.names.start,
                            k.names.offs, row, k.count, k.defaults, k.start, k.out,
                            model_file_note(m));
}
void kind_from_model_file(const element_stmt& m, const string_kind& k, int row) {
  element_to_model_char_1(m.chr.data(), m.offs.data(), m.n_words, k.names.chars, k.names.start,
                          k.names.offs, row, k.count, k.defaults, k.start, k.out->data(),
                          model_file_note(m));
}

// model is the index returned by stmt_named_model. The number copied comes from the entry, so the
// model's row must hold at least that many values.
void kind_from_model(const param_kind<int>& k, size_t model) {
  copy_int_arr_1(k.count, (*k.models)[model].data(), k.out);
}
void kind_from_model(const param_kind<double>& k, size_t model) {
  copy_double_arr_1(k.count, (*k.models)[model].data(), k.out);
}
void kind_from_model(const string_kind& k, size_t model) {
  for (int j = 0; j < k.count; ++j) k.out->set(j, (*k.models)[model][j]);
}

// Touches just the parameters the statement names, which is why it can follow the defaults and the
// model without losing their values.
void kind_from_statement(element_stmt& s, const param_kind<int>& k, int row, const gprm_class& g) {
  stmt_int_values(s, k.names, row, k.count, k.out, k.links, g);
}
void kind_from_statement(element_stmt& s, const param_kind<double>& k, int row,
                         const gprm_class& g) {
  stmt_double_values(s, k.names, row, k.count, k.out, k.links, g);
}
void kind_from_statement(element_stmt& s, const string_kind& k, int row, const gprm_class& g) {
  stmt_char_values(s, k.names, row, k.count, *k.out, g);
}

// Element i owns positions ip[i] up to, but not including, ip[i + 1], and the last start is the
// total. With entries 2, 0, 2 and counts of 3 for entry 2 and 1 for entry 0, ip becomes 0, 3, 4,
// 7. An n of zero or less gives the single start 0.
void running_starts(std::vector<int>& ip, int n, const std::vector<int>& entry, const int* count) {
  const size_t m = static_cast<size_t>(n > 0 ? n : 0);
  ip.assign(m + 1, 0);
  for (size_t i = 0; i < m; ++i) ip[i + 1] = ip[i] + count[entry[i]];
}

int library_entry(const char* names, const int* offs, int n, const std::string& type,
                  const char* msg) {
  int e = 0;
  find_word_3(names, offs, n, type.c_str(), e, msg);
  return e;
}

// An exact, case-sensitive comparison in list order; with duplicate names the first one wins.
int find_name(const std::vector<std::string>& names, const std::string& name) {
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int>(i);
  return -1;
}

// The result borrows the strings' storage. It is valid only while v exists and its strings are
// unchanged.
std::vector<const char*> c_strings(const std::vector<std::string>& v) {
  std::vector<const char*> p(v.size());
  for (size_t i = 0; i < v.size(); ++i) p[i] = v[i].c_str();
  return p;
}

// Run this once the plain values are final: derived ones are not recomputed if a plain one changes
// later.
void eval_derived(double* rprm, int n_plain, int n_derived, int* type, int* n_arg, int* flag_arg1,
                  int* flag_arg2, int* indx_arg1, int* indx_arg2, double* val_arg1,
                  double* val_arg2) {
  if (n_derived <= 0) return;
  // The evaluator works on tables with a row per element and per entry. Taking the address of each
  // pointer makes a one-row table, and the two leading zeros select that row.
  double* rows[1] = {rprm};
  eval_rprm_1(0, 0, n_plain, n_derived, rows, &type, &flag_arg1, &flag_arg2, &indx_arg1, &indx_arg2,
              &n_arg, &val_arg1, &val_arg2);
}

void check_derived_finite(const double* rprm, int n_plain, int n_derived, name_table names, int e,
                          const char* short_name, int line) {
  // Derived values follow the plain ones in rprm. With 3 plain and 2 derived, positions 3 and 4
  // are tested, and the first NaN or infinity halts.
  for (int j = n_plain; j < n_plain + n_derived; ++j) {
    if (std::isfinite(rprm[j])) continue;
    std::cout << "set_values_1 (" << short_name << "): derived parameter "
              << table_row_word(names.chars, names.start, names.offs, e, j) << " is " << rprm[j]
              << "." << '\n';
    // A negative line means there is no circuit-file line to show, and the message goes without
    // one.
    if (line >= 0) {
      std::cout << "   Check this line:" << '\n';
      write_line_1(CCT_FILE_NAME, line);
    }
    std::cout << "   Halting..." << '\n';
    halt_run();
  }
}
