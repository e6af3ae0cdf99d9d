// The set_dgtl table of a section: each value becomes the present value of
// its digital node, in the circuit and in the digital basic instances' node
// values. The initial solution applies it after the digital initial guesses.
#ifndef SET_DGTL_H
#define SET_DGTL_H

class solve_class;
class cct_class;
class dbeu_class;

void set_dgtl(const solve_class* s, cct_class* cct, dbeu_class* dbeu);

#endif
