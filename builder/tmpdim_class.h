// The seventeen array maxima of "tmpdim.in": the capacities of the circuit
// builder's name lists, of the sparse system matrices and their recorded
// elimination, and of the moving-window blocks. Read once at start-up,
// read-only afterwards.
//
// File: statements of two words, keyword and integer (next_line rules:
// comments, blank lines, "+" continuations, "=" separates words). At most
// 200 statements are read; the rest is ignored. A keyword may repeat (the
// last value wins); every keyword is required; every value must be > 0,
// since the readers size allocations with it. Every error halts (exit
// status 1).
#ifndef TMPDIM_CLASS_H
#define TMPDIM_CLASS_H

class input_registry;

class tmpdim_class {
 public:
  int m_dct_nd_tmp = 0;      // named digital nodes the builder's list holds, plus one
  int m_ect_nd_tmp = 0;      // named electrical nodes, plus one
  int m_gct_vr_tmp = 0;      // named control variables, plus one
  int m_xct_vr_tmp = 0;      // named x variables, plus one
  int mnz_ebce = 0;          // non-zeros of the electrical element-equation matrix
  int mnz_gbce = 0;          // ... of the control blocks
  int mnz_xbce = 0;          // ... of the x blocks
  int mnz_ebce_ac = 0;       // non-zeros of the AC electrical element-equation matrix
  int mnz_gbce_ac = 0;       // ... of the AC control blocks
  int mnz_xbce_ac = 0;       // ... of the AC x blocks
  int f_mnz_w = 0;           // fill-in factor of the factorisation working matrices
  int m_matttlop2 = 0;       // length of the second recorded-elimination operation list
  int m_matttlop3 = 0;       // length of the third one
  int m_average_mv_gbe = 0;  // moving-window average control blocks
  int m_rms_mv_gbe = 0;      // moving-window RMS control blocks
  int m_average_mv_xbe = 0;  // moving-window average x blocks
  int m_rms_mv_xbe = 0;      // moving-window RMS x blocks

  static const int max_statements = 200;  // statements read; the rest is ignored

  // Reads file_name (relative to the working directory) and fills every field.
  explicit tmpdim_class(const char* file_name, input_registry* inputs = nullptr);
};

#endif
