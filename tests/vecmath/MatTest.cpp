// Mat: storage, views and the reallocation rules; arithmetic; the general inverse.
#include <cmath>
#include <csignal>
#include <gtest/gtest.h>
#include <limits>
#include <new>
#include <random>

#include "support/ChildProcess.h"
#include "vecmath/VecMath.h"

namespace {

// NaN never equals itself, so the tests check it with std::isnan and use EXPECT_EQ only for
// infinity.
const Real kNaN = std::numeric_limits<Real>::quiet_NaN();
const Real kInf = std::numeric_limits<Real>::infinity();

// Whether a matrix is a view: IsRef is protected, so reach it through a derived class.
struct MatProbe : Mat
{
    // Naming the member through MatProbe passes the protected-access check. The pointer to member
    // it yields applies to any Mat, not only a MatProbe, so IsRef must be callable on a const Mat.
    static bool isRef(const Mat& m) { return (m.*(&MatProbe::IsRef))(); }
};

// Compares every element exactly, in row order. An ASSERT here returns only from this helper, so
// on a shape mismatch the element checks are skipped but the calling test goes on.
void expectRows(const Mat& m, std::initializer_list<std::initializer_list<Real>> rows)
{
    ASSERT_EQ(m.Rows(), Int(rows.size()));
    Int i = 0;
    for (const auto& row : rows) {
        ASSERT_EQ(m.Cols(), Int(row.size()));
        Int j = 0;
        for (Real x : row) {
            EXPECT_EQ(m[i][j], x) << "(" << i << ", " << j << ")";
            j++;
        }
        i++;
    }
}

// Unlike expectRows it checks only the row count, not each row's column count. With an empty list
// and zero rows nothing is compared, which the zeroByZero inverse case relies on.
void expectNear(const Mat& m, std::initializer_list<std::initializer_list<Real>> rows, double tol)
{
    ASSERT_EQ(m.Rows(), Int(rows.size()));
    Int i = 0;
    for (const auto& row : rows) {
        Int j = 0;
        for (Real x : row) {
            EXPECT_NEAR(m[i][j], x, tol) << "(" << i << ", " << j << ")";
            j++;
        }
        i++;
    }
}

// --- storage and views ---

TEST(Mat, ConstructorsWithTagsAndValues)
{
    // vl_one on a non-square shape puts ones on the leading diagonal only, stopping at the shorter
    // side: a 2x3 gets (0,0) and (1,1).
    expectRows(Mat(2, 3, vl_one), {{1, 0, 0}, {0, 1, 0}});
    expectRows(Mat(3, 2, vl_one), {{1, 0}, {0, 1}, {0, 0}});
    expectRows(Mat(2, 2, vl_zero), {{0, 0}, {0, 0}});
    expectRows(Mat(2, 3, vl_block), {{1, 1, 1}, {1, 1, 1}});
    expectRows(Mat(2, 2, 1.0, 2.0, 3.0, 4.0), {{1, 2}, {3, 4}});
    Mat e;
    EXPECT_EQ(e.Rows(), 0);
    EXPECT_EQ(e.Cols(), 0);
    Mat d(2, 3);
    d.MakeDiag(2.5);
    expectRows(d, {{2.5, 0, 0}, {0, 2.5, 0}});
    d.MakeBlock();
    expectRows(d, {{1, 1, 1}, {1, 1, 1}});
    d.MakeZero();
    expectRows(d, {{0, 0, 0}, {0, 0, 0}});
}

TEST(Mat, ViewsWriteThroughAndCopiesOwn)
{
    Mat3 m3(1, 2, 3, 4, 5, 6, 7, 8, 9);
    // A Mat built from a fixed-size Mat3 is a view of its storage, so MakeDiag through it rewrites
    // m3 itself.
    Mat view(m3);
    EXPECT_TRUE(MatProbe::isRef(view));
    EXPECT_EQ(view.Rows(), 3);
    EXPECT_EQ(view.Cols(), 3);
    view.MakeDiag();
    EXPECT_EQ(m3, Mat3(1, 0, 0, 0, 1, 0, 0, 0, 1));

    Mat4 m4;
    m4.MakeBlock(3);
    Mat view4(m4);
    // Copying a view gives an owner with its own buffer: writing 0 into the copy leaves m4[1][1]
    // at 3.
    Mat copy(view4);
    EXPECT_FALSE(MatProbe::isRef(copy));
    EXPECT_EQ(copy.Rows(), 4);
    copy[1][1] = 0;
    EXPECT_EQ(m4[1][1], 3);

    Mat4 target;
    target.MakeZero();
    Mat tv(target);
    // Compound operators on a view write into the viewed matrix: 0 plus the identity, times 2,
    // gives 2 on the diagonal and 0 elsewhere.
    tv += Mat(4, 4, vl_one);
    tv *= 2;
    EXPECT_EQ(target[2][2], 2);
    EXPECT_EQ(target[2][1], 0);
    Mat sum = tv + tv;
    EXPECT_FALSE(MatProbe::isRef(sum));

    Mat2 m2;
    m2.MakeRot(0);
    Mat v2(m2);
    v2 = Mat(3, 3, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0);  // its top-left block
    // Assignment does not resize a view: it stays 2x2, and m2 gets rows (1, 2) and (4, 5) of the
    // source.
    EXPECT_EQ(v2.Rows(), 2);
    EXPECT_EQ(m2[0], Vec2(1, 2));
    EXPECT_EQ(m2[1], Vec2(4, 5));
}

TEST(Mat, RowViews)
{
    Mat m(3, 4, vl_zero);
    // Indexing a matrix yields a Vec view of that row, sharing its elements, so writes through it
    // land in m.
    Vec row = m[1];
    EXPECT_TRUE(row.IsRef());
    EXPECT_EQ(row.Elts(), 4);
    EXPECT_EQ(&row[0], &m[1][0]);
    row[2] = 7;
    EXPECT_EQ(m[1][2], 7);
    m[2] = Vec4(1, 2, 3, 4);
    expectRows(m, {{0, 0, 0, 0}, {0, 0, 7, 0}, {1, 2, 3, 4}});
}

TEST(Mat, SetSizeAndAssignmentReuseOrReplaceTheBuffer)
{
    Mat m(2, 3, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0);
    const Real* before = &m[0][0];
    // The element count stays 6, so the buffer is reused and the old elements are read row by row
    // in the new shape: 1..6 become (1, 2), (3, 4), (5, 6).
    m.SetSize(3, 2);
    expectRows(m, {{1, 2}, {3, 4}, {5, 6}});
    EXPECT_EQ(&m[0][0], before);

    Mat n(3, 3, vl_one);
    before = &n[0][0];
    // Growing from 9 to 16 elements takes a new buffer.
    n.SetSize(4, 4);
    EXPECT_EQ(n.Rows(), 4);
    EXPECT_NE(&n[0][0], before);

    Mat4 id;
    id.MakeDiag(1);
    Mat small(4, 4, vl_zero);
    small.SetSize(1, 1);
    before = &small[0][0];
    small = id;  // the old size is 1: a new buffer
    EXPECT_NE(&small[0][0], before);
    EXPECT_TRUE(small == Mat(4, 4, vl_one));

    Mat wide(2, 8, vl_zero);
    before = &wide[0][0];
    // A 2x8 holds 16 elements, as many as a 4x4, so assignment reuses the buffer and only the
    // shape changes.
    wide = id;
    EXPECT_EQ(&wide[0][0], before);
    EXPECT_EQ(wide.Rows(), 4);
    EXPECT_EQ(wide.Cols(), 4);
    Mat odd(3, 5, vl_zero);
    before = &odd[0][0];
    // 15 elements, one fewer than needed, so a new buffer is taken; these cases show reuse only
    // for an equal count.
    odd = id;
    EXPECT_NE(&odd[0][0], before);

    Mat shape(5, 5, vl_block);
    shape.SetSize(Mat(2, 3));
    EXPECT_EQ(shape.Rows(), 2);
    EXPECT_EQ(shape.Cols(), 3);

    Mat from;
    from = Mat(2, 2, 1.0, 2.0, 3.0, 4.0);
    expectRows(from, {{1, 2}, {3, 4}});
    const Mat& itself = from;  // through a reference: the compiler would flag a plain from = from
    from = itself;
    expectRows(from, {{1, 2}, {3, 4}});
    Mat3 m3(1, 2, 3, 4, 5, 6, 7, 8, 9);
    from = m3;
    expectRows(from, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
}

TEST(Mat, SetSizeOnAViewAssertsAndKeepsTheView)
{
    // runInChild runs the lambda in a separate process with the given text as standard input.
    // Answering y to the assertion's prompt lets the call return.
    ChildResult r = runInChild([] {
        Mat2 m2;
        m2.MakeRot(0);
        Mat view(m2);
        view.SetSize(5, 5);
        std::cout << view.Rows() << view.Cols() << view[1][1];
    }, std::string("y\n"));
    EXPECT_EQ(r.err, "\n*** Assert failed (line 155 in src/Mat): "
                     "(Mat::SetSize) Trying to resize a matrix reference\n    Continue? [y/n] ");
    EXPECT_TRUE(r.exited);
    // Rows 2, columns 2, then element (1, 1) of m2 after MakeRot(0): the view kept its shape and
    // data.
    EXPECT_EQ(r.out, "221");

    ChildResult n = runInChild([] {
        Mat4 m4;
        m4.MakeZero();
        Mat view(m4);
        view.SetSize(Mat(1, 1));
        std::cout << "went on";
    }, std::string("n\n"));
    EXPECT_EQ(n.signal, SIGABRT);
    EXPECT_EQ(n.out, "");

    // A copy of a view is an owner and resizes without a word.
    ChildResult c = runInChild([] {
        Mat3 m3;
        m3.MakeZero();
        Mat view(m3);
        Mat copy(view);
        copy.SetSize(5, 5);
        std::cout << copy.Rows();
    }, std::nullopt);
    EXPECT_EQ(c.err, "");
    EXPECT_EQ(c.out, "5");
}

TEST(Mat, FailedAllocationLeavesTheMatrixIntact)
{
    Mat m(2, 2, 1.0, 2.0, 3.0, 4.0);
    // More elements than any buffer can address: the count is checked, not wrapped.
    EXPECT_THROW(m.SetSize(std::numeric_limits<Int>::max(), std::numeric_limits<Int>::max()),
                 std::bad_alloc);
    // A negative row count is rejected with bad_alloc rather than taken as a huge size.
    EXPECT_THROW(m.SetSize(-1, 2), std::bad_alloc);
    expectRows(m, {{1, 2}, {3, 4}});
    EXPECT_THROW(Mat(std::numeric_limits<Int>::max(), std::numeric_limits<Int>::max()),
                 std::bad_alloc);
    EXPECT_THROW(Mat(-1, 1), std::bad_alloc);
}

// --- arithmetic ---

TEST(Mat, ElementWiseArithmetic)
{
    Mat a(2, 2, 1.0, 2.0, 3.0, 4.0);
    Mat b(3, 3, 10.0, 20.0, 99.0, 30.0, 40.0, 99.0, 99.0, 99.0, 99.0);  // its leading block takes part
    // Element-wise over the left operand's 2x2: 1+10, 2+20, 3+30, 4+40.
    expectRows(a + b, {{11, 22}, {33, 44}});
    expectRows(a - b, {{-9, -18}, {-27, -36}});
    expectRows(a * 2, {{2, 4}, {6, 8}});
    expectRows(Mat(1, 2, 1.0, 2.0) / 3, {{1.0 / 3, 2.0 / 3}});
    expectRows(-a, {{-1, -2}, {-3, -4}});
    Mat c(a);
    c += b;
    c -= b;
    c *= 3;
    c /= 3;
    expectRows(c, {{1, 2}, {3, 4}});

    Mat z(2, 2, vl_zero);
    Mat nz = -z;
    // Negating zero gives -0.0, whose sign bit is set, yet -0.0 == 0.0, so the matrices compare
    // equal.
    EXPECT_TRUE(std::signbit(nz[0][0]));
    EXPECT_TRUE(nz == z);
    Mat inf = a / 0.0;
    EXPECT_EQ(inf[0][0], kInf);
    EXPECT_TRUE(std::isnan((z / 0.0)[0][0]));
}

TEST(Mat, Comparison)
{
    Mat a(2, 2, 1.0, 2.0, 3.0, 4.0);
    Mat b(3, 3, 1.0, 2.0, 9.0, 3.0, 4.0, 9.0, 9.0, 9.0, 9.0);
    // Only the left operand's 2x2 is compared, so b's extra 9s play no part.
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    Mat n(a);
    n[1][0] = kNaN;
    EXPECT_FALSE(n == n);
    EXPECT_TRUE(n != n);
    Mat none(0, 3);
    // A left operand without rows compares no elements, so == holds against any right operand.
    EXPECT_TRUE(none == a);
    EXPECT_FALSE(none != a);
}

TEST(Mat, Products)
{
    Mat a(2, 3, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0);
    Mat b(3, 2, 7.0, 8.0, 9.0, 10.0, 11.0, 12.0);
    // Row 0 by column 0: 1*7 + 2*9 + 3*11 = 58.
    expectRows(a * b, {{58, 64}, {139, 154}});
    Vec v(3, 1.0, 0.0, -1.0);
    // Each element sums over the vector: 1 - 3 = -2 for row 0 and 4 - 6 = -2 for row 1.
    Vec mv = a * v;
    EXPECT_EQ(mv.Elts(), 2);
    EXPECT_EQ(mv[0], -2);
    EXPECT_EQ(mv[1], -2);
    Vec vm = Vec(2, 1.0, -1.0) * a;
    EXPECT_EQ(vm.Elts(), 3);
    EXPECT_TRUE(vm == Vec(3, -3.0, -3.0, -3.0));

    // A matrix without rows, and an empty vector.
    Vec zeros = Vec(0) * Mat(0, 3);
    // Sums over no rows start at zero, so the result has the matrix's 3 columns, all 0.
    EXPECT_TRUE(zeros == Vec(3, vl_zero));
    EXPECT_EQ(zeros.Elts(), 3);
    // Mat * Vec sums over the vector's elements, so an empty vector gives the matrix's 2 rows of
    // 0.
    Vec zeros2 = a * Vec();
    EXPECT_EQ(zeros2.Elts(), 2);
    EXPECT_TRUE(zeros2 == Vec(2, vl_zero));

    expectRows(oprod(Vec(2, 1.0, 2.0), Vec(3, 3.0, 4.0, 5.0)), {{3, 4, 5}, {6, 8, 10}});
    EXPECT_EQ(oprod(Vec(), Vec(2, vl_one)).Rows(), 0);
    EXPECT_EQ(oprod(Vec(2, vl_one), Vec()).Cols(), 0);

    Mat c(2, 2, 1.0, 2.0, 3.0, 4.0);
    c *= Mat(2, 2, 0.0, 1.0, 1.0, 0.0);
    expectRows(c, {{2, 1}, {4, 3}});
}

TEST(Mat, ProductInPlaceWithItselfSquares)
{
    Mat m(2, 2, 1.0, 2.0, 3.0, 4.0);
    // Squaring in place must read the old values throughout: (1 2; 3 4) squared is (7 10; 15 22).
    m *= m;
    expectRows(m, {{7, 10}, {15, 22}});

    // Two views of one fixed-size matrix share storage too.
    Mat2 f;
    f[0] = Vec2(1, 2);
    f[1] = Vec2(3, 4);
    Mat v1(f);
    const Mat v2(f);
    // Two distinct Mat objects over one buffer: the product must still use the old elements,
    // giving row 1 = (15, 22).
    v1 *= v2;
    EXPECT_EQ(f[1], Vec2(15, 22));

    Mat3 g(1, 2, 3, 4, 5, 6, 7, 8, 10);
    Mat gv(g);
    gv *= gv;
    EXPECT_EQ(g, Mat3(30, 36, 45, 66, 81, 102, 109, 134, 169));
}

TEST(Mat, TransposeTraceClamp)
{
    Mat a(2, 3, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0);
    Mat t = trans(a);
    expectRows(t, {{1, 4}, {2, 5}, {3, 6}});
    EXPECT_TRUE(trans(t) == a);
    EXPECT_EQ(trans(Mat(0, 3)).Cols(), 0);
    EXPECT_EQ(trans(Mat(0, 3)).Rows(), 3);

    EXPECT_EQ(trace(Mat(3, 3, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0)), 15);
    EXPECT_EQ(trace(Mat()), 0);
    EXPECT_EQ(trace(a), 6);  // fewer columns than rows: OperandSizesTest

    Mat c(2, 2, 1e-7, -1e-7, -1e-8, kNaN);
    // clamped returns a new matrix and leaves c alone. Small magnitudes become +0 with the sign
    // bit clear, 1e-7 survives, and NaN passes through.
    Mat cc = clamped(c);
    EXPECT_EQ(c[1][0], -1e-8);
    EXPECT_EQ(cc[0][0], 1e-7);
    EXPECT_EQ(cc[0][1], -1e-7);
    EXPECT_EQ(cc[1][0], 0);
    EXPECT_FALSE(std::signbit(cc[1][0]));
    EXPECT_TRUE(std::isnan(cc[1][1]));
    c.Clamp(0);
    EXPECT_EQ(c[1][0], -1e-8);
    c.Clamp(-1);
    EXPECT_EQ(c[1][0], -1e-8);
    // Without an argument, Clamp zeroes -1e-8 in place as clamped(c) did, whereas thresholds of 0
    // and -1 left it.
    c.Clamp();
    EXPECT_EQ(c[1][0], 0);
    expectRows(clamped(Mat(1, 2, 0.25, 0.75), 0.5), {{0, 0.75}});
}

TEST(Mat, EmptyMatrices)
{
    Mat none(0, 2);
    none += Mat(2, 2, vl_one);
    none *= 3;
    EXPECT_EQ((none + none).Rows(), 0);
    EXPECT_EQ((none * Mat(2, 2, vl_one)).Rows(), 0);
    EXPECT_EQ((-none).Rows(), 0);
}

// --- general inverse ---

struct InverseCase
{
    const char* name;
    Mat m;
    Real det;
    std::initializer_list<std::initializer_list<Real>> inverse;
};

TEST(MatInverse, Table)
{
    // pivotFromRow1 has its largest column-0 magnitude (4) in row 1, forcing a swap. pivotPastZero
    // starts with a 0 pivot. extraColumnsTakeNoPart inverts only the leading (1 2; 3 4),
    // determinant -2. zeroByZero has determinant 1, the empty product.
    const InverseCase cases[] = {
        {"pivotFromRow1", Mat(3, 3, 2.0, 1.0, 1.0, 4.0, -6.0, 0.0, -2.0, 7.0, 2.0), -16,
         {{0.75, -0.3125, -0.375}, {0.5, -0.375, -0.25}, {-1, 1, 1}}},
        {"pivotPastZero", Mat(3, 3, 0.0, 2.0, 1.0, 1.0, 1.0, 1.0, 3.0, 0.0, 4.0), -5,
         {{-0.8, 1.6, -0.2}, {0.2, 0.6, -0.2}, {0.6, -1.2, 0.4}}},
        {"oneByOne", Mat(1, 1, 4.0), 4, {{0.25}}},
        {"zeroByZero", Mat(0, 0), 1, {}},
        {"extraColumnsTakeNoPart", Mat(2, 3, 1.0, 2.0, 9.0, 3.0, 4.0, 9.0), -2, {{-2, 1}, {1.5, -0.5}}},
    };
    for (const InverseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A value no case expects, so a missed write to d fails.
        Real d = 12345;
        Mat r = inv(c.m, &d, 0.5);
        EXPECT_NEAR(d, c.det, 1e-14);
        expectNear(r, c.inverse, 1e-15);
        // The result is square with the input's row count: 2x2 for the 2x3 case.
        EXPECT_EQ(r.Cols(), r.Rows());
        EXPECT_FALSE(MatProbe::isRef(r));
        Mat same = inv(c.m, nullptr, 1e30);  // the third argument changes nothing
        EXPECT_TRUE(same == r);
    }
}

TEST(MatInverse, SingularAndZero)
{
    Real d = 7;
    // The single element 0 gives +infinity in the inverse and a determinant of 0.
    Mat r = inv(Mat(1, 1, 0.0), &d);
    EXPECT_EQ(r[0][0], kInf);
    EXPECT_EQ(d, 0);

    testing::internal::CaptureStderr();
    // A singular input prints nothing to standard error and yields a determinant of 0 with
    // infinities of alternating sign.
    r = inv(Mat(2, 2, 1.0, 2.0, 2.0, 4.0), &d);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(d, 0);
    expectRows(r, {{-kInf, kInf}, {kInf, -kInf}});

    for (Int n : {2, 3, 5}) {
        // Unlike the 1x1 case, all-zero matrices of size 2 and up give NaN for the determinant and
        // for every element.
        r = inv(Mat(n, n, vl_zero), &d);
        EXPECT_TRUE(std::isnan(d)) << n;
        for (Int i = 0; i < n; i++)
            for (Int j = 0; j < n; j++)
                EXPECT_TRUE(std::isnan(r[i][j])) << n << " " << i << j;
    }
}

TEST(MatInverse, NaNColumnPicksAnOpenRow)
{
    // Every candidate of column 0 is NaN: the pivot stays inside the matrix and all ends NaN.
    Real d = 0;
    Mat r = inv(Mat(3, 3, kNaN, 1.0, 2.0, kNaN, 3.0, 4.0, kNaN, 5.0, 7.0), &d);
    EXPECT_TRUE(std::isnan(d));
    for (Int i = 0; i < 3; i++)
        for (Int j = 0; j < 3; j++)
            EXPECT_TRUE(std::isnan(r[i][j]));
}

// Fewer columns than rows: OperandSizesTest.

TEST(MatInverse, RandomWellConditionedMatrixTimesItsInverseIsTheIdentity)
{
    std::mt19937 gen(4);
    std::uniform_real_distribution<Real> dist(-1, 1);
    const Int n = 12;
    // The 11 off-diagonal entries of a row lie in (-1, 1), so their magnitudes sum below 11, while
    // the diagonal exceeds 11.
    Mat m(n, n);
    for (Int i = 0; i < n; i++)
        for (Int j = 0; j < n; j++)
            m[i][j] = dist(gen) + (i == j ? n : 0);  // diagonally dominant
    Mat mi = inv(m, nullptr);
    Mat p = m * mi, q = mi * m;
    for (Int i = 0; i < n; i++)
        for (Int j = 0; j < n; j++) {
            EXPECT_NEAR(p[i][j], i == j ? 1 : 0, 1e-12);
            EXPECT_NEAR(q[i][j], i == j ? 1 : 0, 1e-12);
        }
}

TEST(MatInverse, ViewArgumentStaysUnchanged)
{
    Mat3 m3(2, 1, 1, 4, -6, 0, -2, 7, 2);
    Mat3 before = m3;
    // Mat(m3) is a view; inv must leave it unchanged and return an owner.
    Mat r = inv(Mat(m3), nullptr);
    EXPECT_EQ(m3, before);
    EXPECT_FALSE(MatProbe::isRef(r));
    EXPECT_EQ(r.Rows(), 3);
    Mat3 closed = inv(m3);
    for (Int i = 0; i < 3; i++)
        for (Int j = 0; j < 3; j++)
            EXPECT_NEAR(r[i][j], closed[i][j], 1e-15);
}

} // namespace
