// Convergence tests. A value is too large when it exceeds norm_large or is
// not a number; every comparison is written so that a NaN fails it.
#include "convergence.h"

#include <cmath>
#include <iomanip>
#include <iostream>

#include "cct_class.h"
#include "ebeu_class.h"
#include "enum1.h"
#include "flags_class.h"
#include "halt.h"
#include "mat_class.h"
#include "solve_class.h"
#include "vectors.h"

namespace {

bool too_large(double v, const solve_class* s) {
  return !(v <= s->norm_large);
}

// Reports a too-large norm and marks the solve diverged.
void diverged(solve_class* s, const char* name, double v) {
  std::cout << "check_convergence: norm too large." << '\n'
            << "   slv->" << name << "=" << std::setw(11) << v << '\n';
  s->flag_norm_large = 1;
  s->flag_cnvrg = 0;
}

double largest_abs(int n, const std::vector<double>& x) {
  double r = 0.0;
  norm_inf(n, x.data(), r);
  return r;
}

// The tests in their order; returns with flag_cnvrg set.
void decide(mat_class* mat, solve_class* s) {
  if (!s->flag_chk_cnvrg) {
    s->flag_cnvrg = 1;
    return;
  }
  const int it = s->iter_newton;
  bool next_spice = s->flag_chk_spice != 0;
  if (s->flag_chk_rhs2) {
    if (it > 0 && too_large(s->norm_rhs_2, s)) return diverged(s, "norm_rhs_2", s->norm_rhs_2);
    if (!(s->norm_rhs_2 <= s->norm_2)) return;
    s->flag_cnvrg = 1;
  }
  if (s->flag_chk_rhs2_rel) {
    if (it == 0) {
      s->flag_cnvrg = 0;
      if (s->flag_chk_spice) return;
      next_spice = false;
    } else {
      if (too_large(s->norm_rhs_2_rel, s)) return diverged(s, "norm_rhs_2_rel", s->norm_rhs_2_rel);
      if (!(s->norm_rhs_2_rel <= s->norm_2_rel)) return;
      s->flag_cnvrg = 1;
    }
  }
  if (next_spice) {
    if (it == 0) {
      s->flag_cnvrg = 0;
      return;
    }
    for (int i = 0; i < mat->n_svec; i++) {
      if (too_large(mat->delx_abs[i], s)) {
        std::cout << "check_convergence: spice norm too large." << '\n';
        s->flag_norm_large = 1;
        s->flag_cnvrg = 0;
        return;
      }
      if (!(mat->delx_abs[i] <= mat->tol_spice[i])) {
        s->flag_cnvrg = 0;
        return;
      }
    }
    if (!s->flag_chk_rhs2) {
      if (too_large(s->norm_rhs_2, s)) return diverged(s, "norm_rhs_2", s->norm_rhs_2);
      if (!(s->norm_rhs_2 <= 1.0)) {
        s->flag_cnvrg = 0;
        return;
      }
    }
    s->flag_cnvrg = 1;
  }
  if (s->flag_chk_rhsinf) {
    if (too_large(s->norm_rhs_inf, s)) return diverged(s, "norm_rhs_inf", s->norm_rhs_inf);
    if (!(s->norm_rhs_inf <= s->norm_inf)) {
      s->flag_cnvrg = 0;
      return;
    }
    s->flag_cnvrg = 1;
  }
  if (s->flag_chk_delx_sprt) {
    const bool volt = s->flag_chk_delx_volt != 0, kcl = s->flag_chk_delx_kcl != 0;
    if (volt && too_large(s->norm_delx_volt, s))
      return diverged(s, "norm_delx_volt", s->norm_delx_volt);
    bool pass = true;
    if (kcl) {
      if (too_large(s->norm_delx_kcl, s)) return diverged(s, "norm_delx_kcl", s->norm_delx_kcl);
      pass = s->norm_delx_kcl <= s->delxmax_kcl;
    } else if (volt) {
      pass = s->norm_delx_volt <= s->delxmax_volt;
    }
    if (!pass) {
      s->flag_cnvrg = 0;
      return;
    }
    s->flag_cnvrg = 1;
  }
  if (s->flag_chk_delx_all) {
    if (too_large(s->norm_delx_all, s)) return diverged(s, "norm_delx_all", s->norm_delx_all);
    s->flag_cnvrg = s->norm_delx_all <= s->delxmax_all ? 1 : 0;
  }
}

}  // namespace

void spice_tolerances(const char* routine, int n, const int* kind, const double* old,
                      const double* now, double* tol, double* delx, const solve_class* s) {
  for (int i = 0; i < n; i++) {
    double abs_tol = 0.0;
    switch (kind[i]) {
      case IGL_NV:
        abs_tol = s->norm_spice_nodev;
        break;
      case IGL_EAUX:
      case IGL_EAUXS:
        abs_tol = s->norm_spice_eaux;
        break;
      case IGL_NDCUR:
        abs_tol = s->norm_spice_cur;
        break;
      case IGL_LOCV:
        abs_tol = s->norm_spice_locvar;
        break;
      case IGL_VR:
        abs_tol = s->norm_spice_gvar;
        break;
      case IGL_GAUX:
        abs_tol = s->norm_spice_gaux;
        break;
      default:
        std::cout << routine << ": incorrect svec_flag?" << '\n'
                  << "  i=" << i << "  svec_flag=" << kind[i] << '\n'
                  << "  Halting..." << '\n';
        halt_run();
    }
    const double a = std::fabs(old[i]), b = std::fabs(now[i]);
    tol[i] = s->norm_spice_rel * (a > b ? a : b) + abs_tol;
    delx[i] = std::fabs(now[i] - old[i]);
  }
}

void compute_norm_spice(mat_class* mat, solve_class* s) {
  spice_tolerances("compute_norm_spice", mat->n_svec, mat->svec_flag.data(), mat->svec_old.data(),
                   mat->svec.data(), mat->tol_spice.data(), mat->delx_abs.data(), s);
}

void ebce_norm_kcl(solve_class* solve, mat_class* mat) {
  solve->norm_delx_kcl = largest_abs(mat->sys.m.nrow, mat->sys.rhs);
}

void check_convergence(ebeu_class* ebeu, gbeu_class*, mat_class* mat, cct_class* cct,
                       flags_class* flags, solve_class* s) {
  if (flags->flag_limited > 0) {
    s->flag_cnvrg = 0;
    std::cout.unsetf(std::ios::floatfield);
    return;
  }
  std::cout.setf(std::ios::scientific, std::ios::floatfield);
  std::cout.precision(4);
  s->flag_cnvrg = 0;
  s->flag_norm_large = 0;
  const int it = s->iter_newton;

  if (s->flag_chk_delx_sprt || s->flag_write_delx_sprt) s->norm_delx_volt = s->norm_delx_kcl = 0;
  if (s->flag_chk_rhs2 || s->flag_write_rhs2 || s->flag_chk_rhs2_rel)
    norm_2_avg(mat->sys.m.nrow, mat->sys.rhs.data(), s->norm_rhs_2);
  if (s->flag_chk_spice || s->flag_write_spice) {
    if (it > 0) compute_norm_spice(mat, s);
    if (!s->flag_chk_rhs2) norm_2_avg(mat->sys.m.nrow, mat->sys.rhs.data(), s->norm_rhs_2);
  }
  if (s->flag_chk_rhs2_rel) {
    if (it == 0)
      s->norm_rhs_2_0 = s->norm_rhs_2;
    else
      s->norm_rhs_2_rel = s->norm_rhs_2 / s->norm_rhs_2_0;
  }
  if (s->flag_chk_rhsinf || s->flag_write_rhsinf)
    norm_inf(mat->sys.m.nrow, mat->sys.rhs.data(), s->norm_rhs_inf);
  if (s->flag_chk_delx_sprt || s->flag_write_delx_sprt) {
    if (s->flag_chk_delx_volt || s->flag_write_delx_volt) {
      int k = mat->offs_nd;
      for (int i = 0; i < ebeu->n_nd; i++)
        ebeu->del_val_nd[i] = i == cct->ebeu_ref_node ? 0.0 : mat->delsvec[k++];
      norm_inf(ebeu->n_nd, ebeu->del_val_nd.data(), s->norm_delx_volt);
    }
    if (s->flag_chk_delx_kcl || s->flag_write_delx_kcl) ebce_norm_kcl(s, mat);
  }
  if (s->flag_chk_delx_all || s->flag_write_delx_all)
    norm_inf(mat->sys.m.nrow, mat->delsvec.data(), s->norm_delx_all);

  std::ostream& o = std::cout;
  if (s->flag_write_rhs2)
    o << std::setw(11) << it << " norm_rhs_2=" << std::setw(11) << s->norm_rhs_2 << '\n';
  if (s->flag_write_rhsinf)
    o << std::setw(11) << it << " norm_rhs_inf=" << std::setw(11) << s->norm_rhs_inf << '\n';
  if (s->flag_write_delx_sprt) {
    o << std::setw(11) << it;
    if (s->flag_write_delx_volt) o << " norm_delx_volt=" << std::setw(11) << s->norm_delx_volt;
    if (s->flag_write_delx_kcl) o << " norm_delx_kcl=" << std::setw(11) << s->norm_delx_kcl;
    o << '\n';
  }
  if (s->flag_write_delx_all)
    o << std::setw(11) << it << " norm_delx_all=" << std::setw(11) << s->norm_delx_all << '\n';
  if (s->flag_write_spice && it > 0) {
    o << "SPICE convergence: iter_newton=" << it << '\n'
      << "SPICE convergence: i,tol,norm,svec_flag" << '\n';
    for (int i = 0; i < mat->n_svec; i++) {
      o << i << "  " << mat->tol_spice[i] << "  " << mat->delx_abs[i] << "  " << mat->svec_flag[i];
      if (mat->delx_abs[i] > mat->tol_spice[i]) o << " *";
      o << '\n';
    }
  }
  decide(mat, s);
  std::cout.unsetf(std::ios::floatfield);
}
