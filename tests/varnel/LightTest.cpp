// The light's orbit: key speeds and the elevation's clamps (moveLight), and where the light is
// placed (placeLight, on an offscreen GL context).
#include <gtest/gtest.h>

#include "PlantHelpers.h"
#include "varnel/Light.h"

namespace {

class LightTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        lightRot[0] = lightRot[1] = 0;
        for (float& v : velocity)
            v = 0;
        upPressed = downPressed = leftPressed = rightPressed = false;
    }
    // Frames of 10 ms.
    void run(int frames)
    {
        for (int i = 0; i < frames; i++)
            moveLight(10);
    }
};

TEST_F(LightTest, ElevationStopsAtExactlyItsTopAndAt0)
{
    upPressed = true;
    run(300);
    EXPECT_EQ(lightRot[1], 85.0f);
    EXPECT_EQ(velocity[0], 0.1f) << "a held key's speed is capped";

    upPressed = false;
    downPressed = true;
    run(300);
    EXPECT_EQ(lightRot[1], 0.0f);
    EXPECT_EQ(velocity[0], 0.0f) << "a released key comes to rest";
}

TEST_F(LightTest, AzimuthIsNeverWrapped)
{
    rightPressed = true;
    run(1000);  // 10 s, mostly at the top speed
    EXPECT_GT(lightRot[0], 360.0f);
    EXPECT_EQ(lightRot[1], 0.0f);

    rightPressed = false;
    leftPressed = true;
    run(3000);
    EXPECT_LT(lightRot[0], 0.0f);
}

TEST_F(LightTest, SpeedBuildsUpOverASecondAndAZeroStepMovesNothing)
{
    upPressed = true;
    moveLight(500);
    EXPECT_FLOAT_EQ(velocity[0], 0.05f);
    EXPECT_FLOAT_EQ(lightRot[1], 25.0f);
    moveLight(0);
    EXPECT_FLOAT_EQ(lightRot[1], 25.0f);
    EXPECT_EQ(velocity[1], 0.0f) << "a key that is not held never goes below 0";
}

TEST_F(LightTest, PlacedOnItsOrbitTurnedUpThenRoundWithOpenGLsLightTheSameTurnFurther)
{
    GLContext gl;
    ASSERT_TRUE(gl.ok()) << gl.description();
    const float angles[][2] = {{0, 0}, {90, 30}, {200, 85}, {-45, 10}, {400, 60}};
    for (const auto& a : angles) {
        SCOPED_TRACE(testing::Message() << "azimuth " << a[0] << ", elevation " << a[1]);
        lightRot[0] = a[0];
        lightRot[1] = a[1];
        const Vec4 world = placeLight();

        // 30 out, up by the elevation about z, then round by the azimuth about y.
        const Transform orbit = turn(1, a[0]).then(turn(2, a[1]));
        const Vec3 expect = orbit.apply(30, 0, 0);
        for (int i = 0; i < 3; i++)
            EXPECT_NEAR(world[i], expect[i], 1e-4);
        EXPECT_EQ(world[3], 1.0);

        // OpenGL applies the light's transform, still loaded, to that position once more.
        GLfloat stored[4];
        glGetLightfv(GL_LIGHT0, GL_POSITION, stored);
        const Vec3 twice = orbit.apply(expect[0] + 30, expect[1], expect[2]);
        for (int i = 0; i < 3; i++)
            EXPECT_NEAR(stored[i], twice[i], 1e-4);
        EXPECT_EQ(stored[3], 1.0f);
    }
}

} // namespace
