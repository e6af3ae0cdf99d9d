// Run-wide enumerations and the IGL_ kind codes. Generated model sources
// include this header by name.
#ifndef ENUM1_H
#define ENUM1_H

// The program's boolean. Only the stored value 1 counts as true.
// A fixed underlying type keeps any stored int a valid value, so a flag
// holding 2 reads as "not true" instead of being undefined.
enum truefalse : int { F = 0, T = 1 };

// Which words of a statement a search visits, the first word being position 0.
enum evenodd : int {
  eo_odd = 0,   // positions 1, 3, 5, ... (names of name/value pairs)
  eo_even = 1,  // positions 0, 2, 4, ...
  eo_all = 2    // every position
};

// Kind codes: one integer family for the kinds of solution entries,
// variables, output variables, parameter references and element libraries.
// The same code means the same kind wherever it is stored.
enum igl_code {
  IGL_CLEAR = 0,  // no kind assigned yet
  IGL_NV = 1,     // node voltage of the electrical network
  IGL_BEV = 2,
  IGL_BEC = 3,
  IGL_EAUX = 4,  // auxiliary variable of an electrical basic element
  IGL_EBEP = 5,
  IGL_VR = 6,    // variable of the control network
  IGL_GAUX = 7,  // auxiliary variable of a control block
  IGL_TMPR = 8,
  IGL_PWR = 9,
  IGL_TAUX = 10,
  IGL_INDND = 11,     // template variable that is an independent node (placed as IGL_NV)
  IGL_INDBR = 12,     // template variable that is an independent branch (placed as IGL_EAUX)
  IGL_PWR_ELEC = 13,  // output variable: electrical power of an element statement
  IGL_DVAR = 14,      // digital node used as a variable of a mixed element
  IGL_DSTATE = 15,
  IGL_LOCV = 16,    // local variable of an electrical basic element
  IGL_EAUXS = 17,   // start-up auxiliary variable of an electrical basic element
  IGL_NDCUR = 18,   // node current of the electrical network
  IGL_IPARME = 20,  // integer parameter of an electrical element statement
  IGL_RPARME = 21,  // real parameter of an electrical element statement
  IGL_IPARMT = 22,
  IGL_RPARMT = 23,
  IGL_IPARMG = 24,     // integer parameter of a control-block element statement
  IGL_RPARMG = 25,     // real parameter of a control-block element statement
  IGL_IPARMD = 26,     // integer parameter of a digital element statement
  IGL_RPARMD = 27,     // real parameter of a digital element statement
  IGL_GLBLRPARM = 28,  // a global real parameter (greal)
  IGL_IPARMGME = 29,   // integer parameter of a mixed element statement
  IGL_RPARMGME = 30,   // real parameter of a mixed element statement
  IGL_NV_AC = 31,      // node voltage, AC
  IGL_BEV_AC = 32,
  IGL_BEC_AC = 33,
  IGL_EAUX_AC = 34,      // auxiliary variable of an AC electrical basic element
  IGL_PWR_ELEC_AC = 35,  // output variable: electrical power, AC
  IGL_VR_AC = 36,        // variable of the control network, AC
  IGL_GAUX_AC = 37,      // auxiliary variable of an AC control block
  IGL_NDCUR_AC = 38,     // node current, AC
  IGL_ELECOV = 41,       // output variable of the electrical part of a mixed element
  IGL_DGTLOV = 42,       // output variable of the digital part of a mixed element
  IGL_GNRLOV = 43,
  IGL_THRMOV = 44,
  IGL_IPARMEBE = 45,  // integer parameter of an electrical basic-element instance
  IGL_RPARMEBE = 46,  // real parameter of an electrical basic-element instance
  IGL_IPARMTBE = 47,
  IGL_RPARMTBE = 48,
  IGL_IPARMGBE = 49,  // integer parameter of a control basic-element instance
  IGL_RPARMGBE = 50,  // real parameter of a control basic-element instance
  IGL_IPARMDBE = 51,
  IGL_RPARMDBE = 52,
  IGL_ELECOVAC = 61,  // output variable of the electrical part of a mixed element, AC
  IGL_GNRLOVAC = 62,
  IGL_INDND_AC = 63,    // independent node of an AC template (placed as IGL_NV_AC)
  IGL_INDBR_AC = 64,    // independent branch of an AC template (placed as IGL_EAUX_AC)
  IGL_XVR = 71,         // variable of the x network
  IGL_IPARMXBE = 72,    // integer parameter of an x basic-element instance
  IGL_RPARMXBE = 73,    // real parameter of an x basic-element instance
  IGL_XAUX = 74,        // auxiliary variable of an x block
  IGL_IPARMX = 75,      // integer parameter of an x element statement
  IGL_RPARMX = 76,      // real parameter of an x element statement
  IGL_X = 77,           // an x element statement (initial-guess settings)
  IGL_XVR_AC = 78,      // variable of the x network, AC
  IGL_XAUX_AC = 79,     // auxiliary variable of an AC x block
  IGL_XCUR = 80,        // first block of the x solution vector
  IGL_XBEV = 81,        // second block of the x solution vector
  IGL_DCE = 82,         // the digital circuit-element library
  IGL_ECE = 83,         // the electrical circuit-element library
  IGL_GCE = 84,         // the control circuit-element library
  IGL_XCE = 85,         // the x circuit-element library
  IGL_GME = 86,         // the mixed-element library
  IGL_POSTPROC = 87,    // output variable used only by transient post-processing
  IGL_POSTPROC_AC = 88  // output variable used only by AC post-processing
};

// Writes the name of kind code i1 (with its terminator) into out, which
// holds at least 16 characters. Unassigned codes halt.
void int_to_global_string(int i1, char* out);

#endif
