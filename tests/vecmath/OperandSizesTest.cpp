// Operands too small for a variable-size operation: the operation reports it through the library's
// assertion, naming the operation, and after a y reads and writes nothing past either operand (the
// sanitizer build runs these too). An in-place operation leaves its target as it was, a result
// keeps its shape with NaN throughout, == is false and != true. Operands larger than needed, and
// operands of just the needed size, are not reported.
#include <csignal>
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <string>

#include "support/ChildProcess.h"
#include "vecmath/VecMath.h"

namespace {

// "n: x y z" for a vector, rows separated by "; " for a matrix.
void show(const Vec& v)
{
    // Prints the element count, a colon and each element after a space, e.g. "3: 1 2 3", so each
    // case's expected output is one string.
    std::cout << v.Elts() << ":";
    for (Int i = 0; i < v.Elts(); i++)
        std::cout << " " << v[i];
}

void show(const Mat& m)
{
    // Shape first, then the rows, e.g. "2x2: 1 2; 3 4".
    std::cout << m.Rows() << "x" << m.Cols() << ":";
    for (Int i = 0; i < m.Rows(); i++) {
        for (Int j = 0; j < m.Cols(); j++)
            std::cout << " " << m[i][j];
        // The separator goes only between rows, so none trails the last.
        if (i + 1 < m.Rows())
            std::cout << ";";
    }
}

// Each call builds a fresh owner, so a case that changes its operand cannot affect another; values
// count up from 1 row by row.
Vec v2() { return Vec(2, 1.0, 2.0); }
Vec v3() { return Vec(3, 1.0, 2.0, 3.0); }
Mat m22() { return Mat(2, 2, 1.0, 2.0, 3.0, 4.0); }
Mat m23() { return Mat(2, 3, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0); }
Mat m32() { return Mat(3, 2, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0); }
Mat m33() { return Mat(3, 3, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0); }

struct Undersized
{
    const char* name;
    std::function<void()> body;  // the operation, then what it left or gave, on standard output
    // Source name the report must contain, e.g. "src/Vec".
    const char* file;
    // The message that must end the report, just before the prompt.
    const char* message;
    const char* after;  // the output after the answer y
};

// Lets gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const Undersized& c, std::ostream* os) { *os << c.name; }

class OperandTooSmall : public ::testing::TestWithParam<Undersized> {};

TEST_P(OperandTooSmall, ReportsAndTouchesNothingPastEitherOperand)
{
    // The body runs in a child fed y, so the assertion prompt is answered and the operation goes
    // on.
    const Undersized& c = GetParam();
    ChildResult r = runInChild(c.body, std::string("y\n"));
    const std::string opening = "\n*** Assert failed (line ";
    const std::string rest = std::string(" in ") + c.file + "): " + c.message + "\n    Continue? [y/n] ";
    // Only the opening and the text after the line number are checked, so the report's line number
    // is not pinned.
    EXPECT_EQ(r.err.compare(0, opening.size(), opening), 0) << r.err;
    // err must be longer than rest, since the opening precedes it.
    EXPECT_TRUE(r.err.size() > rest.size() && r.err.compare(r.err.size() - rest.size(), rest.size(), rest) == 0)
        << "expected a report ending in\n" << rest << "\ngot\n" << r.err;
    // A second "Assert failed" after the first opening means the operation reported twice.
    EXPECT_EQ(r.err.find("Assert failed", opening.size()), std::string::npos) << "more than one report";
    // The child must return normally; a signal would mean it crashed or aborted after the y.
    EXPECT_TRUE(r.exited) << "signal " << r.signal;
    EXPECT_EQ(r.out, c.after);
}

// Each test takes its case's name field as its name, so a failure names the operation.
INSTANTIATE_TEST_SUITE_P(Vec, OperandTooSmall, ::testing::Values(
    Undersized{"Plus", [] { show(v3() + v2()); }, "src/Vec",
               "(Vec + Vec) right operand shorter than the left", "3: nan nan nan"},
    Undersized{"Minus", [] { show(v3() - v2()); }, "src/Vec",
               "(Vec - Vec) right operand shorter than the left", "3: nan nan nan"},
    Undersized{"Times", [] { show(v3() * v2()); }, "src/Vec",
               "(Vec * Vec) right operand shorter than the left", "3: nan nan nan"},
    Undersized{"DividedBy", [] { show(v3() / v2()); }, "src/Vec",
               "(Vec / Vec) right operand shorter than the left", "3: nan nan nan"},
    Undersized{"PlusInPlace", [] { Vec a = v3(); a += v2(); show(a); }, "src/Vec",
               "(Vec::operator+=) right operand shorter than the target", "3: 1 2 3"},
    Undersized{"MinusInPlace", [] { Vec a = v3(); a -= v2(); show(a); }, "src/Vec",
               "(Vec::operator-=) right operand shorter than the target", "3: 1 2 3"},
    Undersized{"TimesInPlace", [] { Vec a = v3(); a *= v2(); show(a); }, "src/Vec",
               "(Vec::operator*=) right operand shorter than the target", "3: 1 2 3"},
    Undersized{"DividedByInPlace", [] { Vec a = v3(); a /= v2(); show(a); }, "src/Vec",
               "(Vec::operator/=) right operand shorter than the target", "3: 1 2 3"},
    Undersized{"Dot", [] { std::cout << dot(v3(), v2()); }, "src/Vec",
               "(dot(Vec, Vec)) right operand shorter than the left", "nan"},
    // The two leading values are equal: only the sizes make the answer.
    Undersized{"Equal", [] { std::cout << (v3() == v2()); }, "src/Vec",
               "(Vec == Vec) right operand shorter than the left", "0"},
    Undersized{"NotEqual", [] { std::cout << (v3() != v2()); }, "src/Vec",
               "(Vec != Vec) right operand shorter than the left", "1"},
    Undersized{"IntoAView", [] { Vec3 f(1, 2, 3); Vec view(f); view = v2(); show(view); }, "src/Vec",
               "(Vec::operator=) source shorter than the target view", "3: 1 2 3"},
    // A row view of the last row: a Vec3 would be written past the matrix's buffer.
    Undersized{"FixedIntoARowView", [] { Mat m = m22(); m[1] = Vec3(7, 8, 9); show(m); }, "src/Vec",
               "(Vec::operator=) fixed-size vector longer than the target view", "2x2: 1 2; 3 4"},
    Undersized{"MakeUnitPastTheEnd", [] { Vec a = v3(); a.MakeUnit(3, 5.0); show(a); }, "src/Vec",
               "(Vec::MakeUnit) illegal unit vector", "3: 1 2 3"},
    Undersized{"MakeUnitBelowZero", [] { Vec a = v3(); a.MakeUnit(-1, 5.0); show(a); }, "src/Vec",
               "(Vec::MakeUnit) illegal unit vector", "3: 1 2 3"},
    Undersized{"AxisPastTheEnd", [] { show(Vec(2, vl_z)); }, "src/Vec",
               "(Vec::Vec) unit vector's axis outside the vector", "2: 0 0"}),
    [](const ::testing::TestParamInfo<Undersized>& info) { return std::string(info.param.name); });

// In Product, the left's 2 columns fall short of the right's 3 rows. Inverting a 3x2 or a 2x0
// gives a square NaN matrix with the input's row count and a NaN determinant.
INSTANTIATE_TEST_SUITE_P(Mat, OperandTooSmall, ::testing::Values(
    Undersized{"Plus", [] { show(m33() + m22()); }, "src/Mat",
               "(Mat + Mat) right operand smaller than the left", "3x3: nan nan nan; nan nan nan; nan nan nan"},
    Undersized{"Minus", [] { show(m33() - m22()); }, "src/Mat",
               "(Mat - Mat) right operand smaller than the left", "3x3: nan nan nan; nan nan nan; nan nan nan"},
    Undersized{"PlusInPlaceFewerRows", [] { Mat a = m33(); a += m23(); show(a); }, "src/Mat",
               "(Mat::operator+=) right operand smaller than the target", "3x3: 1 2 3; 4 5 6; 7 8 9"},
    Undersized{"MinusInPlaceFewerColumns", [] { Mat a = m33(); a -= m32(); show(a); }, "src/Mat",
               "(Mat::operator-=) right operand smaller than the target", "3x3: 1 2 3; 4 5 6; 7 8 9"},
    Undersized{"Equal", [] { std::cout << (m33() == m22()); }, "src/Mat",
               "(Mat == Mat) right operand smaller than the left", "0"},
    Undersized{"NotEqual", [] { std::cout << (m33() != m22()); }, "src/Mat",
               "(Mat != Mat) right operand smaller than the left", "1"},
    Undersized{"Product", [] { show(m32() * m33()); }, "src/Mat",
               "(Mat * Mat) left operand has fewer columns than the right has rows",
               "3x3: nan nan nan; nan nan nan; nan nan nan"},
    Undersized{"TimesColumn", [] { show(m32() * v3()); }, "src/Mat",
               "(Mat * Vec) vector longer than a row of the matrix", "3: nan nan nan"},
    Undersized{"RowTimes", [] { show(v2() * m33()); }, "src/Mat",
               "(Vec * Mat) vector shorter than a column of the matrix", "3: nan nan nan"},
    Undersized{"ProductInPlaceMoreRows", [] { Mat a = m22(); a *= m33(); show(a); }, "src/Mat",
               "(Mat::operator*=) right operand's shape does not fit the target", "2x2: 1 2; 3 4"},
    Undersized{"ProductInPlaceFewerColumns", [] { Mat a = m23(); a *= m32(); show(a); }, "src/Mat",
               "(Mat::operator*=) right operand's shape does not fit the target", "2x3: 1 2 3; 4 5 6"},
    Undersized{"IntoAView", [] { Mat3 f(1, 2, 3, 4, 5, 6, 7, 8, 9); Mat view(f); view = m22(); show(view); },
               "src/Mat", "(Mat::operator=) source smaller than the target view", "3x3: 1 2 3; 4 5 6; 7 8 9"},
    Undersized{"SmallerFixedIntoAView",
               [] { Mat3 f(1, 2, 3, 4, 5, 6, 7, 8, 9); Mat view(f); Mat2 two; two.MakeScale(Vec2(5, 5));
                    // A 2x2 fixed-size matrix into a 3x3 view is reported although the view is the
                    // larger, and the view keeps 1 to 9.
                    view = two; show(view); },
               "src/Mat", "(Mat::operator=) fixed-size matrix of another size than the target view",
               "3x3: 1 2 3; 4 5 6; 7 8 9"},
    Undersized{"LargerFixedIntoAView",
               [] { Mat2 f; f.MakeScale(Vec2(1, 2)); Mat view(f); view = Mat3(1, 2, 3, 4, 5, 6, 7, 8, 9);
                    // A larger fixed-size source is reported too, unlike a larger variable-size
                    // one, whose leading block is copied; f stays diag(1, 2).
                    show(view); },
               "src/Mat", "(Mat::operator=) fixed-size matrix of another size than the target view",
               "2x2: 1 0; 0 2"},
    Undersized{"Trace", [] { std::cout << trace(Mat(3, 1, 2.0, 5.0, 7.0)); }, "src/Mat",
               "(trace(Mat)) fewer columns than rows", "nan"},
    Undersized{"Inverse", [] { Real d = 0; show(inv(m32(), &d)); std::cout << " d " << d; }, "src/Mat",
               "(inv(Mat)) fewer columns than rows", "3x3: nan nan nan; nan nan nan; nan nan nan d nan"},
    Undersized{"InverseWithoutColumns", [] { show(inv(Mat(2, 0), nullptr)); }, "src/Mat",
               "(inv(Mat)) fewer columns than rows", "2x2: nan nan; nan nan"}),
    [](const ::testing::TestParamInfo<Undersized>& info) { return std::string(info.param.name); });

TEST(OperandSizes, AnyAnswerButYEndsTheProcess)
{
    ChildResult r = runInChild([] {
        Vec a = v3() + v2();
        std::cout << "went on";
    }, std::string("n\n"));
    // Only y continues: with n the child aborts with SIGABRT before printing.
    EXPECT_EQ(r.signal, SIGABRT);
    EXPECT_EQ(r.out, "");
}

// Operands larger than needed take part with what the operation walks (the target's or left
// operand's counts), and operands of just the needed size are whole: no report. With standard
// input closed any report would end the child.
TEST(OperandSizes, LargerAndJustLargeEnoughOperandsAreNotReported)
{
    ChildResult r = runInChild([] {
        // Walks the left's 2 elements: 1+1 and 2+2. The dot product is 1*1 + 2*2 = 5. v2 == v3
        // compares the equal leading pair and prints 1, while v3 != v3 prints 0.
        show(v2() + v3());
        std::cout << " | " << dot(v2(), v3()) << " | " << (v2() == v3()) << (v3() != v3()) << " | ";
        Vec a = v2();
        // The target's 2 elements minus the right's first 2: (0, 0).
        a -= v3();
        show(a);
        std::cout << " | ";
        Vec3 f(0, 0, 0);
        Vec view(f);
        // A longer source into a 3-element view fills it with 7, 8, 9.
        view = Vec(4, 7.0, 8.0, 9.0, 10.0);
        show(view);
        std::cout << " | ";
        Mat row = m23();
        row[0] = Vec3(7, 8, 9);
        show(row);
        std::cout << " | ";
        Mat b = m22();
        // Adds m33's leading (1 2; 4 5), giving rows (2, 4) and (7, 9).
        b += m33();
        show(b);
        // (1 2; 3 4) against (1 2; 4 5) differs at (1, 0), printing 0.
        std::cout << " | " << (m22() == m33()) << " | ";
        show(m23() * m33());           // b's rows equal a's columns
        std::cout << " | ";
        // Only a's first 2 columns meet b's 2 rows: (1 2; 4 5)(1 2; 3 4) = (7 10; 19 28).
        show(m23() * m22());           // fewer rows than a's columns: the trailing columns stay out
        std::cout << " | ";
        show(m23() * v3());
        std::cout << " | ";
        // The sum runs over the vector's 2 elements: 1+4 = 5 and 4+10 = 14.
        show(m23() * v2());
        std::cout << " | ";
        // 1*1 + 2*3 + 3*5 = 22 and 1*2 + 2*4 + 3*6 = 28.
        show(v3() * m32());
        std::cout << " | ";
        // Only the matrix's 3 rows take part, so the fourth 1 is unused: 1+3+5 = 9 and 2+4+6 = 12.
        show(Vec(4, 1.0, 1.0, 1.0, 1.0) * m32());
        std::cout << " | ";
        Mat c = m22();
        // The 2x2 target keeps its shape and takes the right's first 2 columns: (1 2; 3 4)(1 2; 4
        // 5) = (9 12; 19 26).
        c *= m23();
        show(c);
        // The 2x3 trace sums its 2 diagonal elements, 1 + 5 = 6.
        std::cout << " | " << trace(m22()) << " " << trace(m23()) << " | ";
        show(inv(Mat(2, 3, 1.0, 2.0, 9.0, 3.0, 4.0, 9.0), nullptr));
        std::cout << " | ";
        Mat3 g(0, 0, 0, 0, 0, 0, 0, 0, 0);
        Mat gv(g);
        gv = m33();
        // A same-sized fixed Mat3 into a Mat3 view is not reported.
        gv = Mat3(9, 8, 7, 6, 5, 4, 3, 2, 1);
        show(gv);
        std::cout << " | ";
        show(Vec(3, vl_z));
    }, std::nullopt);
    // An empty err means no operation here raised the assertion.
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.out,
              "2: 2 4 | 5 | 10 | 2: 0 0 | 3: 7 8 9 | 2x3: 7 8 9; 4 5 6 | 2x2: 2 4; 7 9 | 0 | "
              "2x3: 30 36 42; 66 81 96 | 2x2: 7 10; 19 28 | 2: 14 32 | 2: 5 14 | 2: 22 28 | "
              "2: 9 12 | 2x2: 9 12; 19 26 | 5 6 | 2x2: -2 1; 1.5 -0.5 | 3x3: 9 8 7; 6 5 4; 3 2 1 | "
              "3: 0 0 1");
}

} // namespace
