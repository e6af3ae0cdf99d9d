// Set functions of the ece, gce and xce entries and their dispatchers.
//
// A set function derives real parameters of one element instance in place,
// from the instance's parameters and its operating point. Every entry named in
// the name lists .tvlaux/ece_all.lst, gce_all.lst and xce_all.lst has one,
// named after the entry with the suffix _acpe, _acpg or _acpx. Its case number
// is the 0-based line of the entry's name in its list; the driver stores the
// case number of each library entry in the dispatch maps of flags_class, and
// the dispatchers call the set function of the case map[i_element].
//
// Most entries have nothing to set. Their set functions are the primary
// templates acpe_case<k>, acpg_case<k> and acpx_case<k>: one empty function
// per case number, so that each entry keeps a function of its own that a body
// can later be given to. The named set functions at the end of this header
// refer to them, one line per case, in case order. The four entries with a
// body are explicit specializations defined in subacpe.cpp.
#ifndef SET_FUNCTIONS_H
#define SET_FUNCTIONS_H

#include "flags_class.h"

// ece set function: iparm, sparm (strings in 50-character slots) and rparm are
// the instance's integer, string and real parameters (rparm is changed in
// place); bias and vr the operating-point values of the entry's bias
// variables and of its general (control) variables; freq the angular
// frequency of the AC point being solved, rad/s.
using acpe_function = void(int* iparm, char** sparm, double* rparm, double* bias, double* vr,
                           flags_class* flags, double freq);
// gce and xce set functions: as above without bias; vr holds the
// operating-point values of the instance's variables.
using acpg_function = void(int* iparm, char** sparm, double* rparm, double* vr, flags_class* flags,
                           double freq);
using acpx_function = acpg_function;

// The last named reference below, z_acpe, is case 169, so the count is 170. Nothing ties the two
// together at compile time: acpe_case<170> would compile just as well, so a new entry needs its
// list line, its named reference and this count changed together. An entry put in the middle of
// the list moves the later case numbers up by one, and the specializations 18, 20, 103 and 104
// have to be renumbered when they lie behind it.
const int n_acpe_cases = 170;  // ece set functions, cases 0 .. 169
// The gce numbering is independent of the ece one and starts again at 0: case 5 is abc_to_dq here
// and battery_r there. The last case is 227, zalphabeta_to_abc. With a count that is too low the
// tail of the list falls outside the case range, and a case outside the range is skipped without a
// message, so the mistake would show up only as a set function that does not run.
const int n_acpg_cases = 228;  // gce set functions, cases 0 .. 227
// The last case is 131, xor_2. As namespace-scope constants the three counts have internal
// linkage, so the header can define them in each source file that includes it without duplicate
// symbols, and they can be used as array sizes or template arguments.
const int n_acpx_cases = 132;  // xce set functions, cases 0 .. 131

// ---- Dispatchers -------------------------------------------------------------
// i_global = map[i_element] (map_global_ece, _gce, _xce); a case number in
// range calls its set function with the remaining arguments unchanged, any
// other value calls nothing. An i_element outside the map's slots halts.

void get_acpe(int i_element, int* iparm, char** sparm, double* rparm, double* bias, double* vr,
              flags_class* flags, double freq);
// i_element is the position of the entry in the library, not a case number; the map held by flags
// turns one into the other, so the driver must have filled that map before the first call. There
// is no bias argument, so a body that needs bias values, like that of spdt_boost, cannot be
// carried over from ece unchanged.
void get_acpg(int i_element, int* iparm, char** sparm, double* rparm, double* vr,
              flags_class* flags, double freq);
// The parameter list equals that of get_acpg, so a call to the wrong one of the two compiles. It
// would then look up i_element in the other library's map, and the same case number means another
// entry: case 9 is abc_to_dq_2 in gce and abs in xce. The caller has to choose by the library that
// i_element was taken from.
void get_acpx(int i_element, int* iparm, char** sparm, double* rparm, double* vr,
              flags_class* flags, double freq);

// The case tables: the set function of case i_global, nullptr outside the
// case range.
acpe_function* acpe_case_function(int i_global);
// This takes the case number itself, after the map lookup, and the caller must test the result
// before calling through it. Cases 0 and 227 give a function, while -1 and 228 give nullptr. An
// entry with nothing to set still gives a non-null pointer, to its empty function, so nullptr
// marks a number outside the range and not an idle entry.
acpg_function* acpg_case_function(int i_global);
// acpx_function is an alias of acpg_function, so pointers from this table and from
// acpg_case_function have the same type. The compiler cannot tell them apart once they are stored,
// and code that keeps both kinds has to record which table each came from.
acpx_function* acpx_case_function(int i_global);

// ---- The set functions by case number -----------------------------------------

// An entry with nothing to set: returns at once without touching its
// arguments.
template <int k>
void acpe_case(int*, char**, double*, double*, double*, flags_class*, double) {}
// To give a gce entry a body, declare an explicit specialization acpg_case<k> after this template
// and before the named references, and define it in one source file. The order matters because
// binding a reference to acpg_case<k> instantiates the empty body, and a specialization declared
// after that is ill-formed. The definition belongs in a source file because a full specialization
// is an ordinary function: placed in this header without inline, it would be defined again in each
// including file, which is allowed for the template itself.
template <int k>
void acpg_case(int*, char**, double*, double*, flags_class*, double) {}
// This is a template of its own although its signature equals that of acpg_case, because the same
// number stands for different entries: case 4 is abc_to_alphabeta_3 in gce and abc_to_dq in xce.
// With one shared template, a body written for the first would also run for the second. The
// parameters are unnamed since the body does not use them, which avoids unused-parameter warnings.
template <int k>
void acpx_case(int*, char**, double*, double*, flags_class*, double) {}

// The four with a body (subacpe.cpp).
// cool_650_j2_var: with rparms set, r[68] .. r[97] from r[0] .. r[67].
template <>
void acpe_case<18>(int* iparm, char** sparm, double* rparm, double* bias, double* vr,
                   flags_class* flags, double freq);
// coolmos_L3: with rparms set, r[12] and r[31] .. r[35] from r[2] and r[21] .. r[30].
template <>
void acpe_case<20>(int* iparm, char** sparm, double* rparm, double* bias, double* vr,
                   flags_class* flags, double freq);
// spdt_boost: on every call, r[3] and r[4] from r[1], r[2] and bias[0 .. 1].
template <>
void acpe_case<103>(int* iparm, char** sparm, double* rparm, double* bias, double* vr,
                    flags_class* flags, double freq);
// spdt_buck: as spdt_boost with r[4] of the opposite sign.
template <>
void acpe_case<104>(int* iparm, char** sparm, double* rparm, double* bias, double* vr,
                    flags_class* flags, double freq);

// ---- The named set functions, in case order ------------------------------------
// clang-format off

// ece entries (get_acpe)
inline constexpr acpe_function& ammeter_acpe = acpe_case<0>;
// The named set functions are references, not wrappers: calling ammeter_fb_acpe calls acpe_case<1>
// itself, and taking its address gives the address of acpe_case<1>. With inline, the reference is
// one entity across the source files that include the header; with constexpr, it is bound at
// compile time, so it can be used during static initialization without regard to order.
inline constexpr acpe_function& ammeter_fb_acpe = acpe_case<1>;
inline constexpr acpe_function& ammeter_small_acpe = acpe_case<2>;
// The delayed gates stand in both the ece and the gce list under unrelated numbers: and_2_dly is
// ece case 3 and gce case 17. The suffix selects the library and with it the argument list. Since
// the ece form takes the extra bias pointer, a call that confuses _acpe with _acpg has the wrong
// number of arguments and does not compile.
inline constexpr acpe_function& and_2_dly_acpe = acpe_case<3>;
inline constexpr acpe_function& battery_c_acpe = acpe_case<4>;
inline constexpr acpe_function& battery_r_acpe = acpe_case<5>;
inline constexpr acpe_function& battery_vsrc_acpe = acpe_case<6>;
inline constexpr acpe_function& bjt_npn_1_acpe = acpe_case<7>;
inline constexpr acpe_function& bjt_pnp_1_acpe = acpe_case<8>;
inline constexpr acpe_function& bldc1_acpe = acpe_case<9>;
inline constexpr acpe_function& c_acpe = acpe_case<10>;
inline constexpr acpe_function& c_pu_acpe = acpe_case<11>;
inline constexpr acpe_function& c_pu_sync_acpe = acpe_case<12>;
inline constexpr acpe_function& cccs_acpe = acpe_case<13>;
inline constexpr acpe_function& ccvs_acpe = acpe_case<14>;
// An entry name can occur in more than one library. clock has three separate set functions: ece
// case 15, gce case 33 and xce case 17. A body given to one of them leaves the other two empty.
inline constexpr acpe_function& clock_acpe = acpe_case<15>;
inline constexpr acpe_function& clock_pwl20_acpe = acpe_case<16>;
inline constexpr acpe_function& connector_e_acpe = acpe_case<17>;
// This name reaches the function with a body because the specialization acpe_case<18> is declared
// above it. By the indices given there it reads 68 values, r[0] to r[67], and writes 30, r[68] to
// r[97], so rparm needs at least 98 slots. The indices follow the order of the entry's real
// parameters: a parameter inserted at position 10, say, would move the first derived value from
// r[68] to r[69], and the body would have to follow.
inline constexpr acpe_function& cool_650_j2_var_acpe = acpe_case<18>;
inline constexpr acpe_function& coolmos_L1_acpe = acpe_case<19>;
// By its declaration this reads 11 values, r[2] and r[21] to r[30], and writes six, r[12] and
// r[31] to r[35], so rparm needs at least 36 slots. The derived values are not one closed block at
// the end of the record: r[12] lies among the lower positions and is overwritten too. The
// neighbour coolmos_L1, case 19, has the empty function.
inline constexpr acpe_function& coolmos_L3_acpe = acpe_case<20>;
inline constexpr acpe_function& crystal_acpe = acpe_case<21>;
inline constexpr acpe_function& dac1_acpe = acpe_case<22>;
inline constexpr acpe_function& dac1a_acpe = acpe_case<23>;
inline constexpr acpe_function& dac4_acpe = acpe_case<24>;
inline constexpr acpe_function& dac8_acpe = acpe_case<25>;
inline constexpr acpe_function& dcmc_acpe = acpe_case<26>;
inline constexpr acpe_function& dcmc_1_acpe = acpe_case<27>;
// The nine diode entries, cases 28 to 36, have the empty function. That says nothing about how
// many parameters they have or what the elements do; it means that no real parameter is derived
// again at this point, so rparm leaves the call exactly as it came in.
inline constexpr acpe_function& diode_acpe = acpe_case<28>;
inline constexpr acpe_function& diode_bridge_1ph_acpe = acpe_case<29>;
inline constexpr acpe_function& diode_bridge_3ph_acpe = acpe_case<30>;
inline constexpr acpe_function& diode_r_acpe = acpe_case<31>;
inline constexpr acpe_function& diode_r_c_acpe = acpe_case<32>;
inline constexpr acpe_function& diode_spice_1_acpe = acpe_case<33>;
inline constexpr acpe_function& diode_zener_acpe = acpe_case<34>;
inline constexpr acpe_function& diode_zener_1_acpe = acpe_case<35>;
inline constexpr acpe_function& diode_zener_r_acpe = acpe_case<36>;
inline constexpr acpe_function& filter_1_acpe = acpe_case<37>;
inline constexpr acpe_function& ground_acpe = acpe_case<38>;
inline constexpr acpe_function& ground_dummy_acpe = acpe_case<39>;
inline constexpr acpe_function& igbt_irg7psh73k10pbf_acpe = acpe_case<40>;
inline constexpr acpe_function& indmc_acpe = acpe_case<41>;
inline constexpr acpe_function& inverter_4q_acpe = acpe_case<42>;
inline constexpr acpe_function& ipulse_acpe = acpe_case<43>;
inline constexpr acpe_function& isrc_1_acpe = acpe_case<44>;
inline constexpr acpe_function& isrc_pwl20_acpe = acpe_case<45>;
inline constexpr acpe_function& isrcac_acpe = acpe_case<46>;
inline constexpr acpe_function& isrcdc_acpe = acpe_case<47>;
inline constexpr acpe_function& jfet_spice_n_acpe = acpe_case<48>;
inline constexpr acpe_function& jfet_spice_p_acpe = acpe_case<49>;
inline constexpr acpe_function& l_acpe = acpe_case<50>;
inline constexpr acpe_function& l_mutual_acpe = acpe_case<51>;
inline constexpr acpe_function& l_pu_acpe = acpe_case<52>;
inline constexpr acpe_function& l_pu_sync_acpe = acpe_case<53>;
inline constexpr acpe_function& l_theta_acpe = acpe_case<54>;
// The n and p versions of a device are separate entries with separate cases, here three pairs in
// cases 55 to 60. A specialization of acpe_case<55> does not touch case 56, so a derivation that
// both polarities need has to be given to each of them.
inline constexpr acpe_function& mos_bsim1_n_acpe = acpe_case<55>;
inline constexpr acpe_function& mos_bsim1_p_acpe = acpe_case<56>;
inline constexpr acpe_function& mos_level1_n_acpe = acpe_case<57>;
inline constexpr acpe_function& mos_level1_p_acpe = acpe_case<58>;
inline constexpr acpe_function& mos_level3_n_acpe = acpe_case<59>;
inline constexpr acpe_function& mos_level3_p_acpe = acpe_case<60>;
inline constexpr acpe_function& nand_2_dly_acpe = acpe_case<61>;
inline constexpr acpe_function& nor_2_dly_acpe = acpe_case<62>;
inline constexpr acpe_function& not_dly_acpe = acpe_case<63>;
inline constexpr acpe_function& opamp1_a_acpe = acpe_case<64>;
inline constexpr acpe_function& opamp1_b_acpe = acpe_case<65>;
inline constexpr acpe_function& opamp2_a_acpe = acpe_case<66>;
inline constexpr acpe_function& opamp_741_a_acpe = acpe_case<67>;
inline constexpr acpe_function& opamp_741_b_acpe = acpe_case<68>;
inline constexpr acpe_function& opamp_lf411_a_acpe = acpe_case<69>;
inline constexpr acpe_function& opamp_lf411_b_acpe = acpe_case<70>;
// Upper and lower case count in these names, as C++ identifiers are case-sensitive, and the
// spelling is that of the entry. The order is that of the list and not byte order, in which the
// capital T would put opamp_TL082 before opamp_lf411. Sorting the list by byte value would
// exchange cases 69 and 70 with 71 and 72 and break the match with this table.
inline constexpr acpe_function& opamp_TL082_a_acpe = acpe_case<71>;
inline constexpr acpe_function& opamp_TL082_b_acpe = acpe_case<72>;
inline constexpr acpe_function& or_2_dly_acpe = acpe_case<73>;
inline constexpr acpe_function& pmsm_acpe = acpe_case<74>;
inline constexpr acpe_function& r_acpe = acpe_case<75>;
inline constexpr acpe_function& r_delta_acpe = acpe_case<76>;
inline constexpr acpe_function& r_pot_acpe = acpe_case<77>;
inline constexpr acpe_function& r_star_acpe = acpe_case<78>;
inline constexpr acpe_function& rc_parallel_acpe = acpe_case<79>;
inline constexpr acpe_function& rc_series_acpe = acpe_case<80>;
inline constexpr acpe_function& rl_delta_acpe = acpe_case<81>;
inline constexpr acpe_function& rl_parallel_acpe = acpe_case<82>;
inline constexpr acpe_function& rl_series_acpe = acpe_case<83>;
inline constexpr acpe_function& rl_star_acpe = acpe_case<84>;
inline constexpr acpe_function& sampler2_acpe = acpe_case<85>;
inline constexpr acpe_function& sc_bu_acpe = acpe_case<86>;
inline constexpr acpe_function& sc_float_cap_acpe = acpe_case<87>;
inline constexpr acpe_function& sc_ground_cap_acpe = acpe_case<88>;
inline constexpr acpe_function& sc_opamp2_acpe = acpe_case<89>;
inline constexpr acpe_function& sc_res_1_acpe = acpe_case<90>;
inline constexpr acpe_function& sc_source_3_acpe = acpe_case<91>;
inline constexpr acpe_function& sc_spgc_2_acpe = acpe_case<92>;
inline constexpr acpe_function& sc_swe_acpe = acpe_case<93>;
inline constexpr acpe_function& sc_swo_acpe = acpe_case<94>;
inline constexpr acpe_function& sc_swpe_acpe = acpe_case<95>;
inline constexpr acpe_function& sc_swpo_acpe = acpe_case<96>;
inline constexpr acpe_function& sc_tsc_1_acpe = acpe_case<97>;
inline constexpr acpe_function& sc_tsi_1_acpe = acpe_case<98>;
inline constexpr acpe_function& solar_cell_1_acpe = acpe_case<99>;
inline constexpr acpe_function& solar_module_1_acpe = acpe_case<100>;
// spdt and the next entry, spdt1, keep the empty function. Of the four entries whose names begin
// with spdt, just cases 103 and 104 have a body, so a change made there has no effect on these
// two.
inline constexpr acpe_function& spdt_acpe = acpe_case<101>;
inline constexpr acpe_function& spdt1_acpe = acpe_case<102>;
// This body runs on each call and does not wait for rparms to be set, because its result depends
// on bias, which can differ from one operating point to the next. rparm needs at least five slots
// and bias two. The inputs r[1] and r[2] are not among the outputs r[3] and r[4], so a second call
// with the same inputs replaces the earlier result instead of building on it.
inline constexpr acpe_function& spdt_boost_acpe = acpe_case<103>;
// The inputs and outputs are those of case 103, and r[4] differs in sign: where spdt_boost gives
// r[4] = 0.5, this gives -0.5 for the same inputs, while r[3] is equal. The two are separate
// functions, so a change to the formula in one has to be made in the other as well.
inline constexpr acpe_function& spdt_buck_acpe = acpe_case<104>;
inline constexpr acpe_function& switch_d_acpe = acpe_case<105>;
inline constexpr acpe_function& switch_diode_g_acpe = acpe_case<106>;
inline constexpr acpe_function& switch_e_acpe = acpe_case<107>;
inline constexpr acpe_function& switch_g1_acpe = acpe_case<108>;
inline constexpr acpe_function& switch_g1_cap_acpe = acpe_case<109>;
inline constexpr acpe_function& switch_g2_acpe = acpe_case<110>;
inline constexpr acpe_function& syncmc_1_acpe = acpe_case<111>;
inline constexpr acpe_function& thyristor_g_acpe = acpe_case<112>;
inline constexpr acpe_function& thyristor_g_2_acpe = acpe_case<113>;
// triangle_1 to triangle_3 are cases 114 to 116 here and happen to have the same numbers in xce,
// while in gce they are 204, 205 and 207. Equal numbers in two libraries carry no meaning, and an
// entry added ahead of them in one list ends the match.
inline constexpr acpe_function& triangle_1_acpe = acpe_case<114>;
inline constexpr acpe_function& triangle_2_acpe = acpe_case<115>;
inline constexpr acpe_function& triangle_3_acpe = acpe_case<116>;
inline constexpr acpe_function& vccs_acpe = acpe_case<117>;
inline constexpr acpe_function& vcvs_acpe = acpe_case<118>;
inline constexpr acpe_function& vdiff_acpe = acpe_case<119>;
inline constexpr acpe_function& voltmeter_acpe = acpe_case<120>;
inline constexpr acpe_function& voltmeter_fb_acpe = acpe_case<121>;
inline constexpr acpe_function& vpulse_acpe = acpe_case<122>;
inline constexpr acpe_function& vpulse20_acpe = acpe_case<123>;
inline constexpr acpe_function& vsrc_1_acpe = acpe_case<124>;
inline constexpr acpe_function& vsrc_1a_acpe = acpe_case<125>;
inline constexpr acpe_function& vsrc_am_acpe = acpe_case<126>;
inline constexpr acpe_function& vsrc_fm_acpe = acpe_case<127>;
inline constexpr acpe_function& vsrc_pwl20_acpe = acpe_case<128>;
inline constexpr acpe_function& vsrcac_acpe = acpe_case<129>;
inline constexpr acpe_function& vsrcac3_acpe = acpe_case<130>;
inline constexpr acpe_function& vsrcac3_ramp_acpe = acpe_case<131>;
inline constexpr acpe_function& vsrcdc_acpe = acpe_case<132>;
inline constexpr acpe_function& vsrcdc0_acpe = acpe_case<133>;
inline constexpr acpe_function& vsrcdc1a_acpe = acpe_case<134>;
inline constexpr acpe_function& vsrcdc3_acpe = acpe_case<135>;
inline constexpr acpe_function& vsrcdc_box_acpe = acpe_case<136>;
inline constexpr acpe_function& xfmr_basic_1_acpe = acpe_case<137>;
// The transformer blocks differ in length: seven entries at level0 (cases 138 to 144), six each at
// level1, level2 and level2a (145 to 150, 151 to 156, 157 to 162), four at level3 (163 to 166) and
// one at level4 (167). A case number therefore cannot be found by adding a fixed step per level.
// From level0 to level1 the 1ph entry moves by 7, from 138 to 145, but the 3ph_d_d entry by 6,
// from 141 to 147.
inline constexpr acpe_function& xfmr_level0_1ph_acpe = acpe_case<138>;
inline constexpr acpe_function& xfmr_level0_1ph_1_2_acpe = acpe_case<139>;
inline constexpr acpe_function& xfmr_level0_1ph_2_2_acpe = acpe_case<140>;
inline constexpr acpe_function& xfmr_level0_3ph_d_d_acpe = acpe_case<141>;
inline constexpr acpe_function& xfmr_level0_3ph_d_y_acpe = acpe_case<142>;
inline constexpr acpe_function& xfmr_level0_3ph_y_d_acpe = acpe_case<143>;
inline constexpr acpe_function& xfmr_level0_3ph_y_y_acpe = acpe_case<144>;
inline constexpr acpe_function& xfmr_level1_1ph_acpe = acpe_case<145>;
inline constexpr acpe_function& xfmr_level1_1ph_1_2_acpe = acpe_case<146>;
inline constexpr acpe_function& xfmr_level1_3ph_d_d_acpe = acpe_case<147>;
inline constexpr acpe_function& xfmr_level1_3ph_d_y_acpe = acpe_case<148>;
inline constexpr acpe_function& xfmr_level1_3ph_y_d_acpe = acpe_case<149>;
inline constexpr acpe_function& xfmr_level1_3ph_y_y_acpe = acpe_case<150>;
inline constexpr acpe_function& xfmr_level2_1ph_acpe = acpe_case<151>;
inline constexpr acpe_function& xfmr_level2_1ph_1_2_acpe = acpe_case<152>;
inline constexpr acpe_function& xfmr_level2_3ph_d_d_acpe = acpe_case<153>;
inline constexpr acpe_function& xfmr_level2_3ph_d_y_acpe = acpe_case<154>;
inline constexpr acpe_function& xfmr_level2_3ph_y_d_acpe = acpe_case<155>;
inline constexpr acpe_function& xfmr_level2_3ph_y_y_acpe = acpe_case<156>;
inline constexpr acpe_function& xfmr_level2a_1ph_acpe = acpe_case<157>;
inline constexpr acpe_function& xfmr_level2a_1ph_1_2_acpe = acpe_case<158>;
inline constexpr acpe_function& xfmr_level2a_3ph_d_d_acpe = acpe_case<159>;
inline constexpr acpe_function& xfmr_level2a_3ph_d_y_acpe = acpe_case<160>;
inline constexpr acpe_function& xfmr_level2a_3ph_y_d_acpe = acpe_case<161>;
inline constexpr acpe_function& xfmr_level2a_3ph_y_y_acpe = acpe_case<162>;
// level3 has no 1ph_1_2 and no 3ph_d_y entry. In level2a the 3ph_y_d entry is four after the 1ph
// entry (157 and 161); the same step from here gives 167, which is level4_3ph_y_y, while
// level3_3ph_y_d is case 165.
inline constexpr acpe_function& xfmr_level3_1ph_acpe = acpe_case<163>;
inline constexpr acpe_function& xfmr_level3_3ph_d_d_acpe = acpe_case<164>;
inline constexpr acpe_function& xfmr_level3_3ph_y_d_acpe = acpe_case<165>;
inline constexpr acpe_function& xfmr_level3_3ph_y_y_acpe = acpe_case<166>;
inline constexpr acpe_function& xfmr_level4_3ph_y_y_acpe = acpe_case<167>;
inline constexpr acpe_function& xor_2_dly_acpe = acpe_case<168>;
// Being last, this entry fixes the count: 169 + 1 = n_acpe_cases. A new entry is added here at the
// end only when its name is the last line of the list, since the list decides the number and this
// table has to follow it.
inline constexpr acpe_function& z_acpe = acpe_case<169>;

// gce entries (get_acpg)
inline constexpr acpg_function& ab_to_dq_acpg = acpg_case<0>;
// The initializers in this block must name acpg_case. A slip to acpe_case is caught, because the
// ece function type has the extra bias parameter and the reference cannot bind. A slip to
// acpx_case is not caught, because the gce and xce types are the same, and the name would then
// stand for another library's function.
inline constexpr acpg_function& abc_to_alphabeta_acpg = acpg_case<1>;
inline constexpr acpg_function& abc_to_alphabeta_1_acpg = acpg_case<2>;
inline constexpr acpg_function& abc_to_alphabeta_2_acpg = acpg_case<3>;
// The gce and xce lists agree in cases 0 to 3 and part here, as xce has no abc_to_alphabeta_3.
// From this point the same name has different numbers: abc_to_dq is case 5 here and case 4 in xce.
inline constexpr acpg_function& abc_to_alphabeta_3_acpg = acpg_case<4>;
inline constexpr acpg_function& abc_to_dq_acpg = acpg_case<5>;
inline constexpr acpg_function& abc_to_dq0_1_acpg = acpg_case<6>;
inline constexpr acpg_function& abc_to_dq0_2_acpg = acpg_case<7>;
inline constexpr acpg_function& abc_to_dq_1_acpg = acpg_case<8>;
inline constexpr acpg_function& abc_to_dq_2_acpg = acpg_case<9>;
inline constexpr acpg_function& abc_to_theta_acpg = acpg_case<10>;
inline constexpr acpg_function& abc_to_zalphabeta_acpg = acpg_case<11>;
// The suffix keeps entry names such as abs, ceil, floor, fmod, sqrt and tanh from clashing with
// the standard library functions of the same name. It also makes a function for the entry const
// possible, since const alone is a keyword and cannot be an identifier.
inline constexpr acpg_function& abs_acpg = acpg_case<12>;
inline constexpr acpg_function& acos_deg_acpg = acpg_case<13>;
inline constexpr acpg_function& acos_rad_acpg = acpg_case<14>;
inline constexpr acpg_function& and_2_acpg = acpg_case<15>;
inline constexpr acpg_function& and_3_acpg = acpg_case<16>;
// and_2_dly stands after and_3, and or_2_dly after or_3 in the same way (cases 146 to 148);
// filter_butterworth_5 likewise precedes filter_bp2 (84 and 85). Sorting these references by name
// and numbering them afresh would give entries the wrong cases, because the numbers come from the
// line order of the list.
inline constexpr acpg_function& and_2_dly_acpg = acpg_case<17>;
inline constexpr acpg_function& asin_deg_acpg = acpg_case<18>;
inline constexpr acpg_function& asin_rad_acpg = acpg_case<19>;
inline constexpr acpg_function& atan2_deg_acpg = acpg_case<20>;
inline constexpr acpg_function& atan2_rad_acpg = acpg_case<21>;
inline constexpr acpg_function& average_acpg = acpg_case<22>;
inline constexpr acpg_function& average_mv_acpg = acpg_case<23>;
inline constexpr acpg_function& bldc_clock_1_acpg = acpg_case<24>;
inline constexpr acpg_function& bldc_trz_acpg = acpg_case<25>;
inline constexpr acpg_function& calc_avg_rms_acpg = acpg_case<26>;
inline constexpr acpg_function& calc_pf_acpg = acpg_case<27>;
inline constexpr acpg_function& calc_thd_acpg = acpg_case<28>;
inline constexpr acpg_function& calcac_pf_acpg = acpg_case<29>;
inline constexpr acpg_function& calculator_1_acpg = acpg_case<30>;
inline constexpr acpg_function& calculator_2_acpg = acpg_case<31>;
inline constexpr acpg_function& ceil_acpg = acpg_case<32>;
inline constexpr acpg_function& clock_acpg = acpg_case<33>;
inline constexpr acpg_function& clock2_acpg = acpg_case<34>;
inline constexpr acpg_function& clock2_a_acpg = acpg_case<35>;
inline constexpr acpg_function& clock6_a_acpg = acpg_case<36>;
inline constexpr acpg_function& clock_1_acpg = acpg_case<37>;
inline constexpr acpg_function& clock_4_acpg = acpg_case<38>;
inline constexpr acpg_function& clock_delay_1_acpg = acpg_case<39>;
inline constexpr acpg_function& clock_delay_2_acpg = acpg_case<40>;
inline constexpr acpg_function& clock_gnrl_acpg = acpg_case<41>;
inline constexpr acpg_function& clock_pwl20_acpg = acpg_case<42>;
inline constexpr acpg_function& clock_thyr_acpg = acpg_case<43>;
inline constexpr acpg_function& clock_thyr_2_acpg = acpg_case<44>;
inline constexpr acpg_function& clock_thyr_6_acpg = acpg_case<45>;
inline constexpr acpg_function& clock_trz_acpg = acpg_case<46>;
inline constexpr acpg_function& cmprtr_acpg = acpg_case<47>;
inline constexpr acpg_function& cmprtr_1_acpg = acpg_case<48>;
inline constexpr acpg_function& cmprtr_1_dly_acpg = acpg_case<49>;
inline constexpr acpg_function& cmprtr_1a_acpg = acpg_case<50>;
inline constexpr acpg_function& cmprtr_hyst_1_acpg = acpg_case<51>;
inline constexpr acpg_function& cmprtr_hyst_1_dly_acpg = acpg_case<52>;
inline constexpr acpg_function& cmprtr_hyst_3_acpg = acpg_case<53>;
// The connector entries have a different name in each library: connector_e is ece case 17,
// connector_g is case 54 here and connector_x is xce case 29. Unlike clock, they cannot be found
// in the other tables by the same base name.
inline constexpr acpg_function& connector_g_acpg = acpg_case<54>;
inline constexpr acpg_function& const_acpg = acpg_case<55>;
inline constexpr acpg_function& const_pi_1_acpg = acpg_case<56>;
inline constexpr acpg_function& const_syncmc_acpg = acpg_case<57>;
inline constexpr acpg_function& const_tmech_turbine_acpg = acpg_case<58>;
inline constexpr acpg_function& cosine_acpg = acpg_case<59>;
inline constexpr acpg_function& d_filter_z0_p1_acpg = acpg_case<60>;
inline constexpr acpg_function& d_filter_z0_p2_acpg = acpg_case<61>;
inline constexpr acpg_function& d_filter_z1_acpg = acpg_case<62>;
inline constexpr acpg_function& d_filter_z1_p1_acpg = acpg_case<63>;
inline constexpr acpg_function& d_filter_z2_p2_acpg = acpg_case<64>;
inline constexpr acpg_function& ddt_acpg = acpg_case<65>;
inline constexpr acpg_function& ddt_1_acpg = acpg_case<66>;
inline constexpr acpg_function& deg_to_rad_acpg = acpg_case<67>;
inline constexpr acpg_function& delay_2_acpg = acpg_case<68>;
inline constexpr acpg_function& delay_onestep_acpg = acpg_case<69>;
inline constexpr acpg_function& delay_onestep_3_acpg = acpg_case<70>;
inline constexpr acpg_function& diff_2_acpg = acpg_case<71>;
inline constexpr acpg_function& div_2_acpg = acpg_case<72>;
inline constexpr acpg_function& divscl_acpg = acpg_case<73>;
inline constexpr acpg_function& dq0_to_abc_1_acpg = acpg_case<74>;
inline constexpr acpg_function& dq0_to_abc_2_acpg = acpg_case<75>;
inline constexpr acpg_function& dq_to_ab_acpg = acpg_case<76>;
inline constexpr acpg_function& dq_to_abc_acpg = acpg_case<77>;
inline constexpr acpg_function& dq_to_abc_1_acpg = acpg_case<78>;
inline constexpr acpg_function& dtc_acpg = acpg_case<79>;
// dummy is an entry like its neighbours, with a case number of its own. It is not a fallback: a
// case number outside the range calls no function and does not end up here.
inline constexpr acpg_function& dummy_acpg = acpg_case<80>;
inline constexpr acpg_function& eff_d_acpg = acpg_case<81>;
inline constexpr acpg_function& eff_q_acpg = acpg_case<82>;
inline constexpr acpg_function& exc_rotor_acpg = acpg_case<83>;
inline constexpr acpg_function& filter_butterworth_5_acpg = acpg_case<84>;
inline constexpr acpg_function& filter_bp2_acpg = acpg_case<85>;
inline constexpr acpg_function& filter_bs2_acpg = acpg_case<86>;
inline constexpr acpg_function& filter_hp2_acpg = acpg_case<87>;
inline constexpr acpg_function& filter_lp2_acpg = acpg_case<88>;
inline constexpr acpg_function& filter_z0_p1_acpg = acpg_case<89>;
inline constexpr acpg_function& filter_z0_p1_efd_acpg = acpg_case<90>;
inline constexpr acpg_function& filter_z0_p2_acpg = acpg_case<91>;
inline constexpr acpg_function& filter_z0_p3_acpg = acpg_case<92>;
inline constexpr acpg_function& filter_z0_p4_acpg = acpg_case<93>;
inline constexpr acpg_function& filter_z0_p5_acpg = acpg_case<94>;
inline constexpr acpg_function& filter_z1_acpg = acpg_case<95>;
inline constexpr acpg_function& filter_z1_p1_acpg = acpg_case<96>;
inline constexpr acpg_function& filter_z1_p2_acpg = acpg_case<97>;
inline constexpr acpg_function& filter_z2_acpg = acpg_case<98>;
inline constexpr acpg_function& filter_z2_p2_acpg = acpg_case<99>;
inline constexpr acpg_function& filter_z3_p3_acpg = acpg_case<100>;
inline constexpr acpg_function& filter_z4_p4_acpg = acpg_case<101>;
inline constexpr acpg_function& filter_z5_p5_acpg = acpg_case<102>;
inline constexpr acpg_function& floor_acpg = acpg_case<103>;
inline constexpr acpg_function& fmod_acpg = acpg_case<104>;
inline constexpr acpg_function& gate_pulse_1_acpg = acpg_case<105>;
inline constexpr acpg_function& gate_pulse_2_acpg = acpg_case<106>;
inline constexpr acpg_function& gate_pulse_3_acpg = acpg_case<107>;
inline constexpr acpg_function& int_nearest_acpg = acpg_case<108>;
inline constexpr acpg_function& intgrtr_acpg = acpg_case<109>;
inline constexpr acpg_function& intgrtr3_acpg = acpg_case<110>;
inline constexpr acpg_function& intgrtr_reset_acpg = acpg_case<111>;
inline constexpr acpg_function& intgrtr_reset_1_acpg = acpg_case<112>;
inline constexpr acpg_function& inv_clock_6_1_acpg = acpg_case<113>;
inline constexpr acpg_function& lag_1_acpg = acpg_case<114>;
inline constexpr acpg_function& line_to_phase_acpg = acpg_case<115>;
inline constexpr acpg_function& linear_1_acpg = acpg_case<116>;
inline constexpr acpg_function& lmtr_acpg = acpg_case<117>;
inline constexpr acpg_function& lmtr_modulo1_acpg = acpg_case<118>;
// The set functions of the lut_file, pwl_file and pwm_file entries open no file, whatever the
// names suggest. Cases 119 to 122, 165, 166 and 173 to 175 have the same empty body as their
// neighbours.
inline constexpr acpg_function& lut_file_1_to_3_acpg = acpg_case<119>;
inline constexpr acpg_function& lut_file_2_to_1_acpg = acpg_case<120>;
inline constexpr acpg_function& lut_file_3_to_1_acpg = acpg_case<121>;
inline constexpr acpg_function& lut_file_4_to_1_acpg = acpg_case<122>;
inline constexpr acpg_function& max_2_acpg = acpg_case<123>;
inline constexpr acpg_function& max_3_acpg = acpg_case<124>;
inline constexpr acpg_function& max_4_acpg = acpg_case<125>;
inline constexpr acpg_function& min_2_acpg = acpg_case<126>;
inline constexpr acpg_function& min_3_acpg = acpg_case<127>;
inline constexpr acpg_function& min_4_acpg = acpg_case<128>;
// Cases 123 to 129, max_2 to modulo_twopi, match xce cases 75 to 81 at a constant distance of 48.
// The distance does not last: the three monostable entries that follow are absent from xce, so
// mult_2 is 133 here and 82 there, 51 apart. Look up the number of each entry instead of deriving
// it from the other table.
inline constexpr acpg_function& modulo_twopi_acpg = acpg_case<129>;
inline constexpr acpg_function& monostable_1_acpg = acpg_case<130>;
inline constexpr acpg_function& monostable_2_acpg = acpg_case<131>;
inline constexpr acpg_function& monostable_angle_acpg = acpg_case<132>;
inline constexpr acpg_function& mult_2_acpg = acpg_case<133>;
inline constexpr acpg_function& mult_2a_acpg = acpg_case<134>;
inline constexpr acpg_function& mult_3a_acpg = acpg_case<135>;
inline constexpr acpg_function& multscl_acpg = acpg_case<136>;
inline constexpr acpg_function& multscl1_acpg = acpg_case<137>;
inline constexpr acpg_function& mux_acpg = acpg_case<138>;
inline constexpr acpg_function& nand_2_acpg = acpg_case<139>;
inline constexpr acpg_function& nand_2_dly_acpg = acpg_case<140>;
inline constexpr acpg_function& nor_2_acpg = acpg_case<141>;
inline constexpr acpg_function& nor_2_dly_acpg = acpg_case<142>;
inline constexpr acpg_function& not_acpg = acpg_case<143>;
inline constexpr acpg_function& not_dly_acpg = acpg_case<144>;
inline constexpr acpg_function& notch_reject_acpg = acpg_case<145>;
inline constexpr acpg_function& or_2_acpg = acpg_case<146>;
inline constexpr acpg_function& or_3_acpg = acpg_case<147>;
inline constexpr acpg_function& or_2_dly_acpg = acpg_case<148>;
inline constexpr acpg_function& osc_3_acpg = acpg_case<149>;
inline constexpr acpg_function& peak_detector_acpg = acpg_case<150>;
inline constexpr acpg_function& picntrl_acpg = acpg_case<151>;
inline constexpr acpg_function& picntrl_lmt_1_acpg = acpg_case<152>;
inline constexpr acpg_function& picntrl_lmt_2_acpg = acpg_case<153>;
inline constexpr acpg_function& pidcntrl_lmt_1_acpg = acpg_case<154>;
inline constexpr acpg_function& pll_2_acpg = acpg_case<155>;
inline constexpr acpg_function& pll_3p_1_acpg = acpg_case<156>;
inline constexpr acpg_function& poly_4_acpg = acpg_case<157>;
inline constexpr acpg_function& power_meter_1_acpg = acpg_case<158>;
inline constexpr acpg_function& pstprc_div2_acpg = acpg_case<159>;
inline constexpr acpg_function& pstprc_mult2_acpg = acpg_case<160>;
inline constexpr acpg_function& pulse_acpg = acpg_case<161>;
inline constexpr acpg_function& pulse20_acpg = acpg_case<162>;
inline constexpr acpg_function& pwl10_xy_acpg = acpg_case<163>;
inline constexpr acpg_function& pwl20_acpg = acpg_case<164>;
inline constexpr acpg_function& pwl_file_acpg = acpg_case<165>;
inline constexpr acpg_function& pwl_file_xy_1_acpg = acpg_case<166>;
inline constexpr acpg_function& pwm20_1_acpg = acpg_case<167>;
inline constexpr acpg_function& pwm20_2_acpg = acpg_case<168>;
inline constexpr acpg_function& pwm20_3_acpg = acpg_case<169>;
inline constexpr acpg_function& pwm_1_acpg = acpg_case<170>;
inline constexpr acpg_function& pwm_2_acpg = acpg_case<171>;
inline constexpr acpg_function& pwm_3_acpg = acpg_case<172>;
inline constexpr acpg_function& pwm_file_1_acpg = acpg_case<173>;
inline constexpr acpg_function& pwm_file_2_acpg = acpg_case<174>;
inline constexpr acpg_function& pwm_file_3_acpg = acpg_case<175>;
inline constexpr acpg_function& rad_to_deg_acpg = acpg_case<176>;
inline constexpr acpg_function& reciprocal_acpg = acpg_case<177>;
inline constexpr acpg_function& rms_acpg = acpg_case<178>;
inline constexpr acpg_function& rms_1_acpg = acpg_case<179>;
inline constexpr acpg_function& rms_3ph_1_acpg = acpg_case<180>;
inline constexpr acpg_function& rms_mv_acpg = acpg_case<181>;
inline constexpr acpg_function& sampler2_acpg = acpg_case<182>;
inline constexpr acpg_function& sampler3_acpg = acpg_case<183>;
// In spite of its name this set function sets nothing. Case 184 has no specialization, so the call
// returns with rparm unchanged.
inline constexpr acpg_function& set_rparm_acpg = acpg_case<184>;
inline constexpr acpg_function& sine_acpg = acpg_case<185>;
inline constexpr acpg_function& slip_acpg = acpg_case<186>;
inline constexpr acpg_function& sqr_acpg = acpg_case<187>;
inline constexpr acpg_function& sqrt_acpg = acpg_case<188>;
inline constexpr acpg_function& src_table_1_acpg = acpg_case<189>;
inline constexpr acpg_function& srcac_acpg = acpg_case<190>;
inline constexpr acpg_function& srcac_3ph_acpg = acpg_case<191>;
inline constexpr acpg_function& srcac_fwr_acpg = acpg_case<192>;
inline constexpr acpg_function& srm_angle_acpg = acpg_case<193>;
inline constexpr acpg_function& srm_logic_acpg = acpg_case<194>;
inline constexpr acpg_function& step_acpg = acpg_case<195>;
inline constexpr acpg_function& sum_2_acpg = acpg_case<196>;
inline constexpr acpg_function& sum_3_acpg = acpg_case<197>;
inline constexpr acpg_function& sum_5_acpg = acpg_case<198>;
inline constexpr acpg_function& switch_pair_0_acpg = acpg_case<199>;
inline constexpr acpg_function& switch_pair_1_acpg = acpg_case<200>;
inline constexpr acpg_function& syncmc_delta_acpg = acpg_case<201>;
inline constexpr acpg_function& tanh_acpg = acpg_case<202>;
inline constexpr acpg_function& torque1_acpg = acpg_case<203>;
inline constexpr acpg_function& triangle_1_acpg = acpg_case<204>;
inline constexpr acpg_function& triangle_2_acpg = acpg_case<205>;
inline constexpr acpg_function& triangle_2a_acpg = acpg_case<206>;
inline constexpr acpg_function& triangle_3_acpg = acpg_case<207>;
inline constexpr acpg_function& turbine_gnrl_acpg = acpg_case<208>;
inline constexpr acpg_function& turbine_hp_acpg = acpg_case<209>;
// user_function_12_1 and user_function_12_12 come before user_function_1_1 because the digit 2
// precedes the underscore in ASCII. The eleven user_function entries, cases 210 to 220, have the
// empty set function, so no user code is reached through get_acpg.
inline constexpr acpg_function& user_function_12_1_acpg = acpg_case<210>;
inline constexpr acpg_function& user_function_12_12_acpg = acpg_case<211>;
inline constexpr acpg_function& user_function_1_1_acpg = acpg_case<212>;
inline constexpr acpg_function& user_function_1_3_acpg = acpg_case<213>;
inline constexpr acpg_function& user_function_2_1_acpg = acpg_case<214>;
inline constexpr acpg_function& user_function_2_2_acpg = acpg_case<215>;
inline constexpr acpg_function& user_function_3_1_acpg = acpg_case<216>;
inline constexpr acpg_function& user_function_3_3_acpg = acpg_case<217>;
inline constexpr acpg_function& user_function_6_1_acpg = acpg_case<218>;
inline constexpr acpg_function& user_function_6_3_acpg = acpg_case<219>;
inline constexpr acpg_function& user_function_6_6_acpg = acpg_case<220>;
inline constexpr acpg_function& vao_to_van_acpg = acpg_case<221>;
inline constexpr acpg_function& vco1_acpg = acpg_case<222>;
inline constexpr acpg_function& vsc1_acpg = acpg_case<223>;
inline constexpr acpg_function& vtof1_acpg = acpg_case<224>;
inline constexpr acpg_function& xor_2_acpg = acpg_case<225>;
inline constexpr acpg_function& xor_2_dly_acpg = acpg_case<226>;
// This last case fixes the count: 227 + 1 = n_acpg_cases. The xce table that follows starts again
// at 0 and does not continue from here.
inline constexpr acpg_function& zalphabeta_to_abc_acpg = acpg_case<227>;

// xce entries (get_acpx)
inline constexpr acpx_function& ab_to_dq_acpx = acpx_case<0>;
// Many xce names differ from a gce name in the last letter alone, and because the types agree, a
// mistyped suffix at a call compiles. The functions are still distinct: a body given to
// abc_to_alphabeta_acpg, gce case 1, would leave this one empty.
inline constexpr acpx_function& abc_to_alphabeta_acpx = acpx_case<1>;
inline constexpr acpx_function& abc_to_alphabeta_1_acpx = acpx_case<2>;
inline constexpr acpx_function& abc_to_alphabeta_2_acpx = acpx_case<3>;
inline constexpr acpx_function& abc_to_dq_acpx = acpx_case<4>;
inline constexpr acpx_function& abc_to_dq_1_acpx = acpx_case<5>;
inline constexpr acpx_function& abc_to_dq_2_acpx = acpx_case<6>;
inline constexpr acpx_function& abc_to_theta_acpx = acpx_case<7>;
inline constexpr acpx_function& abc_to_zalphabeta_acpx = acpx_case<8>;
inline constexpr acpx_function& abs_acpx = acpx_case<9>;
inline constexpr acpx_function& and_2_acpx = acpx_case<10>;
inline constexpr acpx_function& average_acpx = acpx_case<11>;
inline constexpr acpx_function& average_mv_acpx = acpx_case<12>;
// bldc1 is ece case 9 and xce case 13. The two cannot share one function, because the ece type
// takes bias as well as vr, while here the operating-point values of the instance's variables
// arrive in vr alone.
inline constexpr acpx_function& bldc1_acpx = acpx_case<13>;
inline constexpr acpx_function& bldc_clock_1_acpx = acpx_case<14>;
inline constexpr acpx_function& bldc_trz_acpx = acpx_case<15>;
inline constexpr acpx_function& ceil_acpx = acpx_case<16>;
inline constexpr acpx_function& clock_acpx = acpx_case<17>;
inline constexpr acpx_function& clock2_acpx = acpx_case<18>;
inline constexpr acpx_function& clock_1_acpx = acpx_case<19>;
// clock_3 exists in xce but not in gce, and clock_4 in gce (case 38) but not in xce. Neither list
// contains the other, so a new xce entry does not imply a gce one, and each table is kept by its
// own list.
inline constexpr acpx_function& clock_3_acpx = acpx_case<20>;
inline constexpr acpx_function& clock_gnrl_acpx = acpx_case<21>;
inline constexpr acpx_function& clock_pwl20_acpx = acpx_case<22>;
inline constexpr acpx_function& clock_trz_acpx = acpx_case<23>;
inline constexpr acpx_function& cmprtr_acpx = acpx_case<24>;
inline constexpr acpx_function& cmprtr_1_acpx = acpx_case<25>;
inline constexpr acpx_function& cmprtr_1a_acpx = acpx_case<26>;
inline constexpr acpx_function& cmprtr_hyst_1_acpx = acpx_case<27>;
inline constexpr acpx_function& cmprtr_hyst_3_acpx = acpx_case<28>;
inline constexpr acpx_function& connector_x_acpx = acpx_case<29>;
inline constexpr acpx_function& const_acpx = acpx_case<30>;
inline constexpr acpx_function& const_pi_1_acpx = acpx_case<31>;
inline constexpr acpx_function& cosine_acpx = acpx_case<32>;
inline constexpr acpx_function& d_filter_z0_p1_acpx = acpx_case<33>;
inline constexpr acpx_function& d_filter_z0_p2_acpx = acpx_case<34>;
inline constexpr acpx_function& d_filter_z1_acpx = acpx_case<35>;
inline constexpr acpx_function& d_filter_z1_p1_acpx = acpx_case<36>;
inline constexpr acpx_function& d_filter_z2_p2_acpx = acpx_case<37>;
inline constexpr acpx_function& deg_to_rad_acpx = acpx_case<38>;
inline constexpr acpx_function& delay_2_acpx = acpx_case<39>;
inline constexpr acpx_function& diff_2_acpx = acpx_case<40>;
inline constexpr acpx_function& div_2_acpx = acpx_case<41>;
inline constexpr acpx_function& divscl_acpx = acpx_case<42>;
inline constexpr acpx_function& dq_to_ab_acpx = acpx_case<43>;
inline constexpr acpx_function& dq_to_abc_acpx = acpx_case<44>;
inline constexpr acpx_function& dq_to_abc_1_acpx = acpx_case<45>;
// The eleven entries with the prefix e_, cases 46 to 56, go through get_acpx and have the xce
// signature without bias. Several share the rest of their name with an ece entry, as e_vsrcdc (56)
// does with vsrcdc (ece case 132), but the set functions are unconnected. e_thyristor has no such
// partner; the ece list has thyristor_g and thyristor_g_2.
inline constexpr acpx_function& e_c_acpx = acpx_case<46>;
inline constexpr acpx_function& e_diode_r_acpx = acpx_case<47>;
inline constexpr acpx_function& e_ground_acpx = acpx_case<48>;
inline constexpr acpx_function& e_ground_dummy_acpx = acpx_case<49>;
inline constexpr acpx_function& e_l_acpx = acpx_case<50>;
inline constexpr acpx_function& e_r_acpx = acpx_case<51>;
inline constexpr acpx_function& e_thyristor_acpx = acpx_case<52>;
inline constexpr acpx_function& e_voltmeter_fb_acpx = acpx_case<53>;
inline constexpr acpx_function& e_vpulse_acpx = acpx_case<54>;
inline constexpr acpx_function& e_vsrcac_acpx = acpx_case<55>;
inline constexpr acpx_function& e_vsrcdc_acpx = acpx_case<56>;
inline constexpr acpx_function& filter_1_acpx = acpx_case<57>;
inline constexpr acpx_function& filter_z0_p1_acpx = acpx_case<58>;
inline constexpr acpx_function& filter_z1_p1_acpx = acpx_case<59>;
inline constexpr acpx_function& floor_acpx = acpx_case<60>;
inline constexpr acpx_function& gtox_acpx = acpx_case<61>;
// The digit in the name is not an offset. There is no indmc3, so indmc1, indmc2 and indmc4 are
// cases 62, 63 and 64, and counting on from indmc1 would put indmc4 at 65, which is int_nearest.
inline constexpr acpx_function& indmc1_acpx = acpx_case<62>;
inline constexpr acpx_function& indmc2_acpx = acpx_case<63>;
inline constexpr acpx_function& indmc4_acpx = acpx_case<64>;
inline constexpr acpx_function& int_nearest_acpx = acpx_case<65>;
inline constexpr acpx_function& intgrtr_acpx = acpx_case<66>;
inline constexpr acpx_function& intgrtr_2b_acpx = acpx_case<67>;
inline constexpr acpx_function& intgrtr_reset_acpx = acpx_case<68>;
inline constexpr acpx_function& inv_clock_6_1_acpx = acpx_case<69>;
inline constexpr acpx_function& lag_1_acpx = acpx_case<70>;
inline constexpr acpx_function& line_to_phase_acpx = acpx_case<71>;
inline constexpr acpx_function& linear_1_acpx = acpx_case<72>;
inline constexpr acpx_function& lmtr_acpx = acpx_case<73>;
inline constexpr acpx_function& lut_file_1_to_3_acpx = acpx_case<74>;
inline constexpr acpx_function& max_2_acpx = acpx_case<75>;
inline constexpr acpx_function& max_3_acpx = acpx_case<76>;
inline constexpr acpx_function& max_4_acpx = acpx_case<77>;
inline constexpr acpx_function& min_2_acpx = acpx_case<78>;
inline constexpr acpx_function& min_3_acpx = acpx_case<79>;
inline constexpr acpx_function& min_4_acpx = acpx_case<80>;
inline constexpr acpx_function& modulo_twopi_acpx = acpx_case<81>;
inline constexpr acpx_function& mult_2_acpx = acpx_case<82>;
inline constexpr acpx_function& mult_2a_acpx = acpx_case<83>;
inline constexpr acpx_function& mult_3a_acpx = acpx_case<84>;
inline constexpr acpx_function& multscl_acpx = acpx_case<85>;
inline constexpr acpx_function& mux_acpx = acpx_case<86>;
inline constexpr acpx_function& nand_2_acpx = acpx_case<87>;
inline constexpr acpx_function& nor_2_acpx = acpx_case<88>;
inline constexpr acpx_function& not_acpx = acpx_case<89>;
inline constexpr acpx_function& or_2_acpx = acpx_case<90>;
inline constexpr acpx_function& picntrl_acpx = acpx_case<91>;
inline constexpr acpx_function& picntrl_lmt_1_acpx = acpx_case<92>;
inline constexpr acpx_function& picntrl_lmt_2_acpx = acpx_case<93>;
inline constexpr acpx_function& pstprc_div2_acpx = acpx_case<94>;
inline constexpr acpx_function& pulse_acpx = acpx_case<95>;
inline constexpr acpx_function& pulse20_acpx = acpx_case<96>;
inline constexpr acpx_function& pwl10_xy_acpx = acpx_case<97>;
inline constexpr acpx_function& pwl20_acpx = acpx_case<98>;
inline constexpr acpx_function& pwl_file_acpx = acpx_case<99>;
inline constexpr acpx_function& pwm_1_acpx = acpx_case<100>;
inline constexpr acpx_function& rad_to_deg_acpx = acpx_case<101>;
inline constexpr acpx_function& rms_acpx = acpx_case<102>;
inline constexpr acpx_function& rms_3ph_1_acpx = acpx_case<103>;
inline constexpr acpx_function& rms_mv_acpx = acpx_case<104>;
inline constexpr acpx_function& sampler2_acpx = acpx_case<105>;
inline constexpr acpx_function& sampler3_acpx = acpx_case<106>;
inline constexpr acpx_function& sine_acpx = acpx_case<107>;
inline constexpr acpx_function& src_table_1_acpx = acpx_case<108>;
inline constexpr acpx_function& srcac_acpx = acpx_case<109>;
inline constexpr acpx_function& srcac_3ph_acpx = acpx_case<110>;
inline constexpr acpx_function& sum_2_acpx = acpx_case<111>;
inline constexpr acpx_function& sum_3_acpx = acpx_case<112>;
inline constexpr acpx_function& switch_pair_1_acpx = acpx_case<113>;
inline constexpr acpx_function& triangle_1_acpx = acpx_case<114>;
inline constexpr acpx_function& triangle_2_acpx = acpx_case<115>;
inline constexpr acpx_function& triangle_3_acpx = acpx_case<116>;
inline constexpr acpx_function& user_function_12_1_acpx = acpx_case<117>;
inline constexpr acpx_function& user_function_12_12_acpx = acpx_case<118>;
inline constexpr acpx_function& user_function_1_1_acpx = acpx_case<119>;
inline constexpr acpx_function& user_function_1_3_acpx = acpx_case<120>;
inline constexpr acpx_function& user_function_2_1_acpx = acpx_case<121>;
inline constexpr acpx_function& user_function_2_2_acpx = acpx_case<122>;
inline constexpr acpx_function& user_function_3_1_acpx = acpx_case<123>;
// user_function_3_2 and user_function_6_8 (case 129) are found in xce alone, which gives 13
// user_function cases here against eleven in gce. The insertion shifts what follows:
// user_function_3_1 and user_function_3_3 are adjacent in gce (216 and 217) but two apart here
// (123 and 125).
inline constexpr acpx_function& user_function_3_2_acpx = acpx_case<124>;
inline constexpr acpx_function& user_function_3_3_acpx = acpx_case<125>;
inline constexpr acpx_function& user_function_6_1_acpx = acpx_case<126>;
inline constexpr acpx_function& user_function_6_3_acpx = acpx_case<127>;
inline constexpr acpx_function& user_function_6_6_acpx = acpx_case<128>;
inline constexpr acpx_function& user_function_6_8_acpx = acpx_case<129>;
inline constexpr acpx_function& vsi3_1_acpx = acpx_case<130>;
// This last case fixes the count: 131 + 1 = n_acpx_cases. In the three tables each reference takes
// one line, so the distance between two lines of a table equals the distance between their cases,
// and a skipped or doubled number is easy to spot. Formatting is switched off around the tables to
// keep long lines from being wrapped, which would spoil this.
inline constexpr acpx_function& xor_2_acpx = acpx_case<131>;

// clang-format on

#endif
