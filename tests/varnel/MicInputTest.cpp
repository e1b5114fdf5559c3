// The microphone analysis (micInput) fed by a synthetic microphone through the audio engine's
// test devices, or by reads the test crafts, with a clock the test moves by hand. Built twice:
// against varnel's analysis and against varnelSteady's (VARNEL_STEADY), which must run the same
// analysis and store no rate.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "audioengine/TestDevices.h"
#include "common/ErrorCheck.h"
#include "support/AudioCapture.h"
#include "support/ChildProcess.h"
#include "varnel/MicInput.h"

namespace {

Uint32 clockMs = 0;

// The engine calls and clock readings of the analysis, in order, each with what it was given.
std::vector<std::string> calls;
// The engine call that fails, with this result, instead of reaching the engine ("" for none).
std::string failing;
FMOD_RESULT failure = FMOD_OK;
// What the frame's reads give instead of the engine's values (empty: the engine's).
CraftedReads crafted;
// What the set-up made, to name it in the record.
FMOD_SOUND* madeSound = nullptr;
FMOD_CHANNEL* madeChannel = nullptr;

// A call as the record holds it: its name and its arguments, separated by blanks.
template <typename... Args>
std::string describe(const char* name, Args... args)
{
    std::ostringstream line;
    line << name;
    ((line << ' ' << args), ...);
    return line.str();
}

// Records a call; true when it is the one that fails.
template <typename... Args>
bool call(const char* name, Args... args)
{
    calls.push_back(describe(name, args...));
    return failing == name;
}

const char* which(FMOD_SOUND* s) { return s == madeSound ? "the-sound" : "another-sound"; }
const char* which(FMOD_CHANNEL* c) { return c == madeChannel ? "the-channel" : "another-channel"; }

} // namespace

// The analysis reads the clock through SDL_GetTicks; here the test sets it.
extern "C" Uint32 SDL_GetTicks(void)
{
    call("SDL_GetTicks");
    return clockMs;
}

// The engine's functions as the analysis calls them: the test executables are linked with
// --wrap for each, so that every call passes through here on its way to the engine.
extern "C" {
FMOD_RESULT __real_FMOD_System_Create(FMOD_SYSTEM** system);
FMOD_RESULT __real_FMOD_System_Init(FMOD_SYSTEM* system, int maxchannels, FMOD_INITFLAGS flags, void* extra);
FMOD_RESULT __real_FMOD_System_CreateSound(FMOD_SYSTEM* system, const char* name, FMOD_MODE mode,
                                           FMOD_CREATESOUNDEXINFO* exinfo, FMOD_SOUND** sound);
FMOD_RESULT __real_FMOD_System_RecordStart(FMOD_SYSTEM* system, FMOD_SOUND* sound, FMOD_BOOL loop);
FMOD_RESULT __real_FMOD_System_PlaySound(FMOD_SYSTEM* system, FMOD_CHANNELINDEX id, FMOD_SOUND* sound,
                                         FMOD_BOOL paused, FMOD_CHANNEL** channel);
FMOD_RESULT __real_FMOD_Channel_SetVolume(FMOD_CHANNEL* channel, float volume);
FMOD_RESULT __real_FMOD_System_Update(FMOD_SYSTEM* system);
FMOD_RESULT __real_FMOD_Channel_GetWaveData(FMOD_CHANNEL* channel, float* wave, int numvalues, int offset);
FMOD_RESULT __real_FMOD_Channel_GetSpectrum(FMOD_CHANNEL* channel, float* spectrum, int numvalues, int offset,
                                            FMOD_DSP_FFT_WINDOW window);
FMOD_RESULT __real_FMOD_Sound_Release(FMOD_SOUND* sound);
FMOD_RESULT __real_FMOD_System_Close(FMOD_SYSTEM* system);
FMOD_RESULT __real_FMOD_System_Release(FMOD_SYSTEM* system);

FMOD_RESULT __wrap_FMOD_System_Create(FMOD_SYSTEM** system)
{
    return call("FMOD_System_Create") ? failure : __real_FMOD_System_Create(system);
}
FMOD_RESULT __wrap_FMOD_System_Init(FMOD_SYSTEM* system, int maxchannels, FMOD_INITFLAGS flags, void* extra)
{
    return call("FMOD_System_Init", maxchannels, flags) ? failure
                                                        : __real_FMOD_System_Init(system, maxchannels, flags, extra);
}
FMOD_RESULT __wrap_FMOD_System_CreateSound(FMOD_SYSTEM* system, const char* name, FMOD_MODE mode,
                                           FMOD_CREATESOUNDEXINFO* exinfo, FMOD_SOUND** sound)
{
    if (call("FMOD_System_CreateSound", name ? name : "no-name", mode, exinfo->cbsize, exinfo->numchannels,
             exinfo->format, exinfo->defaultfrequency, exinfo->length))
        return failure;
    const FMOD_RESULT r = __real_FMOD_System_CreateSound(system, name, mode, exinfo, sound);
    madeSound = *sound;
    return r;
}
FMOD_RESULT __wrap_FMOD_System_RecordStart(FMOD_SYSTEM* system, FMOD_SOUND* sound, FMOD_BOOL loop)
{
    return call("FMOD_System_RecordStart", which(sound), loop) ? failure
                                                               : __real_FMOD_System_RecordStart(system, sound, loop);
}
FMOD_RESULT __wrap_FMOD_System_PlaySound(FMOD_SYSTEM* system, FMOD_CHANNELINDEX id, FMOD_SOUND* sound,
                                         FMOD_BOOL paused, FMOD_CHANNEL** channel)
{
    if (call("FMOD_System_PlaySound", id, which(sound), paused))
        return failure;
    const FMOD_RESULT r = __real_FMOD_System_PlaySound(system, id, sound, paused, channel);
    madeChannel = *channel;
    return r;
}
FMOD_RESULT __wrap_FMOD_Channel_SetVolume(FMOD_CHANNEL* channel, float volume)
{
    return call("FMOD_Channel_SetVolume", which(channel), volume) ? failure
                                                                  : __real_FMOD_Channel_SetVolume(channel, volume);
}
FMOD_RESULT __wrap_FMOD_System_Update(FMOD_SYSTEM* system)
{
    return call("FMOD_System_Update") ? failure : __real_FMOD_System_Update(system);
}
FMOD_RESULT __wrap_FMOD_Channel_GetWaveData(FMOD_CHANNEL* channel, float* wave, int numvalues, int offset)
{
    if (call("FMOD_Channel_GetWaveData", which(channel), numvalues, offset))
        return failure;
    const FMOD_RESULT r = __real_FMOD_Channel_GetWaveData(channel, wave, numvalues, offset);
    crafted.overWave(wave, numvalues);
    return r;
}
FMOD_RESULT __wrap_FMOD_Channel_GetSpectrum(FMOD_CHANNEL* channel, float* spectrum, int numvalues, int offset,
                                            FMOD_DSP_FFT_WINDOW window)
{
    if (call("FMOD_Channel_GetSpectrum", which(channel), numvalues, offset, window))
        return failure;
    const FMOD_RESULT r = __real_FMOD_Channel_GetSpectrum(channel, spectrum, numvalues, offset, window);
    crafted.overSpectrum(spectrum, numvalues);
    return r;
}
FMOD_RESULT __wrap_FMOD_Sound_Release(FMOD_SOUND* sound)
{
    return call("FMOD_Sound_Release", which(sound)) ? failure : __real_FMOD_Sound_Release(sound);
}
FMOD_RESULT __wrap_FMOD_System_Close(FMOD_SYSTEM* system)
{
    return call("FMOD_System_Close") ? failure : __real_FMOD_System_Close(system);
}
FMOD_RESULT __wrap_FMOD_System_Release(FMOD_SYSTEM* system)
{
    return call("FMOD_System_Release") ? failure : __real_FMOD_System_Release(system);
}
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
        startMicrophone(&fmodSystem, &sound, &channel, &devices);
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

// A frame's loudness and pitch are the highest signed sample and the strongest spectrum value
// above 0.01 (the lower index of equals, never the last value) of what the engine's reads give,
// the value's index times 44100 / 16384 Hz. Each case is one frame that closes a window alone.
TEST_F(MicInputTest, TheFrameTakesTheLoudestSampleAndTheDominantValueOfTheReads)
{
    struct Case
    {
        const char* what;
        CraftedReads::Values samples, values;
        float peak;
        int bin;
    };
    const float justAbove = std::nextafter(0.01f, 1.0f);
    const Case cases[] = {
        {"a deep trough does not count; the strongest value", {{10, -0.9f}, {20, 0.3f}},
         {{40, 0.2f}, {41, 0.5f}, {42, 0.4f}}, 0.3f, 41},
        {"only negative samples: 0; at the floor is no pitch", {{3, -0.9f}}, {{100, 0.01f}}, 0, 0},
        {"just above the floor", {}, {{100, justAbove}}, 0, 100},
        {"equals: the lowest index", {{511, 0.7f}}, {{300, 0.5f}, {200, 0.5f}, {400, 0.5f}}, 0.7f, 200},
        {"the last value is never chosen", {}, {{50, 0.02f}, {8191, 0.9f}}, 0, 50},
        {"the one before it is", {}, {{8190, 0.9f}}, 0, 8190},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start(silence());
        crafted.set(c.samples, c.values);
        frame(125);
        crafted.clear();
        EXPECT_EQ(updateTimer, 125.0f);
        EXPECT_EQ(maxVolNow, c.peak);
        EXPECT_EQ(freqNow, static_cast<float>(c.bin * 2.691650390625));
        TearDown();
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

// The rates run as one unbroken line: the window means close at the ends of the slots the rates
// run over, so the newest mean, reached at a slot's end, is where the next slot starts. From one
// 5 ms frame to the next they move by a small part of a step in the input, never by the step.
TEST_F(MicInputTest, RatesNeverJumpFromFrameToFrame)
{
    start(after(38588, square(1000, 16384)));  // from 875 ms on: 0.0001 per ms and 0.004 degrees
    frame(5);
    float growthBefore = growthRate, bendBefore = bendRate;
    for (int i = 0; i < 400; i++) {
        frame(5);
        SCOPED_TRACE(testing::Message() << "at " << clockMs << " ms");
        ASSERT_LE(std::fabs(growthRate - growthBefore), 0.00001f);
        ASSERT_LE(std::fabs(bendRate - bendBefore), 0.0004f);
        growthBefore = growthRate;
        bendBefore = bendRate;
    }
#ifdef VARNEL_STEADY
    EXPECT_EQ(growthRate, 0.0001f);
    EXPECT_EQ(bendRate, 0.0005f);
#else
    EXPECT_NEAR(growthRate, 0.0001, 1e-9) << "the tone's rates are reached";
    EXPECT_NEAR(bendRate, 0.004, 6e-6) << "the tone's rates are reached";
#endif
}

TEST_F(MicInputTest, SilenceStopsTheRatesOnceTwoWindowsHaveClosed)
{
    start(silence());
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

// A window closes on the very millisecond the clock reaches its end, and the period steps on at
// a whole second exactly.
TEST_F(MicInputTest, WindowsCloseAndTheSecondStepsOnTheMillisecondTheyEnd)
{
    start(silence());
    frame(124);
    EXPECT_EQ(updateTimer, 0.0f);
    frame(1);
    EXPECT_EQ(updateTimer, 125.0f) << "at 125 ms";
    for (int i = 0; i < 6; i++)
        frame(125);
    frame(124);
    EXPECT_EQ(updateTimer, 875.0f);
    EXPECT_EQ(numSeconds, 0) << "at 999 ms";
    frame(1);
    EXPECT_EQ(updateTimer, 1000.0f);
    EXPECT_EQ(numSeconds, 1000) << "at 1000 ms";
}

// Ten hours into a run the rates still follow the clock's place in its 125 ms slot, taken from
// the start of the current second: from the start of the run, a float would hold it only to a
// few thousandths of a slot.
TEST_F(MicInputTest, HoursIntoTheRunTheRatesStillFollowTheSlot)
{
    start(silence());
    const Uint32 tenHours = 36000000;
    numSeconds = static_cast<int>(tenHours);
    updateTimer = static_cast<float>(tenHours);
    maxVolThen = 0;
    maxVolNow = 1;
    freqThen = 0;
    freqNow = 1000;
    clockMs = tenHours + 62;
    audioengine::advanceClock(fmodSystem, 10);
    micInput(&growthRate, &bendRate);
    EXPECT_EQ(updateTimer, static_cast<float>(tenHours)) << "no window closed";
    // 62 ms into the second: (0.062 - 0.125) * 8 + 1 = 0.496 of the way.
#ifdef VARNEL_STEADY
    EXPECT_EQ(growthRate, 0.0001f);
    EXPECT_EQ(bendRate, 0.0005f);
#else
    EXPECT_NEAR(growthRate, 0.496 * 0.0002, 1e-10);
    EXPECT_NEAR(bendRate, 0.496 * 1000 / 500 * 0.002, 1e-9);
#endif
}

// The capture set-up, each frame's reads and the shut-down, as the engine is asked for them: 100
// channels; a looping 2D software user sound of 11025 bytes of mono 16-bit PCM at 44100 Hz,
// recorded into in a loop and played, not paused, on a reused channel turned down to 0; in each
// frame the engine's update, then the clock, then 512 wave values and 8192 spectrum values of
// channel offset 0 under the triangle window; at the end the sound released, then the engine
// closed and released.
TEST_F(MicInputTest, TheEngineIsAskedForTheCaptureTheReadsAndTheShutDownAsDescribed)
{
    calls.clear();
    start(silence());
    frame(10);
    closeEngine(&fmodSystem, sound);
    const FMOD_MODE mode = FMOD_LOOP_NORMAL | FMOD_2D | FMOD_SOFTWARE | FMOD_OPENUSER;
    const std::vector<std::string> expect = {
        "FMOD_System_Create",
        describe("FMOD_System_Init", 100, FMOD_INIT_NORMAL),
        describe("FMOD_System_CreateSound", "no-name", mode, sizeof(FMOD_CREATESOUNDEXINFO), 1,
                 FMOD_SOUND_FORMAT_PCM16, 44100, 11025),
        describe("FMOD_System_RecordStart", "the-sound", 1),
        describe("FMOD_System_PlaySound", FMOD_CHANNEL_REUSE, "the-sound", 0),
        describe("FMOD_Channel_SetVolume", "the-channel", 0.0f),
        "FMOD_System_Update",
        "SDL_GetTicks",
        describe("FMOD_Channel_GetWaveData", "the-channel", 512, 0),
        describe("FMOD_Channel_GetSpectrum", "the-channel", 8192, 0, FMOD_DSP_FFT_WINDOW_TRIANGLE),
        describe("FMOD_Sound_Release", "the-sound"),
        "FMOD_System_Close",
        "FMOD_System_Release",
    };
    EXPECT_EQ(calls, expect);
}

// Every engine call of the set-up, of a frame and of the shut-down but the update is checked: its
// failure ends the program at once with the line that names its result, and status -1. A failed
// update goes unnoticed, and the frame goes on.
TEST(MicFailures, EveryCheckedCallEndsTheProgramWithItsResultAndAFailedUpdateGoesUnnoticed)
{
    const char* checked[] = {"FMOD_System_Create",       "FMOD_System_Init",         "FMOD_System_CreateSound",
                             "FMOD_System_RecordStart",  "FMOD_System_PlaySound",    "FMOD_Channel_SetVolume",
                             "FMOD_Channel_GetWaveData", "FMOD_Channel_GetSpectrum", "FMOD_Sound_Release",
                             "FMOD_System_Close",        "FMOD_System_Release",      "FMOD_System_Update"};
    const FMOD_RESULT code = FMOD_ERR_MEMORY;
    for (const char* name : checked) {
        SCOPED_TRACE(name);
        const ChildResult r = runInChild([&] {
            failing = name;
            failure = code;
            audioengine::TestDevices devices(signalMicrophone(silence()));
            startMicrophone(&fmodSystem, &sound, &channel, &devices);
            float growthRate = 0, bendRate = 0;
            micInput(&growthRate, &bendRate);
            stopMicrophone(fmodSystem, sound);
            std::fputs("went on", stdout);
        });
        EXPECT_TRUE(r.exited);
        if (std::string(name) == "FMOD_System_Update") {
            EXPECT_EQ(r.exitCode, 0);
            EXPECT_EQ(r.out, "went on");
        } else {
            EXPECT_EQ(r.exitCode, 255);
            EXPECT_EQ(r.out, "FMOD error! (" + std::to_string(code) + ") " + FMOD_ErrorString(code) + "\n");
        }
    }
}

} // namespace
