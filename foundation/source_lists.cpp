// Integer text and the list writers that put named index constants and
// wrapped name lists into generated model source.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "halt.h"
#include "memory_file.h"
#include "text_utils.h"

namespace {

std::string table_word(const char chars[], const int row_off[], int* const word_off[], int i,
                       int k) {
  const int first = row_off[i] + word_off[i][k];
  const int end = row_off[i] + word_off[i][k + 1];
  return std::string(chars + first, static_cast<size_t>(end - first));
}

std::string list_word(const char chars[], const int offsets[], int k) {
  return std::string(chars + offsets[k], static_cast<size_t>(offsets[k + 1] - offsets[k]));
}

void const_line(std::ostream& os, const char* prefix, const std::string& name, int k) {
  // Built in a string: long prefixes and names make long lines, never an
  // overrun.
  os << "   const int " << prefix << name << "=" << IntToString(k) << ";" << '\n';
}

// Writes n items wrapped into lines that begin with head: items after the
// first on a line are preceded by sep, every line is closed by ";", and an
// item is appended only while the line length + its length + 1 stays below
// width, so no line exceeds width. An item that cannot fit even right after
// head would leave an empty line (and a fresh line for it again, for ever):
// it halts, named in the report.
void wrap_items(std::ostream& os, const char* routine, const char* what, const std::string& head,
                const char* sep, int width, int n, const char* const items[]) {
  if (n < 1) return;
  std::string line = head;
  bool fresh = true;
  for (int k = 0; k < n; ++k) {
    const size_t len = std::strlen(items[k]);
    if (!fresh && line.size() + len + 1 >= static_cast<size_t>(width)) {
      os << line << ";" << '\n';
      line = head;
      fresh = true;
    }
    if (fresh && line.size() + len + 1 >= static_cast<size_t>(width)) {
      std::cout << routine << ": " << what << " is too long for a line of width " << width
                << ". Halting..." << '\n';
      std::cout << "   " << what << " is: " << items[k] << '\n';
      halt_run();
    }
    if (!fresh) line += sep;
    line += items[k];
    fresh = false;
  }
  os << line << ";" << '\n';
}

}  // namespace

// ---- Integer text ----------------------------------------------------------

std::string IntToString(int value) {
  return std::to_string(value);
}

void IntToChar(int value, char* dst) {
  std::snprintf(dst, 12, "%d", value);
}

// ---- Named-constant lines --------------------------------------------------

void write_list_3(std::ostream& os, const char* prefix, const char chars[], const int row_off[],
                  int* const word_off[], int i, int n) {
  for (int k = 0; k < n; ++k) const_line(os, prefix, table_word(chars, row_off, word_off, i, k), k);
}

void write_list_3a(std::ostream& os, const char* prefix, const char chars[], const int row_off[],
                   int* const word_off[], int i, int n_end, int n_start) {
  for (int k = 0; n_start + k < n_end; ++k) {
    const_line(os, prefix, table_word(chars, row_off, word_off, i, n_start + k), k);
  }
}

void write_list_4(std::ostream& os, const char* prefix, const char* const* const strings[], int i,
                  int n) {
  for (int k = 0; k < n; ++k) const_line(os, prefix, strings[i][k], k);
}

// ---- Wrapped lists ---------------------------------------------------------

void write_list_1(std::ostream& os, const char* prefix, int width, int n,
                  const char* const strings[]) {
  wrap_items(os, "write_list_1", "name", std::string("   ") + prefix + " ", ",", width, n, strings);
}

void write_list_1a(std::ostream& os, int width, int n, const char* const strings[]) {
  wrap_items(os, "write_list_1a", "item", "  ", ";", width, n, strings);
}

void write_list_2(std::ostream& os, int width, const char* prefix, const char chars[],
                  const int row_off[], int* const word_off[], int i, int n) {
  if (n < 1) return;
  std::vector<std::string> items;
  std::vector<const char*> ptrs;
  for (int k = 0; k < n; ++k) {
    items.push_back(std::string(" ") + prefix + table_word(chars, row_off, word_off, i, k) + "=" +
                    IntToString(k));
  }
  for (const auto& s : items) ptrs.push_back(s.c_str());
  write_list_1a(os, width, n, ptrs.data());
}

void write_chr_array_1(std::ostream& os, const char* head, const char* sep, const char* tail,
                       const char* indent, int width, const char chars[], const int offsets[],
                       int n) {
  os << head;
  const size_t w = width > 0 ? static_cast<size_t>(width) : 0;
  size_t column = std::strlen(head);
  for (int k = 0; k < n; ++k) {
    const std::string word = list_word(chars, offsets, k);
    const char* after = k < n - 1 ? sep : tail;
    const size_t add = word.size() + std::strlen(after);
    if (column + add > w) {
      os << '\n' << indent;
      column = std::strlen(indent);
    }
    os << word << after;
    column += add;
  }
  os << '\n';
}

// ---- Words with an extension --------------------------------------------------

void add_extn_1(const char chars[], const int offsets[], int n, const char* ext, std::ostream& os) {
  for (int k = 0; k < n; ++k) os << list_word(chars, offsets, k) << ext << '\n';
  os << '\n';
}

void add_extn_2(const char chars[], const int offsets[], int n, const char* ext, const char* file,
                newold mode) {
  std::ofstream os;
  if (mode == new_file) {
    os.open(file, std::ios::out | std::ios::trunc);
  } else if (mode == old_file) {
    // Only an existing file is appended to.
    if (!memory_file(file)) return;
    os.open(file, std::ios::out | std::ios::app);
  } else {
    return;
  }
  if (!os) {
    std::cout << "add_extn_2: file " << file << " could not be opened; nothing written." << '\n';
    return;
  }
  add_extn_1(chars, offsets, n, ext, os);
}
