// The mixed named-model set gmem_class.
#include "gmem_class.h"

#include "cem_classes.h"

// Builds one row per gmmodel line: the arrays are sized to the line count first, then each
// statement's header yields its gme entry, whose tables and counts drive the reading of all seven
// parameter kinds into that row.
gmem_class::gmem_class(circuit_file& cf, const gprm_class& gprm, const gmes_class& gmes) {
  const std::vector<int> lines = block_lines(cf, "gmmodel");
  cem_size_all(lines.size(), i_gmes, name, iprm, sprm, svd, igd, rprm, sva, iga);
  const gmes_class& l = gmes;
  for (int line : lines) {
    cem_header h =
        read_cem_header(cf, line, "gmem_class", "gmes", l.gmes_name, l.gmes_name_offs, l.n);
    const int e = h.entry;
    // n doubles as the row index: the second statement finds it at 1 and fills row 1.
    const size_t i = static_cast<size_t>(n);
    i_gmes[i] = e;
    name[i] = h.name;
    cem_int(h.s, iprm_table(l), e, l.n_iprm[e], l.iprm, l.iprm_start, gprm, iprm[i]);
    cem_char(h.s, sprm_table(l), e, l.n_sprm[e], l.sprm, l.sprm_start, gprm, sprm[i]);
    cem_int(h.s, {l.svd_name, l.svd_name_start, l.svd_name_offs}, e, l.n_svd[e], l.svd, l.svd_start,
            gprm, svd[i]);
    cem_int(h.s, {l.igd_name, l.igd_name_start, l.igd_name_offs}, e, l.n_igd[e], l.igd, l.igd_start,
            gprm, igd[i]);
    cem_double(h.s, rprm_table(l), e, l.n_rprm[e], l.rprm, l.rprm_start, gprm, rprm[i]);
    cem_double(h.s, {l.sva_name, l.sva_name_start, l.sva_name_offs}, e, l.n_sva[e], l.sva,
               l.sva_start, gprm, sva[i]);
    cem_double(h.s, {l.iga_name, l.iga_name_start, l.iga_name_offs}, e, l.n_iga[e], l.iga,
               l.iga_start, gprm, iga[i]);
    // Advanced once per line, so n ends equal to the size given to the arrays.
    ++n;
  }
}
