// Name lists and the dispatch maps filled from them.
#ifndef NAME_LISTS_H
#define NAME_LISTS_H

#endif
