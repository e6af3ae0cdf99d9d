// Pieces shared by the readers of the circuit block's element and model
// statements: one statement with its tick marks, string slots, parameter
// values resolved through the global parameters, model files, and the
// halting reports the element-statement records have in common; and, as
// small templates over the record and library classes (whose fields share
// their names), the steps those records take alike: the parameter values of
// a statement kind by kind, the per-instance rows and the flat copies.
//
// A library's per-entry name list is a word table (see ragged.h): the
// characters of all entries, the start of each entry's row and per entry its
// word offsets; name_table carries the three together.
#ifndef ELEMENT_STATEMENT_H
#define ELEMENT_STATEMENT_H

#include <string>
#include <vector>

#include "circuit_file.h"
#include "element_helpers.h"
#include "gprm_class.h"
#include "halt.h"
#include "ov_class.h"
#include "ragged.h"

// A model-file name holds at most 99 characters.
const int MODEL_FILE_NAME_SLOT = 100;
// An x model file's first line holds at most 9999 characters.
const int XMODEL_LINE_MAX = 9999;
// The circuit file that the reports echo a faulty statement from.
const char* const CCT_FILE_NAME = ".tvlaux/cct.in";

// A per-entry name list of a library.
struct name_table {
  const char* chars;
  const int* start;
  int* const* offs;
};

// A row of string slots of ELEMENT_STRING_SLOT characters each (terminator
// included); data() is the char** form that the set functions take.
class string_slots {
 public:
  string_slots() = default;
  explicit string_slots(int n) { resize(n); }
  string_slots(const string_slots& o) { *this = o; }
  string_slots(string_slots&&) = default;
  string_slots& operator=(const string_slots& o);
  string_slots& operator=(string_slots&&) = default;

  void resize(int n);  // n empty slots
  int size() const { return static_cast<int>(p_.size()); }
  char* operator[](int k) { return p_[static_cast<size_t>(k)]; }
  const char* operator[](int k) const { return p_[static_cast<size_t>(k)]; }
  char** data() { return p_.data(); }
  // Copies s into slot k; a string of ELEMENT_STRING_SLOT or more characters
  // halts through strcpy_chk, naming what s is when what is given.
  void set(int k, const char* s, const std::string& what = "");

 private:
  std::vector<char> chr_;  // the slots, one after the other
  std::vector<char*> p_;   // start of each slot in chr_
};

// One statement of the circuit file with one tick mark per word.
class element_stmt {
 public:
  int line = 0;                          // logical line of the statement in the circuit file
  std::string place;                     // the line for the reports: "line N of FILE"
  std::vector<std::string> word_places;  // the same per word: a "+" line's words name their own
  std::vector<char> chr;                 // statement words (see words.h)
  std::vector<int> offs;                 // n_words + 1 offsets
  int n_words = 0;                       // word count
  std::vector<int> ticks;                // 1 per word once it is consumed

  // Reads logical line i, whatever its length; every tick is cleared but
  // word 0's.
  void read(const circuit_file& cf, int i);

  std::string word(int i) const;
  // Position of w, which must stand in the statement (find_word_3: absent
  // halts with msg).
  int find_required(const char* w, const char* msg) const;
  int find_any(const std::string& w) const;  // first position holding w; -1 when none
  int find_odd(const std::string& w) const;  // the same over the odd positions
  // The word after position p, which must exist (else pick_word_1 halts).
  std::string value_after(int p) const;
  // Ticks p and p + 1 and returns the word at p + 1.
  std::string take(int p);
  // The yes/no switch key (assign_yes_no_1): when it stands at an odd
  // position, the pair is ticked and flags[index] becomes 1 for "yes", else 0.
  void yes_no(const char* key, std::vector<int>& flags, int index);
  // The terminals of one kind (assign_elu_nodes): for each keyword of row
  // of t, the node name after it among names; out[k] its number. A missing
  // keyword or name halts, echoing the statement.
  void nodes(name_table t, int row, int count, const terminal_names& names, std::vector<int>& out);
  // As nodes, a name among aliases read as replacement (assign_elu_nodes_1).
  void nodes(name_table t, int row, int count, const terminal_names& names, std::vector<int>& out,
             const std::vector<std::string>& aliases, const std::string& replacement);
  // Halts naming the first unticked word: "<routine>: some word has not been
  // ticked.", "   word: <word>", "   Halting...", then, when element is
  // given, the line "   in <element>" (the statement's kind, name and type).
  void check_ticks(const char* routine, const std::string& element = "") const;
  // "line N of FILE" for the line that holds word w (place when none).
  const std::string& place_of(int w) const;
  // The note a value's report ends with: "   at line N of FILE: <kind>
  // <name>, keyword <key>", the line the one that holds the keyword.
  std::string value_note(const std::string& key) const;
  // The same without its keyword: "   at line N of FILE: <kind> <name>".
  std::string statement_note() const;
};

// "<head>string <name> not found.", "   Check this line:", the statement as
// write_line_1 echoes it, "   Halting...".
[[noreturn]] void stmt_halt_not_found(const char* head, const std::string& name, int line);

// An element statement for the messages: "<kind> <name> of type <type>", the
// name left out when the statement has none.
std::string statement_label(const char* kind, const std::string& name, const std::string& type);

// Statement values of one parameter kind of entry row: for each of the n
// names of the row, in order, the first odd position holding the name is
// ticked with its value word. An integer value names a ginteger or is an
// integer, a real value names a greal (r_val) or is a real number with an
// optional scale suffix, a string value names a gstring or is the word
// itself. links (may be null) receives per parameter -1, or the global's
// index when the value named one. Names that the statement lacks leave out
// as it is.
void stmt_int_values(element_stmt& s, name_table t, int row, int n, int out[], int links[],
                     const gprm_class& g);
void stmt_double_values(element_stmt& s, name_table t, int row, int n, double out[], int links[],
                        const gprm_class& g);
void stmt_char_values(element_stmt& s, name_table t, int row, int n, string_slots& out,
                      const gprm_class& g);

// Per name of row (n of them): 1 where the statement writes a pair of it,
// else 0. A value the user wrote and one the library gives are judged
// differently by the rules that follow (a default may be raised, a
// written value only refused).
std::vector<int> stmt_named(const element_stmt& s, name_table t, int row, int n);

// A quantity that an output variable may name on an instance besides its
// real parameters (e.g. "pwr_elec"), with the code the variable takes.
struct output_quantity {
  const char* quantity;
  int code;
};
// Binds the output variables that name instance n (name): a quantity among
// fixed takes its code; else a real parameter of entry row e (names t,
// count n_rprm) takes rprm_code and the parameter's position. With
// skip_gme, variables already bound through a gme are left alone.
void stmt_bind_outputs(ov_class& ov, const std::string& name, int n, bool skip_gme,
                       const std::vector<output_quantity>& fixed, int rprm_code, name_table t,
                       int e, int n_rprm);

// The model source of an element statement: the model flag is set when
// "model" stands at an odd position (model_pos its position); the model-file
// flag when the entry declares a string parameter "model_file" and the
// statement gives it a value other than "none" (the pair is ticked; the name
// is kept in file_name, which holds MODEL_FILE_NAME_SLOT - 1 characters: a
// longer one halts). Both set halts: "<routine> (<short>):", "  flag_model_sparm
// and flag_model_cct are both T", "  Halting...".
struct model_source {
  int model_pos = -1;      // position of "model", -1 when absent
  bool from_file = false;  // a model file is named
  std::string file_name;   // its name
};
model_source stmt_model_source(element_stmt& s, name_table sprm, int row, int n_sprm,
                               const char* short_name);

// Reads the first statement of a model file (comments, blank lines and "+"
// continuation lines as in the circuit file) into m. Checks, with the
// record's short name in the reports ("set_values_1 (<short> model):"):
// the file opens, word 0 is keyword, word 3 is "type", word 4 is type. The
// file is noted in inputs when one is given.
void read_model_file(const std::string& file_name, const char* short_name, const char* keyword,
                     const std::string& type, element_stmt& m, input_registry* inputs);
// As read_model_file, for the x model file: its first physical line, at most
// XMODEL_LINE_MAX characters, must begin after blanks, tabs or "=" with
// "xmodel"; no comment or continuation handling.
void read_xmodel_file(const std::string& file_name, const std::string& type, element_stmt& m,
                      input_registry* inputs);

// A named model of another entry than the statement's type would be copied
// with the wrong counts: "set_values_1 (<short> model): model <name> is of
// type <model type>,", "   but the statement's type is <type>.", "   Check
// this line:", the statement, "   Halting...".
[[noreturn]] void stmt_halt_model_type(const char* short_name, const std::string& model,
                                       const std::string& model_type, const std::string& type,
                                       int line);

// The named model that the statement's word after model_pos names (the pair
// is ticked): its index among names. Halts when no model has that name
// ("set_values_1 (<short> model): string <name> not found.", ...) and when
// the model's entry (entries[k], its name in lib_names) is not e
// (stmt_halt_model_type).
size_t stmt_named_model(element_stmt& s, int model_pos, const std::vector<std::string>& names,
                        const std::vector<int>& entries, int e, const char* lib_names,
                        const int* lib_offs, const std::string& type, const char* short_name);

// ------------------------------------------------------------ parameter kinds
// One parameter kind (integer, real, string) of an instance of entry row e:
// the library's names and defaults of the kind, the named models' values of
// it and where the instance keeps its values. The element-statement records
// and the gme record fill their parameters kind by kind through the same
// four steps: the entry's defaults, then a model file or a named model, then
// the statement's own pairs.
template <typename V>
struct param_kind {
  param_kind(name_table t, int n, const V* d, const int* st, const std::vector<std::vector<V>>* m,
             V* o, int* l)
      : names(t), count(n), defaults(d), start(st), models(m), out(o), links(l) {}
  name_table names;                           // the entry's parameter names of the kind
  int count;                                  // parameters of the kind in row e
  const V* defaults;                          // all rows' defaults
  const int* start;                           // start of each row in defaults
  const std::vector<std::vector<V>>* models;  // [model][count] named models' values
  V* out;                                     // the instance's values
  int* links;  // ginteger or greal named as the value, -1 none; or null
};
struct string_kind {
  string_kind(name_table t, int n, char* const* d, const int* st,
              const std::vector<string_slots>* m, string_slots* o)
      : names(t), count(n), defaults(d), start(st), models(m), out(o) {}
  name_table names;                         // the entry's string parameter names
  int count;                                // string parameters in row e
  char* const* defaults;                    // all rows' defaults (string slots)
  const int* start;                         // start of each row in defaults
  const std::vector<string_slots>* models;  // [model] named models' values
  string_slots* out;                        // the instance's values
};

// The four steps for one kind; row is the entry row e, model the index of
// a named model.
void kind_defaults(const param_kind<int>& k, int row);
void kind_defaults(const param_kind<double>& k, int row);
void kind_defaults(const string_kind& k, int row);
void kind_from_model_file(const element_stmt& m, const param_kind<int>& k, int row);
void kind_from_model_file(const element_stmt& m, const param_kind<double>& k, int row);
void kind_from_model_file(const element_stmt& m, const string_kind& k, int row);
void kind_from_model(const param_kind<int>& k, size_t model);
void kind_from_model(const param_kind<double>& k, size_t model);
void kind_from_model(const string_kind& k, size_t model);
void kind_from_statement(element_stmt& s, const param_kind<int>& k, int row, const gprm_class& g);
void kind_from_statement(element_stmt& s, const param_kind<double>& k, int row,
                         const gprm_class& g);
void kind_from_statement(element_stmt& s, const string_kind& k, int row, const gprm_class& g);

// Each step over several kinds, in the order given (a bad value halts at
// the first kind that holds one).
template <class... K>
void kinds_defaults(int row, const K&... k) {
  (kind_defaults(k, row), ...);
}
template <class... K>
void kinds_from_model_file(const element_stmt& m, int row, const K&... k) {
  (kind_from_model_file(m, k, row), ...);
}
template <class... K>
void kinds_from_model(size_t model, const K&... k) {
  (kind_from_model(k, model), ...);
}
template <class... K>
void kinds_from_statement(element_stmt& s, int row, const gprm_class& g, const K&... k) {
  (kind_from_statement(s, k, row, g), ...);
}

// Where an element statement may take parameter values from besides the
// entry's defaults and its own pairs.
struct model_choice {
  const char* short_name;                  // the record's short name ("eelu", ...) in the reports
  const char* keyword;                     // word 0 of a model file ("emodel", ...)
  bool first_line_only;                    // the model file is read by read_xmodel_file
  const std::string& type;                 // the statement's type
  const std::vector<std::string>& models;  // names of the named models of the library
  const std::vector<int>& entries;         // their entries
  const char* lib_names;                   // the library's entry names (words.h)
  const int* lib_offs;
  input_registry* inputs;  // where a model file read is noted (or none)
};

// The parameter values of an element statement of entry row e, kinds in
// the order integer, string, given real, then rest (start-up values,
// initial guesses): the entry's defaults, then a model file or a named
// model (never both; see stmt_model_source), then the statement's pairs.
template <class... Rest>
void stmt_param_values(element_stmt& s, int e, const model_choice& c, const gprm_class& g,
                       const param_kind<int>& ki, const string_kind& ks,
                       const param_kind<double>& kr, const Rest&... rest) {
  kinds_defaults(e, ki, ks, kr, rest...);
  const model_source src = stmt_model_source(s, ks.names, e, ks.count, c.short_name);
  if (src.from_file) {
    element_stmt m;
    {
      // A model file that is missing or of another kind is named where the
      // circuit names it.
      const halt_note_scope note(s.value_note("model_file"));
      if (c.first_line_only)
        read_xmodel_file(src.file_name, c.type, m, c.inputs);
      else
        read_model_file(src.file_name, c.short_name, c.keyword, c.type, m, c.inputs);
    }
    kinds_from_model_file(m, e, ki, ks, kr, rest...);
  } else if (src.model_pos >= 0) {
    const size_t k = stmt_named_model(s, src.model_pos, c.models, c.entries, e, c.lib_names,
                                      c.lib_offs, c.type, c.short_name);
    kinds_from_model(k, ki, ks, kr, rest...);
  }
  kinds_from_statement(s, e, g, ki, ks, kr, rest...);
}

// The name table of one parameter kind of a library (every library keeps
// its names in fields of the same names).
template <class L>
name_table iprm_table(const L& l) {
  return {l.iprm_name, l.iprm_name_start, l.iprm_name_offs};
}
template <class L>
name_table sprm_table(const L& l) {
  return {l.sprm_name, l.sprm_name_start, l.sprm_name_offs};
}
template <class L>
name_table rprm_table(const L& l) {
  return {l.rprm_name, l.rprm_name_start, l.rprm_name_offs};
}
template <class L>
name_table sv_table(const L& l) {
  return {l.sv_name, l.sv_name_start, l.sv_name_offs};
}
template <class L>
name_table ig_table(const L& l) {
  return {l.ig_name, l.ig_name_start, l.ig_name_offs};
}

// A row of count values (none when count is 0 or less).
template <typename T>
std::vector<T> sized_row(int count, T value) {
  return std::vector<T>(static_cast<size_t>(count > 0 ? count : 0), value);
}

// Instance i's rows of the parameters every element record keeps, for
// entry e of library l: the values 0, the links to global parameters -1.
template <class U, class L>
void size_param_rows(U& u, size_t i, const L& l, int e) {
  u.iprm[i] = sized_row(l.n_iprm[e], 0);
  u.sprm[i].resize(l.n_sprm[e]);
  u.rprm[i] = sized_row(l.n_rprm[e], 0.0);
  u.i_gprm_iprm[i] = sized_row(l.n_iprm[e], -1);
  u.i_gprm_rprm[i] = sized_row(l.n_rprm[e], -1);
}
// Instance i's links to the gme instance that gives a part its values, -1
// (the records whose instances may be gme parts).
template <class U, class L>
void size_gme_links(U& u, size_t i, const L& l, int e) {
  u.i_gmeu_iprm[i] = sized_row(l.n_iprm[e], -1);
  u.j_gmeu_iprm[i] = sized_row(l.n_iprm[e], -1);
  u.i_gmeu_rprm[i] = sized_row(l.n_rprm[e], -1);
  u.j_gmeu_rprm[i] = sized_row(l.n_rprm[e], -1);
}

// ip[i + 1] = ip[i] + count[entry[i]] over the n instances, ip[0] = 0:
// where each instance's values begin in a flat copy (n + 1 entries).
void running_starts(std::vector<int>& ip, int n, const std::vector<int>& entry, const int* count);

// The flat copies of the integer, string and real parameters of the n
// instances of record u (entry[i] the entry of instance i in library l),
// each with its n + 1 start table (ip_iprm1d, ip_sprm1d, ip_rprm1d).
template <class U, class L>
void pack_params(U& u, const L& l, const std::vector<int>& entry) {
  running_starts(u.ip_iprm1d, u.n, entry, l.n_iprm);
  running_starts(u.ip_sprm1d, u.n, entry, l.n_sprm);
  running_starts(u.ip_rprm1d, u.n, entry, l.n_rprm);
  u.iprm1d.assign(static_cast<size_t>(u.ip_iprm1d.back()), 0);
  u.sprm1d.resize(u.ip_sprm1d.back());
  u.rprm1d.assign(static_cast<size_t>(u.ip_rprm1d.back()), 0.0);
  for (size_t i = 0; i < static_cast<size_t>(u.n > 0 ? u.n : 0); ++i) {
    const int e = entry[i];
    copy_int_arr_1(l.n_iprm[e], u.iprm[i].data(), u.iprm1d.data() + u.ip_iprm1d[i]);
    for (int k = 0; k < l.n_sprm[e]; ++k) u.sprm1d.set(u.ip_sprm1d[i] + k, u.sprm[i][k]);
    copy_double_arr_1(l.n_rprm[e], u.rprm[i].data(), u.rprm1d.data() + u.ip_rprm1d[i]);
  }
}

// Entry index of type among a library's n entry names (find_word_3: a type
// that is none of them halts with msg).
int library_entry(const char* names, const int* offs, int n, const std::string& type,
                  const char* msg);

// First position of name among names[0 .. n - 1]; -1 when none.
int find_name(const std::vector<std::string>& names, const std::string& name);

// Pointers to the strings of v, for the routines that take string lists.
std::vector<const char*> c_strings(const std::vector<std::string>& v);

// Derived real parameters of one instance: rprm[n_plain + j], j = 0 ..
// n_derived - 1, from the entry's coded operations (eval_rprm_1).
void eval_derived(double* rprm, int n_plain, int n_derived, int* type, int* n_arg, int* flag_arg1,
                  int* flag_arg2, int* indx_arg1, int* indx_arg2, double* val_arg1,
                  double* val_arg2);
// A derived real parameter that came out infinite or not a number halts
// with "set_values_1 (<short_name>): derived parameter <name> is <value>."
// and the statement's line (none when line < 0, for values set by a solve
// section): a silent inf or NaN would spoil every result
// computed from it.
void check_derived_finite(const double* rprm, int n_plain, int n_derived, name_table names, int e,
                          const char* short_name, int line);
// eval_derived for an instance of entry e of library l, with the entry's
// codes, then check_derived_finite against the entry's parameter names.
template <class L>
void eval_entry_derived(double* rprm, const L& l, int e, const char* short_name, int line) {
  eval_derived(rprm, l.n_rprm_plain[e], l.n_rprm_derived[e], l.drv_type[e], l.drv_n_arg[e],
               l.drv_flag_arg1[e], l.drv_flag_arg2[e], l.drv_indx_arg1[e], l.drv_indx_arg2[e],
               l.drv_val_arg1[e], l.drv_val_arg2[e]);
  check_derived_finite(rprm, l.n_rprm_plain[e], l.n_rprm_derived[e], rprm_table(l), e, short_name,
                       line);
}

#endif
