// Vectors, norms, grids, sweep indices and the warm-start plan, solution-file
// lines and the console listings.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <iostream>
#include <limits>
#include <sstream>
#include <vector>

#include "fatal.h"
#include "vectors.h"

namespace vectors_test_file {

namespace {

using cplx = std::complex<double>;

TEST(Vectors, FillNegateAndArithmetic) {
  double v[3] = {7, 7, 7};
  // Clears the whole vector and then sets entry k to 1, giving a unit vector; the sevens show that
  // nothing old survives.
  set_vector_1(v, 3, 1);
  EXPECT_EQ(v[0], 0.0);
  EXPECT_EQ(v[1], 1.0);
  EXPECT_EQ(v[2], 0.0);
  // Entries run from 0 to 2, so k equal to the size is the first value refused.
  fatal_result res = run_fatal([&] { set_vector_1(v, 3, 3); });
  EXPECT_EQ(res.exit_status, 1);
  EXPECT_EQ(res.output, "set_vector_1: k=3 is outside the vector of 3 entries. Halting...\n");

  double z[2] = {0.0, 2.0};
  vector_neg_double_1(z, 2);
  EXPECT_TRUE(std::signbit(z[0]));  // 0 becomes -0
  EXPECT_EQ(z[1], -2.0);
  cplx c[2] = {{1, -2}, {0, 3}};
  cplx cn[2];
  // This form leaves c as it is and writes the result to cn, while the one above negates in place.
  vector_neg_complex_2(c, cn, 2);
  EXPECT_EQ(cn[0], cplx(-1, 2));
  assign_all_complex_1(c, 2, cplx(4, 5));
  EXPECT_EQ(c[1], cplx(4, 5));

  int flags[3] = {5, 5, 5};
  assign_all_true_1(flags, 3);
  EXPECT_EQ(flags[2], 1);
  assign_all_zero_1(flags, 0);  // n <= 0 does nothing
  EXPECT_EQ(flags[0], 1);

  double a[3] = {1, 2, 3}, b[3] = {10, 20, 30}, r[3];
  add_double_vec_3(a, b, r, 3);
  EXPECT_EQ(r[2], 33);
  diff_double_1(3, a, b, r);  // b - a
  EXPECT_EQ(r[1], 18);
  // From here each step builds on the last. b becomes b - 2a = {8, 16, 24}; r is then half of a; a
  // is tripled in place to {3, 6, 9}; and the final sum adds that tripled a to b.
  add_double_vec_2(a, b, -2.0, 3);
  EXPECT_EQ(b[2], 24);
  mult_vec_1(a, r, 0.5, 3);
  EXPECT_EQ(r[2], 1.5);
  mult_vec_2(a, 3.0, 3);
  EXPECT_EQ(a[1], 6);
  add_double_vec_1(a, b, 3);
  EXPECT_EQ(b[0], 11);  // 10 - 2 + 3

  // The map tells where to read: dst[i] is src[map[i]], so dst[0] is src[2] = 12. This cyclic map
  // differs from its own inverse, so mixing up the two directions would fail.
  int map[3] = {2, 0, 1}, src[3] = {10, 11, 12}, dst[3];
  map_a_b_c(3, map, src, dst);
  EXPECT_EQ(dst[0], 12);
  EXPECT_EQ(dst[2], 11);
}

TEST(Vectors, Norms) {
  double a[4] = {3, -4, 0, 1};
  double r = -1;
  norm_inf(4, a, r);
  EXPECT_EQ(r, 4.0);
  // An empty vector has norm 0. The result must be written even then, as r still holds 4 from the
  // call before.
  norm_inf(0, a, r);
  EXPECT_EQ(r, 0.0);
  norm_2_avg(4, a, r);
  // The mean is taken before the root: (9 + 16 + 0 + 1) / 4.
  EXPECT_DOUBLE_EQ(r, std::sqrt(26.0 / 4.0));
  norm_2_avg(0, a, r);
  EXPECT_EQ(r, 0.0);
  double b[4] = {3, -1, 0.5, 1};
  norm_abs_diff_double(4, a, b, r);
  EXPECT_EQ(r, 3.0);
  norm_abs_diff_double(0, a, b, r);
  EXPECT_EQ(r, 0.0);
  int ia[3] = {1, -5, 2}, ib[3] = {1, 2, 2}, ir = -1;
  norm_abs_diff_int(3, ia, ib, ir);
  // The largest difference is in the middle: -5 against 2.
  EXPECT_EQ(ir, 7);
  norm_abs_diff_int(-1, ia, ib, ir);
  EXPECT_EQ(ir, 0);
}

// The root of a sum of squares at a power-of-two scale: correct where the
// plain squares overflow or underflow, and the plain result to the last bit
// elsewhere.
TEST(Vectors, ScaledHypot) {
  // The result is the power of two just at or below the magnitude, with the sign ignored. Zero and
  // infinity have no useful exponent and give 0, which means no scaling.
  EXPECT_EQ(scale_exponent(1.0), 0);
  EXPECT_EQ(scale_exponent(1.5), 0);
  EXPECT_EQ(scale_exponent(0.5), -1);
  EXPECT_EQ(scale_exponent(0.0), 0);
  EXPECT_EQ(scale_exponent(HUGE_VAL), 0);
  EXPECT_EQ(scale_exponent(-std::ldexp(1.0, 700)), 700);
  const struct {
    double a, b, root;
  } cases[] = {
      {3e200, 4e200, 5e200}, {-3e-200, 4e-200, 5e-200}, {1e308, 1e308, 1e308 * std::sqrt(2.0)},
      {0.0, -2e250, 2e250},  {0.0, 0.0, 0.0},           {3.0, 4.0, 5.0}};
  // The tolerance is relative to the root, so it is 0 for the all-zero case, which must come out
  // exactly. Squaring 3e200 would overflow and squaring 3e-200 would underflow to 0.
  for (const auto& c : cases) EXPECT_NEAR(hypot_scaled(c.a, c.b), c.root, 1e-15 * c.root) << c.a;
  for (int i = 1; i < 200; i++) {
    // a ranges from about 1e-20 to 1e19, where plain squares neither overflow nor vanish. Scaling
    // by a power of two changes only the exponent, so the results can be required to be equal, not
    // merely close.
    const double a = std::sin(i) * std::pow(10.0, i % 40 - 20), b = std::cos(3 * i) * i;
    EXPECT_EQ(hypot_scaled(a, b), std::sqrt(a * a + b * b)) << a << " " << b;
  }
  EXPECT_TRUE(std::isnan(hypot_scaled(NAN, 1.0)));
  EXPECT_EQ(hypot_scaled(HUGE_VAL, 1.0), HUGE_VAL);
}

TEST(Vectors, ChecksAndTheirReports) {
  truefalse tf[3] = {T, F, T};
  int first = -1;
  truefalse all;
  check_all_true(tf, 3, first, all);
  EXPECT_EQ(all, F);
  EXPECT_EQ(first, 1);
  check_all_true(tf, 1, first, all);
  EXPECT_EQ(all, T);
  // When all entries are true, first is 0, which is also a valid index, so it means something only
  // once all has been found to be F.
  EXPECT_EQ(first, 0);
  int ints[3] = {4, 1, 0};
  // The plain int version takes any nonzero value as true: the 4 passes, and the first failure is
  // the 0 at index 2.
  check_all_true_1(ints, 3, first, all);
  EXPECT_EQ(all, F);
  EXPECT_EQ(first, 2);

  double x[3] = {1, std::numeric_limits<double>::infinity(), -2};
  truefalse found = T;
  check_array_for_nan_2(3, x, found);
  // An infinite entry does not count as NaN for these two checks; non_finite_found below does
  // report it.
  EXPECT_EQ(found, F);
  check_array_for_nan_1(3, x, "never printed");
  x[2] = NAN;
  check_array_for_nan_2(3, x, found);
  EXPECT_EQ(found, T);
  // The kind a loop names: NaN where there is one, else inf; an infinite
  // value keeps the NaN line and adds one that says it is infinite.
  EXPECT_STREQ(non_finite_found(3, x), "NaN");
  // Only the first two entries are looked at here, so the NaN at index 2 is out of reach and the
  // infinity is named.
  EXPECT_STREQ(non_finite_found(2, x), "inf");
  EXPECT_EQ(non_finite_found(1, x), nullptr);
  EXPECT_EQ(non_finite_report("solve_newton_dc", "NaN"), "solve_newton_dc: NaN found!\n");
  EXPECT_EQ(non_finite_report("solve_newton_dc", "inf"),
            "solve_newton_dc: NaN found!\n  the value found is infinite (inf), not NaN.\n");

  fatal_result res = run_fatal([&] { check_array_for_nan_1(3, x, "svec after Newton step"); });
  EXPECT_EQ(res.exit_status, 1);
  EXPECT_EQ(res.output,
            "check_array_for_nan: NaN found. i = 2\n   message from calling routine:\n"
            "   svec after Newton step\n   Halting...\n");
  res = run_fatal([&] { check_all_true_a(tf, 3, "all nodes placed"); });
  EXPECT_EQ(res.exit_status, 1);
  EXPECT_EQ(res.output,
            "check_all_true_a\n   i = 1\n   message from calling routine:\n"
            "   all nodes placed\n   Halting...\n");
  res = run_fatal([&] { check_all_true_1a(ints, 3, "element not ticked"); });
  EXPECT_EQ(res.exit_status, 1);
  EXPECT_EQ(res.output, "element not ticked\n   check_all_true_1a: Halting...\n");
  int maps[3] = {0, -1, 2};
  // The third argument is the forbidden value. No entry equals 7, so this call returns; with -1
  // the entry at index 1 halts.
  check_all_int_1(maps, 3, 7, "never printed");
  res = run_fatal([&] { check_all_int_1(maps, 3, -1, "map_global_ebe"); });
  EXPECT_EQ(res.exit_status, 1);
  EXPECT_EQ(res.output,
            "check_all_int_1: element(1) = -1 ?\n   Message from calling routie:\n"
            "   map_global_ebe\n   Halting...\n");
}

TEST(Vectors, LinearAndLogGrids) {
  double out[5];
  // Four divisions make five points, so the array needs one entry more than n_div.
  divide_linear(0, 1, 4, out);
  const double lin[5] = {0, 0.25, 0.5, 0.75, 1};
  for (int k = 0; k < 5; k++) EXPECT_DOUBLE_EQ(out[k], lin[k]);
  // Log spacing keeps the ratio of neighbours constant: 1, 10, 100.
  divide_log(1, 100, 2, out);
  EXPECT_EQ(out[0], 1.0);
  EXPECT_NEAR(out[1], 10.0, 1e-12);
  EXPECT_NEAR(out[2], 100.0, 1e-12);
  out[1] = -7;
  divide_log(2, 3, 0, out);  // only out[0]
  EXPECT_EQ(out[0], 2.0);
  EXPECT_EQ(out[1], -7);

  double x;
  // Here the last two arguments are an index and a number of points, not of divisions: index 1 of
  // 5 points is a quarter of the way. A single point gives the start.
  interp_linear(2, 5, 0, 1, x);
  EXPECT_EQ(x, 2.0);
  interp_linear(0.1, 0.7, 2, 3, x);
  EXPECT_EQ(x, 0.7);  // exactly the end
  interp_linear(0, 1, 1, 5, x);
  EXPECT_DOUBLE_EQ(x, 0.25);
  // The last index returns the given end itself, without the rounding of a trip through
  // logarithms.
  interp_log(1e3, 1e6, 3, 4, x);
  EXPECT_EQ(x, 1e6);
  interp_log(1e3, 1e6, 1, 4, x);
  EXPECT_NEAR(x, 1e4, 1e-9);
  // The line through (1, 10) and (3, 20) has slope 5, so x = 2.5 gives 10 + 1.5 * 5.
  interp_linear_1(1, 10, 3, 20, 2.5, x);
  EXPECT_DOUBLE_EQ(x, 17.5);
  interp_linear_1(1, 10, 3, 20, 4, x);  // extrapolation
  EXPECT_DOUBLE_EQ(x, 25);

  // The linear grid refuses zero divisions, while divide_log above accepts them and writes the
  // start.
  fatal_result r = run_fatal([&] { divide_linear(0, 1, 0, out); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "divide_linear: n_div=0 is not allowed.\n  Halting...\n");
  r = run_fatal([&] { divide_log(0, 100, 2, out); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output,
            "divide_log: check x_start and x_end\ndivide_log: x_start=0\n"
            "divide_log: x_end=100\n   Halting...\n");
  // The end is checked even though index 0 would need only the start, since zero has no logarithm.
  r = run_fatal([&] { interp_log(1, 0, 0, 3, x); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output,
            "interp_log: check x_start and x_end\ninterp_log: x_start=1\n"
            "interp_log: x_end=0\n   Halting...\n");
  // Equal abscissas would mean a division by zero in the slope.
  r = run_fatal([&] { interp_linear_1(1, 0, 1, 1, 0.5, x); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "interp_linear_1: x1 = 1, x2 = 1 are too close. Halting...\n");

  for (int k = 0; k < 100; k++) {
    double u = rand_DoubleRange(-2, 3);
    EXPECT_GE(u, -2.0);
    EXPECT_LE(u, 3.0);
  }
}

TEST(Vectors, SweepIndices) {
  int m2[2] = {2, 3}, ijk[3];
  // Index 5 in a 2 by 3 sweep is 1 * 3 + 2, hence the coordinates 1 and 2.
  indx_to_ijk(2, m2, 5, ijk);
  EXPECT_EQ(ijk[0], 1);
  EXPECT_EQ(ijk[1], 2);
  int idx = -1;
  ijk_to_indx(2, m2, ijk, idx);
  EXPECT_EQ(idx, 5);
  indx_to_ijk(1, m2, 1, ijk);
  EXPECT_EQ(ijk[0], 1);

  int m3[3] = {4, 3, 5}, total = 0;
  indx_to_ijk_nttl(3, m3, total);
  EXPECT_EQ(total, 60);
  // The empty product: a sweep without coordinates has one point.
  indx_to_ijk_nttl(0, m3, total);
  EXPECT_EQ(total, 1);
  for (int k = 0; k < 60; k++) {  // row-major: the last coordinate fastest
    indx_to_ijk(3, m3, k, ijk);
    EXPECT_EQ(ijk[2], k % 5);
    // One step of the first coordinate spans 3 * 5 = 15 points. The middle coordinate is covered
    // by the round trip below.
    EXPECT_EQ(ijk[0], k / 15);
    ijk_to_indx(3, m3, ijk, idx);
    EXPECT_EQ(idx, k);
  }

  int bad[2] = {0, 3};
  // The coordinate equals its size of 3, the first value outside 0 to 2.
  fatal_result r = run_fatal([&] { ijk_to_indx(2, m2, bad, idx); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "ijk_to_indx: i=1\n  i_in[i]=3\n  m[i]=3\n  Halting...\n");
  r = run_fatal([&] { indx_to_ijk(0, m2, 0, ijk); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "indx_to_ijk: n = 0 ? Halting...\n");
  r = run_fatal([&] { indx_to_ijk(2, m2, 6, ijk); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "indx_to_ijk: index=6 is outside the 6 points of the sweep. Halting...\n");
  int none[2] = {3, 0};
  // A dimension of size 0 leaves no points, so even index 0 is refused.
  EXPECT_EQ(run_fatal([&] { indx_to_ijk(2, none, 0, ijk); }).exit_status, 1);
  // The product is 8e9, more than an int can hold, and it must halt rather than wrap around.
  int huge[3] = {2000, 2000, 2000};
  EXPECT_EQ(run_fatal([&] { indx_to_ijk_nttl(3, huge, total); }).exit_status, 1);
}

// Runs ijk_init_vec on a sweep of shape m and keeps its results. For each point, parent is the
// earlier point it starts from, or -1 for none; slot is the store holding a parent's solution, or
// -1; n_children is how many points start from it.
struct plan {
  std::vector<int> parent, slot, n_children;
  int n_slots = -1;
  explicit plan(std::vector<int> m) {
    int N = 1;
    for (int k : m) N *= k;
    // The arrays are sized before the call because ijk_init_vec gets bare pointers and cannot
    // enlarge them.
    parent.assign(N, -1);
    slot.assign(N, -1);
    n_children.assign(N, 0);
    ijk_init_vec(static_cast<int>(m.size()), m.data(), parent.data(), slot.data(), n_slots,
                 n_children.data());
  }
};

TEST(Vectors, WarmStartPlanWorkedExamples) {
  // Rows start at points 0, 2, 4 and 6. Points 2 and 4 start from 0, and 6 = (1,1,0) starts from 4
  // = (1,0,0). Point 4 is the last child of 0, so it can take over store 0, and one store is
  // enough.
  plan p({2, 2, 2});
  EXPECT_EQ(p.parent, (std::vector<int>{-1, -1, 0, -1, 0, -1, 4, -1}));
  EXPECT_EQ(p.n_children, (std::vector<int>{2, 0, 0, 0, 1, 0, 0, 0}));
  EXPECT_EQ(p.slot[0], 0);
  EXPECT_EQ(p.slot[4], 0);
  EXPECT_EQ(p.n_slots, 1);

  // m = 2, 3, 2: point 2 (0,1,0) has a child while its own parent 0 still
  // waits for 6 (1,0,0), so a second store is needed
  plan q({2, 3, 2});
  EXPECT_EQ(q.parent, (std::vector<int>{-1, -1, 0, -1, 2, -1, 0, -1, 6, -1, 8, -1}));
  EXPECT_EQ(q.n_children, (std::vector<int>{2, 0, 1, 0, 0, 0, 1, 0, 1, 0, 0, 0}));
  EXPECT_EQ(q.slot, (std::vector<int>{0, -1, 1, -1, -1, -1, 0, -1, 0, -1, -1, -1}));
  EXPECT_EQ(q.n_slots, 2);

  // With a single coordinate there is none before the last, so no point has a parent and no store
  // is needed.
  plan one({5});
  EXPECT_EQ(one.parent, std::vector<int>(5, -1));
  EXPECT_EQ(one.n_children, std::vector<int>(5, 0));
  EXPECT_EQ(one.n_slots, 0);
}

// On any shape: each parent differs from its child by one step in one
// coordinate before the last, children start a row (last coordinate 0), and
// no store a parent holds is reused before its last child has started.
TEST(Vectors, WarmStartPlanIsSafe) {
  std::vector<std::vector<int>> shapes = {{3, 4}, {3, 3, 3}, {2, 4, 3, 2}, {3, 2, 4}};
  for (const auto& m : shapes) {
    plan p(m);
    int n = static_cast<int>(m.size());
    int N = static_cast<int>(p.parent.size());
    std::vector<int> ijk(n), pijk(n);
    for (int q = 0; q < N; q++) {
      indx_to_ijk(n, m.data(), q, ijk.data());
      int par = p.parent[q];
      // Point 0 starts a row but has nothing before it; points inside a row have no parent in this
      // plan.
      if (q == 0 || ijk[n - 1] != 0) {
        EXPECT_EQ(par, -1) << q;
        continue;
      }
      // These are assertions because par is used as an index below.
      ASSERT_GE(par, 0) << q;
      ASSERT_LT(par, q);
      indx_to_ijk(n, m.data(), par, pijk.data());
      int diff = 0;
      for (int k = 0; k < n; k++) diff += ijk[k] - pijk[k];
      EXPECT_EQ(diff, 1) << q;
      ASSERT_GE(p.slot[par], 0);
      // Only points with children write to a store, so each one strictly between parent and child
      // must use another. The child itself is left out: it may reuse the store once it has
      // started, as point 4 does in the 2, 2, 2 example.
      for (int r = par + 1; r < q; r++) {
        if (p.n_children[r] > 0) {
          EXPECT_NE(p.slot[r], p.slot[par]) << "store overwritten";
        }
      }
    }
    int max_slot = -1;
    for (int s : p.slot) max_slot = std::max(max_slot, s);
    // Stores are numbered from 0, so the count is the highest number plus one.
    EXPECT_EQ(p.n_slots, max_slot + 1);
  }
}

TEST(Vectors, SolutionFileLines) {
  std::ostringstream os;
  double d[2] = {1.5, -2};
  int k[2] = {7, 42};
  cplx c[1] = {{1, -3}};
  print_array_file_double_1(os, 5, 2, d);
  print_array_file_int_2(os, 4, 2, k);
  print_array_file_complex_1(os, 3, 1, c);
  // The first argument after the stream is the column width. The int lines carry their index in
  // front, and a complex number is written as two columns, real part first.
  EXPECT_EQ(os.str(), "  1.5\n   -2\n0     7\n1    42\n  1 -3\n");

  std::istringstream is("  2.5k more words\n-17 x\nskipped line\n3\n");
  // Each read takes the first word of a line and drops the rest, so the order of calls must follow
  // the lines. The suffix k multiplies by 1000.
  EXPECT_EQ(read_file_double(is), 2500.0);
  EXPECT_EQ(read_file_int(is), -17);
  read_file_string(is);
  EXPECT_EQ(read_file_int(is), 3);

  // All four lines have been read by now, so this and the next two calls meet the end of the
  // stream.
  fatal_result r = run_fatal([&] { read_file_int(is); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "read_file_int: eof reached! Halting...\n");
  r = run_fatal([&] { read_file_double(is); });
  EXPECT_EQ(r.output, "read_file_double: eof reached! Halting...\n");
  r = run_fatal([&] { read_file_string(is); });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "read_file_string: eof reached! Halting...\n");
  r = run_fatal([] {
    std::istringstream longer(std::string(250, '1') + "\n");
    read_file_int(longer);
  });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.output, "read_file_int: line longer than 199 characters. Halting...\n");
}

TEST(Vectors, ConsoleListings) {
  fatal_result r = run_fatal([] {
    double d[3] = {1.5, 2.5, 3.5};
    int k[4] = {10, 11, 12, 13};
    print_array_double_1(d, T, 1, 2, "svec");
    print_array_int_1(k, T, 2, 3, "map");
    // The same numbers 2 and 3 select differently: T lists entries 0 and 1, F lists entries 2 and
    // 3.
    print_array_int_1(k, F, 2, 3, "map");
    const char chars[] = "abcde";
    const int offs[3] = {0, 2, 5};
    print_all_words(chars, offs, 2);
    const char* words[2] = {"r1", "c2"};
    print_all_words_1(words, 2);
    print_all_int(k, 2, "ints");
    cplx c[1] = {{1, -2}};
    print_all_complex(c, 1, "cplx");
    // Row i covers off[i] up to, not including, off[i + 1], so row 1 is the last two values of
    // rag.
    const int off[3] = {0, 1, 3};
    double rag[3] = {0.5, 1.5, 2.5};
    print_2D_double_1(off, rag, 1, 1, "rag");
    // Here each row is an array of its own, and its length comes from count instead of from
    // offsets.
    double r0[2] = {9, 8};
    double* rows[1] = {r0};
    int kind[1] = {0}, count[1] = {2};
    print_2D_double_2(rows, 0, 0, kind, count, "rows");
  });
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.output,
            "svec:\ni = 0 array = 1.5\n"
            "map:\ni = 0 array = 10\ni = 1 array = 11\n"
            "map:\ni = 2 array = 12\ni = 3 array = 13\n"
            "i = 0 ab\ni = 1 cde\n"
            "print_all_words_1:\ni = 0 r1\ni = 1 c2\n"
            "ints\n0  10\n1  11\n"
            "cplx\n(1,-2)\n"
            "rag\n  i=1 k=0 val=1.5\n  i=1 k=1 val=2.5\n"
            "rows\n  i=0 j=0 val=9\n  i=0 j=1 val=8\n");
}

}  // namespace

}  // namespace vectors_test_file
