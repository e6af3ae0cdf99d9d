// Block data store: the run-time data that some element models need beyond
// their own parameters and variables. One record per run, built once after
// the circuit has been numbered and handed to every model as its dp argument.
//
//  - data files named by file-driven control and x blocks (two-column point
//    lists, look-up tables, PWM angle lists), loaded once and shared by all
//    blocks of a template that name the same file;
//  - one event queue per clock-delay block;
//  - the partial-fraction form of every x-domain filter element;
//  - the synchronous machine's start-up operating point, written by its
//    model in its start-up evaluation and read by the per-unit passives and
//    several control blocks.
//
// A block finds its slot through its first integer parameter, which the
// loader overwrites with the slot index. Generated model sources include this
// header by name.
#ifndef DP_CLASS_H
#define DP_CLASS_H

#include <complex>

class input_registry;

// Two-column point files (src_table_1, pwl_file, pwl_file_xy_1).
struct point_file_set {
  int n_file = 0;              // distinct files loaded = slots in use
  char** file_name = nullptr;  // per slot: the name as the block gives it (50 characters)
  int* n_point = nullptr;      // per slot: data lines, at most 999
  double** x = nullptr;        // per slot: first column (time, or the block's input)
  double** y = nullptr;        // per slot: second column, the output value
};

// Look-up tables (lut_file_1_to_3, _2_to_1, _3_to_1, _4_to_1).
struct lut_file_set {
  int n_file = 0;              // distinct files loaded
  char** file_name = nullptr;  // per slot: the name (50 characters)
  int* n1 = nullptr;           // per slot: table sizes; n2 is 3 for lut_file_1_to_3,
  int* n2 = nullptr;           //   n3 and n4 are 1 where the table has fewer sizes
  int* n3 = nullptr;
  int* n4 = nullptr;
  // per slot: the values, last index running fastest: value[s][((i1*n2 + i2)*n3 + i3)*n4 + i4]
  double** value = nullptr;
  double*** rows = nullptr;  // per slot: n1 row starts into value (rows[s][i1][i2])
};

// PWM angle lists (pwm_file_1, pwm_file_2).
struct angle_file_set {
  int n_file = 0;              // distinct files loaded
  char** file_name = nullptr;  // per slot: the name (50 characters)
  int* n_angle = nullptr;      // per slot: number of angles
  double** angle = nullptr;    // per slot: the angles in degrees, strictly increasing
  // per control instance (indexed by the block's instance number, not its
  // slot): the block's switching instants within one period, n_angle of its
  // file, filled by the PWM block model at its one-time call; nullptr for
  // instances of other templates. Blocks sharing a file keep their own
  // instants, which depend on each block's own frequency.
  double** time = nullptr;
};

// Event queues of the clock-delay blocks.
struct clock_delay_set {
  int n_block = 0;             // clock_delay_2 blocks, one queue each
  int n_event_max = 50;        // capacity of every queue
  double** t_event = nullptr;  // per block: due time of each location, s
  int** flag_event = nullptr;  // per block: 0 free, 1 pending rise, 2 pending fall
  int* i_next = nullptr;       // per block: location of the next recorded event
  int* i_last = nullptr;       // per block: highest location reached since the reset
};

// Instance counts of the seven basic-element instance sets.
struct dp_instance_counts {
  int n_ebeu = 0, n_gbeu = 0, n_dbeu = 0, n_xbeu = 0;  // electrical, control, digital, x
  int n_ebau = 0, n_gbau = 0, n_xbau = 0;              // AC electrical, control, x
};

// What the loaders read of a template (or circuit-element) library: its
// names as a word list, name i from offs[i] to offs[i+1].
struct template_names {
  const char* names = nullptr;
  const int* offs = nullptr;
  int n = 0;
};

// What the loaders read of an instance set: per instance its template index,
// and its flat integer and string parameters. Integer parameter j of
// instance i is iprm1d[ip_iprm1d[i] + j]; string parameter j is the
// terminated string sprm1d[ip_sprm1d[i] + j].
struct block_instances {
  int n = 0;
  const int* i_template = nullptr;
  int* iprm1d = nullptr;
  const int* ip_iprm1d = nullptr;
  char* const* sprm1d = nullptr;
  const int* ip_sprm1d = nullptr;
  // Real parameter j of instance i is rprm1d[ip_rprm1d[i] + j]; ip_rprm1d
  // has n + 1 entries.
  const double* rprm1d = nullptr;
  const int* ip_rprm1d = nullptr;
  // For block instances expanded from circuit elements: per instance the
  // circuit-element instance it came from (x blocks: i_xelu).
  const int* i_owner = nullptr;
};

const int DP_FILE_NAME_CHR = 50;       // file-name buffer, terminator included
const int DP_POINT_LINES_MAX = 999;    // data lines of a point file
const int DP_FILTER_TERMS = 5;         // terms of a filter expansion
const int DP_CLOCK_DELAY_EVENTS = 50;  // locations of a clock-delay queue

class dp_class {
 public:
  // Slot per instance of each kind; -1 where the instance has none. Only
  // xbeu_to_dp is ever set (the x blocks of filter elements).
  int* ebeu_to_dp;
  int* gbeu_to_dp;
  int* dbeu_to_dp;
  int* xbeu_to_dp;
  int* ebau_to_dp;
  int* gbau_to_dp;
  int* xbau_to_dp;

  // Partial-fraction form per filter slot (DP_FILTER_TERMS terms each).
  int* filter_degree_n;                          // numerator degree
  int* filter_degree_d;                          // denominator degree, 1 to 5
  int* filter_n_ppc;                             // terms of the combined list
  double* filter_gain;                           // gain of the expansion
  double* filter_a0;                             // direct term: 0 or 1
  int (*filter_ppc_flag_real)[DP_FILTER_TERMS];  // combined list: 1 real pole, 0 conjugate pair
  int (*filter_ppc_power)[DP_FILTER_TERMS];      // combined list: power of the pole, 1 to 5
  std::complex<double> (*filter_ppc_root)[DP_FILTER_TERMS];  // pole (pair: positive imaginary part)
  std::complex<double> (*filter_ppc_coef)[DP_FILTER_TERMS];  // residue of the term
  int* filter_n_pp;                                          // entries of the full pole list
  int (*filter_pp_flag_real)[DP_FILTER_TERMS];               // full list: 1 real, 0 complex
  int (*filter_pp_sign)[DP_FILTER_TERMS];   // full list: sign of the imaginary part, 0 if real
  int (*filter_pp_power)[DP_FILTER_TERMS];  // full list: power of the pole
  std::complex<double> (*filter_pp_root)[DP_FILTER_TERMS];  // full list: the pole
  std::complex<double> (*filter_pp_coef)[DP_FILTER_TERMS];  // full list: the coefficient

  // Synchronous machine start-up operating point (0 until the machine
  // writes it).
  double syncmc_efd;               // field voltage
  double syncmc_i_abc[3];          // line currents of phases a, b, c, A
  double syncmc_tm;                // mechanical torque
  double syncmc_vref;              // exciter reference value
  double syncmc_v_abc[3];          // series-capacitor voltages of phases a, b, c, V
  double syncmc_tm_turbine[4];     // torques of turbine stages 1 to 4
  double syncmc_delta_turbine[4];  // shaft angles of turbine masses 1 to 4, rad
  double syncmc_delta_exc;         // shaft angle of the exciter mass, rad
  double syncmc_delta;             // rotor angle of the machine, rad

  // Data files and queues of the file- and queue-driven blocks.
  point_file_set gbe_src_table_1_data;
  lut_file_set gbe_lut_file_1_to_3_data;
  lut_file_set gbe_lut_file_2_to_1_data;
  lut_file_set gbe_lut_file_3_to_1_data;
  lut_file_set gbe_lut_file_4_to_1_data;
  point_file_set gbe_pwl_file_data;
  point_file_set xbe_src_table_1_data;
  point_file_set xbe_pwl_file_data;
  lut_file_set xbe_lut_file_1_to_3_data;
  angle_file_set gbe_pwm_file_1_data;
  angle_file_set gbe_pwm_file_2_data;
  point_file_set gbe_pwl_file_xy_1_data;
  clock_delay_set gbe_clock_delay_2_data;

  // Allocates the seven instance maps (all -1) and clears every set and the
  // machine values; no file is read.
  explicit dp_class(const dp_instance_counts& counts);
  dp_class(const dp_class&) = delete;
  dp_class& operator=(const dp_class&) = delete;

  // Runs the fourteen loaders in their fixed order (the order decides which
  // file error is reported first): the filter elements of the x circuit-
  // element library, then the control and x file loaders, the PWM angle
  // files, the xy point files and the clock-delay queues.
  void load(const template_names& xels, const block_instances& xelu, const template_names& gbes,
            block_instances& gbeu, const template_names& xbes, block_instances& xbeu,
            input_registry* inputs = nullptr);

  // The loaders; each runs once per record and halts on a bad file. The
  // files the blocks name are noted in inputs when one is given.
  // xce_filter_1 reads the twelve coefficients of every filter_1 element of
  // xelu and maps the x blocks of xbeu (through i_owner) to its slot.
  void xce_filter_1(const template_names& xels, const block_instances& xelu,
                    const block_instances& xbeu);
  void gbe_src_table_1(const template_names& gbes, block_instances& gbeu,
                       input_registry* inputs = nullptr);
  void gbe_lut_file_1_to_3(const template_names& gbes, block_instances& gbeu,
                           input_registry* inputs = nullptr);
  void gbe_lut_file_2_to_1(const template_names& gbes, block_instances& gbeu,
                           input_registry* inputs = nullptr);
  void gbe_lut_file_3_to_1(const template_names& gbes, block_instances& gbeu,
                           input_registry* inputs = nullptr);
  void gbe_lut_file_4_to_1(const template_names& gbes, block_instances& gbeu,
                           input_registry* inputs = nullptr);
  void gbe_pwl_file(const template_names& gbes, block_instances& gbeu,
                    input_registry* inputs = nullptr);
  void xbe_src_table_1(const template_names& xbes, block_instances& xbeu,
                       input_registry* inputs = nullptr);
  void xbe_pwl_file(const template_names& xbes, block_instances& xbeu,
                    input_registry* inputs = nullptr);
  void xbe_lut_file_1_to_3(const template_names& xbes, block_instances& xbeu,
                           input_registry* inputs = nullptr);
  void gbe_pwm_file_1(const template_names& gbes, block_instances& gbeu,
                      input_registry* inputs = nullptr);
  void gbe_pwm_file_2(const template_names& gbes, block_instances& gbeu,
                      input_registry* inputs = nullptr);
  void gbe_pwl_file_xy_1(const template_names& gbes, block_instances& gbeu,
                         input_registry* inputs = nullptr);
  void gbe_clock_delay_2(const template_names& gbes, block_instances& gbeu);

  // Queue operations of the clock-delay block on its slot. A location holds
  // 0 (free), 1 (pending rise) or 2 (pending fall) with its due time.
  //
  // Empties the queue (due times are kept but unused).
  void clock_delay_reset(int slot);
  // After an accepted time step: records an event due at t + d when the input
  // crossed the threshold v between u_prev and u (rising: u >= v >= u_prev,
  // falling: u <= v <= u_prev; an input that did not move records nothing),
  // stores u in u_prev, then frees every location due strictly before t.
  // Halts when no free location is left.
  void clock_delay_record(int slot, double u, double& u_prev, double v, double d, double t);
  // The pending location with the earliest due time below t_end (the lowest
  // location among equal times), or -1 when there is none.
  int clock_delay_earliest(int slot, double t_end) const;
  // Evaluation: when the earliest pending event below t_end is due at or
  // before t, y takes y_high (rise) or y_low (fall); otherwise y is kept.
  void clock_delay_output(int slot, double t, double t_end, double y_high, double y_low,
                          double& y) const;

 private:
  // True on the first call for loader k (in the order of load()), which
  // marks it as run.
  bool first_run(int k);
  bool loaded_[14] = {};
};

#endif
