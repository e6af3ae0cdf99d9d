// Copies between the circuit-level values, the instance arrays the models
// see, and the solution vector of the system matrices: the gathers before a
// pass, the unpack and pack of the whole solution vector and of one block
// by kind code, and the small one-line maps.
#ifndef SOLVEC_H
#define SOLVEC_H

class ebes_class;
class ebeu_class;
class gbeu_class;
class dbeu_class;
class cct_class;
class solve_class;
class mat_class;
class gbes_class;

// Every electrical input of a pass: terminal and independent-node voltages,
// independent-branch currents, steady-state local variables, control and
// digital inputs.
void ebce_form_arrays(ebes_class* ebes, ebeu_class* ebeu, gbeu_class* gbeu, dbeu_class* dbeu,
                      cct_class* cct, solve_class* solve, mat_class* mat);
// Independent-branch currents: the owner's first (start-up) auxiliary.
void form_curind(ebes_class* ebes, ebeu_class* ebeu, solve_class* solve);
// Digital node values into the electrical instances' digital inputs.
void assign_ebeu_dgtl(dbeu_class* dbeu, ebeu_class* ebeu, cct_class* cct);
// Node voltages into the digital instances' analog inputs.
void assign_dbeu_anlg(cct_class* cct, dbeu_class* dbeu, ebeu_class* ebeu);
// Unpacks svec into the instance and network arrays.
void dcmp_solvec(ebes_class* ebes, ebeu_class* ebeu, gbeu_class* gbeu, mat_class* mat,
                 cct_class* cct, solve_class* solve);
// Packs the instance and network arrays into svec.
void form_solvec(ebes_class* ebes, ebeu_class* ebeu, gbeu_class* gbeu, mat_class* mat,
                 solve_class* solve, cct_class* cct);

// Terminal voltages of instance i from the node voltages (new_values 1:
// the new-iterate twins).
void form_ebeu_nodev(int i_ebeu, ebes_class* ebes, ebeu_class* ebeu, int new_values);
void form_ebeu_nodev_all(ebeu_class* ebeu);
void form_ebeu_nodev_new_all(ebeu_class* ebeu);
// Independent-node voltages from the node voltages.
void vnd_to_vin(ebes_class* ebes, ebeu_class* ebeu);
// Main-variable values of the electrical instances from the control
// variables.
void assign_ebeu_vr(ebes_class* ebes, ebeu_class* ebeu, gbeu_class* gbeu, cct_class* cct);

// Control slots [first, first + count): values from the control variables,
// both present and new values, or the new values back into the variables.
void gbce_form_arrays1(int first, int count, gbeu_class* gbeu);
void gbce_form_arrays_all(gbes_class* gbes, gbeu_class* gbeu);
void gbce_form_arrays3(int first, int count, gbeu_class* gbeu);
void gbce_form_arrays2_new(int first, int count, gbeu_class* gbeu);

// Node values at the circuit and element-statement levels.
void ebeu_to_ect_val_nd(cct_class* cct, ebeu_class* ebeu);
void ebeu_to_eelu_val_nd(cct_class* cct, ebeu_class* ebeu);
void dbeu_to_dct_val_nd(dbeu_class* dbeu, cct_class* cct);
void dbeu_to_delu_val_nd(dbeu_class* dbeu, cct_class* cct);

// Digital node values (0, 1, 2 unknown) split into and joined from the
// pairs (settled, level), at the nodes and at the pin slots.
void dbeu_dvar_to_l(dbeu_class* dbeu);
void dbeu_dvar_to_l_old(dbeu_class* dbeu);
void dbeu_l_to_dvar(dbeu_class* dbeu);
void dbeu_ltol1(int first, int count, dbeu_class* dbeu);
void dbeu_l1tol(int first, int count, dbeu_class* dbeu);

// Kind codes: 1 node voltage, 4 electrical auxiliary, 6 control variable,
// 7 control auxiliary, 16 local variable (unpack only), 17 start-up
// auxiliary; any other kind does nothing.
void dcmp_solvec_1(int kind, int new_values, ebeu_class* ebeu, gbeu_class* gbeu, cct_class* cct,
                   mat_class* mat);
void form_solvec_1(int kind, int new_values, ebes_class* ebes, ebeu_class* ebeu, gbeu_class* gbeu,
                   mat_class* mat, cct_class* cct);
// Node voltages rebuilt from the terminal voltages of the limiting
// instances (the later instance wins on a shared node).
void form_ebeu_val_nd_all(int new_values, ebes_class* ebes, ebeu_class* ebeu, cct_class* cct);
// One block of the Newton step into its step array.
void dcmp_delx_1(int kind, ebeu_class* ebeu, gbeu_class* gbeu, mat_class* mat, cct_class* cct);

#endif
