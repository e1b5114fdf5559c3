// One frame of the program's loop on the engine's test devices and an offscreen OpenGL context:
// what it hands to the picture, and where the engine updates. The cubes and the buffer swap are
// this test's own stand-ins.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "audioengine/TestDevices.h"
#include "support/AudioCapture.h"
#include "support/GLContext.h"
#include "varnelAudioSDL/Frame.h"
#include "varnelAudioSDL/OnDraw.h"

namespace {
int swaps = 0;
unsigned int clockMs = 0;
int clockReads = 0;
unsigned int readClock()
{
    clockReads++;
    return clockMs;
}
} // namespace

extern "C" {
void glutSolidCube(double) {}
void glutWireCube(double) {}
void SDL_GL_SwapBuffers(void) { swaps++; }
}

// The program's capture on the test devices, with `microphone` as the microphone, and an
// offscreen context as large as the program's window.
class RunFrameTest : public ::testing::Test
{
protected:
    void start(MicSignal microphone)
    {
        gl = std::make_unique<GLContext>(kWindowWidth, kWindowHeight);
        ASSERT_TRUE(gl->ok()) << gl->description();
        audioengine::TestDevices devices(signalMicrophone(std::move(microphone)));
        startMicrophone(&fmodSystem, &sound, &channel, &devices);
    }
    void TearDown() override { closeEngine(&fmodSystem, sound); }
    void frame() { runFrame(state, fmodSystem, channel, readClock); }

    std::unique_ptr<GLContext> gl;
    FMOD_SYSTEM* fmodSystem = nullptr;
    FMOD_SOUND* sound = nullptr;
    FMOD_CHANNEL* channel = nullptr;
    AnalysisState state;
};

TEST_F(RunFrameTest, GathersThenDrawsFromTheNewerAndOlderWindowValuesAtTheClocksPhase)
{
    start([](long) -> short { return 0; });
    ASSERT_FALSE(HasFatalFailure());
    swaps = 0;
    clockReads = 0;

    // Mid-window: the newer values are 0.4 and 250, the older 0.2 and 150. At 100 ms into the
    // period the phase is 0.2.
    state.maxVolNow = 0.4f;
    state.maxVolThen = 0.2f;
    state.freqNow = 250;
    state.freqThen = 150;
    clockMs = 100;
    frame();
    EXPECT_EQ(state.numValues, 1) << "the frame was gathered";
    EXPECT_NEAR(a, 0.2f, 1e-6);
    EXPECT_NEAR(volume, 0.24f, 1e-6);
    EXPECT_NEAR(pitch, 170.0f, 1e-4);
    EXPECT_EQ(swaps, 1);

    // At 500 ms the window closes in the same frame, before the picture: it moves to the new values.
    clockMs = 500;
    frame();
    EXPECT_EQ(state.updateTimer, 500.0f);
    EXPECT_EQ(volume, 0.4f) << "phase 0: the older value, which is now 0.4";
    EXPECT_EQ(pitch, 250.0f);

    // At 1100 ms the period moves on in the same frame: the phase is 0.2 again.
    clockMs = 1100;
    frame();
    EXPECT_EQ(state.numSeconds, 1000);
    EXPECT_NEAR(a, 0.2f, 1e-6);
    EXPECT_EQ(swaps, 3);
    EXPECT_EQ(clockReads, 3) << "the windows and the picture go by one reading of the clock a frame";
}

// The frame reads the channel as the engine's last update left it, and updates the engine last:
// what that update records, the next frame reads.
TEST_F(RunFrameTest, ReadsTheRecordingFirstAndUpdatesTheEngineLast)
{
    start([](long n) -> short { return n % 100 < 50 ? 16384 : -16384; });
    ASSERT_FALSE(HasFatalFailure());
    clockMs = 0;  // no window closes: the sums only grow
    audioengine::advanceClock(fmodSystem, 100);
    frame();
    EXPECT_EQ(state.volumeAverage, 0.0f) << "read after the engine recorded";
    frame();
    EXPECT_NEAR(state.volumeAverage, 0.5f, 1e-3) << "the first frame did not update the engine";
    EXPECT_EQ(state.numValues, 2);
}

// The cube's height runs as one unbroken line: the window means close at the ends of the slots the
// phase runs over, so the newest mean, reached at a slot's end, is where the next slot starts.
// With a loudness that changes from window to window, from one 5 ms frame to the next the height
// moves by a small part of the change, never by the change.
TEST_F(RunFrameTest, TheCubesHeightNeverJumpsFromFrameToFrame)
{
    // A square wave whose height steps every 160 ms (7056 samples) through 0.1, 0.3, 0.5, 0.7, 0.9.
    start([](long n) -> short {
        short height = static_cast<short>(3277 + 6554 * ((n / 7056) % 5));
        return n % 100 < 50 ? height : static_cast<short>(-height);
    });
    ASSERT_FALSE(HasFatalFailure());
    float before = 0;
    float lowest = 1, highest = 0;
    for (clockMs = 5; clockMs <= 4000; clockMs += 5) {
        audioengine::advanceClock(fmodSystem, 5);
        frame();
        SCOPED_TRACE(testing::Message() << "at " << clockMs << " ms");
        if (clockMs > 1000) {  // the first windows have closed
            ASSERT_LE(std::fabs(volume - before), 0.02f);
            lowest = std::min(lowest, volume);
            highest = std::max(highest, volume);
        }
        before = volume;
    }
    EXPECT_GT(highest - lowest, 0.1f) << "the window means differ, so a jump would show";
}
