#include "tmpdim_class.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "halt.h"
#include "line_readers.h"
#include "memory_file.h"
#include "numbers.h"

namespace {

struct keyword_field {
  const char* keyword;
  int tmpdim_class::*field;
};

// Keyword order is the order of the match and of the "not assigned" check.
const keyword_field keywords[] = {
    {"M_ECT_ND_TMP", &tmpdim_class::m_ect_nd_tmp},
    {"M_GCT_VR_TMP", &tmpdim_class::m_gct_vr_tmp},
    {"M_DCT_ND_TMP", &tmpdim_class::m_dct_nd_tmp},
    {"M_XCT_VR_TMP", &tmpdim_class::m_xct_vr_tmp},
    {"MNZ_EBCE", &tmpdim_class::mnz_ebce},
    {"MNZ_GBCE", &tmpdim_class::mnz_gbce},
    {"MNZ_XBCE", &tmpdim_class::mnz_xbce},
    {"MNZ_EBCE_AC", &tmpdim_class::mnz_ebce_ac},
    {"MNZ_GBCE_AC", &tmpdim_class::mnz_gbce_ac},
    {"MNZ_XBCE_AC", &tmpdim_class::mnz_xbce_ac},
    {"F_MNZ_W", &tmpdim_class::f_mnz_w},
    {"M_MATTTLOP2", &tmpdim_class::m_matttlop2},
    {"M_MATTTLOP3", &tmpdim_class::m_matttlop3},
    {"M_AVERAGE_MV_GBE", &tmpdim_class::m_average_mv_gbe},
    {"M_RMS_MV_GBE", &tmpdim_class::m_rms_mv_gbe},
    {"M_AVERAGE_MV_XBE", &tmpdim_class::m_average_mv_xbe},
    {"M_RMS_MV_XBE", &tmpdim_class::m_rms_mv_xbe},
};
const int n_keywords = sizeof(keywords) / sizeof(keywords[0]);

// A file saved with CRLF line ends leaves the CR on a line's last word.
std::string word_at(const std::vector<char>& chr, const std::vector<int>& offs, int i) {
  std::string w(chr.data() + offs[i], static_cast<size_t>(offs[i + 1] - offs[i]));
  if (!w.empty() && w.back() == '\r') w.pop_back();
  return w;
}

// "line <n> of <file>" for the statement that ends at position at of text
// (a statement here is one line; -1: at the end), counted as an editor
// counts, from 1.
std::string statement_place(const char* file_name, const std::string& text, std::streamoff at) {
  const size_t end = at < 0 ? text.size() : std::min(static_cast<size_t>(at), text.size());
  size_t line =
      static_cast<size_t>(std::count(text.begin(), text.begin() + static_cast<long>(end), '\n'));
  if (end == 0 || text[end - 1] != '\n') ++line;
  return "line " + std::to_string(line) + " of " + file_name;
}

// Ends a report on the statement of the file that ends at position at of
// text with where it stands and what the file must hold.
[[noreturn]] void halt_tmpdim(const char* file_name, const std::string& text, std::streamoff at) {
  std::cout << "   " << statement_place(file_name, text, at)
            << ": tmpdim.in holds the run's array sizes, one per line:" << '\n'
            << "   a keyword and a whole number above 0, as \"M_ECT_ND_TMP 1030\" (torvel-prepare"
            << '\n'
            << "   writes one where the run folder has none)." << '\n';
  halt_run();
}

}  // namespace

tmpdim_class::tmpdim_class(const char* file_name, input_registry* inputs) {
  memory_file in(file_name, file_need::regular, inputs);
  if (!in) {
    std::cout << "tmpdim_class: " << '\n';
    std::cout << "file " << file_name << " does not exist. Halting..." << '\n';
    const std::string kind = not_regular_kind(file_name);
    if (!kind.empty())
      std::cout << "   " << file_name << " is " << kind << ", not a regular file" << '\n';
    halt_run();
  }

  // A statement can hold no more characters or words than the file.
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  const size_t n_buf = static_cast<size_t>(size > 0 ? size : 0);
  std::vector<char> chr(n_buf + 1, '\0');
  std::vector<int> offs(n_buf + 2, 0);

  // The text once more, to name the line of a statement that is wrong.
  std::string text(n_buf, '\0');
  in.read(&text[0], static_cast<std::streamsize>(n_buf));
  in.clear();
  in.seekg(0, std::ios::beg);

  bool seen[n_keywords] = {};
  for (int i_stmt = 0; i_stmt < max_statements; ++i_stmt) {
    truefalse eof = F;
    int n_words = 0;
    int n_chr = 0;
    next_line(in, eof, chr.data(), offs.data(), n_words, n_chr);
    if (eof == T) break;
    // A CR standing alone after the last word (CRLF line ends) is no word.
    if (n_words > 0 && word_at(chr, offs, n_words - 1).empty()) --n_words;
    if (n_words == 0) continue;
    const std::streamoff at = in.tellg();
    if (n_words != 2) {
      std::cout << "tmpdim_class: number of words must be 2." << '\n' << "   Halting..." << '\n';
      halt_tmpdim(file_name, text, at);
    }
    const std::string key = word_at(chr, offs, 0);
    const std::string number = word_at(chr, offs, 1);
    int value = 0;
    if (!int_word(number.c_str(), value)) {
      report_integer_string(number.c_str());
      halt_tmpdim(file_name, text, at);
    }

    int k = 0;
    while (k < n_keywords && key != keywords[k].keyword) ++k;
    if (k == n_keywords) {
      std::cout << "tmpdim_class: wrong keyword." << '\n';
      std::cout << "   string is: " << key << '\n';
      std::cout << "   Halting..." << '\n';
      halt_tmpdim(file_name, text, at);
    }
    // Every reader sizes an allocation or a bound with the value.
    if (value <= 0) {
      std::cout << "tmpdim_class: value of " << key << " must be > 0." << '\n';
      std::cout << "   Halting..." << '\n';
      halt_tmpdim(file_name, text, at);
    }
    this->*keywords[k].field = value;
    seen[k] = true;
  }

  for (int k = 0; k < n_keywords; ++k) {
    if (!seen[k]) {
      std::cout << keywords[k].keyword << " not assigned? Halting..." << '\n';
      halt_run();
    }
  }
}
