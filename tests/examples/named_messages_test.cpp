// Messages that name what is wrong: each fault of the control-block buck
// below keeps the system's own message and exit status 1, and the lines
// added to the message name the variable, element or output at fault.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "examples_util.h"

namespace named_messages_test_file {

namespace {

using namespace examples_test;

// Each case starts from this netlist and changes it by text replacement, so the fragments quoted
// in the edits below, such as "x1=duty" or "   eelement type=switch_g1" with its three leading
// blanks, must match it character for character. Reword a line here and the edits that quote it
// must follow.
const char* const kBuck =
    "title: open-loop buck, control-block PWM\n"
    "begin_circuit\n"
    "   refnode 0\n"
    "   eelement type=vsrcdc name=VIN p=in n=0 v=24\n"
    "   gelement type=triangle_1 name=TRI y=carrier t_rise=25u t_fall=25u g_high=1 g_low=0\n"
    "   gelement type=const name=DREF y=duty k=0.5\n"
    "   gelement type=cmprtr_1 name=CMP x1=duty x2=carrier y=gate\n"
    "   eelement type=switch_g1 name=S1 p=in n=sw gate=gate r_on=10m r_off=1M\n"
    "   eelement type=diode name=D1 p=0 n=sw is=1e-14 n_em=1 vt=25.85m\n"
    "   eelement type=l name=L1 p=sw n=out l=100u\n"
    "   eelement type=c name=C1 p=out n=0 c=100u\n"
    "   eelement type=r name=RL p=out n=0 r=5\n"
    "   outvar: vout=nodev_of_out il=i_of_L1\n"
    "end_circuit\n"
    "begin_solve\n"
    "   solve_type trns\n"
    "   method: t_end=1m delt_const=100n trapezoidal=yes itmax_trns=1000000\n"
    "   begin_output\n"
    "      filename open.dat\n"
    "      control: fixed_interval=1u\n"
    "      variables: vout il\n"
    "   end_output\n"
    "end_solve\n"
    "end_cf\n";

// One broken circuit. The edits run in order, and what serves both as the printed parameter and,
// after cleaning, as the test's name, so it has to stay unique among the cases.
struct fault {
  const char* what;
  std::vector<std::pair<std::string, std::string>> edits;  // from, to
  // The added text often begins with the last line of this one, as with "  ncol_m = 9" in the
  // first case: the overlap ties the new lines to the place right after the old message.
  const char* message;                                     // kept as it was
  const char* named;                                       // the added lines
};

// Replaces the text "   eelement type=r " and ends with that same text, so the inverter lands on a
// line of its own ahead of RL and the resistor's line is left intact. It must stay defined above
// faults, which copies it during static initialisation.
const std::string digital_not = "   delement type=not name=U1 in1=a out=b\n   eelement type=r ";

// The indices in the expected texts count from 0 and depend on the order in kBuck: an output
// variable added after vout and il is i_ov = 2, and the second name on a variables line is ov_indx
// = 1. In the first case dutty adds a column but no equation, hence 9 columns against 8 rows.
const fault faults[] = {
    {"control variable with no driver",
     {{"x1=duty", "x1=dutty"}},
     "mat::set_mat_2: system matrix is not square!\n  nrow_m = 8\n  ncol_m = 9\n",
     "  ncol_m = 9\n  Halting...\n  no block drives control variable dutty (read by CMP)\n"},
    // The undriven input enters the summer's equation, so its column is
    // not empty: the summer's own output must not be named instead.
    {"summer input with no driver",
     {{"x1=duty x2", "x1=duty2 x2"},
      {"   eelement type=switch_g1",
       "   gelement type=sum_2 name=SUM x0=duty x1=ofset y=duty2\n   eelement type=switch_g1"}},
     "mat::set_mat_2: system matrix is not square!\n",
     "  Halting...\n  no block drives control variable ofset (read by SUM)\n"},
    {"control variable with two drivers",
     {{"   eelement type=switch_g1",
       "   gelement type=const name=DREF2 y=duty k=0.25\n   eelement type=switch_g1"}},
     "mat::set_mat_2: system matrix is not square!\n",
     "  Halting...\n  control variable duty has more than one driver: DREF, DREF2 (read by "
     "CMP)\n"},
    // A meter's equation drives its output variable as a block's does.
    {"control variable driven by a block and a meter",
     {{"   eelement type=switch_g1",
       "   eelement type=voltmeter_fb name=VM p=out n=0 k=1 v_meas=duty\n"
       "   eelement type=switch_g1"}},
     "mat::set_mat_2: system matrix is not square!\n",
     "  Halting...\n  control variable duty has more than one driver: VM, DREF (read by CMP)\n"},
    {"resistor with both terminals on one node",
     {{"name=RL p=out n=0", "name=RL p=out n=out"}},
     "knuth_addentry: i_col=col_given !\n  Something wrong with the system matrix?\n",
     "  Halting...\n  eelement RL has two terminals on one node: its equation names that node "
     "twice\n"},
    {"output name the gelement does not have",
     {{"il=i_of_L1", "il=i_of_L1 g=out_of_CMP"}},
     "cct_class: cct_ov_flag = IGL_CLEAR\n   for i_ov = 2\n",
     "   for i_ov = 2\n   output variable g = out_of_CMP is bound to nothing\n"
     "   CMP is a gelement of type cmprtr_1; its outputs are x1 x2 y\n   Halting...\n"},
    {"output of an element that does not exist",
     {{"il=i_of_L1", "il=i_of_L1 g=y_of_LIM"}},
     "cct_class: cct_ov_flag = IGL_CLEAR\n   for i_ov = 2\n",
     "   output variable g = y_of_LIM is bound to nothing\n   no element is named LIM\n"
     "   Halting...\n"},
    {"unknown gelement parameter",
     {{"g_low=0", "g_low=0 period=50u"}},
     "gelu:set_values_1: some word has not been ticked.\n   word: period\n",
     "   word: period\n   Halting...\n   in gelement TRI of type triangle_1\n   an unknown "
     "parameter or node, or one given twice\n"},
    {"unknown eelement parameter",
     {{"r=5\n", "r=5 rr=3\n"}},
     "eelu:set_values_1: some word has not been ticked.\n   word: rr\n",
     "   word: rr\n   Halting...\n   in eelement RL of type r\n   an unknown parameter or node, or "
     "one given twice\n"},
    {"digital variable in an analog block",
     {{"il=i_of_L1", "il=i_of_L1 db=dvar_of_b"},
      {"variables: vout il", "variables: vout db"},
      {"   eelement type=r ", digital_not}},
     "assign_ov: check output variables.\n   perhaps missing phase or mag?\n"
     "   ov_flag = 14, ov_indx = 1\n",
     "   ov_flag = 14, ov_indx = 1\n   Halting...\n"
     "   output variable db is digital, its block's first variable analog:\n"
     "   one output block holds analog or digital variables, not both\n"},
    {"analog variable in a digital block",
     {{"il=i_of_L1", "il=i_of_L1 db=dvar_of_b"},
      {"variables: vout il", "variables: db vout"},
      {"   eelement type=r ", digital_not}},
     "assign_ov_dgtl: check output variables (digital)\n",
     "assign_ov_dgtl: check output variables (digital)\n   Halting...\n"
     "   output variable vout is analog, its block's first variable digital:\n"
     "   one output block holds analog or digital variables, not both\n"},
};

// GoogleTest finds this overload by argument-dependent lookup and shows the case's description in
// place of a dump of the struct.
void PrintTo(const fault& f, std::ostream* os) {
  *os << f.what;
}

// Each replacement works on the result of the one before, so a later from text has to match what
// the earlier edits left.
std::string edited(std::string text, const std::vector<std::pair<std::string, std::string>>& e) {
  for (const auto& [from, to] : e) text = replaced(text, from, to);
  return text;
}

// The instantiation registers these cases under Buck/NamedMessage, so the plain TEST further down
// that uses the same suite name does not clash with this fixture.
class NamedMessage : public ::testing::TestWithParam<fault> {};

TEST_P(NamedMessage, KeepsItsMessageAndNamesTheFault) {
  const fault& f = GetParam();
  expect_halt(edited(kBuck, f.edits), {f.message, f.named}, halts_in::either, 120);
}

INSTANTIATE_TEST_SUITE_P(Buck, NamedMessage, ::testing::ValuesIn(faults),
                         [](const ::testing::TestParamInfo<fault>& i) {
                           // GoogleTest accepts only letters, digits and underscores in a
                           // parameter's name, so the blanks become underscores: "unknown eelement
                           // parameter" runs as unknown_eelement_parameter.
                           std::string n = i.param.what;
                           for (char& c : n)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

// The console text after a Fourier block is its THD lines alone, one per
// variable, files and variables counted from 0.
TEST(NamedMessage, FourierConsoleTextIsTheThdLinesAlone) {
  run_folder rf;
  // The text ends with the end_solve it replaces, which puts the block inside the same solve
  // section after open.dat's. That makes four.dat file no=1, with il as variable 0 and vout as
  // variable 1. The window from 0.9 ms to 1 ms spans two carrier cycles of 25 us up and 25 us
  // down.
  const std::string fourier =
      "   begin_output\n"
      "      control: n_fourier 5 out_tstart 0.9m out_tend 1m\n"
      "      filename four.dat fourier yes\n"
      "      variables: il vout\n"
      "   end_output\n"
      "end_solve\n";
  const run_result r = run_circuit(rf, replaced(kBuck, "end_solve\n", fourier), 120);
  ASSERT_TRUE(r.ok()) << r.log();
  const std::string& out = r.torvel.output;
  const size_t at = out.find("file no=1 variable no=0 thd (%)=");
  ASSERT_NE(at, std::string::npos) << out;
  std::vector<std::string> lines;
  // Splits the rest of the output into lines without their newlines. An unterminated last line has
  // to set p to the size, since npos + 1 wraps to 0 and the loop would start over.
  for (size_t p = at; p < out.size();) {
    const size_t e = out.find('\n', p);
    lines.push_back(out.substr(p, e - p));
    p = e == std::string::npos ? out.size() : e + 1;
  }
  ASSERT_GE(lines.size(), 2u) << out;
  const char* const heads[] = {"file no=1 variable no=0 thd (%)=",
                               "file no=1 variable no=1 thd (%)="};
  for (size_t j = 0; j < 2; ++j) {
    const std::string head = heads[j];
    // rfind from position 0 matches only at the line's beginning. It must hold before the substr
    // below, which throws if the line is shorter than head.
    ASSERT_EQ(lines[j].rfind(head, 0), 0u) << out;
    const std::string number = lines[j].substr(head.size());
    char* stop = nullptr;
    std::strtod(number.c_str(), &stop);
    // strtod stops at the first character it cannot use, so a file name or unit after the value
    // would leave stop short of the terminator. stop points into number, which must outlive this
    // check.
    EXPECT_EQ(*stop, '\0') << "the THD line holds only its number: " << number;
  }
  // Whatever follows is no longer about the block.
  for (size_t j = 2; j < lines.size(); ++j)
    EXPECT_EQ(lines[j].find("four.dat"), std::string::npos) << out;
}

}  // namespace

}  // namespace named_messages_test_file
