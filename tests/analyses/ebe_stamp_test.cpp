// The transient pass on its stamp against a direct scatter written here
// from the template tables and index maps: the same system values, bit for
// bit, for every integration formula, with and without the Jacobian, and
// node currents; and a new section's structure gets a new stamp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "element_pass.h"
#include "ebe_stamp.h"
#include "dc_analysis.h"
#include "ebe_models.h"
#include "enum1.h"
#include "newton_trns.h"
#include "solve_trns.h"
#include "trns_fixture.h"
#include "trns_terms.h"

namespace ebe_stamp_test_file {

namespace {

using trns_test::trns_env;

// A capacitor (a d/dt local variable in a KCL row), an inductor (a general
// equation with d/dt), a diode, a source (an equation row) and a node on
// the reference.
const std::string kCircuit =
    "refnode 0\n"
    "eelement type=vsrcdc name=V1 p=in n=0 v=0.3\n"
    "eelement type=r name=R1 p=in n=mid r=1\n"
    "eelement type=l name=L1 p=mid n=out l=1m\n"
    "eelement type=c name=C1 p=out n=0 c=1u\n"
    "eelement type=diode_r name=D1 p=out n=0\n";
const std::vector<std::string> kEntries = {"r", "l", "c", "vsrcdc", "diode_r"};

struct system_values {
  std::vector<double> val, rhs, cur;
};

system_values values_of(trns_env& e) {
  return {e.run->mat.sys.m.val, e.run->mat.sys.rhs, e.run->ebeu.cur_nd};
}

// A state with nothing at zero: every instance array and the history hold
// distinct values.
void fill_state(trns_env& e) {
  ebeu_class& u = e.run->ebeu;
  double x = 0.1;
  for (std::vector<double>* v : {&u.val_nd1d, &u.aux1d, &u.locv1d, &u.locv1d_hist1, &u.locv1d_hist2,
                                 &u.f1d_hist1, &u.cur_nd_hist1, &u.cur_nd})
    for (double& y : *v) {
      y = x;
      x += 0.37;
    }
  std::fill(e.run->mat.sys.m.val.begin(), e.run->mat.sys.m.val.end(), 7.0);
  std::fill(e.run->mat.sys.rhs.begin(), e.run->mat.sys.rhs.end(), 7.0);
}

enum pass_kind { with_jacobian, functions_only, node_currents };

// The reference scatter: instance by instance, function by function, from
// the template tables and the index maps, as the transient pass is
// defined, with a derivative table map of its own.
double** table_of(const ebes1_class* jac, int code) {
  switch (code) {
    case IGL_NV:
      return jac->dfdv;
    case IGL_EAUX:
      return jac->dfdaux;
    case IGL_VR:
      return jac->dfdvr;
    case IGL_INDND:
      return jac->dfdvind;
    case IGL_INDBR:
      return jac->dfdcurind;
    default:
      return nullptr;
  }
}

struct reference {
  const ebes_class* b;
  ebeu_class* e;
  mat_class* m;
  const solve_class* s;

  int entry(int i, int j, int k) const {
    const int x = m->jac_to_ebce[e->ip_fvar[i][j] + k];
    return x == -1 ? -1 : m->ebce_to_m[x];
  }
  int row(int f) const {
    const int r = m->func_to_ebce_row[f];
    return r == -1 ? -1 : m->ebce_row_to_m[r];
  }
  int first_record(int t, int j) const {
    int r = b->fvar_base[t];
    for (int k = 0; k < j; k++) r += b->n_fvar[b->func_base[t] + k];
    return r;
  }
  double quotient(int f) const {
    const ddt_formula d = present_formula(s);
    const int v = m->func_locv[f], nd = m->func_nd[f];
    const double prev = d.kind == ddt_formula::trz ? e->cur_nd_hist1[nd] - e->f1d_hist1[f] : 0.0;
    return d.quotient(e->locv1d[v], e->locv1d_hist1[v], e->locv1d_hist2[v], prev);
  }
  void clear_function(int i, int t, int k) {
    for (int q = 0; q < b->n_fvar[b->func_base[t] + k]; q++)
      if (entry(i, k, q) != -1) m->sys.m.val[entry(i, k, q)] = 0.0;
  }
  void clear(bool jacobian) {
    for (int i = 0; i < e->n; i++) {
      const int t = e->i_ebes[i];
      for (int j = 0; j < b->n_func[t]; j++) {
        const int g = b->func_base[t] + j, f = e->ip_f[i] + j, r0 = first_record(t, j);
        if (b->is_kcl[g] && row(f) != -1) {
          m->sys.rhs[row(f)] = 0.0;
          if (!jacobian) continue;
          for (int k = 0; k < b->n_fvar[g]; k++) {
            if (b->l_ddt[r0 + k])
              clear_function(i, t, b->kcl_locv_func[g]);
            else if (entry(i, j, k) != -1)
              m->sys.m.val[entry(i, j, k)] = 0.0;
          }
        } else if (jacobian && b->is_gnrl[g]) {
          clear_function(i, t, j);
        }
      }
    }
  }
  void rhs(int i, int t, int j) {
    const int g = b->func_base[t] + j, f = e->ip_f[i] + j;
    if (row(f) == -1) return;
    if (b->is_kcl[g]) {
      m->sys.rhs[row(f)] += e->f[f];
      if (m->func_ddt[f]) m->sys.rhs[row(f)] += quotient(f);
    } else if (b->is_gnrl[g]) {
      m->sys.rhs[row(f)] = e->f[f];
    }
  }
  void jacobian(int i, int t, int j, const ebes1_class* jac) {
    const int g = b->func_base[t] + j, f = e->ip_f[i] + j, r0 = first_record(t, j);
    const bool kcl = b->is_kcl[g] != 0;
    if ((!kcl && !b->is_gnrl[g]) || row(f) == -1) return;
    const double c0 = present_formula(s).c0;
    for (int k = 0; k < b->n_fvar[g]; k++) {
      if (b->l_ddt[r0 + k]) {
        if (!kcl) continue;
        const int kd = b->kcl_locv_func[g], rd = first_record(t, kd);
        for (int q = 0; q < b->n_fvar[b->func_base[t] + kd]; q++) {
          double** table = table_of(jac, b->var_flag[rd + q]);
          if (entry(i, kd, q) != -1 && table != nullptr)
            m->sys.m.val[entry(i, kd, q)] += c0 * table[kd][b->var_number[rd + q]];
        }
        continue;
      }
      double** table = table_of(jac, b->var_flag[r0 + k]);
      if (entry(i, j, k) != -1 && table != nullptr)
        m->sys.m.val[entry(i, j, k)] += table[j][b->var_number[r0 + k]];
    }
  }
  void currents(int i, int t, int j) {
    const int f = e->ip_f[i] + j;
    if (b->is_kcl[b->func_base[t] + j])
      e->cur_nd[m->func_nd[f]] = e->f[f] + (m->func_ddt[f] ? quotient(f) : 0.0);
  }
};

void reference_pass(trns_env& e, pass_kind k) {
  run_records& u = *e.run;
  flags_class* flags = e.flags.get();
  flags->trns = flags->function = T;
  flags->jacobian = k == with_jacobian ? T : F;
  const pass_scratch s = ebe_scratch(u.ebes.get());
  reference ref{u.ebes.get(), &u.ebeu, &u.mat, e.solve.get()};
  ref.clear(k == with_jacobian);
  for (int i = 0; i < u.ebeu.n; i++) {
    const int t = u.ebeu.i_ebes[i];
    call_ebe(i, e.ejac.data(), &u.ebeu, s, false, flags, nullptr, &e.mc);
    for (int j = 0; j < u.ebes->n_func[t]; j++) {
      if (k == node_currents) {
        ref.currents(i, t, j);
        continue;
      }
      ref.rhs(i, t, j);
      if (k == with_jacobian) ref.jacobian(i, t, j, &e.ejac[t]);
    }
  }
  flags->trns = flags->function = flags->jacobian = F;
}

void table_pass(trns_env& e, pass_kind k) {
  if (k == node_currents) {
    find_ebe_cur_trns(e.context().newton(), true);
    return;
  }
  e.solve->nr_approx_now = k == functions_only ? 1 : 0;
  ebce_mat_2_trns(e.context().newton());
  e.solve->nr_approx_now = 0;
}

TEST(PassTable, ScattersWhatThePerInstanceRoutinesScatter) {
  enum formula { be, trz, gear2 };
  for (formula f : {be, trz, gear2}) {
    trns_env e(kCircuit, "solve_type trns\nmethod: t_end 0.1m delt_const 5u back_euler yes\n",
               kEntries);
    solve_class& s = *e.solve;
    s.use_be = f == be;
    s.use_trz = f == trz;
    s.use_gear2_fixed = f == gear2;
    s.use_gear2_var = s.use_bdf2 = 0;
    s.be_c0 = s.trz_c0 = 2e5;
    s.gear2_c0 = 3e5;
    s.gear2_c1 = 4e5;
    s.gear2_c2 = 1e5;
    for (pass_kind k : {with_jacobian, functions_only, node_currents}) {
      fill_state(e);
      reference_pass(e, k);
      const system_values want = values_of(e);
      fill_state(e);
      table_pass(e, k);
      const system_values got = values_of(e);
      EXPECT_EQ(got.val, want.val) << "formula " << f << " pass " << k;
      EXPECT_EQ(got.rhs, want.rhs) << "formula " << f << " pass " << k;
      EXPECT_EQ(got.cur, want.cur) << "formula " << f << " pass " << k;
      EXPECT_NE(want.rhs[0], 7.0);  // the pass wrote
    }
  }
}

// The DC and start-up scatter written directly: each admits its own
// functions and dependency kinds, KCL rows add and equations assign; the
// start-up pass also sets the terminal current of each of its node
// equations.
void direct_static_pass(trns_env& e, bool startup) {
  run_records& u = *e.run;
  const ebes_class* b = u.ebes.get();
  ebeu_class& eu = u.ebeu;
  mat_class& m = u.mat;
  auto kcl = [&](int g) {
    return startup ? b->func_startup[g] == 1 && b->startup_kcl[g] == 1 : b->is_kcl[g] != 0;
  };
  auto gnrl = [&](int g) {
    return startup ? b->func_startup[g] == 1 && b->startup_extra[g] == 1 : b->is_gnrl[g] != 0;
  };
  auto table = [&](const ebes1_class& jac, int code) -> double** {
    if (code == IGL_NV) return jac.dfdv;
    if (code == IGL_VR) return jac.dfdvr;
    if (code == IGL_INDND) return jac.dfdvind;
    if (code == IGL_INDBR) return jac.dfdcurind;
    if (code == (startup ? IGL_EAUXS : IGL_EAUX)) return startup ? jac.dfdauxs : jac.dfdaux;
    ADD_FAILURE() << "kind " << code;
    return nullptr;
  };
  auto entry = [&](int i, int j, int k) {
    const int x = m.jac_to_ebce[eu.ip_fvar[i][j] + k];
    return x == -1 ? -1 : m.ebce_to_m[x];
  };
  auto row = [&](int f) {
    const int r = m.func_to_ebce_row[f];
    return r == -1 ? -1 : m.ebce_row_to_m[r];
  };
  for (int i = 0; i < eu.n; i++) {
    const int t = eu.i_ebes[i];
    for (int j = 0; j < b->n_func[t]; j++) {
      const int g = b->func_base[t] + j;
      if (!kcl(g) && !gnrl(g)) continue;
      for (int k = 0; k < b->n_fvar[g]; k++)
        if (entry(i, j, k) != -1) m.sys.m.val[entry(i, j, k)] = 0.0;
      if (kcl(g) && row(eu.ip_f[i] + j) != -1) m.sys.rhs[row(eu.ip_f[i] + j)] = 0.0;
    }
  }
  flags_class* flags = e.flags.get();
  (startup ? flags->startup : flags->dc) = T;
  flags->function = flags->jacobian = T;
  const pass_scratch sc = ebe_scratch(u.ebes.get());
  for (int i = 0; i < eu.n; i++) {
    const int t = eu.i_ebes[i];
    const ebes1_class& jac = e.ejac[t];
    if (startup)
      get_ebe(t, i, eu.iprm1d.data() + eu.ip_iprm1d[i],
              eu.sprm1d.size() ? eu.sprm1d.data() + eu.ip_sprm1d[i] : nullptr,
              eu.rprm1d.data() + eu.ip_rprm1d[i],
              eu.sv1d.empty() ? nullptr : eu.sv1d.data() + eu.ip_sv1d[i], sc.igparm,
              eu.val_nd1d.data() + eu.ip_nd1d[i], eu.val_in1d.data() + eu.ip_in1d[i],
              eu.val_ib1d.data() + eu.ip_ib1d[i], eu.aux1d.data() + eu.ip_aux1d[i],
              eu.val_vr1d.data() + eu.ip_vr1d[i], eu.val_xvr1d.data() + eu.ip_xvr1d[i],
              eu.auxs1d.empty() ? nullptr : eu.auxs1d.data() + eu.ip_auxs1d[i],
              eu.locv1d.data() + eu.ip_locv1d[i], sc.v_new, sc.aux_new, sc.auxs_new,
              eu.val_dgtl1d.data() + eu.ip_dgtl1d[i], eu.f.data() + eu.ip_f[i], &e.ejac[t], flags,
              nullptr, &e.mc);
    else
      call_ebe(i, e.ejac.data(), &eu, sc, false, flags, nullptr, &e.mc);
    // The DC pass's running dependency record passes over the functions
    // it takes only; the start-up pass's over all.
    int r = b->fvar_base[t];
    for (int j = 0; j < b->n_func[t]; j++) {
      const int g = b->func_base[t] + j, f = eu.ip_f[i] + j;
      if (!kcl(g) && !gnrl(g)) {
        if (startup) r += b->n_fvar[g];
        continue;
      }
      for (int k = 0; k < b->n_fvar[g]; k++, r++)
        if (entry(i, j, k) != -1)
          m.sys.m.val[entry(i, j, k)] += table(jac, b->var_flag[r])[j][b->var_number[r]];
      if (startup && kcl(g)) eu.cur_nd[m.func_nd[f]] = eu.f[f];
      if (row(f) == -1) continue;
      if (kcl(g))
        m.sys.rhs[row(f)] += eu.f[f];
      else
        m.sys.rhs[row(f)] = eu.f[f];
    }
  }
  flags->dc = flags->startup = flags->function = flags->jacobian = F;
}

// The start of a linear trapezoidal step: the step's own pass keeps the
// start values of the stateless instances (all but the diode; every one
// without it, when the history copy leaves them all to the pass), and the
// system and start values come out as with a full pass of functions first.
TEST(PassTable, AStepKeepsTheStartValuesOfItsStatelessInstances) {
  const std::string without_diode = kCircuit.substr(0, kCircuit.find("eelement type=diode_r"));
  for (const std::string& circuit : {kCircuit, without_diode}) {
    const bool diode = circuit == kCircuit;
    trns_env e(circuit, "solve_type trns\nmethod: t_end 0.1m delt_const 5u\n", kEntries);
    solve_class& s = *e.solve;
    s.use_trz = 1;
    s.use_be = s.use_gear2_fixed = s.use_gear2_var = s.use_bdf2 = 0;
    s.trz_c0 = 2e5;
    s.nr_approx_now = 0;
    const newton_records r = e.context().newton();
    ebeu_class& u = e.run->ebeu;
    auto step = [&](bool start_values) {
      fill_state(e);
      std::fill(u.f.begin(), u.f.end(), 99.0);  // what a missed start value would show
      bool all_kept = false;
      if (start_values)
        all_kept = find_functions_trns_start(r);
      else
        find_functions_trns(r);
      EXPECT_EQ(all_kept, start_values && !diode);
      cp_func_to_old(&u, nullptr, !all_kept);
      form_jac_rhs_trns(r, start_values);
      add_trns_terms(&u, nullptr, &s, &e.run->mat, e.flags.get());
      std::vector<double> w = u.f1d_hist1;
      for (const std::vector<double>* v : {&e.run->mat.sys.m.val, &e.run->mat.sys.rhs, &u.locv1d})
        w.insert(w.end(), v->begin(), v->end());
      return w;
    };
    const std::vector<double> full = step(false);
    EXPECT_EQ(step(true), full) << (diode ? "with" : "without") << " the diode";
    ebe_stamp& stamp = r.stamps->get(ebe_pass::trns, r.ebes, r.ebes1, r.ebeu, r.mat);
    ASSERT_EQ(stamp.stateful().size(), diode ? 1u : 0u);
    if (diode) {
      EXPECT_FALSE(stamp.stateless(stamp.stateful()[0]));
    }
  }
}

TEST(PassTable, DcAndStartUpPassesScatterWhatADirectScatterDoes) {
  // The inductor and capacitor bring start-up equations of their own.
  trns_env e(kCircuit, "solve_type startup\n", kEntries);
  run_records& u = *e.run;
  for (bool startup : {false, true}) {
    fill_state(e);
    direct_static_pass(e, startup);
    const system_values want = values_of(e);
    fill_state(e);
    if (startup)
      ebce_mat_2_startup(e.ctx.stamps, u.ebes.get(), e.ejac.data(), &u.ebeu, &u.mat, e.flags.get(),
                         nullptr, &e.mc);
    else
      ebce_mat_2_dc(e.ctx.stamps, u.ebes.get(), e.ejac.data(), &u.ebeu, &u.mat, e.flags.get(),
                    nullptr, &e.mc);
    const system_values got = values_of(e);
    EXPECT_EQ(got.val, want.val) << "start-up " << startup;
    EXPECT_EQ(got.rhs, want.rhs) << "start-up " << startup;
    EXPECT_EQ(got.cur, want.cur) << "start-up " << startup;
    EXPECT_NE(want.rhs[0], 7.0);
  }
}

TEST(PassTable, ANewSectionStructureGetsANewStamp) {
  trns_env e(kCircuit, "solve_type trns\nmethod: t_end 0.1m delt_const 5u back_euler yes\n",
             kEntries);
  run_records& u = *e.run;
  auto stamp = [&] {
    return &e.ctx.stamps.get(ebe_pass::trns, u.ebes.get(), e.ejac.data(), &u.ebeu, &u.mat);
  };
  const ebe_stamp* first = stamp();
  EXPECT_EQ(stamp(), first);
  const long serial = u.mat.structure_serial;
  u.section(e.solve.get());
  EXPECT_NE(u.mat.structure_serial, serial);
  // Built again for the new structure (the old one is gone, so only the
  // pass's values can tell): the pass still matches the reference.
  fill_state(e);
  reference_pass(e, with_jacobian);
  const system_values want = values_of(e);
  fill_state(e);
  table_pass(e, with_jacobian);
  EXPECT_EQ(values_of(e).val, want.val);
  EXPECT_EQ(values_of(e).rhs, want.rhs);
}

}  // namespace

}  // namespace ebe_stamp_test_file
