// Numbers and one-operation expressions.
#ifndef NUMBERS_H
#define NUMBERS_H

#endif
