// The start-up and per-section preparation of the system matrices, in the
// order the program driver keeps: the one place that calls the record's
// builders, so the driver takes it over whole.
//
// Start-up: initialise, the state count, the dependency maps, the vector
// lengths, allocate_1, the KCL matrix, the steady-state layout and the
// widest patterns, the stacked system. Per section: the solution length,
// the layout, the per-section maps, set_mat_1 and the row tables.
#ifndef RUN_BUILDER_H
#define RUN_BUILDER_H

class mat_class;
class ebes_class;
class gbes_class;
class ebeu_class;
class gbeu_class;
class cct_class;
class solve_class;
class circuit_file;
class tmpdim_class;

// The records the system matrices read; absent kinds are null or empty.
struct system_records {
  ebes_class* ebes = nullptr;
  gbes_class* gbes = nullptr;
  ebeu_class* ebeu = nullptr;
  gbeu_class* gbeu = nullptr;
  cct_class* cct = nullptr;
  circuit_file* cf = nullptr;
  tmpdim_class* tmpdim = nullptr;
};

// Start-up: everything the matrices size once for the run.
void system_mat_startup(mat_class* mat, const system_records& r);

// One non-AC solve section: layout, maps, patterns, stacked system, tables.
void system_mat_section(mat_class* mat, const system_records& r, solve_class* solve);

#endif
