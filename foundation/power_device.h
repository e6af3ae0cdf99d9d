// Power-device channel, capacitance and resistance equations.
#ifndef POWER_DEVICE_H
#define POWER_DEVICE_H

#endif
