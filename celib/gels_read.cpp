// Reading ".tvlaux/gels.aux": the counting pass that sizes the per-block
// offset arrays, then the filling pass over the fixed statement order of
// every entry, handing the body statements to the flattening.
#include <climits>
#include <cstring>
#include <iostream>
#include <string>

#include "gels_class.h"
#include "element_record.h"
#include "element_traits.h"
#include "halt.h"
#include "library_reader.h"
#include "library_record.h"
#include "logic.h"
#include "numbers.h"
#include "ragged.h"
#include "words.h"

namespace {

const library_names gels_names = {"gels_class", "gce", ".tvlaux/gels.aux"};
const element_reader reader = {gels_names};
const char* const GELS = "gels_class";
const element_end_texts gels_end = {GELS, "gce", "gels", false};

// Statements one scan of a part reads at most.
const int GELS_SCAN_MAX = 5000;
// Statements the element scan of an AC body reads at most.
const int GELS_AC_SCAN_MAX = 500;

// A string default of entry i must fit its 50-character slot: the bounded
// copy's report, then the place of the value.
void check_sprm_defaults(const library_stmt& s, int i) {
  for (int p = 2; p < s.n_words; p += 2) {
    const std::string w = s.word(p);
    if (w.size() < static_cast<size_t>(LIBRARY_SPRM_SLOT)) continue;
    const halt_note_scope at(library_place_note(
        s, p, "gce " + find_library_block(gels_names, i).name + ", keyword " + s.word(p - 1)));
    halt_copy_too_long(w.c_str(), LIBRARY_SPRM_SLOT, "");
  }
}

}  // namespace

// ------------------------------------------------------------ construction

// The model tables are plain too (their offsets are owned pointers, null),
// so the whole record is cleared first.
gels_class::gels_class(gbes_class* gbes, gbac_class* gbac, input_registry* inputs) {
  element_construct(
      *this, gels_names, false, [&](std::istream& in, library_stmt& s) { count_entries(in, s); },
      [&](std::istream& in, library_stmt& s) { read_entry(in, s, gbes, gbac); }, inputs);
}

// Pass 1: counts the DC and AC blocks of every entry and sizes their
// per-block offset arrays.
void gels_class::count_entries(std::istream& in, library_stmt& s) {
  element_count_entries(
      *this, in, s, reader, {"gbe", "gbe_ac", "callgce", "endgce", GELS_SCAN_MAX},
      [&](int i, bool ac) {
        if (ac)
          gels_gels_ac_1(i, s.chr, s.offs, s.n_words);
        else
          gels_gels_1(i, s.chr, s.offs, s.n_words);
      },
      {be_iprm_offs, be_sprm_offs, be_rprm_offs, be_sv_offs, be_ig_offs, be_vr_offs, be_xvr_offs},
      {beac_iprm_offs, beac_sprm_offs, beac_rprm_offs, beac_vr_offs});
}

int gels_class::find_entry(const char* name, const char* msg) const {
  return element_find_entry(*this, name, msg);
}

std::string gels_class::entry_name(int i) const {
  return element_entry_name(*this, i);
}

int gels_class::var_index(int i, const char* name, const char* msg) const {
  return element_var_number(*this, i, name, msg);
}

// ------------------------------------------------------------ one entry

void gels_class::read_entry(std::istream& in, library_stmt& s, gbes_class* gbes, gbac_class* gbac) {
  // 1. Header.
  const int i = element_next_entry(s, gels_names, n, m_gels);
  element_begin_entry(*this, i);
  be_xvr_start[i] = n_be_ttlxvr;
  read_header(s, i);

  // 2. - 12. The sections of the DC part, in their fixed order.
  reader.section(in, s, "begin_dc");
  read_vars(in, s, i);

  reader.section(in, s, "outvar:");
  read_outvars(s, i, false);
  reader.section(in, s, "bias:");
  read_bias(s, i);

  reader.section(in, s, "stparms:");
  element_read_stparms(*this, gels_names, s, i, sv);
  reader.section(in, s, "igparms:");
  element_read_igparms(*this, gels_names, s, i, ig);
  reader.section(in, s, "iparms:");
  element_read_iparms(*this, gels_names, s, i, iprm);
  reader.section(in, s, "sparms:");
  check_sprm_defaults(s, i);
  element_read_sparms(*this, gels_names, s, i, sprm);
  read_rparms(in, s, i);

  // 13. - 15. The DC body and its end checks.
  read_dc_body(in, s, i, gbes);
  end_dc_checks(i);

  // 16. The source section is skipped.
  skip_source(in, s);

  // 17. - 21. The AC part and the entry's end.
  read_ac_part(in, s, i, gbac);
  reader.in_entry(in, s);
  check_word_2(s.chr, s.offs, s.n_words, 0, "endgce", "gels_class: expect endgce here.");
  finish_entry(i);
}

void gels_class::read_header(const library_stmt& s, int i) {
  reader.append(element_header_name(s), gels_name, gels_name_offs, n_gels_name, n_gels_namechr);
  const header_option_layout options[] = {{"allow_ac", allow_ac, 0},
                                          {"compute_acp", compute_acp, 0},
                                          {"compute_noisep", compute_noisep, 0},
                                          {"compute_rparms", compute_rparms, 0},
                                          {"postprocessor", postprocessor, 0},
                                          {"postprocessor_ac", postprocessor_ac, 0}};
  read_header_options(s, i, options, 6);
  if (compute_rparms[i] == 1) any_compute_rparms = 1;
}

// "mainvars:", "auxvars:" and "xvars:".
void gels_class::read_vars(std::istream& in, library_stmt& s, int i) {
  reader.in_entry(in, s);
  check_word_2(s.chr, s.offs, s.n_words, 0,
               "mainvars:", "expect mainvars: here, check gce library");
  read_name_list(gels_names, s, i,
                 {"mainvars:", n_vr, &n_ttlvr, INT_MAX, "n_ttlvr", vr_name, &n_ttlvrchr,
                  capacity_of(vr_name), "n_ttlvrchr", vr_name_start, vr_name_offs});

  reader.section(in, s, "auxvars:");
  nevr = element_read_aux_names(*this, gels_names, s, "gels_class: nevr is too large!",
                                "auxiliary variables");
  ttlvr_old = n_vr[i] + nevr;
  ttlvr[i] = ttlvr_old;
  element_clear_used(vr_used, ttlvr_old, "gels_class: ttlvr_old is too large!",
                     "variables of the entry");

  // The library holds at most 40 xvars; that total is reported with the
  // text of the character store, as the library always has.
  reader.in_entry(in, s);
  check_word_2(s.chr, s.offs, s.n_words, 0, "xvars:", "expect xvars: here, check gce library");
  check_library_capacity(50, s.n_words - 1, "gels_class: n_xvr is too large!", "names");
  read_name_list(gels_names, s, i,
                 {"xvars:", n_xvr, &n_ttlxvr, 40, "n_ttlxvrchr", xvr_name, &n_ttlxvrchr,
                  capacity_of(xvr_name), "n_ttlxvrchr", xvr_name_start, xvr_name_offs});
}

// "outvar:" (DC) or "outvar_ac:" (AC): output name / quantity_of_instance
// pairs. A "var" quantity is bound here; the others by the body statement
// that carries the instance name, which finds the two halves of the
// reference in row k of the scratch lists.
void gels_class::read_outvars(const library_stmt& s, int i, bool ac) {
  auto bind = [&](int p, int& flag, int& val, const char* var, const char* inst) {
    if (!ac && postprocessor[i] == 1) {
      flag = IGL_POSTPROC;
      val = p;
    }
    if (!ac && postprocessor_ac[i] == 1) {
      flag = IGL_POSTPROC_AC;
      val = p;
    }
    ov_var[p] = 0;
    if (std::strcmp(var, "var") != 0) return;
    ov_var[p] = 1;
    flag = ac ? IGL_VR_AC : IGL_VR;
    val = var_index(i, inst, "gels_class: aux var not found, check gce library");
  };
  if (ac)
    element_read_outvars<true>(*this, s, i, gels_names, "gce", bind);
  else
    element_read_outvars<false>(*this, s, i, gels_names, "gce", bind);
}

// "bias:": bias name / quantity_of_instance pairs. A "var" quantity is
// bound here, the others only by a "callgce" statement of the DC part.
void gels_class::read_bias(const library_stmt& s, int i) {
  element_read_bias(
      *this, s, i, gels_names, "gce", [&](int p, int slot, const char* var, const char* inst) {
        bias_var[p] = 0;
        if (std::strcmp(var, "var") != 0) return;
        bias_var[p] = 1;
        bias_flag[slot] = IGL_VR;
        bias[slot] = var_index(i, inst, "gels_class: aux var not found, check gce library");
      });
}

// "rparms:" and "rparms_derived:": counted first to size the name offsets
// and the derived codes, then read again for real.
void gels_class::read_rparms(std::istream& in, library_stmt& s, int i) {
  element_read_rparms(*this, in, s, i, GELS, "gce", rprm, nullptr, true);
}

// ------------------------------------------------------------ model statements

// The two model scans of a part: the first counts the model statements, the
// second stores them, so that a model may stand after its users.
void gels_class::read_models(std::istream& in, library_stmt& s, std::streampos body, bool ac) {
  const char* end_word = ac ? "end_ac" : "end_dc";
  const element_model_texts gbe_texts =
      ac ? element_model_texts{GELS,
                               "  Check gbemodel (AC) statement. Halting...",
                               "gels_class: gmgbe is too large (AC).",
                               "gels_class: k_rem is not zero (gmgbe, AC). Halting...",
                               "gels_class: n_ttlgmgbeprm1chr is too large (AC).",
                               "gels_class: n_ttlgmgbeprm2chr is too large (AC).",
                               "n_gmgbe_namechr",
                               "n_gmgbe_typechr"}
         : element_model_texts{GELS,
                               "  Check gbemodel (DC) statement. Halting...",
                               "gels_class: gmgbe is too large (DC).",
                               "gels_class: k_rem is not zero (gmgbe, DC). Halting...",
                               "gels_class: n_ttlgmgbeprm1chr (DC) is too large!",
                               "gels_class: n_ttlgmgbeprm2chr (DC) is too large!",
                               "n_gmgbe_namechr",
                               "n_gmgbe_typechr"};
  const element_model_texts gce_texts =
      ac ? element_model_texts{GELS,
                               "  Check gcemodel statement (AC). Halting...",
                               "gels_class: gmgce is too large (AC).",
                               "gels_class: k_rem is not zero (gmgce, AC). Halting...",
                               "gels_class: n_ttlgmgceprm1chr is too large (AC).",
                               "gels_class: n_ttlgmgceprm2chr is too large (AC).",
                               "n_gmgce_namechr",
                               "n_gmgce_typechr"}
         : element_model_texts{GELS,
                               "  Check gcemodel statement (DC). Halting...",
                               "gels_class: gmgce is too large!",
                               "gels_class: k_rem is not zero (gmgce, DC). Halting...",
                               "gels_class: n_ttlgmgceprm1chr is too large (DC).",
                               "gels_class: n_ttlgmgceprm2chr is too large (DC).",
                               "n_gmgce_namechr",
                               "n_gmgce_typechr"};
  tbl_gmgbe.clear();
  tbl_gmgce.clear();
  gmgbe = gmgce = 0;
  auto add = [&](bool gbe) {
    const element_model_texts& x = gbe ? gbe_texts : gce_texts;
    // This library reports a short model statement by its word count alone.
    if (s.n_words < 7) {
      std::cout << "gels_class: nw_s1=" << s.n_words << '\n';
      std::cout << x.short_line << '\n';
      halt_run();
    }
    element_model_table& t = gbe ? tbl_gmgbe : tbl_gmgce;
    element_add_model(s, t, x);
    (gbe ? gmgbe : gmgce) = t.n;
  };
  // The first scan only makes sure that the part ends; the second stores
  // the models.
  element_seek(in, body);
  element_scan_body(in, s, GELS, GELS_SCAN_MAX, end_word, {});
  element_seek(in, body);
  element_scan_body(in, s, GELS, GELS_SCAN_MAX, end_word,
                    {{"gbemodel", [&] { add(true); }}, {"gcemodel", [&] { add(false); }}});
}

// ------------------------------------------------------------ DC body

void gels_class::read_dc_body(std::istream& in, library_stmt& s, int i, gbes_class* gbes) {
  const std::streampos body = in.tellg();
  read_models(in, s, body, false);
  off_aux = off_iprm = off_sprm = off_rprm = 0;
  element_seek(in, body);
  // A DC body without "end_dc" would skip the end-of-DC checks.
  element_scan_body(in, s, GELS, GELS_SCAN_MAX, "end_dc",
                    {{"gbe", [&] { gels_gbe(i, s.chr, s.offs, s.n_words, gbes); }},
                     {"callgce", [&] { gels_gels(i, s.chr, s.offs, s.n_words, gbes); }}});
}

void gels_class::end_dc_checks(int i) {
  const std::string entry = entry_name(i);
  element_add_be_total(*this, i, i_gbes, gels_end);
  element_check_outvars_bound(*this, i, gels_end, entry);
  element_check_bias_bound(*this, i, gels_end, entry);
  element_check_used(vr_used, ttlvr_old, gels_end, "var", entry);
  tbl_gmgbe.clear();
  tbl_gmgce.clear();
  gmgbe = gmgce = 0;
  be_naux[i] = off_aux;
  be_niprm[i] = off_iprm;
  be_nsprm[i] = off_sprm;
  be_nrprm[i] = off_rprm;
}

void gels_class::skip_source(std::istream& in, library_stmt& s) {
  element_skip_source(in, s, GELS, "gce", GELS_SCAN_MAX, {true, true, "endfortran/endC"});
}

// ------------------------------------------------------------ AC part

void gels_class::read_ac_part(std::istream& in, library_stmt& s, int i, gbac_class* gbac) {
  reader.section(in, s, "begin_ac");
  n_ov_var_name = n_ov_var_namechr = n_ov_inst_name = n_ov_inst_namechr = 0;

  reader.in_entry(in, s);
  check_word_2(s.chr, s.offs, s.n_words, 0,
               "outvar_ac:", "expect outvar_ac: here, check gce library");
  read_outvars(s, i, true);

  const std::streampos body = in.tellg();
  read_models(in, s, body, true);
  element_seek(in, body);
  // An AC body without "end_ac" would skip the end-of-AC checks.
  element_scan_body(in, s, GELS, GELS_AC_SCAN_MAX, "end_ac",
                    {{"gbe_ac", [&] { gels_gbe_ac(i, s.chr, s.offs, s.n_words, gbac); }},
                     {"callgce", [&] { gels_gels_ac(i, s.chr, s.offs, s.n_words, gbac); }},
                     {"acparm_map:", [&] { read_acparm_map(s, i); }}});

  element_end_ac_checks(*this, i, GELS, "gce", i_gbac);
}

// "acparm_map:" k m ...: AC block k (1-based) uses the operating point of
// DC block m (1-based) of the same entry. Both must name existing blocks.
void gels_class::read_acparm_map(const library_stmt& s, int i) {
  element_read_acparm_map(*this, s, i, GELS, i_gbac_start, {"k", "m", "blocks", 1, "gels"},
                          [&](int e) { return entry_name(e); });
}

void gels_class::finish_entry(int) {
  tbl_gmgbe.clear();
  tbl_gmgce.clear();
  gmgbe = gmgce = 0;
}
