// A whole run of the dc and start-up analyses: a run folder with the
// simulator's template libraries, the circuit-element entries a circuit
// uses, its circuit file and tmpdim.in; the records made by the run
// builder; and one solve section prepared as the driver does (method
// defaults, the section read, the result files opened, the system
// matrices laid out, derived parameters and the initial solution).
#ifndef DC_RUN_H
#define DC_RUN_H

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../system/sysmat_fixture.h"
#include "analysis_calls.h"
#include "analysis_context.h"
#include "cct_class.h"
#include "dc_analysis.h"
#include "dp_class.h"
#include "ebes1_class.h"
#include "flags_class.h"
#include "gbes1_class.h"
#include "math_cnst_class.h"
#include "name_lists.h"
#include "run_builder.h"
#include "run_folder.h"
#include "solve_class.h"

namespace dc_test {

using sysmat_test::library_file;

// The entries of a circuit-element library that a circuit uses: from the
// line "<kind> ... <name>" (or "<kind> name=<name>") to "end<kind>".
inline std::string entries(const std::string& file, const std::string& kind,
                           const std::vector<std::string>& names) {
  std::istringstream in(library_file(file));
  std::string line, out;
  bool keep = false;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string w0, w1, w2;
    words >> w0 >> w1 >> w2;
    if (w0 == kind) {
      const std::string name = w1.rfind("name=", 0) == 0 ? w1.substr(5) : w2;
      keep = std::find(names.begin(), names.end(), name) != names.end();
    }
    if (keep) out += line + "\n";
    if (w0 == "end" + kind) keep = false;
  }
  return out;
}

struct used_entries {
  std::vector<std::string> ece, gce, dce;
};

// Writes the run folder of a circuit block and its solve sections.
inline void write_run(const run_folder& rf, const std::string& circuit, const std::string& sections,
                      const used_entries& used) {
  for (const char* f : {"ebes.aux", "gbes.aux", "ebac.aux", "gbac.aux", "dbes.aux", "xbes.aux",
                        "xbac.aux", "gmes.aux", "ebe_all.lst", "gbe_all.lst", "dbe_all.lst"})
    rf.write(std::string(".tvlaux/") + f, library_file(f));
  rf.write(".tvlaux/eels.aux", entries("eels.aux", "ece", used.ece));
  rf.write(".tvlaux/gels.aux", entries("gels.aux", "gce", used.gce));
  rf.write(".tvlaux/dels.aux", entries("dels.aux", "dce", used.dce));
  rf.write(".tvlaux/xels.aux", entries("xels.aux", "xce", {}));
  rf.write(".tvlaux/cct.in", "title: dc analyses\nbegin_circuit\n" + circuit + "end_circuit\n" +
                                 sections + "end_cf\n");
  rf.write("tmpdim.in", sysmat_test::tmpdim_text(200, 200));
}

// The records of a run and the working records of the analyses.
struct dc_run {
  std::unique_ptr<run_records> run;
  std::unique_ptr<solve_class> solve{new solve_class()};
  std::unique_ptr<flags_class> flags{new flags_class};
  std::vector<ebes1_class> ejac;
  std::vector<gbes1_class> gjac;
  std::unique_ptr<dp_class> dp;
  math_cnst_class mc;
  bool previous = false;  // a section has run before
  analysis_context ctx;

  // The analyses' context over the run's records and these working
  // records.
  analysis_context& context() {
    return fill_context(ctx, *run,
                        {solve.get(), flags.get(), ejac.data(), gjac.data(), dp.get(), &mc});
  }

  // Reads the run folder that is the working directory.
  dc_run() {
    std::streambuf* old = std::cout.rdbuf(nullptr);
    run.reset(new run_records());
    std::cout.rdbuf(old);
    flags->init_flags();
    run_records& r = *run;
    make_chrarray_5(".tvlaux/ebe_all.lst", "ebe", r.ebes->ebe_names, r.ebes->ebe_names_offs,
                    r.ebes->n, flags->map_global_ebe);
    make_chrarray_5(".tvlaux/gbe_all.lst", "gbe", r.gbes->gbe_names, r.gbes->gbe_names_offs,
                    r.gbes->n, flags->map_global_gbe);
    make_chrarray_5(".tvlaux/dbe_all.lst", "dbe", r.dbes->dbe_names, r.dbes->dbe_names_offs,
                    r.dbes->n, flags->map_global_dbe);
    ejac.resize(static_cast<size_t>(r.ebes->n));
    for (int t = 0; t < r.ebes->n; t++) ejac[static_cast<size_t>(t)].initialise(r.ebes.get(), t);
    gjac.resize(static_cast<size_t>(r.gbes->n));
    for (int t = 0; t < r.gbes->n; t++) gjac[static_cast<size_t>(t)].initialise(r.gbes.get(), t);
    dp_instance_counts counts;
    counts.n_ebeu = r.ebeu.n;
    counts.n_gbeu = r.gbeu.n;
    counts.n_dbeu = r.dbeu.n;
    dp.reset(new dp_class(counts));
    // The circuit-wide scans of the driver's start-up, around the first
    // derived-parameter pass.
    cct_class& c = *r.cct;
    c.find_n_dac(r.ebes.get(), &r.ebeu, &r.dbeu, &r.gbeu);
    c.find_n_adc(r.dbes.get(), &r.dbeu);
    one_time_parms(context());
    c.check_linear(r.ebes.get(), r.gbes.get(), &r.ebeu, &r.gbeu);
    c.check_save_history(r.ebes.get(), r.gbes.get(), r.xbes.get(), &r.ebeu, &r.gbeu, &r.xbeu);
    c.check_reset(r.ebes.get(), r.gbes.get(), &r.ebeu, &r.gbeu);
    if (r.gbeu.n > 0) {
      c.form_gbeu_to_ebeu_vr(r.ebes.get(), &r.ebeu, &r.gbeu);
      c.form_gbeu_vr_to_vr1(&r.gbeu);
    }
  }

  // Section index read and prepared up to the initial solution; the
  // gmin value of the models starts as the driver leaves it.
  void section(int index, double gmin = 1e-12) {
    run_records& r = *run;
    solve_class& s = *solve;
    read_section(index);
    if (r.cct->flag_pure_dgtl == 0) {
      s.define_method_type(r.cct.get());
      if (s.method_newton == 1) r.cct->check_lmtnewt(r.ebes.get(), r.gbes.get(), &r.ebeu, &r.gbeu);
    }
    s.i_vary = 0;
    s.previous_exists = previous ? 1 : 0;
    flags->gmin = gmin;
    if (r.ebeu.n > 0 || r.gbeu.n > 0) r.section(&s);
    one_time_parms(context());
    init_sol(context());
  }

  // Section index read and its result files opened.
  void read_section(int index) {
    run_records& r = *run;
    solve_class& s = *solve;
    if (index > 0) s.delete_arrays();
    s.method_default(&r.eelu, r.ebes.get());
    s.set_values(index, r.gprm.get(), flags.get(), r.ebes.get(), r.gbes.get(), r.eels.get(),
                 r.gels.get(), r.dels.get(), r.xels.get(), r.gmes.get(), &r.eelu, &r.gelu, &r.delu,
                 &r.xelu, &r.gmeu, &r.ebeu, &r.gbeu, &r.dbeu, &r.xbeu, r.cct.get(), r.ov.get(), &mc,
                 r.cf.get());
    s.index_solve = index;
    s.open_out_files();
  }

  void dc() {
    solve_dc(context());
    previous = true;
  }

  void startup() {
    solve_startup(context());
    previous = true;
  }

  // Closes the result files of the section.
  void close() {
    for (std::ofstream& os : solve->out_stream)
      if (os.is_open()) os.close();
  }
};

}  // namespace dc_test

#endif
