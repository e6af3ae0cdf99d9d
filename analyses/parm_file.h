// The parameter file: the present parameter values of the eelement,
// gelement and delement instances whose statements set write_parms yes,
// written into the section's "parms" block after its analysis.
#ifndef PARM_FILE_H
#define PARM_FILE_H

class eelu_class;
class delu_class;
class gelu_class;
class eels_class;
class dels_class;
class gels_class;
class solve_class;

void write_parms(eelu_class* eelu, delu_class* delu, gelu_class* gelu, eels_class* eels,
                 dels_class* dels, gels_class* gels, solve_class* solve);

#endif
