// Applying the set tables of a section to the circuit. What is written stays
// in the instance records for the rest of the run.
#include <iomanip>
#include <iostream>
#include <sstream>

#include "cct_class.h"
#include "dbeu_class.h"
#include "enum1.h"
#include "gprm_class.h"
#include "param_writer.h"
#include "set_dgtl.h"
#include "solve_class.h"

using namespace param_writer;

// Does nothing unless rprm_l_expr is 1. Otherwise every global in the set table goes into
// r_val_cur before the single expr_1 call, so the expressions are never run on a half-updated set.
void solve_class::set_parm_expr_eval(gprm_class* gprm) {
  if (gprm == nullptr || gprm->rprm_l_expr != 1) return;
  for (int k = 0; k < n_set_parm; ++k)
    if (prm_kind[sz(k)] == IGL_GLBLRPARM) gprm->r_val_cur[sz(prm_i_prm[sz(k)])] = prm_value[sz(k)];
  gprm->expr_1();
}

void solve_class::set_parm(const solve_circuit& c, flags_class* flags) {
  (void)flags;
  set_parm_expr_eval(c.gprm);
  clear_marks(c);
  // Entries are applied in table order, so when a section sets the same parameter twice, the later
  // entry is written last.
  for (int k = 0; k < n_set_parm; ++k) {
    const int i = prm_i_elu[sz(k)];
    const int p = prm_i_prm[sz(k)];
    const int iv = prm_ivalue[sz(k)];
    const double v = prm_value[sz(k)];
    switch (prm_kind[sz(k)]) {
      case IGL_IPARME:
        // The second argument is the instance kind as find_target numbers it: 1 eelu, 2 delu, 3
        // gelu, 4 xelu.
        write_int(c, 1, i, p, iv);
        break;
      case IGL_IPARMG:
        write_int(c, 3, i, p, iv);
        break;
      case IGL_IPARMD:
        write_int(c, 2, i, p, iv);
        break;
      case IGL_IPARMX:
        write_int(c, 4, i, p, iv);
        break;
      case IGL_IPARMGME:
        write_mixed_int(c, i, p, iv);
        break;
      // The real kinds share one call because the code itself is passed on, while the integer
      // cases turn theirs into a kind number first.
      case IGL_RPARME:
      case IGL_RPARMG:
      case IGL_RPARMX:
      case IGL_RPARMD:
      case IGL_RPARMGME:
        write_by_code(c, prm_kind[sz(k)], i, p, v);
        break;
      case IGL_GLBLRPARM:
        write_global(c, p, v);
        break;
      default:
        break;
    }
  }
  // Runs once after the whole table, so it works from the final settings and not from a mixture of
  // old and new ones.
  recompute_derived(c);
}

void solve_class::set_sv(const solve_circuit& c, const circuit_file* cf) {
  for (int k = 0; k < n_set_sv; ++k) {
    if (cf != nullptr && cf->flag_debug == 1) {
      std::cout << "set_sv: i_eluflag = " << sv_i_eluflag[sz(k)] << '\n';
      std::cout << "set_sv: i_elu = " << sv_i_elu[sz(k)] << '\n';
      std::cout << "set_sv: i_sv = " << sv_i_sv[sz(k)] << '\n';
    }
    const int flag = sv_i_eluflag[sz(k)];
    // Flag 1 marks an eelu instance and 3 a gelu instance, as read_set_stparm stores them; an
    // entry with another flag is passed over.
    if (flag == 1 || flag == 3) write_sv(c, flag, sv_i_elu[sz(k)], sv_i_sv[sz(k)], sv_value[sz(k)]);
  }
}

void solve_class::set_dsv(const solve_circuit& c) {
  for (int k = 0; k < n_set_dsv; ++k)
    write_dsv(c, dsv_i_elu[sz(k)], dsv_i_sv[sz(k)], dsv_value[sz(k)]);
}

void solve_class::set_ig(const solve_circuit& c, const circuit_file* cf) {
  for (int k = 0; k < n_set_ig; ++k) {
    if (cf != nullptr && cf->flag_debug == 1) {
      std::cout << "set_ig: i_eluflag = " << ig_i_eluflag[sz(k)] << '\n';
      std::cout << "set_ig: i_elu = " << ig_i_elu[sz(k)] << '\n';
      std::cout << "set_ig: i_ig = " << ig_i_ig[sz(k)] << '\n';
      std::ostringstream v;  // the console's number format
      // The precision is set on a local stream because setprecision would stay in force on
      // std::cout and change later output.
      v << std::setprecision(10) << ig_value[sz(k)];
      std::cout << "set_ig: ig_value = " << v.str() << '\n';
    }
    const int flag = ig_i_eluflag[sz(k)];
    // Takes the eelu and gelu entries; set_ig_x goes through the same table for those flagged
    // IGL_X.
    if (flag == 1 || flag == 3) write_ig(c, flag, ig_i_elu[sz(k)], ig_i_ig[sz(k)], ig_value[sz(k)]);
  }
}

void solve_class::set_dig(const solve_circuit& c, const circuit_file* cf) {
  for (int k = 0; k < n_set_dig; ++k) {
    if (cf != nullptr && cf->flag_debug == 1) {
      std::cout << "set_dig: i_elu = " << dig_i_elu[sz(k)] << '\n';
      std::cout << "set_dig: i_ig = " << dig_i_ig[sz(k)] << '\n';
      std::cout << "set_dig: ig_value = " << dig_value[sz(k)] << '\n';
    }
    write_dig(c, dig_i_elu[sz(k)], dig_i_ig[sz(k)], dig_value[sz(k)]);
  }
}

void solve_class::set_ig_x(const solve_circuit& c) {
  for (int k = 0; k < n_set_ig; ++k)
    if (ig_i_eluflag[sz(k)] == IGL_X)
      write_ig(c, 4, ig_i_elu[sz(k)], ig_i_ig[sz(k)], ig_value[sz(k)]);
}

void set_dgtl(const solve_class* s, cct_class* cct, dbeu_class* dbeu) {
  // One node value can have up to three copies: by circuit node, by delu node and by dbeu node.
  for (int k = 0; k < s->n_set_dgtl; ++k) {
    const int nd = s->dgtl_i_nd[sz(k)];
    const int v = s->dgtl_value[sz(k)];
    if (sz(nd) < cct->dct_val_nd.size()) cct->dct_val_nd[sz(nd)] = v;
    if (sz(nd) < cct->dct_to_delu.size()) {
      // The maps turn a circuit node number into the other numbering, and a negative entry means
      // no counterpart. With nd 5 and dct_to_delu[5] equal to 2, the value goes to dct_val_nd[5]
      // and delu_val_nd[2].
      const int d = cct->dct_to_delu[sz(nd)];
      if (d >= 0 && sz(d) < cct->delu_val_nd.size()) cct->delu_val_nd[sz(d)] = v;
    }
    if (dbeu != nullptr && sz(nd) < cct->dct_to_dbeu.size()) {
      const int b = cct->dct_to_dbeu[sz(nd)];
      if (b >= 0 && sz(b) < dbeu->val_nd.size()) dbeu->val_nd[sz(b)] = v;
    }
  }
}
