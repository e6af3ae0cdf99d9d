// The driver's entry points that take the whole circuit: the section is read
// against the facts of the numbered circuit and its instance records.
#include <iostream>

#include "cct_class.h"
#include "ebes_class.h"
#include "ebeu_class.h"
#include "halt.h"
#include "solve_class.h"

circuit_facts gather_circuit_facts(const cct_class* cct, const ebes_class* ebes,
                                   const ebeu_class* ebeu) {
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
  // Every digital element record expands into digital basic elements.
  f.n_dbeu = cct->n_delu;
  for (int i = 0; i < ebeu->n; ++i) {
    const int t = ebeu->i_ebes[i];
    if (ebes->allow_ssw[t] == 1) continue;
    f.no_ssw_ebe.assign(ebes->ebe_names + ebes->ebe_names_offs[t],
                        ebes->ebe_names + ebes->ebe_names_offs[t + 1]);
    break;
  }
  // The control and x instance records are read with their builders.
  if (cct->n_gelu > 0 || cct->n_gmeu > 0 || cct->n_xelu > 0) {
    std::cout << "solve_class: control and x instance records are not built yet. Halting..."
              << '\n';
    halt_run();
  }
  return f;
}

void solve_class::set_values(int index, gprm_class* gprm, flags_class* flags, ebes_class* ebes,
                             gbes_class* gbes, eels_class* eels, gels_class* gels, dels_class* dels,
                             xels_class* xels, gmes_class* gmes, eelu_class* eelu, gelu_class* gelu,
                             delu_class* delu, xelu_class* xelu, gmeu_class* gmeu, ebeu_class* ebeu,
                             gbeu_class* gbeu, dbeu_class* dbeu, xbeu_class* xbeu, cct_class* cct,
                             ov_class* ov, math_cnst_class* math_cnst, circuit_file* cf) {
  // The libraries and the other instance records serve the set and sweep
  // statements.
  (void)gbes, (void)eels, (void)gels, (void)dels, (void)xels, (void)gmes, (void)eelu;
  (void)gelu, (void)delu, (void)xelu, (void)gmeu, (void)gbeu, (void)dbeu, (void)xbeu;
  (void)math_cnst;
  set_values_1(index, gprm, flags, gather_circuit_facts(cct, ebes, ebeu), ov, cf);
}

void solve_class::define_method_type(cct_class* cct) {
  define_method_type_1(cct->flag_linear);
}

void solve_class::x_define_method_type(cct_class* cct) {
  x_define_method_type_1(cct->flag_x_linear);
}
