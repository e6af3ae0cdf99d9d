// The sparse and dense matrix kit in one include: the knuth form, the
// Markowitz pivot steps, dense routines, conversions and text files, each
// routine with its complex (_c) twin where it handles values.
#ifndef MAT1_H
#define MAT1_H

#include "dense.h"
#include "knuth.h"
#include "markowitz.h"
#include "mat_convert.h"
#include "mat_files.h"

#endif
