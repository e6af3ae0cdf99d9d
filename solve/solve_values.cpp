// The driver's entry points that take the whole circuit: the section is read
// against the facts of the numbered circuit and its instance records.
#include "cct_class.h"
#include "ebes_class.h"
#include "ebeu_class.h"
#include "dbeu_class.h"
#include "gbes_class.h"
#include "gbeu_class.h"
#include "solve_class.h"
#include "xbeu_class.h"

namespace {

// Template name k of a library's names run together with their offsets.
std::string template_name(const char* names, const int* offs, int k) {
  // Name k runs from offs[k] up to, not including, offs[k + 1], so the offsets need one entry more
  // than there are names. With offsets 0, 3, 5, name 1 is characters 3 and 4.
  return std::string(names + offs[k], names + offs[k + 1]);
}

}  // namespace

// Copies flags, counts and names into a plain struct, so that the section reader needs none of
// these classes. The result holds no pointer back into them.
circuit_facts gather_circuit_facts(const cct_class* cct, const ebes_class* ebes,
                                   const gbes_class* gbes, const ebeu_class* ebeu,
                                   const gbeu_class* gbeu, const dbeu_class* dbeu,
                                   const xbeu_class* xbeu) {
  circuit_facts f;
  f.linear = cct->flag_linear;
  f.x_linear = cct->flag_x_linear;
  f.reset = cct->flag_reset;
  f.x_mixed = cct->flag_x_mixed;
  f.x_only = cct->flag_x_only;
  f.x_cct = cct->flag_x_cct;
  f.pure_dgtl = cct->flag_pure_dgtl;
  f.n_eelu = cct->n_eelu;
  f.n_xelu = cct->n_xelu;
  f.n_ebeu = ebeu->n;
  f.n_gbeu = gbeu->n;
  f.n_dbeu = dbeu->n;
  f.n_xbeu = xbeu->n;
  f.n_xbeu_integ = xbeu->n_integ;
  // Stops at the first instance whose template does not allow ssw, because its name ends the loop
  // condition. An empty name afterwards means that none was found.
  for (int i = 0; i < ebeu->n && f.no_ssw_ebe.empty(); ++i) {
    // The instance's index into the library, where allow_ssw and the names are kept per template.
    const int t = ebeu->i_ebes[i];
    if (ebes->allow_ssw[t] != 1)
      f.no_ssw_ebe = template_name(ebes->ebe_names, ebes->ebe_names_offs, t);
  }
  for (int i = 0; i < gbeu->n && f.no_ssw_gbe.empty(); ++i) {
    const int t = gbeu->i_gbes[i];
    if (gbes->allow_ssw[t] != 1)
      f.no_ssw_gbe = template_name(gbes->gbe_names, gbes->gbe_names_offs, t);
  }
  return f;
}

// Packs the separate pointers into one solve_circuit for set_values_1. They are borrowed, and
// nothing is copied or owned beyond the pointers.
void solve_class::set_values(int index, gprm_class* gprm, flags_class* flags, ebes_class* ebes,
                             gbes_class* gbes, eels_class* eels, gels_class* gels, dels_class* dels,
                             xels_class* xels, gmes_class* gmes, eelu_class* eelu, gelu_class* gelu,
                             delu_class* delu, xelu_class* xelu, gmeu_class* gmeu, ebeu_class* ebeu,
                             gbeu_class* gbeu, dbeu_class* dbeu, xbeu_class* xbeu, cct_class* cct,
                             ov_class* ov, math_cnst_class* math_cnst, circuit_file* cf) {
  (void)math_cnst;
  solve_circuit c;
  c.eels = eels;
  c.gels = gels;
  c.dels = dels;
  c.xels = xels;
  c.gmes = gmes;
  c.eelu = eelu;
  c.gelu = gelu;
  c.delu = delu;
  c.xelu = xelu;
  c.gmeu = gmeu;
  c.ebeu = ebeu;
  c.gbeu = gbeu;
  c.dbeu = dbeu;
  c.xbeu = xbeu;
  c.cct = cct;
  // Filled in here, so the fallback for a null gprm in set_values_1 serves other callers.
  c.gprm = gprm;
  set_values_1(index, gprm, flags, gather_circuit_facts(cct, ebes, gbes, ebeu, gbeu, dbeu, xbeu),
               ov, cf, c);
}

// Takes the one flag it needs from the circuit and leaves the choice to define_method_type_1.
void solve_class::define_method_type(cct_class* cct) {
  define_method_type_1(cct->flag_linear);
}

// The x counterpart must pass flag_x_linear, not flag_linear.
void solve_class::x_define_method_type(cct_class* cct) {
  x_define_method_type_1(cct->flag_x_linear);
}
