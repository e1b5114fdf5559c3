// Vec3: three Real components.
#ifndef VECMATH_VEC3_H
#define VECMATH_VEC3_H

#include <iosfwd>

#include "vecmath/Basics.h"

class Vec3
{
public:
    Vec3() {}
    Vec3(Real x, Real y, Real z) { elt[0] = x; elt[1] = y; elt[2] = z; }
    Vec3(const Vec3& v) = default;

    Vec3& operator=(const Vec3& v) = default;

    Real&       operator[](Int i)       { return elt[i]; }
    const Real& operator[](Int i) const { return elt[i]; }

    Vec3& operator+=(const Vec3& a);
    Vec3& operator-=(const Vec3& a);
    Vec3& operator*=(Real s);
    Vec3& operator/=(Real s);  // a division per element

    Vec3 operator+(const Vec3& a) const;
    Vec3 operator-(const Vec3& a) const;
    Vec3 operator-() const;
    Vec3 operator*(Real s) const;
    Vec3 operator/(Real s) const;  // a division per element

    Bool operator==(const Vec3& a) const;
    Bool operator!=(const Vec3& a) const;

protected:
    Real elt[3];
};

Real dot(const Vec3& a, const Vec3& b);  // (a[0] b[0] + a[1] b[1]) + a[2] b[2]
Real len(const Vec3& v);                 // sqrt(dot(v, v))
Vec3 norm(const Vec3& v);                // v / len(v), with no test of the length

std::ostream& operator<<(std::ostream& s, const Vec3& v);
std::istream& operator>>(std::istream& s, Vec3& v);

#endif
