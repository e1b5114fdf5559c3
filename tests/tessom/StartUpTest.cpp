// The program's own start-up: the audio engine and its sounds, the OpenGL view, the camera's
// start, the grid and the listener's disc, and the draws that place the emitters.
#include "FieldFixture.h"

#include <GL/gl.h>
#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "audioengine/TestDevices.h"
#include "common/Camera.h"
#include "tessom/StartUp.h"

namespace {

// The samples of a sound file, as floats.
std::vector<float> fileSamples(const std::string& path)
{
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f)
        return {};
    std::vector<float> data(static_cast<size_t>(info.frames * info.channels));
    sf_readf_float(f, data.data(), info.frames);
    sf_close(f);
    return data;
}

} // namespace

// The engine as a user meets it: only the five most audible channels are mixed, and a thousand
// channels can play at once.
TEST_F(FieldTest, EngineMixesFiveOfAThousandChannels)
{
    for (int i = 0; i < 1000; i++) {
        FMOD_CHANNEL* channel = nullptr;
        ASSERT_EQ(FMOD_System_PlaySound(fmodSystem, FMOD_CHANNEL_FREE, sounds[i % kNumSounds], false, &channel),
                  FMOD_OK)
            << "channel " << i;
    }
    FMOD_CHANNEL* oneMore = nullptr;
    EXPECT_EQ(FMOD_System_PlaySound(fmodSystem, FMOD_CHANNEL_FREE, sounds[0], false, &oneMore),
              FMOD_ERR_CHANNEL_ALLOC);
    FMOD_System_Update(fmodSystem);
    EXPECT_EQ(audioengine::mixedChannelCount(fmodSystem), 5);
}

// File N plays as sound N-1, and goes on playing past its end: what a channel plays is a run of
// that file's samples, wrapping round from its end to its start.
TEST_F(FieldTest, FileNPlaysAsSoundNMinusOneRoundAndRound)
{
    FMOD_CHANNEL* channels[kNumSounds];
    for (int i = 0; i < kNumSounds; i++)
        ASSERT_EQ(FMOD_System_PlaySound(fmodSystem, FMOD_CHANNEL_FREE, sounds[i], false, &channels[i]), FMOD_OK);
    render(1500);  // longer than any of the files

    for (int i = 0; i < kNumSounds; i++) {
        SCOPED_TRACE(testing::Message() << "sounds[" << i << "]");
        const std::vector<float> file =
            fileSamples(std::string(TESSOM_SOUNDS_DIR) + "/gameSounds" + std::to_string(i + 1) + ".aif");
        ASSERT_GT(file.size(), 0u);
        float wave[512];
        ASSERT_EQ(FMOD_Channel_GetWaveData(channels[i], wave, 512, 0), FMOD_OK) << "it stopped at its end";
        bool found = false;
        for (size_t from = 0; from < file.size() && !found; from++) {
            int k = 0;
            while (k < 512 && std::fabs(file[(from + static_cast<size_t>(k)) % file.size()] - wave[k]) < 1e-6f)
                k++;
            found = k == 512;
        }
        EXPECT_TRUE(found) << "it does not play gameSounds" << i + 1 << ".aif";
    }
}

TEST_F(FieldTest, ViewIsAFrustumJustUnder45DegreesHighAtAspectTwoWithTheDepthTest)
{
    GLint viewport[4], depthFunc, mode;
    GLfloat clear[4], clearDepth, p[16];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &clearDepth);
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    glGetFloatv(GL_TRANSPOSE_PROJECTION_MATRIX, p);  // row-major

    EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), (std::vector<GLint>{0, 0, 1200, 600}));
    EXPECT_EQ(std::vector<GLfloat>(clear, clear + 4), (std::vector<GLfloat>{0, 0, 0, 0}));
    EXPECT_EQ(clearDepth, 1.0f);
    EXPECT_EQ(depthFunc, GL_LESS);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(mode, GL_MODELVIEW);

    // glFrustum(-0.08284, 0.08284, -0.04142, 0.04142, 0.1, 100): centred, near 0.1, far 100.
    const double n = 0.1, f = 100;
    const double want[16] = {n / 0.08284, 0, 0, 0,  0, n / 0.04142, 0, 0,
                             0, 0, -(f + n) / (f - n), -2 * f * n / (f - n),  0, 0, -1, 0};
    for (int i = 0; i < 16; i++)
        EXPECT_NEAR(p[i], want[i], 1e-5 * std::fabs(want[i]) + 1e-7) << "projection element " << i;
    std::printf("vertical field %.4f degrees, aspect %.4f\n", 2 * std::atan(1 / p[5]) / kRad, p[5] / p[0]);
}

TEST_F(FieldTest, CameraStartsFifteenUnitsBackLevelWithTheGridTurnedAThousandthOfADegree)
{
    fill(90, 0);
    placeListener(0, 0);
    updateSounds();  // the markers' colours are set before they are drawn
    display();
    GLfloat m[16];
    glGetFloatv(GL_TRANSPOSE_MODELVIEW_MATRIX, m);  // row-major: the camera display() applied
    const double c = std::cos(0.001 * kRad), s = std::sin(0.001 * kRad);
    const double want[16] = {c, 0, s, 0,  0, 1, 0, 0,  -s, 0, c, -15,  0, 0, 0, 1};
    for (int i = 0; i < 16; i++)
        EXPECT_NEAR(m[i], want[i], 1e-6) << "model-view element " << i;
    EXPECT_EQ(cam_tx, 0.0f);
    EXPECT_EQ(cam_ty, 0.0f);
}

// The scene through OpenGL's feedback mode, seen from straight above: the grid's lines, the
// listener's disc and the emitters' markers in world coordinates.
TEST_F(FieldTest, SceneHasTheGridFromMinus10To10TheListenersDiscFlatAroundItAndEveryMarker)
{
    for (int i = 0; i < kNumSources; i++)
        SoundSourceArray[i] =
            emitter(static_cast<float>(7 * i), static_cast<float>(13 * i % kEmitterElevations), i % kNumSounds);
    placeListener(30, 20);
    updateSounds();
    glColor3f(0, 0, 1);  // whatever colour the frame before ended with
    cam_zoom = 0;  // no camera: the model-view matrix is the identity
    cam_roty = 0;
    // Orthographic over a box that holds the sphere, looking down the y axis: window x is world x,
    // window y is -z, depth is y.
    const double box = kSphereDiameter;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-box, box, -box, box, -box, box);
    glRotatef(90, 1, 0, 0);
    glMatrixMode(GL_MODELVIEW);

    std::vector<GLfloat> buffer(40000);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR, buffer.data());
    glRenderMode(GL_FEEDBACK);
    display();
    const int size = glRenderMode(GL_RENDER);
    ASSERT_GT(size, 0);

    using Point = std::array<long, 3>;  // world coordinates in thousandths
    auto world = [box](const GLfloat* w) {
        return Point{std::lround((w[0] / 600.0 - 1) * box * 1000), std::lround(-(2 * w[2] - 1) * box * 1000),
                     std::lround(-(w[1] / 300.0 - 1) * box * 1000)};
    };
    std::set<std::set<Point>> lines;
    std::set<Point> disc;
    double discArea = 0;
    std::vector<Point> apexes;  // of each marker's triangles: its highest corner
    for (int i = 0; i < size;) {
        const GLfloat token = buffer[i];
        if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            const GLfloat* v = &buffer[i + 1];
            EXPECT_TRUE(v[3] == 1 && v[4] == 1 && v[5] == 1 && v[10] == 1 && v[11] == 1 && v[12] == 1)
                << "grid lines are white";
            lines.insert({world(v), world(v + 7)});
            i += 15;
        } else {
            ASSERT_EQ(token, GL_POLYGON_TOKEN);
            const int n = static_cast<int>(buffer[i + 1]);
            const GLfloat* v = &buffer[i + 2];
            if (v[3] == 1 && v[4] == 0 && v[5] == 0) {  // red: the listener
                ASSERT_EQ(n, 3);
                for (int k = 0; k < n; k++)
                    disc.insert(world(v + 7 * k));
                const Point a = world(v), b = world(v + 7), c = world(v + 14);
                discArea += std::fabs((b[0] - a[0]) * (c[2] - a[2]) - (c[0] - a[0]) * (b[2] - a[2])) / 2e6;
            } else {
                Point apex = world(v);
                for (int k = 1; k < n; k++)
                    if (world(v + 7 * k)[1] > apex[1])
                        apex = world(v + 7 * k);
                apexes.push_back(apex);
            }
            i += 2 + 7 * n;
        }
    }

    std::set<std::set<Point>> grid;
    for (long k = -10000; k <= 10000; k += 1000) {
        grid.insert({Point{k, 0, -10000}, Point{k, 0, 10000}});
        grid.insert({Point{10000, 0, k}, Point{-10000, 0, k}});
    }
    EXPECT_EQ(lines, grid);

    // Ten corners at radius 1 round the listener, all at its height, filled in.
    std::set<Point> corners;
    for (int k = 0; k < 10; k++) {
        const double t = k * 6.283185307179586 / 10;
        corners.insert(Point{std::lround((listenerpos.x + std::cos(t)) * 1000), std::lround(listenerpos.y * 1000),
                             std::lround((listenerpos.z + std::sin(t)) * 1000)});
    }
    EXPECT_EQ(disc, corners);
    EXPECT_NEAR(discArea, 5 * std::sin(36 * kRad), 0.01) << "a filled decagon of radius 1";

    // Three triangles for each emitter, their apex 0.2 above where it stands.
    EXPECT_EQ(apexes.size(), 3u * 50);
    for (int i = 0; i < 50; i++) {
        SCOPED_TRACE(testing::Message() << "emitter " << i);
        std::array<double, 3> want = onSphere(7 * i, 13 * i % kEmitterElevations);
        want[1] += 0.2;
        const long found = std::count_if(apexes.begin(), apexes.end(), [&](const Point& p) {
            return std::fabs(p[0] / 1000.0 - want[0]) < 2e-3 && std::fabs(p[1] / 1000.0 - want[1]) < 2e-3 &&
                   std::fabs(p[2] / 1000.0 - want[2]) < 2e-3;
        });
        EXPECT_EQ(found, 3);
    }
}

namespace {

std::vector<int> script;
size_t scripted = 0;
int scriptedDraw()
{
    return scripted < script.size() ? script[scripted++] : 0;
}

} // namespace

TEST_F(FieldTest, EmittersTakeTheirAzimuthElevationAndSoundFromThreeDrawsInTurn)
{
    struct Case
    {
        int draws[3];
        int y, z, sound;
    };
    // The highest of each: whole-degree azimuths 0 to 360, elevations 0 to 85 (the listener's top),
    // sounds 0 to 16; one more draws the lowest again.
    const int a = 360, e = 85, s = 16;
    const Case cases[] = {
        {{0, 0, 0}, 0, 0, 0},
        {{a, e, s}, a, e, s},
        {{a + 1, e + 1, s + 1}, 0, 0, 0},
        {{2 * a + 1, 2 * e + 1, 2 * s + 1}, a, e, s},
        {{180, 40, 5}, 180, 40, 5},
        {{90, 10, 12}, 90, 10, 12},
    };
    script.clear();
    scripted = 0;
    for (const Case& c : cases)
        script.insert(script.end(), c.draws, c.draws + 3);

    testing::internal::CaptureStdout();
    placeEmitters(scriptedDraw);
    const std::string printed = testing::internal::GetCapturedStdout();
    made.insert(made.end(), SoundSourceArray, SoundSourceArray + kNumSources);
    EXPECT_EQ(scripted, script.size());

    // Each emitter's channel plays the sound drawn for it, unpaused, from where it stands: every
    // playing channel is one emitter's.
    std::vector<audioengine::ChannelState> playing = audioengine::playingChannels(fmodSystem);
    EXPECT_EQ(playing.size(), 50u);
    const char* at = printed.c_str();
    for (int i = 0; i < 50; i++) {
        SCOPED_TRACE(testing::Message() << "emitter " << i);
        const Case c = i < static_cast<int>(std::size(cases)) ? cases[i] : Case{{0, 0, 0}, 0, 0, 0};
        int y, z, sound, used = 0;
        double x, py, pz;
        ASSERT_EQ(std::sscanf(at, "int y = %d\nint z = %d\nrandSound = %d\npos.x = %lf\npos.y = %lf\npos.z = %lf\n%n",
                              &y, &z, &sound, &x, &py, &pz, &used),
                  6);
        at += used;
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(z, c.z);
        EXPECT_EQ(sound, c.sound);
        const std::array<double, 3> want = onSphere(c.y, c.z);
        EXPECT_NEAR(x, want[0], 1e-5);
        EXPECT_NEAR(py, want[1], 1e-5);
        EXPECT_NEAR(pz, want[2], 1e-5);

        auto channel = std::find_if(playing.begin(), playing.end(), [&](const audioengine::ChannelState& p) {
            return p.sound == sounds[c.sound] && !p.paused && std::fabs(p.position.x - x) < 1e-5 &&
                   std::fabs(p.position.y - py) < 1e-5 && std::fabs(p.position.z - pz) < 1e-5;
        });
        ASSERT_NE(channel, playing.end()) << "no channel plays sound " << c.sound << " from there";
        playing.erase(channel);
    }
    EXPECT_EQ(*at, '\0') << "nothing more is printed";
}
