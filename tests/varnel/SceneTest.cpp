// The OpenGL state of start-up and of a resized window, the camera the scene is drawn under, and
// what display() draws, where and in what state, on an offscreen GL context.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "SceneHelpers.h"
#include "common/Camera.h"
#include "support/GLContext.h"
#include "varnel/Light.h"
#include "varnel/Plant.h"
#include "varnel/Scene.h"

namespace {

// The scene is drawn under: move back by the zoom, pan, turn about x, then turn about y (the
// last transform acts first on the scene's points). The first case is the program's own start.
TEST(Camera, AppliesZoomThenPanThenTheTurnAboutXThenAboutYFromTheStartView)
{
    GLContext gl;
    ASSERT_TRUE(gl.ok()) << gl.description();
    struct Case
    {
        const char* what;
        float zoom, rotx, roty, tx, ty;
    };
    const Case cases[] = {
        {"the start: 60 back, 27 degrees about x and y", 60, 27, 27, 0, 0},
        {"turned, panned and zoomed", 12, 30, 50, 1.5f, -2},
        {"past the pivot, turned backward", -4, -120, 200, -3, 0.25f},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!first) {
            cam_zoom = c.zoom;
            cam_rotx = c.rotx;
            cam_roty = c.roty;
            cam_tx = c.tx;
            cam_ty = c.ty;
        }
        first = false;
        glMatrixMode(GL_MODELVIEW);
        glTranslatef(5, 6, 7);  // the camera starts afresh
        applyCamera();
        GLfloat m[16];  // column-major: element 4 * column + row
        glGetFloatv(GL_MODELVIEW_MATRIX, m);

        const double r = 3.141592653589793 / 180;
        const double cx = std::cos(c.rotx * r), sx = std::sin(c.rotx * r);
        const double cy = std::cos(c.roty * r), sy = std::sin(c.roty * r);
        // Rx(rotx) Ry(roty), then the translation (tx, ty, -zoom), which the turns leave alone.
        const double expect[3][4] = {
            {cy, 0, sy, c.tx},
            {sx * sy, cx, -sx * cy, c.ty},
            {-cx * sy, sx, cx * cy, -c.zoom},
        };
        for (int row = 0; row < 3; row++)
            for (int col = 0; col < 4; col++)
                EXPECT_NEAR(m[4 * col + row], expect[row][col], 1e-5) << "row " << row << ", column " << col;
        for (int col = 0; col < 4; col++)
            EXPECT_EQ(m[4 * col + 3], col == 3 ? 1.0f : 0.0f);
    }
    EXPECT_EQ(cam_lastx, 0);
    EXPECT_EQ(cam_lasty, 0);
    EXPECT_EQ(mouseButtons[0] + mouseButtons[1] + mouseButtons[2], 0);
}

const double kPi = 3.141592653589793;

// Expects a colour or material value.
void expectColour(const float* got, const float* want, const char* what)
{
    for (int i = 0; i < 4; i++)
        EXPECT_FLOAT_EQ(got[i], want[i]) << what << " [" << i << "]";
}

// Every value start-up and resize set, set to something else first, so that a value left out
// shows.
void spoilState()
{
    const GLfloat zero[4] = {0, 0, 0, 0};
    glViewport(0, 0, 1, 1);
    glClearColor(1, 0, 1, 1);
    glClearDepth(0.5);
    glDepthFunc(GL_ALWAYS);
    glShadeModel(GL_FLAT);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, zero);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 7);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, zero);
    glLightfv(GL_LIGHT0, GL_SPECULAR, zero);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, zero);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 0);
    glDisable(GL_LIGHTING);
    glDisable(GL_LIGHT0);
    glDisable(GL_DEPTH_TEST);
}

// The state start-up and resize both set, with their own specular colour and ambient light.
void expectSceneState(int w, int h, const float specular[4], const float ambient[4])
{
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 0);
    EXPECT_EQ(viewport[1], 0);
    EXPECT_EQ(viewport[2], w);
    EXPECT_EQ(viewport[3], h);

    GLfloat clear[4], clearDepth;
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &clearDepth);
    const float expectClear[4] = {0.3f, 0.3f, 0.4f, 0};
    expectColour(clear, expectClear, "clear colour");
    EXPECT_EQ(clearDepth, 1.0f);
    GLint depthFunc, shadeModel, localViewer;
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    glGetIntegerv(GL_SHADE_MODEL, &shadeModel);
    glGetIntegerv(GL_LIGHT_MODEL_LOCAL_VIEWER, &localViewer);
    EXPECT_EQ(depthFunc, GL_LESS);
    EXPECT_EQ(shadeModel, GL_SMOOTH);
    EXPECT_EQ(localViewer, 1);

    // The plant's material, on both faces.
    for (GLenum face : {GL_FRONT, GL_BACK}) {
        SCOPED_TRACE(face == GL_FRONT ? "front" : "back");
        GLfloat got[4], shininess;
        glGetMaterialfv(face, GL_SPECULAR, got);
        expectColour(got, specular, "specular");
        glGetMaterialfv(face, GL_SHININESS, &shininess);
        EXPECT_EQ(shininess, 100.0f);
    }
    const float white[4] = {1, 1, 1, 1};
    GLfloat diffuse[4], lightSpecular[4], gotAmbient[4];
    glGetLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glGetLightfv(GL_LIGHT0, GL_SPECULAR, lightSpecular);
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, gotAmbient);
    expectColour(diffuse, white, "light diffuse");
    expectColour(lightSpecular, white, "light specular");
    expectColour(gotAmbient, ambient, "ambient light");
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));

    GLint mode;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
}

TEST(StartScene, SetsTheWindowsViewportPerspectiveAndTheBrighterStartLighting)
{
    GLContext gl;
    ASSERT_TRUE(gl.ok()) << gl.description();
    spoilState();
    startScene(800, 600);

    const float specular[4] = {0.6f, 0.6f, 0.6f, 0.3f};
    const float ambient[4] = {0.2f, 0.2f, 0.2f, 1};
    expectSceneState(800, 600, specular, ambient);

    // 45 degrees high, 4:3, from 0.1 to 200, on the projection a new context holds.
    GLfloat p[16];
    glGetFloatv(GL_PROJECTION_MATRIX, p);
    const double f = 1 / std::tan(22.5 * kPi / 180);
    EXPECT_NEAR(p[5], f, 1e-5);
    EXPECT_NEAR(p[0], f * 3 / 4, 1e-5);
    EXPECT_NEAR(p[10], -200.1 / 199.9, 1e-5);
    EXPECT_NEAR(p[14], -2 * 200 * 0.1 / 199.9, 1e-5);
}

TEST(Resize, SetsTheViewportProjectionAndLightingAndTakesAZeroHeightAsOne)
{
    struct Case
    {
        int w, h, viewportHeight;
        double aspect;
    };
    const Case cases[] = {{800, 600, 600, 800.0 / 600}, {300, 0, 1, 300.0}, {640, 1, 1, 640.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        GLContext gl;
        ASSERT_TRUE(gl.ok()) << gl.description();
        spoilState();
        glMatrixMode(GL_PROJECTION);
        glTranslatef(5, 5, 5);  // resize starts the projection afresh
        glMatrixMode(GL_MODELVIEW);
        glTranslatef(5, 5, 5);  // and the model-view matrix
        glMatrixMode(GL_PROJECTION);
        resize(c.w, c.h);

        // The specular colour and the ambient light differ from start-up's.
        const float specular[4] = {0.1f, 0.2f, 0.1f, 0.3f};
        const float ambient[4] = {0.1f, 0.1f, 0.1f, 1};
        expectSceneState(c.w, c.viewportHeight, specular, ambient);

        // A 45 degree field of view at the window's aspect, from 0.1 to 200.
        GLfloat projection[16];
        glGetFloatv(GL_PROJECTION_MATRIX, projection);
        double f = 1 / std::tan(22.5 * kPi / 180);
        EXPECT_NEAR(projection[5], f, 1e-5);
        EXPECT_NEAR(projection[0], f / c.aspect, 1e-5 * f / c.aspect);
        EXPECT_NEAR(projection[10], -200.1 / 199.9, 1e-5);
        EXPECT_NEAR(projection[14], -2 * 200 * 0.1 / 199.9, 1e-5);
        EXPECT_EQ(projection[12], 0.0f);
        GLfloat modelView[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
        for (int i = 0; i < 16; i++)
            EXPECT_EQ(modelView[i], i % 5 == 0 ? 1.0f : 0.0f) << "model-view element " << i;
    }
}

// The failures of the running test so far.
int failures()
{
    const testing::TestResult* r = testing::UnitTest::GetInstance()->current_test_info()->result();
    int n = 0;
    for (int i = 0; i < r->total_part_count(); i++)
        n += r->GetTestPartResult(i).failed();
    return n;
}

// display() on start-up's state, with a plant whose rings are placed.
class DisplayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gl = std::make_unique<GLContext>(800, 600);
        ASSERT_TRUE(gl->ok()) << gl->description();
        startScene(800, 600);
        srand(5);
        newPlant();
        growPlant(Vec4(kLightOrbitRadius, 0, 0, 1), 0.5f, 0.3f);
        placeRings();
        clearDrawn();
    }
    void TearDown() override
    {
        cam_zoom = 60;
        cam_rotx = cam_roty = 27;
        cam_tx = cam_ty = 0;
        lightRot[0] = lightRot[1] = 0;
    }

    std::unique_ptr<GLContext> gl;
};

// The light's sphere is drawn where the light is placed, for any azimuth and elevation, under
// whatever camera; the origin's sphere at the origin.
TEST_F(DisplayTest, TheLightsSphereSitsWhereTheLightIsPlacedTheOriginsAtTheOrigin)
{
    struct Camera
    {
        float zoom, rotx, roty, tx, ty;
    };
    const Camera cameras[] = {{60, 27, 27, 0, 0}, {0, 0, 0, 0, 0}, {25, -40, 130, 2, -3}};
    const float angles[][2] = {{0, 0}, {0, 40}, {90, 0}, {90, 30}, {200, 85}, {-45, 10}, {400, 60}};
    for (const Camera& c : cameras) {
        cam_zoom = c.zoom;
        cam_rotx = c.rotx;
        cam_roty = c.roty;
        cam_tx = c.tx;
        cam_ty = c.ty;
        const Transform camera = cameraTransform();
        for (const auto& a : angles) {
            SCOPED_TRACE(testing::Message() << "camera zoom " << c.zoom << ", azimuth " << a[0]
                                            << ", elevation " << a[1]);
            lightRot[0] = a[0];
            lightRot[1] = a[1];
            const Vec4 placed = placeLight();
            clearDrawn();
            display();

            const std::vector<Drawn> s = spheres();
            ASSERT_EQ(s.size(), 2u);
            EXPECT_EQ(s[0].radius, 0.5);
            EXPECT_EQ(s[0].slices, 10);
            EXPECT_EQ(s[0].stacks, 10);
            const Vec3 light = camera.apply(placed[0], placed[1], placed[2]);
            const Vec3 orbit = camera.then(lightOrbit(a[0], a[1])).apply(0, 0, 0);
            for (int i = 0; i < 3; i++) {
                EXPECT_NEAR(s[0].centre[i], light[i], 1e-3) << "where the light is placed, axis " << i;
                EXPECT_NEAR(s[0].centre[i], orbit[i], 1e-3) << "on the light's orbit, axis " << i;
            }

            EXPECT_EQ(s[1].radius, 0.2);
            EXPECT_EQ(s[1].slices, 10);
            EXPECT_EQ(s[1].stacks, 10);
            const Vec3 origin = camera.apply(0, 0, 0);
            for (int i = 0; i < 3; i++)
                EXPECT_NEAR(s[1].centre[i], origin[i], 1e-4) << "axis " << i;
        }
    }
}

// In order: the grid unlit in the current colour (white in the first frame, the roots' specular
// colour after); the light's sphere glowing white and the origin's black, by emission; the stem
// in its diffuse and specular colours, then the roots in theirs, neither glowing; the back faces
// keep start-up's material. Afterwards colour material is off, the buffers were swapped once, and
// the model-view stack holds the camera alone.
TEST_F(DisplayTest, DrawsEachPartInItsOwnStateFrameAfterFrame)
{
    const int stemSegments = static_cast<int>(segmentsOf(stem_ptr).size());
    const int rootSegments = static_cast<int>(segmentsOf(root_ptr).size());
    const float white[4] = {1, 1, 1, 1}, black[4] = {0, 0, 0, 1};
    const float stemDiffuse[4] = {0.2f, 0.25f, 0.2f, 1}, stemSpecular[4] = {0.1f, 0.2f, 0.1f, 1};
    const float rootDiffuse[4] = {0.7f, 0.7f, 0.7f, 1}, rootSpecular[4] = {0.1f, 0.1f, 0.1f, 1};
    const float startSpecular[4] = {0.6f, 0.6f, 0.6f, 0.3f};

    for (int frame = 0; frame < 2; frame++) {
        SCOPED_TRACE(frame == 0 ? "first frame" : "second frame");
        clearDrawn();
        display();
        ASSERT_EQ(static_cast<int>(drawn.size()), 3 + stemSegments + rootSegments);

        const Drawn& grid = drawn[0];
        EXPECT_FALSE(grid.sphere);
        EXPECT_EQ(grid.mode, static_cast<GLenum>(GL_LINES));
        EXPECT_FALSE(grid.lighting);
        expectColour(grid.colour, frame == 0 ? white : rootSpecular, "grid colour");
        // 21 lines each way across the square from -10 to 10, level with the origin.
        EXPECT_EQ(grid.vertices, 84);
        for (int i = 0; i < 3; i++) {
            EXPECT_EQ(grid.low[i], i == 1 ? 0.0f : -10.0f);
            EXPECT_EQ(grid.high[i], i == 1 ? 0.0f : 10.0f);
        }

        struct Glow
        {
            const char* what;
            const float* colour;
        };
        const Glow glows[] = {{"light", white}, {"origin", black}};
        for (int i = 0; i < 2; i++) {
            SCOPED_TRACE(glows[i].what);
            const Drawn& d = drawn[1 + i];
            ASSERT_TRUE(d.sphere);
            EXPECT_TRUE(d.lighting);
            EXPECT_TRUE(d.colorMaterial);
            EXPECT_EQ(d.colorMaterialFace, GL_FRONT);
            EXPECT_EQ(d.colorMaterialParameter, GL_EMISSION);
            expectColour(d.colour, glows[i].colour, "colour");
            expectColour(d.emission, glows[i].colour, "emission");
        }

        // Each segment in turn; only the first of a tree's segments that goes wrong is shown.
        bool wrong[2] = {false, false};
        for (int i = 0; i < stemSegments + rootSegments; i++) {
            const bool stem = i < stemSegments;
            if (wrong[stem])
                continue;
            const int failuresBefore = failures();
            SCOPED_TRACE(testing::Message() << (stem ? "stem" : "roots") << " segment " << i);
            const Drawn& d = drawn[3 + i];
            ASSERT_FALSE(d.sphere);
            ASSERT_EQ(d.mode, static_cast<GLenum>(GL_QUAD_STRIP));
            EXPECT_EQ(d.vertices, 14);
            EXPECT_TRUE(d.lighting);
            EXPECT_TRUE(d.colorMaterial);
            EXPECT_EQ(d.colorMaterialFace, GL_FRONT);
            EXPECT_EQ(d.colorMaterialParameter, GL_SPECULAR);
            expectColour(d.diffuse, stem ? stemDiffuse : rootDiffuse, "diffuse");
            expectColour(d.specular, stem ? stemSpecular : rootSpecular, "specular");
            expectColour(d.emission, black, "emission");
            expectColour(d.backSpecular, startSpecular, "back specular");
            wrong[stem] = failures() > failuresBefore;
        }

        EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
        EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
        EXPECT_EQ(swapCount, 1);
        EXPECT_EQ(GLContext::modelViewDepth(), 1);
        GLfloat m[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        const Transform camera = cameraTransform();
        for (int row = 0; row < 4; row++)
            for (int col = 0; col < 4; col++)
                EXPECT_NEAR(m[4 * col + row], camera.m[row][col], 1e-5);
    }
}

// Each frame starts from cleared colour and depth buffers: the background takes the clear colour,
// and nothing drawn before hides the new frame.
TEST_F(DisplayTest, ClearsTheColourAndDepthBuffersFirst)
{
    glClearColor(1, 0, 0, 1);
    glClearDepth(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearColor(0.3f, 0.3f, 0.4f, 0);
    glClearDepth(1);
    display();
    glFinish();

    std::vector<unsigned char> pixels(800 * 600 * 4);
    glReadPixels(0, 0, 800, 600, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // 0.3, 0.3, 0.4 in bytes, within rounding.
    auto near = [](int byte, double value) { return std::abs(byte - value * 255) <= 1; };
    int background = 0, drawnOver = 0;
    for (size_t i = 0; i < pixels.size(); i += 4) {
        const bool clear = near(pixels[i], 0.3) && near(pixels[i + 1], 0.3) && near(pixels[i + 2], 0.4);
        (clear ? background : drawnOver)++;
    }
    EXPECT_GT(background, 800 * 600 / 2) << "the old colour stays";
    EXPECT_GT(drawnOver, 500) << "the grid and the plant are hidden by the old depth";
}

} // namespace
