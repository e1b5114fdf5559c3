// Mat2 and Mat3: closed-form determinants and inverses, cofactors, the builders and the product.
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "vecmath/VecMath.h"

namespace {

const Real kInf = std::numeric_limits<Real>::infinity();

Mat2 mat2(Real a, Real b, Real c, Real d)
{
    Mat2 m;
    m[0] = Vec2(a, b);
    m[1] = Vec2(c, d);
    return m;
}

// The tolerance is absolute for each element, 1e-15 unless given, and a failure names the element
// that misses.
void expectNear(const Mat3& a, const Mat3& b, double tol = 1e-15)
{
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            EXPECT_NEAR(a[i][j], b[i][j], tol) << "(" << i << ", " << j << ")";
}

TEST(Mat2, DeterminantInverseAndOuterProduct)
{
    Mat2 m = mat2(1, 2, 3, 4);
    // det = 1·4 - 2·3 = -2. inv divides the adjugate (4, -2; -3, 1) by it: -2, 1, 1.5, -0.5.
    EXPECT_EQ(det(m), -2);
    EXPECT_EQ(inv(m), mat2(-2, 1, 1.5, -0.5));

    // A singular matrix is not caught: dividing the adjugate (4, -2, -2, 1) by det 0 gives
    // ±infinity. The zero matrix gives 0 / 0, NaN, everywhere.
    EXPECT_EQ(inv(mat2(1, 2, 2, 4)), mat2(kInf, -kInf, -kInf, kInf));
    Mat2 z = inv(mat2(0, 0, 0, 0));
    for (int i = 0; i < 2; i++)
        for (int j = 0; j < 2; j++)
            EXPECT_TRUE(std::isnan(z[i][j]));
    EXPECT_TRUE(z != z);

    EXPECT_EQ(oprod(Vec2(1, 2), Vec2(3, 4)), mat2(3, 4, 6, 8));
}

TEST(Mat2, Builders)
{
    Mat2 r;
    // cos(pi / 2) comes out near 6e-17 rather than 0, so element (0, 0) is checked with a
    // tolerance.
    r.MakeRot(vl_halfPi);
    EXPECT_EQ(r[0][1], -1);
    EXPECT_EQ(r[1][0], 1);
    EXPECT_NEAR(r[0][0], 0, 1e-16);
    Mat2 s = mat2(9, 9, 9, 9);
    EXPECT_EQ(s.MakeScale(Vec2(2, 3)), mat2(2, 0, 0, 3));
    EXPECT_TRUE(mat2(0, 0, 0, 0) == mat2(-0.0, -0.0, 0, -0.0));
}

TEST(Mat3, DiagonalCofactorsDeterminantTraceInverse)
{
    Mat3 m(2, 0, 0, 0, 3, 0, 0, 0, 4);
    // Each diagonal cofactor is the product of the other two entries: 3·4, 2·4 and 2·3. The
    // inverse divides them by det 24.
    EXPECT_EQ(adj(m), Mat3(12, 0, 0, 0, 8, 0, 0, 0, 6));
    EXPECT_EQ(det(m), 24);
    EXPECT_EQ(trace(m), 9);
    EXPECT_EQ(inv(m), Mat3(0.5, 0, 0, 0, 1.0 / 3, 0, 0, 0, 0.25));
}

TEST(Mat3, HomogeneousTranslationHasCofactorsNotTheAdjugate)
{
    Mat3 t;
    t.MakeHTrans(Vec2(1, 2));
    EXPECT_EQ(t, Mat3(1, 0, 1, 0, 1, 2, 0, 0, 1));
    // adj returns the cofactors without transposing them: the translation appears negated in row 2
    // instead of column 2. inv still gives the exact inverse translation.
    EXPECT_EQ(adj(t), Mat3(1, 0, 0, 0, 1, 0, -1, -2, 1));
    Mat3 back;
    back.MakeHTrans(Vec2(-1, -2));
    EXPECT_EQ(inv(t), back);
}

TEST(Mat3, ProductInPlaceSquares)
{
    Mat3 m(1, 2, 3, 4, 5, 6, 7, 8, 10);
    // det = 1·(50 - 48) - 2·(40 - 42) + 3·(32 - 35) = -3.
    EXPECT_EQ(det(m), -3);
    Mat3 a = m;
    a *= m;
    EXPECT_EQ(a, Mat3(30, 36, 45, 66, 81, 102, 109, 134, 169));
    // Squaring in place must read m's elements before overwriting them, and it must match a *= m
    // done on a copy.
    m *= m;
    EXPECT_EQ(m, a);
    EXPECT_EQ(trans(Mat3(1, 2, 3, 4, 5, 6, 7, 8, 9)), Mat3(1, 4, 7, 2, 5, 8, 3, 6, 9));
    expectNear(m * inv(m), Mat3(1, 0, 0, 0, 1, 0, 0, 0, 1), 1e-12);
}

TEST(Mat3, SingularInverseIsInfiniteAndNaN)
{
    // Rows 0 and 2 are equal. Column 1 of the inverse comes from the cofactors of row 1, and
    // deleting row 1 leaves two equal rows, so each of those cofactors is 0 and the entry is 0 /
    // 0, NaN. The other cofactors are nonzero and give infinities.
    Mat3 r = inv(Mat3(1, 2, 3, 4, 5, 6, 1, 2, 3));
    for (int i = 0; i < 3; i++) {
        EXPECT_TRUE(std::isinf(r[i][0])) << i;
        EXPECT_TRUE(std::isnan(r[i][1])) << i;
        EXPECT_TRUE(std::isinf(r[i][2])) << i;
    }
    Mat3 z;
    z.MakeZero();
    Mat3 zi = inv(z);
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            EXPECT_TRUE(std::isnan(zi[i][j]));
}

TEST(Mat3, RotationBuilders)
{
    Mat3 id(1, 0, 0, 0, 1, 0, 0, 0, 1);
    Mat3 r;
    // The quaternion is not normalised. The numbers match 1 - 2(y² + z²) and its like, so all
    // zeros give the identity, and (2, 0, 0, 0) gives 1 - 2·4 = -7.
    EXPECT_EQ(r.MakeRot(Vec4(0, 0, 0, 1)), id);
    EXPECT_EQ(r.MakeRot(Vec4(0, 0, 0, 0)), id);
    EXPECT_EQ(r.MakeRot(Vec4(1, 0, 0, 0)), Mat3(1, 0, 0, 0, -1, 0, 0, 0, -1));
    EXPECT_EQ(r.MakeRot(Vec4(2, 0, 0, 0)), Mat3(1, 0, 0, 0, -7, 0, 0, 0, -7));

    expectNear(r.MakeRot(Vec3(0, 0, 1), vl_halfPi), Mat3(0, -1, 0, 1, 0, 0, 0, 0, 1));
    // The axis is not normalised either. The result matches the quaternion (0, 0, 2 sin(pi/4),
    // cos(pi/4)): 1 - 2·2 = -3 on the diagonal and -2·√2·√2/2 = -2 off it.
    expectNear(r.MakeRot(Vec3(0, 0, 2), vl_halfPi), Mat3(-3, -2, 0, 2, -3, 0, 0, 0, 1), 1e-14);

    Mat3 h;
    // Filling the matrix with 9 first shows that MakeHRot also rewrites the translation column and
    // the last row.
    h.MakeBlock(9);
    h.MakeHRot(vl_halfPi);
    EXPECT_EQ(h[0][1], -1);
    EXPECT_EQ(h[1][0], 1);
    EXPECT_EQ(h[2], Vec3(0, 0, 1));
    EXPECT_EQ(h[0][2], 0);
    EXPECT_EQ(h[1][2], 0);

    EXPECT_EQ(h.MakeHScale(Vec2(2, 3)), Mat3(2, 0, 0, 0, 3, 0, 0, 0, 1));
    h.MakeBlock(9);
    EXPECT_EQ(h.MakeScale(Vec3(2, 3, 4)), Mat3(2, 0, 0, 0, 3, 0, 0, 0, 4));
}

TEST(Mat3, ElementWiseAndComparison)
{
    Mat3 a(1, 2, 3, 4, 5, 6, 7, 8, 9);
    Mat3 b(9, 8, 7, 6, 5, 4, 3, 2, 1);
    EXPECT_EQ(a + b, Mat3(10, 10, 10, 10, 10, 10, 10, 10, 10));
    EXPECT_EQ(a - b, Mat3(-8, -6, -4, -2, 0, 2, 4, 6, 8));
    EXPECT_EQ(a * 2, Mat3(2, 4, 6, 8, 10, 12, 14, 16, 18));
    EXPECT_EQ(Mat3(1, 1, 1, 1, 1, 1, 1, 1, 1) / 3, Mat3(1.0 / 3, 1.0 / 3, 1.0 / 3, 1.0 / 3, 1.0 / 3,
                                                      1.0 / 3, 1.0 / 3, 1.0 / 3, 1.0 / 3));
    EXPECT_EQ(oprod(Vec3(1, 2, 3), Vec3(4, 5, 6)), Mat3(4, 5, 6, 8, 10, 12, 12, 15, 18));

    Mat3 z;
    z.MakeZero();
    Mat3 nz = -z;
    EXPECT_TRUE(std::signbit(nz[1][1]));
    EXPECT_EQ(z, nz);
    Mat3 n = a;
    n[2][2] = std::nan("");
    EXPECT_FALSE(n == n);
    EXPECT_TRUE(n != n);
}

// A turn about a tilted axis, as Mat3 and as the homogeneous Mat4, against Rodrigues' formula
// v cos t + (k x v) sin t + k (k . v)(1 - cos t): every term of the quaternion form takes part.
TEST(Mat3, RotationAboutAGeneralAxisMatchesRodrigues)
{
    const Vec3 k = norm(Vec3(0.3, -0.5, 0.7));
    const Real t = 1.1;
    const Vec3 v(1.5, -2, 0.25);
    const Vec3 kxv(k[1] * v[2] - k[2] * v[1], k[2] * v[0] - k[0] * v[2], k[0] * v[1] - k[1] * v[0]);
    const Vec3 expected = v * std::cos(t) + kxv * std::sin(t) + k * (dot(k, v) * (1 - std::cos(t)));

    Mat3 r;
    r.MakeRot(k, t);
    Mat4 h;
    h.MakeHRot(k, t);
    Vec4 hv = h * Vec4(v[0], v[1], v[2], 1);
    for (int i = 0; i < 3; i++) {
        // Row i dotted with v is element i of r times v, the same column-vector rule that Mat4 *
        // Vec4 follows.
        EXPECT_NEAR(dot(r[i], v), expected[i], 1e-14) << i;
        EXPECT_NEAR(hv[i], expected[i], 1e-14) << i;
    }
    EXPECT_EQ(hv[3], 1);
    EXPECT_EQ(h[3], Vec4(0, 0, 0, 1));
}

} // namespace
