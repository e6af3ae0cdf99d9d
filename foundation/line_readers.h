// Logical-line readers: comments and continuation lines.
#ifndef LINE_READERS_H
#define LINE_READERS_H

#endif
