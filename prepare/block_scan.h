// Reading the files torvel-prepare works from: the circuit file and the
// master libraries, as logical statements with their line numbers, and what
// each library block names: the entries it calls, the named models of other
// entries it holds and the templates its instances use.
#ifndef BLOCK_SCAN_H
#define BLOCK_SCAN_H

#include <map>
#include <string>
#include <vector>

#include "library_kinds.h"

// One logical statement: a physical line and the "+" lines continuing it.
struct statement {
  int line = 0;                    // physical line number (from 1) of its first line
  std::vector<std::string> words;  // blank, tab and "=" separate words

  bool is(const char* w) const { return !words.empty() && words[0] == w; }
  // The word after the first word equal to key (from word 1 on), or "" when
  // there is none.
  std::string value_of(const char* key) const;
};

// Reads path as statements: lines that are blank or begin with "#" are
// skipped, a line beginning with "+" continues the statement before it.
// False when the file cannot be read.
bool read_statements(const std::string& path, std::vector<statement>& out);

// A name that a block or a circuit statement refers to.
struct reference {
  bool is_template = false;  // a template (kind: template_kind) or an entry (element_kind)
  int kind = 0;
  std::string name;
  int line = 0;       // where the reference stands
  bool call = false;  // an instance: a nested call of an entry or a template instance
                      // (as opposed to a named model)
};

// One block of a library file.
struct library_block {
  std::string name;
  int line = 0;      // line of its head
  int end_line = 0;  // line of its end statement
  std::vector<reference> refs;
  bool own_source = false;     // a template whose model source follows its "C:" line
  bool circuit_nodes = false;  // an x template with circuit nodes ("cct_nodes:" names some)
  // Word 2 of the statements whose first word begins with the library's head
  // keyword without being it ("ecemodel x NAME ..."): the list tools, which
  // test heads by prefix, would take such a line for the head of entry NAME.
  std::vector<std::string> head_like;
  // A template's function lines, in order: the words after the function
  // name (each dependency is one word, some lines add a role word or two).
  std::vector<int> function_words;
};

struct library_scan {
  std::string path;
  std::vector<library_block> blocks;  // in file order
  std::map<std::string, int> index;   // name -> position in blocks

  const library_block* find(const std::string& name) const;
};

// Scans a master library; a malformed block halts with the file and line.
library_scan scan_element_library(const std::string& path, element_kind kind);
library_scan scan_template_library(const std::string& path, template_kind kind);

// Every element type the circuit block names: element statements of every
// kind and named models (kind: element_kind). The pseudo types the statement
// readers skip are left out.
std::vector<reference> scan_circuit(const std::string& path);

#endif
