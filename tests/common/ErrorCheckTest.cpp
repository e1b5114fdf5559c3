/*
 * Checks the text FMOD_ErrorString gives for each result code, and what ERRCHECK does with a code:
 * nothing for FMOD_OK, and for any other code one line on standard output and an exit with status
 * 255, run through runInChild so the test can watch the exit.
 */
#include "common/ErrorCheck.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(ErrorString, KnownCodesHaveTheirTexts)
{
    EXPECT_STREQ(FMOD_ErrorString(FMOD_OK), "No errors.");
    EXPECT_STREQ(FMOD_ErrorString(FMOD_ERR_FILE_NOTFOUND), "File not found. ");
    EXPECT_STREQ(FMOD_ErrorString(FMOD_ERR_INVALID_PARAM),
                 "An invalid parameter was passed to this function. ");
    EXPECT_STREQ(FMOD_ErrorString(FMOD_ERR_MEMORY), "Not enough memory or resources. ");
    EXPECT_STREQ(FMOD_ErrorString(FMOD_ERR_RECORD),
                 "An error occured trying to initialize the recording device. ");
    EXPECT_STREQ(FMOD_ErrorString(FMOD_ERR_EVENT_NOTFOUND),
                 "The event asked for could not be found. ");
}

TEST(ErrorString, OutOfRangeCodesAreUnknown)
{
    // Codes past 78 and negative codes share one text, which unlike the others has no trailing
    // blank.
    for (int code : {79, 65536, -1, -79})
        EXPECT_STREQ(FMOD_ErrorString(static_cast<FMOD_RESULT>(code)), "Unknown error.") << code;
}

TEST(ErrorString, EveryErrorTextIsDistinctAndEndsInOneBlankAfterItsSentence)
{
    for (int code = 1; code <= 78; ++code) {
        const std::string text = FMOD_ErrorString(static_cast<FMOD_RESULT>(code));
        ASSERT_GE(text.size(), 3u) << code;
        EXPECT_EQ(text.back(), ' ') << code;
        const char last = text[text.size() - 2];
        EXPECT_TRUE(last == '.' || last == ')' || last == '!') << code << ": " << text;
        // Each text is compared with that of every lower code, FMOD_OK included, so any two codes
        // from 0 to 78 differ.
        for (int other = 0; other < code; ++other)
            EXPECT_NE(text, FMOD_ErrorString(static_cast<FMOD_RESULT>(other))) << code;
    }
}

TEST(ErrCheck, OkPrintsNothingAndReturns)
{
    const ChildResult r = runInChild([] {
        ERRCHECK(FMOD_OK);
        std::fputs("returned", stdout);
    });
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "returned");
}

TEST(ErrCheck, FailurePrintsTheLineAndEndsWithStatusMinusOne)
{
    struct Case { int code; const char* line; };
    const Case cases[] = {
        {22, "FMOD error! (22) File not found. \n"},
        {-1, "FMOD error! (-1) Unknown error.\n"},
    };
    for (const Case& c : cases) {
        const ChildResult r = runInChild([&] {
            ERRCHECK(static_cast<FMOD_RESULT>(c.code));
            std::fputs("returned", stdout);
        });
        EXPECT_TRUE(r.exited) << c.code;
        // An exit with -1 is seen as 255; no "returned" on the output shows ERRCHECK never came
        // back.
        EXPECT_EQ(r.exitCode, 255) << c.code;
        EXPECT_EQ(r.out, c.line);
        EXPECT_EQ(r.err, "");
    }
}
