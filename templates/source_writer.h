// The model-source writers that the template libraries call in the
// generator modes (program mode 1 or 2 with the write flag true). The
// simulator, mode 3, never writes source.
//
// write_<kind>_c writes one part of a template's model function into the
// library's model file; the library copies the template's own lines between
// the parts. Part 0 (the libraries whose source section has a "prototypes:"
// part: electrical, control and explicit-block) is called before the
// template's prototype lines, part 1 at "variables:" (the function head),
// part 2 at "source:" (the declarations of the template's names and their
// index constants), part 3 at the end of the body (the closing lines). The
// include block goes in front of the first template that carries source, at
// part 0 where the library has one (so that the prototype lines may use the
// core types) and at part 1 for the others; any other part number halts
// with "write_<kind>_c: wrong value for flag_write. Halting...".
//
// write_<kind>_c_1 writes the library's whole dispatcher file: one
// prototype per template, then get_<kind>, switching on the template index
// (mode 1) or on the element's dispatch-map entry (mode 2). A selector
// without a template halts the run.
//
// The seven kinds differ only in text; one writer serves them all.
#ifndef SOURCE_WRITER_H
#define SOURCE_WRITER_H

#include <ostream>

class ebes_class;
class ebac_class;
class gbes_class;
class gbac_class;
class dbes_class;
class xbes_class;
class xbac_class;

void write_ebes_c(ebes_class* ebes, std::ostream& os, int index, int part);
void write_ebes_c_1(ebes_class* ebes, std::ostream& os, int mode);

void write_gbes_c(gbes_class* gbes, std::ostream& os, int index, int part);
void write_gbes_c_1(gbes_class* gbes, std::ostream& os, int mode);

void write_gbac_c(gbac_class* gbac, std::ostream& os, int index, int part);
void write_gbac_c_1(gbac_class* gbac, std::ostream& os, int mode);

void write_xbes_c(xbes_class* xbes, std::ostream& os, int index, int part);
void write_xbes_c_1(xbes_class* xbes, std::ostream& os, int mode);

void write_xbac_c(xbac_class* xbac, std::ostream& os, int index, int part);
void write_xbac_c_1(xbac_class* xbac, std::ostream& os, int mode);

void write_ebac_c(ebac_class* ebac, std::ostream& os, int index, int part);
void write_ebac_c_1(ebac_class* ebac, std::ostream& os, int mode);

void write_dbes_c(dbes_class* dbes, std::ostream& os, int index, int part);
void write_dbes_c_1(dbes_class* dbes, std::ostream& os, int mode);

#endif
