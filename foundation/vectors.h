// Vectors, norms, sweep grids and diagnostic printing.
#ifndef VECTORS_H
#define VECTORS_H

#endif
