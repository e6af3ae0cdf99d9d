// Reader pieces shared by the circuit-element libraries.
#include "element_library_reader.h"

#include <cstring>
#include <iostream>

#include "halt.h"
#include "line_readers.h"
#include "logic.h"
#include "numbers.h"
#include "ragged.h"
#include "words.h"

namespace {

const int ELR_WORD = 128;  // longest word, with room to spare

}  // namespace

// ------------------------------------------------------------ entry statements

void element_loop_halt(const char* cls) {
  std::cout << cls << ": something wrong in the element loop?" << '\n';
  std::cout << "   Halting..." << '\n';
  halt_run();
}

bool element_read_stmt(std::ifstream& in, library_stmt& s) {
  truefalse eof;
  next_line(in, eof, s.chr, s.offs, s.n_words, s.n_chr);
  return eof == T;
}

void element_read_in_entry(std::ifstream& in, library_stmt& s, const char* cls) {
  if (element_read_stmt(in, s)) element_loop_halt(cls);
}

void element_seek(std::ifstream& in, std::streampos pos) {
  in.clear();
  in.seekg(pos);
}

std::string element_header_name(const library_stmt& s) {
  char w[ELR_WORD];
  int len = 0;
  pick_word_1(s.chr, s.offs, s.n_words, 2, w, len);
  return std::string(w, static_cast<size_t>(len));
}

// ------------------------------------------------------------ lookups

std::string table_row_word(const char* chars, const int* start, int* const* offs, int r, int j) {
  return std::string(chars + start[r] + offs[r][j], chars + start[r] + offs[r][j + 1]);
}

int table_row_find(const char* chars, const int* start, int* const* offs, int r, int n,
                   const std::string& w) {
  int index = -1;
  truefalse found;
  find_word_2D_chr_1(chars, start, offs, r, n, w.c_str(), index, found);
  return found == T ? index : -1;
}

std::string words_list_word(const char* chr, const int* offs, int j) {
  return std::string(chr + offs[j], chr + offs[j + 1]);
}

int words_list_find(const char* chr, const int* offs, int n, const std::string& w) {
  truefalse found;
  int index = 0;
  find_word_1(chr, offs, n, w.c_str(), found, index);
  return found == T ? index : -1;
}

// ------------------------------------------------------------ model statements

void element_model_table::clear() {
  for (int m = 0; m < n; m++) {
    delete[] prm1_offs[m];
    delete[] prm2_offs[m];
    prm1_offs[m] = prm2_offs[m] = nullptr;
  }
  n = 0;
  n_name_chr = n_type_chr = 0;
  n_ttlprm1chr = n_ttlprm2chr = 0;
  name_offs[0] = type_offs[0] = 0;
}

void element_add_model(const library_stmt& s, element_model_table& t,
                       const element_model_texts& x) {
  if (s.n_words < 7) {
    std::cout << x.cls << ": nw_s1=" << s.n_words << " is too small." << '\n';
    std::cout << x.short_line << '\n';
    halt_run();
  }
  compare_int_1(element_model_table::m_model, t.n + 1, x.count_msg);
  const int m = t.n;
  const library_names names = {x.cls, "", ""};
  int n_name = t.n, n_type = t.n;
  append_library_name(names, s.word(2).c_str(), t.name, t.name_offs, n_name, t.n_name_chr, 400,
                      x.name_chr_name);
  append_library_name(names, s.word(4).c_str(), t.type, t.type_offs, n_type, t.n_type_chr, 400,
                      x.type_chr_name);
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
  for (int p = 0; p < n_pairs; p++) {
    const std::string name = s.word(5 + 2 * p);
    const std::string value = s.word(6 + 2 * p);
    compare_int_1(4000, t.n_ttlprm1chr + static_cast<int>(name.size()), x.prm1_msg);
    std::memcpy(t.prm1 + t.n_ttlprm1chr, name.data(), name.size());
    t.n_ttlprm1chr += static_cast<int>(name.size());
    t.prm1_offs[m][p + 1] = t.n_ttlprm1chr - t.prm1_start[m];
    compare_int_1(4000, t.n_ttlprm2chr + static_cast<int>(value.size()), x.prm2_msg);
    std::memcpy(t.prm2 + t.n_ttlprm2chr, value.data(), value.size());
    t.n_ttlprm2chr += static_cast<int>(value.size());
    t.prm2_offs[m][p + 1] = t.n_ttlprm2chr - t.prm2_start[m];
  }
}

bool element_model_value(const element_model_table& t, int m, const std::string& name,
                         std::string& text) {
  if (m < 0) return false;
  const int p = table_row_find(t.prm1, t.prm1_start, t.prm1_offs, m, t.n_prm[m], name);
  if (p < 0) return false;
  text = table_row_word(t.prm2, t.prm2_start, t.prm2_offs, m, p);
  return true;
}

// ------------------------------------------------------------ tick marks

ticked_stmt::ticked_stmt(const char* c, const int* o, int n)
    : chr(c), offs(o), n_words(n), ticked(static_cast<size_t>(n > 0 ? n : 0), 0) {}

std::string ticked_stmt::word(int i) const {
  return std::string(chr + offs[i], chr + offs[i + 1]);
}

std::string ticked_stmt::value(int idx) {
  char w[ELR_WORD];
  int len = 0;
  pick_word_1(chr, offs, n_words, idx + 1, w, len);
  ticked[static_cast<size_t>(idx)] = ticked[static_cast<size_t>(idx + 1)] = 1;
  return std::string(w, static_cast<size_t>(len));
}

bool ticked_stmt::find(const std::string& key, evenodd eo, std::string& val) {
  int idx = 0;
  truefalse found;
  find_word_EO_1(chr, offs, n_words, key.c_str(), eo, idx, found);
  if (found == F) return false;
  val = value(idx);
  return true;
}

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

void element_halt_unticked(const char* routine, const std::string& word, const char* lib,
                           const char* entry) {
  std::cout << routine << ": some word has not been ticked." << '\n';
  std::cout << "   word: " << word << '\n';
  if (entry != nullptr) std::cout << "   Calling " << lib << " is " << entry << '\n';
  std::cout << "   Halting..." << '\n';
  halt_run();
}

void element_check_sprm_value(const char* routine, const std::string& w, const char* lib,
                              const std::string& entry) {
  if (w.size() < static_cast<size_t>(LIBRARY_SPRM_SLOT)) return;
  std::cout << routine << ": sparm string is too long (at most " << LIBRARY_SPRM_SLOT - 1
            << " characters)." << '\n';
  std::cout << "   word: " << w << '\n';
  std::cout << "   Calling " << lib << " is " << entry << '\n';
  std::cout << "   Halting..." << '\n';
  halt_run();
}

void element_halt_self_call(const char* routine, const char* lib, const char* prefix,
                            const std::string& entry) {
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
    find_word_2D_chr_1(names, start, offs, r, n_known, w, pos, is_name);
    if (show)
      std::cout << cls << ": " << tag << "=" << w << " flag_3=" << (is_name == T ? 1 : 0) << '\n';
    if (is_name == T) {
      flag = 2;
      indx = pos;
    } else {
      flag = 1;
      val = chr_to_double(w);
    }
  };

  if (n_parts == 2) {
    d.n_arg[j] = 1;
    const char* functions[] = {"exp", "sin", "cos"};
    d.type[j] = -1;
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

void element_copy_value(element_value_kind k, const element_prm_values& dst, int d,
                        const element_prm_values& src, int s) {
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

void element_store_text(element_value_kind k, const element_prm_values& dst, int d,
                        const std::string& w, const char* routine, const char* lib,
                        const std::string& entry) {
  switch (k) {
    case evk_int:
      dst.ival[d] = chr_to_int(w.c_str());
      break;
    case evk_string:
      element_check_sprm_value(routine, w, lib, entry);
      strcpy_chk(dst.sval[d], w.c_str(), LIBRARY_SPRM_SLOT);
      break;
    default:
      dst.dval[d] = chr_to_double(w.c_str());
      break;
  }
}
