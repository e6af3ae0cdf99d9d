// Element-statement helpers: parameter values, global-parameter references,
// yes/no switches and node names taken from element and model statements,
// the node maps between the circuit and the instances, and string joining.
//
// A statement travels as statement words (chr, offs, n_words; see words.h),
// its first word (the statement keyword) at position 0 and its name/value
// pairs after it, names at the odd positions. Tick marks are one int per
// statement word, 1 when the word has been consumed; the statement readers
// halt later on an unticked word.
//
// A names table is a word table (chars, row_off, word_off; see ragged.h)
// holding per row the parameter names or node keywords of one
// circuit-element library entry; the defaults are a ragged 2-D array
// (defaults[default_offsets[row] + k]) in the order of the names of the row.
// Global parameters of one kind are a word list of names (g_chr, g_offs,
// n_globals) and a value array indexed like the names.
//
// Every failure prints its report on standard output and ends the run
// through halt_run (exit status 1).
#ifndef ELEMENT_HELPERS_H
#define ELEMENT_HELPERS_H

#include <string>

#include "enum1.h"
#include "words_index.h"

// Capacity of a string slot of a model's or instance's string parameters,
// terminator included.
const int ELEMENT_STRING_SLOT = 50;

// ---- Model parameters from a statement -------------------------------------
// out[k] starts at the default of row's entry, k = 0 .. n_parms - 1; a
// parameter whose name appears at a name position of the statement takes the
// value word after it (only name positions are searched, so a value that
// happens to equal another parameter's name is never taken for it). Nothing
// is ticked. n_parms of 0 or less leaves out untouched. A name in the last
// position halts in pick_word_1; a bad number halts in the number parser; a
// string of ELEMENT_STRING_SLOT or more characters halts. A value that
// halts is followed by the note "<note_stem>, keyword <parameter>" when
// note_stem is not empty.

void element_to_model_int_1(const char* chr, const int* offs, int n_words, const char chars[],
                            const int row_off[], int* const word_off[], int row, int n_parms,
                            const int defaults[], const int default_offsets[], int out[],
                            const std::string& note_stem = "");
void element_to_model_double_1(const char* chr, const int* offs, int n_words, const char chars[],
                               const int row_off[], int* const word_off[], int row, int n_parms,
                               const double defaults[], const int default_offsets[], double out[],
                               const std::string& note_stem = "");
// out[k] are string slots of ELEMENT_STRING_SLOT characters.
void element_to_model_char_1(const char* chr, const int* offs, int n_words, const char chars[],
                             const int row_off[], int* const word_off[], int row, int n_parms,
                             const char* const defaults[], const int default_offsets[],
                             char* const out[], const std::string& note_stem = "");

// As the _1 forms, but a value word that names a global parameter of the
// matching kind gives that global's value. A value that halts is followed
// by the note "<note_stem>, keyword <parameter>" when note_stem is not
// empty: the statement's place, which the converter does not know.
void element_to_model_int_2(const char* chr, const int* offs, int n_words, const char chars[],
                            const int row_off[], int* const word_off[], int row, int n_parms,
                            const int defaults[], const int default_offsets[], int out[],
                            const int global_values[], const char* g_chr, const int* g_offs,
                            int n_globals, const std::string& note_stem = "");
void element_to_model_double_2(const char* chr, const int* offs, int n_words, const char chars[],
                               const int row_off[], int* const word_off[], int row, int n_parms,
                               const double defaults[], const int default_offsets[], double out[],
                               const double global_values[], const char* g_chr, const int* g_offs,
                               int n_globals, const std::string& note_stem = "");
void element_to_model_char_2(const char* chr, const int* offs, int n_words, const char chars[],
                             const int row_off[], int* const word_off[], int row, int n_parms,
                             const char* const defaults[], const int default_offsets[],
                             char* const out[], const char* const global_values[],
                             const char* g_chr, const int* g_offs, int n_globals,
                             const std::string& note_stem = "");

// ---- A value that may name a global parameter ---------------------------
// found and index report the search of word among the global names (index 0
// when not found); out is the global's value when found, else the word
// itself converted.
void extract_int_gparm_1(const char* g_chr, const int* g_offs, int n_globals, const char* word,
                         truefalse& found, int& index, const int global_values[], int& out);
void extract_double_gparm_1(const char* g_chr, const int* g_offs, int n_globals, const char* word,
                            truefalse& found, int& index, const double global_values[],
                            double& out);
void extract_char_gparm_1(const char* g_chr, const int* g_offs, int n_globals, const char* word,
                          truefalse& found, int& index, const char* const global_values[],
                          std::string& out);

// ---- Yes/no switches -------------------------------------------------------
// Only the three lower-case characters "yes" mean yes.

// Searches the name positions of the statement for name. Absent: nothing
// changes. Present at p: words p and p + 1 are ticked and flags[index] is 1
// when word p + 1 is "yes", else 0. A name in the last position halts.
void assign_yes_no_1(const char* chr, const int* offs, int n_words, const char* name, int ticks[],
                     int flags[], int index);
// When key equals name: flag = (value is "yes"); otherwise flag is unchanged.
void word_pair_flag_1(const char* key, const char* value, const char* name, truefalse& flag);
void assign_flag_1(const char* word, truefalse& flag);  // flag = (word is "yes")
void assign_flag_1a(const char* word, int& flag);       // 1 for "yes", else 0

// ---- Node names ------------------------------------------------------------
// The names the terminals of one kind may take (the circuit's nets, digital
// nodes or variables), indexed once for the whole circuit, with each name's
// number at the record level (numbers[i] for the name at position i).
struct terminal_names {
  const word_index& names;
  const int* numbers;
};

// For each node keyword k of row of the keyword table: the keyword must stand
// at a name position of the statement; it and the node name after it are
// ticked; the node name must be one of nodes.names, and out[out_row][k]
// becomes the nodes.numbers entry at its (first) position. A missing keyword
// or node name halts, echoing the statement (line is its logical-line index
// in file_name).
void assign_elu_nodes(const char* chr, const int* offs, int n_words, const char kw_chars[],
                      const int kw_row_off[], int* const kw_word_off[], int row, int n_keywords,
                      const terminal_names& nodes, int ticks[], const char* file_name, int line,
                      int* const out[], int out_row);
// As assign_elu_nodes, but a node name equal to one of alias_names[0 ..
// n_aliases - 1] is replaced by replacement before the search (nodes tied to
// the reference node).
void assign_elu_nodes_1(const char* chr, const int* offs, int n_words, const char kw_chars[],
                        const int kw_row_off[], int* const kw_word_off[], int row, int n_keywords,
                        const terminal_names& nodes, int ticks[], const char* file_name, int line,
                        int* const out[], int out_row, const char* const alias_names[],
                        int n_aliases, const char* replacement);

// Prints statement number line (counted as next_line counts statements) of
// file_name: its first physical line and the continuation lines after it.
void write_line_1(const char* file_name, int line);

// ---- Node maps -------------------------------------------------------------
// dst[i] = src[map[i]], i = 0 .. n - 1; an entry map[i] = -1 halts naming i
// and the caller's message.
void ect_to_ebeu_nd(const int map[], const int src[], int dst[], int n, const char* message);
// dst[i] = -1 where map[i] is -1, else src[map[i]]; never halts.
void ebeu_to_ect_nd(const int map[], const int src[], int dst[], int n);
// Every node 0 .. n_nodes - 1 must occur in list[0 .. n_list - 1]; the first
// one missing halts with the caller's message. A list entry outside
// 0 .. n_nodes - 1 halts as well.
void check_nodes_1(int n_nodes, int n_list, const int list[], const char* message);

// ---- Joining ----------------------------------------------------------------
// s must have room for the result; length becomes its new length.
void join_strings_post(char* s, const char* t, int& length);  // s = s followed by t
void join_strings_pre(char* s, const char* t, int& length);   // s = t followed by s

#endif
