// The pieces every template library reader is built from. The seven
// libraries differ in keywords, list names, capacities and messages, not in
// how a list line or a source section is read, so those readings live here
// once and each library describes its lists as data.
#ifndef LIBRARY_READER_H
#define LIBRARY_READER_H

#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "enum1.h"
#include "line_readers.h"
#include "memory_file.h"

// What a library calls itself in its reports.
struct library_names {
  const char* cls;   // first word of its reports, e.g. "ebes_class"
  const char* lib;   // block keyword and the name in "check ebe library", e.g. "ebe"
  const char* path;  // the library file, e.g. ".tvlaux/ebes.aux"
};

// The logical-line reader a library uses (next_line), which also keeps
// where the statement and each of its words stand.
typedef void (*library_line_reader)(std::istream&, truefalse&, std::vector<char>&,
                                    std::vector<int>&, int&, int&, statement_lines&);

// One logical line of a library file as statement words. The buffers grow
// to the longest statement read so far: nothing is reserved up front, and no
// statement overruns them.
class library_stmt {
 public:
  char* chr;              // characters of all words run together
  int* offs;              // n_words + 1 word offsets
  int n_words;            // number of words
  int n_chr;              // number of characters
  std::istream* from;     // the stream it was read from, for reports; null for a parsed line
  statement_lines lines;  // where it and each word stand in from

  library_stmt();
  library_stmt(const library_stmt&) = delete;
  library_stmt& operator=(const library_stmt&) = delete;

  // The next logical line through reader; eof as the reader sets it.
  void read(std::istream& in, truefalse& eof, library_line_reader reader);
  // Splits one raw line into the statement.
  void parse(const std::string& line);

  std::string word(int i) const;             // word i; empty when i is not a position
  bool word_is(int i, const char* w) const;  // word i exists and equals w
  // "line N of FILE" (N from 1, as an editor counts) of the physical line
  // that holds word w ("+" lines counted as the file has them; the first
  // line for a w past the words); "" for a parsed line.
  std::string place(int w) const;

 private:
  std::vector<char> chr_store;
  std::vector<int> offs_store;
};

// Opens a library, a regular file, for reading; a file that cannot be
// opened halts with "<cls>: " / "file <path> does not exist. Halting..."
// (or "file <path> is a FIFO (named pipe), not a regular file. Halting...").
// A regular file is noted in inputs when one is given.
void open_library_file(memory_file& in, const library_names& names, input_registry* inputs);

// Counting pass: reads the whole file and counts the statements whose word 0
// is block_word. 50000 logical lines without reaching the end halt with
// "<cls>: end of file not reached. Halting...".
int count_library_blocks(const library_names& names, library_line_reader reader,
                         const char* block_word, input_registry* inputs);

// While it lives, the capacity and length reports of a library's readers
// name the place of s, the statement its reader is at. Scopes nest: the
// one before is restored at the end.
class library_reading {
 public:
  explicit library_reading(const library_stmt& s);
  ~library_reading();
  library_reading(const library_reading&) = delete;
  library_reading& operator=(const library_reading&) = delete;

 private:
  const library_stmt* before_;
};

// The statement a library_reading names; null when none lives.
const library_stmt* library_stmt_being_read();

// While it lives, the capacity reports of a library's readers name the
// entry (block) being read: its keyword and its name, e.g. "ece buck".
// Scopes nest: the one before is restored at the end.
class library_entry_reading {
 public:
  library_entry_reading(const char* lib, const std::string& name);
  ~library_entry_reading();
  library_entry_reading(const library_entry_reading&) = delete;
  library_entry_reading& operator=(const library_entry_reading&) = delete;

 private:
  std::string entry_;
  const std::string* before_;
};

// Whether a library_entry_reading lives.
bool library_entry_open();

// "   at <place of word w of s>" followed by ": <what>" when what is not
// empty; "" when s was not read from a file.
std::string library_place_note(const library_stmt& s, int w, const std::string& what);

// compare_int_1(max, n, msg), followed by a line that names where and what
// passed the limit: the place of the statement being read (library_reading),
// the entry being read (library_entry_reading), the statement's keyword, and
// "<n> <what>, more than the <max> allowed" (what, e.g. "instances", may be
// null when the keyword says it). Where no entry is being read (an element
// library's counting pass) the line names the place alone.
void check_library_capacity(int max, int n, const char* msg, const char* what = nullptr);

// The count check at the header of a library's n-th entry (template block),
// which admits max entries: past max, as check_library_capacity, except that
// with shows_end_slot the compare_int_1 line shows n + 1 against max + 1
// (counting the slot after the last entry, as these reports always have),
// while the note line names the entries themselves, "<n> <what>, more than
// the <max> allowed".
void check_library_count(int max, int n, bool shows_end_slot, const char* msg, const char* what);

// Block t (from 0, in file order) of a library, found again by reading its
// file with the library's line reader: the block's name (word 2 of its head
// statement) and "line N of FILE" of the line that holds it. For reports
// that know the block by its index only; empty strings when the file holds
// no such block.
struct library_block_head {
  std::string name;
  std::string place;
};
library_block_head find_library_block(const library_names& names, int t);

// Word i of s must be keyword; the report carries the context
// "expect <keyword> here, check <lib> library".
void expect_keyword(const library_names& names, const library_stmt& s, int i, const char* keyword);

template <class T>
class growing_table;

// A name list line ("nodes:" n1 n2 ...) and the word table it fills.
struct name_list_layout {
  const char* keyword;     // line keyword
  int* count;              // per-template count field
  int* total;              // count total over all templates
  int total_max;           // its limit
  const char* total_name;  // its name in the capacity report, e.g. "n_ttlnd"
  char* chars;             // the word table's characters
  int* chr_total;          // characters used
  int chr_max;             // capacity of chars
  const char* chr_name;    // e.g. "n_ttlndchr"
  int* start;              // per-template start of the row in chars
  int** offs;              // per-template word offsets (allocated by the reader)
  // When set, the word table's characters grow with the line (chars and
  // chr_max are then not used): room is made before the names are written.
  growing_table<char>* grow_chars = nullptr;
};

// Kinds of the values of a pair list.
enum pair_value_kind {
  pv_int,
  pv_string,
  pv_double,
  pv_names  // names only: the library reads the value words itself (e.g. node expressions)
};

class growing_slots;

// A pair list line ("rparms:" name value ...), its word table and values.
struct pair_list_layout {
  const char* keyword;     // line keyword
  const char* tag;         // tag of the odd-count report, e.g. "rprm"
  int* count;              // per-template count field (number of pairs)
  int* total;              // pair total over all templates
  int total_max;           // its limit (none for a string list: its slots grow)
  const char* total_name;  // e.g. "n_ttlrprm"
  char* chars;             // the name table's characters
  int* chr_total;          // characters used
  int chr_max;             // capacity of chars
  const char* chr_name;    // e.g. "n_ttlrprmchr"
  int* start;              // per-template start of the row in chars
  int** offs;              // per-template word offsets (allocated by the reader)
  pair_value_kind kind;    // how values are read
  int* ival;               // values of pv_int lists
  double* dval;            // values of pv_double lists
  growing_slots* sval;     // slots of pv_string lists, as many as the list's total needs
  // When set, the name table's characters grow with the line (chars and
  // chr_max are then not used): room is made before the names are written.
  growing_table<char>* grow_chars = nullptr;
};

// The characters of the names of a pair list line (the words after the
// keyword at odd places): the room a growing name store makes before the
// line is read.
inline int pair_names_chr(const library_stmt& s) {
  int n_chr = 0;
  for (int w = 1; w + 1 < s.n_words; w += 2) n_chr += s.offs[w + 1] - s.offs[w];
  return n_chr;
}

// Longest string parameter value a slot takes, plus one: a value of more
// than this many characters draws the "nchr_s2" report, one of exactly this
// many halts in the bounded copy.
const int LIBRARY_SPRM_SLOT = 50;

// Reads a name list line for template t: checks the keyword, stores the
// count, checks and advances the totals, appends the names to the table and
// records their offsets.
void read_name_list(const library_names& names, const library_stmt& s, int t,
                    const name_list_layout& layout);

// Reads a pair list line for template t: checks the keyword and the even
// word count, appends the names, and stores each value at the position of
// the list's running total.
void read_pair_list(const library_names& names, const library_stmt& s, int t,
                    const pair_list_layout& layout);

// Two name lines stored as one row of a word table, the first line's names
// first (for example inputs, then outputs). Both lines are read and counted,
// the total checked after each, before any name is stored; then the table
// makes room for both lines' names, and both are read again from the
// position in front of the first and their names stored.
struct split_list_layout {
  const char* keyword_1;       // first line keyword, e.g. "input_nodes:"
  const char* keyword_2;       // second line keyword, e.g. "output_nodes:"
  int* count_1;                // per template: names on the first line
  int* count_2;                // per template: names on the second line
  int* count;                  // per template: both together
  int* total;                  // count total over all templates
  int total_max;               // its limit
  const char* total_name;      // its name in the capacity report, e.g. "n_ttlnd"
  growing_table<char>* chars;  // the word table's characters, as many as read
  int* chr_total;              // characters used
  const char* chr_name;        // e.g. "n_ttlndchr"
  int* start;                  // per-template start of the row in chars
  int** offs;                  // per-template word offsets (allocated by the reader)
};

void read_split_name_list(const library_names& names, std::istream& in, library_line_reader reader,
                          library_stmt& s, int t, const split_list_layout& layout);

// A header option: keyword anywhere on the header line, the next word "yes"
// sets the flag, any other word clears it, absent keeps the default.
struct header_option_layout {
  const char* keyword;  // option keyword
  int* flag;            // per-template flag array
  int dflt;             // value when the keyword is absent
};

void read_header_options(const library_stmt& s, int t, const header_option_layout* options,
                         int n_options);

// Appends a name to a statement-words list whose character store holds
// chr_max characters; a longer total halts with the capacity report
// "<cls>: <chr_name> is too large!".
void append_library_name(const library_names& names, const char* name, char* chr, int* offs, int& n,
                         int& pos, int chr_max, const char* chr_name);

// How a library's source section is laid out.
struct source_section_layout {
  const char* end_block;     // block end keyword, e.g. "endebe"
  bool fortran_ok;           // "fortran:" accepted as a synonym of "C:"
  bool prototypes;           // a "prototypes:" part precedes "variables:"
  const char* body_end;      // marker that ends the body, e.g. "endC"
  const char* body_end_alt;  // a second such marker, or nullptr
};

// What a source section turned out to be.
enum source_kind {
  src_compiled,  // "C:" compiled: the model is among the compiled models
  src_skipped,   // the text was skipped (write_code false)
  src_read       // the text was read part by part (write_code true)
};

// Reads the source line ("C:"/"fortran:" [compiled]) that s holds and the
// section after it, up to and including the block's end line. With
// write_code true the text is read from raw lines in its parts; lines are
// copied to model_file when it is not null, and write_part(p) is called at
// the four points of the generated file (0 head, 1 function head,
// 2 declarations, 3 closing) when write_part is set.
source_kind read_source_section(const library_names& names, const source_section_layout& layout,
                                std::istream& in, library_line_reader reader, library_stmt& s,
                                bool write_code, std::ostream* model_file,
                                const std::function<void(int)>& write_part);

// What else a library's source section may differ in: the reports when a
// part's end marker or the block end does not come, and whether
// "variables:" is a logical line of its own (libraries without a
// "prototypes:" part) rather than a marker among raw lines.
struct source_section_texts {
  const char* variables_missing;  // after "<cls>: ", e.g. "variables: not found. Halting..."
  const char* source_missing;     // e.g. "(source:) not found. Halting..."
  const char* body_missing;       // e.g. "endC not found. Halting..."
  const char* skip_missing;       // e.g. "end_dc not found. Halting..."
  bool variables_stmt;            // "variables:" is read as the next logical line and
                                  // checked as a keyword ("expect variables: here, ...")
};

// The texts read_source_section uses.
extern const source_section_texts library_source_texts;

// read_source_section with the library's own texts. With variables_stmt
// the section is: "variables:" (logical line), write_part(1), raw lines to
// "source:", write_part(2), raw lines to the body end, write_part(3), the
// block end line; write_part(0) is still called first.
source_kind read_source_section_1(const library_names& names, const source_section_layout& layout,
                                  const source_section_texts& texts, std::istream& in,
                                  library_line_reader reader, library_stmt& s, bool write_code,
                                  std::ostream* model_file,
                                  const std::function<void(int)>& write_part);

// One kind of variable in a Jacobian map of the two-kind libraries (control,
// AC control, AC explicit): its kind code, the per-template size of its list
// and the tables of the kind, named map_dfd<tag>, map_dfd<tag>_eq,
// map_dfd<tag>_var and n_ttlmap_dfd<tag> in the library record.
struct jacobian_map_kind {
  int code;              // kind code of its function-variable records
  const char* tag;       // short name in the size report, e.g. "vr"
  const int* list_size;  // per template: number of variables of the kind
  int**** map;           // [t][k][j]: entry index of variable j in function k, -1 for none
  int*** eq;             // [t][e]: function (template-local) of entry e
  int*** var;            // [t][e]: variable number of entry e
  int** count;           // [t]: number of entries of the kind
};

// The function-variable records a Jacobian map is built from.
struct function_records {
  int n;                  // templates
  const int* n_func;      // per template: functions
  const int* func_base;   // per template: global index of its first function
  const int* n_fvar;      // per global function: records
  const int* fvar_base;   // per template: global index of its first record
  int* const* fvar_offs;  // per template: n_func + 1 record starts relative to fvar_base
  const int* var_flag;    // per record: kind code
  const int* var_number;  // per record: number within the kind
};

// Builds the Jacobian tables of every kind from the records (the map of the
// electrical family with the library's own kinds). A record whose code is
// none of the kinds halts with "<cls>::map_jacobian:" / "   something wrong
// with var_flag? Halting...". With report_sizes each allocation is announced
// on standard output by a line "<label>" directly followed by its size:
// the count arrays, the entry-list pointer arrays, per template the entry
// lists, then per kind the map, its rows per template and per function.
// Every map row is allocated max(1, list size) wide and filled with -1; a
// template without functions still gets one such row.
void build_jacobian_map(const char* cls, const function_records& r, const jacobian_map_kind* kinds,
                        int n_kinds, bool report_sizes);

// One template's row of a word table, for lookups by name.
struct word_table_row {
  const char* chars;  // the table's characters
  const int* start;   // per-template row starts
  int* const* offs;   // per-template word offsets
  int n_words;        // words in the template's row
};

// Position of w in row t (the first equal word); false when absent.
bool find_in_row(const word_table_row& r, int t, const std::string& w, int& index);

// The same lookup; an absent word halts through find_word_2D_chr_1a with
// the caller's message.
void find_in_row_or_halt(const word_table_row& r, int t, const std::string& w, int& index,
                         const char* msg);

// The files a library writes in the generator modes.
struct library_output_files {
  const char* model_path;  // model functions, e.g. ".tvlaux/subgbe.cpp"
  const char* get_path;    // dispatcher, e.g. ".tvlaux/getgbe.cpp"
  const char* dummy_line;  // the model file's only line when no template carries source,
                           // e.g. "void dummy_subgbe(){return;}"
};

// The reading pass: opens the library and hands every statement that the
// reader delivers at a block boundary to read_block, which reads the rest
// of its block from in; the file is closed at its end.
void read_library_blocks(const library_names& names, library_line_reader reader,
                         const std::function<void(std::istream& in, library_stmt& s)>& read_block,
                         input_registry* inputs);

// The end of a generator-mode construction: closes model_file, writes the
// dispatcher file through write_get, and when no template carried source
// replaces the model file by the dummy line.
void finish_library_output(const library_output_files& files, std::ofstream& model_file,
                           bool no_source, const std::function<void(std::ofstream&)>& write_get);

// One list a plain dependency name is looked up in, and the kind code the
// record of a name found there gets.
struct dependency_list {
  const char* chars;  // the list's word table: characters,
  const int* start;   // per-template row starts,
  int* const* offs;   // per-template word offsets,
  const int* count;   // per-template word counts
  int code;           // kind code of a name found in it
};

// ---------------------------------------------------------- function lines

// A function count read from its count line, bounded before anything is
// sized by it: a negative count halts with "<cls>: <count_name> < 0.
// Halting...", one that cannot fit max - total with "<cls>: <total_name> >
// <max_name>. Halting...".
void check_function_count(const library_names& names, int count, int total, int max,
                          const char* count_name, const char* total_name, const char* max_name);

// A function line whose word 0 lacks the group's prefix ("f_", "g_", "h_"):
// "<cls>: expected <prefix> (1). Halting...", then "  s2 = <w0>".
[[noreturn]] void expected_function_prefix(const library_names& names, const char* prefix,
                                           const std::string& w0);

// Word 0 of a function line without its two-character prefix (checked by
// the caller), in an allocation of its own. The function is counted in
// total; a total past max halts with "<cls>: <total_name> > <max_name>.
// Halting...".
char* count_function(const library_names& names, const std::string& w0, int& total, int max,
                     const char* total_name, const char* max_name);

// The function-variable records of a library.
struct function_record_table {
  int* total;              // records over all templates
  int max;                 // its limit
  const char* total_name;  // its name in the report, e.g. "n_ttlfvar"
  int* var_flag;           // per record: kind code
  int* var_number;         // per record: position in the list of its kind
};

// Appends one record and returns its index; a total past max halts with
// "<cls>: <total_name> is too large. Halting...".
int append_function_record(const library_names& names, const function_record_table& r, int flag,
                           int number);

// The function lines of a library whose dependency words are plain names
// (the AC control and AC explicit libraries), and the records they fill.
struct plain_functions_layout {
  int func_max;                  // model functions over all templates (M_*TTLF)
  const char* func_max_name;     // its name in the report, e.g. "M_XBACTTLF"
  int fvar_max;                  // function variables over all templates
  const dependency_list* lists;  // lookup order
  int n_lists;
  int* n_func;        // per template: functions
  int* n_ttlf;        // functions over all templates
  int* n_ttlfvar;     // function variables over all templates
  char*** func_name;  // per template: names without "f_"
  int** fvar_offs;    // per template: n_func + 1 record starts
  int* n_fvar;        // per global function: records
  int* var_flag;      // per record: kind code
  int* var_number;    // per record: position in the list of its kind
};

// Reads the "no_functions" line that s holds and the function lines of
// template t: word 0 "f_name", then names looked up in the lists in order,
// one record each. A negative count halts with "<cls>: n_func < 0.
// Halting..." and a count past func_max (or more functions in all) with
// "<cls>: n_ttlf > <func_max_name>. Halting..."; a word of f_ missing, a
// name in no list and a record past fvar_max halt with the family's
// reports ("expected f_ (1)", "something wrong with function
// declarations.", "n_ttlfvar is too large").
void read_plain_functions(const library_names& names, std::istream& in, library_line_reader reader,
                          library_stmt& s, int t, const plain_functions_layout& layout);

// ------------------------------------------------ steps of a template block
//
// The steps that every template library takes the same way, whatever its
// record: reading the next statement, the block header, the running start
// entries, the "Jacobian:" line, a run of list lines and the source section.

// The next logical line through next_line, the reader of every template
// library.
void next_library_stmt(std::istream& in, library_stmt& s);

// Whether a library writes model source: the write flag set in a generator
// mode (program mode 1 or 2). The simulator, mode 3, never writes.
bool writes_model_source(truefalse write_code, int program_mode);

// The reading pass of a template library and, when writes is set, its
// output: the model file is opened (emptied) before the pass, every block
// is handed to read_block with the model file (null when nothing is
// written), and after the pass finish_library_output closes the model file,
// writes the dispatcher through write_get and, when n_source is still 0,
// leaves the dummy line as the whole model file.
void read_template_library(
    const library_names& names, const library_output_files& files, bool writes, const int& n_source,
    const std::function<void(std::istream& in, library_stmt& s, std::ofstream* model_file)>&
        read_block,
    const std::function<void(std::ofstream&)>& write_get, input_registry* inputs);

// A library's list of template names (statement words). The characters
// grow with the names read: the template count keeps its limit, the names
// take what they need.
struct template_name_table {
  growing_table<char>* chars;  // characters of all names run together
  int* offs;                   // name i runs from offset i to offset i+1
  int* n_names;                // names stored
  int* n_chr;                  // characters used
};

// How the template count is checked, which shows in the numbers of the
// compare_int_1 report: the slot count against n + 1 (n = 151 m = 150), or
// the templates admitted (slots - 1) against n (n = 100 m = 99).
enum template_count_check { count_next_against_slots, count_against_admitted };

// The header statement s of a new template block: word 0 the library's block
// keyword ("<cls>: <lib> not found. Debug 1."), then the count check
// ("<cls>: n is too large! Debug 2.", slots - 1 templates fit; the note line
// names the block and "<n> templates, more than the <slots - 1> allowed"),
// word 1 "name" and word 2 the
// template's name, copied to name and appended to the name table (made
// room for first). Returns
// the template's position t; n is t + 1.
int begin_template_block(const library_names& names, const library_stmt& s, int& n, int slots,
                         template_count_check check, const template_name_table& table,
                         std::string& name);

// A per-template start array and the counts it runs over:
// start[t] = start[t - 1] + count[t - 1], start[0] = 0.
struct running_start {
  int* start;
  const int* count;
};

// Sets entry t (t >= 1) of every start array from template t - 1.
void set_running_starts(int t, std::initializer_list<running_start> starts);

// The "Jacobian:" line that s holds: jac_constant[t] is 1 for "constant", 0
// for "variable"; any other word halts with "<cls>: expect
// constant/variable for jacobian.", then name_line followed by name, then
// "  Halting...".
void read_jacobian_line(const library_names& names, const library_stmt& s, int t, int* jac_constant,
                        const char* name_line, const char* name);

// One line of a run of list lines: a name list or a pair list.
struct library_list_line {
  const name_list_layout* names;  // set for a name list
  const pair_list_layout* pairs;  // set for a pair list
};

// Reads the list lines in order, each from the next statement.
void read_list_lines(const library_names& names, std::istream& in, library_stmt& s, int t,
                     std::initializer_list<library_list_line> lines);

// True when "ac_parm_be" stands anywhere on the line s holds, as a name or
// a value (the marker of the AC libraries' "iparms:" line).
bool has_ac_parm_be(const library_stmt& s);

// The source section of a template, from its source line (read here as the
// next statement) to the block's end line. A template whose text is read
// part by part counts in n_source before its first part is written; with
// model_file open, write(part) is called at every point of the generated
// file from the first one the library has: part 0, before the copied
// prototype lines, for a library with a "prototypes:" part, else part 1.
source_kind read_template_source(const library_names& names, const source_section_layout& layout,
                                 const source_section_texts& texts, std::istream& in,
                                 library_stmt& s, bool write_code, std::ofstream* model_file,
                                 int& n_source,
                                 const std::function<void(std::ofstream&, int)>& write);

#endif
