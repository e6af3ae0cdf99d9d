// Reader pieces shared by the circuit-element libraries (ece, gce, dce, xce,
// gme): the entry statements and their end-of-file guard, the model-statement
// tables, the word tables looked up by name, and the tick marks that make
// every word of an instance statement count. The libraries differ in
// keywords, capacities and messages, so those travel as arguments.
#ifndef ELEMENT_LIBRARY_READER_H
#define ELEMENT_LIBRARY_READER_H

#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "enum1.h"
#include "growing_table.h"
#include "library_reader.h"
#include "line_readers.h"
#include "words.h"

// ---------------------------------------------------------------------------
// Entry statements.
// ---------------------------------------------------------------------------

// A file that ends inside an entry, or a body that never reaches its end
// statement, would leave the entry without its end checks: refuse it with
// "<cls>: something wrong in the element loop?" / "   Halting...".
[[noreturn]] void element_loop_halt(const char* cls);

// Reads the next statement; true at the end of the file.
bool element_read_stmt(std::istream& in, library_stmt& s);

// Reads a library in two scans of its file: count(in, s) sizes the record,
// then, with the entry count n and the name counts reset, read(in, s) takes
// each entry that starts at statement s. A missing file halts when the
// library is required, else leaves the record as it is; a folder, FIFO or
// device halts either way. Returns whether the file was read. The file is noted in inputs when
// one is given.
template <class Count, class Read>
bool read_element_library(const library_names& names, bool required, int& n, int& n_name,
                          int& n_namechr, Count count, Read read, input_registry* inputs) {
  memory_file in;
  if (required) {
    open_library_file(in, names, inputs);
  } else {
    in.open(names.path, file_need::regular, inputs);
    if (!in.is_open()) {
      refuse_folder(names.cls, names.path);
      refuse_not_regular(names.cls, names.path);
      return false;
    }
  }
  library_stmt s;
  const library_reading reading(s);
  count(in, s);
  in.close();

  n = 0;
  n_name = 0;
  n_namechr = 0;
  if (required)
    open_library_file(in, names, inputs);
  else
    in.open(names.path, file_need::regular, inputs);
  while (!element_read_stmt(in, s)) {
    const library_entry_reading entry(names.lib, s.word(2));
    read(in, s);
  }
  in.close();
  return true;
}

// Reads the next statement of an entry; the end of the file halts through
// element_loop_halt(cls).
void element_read_in_entry(std::istream& in, library_stmt& s, const char* cls);

// Reads the next statement of an entry, a section that must start with
// keyword (e.g. "stparms:"): anything else halts in check_word_2 with
// "expect <keyword without its colon> here, check <lib> library".
void element_read_section(std::istream& in, library_stmt& s, const char* cls, const char* keyword,
                          const char* lib);

// The statement readers of one library, bound to its names: the next
// statement of an entry, a section that must start with a keyword, and a
// word appended to a statement-words list: a bounded one checked against
// its capacity (append_library_name), a growing one made room for.
struct element_reader {
  const library_names& names;
  void in_entry(std::istream& in, library_stmt& s) const {
    element_read_in_entry(in, s, names.cls);
  }
  void section(std::istream& in, library_stmt& s, const char* keyword) const {
    element_read_section(in, s, names.cls, keyword, names.lib);
  }
  void append(const std::string& w, char* chr, int* offs, int& n, int& pos, int chr_max,
              const char* chr_name) const {
    append_library_name(names, w.c_str(), chr, offs, n, pos, chr_max, chr_name);
  }
  // The same into a store that grows to hold the word: made room for, it
  // has no limit to check.
  void append(const std::string& w, growing_table<char>& chr, int* offs, int& n, int& pos) const {
    chr.hold(pos + static_cast<int>(w.size()));
    append_word_1(chr, offs, n, pos, w.c_str());
  }
};

// One kind of body statement, by its first word, and what reading it does.
struct element_stmt_action {
  const char* keyword;
  std::function<void()> act;
};

// Reads the statements of a body up to the one that starts with end_word,
// handing each that starts with an action's keyword to that action (the
// first that matches); other statements are passed over. A body that does
// not end within max_stmts statements would go without its end checks: it
// halts through element_loop_halt(cls).
void element_scan_body(std::istream& in, library_stmt& s, const char* cls, int max_stmts,
                       const char* end_word, std::initializer_list<element_stmt_action> actions);

// The counting pass over one part of an entry (element_scan_body): adds one
// to count for each statement that starts with inst_word and hands each
// that starts with call_word to on_call (which adds the called entry's
// instances). Where stray_word is not null, a statement that starts with it
// (the next entry's header) halts through element_loop_halt(cls).
void element_count_part(std::istream& in, library_stmt& s, const char* cls, int max_stmts,
                        const char* end_word, const char* inst_word, const char* call_word,
                        int& count, const std::function<void()>& on_call,
                        const char* stray_word = nullptr);

// How a library's entries give their source section, which the reader
// passes over: its keyword ("C:", or with fortran also "fortran:"), whether
// a word after the keyword must be "compiled", and the name of the end
// statement in the report of a section that runs into the next entry.
struct element_source_words {
  bool fortran;
  bool compiled;
  const char* end_name;  // e.g. "endfortran/endC"
};

// Passes over the source section of an entry of library cls (lib, e.g.
// "ece", its entry keyword): up to "endC" (or "endfortran"), halting where
// the next entry starts first or no end comes within max_stmts statements.
void element_skip_source(std::istream& in, library_stmt& s, const char* cls, const char* lib,
                         int max_stmts, const element_source_words& words);

// Clears the stream state and moves to pos (a remembered statement start).
void element_seek(std::istream& in, std::streampos pos);

// Word i of a statement, whole whatever its length; a position past the
// statement halts in pick_word_1.
std::string element_pick_word(const char* chr, const int* offs, int n_words, int i);

// Word 2 of an entry header, the entry's name; a shorter header halts in
// pick_word_1.
std::string element_header_name(const library_stmt& s);

// Opens the next entry at its header statement s: s must start with the
// library's keyword, and the entry must fit the m_entries slots the record
// holds, the last of which is the closing start entries': m_entries - 1
// entries fit. Past them the report names the entry, "<n> entries, more than
// the <m_entries - 1> allowed".
// Advances the entry count n and returns the new entry's index.
int element_next_entry(const library_stmt& s, const library_names& names, int& n, int m_entries);

// "<cls>: k_rem is not zero (<tag>). Halting...": a pair list with a word
// left over.
[[noreturn]] void element_halt_k_rem(const char* cls, const char* tag);

// Appends w as word k of row i of a per-entry word table whose row is being
// built, after checking the characters against chr_max (check_library_capacity with
// msg).
void element_append_row_word(const std::string& w, char* chars, int& chr_total, int chr_max,
                             const int* start, int* const* offs, int i, int k, const char* msg);

// ---------------------------------------------------------------------------
// Word tables and statement-words lists, looked up by name.
// ---------------------------------------------------------------------------

// Word j of row r of a word table.
std::string table_row_word(const char* chars, const int* start, int* const* offs, int r, int j);
// Position of w among the first n words of row r; -1 when absent.
int table_row_find(const char* chars, const int* start, int* const* offs, int r, int n,
                   const std::string& w);
// Word j of a statement-words list.
std::string words_list_word(const char* chr, const int* offs, int j);
// First position of w in a statement-words list of n words; -1 when absent.
int words_list_find(const char* chr, const int* offs, int n, const std::string& w);

// ---------------------------------------------------------------------------
// Model statements ("ebemodel", "ecemodel", "dbemodel", ...): named parameter
// sets of the part being read, for the instance statements that name them.
// Form: keyword word model-name word type pairs...
// ---------------------------------------------------------------------------

struct element_model_table {
  static const int m_model = 20;  // models of one kind per part
  int n;                          // models stored
  char name[400];                 // model names (statement words)
  int name_offs[m_model + 1];
  int n_name_chr;
  char type[400];  // template type or entry name per model
  int type_offs[m_model + 1];
  int n_type_chr;
  int n_prm[m_model];  // parameter pairs per model
  char prm1[4000];     // parameter names (word table, row = model)
  int n_ttlprm1chr;
  int prm1_start[m_model];
  int* prm1_offs[m_model];
  char prm2[4000];  // parameter values as text (word table, row = model)
  int n_ttlprm2chr;
  int prm2_start[m_model];
  int* prm2_offs[m_model];

  void clear();  // frees the per-model offsets and empties the table
};

// What a library says about one kind of model statement.
struct element_model_texts {
  const char* cls;            // first word of the reports, e.g. "dels_class"
  const char* short_line;     // second line of the too-few-words report
  const char* count_msg;      // caller text of the model-count check
  const char* k_rem_line;     // the odd-pair report (one line)
  const char* prm1_msg;       // caller text of the parameter-name store check
  const char* prm2_msg;       // caller text of the parameter-value store check
  const char* name_chr_name;  // name of the model-name store in its capacity report
  const char* type_chr_name;  // name of the type store in its capacity report
};

// Stores the model statement s in t. Fewer than 7 words halt with
// "<cls>: nw_s1=<n> is too small." and short_line; more than m_model models,
// an odd number of words after word 4 and full stores halt with the texts.
void element_add_model(const library_stmt& s, element_model_table& t, const element_model_texts& x);

// The value text of parameter name in model m of t; false when the model
// does not list it (or m < 0, no model).
bool element_model_value(const element_model_table& t, int m, const std::string& name,
                         std::string& text);

// "<routine>: model_type does not match <what> type." / "  model_type=<model_type>" /
// "  <label> type=<type>" / "  Halting...".
[[noreturn]] void element_halt_model_type(const char* routine, const char* what,
                                          const std::string& model_type, const char* label,
                                          const std::string& type);

// A model must serve the template (or called entry) of the statement that
// names it: a model_type other than type halts through
// element_halt_model_type with what as the label too.
void element_check_model_type(const char* routine, const char* what, const std::string& model_type,
                              const std::string& type);

// ---------------------------------------------------------------------------
// Instance statements: a tick per word; every keyword or name that is found
// is ticked together with the word after it.
// ---------------------------------------------------------------------------

class ticked_stmt {
 public:
  const char* chr;
  const int* offs;
  int n_words;
  std::vector<int> ticked;  // 1 per word once it is used

  ticked_stmt(const char* c, const int* o, int n);
  std::string word(int i) const;
  // Ticks the word at idx and the one after it, which must exist (else
  // pick_word_1 halts), and returns the latter.
  std::string value(int idx);
  // First occurrence of key among the positions eo selects: its value (its
  // position in at, where given), or false when absent.
  bool find(const std::string& key, evenodd eo, std::string& val, int* at = nullptr);
  // As find, the key being required (find_word_EO_2 halts with msg).
  std::string need(const std::string& key, evenodd eo, const char* msg);
  // First word not ticked; -1 when all are.
  int first_unticked() const;
};

// More instances (what: "instances", "blocks") of an entry than the counting
// pass sized its offset arrays for: "<routine>: more <what> than counted in
// the first pass. Halting...".
void element_check_alloc(const char* routine, const char* what, int n_inst, int n_alloc);

// The model and template of an instance statement: its "model" word names a
// model of t (model = -1 without one; an unknown name halts with
// "<routine>: model name not found (<tbl_name>)."), its "type" word a
// template among the n_names template names (type = that word; without it
// "<routine>: type not found. Halting..", an unknown one
// "<routine>: <names_name>_name not found"), which the model must serve
// (element_check_model_type with what). Returns the template's index.
int element_model_and_type(ticked_stmt& st, const element_model_table& t, const char* tbl_name,
                           const char* names, const int* names_offs, int n_names,
                           const char* names_name, const char* routine, const char* what,
                           int& model, std::string& type);

// "<routine>: some word has not been ticked." / "   word: <word>" /
// ["   Calling <lib> is <entry>" when entry is not null] / "   Halting...".
[[noreturn]] void element_halt_unticked(const char* routine, const std::string& word,
                                        const char* lib, const char* entry);

// The end check of an instance or call statement: every word of st must
// have been used, else element_halt_unticked with the first one left.
void element_check_ticked(const ticked_stmt& st, const char* routine, const char* lib,
                          const char* entry);

// A string value written on an instance statement must fit its
// LIBRARY_SPRM_SLOT-character slot (terminator included). The report ends
// with the place of the statement being read (library_reading): the line
// that holds word at, the value, and its keyword; the statement's first line
// for an at of -1, a value that came from a model.
void element_check_sprm_value(const char* routine, const std::string& w, const char* lib,
                              const std::string& entry, int at);

// The entry a call statement names (its word 1; a shorter statement halts
// in pick_word_1) among the n_names entry names (find_word_3 halts with msg
// when it is not there). Entry i is being read: its name is registered but
// its tables are half built, so a call of it halts through
// element_halt_self_call(routine, lib, prefix, name).
int element_called_entry(const char* chr, const int* offs, int n_words, const char* names,
                         const int* names_offs, int n_names, int i, const char* msg,
                         const char* routine, const char* lib, const char* prefix);

// A call in an AC part needs both entries to allow AC (allow_caller,
// allow_callee 1): else "<routine>: AC not allowed by one of the <what>." /
// "   element type is <the first entry that does not>" / "   Halting...".
void element_require_ac(const char* routine, const char* what, int allow_caller,
                        const std::string& caller, int allow_callee, const std::string& callee);

// A called entry with derived parameters would hand its followers the
// stored 0 of a derived parameter: with n_derived > 0,
// "<routine>: <prefix>2 cannot have derived rparms." /
// "  <prefix>2_name=<name>" / "  Halting...".
void element_refuse_derived(const char* routine, const char* prefix, const std::string& name,
                            int n_derived);

// An entry that calls itself would copy its own half-built tables:
// "<routine>: a <lib> entry cannot call itself." ("an" before a vowel) /
// "   <prefix> name is <entry>" / "   Halting...".
[[noreturn]] void element_halt_self_call(const char* routine, const char* lib, const char* prefix,
                                         const std::string& entry);

// ---------------------------------------------------------------------------
// Derived real parameters ("rparms_derived:" name $(operation) pairs).
// ---------------------------------------------------------------------------

// One entry's derived-parameter code arrays (n_rprm_derived + 1 slots each):
// operation (1 +, 2 -, 3 *, 4 /, 5 **, 6 exp, 7 sin, 8 cos), operand count,
// per operand its source (1 literal, 2 earlier real parameter) with the
// parameter's index or the literal.
struct element_derived_codes {
  int* type;
  int* n_arg;
  int* flag_arg1;
  int* flag_arg2;
  int* indx_arg1;
  int* indx_arg2;
  double* val_arg1;
  double* val_arg2;
};

// Codes derived parameter j from its "$(...)" text word. An operand that is
// one of the first n_known names of row r of the real-parameter word table
// is that parameter, anything else a number (chr_to_double). A word that is
// no expression, an unknown function or operation halt with "<cls>: check
// this string: ...", "<cls>: unknown function in" or "<cls>: unknown
// operation in" and their lines. With trace, a binary operation prints
// "<cls>: sa=<operand 1> flag_3=<1 found, 0 not>" and the same with "sc="
// for operand 2.
void element_code_derived(const char* cls, const char* word, const char* names, const int* start,
                          int* const* offs, int r, int n_known, const element_derived_codes& d,
                          int j, bool trace);

// ---------------------------------------------------------------------------
// Parameter kinds of the instance tables: one kind seen from the templates,
// the entries and the instance table, so that every kind is resolved by the
// same code (default, model value, statement value, following an entry
// parameter).
// ---------------------------------------------------------------------------

enum element_value_kind { evk_int, evk_string, evk_real };

// Where the values of one kind live: integers, strings (LIBRARY_SPRM_SLOT
// character slots) or reals; the pointer of the kind is set.
struct element_prm_values {
  int* ival;
  char** sval;
  double* dval;
};

struct element_kind_view {
  element_value_kind kind;
  // The templates' parameter names and defaults of the kind.
  const char* t_chars;
  const int* t_start;
  int* const* t_offs;
  const int* t_count;
  const int* t_val_start;
  element_prm_values t_val;
  // The entries' parameter names and defaults of the kind.
  const char* e_chars;
  const int* e_start;
  int* const* e_offs;
  const int* e_count;
  const int* e_val_start;
  element_prm_values e_val;
  // The instance table of the kind and its flags.
  element_prm_values b_val;
  int* flags;
  const int* b_start;
  int* const* b_offs;
  int* total;     // the table's running total
  int total_max;  // its capacity
};

// The names and defaults of one kind in a word table, the templates' or
// the entries' (count and val_start per row).
struct element_prm_names {
  const char* chars;
  const int* start;
  int* const* offs;
  const int* count;
  const int* val_start;
  element_prm_values val;
};

// An instance (block) table of one kind and its flags.
struct element_prm_table {
  element_prm_values val;
  int* flags;
  const int* start;
  int* const* offs;
  int* total;     // the table's running total
  int total_max;  // its capacity
};

// The view of kind k from the templates' names, the entries' names and the
// instance table.
element_kind_view element_kind_of(element_value_kind k, const element_prm_names& tpl,
                                  const element_prm_names& ent, const element_prm_table& tbl);

// dst slot d = src slot s of the same kind.
void element_copy_value(element_value_kind k, const element_prm_values& dst, int d,
                        const element_prm_values& src, int s);
// Slot d = the value written as text w, word at of the statement (-1 for
// a model's value); a string value is checked against its slot first
// (element_check_sprm_value with routine, lib, entry and at).
void element_store_text(element_value_kind k, const element_prm_values& dst, int d,
                        const std::string& w, const char* routine, const char* lib,
                        const std::string& entry, int at);

// The kind's running total grows by template t's count of it; past the
// table's capacity check_library_capacity halts with msg.
void element_grow_total(const element_kind_view& v, int t, const char* msg);

// Where the parameters of a kind are being resolved: the statement (its
// words ticked as they are used), its model (-1 none) among models, the
// entry being read (i, named entry) and the reports' routine and library.
struct element_prm_site {
  ticked_stmt* st;
  const element_model_table* models;
  int model;
  int i;
  const char* routine;
  const char* lib;
  const std::string* entry;
};

// Parameter k of instance b of entry i from template t: the template's
// default, then, where the kind takes model values (takes_model), the
// model's value of the same name.
void element_template_default(const element_kind_view& v, bool takes_model,
                              const element_prm_site& at, int b, int t, int k);

// Parameter k of instance b of entry i from template t: the statement's
// value (a word at an odd position) either names an entry parameter of the
// same kind, which the parameter then follows (its flag), or is its own
// value; without one the flag is -1. True when the statement gave a value
// of its own.
bool element_statement_value(const element_kind_view& v, const element_prm_site& at, int b, int t,
                             int k);

// Instance b of entry i from template t, one kind, parameter by parameter:
// element_template_default, then element_statement_value.
void element_instance_params(const element_kind_view& v, bool takes_model,
                             const element_prm_site& at, int b, int t);

// Instance b of entry i from template t, one kind: every parameter starts
// from the template's default and, where the kind takes model values
// (takes_model), the model's value of the same name.
void element_template_defaults(const element_kind_view& v, bool takes_model,
                               const element_prm_site& at, int b, int t);

// Instance b of entry i from template t, one kind: the statement's value of
// each parameter (words at odd positions) either names an entry parameter
// of the same kind, which the parameter then follows (its flag), or is its
// own value; without one the flag is -1.
void element_statement_values(const element_kind_view& v, const element_prm_site& at, int b, int t);

// Instance b of entry i copied from instance e (template t) of the called
// entry c, one kind, after the kind's total has grown by the template's
// count (checked with total_msg): a fixed value of c is copied; one that
// follows c's parameter f takes the statement's value for f (words at even
// positions: an entry parameter of i, which it then follows, or a literal),
// else the model's (where the kind takes model values), else c's default
// of f.
void element_call_params(const element_kind_view& v, bool takes_model, const char* total_msg,
                         const element_prm_site& at, int c, int e, int b, int t);

#endif
