// Mat2, Mat3, Mat4: the element-wise operators, each element held to the bit against its scalar
// formula; the comparisons, element by element; plain-value copies of every fixed-size type.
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

template <class M>
constexpr int rowsOf()
{
    return int(sizeof(M) / sizeof(std::declval<M&>()[0]));
}

std::uint64_t bits(Real x)
{
    std::uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

// Element k (row by row) is first + step * k; element 0 is 0, so that -m has a -0 to show.
template <class M>
M sample(Real first, Real step)
{
    M m;
    for (int i = 0; i < rowsOf<M>(); i++)
        for (int j = 0; j < rowsOf<M>(); j++)
            m[i][j] = first + step * (i * rowsOf<M>() + j);
    m[0][0] = 0.0;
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
    const Real s = 3.0;  // x / 3 and x * (1 / 3) differ in the last bit for some of the samples
    struct Case
    {
        std::string name;
        std::function<M(M, const M&)> whole;
        std::function<Real(Real, Real)> element;
    };
    const std::vector<Case> cases = {
        {"a + b", [](M a, const M& b) { return a + b; }, [](Real x, Real y) { return x + y; }},
        {"a += b", [](M a, const M& b) { return a += b; }, [](Real x, Real y) { return x + y; }},
        {"a - b", [](M a, const M& b) { return a - b; }, [](Real x, Real y) { return x - y; }},
        {"a -= b", [](M a, const M& b) { return a -= b; }, [](Real x, Real y) { return x - y; }},
        {"-a", [](M a, const M&) { return -a; }, [](Real x, Real) { return -x; }},
        {"a * s", [&](M a, const M&) { return a * s; }, [&](Real x, Real) { return x * s; }},
        {"a *= s", [&](M a, const M&) { return a *= s; }, [&](Real x, Real) { return x * s; }},
        {"a / s", [&](M a, const M&) { return a / s; }, [&](Real x, Real) { return x / s; }},
        {"a /= s", [&](M a, const M&) { return a /= s; }, [&](Real x, Real) { return x / s; }},
    };
    const M a = sample<M>(0.1, 0.7), b = sample<M>(2.9, -1.3);
    for (const Case& c : cases) {
        M r = c.whole(a, b);
        for (int i = 0; i < rowsOf<M>(); i++)
            for (int j = 0; j < rowsOf<M>(); j++)
                EXPECT_EQ(bits(r[i][j]), bits(c.element(a[i][j], b[i][j])))
                    << c.name << " at (" << i << ", " << j << ")";
    }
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
