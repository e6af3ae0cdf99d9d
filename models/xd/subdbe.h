// Digital block models and their dispatcher.
//
// Every template of the digital template library has one model, d_<name>.
// Digital blocks are event-driven: a change at a block's inputs is not
// applied at once but scheduled as an event that the block applies after
// its delay. The analyses call a model only through get_dbe, once per
// digital instance, and tell it by flags_class which pass they run:
//   one_time_parms  parameter checks and derived slots (adc1, dsrc and the
//                   range counters act; the others ignore the call)
//   init_guess      every output gets a stable value; most blocks schedule
//                   a first event
//   dc              repeated passes until no node state changes (adc1, adc4,
//                   cmprtr1 and dsrc1 compute, every other block halts);
//                   the section rules refuse a dc section of a circuit with
//                   digital blocks before it runs, so no run reaches it
//   startup         repeated passes; stparm[0] is the start-up code
//   trns + process  a pending event whose time has come is applied
//   trns + schedule a stable block whose inputs changed compares what its
//                   inputs demand with its outputs and schedules an event
//
// Node levels: 0 low, 1 high, 2 unstable. A logic value a model writes is
// 0 or 1; an input counts as 1 only when it equals 1.
//
// Arguments, in order (inputs first, then outputs, in every per-pin array):
//   i_dbeu      0-based index of the instance among the digital instances
//   iparm       integer parameters (template "iparms:" order)
//   sparm       string parameters
//   rparm       real parameters; slots after the user's hold derived values
//   stparm      start-up parameters (real only in startup, init_guess and
//               one_time_parms passes)
//   igparm      initial-guess parameters (no digital template reads them)
//   lparm       the instance's work slots (template "n_logical" count), kept
//               from call to call: pending output values and derived bits
//   stbl_in     per input pin: 1 when the node was stable before the pass
//   stbl_out    per output pin, in and out: the node's stable flag
//   val_in      per input pin: the node's present value
//   val_out     per output pin, in and out: the node's value
//   val_in_old  per input pin: the value the node had when last stable
//               before this pass (edge detection)
//   val_anlg    analog quantities the instance reads (electrical node voltages)
//   dstate      event code, meaning per template family; 0 = nothing pending
//   stbl        1 = no event pending, 0 = an event is pending at t_next
//   t_next      time of the pending event, s
//   flags, dp, math_cnst  the mode record (read only), the block data store
//               and the constants (neither used by a digital model)
//
// Event codes (dstate):
//   gates, mux_4_to_1   1 output 0->1, 2 unstable->1, 3 1->0, 4 unstable->0,
//                       5 0->unstable, 6 1->unstable
//   flip-flops          1 Q to 1, 2 Q to 0
//   counters, demux     1 a new output pattern is pending (held in lparm)
//   dsrc                1-based index of the next switching time
//   decimal_4/_8        the block's result, the decimal value of its inputs
#ifndef SUBDBE_H
#define SUBDBE_H

#include "dp_class.h"
#include "flags_class.h"
#include "math_cnst_class.h"

using dbe_model = void(const int i_dbeu, int* iparm, char** sparm, double* rparm, int* stparm,
                       int* igparm, int* lparm, int* stbl_in, int* stbl_out, int* val_in,
                       int* val_out, int* val_in_old, double* val_anlg, int& dstate, int& stbl,
                       double& t_next, flags_class* flags, dp_class* dp,
                       math_cnst_class* math_cnst);

// Gates.
dbe_model d_and_2, d_or_2, d_xor, d_nand_2, d_nor_2, d_not;
// Flip-flops.
dbe_model d_dff, d_dff1, d_jkff, d_jkff1, d_rsff1, d_rsff2;
// Counters.
dbe_model d_counter_2, d_counter_4, d_counter_8, d_counter_4_gnrl, d_counter_8_gnrl;
// Sources and clocks.
dbe_model d_clock, d_clock1, d_clock_random, d_dsrc, d_dsrc1;
// Converters, multiplexer and demultiplexer.
dbe_model d_adc1, d_adc4, d_cmprtr1, d_decimal_4, d_decimal_8, d_mux_4_to_1, d_demux_1_to_4;

// Switching times a dsrc block can hold: the real parameters its library
// block declares.
const int DSRC_TIME_SLOTS = 20;

// The dispatcher's case table: case i is the model of the i-th name of
// ".tvlaux/dbe_all.lst".
const int n_dbe_cases = 29;
// The model of case i_global, nullptr outside 0 .. n_dbe_cases-1.
dbe_model* dbe_case_function(int i_global);
// The template name of case i_global, nullptr outside the case range.
const char* dbe_case_name(int i_global);

// Calls the model of case flags->map_global_dbe[i_element] with the other
// arguments unchanged. A map entry outside the case table (a name list that
// does not match this build) halts, as does an i_element outside the map.
void get_dbe(int i_element, const int i_dbeu, int* iparm, char** sparm, double* rparm, int* stparm,
             int* igparm, int* lparm, int* stbl_in, int* stbl_out, int* val_in, int* val_out,
             int* val_in_old, double* val_anlg, int& dstate, int& stbl, double& t_next,
             flags_class* flags, dp_class* dp, math_cnst_class* math_cnst);

#endif
