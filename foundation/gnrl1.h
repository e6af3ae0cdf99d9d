// The general routines of the foundation: everything but the model helpers.
#ifndef GNRL1_H
#define GNRL1_H

#include "enum1.h"
#include "halt.h"
#include "logic.h"
#include "words.h"
#include "numbers.h"
#include "line_readers.h"
#include "text_utils.h"
#include "ragged.h"
#include "name_lists.h"
#include "element_helpers.h"
#include "vectors.h"
#include "postproc.h"
#include "list_tools.h"
#include "spice_card.h"

#endif
