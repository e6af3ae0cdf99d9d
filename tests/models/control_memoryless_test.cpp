// Memoryless control blocks: residual, written derivative entries (checked
// against central differences), untouched entries and initial guesses at
// hand-worked points; one-time checks and trace lines.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "control_harness.h"
#include "fatal.h"
#include "gbe_models.h"

namespace control_memoryless_test_file {

namespace {

// The value also goes into f[0] before calls that must leave f alone. Those checks compare for
// exact equality, which works because an untouched slot still holds the very number stored in it.
const double sentinel = 777.0;  // derivative entries a block must not write

// One hand-worked point of one block. The table names the derivative entries that are written but
// not their values, because the test gets those from differences of f.
struct memoryless_case {
  const char* label;
  gbe_model* model;
  // The order is the block's own, and the output need not come last: the mux rows have it at index
  // 2, with the select input after it.
  std::vector<double> vr;     // inputs and output at the point
  std::vector<double> r;      // user parameters (derived slots follow)
  // The residual is the output minus the block's function, so it is not zero at y0. For sum_2,
  // 2*1.5 + 3*(-2) = -3, which gives f = 0.25 + 3. linear_1 scales the output as well: 2*0.25 -
  // 3*1 - 0.5 = -3.
  double f;                   // expected f[0] after the one-time pass
  // An input missing here means the block leaves that entry alone, as acos_rad, atan2_rad and
  // floor do. Their rows list just the output's index.
  std::vector<int> entries;   // the entries the block writes
  // Some blocks also overwrite their input: the sqrt row starts from x = 4 and ends at x = 0.01, y
  // = 0.1.
  std::vector<double> guess;  // vr after an initial-guess pass from vr; empty: unchanged
  // Stored in xvr[0] before the one-time pass. The xtog row needs it: parameter 2 times 3 gives
  // the 6 in its residual.
  double xvr0;
};

// A nonzero value makes a missing output term show up in f[0], which it would not do at y = 0.
const double y0 = 0.25;  // the output's present value at every point
const double pi = 3.141592653589793;

// clang-format off
const std::vector<memoryless_case> cases = {
    {"sum_2", g_sum_2, {1.5, -2, y0}, {2, 3}, y0 + 3, {0, 1, 2}, {1.5, -2, -3}, 0},
    {"sum_3", g_sum_3, {1, 2, 3, y0}, {1, -1, 2}, y0 - 5, {0, 1, 2, 3}, {1, 2, 3, 5}, 0},
    {"sum_5", g_sum_5, {1, 2, 3, 4, 5, y0}, {1, 1, 1, 1, -1}, y0 - 5, {0, 1, 2, 3, 4, 5},
     {1, 2, 3, 4, 5, 5}, 0},
    {"mult_2", g_mult_2, {2, 3, y0}, {0.5}, y0 - 3, {0, 1, 2}, {2, 3, 3}, 0},
    {"mult_2a", g_mult_2a, {2, 3, y0}, {3, 2}, y0 - 9, {0, 1, 2}, {2, 3, 9}, 0},
    {"mult_3a", g_mult_3a, {1, 2, 3, y0}, {4, 2}, y0 - 12, {0, 1, 2, 3}, {1, 2, 3, 12}, 0},
    {"multscl", g_multscl, {2, y0}, {3}, y0 - 6, {0, 1}, {0, 0}, 0},
    {"divscl", g_divscl, {2, y0}, {4}, y0 - 0.5, {0, 1}, {2, 0.5}, 0},
    {"deg_to_rad", g_deg_to_rad, {180, y0}, {0}, y0 - pi, {0, 1}, {0, 0}, 0},
    {"rad_to_deg", g_rad_to_deg, {pi, y0}, {0}, y0 - 180, {0, 1}, {0, 0}, 0},
    {"const", g_const, {y0}, {2, 3}, y0 - 6, {0}, {6}, 0},
    {"const_1", g_const_1, {y0}, {3}, y0 - 1.5, {0}, {0}, 0},
    {"const_pi_1", g_const_pi_1, {y0}, {1, 2}, y0 - pi / 2, {0}, {pi / 2}, 0},
    {"calculator_1", g_calculator_1, {y0}, {1, 2, 3, 1, 1, 2, 2, 2, 2, 4, 1, 1}, y0 - 5, {0},
     {5}, 0},
    {"calculator_2", g_calculator_2, {y0}, {2, 1, 16, 4}, y0 - 4, {0}, {4}, 0},
    // a = 2, b = 3, c = 0.5: a y - b x - c
    {"linear_1", g_linear_1, {1, y0}, {2, 1, 3, 1, 1, 2}, 0.5 - 3 - 0.5, {0, 1}, {1, 1.75}, 0},
    {"poly_4", g_poly_4, {0.5, y0}, {1, 2, 3, 4, 5}, y0 - 3.5625, {0, 1}, {0.5, 3.5625}, 0},
    {"reciprocal", g_reciprocal, {2, y0}, {1, 2, 1, 1, 2, 0.1}, y0 - 2, {0, 1}, {2, 2}, 0},
    {"xtog", g_xtog, {y0}, {2}, y0 - 6, {0}, {6}, 3},
    {"sqr", g_sqr, {3, y0}, {}, y0 - 9, {0, 1}, {2, 4}, 0},
    {"sqrt", g_sqrt, {4, y0}, {0.01}, y0 - 2, {0, 1}, {0.01, 0.1}, 0},
    {"sqrt below r0", g_sqrt, {0.001, y0}, {0.01}, y0 - 0.1, {0, 1}, {0.01, 0.1}, 0},
    {"tanh", g_tanh, {1, y0}, {0.5}, y0 - std::tanh(0.5), {0, 1}, {}, 0},
    {"acos_rad", g_acos_rad, {0.5, y0}, {}, y0 - pi / 3, {1}, {0.5, 0}, 0},
    {"acos_deg", g_acos_deg, {0.5, y0}, {}, y0 - 60, {1}, {0.5, 0}, 0},
    {"asin_rad", g_asin_rad, {0.5, y0}, {}, y0 - pi / 6, {1}, {0.5, 0}, 0},
    {"asin_deg", g_asin_deg, {0.5, y0}, {}, y0 - 30, {1}, {0.5, 0}, 0},
    {"atan2_rad", g_atan2_rad, {-1, 1, y0}, {}, y0 - 0.75 * pi, {2}, {-1, 1, 0}, 0},
    {"atan2_deg", g_atan2_deg, {-1, 1, y0}, {}, y0 - 135, {2}, {-1, 1, 0}, 0},
    {"fmod", g_fmod, {7.5, 2, y0}, {}, y0 - 1.5, {2}, {7.5, 2, 0}, 0},
    {"floor", g_floor, {-1.5, y0}, {}, y0 + 2, {1}, {-1.5, -2}, 0},
    {"ceil", g_ceil, {-1.5, y0}, {}, y0 + 1, {1}, {-1.5, -1}, 0},
    {"int_nearest 2.5", g_int_nearest, {2.5, y0}, {}, y0 - 3, {1}, {2.5, 3}, 0},
    {"int_nearest -2.5", g_int_nearest, {-2.5, y0}, {}, y0 + 3, {1}, {-2.5, -3}, 0},
    {"int_nearest beyond int", g_int_nearest, {1e10 + 0.25, y0}, {}, y0 - 1e10, {1},
     {1e10 + 0.25, 1e10}, 0},
    {"max_2", g_max_2, {1, 3, y0}, {}, y0 - 3, {2}, {1, 3, 3}, 0},
    {"max_3", g_max_3, {1, 5, 3, y0}, {}, y0 - 5, {3}, {1, 5, 3, 5}, 0},
    {"max_4", g_max_4, {1, 2, 7, 3, y0}, {}, y0 - 7, {4}, {1, 2, 7, 3, 7}, 0},
    {"min_2", g_min_2, {1, 3, y0}, {}, y0 - 1, {2}, {1, 3, 1}, 0},
    {"min_3", g_min_3, {4, -1, 3, y0}, {}, y0 + 1, {3}, {4, -1, 3, -1}, 0},
    {"min_4", g_min_4, {4, 2, 7, -3, y0}, {}, y0 + 3, {4}, {4, 2, 7, -3, -3}, 0},
    {"mux s = r0", g_mux, {1, 2, y0, 0.5}, {0.5}, y0 - 2, {2}, {1, 2, 2, 0.5}, 0},
    {"mux s < r0", g_mux, {1, 2, y0, 0.4}, {0.5}, y0 - 1, {2}, {1, 2, 1, 0.4}, 0},
    {"lmtr inside", g_lmtr, {0.5, y0}, {-1, 1}, y0 - 0.5, {0, 1}, {0.5, 0.5}, 0},
    {"lmtr above", g_lmtr, {2, y0}, {-1, 1}, y0 - 1, {0, 1}, {2, 1}, 0},
    {"lmtr below", g_lmtr, {-3, y0}, {-1, 1}, y0 + 1, {0, 1}, {-3, -1}, 0},
    {"lmtr r0 > r1", g_lmtr, {0, y0}, {1, -1}, y0 - (-1), {0, 1}, {0, -1}, 0},
    // Logic with g_high 2: an input of exactly 1 is low.
    {"and_2 at r0/2", g_and_2, {1.5, 1.0, y0}, {2}, y0, {2}, {1.5, 1, 0}, 0},
    {"and_2 high", g_and_2, {1.5, 1.01, y0}, {2}, y0 - 2, {2}, {1.5, 1.01, 2}, 0},
    {"and_3", g_and_3, {2, 2, 2, y0}, {2}, y0 - 2, {3}, {2, 2, 2, 2}, 0},
    {"or_2 low", g_or_2, {1, 1, y0}, {2}, y0, {2}, {1, 1, 0}, 0},
    {"or_2 high", g_or_2, {1, 1.5, y0}, {2}, y0 - 2, {2}, {1, 1.5, 2}, 0},
    {"or_3", g_or_3, {0, 0, 2, y0}, {2}, y0 - 2, {3}, {0, 0, 2, 2}, 0},
    {"nor_2", g_nor_2, {0, 0, y0}, {2}, y0 - 2, {2}, {0, 0, 2}, 0},
    {"not low", g_not, {1, y0}, {2}, y0 - 2, {1}, {1, 2}, 0},
    {"not high", g_not, {1.1, y0}, {2}, y0, {1}, {1.1, 0}, 0},
    {"and_2 g_high 0", g_and_2, {1, 1, y0}, {0}, y0, {2}, {1, 1, 0}, 0},
};
// clang-format on

block_call* prepared(const memoryless_case& c) {
  // The caller owns the returned block; the test hands it to a unique_ptr.
  block_call* b = new block_call(c.model);
  for (size_t k = 0; k < c.r.size(); k++) b->rparm[k] = c.r[k];
  for (size_t k = 0; k < c.vr.size(); k++) b->vr[k] = c.vr[k];
  b->xvr[0] = c.xvr0;
  b->igparm[0] = 2.0;  // sqr's initial guess of its input
  // Runs last because it derives further parameter slots from the user parameters copied above.
  b->one_time();
  return b;
}

// Residual with variable k moved to v. The old value is put back before returning, so the calls
// for x + h and x - h start from the same point. It runs a dc pass while the entries under test
// come from a transient pass, so agreement also needs both passes to use the same function.
double f_at(block_call& b, int k, double v) {
  const double keep = b.vr[static_cast<size_t>(k)];
  b.vr[static_cast<size_t>(k)] = v;
  b.matrix(block_call::dc);
  b.vr[static_cast<size_t>(k)] = keep;
  return b.f[0];
}

}  // namespace

TEST(ControlMemoryless, ResidualEntriesAndGuesses) {
  for (const memoryless_case& c : cases) {
    SCOPED_TRACE(c.label);
    std::unique_ptr<block_call> b(prepared(c));
    // Must come before the matrix call, or unwritten entries could not be told from written ones.
    b->fill_jacobian(sentinel);
    b->matrix(block_call::trns);
    // The tolerance grows with the residual: near f = -1e10, in the row beyond the int range, it
    // is about 0.01, while for f near 1 it is about 2e-12.
    EXPECT_NEAR(b->f[0], c.f, 1e-12 * (1.0 + std::fabs(c.f)));

    // Written entries against central differences (exact for the linear
    // ones); every other entry untouched.
    const int n_vr = static_cast<int>(c.vr.size());
    for (int k = 0; k < n_vr; k++) {
      const double d = b->dfdvr(0, k);
      if (std::find(c.entries.begin(), c.entries.end(), k) == c.entries.end()) {
        EXPECT_EQ(d, sentinel) << "entry " << k;
        continue;
      }
      // The differences run on a second block, because each matrix call would overwrite the
      // entries of b still to be compared. The parameters are copied after b's one-time pass, so
      // the derived slots come along and the probe needs no such pass itself.
      block_call probe(c.model);
      probe.rparm = b->rparm;
      probe.vr = b->vr;
      probe.xvr = b->xvr;
      // The step is relative for large inputs and absolute near zero: x = 180 gives h = 1.81e-4,
      // and y0 gives 1.25e-6.
      const double x = c.vr[static_cast<size_t>(k)], h = 1e-6 * (1.0 + std::fabs(x));
      const double cd = (f_at(probe, k, x + h) - f_at(probe, k, x - h)) / (2.0 * h);
      // plus the rounding of f itself over the step
      const double tol = 1e-6 * std::max(1.0, std::fabs(cd)) + 4e-16 * std::fabs(c.f) / h;
      EXPECT_NEAR(d, cd, tol) << "entry " << k;
    }
    // The rest of row 0, past the block's own variables, must stay untouched too.
    for (int k = n_vr; k < block_call::m_rows; k++) EXPECT_EQ(b->dfdvr(0, k), sentinel);

    // Initial guess: what the block writes into vr; f is left alone.
    b->f[0] = sentinel;
    // b still stands at the table's point here, since the differences moved only the probe's
    // variables.
    b->init_guess();
    const std::vector<double> guess = c.guess.empty() ? c.vr : c.guess;
    for (int k = 0; k < n_vr; k++)
      EXPECT_NEAR(b->vr[static_cast<size_t>(k)], guess[static_cast<size_t>(k)], 1e-12)
          << "guess " << k;
    EXPECT_EQ(b->f[0], sentinel);
  }
}

TEST(ControlMemoryless, EdgesOfTheGuardedBlocks) {
  // reciprocal: x0 = 0 lies in the guard band and takes the negative side.
  block_call r(g_reciprocal);
  r.rparm = {1, 2, 1, 1, 2, 0.1};
  // Assigning the list cut the vector to six elements. Padding it back to full length gives the
  // one-time pass room for its derived slots.
  r.rparm.resize(block_call::m_slots, 0.0);
  r.vr[0] = 0.0;
  r.vr[1] = 0.0;
  r.one_time();
  r.matrix(block_call::trns);
  EXPECT_DOUBLE_EQ(r.f[0], 40.0);  // y - 4/(-0.1)
  // Inside the guard band the divisor is the constant -0.1, so the output does not depend on the
  // input.
  EXPECT_EQ(r.dfdvr(0, 0), 0.0);
  // Its initial guess replaces an input of magnitude at most 1e-15 by 1.
  r.vr[0] = 1e-16;
  r.init_guess();
  EXPECT_EQ(r.vr[0], 1.0);
  // Follows from the replaced input: 4/1 = 4.
  EXPECT_DOUBLE_EQ(r.vr[1], 4.0);

  // abs at exactly 0: the entry of the input is -1.
  block_call a(g_abs);
  a.vr[0] = 0.0;
  a.matrix(block_call::dc);
  // A central difference across the kink at 0 would give 0, so the one-sided value is checked here
  // directly and not through the table.
  EXPECT_EQ(a.dfdvr(0, 0), -1.0);

  // multscl sets its input's initial value to 0, so an earlier guess of it
  // is replaced.
  block_call m(g_multscl);
  m.rparm[0] = 3.0;
  m.vr[0] = 5.0;
  m.init_guess();
  EXPECT_EQ(m.vr[0], 0.0);
  // The output guess uses the replaced input, 3*0 = 0, and not 3*5 = 15.
  EXPECT_EQ(m.vr[1], 0.0);

  // Blocks that compute nothing: modulo_twopi only stores 2 pi.
  block_call mt(g_modulo_twopi);
  mt.vr[0] = 7.0;
  mt.one_time();
  EXPECT_DOUBLE_EQ(mt.rparm[1], 2.0 * pi);
  // With the input at 7 and sentinels in f and the entry, a write by either the transient or the
  // initial-guess pass would show.
  for (gbe_model* model : {g_modulo_twopi, g_set_rparm, g_dummy}) {
    block_call n(model);
    n.vr[0] = 7.0;
    n.f[0] = sentinel;
    n.fill_jacobian(sentinel);
    n.matrix(block_call::trns);
    n.init_guess();
    EXPECT_EQ(n.vr[0], 7.0);
    EXPECT_EQ(n.f[0], sentinel);
    EXPECT_EQ(n.dfdvr(0, 0), sentinel);
  }
}

// Each row breaks one limit and expects the exact message. The value -5e-11 shows that the
// magnitude is compared. The first linear_1 row has a2, b2 and c2 all zero and reports a2, and the
// second reports b2 before c2, which fixes the order of the checks.
TEST(ControlMemoryless, OneTimeChecksHalt) {
  const struct {
    gbe_model* model;
    std::vector<double> r;
    std::string output;
  } cases[] = {
      {g_mult_2a, {1, 1e-11}, "mult_2a.gbe: a2 is too small. a2=1e-11\n  halting...\n"},
      {g_mult_3a, {1, -5e-11}, "mult_3a.gbe: a2 is too small. a2=-5e-11\n  halting...\n"},
      {g_const_pi_1, {1, 0}, "const_pi_1.gbe: a2 is too small. a2=0\n  halting...\n"},
      {g_divscl, {1e-21}, "divscl: a is too small. a=1e-21\n  Halting..\n"},
      {g_linear_1, {1, 0, 1, 0, 1, 0}, "linear_1.gbe: a2 is too small. a2=0\n  halting...\n"},
      {g_linear_1, {1, 1, 1, 0, 1, 0}, "linear_1.gbe: b2 is too small. b2=0\n  halting...\n"},
      {g_linear_1, {1, 1, 1, 1, 1, 0}, "linear_1.gbe: c2 is too small. c2=0\n  halting...\n"},
      {g_linear_1, {1e-12, 1, 1, 1, 1, 1}, "linear_1.gbe: a is too small. a=1e-12\n  halting...\n"},
      {g_and_2, {-1}, "and_2.gbe: g_high < 0? Halting...\n"},
      {g_and_3, {-1}, "and_3.gbe: g_high < 0? Halting...\n"},
      {g_or_2, {-1}, "or_2.gbe: g_high < 0? Halting...\n"},
      {g_or_3, {-1}, "or_3.gbe: g_high < 0? Halting...\n"},
      {g_nand_2, {-1}, "nand_2:\nnand_2.gbe: g_high < 0? Halting...\n"},
      {g_nor_2, {-1}, "nor_2.gbe: g_high < 0? Halting...\n"},
      {g_not, {-1}, "not.gbe: g_high < 0? Halting...\n"},
  };
  for (const auto& c : cases) {
    const fatal_result r = run_fatal([&c] {
      // Sets the number format of the captured text, which is compared character by character.
      std::cout.precision(10);
      block_call b(c.model);
      for (size_t k = 0; k < c.r.size(); k++) b.rparm[k] = c.r[k];
      b.one_time();
    });
    // A callable that returns normally gives status 0, as in TraceLines, so 1 shows that the
    // one-time pass stopped the run.
    EXPECT_EQ(r.exit_status, 1) << c.output;
    EXPECT_EQ(r.output, c.output);
  }
}

// The captured text is compared as a whole, so the order of the calls below is the order of the
// expected lines.
TEST(ControlMemoryless, TraceLines) {
  const fatal_result r = run_fatal([] {
    std::cout.precision(10);
    block_call a(g_abs);
    a.vr[0] = -1.25;
    a.init_guess();
    block_call n(g_nand_2);
    // Half of 2 puts the logic threshold at 1: the input 1.5 reads as 1 and 0.5 as 0. The block
    // prints its name in the one-time, matrix and initial-guess passes, and the matrix pass adds
    // the line of values.
    n.rparm[0] = 2.0;
    n.one_time();
    n.vr[0] = 1.5;
    n.vr[1] = 0.5;
    n.matrix(block_call::trns);
    n.init_guess();
    block_call m(g_fmod);
    m.vr[0] = 1.0;
    // Smaller in magnitude than 1e-10, so the divisor is limited and keeps its sign: the expected
    // f uses -1e-10, although the message shows the bare magnitude.
    m.vr[1] = -1e-12;
    m.vr[2] = 0.0;
    m.fill_jacobian(0.0);
    m.flags.dc = T;  // reported on every analysis call, also without function
    // Gives the first of the two limiting lines; the matrix call after it gives the second.
    m.call();
    m.matrix(block_call::dc);
    std::cout << "f=" << m.f[0] << '\n';
    m.init_guess();  // not in the initial-guess pass
  });
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(
      r.output,
      "abs.gbe (init): x=-1.25, y=1.25\n"
      "nand_2:\n"
      "nand_2:\n"
      "nand_2: x1=1.5, l_x1=1, x2=0.5, l_x2=0, val_x=2\n"
      "nand_2:\n"
      "fmod/gbe: limiting x2 to 1.0e-10.\n"
      "fmod/gbe: limiting x2 to 1.0e-10.\n"
      "f=" +
          [] {
            // The expected value is computed and not typed in: 1e-10 has no exact binary form, so
            // the remainder is not the 0 of decimal arithmetic. The precision matches the one set
            // on cout.
            std::ostringstream s;
            s.precision(10);
            s << -std::fmod(1.0, -1e-10);
            return s.str();
          }() +
          "\n");
}

}  // namespace control_memoryless_test_file
