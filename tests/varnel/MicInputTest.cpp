// The microphone analysis (micInput) fed by a synthetic microphone through the audio engine's
// test devices, with a clock the test moves by hand. Built twice: against varnel's analysis and
// against varnelSteady's (VARNEL_STEADY), which must run the same analysis and store no rate.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>

#include "audioengine/TestDevices.h"
#include "common/ErrorCheck.h"
#include "support/AudioCapture.h"
#include "varnel/MicInput.h"

// The analysis reads the clock through SDL_GetTicks; here the test sets it.
namespace {
Uint32 clockMs = 0;
}
extern "C" Uint32 SDL_GetTicks(void)
{
    return clockMs;
}

namespace {

using Signal = MicSignal;

const double kPi = 3.141592653589793;

Signal silence() { return [](long) -> short { return 0; }; }
Signal sine(double hz, double amplitude)
{
    return [=](long n) { return static_cast<short>(std::lround(amplitude * std::sin(2 * kPi * hz * n / 44100))); };
}
Signal square(double hz, short amplitude)
{
    return [=](long n) { return std::fmod(hz * n / 44100, 1.0) < 0.5 ? amplitude : static_cast<short>(-amplitude); };
}

class MicInputTest : public ::testing::Test
{
protected:
    void start(Signal signal)
    {
        audioengine::useTestDevices(signalMicrophone(signal));
        clockMs = 0;
        maxVolNow = maxVolThen = freqNow = freqThen = 0;
        volumeAverage = frequencyAverage = 0;
        numValues = 0;
        updateTimer = 0;
        numSeconds = 0;

        // The program's capture set-up.
        const Capture capture = startEngineWithCapture(&fmodSystem);
        sound = capture.sound;
        channel = capture.channel;
        ASSERT_EQ(capture.result, FMOD_OK) << capture.failed;
    }

    void TearDown() override
    {
        closeEngine(&fmodSystem, sound);
        audioengine::useRealDevices();
    }

    // One frame of `ms` milliseconds: the engine's clock and the program's move together.
    void frame(float ms)
    {
        audioengine::advanceClock(fmodSystem, ms);
        clockMs += static_cast<Uint32>(ms);
        micInput(&growthRate, &bendRate);
    }

    FMOD_SOUND* sound = nullptr;
    // What the caller passes in; varnelSteady must leave these exactly as they are.
    float growthRate = 0.0001f;
    float bendRate = 0.0005f;
};

struct Case
{
    const char* what;
    Signal signal;
    double growth, growthTolerance;  // the rates varnel stores once the signal fills two windows
    double bend, bendTolerance;
    bool audible;
};

TEST_F(MicInputTest, RatesFollowLoudnessAndPitch)
{
    // One spectrum value is 44100 / 16384 Hz wide: 1000 Hz lands within 1.35 Hz of a value,
    // which moves the bend rate by at most 0.0000054.
    const Case cases[] = {
        {"silence gives no growth and no bend", silence(), 0, 0, 0, 0, false},
        {"loudness 0.5 gives 0.0001 per ms", square(1000, 16384), 0.0001, 1e-9, 0.004, 6e-6, true},
        {"1000 Hz gives 0.004 degrees per ms", sine(1000, 8000), 8000.0 / 32768 * 0.0002, 2e-7,
         0.004, 6e-6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start(c.signal);
        if (HasFatalFailure())
            return;
        for (int i = 0; i < 100; i++)  // one second: windows of the signal alone have closed
            frame(10);
        for (int i = 0; i < 13; i++) {  // and stay put from frame to frame
            frame(10);
#ifdef VARNEL_STEADY
            EXPECT_EQ(growthRate, 0.0001f);
            EXPECT_EQ(bendRate, 0.0005f);
#else
            EXPECT_NEAR(growthRate, c.growth, c.growthTolerance);
            EXPECT_NEAR(bendRate, c.bend, c.bendTolerance);
#endif
        }
        // Either way the analysis itself ran.
        if (c.audible) {
            EXPECT_GT(maxVolNow, 0.2f);
            EXPECT_NEAR(freqNow, 1000, 3);
        } else {
            EXPECT_EQ(maxVolNow, 0.0f);
            EXPECT_EQ(freqNow, 0.0f);
        }
        TearDown();
    }
}

TEST_F(MicInputTest, SilenceStopsTheRatesOnceTwoWindowsHaveClosed)
{
    start(silence());
    ASSERT_FALSE(HasFatalFailure());
    frame(100);
    EXPECT_EQ(updateTimer, 0.0f) << "no window closes before 125 ms";
    frame(100);
    EXPECT_EQ(updateTimer, 125.0f);
    frame(100);
    EXPECT_EQ(updateTimer, 250.0f);
#ifdef VARNEL_STEADY
    EXPECT_EQ(growthRate, 0.0001f);
    EXPECT_EQ(bendRate, 0.0005f);
#else
    EXPECT_EQ(growthRate, 0.0f);
    EXPECT_EQ(bendRate, 0.0f);
#endif
}

TEST_F(MicInputTest, ALateFirstFrameCatchesUpOneWindowAndOneSecondPerFrame)
{
    start(silence());
    ASSERT_FALSE(HasFatalFailure());
    frame(2300);
    EXPECT_EQ(updateTimer, 125.0f);
    EXPECT_EQ(numSeconds, 1000);
    EXPECT_EQ(numValues, 0) << "the closed window held this frame's values alone";
    frame(0);
    EXPECT_EQ(updateTimer, 250.0f);
    EXPECT_EQ(numSeconds, 2000);
    frame(0);
    EXPECT_EQ(numSeconds, 2000) << "2300 ms is inside the third second";
    for (int i = 0; i < 20; i++)
        frame(0);
    EXPECT_EQ(updateTimer, 2250.0f) << "windows stop closing once they reach the clock";
}

} // namespace
