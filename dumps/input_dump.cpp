// input.dat: the statement numbers of the circuit file's sections.
#include "circuit_file.h"
#include "dump_file.h"
#include "dumps.h"

// Writes the section bounds that circuit_file found as labelled lines. Each solve section i gives
// two lines, begin then end, from two vectors that both hold n_solve entries.
void write_input(circuit_file* cf, const char* file) {
  dump_file f(file);
  f.line("n_end_cf = ", cf->n_end_cf);
  f.line("n_begin_cct = ", cf->n_begin_cct);
  f.line("n_end_cct = ", cf->n_end_cct);
  f.line("n_solve = ", cf->n_solve);
  for (int i = 0; i < cf->n_solve; ++i) {
    f.line("i = ", i, "  n_begin_solve=", cf->n_begin_solve[static_cast<size_t>(i)]);
    f.line("i = ", i, "  n_end_solve=", cf->n_end_solve[static_cast<size_t>(i)]);
  }
  f.close();
}
