// Construction of the numbered circuit, first half: the element statements
// are counted, their net names numbered per network in order of first
// appearance, the element records filled, and the records expanded into
// basic-element instances.
#include <iostream>

#include "cct_construction.h"
#include "element_statement.h"
#include "halt.h"
#include "words.h"
#include "words_index.h"

namespace {

// Ties a statement keyword to its element kind; size_records tries the whole table on each line of
// the circuit block.
struct keyword_kind {
  const char* keyword;
  element_kind kind;
};
// The scan over this table does not stop at a hit, so if a line matched two keywords the later
// entry would decide the kind.
const keyword_kind kKeywords[] = {{"delement", K_DELEMENT},
                                  {"eelement", K_EELEMENT},
                                  {"gelement", K_GELEMENT},
                                  {"xelement", K_XELEMENT},
                                  {"gmelement", K_GMELEMENT}};

// Types that stand in the circuit file but make no record.
bool makes_record(element_kind kind, const std::string& type) {
  // A false result keeps the statement out of the counts, the net numbering and the records. Its
  // line still enters the list built by size_records, so that fill_records can mark it consumed.
  // Mixed elements fall to the default and make records whatever their type.
  switch (kind) {
    case K_EELEMENT:
      return type != "ground_dummy" && type != "connector_e";
    case K_DELEMENT:
      return type != "connector_d";
    case K_GELEMENT:
      return type != "connector_g";
    case K_XELEMENT:
      return type != "e_ground_dummy" && type != "connector_x";
    default:
      return true;
  }
}

// Entry number of the library entry named type (word list of a library).
int entry_of(const char* chars, const int* offs, int n, const std::string& type, const char* msg) {
  // find_word_3 delivers the entry number through index; msg is the text for a type that the word
  // list lacks.
  int index = 0;
  find_word_3(chars, offs, n, type.c_str(), index, msg);
  return index;
}

// Word k of row r of a library's per-entry word table.
std::string table_word(const char* chars, const int* start, int* const* offs, int r, int k) {
  // offs[r] holds offsets relative to start[r] and needs one entry past the last word, because a
  // word's length is the difference of two neighbours. With start[r] = 20 and offs[r] = {0, 3, 7},
  // word 1 is the 4 characters from position 23.
  return std::string(chars + start[r] + offs[r][k], sz(offs[r][k + 1] - offs[r][k]));
}

// The report of a terminal that the statement does not name.
struct missing_terminal {
  // Text fragments for name_terminals: first is a line of its own, second is completed by the
  // terminal name and third by the element name and type.
  const char* first;
  const char* second;
  const char* third;  // the line that names the element, up to its name
};

// One network being numbered: its names, counts and the two maps between
// the circuit and element-record levels.
struct network {
  // The members are references into the circuit record and a name list. A network can therefore be
  // passed by value, and its const methods still advance the shared counts and maps.
  name_list& list;
  int& n_ct;
  int& n_elu;
  std::vector<int>& ct_to_elu;
  std::vector<int>& elu_to_ct;

  // Element-record numbers the record's internal nodes take.
  void add_internal(int count) const {
    // Internal nodes have no circuit number, so they get -1 here and no entry in ct_to_elu.
    // Pushing one entry per number keeps elu_to_ct exactly n_elu long. A count of zero changes
    // nothing.
    for (int k = 0; k < count; ++k) elu_to_ct.push_back(-1);
    n_elu += count;
  }
  void add(const std::string& name) const {
    // A net seen before keeps its first number, which is how terminals of different elements
    // become connected.
    if (list.find(name) >= 0) return;
    // Checked before anything is appended: n_ct is the number the new name would take, so the
    // largest one allowed is max - 1.
    check_m_gt_n(n_ct, list.max - 1, list.full);
    list.index[name] = n_ct;
    list.names.push_back(name);
    // The two levels drift apart once internal nodes exist. After two names and three internal
    // nodes n_ct is 2 and n_elu is 5, so the next new name gets ct_to_elu[2] = 5 and elu_to_ct[5]
    // = 2. Both entries must be pushed before the counts move.
    ct_to_elu.push_back(n_elu);
    elu_to_ct.push_back(n_ct);
    ++n_ct;
    ++n_elu;
  }
};

// Numbers the nets of the terminals of one group of a statement. A net
// tied to a reference node by ground dummies reads as its name.
// The element is named by its name and type, and the statement by its line
// (where: "line <n> of <file>"): the type alone is shared by every element
// of its kind.
void name_terminals(const element_stmt& s, const std::string& type, network net, const char* chars,
                    const int* start, int* const* offs, int row, int count,
                    const missing_terminal& report, const std::vector<std::string>* grounded,
                    const std::string& reference, const std::string& where) {
  // The terminal names come from the library's row for this type, not from the statement, so the
  // nets are numbered in the library's terminal order whatever order the statement lists its pairs
  // in.
  for (int k = 0; k < count; ++k) {
    const std::string term = table_word(chars, start, offs, row, k);
    const int p = s.find_odd(term);
    if (p < 0) {
      // The element's own name may be absent or be the last word of the statement; the bound on at
      // + 1 lets the report be printed in that case too.
      const int at = s.find_odd("name");
      const std::string name = at >= 0 && at + 1 < s.n_words ? s.word(at + 1) : "(no name)";
      std::cout << report.first << '\n';
      std::cout << report.second << term << '\n';
      std::cout << report.third << name << ", of type " << type << '\n';
      std::cout << "   " << where << ": the statement has no pair " << term
                << "=<name> for the terminal " << term << '\n';
      std::cout << "   Halting..." << '\n';
      halt_run();
    }
    // Works on a copy, since the grounded nets below are replaced by the reference name before
    // numbering.
    std::string name = s.value_after(p);
    if (grounded != nullptr) {
      // With reference "0" and "n5" in the list, a terminal tied to n5 is numbered as "0". The
      // nets in the list thus share the reference node's number instead of getting their own.
      for (const std::string& g : *grounded)
        if (g == name) name = reference;
    }
    net.add(name);
  }
}

// The pointers borrow the strings' storage: they hold only while the vector passed in lives and is
// not changed, so a temporary must not be passed.
std::vector<const char*> name_pointers(const std::vector<std::string>& names) {
  std::vector<const char*> p;
  for (const std::string& n : names) p.push_back(n.c_str());
  return p;
}

}  // namespace

// Pointers in numbering order, position i belonging to circuit number i. They go stale if another
// name is added to the list.
std::vector<const char*> name_list::pointers() const {
  return name_pointers(names);
}

// Returns the circuit number, or -1 for a name not yet numbered. The lookup relies on network::add
// writing index and names together.
int name_list::find(const std::string& name) const {
  auto it = index.find(name);
  return it == index.end() ? -1 : it->second;
}

// The order of the steps is binding: size_records makes the statement list and allocates the
// records, name_networks makes the numbers that fill_records looks up, and expand_instances reads
// the filled records. The later steps build on these results.
void cct_construction::run() {
  cct.define_flag_x_cct(&xbes);
  size_records();
  name_networks();
  // Can be tested only after name_networks, which raises both counts. n_delu includes the digital
  // parts of mixed elements, so a mixed element with such parts also conflicts with x elements.
  if (cct.n_xelu > 0 && cct.n_delu > 0) {
    halt_run(
        "cct_class: cannot have xelements and\n  delements in the circuit simultaneously.\n"
        "  Halting..\n");
  }
  fill_records();
  check_names();
  check_branch_currents();
  collect_global_uses();
  expand_instances();
  compose_maps();
  resolve_outputs();
  check_connectivity();
  resolve_parameter_references();
  find_reference_nodes();
  eelu.convert_2d_to_1d_1(eels);
  gelu.convert_2d_to_1d_1(gels);
  delu.convert_2d_to_1d_1(dels);
  xelu.convert_2d_to_1d_1(xels);
  // Skipped when the DC electrical instances hold no grounds; the numbering made so far then
  // stands.
  if (ebeu.n_gnd > 0) renumber_grounds();
  // Comes after the expansion because the parameter trees are sized once by the numbers of records
  // and instances, and must not move afterwards.
  create_parameter_records();
}

// First pass over the circuit block: classifies each line, remembers the element statements and
// counts the records so that storage can be allocated once. Nothing is numbered here.
void cct_construction::size_records() {
  int n_d = 0, n_e = 0, n_g = 0, n_x = 0, n_gm = 0;
  // Both bounding lines of the block are left out. Lines inside it that carry none of the keywords
  // are skipped and stay unmarked by this pass.
  for (int i = cf.n_begin_cct + 1; i < cf.n_end_cct; ++i) {
    element_kind kind = K_NONE;
    for (const keyword_kind& k : kKeywords)
      if (cf.file_find_string_2a(i, k.keyword) == 1) kind = k.kind;
    if (kind == K_NONE) continue;
    element_stmt s;
    s.read(cf, i);
    const char* msg = kind == K_GMELEMENT ? "cct_class: (gmelement) type not found. Halting.."
                                          : "cct_class: type not found. Halting..";
    const std::string type = s.value_after(s.find_required("type", msg));
    if (kind == K_EELEMENT && type == "ground_dummy_1") {
      halt_run(
          "cct_class: ground_dummy_1.ece cannot be called\n"
          "  directly from the circuit file. Halting...\n");
    }
    const bool record = makes_record(kind, type);
    // Stored before the test on record, so statements without a record stay in the list; both
    // later passes walk this list instead of searching the file again.
    lines.push_back({i, kind, type, record});
    if (!record) continue;
    switch (kind) {
      case K_DELEMENT:
        ++n_d;
        break;
      case K_EELEMENT:
        ++n_e;
        break;
      case K_GELEMENT:
        ++n_g;
        break;
      case K_XELEMENT:
        ++n_x;
        break;
      default: {
        // A mixed element adds one mixed record and also the records of its digital, electrical
        // and control parts. Two eelements and one gmelement with n_ece = 3 and n_gce = 1 give n_e
        // = 5, n_g = 1 and n_gm = 1.
        const int g = entry_of(gmes.gmes_name, gmes.gmes_name_offs, gmes.n_gmes_name, type,
                               "cct_class: gmes_name not found");
        n_d += gmes.n_dce[g];
        n_e += gmes.n_ece[g];
        n_g += gmes.n_gce[g];
        ++n_gm;
      }
    }
  }
  delu.allocate_1(n_d, cf, dels, &gmes);
  eelu.allocate_1(n_e, cf, eels, &gmes);
  gelu.allocate_1(n_g, cf, gels, &gmes);
  xelu.allocate_1(n_x, cf, xels);
  gmeu.allocate_1(n_gm, cf, gmes);
  // These first-pass totals are kept apart from n_delu, n_eelu and the others, which name_networks
  // counts up again from zero.
  cct.n_delu_alloc = n_d;
  cct.n_eelu_alloc = n_e;
  cct.n_gelu_alloc = n_g;
  cct.n_xelu_alloc = n_x;
  cct.n_gmeu_alloc = n_gm;
}

// Second pass: numbers the nets of each record-making statement in file order and counts the
// records. The order of statements fixes the circuit numbers, so changing it renumbers the
// networks.
void cct_construction::name_networks() {
  // The limits and their messages must be set before the first name is added, since network::add
  // compares against them.
  ect.max = tmpdim.m_ect_nd_tmp;
  ect.full = "cct_class: n_ect_nd is too large!";
  dct.max = tmpdim.m_dct_nd_tmp;
  dct.full = "cct_class: n_dct_nd is too large!";
  gct.max = tmpdim.m_gct_vr_tmp;
  gct.full = "cct_class: n_gct_vr is too large!";
  xct.max = tmpdim.m_xct_vr_tmp;
  xct.full = "cct_class: n_xct_vr is too large!";
  // Each view binds one name list to its counts and maps in the circuit record; the copies given
  // to name_terminals update these same members.
  const network e_net = {ect, cct.n_ect_nd, cct.n_eelu_nd, cct.ect_to_eelu, cct.eelu_to_ect};
  const network d_net = {dct, cct.n_dct_nd, cct.n_delu_nd, cct.dct_to_delu, cct.delu_to_dct};
  const network g_net = {gct, cct.n_gct_vr, cct.n_gelu_vr, cct.gct_to_gelu, cct.gelu_to_gct};
  const network x_net = {xct, cct.n_xct_vr, cct.n_xelu_vr, cct.xct_to_xelu, cct.xelu_to_xct};
  // Only the electrical and x networks have grounded nets to replace. The digital and control
  // calls below pass a null list and an empty reference, which skips the replacement.
  const std::vector<std::string>* e_gnd = &cf.ground_dummy_nodes;
  const std::vector<std::string>* x_gnd = &cf.x_ground_dummy_nodes;
  int i_gm = 0;
  for (const element_line& l : lines) {
    if (!l.makes_record) continue;
    // The list keeps only line, kind, type and the record mark, so the words of the statement are
    // read again.
    element_stmt s;
    s.read(cf, l.line);
    const std::string& t = l.type;
    if (l.kind == K_EELEMENT) {
      const int c = entry_of(eels.eels_name, eels.eels_name_offs, eels.n_eels_name, t,
                             "cct_class: eels_name not found");
      name_terminals(s, t, e_net, eels.nd_name, eels.nd_name_start, eels.nd_name_offs, c,
                     eels.n_nd[c],
                     {"cct_class: (eelement) node name not found.", "   node name is ",
                      "   eelement name is "},
                     e_gnd, cf.refnode_name, cf.where(l.line));
      ++cct.n_eelu;
    } else if (l.kind == K_DELEMENT) {
      const int c = entry_of(dels.dels_name, dels.dels_name_offs, dels.n_dels_name, t,
                             "cct_class: dels_name not found");
      name_terminals(s, t, d_net, dels.nd_name, dels.nd_name_start, dels.nd_name_offs, c,
                     dels.n_nd[c],
                     {"cct_class: (delement) node name not found.", "   node name is ",
                      "   delement name is "},
                     nullptr, "", cf.where(l.line));
      ++cct.n_delu;
    } else if (l.kind == K_GELEMENT) {
      const int c = entry_of(gels.gels_name, gels.gels_name_offs, gels.n_gels_name, t,
                             "cct_class: gels_name not found");
      name_terminals(s, t, g_net, gels.vr_name, gels.vr_name_start, gels.vr_name_offs, c,
                     gels.n_vr[c],
                     {"cct_class: (gelement) node name not found.", "   node name is ",
                      "   gelement name is "},
                     nullptr, "", cf.where(l.line));
      ++cct.n_gelu;
    } else if (l.kind == K_XELEMENT) {
      const int c = entry_of(xels.xels_name, xels.xels_name_offs, xels.n_xels_name, t,
                             "cct_class: xels_name not found");
      name_terminals(
          s, t, x_net, xels.vr_name, xels.vr_name_start, xels.vr_name_offs, c, xels.n_vr[c],
          {"cct_class: (xelement) var name not found.", "   var name is ", "   xelement name is "},
          x_gnd, cf.x_refnode_name, cf.where(l.line));
      ++cct.n_xelu;
    } else {
      // A mixed element: its internal nodes and variables take the
      // element-record numbers right after the names its statement brought.
      const int c = entry_of(gmes.gmes_name, gmes.gmes_name_offs, gmes.n_gmes_name, t,
                             "cct_class: gmes_name not found");
      // Counts mixed elements in statement order, as gmeu.n does in fill_records, so the offsets
      // stored under g belong to the record that is filled later under the same index.
      const size_t g = sz(i_gm++);
      name_terminals(s, t, e_net, gmes.nda_name, gmes.nda_name_start, gmes.nda_name_offs, c,
                     gmes.n_nda[c],
                     {"cct_class: (gmelement) nda name not found.", "   node name is ",
                      "   gmelement name is "},
                     e_gnd, cf.refnode_name, cf.where(l.line));
      // Taken between the statement's names and the internal nodes, so the first internal node is
      // this offset plus 1. With 7 record nodes so far, ttlnda = 5 and n_nda = 3, the offset is 6,
      // the internal nodes are 7 and 8, and the count becomes 9.
      gmeu.ect_nd_ofs[g] = cct.n_eelu_nd - 1;
      e_net.add_internal(gmes.ttlnda[c] - gmes.n_nda[c]);
      name_terminals(s, t, d_net, gmes.ndd_name, gmes.ndd_name_start, gmes.ndd_name_offs, c,
                     gmes.n_ndd[c],
                     {"cct_class: (gmelement) ndd name not found.", "   node name is ",
                      "   gmelement name is "},
                     nullptr, "", cf.where(l.line));
      // The digital and control groups repeat the scheme of the electrical one: names first, then
      // the offset, then the internal numbers. Swapping the last two steps would make the offset
      // point at the last internal number.
      gmeu.dct_nd_ofs[g] = cct.n_delu_nd - 1;
      d_net.add_internal(gmes.ttlndd[c] - gmes.n_ndd[c]);
      name_terminals(s, t, g_net, gmes.vr_name, gmes.vr_name_start, gmes.vr_name_offs, c,
                     gmes.n_vr[c],
                     {"cct_class: (gmelement) vr name not found.", "   node name is ",
                      "   gmelement name is "},
                     nullptr, "", cf.where(l.line));
      gmeu.gct_vr_ofs[g] = cct.n_gelu_vr - 1;
      g_net.add_internal(gmes.ttlvr[c] - gmes.n_vr[c]);
      ++cct.n_gmeu;
      // Adds the parts as size_records did, so the record counts end up equal to the allocated
      // ones.
      cct.n_delu += gmes.n_dce[c];
      cct.n_eelu += gmes.n_ece[c];
      cct.n_gelu += gmes.n_gce[c];
    }
  }
  // Copied once the numbering is complete; the value arrays that follow also need the final counts
  // for their sizes.
  cct.ect_name = ect.names;
  cct.dct_name = dct.names;
  cct.gct_name = gct.names;
  cct.xct_name = xct.names;
  cct.ect_val_nd.assign(sz(cct.n_ect_nd), 0.0);
  cct.eelu_val_nd.assign(sz(cct.n_eelu_nd), 0.0);
  cct.gct_val_vr.assign(sz(cct.n_gct_vr), 0.0);
  cct.xct_val_vr.assign(sz(cct.n_xct_vr), 0.0);
  // Digital values start at -1 rather than 0, because 0 is a valid logic value.
  cct.dct_val_nd.assign(sz(cct.n_dct_nd), -1);
  cct.delu_val_nd.assign(sz(cct.n_delu_nd), -1);
}

// Third pass: fills the records in statement order. The n of each record set serves as the index
// of the record being filled and is raised only after it is complete.
void cct_construction::fill_records() {
  const std::vector<const char*> e_names = ect.pointers(), d_names = dct.pointers(),
                                 g_names = gct.pointers(), x_names = xct.pointers();
  // Each list indexed once: every terminal of every statement looks its
  // name up.
  const word_index e_index(e_names.data(), cct.n_ect_nd), d_index(d_names.data(), cct.n_dct_nd),
      g_index(g_names.data(), cct.n_gct_vr), x_index(x_names.data(), cct.n_xct_vr);
  // The raw map pointers stay valid because naming is finished; adding a name now could move the
  // vectors and leave them dangling.
  const terminal_names e_nets = {e_index, cct.ect_to_eelu.data()},
                       d_nets = {d_index, cct.dct_to_delu.data()},
                       g_vars = {g_index, cct.gct_to_gelu.data()},
                       x_vars = {x_index, cct.xct_to_xelu.data()};
  eelu.n = delu.n = gelu.n = xelu.n = gmeu.n = 0;
  for (const element_line& l : lines) {
    // Done before the test for a record, so that connector and ground dummy lines count as
    // consumed too.
    cf.line_used[sz(l.line)] = 1;
    if (!l.makes_record) continue;
    switch (l.kind) {
      case K_EELEMENT:
        eelu.flag_eelement[sz(eelu.n)] = T;
        eelu.set_values_1(l.line, cct.n_eelu_alloc, cf, eels, ecem, ov, gprm, e_nets, d_nets,
                          g_vars, x_vars);
        ++eelu.n;
        break;
      case K_DELEMENT:
        delu.set_values_1(l.line, cf, dels, dcem, ov, gprm, e_nets, d_nets);
        ++delu.n;
        break;
      case K_GELEMENT:
        gelu.flag_gelement[sz(gelu.n)] = T;
        gelu.set_values_1(l.line, cf, gels, gcem, ov, gprm, g_vars, x_vars);
        ++gelu.n;
        break;
      case K_XELEMENT:
        xelu.flag_xelement[sz(xelu.n)] = T;
        xelu.set_values_1(l.line, cf, xels, xcem, ov, gprm, x_vars, g_vars);
        ++xelu.n;
        break;
      default: {
        gmeu.flag_gmelement[sz(gmeu.n)] = T;
        // The parts of a mixed element go into the ordinary record sets. The next free positions
        // travel in local copies and are written back afterwards, so a plain element that follows
        // takes the record after the last part.
        int n_d = delu.n, n_e = eelu.n, n_g = gelu.n;
        gmeu.set_values_1(l.line, n_d, n_e, n_g, cf, dels, eels, gels, gmes, gmem, delu, eelu, gelu,
                          ov, gprm, e_nets, d_nets, g_vars);
        delu.n = n_d;
        eelu.n = n_e;
        gelu.n = n_g;
        ++gmeu.n;
      }
    }
  }
}

// Element names are compared across the five kinds, not just within one. The counts limit each
// comparison to the records filled so far.
void cct_construction::check_names() {
  const std::vector<const char*> lists[5] = {name_pointers(delu.name), name_pointers(eelu.name),
                                             name_pointers(gelu.name), name_pointers(xelu.name),
                                             name_pointers(gmeu.name)};
  const int counts[5] = {delu.n, eelu.n, gelu.n, xelu.n, gmeu.n};
  const char* within[5] = {"cct_class (delu)", "cct_class (eelu)", "cct_class (gelu)",
                           "cct_class (xelu)", "cct_class (gmeu)"};
  for (int a = 0; a < 5; ++a) check_word_repeat_1(lists[a].data(), counts[a], within[a]);
  // Starting b at a + 1 visits each pair of kinds once, ten in total; repeats within one kind are
  // covered by the loop above.
  for (int a = 0; a < 5; ++a)
    for (int b = a + 1; b < 5; ++b)
      check_word_repeat_2(lists[a].data(), counts[a], lists[b].data(), counts[b], "cct_class");
}

// Builds, for each global parameter, the run of record parameters linked to it. It goes over the
// links twice: once to count for the allocation, once to store.
void cct_construction::collect_global_uses() {
  struct record_uses {
    const std::vector<std::vector<int>>* links;
    int n;
    int code;
  };
  // The order of this table is the order of the uses inside each global's run, and code tells
  // which record set a stored record number refers to.
  const record_uses sets[5] = {{&eelu.i_gprm_rprm, eelu.n, IGL_RPARME},
                               {&delu.i_gprm_rprm, delu.n, IGL_RPARMD},
                               {&gelu.i_gprm_rprm, gelu.n, IGL_RPARMG},
                               {&xelu.i_gprm_rprm, xelu.n, IGL_RPARMX},
                               {&gmeu.i_gprm_rprm, gmeu.n, IGL_RPARMGME}};
  // Visits every use of global g in order.
  auto each_use = [&](int g, auto&& use) {
    // Scans the links of all five sets for one global. A record that uses the global in two of its
    // parameters is visited twice, with a different j.
    for (const record_uses& r : sets)
      for (int i = 0; i < r.n; ++i)
        for (size_t j = 0; j < (*r.links)[sz(i)].size(); ++j)
          if ((*r.links)[sz(i)][j] == g) use(r.code, i, static_cast<int>(j));
  };
  int total = 0;
  for (int g = 0; g < gprm.r_n; ++g) each_use(g, [&](int, int, int) { ++total; });
  gprm.allocate_1(total);
  gprm.n_rprm_use.assign(sz(gprm.r_n) + 1, 0);
  gprm.pntr_rprm_use.assign(sz(gprm.r_n) + 1, 0);
  // k runs on across the globals, so the runs lie end to end. It stays within total because both
  // passes use the same visitor on unchanged links.
  int k = 0;
  for (int g = 0; g < gprm.r_n; ++g) {
    each_use(g, [&](int code, int i, int j) {
      gprm.rprm_use_type[sz(k)] = code;
      gprm.rprm_use_inst[sz(k)] = i;
      gprm.rprm_use_prm[sz(k)] = j;
      ++k;
      ++gprm.n_rprm_use[sz(g)];
    });
    // Start of the next run. With 2, 0 and 3 uses the offsets are 0, 2, 2, 5: an unused global
    // gets an empty run, and the last entry is the total.
    gprm.pntr_rprm_use[sz(g) + 1] = gprm.pntr_rprm_use[sz(g)] + gprm.n_rprm_use[sz(g)];
  }
}

// Turns the filled records into DC and AC basic-element instances, with separate maps for each.
// Digital records are expanded once, as there are no AC digital elements.
void cct_construction::expand_instances() {
  // The expansions receive these maps as raw pointers, so they must already have their full size;
  // an entry that is not set stays -1.
  cct.eelu_to_ebeu.assign(sz(cct.n_eelu_nd), -1);
  cct.eelu_to_ebeu_ac.assign(sz(cct.n_eelu_nd), -1);
  cct.eelu_last_ebeu.assign(sz(eelu.n), -1);
  cct.eelu_last_ebeu_ac.assign(sz(eelu.n), -1);
  cct.gelu_to_gbeu.assign(sz(cct.n_gelu_vr), -1);
  cct.gelu_to_gbeu_ac.assign(sz(cct.n_gelu_vr), -1);
  cct.delu_to_dbeu.assign(sz(cct.n_delu_nd), -1);
  cct.xelu_to_xbeu.assign(sz(cct.n_xelu_vr), -1);
  cct.xelu_to_xbeu_ac.assign(sz(cct.n_xelu_vr), -1);
  ebeu.set_values_1(cct.n_eelu_nd, cct.n_ect_nd, &ebes, &eels, &eelu, cct.eelu_to_ebeu.data(),
                    cct.eelu_last_ebeu.data(), &ov);
  ebau.set_values_1(cct.n_eelu_nd, cct.n_ect_nd, &ebac, &eels, &eelu, cct.eelu_to_ebeu_ac.data(),
                    cct.eelu_last_ebeu_ac.data(), &ov);
  gbeu.set_values_1(cct.n_gelu_vr, cct.n_gct_vr, &gbes, &gels, &gelu, cct.gelu_to_gbeu.data(), &ov);
  gbau.set_values_1(cct.n_gelu_vr, cct.n_gct_vr, &gbac, &gels, &gelu, cct.gelu_to_gbeu_ac.data(),
                    &ov);
  dbeu.set_values_1(cct.n_delu_nd, cct.n_dct_nd, &dbes, &dels, &delu, cct.delu_to_dbeu.data(), &ov);
  // Lets the x expansion turn a record variable number into a readable name. Numbers outside the
  // maps, or without a circuit name, give "(internal)" instead of an invalid access.
  xbeu.xelu_var_name = [this](int u) {
    const int c = sz(u) < cct.xelu_to_xct.size() ? cct.xelu_to_xct[sz(u)] : -1;
    return c >= 0 && sz(c) < cct.xct_name.size() ? cct.xct_name[sz(c)] : std::string("(internal)");
  };
  xbeu.set_values_1(cct.n_xelu_vr, cct.n_xct_vr, &xbes, &xels, &xelu, cct.xelu_to_xbeu.data(), &ov);
  // Cleared because the function captures this construction object, which is destroyed when the
  // constructor ends, while xbeu lives on.
  xbeu.xelu_var_name = nullptr;
  xbau.set_values_1(cct.n_xelu_vr, cct.n_xct_vr, &xbac, &xels, &xelu, cct.xelu_to_xbeu_ac.data(),
                    &ov);
  // Basic-element counts are known only after the expansions, which is why they are copied here
  // and not set with the other counts.
  cct.n_ebeu_nd = ebeu.n_nd;
  cct.n_ebau_nd = ebau.n_nd;
  cct.n_gbeu_vr = gbeu.n_vr;
  cct.n_gbau_vr = gbau.n_vr;
  cct.n_dbeu_nd = dbeu.n_nd;
  cct.n_xbeu_vr = xbeu.n_vr;
  cct.n_xbau_vr = xbau.n_vr;
}

// The pointers are dereferenced at once, so none may be null. The work is done by a temporary
// construction object holding references; its last five members, the empty braces, are its own
// working data.
cct_class::cct_class(circuit_file* cf, tmpdim_class* tmpdim, ebes_class* ebes, ebac_class* ebac,
                     gbes_class* gbes, gbac_class* gbac, dbes_class* dbes, xbes_class* xbes,
                     xbac_class* xbac, eels_class* eels, gels_class* gels, dels_class* dels,
                     xels_class* xels, gmes_class* gmes, ecem_class* ecem, gcem_class* gcem,
                     dcem_class* dcem, xcem_class* xcem, gmem_class* gmem, ebeu_class* ebeu,
                     ebau_class* ebau, gbeu_class* gbeu, gbau_class* gbau, dbeu_class* dbeu,
                     xbeu_class* xbeu, xbau_class* xbau, eelu_class* eelu, gelu_class* gelu,
                     delu_class* delu, xelu_class* xelu, gmeu_class* gmeu, gprm_class* gprm,
                     ov_class* ov) {
  cct_construction c{*this, *cf,   *tmpdim, *ebes, *ebac, *gbes, *gbac, *dbes, *xbes, *xbac,
                     *eels, *gels, *dels,   *xels, *gmes, *ecem, *gcem, *dcem, *xcem, *gmem,
                     *ebeu, *ebau, *gbeu,   *gbau, *dbeu, *xbeu, *xbau, *eelu, *gelu, *delu,
                     *xelu, *gmeu, *gprm,   *ov,   {},    {},    {},    {},    {}};
  // The results stay in this record and in the caller's objects; the working data goes away with
  // c.
  c.run();
}
