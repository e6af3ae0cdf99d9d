// Reading ".tvlaux/dels.aux": the counting pass that sizes the per-instance
// offset arrays, then the filling pass over the fixed statement order of
// every entry, handing the body statements to the flattening.
#include <climits>
#include <cstring>
#include <iostream>
#include <string>

#include "dels_class.h"
#include "element_library_reader.h"
#include "element_record.h"
#include "halt.h"
#include "library_reader.h"
#include "library_record.h"
#include "logic.h"
#include "ragged.h"
#include "words.h"

namespace {

const library_names dels_names = {"dels_class", "dce", ".tvlaux/dels.aux"};
const element_reader reader = {dels_names};
const char* const DELS_CLS = "dels_class";
const element_end_texts dels_end = {DELS_CLS, "dce", "dels", false};

// Statements one scan of an entry reads at most.
const int DELS_SCAN_MAX = 5000;

const element_model_texts dbemodel_texts = {"dels_class",
                                            "  Check dbemodel statement. Halting...",
                                            "dels_class: dmdbe is too large.",
                                            "dels_class: k_rem is not zero (dmdbe, DC). Halting...",
                                            "dels_class: n_ttldmdbeprm1chr is too large!",
                                            "dels_class: n_ttldmdbeprm2chr is too large!",
                                            "n_dmdbe_namechr",
                                            "n_dmdbe_typechr"};
const element_model_texts dcemodel_texts = {"dels_class",
                                            "  Check dcemodel statement  Halting...",
                                            "dels_class: dmdce is too large!",
                                            "dels_class: k_rem is not zero (dmdce, DC). Halting...",
                                            "dels_class: n_ttldmdceprm1chr is too large.",
                                            "dels_class: n_ttldmdceprm2chr is too large.",
                                            "n_dmdce_namechr",
                                            "n_dmdce_typechr"};

}  // namespace

// ------------------------------------------------------------ construction

dels_class::dels_class(dbes_class* dbes, input_registry* inputs) {
  clear_record();
  read_element_library(
      dels_names, false, n, n_dels_name, n_dels_namechr,
      [&](std::istream& in, library_stmt& s) { count_entries(in, s); },
      [&](std::istream& in, library_stmt& s) { read_entry(in, s, dbes); }, inputs);
  finish_library();
}

dels_class::~dels_class() {
  tbl_dmdbe.clear();
  tbl_dmdce.clear();
  int** per_entry[] = {nd_name_offs,   ov_name_offs,   sv_name_offs,   ig_name_offs, anlg_name_offs,
                       iprm_name_offs, sprm_name_offs, rprm_name_offs, be_iprm_offs, be_sprm_offs,
                       be_rprm_offs,   be_sv_offs,     be_ig_offs,     be_nd_offs,   be_anlg_offs};
  for (int** a : per_entry)
    for (int i = 0; i < m_dels; i++) delete[] a[i];
}

void dels_class::clear_record() {
  // The fixed part is large and plain: zero it whole, then set what is
  // not 0; the growing tables hold what each entry reads.
  dels_record& fixed = *this;
  std::memset(static_cast<void*>(&fixed), 0, sizeof(dels_record));
  dels_name_offs[0] = 0;
  aux_name_offs.hold(1);
  aux_name_offs[0] = 0;
  ov_var_name_offs[0] = ov_inst_name_offs[0] = 0;
}

// Pass 1: counts the instances of every entry and sizes their per-instance
// offset arrays.
void dels_class::count_entries(std::istream& in, library_stmt& s) {
  while (!element_read_stmt(in, s)) {
    const int i = element_next_entry(s, dels_names, n, m_dels);
    reader.append(element_header_name(s), dels_name, dels_name_offs, n_dels_name, n_dels_namechr);
    n_be[i] = 0;
    // A "dce" is the next entry's header: this entry lacks its "enddce".
    element_count_part(
        in, s, DELS_CLS, DELS_SCAN_MAX, "enddce", "dbe", "calldce", n_be[i],
        [&] { dels_dels_1(i, s.chr, s.offs, s.n_words); }, "dce");

    n_be_alloc[i] = n_be[i];
    element_alloc_rows({be_iprm_offs, be_sprm_offs, be_rprm_offs, be_sv_offs, be_ig_offs,
                        be_nd_offs, be_anlg_offs},
                       i, n_be[i]);
  }
}

// ------------------------------------------------------------ one entry

void dels_class::read_entry(std::istream& in, library_stmt& s, dbes_class* dbes) {
  // 1. Header.
  const int i = element_next_entry(s, dels_names, n, m_dels);
  // Instance totals when the entry begins: their growth gives the entry
  // starts of the next entry.
  const int ttl_before[] = {n_be_ttliprm, n_be_ttlsprm, n_be_ttlrprm, n_be_ttlsv,
                            n_be_ttlig,   n_be_ttlnd,   n_be_ttlanlg};
  int** be_offs[] = {be_iprm_offs, be_sprm_offs, be_rprm_offs, be_sv_offs,
                     be_ig_offs,   be_nd_offs,   be_anlg_offs};
  for (int** o : be_offs) o[i][0] = 0;
  if (i > 0) {
    iprm_val_start[i] = iprm_val_start[i - 1] + n_iprm[i - 1];
    sprm_val_start[i] = sprm_val_start[i - 1] + n_sprm[i - 1];
    rprm_val_start[i] = rprm_val_start[i - 1] + n_rprm[i - 1];
    sv_val_start[i] = sv_val_start[i - 1] + n_sv[i - 1];
    ig_val_start[i] = ig_val_start[i - 1] + n_ig[i - 1];
    ov_start[i] = ov_start[i - 1] + n_ov[i - 1];
    i_dbes_start[i] = i_dbes_start[i - 1] + n_be[i - 1];
  }
  n_be[i] = 0;
  n_ov_var_name = n_ov_var_namechr = n_ov_inst_name = n_ov_inst_namechr = 0;
  read_header(s);

  // 2. Main nodes.
  reader.section(in, s, "mainnodes:");
  read_name_list(dels_names, s, i,
                 {"mainnodes:", n_nd, &n_ttlnd, INT_MAX, "n_ttlnd", nd_name, &n_ttlndchr,
                  capacity_of(nd_name), "n_ttlndchr", nd_name_start, nd_name_offs});

  // 3. Auxiliary nodes.
  reader.section(in, s, "auxnodes:");
  nend = element_read_aux_names(*this, dels_names, s, "dels_class: nend is too large!",
                                "auxiliary nodes");
  ttlnd_old[i] = n_nd[i] + nend;
  n_node_used = ttlnd_old[i];
  element_clear_used(node_used, n_node_used, "dels_class: ttlnd_old is too large!",
                     "nodes of the entry");

  // 4. Analog nodes.
  reader.in_entry(in, s);
  check_word_2(s.chr, s.offs, s.n_words, 0,
               "analog_nodes:", "expect analog_nodes: here, check dce library");
  read_name_list(
      dels_names, s, i,
      {"analog_nodes:", n_anlg, &n_ttlanlg, INT_MAX, "n_ttlanlg", anlg_name, &n_ttlanlgchr,
       capacity_of(anlg_name), "n_ttlanlgchr", anlg_name_start, anlg_name_offs});

  // 5. Outvars.
  reader.in_entry(in, s);
  read_outvars(s, i);

  // 6. - 11. Parameters.
  reader.section(in, s, "iparms:");
  element_read_iparms(*this, dels_names, s, i, iprm_val);
  reader.section(in, s, "sparms:");
  element_read_sparms(*this, dels_names, s, i, sprm_val);
  reader.section(in, s, "rparms:");
  read_pair_list(dels_names, s, i,
                 {"rparms:", "rprm", n_rprm, &n_ttlrprm, capacity_of(rprm_val), "n_ttlrprm",
                  rprm_name, &n_ttlrprmchr, capacity_of(rprm_name), "n_ttlrprmchr", rprm_name_start,
                  rprm_name_offs, pv_double, nullptr, rprm_val, nullptr});
  // A dce entry has no derived parameters: the section is required and not read.
  reader.section(in, s, "rparms_derived:");
  reader.section(in, s, "stparms:");
  element_read_stparms(*this, dels_names, s, i, sv_val);
  reader.section(in, s, "igparms:");
  element_read_igparms(*this, dels_names, s, i, ig_val);

  // 12. - 13. The body and the end checks.
  read_body(in, s, i, dbes);
  end_checks(i);
  const int ttl_after[] = {n_be_ttliprm, n_be_ttlsprm, n_be_ttlrprm, n_be_ttlsv,
                           n_be_ttlig,   n_be_ttlnd,   n_be_ttlanlg};
  int* be_start[] = {be_iprm_start, be_sprm_start, be_rprm_start, be_sv_start,
                     be_ig_start,   be_nd_start,   be_anlg_start};
  for (int q = 0; q < 7; q++) be_start[q][i + 1] = be_start[q][i] + ttl_after[q] - ttl_before[q];
}

void dels_class::read_header(const library_stmt& s) {
  reader.append(element_header_name(s), dels_name, dels_name_offs, n_dels_name, n_dels_namechr);
}

// Entry node number of w: a main node, else n_nd plus its auxiliary position
// (absent from both halts with msg).
int dels_class::find_node(int i, const std::string& w, const char* msg) const {
  int nd = table_row_find(nd_name, nd_name_start, nd_name_offs, i, n_nd[i], w);
  if (nd >= 0) return nd;
  find_word_3(aux_name, aux_name_offs, n_aux_name, w.c_str(), nd, msg);
  return nd + n_nd[i];
}

// "outvar:" output name / variable_of_instance pairs. A "dvar" outvar is the
// logic value of an entry node and is bound here; the others wait for the
// instance they name, whose variable and instance parts row k of the scratch
// lists keeps.
void dels_class::read_outvars(const library_stmt& s, int i) {
  check_word_2(s.chr, s.offs, s.n_words, 0, "outvar:", "expect outvar here, check dce library");
  element_read_outvars<false>(*this, s, i, dels_names, "dce",
                              [&](int p, int& flag, int& val, const char* var, const char* inst) {
                                ov_dvar[p] = 0;
                                if (std::strcmp(var, "dvar") != 0) return;
                                ov_dvar[p] = 1;
                                flag = IGL_DVAR;
                                val = find_node(
                                    i, inst, "dels_class: aux node not found, check dce library");
                              });
}

// The body in three scans from its first statement: count the model
// statements, store them, then flatten the instance statements in file
// order, so that a model may stand after the statements that use it.
void dels_class::read_body(std::istream& in, library_stmt& s, int i, dbes_class* dbes) {
  const std::streampos body = in.tellg();
  tbl_dmdbe.clear();
  tbl_dmdce.clear();
  dmdbe = dmdce = 0;
  // Each scan halts where the body never reaches "enddce": the entry would
  // miss its end checks.
  element_seek(in, body);
  element_scan_body(in, s, DELS_CLS, DELS_SCAN_MAX, "enddce",
                    {{"dbemodel", [&] { dmdbe++; }}, {"dcemodel", [&] { dmdce++; }}});
  element_seek(in, body);
  element_scan_body(in, s, DELS_CLS, DELS_SCAN_MAX, "enddce",
                    {{"dbemodel", [&] { element_add_model(s, tbl_dmdbe, dbemodel_texts); }},
                     {"dcemodel", [&] { element_add_model(s, tbl_dmdce, dcemodel_texts); }}});
  element_seek(in, body);
  element_scan_body(in, s, DELS_CLS, DELS_SCAN_MAX, "enddce",
                    {{"dbe", [&] { dels_dbe(i, s.chr, s.offs, s.n_words, dbes); }},
                     {"calldce", [&] { dels_dels(i, s.chr, s.offs, s.n_words, dbes); }}});
}

void dels_class::end_checks(int i) {
  const std::string entry = words_list_word(dels_name, dels_name_offs, i);
  element_add_be_total(*this, i, i_dbes, dels_end);
  element_check_outvars_bound(*this, i, dels_end, entry);
  element_check_used(node_used, n_node_used, dels_end, "node", entry);
  tbl_dmdbe.clear();
  tbl_dmdce.clear();
}

void dels_class::finish_library() {
  iprm_val_start[n] = n_ttliprm;
  sprm_val_start[n] = n_ttlsprm;
  rprm_val_start[n] = n_ttlrprm;
  sv_val_start[n] = n_ttlsv;
  ig_val_start[n] = n_ttlig;
  ov_start[n] = n_ttlov;
  i_dbes_start[n] = n_be_ttl;
}
