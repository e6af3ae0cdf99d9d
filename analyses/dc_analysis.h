// The DC operating point and the start-up analysis, the start of every
// implicit section (derived parameters, initial solution), and the Newton
// pieces the implicit analyses share: the linear solve of one iteration,
// damping, the halving line search and the limited update.
//
// A Newton routine returns whether it converged (flag_cnvrg keeps the
// outcome for the lines that print it); on failure the caller decides (gmin
// stepping, step reduction or a halt).
#ifndef DC_ANALYSIS_H
#define DC_ANALYSIS_H

#include <vector>

#include <functional>

class ebes_class;
class ebes1_class;
class ebac_class;
class gbes_class;
class gbes1_class;
class dbes_class;
class xbes_class;
class xbes1_class;
class ebeu_class;
class gbeu_class;
class dbeu_class;
class xbeu_class;
class ebau_class;
class gbau_class;
class eelu_class;
class gelu_class;
class delu_class;
class xelu_class;
class cct_class;
class ov_class;
class gprm_class;
class solve_class;
class mat_class;
class flags_class;
class dp_class;
class math_cnst_class;
class circuit_file;
struct limit_scratch;
struct result_records;
struct newton_records;
class section_stamps;
struct analysis_context;
class ebe_stamp;

// ---- Start of a section --------------------------------------------------

// Lets every electrical, control and digital model derive its parameters.
// With the element statements at hand, a model's halting check is followed
// by the name of the statement whose element it was checking.
void one_time_parms(const analysis_context& c);
// The same pass over the marked instances only (digital, electrical, then
// control), after a run-time setter has changed their parameters.
void one_time_parms_marked(const result_records& r, dbes_class* dbes,
                           const std::vector<int>& mark_e, const std::vector<int>& mark_g,
                           const std::vector<int>& mark_d);

// The start of a section (solution file, initial guesses, the previous
// section's end, or zero), then svec filled in the section's layout.
void init_sol(analysis_context& c);

// Every model's initial guess, with the copies between the networks.
void init_guess(analysis_context& c);
void ebe_init_guess(ebes_class* ebes, ebes1_class* ebes1, ebeu_class* ebeu, gbeu_class* gbeu,
                    cct_class* cct, flags_class* flags, dp_class* dp, math_cnst_class* math_cnst);
void gbe_init_guess(gbes_class* gbes, gbes1_class* gbes1, gbeu_class* gbeu, cct_class* cct,
                    flags_class* flags, dp_class* dp, math_cnst_class* math_cnst);
void dbe_init_guess(dbes_class* dbes, dbeu_class* dbeu, flags_class* flags, dp_class* dp,
                    math_cnst_class* math_cnst);

// Zero node voltages, electrical auxiliary, start-up and local variables,
// control variables and auxiliaries, and the first n_svec entries of svec.
void clear_solvec(ebeu_class* ebeu, gbeu_class* gbeu, mat_class* mat);

// ---- Newton pieces shared by the implicit analyses ------------------------

// One linear solve of a Newton iteration: rhs_m negated, the elimination
// ordered first when order is set, delsvec = the solution. Mode 3 factors
// and solves, mode 2 solves with the present factors.
void newton_linear_solve(bool order, mat_class* mat, flags_class* flags, int mode = 3);
// The same for a point that no Newton iteration corrects (a linear dc or
// sweep point, a linear step): factored and solved, then refined where the
// elimination met a cancelled pivot: by the elements' own residual where
// assemble is given (refine_linear_point), else by the system's entries
// (mat_class::refine_jac).
void linear_point_solve(bool order, mat_class* mat, flags_class* flags,
                        const std::function<void()>& assemble = nullptr);
// After such a solve (delsvec the step from svec): where the elimination
// met a cancelled pivot, the step refined by the residual that assemble()
// leaves in rhs_m with svec at svec + step (it unpacks svec itself), and
// its digits judged; svec is as it was, delsvec the refined step.
void refine_linear_point(mat_class* mat, const std::function<void()>& assemble);
// The damping in force: delsvec scaled by dmp_k_present while the
// iteration is at most dmp_newt_max_present.
void newton_damp(solve_class* solve, mat_class* mat);
// "NaN" or "inf" where svec holds such a value, else null.
const char* svec_non_finite(const mat_class* mat);
// Halving line search along delsvec from svec (kept in svec_save, rhs_m in
// rhs_m_save). assemble() must unpack svec and fill rhs_m (the passes see
// function_only set). On success delsvec is scaled by the accepted factor
// and rhs_m holds the accepted trial's residual; svec is restored either
// way. trace names the routine whose trial, exit and failure lines are
// printed, null for none.
bool line_search(const std::function<void()>& assemble, solve_class* solve, mat_class* mat,
                 flags_class* flags, const char* trace);
// svec += delsvec, through the models' limiting when a template asks; the
// models write their scratch values into the pass's scratch.
void update_sol_1(const newton_records& r, limit_scratch& scratch);
// The reset call of the control blocks that allow one, after a converged
// point.
void treat_reset(const newton_records& r);

// ---- DC --------------------------------------------------------------------

// The system at the present svec: gather, electrical pass, control pass.
void form_jac_rhs_dc(const newton_records& r);
bool solve_newton_dc(const newton_records& r);
void solve_linear_dc(const newton_records& r);
// Returns only when every gmin value converged; any failure halts.
void gmin_step_dc_1(const newton_records& r);
// One sweep point of a dc section, its result line included; returns with
// flag_cnvrg 0 only when an automatic sweep must shrink its step.
void solve_dc(analysis_context& c);
// Terminal currents and local variables from the models' function values.
void find_ebe_cur_dc(section_stamps& stamps, ebes_class* ebes, ebes1_class* ebes1, ebeu_class* ebeu,
                     mat_class* mat, flags_class* flags, dp_class* dp, math_cnst_class* math_cnst);
void ebce_mat_3b_dc(int i_ebes, int i_ebeu, ebes_class* ebes, ebeu_class* ebeu);

// ---- Start-up --------------------------------------------------------------

void solve_startup(analysis_context& c);
void form_jac_rhs_startup(const newton_records& r);
bool solve_newton_startup(const newton_records& r);
void solve_linear_startup(const newton_records& r);
// The start-up element pass: the start-up equations of every template.
// Clears the system entries and KCL rows the start-up pass fills.
void ebe_init_func_jac_startup(const ebe_stamp& stamp, mat_class* mat);
// What instance i of template t scatters in the start-up pass (jac: the
// template's own derivative record), into its stamp.
void ebce_mat_3_startup(int i_ebes, int i_ebeu, ebes_class* ebes, ebes1_class* jac,
                        ebeu_class* ebeu, mat_class* mat, ebe_stamp* stamp);
void ebce_mat_2_startup(section_stamps& stamps, ebes_class* ebes, ebes1_class* ebes1,
                        ebeu_class* ebeu, mat_class* mat, flags_class* flags, dp_class* dp,
                        math_cnst_class* math_cnst);
void find_ebe_cur_startup(section_stamps& stamps, ebes_class* ebes, ebes1_class* ebes1,
                          ebeu_class* ebeu, mat_class* mat, flags_class* flags, dp_class* dp,
                          math_cnst_class* math_cnst);

#endif
