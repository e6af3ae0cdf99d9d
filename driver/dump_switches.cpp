/*
 * Writes the diagnostic dumps that the circuit file switches on, and keeps them from overwriting
 * files the run depends on. A caller names a start-up point; write_dumps walks the table, picks
 * the rows of that point whose switch is 1, checks each target file and only then hands the run's
 * records to the row's writer. That order matters because open_dump_file empties an existing file
 * as it opens it. A name conflict halts the run, while a file that cannot be opened costs only its
 * own dump.
 */
#include "dump_switches.h"

#include <sys/stat.h>

#include <iostream>

#include "dumps.h"
#include "run_builder.h"
#include "written_files.h"

// Each writer with the records the run holds at its point.
#define TORVEL_DUMP(writer, ...) [](run_records& r, const char* f) { writer(__VA_ARGS__, f); }

// The lambdas fetch their records when called, not when the table is built, so a row moved to an
// earlier point can hand its writer null pointers. Keep n_dumps equal to the number of rows: with
// a row too few the table still compiles, its last entry zeroed.
const dump_entry dump_table[n_dumps] = {
    {"input", &circuit_file::flag_input, "write_input", "input.dat", 'A',
     TORVEL_DUMP(write_input, r.cf.get())},
    {"ebes", &circuit_file::flag_ebes, "write_ebes", "ebes.dat", 'B',
     TORVEL_DUMP(write_ebes, r.ebes.get())},
    {"gbes", &circuit_file::flag_gbes, "write_gbes", "gbes.dat", 'B',
     TORVEL_DUMP(write_gbes, r.gbes.get())},
    {"ebac", &circuit_file::flag_ebac, "write_ebac", "ebac.dat", 'B',
     TORVEL_DUMP(write_ebac, r.ebac.get())},
    {"gbac", &circuit_file::flag_gbac, "write_gbac", "gbac.dat", 'B',
     TORVEL_DUMP(write_gbac, r.gbac.get())},
    {"dbes", &circuit_file::flag_dbes, "write_dbes", "dbes.dat", 'B',
     TORVEL_DUMP(write_dbes, r.dbes.get())},
    {"xbes", &circuit_file::flag_xbes, "write_xbes", "xbes.dat", 'B',
     TORVEL_DUMP(write_xbes, r.xbes.get())},
    {"xbac", &circuit_file::flag_xbac, "write_xbac", "xbac.dat", 'B',
     TORVEL_DUMP(write_xbac, r.xbac.get())},
    {"eels", &circuit_file::flag_eels, "write_eels", "eels.dat", 'B',
     TORVEL_DUMP(write_eels, r.eels.get(), r.ebes.get(), r.ebac.get())},
    {"gels", &circuit_file::flag_gels, "write_gels", "gels.dat", 'B',
     TORVEL_DUMP(write_gels, r.gels.get(), r.gbes.get(), r.gbac.get())},
    {"xels", &circuit_file::flag_xels, "write_xels", "xels.dat", 'B',
     TORVEL_DUMP(write_xels, r.xels.get(), r.xbes.get(), r.xbac.get())},
    {"dels", &circuit_file::flag_dels, "write_dels", "dels.dat", 'B',
     TORVEL_DUMP(write_dels, r.dels.get(), r.dbes.get())},
    {"hebes", &circuit_file::flag_hebes, "write_hebes", "hebes.dat", 'B',
     TORVEL_DUMP(write_hebes, r.ebes.get())},
    {"heels", &circuit_file::flag_heels, "write_heels", "heels.dat", 'B',
     TORVEL_DUMP(write_heels, r.eels.get())},
    {"hebes_ac", &circuit_file::flag_hebes_ac, "write_hebes_ac", "hebes_ac.dat", 'B',
     TORVEL_DUMP(write_hebes_ac, r.ebac.get())},
    {"gmes", &circuit_file::flag_gmes, "write_gmes", "gmes.dat", 'C',
     TORVEL_DUMP(write_gmes, r.gmes.get(), r.dels.get(), r.eels.get(), r.gels.get())},
    {"glbl", &circuit_file::flag_glbl, "write_gprm", "glbl.dat", 'D',
     TORVEL_DUMP(write_gprm, r.gprm.get())},
    {"ecem", &circuit_file::flag_ecem, "write_ecem", "ecem.dat", 'E',
     TORVEL_DUMP(write_ecem, r.ecem.get(), r.eels.get())},
    {"gcem", &circuit_file::flag_gcem, "write_gcem", "gcem.dat", 'E',
     TORVEL_DUMP(write_gcem, r.gcem.get(), r.gels.get())},
    {"dcem", &circuit_file::flag_dcem, "write_dcem", "dcem.dat", 'E',
     TORVEL_DUMP(write_dcem, r.dcem.get(), r.dels.get())},
    {"xcem", &circuit_file::flag_xcem, "write_xcem", "xcem.dat", 'E',
     TORVEL_DUMP(write_xcem, r.xcem.get(), r.xels.get())},
    {"gmem", &circuit_file::flag_gmem, "write_gmem", "gmem.dat", 'E',
     TORVEL_DUMP(write_gmem, r.gmem.get(), r.gmes.get())},
    {"ov", &circuit_file::flag_ov, "write_ov", "ov.dat", 'F', TORVEL_DUMP(write_ov, r.ov.get())},
    {"ect", &circuit_file::flag_ect, "write_ect", "ect.dat", 'F',
     TORVEL_DUMP(write_ect, r.eels.get(), &r.eelu, r.ebes.get(), &r.ebeu, r.ebac.get(), &r.ebau,
                 r.cct.get())},
    {"gct", &circuit_file::flag_gct, "write_gct", "gct.dat", 'F',
     TORVEL_DUMP(write_gct, r.gels.get(), &r.gelu, r.gbes.get(), &r.gbeu, r.gbac.get(), &r.gbau,
                 r.cct.get())},
    {"dct", &circuit_file::flag_dct, "write_dct", "dct.dat", 'F',
     TORVEL_DUMP(write_dct, r.dels.get(), &r.delu, r.dbes.get(), &r.dbeu, r.cct.get())},
    {"xct", &circuit_file::flag_xct, "write_xct", "xct.dat", 'F',
     TORVEL_DUMP(write_xct, r.xels.get(), &r.xelu, r.xbes.get(), &r.xbeu, r.xbac.get(), &r.xbau,
                 r.cct.get())},
};

namespace {

// Whether the circuit file names file as a word of its own or as a value
// ("file=<file>"): a data file it names is read only after the first dumps
// are written, so the check of the run's inputs does not know it yet.
bool named_in_circuit(const circuit_file& cf, const std::string& file) {
  const std::string value = "=" + file;
  for (int k = 0; k < cf.n_words; ++k) {
    // offs has one entry more than there are words: word k runs from offs[k] up to offs[k + 1],
    // and the extra entry closes the last word.
    const std::string w(
        &cf.chr[static_cast<size_t>(cf.offs[static_cast<size_t>(k)])],
        static_cast<size_t>(cf.offs[static_cast<size_t>(k) + 1] - cf.offs[static_cast<size_t>(k)]));
    // For ov.dat the value is "=ov.dat", 7 characters: "file=ov.dat" matches by its last 7,
    // "myov.dat" does not, as its last 7 are "yov.dat". The size test must stay first, because the
    // unsigned subtraction would wrap for a shorter word.
    if (w == file ||
        (w.size() > value.size() && w.compare(w.size() - value.size(), value.size(), value) == 0))
      return true;
  }
  return false;
}

}  // namespace

void check_dump_file(const circuit_file& cf, const input_registry& inputs, const char* name) {
  check_written_file(&inputs, "dump file", name);
  struct stat st;
  // Being named is not enough to halt: stat fails for a file that does not exist, and then there
  // is nothing to lose. The word scan therefore runs only for existing files.
  if (::stat(name, &st) == 0 && named_in_circuit(cf, name))
    written_file_halt("dump file", name,
                      "The circuit file names it (a data or result file?); rename that file.");
}

// The circuit file record must exist before a point with rows is written, since both the switch
// and the name check read it. A caller with its own table passes its length as n too; the default
// n fits dump_table only.
void write_dumps(char p, run_records& run, const dump_entry* table, int n) {
  for (int k = 0; k < n; ++k) {
    const dump_entry& d = table[k];
    // The point is compared before the switch is read through the member pointer, so a zeroed
    // entry is skipped without using its null pointer.
    if (d.point != p || (*run.cf).*d.on != 1) continue;
    check_dump_file(*run.cf, run.inputs, d.file);
    d.writer(run, d.file);
  }
}

// After a false return os is not open, so the writer has to leave without printing.
bool open_dump_file(std::ofstream& os, const char* name) {
  os.open(name, std::ios::out | std::ios::trunc | std::ios::binary);
  if (os.is_open()) return true;
  std::cout << "open_dump_file: cannot open " << name << "; the dump is not written." << '\n';
  std::cout << "  This is a warning only." << '\n';
  return false;
}
