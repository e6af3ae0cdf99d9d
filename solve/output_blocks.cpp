// Output blocks of a solve section: "begin_output" ... "end_output" with a
// filename line (name and options at even positions), one variables: line
// and control: lines (keyword/value pairs at odd positions). The counting
// pass sizes every list before the statements are read; the checks run with
// the section rules; open_out_files opens the result files before the
// analysis.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <iostream>
#include <limits>

#include "enum1.h"
#include "halt.h"
#include "section_messages.h"
#include "numbers.h"
#include "postproc.h"
#include "solve_class.h"
#include "words.h"
#include "written_files.h"

namespace {

// Most harmonics (n_fourier) of one Fourier block: all are held in memory
// before the first one is computed.
const int m_fourier_harmonics = 100000;

const double not_given = -1000.0;  // window bound that the block does not give

// The five special outputs: the word, its block flag, section flag and index,
// and the word used in its messages.
struct special_output {
  const char* word;
  std::vector<int> solve_class::*block;
  int solve_class::*flag;
  int solve_class::*index;
};

const special_output specials[] = {
    {"solution", &solve_class::out_solution, &solve_class::flag_solution,
     &solve_class::i_out_solution},
    {"solution_ac", &solve_class::out_solution_ac, &solve_class::flag_solution_ac,
     &solve_class::i_out_solution_ac},
    {"parms", &solve_class::out_parms, &solve_class::flag_parms, &solve_class::i_out_parms},
    {"all_nodes", &solve_class::out_all_nodes, &solve_class::flag_all_nodes,
     &solve_class::i_out_all_nodes},
    {"all_outvars", &solve_class::out_all_outvars, &solve_class::flag_all_outvars,
     &solve_class::i_out_all_outvars},
};

const special_output* find_special(const char* word) {
  for (const special_output& sp : specials)
    if (std::strcmp(sp.word, word) == 0) return &sp;
  return nullptr;
}

bool is_special_block(const solve_class& s, int b) {
  for (const special_output& sp : specials)
    if ((s.*sp.block)[b] == 1) return true;
  return false;
}

void halt_lines(const char* a, const char* b) {
  std::cout << a << '\n' << b << '\n';
  halt_run();
}

void halt_lines(const char* a, const char* b, const char* c) {
  std::cout << a << '\n' << b << '\n' << c << '\n';
  halt_run();
}

// Line of the block's end_output: the first at or after begin (within the
// section); none halts.
int block_end(const circuit_file* cf, int begin, int last) {
  for (int i = begin; i <= last; ++i)
    if (cf->file_find_string_2a(i, "end_output") == 1) return i;
  std::cout << "solve_class: end_output not found. Halting..." << '\n';
  halt_run();
}

// Index of word among the output variables, -1 when none.
int find_outvar(const ov_class* ov, const char* word) {
  for (int k = 0; k < ov->n; ++k)
    if (ov->name[k] == word) return k;
  return -1;
}

int find_global_real(const gprm_class* gprm, const char* word) {
  truefalse found = F;
  int k = 0;
  find_word_1(gprm->r_name.data(), gprm->r_name_ofs.data(), gprm->r_name_n, word, found, k);
  return found == T ? k : -1;
}

// A word phase_of_OV or mag_of_OV: the output variable and its prefix (1
// phase, 2 magnitude); any other form halts.
void resolve_of_word(const char* word, const ov_class* ov, int& ref, int& prefix) {
  const size_t n = std::strlen(word) + 1;
  std::vector<char> left(n), right(n);
  truefalse found = F;
  extract_l_r_2(word, "_of_", left.data(), right.data(), found);
  if (found == F) {
    std::cout << "solve_class: _of_ not found." << '\n';
    std::cout << "   Check this outvar: " << word << '\n';
    std::cout << "   Halting..." << '\n';
    halt_run();
  }
  const bool phase = std::strcmp(left.data(), "phase") == 0;
  const bool mag = std::strcmp(left.data(), "mag") == 0;
  ref = phase || mag ? find_outvar(ov, right.data()) : -1;
  if (ref < 0) {
    std::cout << "solve_class: syntax problem in output variables?" << '\n';
    std::cout << "   Check this outvar: " << word << '\n';
    if (std::strcmp(left.data(), "glbl") == 0)
      std::cout << "   glbl_of_xxx is not allowed." << '\n';
    std::cout << "   Halting..." << '\n';
    halt_run();
  }
  prefix = phase ? 1 : 2;
}

// The note a block value's report ends with, for the converter, which
// knows neither the line nor the keyword: "   at line N of FILE: control:
// line of output block 0 of solve section 1, keyword out_tstart".
std::string block_value_note(const circuit_file* cf, int line, const char* statement,
                             const std::string& block, const char* key) {
  return "   at " + cf->where(line) + ": " + statement + " line of " + block + ", keyword " + key;
}

// A second variables: line would write past the lists that the first one
// sized.
[[noreturn]] void halt_second_variables(const circuit_file* cf, int line, int end) {
  std::vector<char> name = word_buffer(cf);
  for (int j = line + 1; j < end; ++j) {
    if (cf->file_find_string_2a(j, "filename") == 0) continue;
    if (cf->n_words_line[j] > 1) cf->file_get_word(j, 1, name.data());
    break;
  }
  std::cout << "solve_class: only one variables: line is allowed" << '\n';
  std::cout << "   in an output block. Check the block of file " << name.data() << '\n';
  std::cout << "   Halting..." << '\n';
  halt_run();
}

}  // namespace

void solve_class::size_out_blocks(int nb_in) {
  const size_t nb = static_cast<size_t>(nb_in);
  out_stream = std::vector<std::ofstream>(nb);  // destroying old streams closes their files
  out_file.assign(nb, std::vector<char>(1, '\0'));
  out_var_place.assign(nb, std::string());
  for (std::vector<int>* v :
       {&out_limit_lines,  &out_n_lines,  &out_kept_lines,  &out_append,  &out_hz,
        &out_freq_unit,    &out_fourier,  &out_n_harm,      &out_nyquist, &out_sweep_format,
        &out_kind,         &out_n_var,    &out_var_start,   &out_fixed,   &out_min_phase_on,
        &out_max_phase_on, &out_solution, &out_solution_ac, &out_parms,   &out_all_nodes,
        &out_all_outvars,  &out_postproc, &out_postproc_ac, &four_first,  &out_tend_section})
    v->assign(nb, 0);
  for (std::vector<double>* v : {&out_interval, &out_t_next, &out_tstart, &out_tend, &out_min_phase,
                                 &out_max_phase, &out_delta_phase, &four_t_prev, &four_t_start})
    v->assign(nb, 0.0);
  out_kept_bytes.assign(nb, 0);
  for (auto* v : {&out_val, &out_phase_prev, &out_digits_said, &four_x_prev, &four_x_1, &four_x_2,
                  &four_int_x, &four_int_x2, &out_omega_harm})
    v->assign(nb, {});
  out_val_dgtl.assign(nb, {});
  four_cos.assign(nb, {});
  four_sin.assign(nb, {});
}

void solve_class::count_output_blocks(circuit_file* cf, int first, int last) {
  n_out = 0;
  n_out_var = 0;
  for (int i = first; i <= last; ++i)
    if (cf->file_find_string_2a(i, "begin_output") == 1) ++n_out;
  size_out_blocks(n_out);
  const size_t nb = static_cast<size_t>(n_out);

  // Blocks in file order: their ends and the size of their first variables: line.
  std::vector<int> begin(nb), end(nb);
  int b = 0;
  for (int i = first; i <= last; ++i) {
    if (cf->file_find_string_2a(i, "begin_output") == 0) continue;
    begin[b] = i;
    end[b] = block_end(cf, i, last);
    ++b;
  }
  for (b = 0; b < n_out; ++b) {
    int line = -1;
    for (int i = begin[b] + 1; i < end[b] && line < 0; ++i)
      if (cf->file_find_string_2a(i, "variables:") == 1) line = i;
    if (line < 0) continue;
    read_statement(cf, line);
    if (stmt_n < 2) halt_lines("Output block does not have any variables?", "   Halting..");
    std::vector<char> word_buf = word_buffer(cf);
    char* word = word_buf.data();
    int len = 0;
    pick_word_1(stmt_chr.data(), stmt_offs.data(), stmt_n, 1, word, len);
    const special_output* sp = find_special(word);
    if (sp != nullptr) {
      (this->*sp->block)[b] = 1;
      continue;
    }
    out_n_var[b] = stmt_n - 1;
    n_out_var += out_n_var[b];
  }
  out_var_ref.assign(static_cast<size_t>(n_out_var), 0);
  out_var_prefix.assign(static_cast<size_t>(n_out_var), 0);
  for (b = 0; b < n_out; ++b) {
    const size_t nv = static_cast<size_t>(out_n_var[b]);
    out_val[b].assign(nv, 0.0);
    out_val_dgtl[b].assign(nv, 0);
    out_phase_prev[b].assign(nv, 0.0);
    out_digits_said[b].assign(nv, std::numeric_limits<double>::infinity());
    if (b > 0) out_var_start[b] = out_var_start[b - 1] + out_n_var[b - 1];
  }

  // Fourier and Nyquist blocks, known before their variables are read.
  for (b = 0; b < n_out; ++b)
    if (!is_special_block(*this, b)) count_fourier_block(cf, b, begin[b], end[b]);

  // Fourier work storage.
  for (auto* v : {&four_x_prev, &four_x_1, &four_x_2, &four_int_x, &four_int_x2}) {
    for (b = 0; b < n_out; ++b)
      (*v)[b].assign(out_fourier[b] == 1 ? static_cast<size_t>(out_n_var[b]) : 1, 0.0);
  }
  for (b = 0; b < n_out; ++b) {
    const size_t nh = static_cast<size_t>(out_n_harm[b] > 0 ? out_n_harm[b] : 1);
    const size_t nv = out_fourier[b] == 1 ? static_cast<size_t>(out_n_var[b]) : 1;
    out_omega_harm[b].assign(nh, 0.0);
    four_cos[b].assign(nh, std::vector<double>(nv, 0.0));
    four_sin[b].assign(nh, std::vector<double>(nv, 0.0));
  }
}

void solve_class::count_fourier_block(circuit_file* cf, int b, int begin, int end) {
  std::vector<char> word_buf = word_buffer(cf);
  char* word = word_buf.data();
  int len = 0;
  out_n_harm[b] = 1;
  out_fourier[b] = 0;
  out_nyquist[b] = 0;
  for (int i = begin + 1; i < end; ++i) {
    if (cf->file_find_string_2a(i, "filename") == 0) continue;
    read_statement(cf, i);
    int k = 0;
    truefalse found = F;
    find_word_EO_1(stmt_chr.data(), stmt_offs.data(), stmt_n, "fourier", eo_even, k, found);
    if (found == T && k + 1 < stmt_n &&
        check_word_1a(stmt_chr.data(), stmt_offs.data(), stmt_n, k + 1, "yes") == 1) {
      out_fourier[b] = 1;
      out_n_harm[b] = 11;
      for (int j = begin + 1; j < end; ++j) {
        if (cf->file_find_string_2a(j, "control:") == 0) continue;
        read_statement(cf, j);
        find_word_EO_1(stmt_chr.data(), stmt_offs.data(), stmt_n, "n_fourier", eo_odd, k, found);
        if (found == F) continue;
        pick_word_1(stmt_chr.data(), stmt_offs.data(), stmt_n, k + 1, word, len);
        const halt_note_scope note(
            block_value_note(cf, j, "control:", block_words(b), "n_fourier"));
        const int n_fourier = chr_to_int(word);
        if (n_fourier < 0) {
          // A negative count would size the harmonic storage below zero.
          std::cout << "solve_class: n_fourier = " << n_fourier << " is not allowed." << '\n';
          std::cout << "   Halting..." << '\n';
          halt_run();
        }
        // The harmonics are held before the first one is computed.
        if (n_fourier > m_fourier_harmonics) {
          std::cout << "solve_class: n_fourier = " << n_fourier << " is more than the "
                    << m_fourier_harmonics << " harmonics a Fourier block may have." << '\n';
          std::cout << "   Halting..." << '\n';
          halt_run();
        }
        out_n_harm[b] = n_fourier + 1;
      }
      read_statement(cf, i);
    }
    find_word_EO_1(stmt_chr.data(), stmt_offs.data(), stmt_n, "nyquist", eo_even, k, found);
    if (found == T && k + 1 < stmt_n &&
        check_word_1a(stmt_chr.data(), stmt_offs.data(), stmt_n, k + 1, "yes") == 1)
      out_nyquist[b] = 1;
  }
}

void solve_class::read_output_block(circuit_file* cf, int line, int last, int b,
                                    const gprm_class* gprm, const ov_class* ov) {
  cf->line_used[line] = 1;
  for (const special_output& sp : specials) (this->*sp.block)[b] = 0;
  out_postproc[b] = out_postproc_ac[b] = 0;
  if (trns == 1 || ssw == 1) {
    out_fixed[b] = 0;
    out_tstart[b] = out_tend[b] = not_given;
  }
  if (ac == 1) {
    out_min_phase_on[b] = out_max_phase_on[b] = 0;
    out_delta_phase[b] = 200.0;
  }
  out_limit_lines[b] = 100000;
  out_append[b] = 0;
  out_sweep_format[b] = 0;
  out_hz[b] = 1;
  out_freq_unit[b] = 1;
  if (b > 0) out_var_start[b] = out_var_start[b - 1] + out_n_var[b - 1];

  const int end = block_end(cf, line, last);
  int n_var_lines = 0;  // variables: lines read
  for (int i = line + 1; i <= end; ++i) {
    if (cf->file_find_string_2a(i, "end_output") == 1) {
      cf->line_used[i] = 1;
      break;
    }
    if (cf->file_find_string_2a(i, "filename") == 1) {
      read_out_filename(cf, i, b, gprm);
    } else if (cf->file_find_string_2a(i, "variables:") == 1) {
      // The block's lists are sized by its first variables: line.
      if (++n_var_lines > 1) halt_second_variables(cf, line, end);
      read_out_variables(cf, i, b, gprm, ov);
    } else if (cf->file_find_string_2a(i, "control:") == 1) {
      read_out_control(cf, i, b, gprm);
    } else {
      continue;  // not a block statement: left for the driver's check
    }
    if (out_append[b] == 1 && (out_solution[b] == 1 || out_solution_ac[b] == 1 ||
                               out_all_nodes[b] == 1 || out_all_outvars[b] == 1)) {
      std::cout << "append is not allowed with" << '\n';
      std::cout << "  solution/solution_ac/allnodes/alloutvars." << '\n';
      std::cout << "  Check output blocks." << '\n';
      std::cout << "  Halting.." << '\n';
      halt_run();
    }
  }
}

namespace {

// A block's file name for a message; a control: line may precede it.
std::string block_file(const std::vector<char>& name) {
  return name.empty() || name[0] == '\0' ? std::string("(not named yet)")
                                         : std::string(name.data());
}

// An option of a filename line that is misspelt (apend yes) or has no value
// would be passed over, and the file written anew where the user meant to
// append to it.
void check_filename_option(const char* file, const char* option, bool has_value) {
  static const char* const options[] = {"limit_lines", "append",  "output_hz",
                                        "fourier",     "nyquist", "sweep_format"};
  bool known = false;
  for (const char* o : options)
    if (std::strcmp(o, option) == 0) known = true;
  if (known && has_value) return;
  std::cout << "solve_class: filename " << file << ": "
            << (known ? "the option has no value." : "unknown option.") << '\n';
  std::cout << "   The word is: " << option << '\n';
  std::cout << "   Halting..." << '\n';
  halt_run();
}

}  // namespace

void solve_class::read_out_filename(circuit_file* cf, int i, int b, const gprm_class* gprm) {
  cf->line_used[i] = 1;
  std::vector<char> word_buf = word_buffer(cf);
  char* word = word_buf.data();
  std::vector<char> value_buf = word_buffer(cf);
  char* value = value_buf.data();
  int len = 0;
  read_statement(cf, i);
  pick_word_1(stmt_chr.data(), stmt_offs.data(), stmt_n, 1, word, len);
  out_file[b].assign(word, word + len + 1);
  for (int k = 2; k < stmt_n; k += 2) {
    pick_word_1(stmt_chr.data(), stmt_offs.data(), stmt_n, k, word, len);
    check_filename_option(out_file[b].data(), word, k + 1 < stmt_n);
    pick_word_1(stmt_chr.data(), stmt_offs.data(), stmt_n, k + 1, value, len);
    const int yes = std::strcmp(value, "yes") == 0 ? 1 : 0;
    if (std::strcmp(word, "limit_lines") == 0) {
      const halt_note_scope note(
          block_value_note(cf, i, "filename", block_words(b), "limit_lines"));
      gprm->gprm_int_1(value, out_limit_lines[b]);
    } else if (std::strcmp(word, "append") == 0) {
      out_append[b] = yes;
    } else if (std::strcmp(word, "output_hz") == 0) {
      out_hz[b] = yes;
      out_freq_unit[b] = yes == 1 ? 1 : 2;
    } else if (std::strcmp(word, "fourier") == 0) {
      out_fourier[b] = yes;
      if (yes == 1) out_fixed[b] = 0;
    } else if (std::strcmp(word, "sweep_format") == 0) {
      if (std::strcmp(value, "reverse") == 0) {
        out_sweep_format[b] = 0;
      } else if (std::strcmp(value, "normal") == 0) {
        out_sweep_format[b] = 1;
      } else {
        halt_lines("solve_class: something wrong with", "   sweep_format option.", "   Halting...");
      }
    }
  }
}

namespace {

// The place of word k of a variables: line, put together only for the halt
// that prints it: a section's lines are read word by word.
struct variable_place {
  const circuit_file* cf;
  const solve_class* solve;
  int i, k, b;
  const char* word;

  static std::string note(const void* context) {
    const variable_place& p = *static_cast<const variable_place*>(context);
    return "   at " + p.cf->where_word(p.i, p.k) + ": variables: line of " +
           p.solve->block_words(p.b) + ", variable " + p.word;
  }
};

}  // namespace

void solve_class::read_out_variables(circuit_file* cf, int i, int b, const gprm_class* gprm,
                                     const ov_class* ov) {
  cf->line_used[i] = 1;
  out_var_place[static_cast<size_t>(b)] = cf->where(i);
  std::vector<char> word_buf = word_buffer(cf);
  char* word = word_buf.data();
  int len = 0;
  int n_read = 0;  // variables stored so far
  read_statement(cf, i);
  if (stmt_n < 2) halt_lines("Output block does not have any variables?.", "   Halting..");
  for (int k = 1; k < stmt_n; ++k) {
    pick_word_1(stmt_chr.data(), stmt_offs.data(), stmt_n, k, word, len);
    const variable_place at{cf, this, i, k, b, word};
    const halt_note_later note(variable_place::note, &at);
    const special_output* sp = find_special(word);
    if (sp != nullptr) {
      const std::string w(word);
      if (stmt_n > 2) {
        std::cout << "Check syntax of " << w << " output block." << '\n';
        std::cout << "   Halting.." << '\n';
        halt_run();
      }
      if (this->*sp->flag == 1) {
        std::cout << "Only one " << w << " file is allowed as output." << '\n';
        std::cout << "   Halting.." << '\n';
        halt_run();
      }
      (this->*sp->block)[b] = 1;
      this->*sp->flag = 1;
      this->*sp->index = b;
      break;
    }
    int ref = find_outvar(ov, word);
    int prefix = 0;
    int kind = 0;
    if (ref >= 0) {
      kind = ov->flag[ref];
      const bool pp = kind == IGL_POSTPROC;
      const bool pp_ac = kind == IGL_POSTPROC_AC;
      if (pp || pp_ac) {
        if (pp) out_postproc[b] = 1;
        if (pp_ac) out_postproc_ac[b] = 1;
        for (int j = 0; j < n_read; ++j) {
          const int r = out_var_ref[out_var_start[b] + j];
          const int p = out_var_prefix[out_var_start[b] + j];
          if (p != 0 || ov->flag[r] != kind)
            halt_lines(pp ? "solve_class: cannot mix postproc and other variables."
                          : "solve_class: cannot mix postproc_ac and other variables.",
                       "   Halting..");
        }
        if (pp && trns == 0 && ssw == 0)
          halt_lines("solve_class: postproc variables are allowed only for trns/ssw.",
                     "   Halting..");
        if (pp_ac && ac == 0)
          halt_lines("solve_class: postproc_ac variables are allowed only for AC.", "   Halting..");
        if (out_append[b] == 1)
          halt_lines(pp ? "solve_class: cannot use append mode for postproc variables."
                        : "solve_class: cannot use append mode for postproc_ac variables.",
                     "   Halting..");
      }
    } else if ((ref = find_global_real(gprm, word)) >= 0) {
      prefix = 3;
      kind = IGL_GLBLRPARM;
    } else {
      resolve_of_word(word, ov, ref, prefix);
      kind = ov->flag[ref];
    }
    if (out_postproc[b] + out_postproc_ac[b] > 0 && kind != IGL_POSTPROC && kind != IGL_POSTPROC_AC)
      halt_lines(out_postproc[b] == 1 ? "solve_class: cannot mix postproc and other variables."
                                      : "solve_class: cannot mix postproc_ac and other variables.",
                 "   Halting..");
    out_var_ref[out_var_start[b] + n_read] = ref;
    out_var_prefix[out_var_start[b] + n_read] = prefix;
    ++n_read;
    if (prefix != 0 && out_fourier[b] == 1)
      halt_lines("solve_class: cannot have a prefix", "   for an outvar in fourier analysis.",
                 "   Halting...");
    if (n_read == 1) {
      out_kind[b] = kind == IGL_DVAR || kind == IGL_DSTATE ? 4 : 5;
      if (out_kind[b] == 4 && ac == 1)
        halt_lines("solve_class: cannot have digital outvars", "   in AC analysis.",
                   "   Halting...");
    }
  }
}

void solve_class::read_out_control(circuit_file* cf, int i, int b, const gprm_class* gprm) {
  cf->line_used[i] = 1;
  std::vector<char> word_buf = word_buffer(cf);
  char* word = word_buf.data();
  std::vector<char> value_buf = word_buffer(cf);
  char* value = value_buf.data();
  int len = 0;
  read_statement(cf, i);
  for (int k = 1; k + 1 < stmt_n; k += 2) {
    pick_word_1(stmt_chr.data(), stmt_offs.data(), stmt_n, k, word, len);
    pick_word_1(stmt_chr.data(), stmt_offs.data(), stmt_n, k + 1, value, len);
    // A value that is no number is reported by its converter.
    const halt_note_scope note(block_value_note(cf, i, "control:", block_words(b), word));
    if (trns == 1 || ssw == 1) {
      if (std::strcmp(word, "fixed_interval") == 0) {
        if (out_fourier[b] == 1) {
          out_fixed[b] = 0;
        } else {
          out_fixed[b] = 1;
          gprm->gprm_double_1(value, out_interval[b]);
          if (out_interval[b] < 0) {
            std::cout << "solve_class: fixed_interval = " << out_interval[b] << " in file "
                      << block_file(out_file[b]) << " is negative." << '\n';
            std::cout << "   Halting..." << '\n';
            halt_run();
          }
        }
      } else if (std::strcmp(word, "out_tstart") == 0) {
        gprm->gprm_double_1(value, out_tstart[b]);
      } else if (std::strcmp(word, "out_tend") == 0) {
        gprm->gprm_double_1(value, out_tend[b]);
      }
    } else if (ac == 1) {
      if (std::strcmp(word, "min_phase") == 0) {
        out_min_phase_on[b] = 1;
        gprm->gprm_double_1(value, out_min_phase[b]);
      } else if (std::strcmp(word, "max_phase") == 0) {
        out_max_phase_on[b] = 1;
        gprm->gprm_double_1(value, out_max_phase[b]);
      } else if (std::strcmp(word, "delta_phase") == 0) {
        gprm->gprm_double_1(value, out_delta_phase[b]);
      }
    }
  }
}

void solve_class::check_output_blocks(flags_class* flags, const circuit_facts& facts) {
  for (int b = 0; b < n_out; ++b) {
    // An inverted window writes nothing and says nothing.
    if ((trns == 1 || ssw == 1) && out_tstart[b] != not_given && out_tend[b] != not_given &&
        out_tend[b] < out_tstart[b]) {
      std::cout << "solve_class: out_tend = " << out_tend[b]
                << " is less than out_tstart = " << out_tstart[b] << '\n';
      std::cout << "   in the control line of file " << block_file(out_file[b]) << ". Halting..."
                << '\n';
      halt_run();
    }
    if (out_tstart[b] == not_given) out_tstart[b] = flags->t_start;
    out_tend_section[b] = out_tend[b] == not_given ? 1 : 0;
    if (out_tend_section[b] == 1) out_tend[b] = flags->t_end + time_epsilon;
  }
  if (ac == 1)
    for (int b = 0; b < n_out; ++b)
      if (out_min_phase_on[b] == 1 && out_max_phase_on[b] == 1)
        halt_lines("solve_class: cannot specify both min-phase",
                   "   and max-phase in output blocks. Halting...");
  for (int b = 0; b < n_out; ++b) {
    if (out_fourier[b] == 0) continue;
    if (trns == 0 && ssw == 0)
      halt_lines("solve_class: Fourier is allowed only", "   for trns and SSW. Halting...");
    if (out_kind[b] != 5)
      halt_lines("solve_class: wrong data type for Fourier",
                 "   variable. Check output blocks. Halting...");
    const double period = out_tend[b] - out_tstart[b];
    if (period == 0.0)
      halt_lines("solve_class: period_fourier = 0?", "   Check Fourier variables. Halting...");
    const double two_pi = 2.0 * std::acos(-1.0);
    for (int k = 0; k < out_n_harm[b]; ++k) out_omega_harm[b][k] = two_pi * k / period;
  }
  if (flag_parms == 1 && facts.x_only == 1)
    halt_lines("solve_class: write_parameters is not allowed", "   with xelements. Halting...");

  // Nyquist blocks: a phase_of_ and a mag_of_ of one output variable.
  for (int b = 0; b < n_out; ++b) {
    if (out_nyquist[b] == 0) continue;
    if (ac == 0) halt_lines("solve_class: Nyquist is allowed only", "   for AC. Halting...");
    const char* const head = "solve_class (Nyquist):";
    if (out_n_var[b] != 2)
      halt_lines(head, "  more than two variables in the output file?", "  Halting...");
    if (out_kind[b] != 5)
      halt_lines("solve_class: Nyquist is allowed only", "  when data type is ANLG. Halting...");
    const int v = out_var_start[b];
    if (out_var_ref[v] != out_var_ref[v + 1])
      halt_lines(head, "  i_ov1 is not equal to i_ov2 in the output file.", "  Halting...");
    if (out_var_prefix[v] != 1)
      halt_lines(head, "  first outvar is not of type phase in the output file.", "  Halting...");
    if (out_var_prefix[v + 1] != 2)
      halt_lines(head, "  second outvar is not of type mag in the output file.", "  Halting...");
  }
}

namespace {

typedef std::pair<unsigned long long, unsigned long long> file_id;

// The device and inode of an existing regular file; false for anything else
// (a file not there yet, /dev/null, which any number of blocks may share).
bool regular_file_id(const char* name, file_id& id) {
  struct stat st;
  if (::stat(name, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  id = {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)};
  return true;
}

[[noreturn]] void result_name_halt(const char* name, const std::string& why) {
  written_file_halt("result file", name, why);
}

}  // namespace

void solve_class::append_limit_halt(int b, long long lines) const {
  std::cout << "main: cannot append to result file " << out_file[static_cast<size_t>(b)].data()
            << " (append=yes)." << '\n'
            << "  It holds " << lines << " lines, more than limit_lines can allow." << '\n'
            << "  Halting..." << '\n';
  halt_run();
}

void solve_class::open_out_files(const input_registry* inputs) {
  std::vector<file_id> section_files;
  for (int b = 0; b < n_out; ++b) {
    const char* name = out_file[b].data();
    // Writing over an input would destroy the run folder for the next run;
    // two blocks in one file interleave their lines.
    check_written_file(inputs, "result file", name, block_words(b).c_str());
    file_id id;
    if (regular_file_id(name, id) &&
        std::find(section_files.begin(), section_files.end(), id) != section_files.end())
      result_name_halt(name, "Another output block of this section writes it.");
    std::ofstream& os = out_stream[b];
    struct stat st;
    const bool exists = ::stat(name, &st) == 0;
    const bool regular = exists && S_ISREG(st.st_mode);
    out_kept_bytes[b] = 0;
    out_kept_lines[b] = 0;
    bool open_line = false;  // the kept text ends inside a line
    if (out_append[b] == 1) {
      // A device or a pipe holds no lines to count, and reading one for
      // them would never end; a folder holds none either, and its open
      // below halts with the system's reason, as without append. A file not
      // there yet holds no lines: appending to it starts it.
      long long lines = 0;
      if (regular) file_count_lines(name, lines);
      // The block's line count is kept as limit_lines is given: a file
      // beyond that range is beyond every limit.
      if (lines >= std::numeric_limits<int>::max()) append_limit_halt(b, lines);
      out_n_lines[b] = static_cast<int>(lines);
      out_kept_lines[b] = out_n_lines[b];
      if (regular) {
        out_kept_bytes[b] = static_cast<long long>(st.st_size);
        open_line = st.st_size > 0 && !ends_in_newline(name, st.st_size);
      }
      os.open(name, std::ios::out | std::ios::app | std::ios::binary);
    } else {
      os.open(name, std::ios::out | std::ios::trunc | std::ios::binary);
      out_n_lines[b] = 0;
    }
    if (!os.is_open()) {
      // The name alone may not show which block gave it (one cut short by
      // the system's limit, say).
      const int error = errno;
      const halt_note_scope note("  " + block_words(b) + ", keyword filename");
      result_file_halt(name, error);
    }
    // The appended lines start on a line of their own.
    if (open_line) os << '\n';
    if (regular_file_id(name, id)) section_files.push_back(id);
    if (out_kind[b] == 4) {
      os.unsetf(std::ios::floatfield);
    } else {
      os.setf(std::ios::scientific, std::ios::floatfield);
      os.precision(out_prec);
    }
  }
}

std::string solve_class::block_words(int b) const {
  return "output block " + std::to_string(b) + " of solve section " + std::to_string(index_solve);
}

void solve_class::flush_result(int b) {
  std::ofstream& os = out_stream[static_cast<size_t>(b)];
  // A write that failed before this flush (a line longer than the stream's
  // buffer) has left its reason in errno already.
  if (os.good()) errno = 0;
  os.flush();
  if (!os) result_write_failed(b, errno);
}

std::string solve_class::limit_lines_note(int b) const {
  const size_t k = static_cast<size_t>(b);
  const int limit = out_limit_lines[k];
  std::string note = std::string("  the block of file ") + out_file[k].data() + " writes at most " +
                     std::to_string(limit) + (limit == 1 ? " line" : " lines") +
                     " (limit_lines).\n";
  // An appending block counts the lines that were there before it.
  const int kept = out_kept_lines[k];
  if (out_append[k] == 1 && kept > 0)
    note += "  With append=yes the " + std::to_string(kept) + (kept == 1 ? " line" : " lines") +
            " the file held before count too.\n";
  return note;
}

void solve_class::non_finite_column_halt(const char* routine, int b, const std::string& variable,
                                         double value, const std::string& where) const {
  std::cout << routine << ": output variable " << variable << " is not finite ("
            << message_number(value) << "): its line is not written." << '\n';
  std::cout << "  " << block_words(b) << ", file " << out_file[static_cast<size_t>(b)].data()
            << ", " << where << '\n';
  std::cout << "  Halting..." << '\n';
  halt_run();
}

void solve_class::result_write_failed(int b, int error) {
  const size_t k = static_cast<size_t>(b);
  const char* name = out_file[k].data();
  // Closing first: bytes still held by the stream must not land behind the
  // cut.
  out_stream[k].close();
  cut_to_whole_lines(name, out_kept_bytes[k]);
  result_file_halt(name, error);
}
