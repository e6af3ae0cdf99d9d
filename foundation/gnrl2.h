// What element models use besides their records: logic, numeric helpers and
// the power-device equations. Generated model sources include this header.
#ifndef GNRL2_H
#define GNRL2_H

#include "enum1.h"
#include "logic.h"
#include "model_helpers.h"
#include "power_device.h"

#endif
