// Conversion of SPICE model cards.
#ifndef SPICE_CARD_H
#define SPICE_CARD_H

#endif
