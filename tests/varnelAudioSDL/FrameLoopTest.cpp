// One frame of the program's loop on the engine's test devices and an offscreen OpenGL context:
// what it hands to the picture, and where the engine updates. The cubes and the buffer swap are
// this test's own stand-ins.
#include <gtest/gtest.h>

#include <SDL.h>

#include "audioengine/TestDevices.h"
#include "support/AudioCapture.h"
#include "support/GLContext.h"
#include "varnelAudioSDL/Frame.h"
#include "varnelAudioSDL/OnDraw.h"

namespace {
int swaps = 0;
unsigned int clockMs = 0;
unsigned int readClock()
{
    return clockMs;
}
} // namespace

extern "C" {
void glutSolidCube(double) {}
void glutWireCube(double) {}
void SDL_GL_SwapBuffers(void) { swaps++; }
}

TEST(RunFrame, GathersThenDrawsFromTheNewerAndOlderWindowValuesAtTheClocksPhase)
{
    GLContext gl(kWindowWidth, kWindowHeight);
    ASSERT_TRUE(gl.ok()) << gl.description();
    FMOD_SYSTEM* fmodSystem = nullptr;
    FMOD_SOUND* sound = nullptr;
    FMOD_CHANNEL* channel = nullptr;
    FMOD_RESULT result = FMOD_OK;
    audioengine::TestDevices devices(signalMicrophone([](long) -> short { return 0; }));
    startMicrophone(&fmodSystem, &sound, &channel, result, &devices);

    // Mid-window: the newer values are 0.4 and 250, the older 0.2 and 150. At 100 ms into the
    // period the phase is 0.2.
    AnalysisState state;
    state.maxVolNow = 0.4f;
    state.maxVolThen = 0.2f;
    state.freqNow = 250;
    state.freqThen = 150;
    clockMs = 100;
    runFrame(state, fmodSystem, channel, result, readClock);
    EXPECT_EQ(state.numValues, 1) << "the frame was gathered";
    EXPECT_NEAR(a, 0.2f, 1e-6);
    EXPECT_NEAR(volume, 0.24f, 1e-6);
    EXPECT_NEAR(pitch, 170.0f, 1e-4);
    EXPECT_EQ(swaps, 1);

    // At 500 ms the window closes in the same frame, before the picture: it moves to the new values.
    clockMs = 500;
    runFrame(state, fmodSystem, channel, result, readClock);
    EXPECT_EQ(state.updateTimer, 500.0f);
    EXPECT_EQ(volume, 0.4f) << "phase 0: the older value, which is now 0.4";
    EXPECT_EQ(pitch, 250.0f);

    // At 1100 ms the period moves on in the same frame: the phase is 0.2 again.
    clockMs = 1100;
    runFrame(state, fmodSystem, channel, result, readClock);
    EXPECT_EQ(state.numSeconds, 1000);
    EXPECT_NEAR(a, 0.2f, 1e-6);
    EXPECT_EQ(swaps, 3);
    EXPECT_EQ(result, FMOD_OK);

    closeEngine(&fmodSystem, sound);
}

// The frame reads the channel as the engine's last update left it, and updates the engine last:
// what that update records, the next frame reads.
TEST(RunFrame, ReadsTheRecordingFirstAndUpdatesTheEngineLast)
{
    GLContext gl(kWindowWidth, kWindowHeight);
    ASSERT_TRUE(gl.ok()) << gl.description();
    FMOD_SYSTEM* fmodSystem = nullptr;
    FMOD_SOUND* sound = nullptr;
    FMOD_CHANNEL* channel = nullptr;
    FMOD_RESULT result = FMOD_OK;
    audioengine::TestDevices devices(signalMicrophone([](long n) -> short { return n % 100 < 50 ? 16384 : -16384; }));
    startMicrophone(&fmodSystem, &sound, &channel, result, &devices);

    AnalysisState state;
    clockMs = 0;  // no window closes: the sums only grow
    audioengine::advanceClock(fmodSystem, 100);
    runFrame(state, fmodSystem, channel, result, readClock);
    EXPECT_EQ(state.volumeAverage, 0.0f) << "read after the engine recorded";
    runFrame(state, fmodSystem, channel, result, readClock);
    EXPECT_NEAR(state.volumeAverage, 0.5f, 1e-3) << "the first frame did not update the engine";
    EXPECT_EQ(state.numValues, 2);

    closeEngine(&fmodSystem, sound);
}
