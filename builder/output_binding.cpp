/*
 * Connects requested outputs to the elements that provide them. for_each_output finds the matching
 * requests, by element name or by mixed-element membership, and calls back with the output and its
 * position in the entry; the callback can then use bind_by_kind to store the kind and index.
 */
#include "output_binding.h"

#include "enum1.h"
#include "ragged.h"

void for_each_output(const ov_class& ov, const std::string& name, bool gme_part, int x,
                     int mixed_kind, name_table names, int entry, int n_names,
                     const std::function<void(int v, int k)>& bind) {
  if (!name.empty()) {
    for (int v = 0; v < ov.n; ++v) {
      const size_t vv = static_cast<size_t>(v);
      if (ov.ovr[vv] != name) continue;
      int k = -1;
      truefalse found = F;
      find_word_2D_chr_1(names.chars, names.start, names.offs, entry, n_names, ov.ovl[vv].c_str(),
                         k, found);
      if (found == T) bind(v, k);
    }
  }
  if (gme_part) {
    for (int v = 0; v < ov.n; ++v) {
      const size_t vv = static_cast<size_t>(v);
      if (ov.gme_flag[vv] != 1) continue;
      // The two tests are independent, so an output whose DC and AC members are both this element
      // is bound twice, once with each position.
      if (ov.gme_mem_kind[vv] == mixed_kind && ov.i_gme_mem[vv] == x) bind(v, ov.i_gme_ov[vv]);
      if (ov.gme_mem_kind_ac[vv] == mixed_kind && ov.i_gme_mem_ac[vv] == x)
        bind(v, ov.i_gme_ov_ac[vv]);
    }
  }
}

bool bind_by_kind(ov_class& ov, int v, int kind, int m, const std::vector<kind_index>& table,
                  std::vector<pending_binding>& pending, bool ac) {
  // Stored before the table is searched, so the kind stays recorded even when the result is false.
  const size_t vv = static_cast<size_t>(v);
  (ac ? ov.flag_ac : ov.flag)[vv] = kind;
  for (const kind_index& k : table) {
    if (k.kind != kind) continue;
    if (k.pending) {
      // The index is left unset and the entry-local number m is queued; the caller completes it
      // once the variable is numbered.
      pending.push_back({v, m});
    } else {
      (ac ? ov.ov_ac : ov.ov)[vv] = m + k.offset;
    }
    return true;
  }
  return false;
}
