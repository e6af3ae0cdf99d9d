// Element-statement helpers: parameter values and node names.
#ifndef ELEMENT_HELPERS_H
#define ELEMENT_HELPERS_H

#endif
