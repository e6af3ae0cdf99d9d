// Solution-vector layouts and the maps that turn every Jacobian dependency
// of an instance from the template's terms (kind code, number in the
// template's own lists) into the circuit's kind code and variable number.
//
// Layouts (N = nodes - 1 with electrical instances, else 0):
//   dc, trns  nodes | electrical aux | control vars | control aux
//   startup   nodes | start-up aux   | control vars | control aux
//   ssw       nodes | terminal currents | electrical aux | local vars |
//             control vars | control aux
#include <fstream>
#include <iomanip>
#include <iostream>
#include <string>

#include "cct_class.h"
#include "circuit_file.h"
#include "ebes_class.h"
#include "ebeu_class.h"
#include "gbes_class.h"
#include "gbeu_class.h"
#include "halt.h"
#include "mat_class.h"
#include "solve_class.h"
#include "written_files.h"

namespace {

// Counts of the electrical and control instances that the layouts read;
// absent or empty records count 0.
struct layout_counts {
  // n_nd is the node count less one, because the reference node has no unknown. cur comes from
  // n_kcl, so the steady state holds one terminal current for each KCL function.
  int n_nd = 0, aux = 0, auxs = 0, locv = 0, cur = 0, vr = 0, gaux = 0;
};

// A null record and one with n of 0 give the same zeros. Testing n before reading n_nd also keeps
// an empty circuit from yielding a count of -1.
layout_counts counts_of(const ebeu_class* ebeu, const gbeu_class* gbeu) {
  layout_counts c;
  if (ebeu != nullptr && ebeu->n > 0) {
    c.n_nd = ebeu->n_nd - 1;
    c.aux = ebeu->n_ttlaux;
    c.auxs = ebeu->n_ttlauxs;
    c.locv = ebeu->n_ttllocv;
    c.cur = ebeu->n_kcl;
  }
  if (gbeu != nullptr && gbeu->n > 0) {
    c.vr = gbeu->n_vr;
    c.gaux = gbeu->n_ttlaux;
  }
  return c;
}

void halt_var_flag(const char* routine, int code) {
  std::cout << routine << ": var_flag not identified." << '\n';
  std::cout << "   var_flag = " << code << '\n';
  std::cout << "   Halting..." << '\n';
  halt_run();
}

// Cuts name t out of one packed character array, so offs needs an entry after the last name. With
// offs = {0, 3, 8}, t = 1 gives the 5 characters from position 3.
std::string name_of(const char* chars, const int* offs, int t) {
  return std::string(chars + offs[t], static_cast<size_t>(offs[t + 1] - offs[t]));
}

std::string code_name(int code) {
  char out[64];
  int_to_global_string(code, out);
  return out;
}

}  // namespace

// Turns a kind code and number into a matrix column. Nodes above the reference move down by one to
// close its gap: with ref_node = 2 and offset 0, node 1 gives 1, node 3 gives 2, and node 2 gives
// -1. Callers must test for -1 before using the result as an index.
int mat_class::column_of(int code, int k, int ref_node) const {
  if (code == IGL_NV) {
    if (k == ref_node) return -1;
    return k > ref_node ? k + offs_var[IGL_NV] - 1 : k + offs_var[IGL_NV];
  }
  return k + offs_var[code];
}

// Sets the block offsets for the analysis flagged in solve, then labels each entry of svec_flag
// with its block's code. n_svec must already hold the size for that analysis. The patterns built
// later read offs_var through column_of, so this has to run before them.
void mat_class::define_offs_solvec(ebeu_class* ebeu, gbeu_class* gbeu, solve_class* solve) {
  const layout_counts c = counts_of(ebeu, gbeu);
  // n_svec bounds the writes into svec_flag at the end of this method, so a size beyond the array
  // halts here, before any offset changes.
  if (n_svec < 0 || n_svec > static_cast<int>(svec_flag.size())) {
    std::cout << "mat_class::define_offs_solvec: n_svec = " << n_svec
              << " exceeds n_svec_max = " << svec_flag.size() << "." << '\n';
    std::cout << "   Halting..." << '\n';
    halt_run();
  }
  // Blocks of the section as (code, length); the last block runs to n_svec.
  int codes[6] = {0, 0, 0, 0, 0, 0}, lens[6] = {0, 0, 0, 0, 0, 0}, nb = 0;
  // Each block starts where the previous one ends, so the order of the calls is the layout.
  // Lengths 4, 2, 3, 1 give offsets 0, 4, 6, 9. An empty block shares its offset with the block
  // after it.
  auto block = [&](int code, int len) {
    offs_var[code] = (nb == 0) ? 0 : offs_var[codes[nb - 1]] + lens[nb - 1];
    codes[nb] = code;
    lens[nb] = len;
    nb++;
  };
  if (solve->dc == 1 || solve->trns == 1) {
    block(IGL_NV, c.n_nd);
    block(IGL_EAUX, c.aux);
    offs_nd = 0;
    offs_ebe = offs_var[IGL_EAUX];
  } else if (solve->ssw == 1) {
    // This call writes the steady-state offsets; the lists below only repeat its blocks for
    // labelling svec_flag. Both must keep the same order, or the labels would disagree with the
    // offsets.
    define_offs_solvec_ssw(ebeu, gbeu);
    const int ssw_codes[4] = {IGL_NV, IGL_NDCUR, IGL_EAUX, IGL_LOCV};
    const int ssw_lens[4] = {c.n_nd, c.cur, c.aux, c.locv};
    for (int b = 0; b < 4; b++) {
      codes[nb] = ssw_codes[b];
      lens[nb] = ssw_lens[b];
      nb++;
    }
  } else if (solve->startup == 1) {
    block(IGL_NV, c.n_nd);
    block(IGL_EAUXS, c.auxs);
    offs_nd = 0;
    offs_auxs = offs_var[IGL_EAUXS];
  } else {
    // With no analysis flagged, offsets and labels keep their earlier values.
    return;
  }
  if (solve->ssw != 1) {
    block(IGL_VR, c.vr);
    block(IGL_GAUX, c.gaux);
    offs_gbe = offs_var[IGL_VR];
    offs_gaux = offs_var[IGL_GAUX];
  } else {
    // The two control blocks bring the steady state to six, which exactly fills codes and lens. A
    // further block needs larger arrays.
    codes[nb] = IGL_VR;
    lens[nb++] = c.vr;
    codes[nb] = IGL_GAUX;
    lens[nb++] = c.gaux;
  }
  int i = 0;
  for (int b = 0; b < nb; b++) {
    // Running the last block to n_svec labels the whole section even if the lengths add up to
    // less. The extra test on n_svec stops the labels when they add up to more.
    const int end = (b == nb - 1) ? n_svec : i + lens[b];
    for (; i < end && i < n_svec; i++) svec_flag[i] = codes[b];
  }
}

// Running sums in layout order: n_nd = 3, cur = 8, aux = 1, locv = 2, vr = 4 give offsets 0, 3,
// 11, 12, 14, 18. Each is stored twice because the steady-state pattern reads offs_ndcur and
// offs_locv directly, while column_of looks offsets up by code.
void mat_class::define_offs_solvec_ssw(ebeu_class* ebeu, gbeu_class* gbeu) {
  const layout_counts c = counts_of(ebeu, gbeu);
  offs_nd = 0;
  offs_ndcur = c.n_nd;
  offs_ebe = offs_ndcur + c.cur;
  offs_locv = offs_ebe + c.aux;
  offs_gbe = offs_locv + c.locv;
  offs_gaux = offs_gbe + c.vr;
  offs_var[IGL_NV] = offs_nd;
  offs_var[IGL_NDCUR] = offs_ndcur;
  offs_var[IGL_EAUX] = offs_ebe;
  offs_var[IGL_LOCV] = offs_locv;
  offs_var[IGL_VR] = offs_gbe;
  offs_var[IGL_GAUX] = offs_gaux;
}

namespace {

// The electrical map of one instance dependency: template code c and number
// k to the instance's code and number.
void map_ebeu_dep(const ebeu_class& e, const cct_class* cct, int l, int c, int k, bool startup,
                  int& code, int& number) {
  const size_t ll = static_cast<size_t>(l), kk = static_cast<size_t>(k);
  switch (c) {
    case IGL_NV:
      code = IGL_NV;
      number = e.nd[ll][kk];
      break;
    // The result carries IGL_NV, so column_of later treats it like any other node, including the
    // shift past the reference.
    case IGL_INDND:
      code = IGL_NV;
      number = e.in[ll][kk];
      break;
    // The number is the first auxiliary of instance b, not of l. Start-up switches to the
    // IGL_EAUXS code and numbering because its layout has no IGL_EAUX block.
    case IGL_INDBR: {
      const size_t b = static_cast<size_t>(e.ib[ll][kk]);
      code = startup ? IGL_EAUXS : IGL_EAUX;
      number = startup ? e.ip_auxs1d[b] : e.ip_aux1d[b];
      break;
    }
    case IGL_VR:
      code = IGL_VR;
      number = cct->gct_to_gbeu[static_cast<size_t>(e.vr[ll][kk])];
      break;
    // Template auxiliaries count from 0 within an instance, so the instance's first number is
    // added: first 5 and k = 1 give 6. The next two cases work the same way with their own tables.
    case IGL_EAUX:
      code = IGL_EAUX;
      number = e.ip_aux1d[ll] + k;
      break;
    case IGL_LOCV:
      code = IGL_LOCV;
      number = e.ip_locv1d[ll] + k;
      break;
    case IGL_EAUXS:
      code = IGL_EAUXS;
      number = e.ip_auxs1d[ll] + k;
      break;
    default:
      halt_var_flag("mat_class::ebeu_mat_1", c);
  }
}

// Fills var_kind, var_index and var_ddt of every electrical dependency; with
// states set, appends the d/dt dependencies to the steady-state state list.
void map_ebeu(ebes_class& ebes, ebeu_class& e, cct_class* cct, bool startup, mat_class* states) {
  for (int l = 0; l < e.n; l++) {
    const size_t ll = static_cast<size_t>(l);
    const int t = e.i_ebes[ll];
    for (int m = 0; m < ebes.n_func[t]; m++) {
      const size_t mm = static_cast<size_t>(m);
      const int base = ebes.fvar_start[t][m];
      // Functions of all instances share one flat numbering, with ip_f giving an instance's first.
      // var_kind, var_index and var_ddt must already be sized, since the size of var_kind[f] sets
      // how many dependencies are read.
      const size_t f = static_cast<size_t>(e.ip_f[ll]) + mm;
      for (size_t j = 0; j < e.var_kind[f].size(); j++) {
        const int d = base + static_cast<int>(j);
        int code = 0, number = 0;
        map_ebeu_dep(e, cct, l, ebes.var_flag[d], ebes.var_number[d], startup, code, number);
        e.var_kind[f][j] = code;
        e.var_index[f][j] = number;
        e.var_ddt[f][j] = ebes.l_ddt[d];
        // States are appended in walking order without a search for repeats, so a variable under
        // d/dt in two places takes two entries.
        if (states != nullptr && ebes.l_ddt[d] == 1) states->add_ssw_state(code, number);
      }
    }
  }
}

// The control counterpart of map_ebeu. Its tables are indexed by instance, function and dependency
// instead of a flat function number, and the codes pass through unchanged.
void map_gbeu(gbes_class& gbes, gbeu_class& g, const char* routine, mat_class* states) {
  for (int l = 0; l < g.n; l++) {
    const size_t ll = static_cast<size_t>(l);
    const int t = g.i_gbes[ll];
    for (int m = 0; m < gbes.n_func[t]; m++) {
      const size_t mm = static_cast<size_t>(m);
      const int base = gbes.fvar_start[t][m];
      for (size_t j = 0; j < g.var_kind[ll][mm].size(); j++) {
        const int d = base + static_cast<int>(j);
        const int c = gbes.var_flag[d], k = gbes.var_number[d];
        int code = c, number = 0;
        if (c == IGL_VR)
          number = g.vr[ll][static_cast<size_t>(k)];
        else if (c == IGL_GAUX)
          number = g.ip_aux1d[ll] + k;
        else
          halt_var_flag(routine, c);
        g.var_kind[ll][mm][j] = code;
        g.var_index[ll][mm][j] = number;
        if (states != nullptr && gbes.l_ddt[d] == 1) states->add_ssw_state(code, number);
      }
    }
  }
}

}  // namespace

// Appends to arrays of fixed length, with ssw_state_flag setting the capacity; ssw_state_no must
// be at least as long because both take the same index.
void mat_class::add_ssw_state(int code, int number) {
  if (n_ssw_state >= static_cast<int>(ssw_state_flag.size())) {
    std::cout << "mat_class::ebeu_mat_1a: more steady-state states than counted at start-up ("
              << ssw_state_flag.size() << ")." << '\n';
    std::cout << "   Halting..." << '\n';
    halt_run();
  }
  ssw_state_flag[static_cast<size_t>(n_ssw_state)] = code;
  ssw_state_no[static_cast<size_t>(n_ssw_state)] = number;
  n_ssw_state++;
}

// Maps with the ordinary auxiliary numbering, whatever the analysis, and collects no states.
// Start-up therefore needs ebeu_mat_1a.
void mat_class::ebeu_mat_1(ebes_class* ebes, ebeu_class* ebeu, cct_class* cct) {
  ebeu_ref_node = cct->ebeu_ref_node;
  map_ebeu(*ebes, *ebeu, cct, false, nullptr);
}

void mat_class::gbeu_mat_1(gbes_class* gbes, gbeu_class* gbeu) {
  map_gbeu(*gbes, *gbeu, "mat_class::gbeu_mat_1", nullptr);
}

void mat_class::ebeu_mat_1a(ebes_class* ebes, ebeu_class* ebeu, cct_class* cct, solve_class* solve,
                            circuit_file* cf) {
  // The only reset of the state list in these mapping methods. gbeu_mat_1a appends without
  // resetting, so it has to run after this method or its states would be lost.
  n_ssw_state = 0;
  ebeu_ref_node = cct->ebeu_ref_node;
  map_ebeu(*ebes, *ebeu, cct, solve->startup == 1, solve->ssw == 1 ? this : nullptr);
  if (cf->flag_ebce != 1) return;
  check_written_file(inputs, "dump file", "ebce.dat");
  std::ofstream out;
  open_dump_stream(out, "ebce.dat");
  for (int l = 0; l < ebeu->n; l++) {
    const size_t ll = static_cast<size_t>(l);
    const int t = ebeu->i_ebes[ll];
    out << "i_ebeu = " << l << ", i_ebes = " << t << " "
        << name_of(ebes->ebe_names, ebes->ebe_names_offs, t) << '\n';
    const size_t first = static_cast<size_t>(ebeu->ip_f[ll]);
    // The upper bound comes from the next instance's first function, so ip_f needs an entry beyond
    // the last instance.
    for (size_t m = 0; m + first < static_cast<size_t>(ebeu->ip_f[ll + 1]); m++)
      for (size_t j = 0; j < ebeu->var_kind[first + m].size(); j++) {
        const int code = ebeu->var_kind[first + m][j], k = ebeu->var_index[first + m][j];
        // The last number is the block offset plus k, without column_of's shift for the reference
        // node. offs_var must be set before the dump for it to mean anything.
        out << "  " << m << "  " << j << "  " << std::setw(10) << code_name(code) << "  " << k
            << "  " << k + offs_var[code] << '\n';
      }
  }
  close_dump_file(out, "ebce.dat");
}

void mat_class::gbeu_mat_1a(gbes_class* gbes, gbeu_class* gbeu, solve_class* solve,
                            circuit_file* cf) {
  // In the steady state the control states land behind the electrical ones already in the list.
  map_gbeu(*gbes, *gbeu, "mat_class::gbeu_mat_1", solve->ssw == 1 ? this : nullptr);
  if (cf->flag_gbce != 1) return;
  check_written_file(inputs, "dump file", "gbce.dat");
  std::ofstream out;
  open_dump_stream(out, "gbce.dat");
  for (int l = 0; l < gbeu->n; l++) {
    const size_t ll = static_cast<size_t>(l);
    const int t = gbeu->i_gbes[ll];
    out << "i_gbeu = " << l << ", i_gbes = " << t << " "
        << name_of(gbes->gbe_names, gbes->gbe_names_offs, t) << '\n';
    for (size_t m = 0; m < gbeu->var_kind[ll].size(); m++)
      for (size_t j = 0; j < gbeu->var_kind[ll][m].size(); j++) {
        const int code = gbeu->var_kind[ll][m][j], k = gbeu->var_index[ll][m][j];
        out << "  " << m << "  " << j << "  " << code << "  " << k << "  " << k + offs_var[code]
            << '\n';
      }
  }
  close_dump_file(out, "gbce.dat");
}
