#include "ac_loop.h"

#include <string>

#include "analysis_calls.h"
#include "not_built.h"
#include "run_builder.h"

void run_ac_loops(solve_class* s, flags_class* flags, const math_cnst_class& m, const ac_circuit& c,
                  const ac_actions& a) {
  a.calc_acparms();
  flags->ac = T;
  // A circuit with x-block AC instances beside the others is refused before
  // its layout; the order solve_ac, then solve_ac_x, stands for any other.
  const bool eg = c.n_ebau > 0 || c.n_gbau > 0;
  for (int sync = 0; sync < s->n_sync_points; ++sync) {
    s->i_vary_sync = sync;
    a.apply_sync(sync);
    for (int j = 0; j < s->n_vary_parm_points; ++j) {
      // i_freq -1 tells vary_parm that a new point, not a frequency, starts
      // (it separates the curves of the result files).
      s->i_freq = -1;
      s->i_vary = j;
      if (s->n_vary_parm_points != 1) {
        flags->vary_parm = T;
        a.apply_point(j);
      }
      // The operating point stays that of the section start; only the
      // parameters that depend on the swept values are made again.
      a.recompute();
      for (int f = 0; f < s->n_freq_list; ++f) {
        s->i_freq = f;
        flags->omega = s->freq_list[static_cast<size_t>(f)] * m.two_pi;
        if (s->flag_compute_acp == 1) {
          a.compute_acp_e();
          a.compute_acp_g();
          a.compute_acp_x();
        }
        if (eg) {
          a.solve_ac();
          if (c.flag_pstprc == 1) a.ac_pstprc();
        }
        if (c.n_xbau > 0) {
          a.solve_ac_x();
          if (c.flag_pstprc_x == 1) a.ac_pstprc_x();
        }
      }
    }
  }
}

namespace {

std::function<void()> guarded(const char* routine, const std::string& where) {
  return [routine, where] { not_built(routine, where); };
}

}  // namespace

ac_actions ac_routines(run_records& r) {
  const std::string where = section_words(r.solve->solve_type);
  ac_actions a;
  a.calc_acparms = guarded("calc_acparms", where);
  a.apply_sync = [&r](int sync) { call_vary_parmsync(r, sync); };
  a.apply_point = [&r](int j) { call_vary_parm(r, j); };
  a.recompute = [&r, where] {
    call_compute_rparms(r, true, where);
    call_one_time_parms(r);
  };
  a.compute_acp_e = guarded("compute_acp_e", where);
  a.compute_acp_g = guarded("compute_acp_g", where);
  a.compute_acp_x = guarded("compute_acp_x", where);
  a.solve_ac = guarded("solve_ac", where);
  a.ac_pstprc = guarded("ac_pstprc", where);
  a.solve_ac_x = guarded("solve_ac_x", where);
  a.ac_pstprc_x = guarded("ac_pstprc_x", where);
  return a;
}

ac_circuit ac_circuit_of(const run_records& r) {
  ac_circuit c;
  c.n_ebau = r.ebau.n;
  c.n_gbau = r.gbau.n;
  c.n_xbau = r.xbau.n;
  c.flag_pstprc = r.cct->flag_pstprc;
  c.flag_pstprc_x = r.cct->flag_pstprc_x;
  return c;
}

void ac_section_structure(run_records& r) {
  solve_class* s = r.solve.get();
  if (r.ebeu.n > 0) r.mat.ebeu_mat_1a(r.ebes.get(), &r.ebeu, r.cct.get(), s, r.cf.get());
  if (r.gbeu.n > 0) r.mat.gbeu_mat_1a(r.gbes.get(), &r.gbeu, s, r.cf.get());
  not_built("set_mat_1_ac", section_words(s->solve_type));
}

void run_ac_section(run_records& r) {
  run_ac_loops(r.solve.get(), r.flags.get(), r.math_cnst, ac_circuit_of(r), ac_routines(r));
}
