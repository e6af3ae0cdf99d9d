// The shooting's states in the user's words: the element or block whose
// equation holds the derivative, and the template's name for the state, so
// that a shooting matrix that cannot be inverted names the state whose
// column is empty (an integrator's state that a period brings back to
// itself, a capacitor charge that nothing drains).
#include "ssw_state_names.h"

#include <string>
#include <vector>

#include "cct_class.h"
#include "ebes_class.h"
#include "ebeu_class.h"
#include "eelu_class.h"
#include "enum1.h"
#include "gbes_class.h"
#include "gbeu_class.h"
#include "gelu_class.h"
#include "mat_class.h"
#include "template_words.h"

namespace {

size_t ix(int i) {
  return static_cast<size_t>(i);
}

// The name of the statement that instance l came from (i_rec), or other.
std::string statement(const std::vector<std::string>& names, const std::vector<int>& i_rec, int l,
                      const char* other) {
  const int k = l >= 0 && ix(l) < i_rec.size() ? i_rec[ix(l)] : -1;
  return k >= 0 && ix(k) < names.size() && !names[ix(k)].empty() ? names[ix(k)] : other;
}

std::string named_or(const std::vector<std::string>& names, const std::vector<int>& map, int v,
                     const char* kind) {
  const int c = v >= 0 && ix(v) < map.size() ? map[ix(v)] : -1;
  if (c < 0 || ix(c) >= names.size() || names[ix(c)].empty()) return "";
  return std::string(" (") + kind + " " + names[ix(c)] + ")";
}

// The state made by dependency d (template numbering) of electrical
// instance l.
std::string electrical_state(const result_records& r, const cct_class* cct, int l, int d, int code,
                             int number) {
  const ebes_class& lib = *r.ebes;
  const int t = r.ebeu->i_ebes[ix(l)], k = lib.var_number[d];
  std::string what;
  if (code == IGL_LOCV)
    what = template_word(lib.locv_names, lib.locv_names_start, lib.locv_names_offs, t, k);
  else if (code == IGL_EAUX)
    what = template_word(lib.aux_names, lib.aux_names_start, lib.aux_names_offs, t, k);
  else if (code == IGL_VR)
    what = template_word(lib.vr_names, lib.vr_names_start, lib.vr_names_offs, t, k);
  std::string out = "the state " + (what.empty() ? std::string("variable") : what) + " of " +
                    statement(r.eelu->name, r.ebeu->i_eelu, l, "an element");
  if (code == IGL_VR && cct != nullptr)
    out += named_or(cct->gct_name, cct->gbeu_to_gct, number, "control variable");
  return out;
}

std::string control_state(const result_records& r, const cct_class* cct, int l, int d, int code,
                          int number) {
  const gbes_class& lib = *r.gbes;
  const int t = r.gbeu->i_gbes[ix(l)], k = lib.var_number[d];
  std::string what;
  if (code == IGL_VR)
    what = template_word(lib.vr_names, lib.vr_names_start, lib.vr_names_offs, t, k);
  else if (code == IGL_GAUX)
    what = template_word(lib.aux_names, lib.aux_names_start, lib.aux_names_offs, t, k);
  std::string out = "the state " + (what.empty() ? std::string("variable") : what) + " of " +
                    statement(r.gelu->name, r.gbeu->i_gelu, l, "a block");
  if (code == IGL_VR && cct != nullptr)
    out += named_or(cct->gct_name, cct->gbeu_to_gct, number, "control variable");
  return out;
}

}  // namespace

std::string ssw_state_label(const result_records& r, const cct_class* cct, const mat_class& m,
                            int s) {
  if (s < 0 || s >= m.n_ssw_state || ix(s) >= m.ssw_state_flag.size()) return "";
  const int code = m.ssw_state_flag[ix(s)], number = m.ssw_state_no[ix(s)];
  // The states are listed in the order the layout meets the d/dt
  // dependencies: the electrical instances', then the control blocks'.
  int n = 0;
  if (r.ebes != nullptr && r.ebeu != nullptr && r.eelu != nullptr) {
    const ebeu_class& e = *r.ebeu;
    for (int l = 0; l < e.n; ++l) {
      const int t = e.i_ebes[ix(l)];
      for (int f = 0; f < r.ebes->n_func[t]; ++f) {
        const size_t g = ix(e.ip_f[ix(l)] + f);
        for (size_t j = 0; j < e.var_ddt[g].size(); ++j) {
          if (e.var_ddt[g][j] != 1) continue;
          if (n++ != s) continue;
          if (e.var_kind[g][j] != code || e.var_index[g][j] != number) return "";
          return electrical_state(r, cct, l, r.ebes->fvar_start[t][f] + static_cast<int>(j), code,
                                  number);
        }
      }
    }
  }
  if (r.gbes != nullptr && r.gbeu != nullptr && r.gelu != nullptr) {
    const gbeu_class& g = *r.gbeu;
    for (int l = 0; l < g.n; ++l) {
      const int t = g.i_gbes[ix(l)];
      for (int f = 0; f < r.gbes->n_func[t]; ++f)
        for (size_t j = 0; j < g.var_kind[ix(l)][ix(f)].size(); ++j) {
          const int d = r.gbes->fvar_start[t][f] + static_cast<int>(j);
          if (r.gbes->l_ddt[d] != 1) continue;
          if (n++ != s) continue;
          if (g.var_kind[ix(l)][ix(f)][j] != code || g.var_index[ix(l)][ix(f)][j] != number)
            return "";
          return control_state(r, cct, l, d, code, number);
        }
    }
  }
  return "";
}
