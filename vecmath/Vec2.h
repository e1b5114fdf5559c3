// Vec2: two Real components.
#ifndef VECMATH_VEC2_H
#define VECMATH_VEC2_H

#include <iosfwd>

#include "vecmath/Basics.h"

class Vec2
{
public:
    Vec2() {}
    Vec2(Real x, Real y) { elt[0] = x; elt[1] = y; }

    Real&       operator[](Int i)       { return elt[i]; }
    const Real& operator[](Int i) const { return elt[i]; }

    Vec2 operator*(Real s) const;

    Bool operator==(const Vec2& a) const;
    Bool operator!=(const Vec2& a) const;

protected:
    Real elt[2];
};

Real dot(const Vec2& a, const Vec2& b);  // a[0] b[0] + a[1] b[1]
Real len(const Vec2& v);                 // sqrt(dot(v, v))

std::ostream& operator<<(std::ostream& s, const Vec2& v);
std::istream& operator>>(std::istream& s, Vec2& v);

#endif
