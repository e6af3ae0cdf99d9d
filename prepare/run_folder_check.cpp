/*
 * Tries out a run folder by constructing the simulator's library readers on it and discarding the
 * result. The loader reads from the working directory and returns only if no reader halts. The
 * wrapper runs it in a forked child, so a halt or a crash ends that child alone, and the parent
 * learns the outcome from the exit status.
 */
#include "run_folder_check.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <memory>

#include "constants_class.h"
#include "dbes_class.h"
#include "dels_class.h"
#include "ebac_class.h"
#include "ebes_class.h"
#include "eels_class.h"
#include "flags_class.h"
#include "gbac_class.h"
#include "gbes_class.h"
#include "gels_class.h"
#include "gmes_class.h"
#include "name_lists.h"
#include "staging_folder.h"
#include "tmpdim_class.h"
#include "xbac_class.h"
#include "xbes_class.h"
#include "xels_class.h"

void load_run_folder(bool with_tmpdim) {
  constants_class constants;
  // Every template read in full: the sums written after this check let a
  // run pass over the blocks it does not use.
  // The records are large: they live on the heap.
  std::unique_ptr<ebes_class> ebes(new ebes_class(F, &constants));
  std::unique_ptr<gbes_class> gbes(new gbes_class(F, &constants));
  std::unique_ptr<ebac_class> ebac(new ebac_class(F, &constants));
  std::unique_ptr<gbac_class> gbac(new gbac_class(F, &constants));
  std::unique_ptr<dbes_class> dbes(new dbes_class(F, &constants));
  std::unique_ptr<xbes_class> xbes(new xbes_class(F, &constants));
  std::unique_ptr<xbac_class> xbac(new xbac_class(F, &constants));
  // Element libraries take raw pointers to the template libraries, so those must be built first;
  // reverse destruction then frees the users before what they point to.
  std::unique_ptr<eels_class> eels(new eels_class(ebes.get(), ebac.get()));
  std::unique_ptr<gels_class> gels(new gels_class(gbes.get(), gbac.get()));
  std::unique_ptr<dels_class> dels(new dels_class(dbes.get()));
  std::unique_ptr<xels_class> xels(new xels_class(xbes.get(), xbac.get()));
  std::unique_ptr<gmes_class> gmes(new gmes_class(dels.get(), eels.get(), gels.get()));
  std::unique_ptr<flags_class> flags(new flags_class);
  fill_dispatch_map(flags.get(), 0, eels->eels_name, eels->eels_name_offs, eels->n);
  fill_dispatch_map(flags.get(), 1, gels->gels_name, gels->gels_name_offs, gels->n);
  fill_dispatch_map(flags.get(), 2, xels->xels_name, xels->xels_name_offs, xels->n);
  fill_dispatch_map(flags.get(), 3, dbes->dbe_names, dbes->dbe_names_offs, dbes->n);
  fill_dispatch_map(flags.get(), 4, ebes->ebe_names, ebes->ebe_names_offs, ebes->n);
  fill_dispatch_map(flags.get(), 5, gbes->gbe_names, gbes->gbe_names_offs, gbes->n);
  fill_dispatch_map(flags.get(), 6, xbes->xbe_names, xbes->xbe_names_offs, xbes->n);
  fill_dispatch_map(flags.get(), 7, ebac->ebe_names, ebac->ebe_names_offs, ebac->n);
  fill_dispatch_map(flags.get(), 8, gbac->gbe_ac_names, gbac->gbe_ac_names_offs, gbac->n);
  fill_dispatch_map(flags.get(), 9, xbac->xbe_ac_names, xbac->xbe_ac_names_offs, xbac->n);
  if (with_tmpdim) tmpdim_class tmpdim("tmpdim.in");
}

bool run_folder_loads(const char* dir, bool with_tmpdim) {
  // Text still buffered at the fork would be copied into the child and printed twice.
  std::cout.flush();
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    // Must precede the load: a reader that halts leaves through exit, whose handler would
    // otherwise delete the folder the parent is still building.
    forget_staging_in_child();
    if (chdir(dir) != 0) _exit(1);
    load_run_folder(with_tmpdim);
    // _exit skips the exit handlers and flushes no buffers, so the reports are pushed out by hand.
    std::cout.flush();
    std::fflush(stdout);
    _exit(0);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  // A child killed by a signal has no exit status and counts as not loaded, as does status 1 from
  // a failed chdir.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
