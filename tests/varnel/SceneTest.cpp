// The window's projection and lighting (resize), on an offscreen GL context.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>

#include "support/GLContext.h"
#include "varnel/Scene.h"

// The scene draws under the program's camera; the globals as varnel defines them.
float cam_zoom = 60.0f, cam_rotx = 27.0f, cam_roty = 27.0f, cam_tx = 0, cam_ty = 0;
int cam_lastx = 0, cam_lasty = 0;
int mouseButtons[3] = {0, 0, 0};

namespace {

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
