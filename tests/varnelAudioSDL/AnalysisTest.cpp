// varnelAudioSDL's microphone analysis: the 500 ms windows on chosen states, and whole frames read
// from the audio engine fed by a synthetic microphone on a clock the test moves by hand, or given
// reads the test crafts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "audioengine/TestDevices.h"
#include "support/AudioCapture.h"
#include "support/ChildProcess.h"
#include "varnelAudioSDL/Analysis.h"

namespace {

const double kPi = 3.141592653589793;
const double kHzPerBin = 44100.0 / 16384;

// What the frame's reads give instead of the engine's values (empty: the engine's).
CraftedReads crafted;

} // namespace

// The engine's two reads as the analysis calls them: the test executable is linked with --wrap
// for each, so that every read passes through here and may be replaced by crafted values.
extern "C" {
FMOD_RESULT __real_FMOD_Channel_GetWaveData(FMOD_CHANNEL* channel, float* wave, int numvalues, int offset);
FMOD_RESULT __real_FMOD_Channel_GetSpectrum(FMOD_CHANNEL* channel, float* spectrum, int numvalues, int offset,
                                            FMOD_DSP_FFT_WINDOW window);

FMOD_RESULT __wrap_FMOD_Channel_GetWaveData(FMOD_CHANNEL* channel, float* wave, int numvalues, int offset)
{
    const FMOD_RESULT r = __real_FMOD_Channel_GetWaveData(channel, wave, numvalues, offset);
    crafted.overWave(wave, numvalues);
    return r;
}
FMOD_RESULT __wrap_FMOD_Channel_GetSpectrum(FMOD_CHANNEL* channel, float* spectrum, int numvalues, int offset,
                                            FMOD_DSP_FFT_WINDOW window)
{
    const FMOD_RESULT r = __real_FMOD_Channel_GetSpectrum(channel, spectrum, numvalues, offset, window);
    crafted.overSpectrum(spectrum, numvalues);
    return r;
}
}

namespace {

TEST(AdvanceWindows, ClosesAWindowEvery500msAndTakesOffAWholeTurnOnceTheOlderValueHasOne)
{
    struct Case
    {
        const char* what;
        AnalysisState before;
        unsigned int timeNow;
        AnalysisState after;
    };
    // Fields: maxVolNow, maxVolThen, freqNow, freqThen, volumeAverage, frequencyAverage,
    // updateTimer, numSeconds, numValues.
    const Case cases[] = {
        {"an open window stays open before 500 ms", {0.1f, 0, 50, 0, 1.5f, 300, 0, 0, 3}, 499,
         {0.1f, 0, 50, 0, 1.5f, 300, 0, 0, 3}},
        {"at 500 ms the means shift in", {0.1f, 0.05f, 50, 10, 1.5f, 300, 0, 0, 3}, 500,
         {0.5f, 0.1f, 150, 50, 0, 0, 500, 0, 0}},
        {"the period moves on at 1000 ms, the window at 1000 ms too", {0.2f, 0, 100, 0, 0.8f, 400, 500, 0, 2},
         1000, {0.4f, 0.2f, 300, 100, 0, 0, 1000, 1000, 0}},
        {"below a whole turn nothing is taken off", {0, 0, 359.5f, 250, 0, 100, 500, 1000, 1}, 1000,
         {0, 0, 459.5f, 359.5f, 0, 0, 1000, 1000, 0}},
        {"a whole turn comes off both once the older value reaches 360",
         {0, 0, 360, 250, 0, 100, 500, 1000, 1}, 1000, {0, 0, 100, 0, 0, 0, 1000, 1000, 0}},
        {"means above 360 Hz outgrow the one turn taken off", {0, 0, 400, 0, 0, 2000, 500, 1000, 2}, 1000,
         {0, 0, 1040, 40, 0, 0, 1000, 1000, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnalysisState s = c.before;
        advanceWindows(s, c.timeNow);
        EXPECT_FLOAT_EQ(s.maxVolNow, c.after.maxVolNow);
        EXPECT_FLOAT_EQ(s.maxVolThen, c.after.maxVolThen);
        EXPECT_FLOAT_EQ(s.freqNow, c.after.freqNow);
        EXPECT_FLOAT_EQ(s.freqThen, c.after.freqThen);
        EXPECT_EQ(s.volumeAverage, c.after.volumeAverage);
        EXPECT_EQ(s.frequencyAverage, c.after.frequencyAverage);
        EXPECT_EQ(s.updateTimer, c.after.updateTimer);
        EXPECT_EQ(s.numSeconds, c.after.numSeconds);
        EXPECT_EQ(s.numValues, c.after.numValues);
    }
}

TEST(AdvanceWindows, ALateClockIsCaughtUpOneWindowAndOnePeriodPerFrame)
{
    AnalysisState s;
    s.volumeAverage = 0.3f;  // one frame, read 2300 ms after the clock started
    s.frequencyAverage = 440;
    s.numValues = 1;
    advanceWindows(s, 2300);
    EXPECT_EQ(s.updateTimer, 500.0f);
    EXPECT_EQ(s.numSeconds, 1000);
    EXPECT_FLOAT_EQ(s.maxVolNow, 0.3f) << "the window held that one frame's values";
    EXPECT_FLOAT_EQ(s.freqNow, 440.0f);

    std::vector<float> timers;
    std::vector<int> periods;
    for (int frame = 0; frame < 6; frame++) {
        s.numValues += 1;  // each frame is counted before the windows move
        advanceWindows(s, 2300);
        timers.push_back(s.updateTimer);
        periods.push_back(s.numSeconds);
    }
    EXPECT_EQ(timers, (std::vector<float>{1000, 1500, 2000, 2000, 2000, 2000}));
    EXPECT_EQ(periods, (std::vector<int>{2000, 2000, 2000, 2000, 2000, 2000}));
}

// Whole frames as the program runs them: the program's capture set-up, then per frame the reads,
// the clock, the windows and the engine's update.
using Signal = MicSignal;

// A microphone that hears sines in real time, whatever rate it records at: each a frequency in Hz
// and a peak in 16-bit units.
audioengine::MicrophoneFn toneMicrophone(std::vector<std::pair<double, double>> tones)
{
    auto position = std::make_shared<long>(0);
    return [tones = std::move(tones), position](short* out, int frames, int rate) {
        for (int i = 0; i < frames; i++) {
            const double t = static_cast<double>((*position)++) / rate;
            double value = 0;
            for (const auto& [hz, peak] : tones)
                value += peak * std::sin(2 * kPi * hz * t);
            out[i] = static_cast<short>(std::lround(value));
        }
    };
}

class FrameTest : public ::testing::Test
{
protected:
    void start(Signal signal) { start(signalMicrophone(std::move(signal))); }
    void start(audioengine::MicrophoneFn microphone)
    {
        audioengine::TestDevices devices(std::move(microphone));
        startMicrophone(&fmodSystem, &sound, &channel, &devices);
    }

    void TearDown() override
    {
        closeEngine(&fmodSystem, sound);
    }

    // One frame that takes `ms`; true when it closed a window.
    bool frame(unsigned int ms)
    {
        float before = state.updateTimer;
        gatherFrame(state, channel, wave);
        clockMs += ms;
        advanceWindows(state, clockMs);
        audioengine::advanceClock(fmodSystem, ms);
        FMOD_System_Update(fmodSystem);
        return state.updateTimer != before;
    }

    FMOD_SYSTEM* fmodSystem = nullptr;
    FMOD_SOUND* sound = nullptr;
    FMOD_CHANNEL* channel = nullptr;
    AnalysisState state;
    float wave[kWaveValues];
    unsigned int clockMs = 0;
};

TEST_F(FrameTest, SilenceAddsNothing)
{
    start([](long) -> short { return 0; });
    for (int i = 0; i < 120; i++) {
        frame(10);
        EXPECT_EQ(state.volumeAverage, 0.0f);
        EXPECT_EQ(state.frequencyAverage, 0.0f);
    }
    EXPECT_EQ(state.updateTimer, 1000.0f);
    EXPECT_EQ(state.numSeconds, 1000);
    EXPECT_EQ(state.numValues, 20);
    EXPECT_EQ(state.maxVolNow, 0.0f);
    EXPECT_EQ(state.freqNow, 0.0f);
}

TEST_F(FrameTest, ASteady100HzToneTurnsTheCubeAbout100DegreesPerWindowWithoutAJump)
{
    // 100 Hz falls into bin 37 (99.59 Hz); the sine's peak is 12000 / 32768.
    const double binHz = 37 * kHzPerBin;
    start(toneMicrophone({{100, 12000}}));
    for (int i = 0; i < 50; i++)  // the first window, while the spectrum's history fills
        frame(10);

    int turnsTakenOff = 0;
    for (int window = 0; window < 12; window++) {
        SCOPED_TRACE(testing::Message() << "window " << window);
        float oldNow = state.freqNow;
        bool closed = false;
        for (int i = 0; i < 50 && !closed; i++)
            closed = frame(10);
        ASSERT_TRUE(closed);

        EXPECT_NEAR(state.maxVolNow, 12000.0 / 32768, 0.002);
        EXPECT_NEAR(state.freqNow - state.freqThen, binHz, 0.01);
        // The older value is the previous newer one, less a whole turn once it has one: the
        // drawn angle between them changes by exactly 360 degrees, so the cube does not jump.
        if (oldNow >= 360) {
            EXPECT_EQ(state.freqThen, oldNow - 360);
            turnsTakenOff++;
        } else {
            EXPECT_EQ(state.freqThen, oldNow);
        }
        EXPECT_LT(state.freqThen, 360.0f);
    }
    EXPECT_GE(turnsTakenOff, 2);
}

// Of two tones, one centred on a bin and one half-way between two, the spectrum's window decides
// which reads stronger: the triangle window reads the one between bins at 0.811 of its amplitude,
// where a rectangle reads 0.637, Hamming 0.817, Hann 0.849 and Blackman 0.881.
TEST_F(FrameTest, TheTriangleWindowDecidesBetweenAToneOnABinAndOneBetweenTwo)
{
    struct Case
    {
        double centred;  // the amplitude of the tone on bin 150, against 1 for the one at bin 450.5
        bool centredWins;
    };
    for (const Case& c : {Case{0.814, true}, Case{0.724, false}}) {
        SCOPED_TRACE(testing::Message() << "centred tone at " << c.centred);
        start(toneMicrophone({{150 * kHzPerBin, c.centred * 16000}, {450.5 * kHzPerBin, 16000}}));
            for (int i = 0; i < 50; i++)  // the spectrum's 16384 samples all of the two tones
            frame(10);
        state = AnalysisState{};
        gatherFrame(state, channel, wave);
        const double bin = state.frequencyAverage / kHzPerBin;
        std::printf("dominant bin %.0f\n", bin);
        if (c.centredWins) {
            EXPECT_NEAR(bin, 150, 0.01);
        } else {
            EXPECT_NEAR(bin, 450.5, 0.51);
        }
        closeEngine(&fmodSystem, sound);
        state = AnalysisState{};
        clockMs = 0;
    }
}

// A frame's peak is the largest sample, never below 0, and its pitch the strongest spectrum value
// above 0.01 (the lower bin of equals; bin 8191 is never found), as a frequency: the bin times
// 44100 / 16384 Hz.
TEST_F(FrameTest, AFrameTakesTheLargestSampleAndTheStrongestBinOfItsReads)
{
    struct Case
    {
        const char* what;
        CraftedReads::Values samples, values;
        float maxVol;
        int bin;
    };
    const Case cases[] = {
        {"the largest sample, the last one too; the strongest bin", {{5, -1.0f}, {200, 0.3f}, {511, 0.5f}},
         {{40, 0.2f}, {41, 0.5f}}, 0.5f, 41},
        {"samples below 0 keep 0; nothing above 0.01", {{7, -0.9f}}, {{40, 0.01f}, {90, 0.005f}}, 0, 0},
        {"two equal strongest bins: the lower one", {}, {{300, 0.5f}, {100, 0.5f}}, 0, 100},
        {"a peak in bin 8191 is never found", {}, {{8191, 0.9f}, {50, 0.02f}}, 0, 50},
    };
    start([](long) -> short { return 0; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        crafted.set(c.samples, c.values);
        state = AnalysisState{};
        gatherFrame(state, channel, wave);
        crafted.clear();
        EXPECT_EQ(state.volumeAverage, c.maxVol);
        EXPECT_EQ(state.frequencyAverage, static_cast<float>(c.bin * kHzPerBin));
        EXPECT_EQ(state.numValues, 1);
    }
}

// A tone reads in the spectrum at its amplitude, in full-scale units: just above the floor of
// 0.01 it is the frame's pitch, just below it the frame has none (0 Hz).
TEST_F(FrameTest, AQuietToneIsAPitchOnlyAboveTheFloor)
{
    struct Case
    {
        double amplitude;
        float hz;
    };
    for (const Case& c : {Case{0.0105, static_cast<float>(150 * kHzPerBin)}, Case{0.0095, 0.0f}}) {
        SCOPED_TRACE(testing::Message() << "amplitude " << c.amplitude);
        start(toneMicrophone({{150 * kHzPerBin, c.amplitude * 32768}}));
        for (int i = 0; i < 50; i++)  // the spectrum's 16384 samples all of the tone
            frame(10);
        state = AnalysisState{};
        gatherFrame(state, channel, wave);
        EXPECT_EQ(state.frequencyAverage, c.hz);
        closeEngine(&fmodSystem, sound);
        state = AnalysisState{};
        clockMs = 0;
    }
}

// The engine is set up with a hundred channels, one of which plays the recording.
TEST_F(FrameTest, TheRecordingTakesOneOfAHundredChannels)
{
    start([](long) -> short { return 0; });
    for (int i = 1; i < 100; i++) {
        FMOD_CHANNEL* more = nullptr;
        ASSERT_EQ(FMOD_System_PlaySound(fmodSystem, FMOD_CHANNEL_FREE, sound, true, &more), FMOD_OK) << i;
    }
    FMOD_CHANNEL* oneTooMany = nullptr;
    EXPECT_EQ(FMOD_System_PlaySound(fmodSystem, FMOD_CHANNEL_FREE, sound, true, &oneTooMany),
              FMOD_ERR_CHANNEL_ALLOC);
}

TEST_F(FrameTest, TheRecordingIsReadButNeverHeard)
{
    start([](long n) { return static_cast<short>(std::lround(12000 * std::sin(2 * kPi * 440 * n / 44100))); });
    const std::vector<float> output = renderFrames(fmodSystem, 600);
    gatherFrame(state, channel, wave);
    EXPECT_NEAR(state.volumeAverage, 12000.0 / 32768, 0.002) << "the tone is recorded";
    EXPECT_NEAR(state.frequencyAverage, 440, 2 * kHzPerBin);
    // A tone at a hundredth of the volume would measure 0.0026.
    const double left = rms(output, 0), right = rms(output, 1);
    std::printf("output RMS left %g, right %g\n", left, right);
    EXPECT_LT(left, 1e-4) << "the recording is heard";
    EXPECT_LT(right, 1e-4) << "the recording is heard";
}

TEST_F(FrameTest, AFailedReadEndsTheProgramWithTheEngineError)
{
    ChildResult child = runInChild([&] {
        AnalysisState s;
        float w[kWaveValues];
        gatherFrame(s, nullptr, w);
    });
    EXPECT_TRUE(child.exited);
    EXPECT_EQ(child.exitCode, 255);
    EXPECT_EQ(child.out.rfind("FMOD error! (35) ", 0), 0u) << child.out;
}

} // namespace
