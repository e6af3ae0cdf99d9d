// Global parameters of a circuit: the ginteger, gstring and greal statements
// on the lines before begin_circuit. A greal value may be a one-operation
// expression "$(f(x))" (f exp, sin or cos) or "$((a)op(b))" (op +, -, *, /,
// **) whose operands are numbers or reals defined earlier. The solve sections
// change reals in r_val_cur and re-evaluate the expressions through expr_1;
// the dependants lists say which reals a change reaches, and the use tables
// (filled by the circuit builder) which element parameters.
//
// Names of one kind are a word list (statement-words form, see words.h):
// name k spans offsets k to k + 1 of the kind's store. Every halt reports on
// standard output and exits with status 1.
#ifndef GPRM_CLASS_H
#define GPRM_CLASS_H

#include <vector>

#include "circuit_file.h"

class gprm_class {
 public:
  static const int s_val_size = 50;  // characters of a string-value slot, terminator included

  // Counts and names.
  int i_n;                      // number of ginteger parameters
  int s_n;                      // number of gstring parameters
  int r_n;                      // number of greal parameters
  std::vector<char> i_name;     // ginteger names run together (sized to the names read)
  std::vector<char> s_name;     // gstring names
  std::vector<char> r_name;     // greal names
  std::vector<int> i_name_ofs;  // [i_n + 1] start offsets of the ginteger names
  std::vector<int> s_name_ofs;  // [s_n + 1] ... gstring names
  std::vector<int> r_name_ofs;  // [r_n + 1] ... greal names
  int i_name_n;                 // ginteger names stored (i_n after construction)
  int s_name_n;                 // gstring names stored
  int r_name_n;                 // greal names stored

  // Values.
  std::vector<int> i_val;         // [i_n] integer values
  std::vector<char> s_val_chr;    // [s_n * s_val_size] storage of the string values
  std::vector<char*> s_val;       // [s_n] string value k (at most 49 characters), in s_val_chr
  std::vector<double> r_val;      // [r_n] real values as read and computed at start-up; every
                                  // name lookup reads these
  std::vector<double> r_val_cur;  // [r_n] current real values: set and vary statements write
                                  // them, expr_1 reads operands from and writes results to them

  // Expressions, by real-parameter index.
  int rprm_n_expr;               // number of reals given as expressions
  int rprm_l_expr;               // 1 when there is at least one expression, else 0
  std::vector<int> type;         // 0 constant, 1 plus, 2 minus, 3 mult, 4 div, 5 power,
                                 // 6 exp, 7 sin, 8 cos
  std::vector<int> n_arg;        // 0 constant, 1 function, 2 binary operation
  std::vector<int> flag_arg1;    // operand 1: 2 a real parameter, 1 a literal, 0 none
  std::vector<int> flag_arg2;    // operand 2: the same
  std::vector<int> indx_arg1;    // operand 1's real parameter when flag_arg1 is 2
  std::vector<int> indx_arg2;    // operand 2's real parameter when flag_arg2 is 2
  std::vector<double> val_arg1;  // operand 1's literal when flag_arg1 is 1
  std::vector<double> val_arg2;  // operand 2's literal when flag_arg2 is 1

  // Dependencies.
  std::vector<std::vector<int>> rprm_l_1;  // [r_n][r_n] 1 when real c (column) depends on
                                           // real r (row) directly or through others; the
                                           // diagonal is 1
  std::vector<int> rprm_dep;               // dependants lists, one per real, each increasing and
                                           // holding the real itself
  std::vector<int> pntr_rprm_dep;          // [r_n + 1] real r's list is rprm_dep[pntr_rprm_dep[r]]
                                           // up to, not including, rprm_dep[pntr_rprm_dep[r + 1]]

  // Uses of the reals by element instances (filled by the circuit builder).
  std::vector<int> n_rprm_use;     // [r_n + 1] number of uses of each real
  std::vector<int> pntr_rprm_use;  // [r_n + 1] start of each real's uses in the use tables
  std::vector<int> rprm_use_type;  // [uses] kind code of the instance parameter (IGL_RPARME,
                                   // IGL_RPARMD, IGL_RPARMG, IGL_RPARMX, IGL_RPARMGME)
  std::vector<int> rprm_use_inst;  // [uses] instance index
  std::vector<int> rprm_use_prm;   // [uses] parameter index within the instance

  // Reads the ginteger, gstring and greal statements before begin_circuit
  // and marks their lines used; any error halts.
  explicit gprm_class(circuit_file& cf);

  // Allocates the three use tables with n entries each, all 0.
  void allocate_1(int n);
  // Re-evaluates every expression, in index order, into r_val_cur.
  void expr_1();
  // Builds rprm_l_1 (the transitive dependency matrix).
  void expr_2();
  // Returns when real k depends on no other real; halts otherwise, printing
  // msg (the caller's context).
  void expr_3(int k, const char* msg) const;
  // Builds rprm_dep and pntr_rprm_dep from rprm_l_1.
  void expr_4();

  // out = the ginteger named word, else word read as an integer (halts on a
  // word that is neither).
  void gprm_int_1(const char* word, int& out) const;
  // out = r_val of the greal named word, else word read as a real number
  // with an optional scale suffix (halts on a word that is neither).
  void gprm_double_1(const char* word, double& out) const;
  // When word equals key, out = value resolved as gprm_int_1 (gprm_double_1)
  // does; otherwise out is unchanged.
  void word_pair_int_1(const char* word, const char* value, const char* key, int& out) const;
  void word_pair_double_1(const char* word, const char* value, const char* key, double& out) const;

 private:
  // Allocates the arrays for the counts and name-store sizes of the counting
  // pass (all zero-filled).
  void allocate_kinds(int name_chr_i, int name_chr_s, int name_chr_r);
  // Reads the value word of the real just named (index k) from word j of line i.
  void read_real(const circuit_file& cf, int i, int j, int k);
  // Operand text of expression real k into flag, index and literal.
  void resolve_operand(const char* text, int k, int& flag, int& indx, double& val) const;
};

#endif
