/*
 * Test fixture for the tessom program. Before each test it makes an offscreen GL context, puts the
 * program's globals back to the values captured when this file's statics were initialized, and
 * runs the program's audio start-up on the engine's test devices. After each test it deletes the
 * emitters the test made and releases the program's sounds and FMOD system. The helpers make
 * emitters with their printed output captured, fill the program's source array, read an emitter's
 * draw colour, swap in a generated tone, move the listener and render output. SDL_GL_SwapBuffers
 * only counts calls, so display code runs without a window.
 */
#include "FieldFixture.h"

#include <SDL.h>
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "audioengine/TestDevices.h"
#include "support/TempDir.h"
#include "support/ToneFile.h"
#include "common/Camera.h"
#include "tessom/StartUp.h"

// Buffer swaps since the last SetUp, which resets it to 0.
int swapCount = 0;

std::array<double, 3> onSphere(double azimuth, double elevation)
{
    // Degrees become radians through kRad; the point lies on a sphere of radius 10, so azimuth 0
    // and elevation 0 give (10, 0, 0) and azimuth 90 gives about (0, 0, -10).
    const double a = azimuth * kRad, e = elevation * kRad;
    return {10 * std::cos(e) * std::cos(a), 10 * std::sin(e), -10 * std::cos(e) * std::sin(a)};
}

// display() ends with SDL's buffer swap; there is no window here, only a count.
void SDL_GL_SwapBuffers(void)
{
    // Each swap only raises the count that tests read.
    swapCount++;
}

namespace {

// The program's globals as they start, taken before any test has changed them: each test starts
// from these.
struct Globals
{
    float cam_zoom, cam_rotx, cam_roty, cam_tx, cam_ty;
    int cam_lastx, cam_lasty, mouseButtons[3];
    float lightRot[4], velocity[4];
    bool upPressed, downPressed, leftPressed, rightPressed;
    float velocityFactor;
    float lightPosXLast, lightPosYLast, lightPosZLast;
    FMOD_VECTOR listenerpos, listenervel, forward, up;
};

Globals globalsNow()
{
    // The three arrays are left empty here and copied in below, because the globals cannot be used
    // as array initializers.
    Globals g{cam_zoom, cam_rotx, cam_roty, cam_tx, cam_ty, cam_lastx, cam_lasty, {}, {}, {}, upPressed, downPressed, leftPressed,
              rightPressed, velocityFactor, lightPosXLast, lightPosYLast, lightPosZLast, listenerpos,
              listenervel, forward, up};
    std::copy(mouseButtons, mouseButtons + 3, g.mouseButtons);
    std::copy(lightRot, lightRot + 4, g.lightRot);
    std::copy(velocity, velocity + 4, g.velocity);
    return g;
}

// Taken once, while this file's statics are initialized and before any test runs.
const Globals kStart = globalsNow();

void restore(const Globals& g)
{
    cam_zoom = g.cam_zoom;
    cam_rotx = g.cam_rotx;
    cam_roty = g.cam_roty;
    cam_tx = g.cam_tx;
    cam_ty = g.cam_ty;
    cam_lastx = g.cam_lastx;
    cam_lasty = g.cam_lasty;
    std::copy(g.mouseButtons, g.mouseButtons + 3, mouseButtons);
    std::copy(g.lightRot, g.lightRot + 4, lightRot);
    std::copy(g.velocity, g.velocity + 4, velocity);
    upPressed = g.upPressed;
    downPressed = g.downPressed;
    leftPressed = g.leftPressed;
    rightPressed = g.rightPressed;
    velocityFactor = g.velocityFactor;
    lightPosXLast = g.lightPosXLast;
    lightPosYLast = g.lightPosYLast;
    lightPosZLast = g.lightPosZLast;
    listenerpos = g.listenerpos;
    listenervel = g.listenervel;
    forward = g.forward;
    up = g.up;
}

} // namespace

void FieldTest::SetUp()
{
    gl = std::make_unique<GLContext>(kWindowWidth, kWindowHeight);
    ASSERT_TRUE(gl->ok()) << gl->description();

    // Every test starts from the captured start values, whatever the previous test changed.
    restore(kStart);
    fmodSystem = nullptr;
    // The previous test's sounds and emitters were released or deleted in its TearDown; nulling
    // the pointers keeps this test from reaching them.
    for (FMOD_SOUND*& s : sounds)
        s = nullptr;
    for (SoundSource*& s : SoundSourceArray)
        s = nullptr;
    result = FMOD_OK;
    swapCount = 0;

    // The program's start-up on the engine's test devices. It opens its sounds from
    // ../gameSounds, so it runs in a folder beside the repository's gameSounds/.
    const std::filesystem::path here = std::filesystem::current_path();
    // The working folder is changed only for the start-up and then restored, so the test's own
    // relative paths are unaffected.
    std::filesystem::current_path(std::string(TESSOM_SOURCE_DIR) + "/tessom");
    audioengine::TestDevices devices;
    startAudio(&devices);
    std::filesystem::current_path(here);
    setUpView();
}

void FieldTest::TearDown()
{
    // Only emitters made through emitter() are deleted; SoundSourceArray points at the same
    // objects and is nulled at the next SetUp.
    for (SoundSource* s : made)
        delete s;
    // The program's shut-down, with every emitter's channel still playing.
    if (fmodSystem) {
        // Sounds are released before the system is closed; entries still null are skipped.
        for (FMOD_SOUND* s : sounds) {
            if (s) {
                EXPECT_EQ(FMOD_Sound_Release(s), FMOD_OK);
            }
        }
        EXPECT_EQ(FMOD_System_Close(fmodSystem), FMOD_OK);
        EXPECT_EQ(FMOD_System_Release(fmodSystem), FMOD_OK);
    }
    // The GL context goes last, after the objects that drew with it.
    gl.reset();
}

SoundSource* FieldTest::emitter(float azimuth, float elevation, int sound, std::string* printed)
{
    // The constructor's printing is captured into `printed` instead of the test log; the flush
    // pushes C stdio output into the capture before it is read.
    testing::internal::CaptureStdout();
    SoundSource* s = new SoundSource(azimuth, elevation, sound);
    std::fflush(stdout);
    const std::string out = testing::internal::GetCapturedStdout();
    if (printed)
        *printed = out;
    made.push_back(s);
    return s;
}

void FieldTest::fill(float azimuth, float elevation,
                     const std::vector<std::pair<int, std::pair<float, float>>>& place)
{
    for (int i = 0; i < kNumSources; i++) {
        float a = azimuth, e = elevation;
        // A later entry for the same index overrides an earlier one; a source with no entry takes
        // the given default position.
        for (const auto& p : place)
            if (p.first == i) {
                a = p.second.first;
                e = p.second.second;
            }
        SoundSourceArray[i] = emitter(a, e, i % kNumSounds);
    }
}

bool FieldTest::marked(SoundSource* s)
{
    // Push and pop keep DrawSound's matrix changes from leaking into the next draw.
    glPushMatrix();
    s->DrawSound();
    glPopMatrix();
    GLfloat colour[4];
    // The current colour after drawing is the last one DrawSound set: green must be 1 and red
    // equal blue, and red at 1 (white) counts as marked.
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(colour[1], 1.0f);
    EXPECT_EQ(colour[0], colour[2]);
    return colour[0] == 1.0f;
}

void FieldTest::toneSound(int index, double hz)
{
    const TempDir temp("tessom-test");
    const std::string path = temp.path("tone.aif");
    // Peak 12000/32767 of full scale, about 0.366, so 16-bit samples peak near 12000.
    writeToneFile(path, hz, 1.0, 12000.0 / 32767);
    // The sound already in the slot is released before its replacement takes the slot.
    ASSERT_EQ(FMOD_Sound_Release(sounds[index]), FMOD_OK);
    ASSERT_EQ(FMOD_System_CreateSound(fmodSystem, path.c_str(), FMOD_SOFTWARE | FMOD_3D | FMOD_LOOP_NORMAL, nullptr,
                                      &sounds[index]),
              FMOD_OK);
    ASSERT_EQ(FMOD_Sound_Set3DMinMaxDistance(sounds[index], 1.0f, 1000.0f), FMOD_OK);
}

void FieldTest::placeListener(float azimuth, float elevation, float ms)
{
    // The listener is placed through the first two entries of lightRot and then updated over ms.
    lightRot[0] = azimuth;
    lightRot[1] = elevation;
    updateListener(ms);
}

std::vector<float> FieldTest::render(double ms)
{
    // Renders the program's own FMOD system on the shared test clock.
    return renderFrames(fmodSystem, ms);
}
