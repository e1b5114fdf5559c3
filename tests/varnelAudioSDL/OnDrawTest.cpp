// OnDraw on an offscreen OpenGL context. The cubes and the buffer swap are this test's own: GLUT
// cannot draw without an X server, and the stand-ins record where and how each cube is drawn.
//
// The test's projection undoes OnDraw's view (5 units back, 30 degrees about x, 45 about y) and
// scales by 0.1, on a 200 x 200 viewport: in feedback mode every vertex then comes back at
// 10 * (its scene coordinates) + 100, and a cube's transform is the scene's own.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glut.h>
#include <SDL.h>

#include <cmath>
#include <vector>

#include "support/GLContext.h"
#include "varnelAudioSDL/Analysis.h"
#include "varnelAudioSDL/OnDraw.h"

namespace {

const double kDegree = 3.141592653589793 / 180;

struct CubeCall
{
    bool solid;
    double size;
    float colour[4];
    float scene[16];  // the cube's transform in scene coordinates, column-major
    int stackDepth;
};
std::vector<CubeCall> cubes;
int swaps = 0;

void recordCube(bool solid, double size)
{
    CubeCall call{solid, size, {}, {}, 0};
    glGetFloatv(GL_CURRENT_COLOR, call.colour);
    float projection[16], modelView[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    for (int col = 0; col < 4; col++)
        for (int row = 0; row < 4; row++) {
            float sum = 0;
            for (int k = 0; k < 4; k++)
                sum += projection[k * 4 + row] * modelView[col * 4 + k];
            call.scene[col * 4 + row] = row < 3 ? sum * 10 : sum;  // undo the test's scale
        }
    GLint depth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    call.stackDepth = depth;
    cubes.push_back(call);
}

} // namespace

extern "C" {
void glutSolidCube(double size) { recordCube(true, size); }
void glutWireCube(double size) { recordCube(false, size); }
void SDL_GL_SwapBuffers(void) { swaps++; }
}

namespace {

struct Vertex
{
    float x, y, z, r, g, b;
};
using Segment = std::pair<Vertex, Vertex>;

class OnDrawTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.ok()) << gl.description();
        glViewport(0, 0, 200, 200);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glScalef(0.1f, 0.1f, 0.1f);
        glRotatef(-45, 0, 1, 0);
        glRotatef(-30, 1, 0, 0);
        glTranslatef(0, 0, 5);
        glMatrixMode(GL_MODELVIEW);
        cubes.clear();
        swaps = 0;
        wave.assign(kWaveValues, 0.0f);
    }

    // Draws in feedback mode and returns the line segments drawn, in scene coordinates.
    std::vector<Segment> draw(float maxVolNow, float maxVolThen, float freqNow, float freqThen,
                              unsigned int timeNow, int numSeconds)
    {
        std::vector<GLfloat> buffer(20000);
        glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR, buffer.data());
        glRenderMode(GL_FEEDBACK);
        OnDraw(wave.data(), maxVolNow, maxVolThen, freqNow, freqThen, timeNow, numSeconds);
        GLint used = glRenderMode(GL_RENDER);
        EXPECT_GE(used, 0) << "the feedback buffer overflowed";

        auto vertex = [&](int at) {
            return Vertex{(buffer[at] - 100) / 10, (buffer[at + 1] - 100) / 10,
                          (buffer[at + 2] * 2 - 1) * 10, buffer[at + 3], buffer[at + 4], buffer[at + 5]};
        };
        std::vector<Segment> segments;
        for (int at = 0; at < used;) {
            GLfloat token = buffer[at];
            if (token != GL_LINE_TOKEN && token != GL_LINE_RESET_TOKEN) {
                ADD_FAILURE() << "not a line: feedback token " << token;
                break;
            }
            segments.emplace_back(vertex(at + 1), vertex(at + 8));
            at += 15;
        }
        return segments;
    }

    GLContext gl{200, 200};
    std::vector<float> wave;
};

TEST_F(OnDrawTest, ThePhaseRisesOverEachHalfPeriodAndRunsPastOneWhileThePeriodLags)
{
    struct Case
    {
        unsigned int timeNow;
        int numSeconds;
        float a;
    };
    const Case cases[] = {
        {0, 0, 0},       {250, 0, 0.5f},     {499, 0, 0.998f}, {500, 0, 0},
        {750, 0, 0.5f},  {999, 0, 0.998f},   {1250, 1000, 0.5f},
        // The period counter a whole period or more behind the clock.
        {1000, 0, 1},    {1500, 0, 2},       {2300, 0, 3.6f},
        // After 4.7 hours, when a float no longer holds every millisecond of the clock.
        {16777217, 16777000, 0.434f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "timeNow " << c.timeNow << ", numSeconds " << c.numSeconds);
        draw(0.4f, 0.2f, 450, 350, c.timeNow, c.numSeconds);
        EXPECT_NEAR(a, c.a, 1e-5);
        EXPECT_NEAR(volume, 0.2f + 0.2f * c.a, 1e-5);
        EXPECT_NEAR(pitch, 350 + 100 * c.a, 1e-3);
    }
    EXPECT_EQ(swaps, 11) << "one buffer swap a frame";
}

TEST_F(OnDrawTest, TheCubeStandsAtTheLoudnessTurnedByThePitchWhiteUnderBlackEdges)
{
    // A frame before, which leaves its matrix and its last colour behind.
    glColor3f(0, 0, 1);
    draw(0.9f, 0.7f, 200, 100, 600, 0);
    cubes.clear();

    draw(0.5f, 0.1f, 90, 30, 250, 0);  // a = 0.5: volume 0.3, pitch 60
    ASSERT_EQ(cubes.size(), 2u);
    const double c = std::cos(60 * kDegree), s = std::sin(60 * kDegree);
    for (const CubeCall& cube : cubes) {
        SCOPED_TRACE(cube.solid ? "solid cube" : "wire cube");
        const double scale = cube.solid ? 1.0 : 1.1;
        EXPECT_EQ(cube.size, 0.2);
        const float colour = cube.solid ? 1.0f : 0.0f;
        EXPECT_EQ(cube.colour[0], colour);
        EXPECT_EQ(cube.colour[1], colour);
        EXPECT_EQ(cube.colour[2], colour);
        EXPECT_EQ(cube.stackDepth, 2) << "drawn on a pushed matrix";
        // Column-major: the turn about y, scaled, then the lift.
        const double expected[16] = {scale * c, 0, -scale * s, 0, 0, scale, 0, 0,
                                     scale * s, 0, scale * c,  0, 0, 0.3,   0, 1};
        for (int i = 0; i < 16; i++)
            EXPECT_NEAR(cube.scene[i], expected[i], 1e-5) << "element " << i;
    }
    EXPECT_TRUE(cubes[0].solid && !cubes[1].solid) << "the edges are drawn over the solid cube";
    EXPECT_EQ(GLContext::modelViewDepth(), 1);
}

TEST_F(OnDrawTest, TheGridAndTheWavePlotLieWhereTheyShouldInTheirColours)
{
    // Samples from -0.1 to 0.3: the colour clamps to red below 0 and to green above 0.25.
    for (int i = 0; i < kWaveValues; i++)
        wave[i] = -0.1f + 0.4f * static_cast<float>(i % 64) / 63;
    std::vector<Segment> segments = draw(0, 0, 0, 0, 0, 0);
    ASSERT_EQ(segments.size(), 22u + 511u);

    const float tol = 1e-4f;
    for (int line = 0; line < 22; line++) {
        SCOPED_TRACE(testing::Message() << "grid line " << line);
        float i = static_cast<float>(line / 2 - 5);
        Vertex from = line % 2 == 0 ? Vertex{i, 0, -5, 1, 1, 1} : Vertex{5, 0, i, 1, 1, 1};
        Vertex to = line % 2 == 0 ? Vertex{i, 0, 5, 1, 1, 1} : Vertex{-5, 0, i, 1, 1, 1};
        for (auto [got, want] : {std::pair{segments[line].first, from}, std::pair{segments[line].second, to}}) {
            EXPECT_NEAR(got.x, want.x, tol);
            EXPECT_NEAR(got.y, want.y, tol);
            EXPECT_NEAR(got.z, want.z, tol);
            EXPECT_EQ(got.r + got.g + got.b, 3.0f) << "white";
        }
    }

    auto clamp = [](float v) { return std::fmin(1.0f, std::fmax(0.0f, v)); };
    for (int i = 0; i < kWaveValues; i++) {
        SCOPED_TRACE(testing::Message() << "wave sample " << i);
        // Sample i ends segment i - 1 of the strip and starts segment i.
        const Segment& segment = segments[22 + (i == 0 ? 0 : i - 1)];
        const Vertex& got = i == 0 ? segment.first : segment.second;
        float w = wave[i];
        EXPECT_NEAR(got.x, i / 102.4 - 2.0, tol);
        EXPECT_NEAR(got.y, w, tol);
        EXPECT_NEAR(got.z, 0, tol);
        EXPECT_NEAR(got.r, clamp(1 - 4 * w), 1e-5);
        EXPECT_NEAR(got.g, clamp(4 * w), 1e-5);
        EXPECT_EQ(got.b, 0.0f);
    }
    EXPECT_NEAR(segments.back().second.x, 2.990234375, tol) << "the plot ends at x = 2.990234375";
}

// Each frame's picture starts from black: nothing of the frame before stays behind. The wave plot
// of the first frame lies above the grid in green, that of the second below it in red.
TEST(Picture, EachFrameStartsFromACleanWindow)
{
    GLContext context(kWindowWidth, kWindowHeight);
    ASSERT_TRUE(context.ok()) << context.description();
    setUpView();
    auto greenPixels = [] {
        std::vector<unsigned char> pixels(kWindowWidth * kWindowHeight * 4);
        glReadPixels(0, 0, kWindowWidth, kWindowHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        long green = 0;
        for (size_t i = 0; i < pixels.size(); i += 4)
            green += pixels[i] == 0 && pixels[i + 1] == 255 && pixels[i + 2] == 0;
        return green;
    };
    std::vector<float> wave(kWaveValues, 0.3f);
    OnDraw(wave.data(), 0, 0, 0, 0, 0, 0);
    EXPECT_GT(greenPixels(), 100) << "the first frame's plot";
    wave.assign(kWaveValues, -0.3f);
    OnDraw(wave.data(), 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(greenPixels(), 0) << "the first frame's plot is still there";
}

// The program's view on its 640x480 window: a square aspect, so the picture is stretched sideways.
TEST(View, IsAPerspective45DegreesHighAtAspectOneOverTheWholeWindow)
{
    GLContext context(kWindowWidth, kWindowHeight);
    ASSERT_TRUE(context.ok()) << context.description();
    setUpView();

    GLint viewport[4], shade, mode;
    GLfloat clear[4], p[16], m[16];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_SHADE_MODEL, &shade);
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    glGetFloatv(GL_TRANSPOSE_PROJECTION_MATRIX, p);  // row-major
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), (std::vector<GLint>{0, 0, 640, 480}));
    EXPECT_EQ(shade, GL_SMOOTH);
    EXPECT_EQ(mode, GL_MODELVIEW);
    EXPECT_EQ(std::vector<GLfloat>(clear, clear + 4), (std::vector<GLfloat>{0, 0, 0, 0}));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(m[i], i % 5 == 0 ? 1.0f : 0.0f) << "model-view element " << i;

    const double f = 1 / std::tan(22.5 * kDegree), n = 0.1, far = 100;
    const double want[16] = {f, 0, 0, 0,  0, f, 0, 0,
                             0, 0, (far + n) / (n - far), 2 * far * n / (n - far),  0, 0, -1, 0};
    for (int i = 0; i < 16; i++)
        EXPECT_NEAR(p[i], want[i], 1e-5 * std::fabs(want[i]) + 1e-7) << "projection element " << i;
}

} // namespace
