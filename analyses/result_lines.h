// Output variables and the result lines of the dc, start-up, transient and
// steady-state analyses: the output-parameter passes, the power of an
// eelement instance, the value of one output variable, the two line
// writers and the Fourier accumulation of fourier blocks.
#ifndef RESULT_LINES_H
#define RESULT_LINES_H

#include <string>

class ebes_class;
class ebes1_class;
class ebac_class;
class gbes_class;
class gbes1_class;
class xbes_class;
class xbes1_class;
class ebeu_class;
class gbeu_class;
class dbeu_class;
class xbeu_class;
class xbau_class;
class ebau_class;
class gbau_class;
class eelu_class;
class gelu_class;
class delu_class;
class xelu_class;
class ov_class;
class gprm_class;
class solve_class;
class flags_class;
class dp_class;
class math_cnst_class;

// The records a result line reads; kinds the circuit lacks stay null.
struct result_records {
  ebes_class* ebes = nullptr;
  gbes_class* gbes = nullptr;
  ebac_class* ebac = nullptr;
  ebes1_class* ebes1 = nullptr;  // derivative records, indexed by template
  gbes1_class* gbes1 = nullptr;
  xbes1_class* xbes1 = nullptr;
  xbes_class* xbes = nullptr;
  ebeu_class* ebeu = nullptr;
  gbeu_class* gbeu = nullptr;
  dbeu_class* dbeu = nullptr;
  ebau_class* ebau = nullptr;
  gbau_class* gbau = nullptr;
  xbau_class* xbau = nullptr;
  eelu_class* eelu = nullptr;
  gelu_class* gelu = nullptr;
  delu_class* delu = nullptr;
  xbeu_class* xbeu = nullptr;
  xelu_class* xelu = nullptr;
  ov_class* ov = nullptr;
  gprm_class* gprm = nullptr;
  solve_class* solve = nullptr;
  flags_class* flags = nullptr;
  dp_class* dp = nullptr;
  math_cnst_class* math_cnst = nullptr;
};

// Lets the listed instances publish their output quantities into rparm.
void ebce_ov_prm(ebes_class* ebes, ebes1_class* jac, ebeu_class* ebeu, ov_class* ov,
                 flags_class* flags, dp_class* dp, math_cnst_class* math_cnst);
void gbce_ov_prm(gbes_class* gbes, gbes1_class* jac, gbeu_class* gbeu, ov_class* ov,
                 flags_class* flags, dp_class* dp, math_cnst_class* math_cnst);

// Electrical power of eelement instance i (DC and transient; AC).
void power_elec_1(int i, double& p, ebes_class* ebes, ebeu_class* ebeu, eelu_class* eelu);
void power_elec_ac_1(int i, double& p, ebac_class* ebac, ebau_class* ebau, eelu_class* eelu);

// Value of output variable iov under reading type (0 plain, 1 phase or
// real part, 2 magnitude or imaginary part, 3 global real parameter, 4 and
// 5 swept parameters, refused); block selects the nyquist flag.
void assign_ov(int block, int iov, int type, double& value, const result_records& r);
void assign_ov_dgtl(int iov, int& value, dbeu_class* dbeu, ov_class* ov);

// One line per solved point of a dc or start-up section.
void write_dc(const result_records& r);
// The lines at time_out of a transient or steady-state section: kind 5
// analog blocks, 4 digital blocks, 7 both.
void write_trns(int kind, const result_records& r);

// The value of output variable iov of an x circuit under reading type
// (as assign_ov; 1 and 2 read the AC x variables).
void assign_ov_x(int block, int iov, int type, double& value, const result_records& r);
// The lines at time_out_x of an x transient: analog blocks only, every
// value a plain reading.
void write_trns_x(const result_records& r);

// Halts before block b's line is written when a value in its buffer
// (out_val) is not finite, naming the column's variable, the block, its
// file and where (the time or point of the line): an overflow or a NaN is
// no result, and the line that would hold it is never written.
void check_columns_finite(const char* routine, int b, const std::string& where,
                          const result_records& r);

// A warning for each AC figure of block b's line read from a value below
// the least normal number that keeps fewer digits than the line prints
// (a subnormal keeps the fewer, the smaller it is, down to none): it names
// the variable, where (the frequency), how many digits its value can keep
// at most, the block and its file. x: the line of the x AC pass. A
// variable gets a line again only where a later point keeps fewer digits
// than its last line said.
void check_ac_figures_normal(const char* routine, int b, bool x, const std::string& where,
                             const result_records& r);
// A warning for each AC figure of block b's line that is exactly 0 while
// its exact value is not (the solve marks such values, ebau lost_nd and
// lost_aux, gbau and xbau lost_vr): its size lies below the least
// subnormal number, or it is formed from such values, with its size where
// the search can tell it (a gain after the fall may bring it back into
// the doubles' range). It names the variable, where (the frequency), the
// block and its file; a variable gets one such line, as one that keeps no
// digit.
void check_ac_figures_underflow(const char* routine, int b, bool x, const std::string& where,
                                const result_records& r);

#endif
