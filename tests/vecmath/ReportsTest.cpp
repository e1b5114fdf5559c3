// The library's reports: what they write to standard error, what they read, and when they abort.
#include <csignal>
#include <gtest/gtest.h>

#include "support/ChildProcess.h"
#include "vecmath/VecMath.h"

namespace {

const std::string kAssertText =
    "\n*** Assert failed (line 29 in src/Vec4): (Vec4::MakeUnit) illegal unit vector\n"
    "    Continue? [y/n] ";

TEST(Reports, PassingChecksWriteAndReadNothing)
{
    ChildResult r = runInChild([] {
        _Assert(1, "never", "src/X", 1);
        _Expect(-3, "never", "src/X", 2);
        _CheckRange(0, 0, 3, "never", "src/X", 3);  // the lower bound is inside
        _CheckRange(2, 0, 3, "never", "src/X", 4);
        std::cout << "rest:" << std::cin.rdbuf();   // the input is still unread
    }, std::string("y\n"));
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "rest:y\n");
}

struct Answer
{
    const char* name;
    std::optional<std::string> input;
    bool continues;
};

void PrintTo(const Answer& a, std::ostream* os) { *os << a.name; }

class AssertAnswer : public ::testing::TestWithParam<Answer> {};

TEST_P(AssertAnswer, ContinuesOnlyOnLowerCaseY)
{
    const Answer& a = GetParam();
    ChildResult r = runInChild([] {
        Vec4 v(1, 2, 3, 4);
        v.MakeUnit(4, 5);
        std::cout << v[0] << v[1] << v[2] << v[3];
    }, a.input);
    EXPECT_EQ(r.err, kAssertText);
    if (a.continues) {
        EXPECT_TRUE(r.exited);
        EXPECT_EQ(r.out, "1234");  // the vector is left as it was
    } else {
        EXPECT_EQ(r.signal, SIGABRT);
        EXPECT_EQ(r.out, "");
    }
}

INSTANTIATE_TEST_SUITE_P(Reports, AssertAnswer, ::testing::Values(
    Answer{"y", std::string("y"), true},
    Answer{"yAfterBlanksAndLines", std::string("  \n\n\t y\n"), true},
    Answer{"yes", std::string("yes\n"), true},
    Answer{"upperY", std::string("Y\n"), false},
    Answer{"n", std::string("n\n"), false},
    Answer{"other", std::string("x"), false},
    Answer{"endOfInput", std::string(""), false},
    Answer{"blanksThenEnd", std::string(" \n "), false},
    Answer{"closedInput", std::nullopt, false}),
    [](const ::testing::TestParamInfo<Answer>& info) { return std::string(info.param.name); });

TEST(Reports, OnlyTheFirstCharacterOfAnAnswerIsTaken)
{
    // "yes" continues the first prompt; the second one then reads the "e" and aborts.
    ChildResult r = runInChild([] {
        _Assert(0, "first", "src/A", 7);
        _Assert(0, "second", "src/B", 8);
    }, std::string("yes\n"));
    EXPECT_EQ(r.signal, SIGABRT);
    EXPECT_EQ(r.err,
              "\n*** Assert failed (line 7 in src/A): first\n    Continue? [y/n] "
              "\n*** Assert failed (line 8 in src/B): second\n    Continue? [y/n] ");
}

TEST(Reports, RangeErrorAtTheUpperBoundAndBelowTheLower)
{
    for (int index : {3, -1}) {
        ChildResult r = runInChild([index] { _CheckRange(index, 0, 3, "(Vec) index", "src/Vec", 12); },
                                   std::string("y"));
        EXPECT_TRUE(r.exited) << index;
        EXPECT_EQ(r.err, "\n*** Range Error (line 12 in src/Vec): (Vec) index\n    Continue? [y/n] ")
            << index;
    }
}

TEST(Reports, WarningOnlyReports)
{
    ChildResult r = runInChild([] {
        _Expect(0, "odd input", "src/Mat", 553);
        std::cout << "went on";
    }, std::nullopt);
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.err, "\n*** Warning (line 553 in src/Mat): odd input\n");
    EXPECT_EQ(r.out, "went on");
}

} // namespace
