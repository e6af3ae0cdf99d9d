/*
 * Turns the circuit file and the master libraries into lists of the names they refer to.
 * read_statements joins the physical lines into statements and feeds the three scanners. The two
 * library scanners walk from head to end keyword, collect one library_block at a time and hand it
 * to add_block, which also fills the name index. scan_circuit instead ignores what stands outside
 * its begin_circuit ... end_circuit pair and returns a flat list of uses. A malformed block or
 * statement prints its place and halts, so a scan that returns has closed blocks with unique
 * names.
 */
#include "block_scan.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>

#include "enum1.h"
#include "halt.h"
#include "memory_file.h"
#include "words.h"

namespace {

// Splits text into words as every reader of the system does.
void split_words(const std::string& text, std::vector<std::string>& words) {
  std::vector<char> chr(text.size() + 1);
  // Words are at least one separator apart, so a text of s characters has at most (s + 1) / 2 of
  // them, and one more offset marks the end of the last. "a b c" has 5 characters, 3 words and 4
  // offsets, which is just 5 / 2 + 2.
  std::vector<int> offs(text.size() / 2 + 2);
  int n = 0, n_chr = 0;
  parse_line_2(text.c_str(), chr.data(), offs.data(), n, n_chr);
  for (int i = 0; i < n; i++)
    words.emplace_back(
        chr.data() + offs[static_cast<size_t>(i)],
        static_cast<size_t>(offs[static_cast<size_t>(i) + 1] - offs[static_cast<size_t>(i)]));
}

[[noreturn]] void bad_library(const std::string& path, int line, const std::string& what) {
  std::cout << "torvel-prepare: " << path;
  if (line > 0) std::cout << ", line " << line;
  std::cout << ": " << what << '\n';
  std::cout << "  Halting..." << '\n';
  halt_run();
}

// The entry kind a nested call or named-model keyword refers to, or -1.
int element_keyword(const std::string& w, bool& call) {
  static const char* const calls[n_element_kinds] = {"callece", "callgce", "calldce", "callxce",
                                                     "callgme"};
  // The null entry marks the x kind, which has no named-model keyword here; it must be tested
  // before the comparison, as a string cannot be compared with a null pointer.
  static const char* const models[n_element_kinds] = {"ecemodel", "gcemodel", "dcemodel", nullptr,
                                                      "gmemodel"};
  for (int k = 0; k < n_element_kinds; k++) {
    if (w == calls[k]) {
      call = true;
      return k;
    }
    if (models[k] != nullptr && w == models[k]) {
      call = false;
      return k;
    }
  }
  return -1;
}

// The template kind an instance statement ("ebe", "gbe_ac", ...) uses, or -1.
int instance_keyword(const std::string& w) {
  // The whole word must match, so "ebe_ac" is not taken for "ebe".
  for (int k = 0; k < n_template_kinds; k++)
    if (w == template_libraries[k].head) return k;
  return -1;
}

// The template kind a template-model statement uses in the DC or AC part, or -1.
int template_model_keyword(const std::string& w, bool ac) {
  // The DC and AC parts use the same two keywords, so the part decides the library; a dbemodel
  // maps to the same kind in both.
  if (w == "ebemodel") return ac ? tk_ebac : tk_ebes;
  if (w == "gbemodel") return ac ? tk_gbac : tk_gbes;
  if (w == "dbemodel") return tk_dbes;
  return -1;
}

void add_block(library_scan& scan, library_block&& b) {
  if (scan.index.count(b.name) != 0) {
    const library_block& first = scan.blocks[static_cast<size_t>(scan.index[b.name])];
    bad_library(scan.path, b.line,
                b.name + " is defined twice (first at line " + std::to_string(first.line) + ").");
  }
  // The position is the size before the push, and the name has to be read before b is moved from.
  scan.index[b.name] = static_cast<int>(scan.blocks.size());
  scan.blocks.push_back(std::move(b));
}

// The head of a block: word 0 is head, word 2 the name.
library_block open_block(const library_scan& scan, const statement& s, const char* head) {
  // Between blocks the scanners accept nothing but a head, so a stray statement there halts here.
  if (!s.is(head)) bad_library(scan.path, s.line, std::string("expected ") + head + ".");
  if (s.words.size() < 3)
    bad_library(scan.path, s.line, std::string(head) + " line without a name.");
  library_block b;
  b.name = s.words[2];
  b.line = s.line;
  return b;
}

}  // namespace

std::string statement::value_of(const char* key) const {
  // The search stops one word before the last, so a key that ends the statement without a value
  // gives "". For the words "ebe type r p a" the key "type" gives "r".
  for (size_t i = 1; i + 1 < words.size(); i++)
    if (words[i] == key) return words[i + 1];
  return "";
}

bool read_statements(const std::string& path, std::vector<statement>& out) {
  memory_file in(path, file_need::regular);
  if (!in) return false;
  std::string text;
  int line = 0;
  while (std::getline(in, text)) {
    line++;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    // A UTF-8 byte order mark would otherwise become part of the first word and hide a keyword or
    // a leading "#".
    if (line == 1 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    truefalse blank;
    check_blank_line(text.c_str(), blank);
    if (blank == T || text[0] == '#') continue;
    // The words go to the last statement kept, so blank and comment lines in between do not end a
    // continuation, and the statement keeps the number of its first line. With no statement before
    // it, a "+" line becomes a statement of its own.
    if (text[0] == '+' && !out.empty()) {
      split_words(text.substr(1), out.back().words);
      continue;
    }
    statement s;
    s.line = line;
    split_words(text, s.words);
    out.push_back(std::move(s));
  }
  // Reaching the end of the file also sets the fail state, so only the bad state counts as a read
  // error.
  return !in.bad();
}

// The pointer goes into the blocks vector, so it holds only as long as no block is added and the
// scan itself stays in place.
const library_block* library_scan::find(const std::string& name) const {
  const auto it = index.find(name);
  return it == index.end() ? nullptr : &blocks[static_cast<size_t>(it->second)];
}

library_scan scan_element_library(const std::string& path, element_kind kind) {
  const element_library& lib = element_libraries[kind];
  library_scan scan;
  scan.path = path;
  std::vector<statement> s;
  if (!read_statements(path, s)) bad_library(path, 0, "the master library cannot be read.");
  for (size_t i = 0; i < s.size(); i++) {
    library_block b = open_block(scan, s[i], lib.head);
    bool ac = false, closed = false;
    // The inner loop moves the outer index. It stops on the end statement, and the outer increment
    // then steps to the next head.
    for (i++; i < s.size(); i++) {
      const statement& t = s[i];
      if (t.words.empty()) continue;
      const std::string& w = t.words[0];
      if (w == lib.end) {
        closed = true;
        b.end_line = t.line;
        break;
      }
      if (w == lib.head) break;  // a new head before the end: reported below
      if (w == "begin_ac") ac = true;
      // The head itself has already left the loop, so a match here is a longer word such as
      // "ecemodel". There is no continue, because the same statement is still to be recorded as a
      // reference below.
      if (w.compare(0, std::strlen(lib.head), lib.head) == 0 && t.words.size() >= 3)
        b.head_like.push_back(t.words[2]);
      bool call = false;
      int k = element_keyword(w, call);
      if (k >= 0) {
        // A nested call has the entry's name in word 1, a named model in word 4.
        const size_t at = call ? 1 : 4;
        if (t.words.size() <= at)
          bad_library(path, t.line, w + " statement without the entry it names.");
        b.refs.push_back({false, k, t.words[at], t.line, call});
        continue;
      }
      k = instance_keyword(w);
      if (k >= 0) {
        const std::string type = t.value_of("type");
        if (type.empty()) bad_library(path, t.line, w + " statement without its type.");
        b.refs.push_back({true, k, type, t.line, true});
        continue;
      }
      // Recorded with call false: the template is then selected, but the statement adds nothing to
      // the instance counts.
      k = template_model_keyword(w, ac);
      if (k >= 0) {
        if (t.words.size() <= 4) bad_library(path, t.line, w + " statement without its type.");
        b.refs.push_back({true, k, t.words[4], t.line, false});
      }
    }
    if (!closed) bad_library(path, b.line, "entry " + b.name + " has no " + lib.end + ".");
    add_block(scan, std::move(b));
  }
  return scan;
}

library_scan scan_template_library(const std::string& path, template_kind kind) {
  const template_library& lib = template_libraries[kind];
  library_scan scan;
  scan.path = path;
  std::vector<statement> s;
  if (!read_statements(path, s)) bad_library(path, 0, "the master library cannot be read.");
  for (size_t i = 0; i < s.size(); i++) {
    library_block b = open_block(scan, s[i], lib.head);
    bool closed = false;
    int functions_left = 0;  // function lines still to come after "no_functions"
    for (i++; i < s.size(); i++) {
      const statement& t = s[i];
      // Tested before the function lines are counted off, so a no_functions number that is too
      // high cannot swallow the end statement.
      if (t.is(lib.end)) {
        closed = true;
        b.end_line = t.line;
        break;
      }
      if (functions_left > 0) {
        functions_left--;
        // The function name is not counted: a line of a name and two dependencies gives 2. The
        // continue keeps a function line from being read as one of the keywords below.
        b.function_words.push_back(static_cast<int>(t.words.size()) - 1);
        continue;
      }
      if (t.is("no_functions") && t.words.size() > 1)
        functions_left = std::max(0, std::atoi(t.words[1].c_str()));
      // The source line: "C:" or "fortran:" alone opens the template's own source.
      if ((t.is("C:") || t.is("fortran:")) && t.words.size() == 1) b.own_source = true;
      if (t.is("cct_nodes:") && t.words.size() > 1) b.circuit_nodes = true;
    }
    if (!closed) bad_library(path, b.line, "template " + b.name + " has no " + lib.end + ".");
    add_block(scan, std::move(b));
  }
  return scan;
}

std::vector<reference> scan_circuit(const std::string& path) {
  std::vector<statement> s;
  if (!read_statements(path, s)) {
    std::cout << "torvel-prepare: cannot read the circuit file " << path << ". Halting..." << '\n';
    halt_run();
  }
  std::vector<reference> uses;
  bool inside = false, closed = false;
  for (const statement& t : s) {
    if (t.is("begin_circuit")) inside = true;
    if (!inside) continue;
    if (t.is("end_circuit")) {
      closed = true;
      break;
    }
    for (int k = 0; k < n_element_kinds; k++) {
      const element_library& lib = element_libraries[k];
      if (!t.is(lib.statement) && !t.is(lib.model)) continue;
      const std::string type = t.value_of("type");
      if (type.empty()) {
        std::cout << "torvel-prepare: " << path << ", line " << t.line << ": " << t.words[0]
                  << " statement without its type. Halting..." << '\n';
        halt_run();
      }
      // Repeated types are kept, one reference per statement, because select_entries adds up the
      // instances use by use.
      if (!is_pseudo_type(type)) uses.push_back({false, k, type, t.line, true});
    }
  }
  // Also reached when begin_circuit never came, since end_circuit is not looked at before it.
  if (!closed) {
    std::cout << "torvel-prepare: " << path
              << ": no begin_circuit ... end_circuit block. Halting..." << '\n';
    halt_run();
  }
  return uses;
}
