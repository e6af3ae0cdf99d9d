// Reader pieces shared by the circuit-element libraries (ece, gce, dce, xce,
// gme): the entry statements and their end-of-file guard, the model-statement
// tables, the word tables looked up by name, and the tick marks that make
// every word of an instance statement count. The libraries differ in
// keywords, capacities and messages, so those travel as arguments.
#ifndef ELEMENT_LIBRARY_READER_H
#define ELEMENT_LIBRARY_READER_H

#include <fstream>
#include <string>
#include <vector>

#include "enum1.h"
#include "library_reader.h"

// ---------------------------------------------------------------------------
// Entry statements.
// ---------------------------------------------------------------------------

// A file that ends inside an entry, or a body that never reaches its end
// statement, would leave the entry without its end checks: refuse it with
// "<cls>: something wrong in the element loop?" / "   Halting...".
[[noreturn]] void element_loop_halt(const char* cls);

// Reads the next statement; true at the end of the file.
bool element_read_stmt(std::ifstream& in, library_stmt& s);

// Reads the next statement of an entry; the end of the file halts through
// element_loop_halt(cls).
void element_read_in_entry(std::ifstream& in, library_stmt& s, const char* cls);

// Clears the stream state and moves to pos (a remembered statement start).
void element_seek(std::ifstream& in, std::streampos pos);

// Word 2 of an entry header, the entry's name; a shorter header halts in
// pick_word_1.
std::string element_header_name(const library_stmt& s);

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
  // First occurrence of key among the positions eo selects: its value, or
  // false when absent.
  bool find(const std::string& key, evenodd eo, std::string& val);
  // As find, the key being required (find_word_EO_2 halts with msg).
  std::string need(const std::string& key, evenodd eo, const char* msg);
  // First word not ticked; -1 when all are.
  int first_unticked() const;
};

// "<routine>: some word has not been ticked." / "   word: <word>" /
// ["   Calling <lib> is <entry>" when entry is not null] / "   Halting...".
[[noreturn]] void element_halt_unticked(const char* routine, const std::string& word,
                                        const char* lib, const char* entry);

// A string value written on an instance statement must fit its
// LIBRARY_SPRM_SLOT-character slot (terminator included).
void element_check_sprm_value(const char* routine, const std::string& w, const char* lib,
                              const std::string& entry);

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

// dst slot d = src slot s of the same kind.
void element_copy_value(element_value_kind k, const element_prm_values& dst, int d,
                        const element_prm_values& src, int s);
// Slot d = the value written as text w; a string value is checked against
// its slot first (element_check_sprm_value with routine, lib and entry).
void element_store_text(element_value_kind k, const element_prm_values& dst, int d,
                        const std::string& w, const char* routine, const char* lib,
                        const std::string& entry);

#endif
