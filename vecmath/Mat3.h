// Mat3: a 3x3 matrix of Real, three Vec3 rows, row-major, acting on column vectors;
// also the homogeneous transform of the plane.
#ifndef VECMATH_MAT3_H
#define VECMATH_MAT3_H

#include <iosfwd>

#include "vecmath/Basics.h"
#include "vecmath/Vec2.h"
#include "vecmath/Vec3.h"
#include "vecmath/Vec4.h"

class Mat3
{
public:
    Mat3() {}
    Mat3(Real a, Real b, Real c,
         Real d, Real e, Real f,
         Real g, Real h, Real i);
    Mat3(const Mat3& m) = default;

    Mat3& operator=(const Mat3& m) = default;

    Vec3&       operator[](Int i)       { return row[i]; }
    const Vec3& operator[](Int i) const { return row[i]; }

    Void MakeZero();
    Void MakeDiag(Real k);
    Void MakeBlock(Real k);

    Mat3& MakeRot(const Vec4& q);                 // from a quaternion (x, y, z, w); not normalised
    Mat3& MakeRot(const Vec3& axis, Real theta);  // radians; the axis is not normalised
    Mat3& MakeScale(const Vec3& s);
    Mat3& MakeHRot(Real theta);                   // homogeneous rotation of the plane
    Mat3& MakeHScale(const Vec2& s);
    Mat3& MakeHTrans(const Vec2& t);

    Mat3& operator+=(const Mat3& m);
    Mat3& operator-=(const Mat3& m);
    Mat3& operator*=(const Mat3& m);
    Mat3& operator*=(Real s);
    Mat3& operator/=(Real s);

    Bool operator==(const Mat3& m) const;
    Bool operator!=(const Mat3& m) const;

    Mat3 operator+(const Mat3& m) const;
    Mat3 operator-(const Mat3& m) const;
    Mat3 operator-() const;
    Mat3 operator*(const Mat3& m) const;
    Mat3 operator*(Real s) const;
    Mat3 operator/(Real s) const;

protected:
    Vec3 row[3];
};

Mat3 oprod(const Vec3& a, const Vec3& b);
Mat3 trans(const Mat3& m);
Mat3 adj(const Mat3& m);   // cofactors, not transposed
Real trace(const Mat3& m);
Real det(const Mat3& m);
Mat3 inv(const Mat3& m);   // trans(adj(m)) / det, with no test of the determinant

std::ostream& operator<<(std::ostream& s, const Mat3& v);
std::istream& operator>>(std::istream& s, Mat3& v);

#endif
