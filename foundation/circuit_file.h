// The circuit file in memory with its sections and switches.
#ifndef CIRCUIT_FILE_H
#define CIRCUIT_FILE_H

#endif
