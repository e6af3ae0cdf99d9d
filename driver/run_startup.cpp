// The simulator's start-up: every record of the run in its fixed order, the
// dumps at their points, the circuit's checks and forms, the derivative
// records, the one-time parameters and the matrices' layout and sizes.
#include <iostream>

#include "analysis_calls.h"
#include "dump_switches.h"
#include "halt.h"
#include "name_lists.h"
#include "run_builder.h"

namespace {

template <class R, class L>
std::vector<R> derivative_records(L* lib) {
  // One element at least, so that the array exists for an empty library.
  std::vector<R> v(static_cast<size_t>(lib->n > 0 ? lib->n : 1));
  for (int t = 0; t < lib->n; ++t) v[static_cast<size_t>(t)].initialise(lib, t);
  return v;
}

// The block data's view of an instance set: template index and owner per
// instance, the flat parameters.
template <class R>
block_instances view(R& r, const std::vector<int>& i_template, const int* i_owner) {
  block_instances b;
  b.n = r.n;
  b.i_template = i_template.data();
  b.iprm1d = r.iprm1d.data();
  b.ip_iprm1d = r.ip_iprm1d.data();
  b.sprm1d = r.sprm1d.data();
  b.ip_sprm1d = r.ip_sprm1d.data();
  b.rprm1d = r.rprm1d.data();
  b.ip_rprm1d = r.ip_rprm1d.data();
  b.i_owner = i_owner;
  return b;
}

}  // namespace

void run_records::read_dispatch_maps() {
  struct names {
    const char* chars;
    const int* offs;
    int n;
  };
  // In the order of the ten lists: ece, gce, xce, dbe, ebe, gbe, xbe, sse, ssg, ssx.
  const names lists[N_DISPATCH_LISTS] = {
      {eels->eels_name, eels->eels_name_offs, eels->n},
      {gels->gels_name, gels->gels_name_offs, gels->n},
      {xels->xels_name, xels->xels_name_offs, xels->n},
      {dbes->dbe_names, dbes->dbe_names_offs, dbes->n},
      {ebes->ebe_names, ebes->ebe_names_offs, ebes->n},
      {gbes->gbe_names, gbes->gbe_names_offs, gbes->n},
      {xbes->xbe_names, xbes->xbe_names_offs, xbes->n},
      {ebac->ebe_names, ebac->ebe_names_offs, ebac->n},
      {gbac->gbe_ac_names, gbac->gbe_ac_names_offs, gbac->n},
      {xbac->xbe_ac_names, xbac->xbe_ac_names_offs, xbac->n},
  };
  for (int k = 0; k < N_DISPATCH_LISTS; ++k)
    fill_dispatch_map(flags.get(), k, lists[k].chars, lists[k].offs, lists[k].n, &inputs);
}

void run_records::make_block_data() {
  dp_instance_counts counts;
  counts.n_ebeu = ebeu.n;
  counts.n_gbeu = gbeu.n;
  counts.n_dbeu = dbeu.n;
  counts.n_xbeu = xbeu.n;
  counts.n_ebau = ebau.n;
  counts.n_gbau = gbau.n;
  counts.n_xbau = xbau.n;
  dp.reset(new dp_class(counts));
  block_instances g = view(gbeu, gbeu.i_gbes, gbeu.i_gelu.data());
  block_instances x = view(xbeu, xbeu.i_xbes, xbeu.i_xelu.data());
  dp->load({xels->xels_name, xels->xels_name_offs, xels->n}, view(xelu, xelu.i_xels, nullptr),
           {gbes->gbe_names, gbes->gbe_names_offs, gbes->n}, g,
           {xbes->xbe_names, xbes->xbe_names_offs, xbes->n}, x, &inputs);
}

void run_records::check_circuit_block() {
  // Before begin_circuit only the title and the global parameters stand: a
  // line no reader took would otherwise be passed over without a word.
  for (int i = 1; i < cf->n_begin_cct; ++i) {
    if (cf->line_used[static_cast<size_t>(i)] == 1) continue;
    cf->halt_unused_line(i, "ccmain: illegal statement before begin_circuit?");
  }
  for (int i = cf->n_begin_cct + 1; i < cf->n_end_cct; ++i) {
    if (cf->line_used[static_cast<size_t>(i)] == 1) continue;
    cf->halt_unused_line(i, "ccmain: illegal statement in circuit section?");
  }
  // Between the blocks and before end_cf nothing stands either; the lines
  // of each solve section are checked when the section is read.
  int s = 0;
  for (int i = cf->n_end_cct + 1; i < cf->n_end_cf; ++i) {
    while (s < cf->n_solve && i > cf->n_end_solve[static_cast<size_t>(s)]) ++s;
    if (s < cf->n_solve && i >= cf->n_begin_solve[static_cast<size_t>(s)]) continue;
    if (cf->line_used[static_cast<size_t>(i)] == 1) continue;
    cf->halt_unused_line(i,
                         "ccmain: illegal statement outside the circuit block and the solve "
                         "sections?");
  }
}

void run_records::circuit_checks() {
  cct->check_pstprc(gbac.get(), &gbau);
  cct->check_pstprc_x(xbac.get(), &xbau);
  cct->find_n_dac(ebes.get(), &ebeu, &dbeu, &gbeu);
  cct->find_n_adc(dbes.get(), &dbeu);
  cct->find_n_xec(ebes.get(), &ebeu);
  cct->find_n_xgc(gbes.get(), &gbeu);
  cct->find_n_gxc(xbes.get(), &xbeu);
  cct->define_x_flags(&xbeu);
  cct->check_xmixed(xbes.get(), &xbeu);
}

void run_records::make_derivative_records() {
  ebes1 = derivative_records<ebes1_class>(ebes.get());
  gbes1 = derivative_records<gbes1_class>(gbes.get());
  xbes1 = derivative_records<xbes1_class>(xbes.get());
  ebac1 = derivative_records<ebac1_class>(ebac.get());
  gbac1 = derivative_records<gbac1_class>(gbac.get());
  xbac1 = derivative_records<xbac1_class>(xbac.get());
}

void run_records::whole_startup(const dump_entry* dumps) {
  if (dumps == nullptr) dumps = dump_table;
  cf.reset(new circuit_file(".tvlaux/cct.in", &inputs));
  constants.program_mode = 3;
  std::cout.precision(10);
  std::cout.unsetf(std::ios::floatfield);
  write_dumps('A', *this, dumps);
  read_libraries();
  write_dumps('B', *this, dumps);
  gmes.reset(new gmes_class(dels.get(), eels.get(), gels.get(), &inputs));
  write_dumps('C', *this, dumps);
  gprm.reset(new gprm_class(*cf));
  write_dumps('D', *this, dumps);
  flags->init_flags();
  read_models();
  write_dumps('E', *this, dumps);
  ov.reset(new ov_class(*cf, *gprm));
  ov->flag.assign(ov->flag.size(), 0);
  if (constants.program_mode == 3) read_dispatch_maps();
  tmpdim.reset(new tmpdim_class("tmpdim.in", &inputs));
  flags->m_average_mv_gbe = tmpdim->m_average_mv_gbe;
  flags->m_rms_mv_gbe = tmpdim->m_rms_mv_gbe;
  flags->m_average_mv_xbe = tmpdim->m_average_mv_xbe;
  flags->m_rms_mv_xbe = tmpdim->m_rms_mv_xbe;
  // The instance records are fresh, so the counters the builder fills start at 0.
  build_circuit();
  // The parameter trees start from the element statements' values: the
  // circuit dump prints them and the real-parameter pass recomputes them.
  cct->copy_eelu_to_heelu(eels.get(), &eelu);
  cct->copy_heelu_to_hebeu(&eelu, eels.get(), &ebeu, ebes.get());
  make_block_data();
  write_dumps('F', *this, dumps);
  check_circuit_block();
  circuit_checks();
  make_derivative_records();
  size_functions();
  call_compute_rparms(*this, true, "start-up");
  call_one_time_parms(*this);
  cct->check_linear(ebes.get(), gbes.get(), &ebeu, &gbeu);
  cct->check_x_linear(xbes.get(), &xbeu);
  if (xbeu.n > 0) call_one_time_parms_x(*this);
  solve->flag_x_use_matrix = xbeu.n > 0 ? xbeu.flag_x_algebraic_loop : 0;
  solve->prev_solve_type = 0;
  solve->previous_exists = 0;
  solve->flag_ac_pstprc = cct->flag_pstprc;
  solve->flag_ac_pstprc_x = cct->flag_pstprc_x;
  cct->check_save_history(ebes.get(), gbes.get(), xbes.get(), &ebeu, &gbeu, &xbeu);
  cct->check_reset(ebes.get(), gbes.get(), &ebeu, &gbeu);
  cct->check_reset_x(xbes.get(), &xbeu);
  const int n_state = system_mat_layout(&mat, records());
  if (ebeu.n == 0) mat.kcl.nrow = mat.ebce.nrow = 0;
  cct->form_gbeu_to_ebeu_vr(ebes.get(), &ebeu, &gbeu);
  cct->form_gbeu_vr_to_vr1(&gbeu);
  if (xbeu.n > 0) {
    solve->trns_constants_x();
    cct->form_xbeu_vr_to_vr1(&xbeu);
    cct->form_xbeu_to_ebeu_xvr(ebes.get(), &ebeu);
    cct->form_xbeu_to_gbeu_xvr(gbes.get(), &gbeu);
    cct->form_gbeu_to_xbeu_gvr(xbes.get(), &xbeu);
  }
  cct->check_modulo(gbes.get(), xbes.get(), &gbeu, &xbeu);
  cct->check_setrparm(gbes.get(), xbes.get(), &gbeu, &xbeu);
  cct->check_getrparm(gbes.get(), xbes.get(), &gbeu, &xbeu);
  cct->set_rparm_1(eels.get(), ebes.get(), gels.get(), gbes.get(), dels.get(), dbes.get(),
                   xels.get(), xbes.get(), &eelu, &ebeu, &gelu, &gbeu, &delu, &dbeu, &xelu, &xbeu,
                   &gmeu, gmes.get());
  cct->get_rparm_1(eels.get(), ebes.get(), gels.get(), gbes.get(), dels.get(), dbes.get(),
                   xels.get(), xbes.get(), &eelu, &ebeu, &gelu, &gbeu, &delu, &dbeu, &xelu, &xbeu,
                   &gmeu, gmes.get());
  lengths = find_vector_lengths(count_layout(ebeu, gbeu, ebau, gbau, xbau, xbeu));
  // With the element names: a pattern that cannot be counted names its
  // element.
  system_records named = records();
  named.eelu = &eelu;
  named.gelu = &gelu;
  named.xelu = &xelu;
  system_mat_allocate(&mat, named, n_state, lengths);
}
