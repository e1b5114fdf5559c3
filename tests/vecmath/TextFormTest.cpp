// The text form: what each writer produces (field widths included), what each reader accepts,
// the order of its reports, and the untrusted-input cases the readers must survive.
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <iomanip>
#include <sstream>

#include "support/ChildProcess.h"
#include "vecmath/VecMath.h"

namespace {

Mat2 mat2(Real a, Real b, Real c, Real d)
{
    Mat2 m;
    m[0] = Vec2(a, b);
    m[1] = Vec2(c, d);
    return m;
}

std::string warning(int line, const char* file, const char* message)
{
    return std::string("\n*** Warning (line ") + std::to_string(line) + " in " + file + "): " + message + "\n";
}

const std::string kVecOpen = warning(534, "src/Vec", "Error: Expected '[' while reading vector");
const std::string kVecElement = warning(522, "src/Vec", "Couldn't read vector element");
const std::string kMatOpen = warning(565, "src/Mat", "Error: Expected '[' while reading matrix");
const std::string kMatRow = warning(553, "src/Mat", "Couldn't read matrix row");

// --- writers ---

struct WriteCase
{
    const char* name;
    int width;
    std::function<void(std::ostream&)> write;
    std::string expected;
};

TEST(TextForm, WritersAndTheirFieldWidths)
{
    Mat m22(2, 2, 1.0, 2.0, 3.0, 4.0);
    const WriteCase cases[] = {
        {"Vec2", 0, [](std::ostream& s) { s << Vec2(1, 2); }, "[1 2]"},
        {"Vec2Width4", 4, [](std::ostream& s) { s << Vec2(1, 2); }, "   [1    2]"},
        {"Vec3Width3", 3, [](std::ostream& s) { s << Vec3(1, 2, 3); }, "  [1   2   3]"},
        {"Vec4", 0, [](std::ostream& s) { s << Vec4(1, 2.5, -3, 4); }, "[1 2.5 -3 4]"},
        {"VecWidth4", 4, [](std::ostream& s) { s << Vec(2, 1.0, 2.0); }, "   [1 2]"},
        {"VecEmpty", 0, [](std::ostream& s) { s << Vec(); }, "[]"},
        {"VecEmptyWidth3", 3, [](std::ostream& s) { s << Vec(); }, "  []"},
        {"Mat2", 0, [](std::ostream& s) { s << mat2(1, 2, 3, 4); }, "[[1 2]\n[3 4]]\n"},
        {"Mat2Width4", 4, [](std::ostream& s) { s << mat2(1, 2, 3, 4); }, "   [[1 2]\n   [3    4]]\n"},
        {"Mat3", 0, [](std::ostream& s) { s << Mat3(1, 2, 3, 4, 5, 6, 7, 8, 9); },
         "[[1 2 3]\n[4 5 6]\n[7 8 9]]\n"},
        {"Mat4Width2", 2, [](std::ostream& s) { s << Mat4(1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 3, 4, 5, 6); },
         " [[1 2 3 4]\n [5  6  7  8]\n [9  0  1  2]\n [3  4  5  6]]\n"},
        {"Mat", 0, [&](std::ostream& s) { s << m22; }, "[[1 2]\n[3 4]]\n"},
        {"MatWidth4", 4, [&](std::ostream& s) { s << m22; }, "   [   [1 2]\n   [3 4]]\n"},
        {"Mat0x0", 0, [](std::ostream& s) { s << Mat(0, 0); }, "[[]]\n"},
        // No rows but columns: nothing to read, written as the 0 x 0 matrix is.
        {"Mat0x3", 0, [](std::ostream& s) { s << Mat(0, 3); }, "[[]]\n"},
        {"Mat0x3Width2", 2, [](std::ostream& s) { s << Mat(0, 3); }, " [ []]\n"},
        {"Mat3x0", 0, [](std::ostream& s) { s << Mat(3, 0); }, "[[]\n[]\n[]]\n"},
    };
    for (const WriteCase& c : cases) {
        std::ostringstream s;
        s.width(c.width);
        c.write(s);
        EXPECT_EQ(s.str(), c.expected) << c.name;
        EXPECT_EQ(s.width(), 0) << c.name;
    }
}

// --- readers ---

// Reads text into a target of the named type that holds sentinel values beforehand, and
// returns what the reader reported, the stream state, the rest of the stream and the target.
struct ReadOutcome
{
    std::string err;
    std::ios::iostate state;
    std::string rest;
    std::string target;  // the target written back, with the default settings
};

template <class T>
ReadOutcome readInto(T& target, const std::string& text, bool skipws)
{
    std::istringstream s(text);
    if (!skipws)
        s >> std::noskipws;
    testing::internal::CaptureStderr();
    s >> target;
    ReadOutcome r;
    r.err = testing::internal::GetCapturedStderr();
    r.state = s.rdstate();
    s.clear();
    std::ostringstream rest;
    char c;
    while (s.get(c))
        rest << c;
    r.rest = rest.str();
    std::ostringstream out;
    out << target;
    r.target = out.str();
    return r;
}

ReadOutcome readAs(const std::string& type, const std::string& text, bool skipws = true)
{
    if (type == "Vec2") { Vec2 v(-1, -1); return readInto(v, text, skipws); }
    if (type == "Vec3") { Vec3 v(-1, -1, -1); return readInto(v, text, skipws); }
    if (type == "Vec4") { Vec4 v(-1, -1, -1, -1); return readInto(v, text, skipws); }
    if (type == "Mat2") { Mat2 m = mat2(-1, -1, -1, -1); return readInto(m, text, skipws); }
    if (type == "Mat3") { Mat3 m; m.MakeBlock(-1); return readInto(m, text, skipws); }
    if (type == "Mat4") { Mat4 m; m.MakeBlock(-1); return readInto(m, text, skipws); }
    if (type == "Vec") { Vec v(1, -1.0); return readInto(v, text, skipws); }
    if (type == "Vec2View") {
        Vec2 v2(-1, -1);
        Vec view(v2);
        ReadOutcome r = readInto(view, text, skipws);
        std::ostringstream out;
        out << v2;
        r.target = out.str();
        return r;
    }
    if (type == "Vec4View") {
        Vec4 v4(-1, -1, -1, -1);
        Vec view(v4);
        ReadOutcome r = readInto(view, text, skipws);
        std::ostringstream out;
        out << v4 << " count " << view.Elts();
        r.target = out.str();
        return r;
    }
    if (type == "Mat") { Mat m(1, 1, -1.0); return readInto(m, text, skipws); }
    ADD_FAILURE() << "no type " << type;
    return ReadOutcome();
}

const std::ios::iostate kGood = std::ios::goodbit;
const std::ios::iostate kFail = std::ios::failbit;
const std::ios::iostate kFailEof = std::ios::failbit | std::ios::eofbit;

struct ReadCase
{
    const char* type;
    std::string text;
    std::string err;
    std::ios::iostate state;
    std::string rest;
    std::string target;  // "" : the sentinel, untouched
};

std::string sentinel(const std::string& type)
{
    if (type == "Vec2" || type == "Vec2View") return "[-1 -1]";
    if (type == "Vec3") return "[-1 -1 -1]";
    if (type == "Vec4") return "[-1 -1 -1 -1]";
    if (type == "Vec4View") return "[-1 -1 -1 -1] count 4";
    if (type == "Mat2") return "[[-1 -1]\n[-1 -1]]\n";
    if (type == "Mat3") return "[[-1 -1 -1]\n[-1 -1 -1]\n[-1 -1 -1]]\n";
    if (type == "Mat4") return "[[-1 -1 -1 -1]\n[-1 -1 -1 -1]\n[-1 -1 -1 -1]\n[-1 -1 -1 -1]]\n";
    if (type == "Vec") return "[-1]";
    return "[[-1]]\n";
}

const char kVecNumber[] = "Error: Expected number while reading vector\n";
const char kVecClose[] = "Error: Expected ']' while reading vector\n";
const char kVecBracket[] = "Error: Expected '[' while reading vector\n";

TEST(TextForm, ReadersAcceptTheirTextAndReportErrorsInOrder)
{
    std::string forty = "[";
    std::string fortyOut = "[";
    for (int i = 1; i <= 40; i++) {
        forty += std::to_string(i) + (i < 40 ? " " : "]");
        fortyOut += std::to_string(i) + (i < 40 ? " " : "]");
    }

    const ReadCase cases[] = {
        // fixed-size vectors
        {"Vec2", "  [ 1  2 ]x", "", kGood, "x", "[1 2]"},
        {"Vec3", "[1 2 3]", "", kGood, "", "[1 2 3]"},
        {"Vec4", "\t[1e3 -2 .5 4]\n", "", kGood, "\n", "[1000 -2 0.5 4]"},
        {"Vec2", "[1 2 3]", kVecClose, kFail, "]", ""},
        {"Vec2", "[1]", kVecNumber, kFail, "]", ""},
        {"Vec2", "[1", kVecNumber, kFailEof, "", ""},
        {"Vec2", "[1 2", kVecClose, kFail, "", ""},
        {"Vec2", "(1 2)", kVecBracket, kFail, "1 2)", ""},
        {"Vec2", "", kVecBracket, kFail, "", ""},
        {"Vec2", "[1 x]", kVecNumber, kFail, "x]", ""},
        // fixed-size matrices
        {"Mat2", "[[1 2] [3 4]]", "", kGood, "", "[[1 2]\n[3 4]]\n"},
        {"Mat2", " [ [1 2]\n  [3 4]\n]\n", "", kGood, "\n", "[[1 2]\n[3 4]]\n"},
        {"Mat3", "[[1 2 3 4] [5 6 7] [8 9 10]]",
         std::string(kVecClose) + kVecBracket + kVecBracket + "Expected number while reading matrix\n", kFail,
         "] [5 6 7] [8 9 10]]", ""},
        {"Mat2", "x", "Expected '[' while reading matrix\n", kFail, "", ""},
        {"Mat2", "[[1 2] [3 4] x", "Expected ']' while reading matrix\n", kFail, "", ""},
        {"Mat4", "[[1 2 3 4] [5 6 7 8] [9 10 11 12] [13 14 15 16]]", "", kGood, "",
         "[[1 2 3 4]\n[5 6 7 8]\n[9 10 11 12]\n[13 14 15 16]]\n"},
        // Vec
        {"Vec", "[]", "", kGood, "", "[]"},
        {"Vec", " [ 1 2 ] rest", "", kGood, " rest", "[1 2]"},
        {"Vec", forty, "", kGood, "", fortyOut},
        {"Vec", "[1 2", kVecElement, kFailEof, "", ""},
        {"Vec", "[1 x]", kVecElement, kFail, "x]", ""},
        {"Vec", "(1)", kVecOpen, kFail, "(1)", ""},
        {"Vec", "", kVecOpen, kFail, "", ""},
        // Mat
        {"Mat", "[[1 2] [3 4 5] [6 7]]", "", kGood, "", "[[1 2]\n[3 4]\n[6 7]]\n"},
        {"Mat", "[[1 2][3 4][5 6][7 8][9 10]]", "", kGood, "", "[[1 2]\n[3 4]\n[5 6]\n[7 8]\n[9 10]]\n"},
        {"Mat", "[[]]", "", kGood, "", "[[]]\n"},
        {"Mat", "[[] []]", "", kGood, "", "[[]\n[]]\n"},
        {"Mat", "[[] [1 2] []]", "", kGood, "", "[[]\n[]\n[]]\n"},
        {"Mat", "[]", kVecOpen + kVecOpen + kMatRow, kFail, "]", ""},
        {"Mat", "[[1 2]", kVecOpen + kMatRow, kFail, "", ""},
        {"Mat", "[[1 2] 3]", kVecOpen + kMatRow, kFail, "3]", ""},
        {"Mat", "(", kMatOpen, kFail, "(", ""},
        {"Mat", "[[1 2] [3 x]]", kVecElement + kMatRow, kFail, "x]]", ""},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " from \"" + c.text + "\"");
        ReadOutcome r = readAs(c.type, c.text);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.state, c.state);
        EXPECT_EQ(r.rest, c.rest);
        EXPECT_EQ(r.target, c.target.empty() ? sentinel(c.type) : c.target);
    }
}

TEST(TextForm, SkipwsGovernsOnlyTheFixedSizeReaders)
{
    ReadOutcome fixed = readAs("Vec2", "[ 1 2]", false);
    EXPECT_EQ(fixed.err, kVecNumber);
    EXPECT_EQ(fixed.target, sentinel("Vec2"));
    fixed = readAs("Vec2", "[1 2]", false);
    EXPECT_EQ(fixed.err, kVecNumber);  // the blank before 2 is not passed over either
    fixed = readAs("Vec2", "[1 2 ]", true);
    EXPECT_EQ(fixed.target, "[1 2]");

    ReadOutcome var = readAs("Vec", " [ 1\t2 ]", false);
    EXPECT_EQ(var.err, "");
    EXPECT_EQ(var.target, "[1 2]");
    var = readAs("Mat", " [ [1 2]\n [3 4] ]", false);
    EXPECT_EQ(var.err, "");
    EXPECT_EQ(var.target, "[[1 2]\n[3 4]]\n");
}

TEST(TextForm, AFailedStreamYieldsNoCharacter)
{
    for (const char* type : {"Vec2", "Vec3", "Vec4", "Mat2", "Mat3", "Mat4", "Vec", "Mat"}) {
        std::istringstream s("[1 2 3 4]");
        s.setstate(std::ios::badbit | std::ios::eofbit);
        testing::internal::CaptureStderr();
        std::string t = type;
        if (t == "Vec2") { Vec2 v; s >> v; }
        if (t == "Vec3") { Vec3 v; s >> v; }
        if (t == "Vec4") { Vec4 v; s >> v; }
        if (t == "Mat2") { Mat2 v; s >> v; }
        if (t == "Mat3") { Mat3 v; s >> v; }
        if (t == "Mat4") { Mat4 v; s >> v; }
        if (t == "Vec") { Vec v; s >> v; }
        if (t == "Mat") { Mat v; s >> v; }
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("'['"), std::string::npos) << type;
        EXPECT_EQ(s.rdstate(), std::ios::failbit) << type;
    }
}

// --- round trips ---

template <class T>
T roundTrip(const T& value)
{
    std::ostringstream out;
    out << std::setprecision(17) << value;
    std::istringstream in(out.str());
    T back;
    in >> back;
    EXPECT_FALSE(in.fail()) << out.str();
    return back;
}

TEST(TextForm, RoundTripsOfEveryType)
{
    const Real third = 1.0 / 3, big = -1.2345678901234567e300, tiny = 4.9e-324;
    EXPECT_EQ(roundTrip(Vec2(third, big)), Vec2(third, big));
    EXPECT_EQ(roundTrip(Vec3(tiny, -0.0, 7)), Vec3(tiny, 0, 7));
    EXPECT_EQ(roundTrip(Vec4(1, third, big, tiny)), Vec4(1, third, big, tiny));
    EXPECT_EQ(roundTrip(mat2(third, 2, 3, big)), mat2(third, 2, 3, big));
    Mat3 m3(1, 2, third, 4, 5, 6, 7, big, 9);
    EXPECT_EQ(roundTrip(m3), m3);
    Mat4 m4(1, 2, 3, 4, 5, third, 7, 8, 9, 10, big, 12, 13, 14, 15, tiny);
    EXPECT_EQ(roundTrip(m4), m4);

    Vec v(5, third, big, tiny, -0.5, 1e10);
    Vec vb = roundTrip(v);
    EXPECT_EQ(vb.Elts(), 5);
    EXPECT_TRUE(vb == v);
    EXPECT_EQ(roundTrip(Vec()).Elts(), 0);

    Mat m(3, 2, third, big, tiny, 4.0, 5.0, -6.0);
    Mat mb = roundTrip(m);
    EXPECT_EQ(mb.Rows(), 3);
    EXPECT_EQ(mb.Cols(), 2);
    EXPECT_TRUE(mb == m);
    Mat e = roundTrip(Mat());  // "[[]]" holds one empty row
    EXPECT_EQ(e.Rows(), 1);
    EXPECT_EQ(e.Cols(), 0);
}

// --- untrusted input ---

TEST(TextForm, VecViewSmallerThanTheTextFailsUntouched)
{
    ReadOutcome r = readAs("Vec2View", "[1 2 3]");
    EXPECT_EQ(r.err, kVecElement);
    EXPECT_EQ(r.state, kFail);
    EXPECT_EQ(r.target, "[-1 -1]");

    // A view with room takes the values in its first places and keeps its count.
    r = readAs("Vec4View", "[1 2]");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.target, "[1 2 -1 -1] count 4");
    r = readAs("Vec2View", "[5 6]");
    EXPECT_EQ(r.target, "[5 6]");
}

TEST(TextForm, MatRowShorterThanTheFirstFailsUntouched)
{
    for (const char* text : {"[[1 2 3] [4 5]]", "[[1 2] []]", "[[1 2 3] [4 5 6] [7]]"}) {
        ReadOutcome r = readAs("Mat", text);
        EXPECT_EQ(r.err, kMatRow) << text;
        EXPECT_EQ(r.state, kFail) << text;
        EXPECT_EQ(r.target, sentinel("Mat")) << text;
    }
}

TEST(TextForm, MatWithALongFirstRowStaysLinear)
{
    // 65536 values: a temporary of 2n x n elements would need 64 GB (and 2n * n wraps to 0 in
    // 32 bits); the rows start small and grow with the text.
    const int n = 65536;
    std::string text = "[[";
    for (int i = 0; i < n; i++)
        text += i ? " 1" : "1";
    text += "] [";
    for (int i = 0; i < n; i++)
        text += i ? " 2" : "2";
    text += "]]";
    std::istringstream s(text);
    Mat m;
    s >> m;
    ASSERT_FALSE(s.fail());
    ASSERT_EQ(m.Rows(), 2);
    ASSERT_EQ(m.Cols(), n);
    EXPECT_EQ(m[0][n - 1], 1);
    EXPECT_EQ(m[1][0], 2);
    EXPECT_EQ(m[1][n - 1], 2);
}

TEST(TextForm, ReadingIntoAMatViewAssertsThenCopiesWhatFits)
{
    const std::string assertText = "\n*** Assert failed (line 155 in src/Mat): "
                                   "(Mat::SetSize) Trying to resize a matrix reference\n    Continue? [y/n] ";
    ChildResult big = runInChild([] {
        Mat2 m2 = mat2(-1, -1, -1, -1);
        Mat view(m2);
        std::istringstream s("[[1 2 3] [4 5 6] [7 8 9]]");
        s >> view;
        std::cout << m2 << view.Rows() << view.Cols() << s.fail();
    }, std::string("y\n"));
    EXPECT_EQ(big.err, assertText);
    EXPECT_EQ(big.out, "[[1 2]\n[4 5]]\n220");

    ChildResult small = runInChild([] {
        Mat3 m3;
        m3.MakeBlock(-1);
        Mat view(m3);
        std::istringstream s("[[1] [2]]");
        s >> view;
        std::cout << m3;
    }, std::string("y\n"));
    EXPECT_EQ(small.err, assertText);
    EXPECT_EQ(small.out, "[[1 -1 -1]\n[2 -1 -1]\n[-1 -1 -1]]\n");

    ChildResult no = runInChild([] {
        Mat4 m4;
        m4.MakeZero();
        Mat view(m4);
        std::istringstream s("[[1]]");
        s >> view;
        std::cout << "went on";
    }, std::nullopt);
    EXPECT_EQ(no.err, assertText);
    EXPECT_EQ(no.signal, SIGABRT);
    EXPECT_EQ(no.out, "");
}

} // namespace
