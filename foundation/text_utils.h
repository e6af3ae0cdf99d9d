// Text-file and source-list utilities.
#ifndef TEXT_UTILS_H
#define TEXT_UTILS_H

// Blank trimming of a terminated text, in place. Only the blank character
// counts here; tabs are kept.

// Moves the text left over its leading blanks. A text of blanks only becomes
// empty; an empty text stays empty.
void remove_space_pre(char* text);

// Cuts the text right after its last character other than a blank. A text of
// blanks only is left unchanged.
void remove_space_post(char* text);

#endif
