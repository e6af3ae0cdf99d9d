// Reader pieces shared by the circuit-element libraries.
#include "element_library_reader.h"

#include <cstring>
#include <iostream>
#include <optional>

#include "halt.h"
#include "library_record.h"
#include "line_readers.h"
#include "logic.h"
#include "numbers.h"
#include "ragged.h"
#include "words.h"

namespace {}  // namespace

// ------------------------------------------------------------ entry statements

void element_loop_halt(const char* cls) {
  // This halt is reached when the file ends inside an entry, when a body scan uses up its
  // statement limit, or when a counting pass meets its stray word.
  std::cout << cls << ": something wrong in the element loop?" << '\n';
  std::cout << "   Halting..." << '\n';
  halt_run();
}

// The result is true at the end of the file, so a caller tests for "nothing more to read" and not
// for success.
bool element_read_stmt(std::istream& in, library_stmt& s) {
  truefalse eof;
  s.read(in, eof, next_line);
  return eof == T;
}

// For places where an entry must still go on: the end of the file is fatal here, and on return s
// holds a new statement.
void element_read_in_entry(std::istream& in, library_stmt& s, const char* cls) {
  if (element_read_stmt(in, s)) element_loop_halt(cls);
}

void element_read_section(std::istream& in, library_stmt& s, const char* cls, const char* keyword,
                          const char* lib) {
  element_read_in_entry(in, s, cls);
  std::string name(keyword);
  // Only the message loses the colon: "auxnodes:" gives "expect auxnodes here, ...", while the
  // comparison below still asks for the keyword with its colon.
  if (!name.empty() && name.back() == ':') name.pop_back();
  const std::string msg = "expect " + name + " here, check " + lib + " library";
  check_word_2(s.chr, s.offs, s.n_words, 0, keyword, msg.c_str());
}

// Each statement goes to the first action whose keyword equals its first word, and the actions
// find that statement in s. On return s holds the end statement and the stream stands behind it,
// so the caller can go on with the next section.
void element_scan_body(std::istream& in, library_stmt& s, const char* cls, int max_stmts,
                       const char* end_word, std::initializer_list<element_stmt_action> actions) {
  // The end word uses up one turn as well: with max_stmts = 500 it must come as the 500th
  // statement at the latest, after at most 499 others.
  for (int k = 0; k < max_stmts; k++) {
    element_read_in_entry(in, s, cls);
    if (s.word_is(0, end_word)) return;
    for (const element_stmt_action& a : actions) {
      // A statement that no action names is passed over in silence. Callers rely on this to scan
      // one body several times, first for its models and then for its instances.
      if (!s.word_is(0, a.keyword)) continue;
      a.act();
      break;
    }
  }
  // Reached only when the limit ran out before the end word was seen.
  element_loop_halt(cls);
}

// Only inst_word raises count here; whatever a call statement adds has to come from on_call.
void element_count_part(std::istream& in, library_stmt& s, const char* cls, int max_stmts,
                        const char* end_word, const char* inst_word, const char* call_word,
                        int& count, const std::function<void()>& on_call, const char* stray_word) {
  auto stray = [cls] { element_loop_halt(cls); };
  // Without a stray word the list has two actions, so a null keyword never gets into it.
  if (stray_word == nullptr)
    element_scan_body(in, s, cls, max_stmts, end_word,
                      {{inst_word, [&count] { count++; }}, {call_word, on_call}});
  else
    element_scan_body(
        in, s, cls, max_stmts, end_word,
        {{inst_word, [&count] { count++; }}, {call_word, on_call}, {stray_word, stray}});
}

// Passes over the source text by reading it as ordinary statements and dropping them. On return s
// holds the closing word, so the next read starts the section after it.
void element_skip_source(std::istream& in, library_stmt& s, const char* cls, const char* lib,
                         int max_stmts, const element_source_words& words) {
  const std::string lib_s(lib);
  element_read_in_entry(in, s, cls);
  if (words.fortran)
    check_word_3(s.chr, s.offs, s.n_words, 0, "fortran:", "C:",
                 ("expect fortran:/C: here, check " + lib_s + " library").c_str());
  else
    check_word_2(s.chr, s.offs, s.n_words, 0,
                 "C:", ("expect C: here, check " + lib_s + " library").c_str());
  // A bare opening word is enough, but once more words follow it, "compiled" is required among
  // them.
  if (words.compiled && s.n_words > 1)
    find_word_4(s.chr, s.offs, s.n_words, "compiled", 1,
                (std::string(cls) + ": compiled not found").c_str());
  for (int k = 0; k < max_stmts; k++) {
    element_read_in_entry(in, s, cls);
    if (s.word_is(0, "endC") || (words.fortran && s.word_is(0, "endfortran"))) return;
    // The library's own keyword as first word means that the next entry has begun, so the closing
    // word was missed. Stopping here keeps the skip from swallowing the entries that follow.
    if (s.word_is(0, lib)) {
      std::cout << cls << ": " << words.end_name << " not found. Halting..." << '\n';
      halt_run();
    }
  }
  std::cout << cls << ": end_dc not found. Halting..." << '\n';
  halt_run();
}

void element_seek(std::istream& in, std::streampos pos) {
  // The state is cleared first because seekg fails on a stream whose failbit is set, as it can be
  // after a read that ran into the end of the file.
  in.clear();
  in.seekg(pos);
}

std::string element_pick_word(const char* chr, const int* offs, int n_words, int i) {
  // Sized to the word, so that a word of any length fits; pick_word_1 halts
  // on a position past the statement before it copies anything.
  const bool inside = i >= 0 && i < n_words;
  // One character more than the word, for the closing zero. A position outside the statement gets
  // a single character, since offs[i + 1] may not be read for it.
  std::vector<char> w(inside ? static_cast<size_t>(offs[i + 1] - offs[i]) + 1 : 1);
  int len = 0;
  pick_word_1(chr, offs, n_words, i, w.data(), len);
  return std::string(w.data(), static_cast<size_t>(len));
}

std::string element_header_name(const library_stmt& s) {
  return element_pick_word(s.chr, s.offs, s.n_words, 2);
}

// Counts the entry in n and returns its zero-based index: n going from 4 to 5 returns 4. The
// caller must have the header statement in s and must set n to zero before a pass.
int element_next_entry(const library_stmt& s, const library_names& names, int& n, int m_entries) {
  const std::string cls(names.cls);
  const std::string lib(names.lib);
  check_word_2(s.chr, s.offs, s.n_words, 0, names.lib,
               (cls + ": " + lib + " not found. Debug 1.").c_str());
  n++;
  // The last slot holds the closing start entries: m_entries - 1 entries fit.
  // Pass 2 reads each entry inside its own scope, which names it already;
  // the counting pass opens one here.
  std::optional<library_entry_reading> entry;
  // A scope opened here closes again on return, so it covers the count check below and nothing
  // later.
  if (!library_entry_open()) entry.emplace(names.lib, s.word(2));
  check_library_count(m_entries - 1, n, true, (cls + ": n is too large! Debug 2.").c_str(),
                      "entries");
  return n - 1;
}

void element_halt_k_rem(const char* cls, const char* tag) {
  std::cout << cls << ": k_rem is not zero (" << tag << "). Halting..." << '\n';
  halt_run();
}

// Appends word k of row i to the shared character store. The words of a row must come in order and
// without words of another row between them, with start[i] set to the total before the first one
// and offs[i][0] set to 0, because word k begins where word k - 1 ended.
void element_append_row_word(const std::string& w, char* chars, int& chr_total, int chr_max,
                             const int* start, int* const* offs, int i, int k, const char* msg) {
  // Checked before the copy, so a full store halts before anything is written past its end.
  check_library_capacity(chr_max, chr_total + static_cast<int>(w.size()), msg);
  std::memcpy(chars + chr_total, w.data(), w.size());
  chr_total += static_cast<int>(w.size());
  // Offsets count from the row's start, not from the store's: with start[i] = 100 and chr_total =
  // 104, a four-letter word moves the total to 108 and the stored offset is 8.
  offs[i][k + 1] = chr_total - start[i];
}

// ------------------------------------------------------------ lookups

std::string table_row_word(const char* chars, const int* start, int* const* offs, int r, int j) {
  // The stored words have no closing zero, so both ends come from the offsets: start 100 with
  // offsets 4 and 8 gives characters 104 to 107. A row of n words therefore needs n + 1 offsets.
  return std::string(chars + start[r] + offs[r][j], chars + start[r] + offs[r][j + 1]);
}

// Searches the first n words of row r and returns -1 when w is not there; the parameter code below
// tests for a negative index.
int table_row_find(const char* chars, const int* start, int* const* offs, int r, int n,
                   const std::string& w) {
  int index = -1;
  truefalse found;
  find_word_2D_chr_1(chars, start, offs, r, n, w.c_str(), index, found);
  return found == T ? index : -1;
}

// For a flat list, whose offsets count from the beginning of chr, so no row start is added.
std::string words_list_word(const char* chr, const int* offs, int j) {
  return std::string(chr + offs[j], chr + offs[j + 1]);
}

// Keeps the same rule as table_row_find: -1 stands for a missing word.
int words_list_find(const char* chr, const int* offs, int n, const std::string& w) {
  truefalse found;
  int index = 0;
  find_word_1(chr, offs, n, w.c_str(), found, index);
  return found == T ? index : -1;
}

// ------------------------------------------------------------ model statements

void element_model_table::clear() {
  // Only the first n rows are freed, so n has to cover each row that owns offset arrays;
  // element_add_model raises it right after allocating them.
  for (int m = 0; m < n; m++) {
    delete[] prm1_offs[m];
    delete[] prm2_offs[m];
    // The pointers are nulled so that a freed row cannot be deleted a second time.
    prm1_offs[m] = prm2_offs[m] = nullptr;
  }
  n = 0;
  n_name_chr = n_type_chr = 0;
  n_ttlprm1chr = n_ttlprm2chr = 0;
  name_offs[0] = type_offs[0] = 0;
}

// Stores one model statement: word 2 is the model's name, word 4 its type, and from word 5 on
// names and values alternate. Values stay text here, because their kind is known only when
// element_store_text puts them into an instance.
void element_add_model(const library_stmt& s, element_model_table& t,
                       const element_model_texts& x) {
  // Five fixed words and at least one name and value pair make seven, so a model without
  // parameters is refused.
  if (s.n_words < 7) {
    std::cout << x.cls << ": nw_s1=" << s.n_words << " is too small." << '\n';
    std::cout << x.short_line << '\n';
    halt_run();
  }
  check_library_capacity(element_model_table::m_model, t.n + 1, x.count_msg);
  const int m = t.n;
  const library_names names = {x.cls, "", ""};
  // The appends get copies of the count, so neither can move t.n before the row's offset arrays
  // exist; name and type both belong to slot m.
  int n_name = t.n, n_type = t.n;
  append_library_name(names, s.word(2).c_str(), t.name, t.name_offs, n_name, t.n_name_chr,
                      capacity_of(t.name), x.name_chr_name);
  append_library_name(names, s.word(4).c_str(), t.type, t.type_offs, n_type, t.n_type_chr,
                      capacity_of(t.type), x.type_chr_name);
  // Behind the five fixed words an even number must remain: 9 words leave 4, which is two pairs,
  // while 10 leave 5 and halt.
  if ((s.n_words - 5) % 2 != 0) {
    std::cout << x.k_rem_line << '\n';
    halt_run();
  }
  const int n_pairs = (s.n_words - 5) / 2;
  t.n_prm[m] = n_pairs;
  t.prm1_start[m] = t.n_ttlprm1chr;
  t.prm2_start[m] = t.n_ttlprm2chr;
  t.prm1_offs[m] = new int[n_pairs + 1];
  t.prm2_offs[m] = new int[n_pairs + 1];
  t.prm1_offs[m][0] = t.prm2_offs[m][0] = 0;
  t.n = m + 1;  // the table owns the offsets from here on
  // Pair p lies in words 5 + 2p and 6 + 2p, so pair 1 is words 7 and 8. Name and value get the
  // same index p in prm1 and prm2, which is how element_model_value gets from one to the other.
  for (int p = 0; p < n_pairs; p++) {
    const std::string name = s.word(5 + 2 * p);
    const std::string value = s.word(6 + 2 * p);
    check_library_capacity(capacity_of(t.prm1), t.n_ttlprm1chr + static_cast<int>(name.size()),
                           x.prm1_msg);
    std::memcpy(t.prm1 + t.n_ttlprm1chr, name.data(), name.size());
    t.n_ttlprm1chr += static_cast<int>(name.size());
    t.prm1_offs[m][p + 1] = t.n_ttlprm1chr - t.prm1_start[m];
    check_library_capacity(capacity_of(t.prm2), t.n_ttlprm2chr + static_cast<int>(value.size()),
                           x.prm2_msg);
    std::memcpy(t.prm2 + t.n_ttlprm2chr, value.data(), value.size());
    t.n_ttlprm2chr += static_cast<int>(value.size());
    t.prm2_offs[m][p + 1] = t.n_ttlprm2chr - t.prm2_start[m];
  }
}

// Looks up a parameter's text in model m. It returns false and leaves text alone when the model
// lacks the parameter or when m is negative, so an instance without a model can be passed in as it
// is.
bool element_model_value(const element_model_table& t, int m, const std::string& name,
                         std::string& text) {
  if (m < 0) return false;
  const int p = table_row_find(t.prm1, t.prm1_start, t.prm1_offs, m, t.n_prm[m], name);
  if (p < 0) return false;
  text = table_row_word(t.prm2, t.prm2_start, t.prm2_offs, m, p);
  return true;
}

void element_check_model_type(const char* routine, const char* what, const std::string& model_type,
                              const std::string& type) {
  if (model_type != type) element_halt_model_type(routine, what, model_type, what, type);
}

void element_halt_model_type(const char* routine, const char* what, const std::string& model_type,
                             const char* label, const std::string& type) {
  std::cout << routine << ": model_type does not match " << what << " type." << '\n';
  std::cout << "  model_type=" << model_type << '\n';
  std::cout << "  " << label << " type=" << type << '\n';
  std::cout << "  Halting..." << '\n';
  halt_run();
}

// ------------------------------------------------------------ tick marks

ticked_stmt::ticked_stmt(const char* c, const int* o, int n)
    : chr(c), offs(o), n_words(n), ticked(static_cast<size_t>(n > 0 ? n : 0), 0) {}

// Does no range check of its own: i must lie between 0 and n_words - 1.
std::string ticked_stmt::word(int i) const {
  return std::string(chr + offs[i], chr + offs[i + 1]);
}

std::string ticked_stmt::value(int idx) {
  // The word is picked before anything is ticked: element_pick_word halts when the keyword is the
  // last word, so the index idx + 1 below stays inside ticked.
  std::string w = element_pick_word(chr, offs, n_words, idx + 1);
  ticked[static_cast<size_t>(idx)] = ticked[static_cast<size_t>(idx + 1)] = 1;
  return w;
}

// For an optional keyword: when it is missing, val and *at keep what they held and nothing is
// ticked.
bool ticked_stmt::find(const std::string& key, evenodd eo, std::string& val, int* at) {
  int idx = 0;
  truefalse found;
  find_word_EO_1(chr, offs, n_words, key.c_str(), eo, idx, found);
  if (found == F) return false;
  val = value(idx);
  // This is the position of the value, not of the keyword; element_check_sprm_value steps back by
  // one to name the keyword.
  if (at != nullptr) *at = idx + 1;
  return true;
}

// For a required keyword: there is no found flag to test, and msg goes along for the case that the
// keyword is missing.
std::string ticked_stmt::need(const std::string& key, evenodd eo, const char* msg) {
  int idx = 0;
  find_word_EO_2(chr, offs, n_words, key.c_str(), eo, idx, msg);
  return value(idx);
}

int ticked_stmt::first_unticked() const {
  for (int k = 0; k < n_words; k++)
    if (ticked[static_cast<size_t>(k)] == 0) return k;
  return -1;
}

// The arrays were sized by the counting pass, so n_inst may reach n_alloc but not pass it: 5 of 5
// goes on, 6 of 5 halts. The check belongs before the new instance is written.
void element_check_alloc(const char* routine, const char* what, int n_inst, int n_alloc) {
  if (n_inst <= n_alloc) return;
  std::cout << routine << ": more " << what << " than counted in the first pass. Halting..."
            << '\n';
  halt_run();
}

// Returns the index of the template named by "type" and sets model to the named model's index.
// Both keywords and their values get ticked on the way.
int element_model_and_type(ticked_stmt& st, const element_model_table& t, const char* tbl_name,
                           const char* names, const int* names_offs, int n_names,
                           const char* names_name, const char* routine, const char* what,
                           int& model, std::string& type) {
  const std::string r(routine);
  // -1 marks an instance without a model; the type check below and element_model_value both test
  // for it.
  model = -1;
  std::string val;
  if (st.find("model", eo_all, val)) {
    const std::string msg = r + ": model name not found (" + tbl_name + ").";
    find_word_3(t.name, t.name_offs, t.n, val.c_str(), model, msg.c_str());
  }
  int idx = 0;
  const std::string type_msg = r + ": type not found. Halting..";
  find_word_3(st.chr, st.offs, st.n_words, "type", idx, type_msg.c_str());
  type = st.value(idx);
  int tpl = 0;
  const std::string names_msg = r + ": " + names_name + "_name not found";
  find_word_3(names, names_offs, n_names, type.c_str(), tpl, names_msg.c_str());
  // Only an instance with a model has two types to compare: the one in the model statement and its
  // own.
  if (model >= 0)
    element_check_model_type(routine, what, words_list_word(t.type, t.type_offs, model), type);
  return tpl;
}

void element_halt_unticked(const char* routine, const std::string& word, const char* lib,
                           const char* entry) {
  std::cout << routine << ": some word has not been ticked." << '\n';
  std::cout << "   word: " << word << '\n';
  if (entry != nullptr) std::cout << "   Calling " << lib << " is " << entry << '\n';
  std::cout << "   Halting..." << '\n';
  halt_run();
}

// Meant to run after all lookups, when a word still unticked is one that no lookup asked for, such
// as a misspelled keyword. The constructor ticks nothing and value() ticks only a keyword and its
// value, so the statement's leading word must be ticked separately or it is reported.
void element_check_ticked(const ticked_stmt& st, const char* routine, const char* lib,
                          const char* entry) {
  const int unused = st.first_unticked();
  if (unused >= 0) element_halt_unticked(routine, st.word(unused), lib, entry);
}

// The slot also holds the closing zero, so the longest accepted string has LIBRARY_SPRM_SLOT - 1
// characters. The argument at is the value's position in the statement, or -1 when the text came
// from a model.
void element_check_sprm_value(const char* routine, const std::string& w, const char* lib,
                              const std::string& entry, int at) {
  if (w.size() < static_cast<size_t>(LIBRARY_SPRM_SLOT)) return;
  std::cout << routine << ": sparm string is too long (at most " << LIBRARY_SPRM_SLOT - 1
            << " characters)." << '\n';
  std::cout << "   word: " << w << '\n';
  std::cout << "   Calling " << lib << " is " << entry << '\n';
  std::cout << "   Halting..." << '\n';
  const library_stmt* s = library_stmt_being_read();
  if (s != nullptr) {
    // A model's value is not among the statement's words: its first line.
    const std::string what = std::string(lib) + " " + entry;
    // at must be 1 or more because the keyword is read from the word before it.
    const std::string note = at >= 1 && at < s->n_words
                                 ? library_place_note(*s, at, what + ", keyword " + s->word(at - 1))
                                 : library_place_note(*s, 0, what);
    if (!note.empty()) std::cout << note << '\n';
  }
  halt_run();
}

// Word 1 of a call names the called entry; the result is that entry's index in names.
int element_called_entry(const char* chr, const int* offs, int n_words, const char* names,
                         const int* names_offs, int n_names, int i, const char* msg,
                         const char* routine, const char* lib, const char* prefix) {
  const std::string name = element_pick_word(chr, offs, n_words, 1);
  int c = 0;
  find_word_3(names, names_offs, n_names, name.c_str(), c, msg);
  // i is the calling entry, which is still being read and so has no finished content to flatten
  // into itself.
  if (c == i) element_halt_self_call(routine, lib, prefix, name);
  return c;
}

// Both flags must be 1. When both entries refuse AC, the caller is the one named.
void element_require_ac(const char* routine, const char* what, int allow_caller,
                        const std::string& caller, int allow_callee, const std::string& callee) {
  if (allow_caller == 1 && allow_callee == 1) return;
  std::cout << routine << ": AC not allowed by one of the " << what << "." << '\n';
  std::cout << "   element type is " << (allow_caller != 1 ? caller : callee) << '\n';
  std::cout << "   Halting..." << '\n';
  halt_run();
}

void element_refuse_derived(const char* routine, const char* prefix, const std::string& name,
                            int n_derived) {
  if (n_derived <= 0) return;
  std::cout << routine << ": " << prefix << "2 cannot have derived rparms." << '\n';
  std::cout << "  " << prefix << "2_name=" << name << '\n';
  std::cout << "  Halting..." << '\n';
  halt_run();
}

void element_halt_self_call(const char* routine, const char* lib, const char* prefix,
                            const std::string& entry) {
  // strchr also finds the closing zero of "aeiou", so an empty name needs its own test. "ece"
  // gives "an ece entry".
  const bool vowel = std::strchr("aeiou", lib[0]) != nullptr && lib[0] != '\0';
  std::cout << routine << ": " << (vowel ? "an " : "a ") << lib << " entry cannot call itself."
            << '\n';
  std::cout << "   " << prefix << " name is " << entry << '\n';
  std::cout << "   Halting..." << '\n';
  halt_run();
}

// ------------------------------------------------------------ derived parameters

void element_code_derived(const char* cls, const char* word, const char* names, const int* start,
                          int* const* offs, int r, int n_known, const element_derived_codes& d,
                          int j, bool trace) {
  // The expression is cut into parts and written as codes into slot j of d. For example, a*2.5
  // with a as parameter 3 gives n_arg 2, type 3, flag_arg1 2 with indx_arg1 3, and flag_arg2 1
  // with val_arg2 2.5.
  const size_t room = std::strlen(word) + 2;
  std::vector<char> inner(room), part1(room), part2(room), part3(room);
  truefalse found;
  expr_eval_1(word, inner.data(), found);
  if (found == F) {
    std::cout << cls << ": check this string: " << word << '\n';
    std::cout << "  An expression was expected here. Halting..." << '\n';
    halt_run();
  }
  int len1 = 0, len2 = 0, len3 = 0, n_parts = 0;
  expr_eval_2(inner.data(), part1.data(), part2.data(), part3.data(), len1, len2, len3, n_parts);

  // An operand is an earlier real parameter of the entry, else a number.
  auto operand = [&](const char* w, const char* tag, bool show, int& flag, int& indx, double& val) {
    int pos = 0;
    truefalse is_name;
    // Only the first n_known names are searched, and a name wins over a number. A parameter that
    // is defined later is not found and its name goes to chr_to_double.
    find_word_2D_chr_1(names, start, offs, r, n_known, w, pos, is_name);
    if (show)
      std::cout << cls << ": " << tag << "=" << w << " flag_3=" << (is_name == T ? 1 : 0) << '\n';
    if (is_name == T) {
      // The flag tells which field counts: with 2 it is indx and val stays unset, with 1 it is the
      // other way round.
      flag = 2;
      indx = pos;
    } else {
      flag = 1;
      val = chr_to_double(w);
    }
  };

  // Two parts are a function and its operand; otherwise the parts are taken as operand, operator,
  // operand. The function branch leaves the fields of the second argument untouched.
  if (n_parts == 2) {
    d.n_arg[j] = 1;
    const char* functions[] = {"exp", "sin", "cos"};
    d.type[j] = -1;
    // The codes follow the order of the list: exp is 6, sin 7 and cos 8, behind the operators' 1
    // to 5. Reordering either list changes the stored codes.
    for (int f = 0; f < 3; f++)
      if (std::strcmp(part1.data(), functions[f]) == 0) d.type[j] = 6 + f;
    if (d.type[j] < 0) {
      std::cout << cls << ": unknown function in" << '\n';
      std::cout << "   derived rparms." << '\n';
      std::cout << "   string is " << part1.data() << '\n';
      halt_run();
    }
    // A function's single operand is not traced.
    operand(part2.data(), "sa", false, d.flag_arg1[j], d.indx_arg1[j], d.val_arg1[j]);
  } else {
    d.n_arg[j] = 2;
    const char* operations[] = {"+", "-", "*", "/", "**"};
    d.type[j] = -1;
    // "+" is 1, "-" 2, "*" 3, "/" 4 and "**" 5; a type still at -1 afterwards means that the
    // operator is unknown.
    for (int f = 0; f < 5; f++)
      if (std::strcmp(part2.data(), operations[f]) == 0) d.type[j] = 1 + f;
    if (d.type[j] < 0) {
      std::cout << cls << ": unknown operation in" << '\n';
      std::cout << "   derived rparms." << '\n';
      std::cout << "   string is " << part2.data() << '\n';
      halt_run();
    }
    operand(part1.data(), "sa", trace, d.flag_arg1[j], d.indx_arg1[j], d.val_arg1[j]);
    operand(part3.data(), "sc", trace, d.flag_arg2[j], d.indx_arg2[j], d.val_arg2[j]);
  }
}

// ------------------------------------------------------------ parameter kinds

element_kind_view element_kind_of(element_value_kind k, const element_prm_names& tpl,
                                  const element_prm_names& ent, const element_prm_table& tbl) {
  // The values are matched to the view's fields by position, so a field added or moved there must
  // be moved here too. The total is reached through a pointer, so element_grow_total changes the
  // table's own count.
  return {k,         tpl.chars, tpl.start, tpl.offs,  tpl.count,     tpl.val_start, tpl.val,
          ent.chars, ent.start, ent.offs,  ent.count, ent.val_start, ent.val,       tbl.val,
          tbl.flags, tbl.start, tbl.offs,  tbl.total, tbl.total_max};
}

void element_copy_value(element_value_kind k, const element_prm_values& dst, int d,
                        const element_prm_values& src, int s) {
  // Only the array of kind k is touched; the default case is the real-valued kind.
  switch (k) {
    case evk_int:
      dst.ival[d] = src.ival[s];
      break;
    case evk_string:
      strcpy_chk(dst.sval[d], src.sval[s], LIBRARY_SPRM_SLOT);
      break;
    default:
      dst.dval[d] = src.dval[s];
      break;
  }
}

void element_grow_total(const element_kind_view& v, int t, const char* msg) {
  *v.total += v.t_count[t];
  // The total is raised before any slot is written, so a full table halts first.
  // element_call_params does this itself, while element_instance_params leaves it to its caller.
  check_library_capacity(v.total_max, *v.total, msg);
}

void element_template_default(const element_kind_view& v, bool takes_model,
                              const element_prm_site& at, int b, int t, int k) {
  // The slot is the entry's start plus the instance's offset plus k: 40 + 6 + 2 gives 48. The
  // offset of instance b must therefore be set before this runs.
  const int slot = v.b_start[at.i] + v.b_offs[at.i][b] + k;
  element_copy_value(v.kind, v.b_val, slot, v.t_val, v.t_val_start[t] + k);
  std::string text;
  // A model's value replaces the template default just copied; a parameter that the model does not
  // mention keeps the default.
  if (takes_model &&
      element_model_value(*at.models, at.model,
                          table_row_word(v.t_chars, v.t_start, v.t_offs, t, k), text))
    element_store_text(v.kind, v.b_val, slot, text, at.routine, at.lib, *at.entry, -1);
}

// Returns true only when the statement gives a value of its own. A missing keyword and a value
// that names a parameter of the entry both return false.
bool element_statement_value(const element_kind_view& v, const element_prm_site& at, int b, int t,
                             int k) {
  const int i = at.i;
  const int slot = v.b_start[i] + v.b_offs[i][b] + k;
  // -1 means a fixed value, and zero or more is the index of the entry parameter that the slot
  // follows. It is set first so that a missing keyword leaves the slot fixed.
  v.flags[slot] = -1;
  std::string w;
  int w_at = -1;
  // The instance keyword is word 0, so the keys stand at odd positions with their values behind
  // them.
  if (!at.st->find(table_row_word(v.t_chars, v.t_start, v.t_offs, t, k), eo_odd, w, &w_at))
    return false;
  const int follow = table_row_find(v.e_chars, v.e_start, v.e_offs, i, v.e_count[i], w);
  if (follow >= 0) {
    // With r=rval and rval as the entry's parameter 2, the flag becomes 2 and the slot keeps its
    // default. The word must be tried as a name first, since it would otherwise be converted as a
    // number.
    v.flags[slot] = follow;
    return false;
  }
  element_store_text(v.kind, v.b_val, slot, w, at.routine, at.lib, *at.entry, w_at);
  return true;
}

void element_instance_params(const element_kind_view& v, bool takes_model,
                             const element_prm_site& at, int b, int t) {
  for (int k = 0; k < v.t_count[t]; k++) {
    // The default has to come first: the statement's value overwrites it, which puts the statement
    // above the model and the model above the template.
    element_template_default(v, takes_model, at, b, t, k);
    element_statement_value(v, at, b, t, k);
  }
}

void element_template_defaults(const element_kind_view& v, bool takes_model,
                               const element_prm_site& at, int b, int t) {
  // The flags are not set here, so element_statement_values still has to run for the same
  // instance.
  for (int k = 0; k < v.t_count[t]; k++) element_template_default(v, takes_model, at, b, t, k);
}

void element_statement_values(const element_kind_view& v, const element_prm_site& at, int b,
                              int t) {
  for (int k = 0; k < v.t_count[t]; k++) element_statement_value(v, at, b, t, k);
}

// Flattens a call: instance e of the called entry c becomes instance b of the calling entry i,
// with t as the template of both. The growing comes first, and each parameter is then copied and
// bound again in terms of the caller.
void element_call_params(const element_kind_view& v, bool takes_model, const char* total_msg,
                         const element_prm_site& at, int c, int e, int b, int t) {
  const int i = at.i;
  element_grow_total(v, t, total_msg);
  for (int k = 0; k < v.t_count[t]; k++) {
    const int src = v.b_start[c] + v.b_offs[c][e] + k;
    const int dst = v.b_start[i] + v.b_offs[i][b] + k;
    // f is an index into the parameters of c, whereas the flag written for the new instance must
    // index those of i, so it cannot simply be copied.
    const int f = v.flags[src];
    v.flags[dst] = -1;
    element_copy_value(v.kind, v.b_val, dst, v.b_val, src);
    // A value fixed inside the called entry is final: the copy stands and the call cannot change
    // it.
    if (f < 0) continue;
    const std::string pname = table_row_word(v.e_chars, v.e_start, v.e_offs, c, f);
    std::string w, text;
    int w_at = -1;
    // Word 1 of a call is the entry's name, so the keys stand at even positions from 2 on. If c's
    // parameter is r, then r=50 stores 50, while r=rload with rload as the caller's parameter 4
    // sets the flag to 4.
    if (at.st->find(pname, eo_even, w, &w_at)) {
      const int follow = table_row_find(v.e_chars, v.e_start, v.e_offs, i, v.e_count[i], w);
      if (follow >= 0)
        v.flags[dst] = follow;
      else
        element_store_text(v.kind, v.b_val, dst, w, at.routine, at.lib, *at.entry, w_at);
    } else if (takes_model && element_model_value(*at.models, at.model, pname, text)) {
      element_store_text(v.kind, v.b_val, dst, text, at.routine, at.lib, *at.entry, -1);
    } else {
      // Neither the call nor a model gives the parameter, so the called entry's own default for it
      // applies.
      element_copy_value(v.kind, v.b_val, dst, v.e_val, v.e_val_start[c] + f);
    }
  }
}

void element_store_text(element_value_kind k, const element_prm_values& dst, int d,
                        const std::string& w, const char* routine, const char* lib,
                        const std::string& entry, int at) {
  switch (k) {
    case evk_int:
      dst.ival[d] = chr_to_int(w.c_str());
      break;
    case evk_string:
      // The length check must precede the copy, so that a string too long for the slot halts with
      // its place in the library.
      element_check_sprm_value(routine, w, lib, entry, at);
      strcpy_chk(dst.sval[d], w.c_str(), LIBRARY_SPRM_SLOT);
      break;
    default:
      dst.dval[d] = chr_to_double(w.c_str());
      break;
  }
}
