// The AC solution layout and the maps of the AC instances' dependencies
// from template terms to AC kind codes and numbers, with their dumps.
//
// Layout: node voltages (AC nodes - 1; 31), electrical auxiliaries (34),
// control variables (36), control auxiliaries (37); an x-block AC circuit
// lays out its x variables (78) and x auxiliaries (79) from 0 instead.
#include <algorithm>
#include <fstream>
#include <iomanip>
#include <iostream>

#include "cct_class.h"
#include "circuit_file.h"
#include "ebac_class.h"
#include "ebau_class.h"
#include "gbac_class.h"
#include "gbau_class.h"
#include "halt.h"
#include "mat_class.h"
#include "xbac_class.h"
#include "xbau_class.h"
#include "written_files.h"

namespace {

void halt_ac_flag(const char* routine, int code) {
  std::cout << routine << ": var_flag not identified." << '\n';
  std::cout << "   var_flag = " << code << '\n';
  std::cout << "   Halting..." << '\n';
  halt_run();
}

// The dump line of one AC dependency: function (3), dependency (3), code
// (2), number (3), each after two blanks.
void ac_dump_line(std::ofstream& out, size_t m, size_t j, int code, int number) {
  out << "  " << std::setw(3) << m << "  " << std::setw(3) << j << "  " << std::setw(2) << code
      << "  " << std::setw(3) << number << '\n';
}

// What the map of one kind of AC block says: the routine its halts name;
// with dump 1 the dump file and the labels of an instance's line.
struct block_map_text {
  // Used in the halt message when a template holds a code that the map does not know.
  const char* routine;
  int dump;
  const char* file;
  // The labels carry their own spacing and separators, so the instance line is written by plain
  // concatenation.
  const char* label_u;
  const char* label_t;
};

// Control and x AC blocks: variable code -> the instance's variable k,
// auxiliary code -> its first auxiliary + k.
template <typename L, typename U>
void map_block_ac(const L& lib, U& u, const std::vector<int>& i_tmpl, int vr_code, int aux_code,
                  const block_map_text& text, const input_registry* inputs) {
  const char* routine = text.routine;
  const int dump = text.dump;
  const char* file = text.file;
  const char* label_u = text.label_u;
  const char* label_t = text.label_t;
  std::ofstream out;
  if (dump == 1) {
    check_written_file(inputs, "dump file", file);
    open_dump_stream(out, file);
  }
  for (int l = 0; l < u.n; l++) {
    const size_t ll = static_cast<size_t>(l);
    // i_tmpl is passed separately because the control and x classes name their template index
    // differently (i_gbau's i_gbac, i_xbau's i_xbac); the other members used here have the same
    // names in both.
    const int t = i_tmpl[ll];
    if (dump == 1) out << label_u << l << label_t << t << '\n';
    for (int m = 0; m < lib.n_func[t]; m++) {
      const size_t mm = static_cast<size_t>(m);
      const int base = lib.fvar_start[t][m];
      // The instance's tables must be sized beforehand: the length of var_kind sets the number of
      // dependencies, and base + j finds the matching template term.
      for (size_t j = 0; j < u.var_kind[ll][mm].size(); j++) {
        const int c = lib.var_flag[base + static_cast<int>(j)];
        const int k = lib.var_number[base + static_cast<int>(j)];
        int number = 0;
        // Only two codes are possible in these blocks, and both are stored unchanged. For an
        // auxiliary, a first number of 3 and k = 2 give 5.
        if (c == vr_code)
          number = u.vr[ll][static_cast<size_t>(k)];
        else if (c == aux_code)
          number = u.ip_aux1d[ll] + k;
        else
          halt_ac_flag(routine, c);
        u.var_kind[ll][mm][j] = c;
        u.var_index[ll][mm][j] = number;
        if (dump == 1) ac_dump_line(out, mm, j, c, number);
      }
    }
  }
  // Reached with or without a dump; the stream was opened only when dump is 1.
  close_dump_file(out, file);
}

}  // namespace

// Kept apart from map_block_ac because electrical terms can change their code and can refer to
// another instance or to a control variable. Results go into var_kind and var_index, in the
// instance's own function and dependency order.
void mat_class::ebau_mat_1(ebac_class* ebac, ebau_class* ebau, cct_class* cct, circuit_file* cf) {
  std::ofstream out;
  if (cf->flag_ebce == 1) {
    check_written_file(inputs, "dump file", "ebce_c.dat");
    open_dump_stream(out, "ebce_c.dat");
  }
  for (int l = 0; l < ebau->n; l++) {
    const size_t ll = static_cast<size_t>(l);
    const int t = ebau->i_ebac[ll];
    if (cf->flag_ebce == 1) out << "i_ebau = " << l << ", i_ebac = " << t << '\n';
    for (int m = 0; m < ebac->n_func[t]; m++) {
      const size_t mm = static_cast<size_t>(m);
      const int base = ebac->fvar_start[t][m];
      for (size_t j = 0; j < ebau->var_kind[ll][mm].size(); j++) {
        const int c = ebac->var_flag[base + static_cast<int>(j)];
        const size_t k = static_cast<size_t>(ebac->var_number[base + static_cast<int>(j)]);
        // The template's code is kept unless a case below replaces it.
        int code = c, number = 0;
        switch (c) {
          case IGL_NV_AC:
            number = ebau->nd[ll][k];
            break;
          case IGL_EAUX_AC:
            number = ebau->ip_aux1d[ll] + static_cast<int>(k);
            break;
          // The instance's entry is not yet a number in the AC control block; gct_to_gbeu_ac
          // translates it.
          case IGL_VR_AC:
            number = cct->gct_to_gbeu_ac[static_cast<size_t>(ebau->vr[ll][k])];
            break;
          // This case and the next replace the code, because define_offs_solvec_ac gives offsets
          // to IGL_NV_AC and IGL_EAUX_AC but none to the IGL_INDND_AC and IGL_INDBR_AC codes.
          case IGL_INDND_AC:
            code = IGL_NV_AC;
            number = ebau->in[ll][k];
            break;
          case IGL_INDBR_AC:
            code = IGL_EAUX_AC;
            // Indexed by the instance that ib names, not by ll, so the dependency lands on that
            // instance's first auxiliary.
            number = ebau->ip_aux1d[static_cast<size_t>(ebau->ib[ll][k])];
            break;
          default:
            halt_ac_flag("ebau_class::mat_1", c);
        }
        ebau->var_kind[ll][mm][j] = code;
        ebau->var_index[ll][mm][j] = number;
        if (cf->flag_ebce == 1) ac_dump_line(out, mm, j, code, number);
      }
    }
  }
  close_dump_file(out, "ebce_c.dat");
}

// Control terms can name only the instance's own variables and auxiliaries, so the shared map is
// enough. flag_gbce turns the dump on when it is 1.
void mat_class::gbau_mat_1(gbac_class* gbac, gbau_class* gbau, circuit_file* cf) {
  map_block_ac(*gbac, *gbau, gbau->i_gbac, IGL_VR_AC, IGL_GAUX_AC,
               {"gbau_class::mat_1", cf->flag_gbce, "gbce_c.dat", "i_gbau = ", ", i_gbac = "},
               inputs);
}

// Same map as for the control blocks, with the x codes, so that the numbers refer to the x layout
// that starts from 0.
void mat_class::xbau_mat_1(xbac_class* xbac, xbau_class* xbau, circuit_file* cf) {
  map_block_ac(*xbac, *xbau, xbau->i_xbac, IGL_XVR_AC, IGL_XAUX_AC,
               {"xbau_class::mat_1", cf->flag_xbce, "xbce_c.dat", "i_xbau = ", ", i_xbac = "},
               inputs);
}

// Sets the AC offsets and labels svec_flag_ac to match. n_svec_ac must be set first, since it
// limits how many entries are labelled.
void mat_class::define_offs_solvec_ac(ebau_class* ebau, gbau_class* gbau, xbau_class* xbau) {
  const bool e = ebau != nullptr && ebau->n > 0, g = gbau != nullptr && gbau->n > 0;
  // Taking the smaller of the two sizes keeps the labelling loops inside svec_flag_ac; a larger
  // n_svec_ac is cut short without a halt.
  const int n = std::min(n_svec_ac, static_cast<int>(svec_flag_ac.size()));
  if (e || g) {
    // Without electrical instances both lengths are 0, so the control variables start at column 0.
    // The node count drops by one for the reference node.
    const int nodes = e ? ebau->n_nd - 1 : 0, aux = e ? ebau->n_ttlaux : 0;
    const int vr = g ? gbau->n_vr : 0;
    offs_nd_ac = 0;
    offs_ebe_ac = nodes;
    offs_gbe_ac = offs_ebe_ac + aux;
    offs_gaux_ac = offs_gbe_ac + vr;
    offs_var_ac[IGL_NV_AC] = offs_nd_ac;
    offs_var_ac[IGL_EAUX_AC] = offs_ebe_ac;
    offs_var_ac[IGL_VR_AC] = offs_gbe_ac;
    offs_var_ac[IGL_GAUX_AC] = offs_gaux_ac;
    // Compares i with the block ends in ascending order. With 3 nodes, 2 auxiliaries and 4 control
    // variables the ends are 3, 5 and 9, so i = 4 is IGL_EAUX_AC and i = 9 is IGL_GAUX_AC. An
    // empty block has equal ends and labels nothing.
    for (int i = 0; i < n; i++)
      svec_flag_ac[static_cast<size_t>(i)] = i < offs_ebe_ac    ? IGL_NV_AC
                                             : i < offs_gbe_ac  ? IGL_EAUX_AC
                                             : i < offs_gaux_ac ? IGL_VR_AC
                                                                : IGL_GAUX_AC;
  }
  // Starts again from 0 and relabels the same n entries, so whenever x instances exist the labels
  // describe the x layout.
  if (xbau != nullptr && xbau->n > 0) {
    offs_x_ac = 0;
    offs_var_ac[IGL_XVR_AC] = 0;
    // Kept as a member because it is both the length of the x variables and the start of the x
    // auxiliaries. With n_xvr_ac = 6 and n = 8, entries 0 to 5 are variables and 6 and 7
    // auxiliaries.
    n_xvr_ac = xbau->n_vr;
    offs_var_ac[IGL_XAUX_AC] = n_xvr_ac;
    for (int i = 0; i < n; i++)
      svec_flag_ac[static_cast<size_t>(i)] = i < n_xvr_ac ? IGL_XVR_AC : IGL_XAUX_AC;
  }
}
