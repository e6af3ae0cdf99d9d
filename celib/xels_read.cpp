// Reading ".tvlaux/xels.aux": the counting pass that sizes the per-instance
// offset rows, then the filling pass over the fixed statement order of every
// entry, handing the body statements to the flattening.
#include <climits>
#include <cstring>
#include <iostream>
#include <string>

#include "element_record.h"
#include "element_traits.h"
#include "halt.h"
#include "library_reader.h"
#include "library_record.h"
#include "logic.h"
#include "numbers.h"
#include "ragged.h"
#include "words.h"
#include "xels_class.h"

namespace {

const char* const XELS = "xels_class";
const library_names xels_names = {XELS, "xce", ".tvlaux/xels.aux"};
const element_reader reader = {xels_names};
// Only this library names the entry when an outvar or bias is left unbound.
const element_end_texts xels_end = {XELS, "xce", "xels", true};

// Statements one scan of a DC part (or of the counting pass) reads at most.
const int XELS_SCAN_MAX = 5000;
// Statements an AC body reads at most.
const int XELS_AC_SCAN_MAX = 500;

}  // namespace

// ------------------------------------------------------------ construction

// Unlike the other libraries, this one must exist.
xels_class::xels_class(xbes_class* xbes, xbac_class* xbac, input_registry* inputs) {
  element_construct(
      *this, xels_names, true, [&](std::istream& in, library_stmt& s) { count_entries(in, s); },
      [&](std::istream& in, library_stmt& s) { read_entry(in, s, xbes, xbac); }, inputs);
}

int xels_class::find_entry(const char* name, const char* msg) const {
  return element_find_entry(*this, name, msg);
}

std::string xels_class::entry_name(int i) const {
  return element_entry_name(*this, i);
}

int xels_class::var_number(int i, const std::string& w, const char* msg) const {
  return element_var_number(*this, i, w, msg);
}

// Pass 1: counts the DC and AC instances of every entry and sizes their
// per-instance offset rows.
void xels_class::count_entries(std::istream& in, library_stmt& s) {
  // A callxce adds the instances of the entry it names; naming the entry
  // itself would count its own half-counted instances.
  auto nested = [&](int i, bool ac) {
    const char* routine = ac ? "xels_xels_ac_1" : "xels_xels_1";
    const int c = element_called_entry(
        s.chr, s.offs, s.n_words, xels_name, xels_name_offs, n_xels_name, i,
        ac ? "xels_xels_ac_1: xels_name not found" : "xels_xels_1: xels_name not found", routine,
        "xce", "xels");
    (ac ? n_beac : n_be)[i] += (ac ? n_beac : n_be)[c];
  };
  element_count_entries(
      *this, in, s, reader, {"xbe", "xbe_ac", "callxce", "endxce", XELS_SCAN_MAX}, nested,
      {be_iprm_offs, be_sprm_offs, be_rprm_offs, be_ig_offs, be_vr_offs, be_gvr_offs},
      {beac_iprm_offs, beac_sprm_offs, beac_rprm_offs, beac_vr_offs});
}

// ------------------------------------------------------------ one entry

void xels_class::read_entry(std::istream& in, library_stmt& s, xbes_class* xbes, xbac_class* xbac) {
  // 1. - 2. Header statement, entry number and the entry's starts.
  const int i = element_next_entry(s, xels_names, n, m_xels);
  element_begin_entry(*this, i);
  be_gvr_start[i] = n_be_ttlgvr;

  // 3. Header flags.
  read_header(s, i);

  // 4. - 7. Variables.
  reader.section(in, s, "begin_dc");

  reader.in_entry(in, s);
  check_word_2(s.chr, s.offs, s.n_words, 0,
               "main_vars:", "expect main_vars: here, check xce library");
  read_name_list(xels_names, s, i,
                 {"main_vars:", n_vr, &n_ttlvr, INT_MAX, "n_ttlvr", vr_name, &n_ttlvrchr,
                  capacity_of(vr_name), "n_ttlvrchr", vr_name_start, vr_name_offs});

  reader.section(in, s, "aux_vars:");
  nevr = element_read_aux_names(*this, xels_names, s, "xels_class: nevr is too large!",
                                "auxiliary variables");
  ttlvr_old[i] = n_vr[i] + nevr;
  element_clear_used(vr_used, ttlvr_old[i], "xels_class: ttlvr_old is too large!",
                     "variables of the entry");

  reader.in_entry(in, s);
  check_word_2(s.chr, s.offs, s.n_words, 0, "gvars:", "expect gvars: here, check xce library");
  check_library_capacity(50, s.n_words - 1, "xels_class: n_gvr is too large!", "names");
  // The library total is reported with the text of the character store, as
  // the library always has.
  read_name_list(xels_names, s, i,
                 {"gvars:", n_gvr, &n_ttlgvr, 200, "n_ttlgvrchr", gvr_name, &n_ttlgvrchr,
                  capacity_of(gvr_name), "n_ttlgvrchr", gvr_name_start, gvr_name_offs});

  // 8. - 9. Outvars and bias variables.
  reader.in_entry(in, s);
  read_outvars(s, i, false);
  reader.in_entry(in, s);
  read_bias(s, i);

  // 10. - 13. Parameters.
  reader.section(in, s, "iparms:");
  element_read_iparms(*this, xels_names, s, i, iprm_val);
  reader.section(in, s, "sparms:");
  element_read_sparms(*this, xels_names, s, i, sprm_val);
  read_rparms(in, s, i);
  // This section's report names the library "cce", as it always has.
  reader.in_entry(in, s);
  check_word_2(s.chr, s.offs, s.n_words, 0, "stparms:", "expect stparms here, check cce library");
  element_read_igparms(*this, xels_names, s, i, ig_val, "stparms:");

  // 14. - 16. The DC body and its end checks.
  read_dc_body(in, s, i, xbes);
  end_dc_checks(i);

  // 17. The source section is skipped.
  skip_source(in, s);

  // 18. - 19. The AC part; then the entry's end.
  read_ac_part(in, s, i, xbac);
  reader.in_entry(in, s);
  check_word_2(s.chr, s.offs, s.n_words, 0, "endxce", "xels_class: expect endxce here.");
  finish_entry(i);
}

void xels_class::read_header(const library_stmt& s, int i) {
  reader.append(element_header_name(s), xels_name, xels_name_offs, n_xels_name, n_xels_namechr);
  const header_option_layout options[] = {{"allow_ac", allow_ac, 0},
                                          {"compute_acp", compute_acp, 0},
                                          {"compute_rparms", compute_rparms, 0}};
  read_header_options(s, i, options, 3);
  if (compute_rparms[i] == 1) any_compute_rparms = 1;
}

// "outvar:" (DC) or "outvar_ac:" (AC): output name / kind_of_target pairs.
// Entry variables are bound here; the rest is left to the flattening, which
// finds the kind and the target of outvar k in row k of the scratch lists.
void xels_class::read_outvars(const library_stmt& s, int i, bool ac) {
  check_word_2(
      s.chr, s.offs, s.n_words, 0, ac ? "outvar_ac:" : "outvar:",
      ac ? "expect outvar_ac: here, check xce library" : "expect outvar here, check xce library");
  const char* own_kind = ac ? "var" : "xvar";
  auto bind = [&](int p, int& flag, int& val, const char* kind, const char* target) {
    ov_xvar[p] = 0;
    if (std::strcmp(kind, own_kind) != 0) return;
    ov_xvar[p] = 1;
    flag = ac ? IGL_XVR_AC : IGL_XVR;
    val = var_number(i, target, "xels_class: aux var not found, check xce library");
  };
  if (ac)
    element_read_outvars<true>(*this, s, i, xels_names, "xce", bind);
  else
    element_read_outvars<false>(*this, s, i, xels_names, "xce", bind);
}

// "bias:": bias name / kind_of_target pairs, bound like the outvars ("var"
// here, a nested entry's bias names in the flattening).
void xels_class::read_bias(const library_stmt& s, int i) {
  check_word_2(s.chr, s.offs, s.n_words, 0, "bias:", "expect bias here, check xce library");
  element_read_bias(
      *this, s, i, xels_names, "xce", [&](int p, int slot, const char* kind, const char* target) {
        bias_xvar[p] = 0;
        if (std::strcmp(kind, "var") != 0) return;
        bias_xvar[p] = 1;
        bias_flag[slot] = IGL_XVR;
        bias[slot] = var_number(i, target, "xels_class: aux var not found, check xce library");
      });
}

// "rparms:" and "rparms_derived:": counted first to size the name offsets
// and the derived codes, then read again for real.
void xels_class::read_rparms(std::istream& in, library_stmt& s, int i) {
  element_read_rparms(*this, in, s, i, XELS, "xce", rprm_val, rprm_flag, false);
}

// ------------------------------------------------------------ DC part

void xels_class::read_dc_body(std::istream& in, library_stmt& s, int i, xbes_class* xbes) {
  off_aux = off_iprm = off_sprm = off_rprm = 0;
  // A DC body without "end_dc" would skip the end-of-DC checks.
  element_scan_body(in, s, XELS, XELS_SCAN_MAX, "end_dc",
                    {{"xbe", [&] { xels_xbe(i, s.chr, s.offs, s.n_words, xbes); }},
                     {"callxce", [&] { xels_xels(i, s.chr, s.offs, s.n_words, xbes); }}});
}

void xels_class::end_dc_checks(int i) {
  const std::string entry = entry_name(i);
  element_add_be_total(*this, i, i_xbes, xels_end);
  element_check_outvars_bound(*this, i, xels_end, entry);
  element_check_bias_bound(*this, i, xels_end, entry);
  element_check_used(vr_used, n_vr[i] + nevr, xels_end, "var", entry);
  be_naux[i] = off_aux;
  be_niprm[i] = off_iprm;
  be_nsprm[i] = off_sprm;
  be_nrprm[i] = off_rprm;
}

// "C:" [compiled] ... "endC": the text is never interpreted here.
void xels_class::skip_source(std::istream& in, library_stmt& s) {
  element_skip_source(in, s, XELS, "xce", XELS_SCAN_MAX, {false, true, "endC"});
}

// ------------------------------------------------------------ AC part

void xels_class::read_ac_part(std::istream& in, library_stmt& s, int i, xbac_class* xbac) {
  reader.section(in, s, "begin_ac");
  reader.in_entry(in, s);
  read_outvars(s, i, true);

  // A file that ends inside the AC body, or a body that never reaches
  // end_ac, would leave the AC outvars unbound: both halt.
  element_scan_body(in, s, XELS, XELS_AC_SCAN_MAX, "end_ac",
                    {{"xbe_ac", [&] { xels_xbe_ac(i, s.chr, s.offs, s.n_words, xbac); }},
                     {"callxce", [&] { xels_xels_ac(i, s.chr, s.offs, s.n_words, xbac); }},
                     {"acparm_map:", [&] { read_acparm_map(s, i); }}});

  element_end_ac_checks(*this, i, XELS, "xce", i_xbac);
}

// "acparm_map:" i m ...: AC instance i (0-based within the entry) takes the
// parameters of DC instance m. Both must name instances that exist.
void xels_class::read_acparm_map(const library_stmt& s, int i) {
  element_read_acparm_map(*this, s, i, XELS, i_xbac_start, {"i", "m", "instances", 0, "xels"},
                          [&](int e) { return entry_name(e); });
}

// The next entry's instance tables start where this entry's end.
void xels_class::finish_entry(int i) {
  i_xbes_start[i + 1] = n_be_ttl;
  i_xbac_start[i + 1] = n_beac_ttl;
  element_instance_starts(*this, i + 1);
  be_gvr_start[i + 1] = n_be_ttlgvr;
}
