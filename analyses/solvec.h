// Copies between the circuit-level values, the instance arrays the models
// see, and the solution vector of the system matrices.
#ifndef SOLVEC_H
#define SOLVEC_H

class ebes_class;
class ebeu_class;
class gbeu_class;
class dbeu_class;
class cct_class;
class solve_class;
class mat_class;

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

#endif
