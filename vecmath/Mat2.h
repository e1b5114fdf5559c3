// Mat2: a 2x2 matrix of Real, two Vec2 rows, row-major, acting on column vectors.
#ifndef VECMATH_MAT2_H
#define VECMATH_MAT2_H

#include <iosfwd>

#include "vecmath/Basics.h"
#include "vecmath/Vec2.h"

class Mat2
{
public:
    Vec2&       operator[](Int i)       { return row[i]; }
    const Vec2& operator[](Int i) const { return row[i]; }

    Bool operator==(const Mat2& m) const;
    Bool operator!=(const Mat2& m) const;

    Mat2& MakeRot(Real theta);        // radians, counter-clockwise
    Mat2& MakeScale(const Vec2& s);

protected:
    Vec2 row[2];
};

Real det(const Mat2& m);
Mat2 inv(const Mat2& m);   // no test of the determinant
Mat2 oprod(const Vec2& a, const Vec2& b);

std::ostream& operator<<(std::ostream& s, const Mat2& v);
std::istream& operator>>(std::istream& s, Mat2& v);

#endif
