/*
 * Builds the records of a run and drives the system matrices through start-up and through each
 * non-AC solve section. The constructor of run_records reads the circuit file first, then the
 * libraries, models and circuit, because each stage takes pointers or references to the records of
 * the stages before it. records() then lends these to the system_mat functions as plain pointers,
 * which stay owned by run_records. Start-up sizes the matrices once, and each section afterwards
 * sets its own solution length before its layout and structure are made.
 */
#include "run_builder.h"

#include <algorithm>

#include "ebau_class.h"
#include "ebeu_class.h"
#include "gbau_class.h"
#include "gbeu_class.h"
#include "mat_class.h"
#include "pivot_names.h"
#include "solve_class.h"
#include "template_needs.h"
#include "xbau_class.h"
#include "xbeu_class.h"

namespace {

// A kind counts as present only with a record and at least one instance, so null and empty records
// take the same path in the functions below.
bool has(const ebeu_class* e) {
  return e != nullptr && e->n > 0;
}
bool has(const gbeu_class* g) {
  return g != nullptr && g->n > 0;
}
bool has(const xbeu_class* x) {
  return x != nullptr && x->n > 0;
}

}  // namespace

// The state count is copied right after ssw_allocate_1 sets it up and before the dependency maps
// are built, so the returned value is the one from that step whatever the later calls do to the
// member. It has to be passed on to system_mat_allocate.
int system_mat_layout(mat_class* mat, const system_records& r) {
  mat->initialise();
  mat->ssw_allocate_1(r.ebes, r.ebeu, r.gbes, r.gbeu);
  const int n_state = mat->n_ssw_state;
  if (has(r.ebeu)) mat->ebeu_mat_1(r.ebes, r.ebeu, r.cct);
  if (has(r.gbeu)) mat->gbeu_mat_1(r.gbes, r.gbeu);
  if (has(r.xbeu)) mat->xbeu_mat_1(r.xbes, r.xbeu);
  return n_state;
}

void system_mat_allocate(mat_class* mat, const system_records& r, int n_state,
                         const vector_lengths& lengths) {
  // The patterns counted here name an element that cannot be placed.
  const naming_records names = names_of(r);
  // names is declared before the scope that gets its address, so it is destroyed after it. Only
  // gelu decides whether names are given; without it the scope gets null.
  const variable_names_scope named(r.gelu != nullptr ? &names : nullptr);
  const bool e = has(r.ebeu), g = has(r.gbeu);
  // The four maximum lengths are stored before allocate_1 runs. n_svec_ssw is also read again
  // later, as the solution length of each section with ssw set to 1.
  mat->n_svec_max = lengths.n_solvec;
  mat->n_svec_ssw = lengths.n_solvec_ssw;
  mat->n_svec_ac = lengths.n_solvec_c;
  mat->n_svec_x = lengths.n_solvec_x;
  mat->allocate_1(n_state);
  if (has(r.xbeu)) mat->x_define_offs_solvec(r.xbeu);
  if (e) mat->kcl_mat_1(r.ebes, r.ebeu, r.cct);
  if (has(r.xbeu)) {
    // The KCL and branch-voltage rows exist when the x library has blocks
    // with circuit nodes; they are stacked only when the circuit uses one.
    if (r.cct->flag_x_cct == 1) {
      mat->x_kcl_mat(r.xbes, r.xbeu, r.cct, r.cf);
      mat->x_bvd_mat(r.xbes, r.xbeu, r.cct, r.cf);
    }
    // These two run for every circuit with x instances, whether or not the KCL and branch-voltage
    // rows above were made.
    mat->xbce_mat_1_allocate(r.tmpdim, r.xbes, r.xbeu);
    mat->x_system_mat_1_allocate(r.tmpdim);
  }
  mat->define_offs_solvec_ssw(r.ebeu, r.gbeu);
  if (e) mat->ebce_mat_1_allocate(r.tmpdim, r.ebes, r.ebeu, r.cct);
  if (g) mat->gbce_mat_1_allocate(r.tmpdim, r.gbes, r.gbeu);
  mat->system_mat_1_allocate(r.tmpdim);
}

void system_mat_startup(mat_class* mat, const system_records& r) {
  const int n_state = system_mat_layout(mat, r);
  static const ebeu_class no_ebeu;
  static const gbeu_class no_gbeu;
  static const ebau_class no_ebau;
  static const gbau_class no_gbau;
  static const xbau_class no_xbau;
  static const xbeu_class no_xbeu;
  const layout_counts c =
      count_layout(r.ebeu != nullptr ? *r.ebeu : no_ebeu, r.gbeu != nullptr ? *r.gbeu : no_gbeu,
                   r.ebau != nullptr ? *r.ebau : no_ebau, r.gbau != nullptr ? *r.gbau : no_gbau,
                   r.xbau != nullptr ? *r.xbau : no_xbau, no_xbeu);
  system_mat_allocate(mat, r, n_state, find_vector_lengths(c));
}

// Example with n_nd 5, ebeu n_ttlaux 2 and n_ttlauxs 3, gbeu n_vr 4 and n_ttlaux 1: nodes is 4 and
// ctrl is 5, so a start-up section gets 4 + 3 + 5 = 12 unknowns and any other non-ssw section 4 +
// 2 + 5 = 11. The ssw test comes first, so it wins when both flags are 1, and it needs the length
// that system_mat_allocate stored.
void system_mat_section_layout(mat_class* mat, const system_records& r, solve_class* solve) {
  const bool e = has(r.ebeu), g = has(r.gbeu);
  const int nodes = e ? r.ebeu->n_nd - 1 : 0;
  const int ctrl = g ? r.gbeu->n_vr + r.gbeu->n_ttlaux : 0;
  if (solve->ssw == 1)
    mat->n_svec = mat->n_svec_ssw;
  else if (solve->startup == 1)
    mat->n_svec = nodes + (e ? r.ebeu->n_ttlauxs : 0) + ctrl;
  else
    mat->n_svec = nodes + (e ? r.ebeu->n_ttlaux : 0) + ctrl;
  mat->layout_allocate(solve);
  mat->define_offs_solvec(r.ebeu, r.gbeu, solve);
}

naming_records names_of(const system_records& r) {
  naming_records names;
  names.cct = r.cct;
  names.gbeu = r.gbeu;
  names.gelu = r.gelu;
  names.xbeu = r.xbeu;
  names.xelu = r.xelu;
  names.eelu = r.eelu;
  names.ebau = r.ebau;
  names.gbau = r.gbau;
  names.xbau = r.xbau;
  return names;
}

// Runs after system_mat_section_layout for the same section. Without ebeu instances the state
// count is set to 0, so the count left by start-up or an earlier section does not carry over.
void system_mat_section_structure(mat_class* mat, const system_records& r, solve_class* solve) {
  // Only a caller that gives the element names has the variables and
  // elements named.
  const naming_records names = names_of(r);
  const variable_names_scope named(r.gelu != nullptr ? &names : nullptr);
  if (has(r.ebeu))
    mat->ebeu_mat_1a(r.ebes, r.ebeu, r.cct, solve, r.cf);
  else
    mat->n_ssw_state = 0;
  if (has(r.gbeu)) mat->gbeu_mat_1a(r.gbes, r.gbeu, solve, r.cf);
  set_mat_1(r.ebes, r.gbes, r.ebeu, r.gbeu, mat, r.cct, solve, r.cf);
  // The x blocks get a matrix structure only when the section does not evaluate them serially.
  if (has(r.xbeu) && solve->flag_x_eval_serial != 1)
    x_set_mat_1(r.xbes, r.xbeu, mat, r.cct, solve, r.cf);
  mat->dcmp_rhs(solve);
  mat->ddt_indx(r.ebes, r.ebeu, r.gbes, r.gbeu, solve);
}

void system_mat_section(mat_class* mat, const system_records& r, solve_class* solve) {
  system_mat_section_layout(mat, r, solve);
  system_mat_section_structure(mat, r, solve);
}

// For startup_kind::run everything is left to whole_startup, and the steps below serve the records
// kind alone. Their order is fixed by what each constructor takes: gmes needs the element
// libraries, the models need gprm, and ov needs gprm as well. program_mode is set before the
// libraries, which receive the constants.
run_records::run_records(startup_kind kind, const dump_entry* dumps) {
  // The matrices' dumps may not write over an input either.
  mat.inputs = &inputs;
  if (kind == startup_kind::run) {
    whole_startup(dumps);
    return;
  }
  cf.reset(new circuit_file(".tvlaux/cct.in", &inputs));
  constants.program_mode = 3;
  read_libraries();
  gmes.reset(new gmes_class(dels.get(), eels.get(), gels.get(), &inputs));
  gprm.reset(new gprm_class(*cf));
  read_models();
  ov.reset(new ov_class(*cf, *gprm));
  tmpdim.reset(new tmpdim_class("tmpdim.in", &inputs));
  build_circuit();
  size_functions();
  system_mat_startup(&mat, records());
}

// The eelu, gelu and xelu pointers stay null here, so matrix work started from this view gives no
// names to variable_names_scope. Take the view after the records are made: it copies the pointers
// as they are at the call.
system_records run_records::records() {
  system_records r;
  r.ebes = ebes.get();
  r.gbes = gbes.get();
  r.ebeu = &ebeu;
  r.gbeu = &gbeu;
  r.cct = cct.get();
  r.cf = cf.get();
  r.tmpdim = tmpdim.get();
  r.ebau = &ebau;
  r.gbau = &gbau;
  r.xbau = &xbau;
  r.xbes = xbes.get();
  r.xbeu = &xbeu;
  return r;
}

void run_records::section(solve_class* solve) {
  system_mat_section(&mat, records(), solve);
}

namespace {

// The template libraries are read in full where a dump prints them; else
// as the run folder allows (template_needs::of_run_folder).
template_needs run_template_needs(const circuit_file& cf) {
  // One switched-on dump from this list is enough to have all the libraries that take needs read
  // in full.
  const int library_dumps[] = {cf.flag_ebes,     cf.flag_gbes, cf.flag_xbes, cf.flag_dbes,
                               cf.flag_ebac,     cf.flag_gbac, cf.flag_xbac, cf.flag_hebes,
                               cf.flag_hebes_ac, cf.flag_input};
  for (int f : library_dumps)
    if (f == 1) return template_needs();
  return template_needs::of_run_folder();
}

}  // namespace

void run_records::read_libraries() {
  const truefalse no_code = F;
  // needs is a local passed by address, so the pointer is good only until this function returns.
  // The four e and g template libraries take it; the d and x ones do not.
  const template_needs needs = run_template_needs(*cf);
  ebes.reset(new ebes_class(no_code, &constants, &inputs, &needs));
  gbes.reset(new gbes_class(no_code, &constants, &inputs, &needs));
  ebac.reset(new ebac_class(no_code, &constants, &inputs, &needs));
  gbac.reset(new gbac_class(no_code, &constants, &inputs, &needs));
  dbes.reset(new dbes_class(no_code, &constants, &inputs));
  xbes.reset(new xbes_class(no_code, &constants, &inputs));
  xbac.reset(new xbac_class(no_code, &constants, &inputs));
  eels.reset(new eels_class(ebes.get(), ebac.get(), &inputs));
  gels.reset(new gels_class(gbes.get(), gbac.get(), &inputs));
  dels.reset(new dels_class(dbes.get(), &inputs));
  xels.reset(new xels_class(xbes.get(), xbac.get(), &inputs));
}

// The unique_ptrs are dereferenced here, so the circuit file, gprm, gmes and the four element
// libraries must already be made.
void run_records::read_models() {
  ecem.reset(new ecem_class(*cf, *gprm, *eels));
  gcem.reset(new gcem_class(*cf, *gprm, *gels));
  dcem.reset(new dcem_class(*cf, *gprm, *dels));
  gmem.reset(new gmem_class(*cf, *gprm, *gmes));
  xcem.reset(new xcem_class(*cf, *gprm, *xels));
}

void run_records::build_circuit() {
  cct.reset(new cct_class(cf.get(), tmpdim.get(), ebes.get(), ebac.get(), gbes.get(), gbac.get(),
                          dbes.get(), xbes.get(), xbac.get(), eels.get(), gels.get(), dels.get(),
                          xels.get(), gmes.get(), ecem.get(), gcem.get(), dcem.get(), xcem.get(),
                          gmem.get(), &ebeu, &ebau, &gbeu, &gbau, &dbeu, &xbeu, &xbau, &eelu, &gelu,
                          &delu, &xelu, &gmeu, gprm.get(), ov.get()));
}

// Comes after build_circuit, which fills the instance records sized here, each against its own
// template library.
void run_records::size_functions() {
  ebeu.func_jac_1(ebes.get());
  gbeu.func_jac_1(gbes.get());
  ebau.func_jac_1(ebac.get());
  gbau.func_jac_1(gbac.get());
  xbau.func_jac_1(xbac.get());
  xbeu.func_jac_1(xbes.get());
}

// Lends pointers without passing ownership: they hold only while this run_records lives, and those
// to records not made yet are null.
solve_circuit run_records::circuit() {
  solve_circuit c;
  c.eels = eels.get();
  c.gels = gels.get();
  c.dels = dels.get();
  c.xels = xels.get();
  c.gmes = gmes.get();
  c.eelu = &eelu;
  c.gelu = &gelu;
  c.delu = &delu;
  c.xelu = &xelu;
  c.gmeu = &gmeu;
  c.ebeu = &ebeu;
  c.ebau = &ebau;
  c.gbeu = &gbeu;
  c.gbau = &gbau;
  c.dbeu = &dbeu;
  c.xbeu = &xbeu;
  c.xbau = &xbau;
  c.cct = cct.get();
  c.gprm = gprm.get();
  return c;
}
