// The values an x-mixed circuit passes between its x blocks and the rest:
// control variables into the x blocks' control inputs, and x variables
// into the x inputs of electrical and control instances. Every copy goes
// through the builder's variable maps (element-level variable to
// basic-level variable).
#ifndef X_COUPLING_H
#define X_COUPLING_H

class cct_class;
class ebeu_class;
class gbeu_class;
class xbeu_class;

// val_gvr1d of every x instance from the control variables it reads.
void assign_xbeu_gvr(xbeu_class* xbeu, gbeu_class* gbeu, cct_class* cct);
// val_xvr1d of every electrical (control) instance from the x variables it
// reads. A null record copies nothing.
void assign_ebeu_xvr(ebeu_class* ebeu, xbeu_class* xbeu, cct_class* cct);
void assign_gbeu_xvr(gbeu_class* gbeu, xbeu_class* xbeu, cct_class* cct);

#endif
