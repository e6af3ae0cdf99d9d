// Real-parameter copies between the two forms of an electrical element's
// parameters: flat (the eelement instance and its basic instances) and
// hierarchical (the parameter trees that mirror the ece entry's nesting).
// The DC and AC operations differ only in their records.
#include <algorithm>
#include <iostream>
#include <vector>

#include "cct_class.h"
#include "ebac_class.h"
#include "ebau_class.h"
#include "ebes_class.h"
#include "ebeu_class.h"
#include "eels_class.h"
#include "eelu_class.h"
#include "expansion_helpers.h"
#include "halt.h"

namespace {

// Copies the first n values of src into dst, never past the end of either.
template <class Row>
void copy_values(const double* src, int n_src, Row&& dst, int n) {
  const int m = std::min({n, n_src, static_cast<int>(dst.size())});
  if (m > 0) std::copy_n(src, m, dst.begin());
}

// Root i takes the real parameters of eelement instance i.
template <class Root>
void eelu_to_roots(const eels_class* eels, const eelu_class* eelu, std::vector<Root>& roots) {
  const int n = std::min(eelu->n, static_cast<int>(roots.size()));
  for (int i = 0; i < n; ++i) {
    const int c = eels->n_rprm[eelu->i_eels[sz(i)]];
    const std::vector<double>& v = eelu->rprm[sz(i)];
    if (c > 0) copy_values(v.data(), static_cast<int>(v.size()), roots[sz(i)].rprm, c);
  }
}

// Record i takes the flat values of basic instance i (as many as its
// template has real parameters).
template <class Leaf, class Beu>
void beu_to_leaves(Leaf* dst, const Beu* beu, const std::vector<int>& templates,
                   const int* n_rprm) {
  for (int i = 0; i < beu->n; ++i) {
    const int r = n_rprm[templates[sz(i)]];
    const int first = beu->ip_rprm1d[sz(i)];
    const int avail = beu->ip_rprm1d[sz(i) + 1] - first;
    if (r > 0) copy_values(beu->rprm1d.data() + first, avail, dst[i].rprm, r);
  }
}

// The reverse: record i into the instance's row and its flat slice.
template <class Leaf, class Beu>
void leaves_to_beu(const Leaf* src, Beu* beu, const std::vector<int>& templates,
                   const int* n_rprm) {
  for (int i = 0; i < beu->n; ++i) {
    const int r = n_rprm[templates[sz(i)]];
    if (r <= 0) continue;
    const std::vector<double>& v = src[i].rprm;
    copy_values(v.data(), static_cast<int>(v.size()), beu->rprm[sz(i)], r);
    const int first = beu->ip_rprm1d[sz(i)];
    const int room = beu->ip_rprm1d[sz(i) + 1] - first;
    const int m = std::min({r, room, static_cast<int>(v.size())});
    if (m > 0) std::copy_n(v.begin(), m, beu->rprm1d.begin() + first);
  }
}

// The running index has used up the destination records.
void check_start(const char* routine, const char* index, const char* count, int d, int n_dst) {
  if (d < n_dst) return;
  std::cout << routine << ": " << index << "=" << d << " is greater than " << '\n';
  std::cout << "  " << count << "=" << n_dst << ". Halting..." << '\n';
  halt_run();
}

}  // namespace

void cct_class::copy_eelu_to_heelu(eels_class* eels, eelu_class* eelu) {
  eelu_to_roots(eels, eelu, heelu);
}

void cct_class::copy_eelu_to_heelu_ac(eels_class* eels, eelu_class* eelu) {
  eelu_to_roots(eels, eelu, heelu_ac);
}

void cct_class::copy_from_heelu_to_hebeu(heels_class* trees, const ebes_class* ebes,
                                         heelu_class* roots, int n_roots, hebeu_class* dst,
                                         int n_dst) {
  int d = 0;
  for (int k = 0; k < n_roots; ++k) {
    check_start("copy_from_heelu_to_hebeu", "i_hebeu_dst_start", "n_hebeu_dst", d, n_dst);
    roots[k].copy_from_heelu_to_hebeu_1(trees, ebes, dst, d, n_dst);
  }
}

void cct_class::copy_from_heelu_to_hebeu_ac(heels_ac_class* trees, const ebac_class* ebac,
                                            heelu_ac_class* roots, int n_roots, hebeu_ac_class* dst,
                                            int n_dst) {
  int d = 0;
  for (int k = 0; k < n_roots; ++k) {
    check_start("copy_from_heelu_to_hebeu_ac", "i_hebeu_ac_dst_start", "n_hebeu_ac_dst", d, n_dst);
    roots[k].copy_from_heelu_to_hebeu_1_ac(trees, ebac, dst, d, n_dst);
  }
}

void cct_class::copy_heelu_to_hebeu(eelu_class* eelu, eels_class* eels, ebeu_class* ebeu,
                                    ebes_class* ebes) {
  copy_from_heelu_to_hebeu(eels->heels, ebes, heelu.data(),
                           std::min(eelu->n, static_cast<int>(heelu.size())), hebeu.data(),
                           std::min(ebeu->n, static_cast<int>(hebeu.size())));
}

void cct_class::copy_heelu_to_hebeu_ac(eelu_class* eelu, eels_class* eels, ebau_class* ebau,
                                       ebac_class* ebac) {
  copy_from_heelu_to_hebeu_ac(eels->heels_ac, ebac, heelu_ac.data(),
                              std::min(eelu->n, static_cast<int>(heelu_ac.size())), hebeu_ac.data(),
                              std::min(ebau->n, static_cast<int>(hebeu_ac.size())));
}

void cct_class::copy_ebeu_to_hebeu(hebeu_class* dst, ebeu_class* ebeu, ebes_class* ebes) {
  beu_to_leaves(dst, ebeu, ebeu->i_ebes, ebes->n_rprm);
}

void cct_class::copy_hebeu_to_ebeu(hebeu_class* src, ebeu_class* ebeu, ebes_class* ebes) {
  leaves_to_beu(src, ebeu, ebeu->i_ebes, ebes->n_rprm);
}

void cct_class::copy_ebeu_to_hebeu_ac(hebeu_ac_class* dst, ebau_class* ebau, ebac_class* ebac) {
  beu_to_leaves(dst, ebau, ebau->i_ebac, ebac->n_rprm);
}

void cct_class::copy_hebeu_to_ebeu_ac(hebeu_ac_class* src, ebau_class* ebau, ebac_class* ebac) {
  leaves_to_beu(src, ebau, ebau->i_ebac, ebac->n_rprm);
}
