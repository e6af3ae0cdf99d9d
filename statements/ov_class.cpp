// Output variables: reading the outvar: statements.
#include "ov_class.h"

#include <iostream>

#include "halt.h"
#include "words.h"

namespace {

// Word j of line i, whole. A word past the end of the line halts with the
// word-position report of file_get_word.
std::string line_word(const circuit_file& cf, int i, int j) {
  if (j >= cf.n_words_line[i]) {
    char none[1];
    cf.file_get_word(i, j, none);  // halts
  }
  int w = cf.i_word_line[i] + j;
  return std::string(&cf.chr[cf.offs[w]], cf.offs[w + 1] - cf.offs[w]);
}

bool is_outvar_line(const circuit_file& cf, int i) {
  return cf.n_words_line[i] > 0 && line_word(cf, i, 0) == "outvar:";
}

}  // namespace

ov_class::ov_class(circuit_file& cf, const gprm_class& gprm)
    : n(0), n_ov_prm_ebeu(0), n_ov_prm_gbeu(0), n_ov_prm_xbeu(0) {
  for (int i = cf.n_begin_cct + 1; i < cf.n_end_cct; ++i) {
    if (!is_outvar_line(cf, i)) continue;
    cf.line_used[i] = 1;
    n += (cf.n_words_line[i] - 1) / 2;
  }

  name.assign(n, std::string());
  ovl.assign(n, std::string());
  ovr.assign(n, std::string());
  place.assign(n, std::string());
  for (std::vector<int>* field :
       {&ov, &flag, &ov_ac, &flag_ac, &i_elu, &i_beu, &gme_flag, &i_gme_mem, &gme_mem_kind,
        &i_gme_ov, &gme_mem_kind_ac, &i_gme_mem_ac, &i_gme_ov_ac, &ov_prm_ebeu, &ov_prm_gbeu,
        &ov_prm_xbeu})
    field->assign(n, 0);
  i_gelu_pstprc.assign(n, -1);
  i_gelu_pstprc_ac.assign(n, -1);
  int n_pairs = n;
  n = 0;

  for (int i = cf.n_begin_cct + 1; i < cf.n_end_cct; ++i) {
    if (!is_outvar_line(cf, i)) continue;
    int w = cf.n_words_line[i];
    for (int j = 1; j < w; j += 2) {
      // A name without its reference halts before the pair is stored, so n
      // never passes the count above.
      std::string reference = line_word(cf, i, j + 1);
      if (n >= n_pairs) break;
      name[n] = line_word(cf, i, j);
      place[n] = cf.where_word(i, j);
      const halt_note_scope note(place_note(n));
      // A second output variable of the same name would never be written:
      // the output blocks find the first.
      for (int k = 0; k < n; ++k) {
        if (name[static_cast<size_t>(k)] != name[static_cast<size_t>(n)]) continue;
        std::cout << "ov_class: outvar " << name[static_cast<size_t>(n)] << " is given twice."
                  << '\n';
        std::cout << "   Halting..." << '\n';
        halt_run();
      }

      truefalse clash = F;
      int index = 0;
      find_word_1(gprm.r_name.data(), gprm.r_name_ofs.data(), gprm.r_name_n, name[n].c_str(), clash,
                  index);
      if (clash == T) {
        std::cout << "ov_class: an outvar name is clashing" << '\n';
        std::cout << "   with a global (real) parameter name." << '\n';
        std::cout << "   outvar name is " << name[n] << '\n';
      }

      std::vector<char> left(reference.size() + 1, '\0');
      std::vector<char> right(reference.size() + 1, '\0');
      extract_l_r_1(reference.c_str(), "_of_", left.data(), right.data(),
                    "ov_class: _of_ not found, check circuit file");
      ovl[n] = left.data();
      ovr[n] = right.data();
      ++n;
    }
  }
}

std::string ov_class::place_note(int v) const {
  const size_t k = static_cast<size_t>(v);
  return "   at " + place[k] + ": outvar: " + name[k];
}
