// Loading a run folder the way the simulator's start-up does: the seven
// template libraries, the five circuit-element libraries, the ten dispatch
// maps filled from the name lists and the array maxima. Any fault halts
// with the reader's own report.
#ifndef RUN_FOLDER_CHECK_H
#define RUN_FOLDER_CHECK_H

// Loads the run folder in the working directory; tmpdim.in is read when
// with_tmpdim is set.
void load_run_folder(bool with_tmpdim);

// Runs load_run_folder in a child process with dir as its working
// directory; true when it loaded. The child's reports go to standard output.
bool run_folder_loads(const char* dir, bool with_tmpdim);

#endif
