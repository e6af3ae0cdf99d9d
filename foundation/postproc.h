// Result-file readers and waveform post-processing.
#ifndef POSTPROC_H
#define POSTPROC_H

#endif
