// The model-source and dispatcher writers of the seven template libraries.
//
// The kinds differ only in text: function prefix, parameter list of the
// model function and where its lines break, headers, declaration groups and
// index constants, dispatcher names and messages. A writer_kind holds that
// text; a model_view holds the name lists of one template of a library
// record, in the order the kind declares them. One model writer and one
// dispatcher writer serve every kind.
#include "source_writer.h"

#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "dbes_class.h"
#include "ebac_class.h"
#include "ebes_class.h"
#include "flags_class.h"
#include "gbac_class.h"
#include "gbes_class.h"
#include "halt.h"
#include "ragged.h"
#include "text_utils.h"
#include "words.h"
#include "xbac_class.h"
#include "xbes_class.h"

namespace {

// The fixed text of one kind.
struct writer_kind {
  const char* routine;  // model writer name in its report, e.g. "write_ebes_c"
  const char* prefix;   // model function prefix, e.g. "e_"
  // Part that opens with the include block: 0 for a library whose source
  // section has a "prototypes:" part (the block must come before the
  // prototype lines the library copies), 1 for the others.
  int include_part;
  std::vector<const char*> system_headers;  // model file, in angle brackets
  std::vector<const char*> core_headers;    // model file, in quotes
  // The model function's parameters, "type name", in order. The *_breaks
  // texts list (blank-separated) the parameter names that end a line.
  std::vector<const char*> params;
  const char* model_breaks;  // model function head
  const char* routine_1;     // dispatcher writer name, e.g. "write_ebes_c_1"
  const char* get_name;      // dispatcher, e.g. "get_ebe"
  const char* selector;      // mode 1 selector, e.g. "i_ebes"
  const char* map;           // mode 2 dispatch map of flags_class, e.g. "map_global_ebe"
  std::vector<const char*> get_headers;  // dispatcher file, in quotes
  const char* proto_breaks;              // prototypes in the dispatcher file
  const char* head_breaks;               // dispatcher head
  const char* call_breaks;               // calls in the cases
};

const std::vector<const char*> system_dc = {"math.h",  "iostream", "cstring",
                                            "cstdlib", "fstream",  "sstream"};
const std::vector<const char*> system_ac = {"math.h",  "complex", "iostream", "cstring",
                                            "cstdlib", "fstream", "sstream"};

const writer_kind kind_ebes = {
    "write_ebes_c",
    "e_",
    0,
    system_dc,
    {"enum1.h", "ebes1_class.h", "math_cnst_class.h", "flags_class.h", "dp_class.h"},
    {"const int i_ebeu",
     "int* iparm",
     "char** sparm",
     "double* rparm",
     "double* stparm",
     "double* igparm",
     "double* v",
     "double* vind",
     "double* curind",
     "double* aux",
     "double* vr",
     "double* xvr",
     "double* auxs",
     "double* locv",
     "double* v_new",
     "double* aux_new",
     "double* auxs_new",
     "int* dvar",
     "double* f",
     "ebes1_class* jac",
     "flags_class* flags",
     "dp_class* dp",
     "math_cnst_class* math_cnst"},
    "v auxs dvar",
    "write_ebes_c_1",
    "get_ebe",
    "i_ebes",
    "map_global_ebe",
    {"math_cnst_class.h", "flags_class.h", "dp_class.h", "ebes1_class.h"},
    "v vr auxs_new",
    "v aux v_new dvar",
    "vind v_new"};

const writer_kind kind_ebac = {
    "write_ebac_c",
    "e_ac_",
    1,
    system_ac,
    {"enum1.h", "ebac1_class.h", "ebes1_class.h", "math_cnst_class.h", "flags_class.h",
     "dp_class.h"},
    {"const int i_ebau", "int* iparm", "char** sparm", "double freq", "double* rparm",
     "std::complex<double>* v", "std::complex<double>* vind", "std::complex<double>* curind",
     "std::complex<double>* aux", "std::complex<double>* vr", "std::complex<double>* f",
     "ebac1_class* jac", "ebes1_class* ebe_jac", "flags_class* flags", "dp_class* dp",
     "math_cnst_class* math_cnst"},
    "v curind vr",
    "write_ebac_c_1",
    "get_ebe_ac",
    "i_ebac",
    "map_global_sse",
    {"math_cnst_class.h", "flags_class.h", "dp_class.h", "ebac1_class.h", "ebes1_class.h"},
    "v curind vr",
    "v curind vr",
    "curind"};

const writer_kind kind_gbes = {
    "write_gbes_c",
    "g_",
    0,
    system_dc,
    {"enum1.h", "gbes1_class.h", "math_cnst_class.h", "flags_class.h", "dp_class.h"},
    {"const int i_gbeu", "int* iparm", "char** sparm", "double* rparm", "double* stparm",
     "double* igparm", "double* vr", "double* xvr", "double* aux", "double* vr_new",
     "double* aux_new", "double* f", "gbes1_class* jac", "flags_class* flags", "dp_class* dp",
     "math_cnst_class* math_cnst"},
    "aux",
    "write_gbes_c_1",
    "get_gbe",
    "i_gbes",
    "map_global_gbe",
    {"math_cnst_class.h", "flags_class.h", "dp_class.h", "gbes1_class.h"},
    "aux",
    "vr flags",
    "aux"};

const writer_kind kind_gbac = {
    "write_gbac_c",
    "g_ac_",
    1,
    system_ac,
    {"enum1.h", "gbac1_class.h", "math_cnst_class.h", "flags_class.h", "dp_class.h", "gnrl2.h"},
    {"const int i_gbau", "int* iparm", "char** sparm", "double freq", "double* rparm",
     "std::complex<double>* vr", "std::complex<double>* aux", "std::complex<double>* f",
     "gbac1_class* jac", "flags_class* flags", "dp_class* dp", "math_cnst_class* math_cnst"},
    "vr",
    "write_gbac_c_1",
    "get_gbe_ac",
    "i_gbac",
    "map_global_ssg",
    {"math_cnst_class.h", "flags_class.h", "dp_class.h", "gbac1_class.h", "gnrl2.h"},
    "vr",
    "vr flags",
    "aux"};

const writer_kind kind_dbes = {
    "write_dbes_c",
    "d_",
    1,
    system_dc,
    {"enum1.h", "math_cnst_class.h", "flags_class.h", "dp_class.h", "gnrl2.h"},
    {"const int i_dbeu", "int* iparm", "char** sparm", "double* rparm", "int* stparm",
     "int* igparm", "int* lparm", "int* stbl_in", "int* stbl_out", "int* val_in", "int* val_out",
     "int* val_in_old", "double* val_anlg", "int& dstate", "int& stbl", "double& t_next",
     "flags_class* flags", "dp_class* dp", "math_cnst_class* math_cnst"},
    "lparm val_in_old",
    "write_dbes_c_1",
    "get_dbe",
    "i_dbes",
    "map_global_dbe",
    {"math_cnst_class.h", "flags_class.h", "dp_class.h", "gnrl2.h"},
    "i_dbeu lparm val_in_old flags",
    "lparm val_in_old",
    "stbl_out stbl"};

const writer_kind kind_xbes = {
    "write_xbes_c",
    "x_",
    0,
    system_dc,
    {"enum1.h", "xbes1_class.h", "math_cnst_class.h", "flags_class.h", "dp_class.h", "gnrl2.h"},
    {"const int i_xbeu", "int* iparm", "char** sparm", "double* rparm", "double* igparm",
     "double* vr", "double* vr_new", "double* gvr", "double* aux", "double* aux_new", "double* bev",
     "double* cur", "double* f", "double* fg", "double* fh", "xbes1_class* jac",
     "flags_class* flags", "dp_class* dp", "math_cnst_class* math_cnst"},
    "aux fh",
    "write_xbes_c_1",
    "get_xbe",
    "i_xbes",
    "map_global_xbe",
    {"math_cnst_class.h", "flags_class.h", "dp_class.h", "gnrl2.h", "xbes1_class.h"},
    "aux fh",
    "aux fh",
    "aux_new"};

const writer_kind kind_xbac = {
    "write_xbac_c",
    "x_ac_",
    1,
    system_ac,
    {"enum1.h", "xbac1_class.h", "math_cnst_class.h", "flags_class.h", "dp_class.h", "gnrl2.h"},
    {"const int i_xbau", "int* iparm", "char** sparm", "double freq", "double* rparm",
     "std::complex<double>* vr", "std::complex<double>* aux", "std::complex<double>* f",
     "xbac1_class* jac", "flags_class* flags", "dp_class* dp", "math_cnst_class* math_cnst"},
    "vr",
    "write_xbac_c_1",
    "get_xbe_ac",
    "i_xbac",
    "map_global_ssx",
    {"math_cnst_class.h", "flags_class.h", "dp_class.h", "xbac1_class.h", "gnrl2.h"},
    "vr",
    "vr flags",
    "aux"};

// ------------------------------------------------------------ library views

// Template t's row of a word table.
struct name_row {
  const char* chars;  // the table's characters
  const int* start;   // per-template row starts
  int* const* offs;   // per-template word offsets
  int n;              // words in the row
};

// A declaration line group: head text, then the row's names.
struct decl_group {
  const char* head;  // e.g. "   double "
  name_row row;
};

// A group of index constants "   const int <prefix><name>=<k>;".
struct const_group {
  const char* prefix;                 // e.g. "nnd_"
  name_row row;                       // the names (row.n words), unless strings is set
  int from;                           // first word numbered 0 (the digital outputs), else 0
  const char* const* const* strings;  // function names per template, or nullptr
};

// What the writers read of a library record for template t.
struct model_view {
  const char* names;      // template-name list: characters
  const int* names_offs;  // its offsets
  int n_names;            // its words
  int n;                  // templates
  int n_source;           // templates whose source was read so far
  std::vector<decl_group> decls;
  std::vector<const_group> consts;
};

const_group words(const char* prefix, const name_row& row) {
  return {prefix, row, 0, nullptr};
}

const_group functions(const char* prefix, char*** names, int n) {
  return {prefix, {nullptr, nullptr, nullptr, n}, 0, names};
}

// Template t is in the name list (the rows of any other index are not read;
// the writer then halts on its name).
bool has_row(const model_view& m, int t) {
  return t >= 0 && t < m.n_names;
}

// The model-function rows are only needed while a template is written; the
// dispatcher reads the names alone.
model_view view_of(const ebes_class& e, int t, bool rows) {
  model_view m = {e.ebe_names, e.ebe_names_offs, e.n_ebe_names, e.n, e.n_source, {}, {}};
  if (!rows || !has_row(m, t)) return m;
  const name_row iprm = {e.iprm_names, e.iprm_names_start, e.iprm_names_offs, e.n_iprm[t]};
  const name_row sprm = {e.sprm_names, e.sprm_names_start, e.sprm_names_offs, e.n_sprm[t]};
  const name_row rprm = {e.rprm_names, e.rprm_names_start, e.rprm_names_offs, e.n_rprm[t]};
  const name_row aux = {e.aux_names, e.aux_names_start, e.aux_names_offs, e.n_aux[t]};
  const name_row dgtl = {e.dgtl_names, e.dgtl_names_start, e.dgtl_names_offs, e.n_dgtl[t]};
  const name_row vr = {e.vr_names, e.vr_names_start, e.vr_names_offs, e.n_vr[t]};
  const name_row xvr = {e.xvr_names, e.xvr_names_start, e.xvr_names_offs, e.n_xvr[t]};
  const name_row sv = {e.sv_names, e.sv_names_start, e.sv_names_offs, e.n_sv[t]};
  const name_row ig = {e.ig_names, e.ig_names_start, e.ig_names_offs, e.n_ig[t]};
  const name_row locv = {e.locv_names, e.locv_names_start, e.locv_names_offs, e.n_locv[t]};
  const name_row auxs = {e.auxs_names, e.auxs_names_start, e.auxs_names_offs, e.n_auxs[t]};
  const name_row nd = {e.nd_names, e.nd_names_start, e.nd_names_offs, e.n_nd[t]};
  const name_row in = {e.in_names, e.in_names_start, e.in_names_offs, e.n_in[t]};
  const name_row ib = {e.ib_names, e.ib_names_start, e.ib_names_offs, e.n_ib[t]};
  m.decls = {{"   int ", iprm},  {"   char* ", sprm},  {"   double ", rprm}, {"   double ", aux},
             {"   int ", dgtl},  {"   double ", vr},   {"   double ", xvr},  {"   double ", sv},
             {"   double ", ig}, {"   double ", locv}, {"   double ", auxs}};
  m.consts = {
      words("nnd_", nd),   words("nin_", in),    words("nib_", ib),
      words("ni_", iprm),  words("nstr_", sprm), words("nr_", rprm),
      words("nst_", sv),   words("nig_", ig),    words("na_", aux),
      words("ndg_", dgtl), words("nvr_", vr),    words("nxvr_", xvr),
      words("nas_", auxs), words("nlv_", locv),  functions("ne_", e.func_name, e.n_func[t])};
  return m;
}

model_view view_of(const ebac_class& e, int t, bool rows) {
  model_view m = {e.ebe_names, e.ebe_names_offs, e.n_ebe_names, e.n, e.n_source, {}, {}};
  if (!rows || !has_row(m, t)) return m;
  const name_row iprm = {e.iprm_names, e.iprm_names_start, e.iprm_names_offs, e.n_iprm[t]};
  const name_row sprm = {e.sprm_names, e.sprm_names_start, e.sprm_names_offs, e.n_sprm[t]};
  const name_row rprm = {e.rprm_names, e.rprm_names_start, e.rprm_names_offs, e.n_rprm[t]};
  const name_row aux = {e.aux_names, e.aux_names_start, e.aux_names_offs, e.n_aux[t]};
  const name_row vr = {e.vr_names, e.vr_names_start, e.vr_names_offs, e.n_vr[t]};
  const name_row nd = {e.nd_names, e.nd_names_start, e.nd_names_offs, e.n_nd[t]};
  const name_row in = {e.in_names, e.in_names_start, e.in_names_offs, e.n_in[t]};
  const name_row ib = {e.ib_names, e.ib_names_start, e.ib_names_offs, e.n_ib[t]};
  m.decls = {{"   int ", iprm},
             {"   char* ", sprm},
             {"   double ", rprm},
             {"   std::complex<double> ", aux},
             {"   std::complex<double> ", vr}};
  m.consts = {words("nnd_", nd),  words("nin_", in),    words("nib_", ib),
              words("ni_", iprm), words("nstr_", sprm), words("nr_", rprm),
              words("na_", aux),  words("nvr_", vr),    functions("ne_", e.func_name, e.n_func[t])};
  return m;
}

model_view view_of(const gbes_class& g, int t, bool rows) {
  model_view m = {g.gbe_names, g.gbe_names_offs, g.n_gbe_names, g.n, g.n_source, {}, {}};
  if (!rows || !has_row(m, t)) return m;
  const name_row iprm = {g.iprm_names, g.iprm_names_start, g.iprm_names_offs, g.n_iprm[t]};
  const name_row sprm = {g.sprm_names, g.sprm_names_start, g.sprm_names_offs, g.n_sprm[t]};
  const name_row rprm = {g.rprm_names, g.rprm_names_start, g.rprm_names_offs, g.n_rprm[t]};
  const name_row vr = {g.vr_names, g.vr_names_start, g.vr_names_offs, g.n_vr[t]};
  const name_row xvr = {g.xvr_names, g.xvr_names_start, g.xvr_names_offs, g.n_xvr[t]};
  const name_row aux = {g.aux_names, g.aux_names_start, g.aux_names_offs, g.n_aux[t]};
  const name_row sv = {g.sv_names, g.sv_names_start, g.sv_names_offs, g.n_sv[t]};
  const name_row ig = {g.ig_names, g.ig_names_start, g.ig_names_offs, g.n_ig[t]};
  m.decls = {{"   double ", vr},   {"   double ", xvr}, {"   int ", iprm},  {"   char* ", sprm},
             {"   double ", rprm}, {"   double ", aux}, {"   double ", sv}, {"   double ", ig}};
  m.consts = {words("ni_", iprm), words("nstr_", sprm), words("nr_", rprm),
              words("nst_", sv),  words("nig_", ig),    words("na_", aux),
              words("nvr_", vr),  words("nxvr_", xvr),  functions("ne_", g.func_name, g.n_func[t])};
  return m;
}

model_view view_of(const gbac_class& g, int t, bool rows) {
  model_view m = {g.gbe_ac_names, g.gbe_ac_names_offs, g.n_gbe_ac_names, g.n, g.n_source, {}, {}};
  if (!rows || !has_row(m, t)) return m;
  const name_row iprm = {g.iprm_names, g.iprm_names_start, g.iprm_names_offs, g.n_iprm[t]};
  const name_row sprm = {g.sprm_names, g.sprm_names_start, g.sprm_names_offs, g.n_sprm[t]};
  const name_row rprm = {g.rprm_names, g.rprm_names_start, g.rprm_names_offs, g.n_rprm[t]};
  const name_row vr = {g.vr_names, g.vr_names_start, g.vr_names_offs, g.n_vr[t]};
  const name_row aux = {g.aux_names, g.aux_names_start, g.aux_names_offs, g.n_aux[t]};
  m.decls = {{"   int ", iprm},
             {"   char* ", sprm},
             {"   double ", rprm},
             {"   std::complex<double> ", vr},
             {"   std::complex<double> ", aux}};
  m.consts = {words("ni_", iprm), words("nstr_", sprm), words("nr_", rprm),
              words("nvr_", vr),  words("na_", aux),    functions("ne_", g.func_name, g.n_func[t])};
  return m;
}

model_view view_of(const dbes_class& d, int t, bool rows) {
  model_view m = {d.dbe_names, d.dbe_names_offs, d.n_dbe_names, d.n, d.n_source, {}, {}};
  if (!rows || !has_row(m, t)) return m;
  const name_row iprm = {d.iprm_names, d.iprm_names_start, d.iprm_names_offs, d.n_iprm[t]};
  const name_row sprm = {d.sprm_names, d.sprm_names_start, d.sprm_names_offs, d.n_sprm[t]};
  const name_row rprm = {d.rprm_names, d.rprm_names_start, d.rprm_names_offs, d.n_rprm[t]};
  const name_row sv = {d.sv_names, d.sv_names_start, d.sv_names_offs, d.n_sv[t]};
  const name_row ig = {d.ig_names, d.ig_names_start, d.ig_names_offs, d.n_ig[t]};
  const name_row anlg = {d.anlg_names, d.anlg_names_start, d.anlg_names_offs, d.n_anlg[t]};
  // One row holds the inputs, then the outputs; each side is numbered from 0.
  const name_row inputs = {d.nd_names, d.nd_names_start, d.nd_names_offs, d.n_in[t]};
  const name_row nodes = {d.nd_names, d.nd_names_start, d.nd_names_offs, d.n_in[t] + d.n_out[t]};
  m.decls = {{"   int ", iprm},
             {"   char* ", sprm},
             {"   int ", sv},
             {"   int ", ig},
             {"   double ", rprm}};
  m.consts = {words("nnd_", inputs), {"nnd_", nodes, d.n_in[t], nullptr},
              words("ni_", iprm),    words("nstr_", sprm),
              words("nr_", rprm),    words("nst_", sv),
              words("nig_", ig),     words("nan_", anlg)};
  return m;
}

model_view view_of(const xbes_class& x, int t, bool rows) {
  model_view m = {x.xbe_names, x.xbe_names_offs, x.n_xbe_names, x.n, x.n_source, {}, {}};
  if (!rows || !has_row(m, t)) return m;
  const name_row iprm = {x.iprm_names, x.iprm_names_start, x.iprm_names_offs, x.n_iprm[t]};
  const name_row sprm = {x.sprm_names, x.sprm_names_start, x.sprm_names_offs, x.n_sprm[t]};
  const name_row rprm = {x.rprm_names, x.rprm_names_start, x.rprm_names_offs, x.n_rprm[t]};
  const name_row ig = {x.ig_names, x.ig_names_start, x.ig_names_offs, x.n_ig[t]};
  // One row holds the inputs, then the outputs, numbered on.
  const name_row vr = {x.vr_names, x.vr_names_start, x.vr_names_offs, x.n_vr[t]};
  const name_row gvr = {x.gvr_names, x.gvr_names_start, x.gvr_names_offs, x.n_gvr[t]};
  const name_row aux = {x.aux_names, x.aux_names_start, x.aux_names_offs, x.n_aux[t]};
  const name_row cctnd = {x.cctnd_names, x.cctnd_names_start, x.cctnd_names_offs, x.ncctnd[t]};
  const name_row bev = {x.bev_names, x.bev_names_start, x.bev_names_offs, x.n_bev[t]};
  m.decls = {{"   double ", vr},  {"   double ", gvr},  {"   double ", aux}, {"   int ", iprm},
             {"   char* ", sprm}, {"   double ", rprm}, {"   double ", ig}};
  m.consts = {words("nvr_", vr),
              words("ngvr_", gvr),
              words("ni_", iprm),
              words("nstr_", sprm),
              words("nr_", rprm),
              words("nig_", ig),
              words("na_", aux),
              words("nnd_", cctnd),
              words("nbev_", bev),
              functions("nf_", x.func_name, x.n_func[t]),
              functions("ng_", x.funcg_name, x.n_funcg[t]),
              functions("ne_", x.funch_name, x.n_funch[t])};
  return m;
}

model_view view_of(const xbac_class& x, int t, bool rows) {
  model_view m = {x.xbe_ac_names, x.xbe_ac_names_offs, x.n_xbe_ac_names, x.n, x.n_source, {}, {}};
  if (!rows || !has_row(m, t)) return m;
  const name_row iprm = {x.iprm_names, x.iprm_names_start, x.iprm_names_offs, x.n_iprm[t]};
  const name_row sprm = {x.sprm_names, x.sprm_names_start, x.sprm_names_offs, x.n_sprm[t]};
  const name_row rprm = {x.rprm_names, x.rprm_names_start, x.rprm_names_offs, x.n_rprm[t]};
  const name_row vr = {x.vr_names, x.vr_names_start, x.vr_names_offs, x.n_vr[t]};
  const name_row aux = {x.aux_names, x.aux_names_start, x.aux_names_offs, x.n_aux[t]};
  m.decls = {{"   int ", iprm},
             {"   char* ", sprm},
             {"   double ", rprm},
             {"   std::complex<double> ", vr},
             {"   std::complex<double> ", aux}};
  m.consts = {words("ni_", iprm), words("nstr_", sprm), words("nr_", rprm),
              words("nvr_", vr),  words("na_", aux),    functions("ne_", x.func_name, x.n_func[t])};
  return m;
}

// ------------------------------------------------------------ common pieces

// Name i of the template-name list; an index outside it halts in pick_word_1.
std::string template_name(const model_view& m, int i) {
  std::vector<char> buf(static_cast<size_t>(m.n_names > 0 ? m.names_offs[m.n_names] : 0) + 1);
  int len = 0;
  pick_word_1(m.names, m.names_offs, m.n_names, i, buf.data(), len);
  return std::string(buf.data(), static_cast<size_t>(len));
}

// The parameter name of "type name" (after the last blank, '*' or '&').
std::string param_name(const char* param) {
  const std::string p(param);
  return p.substr(p.find_last_of(" *&") + 1);
}

bool ends_line(const char* breaks, const std::string& name) {
  const std::string b = std::string(" ") + breaks + " ";
  return b.find(" " + name + " ") != std::string::npos;
}

// The parameter list over several lines: each line begins with lead, the
// items are joined by ",", a line ends after every parameter named in
// breaks (with ","), the last line with last.
void write_params(std::ostream& os, const writer_kind& k, bool names_only, const char* breaks,
                  const char* lead, const char* last) {
  std::string line = lead;
  const size_t n = k.params.size();
  for (size_t j = 0; j < n; j++) {
    const std::string name = param_name(k.params[j]);
    line += names_only ? name : std::string(k.params[j]);
    if (j + 1 == n) {
      os << line << last << '\n';
    } else if (ends_line(breaks, name)) {
      os << line << "," << '\n';
      line = lead;
    } else {
      line += ",";
    }
  }
}

// ---------------------------------------------------------- the model writer

// The include block is written once, in front of the first template that
// carries source: an empty file, or the library's count of templates with
// source saying no earlier template had any (a library counts a template
// before it writes the template's first part). A library whose template 0
// is compiled still gets a file that compiles.
bool first_with_source(const model_view& m, std::ostream& os) {
  return os.tellp() == std::streampos(0) || m.n_source == 1;
}

void write_include_block(std::ostream& os, const writer_kind& k) {
  for (const char* h : k.system_headers) os << "#include <" << h << ">" << '\n';
  for (const char* h : k.core_headers) os << "#include \"" << h << "\"" << '\n';
}

void write_declarations(std::ostream& os, const model_view& m, int t) {
  for (const decl_group& d : m.decls) {
    write_chr_array_2(os, d.head, ",", ";", "     ", 80, d.row.chars, d.row.start, d.row.offs, t,
                      d.row.n);
  }
  for (const const_group& c : m.consts) {
    if (c.strings != nullptr)
      write_list_4(os, c.prefix, c.strings, t, c.row.n);
    else if (c.from > 0)
      write_list_3a(os, c.prefix, c.row.chars, c.row.start, c.row.offs, t, c.row.n, c.from);
    else
      write_list_3(os, c.prefix, c.row.chars, c.row.start, c.row.offs, t, c.row.n);
  }
}

void write_model_part(const writer_kind& k, const model_view& m, std::ostream& os, int t,
                      int part) {
  if (part < k.include_part || part > 3) {
    std::cout << k.routine << ": wrong value for flag_write. Halting..." << '\n';
    halt_run();
  }
  if (part == k.include_part && first_with_source(m, os)) write_include_block(os, k);
  if (part > 0) {
    const std::string name = template_name(m, t);  // halts on an index outside the list
    if (part == 1) {
      os << "void " << k.prefix << name << "(" << '\n';
      write_params(os, k, false, k.model_breaks, " ", ") {");
    } else if (part == 2) {
      write_declarations(os, m, t);
    } else {
      os << "   return;" << '\n' << "}" << '\n';
    }
  }
  os.flush();
}

// ----------------------------------------------------- the dispatcher writer

void write_dispatcher(const writer_kind& k, const model_view& m, std::ostream& os, int mode) {
  if (mode != 1 && mode != 2) {
    std::cout << k.routine_1 << ": wrong value for mode. Halting..." << '\n';
    halt_run();
  }
  for (const char* h : k.get_headers) os << "#include \"" << h << "\"" << '\n';
  // For the report of a selector without a model.
  os << "#include <iostream>" << '\n' << "#include \"halt.h\"" << '\n';

  std::vector<std::string> names;
  for (int i = 0; i < m.n; i++) names.push_back(template_name(m, i));
  for (const std::string& name : names) {
    os << "void " << k.prefix << name << "(" << '\n';
    write_params(os, k, false, k.proto_breaks, " ", ");");
  }
  os << '\n';

  os << "void " << k.get_name << "(const int " << (mode == 1 ? k.selector : "i_element") << ","
     << '\n';
  write_params(os, k, false, k.head_breaks, " ", ") {");
  if (mode == 2) {
    os << "   int i_global;" << '\n';
    os << "   i_global = flags->" << k.map << "[i_element];" << '\n';
  }
  os.flush();
  if (m.n > flags_class::n_map) {  // the size of a dispatch map
    std::cout << k.routine_1 << ": n is too large. Halting..." << '\n';
    halt_run();
  }

  const char* selector = mode == 1 ? k.selector : "i_global";
  if (m.n >= 1) {
    os << "   switch (" << selector << ") {" << '\n';
    for (int i = 0; i < m.n; i++) {
      char number[12];
      IntToChar(i, number);
      os << "     case " << number << ":" << '\n';
      os << "       " << k.prefix << names[static_cast<size_t>(i)] << "(" << '\n';
      write_params(os, k, true, k.call_breaks, "        ", ");");
      os << "       break;" << '\n';
    }
    // A selector beyond the generating library (a name list that does not
    // match it) would otherwise leave f and jac stale and the run going on.
    os << "     default:" << '\n';
    os << "       std::cout << \"" << k.get_name << ": no model for " << selector << " = \" << "
       << selector << " << \". Halting...\" << '\\n';" << '\n';
    os << "       halt_run();" << '\n';
    os << "   }" << '\n';
  }
  os << "   return;" << '\n' << "}" << '\n';
  os.flush();
}

}  // namespace

// ------------------------------------------------------------- entry points

namespace {

template <class L>
void write_model(const writer_kind& k, L* library, std::ostream& os, int index, int part) {
  write_model_part(k, view_of(*library, index, part == 2), os, index, part);
}

template <class L>
void write_get(const writer_kind& k, L* library, std::ostream& os, int mode) {
  write_dispatcher(k, view_of(*library, 0, false), os, mode);
}

}  // namespace

void write_ebes_c(ebes_class* ebes, std::ostream& os, int index, int part) {
  write_model(kind_ebes, ebes, os, index, part);
}
void write_ebes_c_1(ebes_class* ebes, std::ostream& os, int mode) {
  write_get(kind_ebes, ebes, os, mode);
}

void write_ebac_c(ebac_class* ebac, std::ostream& os, int index, int part) {
  write_model(kind_ebac, ebac, os, index, part);
}
void write_ebac_c_1(ebac_class* ebac, std::ostream& os, int mode) {
  write_get(kind_ebac, ebac, os, mode);
}

void write_gbes_c(gbes_class* gbes, std::ostream& os, int index, int part) {
  write_model(kind_gbes, gbes, os, index, part);
}
void write_gbes_c_1(gbes_class* gbes, std::ostream& os, int mode) {
  write_get(kind_gbes, gbes, os, mode);
}

void write_gbac_c(gbac_class* gbac, std::ostream& os, int index, int part) {
  write_model(kind_gbac, gbac, os, index, part);
}
void write_gbac_c_1(gbac_class* gbac, std::ostream& os, int mode) {
  write_get(kind_gbac, gbac, os, mode);
}

void write_dbes_c(dbes_class* dbes, std::ostream& os, int index, int part) {
  write_model(kind_dbes, dbes, os, index, part);
}
void write_dbes_c_1(dbes_class* dbes, std::ostream& os, int mode) {
  write_get(kind_dbes, dbes, os, mode);
}

void write_xbes_c(xbes_class* xbes, std::ostream& os, int index, int part) {
  write_model(kind_xbes, xbes, os, index, part);
}
void write_xbes_c_1(xbes_class* xbes, std::ostream& os, int mode) {
  write_get(kind_xbes, xbes, os, mode);
}

void write_xbac_c(xbac_class* xbac, std::ostream& os, int index, int part) {
  write_model(kind_xbac, xbac, os, index, part);
}
void write_xbac_c_1(xbac_class* xbac, std::ostream& os, int mode) {
  write_get(kind_xbac, xbac, os, mode);
}
