// Reading ".tvlaux/eels.aux": the counting pass that sizes the per-instance
// offset arrays, then the filling pass over the fixed statement order of
// every entry, handing the body statements to the flattening.
#include <climits>
#include <cstring>
#include <iostream>
#include <string>

#include "eels_class.h"
#include "element_library_reader.h"
#include "element_record.h"
#include "element_traits.h"
#include "halt.h"
#include "library_reader.h"
#include "library_record.h"
#include "line_readers.h"
#include "logic.h"
#include "numbers.h"
#include "ragged.h"
#include "words.h"

namespace {

const library_names eels_names = {"eels_class", "ece", ".tvlaux/eels.aux"};
const element_reader reader = {eels_names};

// Statements one scan of a part reads at most.
const int EELS_SCAN_MAX = 5000;
// Statements the processing scan of an AC body reads at most.
const int EELS_AC_SCAN_MAX = 500;

const char* const cls = "eels_class";
const element_end_texts eels_end = {cls, "ece", "eels", false};

// What the reports say about each kind of model statement in each part.
const element_model_texts model_texts[2][2] = {
    {{"eels_class", "  Check ebemodel (DC) statement. Halting...",
      "eels_class: emebe is too large!", "eels_class: k_rem is not zero (emebe, DC). Halting...",
      "eels_class: n_ttlemebeprm1chr is too large!", "eels_class: n_ttlemebeprm2chr is too large!",
      "n_emebe_namechr", "n_emebe_typechr"},
     {"eels_class", "  Check ebemodel (AC) statement. Halting...",
      "eels_class: emebe is too large!", "eels_class: k_rem is not zero (emebe, AC). Halting...",
      "eels_class: n_ttlemebeprm1chr is too large!", "eels_class: n_ttlemebeprm2chr is too large!",
      "n_emebe_namechr", "n_emebe_typechr"}},
    {{"eels_class", "  Check ecemodel statement (DC). Halting...",
      "eels_class: emece is too large!", "eels_class: k_rem is not zero (emece, DC). Halting...",
      "eels_class: n_ttlemeceprm1chr is too large!", "eels_class: n_ttlemeceprm2chr is too large!",
      "n_emece_namechr", "n_emece_typechr"},
     {"eels_class", "  Check ecemodel statement (AC). Halting...",
      "eels_class: emece is too large!", "eels_class: k_rem is not zero (emece, AC). Halting...",
      "eels_class: n_ttlemeceprm1chr is too large!", "eels_class: n_ttlemeceprm2chr is too large!",
      "n_emece_namechr", "n_emece_typechr"}}};

}  // namespace

// ------------------------------------------------------------ construction

eels_class::eels_class(ebes_class* ebes, ebac_class* ebac, input_registry* inputs) {
  clear_record();
  trprm_name = new std::string[300];

  read_element_library(
      eels_names, false, n, n_eels_name, n_eels_namechr,
      [&](std::istream& in, library_stmt& s) { count_entries(in, s); },
      [&](std::istream& in, library_stmt& s) { read_entry(in, s, ebes, ebac); }, inputs);
  finish_library();
  form_heels(ebes, inputs);
  form_heels_ac(ebac, inputs);
}

// The fixed part is large and plain, so it is zeroed whole; the growing
// tables hold what each part reads, and no AC instance takes the parameters
// of a DC instance until one is read.
void eels_class::clear_record() {
  eels_record& fixed = *this;
  std::memset(static_cast<void*>(&fixed), 0, sizeof(eels_record));
  eels_name_offs[0] = 0;
  for (growing_table<int>* offs : {&aux_name_offs, &nbr_name_offs, &nbrac_name_offs}) {
    offs->hold(1);
    (*offs)[0] = 0;
  }
  ov_var_name_offs[0] = ov_inst_name_offs[0] = 0;
  bias_var_name_offs[0] = bias_inst_name_offs[0] = 0;
  indbr_temp_name_offs[0] = 0;
}

// Pass 1: counts the DC and AC instances of every entry and sizes their
// per-instance offset arrays.
void eels_class::count_entries(std::istream& in, library_stmt& s) {
  element_count_entries(*this, in, s, reader, {"ebe", "ebe_ac", "callece", "endece", EELS_SCAN_MAX},
                        [&](int i, bool ac) {
                          if (ac)
                            eels_eels_ac_1(i, s.chr, s.offs, s.n_words);
                          else
                            eels_eels_1(i, s.chr, s.offs, s.n_words);
                        },
                        {be_nd_offs, be_dgtl_offs, be_vr_offs, be_xvr_offs, be_in_offs, be_ib_offs,
                         be_iprm_offs, be_sprm_offs, be_rprm_offs, be_sv_offs, be_ig_offs},
                        {beac_nd_offs, beac_vr_offs, beac_in_offs, beac_ib_offs, beac_iprm_offs,
                         beac_sprm_offs, beac_rprm_offs});
}

int eels_class::find_entry(const char* name, const char* msg) const {
  return element_find_entry(*this, name, msg);
}

// ------------------------------------------------------------ one entry

void eels_class::read_entry(std::istream& in, library_stmt& s, ebes_class* ebes, ebac_class* ebac) {
  // 1. Header.
  const int i = element_next_entry(s, eels_names, n, m_eels);
  element_begin_entry(*this, i);
  be_nd_start[i] = n_be_ttlnd;
  be_dgtl_start[i] = n_be_ttldgtl;
  be_xvr_start[i] = n_be_ttlxvr;
  be_in_start[i] = n_be_ttlin;
  be_ib_start[i] = n_be_ttlib;
  beac_nd_start[i] = n_beac_ttlnd;
  beac_in_start[i] = n_beac_ttlin;
  beac_ib_start[i] = n_beac_ttlib;
  n_acline[i] = 0;
  read_header(s, i);

  // 2. - 17. The sections of the DC part, in their fixed order.
  reader.section(in, s, "begin_dc");

  reader.section(in, s, "mainnodes:");
  read_name_list(eels_names, s, i,
                 {"mainnodes:", n_nd, &n_ttlnd, INT_MAX, "n_ttlnd", nd_name, &n_ttlndchr,
                  capacity_of(nd_name), "n_ttlndchr", nd_name_start, nd_name_offs});

  reader.section(in, s, "auxnodes:");
  nend = element_read_aux_names(*this, eels_names, s, "eels_class: nend is too large!",
                                "auxiliary nodes");
  ttlnd_old[i] = n_nd[i] + nend;
  element_clear_used(node_used, ttlnd_old[i], "eels_class: ttlnd_old is too large!",
                     "nodes of the entry");

  reader.in_entry(in, s);
  read_outvars(in, s, i, false);
  reader.in_entry(in, s);
  read_bias(in, s, i);

  reader.section(in, s, "stparms:");
  element_read_stparms(*this, eels_names, s, i, sv_val);
  reader.section(in, s, "igparms:");
  element_read_igparms(*this, eels_names, s, i, ig_val);

  reader.section(in, s, "ind_nodes:");
  read_name_list(eels_names, s, i,
                 {"ind_nodes:", n_in, &n_ttlin, 40, "n_ttlin", in_name, &n_ttlinchr,
                  capacity_of(in_name), "n_ttlinchr", in_name_start, in_name_offs});
  reader.section(in, s, "ind_branches:");
  read_name_list(eels_names, s, i,
                 {"ind_branches:", n_ib, &n_ttlib, 20, "n_ttlib", ib_name, &n_ttlibchr,
                  capacity_of(ib_name), "n_ttlibchr", ib_name_start, ib_name_offs});

  // Digital nodes, main and x variables: the totals are reported with the
  // texts of their character stores, as the library always has.
  reader.section(in, s, "digital_nodes:");
  check_library_capacity(50, s.n_words - 1, "eels_class: n_dgtl is too large!", "names");
  read_name_list(
      eels_names, s, i,
      {"digital_nodes:", n_dgtl, &n_ttldgtl, 40, "n_ttldgtlchr", dgtl_name, &n_ttldgtlchr,
       capacity_of(dgtl_name), "n_ttldgtlchr", dgtl_name_start, dgtl_name_offs});
  reader.section(in, s, "main_var:");
  check_library_capacity(50, s.n_words - 1, "eels_class: n_vr is too large!", "names");
  read_name_list(eels_names, s, i,
                 {"main_var:", n_vr, &n_ttlvr, 40, "n_ttlvrchr", vr_name, &n_ttlvrchr,
                  capacity_of(vr_name), "n_ttlvrchr", vr_name_start, vr_name_offs});
  reader.section(in, s, "xvar:");
  check_library_capacity(50, s.n_words - 1, "eels_class: n_xvr is too large!", "names");
  read_name_list(eels_names, s, i,
                 {"xvar:", n_xvr, &n_ttlxvr, 40, "n_ttlxvrchr", xvr_name, &n_ttlxvrchr,
                  capacity_of(xvr_name), "n_ttlxvrchr", xvr_name_start, xvr_name_offs});

  reader.section(in, s, "iparms:");
  element_read_iparms(*this, eels_names, s, i, iprm_val);
  reader.section(in, s, "sparms:");
  element_read_sparms(*this, eels_names, s, i, sprm_val);

  read_rparms(in, s, i);

  // 18. - 19. The DC body and its end checks.
  read_dc_body(in, s, i, ebes);
  end_dc_checks(i);

  // 20. The source section is skipped.
  skip_source(in, s);

  // 21. - 27. The AC part and the entry's end.
  read_ac_part(in, s, i, ebac);
  reader.in_entry(in, s);
  check_word_2(s.chr, s.offs, s.n_words, 0, "endece", "eels_class: expect endece here.");
  finish_entry(i);
}

void eels_class::read_header(const library_stmt& s, int i) {
  reader.append(element_header_name(s), eels_name, eels_name_offs, n_eels_name, n_eels_namechr);
  const header_option_layout options[] = {{"allow_ac", allow_ac, 0},
                                          {"compute_acp", compute_acp, 0},
                                          {"compute_noisep", compute_noisep, 0},
                                          {"compute_rparms", compute_rparms, 0}};
  read_header_options(s, i, options, 4);
  if (compute_rparms[i] == 1) any_compute_rparms = 1;
}

// "outvar:" (DC) or "outvar_ac:" (AC): output name / variable_of_instance
// pairs. Node voltages and powers are bound here, the rest by the flattening,
// which finds the variable and instance parts in row k of the scratch lists.
void eels_class::read_outvars(std::istream&, library_stmt& s, int i, bool ac) {
  check_word_2(
      s.chr, s.offs, s.n_words, 0, ac ? "outvar_ac:" : "outvar:",
      ac ? "expect outvar_ac: here, check ece library" : "expect outvar here, check ece library");
  auto bind = [&](int p, int& flag, int& val, const char* var, const char* inst) {
    ov_nodev[p] = 0;
    ov_preset[p] = 0;
    if (std::strcmp(var, "nodev") == 0) {
      int pos = 0;
      truefalse found;
      find_word_2D_chr_1(nd_name, nd_name_start, nd_name_offs, i, n_nd[i], inst, pos, found);
      if (found == F) {
        find_word_3(aux_name, aux_name_offs, n_aux_name, inst, pos,
                    "eels_class: aux node not found, check ece library");
        pos += n_nd[i];
      }
      flag = ac ? IGL_NV_AC : IGL_NV;
      val = pos;
      ov_nodev[p] = 1;
      ov_preset[p] = 1;
    } else if (!ac && std::strcmp(var, "pwr_elec") == 0) {
      flag = IGL_PWR_ELEC;
      val = 1;
      ov_preset[p] = 1;
    } else if (!ac && std::strcmp(var, "pwr_elec_ac") == 0) {
      flag = IGL_PWR_ELEC_AC;
      val = 1;
      ov_preset[p] = 1;
    }
  };
  if (ac)
    element_read_outvars<true>(*this, s, i, eels_names, "ece", bind);
  else
    element_read_outvars<false>(*this, s, i, eels_names, "ece", bind);
}

void eels_class::read_bias(std::istream&, library_stmt& s, int i) {
  check_word_2(s.chr, s.offs, s.n_words, 0, "bias:", "expect bias here, check ece library");
  // Every bias waits for the instance it names.
  element_read_bias(*this, s, i, eels_names, "ece", [](int, int, const char*, const char*) {});
}

// "rparms:" and "rparms_derived:": counted first to size the name offsets
// and the derived codes, then read again for real.
void eels_class::read_rparms(std::istream& in, library_stmt& s, int i) {
  element_read_rparms(*this, in, s, i, cls, "ece", rprm_val, rprm_flag, false);
}

// ------------------------------------------------------------ model statements

// The two model scans of a part: the first counts the model statements, the
// second stores them, so that a model may stand after its users.
void eels_class::read_models(std::istream& in, library_stmt& s, std::streampos body, bool ac) {
  const char* end_word = ac ? "end_ac" : "end_dc";
  tbl_emebe.clear();
  tbl_emece.clear();
  emebe = emece = 0;
  const int part = ac ? 1 : 0;
  element_seek(in, body);
  element_scan_body(in, s, cls, EELS_SCAN_MAX, end_word,
                    {{"ebemodel", [&] { emebe++; }}, {"ecemodel", [&] { emece++; }}});
  element_seek(in, body);
  element_scan_body(in, s, cls, EELS_SCAN_MAX, end_word,
                    {{"ebemodel", [&] { element_add_model(s, tbl_emebe, model_texts[0][part]); }},
                     {"ecemodel", [&] { element_add_model(s, tbl_emece, model_texts[1][part]); }}});
}

// ------------------------------------------------------------ DC body

void eels_class::clear_part_scratch() {
  off_aux = off_iprm = off_sprm = off_rprm = off_nd = 0;
  nbr = 0;
  n_nbr_namechr = 0;
  indbr_temp_nw = 0;
  n_indbr_temp_namechr = 0;
}

void eels_class::read_dc_body(std::istream& in, library_stmt& s, int i, ebes_class* ebes) {
  const std::streampos body = in.tellg();
  read_models(in, s, body, false);
  clear_part_scratch();
  element_seek(in, body);
  // A DC body without "end_dc" would skip the end-of-DC checks.
  element_scan_body(in, s, cls, EELS_SCAN_MAX, "end_dc",
                    {{"ebe", [&] { eels_ebe(i, s.chr, s.offs, s.n_words, ebes); }},
                     {"callece", [&] { eels_eels(i, s.chr, s.offs, s.n_words, ebes); }}});
}

namespace {

// A branch reference that no named instance of the part resolved would
// leave its instance without a branch: the first pending reference whose
// flag in the part's branch table (ib_flag) is still -2 halts with
// "eels_class: branch reference not resolved<suffix>.".
void check_pending_in(const eels_class& e, const int* ib_flag, const int* ib_start,
                      int* const* ib_offs, int i, const char* suffix) {
  for (int p = 0; p < e.indbr_temp_nw; p++) {
    int flag = 0;
    extract_3D_int(ib_flag, ib_start, ib_offs, e.indbr_temp_eels[p], e.indbr_temp_be[p],
                   e.indbr_temp_k[p], flag);
    if (flag != -2) continue;
    std::cout << "eels_class: branch reference not resolved" << suffix << "." << '\n';
    std::cout << "   instance name is "
              << words_list_word(e.indbr_temp_name, e.indbr_temp_name_offs, p) << '\n';
    std::cout << "   eels name is " << words_list_word(e.eels_name, e.eels_name_offs, i) << '\n';
    std::cout << "   Halting..." << '\n';
    halt_run();
  }
}

}  // namespace

void eels_class::check_pending_branches(int i) {
  check_pending_in(*this, be_ib_flag, be_ib_start, be_ib_offs, i, "");
}

void eels_class::check_pending_branches_ac(int i) {
  check_pending_in(*this, beac_ib_flag, beac_ib_start, beac_ib_offs, i, " (ac)");
}

void eels_class::end_dc_checks(int i) {
  const std::string entry = words_list_word(eels_name, eels_name_offs, i);
  element_add_be_total(*this, i, i_ebes, eels_end);
  element_check_outvars_bound(*this, i, eels_end, entry);
  element_check_bias_bound(*this, i, eels_end, entry);
  check_pending_branches(i);
  element_check_used(node_used, n_nd[i] + nend, eels_end, "node", entry);
  tbl_emebe.clear();
  tbl_emece.clear();
  be_naux[i] = off_aux;
  be_niprm[i] = off_iprm;
  be_nsprm[i] = off_sprm;
  be_nrprm[i] = off_rprm;
  be_nnd[i] = off_nd;
}

void eels_class::skip_source(std::istream& in, library_stmt& s) {
  element_skip_source(in, s, cls, "ece", EELS_SCAN_MAX, {true, false, "endfortran"});
}

// ------------------------------------------------------------ AC part

void eels_class::read_ac_part(std::istream& in, library_stmt& s, int i, ebac_class* ebac) {
  reader.section(in, s, "begin_ac");
  off_auxac = 0;
  indbr_temp_nw = 0;
  n_indbr_temp_namechr = 0;
  nbrac = 0;
  n_nbrac_namechr = 0;

  reader.in_entry(in, s);
  read_outvars(in, s, i, true);
  reader.in_entry(in, s);
  check_word_2(s.chr, s.offs, s.n_words, 0,
               "ind_nodes_ac:", "expect ind_nodes_ac: here, check ece library");
  read_name_list(eels_names, s, i,
                 {"ind_nodes_ac:", n_inac, &n_ttlinac, 40, "n_ttlinac", inac_name, &n_ttlinacchr,
                  capacity_of(inac_name), "n_ttlinacchr", inac_name_start, inac_name_offs});
  reader.in_entry(in, s);
  check_word_2(s.chr, s.offs, s.n_words, 0,
               "ind_branches_ac:", "expect ind_branches_ac: here, check ece library");
  read_name_list(eels_names, s, i,
                 {"ind_branches_ac:", n_ibac, &n_ttlibac, 20, "n_ttlibac", ibac_name, &n_ttlibacchr,
                  capacity_of(ibac_name), "n_ttlibacchr", ibac_name_start, ibac_name_offs});

  const std::streampos body = in.tellg();
  read_models(in, s, body, true);
  off_ndac = 0;
  element_seek(in, body);
  element_scan_body(in, s, cls, EELS_AC_SCAN_MAX, "end_ac",
                    {{"ebe_ac",
                      [&] {
                        eels_ebe_ac(i, s.chr, s.offs, s.n_words, ebac);
                        n_acline[i]++;
                      }},
                     {"callece",
                      [&] {
                        eels_eels_ac(i, s.chr, s.offs, s.n_words, ebac);
                        n_acline[i]++;
                      }},
                     {"acparm_map:", [&] {
                        if (s.n_words > 1) read_acparm_map(s, i);
                      }}});
  check_pending_branches_ac(i);

  element_end_ac_checks(*this, i, cls, "ece", i_ebac);
  beac_naux[i] = off_auxac;
  beac_nnd[i] = off_ndac;
}

// "acparm_map:" k v ...: AC instance k (1-based) takes the parameters of DC
// instance v (1-based) of the same entry. Both must name existing instances.
void eels_class::read_acparm_map(const library_stmt& s, int i) {
  element_read_acparm_map(*this, s, i, cls, i_ebac_start, {"k", "v", "instances", 1, "eels"},
                          [&](int e) { return words_list_word(eels_name, eels_name_offs, e); });
}

void eels_class::finish_entry(int) {
  tbl_emebe.clear();
  tbl_emece.clear();
}

void eels_class::finish_library() {
  element_list_starts(*this, n);
}
