// Mat4: products, cofactors, inverse, the homogeneous builders and the world-position rule.
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "vecmath/VecMath.h"

namespace {

// The sixteen values are all distinct, so any transposed or shifted element changes the result.
Mat4 oneToSixteen()
{
    return Mat4(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
}

void expectNear(const Mat4& a, const Mat4& b, double tol = 1e-12)
{
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++)
            EXPECT_NEAR(a[i][j], b[i][j], tol) << "(" << i << ", " << j << ")";
}

Mat4 diag(Real a, Real b, Real c, Real d)
{
    return Mat4(a, 0, 0, 0, 0, b, 0, 0, 0, 0, c, 0, 0, 0, 0, d);
}

TEST(Mat4, BuiltFromSixteenValuesRowByRow)
{
    Mat4 m = oneToSixteen();
    EXPECT_EQ(m[1][0], 5);
    EXPECT_EQ(m[0][3], 4);
    // The world-position rule: times (0, 0, 0, 1) gives column 3.
    EXPECT_EQ(m * Vec4(0, 0, 0, 1), Vec4(4, 8, 12, 16));
}

TEST(Mat4, CofactorsAreNotTransposed)
{
    Mat4 t;
    t.MakeHTrans(Vec3(1, 2, 3));
    // As with Mat3, adj gives the cofactors untransposed, so the translation appears negated in
    // row 3.
    EXPECT_EQ(adj(t), Mat4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, -2, -3, 1));
    Mat4 ti = inv(t);
    Mat4 back;
    back.MakeHTrans(Vec3(-1, -2, -3));
    EXPECT_EQ(ti, back);

    Mat4 d = diag(1, 2, 3, 4);
    // Each diagonal cofactor is the product of the other three entries: 2·3·4 = 24, 1·3·4 = 12,
    // 1·2·4 = 8 and 1·2·3 = 6.
    EXPECT_EQ(adj(d), diag(24, 12, 8, 6));
    EXPECT_EQ(det(d), 24);
    EXPECT_EQ(trace(d), 10);
}

TEST(Mat4, InverseOfAGeneralMatrix)
{
    Mat4 m(2, -1, 0, 3, 1, 4, -2, 0.5, 0, 3, 5, -1, 7, 0, 1, 2);
    Mat4 id;
    id.MakeDiag(1);
    expectNear(m * inv(m), id);
    expectNear(inv(m) * m, id);
}

TEST(Mat4, InverseOfASingularMatrixIsInfiniteAndNaNWithoutAReport)
{
    Mat4 m(1, 2, 3, 4, 1, 2, 3, 4, 0, 1, 0, 2, 5, 0, 1, 1);
    // Rows 0 and 1 are equal. Capturing stderr checks that inv prints nothing for this singular
    // matrix.
    testing::internal::CaptureStderr();
    Mat4 r = inv(m);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    Mat4 a = adj(m);
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) {
            // Element (i, j) of the inverse is adjugate element (j, i) divided by det 0: ±infinity
            // where that element is nonzero, and 0 / 0, NaN, where it is zero.
            if (a[j][i] != 0)
                EXPECT_TRUE(std::isinf(r[i][j])) << i << j;
            else
                EXPECT_TRUE(std::isnan(r[i][j])) << i << j;
        }
    EXPECT_TRUE(r != r);
}

TEST(Mat4, TransposeInPlaceMatchesTrans)
{
    Mat4 m = oneToSixteen();
    Mat4 expected(1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16);
    EXPECT_EQ(trans(m), expected);
    EXPECT_EQ(m.Transpose(), expected);
    // Transpose changes m in place and returns the result, so a second call restores the original.
    EXPECT_EQ(m.Transpose(), oneToSixteen());
}

TEST(Mat4, RotationBuilders)
{
    Mat4 r;
    r.MakeHRot(Vec3(0, 0, 1), vl_halfPi);
    // A quarter turn about z takes x to y. cos(pi / 2) is off zero by about 6e-17, hence the
    // tolerance.
    Vec4 p = r * Vec4(1, 0, 0, 1);
    EXPECT_NEAR(p[0], 0, 1e-15);
    EXPECT_NEAR(p[1], 1, 1e-15);
    EXPECT_EQ(p[2], 0);
    EXPECT_EQ(p[3], 1);

    EXPECT_EQ(r.MakeHRot(Vec4(1, 0, 0, 0)), diag(1, -1, -1, 1));
    EXPECT_EQ(r.MakeHRot(Vec4(2, 0, 0, 0)), diag(1, -7, -7, 1));  // not normalised

    Mat4 s;
    EXPECT_EQ(s.MakeHScale(Vec3(2, 3, 4)), diag(2, 3, 4, 1));
    s.AddShift(Vec3(1, 2, 3));
    // Scaled by (2, 3, 4) and then shifted by (1, 2, 3), the point (1, 1, 1, 1) lands at (3, 5, 7,
    // 1).
    EXPECT_EQ(s * Vec4(1, 1, 1, 1), Vec4(3, 5, 7, 1));
}

TEST(Mat4, ProductsAndTheirOrder)
{
    Mat4 a = oneToSixteen();
    Mat4 b(0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0);
    // b is a permutation matrix, so a * b and b * a move different elements and differ.
    EXPECT_NE(a * b, b * a);
    Mat4 ab = a;
    ab *= b;
    EXPECT_EQ(ab, a * b);

    Mat4 sq = a;
    sq *= sq;
    EXPECT_EQ(sq, a * a);
    // Squaring in place reads from the same matrix it writes: element (0, 0) = 1·1 + 2·5 + 3·9 +
    // 4·13 = 90.
    EXPECT_EQ(sq[0][0], 90);

    Vec4 v(1, -2, 3, 0.5);
    Vec4 w = v;
    w *= a;
    EXPECT_EQ(w, v * a);
    // A row vector times a equals the transpose of a times the column vector.
    EXPECT_EQ(v * a, trans(a) * v);
    EXPECT_EQ(oprod(Vec4(1, 2, 0, 0), Vec4(3, 4, 0, 1))[1], Vec4(6, 8, 0, 2));
}

TEST(Mat4, ElementWiseAndFills)
{
    Mat4 a = oneToSixteen();
    Mat4 z;
    z.MakeZero();
    EXPECT_EQ(a - a, z);
    EXPECT_EQ(-z, z);  // -0 equals +0
    EXPECT_EQ((a + a) / 2, a);
    Mat4 b;
    b.MakeBlock(2);
    EXPECT_EQ(a * 2, Mat4(a) *= 2);
    // += returns the changed matrix, so indexing it reads the doubled 2s.
    EXPECT_EQ((b += b)[3], Vec4(4, 4, 4, 4));
    Mat4 n = a;
    n[2][1] = std::numeric_limits<Real>::quiet_NaN();
    EXPECT_TRUE(n != n);
    EXPECT_TRUE(a == a);
}

TEST(Mat4, WorldPositionOfTheModelViewOrigin)
{
    // A model-view matrix read back transposed: a turn about y by 90 degrees, then a step of 30 along x.
    Mat4 turn;
    turn.MakeHRot(Vec3(0, 1, 0), vl_halfPi);
    Mat4 step;
    step.MakeHTrans(Vec3(30, 0, 0));
    // step moves the origin to (30, 0, 0), and the quarter turn about y takes +x to -z, so the
    // world position is (0, 0, -30, 1).
    Vec4 world = (turn * step) * Vec4(0, 0, 0, 1);
    EXPECT_NEAR(world[0], 0, 1e-12);
    EXPECT_NEAR(world[2], -30, 1e-12);
    EXPECT_EQ(world[3], 1);
}

} // namespace
