// Ragged arrays and word tables.
#ifndef RAGGED_H
#define RAGGED_H

#endif
