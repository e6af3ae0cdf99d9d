// A text file held in memory as logical lines of words.
#ifndef FILE_CHR_H
#define FILE_CHR_H

#endif
