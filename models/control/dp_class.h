// Block data store of table- and file-driven blocks. Generated model sources
// include this header by name; the store itself is filled by a later layer.
#ifndef DP_CLASS_H
#define DP_CLASS_H

class dp_class;

#endif
