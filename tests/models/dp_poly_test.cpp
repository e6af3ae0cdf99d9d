// Polynomial roots, root grouping and the partial-fraction expansion of the
// x-domain filters.
#include <gtest/gtest.h>

#include <complex>
#include <string>
#include <vector>

#include "fatal.h"
#include "partial_fractions.h"
#include "poly_roots.h"

namespace dp_poly_test_file {

namespace {

using cd = std::complex<double>;

// The tolerance is absolute and applies to the real and imaginary parts separately.
void expect_near(cd got, cd want, double tol = 1e-9) {
  EXPECT_NEAR(got.real(), want.real(), tol) << got;
  EXPECT_NEAR(got.imag(), want.imag(), tol) << got;
}

// Roots (1-based, as zroots gives them) from a list.
std::vector<cd> one_based(const std::vector<cd>& r) {
  // Element 0 is a filler that keeps the first root at index 1.
  std::vector<cd> v{0.0};
  v.insert(v.end(), r.begin(), r.end());
  return v;
}

// n_r counts groups of equal real roots and n_c groups of conjugate pairs. The arrays start at 0,
// unlike the roots passed in, and only their first n_r or n_c entries carry a result.
struct classes {
  int n_r = 0, n_c = 0;
  std::vector<int> r_mult, c_mult;
  std::vector<double> r_root;
  std::vector<cd> c_root;
};

classes classify(const std::vector<cd>& roots, double tol = 1e-5) {
  const size_t n = roots.size();
  classes c;
  // There can be no more groups than roots, so n entries are enough for each array.
  c.r_mult.resize(n);
  c.c_mult.resize(n);
  c.r_root.resize(n);
  c.c_root.resize(n);
  std::vector<cd> r = one_based(roots);
  classify_roots(static_cast<int>(n), r.data(), c.n_r, c.n_c, c.r_mult.data(), c.c_mult.data(),
                 c.r_root.data(), c.c_root.data(), tol);
  return c;
}

// pp lists one term per pole and power; ppc folds a conjugate pair into one term, so poles -1 +-
// 2i give n_pp = 2 and n_ppc = 1. Real poles stand in both. The int arrays are not initialised:
// read only entries below n_pp or n_ppc.
struct expansion {
  double gain = 0, a0 = 0;
  int n_pp = 0, n_ppc = 0;
  cd pp_coef[5], pp_root[5], ppc_coef[5], ppc_root[5];
  int pp_flag_real[5], pp_sign[5], pp_power[5], ppc_flag_real[5], ppc_power[5];
};

// The expansion, printing to standard output.
expansion expand_printing(const std::vector<double>& n, const std::vector<double>& d,
                          double tol = 1e-5) {
  expansion e;
  // Coefficients run from the constant term upwards, so the degree is the size less one: {2, 3, 1}
  // is s^2 + 3s + 2. An empty vector would give degree -1.
  partial_fractions_1(static_cast<int>(n.size()) - 1, static_cast<int>(d.size()) - 1, n.data(),
                      d.data(), e.gain, e.a0, e.n_pp, e.pp_coef, e.pp_root, e.pp_flag_real,
                      e.pp_sign, e.pp_power, e.n_ppc, e.ppc_coef, e.ppc_root, e.ppc_flag_real,
                      e.ppc_power, tol);
  return e;
}

// The expansion; what it prints goes to printed.
expansion expand(const std::vector<double>& n, const std::vector<double>& d, double tol = 1e-5,
                 std::string* printed = nullptr) {
  ::testing::internal::CaptureStdout();
  expansion e = expand_printing(n, d, tol);
  const std::string out = ::testing::internal::GetCapturedStdout();
  if (printed) *printed = out;
  return e;
}

int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  // The search resumes one character after a match, so overlapping matches count: "aa" is found
  // twice in "aaa".
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) n++;
  return n;
}

TEST(PolyRoots, ZrootsFindsSortedRootsAndClassifiesThem) {
  cd a[3] = {1.0, 0.0, 1.0};  // s^2 + 1
  // Three entries for two roots, since zroots fills from index 1.
  cd r[3];
  zroots(a, 2, r, 1);
  // Both roots have real part 0, so sorting by real part does not settle which comes first;
  // choosing by the sign of the imaginary part accepts either order.
  expect_near(r[1].real() == 0 && r[1].imag() > 0 ? r[1] : r[2], cd(0, 1));
  expect_near(r[1].imag() < 0 ? r[1] : r[2], cd(0, -1));
  classes c = classify({r[1], r[2]});
  EXPECT_EQ(c.n_r, 0);
  // The pair forms one group, represented by the root with the positive imaginary part.
  ASSERT_EQ(c.n_c, 1);
  expect_near(c.c_root[0], cd(0, 1));
  EXPECT_EQ(c.c_mult[0], 1);

  cd b[3] = {2.0, 3.0, 1.0};  // (s + 1)(s + 2)
  zroots(b, 2, r, 1);
  expect_near(r[1], -2.0);
  expect_near(r[2], -1.0);
  // An exact comparison: the imaginary part of this real root must be zero, not merely small.
  EXPECT_EQ(r[1].imag(), 0.0);

  // A fifth-degree product with a pair: every root back, sorted by real part.
  cd q[6] = {1.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  // Each call multiplies q in place by (s - root). Starting from the constant 1, five roots fill
  // all six coefficients.
  for (cd root : {cd(-1, 2), cd(-1, -2), cd(-3, 0), cd(-0.5, 0), cd(-4, 0)})
    compute_coeff_1(5, q, root);
  cd r5[6];
  zroots(q, 5, r5, 1);
  // The real parts of the conjugate pair may differ by rounding, hence the slack of 1e-12.
  for (int j = 1; j < 5; j++) EXPECT_LE(r5[j].real(), r5[j + 1].real() + 1e-12);
  expect_near(r5[1], -4.0);
  expect_near(r5[2], -3.0);
  expect_near(r5[5], -0.5);
}

TEST(PolyRoots, ClassifyGroupsWithinTolerance) {
  // The first two roots are 1e-6 apart, within the tolerance of 1e-5, and form one group. It keeps
  // the value of its first member exactly, and groups stay in input order.
  classes c = classify({-1.0, -1.000001, -3.0});
  ASSERT_EQ(c.n_r, 2);
  EXPECT_EQ(c.n_c, 0);
  EXPECT_EQ(c.r_root[0], -1.0);
  EXPECT_EQ(c.r_mult[0], 2);
  EXPECT_EQ(c.r_root[1], -3.0);
  EXPECT_EQ(c.r_mult[1], 1);

  c = classify({cd(-1, 2), cd(-1, -2), cd(-3, 4), cd(-3, -4)});
  ASSERT_EQ(c.n_c, 2);
  EXPECT_EQ(c.c_mult[0], 1);
  EXPECT_EQ(c.c_mult[1], 1);
  expect_near(c.c_root[1], cd(-3, 4));

  // Four roots, but the same pair twice: one group of multiplicity 2.
  c = classify({cd(-1, 2), cd(-1, -2), cd(-1, 2), cd(-1, -2)});
  ASSERT_EQ(c.n_c, 1);
  EXPECT_EQ(c.c_mult[0], 2);
}

// A root within tol of two groups is counted by both: the multiplicities no
// longer add up.
TEST(PolyRoots, ClassifyHaltsWhenMultiplicitiesDoNotAddUp) {
  // The first two roots are 1.6e-5 apart and found two groups. The third lies 0.8e-5 from each and
  // joins both, so the multiplicities are 2 + 2 = 4 for three roots.
  fatal_result r = run_fatal([] { classify({-1.0, -1.0 + 1.6e-5, -1.0 + 0.8e-5}); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output,
            "classify_roots: n_root_real_check and n_r_root_1\n  are not equal!\n"
            "  n_r_root_1=3\n  n_root_real_check=4\n  Halting...\n");
  // The third root has no conjugate, so the three cannot be made up of whole pairs, and the check
  // arrives at 2.
  r = run_fatal([] { classify({cd(-1, 2), cd(-1, -2), cd(-1, 2 + 0.8e-5)}); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output,
            "classify_roots: n_root_imag_check and n_c_root_1\n  are not equal!\n"
            "  n_c_root_1=3\n  n_root_imag_check=2\n  Halting...\n");
}

TEST(PolyRoots, CoefficientHelpers) {
  cd c[3];
  // Sets the polynomial to the constant 1; multiplying by (s + 1) then gives 1 + s and leaves the
  // s^2 coefficient at 0.
  initialise_coeff_1(2, c);
  compute_coeff_1(2, c, -1.0);
  EXPECT_EQ(c[0], cd(1.0));
  EXPECT_EQ(c[1], cd(1.0));
  EXPECT_EQ(c[2], cd(0.0));
  int degree = -1;
  // The array has room for degree 2, but the top coefficient is zero, so the degree found is 1.
  poly_degree_1(2, c, degree);
  EXPECT_EQ(degree, 1);
  // Terms are printed from the highest power down. Here run_fatal serves to collect the output,
  // and the exit status is not compared.
  fatal_result r = run_fatal([] { print_poly_1(1, std::vector<cd>{cd(1, 0), cd(2, -1)}.data()); });
  EXPECT_EQ(r.output, "print_poly_1:\n  + (2,-1)*s^1\n  + (1,0)*s^0\n");
  r = run_fatal([] {
    // 1e-13 is treated as zero, so the test for a zero coefficient has a threshold.
    cd z[2] = {1e-13, 0.0};
    int d = 0;
    poly_degree_1(1, z, d);
  });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "poly_degree_1: all coefficients are zero?\n   Halting...\n");
}

TEST(PartialFractions, DistinctDoubleAndComplexPoles) {
  std::string printed;
  // 1/((s + 1)(s + 2)) = 1/(s + 1) - 1/(s + 2), hence coefficient -1 at root -2 and 1 at root -1.
  // The numerator has the lower degree, so a0 is 0.
  expansion e = expand({1}, {2, 3, 1}, 1e-5, &printed);
  EXPECT_EQ(e.gain, 1);
  EXPECT_EQ(e.a0, 0);
  ASSERT_EQ(e.n_pp, 2);
  expect_near(e.pp_root[0], -2.0);
  expect_near(e.pp_coef[0], -1.0);
  expect_near(e.pp_root[1], -1.0);
  expect_near(e.pp_coef[1], 1.0);
  ASSERT_EQ(e.n_ppc, 2);
  expect_near(e.ppc_coef[0], -1.0);
  EXPECT_EQ(e.ppc_flag_real[1], 1);
  for (const char* block :
       {"partial_fractions_1: coef1[i]:\n", "partial_fractions_1: A[i][j]:\n",
        "partial_fractions_1: B[i]:\n", "partial_fractions_1: pp_root, pp_power, pp_coef:\n",
        "partial_fractions_1: ppc_flag_real,ppc_root,ppc_power,ppc_coef:\n"})
    EXPECT_NE(printed.find(block), std::string::npos) << block;
  // The columns are the index, the real flag, the root, the power and the coefficient.
  EXPECT_NE(printed.find("  0  1  (-2,0)  1  (-1,0)\n"), std::string::npos) << printed;

  e = expand({1}, {1, 2, 1});  // (s + 1)^2
  // A double pole takes one term for each power. 1/(s + 1)^2 is the second power alone, so the
  // coefficients are 0 and 1. The tolerance is wider because a repeated root is found less
  // accurately than a simple one.
  ASSERT_EQ(e.n_pp, 2);
  EXPECT_EQ(e.pp_power[0], 1);
  EXPECT_EQ(e.pp_power[1], 2);
  expect_near(e.pp_coef[0], 0.0, 1e-6);
  expect_near(e.pp_coef[1], 1.0, 1e-6);
  // Two poles closer than tol expand as the double pole.
  e = expand({1}, {1.000001, 2.000001, 1});  // (s + 1)(s + 1.000001)
  ASSERT_EQ(e.n_pp, 2);
  EXPECT_EQ(e.pp_power[1], 2);

  e = expand({1}, {5, 2, 1});  // poles -1 +- 2i
  ASSERT_EQ(e.n_pp, 2);
  expect_near(e.pp_root[0], cd(-1, 2));
  // The residue at -1 + 2i is 1/((-1 + 2i) - (-1 - 2i)) = 1/(4i) = -0.25i; the conjugate pole has
  // the conjugate residue.
  expect_near(e.pp_coef[0], cd(0, -0.25));
  EXPECT_EQ(e.pp_sign[0], 1);
  expect_near(e.pp_root[1], cd(-1, -2));
  expect_near(e.pp_coef[1], cd(0, 0.25));
  EXPECT_EQ(e.pp_sign[1], -1);
  ASSERT_EQ(e.n_ppc, 1);
  EXPECT_EQ(e.ppc_flag_real[0], 0);
  expect_near(e.ppc_root[0], cd(-1, 2));
  expect_near(e.ppc_coef[0], cd(0, -0.25));

  // A double pair and a real pole: degree 5, the full capacity of a filter.
  std::vector<cd> d{1.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  for (cd root : {cd(-1, 2), cd(-1, -2), cd(-1, 2), cd(-1, -2), cd(-3, 0)})
    compute_coeff_1(5, d.data(), root);
  std::vector<double> dr;
  // The roots come in conjugate pairs or are real, so the imaginary parts of the product cancel
  // and only the real parts are passed on.
  for (cd c : d) dr.push_back(c.real());
  e = expand({1, 1}, dr);
  // The double pair needs two powers at each of two conjugate roots, and the real pole one more
  // term: 4 + 1 = 5. With the pairs folded it is 2 + 1 = 3.
  EXPECT_EQ(e.n_pp, 5);
  EXPECT_EQ(e.n_ppc, 3);
  // The expansion evaluated at s = 1 + 0.5i gives N/D back.
  const cd s(1.0, 0.5);
  // The direct term a0 is inside the sum, because the gain multiplies it as well as the pole
  // terms.
  cd sum = e.a0;
  for (int k = 0; k < e.n_pp; k++) sum += e.pp_coef[k] / std::pow(s - e.pp_root[k], e.pp_power[k]);
  cd den = 0.0;
  // Horner's rule, from the highest coefficient down to the constant term.
  for (int i = 5; i >= 0; i--) den = den * s + dr[static_cast<size_t>(i)];
  expect_near(e.gain * sum, (1.0 + s) / den, 1e-6);
}

TEST(PartialFractions, EqualDegreesSplitOffTheDirectTerm) {
  std::string printed;
  expansion e = expand({1, 2}, {1, 1}, 1e-5, &printed);  // 2 (1 - 0.5/(s + 1))
  EXPECT_EQ(e.gain, 2);
  EXPECT_EQ(e.a0, 1);
  ASSERT_EQ(e.n_pp, 1);
  expect_near(e.pp_root[0], -1.0);
  expect_near(e.pp_coef[0], -0.5);
  EXPECT_EQ(count_of(printed, "partial_fractions_1: gain=2, a0=1\n"), 2);

  int degree_n1 = -1;
  double n1[2], d1[2], gain = 0, a0 = 0;
  const double n[2] = {1, 4}, d[2] = {3, 2};
  // (1 + 4s)/(3 + 2s): the gain is 4/2 = 2. Scaled to leading coefficient 1, the two parts are
  // 0.25 + s and 1.5 + s; taking out the direct term leaves 0.25 - 1.5 = -1.25, of degree 0.
  n_by_d_1(1, 1, n, d, degree_n1, n1, d1, gain, a0);
  EXPECT_EQ(degree_n1, 0);
  EXPECT_DOUBLE_EQ(n1[0], 0.25 - 1.5);
  EXPECT_DOUBLE_EQ(d1[0], 1.5);
  EXPECT_EQ(d1[1], 1.0);
  EXPECT_EQ(gain, 2);
}

TEST(PartialFractions, MalformedFractionsHalt) {
  struct fraction_case {
    std::vector<double> n, d;
    std::string expect;
  };
  // The degree follows from the vector's length, so {1, 0} claims degree 1 with a zero leading
  // coefficient, and that halts for numerator and denominator alike.
  const std::vector<fraction_case> cases = {
      {{1, 0, 1},
       {1, 1},
       "partial_fractions_1: degree_n > degree_d not allowed.\n  degree_n=2\n  degree_d=1\n"
       "  Halting...\n"},
      {{1, 0}, {1, 1}, "partial_fractions_1: coef_n[degree_n] is zero! Halting...\n"},
      {{1}, {1, 0}, "partial_fractions_1: coef_d[degree_d] is zero! Halting...\n"},
  };
  for (const fraction_case& c : cases) {
    // The variant without its own capture is used, so that the report reaches run_fatal.
    fatal_result r = run_fatal([&] { expand_printing(c.n, c.d); });
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.output, c.expect);
  }
  // n_by_d_1 checks the degrees itself and reports under its own name, so a direct call halts as
  // well.
  fatal_result r = run_fatal([] {
    int dn1;
    double n1[3], d1[2], g, a0;
    const double n[3] = {1, 0, 1}, d[2] = {1, 1};
    n_by_d_1(2, 1, n, d, dn1, n1, d1, g, a0);
  });
  EXPECT_EQ(r.output,
            "n_by_d_1: degree_n > degree_d not allowed.\n  degree_n=2\n  degree_d=1\n"
            "  Halting...\n");
}

}  // namespace

}  // namespace dp_poly_test_file
