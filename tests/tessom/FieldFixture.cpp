#include "FieldFixture.h"

#include <SDL.h>
#include <GL/gl.h>
#include <sndfile.h>

#include <cmath>
#include <cstdio>

#include "audioengine/TestDevices.h"
#include "common/Camera.h"

int swapCount = 0;

// display() ends with SDL's buffer swap; there is no window here, only a count.
void SDL_GL_SwapBuffers(void)
{
    swapCount++;
}

void FieldTest::SetUp()
{
    gl = std::make_unique<GLContext>(1200, 600);
    ASSERT_TRUE(gl->ok()) << gl->description();

    // The program's globals at their start values.
    fmodSystem = nullptr;
    for (FMOD_SOUND*& s : sounds)
        s = nullptr;
    for (SoundSource*& s : SoundSourceArray)
        s = nullptr;
    result = FMOD_OK;
    cam_zoom = 15.0f;
    cam_rotx = 0;
    cam_roty = 0.001f;
    cam_tx = cam_ty = 0;
    for (float& f : lightRot)
        f = 0;
    for (float& f : velocity)
        f = 0;
    upPressed = downPressed = leftPressed = rightPressed = false;
    velocityFactor = 0.008f;
    lightPosXLast = lightPosYLast = lightPosZLast = 0;
    listenerpos = {0, 0, 0};
    listenervel = {0, 0, 0};
    swapCount = 0;

    // The engine as tessom sets it up, on the test devices.
    audioengine::useTestDevices(audioengine::MicrophoneFn());
    ASSERT_EQ(FMOD_System_Create(&fmodSystem), FMOD_OK);
    ASSERT_EQ(FMOD_System_SetSoftwareChannels(fmodSystem, 5), FMOD_OK);
    ASSERT_EQ(FMOD_System_Init(fmodSystem, 1000, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
    ASSERT_EQ(FMOD_System_Set3DSettings(fmodSystem, 1.0f, 1.0f, 1.0f), FMOD_OK);
    for (int i = 0; i < kNumSounds; i++) {
        const std::string path = std::string(TESSOM_SOUNDS_DIR) + "/gameSounds" + std::to_string(i + 1) + ".aif";
        ASSERT_EQ(FMOD_System_CreateSound(fmodSystem, path.c_str(), FMOD_SOFTWARE | FMOD_3D | FMOD_LOOP_NORMAL,
                                          nullptr, &sounds[i]),
                  FMOD_OK)
            << path;
        ASSERT_EQ(FMOD_Sound_Set3DMinMaxDistance(sounds[i], 1.0f, 1000.0f), FMOD_OK);
        ASSERT_EQ(FMOD_Sound_SetMode(sounds[i], FMOD_LOOP_NORMAL), FMOD_OK);
    }

    // The program's OpenGL state.
    glViewport(0, 0, 1200, 600);
    glClearColor(0, 0, 0, 0);
    glClearDepth(1.0);
    glDepthFunc(GL_LESS);
    glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-0.08284, 0.08284, -0.04142, 0.04142, 0.1, 100.0);
    glMatrixMode(GL_MODELVIEW);
}

void FieldTest::TearDown()
{
    for (SoundSource* s : made)
        delete s;
    // The program's shut-down, with every emitter's channel still playing.
    if (fmodSystem) {
        for (FMOD_SOUND* s : sounds) {
            if (s) {
                EXPECT_EQ(FMOD_Sound_Release(s), FMOD_OK);
            }
        }
        EXPECT_EQ(FMOD_System_Close(fmodSystem), FMOD_OK);
        EXPECT_EQ(FMOD_System_Release(fmodSystem), FMOD_OK);
    }
    audioengine::useRealDevices();
    gl.reset();
}

SoundSource* FieldTest::emitter(float azimuth, float elevation, int sound, std::string* printed)
{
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
    glPushMatrix();
    s->DrawSound();
    glPopMatrix();
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(colour[1], 1.0f);
    EXPECT_EQ(colour[0], colour[2]);
    return colour[0] == 1.0f;
}

void FieldTest::placeListener(float azimuth, float elevation, float ms)
{
    lightRot[0] = azimuth;
    lightRot[1] = elevation;
    updateListener(ms);
}

std::vector<float> FieldTest::render(double ms)
{
    return renderFrames(fmodSystem, ms);
}

void writeTone(const std::string& path, double hz)
{
    const int rate = 44100;
    std::vector<short> data(rate);
    for (int i = 0; i < rate; ++i)
        data[i] = static_cast<short>(std::lround(12000 * std::sin(2 * 3.141592653589793 * hz * i / rate)));
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_AIFF | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
    sf_writef_short(f, data.data(), rate);
    sf_close(f);
}
