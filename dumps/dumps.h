// The diagnostic dump writers: each writes one table that start-up has
// read or built, as plain text, to the file it is given (".dat" files in
// the working directory), and only reads the records it prints. The
// program driver calls a writer when its output word is given.
#ifndef DUMPS_H
#define DUMPS_H

class circuit_file;
class ebes_class;
class gbes_class;
class ebac_class;
class gbac_class;
class xbac_class;
class dbes_class;
class xbes_class;
class eels_class;
class gels_class;
class dels_class;
class xels_class;
class gmes_class;
class gprm_class;
class ecem_class;
class gcem_class;
class dcem_class;
class xcem_class;
class gmem_class;
class ov_class;
class eelu_class;
class ebeu_class;
class ebau_class;
class cct_class;
class gelu_class;
class gbeu_class;
class gbau_class;
class delu_class;
class dbeu_class;
class xelu_class;
class xbeu_class;
class xbau_class;

// Where the sections of the circuit file lie ("input.dat").
void write_input(circuit_file* cf, const char* file);

// The template libraries ("ebes.dat", "gbes.dat", ...).
void write_ebes(ebes_class* ebes, const char* file);
void write_gbes(gbes_class* gbes, const char* file);
void write_ebac(ebac_class* ebac, const char* file);
void write_gbac(gbac_class* gbac, const char* file);
void write_xbac(xbac_class* xbac, const char* file);
void write_dbes(dbes_class* dbes, const char* file);
void write_xbes(xbes_class* xbes, const char* file);

// The parameter records of the electrical templates and the parameter
// trees of the ece entries ("hebes.dat", "hebes_ac.dat", "heels.dat").
void write_hebes(ebes_class* ebes, const char* file);
void write_hebes_ac(ebac_class* ebac, const char* file);
void write_heels(eels_class* eels, const char* file);

// The electrical, control and digital circuit-element libraries
// ("eels.dat", "gels.dat", "dels.dat").
void write_eels(eels_class* eels, ebes_class* ebes, ebac_class* ebac, const char* file);
void write_gels(gels_class* gels, gbes_class* gbes, gbac_class* gbac, const char* file);
void write_dels(dels_class* dels, dbes_class* dbes, const char* file);

// The explicit-block and mixed circuit-element libraries ("xels.dat",
// "gmes.dat").
void write_xels(xels_class* xels, xbes_class* xbes, xbac_class* xbac, const char* file);
void write_gmes(gmes_class* gmes, dels_class* dels, eels_class* eels, gels_class* gels,
                const char* file);

// The global parameters ("glbl.dat"), the named models of the five kinds
// ("ecem.dat", "gcem.dat", "dcem.dat", "xcem.dat", "gmem.dat") and the
// output variables ("ov.dat").
void write_gprm(gprm_class* gprm, const char* file);
void write_ecem(ecem_class* ecem, eels_class* eels, const char* file);
void write_gcem(gcem_class* gcem, gels_class* gels, const char* file);
void write_dcem(dcem_class* dcem, dels_class* dels, const char* file);
void write_xcem(xcem_class* xcem, xels_class* xels, const char* file);
void write_gmem(gmem_class* gmem, gmes_class* gmes, const char* file);
void write_ov(ov_class* ov, const char* file);

// The numbered electrical circuit ("ect.dat"). It only reads: the parameter
// trees it prints are refreshed by start-up before it is called.
void write_ect(eels_class* eels, eelu_class* eelu, ebes_class* ebes, ebeu_class* ebeu,
               ebac_class* ebac, ebau_class* ebau, cct_class* cct, const char* file);

// The numbered control, digital and explicit-block networks ("gct.dat",
// "dct.dat", "xct.dat").
void write_gct(gels_class* gels, gelu_class* gelu, gbes_class* gbes, gbeu_class* gbeu,
               gbac_class* gbac, gbau_class* gbau, cct_class* cct, const char* file);
void write_dct(dels_class* dels, delu_class* delu, dbes_class* dbes, dbeu_class* dbeu,
               cct_class* cct, const char* file);
void write_xct(xels_class* xels, xelu_class* xelu, xbes_class* xbes, xbeu_class* xbeu,
               xbac_class* xbac, xbau_class* xbau, cct_class* cct, const char* file);

#endif
