// Reading ".tvlaux/gmes.aux": the counting pass that sizes the per-entry
// cell arrays of the part tables, then the filling pass over the seventeen
// sections of every entry, its model statements and its part statements.
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "gmes_class.h"
#include "halt.h"
#include "library_reader.h"
#include "library_record.h"
#include "logic.h"
#include "ragged.h"
#include "words.h"

namespace {

// Every message of this reader carries this prefix, and the reader, the model texts and the loop
// halts all take it from here.
const char* const GMES = "gmes_class";
// The three fields are the message prefix, the word that opens an entry's header, and the path of
// the library. The reader, the header handling and the pair lists share this one set, so they
// cannot disagree about which library is being read.
const library_names gmes_names = {GMES, "gme", ".tvlaux/gmes.aux"};
const element_reader reader = {gmes_names};

// Statements one scan of an entry reads at most.
const int GMES_SCAN_MAX = 5000;

// Appends word k of entry i's row of a name table, its store made room
// for first.
void append_row_word(const std::string& w, growing_table<char>& chars, int& chr_total,
                     const int* start, int* const* offs, int i, int k) {
  // The required length is the one after the append, and the destination address is formed only
  // afterwards, so the copy still lands correctly if making room moves the store.
  chars.hold(chr_total + static_cast<int>(w.size()));
  std::memcpy(chars + chr_total, w.data(), w.size());
  chr_total += static_cast<int>(w.size());
  // Offsets are relative to the row's start, so the caller must have set start[i] and cell 0
  // first. With a row starting at character 10, the words "ab" and "cde" give the cells 0, 2, 5;
  // word k lies between cells k and k + 1.
  offs[i][k + 1] = chr_total - start[i];
}

// A section of main names ("mainnodes_anlg:", "main_var:", "mainnodes_dgtl:").
struct main_section {
  const char* keyword;
  const char* context;  // of the keyword test
  // Indexed by entry, unlike total and one, which point at single running counters.
  int* count;           // per entry
  int count_max;
  const char* count_msg;
  growing_table<char>* chars;  // the name table
  int* chr_total;
  // First character of each entry's row in the name table. It is the running chr_total at the
  // moment the row is opened.
  int* start;
  // One offset list per entry, allocated with new[] while the section is read and released by the
  // class destructor.
  int** offs;
  int* total;  // over all entries
  int total_max;
  const char* total_msg;
  // The auxiliary section of the same family gets the same counter, so its limit covers both lists
  // together. The entry restarts it, not the section.
  int* one;  // main and auxiliary names of the entry being read
  int one_max;
  const char* one_msg;
};

// The statement must already be in s. The row is opened first, then the names are appended one by
// one while the library total and the entry total rise with them.
void read_main_section(const library_stmt& s, int i, const main_section& x) {
  // Sections carry no lookup by keyword: each is expected at its place in the entry, and this test
  // is what ties the statement read to the section described by x.
  check_word_2(s.chr, s.offs, s.n_words, 0, x.keyword, x.context);
  // Word 0 is the keyword. A keyword standing alone gives 0 names and a row with a single offset
  // cell.
  const int cnt = s.n_words - 1;
  check_library_capacity(x.count_max, cnt, x.count_msg);
  x.count[i] = cnt;
  // This has to be stored before the first append, because append_row_word subtracts it to get row
  // offsets.
  x.start[i] = *x.chr_total;
  x.offs[i] = new int[cnt + 1];
  x.offs[i][0] = 0;
  for (int k = 0; k < cnt; k++) {
    append_row_word(s.word(k + 1), *x.chars, *x.chr_total, x.start, x.offs, i, k);
    ++*x.total;
    check_library_capacity(x.total_max, *x.total, x.total_msg);
    ++*x.one;
    check_library_capacity(x.one_max, *x.one, x.one_msg);
  }
}

// A section of auxiliary names ("auxnodes_anlg:", "aux_var:",
// "auxnodes_dgtl:"), kept for the entry being read only.
struct aux_section {
  const char* keyword;
  const char* context;
  // A single value that the next entry overwrites. The caller therefore adds it to the main count
  // at once to keep the entry's total.
  int* count;  // nenda, nevr, nendd
  int count_max;
  const char* count_msg;
  growing_table<char>* chr;  // the scratch list
  int* offs;
  int* n;
  int* n_chr;
  // The same counter that the main section has just raised. With 480 main analog nodes, 20
  // auxiliary ones bring it to its limit of 500.
  int* one;
  int one_max;
  const char* one_msg;
};

// Unlike the main section this keeps no row per entry: the list is restarted and refilled, so
// lookups in it hold only for the entry being read.
void read_aux_section(const library_stmt& s, const aux_section& x) {
  check_word_2(s.chr, s.offs, s.n_words, 0, x.keyword, x.context);
  *x.count = s.n_words - 1;
  check_library_capacity(x.count_max, *x.count, x.count_msg);
  *x.n = 0;
  *x.n_chr = 0;
  // The list restarts with no names and a first offset of 0, from which the appended words are
  // measured. Without this the names of the previous entry would still be found.
  x.offs[0] = 0;
  for (int k = 1; k < s.n_words; k++) {
    reader.append(s.word(k), *x.chr, x.offs, *x.n, *x.n_chr);
    ++*x.one;
    check_library_capacity(x.one_max, *x.one, x.one_msg);
  }
}

// Indexed by the same m as the tables, counters and keywords in read_models, so the order dce,
// ece, gce, gme has to be the same in all four places.
const element_model_texts gmm_texts[4] = {
    {GMES, "  Check dcemodel (DC) statement. Halting...", "gmes_class: gmmdce is too large.",
     "gmes_class: k_rem is not zero (gmmdce, DC). Halting...",
     "gmes_class: n_ttlgmmdceprm1chr is too large!", "gmes_class: n_ttlgmmdceprm2chr is too large!",
     "n_gmmdce_namechr", "n_gmmdce_typechr"},
    {GMES, "  Check ecemodel (DC) statement. Halting...", "gmes_class: gmmece is too large.",
     "gmes_class: k_rem is not zero (gmmece, DC). Halting...",
     "gmes_class: n_ttlgmmeceprm1chr is too large!", "gmes_class: n_ttlgmmeceprm2chr is too large!",
     "n_gmmece_namechr", "n_gmmece_typechr"},
    {GMES, "  Check gcemodel (DC) statement. Halting...", "gmes_class: gmmgce is too large.",
     "gmes_class: k_rem is not zero (gmmgce, DC). Halting...",
     "gmes_class: n_ttlgmmgceprm1chr is too large!", "gmes_class: n_ttlgmmgceprm2chr is too large!",
     "n_gmmgce_namechr", "n_gmmgce_typechr"},
    {GMES, "  Check gmemodel (DC) statement. Halting...", "gmes_class: gmmgme is too large.",
     "gmes_class: k_rem is not zero (gmmgme, DC). Halting...",
     "gmes_class: n_ttlgmmgmeprm1chr is too large!", "gmes_class: n_ttlgmmgmeprm2chr is too large!",
     "n_gmmgme_namechr", "n_gmmgme_typechr"}};

}  // namespace

// ------------------------------------------------------------ construction

gmes_class::gmes_class(dels_class* dels, eels_class* eels, gels_class* gels,
                       input_registry* inputs) {
  // This comes before any reading, because slot 0 of the start arrays, the running totals and the
  // null row pointers are relied on without being set again.
  clear_record();

  // The two callbacks are the counting pass and the filling pass. read_entry writes into cell
  // arrays that count_entries allocated, so they cannot change places. The dce, eels and gels
  // libraries are only needed by the second.
  read_element_library(
      gmes_names, false, n, n_gmes_name, n_gmes_namechr,
      [&](std::istream& in, library_stmt& s) { count_entries(in, s); },
      [&](std::istream& in, library_stmt& s) { read_entry(in, s, dels, eels, gels); }, inputs);
  // The closing starts are taken from n and the running totals, which are final only once the
  // filling pass is over.
  finish_library();
}

gmes_class::~gmes_class() {
  tbl_gmmdce.clear();
  tbl_gmmece.clear();
  tbl_gmmgce.clear();
  tbl_gmmgme.clear();
  // Every per-entry array allocated with new[] has to be listed here. The loop covers all m_gmes
  // slots, not just n, which works because clear_record left unused slots null and delete[] of
  // null does nothing.
  int** per_entry[] = {iprm_name_offs, sprm_name_offs, rprm_name_offs, nda_name_offs, ndd_name_offs,
                       vr_name_offs,   ova_name_offs,  ovac_name_offs, sva_name_offs, iga_name_offs,
                       ovd_name_offs,  svd_name_offs,  igd_name_offs,  ece_iprm_offs, ece_sprm_offs,
                       ece_rprm_offs,  ece_sv_offs,    ece_ig_offs,    ece_node_offs, ece_dgtl_offs,
                       ece_vr_offs,    ece_in_offs,    ece_ib_offs,    ece_inac_offs, ece_ibac_offs,
                       dce_iprm_offs,  dce_sprm_offs,  dce_rprm_offs,  dce_sv_offs,   dce_ig_offs,
                       dce_node_offs,  dce_anlg_offs,  gce_iprm_offs,  gce_sprm_offs, gce_rprm_offs,
                       gce_sv_offs,    gce_ig_offs,    gce_vr_offs};
  for (int** a : per_entry)
    for (int i = 0; i < m_gmes; i++) delete[] a[i];
}

void gmes_class::clear_record() {
  // The fixed record is large and plain: zero it whole (the offset lists
  // start empty, every pointer null); the entry names start empty.
  gmes_record& fixed = *this;
  // The memset goes through the base class and its size, so members that gmes_class adds outside
  // gmes_record are not touched. A member with a constructor, such as a string, must not be put
  // into gmes_record, as zeroing would destroy its state.
  std::memset(static_cast<void*>(&fixed), 0, sizeof(gmes_record));
}

std::string gmes_class::entry_name(int i) const {
  return words_list_word(gmes_name, gmes_name_offs, i);
}

// Main and auxiliary nodes share one numbering: main nodes first, auxiliary ones behind them. With
// n_nda[i] = 3, the auxiliary node at position 1 is node 4. A name in both lists gives the main
// node, and -1 means neither list has it. The auxiliary list is that of the entry being read, so i
// must be that entry.
int gmes_class::find_analog_node(int i, const std::string& w) const {
  const int k = table_row_find(nda_name, nda_name_start, nda_name_offs, i, n_nda[i], w);
  if (k >= 0) return k;
  const int a = words_list_find(nda_aux_name, nda_aux_name_offs, n_nda_aux_name, w);
  return a >= 0 ? a + n_nda[i] : -1;
}

// Gives the same numbers as find_analog_node, but is for callers that require the node: the
// auxiliary search gets msg to report a name that is in neither list.
int gmes_class::analog_node(int i, const std::string& w, const char* msg) const {
  const int k = table_row_find(nda_name, nda_name_start, nda_name_offs, i, n_nda[i], w);
  if (k >= 0) return k;
  int a = 0;
  find_word_3(nda_aux_name, nda_aux_name_offs, n_nda_aux_name, w.c_str(), a, msg);
  return a + n_nda[i];
}

// Digital counterpart of analog_node: a main node keeps its row position, an auxiliary one is
// shifted by n_ndd[i].
int gmes_class::digital_node(int i, const std::string& w, const char* msg) const {
  const int k = table_row_find(ndd_name, ndd_name_start, ndd_name_offs, i, n_ndd[i], w);
  if (k >= 0) return k;
  int a = 0;
  find_word_3(ndd_aux_name, ndd_aux_name_offs, n_ndd_aux_name, w.c_str(), a, msg);
  return a + n_ndd[i];
}

// General variables follow the same scheme. With n_vr[i] = 5, the first auxiliary variable is
// number 5.
int gmes_class::general_var(int i, const std::string& w, const char* msg) const {
  const int k = table_row_find(vr_name, vr_name_start, vr_name_offs, i, n_vr[i], w);
  if (k >= 0) return k;
  int a = 0;
  find_word_3(vr_aux_name, vr_aux_name_offs, n_vr_aux_name, w.c_str(), a, msg);
  return a + n_vr[i];
}

// Pass 1: counts the parts of every entry and sizes their cell arrays.
void gmes_class::count_entries(std::istream& in, library_stmt& s) {
  // Each turn starts on a header statement, which holds because the inner scan stops right behind
  // the entry's "endgme".
  while (!element_read_stmt(in, s)) {
    const int i = element_next_entry(s, gmes_names, n, m_gmes);
    n_dce[i] = n_ece[i] = n_gce[i] = 0;
    reader.append(element_header_name(s), gmes_name, gmes_name_offs, n_gmes_name, n_gmes_namechr);
    // A file that ends inside the entry, or a body that never reaches
    // "endgme", would take the rest of the file as this entry: both halt.
    bool reached = false;
    // The flag is part of the loop condition, so the scan ends with the statement that sets it. An
    // "endgme" that is the 5000th statement still counts as reached.
    for (int k = 0; k < GMES_SCAN_MAX && !reached; k++) {
      reader.in_entry(in, s);
      if (s.word_is(0, "endgme"))
        reached = true;
      else if (s.word_is(0, "calldce"))
        n_dce[i]++;
      else if (s.word_is(0, "callece"))
        n_ece[i]++;
      else if (s.word_is(0, "callgce"))
        n_gce[i]++;
      else if (s.word_is(0, "callgme"))
        gmes_gmes_1(i, s.chr, s.offs, s.n_words);
      else if (s.word_is(0, "gme"))
        element_loop_halt(GMES);  // the next header: this entry lacks its "endgme"
    }
    if (!reached) element_loop_halt(GMES);

    // The allocated sizes are kept apart because read_entry sets n_dce, n_ece and n_gce back to 0
    // and counts again while it fills.
    n_dce_alloc[i] = n_dce[i];
    n_ece_alloc[i] = n_ece[i];
    n_gce_alloc[i] = n_gce[i];
    // One cell more than there are parts, as these are offset lists: 3 parts need cells 0 to 3.
    // The trailing parentheses zero them, which supplies the 0 that the first part starts from.
    int** dce_cells[] = {dce_iprm_offs, dce_sprm_offs, dce_rprm_offs, dce_sv_offs,
                         dce_ig_offs,   dce_node_offs, dce_anlg_offs};
    for (int** c : dce_cells) c[i] = new int[n_dce[i] + 1]();
    int** ece_cells[] = {ece_iprm_offs, ece_sprm_offs, ece_rprm_offs, ece_sv_offs,
                         ece_ig_offs,   ece_node_offs, ece_dgtl_offs, ece_vr_offs,
                         ece_in_offs,   ece_ib_offs,   ece_inac_offs, ece_ibac_offs};
    for (int** c : ece_cells) c[i] = new int[n_ece[i] + 1]();
    int** gce_cells[] = {gce_iprm_offs, gce_sprm_offs, gce_rprm_offs,
                         gce_sv_offs,   gce_ig_offs,   gce_vr_offs};
    for (int** c : gce_cells) c[i] = new int[n_gce[i] + 1]();
  }
}

// ------------------------------------------------------------ one entry

void gmes_class::read_entry(std::istream& in, library_stmt& s, dels_class* dels, eels_class* eels,
                            gels_class* gels) {
  // 1. Header.
  const int i = element_next_entry(s, gmes_names, n, m_gmes);

  // 2. - 3. Cell 0 of the part tables is 0 from their allocation; the value
  // tables of this entry start behind the previous entry's values.
  if (i > 0) {
    // Each start is the previous start plus the previous count. Entries with 3, 2 and 4 integer
    // parameters start at 0, 3 and 5. The first entry needs nothing, as its starts are zero from
    // clear_record. This has to happen before read_sections, which stores values at these places.
    const int p = i - 1;
    iprm_start[i] = iprm_start[p] + n_iprm[p];
    sprm_start[i] = sprm_start[p] + n_sprm[p];
    rprm_start[i] = rprm_start[p] + n_rprm[p];
    ova_start[i] = ova_start[p] + n_ova[p];
    ovac_start[i] = ovac_start[p] + n_ovac[p];
    ovd_start[i] = ovd_start[p] + n_ovd[p];
    sva_start[i] = sva_start[p] + n_sva[p];
    iga_start[i] = iga_start[p] + n_iga[p];
    svd_start[i] = svd_start[p] + n_svd[p];
    igd_start[i] = igd_start[p] + n_igd[p];
    // The previous entry's part counts are final here, since they were recounted when its part
    // statements were read. They must be taken for p, not i, whose counts are about to be reset.
    i_eels_start[i] = i_eels_start[p] + n_ece[p];
    i_dels_start[i] = i_dels_start[p] + n_dce[p];
    i_gels_start[i] = i_gels_start[p] + n_gce[p];
  }

  // 4. Part counts and the scratch of the entry restart.
  n_ece[i] = n_dce[i] = n_gce[i] = 0;
  // These restart per entry, while the n_ttl counters without "_one" go on over the whole library.
  n_ttlnda_one = n_ttlndd_one = n_ttlvr_one = 0;
  nbr = 0;
  n_br_namechr = 0;
  br_name_offs[0] = 0;
  // The left and right parts of outvars are listed per entry, so restarting them makes position p
  // in the lists the same as outvar p of this entry.
  n_ova_l = n_ova_lchr = n_ova_r = n_ova_rchr = 0;
  n_ovac_l = n_ovac_lchr = n_ovac_r = n_ovac_rchr = 0;
  n_ovd_l = n_ovd_lchr = n_ovd_r = n_ovd_rchr = 0;

  // 5. Name and header flag.
  reader.append(element_header_name(s), gmes_name, gmes_name_offs, n_gmes_name, n_gmes_namechr);
  const header_option_layout option = {"allow_ac", allow_ac, 0};
  // The options stand in the header, so they have to be read while s still holds it; read_sections
  // replaces it with the next statement.
  read_header_options(s, i, &option, 1);

  // 6. The seventeen sections.
  read_sections(in, s, i);

  // 7. - 8. Model statements first, so that a part may name a model that
  // stands below it; then the part statements.
  const std::streampos body = in.tellg();
  read_models(in, s);
  // read_models has run on to "endgme", so the stream goes back to the first statement behind the
  // outvar sections. After read_parts it stands behind "endgme" again, ready for the next header.
  element_seek(in, body);
  read_parts(in, s, i, dels, eels, gels);

  // 9. - 10. Models are forgotten; the part tables of the next entry start
  // where this entry's end.
  tbl_gmmdce.clear();
  tbl_gmmece.clear();
  tbl_gmmgce.clear();
  tbl_gmmgme.clear();
  finish_entry(i);
}

// One statement is read for each section, and the order of the blocks is the order the file must
// have. Node and variable names come before the outvars because read_outvars looks them up.
void gmes_class::read_sections(std::istream& in, library_stmt& s, int i) {
  reader.in_entry(in, s);
  read_main_section(
      s, i,
      {"mainnodes_anlg:", "expect mainnodes_anlg: here, check gme library", n_nda, 500,
       "gmes_class: n_nda is too large!", &nda_name, &n_ttlndachr, nda_name_start, nda_name_offs,
       &n_ttlmnda, 1000, "gmes_class: n_ttlmnda is too large!", &n_ttlnda_one, 500,
       "gmes_class: n_ttlnda_one is too large!"});
  reader.in_entry(in, s);
  read_aux_section(
      s, {"auxnodes_anlg:", "expect auxnodes_anlg: here, check gme library", &nenda, 500,
          "gmes_class: nenda is too large!", &nda_aux_name, nda_aux_name_offs, &n_nda_aux_name,
          &n_nda_aux_namechr, &n_ttlnda_one, 500, "gmes_class: n_ttlnda_one is too large!"});
  // Saved now because nenda is overwritten by the next entry. Together with the shift in
  // analog_node this makes node numbers run from 0 to ttlnda[i] - 1.
  ttlnda[i] = n_nda[i] + nenda;

  reader.in_entry(in, s);
  // For a pair list the value kind selects which of the three value pointers is filled. Here
  // pv_double goes with sva, and the integer and string pointers stay null.
  read_pair_list(
      gmes_names, s, i,
      {"stparms_anlg:", "sva", n_sva, &n_ttlsva, 100, "n_ttlsva", nullptr, &n_ttlsvachr, 0,
       "n_ttlsvachr", sva_name_start, sva_name_offs, pv_double, nullptr, sva, nullptr, &sva_name});
  reader.in_entry(in, s);
  read_pair_list(
      gmes_names, s, i,
      {"igparms_anlg:", "iga", n_iga, &n_ttliga, 100, "n_ttliga", nullptr, &n_ttligachr, 0,
       "n_ttligachr", iga_name_start, iga_name_offs, pv_double, nullptr, iga, nullptr, &iga_name});

  reader.in_entry(in, s);
  read_main_section(s, i,
                    {"main_var:", "expect main_var: here, check gme library", n_vr, 500,
                     "gmes_class: n_vr is too large!", &vr_name, &n_ttlvrchr, vr_name_start,
                     vr_name_offs, &n_ttlmvr, 2000, "gmes_class: n_ttlmvr is too large!",
                     &n_ttlvr_one, 500, "gmes_class: n_ttlvr_one is too large!"});
  reader.in_entry(in, s);
  read_aux_section(
      s, {"aux_var:", "expect aux_var: here, check gme library", &nevr, 500,
          "gmes_class: nevr is too large!", &vr_aux_name, vr_aux_name_offs, &n_vr_aux_name,
          &n_vr_aux_namechr, &n_ttlvr_one, 500, "gmes_class: n_ttlvr_one is too large!"});
  ttlvr[i] = n_vr[i] + nevr;

  reader.in_entry(in, s);
  read_pair_list(gmes_names, s, i,
                 {"iparms:", "iprm", n_iprm, &n_ttliprm, 500, "n_ttliprm", nullptr, &n_ttliprmchr,
                  0, "n_ttliprmchr", iprm_name_start, iprm_name_offs, pv_int, iprm, nullptr,
                  nullptr, &iprm_name});
  reader.in_entry(in, s);
  // The string parameters are the one list here that uses pv_string, so the third value pointer is
  // the one set.
  read_pair_list(gmes_names, s, i,
                 {"sparms:", "sprm", n_sprm, &n_ttlsprm, 0, "n_ttlsprm", nullptr, &n_ttlsprmchr, 0,
                  "n_ttlsprmchr", sprm_name_start, sprm_name_offs, pv_string, nullptr, nullptr,
                  &sprm, &sprm_name});
  reader.in_entry(in, s);
  read_pair_list(gmes_names, s, i,
                 {"rparms:", "rprm", n_rprm, &n_ttlrprm, 5000, "n_ttlrprm", nullptr, &n_ttlrprmchr,
                  0, "n_ttlrprmchr", rprm_name_start, rprm_name_offs, pv_double, nullptr, rprm,
                  nullptr, &rprm_name});
  reader.in_entry(in, s);
  // Only the keyword is tested. The words behind it are not used, but the statement must be there,
  // or the sections after it would be out of step.
  check_word_2(s.chr, s.offs, s.n_words, 0,
               "rparms_derived:", "expect rparms_derived: here, check gme library");

  reader.in_entry(in, s);
  read_main_section(
      s, i,
      {"mainnodes_dgtl:", "expect mainnodes_dgtl: here, check gme library", n_ndd, 100,
       "gmes_class: n_ndd is too large!", &ndd_name, &n_ttlnddchr, ndd_name_start, ndd_name_offs,
       &n_ttlmndd, 20, "gmes_class: n_ttlmndd is too large!", &n_ttlndd_one, 30,
       "gmes_class: n_ttlndd_one is too large!"});
  reader.in_entry(in, s);
  read_aux_section(
      s, {"auxnodes_dgtl:", "expect auxnodes_dgtl: here, check gme library", &nendd, 10,
          "gmes_class: nendd is too large!", &ndd_aux_name, ndd_aux_name_offs, &n_ndd_aux_name,
          &n_ndd_aux_namechr, &n_ttlndd_one, 30, "gmes_class: n_ttlndd_one is too large!"});
  ttlndd[i] = n_ndd[i] + nendd;

  reader.in_entry(in, s);
  // The digital lists hold integers, where their analog counterparts above hold doubles.
  read_pair_list(
      gmes_names, s, i,
      {"stparms_dgtl:", "svd", n_svd, &n_ttlsvd, 100, "n_ttlsvd", nullptr, &n_ttlsvdchr, 0,
       "n_ttlsvdchr", svd_name_start, svd_name_offs, pv_int, svd, nullptr, nullptr, &svd_name});
  reader.in_entry(in, s);
  read_pair_list(
      gmes_names, s, i,
      {"igparms_dgtl:", "igd", n_igd, &n_ttligd, 100, "n_ttligd", nullptr, &n_ttligdchr, 0,
       "n_ttligdchr", igd_name_start, igd_name_offs, pv_int, igd, nullptr, nullptr, &igd_name});

  // The kinds 0, 1, 2 are the file order: analog, digital, AC. They also index the table in
  // read_outvars.
  for (int kind = 0; kind < 3; kind++) {
    reader.in_entry(in, s);
    read_outvars(s, i, kind);
  }
}

// An outvar section: kind 0 "outvar_anlg:", 1 "outvar_dgtl:", 2
// "outvar_ac:". Outvars on a node or variable of the entry are bound here;
// the others wait for the part that their right part names.
void gmes_class::read_outvars(const library_stmt& s, int i, int kind) {
  struct section {
    const char* keyword;
    const char* context;
    const char* tag;
    int per_entry_max;
    const char* per_entry_msg;
    growing_table<char>* names;
    int* chr_total;
    int* start;
    int** offs;
    int* total;
    int total_max;
    const char* total_msg;
    // Number of the node or variable that the outvar is bound to, in the numbering where auxiliary
    // names follow the main ones.
    int* ov1;
    int* ov2;
    // 0 stands for not bound yet; a binding stores one of the IGL_ codes. check_outvars_bound
    // relies on this distinction.
    int* flag;
    const int* value_start;
    int* count;
    const char* of_msg;
  };
  // The row position is the kind, so rows cannot be reordered without changing the calls.
  const section sections[3] = {
      {"outvar_anlg:", "expect outvar_anlg: here, check gme library", "ova", 200,
       "gmes_class: n_ova is too large!", &ova_name, &n_ttlovachr, ova_name_start, ova_name_offs,
       &n_ttlova, 2000, "gmes_class: n_ttlova is too large!", ova_ov1, ova_ov2, ova_flag, ova_start,
       n_ova, "_of_ not found (ova), check gme library"},
      {"outvar_dgtl:", "expect outvar_dgtl: here, check gme library", "ovd", 10,
       "gmes_class: n_ovd is too large!", &ovd_name, &n_ttlovdchr, ovd_name_start, ovd_name_offs,
       &n_ttlovd, 25, "gmes_class: n_ttlovd is too large!", ovd_ov1, ovd_ov2, ovd_flag, ovd_start,
       n_ovd, "_of_ not found (ovd), check gme library"},
      {"outvar_ac:", "expect outvar_ac: here, check gme library", "ovac", 200,
       "gmes_class: n_ovac is too large!", &ovac_name, &n_ttlovacchr, ovac_name_start,
       ovac_name_offs, &n_ttlovac, 2000, "gmes_class: n_ttlovac is too large!", ovac_ov1, ovac_ov2,
       ovac_flag, ovac_start, n_ovac, "_of_ not found (ovac), check gme library"}};
  const section& x = sections[kind];

  check_word_2(s.chr, s.offs, s.n_words, 0, x.keyword, x.context);
  // Behind the keyword each outvar takes two words, its name and its definition. Five words make
  // two outvars; six leave one word over and halt the run.
  if ((s.n_words - 1) % 2 != 0) {
    std::cout << "gmes_class: k_rem is not zero (" << x.tag << "). Halting..." << '\n';
    halt_run();
  }
  const int n_pairs = (s.n_words - 1) / 2;
  x.start[i] = *x.chr_total;
  x.offs[i] = new int[n_pairs + 1];
  x.offs[i][0] = 0;
  x.count[i] = 0;
  const char* aux_msg = "gmes_class: aux node not found, check gme library";
  for (int p = 0; p < n_pairs; p++) {
    // Tested with the count including this outvar, before anything is stored for it.
    check_library_capacity(x.per_entry_max, p + 1, x.per_entry_msg);
    append_row_word(s.word(1 + 2 * p), *x.names, *x.chr_total, x.start, x.offs, i, p);
    ++*x.total;
    check_library_capacity(x.total_max, *x.total, x.total_msg);
    x.count[i] = p + 1;
    // Names are kept in rows per entry, but flags and bindings lie in one array for the library.
    // If the entry starts at 12, its third outvar (p = 2) is in slot 14.
    const int slot = x.value_start[i] + p;
    // The slot starts as unbound. Whatever is not matched below must be bound by a part statement
    // before "endgme".
    x.flag[slot] = 0;
    x.ov1[slot] = 0;
    x.ov2[slot] = -1;

    // Room for the whole word, so that neither part can overflow.
    const std::string w = s.word(2 + 2 * p);
    std::vector<char> left(w.size() + 1), right(w.size() + 1);
    // A definition such as "nodev_of_out" splits into "nodev" and "out". The left part says what
    // is wanted, the right part where it is taken from.
    extract_l_r_1(w.c_str(), "_of_", left.data(), right.data(), x.of_msg);
    const std::string l = left.data(), r = right.data();
    if (kind == 1) {
      // The is_ flags are scratch of the entry and indexed by p, while the bindings beside them
      // are indexed by slot.
      ovd_is_dvar[p] = 0;
      if (l == "dvar") {
        x.ov1[slot] = digital_node(i, r, aux_msg);
        x.flag[slot] = IGL_DVAR;
        ovd_is_dvar[p] = 1;
      }
      // Appended for bound outvars too. Leaving those out would shift the list against the outvar
      // numbers of the entry.
      reader.append(l, ovd_l, ovd_l_offs, n_ovd_l, n_ovd_lchr);
      reader.append(r, ovd_r, ovd_r_offs, n_ovd_r, n_ovd_rchr);
      continue;
    }
    // Analog and AC outvars are resolved alike and differ only in their codes, marks and lists.
    const bool ac = kind == 2;
    int* is_nodev = ac ? ovac_is_nodev : ova_is_nodev;
    int* is_var = ac ? ovac_is_var : ova_is_var;
    is_nodev[p] = is_var[p] = 0;
    if (l == "nodev") {
      x.ov1[slot] = analog_node(i, r, aux_msg);
      x.flag[slot] = ac ? IGL_NV_AC : IGL_NV;
      is_nodev[p] = 1;
    } else if (l == "var") {
      x.ov1[slot] = general_var(i, r, aux_msg);
      x.flag[slot] = ac ? IGL_VR_AC : IGL_VR;
      is_var[p] = 1;
    }
    if (ac) {
      reader.append(l, ovac_l, ovac_l_offs, n_ovac_l, n_ovac_lchr);
      reader.append(r, ovac_r, ovac_r_offs, n_ovac_r, n_ovac_rchr);
    } else {
      reader.append(l, ova_l, ova_l_offs, n_ova_l, n_ova_lchr);
      reader.append(r, ova_r, ova_r_offs, n_ova_r, n_ova_rchr);
    }
  }
}

// Collects the entry's model statements and passes over all others. It leaves the stream behind
// "endgme", so the caller has to go back before reading the parts.
void gmes_class::read_models(std::istream& in, library_stmt& s) {
  element_model_table* tables[4] = {&tbl_gmmdce, &tbl_gmmece, &tbl_gmmgce, &tbl_gmmgme};
  int* counts[4] = {&gmmdce, &gmmece, &gmmgce, &gmmgme};
  const char* keywords[4] = {"dcemodel", "ecemodel", "gcemodel", "gmemodel"};
  for (int m = 0; m < 4; m++) {
    tables[m]->clear();
    *counts[m] = 0;
  }
  for (int k = 0; k < GMES_SCAN_MAX; k++) {
    reader.in_entry(in, s);
    if (s.word_is(0, "endgme")) return;
    for (int m = 0; m < 4; m++) {
      if (!s.word_is(0, keywords[m])) continue;
      // The statement is added to the table of its kind, and the class's own counter is then
      // copied from the table so that the two agree.
      element_add_model(s, *tables[m], gmm_texts[m]);
      *counts[m] = tables[m]->n;
    }
  }
  element_loop_halt(GMES);
}

void gmes_class::read_parts(std::istream& in, library_stmt& s, int i, dels_class* dels,
                            eels_class* eels, gels_class* gels) {
  for (int k = 0; k < GMES_SCAN_MAX; k++) {
    reader.in_entry(in, s);
    if (s.word_is(0, "endgme")) {
      // The check has to wait for "endgme", because any part statement before it may still bind an
      // outvar.
      check_outvars_bound(i);
      return;
    }
    if (s.word_is(0, "calldce")) {
      // The library total is raised and tested before the part is handed on, so the test already
      // counts the part that is about to be stored. The other two kinds do the same with their own
      // arrays.
      n_dce_ttl++;
      check_library_capacity(capacity_of(i_dels), n_dce_ttl, "gmes_class: n_dce_ttl is too large.",
                             "dce calls in the library");
      gmes_dce(i, s.chr, s.offs, s.n_words, dels);
    } else if (s.word_is(0, "callece")) {
      n_ece_ttl++;
      check_library_capacity(capacity_of(i_eels), n_ece_ttl, "gmes_class: n_ece_ttl is too large.",
                             "ece calls in the library");
      gmes_ece(i, s.chr, s.offs, s.n_words, eels);
    } else if (s.word_is(0, "callgce")) {
      n_gce_ttl++;
      check_library_capacity(capacity_of(i_gels), n_gce_ttl, "gmes_class: n_gce_ttl is too large.",
                             "gce calls in the library");
      gmes_gce(i, s.chr, s.offs, s.n_words, gels);
    } else if (s.word_is(0, "callgme")) {
      // A nested gme may bring parts of several kinds, so it gets all three libraries; no total is
      // raised for it at this place.
      gmes_gmes(i, s.chr, s.offs, s.n_words, dels, eels, gels);
    }
  }
  element_loop_halt(GMES);
}

void gmes_class::check_outvars_bound(int i) const {
  const int* flags[3] = {ova_flag, ovd_flag, ovac_flag};
  const int* starts[3] = {ova_start, ovd_start, ovac_start};
  const int* counts[3] = {n_ova, n_ovd, n_ovac};
  const char* labels[3] = {"  i_ova = ", "  i_ovd = ", "  i_ovac = "};
  for (int kind = 0; kind < 3; kind++) {
    for (int k = 0; k < counts[kind][i]; k++) {
      // Looks at the slots of entry i only. The number printed below is the position within the
      // entry, not the slot.
      if (flags[kind][starts[kind][i] + k] != 0) continue;
      std::cout << "gmes_class: some outvar is not assigned?" << '\n';
      std::cout << labels[kind] << k << '\n';
      std::cout << "  Check gme library. Halting.." << '\n';
      halt_run();
    }
  }
}

// The part tables of the next entry start where this entry's items end.
void gmes_class::finish_entry(int i) {
  // Entry i writes the start of its successor, so the last entry also writes the closing start and
  // the arrays need one slot more than entries. If the library has 4 ece integer parameters after
  // entry 0, ece_iprm_start[1] becomes 4.
  const int j = i + 1;
  ece_iprm_start[j] = n_ece_ttliprm;
  ece_sprm_start[j] = n_ece_ttlsprm;
  ece_rprm_start[j] = n_ece_ttlrprm;
  ece_sv_start[j] = n_ece_ttlsv;
  ece_ig_start[j] = n_ece_ttlig;
  ece_node_start[j] = n_ece_ttlnd;
  ece_dgtl_start[j] = n_ece_ttldgtl;
  ece_vr_start[j] = n_ece_ttlvr;
  ece_in_start[j] = n_ece_ttlin;
  ece_ib_start[j] = n_ece_ttlib;
  ece_inac_start[j] = n_ece_ttlinac;
  ece_ibac_start[j] = n_ece_ttlibac;
  dce_iprm_start[j] = n_dce_ttliprm;
  dce_sprm_start[j] = n_dce_ttlsprm;
  dce_rprm_start[j] = n_dce_ttlrprm;
  dce_sv_start[j] = n_dce_ttlsv;
  dce_ig_start[j] = n_dce_ttlig;
  dce_node_start[j] = n_dce_ttlnd;
  dce_anlg_start[j] = n_dce_ttlanlg;
  gce_iprm_start[j] = n_gce_ttliprm;
  gce_sprm_start[j] = n_gce_ttlsprm;
  gce_rprm_start[j] = n_gce_ttlrprm;
  gce_sv_start[j] = n_gce_ttlsv;
  gce_ig_start[j] = n_gce_ttlig;
  gce_vr_start[j] = n_gce_ttlvr;
}

// The closing start (slot n) of every value table.
void gmes_class::finish_library() {
  // With this slot filled, start[t + 1] - start[t] is the size of entry t for the last entry too.
  // The part tables already have theirs from finish_entry.
  iprm_start[n] = n_ttliprm;
  sprm_start[n] = n_ttlsprm;
  rprm_start[n] = n_ttlrprm;
  ova_start[n] = n_ttlova;
  ovac_start[n] = n_ttlovac;
  ovd_start[n] = n_ttlovd;
  sva_start[n] = n_ttlsva;
  iga_start[n] = n_ttliga;
  svd_start[n] = n_ttlsvd;
  igd_start[n] = n_ttligd;
  i_eels_start[n] = n_ece_ttl;
  i_dels_start[n] = n_dce_ttl;
  i_gels_start[n] = n_gce_ttl;
}
