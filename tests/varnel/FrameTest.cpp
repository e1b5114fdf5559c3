// The frame loop's steps (handleEvent, advanceFrame) on an offscreen GL context, with the
// microphone analysis on the audio engine's test devices (a synthetic microphone playing a loud
// 1000 Hz tone, a manual clock) and SDL's clock set by the test. Built twice: over varnel's
// analysis, which writes the rates, and over varnelSteady's, which leaves them as they are.
#include <gtest/gtest.h>

#include <SDL.h>
#include <GL/gl.h>

#include <cmath>
#include <cstdlib>
#include <deque>
#include <memory>
#include <vector>

#include "SceneHelpers.h"
#include "audioengine/TestDevices.h"
#include "common/Camera.h"
#include "support/AudioCapture.h"
#include "support/SdlEvents.h"
#include "varnel/Frame.h"
#include "varnel/Light.h"
#include "varnel/MicInput.h"
#include "varnel/Plant.h"
#include "varnel/Scene.h"

// SDL's clock, as the test sets it; each reading moves it on by msPerReading.
namespace {
Uint32 clockMs = 0;
Uint32 msPerReading = 0;
}
extern "C" Uint32 SDL_GetTicks(void)
{
    const Uint32 now = clockMs;
    clockMs += msPerReading;
    return now;
}

// SDL's event queue: the events the test puts there.
namespace {
std::deque<SDL_Event> queued;
}
int SDL_PollEvent(SDL_Event* event)
{
    if (queued.empty())
        return 0;
    *event = queued.front();
    queued.pop_front();
    return 1;
}

// SDL's video mode: there is no window here, only a record of the calls, with the viewport each
// found.
namespace {
struct VideoMode
{
    int width, height, bitsPerPixel;
    Uint32 flags;
    GLint viewport[4];
};
std::vector<VideoMode> videoModes;
}
SDL_Surface* SDL_SetVideoMode(int width, int height, int bitsPerPixel, Uint32 flags)
{
    VideoMode mode{width, height, bitsPerPixel, flags, {}};
    glGetIntegerv(GL_VIEWPORT, mode.viewport);
    videoModes.push_back(mode);
    return nullptr;
}

namespace {

#ifdef VARNEL_STEADY
const bool kAnalysisWritesRates = false;
#else
const bool kAnalysisWritesRates = true;
#endif

void press(FrameState& frame, SDLKey sym) { handleEvent(key(SDL_KEYDOWN, sym), frame); }
void release(FrameState& frame, SDLKey sym) { handleEvent(key(SDL_KEYUP, sym), frame); }

// A square wave at 1000 Hz and half the full scale: loudness 0.5 and pitch 1000 Hz, which varnel
// turns into a growth rate of 0.0001 and a bend rate of 0.004 per millisecond.
MicSignal tone()
{
    return [](long n) -> short { return std::fmod(1000.0 * n / 44100, 1.0) < 0.5 ? 16384 : -16384; };
}

// The base segments' tip rings lie around their tips as they stand: the frame placed them after
// the growth pass (the roots under their roll of 180 degrees about z).
void expectRingsAtTheTips()
{
    const std::pair<branch*, Transform> bases[] = {{stem_ptr, Transform()}, {root_ptr, turn(2, 180)}};
    for (const auto& base : bases) {
        const Vec3 tip = base.second.then(tipOf(*base.first)).apply(0, 0, 0);
        for (int i = 0; i < 3; i++) {
            float centre = 0;
            for (int k = 0; k < 6; k++)
                centre += base.first->vertexRing[k][i] / 6;
            EXPECT_NEAR(centre, tip[i], 1e-4) << (base.first == stem_ptr ? "stem" : "roots") << ", axis " << i;
        }
    }
}

// The length and angles of every segment of a tree.
struct Shape
{
    std::vector<float> lengths, angles;
};
Shape shapeOf(branch* tree)
{
    Shape s;
    for (branch* b : segmentsOf(tree)) {
        s.lengths.push_back(b->length);
        s.angles.insert(s.angles.end(), {b->rotation[0], b->rotation[1], b->rotation[2]});
    }
    return s;
}

class FrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gl = std::make_unique<GLContext>(kWindowWidth, kWindowHeight);
        ASSERT_TRUE(gl->ok()) << gl->description();

        // The program's globals at their start values.
        lightRot[0] = lightRot[1] = 0;
        for (float& v : velocity)
            v = 0;
        upPressed = downPressed = leftPressed = rightPressed = false;
        cam_zoom = 60;
        cam_rotx = cam_roty = 27;
        cam_tx = cam_ty = 0;
        cam_lastx = cam_lasty = 0;
        mouseButtons[0] = mouseButtons[1] = mouseButtons[2] = 0;
        maxVolNow = maxVolThen = freqNow = freqThen = 0;
        volumeAverage = frequencyAverage = 0;
        numValues = 0;
        updateTimer = 0;
        numSeconds = 0;
        clockMs = 0;
        msPerReading = 0;
        videoModes.clear();
        queued.clear();

        // The program's start-up, on the test devices.
        audioengine::TestDevices devices(signalMicrophone(tone()));
        startMicrophone(&fmodSystem, &sound, &channel, &devices);
        startScene(kWindowWidth, kWindowHeight);
        srand(16);
        newPlant();
        clearDrawn();
    }

    void TearDown() override { closeEngine(&fmodSystem, sound); }

    // The analysis hears the tone for a second, as it would over a running program's frames,
    // and its windows then hold the tone: the rates are those of the tone from then on.
    void listen()
    {
        for (int i = 0; i < 100; i++) {
            audioengine::advanceClock(fmodSystem, 10);
            clockMs += 10;
            float growthRate, bendRate;
            micInput(&growthRate, &bendRate);
        }
    }

    // The rest of a frame that lasted `ms`: the engine's clock and SDL's move on together.
    void frame(Uint32 ms)
    {
        audioengine::advanceClock(fmodSystem, ms);
        clockMs += ms;
        advanceFrame(state);
    }

    // The stem's base segment straight up, so that it turns toward the light by full steps.
    static void straightenStemBase()
    {
        for (int i = 0; i < 3; i++)
            stem_ptr->rotation[i] = stem_ptr->restRotation[i] = 0;
    }

    // The rates the frames run at with the tone: those the analysis gives for it in varnel, the
    // start rates in varnelSteady (the tone's growth rate is the start one).
    static float toneGrowthRate() { return 0.0001f; }
    static float toneBendRate() { return kAnalysisWritesRates ? 0.004f : 0.0005f; }

    std::unique_ptr<GLContext> gl;
    FrameState state;
};

// The time step is the unsigned difference of two clock readings as a float, the first measured
// from 0; growth and bend steps are the frame's rates times it. The light at azimuth -45 lies at
// +x and +z of the straightened base segment, which thus turns by a full step about x (toward
// +z) and one about z (toward +x).
TEST_F(FrameTest, StepsAreTheRatesTimesTheTimeSinceThePreviousClockReading)
{
    listen();
    straightenStemBase();
    lightRot[0] = -45;

    frame(250);
    EXPECT_EQ(state.timeThen, 1250u) << "the first frame measures from 0";
    EXPECT_NEAR(state.growthRate, toneGrowthRate(), 2e-6);
    EXPECT_NEAR(state.bendRate, toneBendRate(), 2e-5);
    float length = state.growthRate * 1250.0f;
    float bend = state.bendRate * 1250.0f;
    EXPECT_EQ(stem_ptr->length, length);
    EXPECT_EQ(stem_ptr->rotation[0], bend);
    EXPECT_EQ(stem_ptr->rotation[2], -bend);
    EXPECT_EQ(swapCount, 1) << "the frame draws";
    EXPECT_EQ(GLContext::modelViewDepth(), 1);
    expectRingsAtTheTips();

    struct Step
    {
        const char* what;
        Uint32 then, now;
        float ms;
    };
    const Step steps[] = {
        {"16 ms later", 1250, 1266, 16},
        {"in the same millisecond", 1266, 1266, 0},
        {"across the clock's wrap", 0xFFFFFFF0u, 0x10u, 32},
        {"a long frame", 0x10u, 0x10u + 400, 400},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        state.timeThen = s.then;
        clockMs = s.now;
        audioengine::advanceClock(fmodSystem, s.ms);
        advanceFrame(state);
        EXPECT_EQ(state.timeThen, s.now);
        length += state.growthRate * s.ms;
        bend += state.bendRate * s.ms;
        EXPECT_FLOAT_EQ(stem_ptr->length, length);
        EXPECT_FLOAT_EQ(stem_ptr->rotation[0], bend);
        EXPECT_FLOAT_EQ(stem_ptr->rotation[2], -bend);
        expectRingsAtTheTips();
    }
}

// The analysis reads the clock first, the time step after it: a clock that moves on by 7 ms at
// each reading gives the frame the later one.
TEST_F(FrameTest, TheTimeStepReadsTheClockAfterTheAnalysis)
{
    listen();
    state.timeThen = 1000;
    msPerReading = 7;
    frame(100);
    EXPECT_EQ(state.timeThen, 1107u);
    EXPECT_EQ(updateTimer, 1000.0f) << "the analysis read 1100: no window closed at 1107";
}

// P: from the next frame on both rates are 0 whatever the analysis gives, so the stem neither
// grows nor turns and the roots do not grow; the analysis and the light go on. P again: the start
// rates at once, which the analysis of varnel replaces in the next frame, and the plant grows on.
TEST_F(FrameTest, PauseStopsGrowthAndTheStemsTurnAndPAgainResumesAtTheStartRates)
{
    listen();
    straightenStemBase();
    lightRot[0] = -45;
    frame(20);
    ASSERT_GT(stem_ptr->length, 0.0f);

    press(state, SDLK_p);
    EXPECT_TRUE(state.paused);
    EXPECT_FALSE(state.done);
    const Shape stem = shapeOf(stem_ptr);
    const Shape roots = shapeOf(root_ptr);
    const float windowBefore = updateTimer;
    press(state, SDLK_RIGHT);
    for (int i = 0; i < 10; i++) {
        frame(20);
        EXPECT_EQ(state.growthRate, 0.0f);
        EXPECT_EQ(state.bendRate, 0.0f);
    }
    EXPECT_EQ(shapeOf(stem_ptr).lengths, stem.lengths);
    EXPECT_EQ(shapeOf(stem_ptr).angles, stem.angles);
    EXPECT_EQ(shapeOf(root_ptr).lengths, roots.lengths);
    EXPECT_GT(lightRot[0], -45.0f) << "the light moves on while paused";
    EXPECT_GT(updateTimer, windowBefore) << "the analysis runs on while paused";
    release(state, SDLK_RIGHT);

    press(state, SDLK_p);
    EXPECT_FALSE(state.paused);
    EXPECT_EQ(state.growthRate, 0.0001f);
    EXPECT_EQ(state.bendRate, 0.0005f);
    const float length = stem_ptr->length;
    frame(20);
    if (kAnalysisWritesRates) {
        EXPECT_NEAR(state.growthRate, toneGrowthRate(), 2e-6);
        EXPECT_NEAR(state.bendRate, toneBendRate(), 2e-5);
    } else {
        EXPECT_EQ(state.growthRate, 0.0001f);
        EXPECT_EQ(state.bendRate, 0.0005f);
    }
    EXPECT_FLOAT_EQ(stem_ptr->length, length + state.growthRate * 20);
}

// Enter: a new plant at once, within the batch of events, before the frame runs; the light, the
// camera, the rates and the pause stay as they are.
TEST_F(FrameTest, EnterBuildsANewPlantAtOnceAndLeavesTheRest)
{
    listen();
    for (int i = 0; i < 12; i++)
        frame(1000);
    ASSERT_GT(plantMemory.size(), 2u) << "the plant has side chains";
    press(state, SDLK_p);
    frame(20);
    lightRot[0] = 33;
    lightRot[1] = 12;
    cam_zoom = 41;

    press(state, SDLK_RETURN);
    EXPECT_EQ(plantMemory.size(), 2u);
    for (branch* tree : {stem_ptr, root_ptr}) {
        const std::vector<branch*> segments = segmentsOf(tree);
        EXPECT_EQ(segments.size(), 10u);
        for (branch* b : segments)
            EXPECT_EQ(b->length, 0.0f);
    }
    EXPECT_TRUE(state.paused);
    EXPECT_EQ(state.growthRate, 0.0f);
    EXPECT_EQ(lightRot[0], 33.0f);
    EXPECT_EQ(lightRot[1], 12.0f);
    EXPECT_EQ(cam_zoom, 41.0f);

    // Escape in the same batch: the frame still runs, with the new plant.
    press(state, SDLK_ESCAPE);
    EXPECT_TRUE(state.done);
    press(state, SDLK_p);
    frame(20);
    EXPECT_GT(stem_ptr->length, 0.0f);
    EXPECT_EQ(swapCount, 14);
}

// A frame's batch is the whole queue: Escape ends the loop, but the events after it are handled
// too, and the next batch starts from an empty queue.
TEST_F(FrameTest, ABatchDrainsTheWholeQueueEscapeIncluded)
{
    listen();
    frame(1000);
    ASSERT_GT(stem_ptr->length, 0.0f);
    queued = {key(SDL_KEYDOWN, SDLK_ESCAPE), key(SDL_KEYDOWN, SDLK_RETURN), key(SDL_KEYDOWN, SDLK_UP),
              key(SDL_KEYDOWN, SDLK_p)};
    handleEvents(state);
    EXPECT_TRUE(queued.empty());
    EXPECT_TRUE(state.done);
    EXPECT_EQ(stem_ptr->length, 0.0f) << "a new plant";
    EXPECT_TRUE(upPressed);
    EXPECT_TRUE(state.paused);
    handleEvents(state);
    EXPECT_TRUE(state.paused);
}

// The arrow keys set and clear their flags; the light turns by them over the frame's time step
// (a held key gains 0.0001 degrees per millisecond of speed per millisecond), and is placed, and
// its sphere drawn, where it then stands.
TEST_F(FrameTest, TheArrowKeysSteerTheLightWhichIsPlacedAndDrawnWhereItTurned)
{
    struct Case
    {
        SDLKey sym;
        bool* flag;
        float azimuth, elevation;  // after 500 ms held, from azimuth 100 and elevation 40
    };
    const Case cases[] = {
        {SDLK_UP, &upPressed, 100, 65},
        {SDLK_DOWN, &downPressed, 100, 15},
        {SDLK_LEFT, &leftPressed, 75, 40},
        {SDLK_RIGHT, &rightPressed, 125, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.sym);
        lightRot[0] = 100;
        lightRot[1] = 40;
        for (float& v : velocity)
            v = 0;
        state.timeThen = clockMs;

        press(state, c.sym);
        for (const Case& other : cases)
            EXPECT_EQ(*other.flag, other.flag == c.flag);
        clearDrawn();
        frame(500);
        EXPECT_FLOAT_EQ(lightRot[0], c.azimuth);
        EXPECT_FLOAT_EQ(lightRot[1], c.elevation);

        // OpenGL's light: the light's transform applied to its world position once more.
        const Transform orbit = turn(1, c.azimuth).then(turn(2, c.elevation));
        const Vec3 world = orbit.apply(30, 0, 0);
        const Vec3 twice = orbit.apply(world[0] + 30, world[1], world[2]);
        GLfloat stored[4];
        glGetLightfv(GL_LIGHT0, GL_POSITION, stored);
        const Vec3 seen = cameraTransform().apply(world[0], world[1], world[2]);
        const std::vector<Drawn> s = spheres();
        ASSERT_EQ(s.size(), 2u);
        for (int i = 0; i < 3; i++) {
            EXPECT_NEAR(stored[i], twice[i], 1e-3) << "axis " << i;
            EXPECT_NEAR(s[0].centre[i], seen[i], 1e-3) << "axis " << i;
        }

        release(state, c.sym);
        EXPECT_FALSE(upPressed || downPressed || leftPressed || rightPressed);
    }
}

// Escape and the close request end the loop; other keys, and the release of any, do nothing;
// the mouse drives the camera; a resize asks SDL for the new size at the window's depth and
// flags, then sets the view for it.
TEST_F(FrameTest, EventsEndTheLoopDriveTheCameraAndResizeTheWindow)
{
    const SDLKey idle[] = {SDLK_q, SDLK_SPACE, SDLK_a, SDLK_KP_ENTER, SDLK_PAUSE};
    for (SDLKey sym : idle) {
        SCOPED_TRACE(testing::Message() << "key " << sym);
        press(state, sym);
        release(state, sym);
    }
    release(state, SDLK_p);
    release(state, SDLK_ESCAPE);
    EXPECT_FALSE(state.done || state.paused);
    EXPECT_FALSE(upPressed || downPressed || leftPressed || rightPressed);
    EXPECT_EQ(plantMemory.size(), 2u);

    handleEvent(mouse(SDL_MOUSEBUTTONDOWN, 3, 100, 100), state);
    handleEvent(mouse(SDL_MOUSEMOTION, 0, 120, 100), state);
    EXPECT_FLOAT_EQ(cam_zoom, 59.0f) << "a right-button drag of 20 pixels";

    SDL_Event e{};
    e.type = SDL_VIDEORESIZE;
    e.resize.type = SDL_VIDEORESIZE;
    e.resize.w = 400;
    e.resize.h = 300;
    handleEvent(e, state);
    ASSERT_EQ(videoModes.size(), 1u);
    EXPECT_EQ(videoModes[0].width, 400);
    EXPECT_EQ(videoModes[0].height, 300);
    EXPECT_EQ(videoModes[0].bitsPerPixel, 32);
    EXPECT_EQ(videoModes[0].flags, static_cast<Uint32>(SDL_HWSURFACE | SDL_OPENGL | SDL_RESIZABLE));
    EXPECT_EQ(videoModes[0].viewport[2], 800) << "the view is set after the new mode";
    EXPECT_EQ(videoModes[0].viewport[3], 600) << "the view is set after the new mode";
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 400);
    EXPECT_EQ(viewport[3], 300);
    EXPECT_FALSE(state.done);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    handleEvent(quit, state);
    EXPECT_TRUE(state.done);
    state.done = false;
    press(state, SDLK_ESCAPE);
    EXPECT_TRUE(state.done);
}

} // namespace
