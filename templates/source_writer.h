// The model-source writers that the template libraries call in the
// generator modes (program mode 1 or 2 with the write flag true). The
// simulator, mode 3, never writes source, and the writers here do nothing
// yet: a library reader calls them at the points where the generated files
// need their fixed text, and the generator fills them in.
//
// write_ebes_c: part 0 the file head, 1 the function head of template
// index, 2 the declarations of the template's names, 3 the closing lines.
// write_ebes_c_1: the dispatcher file, switching on the template index
// (mode 1) or on the dispatch-map entry of the element (mode 2).
#ifndef SOURCE_WRITER_H
#define SOURCE_WRITER_H

#include <ostream>

class ebes_class;

inline void write_ebes_c(ebes_class* /*ebes*/, std::ostream& /*os*/, int /*index*/, int /*part*/) {}
inline void write_ebes_c_1(ebes_class* /*ebes*/, std::ostream& /*os*/, int /*mode*/) {}

// The control library's pair: write_gbes_c part 1 the function head (the
// file head before the first template with source), 2 the declarations,
// 3 the closing lines; write_gbes_c_1 the dispatcher file.
class gbes_class;

inline void write_gbes_c(gbes_class* /*gbes*/, std::ostream& /*os*/, int /*index*/, int /*part*/) {}
inline void write_gbes_c_1(gbes_class* /*gbes*/, std::ostream& /*os*/, int /*mode*/) {}

// The AC control library's pair, parts as for write_gbes_c.
class gbac_class;

inline void write_gbac_c(gbac_class* /*gbac*/, std::ostream& /*os*/, int /*index*/, int /*part*/) {}
inline void write_gbac_c_1(gbac_class* /*gbac*/, std::ostream& /*os*/, int /*mode*/) {}

// The explicit library's pair, parts as for write_gbes_c.
class xbes_class;

inline void write_xbes_c(xbes_class* /*xbes*/, std::ostream& /*os*/, int /*index*/, int /*part*/) {}
inline void write_xbes_c_1(xbes_class* /*xbes*/, std::ostream& /*os*/, int /*mode*/) {}

// The AC explicit library's pair, parts as for write_gbes_c.
class xbac_class;

inline void write_xbac_c(xbac_class* /*xbac*/, std::ostream& /*os*/, int /*index*/, int /*part*/) {}
inline void write_xbac_c_1(xbac_class* /*xbac*/, std::ostream& /*os*/, int /*mode*/) {}

// The AC electrical library's pair, parts as for write_gbes_c.
class ebac_class;

inline void write_ebac_c(ebac_class* /*ebac*/, std::ostream& /*os*/, int /*index*/, int /*part*/) {}
inline void write_ebac_c_1(ebac_class* /*ebac*/, std::ostream& /*os*/, int /*mode*/) {}

// The digital library's pair, parts as for write_gbes_c.
class dbes_class;

inline void write_dbes_c(dbes_class* /*dbes*/, std::ostream& /*os*/, int /*index*/, int /*part*/) {}
inline void write_dbes_c_1(dbes_class* /*dbes*/, std::ostream& /*os*/, int /*mode*/) {}

#endif
