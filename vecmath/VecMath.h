// The whole vector and matrix library.
#ifndef VECMATH_VECMATH_H
#define VECMATH_VECMATH_H

#include "vecmath/Basics.h"
#include "vecmath/Constants.h"
#include "vecmath/Vec2.h"
#include "vecmath/Vec3.h"
#include "vecmath/Vec4.h"
#include "vecmath/Mat2.h"
#include "vecmath/Mat3.h"
#include "vecmath/Mat4.h"
#include "vecmath/Vec.h"
#include "vecmath/Mat.h"

#endif
