// The programs' start hook: nothing. It is alone in its file so that a
// program linked with an object of its own that defines guarded_main_start
// never pulls this one from the archive.
#include "halt.h"

void guarded_main_start() {}
