// The user's names of the system's variables, for the messages of a system
// that cannot be solved: a control or x variable that no block drives, a
// pivot that failed.
#ifndef PIVOT_NAMES_H
#define PIVOT_NAMES_H

#include <string>
#include <vector>

#include "sparse_matrix.h"

class cct_class;
class mat_class;
class ebau_class;
class ebeu_class;
class eelu_class;
class gbau_class;
class gbeu_class;
class gelu_class;
class xbau_class;
class xbeu_class;
class xelu_class;

// The records the names are read from; a null one names nothing of its kind.
struct naming_records {
  const cct_class* cct = nullptr;
  const gbeu_class* gbeu = nullptr;
  const gelu_class* gelu = nullptr;
  const xbeu_class* xbeu = nullptr;
  const xelu_class* xelu = nullptr;
  const eelu_class* eelu = nullptr;
  const ebau_class* ebau = nullptr;  // the AC instances
  const gbau_class* gbau = nullptr;
  const xbau_class* xbau = nullptr;
};

// The names of the system's variables for the halts of a section's
// structure (set_mat_1 and x_set_mat_1, whose argument lists carry none):
// a system that is not square, or square only by driving one variable
// twice, names the variables no block drives. The caller that has the
// user's names keeps one alive around those calls and owns the records
// it points to; outside every scope, or in one made with null, the halts
// name nothing.
class variable_names_scope {
 public:
  explicit variable_names_scope(const naming_records* names);
  ~variable_names_scope();
  variable_names_scope(const variable_names_scope&) = delete;
  variable_names_scope& operator=(const variable_names_scope&) = delete;
  // The records of the innermost live scope (null: none).
  static const naming_records* current();

 private:
  const naming_records* outer_;
};

// Control variable v (gbeu numbering) by its circuit name ("(internal)" for
// a block's own) and the gelements whose blocks use it.
std::string control_var_label(const naming_records& r, int v);

// Control variable v, driven by more than one element or block, by its
// circuit name, its drivers and the gelements that read it: "duty has more
// than one driver: DREF, DREF2 (read by CMP)". drivers: the names found by
// control_var_drivers; none gives "duty (read by ...) is driven by more than
// one block?".
std::string driven_twice_label(const naming_records& r, int v,
                               const std::vector<std::string>& drivers);

// Where the row blocks of the stacked real system begin: the electrical
// rows at ebce (ssw: those of the steady state, after the KCL rows), the
// blocks' rows at gbce. ebeu: the electrical instances (null: none stacked).
struct stacked_rows {
  const ebeu_class* ebeu;
  bool ssw;
  int ebce;
  int gbce;
};

// The elements and blocks whose equation in the stacked real system m.sys.m
// lists column c first, the variable it drives (a block's "f_y y x0" line,
// a meter's "f_v v_meas v(p) v(n)"), in row order.
std::vector<std::string> control_var_drivers(const mat_class& m, const naming_records& r,
                                             const stacked_rows& rows, int c);

// X variable v (xbeu numbering) by its circuit name ("(internal)" for a
// block's own) and the xelements whose blocks read it.
std::string x_var_label(const naming_records& r, int v);

// Labels the columns of the x system as laid out for the present section
// (x_elim.col_label): an x variable with the blocks that read it, a block's
// current, voltage or auxiliary by the x element it came from; and its rows
// (x_elim.row_label): an x node's currents, a block's voltage or algebraic
// row, the reference potential.
void name_x_system_columns(mat_class* mat, const naming_records& names);

// Labels the columns of the AC system (sys_c.elim.col_label) as
// define_offs_solvec_ac lays them out: an AC node with the elements on it,
// an element's or block's auxiliary, a control or x variable with the
// blocks that read it.
void name_ac_system_columns(mat_class* mat, const naming_records& names);

#endif
