#include "ac_loop.h"

#include <string>

#include "ac_analysis.h"
#include "analysis_calls.h"
#include "section_messages.h"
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

ac_actions ac_routines(run_records& r) {
  const std::string where = section_words(r.solve->solve_type);
  const ac_records v = ac_view(r);
  ac_actions a;
  a.calc_acparms = [v] { calc_acparms(v); };
  a.apply_sync = [&r](int sync) { call_vary_parmsync(r, sync); };
  a.apply_point = [&r](int j) { call_vary_parm(r, j); };
  a.recompute = [&r, where] {
    call_compute_rparms(r, true, where);
    call_one_time_parms(r);
  };
  a.compute_acp_e = [v] { compute_acp_e(v); };
  a.compute_acp_g = [v] { compute_acp_g(v); };
  a.compute_acp_x = [v] { compute_acp_x(v); };
  a.solve_ac = [v] { solve_ac(v); };
  a.ac_pstprc = [v] { ac_pstprc(v); };
  a.solve_ac_x = [v] { solve_ac_x(v); };
  a.ac_pstprc_x = [v] { ac_pstprc_x(v); };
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
  set_mat_1_ac(r.tmpdim.get(), r.ebac.get(), r.gbac.get(), r.xbac.get(), &r.ebau, &r.gbau, &r.xbau,
               &r.mat, r.cct.get(), r.cf.get());
}

void run_ac_section(run_records& r) {
  run_ac_loops(r.solve.get(), r.flags.get(), r.math_cnst, ac_circuit_of(r), ac_routines(r));
}
