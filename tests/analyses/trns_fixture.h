// A transient run of a small circuit: a run folder with the simulator's
// libraries, the circuit element entries the circuit uses and one solve
// section, made into records by the run builder and prepared as the
// program driver prepares a transient section (dispatch maps, derivative
// records, method card, result files, the section's matrices, the models'
// derived parameters). The solution starts from zero.
#ifndef TRNS_FIXTURE_H
#define TRNS_FIXTURE_H

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../system/sysmat_fixture.h"
#include "ebe_models.h"
#include "dc_analysis.h"
#include "ebes1_class.h"
#include "flags_class.h"
#include "gbe_models.h"
#include "gbes1_class.h"
#include "math_cnst_class.h"
#include "name_lists.h"
#include "result_lines.h"
#include "analysis_calls.h"
#include "analysis_context.h"
#include "run_builder.h"
#include "run_folder.h"
#include "solve_class.h"
#include "solve_trns.h"

namespace trns_test {

// The digital element entries "dce name=<name>" ... "enddce" of the
// library that the circuit uses.
inline std::string digital_entries(const std::vector<std::string>& names) {
  std::istringstream in(sysmat_test::library_file("dels.aux"));
  std::string line, out;
  bool keep = false;
  while (std::getline(in, line)) {
    if (line.rfind("dce name=", 0) == 0)
      keep = std::find(names.begin(), names.end(), line.substr(9)) != names.end();
    if (keep) out += line + "\n";
    if (line == "enddce") keep = false;
  }
  return out;
}

struct trns_env {
  run_folder rf;
  std::unique_ptr<run_records> run;
  std::unique_ptr<solve_class> solve{new solve_class()};
  std::unique_ptr<flags_class> flags{new flags_class()};
  std::vector<ebes1_class> ejac;
  std::vector<gbes1_class> gjac;
  math_cnst_class mc;
  analysis_context ctx;

  // circuit: the lines of the circuit block; section: the solve section's
  // lines; ece, gce: the element entries the circuit uses.
  trns_env(const std::string& circuit, const std::string& section,
           const std::vector<std::string>& ece, const std::vector<std::string>& gce = {},
           const std::vector<std::string>& dce = {}) {
    using sysmat_test::library_entries;
    using sysmat_test::library_file;
    for (const char* f : {"ebes.aux", "gbes.aux", "ebac.aux", "gbac.aux", "dbes.aux", "xbes.aux",
                          "xbac.aux", "gmes.aux", "ebe_all.lst", "gbe_all.lst", "dbe_all.lst"})
      rf.write(std::string(".tvlaux/") + f, library_file(f));
    rf.write(".tvlaux/dels.aux", digital_entries(dce));
    rf.write(".tvlaux/xels.aux", library_entries("xels.aux", "xce", {}));
    rf.write(".tvlaux/eels.aux", library_entries("eels.aux", "ece", ece));
    rf.write(".tvlaux/gels.aux", library_entries("gels.aux", "gce", gce));
    rf.write(".tvlaux/cct.in", "title: transient\nbegin_circuit\n" + circuit +
                                   "end_circuit\nbegin_solve\n" + section + "end_solve\nend_cf\n");
    rf.write("tmpdim.in", sysmat_test::tmpdim_text(400, 400));
    std::streambuf* old = std::cout.rdbuf(nullptr);  // the readers' trace lines
    run.reset(new run_records());
    prepare();
    std::cout.rdbuf(old);
  }

  void prepare() {
    run_records& u = *run;
    circuit_checks();
    flags->init_flags();
    fill_dispatch_map(flags.get(), 4, u.ebes->ebe_names, u.ebes->ebe_names_offs, u.ebes->n);
    fill_dispatch_map(flags.get(), 5, u.gbes->gbe_names, u.gbes->gbe_names_offs, u.gbes->n);
    fill_dispatch_map(flags.get(), 3, u.dbes->dbe_names, u.dbes->dbe_names_offs, u.dbes->n);
    ejac.resize(static_cast<size_t>(u.ebes->n));
    for (int t = 0; t < u.ebes->n; t++) ejac[static_cast<size_t>(t)].initialise(u.ebes.get(), t);
    gjac.resize(static_cast<size_t>(u.gbes->n));
    for (int t = 0; t < u.gbes->n; t++) gjac[static_cast<size_t>(t)].initialise(u.gbes.get(), t);
    solve->method_default(&u.eelu, u.ebes.get());
    const circuit_facts facts = gather_circuit_facts(u.cct.get(), u.ebes.get(), u.gbes.get(),
                                                     &u.ebeu, &u.gbeu, &u.dbeu, &u.xbeu);
    solve->set_values_1(0, u.gprm.get(), flags.get(), facts, u.ov.get(), u.cf.get());
    solve->define_method_type(u.cct.get());
    // Full precision in the result files, so the tests read the solution.
    solve->out_prec = 15;
    solve->out_width = 23;
    solve->open_out_files();
    u.section(solve.get());
    one_time_parms(context());
  }

  // The analyses' context over the run's records and these working
  // records.
  analysis_context& context() {
    return fill_context(ctx, *run,
                        {solve.get(), flags.get(), ejac.data(), gjac.data(), nullptr, &mc});
  }

  // The circuit's kind flags and instance lists, as the driver makes them
  // at start-up.
  void circuit_checks() {
    run_records& u = *run;
    cct_class& c = *u.cct;
    c.find_n_dac(u.ebes.get(), &u.ebeu, &u.dbeu, &u.gbeu);
    c.find_n_adc(u.dbes.get(), &u.dbeu);
    c.check_linear(u.ebes.get(), u.gbes.get(), &u.ebeu, &u.gbeu);
    c.check_save_history(u.ebes.get(), u.gbes.get(), u.xbes.get(), &u.ebeu, &u.gbeu, &u.xbeu);
    c.check_reset(u.ebes.get(), u.gbes.get(), &u.ebeu, &u.gbeu);
    c.check_lmtnewt(u.ebes.get(), u.gbes.get(), &u.ebeu, &u.gbeu);
    c.check_modulo(u.gbes.get(), u.xbes.get(), &u.gbeu, &u.xbeu);
    c.check_setrparm(u.gbes.get(), u.xbes.get(), &u.gbeu, &u.xbeu);
    c.check_getrparm(u.gbes.get(), u.xbes.get(), &u.gbeu, &u.xbeu);
    if (u.gbeu.n > 0) {
      c.form_gbeu_to_ebeu_vr(u.ebes.get(), &u.ebeu, &u.gbeu);
      c.form_gbeu_vr_to_vr1(&u.gbeu);
    }
  }

  // The initial solution of the section (the elements' initial guesses,
  // the digital blocks' first events), in place of the zero start.
  void initial_solution() {
    std::streambuf* old = std::cout.rdbuf(nullptr);
    init_sol(context());
    std::cout.rdbuf(old);
  }

  // The transient; returns the console output.
  std::string run_trns() {
    testing::internal::CaptureStdout();
    run_plain();
    return testing::internal::GetCapturedStdout();
  }
  // The same with the console left alone (for the halting runs).
  void run_plain() {
    solve_trns(context());
    for (auto& os : solve->out_stream) os.close();
  }

  // The rows of a result file, as numbers.
  std::vector<std::vector<double>> table(const std::string& file) const {
    std::vector<std::vector<double>> rows;
    std::istringstream in(rf.read(file));
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream w(line);
      std::vector<double> row;
      double x;
      while (w >> x) row.push_back(x);
      if (!row.empty()) rows.push_back(row);
    }
    return rows;
  }
};

}  // namespace trns_test

#endif
