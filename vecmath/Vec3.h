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

    Vec3& operator+=(const Vec3& a) { elt[0] += a.elt[0]; elt[1] += a.elt[1]; elt[2] += a.elt[2]; return *this; }
    Vec3& operator-=(const Vec3& a) { elt[0] -= a.elt[0]; elt[1] -= a.elt[1]; elt[2] -= a.elt[2]; return *this; }
    Vec3& operator*=(Real s) { elt[0] *= s; elt[1] *= s; elt[2] *= s; return *this; }
    Vec3& operator/=(Real s) { elt[0] /= s; elt[1] /= s; elt[2] /= s; return *this; }

    Vec3 operator+(const Vec3& a) const { return Vec3(elt[0] + a.elt[0], elt[1] + a.elt[1], elt[2] + a.elt[2]); }
    Vec3 operator-(const Vec3& a) const { return Vec3(elt[0] - a.elt[0], elt[1] - a.elt[1], elt[2] - a.elt[2]); }
    Vec3 operator-() const { return Vec3(-elt[0], -elt[1], -elt[2]); }
    Vec3 operator*(Real s) const { return Vec3(elt[0] * s, elt[1] * s, elt[2] * s); }
    Vec3 operator/(Real s) const { return Vec3(elt[0] / s, elt[1] / s, elt[2] / s); }

    Bool operator==(const Vec3& a) const
    {
        return elt[0] == a.elt[0] && elt[1] == a.elt[1] && elt[2] == a.elt[2];
    }
    Bool operator!=(const Vec3& a) const { return !(*this == a); }

protected:
    Real elt[3];
};

inline Real dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline Real len(const Vec3& v) { return std::sqrt(dot(v, v)); }
inline Vec3 norm(const Vec3& v) { return v / len(v); }

std::ostream& operator<<(std::ostream& s, const Vec3& v);
std::istream& operator>>(std::istream& s, Vec3& v);

#endif
