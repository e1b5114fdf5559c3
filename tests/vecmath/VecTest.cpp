// Vec: owners and views, the reallocation rules, assignment, element-wise arithmetic, clamping.
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <new>

#include "vecmath/VecMath.h"

namespace {

const Real kNaN = std::numeric_limits<Real>::quiet_NaN();

void expectValues(const Vec& v, std::initializer_list<Real> values)
{
    ASSERT_EQ(v.Elts(), Int(values.size()));
    Int i = 0;
    for (Real x : values) {
        EXPECT_EQ(v[i], x) << "element " << i;
        i++;
    }
}

TEST(Vec, Constructors)
{
    expectValues(Vec(3, vl_y), {0, 1, 0});
    expectValues(Vec(4, vl_one), {1, 1, 1, 1});
    expectValues(Vec(2, vl_zero), {0, 0});
    expectValues(Vec(3, 1.0, 2.0, 3.0), {1, 2, 3});
    expectValues(Vec(1, 7.5), {7.5});
    Vec e;
    EXPECT_EQ(e.Elts(), 0);
    EXPECT_FALSE(e.IsRef());
    e.SetSize(0);
    EXPECT_EQ(e.Elts(), 0);
}

TEST(Vec, ViewWritesThroughToTheFixedVector)
{
    Vec3 v3(1, 2, 3);
    {
        Vec view(v3);
        EXPECT_TRUE(view.IsRef());
        EXPECT_EQ(view.Elts(), 3);
        view[1] = 9;
        view *= 2;
    }
    EXPECT_EQ(v3, Vec3(2, 18, 6));  // destroying the view left the storage alone

    Vec4 v4(1, 2, 3, 4);
    Vec view4(v4);
    view4.SetSize(8);  // ignored on a view, silently
    EXPECT_EQ(view4.Elts(), 4);
    view4.MakeUnit(2, 5.0);
    EXPECT_EQ(v4, Vec4(0, 0, 5, 0));

    Vec2 v2(1, 2);
    Vec(v2).MakeBlock(3);
    EXPECT_EQ(v2, Vec2(3, 3));
}

TEST(Vec, CopiesOfViewsAreOwners)
{
    Vec3 v3(1, 2, 3);
    Vec view(v3);
    Vec copy(view);
    EXPECT_FALSE(copy.IsRef());
    expectValues(copy, {1, 2, 3});
    copy[0] = 100;
    EXPECT_EQ(v3[0], 1);
    Vec sum = view + view;  // results by value are owners too
    EXPECT_FALSE(sum.IsRef());
    expectValues(sum, {2, 4, 6});
}

TEST(Vec, SetSizeKeepsTheBufferWhenShrinking)
{
    Vec v(5, 1.0, 2.0, 3.0, 4.0, 5.0);
    const Real* before = &v[0];
    v.SetSize(3);
    expectValues(v, {1, 2, 3});
    EXPECT_EQ(&v[0], before);
    v.SetSize(5);  // grows beyond the count: a fresh buffer
    EXPECT_EQ(v.Elts(), 5);
    EXPECT_NE(&v[0], before);
}

TEST(Vec, AssignmentIntoOwnersAndViews)
{
    // Into a view: its own count of values, whatever the source's count.
    Vec3 v3(0, 0, 0);
    Vec view(v3);
    view = Vec(6, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0);
    EXPECT_EQ(view.Elts(), 3);
    EXPECT_EQ(v3, Vec3(1, 2, 3));

    // A Vec2 into a longer view writes two values and keeps the rest.
    Vec4 v4(9, 9, 9, 9);
    Vec view4(v4);
    view4 = Vec2(1, 2);
    EXPECT_EQ(view4.Elts(), 4);
    EXPECT_EQ(v4, Vec4(1, 2, 9, 9));

    // A Vec2 into an owner of 7: count 2, same buffer; a Vec4 into an owner of 2: a new one.
    Vec seven(7, vl_zero);
    const Real* before = &seven[0];
    seven = Vec2(5, 6);
    expectValues(seven, {5, 6});
    EXPECT_EQ(&seven[0], before);
    seven = Vec4(1, 2, 3, 4);
    expectValues(seven, {1, 2, 3, 4});
    EXPECT_NE(&seven[0], before);

    Vec e;
    e = Vec3(1, 2, 3);
    expectValues(e, {1, 2, 3});
    const Vec& itself = e;  // through a reference: the compiler would flag a plain e = e
    e = itself;
    expectValues(e, {1, 2, 3});
    Vec longer(5, vl_one);
    e = longer;
    expectValues(e, {1, 1, 1, 1, 1});
}

TEST(Vec, ArithmeticWalksTheLeftOperand)
{
    Vec a(3, 1.0, 2.0, 3.0), b(4, 4.0, 5.0, 6.0, 99.0);
    expectValues(a + b, {5, 7, 9});
    expectValues(a - b, {-3, -3, -3});
    expectValues(a * b, {4, 10, 18});
    expectValues(a / b, {0.25, 0.4, 0.5});
    expectValues(-a, {-1, -2, -3});
    expectValues(a * 2, {2, 4, 6});
    expectValues(2 * a, {2, 4, 6});
    expectValues(Vec(2, 1.0, 2.0) / 3.0, {1.0 / 3, 2.0 / 3});  // a division per element
    EXPECT_EQ(dot(a, b), 32);
    EXPECT_EQ(dot(Vec(), Vec()), 0);

    Vec c(a);
    c += b; c -= a; c *= b; c /= b;
    expectValues(c, {4, 5, 6});
    c *= 0.5;
    c /= 0.5;
    expectValues(c, {4, 5, 6});
}

TEST(Vec, ComparisonComparesTheLeftOperandsCount)
{
    EXPECT_TRUE(Vec(2, 1.0, 2.0) == Vec(3, 1.0, 2.0, 99.0));
    EXPECT_FALSE(Vec(3, 1.0, 2.0, 99.0) == Vec(3, 1.0, 2.0, 98.0));
    EXPECT_TRUE(Vec() == Vec());
    EXPECT_TRUE(Vec(1, 0.0) == Vec(1, -0.0));
    Vec n(2, 1.0, kNaN);
    EXPECT_FALSE(n == n);
    EXPECT_TRUE(n != n);
}

TEST(Vec, ClampTurnsTinyValuesIntoPositiveZero)
{
    Vec v(5, 5e-8, -1e-7, -0.0, kNaN, 0.5);
    Vec c = clamped(v);
    EXPECT_TRUE(std::isnan(v[3]));
    EXPECT_EQ(v[0], 5e-8);  // clamped leaves its argument alone
    EXPECT_EQ(c[0], 0);
    EXPECT_FALSE(std::signbit(c[0]));
    EXPECT_EQ(c[1], -1e-7);  // equal to the threshold: stays
    EXPECT_EQ(c[2], 0);
    EXPECT_FALSE(std::signbit(c[2]));
    EXPECT_TRUE(std::isnan(c[3]));
    EXPECT_EQ(c[4], 0.5);

    v.Clamp(0.6);
    EXPECT_EQ(v[4], 0);
    Vec w(2, -1e-9, 1e-9);
    w.Clamp(0);
    expectValues(w, {-1e-9, 1e-9});
    expectValues(clamped(Vec(2, 0.25, 0.75), 0.5), {0, 0.75});
}

TEST(Vec, FailedAllocationLeavesTheVectorIntact)
{
    Vec v(3, 1.0, 2.0, 3.0);
    EXPECT_THROW(v.SetSize(-1), std::bad_alloc);
    expectValues(v, {1, 2, 3});
    EXPECT_THROW(Vec(-2), std::bad_alloc);
}

} // namespace
