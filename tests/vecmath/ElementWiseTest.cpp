// The element-wise operators of Vec, Mat, Mat3 and Mat4, each element held to the bit against its
// scalar formula; the comparisons of Mat2, Mat3 and Mat4, element by element; plain-value copies
// of every fixed-size type.
#include <cstdint>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "vecmath/VecMath.h"

namespace {

// Copied like a struct of doubles: the compiler's copies, memcpy and arrays of them work.
static_assert(std::is_trivially_copyable<Vec2>::value, "Vec2 copies like plain data");
static_assert(std::is_trivially_copyable<Vec3>::value, "Vec3 copies like plain data");
static_assert(std::is_trivially_copyable<Vec4>::value, "Vec4 copies like plain data");
static_assert(std::is_trivially_copyable<Mat2>::value, "Mat2 copies like plain data");
static_assert(std::is_trivially_copyable<Mat3>::value, "Mat3 copies like plain data");
static_assert(std::is_trivially_copyable<Mat4>::value, "Mat4 copies like plain data");

std::uint64_t bits(Real x)
{
    std::uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

// Element k (row by row) is first + step * k; element 0 is 0, so that -a has a -0 to show.
// x / 3 and x * (1 / 3) differ in the last bit for some of these values: the quotients tell them apart.
Real sampleValue(int k, Real first, Real step)
{
    return k == 0 ? 0.0 : first + step * k;
}

// An operator applied to whole operands, and the same operator on one element.
template <class T>
struct Case
{
    std::string name;
    std::function<T(T, const T&)> whole;
    std::function<Real(Real, Real)> element;
};

// The operators every type here has, with the scalar s.
template <class T>
std::vector<Case<T>> sharedCases(Real s)
{
    return {
        {"a + b", [](T a, const T& b) { return a + b; }, [](Real x, Real y) { return x + y; }},
        {"a += b", [](T a, const T& b) { return a += b; }, [](Real x, Real y) { return x + y; }},
        {"a - b", [](T a, const T& b) { return a - b; }, [](Real x, Real y) { return x - y; }},
        {"a -= b", [](T a, const T& b) { return a -= b; }, [](Real x, Real y) { return x - y; }},
        {"-a", [](T a, const T&) { return -a; }, [](Real x, Real) { return -x; }},
        {"a * s", [=](T a, const T&) { return a * s; }, [=](Real x, Real) { return x * s; }},
        {"a *= s", [=](T a, const T&) { return a *= s; }, [=](Real x, Real) { return x * s; }},
        {"a / s", [=](T a, const T&) { return a / s; }, [=](Real x, Real) { return x / s; }},
        {"a /= s", [=](T a, const T&) { return a /= s; }, [=](Real x, Real) { return x / s; }},
    };
}

// Element (i, j) of each case's result against the case's formula on element (i, j) of a and b.
template <class T, class At>
void expectElementWise(const std::vector<Case<T>>& cases, const T& a, const T& b, int rows, int cols,
                       At at)
{
    for (const Case<T>& c : cases) {
        T r = c.whole(a, b);
        for (int i = 0; i < rows; i++)
            for (int j = 0; j < cols; j++)
                EXPECT_EQ(bits(at(r, i, j)), bits(c.element(at(a, i, j), at(b, i, j))))
                    << c.name << " at (" << i << ", " << j << ")";
    }
}

template <class M>
constexpr int rowsOf()
{
    return int(sizeof(M) / sizeof(std::declval<M&>()[0]));
}

template <class M>
M sample(Real first, Real step)
{
    M m;
    for (int i = 0; i < rowsOf<M>(); i++)
        for (int j = 0; j < rowsOf<M>(); j++)
            m[i][j] = sampleValue(i * rowsOf<M>() + j, first, step);
    return m;
}

template <class M>
class FixedMatrixArithmetic : public testing::Test
{
};
using WithArithmetic = testing::Types<Mat3, Mat4>;
TYPED_TEST_SUITE(FixedMatrixArithmetic, WithArithmetic);

TYPED_TEST(FixedMatrixArithmetic, EachElementAsItsScalarFormula)
{
    using M = TypeParam;
    expectElementWise(sharedCases<M>(3.0), sample<M>(0.1, 0.7), sample<M>(2.9, -1.3), rowsOf<M>(),
                      rowsOf<M>(), [](const M& m, int i, int j) { return m[i][j]; });
}

TEST(Mat, ElementWiseToTheBit)
{
    // Three rows of two: a row's stride differs from the row count.
    Mat a(3, 2), b(3, 2);
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 2; j++) {
            a[i][j] = sampleValue(2 * i + j, 0.1, 0.7);
            b[i][j] = sampleValue(2 * i + j, 2.9, -1.3);
        }
    expectElementWise(sharedCases<Mat>(3.0), a, b, 3, 2,
                      [](const Mat& m, int i, int j) { return m[i][j]; });
}

TEST(Vec, ElementWiseToTheBit)
{
    const Real s = 3.0;
    std::vector<Case<Vec>> cases = sharedCases<Vec>(s);
    const std::vector<Case<Vec>> more = {
        {"a * b", [](Vec a, const Vec& b) { return a * b; }, [](Real x, Real y) { return x * y; }},
        {"a *= b", [](Vec a, const Vec& b) { return a *= b; }, [](Real x, Real y) { return x * y; }},
        {"a / b", [](Vec a, const Vec& b) { return a / b; }, [](Real x, Real y) { return x / y; }},
        {"a /= b", [](Vec a, const Vec& b) { return a /= b; }, [](Real x, Real y) { return x / y; }},
        {"s * a", [=](Vec a, const Vec&) { return s * a; }, [=](Real x, Real) { return s * x; }},
    };
    cases.insert(cases.end(), more.begin(), more.end());
    Vec a(6), b(6);
    for (int j = 0; j < 6; j++) {
        a[j] = sampleValue(j, 0.1, 0.7);
        b[j] = sampleValue(j, 2.9, -1.3);
    }
    expectElementWise(cases, a, b, 1, 6, [](const Vec& v, int, int j) { return v[j]; });
}

template <class M>
class FixedMatrixComparison : public testing::Test
{
};
using AllFixed = testing::Types<Mat2, Mat3, Mat4>;
TYPED_TEST_SUITE(FixedMatrixComparison, AllFixed);

TYPED_TEST(FixedMatrixComparison, EveryElementCounts)
{
    using M = TypeParam;
    const M a = sample<M>(0.1, 0.7);
    M same = a;
    EXPECT_TRUE(same == a);
    EXPECT_FALSE(same != a);
    for (int i = 0; i < rowsOf<M>(); i++)
        for (int j = 0; j < rowsOf<M>(); j++) {
            M other = a;
            other[i][j] += 1.0;
            EXPECT_FALSE(other == a) << "(" << i << ", " << j << ")";
            EXPECT_TRUE(other != a) << "(" << i << ", " << j << ")";
        }
}

} // namespace
