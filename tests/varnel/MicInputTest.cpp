// The microphone analysis (micInput) fed by a synthetic microphone through the audio engine's
// test devices, with a clock the test moves by hand. Built twice: against varnel's analysis and
// against varnelSteady's (VARNEL_STEADY), which must run the same analysis and store no rate.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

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

// A wave of `period` samples: `width` samples at `low`, the rest at `high`.
Signal pulses(long period, long width, short low, short high)
{
    return [=](long n) { return n % period < width ? low : high; };
}
// Silence, then `signal` from sample `from` on; or `signal` until `from`, then silence.
Signal after(long from, Signal signal)
{
    return [=](long n) -> short { return n >= from ? signal(n) : 0; };
}
Signal until(long from, Signal signal)
{
    return [=](long n) -> short { return n < from ? signal(n) : 0; };
}
// A sine gliding linearly from `fromHz` to `toHz` over `samples` samples, then holding `toHz`.
Signal glide(double fromHz, double toHz, long samples, double amplitude)
{
    return [=](long n) {
        // The phase is the integral of the frequency.
        double t = static_cast<double>(std::min(n, samples));
        double phase = fromHz * t + (toHz - fromHz) * t * t / (2.0 * samples) + toHz * (n - t);
        return static_cast<short>(std::lround(amplitude * std::sin(2 * kPi * phase / 44100)));
    };
}

class MicInputTest : public ::testing::Test
{
protected:
    void start(Signal signal)
    {
        clockMs = 0;
        maxVolNow = maxVolThen = freqNow = freqThen = 0;
        volumeAverage = frequencyAverage = 0;
        numValues = 0;
        updateTimer = 0;
        numSeconds = 0;

        // The program's capture set-up.
        audioengine::TestDevices devices(signalMicrophone(signal));
        startMicrophone(&devices);
        ASSERT_EQ(result, FMOD_OK);
    }

    void TearDown() override
    {
        closeEngine(&fmodSystem, sound);
    }

    // One frame of `ms` milliseconds: the engine's clock and the program's move together.
    void frame(float ms)
    {
        audioengine::advanceClock(fmodSystem, ms);
        clockMs += static_cast<Uint32>(ms);
        micInput(&growthRate, &bendRate);
    }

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
    float volume, hz;  // the window means, whichever program
};

TEST_F(MicInputTest, RatesFollowLoudnessAndPitch)
{
    // One spectrum value is 44100 / 16384 Hz wide: 1000 Hz lands within 1.35 Hz of a value,
    // which moves the bend rate by at most 0.0000054.
    const Case cases[] = {
        {"silence gives no growth and no bend", silence(), 0, 0, 0, 0, 0, 0},
        {"loudness 0.5 gives 0.0001 per ms", square(1000, 16384), 0.0001, 1e-9, 0.004, 6e-6, 0.5f,
         1000},
        {"1000 Hz gives 0.004 degrees per ms", sine(1000, 8000), 8000.0 / 32768 * 0.0002, 2e-7,
         0.004, 6e-6, 8000.0f / 32768, 1000},
        // Pulses down to -24576 and a level of +2731 between them (no DC): the loudness is the
        // highest signed sample, 2731 / 32768, not the pulses' size.
        {"the highest signed sample, not the magnitude", pulses(128, 13, -24576, 2731),
         2731.0 / 32768 * 0.0002, 1e-9, 128 * 44100.0 / 16384 / 500 * 0.002, 6e-6,
         2731.0f / 32768, 128 * 44100.0f / 16384},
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
        EXPECT_NEAR(maxVolNow, c.volume, 1e-4);
        EXPECT_NEAR(freqNow, c.hz, 3);
        TearDown();
    }
}

// The frame's own measures, on crafted samples and spectra.
TEST(MicFrame, LoudnessIsTheHighestSignedSample)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<int, float>> samples;  // the rest are 0
        float peak;
    };
    const Case cases[] = {
        {"silence", {}, 0},
        {"only negative samples: 0", {{3, -0.9f}, {200, -0.1f}}, 0},
        {"a deep trough does not count", {{10, -0.9f}, {20, 0.3f}}, 0.3f},
        {"the last sample counts", {{0, 0.2f}, {511, 0.7f}}, 0.7f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<float> wave(512, 0.0f);
        for (const auto& s : c.samples)
            wave[s.first] = s.second;
        EXPECT_EQ(wavePeak(wave.data()), c.peak);
    }
}

TEST(MicFrame, PitchIsTheStrongestValueAboveTheFloorLowestIndexFirstLastValueLeftOut)
{
    const float hzPerValue = 44100.0f / 16384;
    struct Case
    {
        const char* what;
        std::vector<std::pair<int, float>> values;  // the rest are 0
        int bin;                                    // -1: no pitch
    };
    const float justAbove = std::nextafter(0.01f, 1.0f);
    const Case cases[] = {
        {"nothing", {}, -1},
        {"at the floor is no pitch", {{100, 0.01f}}, -1},
        {"just above the floor", {{100, justAbove}}, 100},
        {"the strongest wins", {{10, 0.3f}, {20, 0.6f}, {30, 0.5f}}, 20},
        {"equals: the lowest index", {{300, 0.5f}, {200, 0.5f}, {400, 0.5f}}, 200},
        {"the last value is never chosen", {{8191, 0.9f}}, -1},
        {"even when it is the strongest", {{50, 0.2f}, {8191, 0.9f}}, 50},
        {"the one before it is", {{8190, 0.9f}}, 8190},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<float> spectrum(8192, 0.0f);
        for (const auto& v : c.values)
            spectrum[v.first] = v.second;
        const float hz = dominantFrequency(spectrum.data());
        if (c.bin < 0)
            EXPECT_EQ(hz, 0.0f);
        else
            EXPECT_FLOAT_EQ(hz, c.bin * hzPerValue);
    }
}

// Where the clock stands in its 125 ms slot: 0 at a slot's start, toward 1 at its end.
double slotPhase(Uint32 ms) { return (ms % 125) / 125.0; }

struct Change
{
    const char* what;
    Signal signal;
    float volumeBefore, volumeAfter;  // window means well before and well after the change
    float hzBefore, hzAfter;          // hzBefore < 0: not checked
};

// Between window closes the rates run from the older window mean toward the newer one, reaching
// it at the slot's end, whatever the input does.
TEST_F(MicInputTest, RatesRunFromTheOlderWindowMeanTowardTheNewer)
{
    const long change = 38588;  // 875 ms: the rates move in the first slot of a second
    const Change changes[] = {
        {"a step from silence to a tone", after(change, square(1000, 16384)), 0, 0.5f, 0, 1000},
        {"silence after a tone", until(change, square(1000, 16384)), 0.5f, 0, 1000, 0},
        // The spectrum spans a third of a second: the pitch follows a glide gradually.
        {"a glide from 500 to 2000 Hz", glide(500, 2000, 2 * 44100, 16384), 0.5f, 0.5f, -1, 2000},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        start(c.signal);
        if (HasFatalFailure())
            return;
        float newest = 0;  // the newest window mean seen so far
        float newestHz = 0;
        float lastHz = 0;
        for (int i = 0; i < 600; i++) {
            const float timer = updateTimer;
            frame(5);
            SCOPED_TRACE(testing::Message() << "at " << clockMs << " ms");
            if (updateTimer != timer) {
                // The newer mean becomes the older one.
                EXPECT_EQ(maxVolThen, newest);
                EXPECT_EQ(freqThen, newestHz);
                newest = maxVolNow;
                newestHz = freqNow;
                if (clockMs == 750) {
                    EXPECT_NEAR(maxVolNow, c.volumeBefore, 1e-4);
                    if (c.hzBefore >= 0) {
                        EXPECT_NEAR(freqNow, c.hzBefore, 3);
                    }
                }
                if (c.hzBefore < 0) {
                    EXPECT_GE(freqNow, lastHz) << "a rising glide's means rise";
                }
                lastHz = freqNow;
            }
            const double p = slotPhase(clockMs);
            const double loudness = maxVolThen + (maxVolNow - maxVolThen) * p;
            const double pitch = freqThen + (freqNow - freqThen) * p;
#ifdef VARNEL_STEADY
            (void)loudness;
            (void)pitch;
            EXPECT_EQ(growthRate, 0.0001f);
            EXPECT_EQ(bendRate, 0.0005f);
#else
            ASSERT_NEAR(growthRate, loudness * 0.0002, 1e-9);
            ASSERT_NEAR(bendRate, pitch / 500 * 0.002, 1e-8);
#endif
        }
        // Settled: both means are the input's new values.
        EXPECT_NEAR(maxVolThen, c.volumeAfter, 1e-4);
        EXPECT_NEAR(maxVolNow, c.volumeAfter, 1e-4);
        EXPECT_NEAR(freqNow, c.hzAfter, 3);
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

TEST_F(MicInputTest, TheRecordingIsAnalysedButNeverHeard)
{
    start(sine(440, 12000));
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<float> output = renderFrames(fmodSystem, 600);
    for (int i = 0; i < 30; i++)
        frame(10);
    EXPECT_NEAR(maxVolNow, 12000.0f / 32768, 0.002f) << "the tone is recorded";
    EXPECT_NEAR(freqNow, 440, 3);
    // A tone at a hundredth of the volume would measure 0.0026.
    EXPECT_LT(rms(output, 0), 1e-4) << "the recording is heard";
    EXPECT_LT(rms(output, 1), 1e-4) << "the recording is heard";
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
