// Numeric helpers for element models.
#ifndef MODEL_HELPERS_H
#define MODEL_HELPERS_H

#endif
