// hebes.dat, hebes_ac.dat and heels.dat: one frame (an empty line, the
// count, an empty line, then per record its number line, its block and a
// closing line of hyphens) around the records' own print routines.
#include <functional>

#include "dump_file.h"
#include "dumps.h"
#include "ebac_class.h"
#include "ebes_class.h"
#include "eels_class.h"
#include "heels_class.h"

namespace {

void write_frame(const char* file, const char* count_label, int n, const char* index_label,
                 const std::function<void(std::ostream&, int)>& block) {
  dump_file f(file);
  f.empty();
  f.line(count_label, n);
  f.empty();
  for (int i = 0; i < n; ++i) {
    f.line(index_label, i);
    block(f.stream(), i);
    f.line("----------------");
  }
  f.close();
}

}  // namespace

void write_hebes(ebes_class* ebes, const char* file) {
  write_frame(file, "ebes->n = ", ebes->n,
              "i_ebes = ", [ebes](std::ostream& os, int i) { ebes->hebes[i].print_hebes(os); });
}

void write_hebes_ac(ebac_class* ebac, const char* file) {
  write_frame(file, "ebac->n = ", ebac->n, "i_ebac = ", [ebac](std::ostream& os, int i) {
    ebac->hebes_ac[i].print_hebes_ac(os);
  });
}

void write_heels(eels_class* eels, const char* file) {
  write_frame(file, "eels->n = ", eels->n, "i_eels = ", [eels](std::ostream& os, int i) {
    eels->heels[i].print_heels(os);
    eels->heels_ac[i].print_heels_ac(os);
  });
}
