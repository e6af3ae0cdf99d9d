// User functions: the hook user_function, called by the user-function control
// and x blocks with the function number stored in their integer parameters,
// and the numbered functions it dispatches to.
//
// The hook is a link interface. The user-function module (user_f.cpp)
// defines user_function and the functions 1 to 5; the functions 501 and 502
// (user_f1.cpp) belong to the simulator core and stay available to any other
// module that takes the place of user_f.cpp by defining user_function with the
// same arguments.
//
// x holds the block's inputs and y receives its outputs (the callers give
// both room for 20 values); iprm and rprm are the block's integer and real
// parameters, passed whole.
#ifndef USER_F_H
#define USER_F_H

// Dispatches by n_given (1 .. 5, 501, 502); t is the present time of the
// calling solver, s. The numbers 6 .. 10 and every number not listed halt.
void user_function(int n_given, double t, double* x, double* y, int* iprm, double* rprm);

// ---- The module's functions (user_f.cpp) ---------------------------------------
// 1: y[0] = (c rprm[0]) x[0] + rprm[1], c = 2 when iprm[0] is not 0, else 0.5.
void user_f_1(double* x, double* y, int* iprm, double* rprm);
// 2: y[0] = (rprm[0] rprm[1]) / (0.5 rprm[2]) x[0] x[1].
void user_f_eff_d(double* x, double* y, int* iprm, double* rprm);
// 3: y[0] = (1 - rprm[0]) rprm[1] / h x[0] x[2] + rprm[0] rprm[1] / h x[0] x[1],
// h = 0.5 rprm[2].
void user_f_eff_q(double* x, double* y, int* iprm, double* rprm);
// 4: y[0] = (iprm[0] 0.5) x[2] + s, s = 1 when |x[1]| < 0.01, else
// x[0] / (rprm[0] x[1]).
void user_f_slip(double* x, double* y, int* iprm, double* rprm);
// 5: up to t = rprm[0] y = (x[0], 0), after it y = (0, x[1]).
void user_f_mux_1(double t, double* x, double* y, int* iprm, double* rprm);

// ---- Built-in functions of the core (user_f1.cpp) ---------------------------------
// 501: y[0] = (c rprm[0]) x[0] + rprm[1], c = 1.5 when iprm[0] is not 0, else 0.2.
void user_mbp_1(double* x, double* y, int* iprm, double* rprm);
// 502: switching states of a direct torque control from the flux vector
// (x[0], x[1]), the flux and torque commands x[2], x[3] and the currents
// x[4], x[5]; outputs y[0 .. 7] (see user_f1.cpp).
void user_f_dtc_1(double* x, double* y, int* iprm, double* rprm);

#endif
