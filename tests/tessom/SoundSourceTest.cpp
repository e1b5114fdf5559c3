// The emitters: where they stand and what they print, their distance from the listener, and
// their markers.
#include "FieldFixture.h"

#include <GL/gl.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <regex>
#include <set>

namespace {

struct Place
{
    float azimuth, elevation;
    double x, y, z;  // in radii of the sphere; NaN: from the formula
};

const double kFormula = std::nan("");
const Place kPlaces[] = {
    {0, 0, 1, 0, 0},
    {90, 0, 0, 0, -1},
    {270, 45, 0, 0.70710678, 0.70710678},
    {0, 85, 0.08715574, 0.99619470, 0},
    {360, 0, 1, 0, 0},
    {360, 85, 0.08715574, 0.99619470, 0},
    {123, 37, kFormula, kFormula, kFormula},
    {301, 12, kFormula, kFormula, kFormula},
    {180, 0, -1, 0, 0},
};

} // namespace

TEST_F(FieldTest, EmitterStandsOnTheSphereAtItsAnglesAndPrintsWhere)
{
    const std::regex lines("pos\\.x = -?[0-9]+\\.[0-9]{6}\npos\\.y = -?[0-9]+\\.[0-9]{6}\n"
                           "pos\\.z = -?[0-9]+\\.[0-9]{6}\n");
    for (const Place& p : kPlaces) {
        SCOPED_TRACE(testing::Message() << "azimuth " << p.azimuth << ", elevation " << p.elevation);
        std::string printed;
        emitter(p.azimuth, p.elevation, 3, &printed);
        ASSERT_TRUE(std::regex_match(printed, lines)) << printed;
        double x, y, z;
        ASSERT_EQ(std::sscanf(printed.c_str(), "pos.x = %lf\npos.y = %lf\npos.z = %lf", &x, &y, &z), 3);
        const std::array<double, 3> want =
            std::isnan(p.x) ? onSphere(p.azimuth, p.elevation)
                            : std::array<double, 3>{10 * p.x, 10 * p.y, 10 * p.z};
        EXPECT_NEAR(x, want[0], 1e-5);
        EXPECT_NEAR(y, want[1], 1e-5);
        EXPECT_NEAR(z, want[2], 1e-5);
    }
}

TEST_F(FieldTest, EmitterAtAzimuthAndElevationZeroPrintsTheRadiusAndTwoZeros)
{
    std::string printed;
    emitter(0, 0, 0, &printed);
    EXPECT_EQ(printed, "pos.x = 10.000000\npos.y = 0.000000\npos.z = 0.000000\n");
}

TEST_F(FieldTest, DistanceIsZeroAtTheListenerAndTheDiameterAtItsAntipodeWhateverTheArgument)
{
    SoundSource* s = emitter(270, 45, 0);
    placeListener(270, 45);
    EXPECT_EQ(s->isLive(20), 0.0f);

    SoundSource* t = emitter(0, 0, 1);
    placeListener(180, 0);
    EXPECT_FLOAT_EQ(t->isLive(20), 20.0f);
    EXPECT_EQ(t->isLive(-3), t->isLive(20));
    EXPECT_EQ(t->isLive(1e30f), t->isLive(20));

    // Anywhere else: the straight line between the two points.
    placeListener(123, 37);
    auto a = onSphere(270, 45), b = onSphere(123, 37);
    EXPECT_NEAR(s->isLive(0), std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]), 1e-5);
}

// `new` may hand an emitter memory that holds anything: whatever stood where its velocity goes,
// it stands still and is heard at its sound's own pitch.
TEST_F(FieldTest, AnEmitterBuiltOnLeftoverMemoryStandsStill)
{
    toneSound(0, 1000);
    ASSERT_FALSE(HasFatalFailure());
    alignas(SoundSource) unsigned char memory[sizeof(SoundSource)];
    std::memset(memory, 0x42, sizeof memory);  // 48.6 in every float
    testing::internal::CaptureStdout();
    new (memory) SoundSource(0, 0, 0);  // on the x axis, never deleted, as in the program
    testing::internal::GetCapturedStdout();

    placeListener(90, 0);
    placeListener(90, 0);  // at rest on the negative z axis
    render(100);
    const double heard = zeroCrossingFrequency(render(300), 0);
    std::printf("heard at %.1f Hz\n", heard);
    EXPECT_NEAR(heard, 1000, 2);
}

// The marker through OpenGL's feedback mode: the triangles it makes, in eye space, and their colour.
TEST_F(FieldTest, MarkerIsAnOpenPyramidOfThreeTrianglesWhiteWhenMarkedGreenOtherwise)
{
    SoundSource* s = emitter(90, 0, 0);  // on the negative z axis

    // An orthographic view of a box that holds the sphere, so that window coordinates map
    // straight back.
    const double box = kSphereDiameter;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-box, box, -box, box, -box, box);
    glMatrixMode(GL_MODELVIEW);

    for (bool active : {true, false}) {
        SCOPED_TRACE(active ? "marked" : "not marked");
        active ? s->activate() : s->deactivate();

        // Some caller's matrix, which the marker is drawn under and must leave as it was.
        glLoadIdentity();
        glRotatef(20, 1, 0, 0);
        glRotatef(30, 0, 1, 0);
        glTranslatef(1, 2, 3);
        GLfloat before[16], after[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, before);
        const int depth = GLContext::modelViewDepth();

        GLfloat buffer[512];
        glFeedbackBuffer(512, GL_3D_COLOR, buffer);
        glRenderMode(GL_FEEDBACK);
        s->DrawSound();
        const int size = glRenderMode(GL_RENDER);

        glGetFloatv(GL_MODELVIEW_MATRIX, after);
        EXPECT_EQ(GLContext::modelViewDepth(), depth);
        for (int i = 0; i < 16; i++)
            EXPECT_EQ(after[i], before[i]) << "model-view element " << i;

        // The corners in eye space: the caller's matrix times the emitter's place plus 0.2 x corner.
        const float corners[5][3] = {{0, 1, 0}, {-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}};
        std::array<std::array<double, 3>, 5> eye;
        for (int c = 0; c < 5; c++) {
            const double v[4] = {0.2 * corners[c][0], 0.2 * corners[c][1], -10 + 0.2 * corners[c][2], 1};
            for (int r = 0; r < 3; r++)
                eye[c][r] = before[r] * v[0] + before[4 + r] * v[1] + before[8 + r] * v[2] + before[12 + r] * v[3];
        }
        auto cornerAt = [&](const GLfloat* w) {
            const double p[3] = {(w[0] / 600.0 - 1) * box, (w[1] / 300.0 - 1) * box, -(2 * w[2] - 1) * box};
            for (int c = 0; c < 5; c++)
                if (std::fabs(p[0] - eye[c][0]) < 1e-3 && std::fabs(p[1] - eye[c][1]) < 1e-3 &&
                    std::fabs(p[2] - eye[c][2]) < 1e-3)
                    return c;
            return -1;
        };

        std::multiset<std::set<int>> triangles;
        int i = 0;
        while (i < size) {
            ASSERT_EQ(buffer[i], GL_POLYGON_TOKEN) << "only polygons are drawn";
            const int n = static_cast<int>(buffer[i + 1]);
            ASSERT_EQ(n, 3);
            std::set<int> triangle;
            for (int v = 0; v < n; v++) {
                const GLfloat* vertex = &buffer[i + 2 + 7 * v];
                triangle.insert(cornerAt(vertex));
                EXPECT_EQ(vertex[3], active ? 1.0f : 0.0f);
                EXPECT_EQ(vertex[4], 1.0f);
                EXPECT_EQ(vertex[5], active ? 1.0f : 0.0f);
            }
            triangles.insert(triangle);
            i += 2 + 7 * n;
        }
        // From the apex to the corners of the base in turn; the side from the last corner back
        // to the first stays open, and there is no base.
        const std::multiset<std::set<int>> want = {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}};
        EXPECT_EQ(triangles, want);
    }
}
