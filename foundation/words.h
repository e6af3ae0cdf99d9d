// Statement words: splitting, searching, comparing and cutting words.
#ifndef WORDS_H
#define WORDS_H

#endif
