// Text-file and source-list utilities.
#ifndef TEXT_UTILS_H
#define TEXT_UTILS_H

#endif
