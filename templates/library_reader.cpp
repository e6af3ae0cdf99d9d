#include "library_reader.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <iostream>
#include <vector>

#include "growing_slots.h"
#include "growing_table.h"
#include "halt.h"
#include "line_budget.h"
#include "memory_file.h"
#include "line_readers.h"
#include "logic.h"
#include "numbers.h"
#include "ragged.h"
#include "words.h"

namespace {

// Physical lines one part of a source section, or logical lines the skip to
// the block end, may take from a stream that may never end. A library is a
// regular file, which ends: its parts are read to the file's end.
const long LIBRARY_PART_LINES = 5000;

std::string capacity_msg(const library_names& names, const char* what) {
  return std::string(names.cls) + ": " + what + " is too large!";
}

std::string expect_msg(const library_names& names, const char* keyword) {
  return std::string("expect ") + keyword + " here, check " + names.lib + " library";
}

// compare_int_1 with the capacity message, which is put together only for
// the halt: the library readers check a capacity for every word they keep.
// what names the total, e.g. "n_ttlnd"; counted says what it counts.
void check_capacity(const library_names& names, int max, int n, const char* what,
                    const char* counted) {
  if (n <= max) return;
  check_library_capacity(max, n, capacity_msg(names, what).c_str(), counted);
}

const char* const NAMES_COUNTED = "names in the library";
const char* const PAIRS_COUNTED = "pairs in the library";
const char* const CHARACTERS_COUNTED = "characters of names";

const library_stmt*& stmt_being_read() {
  static const library_stmt* s = nullptr;
  return s;
}

const std::string*& entry_being_read() {
  static const std::string* e = nullptr;
  return e;
}

// "<entry>, keyword <word 0>: <n> <what>, more than the <max> allowed", the
// parts not known left out.
std::string capacity_what(const library_stmt* s, int max, int n, const char* what) {
  std::string w;
  if (entry_being_read() != nullptr) w = *entry_being_read();
  if (s != nullptr && s->n_words > 0) {
    // A list keyword's colon would run into the one that follows.
    std::string k = s->word(0);
    if (k.size() > 1 && k.back() == ':') k.pop_back();
    w += (w.empty() ? "" : ", ") + ("keyword " + k);
  }
  if (!w.empty()) w += ": ";
  w += std::to_string(n);
  if (what != nullptr) w += std::string(" ") + what;
  return w + ", more than the " + std::to_string(max) + " allowed";
}

}  // namespace

// ------------------------------------------------------------ library_stmt

library_stmt::library_stmt()
    : n_words(0), n_chr(0), from(nullptr), chr_store(1, '\0'), offs_store(1, 0) {
  chr = chr_store.data();
  offs = offs_store.data();
}

void library_stmt::read(std::istream& in, truefalse& eof, library_line_reader reader) {
  reader(in, eof, chr_store, offs_store, n_words, n_chr, lines);
  from = &in;
  chr = chr_store.data();
  offs = offs_store.data();
}

void library_stmt::parse(const std::string& line) {
  from = nullptr;
  chr_store.assign(line.size() + 1, '\0');
  offs_store.assign(line.size() + 2, 0);
  chr = chr_store.data();
  offs = offs_store.data();
  parse_line_2(line.c_str(), chr, offs, n_words, n_chr);
}

std::string library_stmt::word(int i) const {
  if (i < 0 || i >= n_words) return std::string();
  return std::string(chr + offs[i], chr + offs[i + 1]);
}

std::string library_stmt::place(int w) const {
  return from == nullptr ? std::string() : lines.place(*from, w);
}

bool library_stmt::word_is(int i, const char* w) const {
  if (i < 0 || i >= n_words) return false;
  const size_t len = std::strlen(w);
  return static_cast<size_t>(offs[i + 1] - offs[i]) == len &&
         std::memcmp(chr + offs[i], w, len) == 0;
}

// ------------------------------------------------------------ places

library_reading::library_reading(const library_stmt& s) : before_(stmt_being_read()) {
  stmt_being_read() = &s;
}

library_reading::~library_reading() {
  stmt_being_read() = before_;
}

const library_stmt* library_stmt_being_read() {
  return stmt_being_read();
}

std::string library_place_note(const library_stmt& s, int w, const std::string& what) {
  const std::string place = s.place(w);
  if (place.empty()) return "";
  return "   at " + place + (what.empty() ? "" : ": " + what);
}

library_entry_reading::library_entry_reading(const char* lib, const std::string& name)
    : entry_(std::string(lib) + " " + name), before_(entry_being_read()) {
  entry_being_read() = &entry_;
}

library_entry_reading::~library_entry_reading() {
  entry_being_read() = before_;
}

bool library_entry_open() {
  return entry_being_read() != nullptr;
}

namespace {

// compare_int_1(shown_max, shown_n, msg) followed by the note line: the
// place of the statement being read, and inside an entry the entry, the
// keyword and "<n> <what>, more than the <max> allowed". Outside an entry
// (an element library's counting pass) the note names the place alone; a
// statement not read from a file (a parsed line) has no place to name.
void halt_over_capacity(int max, int n, int shown_max, int shown_n, const char* msg,
                        const char* what) {
  const library_stmt* s = stmt_being_read();
  const std::string w = entry_being_read() == nullptr ? "" : capacity_what(s, max, n, what);
  const std::string place = s == nullptr ? std::string() : library_place_note(*s, 0, w);
  const halt_note_scope note(!place.empty() || w.empty() ? place : "   " + w);
  compare_int_1(shown_max, shown_n, msg);
}

}  // namespace

void check_library_capacity(int max, int n, const char* msg, const char* what) {
  if (n <= max) return;
  halt_over_capacity(max, n, max, n, msg, what);
}

void check_library_count(int max, int n, bool shows_end_slot, const char* msg, const char* what) {
  if (n <= max) return;
  const int slot = shows_end_slot ? 1 : 0;
  halt_over_capacity(max, n, max + slot, n + slot, msg, what);
}

library_block_head find_library_block(const library_names& names, int t) {
  memory_file in(names.path, file_need::regular);
  if (!in.is_open()) return {};
  library_stmt s;
  int k = 0;
  for (;;) {
    truefalse eof;
    s.read(in, eof, next_line);
    if (eof == T) return {};
    if (!s.word_is(0, names.lib) || k++ < t) continue;
    const int w = s.n_words > 2 ? 2 : 0;
    return {s.n_words > 2 ? s.word(2) : std::string(), s.place(w)};
  }
}

// ------------------------------------------------------------ file and lines

void open_library_file(memory_file& in, const library_names& names, input_registry* inputs) {
  // The run folder's libraries are regular files that torvel-prepare wrote;
  // a FIFO there would hold the open until a writer came.
  in.open(names.path, file_need::regular, inputs);
  if (in.is_open()) return;
  std::cout << names.cls << ": " << '\n';
  std::cout << unopened_file_line(names.path) << '\n';
  halt_run();
}

int count_library_blocks(const library_names& names, library_line_reader reader,
                         const char* block_word, input_registry* inputs) {
  memory_file in;
  open_library_file(in, names, inputs);
  library_stmt s;
  // A library is a regular file and ends: its statements are counted to its
  // end, bounded only by the int count of its blocks.
  int n_blocks = 0;
  for (;;) {
    truefalse eof;
    s.read(in, eof, reader);
    if (eof == T) break;
    if (!s.word_is(0, block_word)) continue;
    if (n_blocks == INT_MAX) {
      std::cout << names.cls << ": " << names.path << " holds more than " << INT_MAX << " "
                << block_word << " blocks. Halting..." << '\n';
      halt_run();
    }
    n_blocks++;
  }
  return n_blocks;
}

void expect_keyword(const library_names& names, const library_stmt& s, int i, const char* keyword) {
  if (s.word_is(i, keyword)) return;
  check_word_2(s.chr, s.offs, s.n_words, i, keyword, expect_msg(names, keyword).c_str());
}

// -------------------------------------------------------------- list lines

namespace {

// Where a list line writes its names: a fixed table with its capacity, or a
// growing one made room for the line's line_chr characters first, so the
// pointer stays valid for the line's writes.
struct line_name_chars {
  char* chars;
  int chr_max;
};

template <class Layout>
line_name_chars name_chars_for_line(const Layout& layout, int line_chr) {
  if (layout.grow_chars == nullptr) return {layout.chars, layout.chr_max};
  layout.grow_chars->hold(*layout.chr_total + line_chr);
  return {*layout.grow_chars, layout.grow_chars->size()};
}

}  // namespace

void read_name_list(const library_names& names, const library_stmt& s, int t,
                    const name_list_layout& layout) {
  expect_keyword(names, s, 0, layout.keyword);
  const int cnt = s.n_words - 1;
  layout.count[t] = cnt;
  *layout.total += cnt;
  check_capacity(names, layout.total_max, *layout.total, layout.total_name, NAMES_COUNTED);
  // The names of the line run together from word 1 to the end.
  const line_name_chars to = name_chars_for_line(layout, s.offs[s.n_words] - s.offs[1]);
  layout.start[t] = *layout.chr_total;
  layout.offs[t] = new int[cnt + 1];
  layout.offs[t][0] = 0;
  for (int j = 0; j < cnt; j++) {
    const int b = s.offs[j + 1];
    const int len = s.offs[j + 2] - b;
    check_capacity(names, to.chr_max, *layout.chr_total + len, layout.chr_name, CHARACTERS_COUNTED);
    std::memcpy(to.chars + *layout.chr_total, s.chr + b, static_cast<size_t>(len));
    *layout.chr_total += len;
    layout.offs[t][j + 1] = *layout.chr_total - layout.start[t];
  }
}

namespace {

// A string parameter value (word w of s, in block t) that its slot cannot
// take: one over the slot draws the "nchr_s2" report, one of exactly the
// slot's size the bounded copy's; either names the place.
[[noreturn]] void halt_sprm_too_long(const library_names& names, const library_stmt& s, int t,
                                     int w) {
  const std::string value = s.word(w);
  const std::string note =
      library_place_note(s, w,
                         std::string(names.lib) + " " + find_library_block(names, t).name +
                             ", keyword " + s.word(w - 1));
  if (value.size() > static_cast<size_t>(LIBRARY_SPRM_SLOT)) {
    std::cout << names.cls << ": nchr_s2=" << value.size() << " is too large. Halting..." << '\n';
    std::cout << "  sparm string is too long." << '\n';
    if (!note.empty()) std::cout << note << '\n';
    halt_run();
  }
  const halt_note_scope at(note);
  halt_copy_too_long(value.c_str(), LIBRARY_SPRM_SLOT, "");
}

}  // namespace

void read_pair_list(const library_names& names, const library_stmt& s, int t,
                    const pair_list_layout& layout) {
  expect_keyword(names, s, 0, layout.keyword);
  const int n_after = s.n_words - 1;
  if (n_after % 2 != 0) {
    std::cout << names.cls << ": k_rem is not zero (" << layout.tag << "). Halting..." << '\n';
    halt_run();
  }
  const int n_pairs = n_after / 2;
  // String values take slots that grow with the line; the other kinds'
  // arrays have the size total_max.
  int total_max = layout.total_max;
  char** slots = nullptr;
  if (layout.kind == pv_string) {
    layout.sval->hold(*layout.total + n_pairs);
    total_max = layout.sval->size();
    slots = *layout.sval;
  }
  const line_name_chars to = name_chars_for_line(layout, pair_names_chr(s));
  layout.start[t] = *layout.chr_total;
  layout.offs[t] = new int[n_pairs + 1];
  layout.offs[t][0] = 0;
  for (int p = 0; p < n_pairs; p++) {
    const int b = s.offs[1 + 2 * p];
    const int len = s.offs[2 + 2 * p] - b;
    check_capacity(names, to.chr_max, *layout.chr_total + len, layout.chr_name, CHARACTERS_COUNTED);
    std::memcpy(to.chars + *layout.chr_total, s.chr + b, static_cast<size_t>(len));
    *layout.chr_total += len;
    layout.offs[t][p + 1] = *layout.chr_total - layout.start[t];

    ++*layout.total;
    check_capacity(names, total_max, *layout.total, layout.total_name, PAIRS_COUNTED);
    const int pos = *layout.total - 1;
    const std::string value = s.word(2 + 2 * p);
    switch (layout.kind) {
      case pv_int:
        layout.ival[pos] = chr_to_int(value.c_str());
        break;
      case pv_double:
        layout.dval[pos] = chr_to_double(value.c_str());
        break;
      case pv_string:
        if (value.size() >= static_cast<size_t>(LIBRARY_SPRM_SLOT))
          halt_sprm_too_long(names, s, t, 2 + 2 * p);
        strcpy_chk(slots[pos], value.c_str(), LIBRARY_SPRM_SLOT);
        break;
      case pv_names:
        break;
    }
  }
  layout.count[t] = n_pairs;
}

void read_split_name_list(const library_names& names, std::istream& in, library_line_reader reader,
                          library_stmt& s, int t, const split_list_layout& layout) {
  const std::streampos pos = in.tellg();
  truefalse eof;
  s.read(in, eof, reader);
  expect_keyword(names, s, 0, layout.keyword_1);
  layout.count_1[t] = s.n_words - 1;
  *layout.total += layout.count_1[t];
  check_capacity(names, layout.total_max, *layout.total, layout.total_name, NAMES_COUNTED);
  // The names of each line run together from word 1 to the end.
  int line_chr = s.offs[s.n_words] - s.offs[1];
  s.read(in, eof, reader);
  expect_keyword(names, s, 0, layout.keyword_2);
  layout.count_2[t] = s.n_words - 1;
  *layout.total += layout.count_2[t];
  check_capacity(names, layout.total_max, *layout.total, layout.total_name, NAMES_COUNTED);
  line_chr += s.offs[s.n_words] - s.offs[1];
  layout.count[t] = layout.count_1[t] + layout.count_2[t];

  // Room for both lines' names before any is written, so the pointer taken
  // here stays valid for the writes.
  layout.chars->hold(*layout.chr_total + line_chr);
  char* const chars = *layout.chars;
  in.clear();
  in.seekg(pos);
  layout.start[t] = *layout.chr_total;
  layout.offs[t] = new int[layout.count[t] + 1];
  layout.offs[t][0] = 0;
  const char* keywords[] = {layout.keyword_1, layout.keyword_2};
  int j = 0;
  for (const char* keyword : keywords) {
    s.read(in, eof, reader);
    expect_keyword(names, s, 0, keyword);
    for (int i = 1; i < s.n_words; i++, j++) {
      const int len = s.offs[i + 1] - s.offs[i];
      // The second reading gives the lines the first one measured; a line
      // that came back longer (the file changed beneath the run) would
      // write past the room made.
      check_capacity(names, layout.chars->size(), *layout.chr_total + len, layout.chr_name,
                     CHARACTERS_COUNTED);
      std::memcpy(chars + *layout.chr_total, s.chr + s.offs[i], static_cast<size_t>(len));
      *layout.chr_total += len;
      layout.offs[t][j + 1] = *layout.chr_total - layout.start[t];
    }
  }
}

void read_header_options(const library_stmt& s, int t, const header_option_layout* options,
                         int n_options) {
  for (int k = 0; k < n_options; k++) {
    truefalse found;
    int index;
    find_word_1(s.chr, s.offs, s.n_words, options[k].keyword, found, index);
    if (found == T)
      options[k].flag[t] = find_word_2a(s.chr, s.offs, s.n_words, "yes", index + 1);
    else
      options[k].flag[t] = options[k].dflt;
  }
}

void append_library_name(const library_names& names, const char* name, char* chr, int* offs, int& n,
                         int& pos, int chr_max, const char* chr_name) {
  const int len = static_cast<int>(std::strlen(name));
  check_capacity(names, chr_max, pos + len, chr_name, CHARACTERS_COUNTED);
  append_word_1(chr, offs, n, pos, name);
}

// ---------------------------------------------------------- source section

namespace {

// Skips logical lines up to the block's end line.
void skip_to_block_end(const library_names& names, const source_section_layout& layout,
                       std::istream& in, library_line_reader reader, library_stmt& s,
                       const char* missing) {
  const long max_lines = line_budget(in, LIBRARY_PART_LINES);
  for (long i = 0; i < max_lines; i++) {
    truefalse eof;
    s.read(in, eof, reader);
    if (eof == T) break;
    if (s.word_is(0, layout.end_block)) return;
    if (s.word_is(0, names.lib)) {
      std::cout << names.cls << ": " << names.lib << " of next " << names.lib << " before "
                << layout.end_block << " of current " << names.lib << "? Halting..." << '\n';
      halt_run();
    }
  }
  std::cout << names.cls << ": " << missing << '\n';
  halt_run();
}

bool is_marker(const std::string& line, const char* marker) {
  if (marker == nullptr) return false;
  truefalse found;
  find_word_first(line.c_str(), marker, found);
  return found == T;
}

// Lines that are never copied: comments beginning "//" after leading blanks,
// and lines of separators only.
bool is_dropped(const std::string& line) {
  const size_t b = line.find_first_not_of(' ');
  if (b != std::string::npos && line.compare(b, 2, "//") == 0) return true;
  truefalse blank;
  check_blank_line(line.c_str(), blank);
  return blank == T;
}

// Copies raw lines up to the one that begins with one of the markers. A line
// over the statement limit halts with the statement readers' report rather
// than growing without bound.
void read_raw_part(const library_names& names, std::istream& in, const char* marker,
                   const char* marker_alt, std::ostream* model_file, const char* missing) {
  std::string line;
  const long max_lines = line_budget(in, LIBRARY_PART_LINES);
  for (long i = 0; i < max_lines; i++) {
    if (!read_line_or_halt(in, line, names.cls)) break;
    if (is_marker(line, marker) || is_marker(line, marker_alt)) return;
    if (is_dropped(line)) continue;
    if (model_file != nullptr) *model_file << line << '\n';
  }
  std::cout << names.cls << ": " << missing << '\n';
  halt_run();
}

}  // namespace

const source_section_texts library_source_texts = {
    "variables: not found. Halting...", "(source:) not found. Halting...",
    "endfortran/endC not found. Halting...", "end_dc not found. Halting...", false};

source_kind read_source_section(const library_names& names, const source_section_layout& layout,
                                std::istream& in, library_line_reader reader, library_stmt& s,
                                bool write_code, std::ostream* model_file,
                                const std::function<void(int)>& write_part) {
  return read_source_section_1(names, layout, library_source_texts, in, reader, s, write_code,
                               model_file, write_part);
}

source_kind read_source_section_1(const library_names& names, const source_section_layout& layout,
                                  const source_section_texts& texts, std::istream& in,
                                  library_line_reader reader, library_stmt& s, bool write_code,
                                  std::ostream* model_file,
                                  const std::function<void(int)>& write_part) {
  if (layout.fortran_ok)
    check_word_3(s.chr, s.offs, s.n_words, 0,
                 "C:", "fortran:", expect_msg(names, "fortran:/C:").c_str());
  else
    expect_keyword(names, s, 0, "C:");

  if (s.n_words >= 2) {
    const std::string msg = std::string(names.cls) + ": compiled not found";
    find_word_4(s.chr, s.offs, s.n_words, "compiled", 1, msg.c_str());
    skip_to_block_end(names, layout, in, reader, s, texts.skip_missing);
    return src_compiled;
  }
  if (!write_code) {
    skip_to_block_end(names, layout, in, reader, s, texts.skip_missing);
    return src_skipped;
  }

  if (write_part) write_part(0);
  if (layout.prototypes) {
    // The line reader stopped at the start of this line. It is read raw, so
    // that a "#" line right after it is copied rather than taken as a comment.
    std::string line;
    if (!read_line_or_halt(in, line, names.cls)) line.clear();
    s.parse(line);
    expect_keyword(names, s, 0, "prototypes:");
  }
  if (texts.variables_stmt) {
    truefalse eof_v;
    s.read(in, eof_v, reader);
    expect_keyword(names, s, 0, "variables:");
  } else {
    read_raw_part(names, in, "variables:", nullptr, model_file, texts.variables_missing);
  }
  if (write_part) write_part(1);
  read_raw_part(names, in, "source:", nullptr, model_file, texts.source_missing);
  if (write_part) write_part(2);
  read_raw_part(names, in, layout.body_end, layout.body_end_alt, model_file, texts.body_missing);
  if (write_part) write_part(3);

  truefalse eof;
  s.read(in, eof, reader);
  expect_keyword(names, s, 0, layout.end_block);
  return src_read;
}

// ------------------------------------------------------------ Jacobian map

namespace {

int jacobian_kind_of(const char* cls, const jacobian_map_kind* kinds, int n_kinds, int code) {
  for (int q = 0; q < n_kinds; q++)
    if (kinds[q].code == code) return q;
  std::cout << cls << "::map_jacobian:" << '\n';
  std::cout << "   something wrong with var_flag? Halting..." << '\n';
  halt_run();
}

// Announces an allocation of size entries (at least 1) and returns the size.
int announced(bool report, const std::string& label, int size) {
  const int m = size > 1 ? size : 1;
  if (report) std::cout << label << m << '\n';
  return m;
}

}  // namespace

void build_jacobian_map(const char* cls, const function_records& r, const jacobian_map_kind* kinds,
                        int n_kinds, bool report_sizes) {
  const bool rep = report_sizes;
  // 1. Count arrays (zeroed), then the entry-list pointer arrays.
  for (int q = 0; q < n_kinds; q++) {
    const std::string tag = kinds[q].tag;
    *kinds[q].count = new int[announced(rep, "n_ttlmap_dfd" + tag + ": max(1,n)=", r.n)]();
  }
  for (int q = 0; q < n_kinds; q++) {
    const std::string tag = kinds[q].tag;
    *kinds[q].eq = new int*[announced(rep, "map_dfd" + tag + "_eq: max(1,n)=", r.n)]();
    *kinds[q].var = new int*[announced(rep, "map_dfd" + tag + "_var: max(1,n)=", r.n)]();
  }

  // The labels of the per-template announcements, made once per kind.
  struct kind_labels {
    std::string eq, var, rows, width;
  };
  std::vector<kind_labels> labels(static_cast<size_t>(n_kinds));
  for (int q = 0; q < n_kinds; q++) {
    const std::string tag = kinds[q].tag, map = "map_dfd" + tag;
    kind_labels& l = labels[static_cast<size_t>(q)];
    l.eq = map + "_eq: max(1,nttl_" + tag + ")=";
    l.var = map + "_var: max(1,nttl_" + tag + ")=";
    l.rows = map + ": max(1,nfunc[i])=";
    l.width = map + ": max(1,n" + tag + "[i])=";
  }

  // 2. Per template: its entries of each kind and its entry lists.
  for (int t = 0; t < r.n; t++) {
    std::vector<int> counts(static_cast<size_t>(n_kinds), 0);
    for (int k = 0; k < r.n_func[t]; k++) {
      const int first = r.fvar_base[t] + r.fvar_offs[t][k];
      for (int m = 0; m < r.n_fvar[r.func_base[t] + k]; m++)
        counts[jacobian_kind_of(cls, kinds, n_kinds, r.var_flag[first + m])]++;
    }
    for (int q = 0; q < n_kinds; q++) {
      const kind_labels& l = labels[static_cast<size_t>(q)];
      (*kinds[q].count)[t] = counts[q];
      (*kinds[q].eq)[t] = new int[announced(rep, l.eq, counts[q])]();
      (*kinds[q].var)[t] = new int[announced(rep, l.var, counts[q])]();
    }
  }

  // 3. The maps, all entries -1.
  for (int q = 0; q < n_kinds; q++) {
    const kind_labels& l = labels[static_cast<size_t>(q)];
    *kinds[q].map =
        new int**[announced(rep, "map_dfd" + std::string(kinds[q].tag) + ": max(1,n)=", r.n)]();
    for (int t = 0; t < r.n; t++) {
      const int n_rows = announced(rep, l.rows, r.n_func[t]);
      int** rows = new int*[n_rows]();
      for (int k = 0; k < n_rows; k++) {
        // The pad row of a template without functions is not announced.
        const int width = announced(rep && k < r.n_func[t], l.width, kinds[q].list_size[t]);
        rows[k] = new int[width];
        std::fill(rows[k], rows[k] + width, -1);
      }
      (*kinds[q].map)[t] = rows;
    }
  }

  // 4. Number the entries in function and record order; a variable named
  // twice in one function keeps its later entry in the map.
  for (int t = 0; t < r.n; t++) {
    std::vector<int> e(static_cast<size_t>(n_kinds), 0);
    for (int k = 0; k < r.n_func[t]; k++) {
      const int first = r.fvar_base[t] + r.fvar_offs[t][k];
      for (int m = 0; m < r.n_fvar[r.func_base[t] + k]; m++) {
        const int q = jacobian_kind_of(cls, kinds, n_kinds, r.var_flag[first + m]);
        const int j = r.var_number[first + m];
        (*kinds[q].map)[t][k][j] = e[q];
        (*kinds[q].eq)[t][e[q]] = k;
        (*kinds[q].var)[t][e[q]] = j;
        e[q]++;
      }
    }
  }
}

// ------------------------------------------------------ slots and lookups

bool find_in_row(const word_table_row& r, int t, const std::string& w, int& index) {
  truefalse found;
  find_word_2D_chr_1(r.chars, r.start, r.offs, t, r.n_words, w.c_str(), index, found);
  return found == T;
}

void find_in_row_or_halt(const word_table_row& r, int t, const std::string& w, int& index,
                         const char* msg) {
  find_word_2D_chr_1a(r.chars, r.start, r.offs, t, r.n_words, w.c_str(), index, msg);
}

void read_library_blocks(const library_names& names, library_line_reader reader,
                         const std::function<void(std::istream& in, library_stmt& s)>& read_block,
                         input_registry* inputs) {
  memory_file in;
  open_library_file(in, names, inputs);
  library_stmt s;
  const library_reading reading(s);
  for (;;) {
    truefalse eof;
    s.read(in, eof, reader);
    if (eof == T) break;
    read_block(in, s);
  }
  in.close();
}

void finish_library_output(const library_output_files& files, std::ofstream& model_file,
                           bool no_source, const std::function<void(std::ofstream&)>& write_get) {
  model_file.close();
  std::ofstream get_file(files.get_path, std::ios::trunc);
  write_get(get_file);
  get_file.close();
  if (no_source) {
    std::ofstream dummy(files.model_path, std::ios::trunc);
    dummy << files.dummy_line << '\n';
  }
}

// ---------------------------------------------------------- function lines

void check_function_count(const library_names& names, int count, int total, int max,
                          const char* count_name, const char* total_name, const char* max_name) {
  if (count < 0) {
    std::cout << names.cls << ": " << count_name << " < 0. Halting..." << '\n';
    halt_run();
  }
  if (count > max - total) {
    std::cout << names.cls << ": " << total_name << " > " << max_name << ". Halting..." << '\n';
    halt_run();
  }
}

void expected_function_prefix(const library_names& names, const char* prefix,
                              const std::string& w0) {
  std::cout << names.cls << ": expected " << prefix << " (1). Halting..." << '\n';
  std::cout << "  s2 = " << w0 << '\n';
  halt_run();
}

char* count_function(const library_names& names, const std::string& w0, int& total, int max,
                     const char* total_name, const char* max_name) {
  total++;
  char* name = new char[w0.size() - 1];
  std::memcpy(name, w0.c_str() + 2, w0.size() - 1);
  if (total > max) {
    std::cout << names.cls << ": " << total_name << " > " << max_name << ". Halting..." << '\n';
    halt_run();
  }
  return name;
}

int append_function_record(const library_names& names, const function_record_table& r, int flag,
                           int number) {
  const int i = *r.total;
  ++*r.total;
  if (*r.total > r.max) {
    std::cout << names.cls << ": " << r.total_name << " is too large. Halting..." << '\n';
    halt_run();
  }
  r.var_flag[i] = flag;
  r.var_number[i] = number;
  return i;
}

// ---------------------------------------------------- plain function lines

void read_plain_functions(const library_names& names, std::istream& in, library_line_reader reader,
                          library_stmt& s, int t, const plain_functions_layout& layout) {
  expect_keyword(names, s, 0, "no_functions");
  const int n_f = chr_to_int_3(s.chr, s.offs, s.n_words, 1);
  check_function_count(names, n_f, *layout.n_ttlf, layout.func_max, "n_func", "n_ttlf",
                       layout.func_max_name);
  layout.n_func[t] = n_f;
  layout.func_name[t] = new char*[n_f > 1 ? n_f : 1]();
  layout.fvar_offs[t] = new int[n_f + 1];
  layout.fvar_offs[t][0] = 0;
  const function_record_table records = {layout.n_ttlfvar, layout.fvar_max, "n_ttlfvar",
                                         layout.var_flag, layout.var_number};

  for (int k = 0; k < n_f; k++) {
    truefalse eof;
    s.read(in, eof, reader);
    const std::string w0 = s.word(0);
    if (w0.compare(0, 2, "f_") != 0) expected_function_prefix(names, "f_", w0);
    const int g = *layout.n_ttlf;
    layout.func_name[t][k] =
        count_function(names, w0, *layout.n_ttlf, layout.func_max, "n_ttlf", layout.func_max_name);

    for (int i = 1; i < s.n_words; i++) {
      const std::string w = s.word(i);
      int code = 0;
      int number = 0;
      bool found = false;
      for (int l = 0; l < layout.n_lists && !found; l++) {
        const dependency_list& d = layout.lists[l];
        const word_table_row row = {d.chars, d.start, d.offs, d.count[t]};
        found = find_in_row(row, t, w, number);
        code = d.code;
      }
      if (!found) {
        std::cout << names.cls << ": something wrong with function declarations." << '\n';
        std::cout << "  string is " << w << '\n';
        std::cout << "  Halting..." << '\n';
        halt_run();
      }
      append_function_record(names, records, code, number);
    }
    layout.n_fvar[g] = s.n_words - 1;
    layout.fvar_offs[t][k + 1] = layout.fvar_offs[t][k] + layout.n_fvar[g];
  }
}

// ------------------------------------------------ steps of a template block

void next_library_stmt(std::istream& in, library_stmt& s) {
  truefalse eof;
  s.read(in, eof, next_line);
}

bool writes_model_source(truefalse write_code, int program_mode) {
  return write_code == T && (program_mode == 1 || program_mode == 2);
}

void read_template_library(
    const library_names& names, const library_output_files& files, bool writes, const int& n_source,
    const std::function<void(std::istream& in, library_stmt& s, std::ofstream* model_file)>&
        read_block,
    const std::function<void(std::ofstream&)>& write_get, input_registry* inputs) {
  std::ofstream model_file;
  if (writes) model_file.open(files.model_path, std::ios::trunc);
  read_library_blocks(
      names, next_line,
      [&](std::istream& in, library_stmt& s) {
        // Capacity reports name the block (its keyword and name) being read.
        const library_entry_reading entry(names.lib, s.word(2));
        read_block(in, s, writes ? &model_file : nullptr);
      },
      inputs);
  if (writes) finish_library_output(files, model_file, n_source == 0, write_get);
}

int begin_template_block(const library_names& names, const library_stmt& s, int& n, int slots,
                         template_count_check check, const template_name_table& table,
                         std::string& name) {
  const std::string cls = names.cls;
  check_word_2(s.chr, s.offs, s.n_words, 0, names.lib,
               (cls + ": " + names.lib + " not found. Debug 1.").c_str());
  const int t = n;
  n++;
  // Templates fill every slot but the last, which holds the closing start
  // entries where a library keeps them.
  check_library_count(slots - 1, n, check == count_next_against_slots,
                      (cls + ": n is too large! Debug 2.").c_str(), "templates");
  expect_keyword(names, s, 1, "name");
  // A header without the name halts in pick_word_1; the buffer has room for
  // any word of the statement.
  std::vector<char> word(static_cast<size_t>(s.n_chr) + 1);
  int len;
  pick_word_1(s.chr, s.offs, s.n_words, 2, word.data(), len);
  name.assign(word.data(), static_cast<size_t>(len));
  table.chars->hold(*table.n_chr + len);
  append_word_1(*table.chars, table.offs, *table.n_names, *table.n_chr, name.c_str());
  return t;
}

void set_running_starts(int t, std::initializer_list<running_start> starts) {
  if (t < 1) return;
  for (const running_start& r : starts) r.start[t] = r.start[t - 1] + r.count[t - 1];
}

void read_jacobian_line(const library_names& names, const library_stmt& s, int t, int* jac_constant,
                        const char* name_line, const char* name) {
  expect_keyword(names, s, 0, "Jacobian:");
  if (s.word_is(1, "constant")) {
    jac_constant[t] = 1;
  } else if (s.word_is(1, "variable")) {
    jac_constant[t] = 0;
  } else {
    std::cout << names.cls << ": expect constant/variable for jacobian." << '\n';
    std::cout << name_line << name << '\n';
    std::cout << "  Halting..." << '\n';
    halt_run();
  }
}

void read_list_lines(const library_names& names, std::istream& in, library_stmt& s, int t,
                     std::initializer_list<library_list_line> lines) {
  for (const library_list_line& l : lines) {
    next_library_stmt(in, s);
    if (l.names != nullptr)
      read_name_list(names, s, t, *l.names);
    else
      read_pair_list(names, s, t, *l.pairs);
  }
}

bool has_ac_parm_be(const library_stmt& s) {
  truefalse found;
  int index;
  find_word_1(s.chr, s.offs, s.n_words, "ac_parm_be", found, index);
  return found == T;
}

source_kind read_template_source(const library_names& names, const source_section_layout& layout,
                                 const source_section_texts& texts, std::istream& in,
                                 library_stmt& s, bool write_code, std::ofstream* model_file,
                                 int& n_source,
                                 const std::function<void(std::ofstream&, int)>& write) {
  next_library_stmt(in, s);
  const int first_part = layout.prototypes ? 0 : 1;
  return read_source_section_1(names, layout, texts, in, next_line, s, write_code, model_file,
                               [&](int part) {
                                 if (part == 0) n_source++;
                                 if (model_file != nullptr && part >= first_part)
                                   write(*model_file, part);
                               });
}
