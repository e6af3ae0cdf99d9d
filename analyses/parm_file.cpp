// Writing the parameter file.
#include "parm_file.h"

#include <iostream>
#include <ostream>
#include <vector>

#include "dels_class.h"
#include "delu_class.h"
#include "eels_class.h"
#include "eelu_class.h"
#include "gels_class.h"
#include "gelu_class.h"
#include "halt.h"
#include "ragged.h"
#include "solve_class.h"
#include "words.h"

namespace {

// One library's entry names and parameter-name tables, and one instance
// kind's parameter values.
struct names_view {
  // Entry e's name runs from entry_offs[e] up to entry_offs[e + 1], so the offsets array holds one
  // value more than there are entries. All members are borrowed pointers, and the library must
  // outlive the view.
  const char* entry_chars;
  const int* entry_offs;
  int n_entries;
  const char *iprm_chars, *sprm_chars, *rprm_chars;
  const int *iprm_start, *sprm_start, *rprm_start;
  int *const *iprm_offs, *const *sprm_offs, *const *rprm_offs;
  const int *n_iprm, *n_sprm, *n_rprm;
};

// The three libraries share the member names read here. Only their entry name tables are named
// differently, so the caller passes those.
template <typename L>
names_view names_of(const L* lib, const char* entry_chars, const int* entry_offs) {
  // The values must follow the declaration order of names_view: neighbouring members have the same
  // type, so a swapped pair would still compile.
  return {entry_chars,          entry_offs,           lib->n,
          lib->iprm_name,       lib->sprm_name,       lib->rprm_name,
          lib->iprm_name_start, lib->sprm_name_start, lib->rprm_name_start,
          lib->iprm_name_offs,  lib->sprm_name_offs,  lib->rprm_name_offs,
          lib->n_iprm,          lib->n_sprm,          lib->n_rprm};
}

// One writer serves all three instance kinds, so n_lines runs on across them and the limit applies
// to the whole block.
struct parms_writer {
  solve_class* solve;
  int b;  // the parms block
  std::ostream& os;
  int limit;
  long long n_lines = 0;
  std::vector<char> word = std::vector<char>(40001);

  // The result points into the shared word buffer and holds only until the next call, so each
  // output statement may use it once.
  const char* table_word(const char* chars, const int* start, int* const* offs, int row, int j) {
    extract_2D_chr_1(chars, start, offs, row, j, word.data());
    return word.data();
  }

  void line_end() {
    os << '\n';
    solve->flush_result(b);
  }

  template <typename U>
  void instances(const char* kind, const char* lib_word, const U* elu,
                 const std::vector<int>& entry, const names_view& v) {
    for (int i = 0; i < elu->n; i++) {
      // Only the value 1 selects an instance; an unselected one writes nothing and adds nothing to
      // the count.
      if (elu->write_parms[static_cast<size_t>(i)] != 1) continue;
      const int e = entry[static_cast<size_t>(i)];
      int len = 0;
      // Zero-filled and two characters longer than the name: offsets 5 and 12 give a buffer of 9.
      std::vector<char> name(static_cast<size_t>(v.entry_offs[e + 1] - v.entry_offs[e] + 2));
      pick_word_1(v.entry_chars, v.entry_offs, v.n_entries, e, name.data(), len);
      os << kind << " " << i << ", " << lib_word << " = " << name.data();
      line_end();
      const size_t ii = static_cast<size_t>(i);
      if (v.n_iprm[e] > 0) {
        os << "iparms:";
        line_end();
        for (int j = 0; j < v.n_iprm[e]; j++) {
          os << " j = " << j
             << ", name = " << table_word(v.iprm_chars, v.iprm_start, v.iprm_offs, e, j)
             << ", value = " << elu->iprm[ii][static_cast<size_t>(j)];
          line_end();
        }
        // The extra one is the heading line: three parameters count as four lines.
        n_lines += v.n_iprm[e] + 1;
      }
      if (v.n_sprm[e] > 0) {
        os << "sparms:";
        line_end();
        for (int j = 0; j < v.n_sprm[e]; j++) {
          // Streaming a null character pointer is undefined, so an unset string is written as an
          // empty value.
          const char* s = elu->sprm[ii][j];
          os << " j = " << j
             << ", name = " << table_word(v.sprm_chars, v.sprm_start, v.sprm_offs, e, j)
             << ", value = " << (s != nullptr ? s : "");
          line_end();
        }
        n_lines += v.n_sprm[e] + 1;
      }
      if (v.n_rprm[e] > 0) {
        os << "rparms:";
        line_end();
        for (int j = 0; j < v.n_rprm[e]; j++) {
          os << " j = " << j
             << ", name = " << table_word(v.rprm_chars, v.rprm_start, v.rprm_offs, e, j)
             << ", value = " << elu->rprm[ii][static_cast<size_t>(j)];
          line_end();
        }
        n_lines += v.n_rprm[e] + 1;
      }
      // Tested after an instance is written in full, so a count equal to the limit still passes
      // and the instance that exceeds it is complete in the file.
      if (n_lines > limit) {
        std::cout << "write_parms: limit_lines is exceeded." << '\n'
                  << "  n_lines = " << n_lines << ", limit_lines = " << limit << '\n'
                  << "  Halting..." << '\n'
                  << solve->limit_lines_note(b);
        halt_run();
      }
    }
  }
};

}  // namespace

// Instances come out in the order eelement, gelement, delement. A kind is skipped when either its
// instances or its library is null.
void write_parms(eelu_class* eelu, delu_class* delu, gelu_class* gelu, eels_class* eels,
                 dels_class* dels, gels_class* gels, solve_class* solve) {
  // i_out_parms must be the index of an existing block, as it is used here without a check.
  const size_t b = static_cast<size_t>(solve->i_out_parms);
  parms_writer w{solve, solve->i_out_parms, solve->out_stream[b], solve->out_limit_lines[b]};
  if (eelu != nullptr && eels != nullptr)
    w.instances("eelement", "eels_name", eelu, eelu->i_eels,
                names_of(eels, eels->eels_name, eels->eels_name_offs));
  if (gelu != nullptr && gels != nullptr)
    w.instances("gelement", "gels_name", gelu, gelu->i_gels,
                names_of(gels, gels->gels_name, gels->gels_name_offs));
  if (delu != nullptr && dels != nullptr)
    w.instances("delement", "dels_name", delu, delu->i_dels,
                names_of(dels, dels->dels_name, dels->dels_name_offs));
}
