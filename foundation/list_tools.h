// Library list tools.
#ifndef LIST_TOOLS_H
#define LIST_TOOLS_H

#endif
