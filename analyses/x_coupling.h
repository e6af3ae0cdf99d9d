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
void copy_gvr_to_x(cct_class* cct, gbeu_class* gbeu, xbeu_class* xbeu);
// val_xvr1d of every electrical and control instance from the x variables
// it reads.
void copy_x_to_inputs(cct_class* cct, xbeu_class* xbeu, ebeu_class* ebeu, gbeu_class* gbeu);

#endif
