// The window's projection and lighting (resize) and the camera the scene is drawn under, on an
// offscreen GL context.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>

#include "common/Camera.h"
#include "support/GLContext.h"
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

TEST(StartScene, SetsTheWindowsViewportPerspectiveAndTheBrighterStartLighting)
{
    GLContext gl;
    ASSERT_TRUE(gl.ok()) << gl.description();
    startScene(800, 600);

    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 800);
    EXPECT_EQ(viewport[3], 600);
    // 45 degrees high, 4:3, from 0.1 to 200.
    GLfloat p[16];
    glGetFloatv(GL_PROJECTION_MATRIX, p);
    const double f = 1 / std::tan(22.5 * 3.141592653589793 / 180);
    EXPECT_NEAR(p[5], f, 1e-5);
    EXPECT_NEAR(p[0], f * 3 / 4, 1e-5);
    EXPECT_NEAR(p[10], -200.1 / 199.9, 1e-5);
    EXPECT_NEAR(p[14], -2 * 200 * 0.1 / 199.9, 1e-5);
    GLint mode;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);

    GLfloat specular[4], shininess, ambient[4], clear[4], diffuse[4];
    glGetMaterialfv(GL_BACK, GL_SPECULAR, specular);
    glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    glGetLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    const float expectSpecular[4] = {0.6f, 0.6f, 0.6f, 0.3f};
    const float expectAmbient[4] = {0.2f, 0.2f, 0.2f, 1};
    const float expectClear[4] = {0.3f, 0.3f, 0.4f, 0};
    for (int i = 0; i < 4; i++) {
        EXPECT_FLOAT_EQ(specular[i], expectSpecular[i]);
        EXPECT_FLOAT_EQ(ambient[i], expectAmbient[i]);
        EXPECT_FLOAT_EQ(clear[i], expectClear[i]);
        EXPECT_EQ(diffuse[i], 1.0f);
    }
    EXPECT_EQ(shininess, 100.0f);
    GLint localViewer, depthFunc;
    glGetIntegerv(GL_LIGHT_MODEL_LOCAL_VIEWER, &localViewer);
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    EXPECT_EQ(localViewer, 1);
    EXPECT_EQ(depthFunc, GL_LESS);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING) && glIsEnabled(GL_LIGHT0) && glIsEnabled(GL_DEPTH_TEST));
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
        glMatrixMode(GL_PROJECTION);
        glTranslatef(5, 5, 5);  // resize starts the projection afresh
        resize(c.w, c.h);

        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[2], c.w);
        EXPECT_EQ(viewport[3], c.viewportHeight);

        // A 45 degree field of view: the projection's first two diagonal elements.
        GLfloat projection[16];
        glGetFloatv(GL_PROJECTION_MATRIX, projection);
        double f = 1 / std::tan(22.5 * 3.141592653589793 / 180);
        EXPECT_NEAR(projection[5], f, 1e-5);
        EXPECT_NEAR(projection[0], f / c.aspect, 1e-5 * f / c.aspect);
        EXPECT_EQ(projection[12], 0.0f);

        GLint mode;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        EXPECT_EQ(mode, GL_MODELVIEW);
        EXPECT_TRUE(glIsEnabled(GL_LIGHTING) && glIsEnabled(GL_LIGHT0) && glIsEnabled(GL_DEPTH_TEST));

        GLfloat specular[4], ambient[4];
        glGetMaterialfv(GL_FRONT, GL_SPECULAR, specular);
        glGetFloatv(GL_LIGHT_MODEL_AMBIENT, ambient);
        EXPECT_FLOAT_EQ(specular[1], 0.2f);
        EXPECT_FLOAT_EQ(ambient[0], 0.1f);
    }
}

} // namespace
