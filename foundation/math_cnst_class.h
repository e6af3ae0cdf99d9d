// Mathematical and physical constants passed to every model. Generated model
// sources include this header by name.
#ifndef MATH_CNST_CLASS_H
#define MATH_CNST_CLASS_H

#include <complex>

class math_cnst_class {
 public:
  double pi;                    // 3.14159...
  double pi_by_2;               // pi/2
  double two_pi;                // 2 pi
  double rad_to_deg;            // 180/pi
  double deg_to_rad;            // pi/180
  double pi_by_6;               // pi/6
  std::complex<double> c_zero;  // (0, 0)
  std::complex<double> c_one;   // (1, 0)
  double e_const;               // Euler's number
  double sqrt_2;                // square root of 2
  double k_boltzmann;           // Boltzmann's constant, J/K
  double q_electron;            // electron charge, C
  double kelvin_offset;         // 0 degrees Celsius in kelvin

  math_cnst_class()
      : pi(3.141592653589793),
        pi_by_2(1.5707963267948966),
        two_pi(6.283185307179586),
        rad_to_deg(57.29577951308232),
        deg_to_rad(0.017453292519943295),
        pi_by_6(0.5235987755982988),
        c_zero(0.0, 0.0),
        c_one(1.0, 0.0),
        e_const(2.718281828459045),
        sqrt_2(1.4142135623730951),
        k_boltzmann(1.3806226e-23),
        q_electron(1.6021918e-19),
        kelvin_offset(273.15) {}
};

#endif
