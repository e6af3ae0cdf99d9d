// A halt on a failed pivot names what the system could not solve for: after
// the elimination's own lines, one line names the node (with the elements
// on it) or the variable of the failing pivot's column, or the equation of
// a row left without entries, and the run ends with status 1.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "examples_util.h"

namespace pivot_names_test_file {

namespace {

using namespace examples_test;

struct singular_case {
  const char* what;
  const char* circuit;  // circuit block lines
  const char* solve;    // solve_type and method lines
  const char* lines;    // the elimination's own lines, kept as they were
  const char* named;    // the line added after them, the last of the output
};

// Node out is held by D1 and the series capacitor C1 only, node m by C1 and
// D2: once both diodes block, nothing ties the pair to the reference (the
// diodes' conductance vanishes against C1/h), and the transient's last
// pivot is zero.
const singular_case cases[] = {
    {"rectifier output held only by blocking diodes, transient",
     "   eelement type=vsrcac name=V1 p=in n=0 v_peak=10 f=50\n"
     "   eelement type=diode name=D1 p=in n=out is=1e-14 n_em=1 vt=25.85m\n"
     "   eelement type=diode name=D2 p=m n=0 is=1e-14 n_em=1 vt=25.85m\n"
     "   eelement type=c name=C1 p=out n=m c=100u\n"
     "   outvar: vout=nodev_of_out\n",
     "   solve_type trns\n   method: t_end=60m delt_const=10u trapezoidal=yes\n",
     "gauss_2: zero pivot in the last row!\n"
     "solve_jac: error in gauss_2 again!\n"
     "  (even after reordering)\n"
     "  Halting...\n",
     "solve_jac: the pivot that failed is that of node out (elements on it: D1, C1)\n"},
    // A bridge rectifier: the capacitor and load float between p and n
    // whenever all four diodes block.
    {"bridge output held only by blocking diodes, transient",
     "   eelement type=vsrcac name=V1 p=a n=0 v_peak=10 f=50\n"
     "   eelement type=diode name=D1 p=a n=p is=1e-14 n_em=1 vt=25.85m\n"
     "   eelement type=diode name=D2 p=0 n=p is=1e-14 n_em=1 vt=25.85m\n"
     "   eelement type=diode name=D3 p=n n=a is=1e-14 n_em=1 vt=25.85m\n"
     "   eelement type=diode name=D4 p=n n=0 is=1e-14 n_em=1 vt=25.85m\n"
     "   eelement type=c name=C1 p=p n=n c=100u\n"
     "   eelement type=r name=RL p=p n=n r=1k\n"
     "   outvar: vout=nodev_of_p\n",
     "   solve_type trns\n   method: t_end=60m delt_const=10u trapezoidal=yes\n",
     "gauss_2: zero pivot in the last row!\n"
     "solve_jac: error in gauss_2 again!\n"
     "  (even after reordering)\n"
     "  Halting...\n",
     "solve_jac: the pivot that failed is that of node p (elements on it: D1, D2, C1, RL)\n"},
    // In DC a capacitor is open: node mid has no entry left in its column.
    {"node between two capacitors, dc",
     "   eelement type=vsrcdc name=V1 p=in n=0 v=1\n"
     "   eelement type=r name=R1 p=in n=0 r=1k\n"
     "   eelement type=c name=C1 p=in n=mid c=1u\n"
     "   eelement type=c name=C2 p=mid n=0 c=1u\n"
     "   outvar: vout=nodev_of_mid\n",
     "   solve_type dc\n",
     "nnz_active_k_1: valmax_col=0. i_col=1\n"
     "  Singular matrix? Halting...\n",
     "solve_jac: the pivot that failed is that of node mid (elements on it: C1, C2)\n"},
    // A line-fed boost: the source floats between the bridge diodes, and
    // once a Newton step has put all four of them far into reverse their
    // conductances are 0 in double precision: nothing holds the source's
    // common-mode voltage, and the row of one of its nodes sums to zeros.
    {"line-fed boost whose bridge blocks, transient",
     "   eelement type=vsrcac name=VAC p=a n=b v_peak=169.7 f=60\n"
     "   eelement type=diode name=D1 p=a n=p is=1e-14 n_em=1 vt=25.85m\n"
     "   eelement type=diode name=D2 p=b n=p is=1e-14 n_em=1 vt=25.85m\n"
     "   eelement type=diode name=D3 p=0 n=a is=1e-14 n_em=1 vt=25.85m\n"
     "   eelement type=diode name=D4 p=0 n=b is=1e-14 n_em=1 vt=25.85m\n"
     "   eelement type=l name=L1 p=p n=sw l=1m\n"
     "   eelement type=clock name=VG p=gate n=0 t_a=10u t_b=10u level_a=1 level_b=0 "
     "t_rise=10n t_fall=10n\n"
     "   eelement type=switch_e name=S1 p=sw n=0 cp=gate cn=0 r_on=10m r_off=1M g_high=1\n"
     "   eelement type=diode name=DO p=sw n=out is=1e-14 n_em=1 vt=25.85m\n"
     "   eelement type=c name=CO p=out n=0 c=220u\n"
     "   eelement type=r name=RL p=out n=0 r=312.5\n"
     "   outvar: vout=nodev_of_out\n",
     "   solve_type trns\n   method: t_end=5m delt_const=100n trapezoidal=yes "
     "itmax_trns=1000000\n",
     "nnz_active_k_1: valmax_row=0. i_row=1\n"
     "  Singular matrix? Halting...\n",
     "solve_jac: the row that failed is that of the currents at node b (elements on it: VAC, D2, "
     "D4)\n"},
    // The triangle drives duty as the constant does: carrier has no driver.
    {"control variable driven by no block",
     "   eelement type=vsrcdc name=V1 p=in n=0 v=1\n"
     "   eelement type=r name=R1 p=in n=0 r=1k\n"
     "   gelement type=triangle_1 name=TRI y=duty t_rise=25u t_fall=25u g_high=1 g_low=0\n"
     "   gelement type=const name=DREF y=duty k=0.5\n"
     "   gelement type=cmprtr_1 name=CMP x1=duty x2=carrier y=gate\n"
     "   outvar: vout=nodev_of_in\n",
     "   solve_type trns\n   method: t_end=1m delt_const=100n\n", "  Singular matrix? Halting...\n",
     "solve_jac: the pivot that failed is that of control variable carrier (blocks using it: "
     "CMP)\n"},
    // The same in the steady state (an RC gives it a state), whose layout
    // differs.
    {"control variable driven by no block, ssw",
     "   eelement type=vsrcdc name=V1 p=in n=0 v=1\n"
     "   eelement type=r name=R1 p=in n=o r=1k\n"
     "   eelement type=c name=C1 p=o n=0 c=1u\n"
     "   gelement type=triangle_1 name=TRI y=duty t_rise=25u t_fall=25u g_high=1 g_low=0\n"
     "   gelement type=const name=DREF y=duty k=0.5\n"
     "   gelement type=cmprtr_1 name=CMP x1=duty x2=carrier y=gate\n"
     "   outvar: vout=nodev_of_in\n",
     "   solve_type ssw\n   method: ssw_period=50u delt_const=100n\n",
     "  Singular matrix? Halting...\n",
     "solve_jac: the pivot that failed is that of control variable carrier (blocks using it: "
     "CMP)\n"},
};

TEST(PivotNames, FailedPivotNamesItsNodeOrVariableAfterTheOwnLines) {
  for (const singular_case& c : cases) {
    SCOPED_TRACE(c.what);
    run_folder rf;
    const std::string circuit = std::string("title: singular\nbegin_circuit\n   refnode 0\n") +
                                c.circuit + "end_circuit\nbegin_solve\n" + c.solve +
                                "   begin_output\n      filename out.dat\n"
                                "      variables: vout\n   end_output\nend_solve\nend_cf\n";
    const run_result r = run_circuit(rf, circuit, 120);
    ASSERT_EQ(r.prepare.exit_status, 0) << r.log();
    EXPECT_EQ(r.torvel.exit_status, 1) << r.log();
    const std::string& out = r.torvel.output;
    const std::string tail = std::string(c.lines) + c.named;
    ASSERT_GE(out.size(), tail.size()) << out;
    // The own lines stay, and the naming line is the last one.
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail) << out;
  }
}

// The complex AC system and the shooting's dense inversion name theirs the
// same way: whole circuits, since each needs its own section and outputs.
struct whole_case {
  const char* what;
  const char* circuit;  // the whole circuit file
  const char* tail;     // the own lines (a floating island's: the halt alone) and the
                        // naming line, the output's last
  const char* island;   // the AC halt's first line after "solve_jac_ac: " (a
                        // floating island's nodes), in place of the own lines;
                        // nullptr: none
};

const whole_case whole_cases[] = {
    // Two ideal sources on one node: the split of their current is free.
    {"two sources in parallel, ac",
     "title: ac\nbegin_circuit\n   refnode 0\n"
     "   eelement type=vsrcac name=V1 p=a n=0 v_peak=1 f=50\n"
     "   eelement type=vsrcac name=V2 p=a n=0 v_peak=1 f=50\n"
     "   eelement type=r name=R1 p=a n=0 r=1k\n"
     "   outvar: va=nodev_ac_of_a\nend_circuit\n"
     "begin_solve\n   solve_type ac\n   vary_freq type table 10 100\n"
     "   begin_output\n      filename ac.dat\n      variables: mag_of_va\n   end_output\n"
     "end_solve\nend_cf\n",
     "nnz_active_k_1_c: valmax_col=0. i_col=2\n"
     "  Singular matrix? Halting...\n"
     "solve_jac_ac: the pivot that failed is that of an auxiliary variable of V2\n",
     nullptr},
    // Node m between two current sources: no equation depends on its
    // voltage.
    {"node between two current sources, ac",
     "title: ac\nbegin_circuit\n   refnode 0\n"
     "   eelement type=vsrcac name=V1 p=a n=0 v_peak=1 f=50\n"
     "   eelement type=isrcdc name=I1 p=a n=m i=1m\n"
     "   eelement type=isrcdc name=I2 p=m n=0 i=1m\n"
     "   eelement type=r name=R1 p=a n=0 r=1k\n"
     "   outvar: va=nodev_ac_of_a\nend_circuit\n"
     "begin_solve\n   solve_type ac\n   vary_freq type table 10 100\n"
     "   begin_output\n      filename ac.dat\n      variables: mag_of_va\n   end_output\n"
     "end_solve\nend_cf\n",
     "  Halting...\n"
     "solve_jac_ac: the pivot that failed is that of node m (elements on it: I1, I2)\n",
     "node m floats: no element ties it to the reference node"},
    // R3 parallel C3 between two nodes tied to nothing else: the island's
    // last row cancels to the rounding of its admittance, which at 1 kHz is
    // not exactly 0 in complex arithmetic (the nodes would read 0 V).
    {"floating island with a capacitor, ac",
     "title: ac\nbegin_circuit\n   refnode 0\n"
     "   eelement type=vsrcac name=V1 p=in n=0 v_peak=1\n"
     "   eelement type=r name=R1 p=in n=out r=1k\n"
     "   eelement type=c name=C1 p=out n=0 c=100n\n"
     "   eelement type=r name=R3 p=a n=b r=1k\n"
     "   eelement type=c name=C3 p=a n=b c=1u\n"
     "   outvar: vout=nodev_ac_of_out va=nodev_ac_of_a\nend_circuit\n"
     "begin_solve\n   solve_type ac\n   set_freq 1k\n"
     "   begin_output\n      filename ac.dat\n      variables: mag_of_vout mag_of_va\n"
     "   end_output\nend_solve\nend_cf\n",
     "  Halting...\n"
     "solve_jac_ac: the pivot that failed is that of node a (elements on it: R3, C3)\n",
     "nodes a, b float: no element ties them to the reference node"},
    // The same for an island whose 5 uOhm link makes the rounding of its
    // last row far larger than that of the 1 GOhm beside it.
    {"floating island of a 5 uOhm link and 1 GOhm, ac",
     "title: ac\nbegin_circuit\n   refnode 0\n"
     "   eelement type=vsrcac name=V1 p=in n=0 v_peak=1\n"
     "   eelement type=r name=R1 p=in n=0 r=1k\n"
     "   eelement type=r name=R2 p=a n=b r=5u\n"
     "   eelement type=r name=R3 p=a n=b r=1G\n"
     "   outvar: va=nodev_ac_of_a\nend_circuit\n"
     "begin_solve\n   solve_type ac\n   set_freq 1k\n"
     "   begin_output\n      filename ac.dat\n      variables: mag_of_va\n"
     "   end_output\nend_solve\nend_cf\n",
     "  Halting...\n"
     "solve_jac_ac: the pivot that failed is that of node a (elements on it: R2, R3)\n",
     "nodes a, b float: no element ties them to the reference node"},
    // The island's rows taken before the rest: its last pivot fails while
    // the factor goes on, not in the substitution.
    {"floating island ordered first, ac",
     "title: ac\nbegin_circuit\n   refnode 0\n"
     "   eelement type=r name=R3 p=a n=b r=1k\n"
     "   eelement type=c name=C3 p=a n=b c=1u\n"
     "   eelement type=vsrcac name=V1 p=in n=0 v_peak=1\n"
     "   eelement type=r name=R1 p=in n=x1 r=1k\n"
     "   eelement type=r name=R2 p=x1 n=x2 r=1k\n"
     "   eelement type=c name=C1 p=x1 n=0 c=1u\n"
     "   eelement type=c name=C2 p=x2 n=0 c=1u\n"
     "   outvar: va=nodev_ac_of_a\nend_circuit\n"
     "begin_solve\n   solve_type ac\n   set_freq 1k\n"
     "   begin_output\n      filename ac.dat\n      variables: mag_of_va\n"
     "   end_output\nend_solve\nend_cf\n",
     "  Halting...\n"
     "solve_jac_ac: the pivot that failed is that of node a (elements on it: R3, C3)\n",
     "nodes a, b float: no element ties them to the reference node"},
    // The traced replay (debug_gauss_2) fails the island as the plain one.
    {"floating island, traced replay, ac",
     "title: ac\nbegin_circuit\n   refnode 0\n"
     "   eelement type=vsrcac name=V1 p=in n=0 v_peak=1\n"
     "   eelement type=r name=R1 p=in n=0 r=1k\n"
     "   eelement type=r name=R3 p=a n=b r=1k\n"
     "   eelement type=c name=C3 p=a n=b c=1u\n"
     "   outvar: va=nodev_ac_of_a\nend_circuit\n"
     "begin_solve\n   solve_type ac\n   set_freq 1k\n   method: debug_gauss_2=yes\n"
     "   begin_output\n      filename ac.dat\n      variables: mag_of_va\n"
     "   end_output\nend_solve\nend_cf\n",
     "  Halting...\n"
     "solve_jac_ac: the pivot that failed is that of node a (elements on it: R3, C3)\n",
     "nodes a, b float: no element ties them to the reference node"},
    // R3 parallel C3 between a and b, tied to the rest only through an
    // element that fixes no voltage of its terminals: a current source, a
    // current output, a meter. The island's voltages are free.
    {"island fed by a current source, ac",
     "title: ac\nbegin_circuit\n   refnode 0\n"
     "   eelement type=vsrcac name=V1 p=in n=0 v_peak=1\n"
     "   eelement type=r name=R1 p=in n=0 r=1k\n"
     "   eelement type=isrcac name=I1 p=in n=a i_peak=1m\n"
     "   eelement type=r name=R3 p=a n=b r=1k\n"
     "   eelement type=c name=C3 p=a n=b c=1u\n"
     "   outvar: va=nodev_ac_of_a\nend_circuit\n"
     "begin_solve\n   solve_type ac\n   set_freq 1k\n"
     "   begin_output\n      filename ac.dat\n      variables: mag_of_va\n"
     "   end_output\nend_solve\nend_cf\n",
     "solve_jac_ac: the pivot that failed is that of node a (elements on it: I1, R3, C3)\n",
     "nodes a, b float: no element ties them to the reference node"},
    {"island fed by a current output, ac",
     "title: ac\nbegin_circuit\n   refnode 0\n"
     "   eelement type=vsrcac name=V1 p=in n=0 v_peak=1\n"
     "   eelement type=r name=R1 p=in n=0 r=1k\n"
     "   eelement type=vccs name=G1 p=a n=in cp=in cn=0 g=1m\n"
     "   eelement type=r name=R3 p=a n=b r=1k\n"
     "   eelement type=c name=C3 p=a n=b c=1u\n"
     "   outvar: va=nodev_ac_of_a\nend_circuit\n"
     "begin_solve\n   solve_type ac\n   set_freq 1k\n"
     "   begin_output\n      filename ac.dat\n      variables: mag_of_va\n"
     "   end_output\nend_solve\nend_cf\n",
     "solve_jac_ac: the pivot that failed is that of node a (elements on it: G1, R3, C3)\n",
     "nodes a, b float: no element ties them to the reference node"},
    {"island read by a meter, ac",
     "title: ac\nbegin_circuit\n   refnode 0\n"
     "   eelement type=vsrcac name=V1 p=in n=0 v_peak=1\n"
     "   eelement type=r name=R1 p=in n=0 r=1k\n"
     "   eelement type=voltmeter_fb name=M1 p=a n=in k=1 v_meas=vm\n"
     "   gelement type=multscl name=K1 x=vm y=vk k=2\n"
     "   eelement type=r name=R3 p=a n=b r=1k\n"
     "   eelement type=c name=C3 p=a n=b c=1u\n"
     "   outvar: va=nodev_ac_of_a\nend_circuit\n"
     "begin_solve\n   solve_type ac\n   set_freq 1k\n"
     "   begin_output\n      filename ac.dat\n      variables: mag_of_va\n"
     "   end_output\nend_solve\nend_cf\n",
     "solve_jac_ac: the pivot that failed is that of node b (elements on it: R3, C3)\n",
     "nodes a, b float: no element ties them to the reference node"},
    // A voltage output fixes the difference of its terminals, not where the
    // pair stands: its load's currents cancel in an empty row.
    {"floating voltage output, ac",
     "title: ac\nbegin_circuit\n   refnode 0\n"
     "   eelement type=vsrcac name=V1 p=in n=0 v_peak=1\n"
     "   eelement type=r name=R1 p=in n=0 r=1k\n"
     "   eelement type=vcvs name=E1 p=a n=b cp=in cn=0 k=2\n"
     "   eelement type=r name=RL p=a n=b r=100\n"
     "   outvar: va=nodev_ac_of_a\nend_circuit\n"
     "begin_solve\n   solve_type ac\n   set_freq 1k\n"
     "   begin_output\n      filename ac.dat\n      variables: mag_of_va\n"
     "   end_output\nend_solve\nend_cf\n",
     "  Halting...\n"
     "solve_jac_ac: the row that failed is that of the currents at node b (elements on it: E1, "
     "RL); no element ties nodes a, b to the reference node\n",
     "nodes a, b float: no element ties them to the reference node"},
    // A capacitor fed by a sinusoidal current and drained by nothing: a
    // period brings its charge back to where it started, whatever that was,
    // so I - S has an empty column.
    {"capacitor that nothing drains, ssw",
     "title: ssw\nbegin_circuit\n   refnode 0\n"
     "   eelement type=vsrcac name=V1 p=in n=0 v_peak=1 f=50\n"
     "   eelement type=r name=R1 p=in n=0 r=1k\n"
     "   eelement type=isrcac name=I1 p=0 n=a i_peak=1m f=50\n"
     "   eelement type=c name=C1 p=a n=0 c=1u\n"
     "   outvar: va=nodev_of_a\nend_circuit\n"
     "begin_solve\n   solve_type ssw\n   method: ssw_period=20m delt_const=100u\n"
     "   begin_output\n      filename ssw.dat\n      variables: va\n   end_output\n"
     "end_solve\nend_cf\n",
     "invrs: singular matrix. Halting..\n"
     "invrs: the pivot that failed is that of the state qp of C1\n",
     nullptr},
    // The same for an inductor's current across a sinusoidal source.
    {"inductor across a source, ssw",
     "title: ssw\nbegin_circuit\n   refnode 0\n"
     "   eelement type=vsrcac name=V1 p=in n=0 v_peak=1 f=50\n"
     "   eelement type=r name=R1 p=in n=0 r=1k\n"
     "   eelement type=vsrcac name=V2 p=a n=0 v_peak=1 f=50\n"
     "   eelement type=l name=L1 p=a n=0 l=1m\n"
     "   outvar: va=nodev_of_a\nend_circuit\n"
     "begin_solve\n   solve_type ssw\n   method: ssw_period=20m delt_const=100u\n"
     "   begin_output\n      filename ssw.dat\n      variables: va\n   end_output\n"
     "end_solve\nend_cf\n",
     "invrs: singular matrix. Halting..\n"
     "invrs: the pivot that failed is that of the state i of L1\n",
     nullptr},
};

TEST(PivotNames, AcAndShootingHaltsNameTheirNodeVariableOrState) {
  for (const whole_case& c : whole_cases) {
    SCOPED_TRACE(c.what);
    run_folder rf;
    const run_result r = run_circuit(rf, c.circuit, 120);
    ASSERT_EQ(r.prepare.exit_status, 0) << r.log();
    EXPECT_EQ(r.torvel.exit_status, 1) << r.log();
    const std::string& out = r.torvel.output;
    const std::string tail = c.tail;
    ASSERT_GE(out.size(), tail.size()) << out;
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail) << out;
    const std::string remedy =
        "  Connect each to the rest of the circuit: one resistor, capacitor, inductor or\n"
        "  voltage source of any value is enough (a current source or a meter ties nothing).\n";
    const size_t lead = out.find(std::string("\nsolve_jac_ac: ") +
                                 (c.island != nullptr ? c.island : "") + "\n" + remedy);
    if (c.island == nullptr) {
      EXPECT_EQ(out.find(remedy), std::string::npos) << out;
      continue;
    }
    // The node and the remedy lead and say why: no reorder is reported
    // (a traced replay's lines, asked for, still follow the lead).
    ASSERT_NE(lead, std::string::npos) << out;
    EXPECT_LT(lead, out.size() - tail.size()) << out;
    EXPECT_EQ(out.find("gauss_"), out.find("gauss_", lead)) << out;
    EXPECT_EQ(out.find("(to reorder)"), std::string::npos) << out;
  }
}

// A pair of nodes tied to each other only (R3 between a and b) is singular
// in every section whatever the values. Its halt says why once, in the
// lead (the nodes and the remedy), and then halts: the elimination's lines
// on the pivot that failed and on the reorder, which cannot help, would
// only say it again. The same pair tied to the reference node by a
// capacitor is singular in dc only by the values (the capacitor is open
// there): nothing explains it, and the elimination's lines stay. So do
// those of a second singular part beside the pair (a loop of voltage
// sources, a node held by capacitors alone in dc, a link whose pivot the
// section's zero_piv refuses in the replay): the lead speaks for
// the pair's rows and columns only, and the failure elsewhere keeps its
// lines, as it has them without the pair.
struct pair_case {
  const char* what;
  const char* source;   // the element line of the driving source
  bool pair;            // R3 between a and b is in the circuit
  const char* extra;    // further elements: a tie of the pair, a second fault
  const char* solve;    // solve_type and method lines
  bool ac;              // an ac section: the output is the magnitude of the complex voltage
  const char* routine;  // the routine the lead and the naming line are under
  bool lead;            // the halt opens with the pair's lead
  const char* lines;    // the elimination's own lines before the naming line (nullptr: the lead
                        // stands for them)
  const char* named;    // what the naming line says after the routine (nullptr: node a's pivot)
  // Further elements ahead of R1: their nodes and rows are numbered first,
  // so the ordering takes their pivots before the pair's among equal costs.
  const char* ahead = "";
  const char* island = "a, b";  // the floating nodes the lead names
  // The lines on x nodes joined to the rest only through inductors, in
  // place of the floating pair's (the remedy follows them); nullptr: none.
  const char* cut = nullptr;
};

const char* const source_dc = "vsrcdc name=V1 p=in n=0 v=1";
const char* const source_ac = "vsrcac name=V1 p=in n=0 v_peak=1";
const char* const source_ssw = "vsrcac name=V1 p=in n=0 v_peak=1 f=50";
const char* const solve_dc = "   solve_type dc\n";
const char* const solve_trns =
    "   solve_type trns\n   method: t_end=50u delt_const=10u trapezoidal=yes\n";
const char* const solve_ssw = "   solve_type ssw\n   method: ssw_period=20m delt_const=100u\n";
const char* const solve_ac = "   solve_type ac\n   vary_freq from 10 to 1e6 type log n_points 3\n";
// Two sources in parallel at x: their currents are free to circulate.
const char* const source_loop =
    "   eelement type=vsrcdc name=V2 p=x n=0 v=1\n"
    "   eelement type=vsrcdc name=V3 p=x n=0 v=2\n";
// The same loop inside the pair: it floats with it.
const char* const inner_loop =
    "   eelement type=vsrcdc name=V4 p=a n=b v=1\n"
    "   eelement type=vsrcdc name=V5 p=a n=b v=2\n";
const char* const loop_named = "the pivot that failed is that of an auxiliary variable of V3";
// A 1 Ohm link from x to y, y tied by 1e15 Ohm: the second pivot of the
// two keeps 1 + 1e-15 - 1, below the zero_piv the section asks for. The
// threshold ordering takes it (it checks gauss_epsln, 1e-40), so the
// replay is where it fails, before the pair's exact 0 in the last row:
// the pair and this part both reach the replay, and its lines and the
// reorder's stay after the lead.
const char* const weak_link =
    "   eelement type=r name=R6 p=x n=y r=1\n"
    "   eelement type=r name=R7 p=y n=0 r=1e15\n";
const char* const solve_strict = "   solve_type dc\n   method: zero_piv=1e-12\n";
const char* const weak_named = "the pivot that failed is that of node x (elements on it: R6)";
// Three nodes tied to each other only halt as the pair does: the last
// pivot of their rows is what rounding leaves of conductances that cancel,
// not an exact 0, and a solve would go on with voltages the circuit does
// not fix.
const char* const triangle =
    "   eelement type=r name=R3 p=a n=b r=3\n"
    "   eelement type=r name=R4 p=b n=c r=7\n"
    "   eelement type=r name=R5 p=c n=a r=11\n";
const char* const triangle_named =
    "the pivot that failed is that of node a (elements on it: R3, R5)";

// x blocks with circuit nodes beside the electrical circuit, taken by the
// explicit steps inside the transient: a source and a resistor from xa to
// the x reference node, ahead of an island of x nodes (the x system halts
// on it as the real one does on its own).
const char* const x_grounded =
    "   x_refnode 0\n"
    "   xelement type=e_vsrcdc name=XV p=xa n=0 v=1\n"
    "   xelement type=e_r name=XR p=xa n=0 r=1k\n";
const char* const solve_x =
    "   solve_type trns\n"
    "   method: t_end=50u delt_const=10u trapezoidal=yes delt_const_x=1u forward_euler=yes\n";
const char* const x_pair = "   xelement type=e_r name=R3 p=a n=b r=1k\n";
// x nodes that inductors alone join to the rest: their currents follow
// their fluxes, the node rows of m read only those, and the inductors'
// voltage rows alone read v(m). XR5 feeds b from xa.
const std::string x_fed = std::string(x_grounded) + "   xelement type=e_r name=XR5 p=xa n=b r=1\n";
const char* const x_inductors =
    "   xelement type=e_l name=L1 p=b n=m l=1m\n"
    "   xelement type=e_l name=L2 p=m n=0 l=3m\n";
const char* const x_inductor_star =
    "   xelement type=e_l name=L1 p=b n=m l=1m\n"
    "   xelement type=e_l name=L2 p=m n=0 l=3m\n"
    "   xelement type=e_l name=L3 p=m n=c l=2m\n"
    "   xelement type=e_r name=R4 p=c n=0 r=1\n";
// A resistor and an inductor in parallel between m and p do not tie them
// to the rest.
const char* const x_inductor_pair =
    "   xelement type=e_l name=L1 p=b n=m l=1m\n"
    "   xelement type=e_l name=L2 p=m n=p l=3m\n"
    "   xelement type=e_r name=R3 p=m n=p r=1\n"
    "   xelement type=e_l name=L3 p=p n=0 l=3m\n";
// A voltmeter across the inductor-cut node ties nothing either.
const char* const x_inductor_meter =
    "   xelement type=e_l name=L1 p=b n=m l=1m\n"
    "   xelement type=e_voltmeter_fb name=VM p=m n=0 v_meas=vm\n";
const char* const x_triangle =
    "   xelement type=e_r name=R3 p=a n=b r=3\n"
    "   xelement type=e_r name=R4 p=b n=c r=7\n"
    "   xelement type=e_r name=R5 p=c n=a r=11\n";
// A star of three resistors alone: its own row sums its three currents,
// and the island's node rows less it sum to zero.
const char* const x_star = "   xelement type=e_r3y name=Y1 a=a b=b c=c r=1k\n";
// Capacitors: their voltages are set by their charges, so the pivot that
// fails can be a block-voltage row of the island.
const char* const x_capacitors =
    "   xelement type=e_c name=C3 p=a n=b c=1u\n"
    "   xelement type=e_c name=C4 p=b n=c c=3u\n"
    "   xelement type=e_c name=C5 p=c n=a c=7u\n";
// Five nodes joined each to each: rounding leaves the last pivot of their
// rows nonzero, and a solve would go on with potentials the circuit does
// not fix.
const char* const x_mesh =
    "   xelement type=e_r name=R3 p=a n=b r=1.1k\n"
    "   xelement type=e_r name=R4 p=a n=c r=3.3k\n"
    "   xelement type=e_r name=R5 p=a n=d r=7.7k\n"
    "   xelement type=e_r name=R6 p=a n=e r=0.13k\n"
    "   xelement type=e_r name=R7 p=b n=c r=0.7k\n"
    "   xelement type=e_r name=R8 p=b n=d r=2.9k\n"
    "   xelement type=e_r name=R9 p=b n=e r=5.3k\n"
    "   xelement type=e_r name=R10 p=c n=d r=0.31k\n"
    "   xelement type=e_r name=R11 p=c n=e r=1.7k\n"
    "   xelement type=e_r name=R12 p=d n=e r=4.1k\n";
// A voltmeter from a to the reference node: a row of its own sets its
// current to 0, so it ties no node row, whether its reading is read by
// nothing else or feeds a further block.
const char* const x_voltmeter =
    "   xelement type=e_r name=R3 p=a n=b r=1k\n"
    "   xelement type=e_voltmeter_fb name=VM p=a n=0 v_meas=vm\n";
// A voltmeter reading across two floating pairs joins their potentials,
// not their rows: the four nodes float together, named once.
const char* const x_voltmeter_bridging =
    "   xelement type=e_r name=R3 p=a n=b r=1k\n"
    "   xelement type=e_r name=R4 p=c n=d r=1k\n"
    "   xelement type=e_voltmeter_fb name=VM p=a n=c v_meas=vm\n";
const char* const x_voltmeter_feeding =
    "   xelement type=e_r name=R3 p=a n=b r=1k\n"
    "   xelement type=e_voltmeter_fb name=VM p=a n=0 v_meas=vm\n"
    "   xelement type=multscl name=K1 x=vm y=y k=2\n";

const pair_case pair_cases[] = {
    {"start-up", source_dc, true, "", "   solve_type startup\n", false, "solve_jac", true, nullptr,
     nullptr},
    {"dc", source_dc, true, "",
     "   solve_type dc\n   vary_parm v_of_V1 from 0 to 5 type linear n_points 3\n", false,
     "solve_jac", true, nullptr, nullptr},
    {"transient", source_dc, true, "", solve_trns, false, "solve_jac", true, nullptr, nullptr},
    {"steady state", source_ssw, true, "", solve_ssw, false, "solve_jac", true, nullptr, nullptr},
    {"ac", source_ac, true, "", solve_ac, true, "solve_jac_ac", true, nullptr, nullptr},
    {"tied by a capacitor, dc", source_dc, true, "   eelement type=c name=C3 p=b n=0 c=1u\n",
     solve_dc, false, "solve_jac", false,
     "gauss_2: pntr_piv = 8\n"
     "gauss_2: val_piv = 0\n"
     "gauss_2: zero pivot in the last row!\n"
     "solve_jac: error in gauss_2.\n"
     "  Calling gauss_1a (to reorder)...\n"
     "gauss_2: pntr_piv = 8\n"
     "gauss_2: val_piv = 0\n"
     "gauss_2: zero pivot in the last row!\n"
     "solve_jac: error in gauss_2 again!\n"
     "  (even after reordering)\n"
     "  Halting...\n",
     nullptr},
    // A loop of sources inside the pair floats with it: the lead stands for
    // the lines of a pivot of theirs too.
    {"sources in a loop inside the pair, steady state", source_ssw, true, inner_loop, solve_ssw,
     false, "solve_jac", true, nullptr,
     "the pivot that failed is that of an auxiliary variable of V5"},
    {"sources in a loop inside the pair, dc", source_dc, true, inner_loop, solve_dc, false,
     "solve_jac", true, nullptr,
     "the row that failed is that of the currents at node b (elements on it: R3, V4, V5)"},
    // A second fault alone, then beside the pair.
    {"loop of sources, dc", source_dc, false, source_loop, solve_dc, false, "solve_jac", false,
     "nnz_active_k_1: valmax_col=0. i_col=5\n  Singular matrix? Halting...\n", loop_named},
    {"loop of sources beside the pair, dc", source_dc, true, source_loop, solve_dc, false,
     "solve_jac", true, "nnz_active_k_1: valmax_col=0. i_col=7\n  Singular matrix? Halting...\n",
     loop_named},
    {"loop of sources, transient", source_dc, false, source_loop, solve_trns, false, "solve_jac",
     false, "nnz_active_k_1: valmax_col=0. i_col=5\n  Singular matrix? Halting...\n", loop_named},
    {"loop of sources beside the pair, transient", source_dc, true, source_loop, solve_trns, false,
     "solve_jac", true, "nnz_active_k_1: valmax_col=0. i_col=7\n  Singular matrix? Halting...\n",
     loop_named},
    {"loop of sources beside the pair, steady state", source_ssw, true, source_loop, solve_ssw,
     false, "solve_jac", true,
     "nnz_active_k_1: valmax_row=0. i_row=21\n  Singular matrix? Halting...\n",
     "the row that failed is that of an equation of V3"},
    {"loop of sources, ac", source_ac, false, source_loop, solve_ac, true, "solve_jac_ac", false,
     "nnz_active_k_1_c: valmax_col=0. i_col=5\n  Singular matrix? Halting...\n", loop_named},
    {"loop of sources beside the pair, ac", source_ac, true, source_loop, solve_ac, true,
     "solve_jac_ac", true,
     "nnz_active_k_1_c: valmax_col=0. i_col=7\n  Singular matrix? Halting...\n", loop_named},
    {"node between capacitors, dc", source_dc, false,
     "   eelement type=c name=C4 p=out n=mid c=1u\n   eelement type=c name=C5 p=mid n=0 c=1u\n",
     solve_dc, false, "solve_jac", false,
     "nnz_active_k_1: valmax_col=0. i_col=2\n  Singular matrix? Halting...\n",
     "the pivot that failed is that of node mid (elements on it: C4, C5)"},
    {"node between capacitors beside the pair, dc", source_dc, true,
     "   eelement type=c name=C4 p=out n=mid c=1u\n   eelement type=c name=C5 p=mid n=0 c=1u\n",
     solve_dc, false, "solve_jac", true,
     "nnz_active_k_1: valmax_col=0. i_col=4\n  Singular matrix? Halting...\n",
     "the pivot that failed is that of node mid (elements on it: C4, C5)"},
    {"link below zero_piv, dc", source_dc, false, "", solve_strict, false, "solve_jac", false,
     "gauss_2: pntr_piv = 2\n"
     "gauss_2: val_piv = 1.110223025e-15\n"
     "gauss_2: zero pivot in the last row!\n"
     "solve_jac: error in gauss_2.\n"
     "  Calling gauss_1a (to reorder)...\n"
     "gauss_2: pntr_piv = 2\n"
     "gauss_2: val_piv = 1.110223025e-15\n"
     "gauss_2: zero pivot in the last row!\n"
     "solve_jac: error in gauss_2 again!\n"
     "  (even after reordering)\n"
     "  Halting...\n",
     weak_named, weak_link},
    {"link below zero_piv beside the pair, dc", source_dc, true, "", solve_strict, false,
     "solve_jac", true,
     "gauss_2: type 1 val_piv = 1.110223025e-15\n"
     "gauss_2: zero_piv = 1e-12\n"
     "gauss_2: pntr_piv = 2\n"
     "gauss_2: i_row_outer = 4\n"
     "*** error in gauss_2: pivot too small ***\n"
     "solve_jac: error in gauss_2.\n"
     "  Calling gauss_1a (to reorder)...\n"
     "gauss_2: type 1 val_piv = 1.110223025e-15\n"
     "gauss_2: zero_piv = 1e-12\n"
     "gauss_2: pntr_piv = 2\n"
     "gauss_2: i_row_outer = 4\n"
     "*** error in gauss_2: pivot too small ***\n"
     "solve_jac: error in gauss_2 again!\n"
     "  (even after reordering)\n"
     "  Halting...\n",
     weak_named, weak_link},
    {"triangle, start-up", source_dc, false, triangle, "   solve_type startup\n", false,
     "solve_jac", true, nullptr, triangle_named, "", "a, b, c"},
    {"triangle, dc", source_dc, false, triangle, solve_dc, false, "solve_jac", true, nullptr,
     triangle_named, "", "a, b, c"},
    {"triangle, transient", source_dc, false, triangle, solve_trns, false, "solve_jac", true,
     nullptr, triangle_named, "", "a, b, c"},
    {"triangle, steady state", source_ssw, false, triangle, solve_ssw, false, "solve_jac", true,
     nullptr, "the pivot that failed is that of node b (elements on it: R3, R4)", "", "a, b, c"},
    {"triangle, ac", source_ac, false, triangle, solve_ac, true, "solve_jac_ac", true, nullptr,
     triangle_named, "", "a, b, c"},
    {"x pair", source_dc, false, x_pair, solve_x, false, "x_solve_jac", true, nullptr,
     "the row that failed is that of the currents at x node b (blocks on it: R3)", x_grounded},
    {"x triangle", source_dc, false, x_triangle, solve_x, false, "x_solve_jac", true, nullptr,
     "the row that failed is that of the currents at x node c (blocks on it: R4, R5)", x_grounded,
     "a, b, c"},
    {"x star", source_dc, false, x_star, solve_x, false, "x_solve_jac", true, nullptr,
     "the row that failed is that of the sum of the currents of Y1", x_grounded, "a, b, c"},
    {"x capacitors", source_dc, false, x_capacitors, solve_x, false, "x_solve_jac", true, nullptr,
     "the row that failed is that of a block voltage of C5", x_grounded, "a, b, c"},
    {"x mesh", source_dc, false, x_mesh, solve_x, false, "x_solve_jac", true, nullptr,
     "the pivot that failed is that of x variable e (read by R6, R9, R11, R12)", x_grounded,
     "a, b, c, d, e"},
    // The voltmeter's current row is the island's with its node rows.
    {"x pair read by a voltmeter", source_dc, false, x_voltmeter, solve_x, false, "x_solve_jac",
     true, nullptr, "the row that failed is that of an algebraic row of VM", x_grounded},
    {"x pairs bridged by a voltmeter", source_dc, false, x_voltmeter_bridging, solve_x, false,
     "x_solve_jac", true, nullptr, "the row that failed is that of an algebraic row of VM",
     x_grounded, "a, b, c, d"},
    {"x pair read by a voltmeter feeding a block", source_dc, false, x_voltmeter_feeding, solve_x,
     false, "x_solve_jac", true, nullptr, "the row that failed is that of an algebraic row of VM",
     x_grounded},
    {"x node joined by two inductors", source_dc, false, x_inductors, solve_x, false, "x_solve_jac",
     true, nullptr, "the pivot that failed is that of x variable m (read by L1, L2)", x_fed.c_str(),
     "",
     "x node m is joined to the rest only through inductors (L1, L2): their "
     "currents follow their fluxes, so nothing sets its potential"},
    {"x node joined by a star of inductors", source_dc, false, x_inductor_star, solve_x, false,
     "x_solve_jac", true, nullptr,
     "the pivot that failed is that of x variable m (read by L1, L2, L3)", x_fed.c_str(), "",
     "x node m is joined to the rest only through inductors (L1, L2, L3): their currents follow "
     "their fluxes, so nothing sets its potential"},
    {"x pair joined by inductors", source_dc, false, x_inductor_pair, solve_x, false, "x_solve_jac",
     true, nullptr, "the pivot that failed is that of x variable p (read by L2, R3, L3)",
     x_fed.c_str(), "",
     "x nodes m, p are joined to the rest only through inductors (L1, L3): their currents "
     "follow their fluxes, so nothing sets their potentials"},
    {"x node joined by an inductor and a voltmeter", source_dc, false, x_inductor_meter, solve_x,
     false, "x_solve_jac", true, nullptr, "the row that failed is that of an algebraic row of VM",
     x_fed.c_str(), "",
     "x node m is joined to the rest only through inductors (L1) and current "
     "sources or meters (VM): their currents follow their fluxes, so nothing sets its potential"},
};

TEST(PivotNames, FloatingPairHaltsWithItsLeadAloneInEverySection) {
  for (const pair_case& c : pair_cases) {
    SCOPED_TRACE(c.what);
    const std::string circuit =
        std::string("title: pair\nbegin_circuit\n   refnode 0\n   eelement type=") + c.source +
        "\n" + c.ahead +
        "   eelement type=r name=R1 p=in n=out r=1k\n"
        "   eelement type=c name=C1 p=out n=0 c=1u\n" +
        (c.pair ? "   eelement type=r name=R3 p=a n=b r=1k\n" : "") + c.extra +
        "   outvar: vout=nodev" + (c.ac ? "_ac" : "") + "_of_out\nend_circuit\nbegin_solve\n" +
        c.solve + "   begin_output\n      filename out.dat\n      variables: " +
        (c.ac ? "mag_of_vout" : "vout") + "\n   end_output\nend_solve\nend_cf\n";
    run_folder rf;
    const run_result r = run_circuit(rf, circuit, 120);
    ASSERT_EQ(r.prepare.exit_status, 0) << r.log();
    EXPECT_EQ(r.torvel.exit_status, 1) << r.log();
    const std::string& out = r.torvel.output;
    const std::string routine = c.routine;
    const std::string lead =
        c.cut != nullptr
            ? routine + ": " + c.cut +
                  "\n"
                  "  Connect a resistor, capacitor or voltage source of any value from each to a "
                  "node\n"
                  "  outside: an inductor, a current source or a meter does not set a potential.\n"
        : routine == "x_solve_jac"
            // An x inductor's current follows its flux: no remedy there.
            ? routine + ": nodes " + c.island +
                  " float: no element ties them to the reference node\n"
                  "  Connect each to the rest of the circuit: one resistor, capacitor or voltage\n"
                  "  source of any value is enough (an inductor, a current source or a meter is "
                  "not).\n"
            : routine + ": nodes " + c.island +
                  " float: no element ties them to the reference node\n"
                  "  Connect each to the rest of the circuit: one resistor, capacitor, inductor "
                  "or\n"
                  "  voltage source of any value is enough (a current source or a meter ties "
                  "nothing).\n";
    const std::string named =
        routine + ": " +
        (c.named != nullptr ? c.named
                            : "the pivot that failed is that of node a (elements on it: R3)") +
        "\n";
    const std::string tail =
        (c.lead ? lead : "") + (c.lines != nullptr ? c.lines : "  Halting...\n") + named;
    // Each case reports on its own: a short output fails it, not the rest.
    if (out.size() < tail.size()) {
      ADD_FAILURE() << out;
      continue;
    }
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail) << out;
    // The lead once, and only where the pair floats.
    const size_t first = out.find(lead);
    EXPECT_EQ(first != std::string::npos, c.lead) << out;
    if (first != std::string::npos) {
      EXPECT_EQ(out.find(lead, first + 1), std::string::npos) << out;
    }
  }
}

// The other side of the islands above: nodes that any element, however
// weak or however strong its neighbours, ties to the reference node are
// solved, as the dc section solves them. The source gives 1 V both in dc
// (its offset) and in ac (its peak).
struct tied_case {
  const char* what;
  const char* elements;
  double want;  // |va| in closed form
  double tol;
};

const tied_case tied_cases[] = {
    // 1 GOhm, a 5 uOhm link and 1 GOhm to ground: va = 1G / (2G + 5u). The
    // link's conductance (2e5 S) against the 1 GOhm's (1e-9 S) leaves about
    // 2e14 eps of relative rounding, some 2 %.
    {"1 GOhm, 5 uOhm link, 1 GOhm to ground",
     "   eelement type=r name=R1 p=in n=a r=1G\n"
     "   eelement type=r name=R2 p=a n=b r=5u\n"
     "   eelement type=r name=R3 p=b n=0 r=1G\n",
     0.5, 0.025},
    // The refused R3 parallel C3 pair, b tied by 1 GOhm: in dc va = (1k +
    // 1G) / (2k + 1G); at 1 kHz |(Z + 1G) / (1k + Z + 1G)| with Z = R3 || C3
    // differs from it by some 1e-15, far below the 7 digits written.
    {"R parallel C pair tied by 1 GOhm",
     "   eelement type=r name=R1 p=in n=a r=1k\n"
     "   eelement type=r name=R3 p=a n=b r=1k\n"
     "   eelement type=c name=C3 p=a n=b c=1u\n"
     "   eelement type=r name=RB p=b n=0 r=1G\n",
     1.0 - 1e3 / (2e3 + 1e9), 1e-6},
    // A voltage output ties the pair it drives: a held at half the source,
    // b at a through RL and a 1 GOhm to ground, its current drawn by CL.
    {"pair held by a voltage output",
     "   eelement type=vcvs name=E1 p=a n=0 cp=in cn=0 k=0.5\n"
     "   eelement type=r name=RL p=a n=b r=100\n"
     "   eelement type=r name=RB p=b n=0 r=1G\n",
     0.5, 1e-6},
    // A current output's control pair is read, not tied: a is tied by R3
    // and R4, and G1 feeds the source node, which V1 holds.
    {"node read by a current output",
     "   eelement type=vccs name=G1 p=in n=0 cp=a cn=0 g=1m\n"
     "   eelement type=r name=R4 p=in n=a r=1k\n"
     "   eelement type=r name=R3 p=a n=0 r=1k\n",
     0.5, 1e-6},
};

TEST(PivotNames, AcNodesTiedToTheReferenceByAnyElementSolveAsInDc) {
  for (const tied_case& c : tied_cases) {
    SCOPED_TRACE(c.what);
    run_folder rf;
    const std::string circuit =
        std::string(
            "title: tied\nbegin_circuit\n   refnode 0\n"
            "   eelement type=vsrcac name=V1 p=in n=0 v_peak=1 v_offset=1\n") +
        c.elements +
        "   outvar: va=nodev_ac_of_a vdc=nodev_of_a\nend_circuit\n"
        "begin_solve\n   solve_type dc\n   begin_output\n      filename dc.dat\n"
        "      variables: vdc\n   end_output\nend_solve\n"
        "begin_solve\n   solve_type ac\n   set_freq 1k\n   begin_output\n"
        "      filename ac.dat\n      variables: mag_of_va\n   end_output\nend_solve\nend_cf\n";
    const run_result r = run_circuit(rf, circuit, 120);
    ASSERT_TRUE(r.ok()) << r.log();
    const rows dc = read_rows(rf.path() + "/run/dc.dat");
    const rows ac = read_rows(rf.path() + "/run/ac.dat");
    ASSERT_EQ(dc.size(), 1u);
    ASSERT_EQ(ac.size(), 1u);
    ASSERT_EQ(dc[0].size(), 1u);
    ASSERT_EQ(ac[0].size(), 2u);
    EXPECT_NEAR(ac[0][1], c.want, c.tol);
    EXPECT_NEAR(dc[0][0], c.want, c.tol);
  }
}

// The other side of the x islands above: x nodes that any block ties to
// the x reference node are solved. A 1 V source at xa feeds a through
// 1 kOhm; the triangle of 3, 7 and 11 Ohm between a, b and c is tied at c
// (its resistance from a to c is 11 || 10 = 110/21 Ohm), or a star of
// 1 kOhm arms at b.
struct x_tied_case {
  const char* what;
  const char* blocks;
  double want;                  // the value read in closed form
  double tol;                   // the file keeps 7 digits
  const char* out = "n_of_R1";  // what is read: the potential of a
  // Where the tie holds an inductor: its time constant, from the 1 V that
  // a reads while the inductor carries no current towards want, as
  // forward Euler steps of 1 us take it: 1 - (1 - dt / tau)^(t / dt).
  double tau = 0;
};

const double tri_ac = 110.0 / 21.0;

const x_tied_case x_tied_cases[] = {
    {"triangle tied by 1 kOhm", "   xelement type=e_r name=R6 p=c n=0 r=1k\n",
     (tri_ac + 1e3) / (2e3 + tri_ac), 1e-7},
    // 1 GOhm against the 3 Ohm of the triangle: va = (Z + 1G) / (1k + Z +
    // 1G); the 7 digits kept and some 1e9 eps of rounding.
    {"triangle tied by 1 GOhm", "   xelement type=e_r name=R6 p=c n=0 r=1G\n",
     (tri_ac + 1e9) / (1e3 + tri_ac + 1e9), 1e-6},
    {"triangle held by a source", "   xelement type=e_vsrcdc name=V6 p=c n=0 v=2\n",
     1.0 + 1e3 / (1e3 + tri_ac), 1e-6},
    // The star's arm to c carries no current: a sees 1k + 1k to b, 1k to
    // ground.
    {"star tied at b", "   xelement type=e_r name=R6 p=b n=0 r=1k\n", 0.75, 1e-7},
    // Voltmeters on tied nodes load nothing and read what the circuit
    // fixes: a - c across the triangle's 110/21 Ohm; c below the 1 GOhm tie;
    // a doubled by the block its reading feeds.
    {"voltmeter across the triangle",
     "   xelement type=e_r name=R6 p=c n=0 r=1k\n"
     "   xelement type=e_voltmeter_fb name=VM p=a n=c v_meas=vm\n",
     tri_ac / (2e3 + tri_ac), 1e-9, "v_meas_of_VM"},
    {"voltmeter on a node tied by 1 GOhm",
     "   xelement type=e_r name=R6 p=c n=0 r=1G\n"
     "   xelement type=e_voltmeter_fb name=VM p=c n=0 v_meas=vm\n",
     1e9 / (1e3 + tri_ac + 1e9), 1e-6, "v_meas_of_VM"},
    {"voltmeter feeding a block",
     "   xelement type=e_r name=R6 p=c n=0 r=1k\n"
     "   xelement type=e_voltmeter_fb name=VM p=a n=0 v_meas=vm\n"
     "   xelement type=multscl name=K1 x=vm y=y k=2\n",
     2.0 * (tri_ac + 1e3) / (2e3 + tri_ac), 1e-6, "y_of_K1"},
    // An inductor ties: a falls from 1 V to the divider that the inductor,
    // once a short, leaves, over tau = L / R seen from it.
    {"triangle tied by an inductor", "   xelement type=e_l name=L6 p=c n=0 l=5m\n",
     tri_ac / (1e3 + tri_ac), 1e-6, "n_of_R1", 5e-3 / (1e3 + tri_ac)},
    // A node m joined by an inductor and a resistor is set by the resistor.
    {"triangle tied through an inductor and a resistor",
     "   xelement type=e_l name=L6 p=c n=m l=10m\n"
     "   xelement type=e_r name=R6 p=m n=0 r=1k\n",
     (tri_ac + 1e3) / (2e3 + tri_ac), 1e-6, "n_of_R1", 10e-3 / (2e3 + tri_ac)},
};

TEST(PivotNames, XNodesTiedToTheReferenceByAnyBlockSolve) {
  for (const x_tied_case& c : x_tied_cases) {
    SCOPED_TRACE(c.what);
    const bool star = std::string(c.what).find("star") != std::string::npos;
    run_folder rf;
    const std::string circuit =
        std::string(
            "title: x tied\nbegin_circuit\n   x_refnode 0\n"
            "   xelement type=e_vsrcdc name=XV p=xa n=0 v=1\n"
            "   xelement type=e_r name=R1 p=xa n=a r=1k\n") +
        (star ? x_star : x_triangle) + c.blocks + "   outvar: va=" + c.out +
        "\nend_circuit\nbegin_solve\n   solve_type trns\n"
        "   initial_sol initialize\n"
        "   method: t_end=10u delt_const_x=1u forward_euler=yes\n"
        "   begin_output\n      filename x.dat\n      variables: va\n   end_output\n"
        "end_solve\nend_cf\n";
    const run_result r = run_circuit(rf, circuit, 120);
    ASSERT_TRUE(r.ok()) << r.log();
    const rows out = read_rows(rf.path() + "/run/x.dat");
    ASSERT_FALSE(out.empty()) << r.log();
    for (const std::vector<double>& row : out) {
      ASSERT_EQ(row.size(), 2u);
      const double dt = 1e-6;
      const double left = c.tau > 0 ? std::pow(1.0 - dt / c.tau, std::round(row[0] / dt)) : 0.0;
      EXPECT_NEAR(row[1], c.want + (1.0 - c.want) * left, c.tol) << row[0];
    }
  }
}

}  // namespace

}  // namespace pivot_names_test_file
