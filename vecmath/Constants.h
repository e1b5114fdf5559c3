// Construction tags and constants of the vector and matrix library.
#ifndef VECMATH_CONSTANTS_H
#define VECMATH_CONSTANTS_H

#include <cmath>
#include "vecmath/Basics.h"

enum ZeroOrOne { vl_zero = 0, vl_0 = 0, vl_one = 1, vl_I = 1, vl_1 = 1 };
enum Block { vl_Z = 0, vl_B = 1, vl_block = 1 };
enum Axis { vl_x = 0, vl_y = 1, vl_z = 2, vl_w = 3 };
typedef Axis vl_axis;

// Each translation unit that includes this header holds its own copy of these.
static const Real   vl_pi     = 3.141592653589793;
static const Real   vl_halfPi = 1.5707963267948966;
static const Double vl_inf    = HUGE_VAL;

// Bit 31 of a variable-size vector's or matrix's stored count: it views storage owned elsewhere.
static const UInt VL_REF_FLAG = 0x80000000u;
static const UInt VL_REF_MASK = 0x7FFFFFFFu;

#endif
