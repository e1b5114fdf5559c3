// The light's orbit: key speeds and the elevation's clamps (moveLight).
#include <gtest/gtest.h>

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

TEST_F(LightTest, ElevationStopsAtExactly85AndAt0)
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
    run(1000);  // 10 s, mostly at 0.1 degrees per millisecond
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

} // namespace
