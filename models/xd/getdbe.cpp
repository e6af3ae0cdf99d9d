// The digital dispatcher: one case table, in the order of the names in
// ".tvlaux/dbe_all.lst", drives the call of every digital model.
#include <iostream>

#include "halt.h"
#include "subdbe.h"

namespace {

struct dbe_case {
  const char* name;  // template name, the list entry without its extension
  dbe_model* model;
};

const dbe_case dbe_cases[n_dbe_cases] = {
    {"adc1", d_adc1},
    {"adc4", d_adc4},
    {"and_2", d_and_2},
    {"clock", d_clock},
    {"clock1", d_clock1},
    {"clock_random", d_clock_random},
    {"cmprtr1", d_cmprtr1},
    {"counter_2", d_counter_2},
    {"counter_4", d_counter_4},
    {"counter_4_gnrl", d_counter_4_gnrl},
    {"counter_8", d_counter_8},
    {"counter_8_gnrl", d_counter_8_gnrl},
    {"decimal_4", d_decimal_4},
    {"decimal_8", d_decimal_8},
    {"demux_1_to_4", d_demux_1_to_4},
    {"dff", d_dff},
    {"dff1", d_dff1},
    {"dsrc", d_dsrc},
    {"dsrc1", d_dsrc1},
    {"jkff", d_jkff},
    {"jkff1", d_jkff1},
    {"mux_4_to_1", d_mux_4_to_1},
    {"nand_2", d_nand_2},
    {"nor_2", d_nor_2},
    {"not", d_not},
    {"or_2", d_or_2},
    {"rsff1", d_rsff1},
    {"rsff2", d_rsff2},
    {"xor", d_xor},
};

// Tested unsigned, so that a negative value is out of range too.
bool in_case_range(int i_global) {
  return static_cast<unsigned>(i_global) < static_cast<unsigned>(n_dbe_cases);
}

}  // namespace

dbe_model* dbe_case_function(int i_global) {
  return in_case_range(i_global) ? dbe_cases[i_global].model : nullptr;
}

const char* dbe_case_name(int i_global) {
  return in_case_range(i_global) ? dbe_cases[i_global].name : nullptr;
}

void get_dbe(int i_element, const int i_dbeu, int* iparm, char** sparm, double* rparm, int* stparm,
             int* igparm, int* lparm, int* stbl_in, int* stbl_out, int* val_in, int* val_out,
             int* val_in_old, double* val_anlg, int& dstate, int& stbl, double& t_next,
             flags_class* flags, dp_class* dp, math_cnst_class* math_cnst) {
  // The template index comes from the program; outside the map it would
  // read past it.
  if (i_element < 0 || i_element >= flags_class::n_map) {
    std::cout << "get_dbe: i_element is out of range. i_element=" << i_element << '\n';
    std::cout << "   Halting..." << '\n';
    halt_run();
  }
  const int i_global = flags->map_global_dbe[i_element];
  dbe_model* model = dbe_case_function(i_global);
  // A name list that does not match this build would leave the instance
  // never evaluated, its outputs stale and the run going on.
  if (model == nullptr) {
    std::cout << "get_dbe: no model for i_global = " << i_global << ". Halting..." << '\n';
    halt_run();
  }
  model(i_dbeu, iparm, sparm, rparm, stparm, igparm, lparm, stbl_in, stbl_out, val_in, val_out,
        val_in_old, val_anlg, dstate, stbl, t_next, flags, dp, math_cnst);
}
