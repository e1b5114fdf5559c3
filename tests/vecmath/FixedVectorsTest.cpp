// Vec2, Vec3, Vec4: the edge cases where a plausible implementation goes wrong.
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "vecmath/VecMath.h"

namespace {

const Real kNaN = std::numeric_limits<Real>::quiet_NaN();

// Compares each element with EXPECT_EQ, that is with ==, so a -0 passes for 0 and a NaN never
// passes.
void expectVec(const Vec4& v, Real x, Real y, Real z, Real w)
{
    EXPECT_EQ(v[0], x); EXPECT_EQ(v[1], y); EXPECT_EQ(v[2], z); EXPECT_EQ(v[3], w);
}

TEST(FixedVectors, AccessAndMakeUnit)
{
    Vec4 v(1, 2, 3, 4);
    EXPECT_EQ(v[2], 3);
    v[1] = 7;
    expectVec(v, 1, 7, 3, 4);
    // The expected (0, 0, 0, 5) shows that MakeUnit also clears the 1, 7 and 3 set before, not
    // just element 3.
    v.MakeUnit(3, 5);
    expectVec(v, 0, 0, 0, 5);
}

TEST(FixedVectors, ComparisonFollowsFloatingPointEquality)
{
    EXPECT_TRUE(Vec4(1, 2, 3, 4) == Vec4(1, 2, 3, 4));
    // Equality is element by element in floating point: -0 equals 0, and one NaN makes == false
    // and != true, even for a vector compared with itself.
    EXPECT_TRUE(Vec4(0, 0, 0, 0) == Vec4(-0.0, 0, 0, 0));
    EXPECT_FALSE(Vec4(1, 2, 3, 4) != Vec4(1, 2, 3, 4));
    Vec4 n(1, kNaN, 3, 4);
    EXPECT_FALSE(n == n);
    EXPECT_TRUE(n != n);
    EXPECT_FALSE(Vec3(kNaN, 0, 0) == Vec3(kNaN, 0, 0));
    EXPECT_TRUE(Vec2(kNaN, 0) != Vec2(kNaN, 0));
    EXPECT_TRUE(Vec2(-0.0, 1) == Vec2(0, 1));
}

TEST(FixedVectors, DivisionIsPerElement)
{
    // 0.1 / 3 and 0.1 * (1 / 3) differ in the last bit: the library divides.
    Vec4 q = Vec4(0.1, 0.7, 1.1, 2.9) / 3.0;
    expectVec(q, 0.1 / 3.0, 0.7 / 3.0, 1.1 / 3.0, 2.9 / 3.0);
    Vec3 r = Vec3(0.1, 0.7, 1.1);
    r /= 3.0;
    EXPECT_EQ(r, Vec3(0.1 / 3.0, 0.7 / 3.0, 1.1 / 3.0));
    // Division by zero follows IEEE rules in each element: 1 / 0 is HUGE_VAL (infinity for
    // doubles), -1 / 0 is -HUGE_VAL and 0 / 0 is NaN.
    Vec4 z = Vec4(1, -1, 0, 2) / 0.0;
    EXPECT_EQ(z[0], HUGE_VAL);
    EXPECT_EQ(z[1], -HUGE_VAL);
    EXPECT_TRUE(std::isnan(z[2]));
}

TEST(FixedVectors, CrossSignsAndDeterminant)
{
    // The first three basis vectors give minus the fourth, so the last element carries the minus
    // sign.
    Vec4 c = cross(Vec4(1, 0, 0, 0), Vec4(0, 1, 0, 0), Vec4(0, 0, 1, 0));
    expectVec(c, 0, 0, 0, -1);

    // Each element alone: the sign pattern +, -, +, -.
    expectVec(cross(Vec4(0, 1, 0, 0), Vec4(0, 0, 1, 0), Vec4(0, 0, 0, 1)), 1, 0, 0, 0);
    expectVec(cross(Vec4(1, 0, 0, 0), Vec4(0, 0, 1, 0), Vec4(0, 0, 0, 1)), 0, -1, 0, 0);
    expectVec(cross(Vec4(1, 0, 0, 0), Vec4(0, 1, 0, 0), Vec4(0, 0, 0, 1)), 0, 0, 1, 0);

    // d . cross(a, b, c) is the determinant of the rows d, a, b, c.
    Vec4 a(2, -1, 3, 0.5), b(0, 4, 1, -2), e(1, 1, -3, 2), d(3, 0, 2, 1);
    Vec4 x = cross(a, b, e);
    // The dot product is summed by hand. EXPECT_DOUBLE_EQ allows a few ulps because det adds its
    // products in another order.
    Real viaCross = d[0] * x[0] + d[1] * x[1] + d[2] * x[2] + d[3] * x[3];
    Mat4 m(d[0], d[1], d[2], d[3], a[0], a[1], a[2], a[3], b[0], b[1], b[2], b[3], e[0], e[1], e[2], e[3]);
    EXPECT_DOUBLE_EQ(viaCross, det(m));
}

TEST(FixedVectors, ProjLenNormAbs)
{
    // proj divides x, y and z by w: (2, 4, 6) / 2 = (1, 2, 3). With w = 0 the same division gives
    // infinities, and NaN for 0 / 0.
    Vec3 p = proj(Vec4(2, 4, 6, 2));
    EXPECT_EQ(p, Vec3(1, 2, 3));
    Vec3 inf = proj(Vec4(1, -2, 0, 0));
    EXPECT_EQ(inf[0], HUGE_VAL);
    EXPECT_EQ(inf[1], -HUGE_VAL);
    EXPECT_TRUE(std::isnan(inf[2]));

    EXPECT_EQ(len(Vec2(3, 4)), 5);
    EXPECT_EQ(dot(Vec2(1, 2), Vec2(3, 4)), 11);
    EXPECT_EQ(norm(Vec3(0, 3, 4)), Vec3(0, 0.6, 0.8));
    // A zero vector gives NaN in each element rather than an error or a fallback direction.
    Vec3 zero = norm(Vec3(0, 0, 0));
    EXPECT_TRUE(std::isnan(zero[0]) && std::isnan(zero[1]) && std::isnan(zero[2]));

    EXPECT_EQ(abs(-2.5), 2.5);
    // abs(-0.0) must give +0, not keep the sign.
    EXPECT_FALSE(std::signbit(abs(-0.0)));
}

TEST(FixedVectors, Arithmetic)
{
    Vec4 a(1, 2, 3, 4), b(4, 3, 2, 1);
    EXPECT_EQ(a + b, Vec4(5, 5, 5, 5));
    EXPECT_EQ(a - b, Vec4(-3, -1, 1, 3));
    EXPECT_EQ(-a, Vec4(-1, -2, -3, -4));
    EXPECT_EQ(a * 2, Vec4(2, 4, 6, 8));
    // (1, 2, 3, 4) + (4, 3, 2, 1) gives all 5s, minus 1s gives all 4s, and times 2 gives all 8s.
    a += b;
    a -= Vec4(1, 1, 1, 1);
    a *= 2;
    EXPECT_EQ(a, Vec4(8, 8, 8, 8));
    EXPECT_EQ(Vec2(1, 2) * 3, Vec2(3, 6));
    EXPECT_EQ(Vec3(1, 2, 3) + Vec3(1, 1, 1) - Vec3(2, 0, 0), Vec3(0, 3, 4));
}

} // namespace
