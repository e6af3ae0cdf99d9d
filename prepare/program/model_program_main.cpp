// The program torvel-prepare builds for a run folder whose templates carry
// their own model source: the generated models and dispatchers, the
// simulator core and the user-function module.
//
// The simulator's driver is not part of the core yet, so this program does
// what can be done without it: it loads the run folder's electrical template
// library, fills its dispatch map from the name list and calls every
// electrical model with its own source once through the generated
// dispatcher, with the template's default parameters and all variables zero.
// Models of the other kinds are compiled in and reported. It then stops with
// status 1, since the circuit itself has not been run.
#include <iostream>
#include <vector>

#include "constants_class.h"
#include "ebes1_class.h"
#include "ebes_class.h"
#include "flags_class.h"
#include "halt.h"
#include "math_cnst_class.h"
#include "model_program.h"
#include "name_lists.h"

class dp_class;

#ifdef TORVEL_OWN_EBES
void get_ebe(const int i_element, const int i_ebeu, int* iparm, char** sparm, double* rparm,
             double* stparm, double* igparm, double* v, double* vind, double* curind, double* aux,
             double* vr, double* xvr, double* auxs, double* locv, double* v_new, double* aux_new,
             double* auxs_new, int* dvar, double* f, ebes1_class* jac, flags_class* flags,
             dp_class* dp, math_cnst_class* math_cnst);

namespace {

// n values, at least one, so that no model receives a null array.
std::vector<double> zeros(int n) {
  return std::vector<double>(static_cast<size_t>(n > 0 ? n : 1));
}

void call_electrical(ebes_class* ebes, flags_class* flags, const char* name) {
  int t = 0;
  ebes->find_hebes(const_cast<char*>(name), t);
  std::vector<int> iparm(ebes->iprm_val + ebes->iprm_val_start[t],
                         ebes->iprm_val + ebes->iprm_val_start[t] + ebes->n_iprm[t]);
  iparm.push_back(0);
  std::vector<char*> sparm(ebes->sprm_val + ebes->sprm_val_start[t],
                           ebes->sprm_val + ebes->sprm_val_start[t] + ebes->n_sprm[t]);
  sparm.push_back(nullptr);
  std::vector<double> rparm(ebes->rprm_val + ebes->rprm_val_start[t],
                            ebes->rprm_val + ebes->rprm_val_start[t] + ebes->n_rprm[t]);
  rparm.push_back(0);
  std::vector<double> stparm(ebes->sv_val + ebes->sv_val_start[t],
                             ebes->sv_val + ebes->sv_val_start[t] + ebes->n_sv[t]);
  stparm.push_back(0);
  std::vector<double> igparm(ebes->ig_val + ebes->ig_val_start[t],
                             ebes->ig_val + ebes->ig_val_start[t] + ebes->n_ig[t]);
  igparm.push_back(0);
  std::vector<double> v = zeros(ebes->n_nd[t]), v_new = zeros(ebes->n_nd[t]);
  std::vector<double> vind = zeros(ebes->n_in[t]), curind = zeros(ebes->n_ib[t]);
  std::vector<double> aux = zeros(ebes->n_aux[t]), aux_new = zeros(ebes->n_aux[t]);
  std::vector<double> vr = zeros(ebes->n_vr[t]), xvr = zeros(ebes->n_xvr[t]);
  std::vector<double> auxs = zeros(ebes->n_auxs[t]), auxs_new = zeros(ebes->n_auxs[t]);
  std::vector<double> locv = zeros(ebes->n_locv[t]);
  std::vector<int> dvar(static_cast<size_t>(ebes->n_dgtl[t] > 0 ? ebes->n_dgtl[t] : 1));
  std::vector<double> f = zeros(ebes->n_func[t]);
  ebes1_class jac;
  jac.initialise(ebes, t);
  math_cnst_class math_cnst;
  flags->init_flags();
  flags->dc = T;
  flags->function = T;
  get_ebe(t, 0, iparm.data(), sparm.data(), rparm.data(), stparm.data(), igparm.data(), v.data(),
          vind.data(), curind.data(), aux.data(), vr.data(), xvr.data(), auxs.data(), locv.data(),
          v_new.data(), aux_new.data(), auxs_new.data(), dvar.data(), f.data(), &jac, flags,
          nullptr, &math_cnst);
  std::cout << "torvel: model e_" << name << " called, f =";
  for (int k = 0; k < ebes->n_func[t]; k++) std::cout << " " << f[static_cast<size_t>(k)];
  std::cout << '\n';
}

}  // namespace
#endif

int main() {
  constants_class constants;
  ebes_class* ebes = new ebes_class(F, &constants);
  flags_class* flags = new flags_class;
  fill_dispatch_map(flags, 4, ebes->ebe_names, ebes->ebe_names_offs, ebes->n);
  for (int k = 0; k < n_own_model_kinds; k++) {
    for (const char* const* name = own_models[k]; *name != nullptr; name++) {
#ifdef TORVEL_OWN_EBES
      if (k == 0) {
        call_electrical(ebes, flags, *name);
        continue;
      }
#endif
      std::cout << "torvel: model " << own_model_prefix[k] << *name
                << " is compiled in; calling it waits for the program driver." << '\n';
    }
  }
  std::cout << "torvel: the program driver is not built yet, so the circuit itself was not run."
            << '\n';
  std::cout << "  Halting..." << '\n';
  halt_run();
}
