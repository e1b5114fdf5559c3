// The listener: the arrow keys' speeds and the angles they turn (moveLight), its world position
// and velocity, and what the audio engine makes of them (updateListener).
#include "FieldFixture.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace {

void frames(int count, float ms)
{
    for (int i = 0; i < count; i++)
        moveLight(ms);
}

} // namespace

TEST_F(FieldTest, HeldKeyGainsSpeedUpToFourAndAReleasedOneComesToRestAtZero)
{
    upPressed = true;
    moveLight(250);
    EXPECT_FLOAT_EQ(velocity[0], 2.0f);
    EXPECT_FLOAT_EQ(lightRot[1], 0.2f);
    moveLight(250);  // 500 ms held: full speed
    EXPECT_FLOAT_EQ(velocity[0], 4.0f);
    EXPECT_FLOAT_EQ(lightRot[1], 0.6f);
    moveLight(1000);
    EXPECT_EQ(velocity[0], 4.0f) << "capped";
    EXPECT_FLOAT_EQ(lightRot[1], 1.0f);

    upPressed = false;
    moveLight(250);
    EXPECT_FLOAT_EQ(velocity[0], 2.0f);
    EXPECT_FLOAT_EQ(lightRot[1], 1.2f);
    moveLight(1000);
    EXPECT_EQ(velocity[0], 0.0f) << "never below rest";
    EXPECT_FLOAT_EQ(lightRot[1], 1.2f);
    EXPECT_EQ(velocity[1], 0.0f);
    EXPECT_EQ(velocity[2], 0.0f);
    EXPECT_EQ(velocity[3], 0.0f);
    EXPECT_EQ(lightRot[0], 0.0f);
}

TEST_F(FieldTest, ATurnIsATenthOfTheSpeedPerFrameWhateverTheFrameTime)
{
    rightPressed = true;
    velocity[3] = 4;
    moveLight(1);
    EXPECT_FLOAT_EQ(lightRot[0], 0.4f);
    moveLight(100);
    EXPECT_FLOAT_EQ(lightRot[0], 0.8f);

    // Left turns the other way.
    rightPressed = false;
    leftPressed = true;
    velocity[3] = 0;
    velocity[2] = 4;
    moveLight(100);
    EXPECT_NEAR(lightRot[0], 0.4f, 1e-6);
}

TEST_F(FieldTest, ElevationStopsAtExactlyTheTopAnd0WhileTheAzimuthIsNeverWrapped)
{
    upPressed = true;
    frames(400, 10);
    EXPECT_EQ(lightRot[1], 85.0f);
    upPressed = false;
    downPressed = true;
    frames(400, 10);
    EXPECT_EQ(lightRot[1], 0.0f);

    downPressed = false;
    rightPressed = true;
    frames(1500, 10);  // nearly all at 0.4 degrees a frame
    EXPECT_GT(lightRot[0], 500.0f);
    rightPressed = false;
    leftPressed = true;
    frames(3000, 10);
    EXPECT_LT(lightRot[0], -300.0f);
    EXPECT_EQ(lightRot[1], 0.0f);
}

TEST_F(FieldTest, UpAndDownHeldTogetherCancelOut)
{
    lightRot[1] = 40;
    upPressed = downPressed = true;
    frames(200, 10);
    EXPECT_EQ(velocity[0], velocity[1]);
    EXPECT_NEAR(lightRot[1], 40.0f, 1e-3);
}

TEST_F(FieldTest, ListenerStandsOnTheSphereAtItsAngles)
{
    const float angles[][2] = {{0, 0}, {90, 0}, {270, 45}, {0, 85}, {360, 0}, {-45, 30}, {725, 10}};
    for (const auto& a : angles) {
        SCOPED_TRACE(testing::Message() << "azimuth " << a[0] << ", elevation " << a[1]);
        placeListener(a[0], a[1]);
        const std::array<double, 3> want = onSphere(a[0], a[1]);
        EXPECT_NEAR(listenerpos.x, want[0], 1e-5);
        EXPECT_NEAR(listenerpos.y, want[1], 1e-5);
        EXPECT_NEAR(listenerpos.z, want[2], 1e-5);
        EXPECT_EQ(lightPosXLast, listenerpos.x);
        EXPECT_EQ(lightPosYLast, listenerpos.y);
        EXPECT_EQ(lightPosZLast, listenerpos.z);
    }
    EXPECT_EQ(forward.z, 1.0f);
    EXPECT_EQ(up.y, 1.0f);
}

TEST_F(FieldTest, VelocityIsTheMoveSinceThePreviousFrameInUnitsPerSecond)
{
    // The first frame jumps from the origin onto the x axis, 10 units in 250 ms.
    placeListener(0, 0, 250);
    EXPECT_FLOAT_EQ(listenervel.x, 40.0f);
    EXPECT_EQ(listenervel.y, 0.0f);
    EXPECT_EQ(listenervel.z, 0.0f);

    placeListener(0, 0, 20);
    EXPECT_EQ(listenervel.x, 0.0f);

    // A quarter turn round in half a second, then up by 30 degrees in a quarter of a second.
    struct Move
    {
        float azimuth, elevation, ms;
    };
    std::array<double, 3> from = onSphere(0, 0);
    for (const Move& m : {Move{90, 0, 500}, Move{90, 30, 250}}) {
        SCOPED_TRACE(testing::Message() << "to azimuth " << m.azimuth << ", elevation " << m.elevation);
        placeListener(m.azimuth, m.elevation, m.ms);
        const std::array<double, 3> to = onSphere(m.azimuth, m.elevation);
        EXPECT_NEAR(listenervel.x, (to[0] - from[0]) * 1000 / m.ms, 1e-4);
        EXPECT_NEAR(listenervel.y, (to[1] - from[1]) * 1000 / m.ms, 1e-4);
        EXPECT_NEAR(listenervel.z, (to[2] - from[2]) * 1000 / m.ms, 1e-4);
        from = to;
    }
}

// The engine hears the emitters from where updateListener put the listener: in full within one
// unit, fading as the inverse of the distance beyond, so that at the listener's antipode, the
// sphere's diameter away, the emitter is heard at its amplitude divided by the diameter.
TEST_F(FieldTest, EngineHearsAnEmitterAtTheAntipodeFadedByTheDiameter)
{
    emitter(270, 0, 0);  // on the z axis: straight ahead of the listener at its antipode
    // Both output channels together (the panning shares the amplitude between them).
    auto level = [this] {
        render(100);
        const std::vector<float> out = render(1000);  // the whole of the sound, once round
        return std::hypot(rms(out, 0), rms(out, 1));
    };
    placeListener(270, 0);
    placeListener(270, 0);  // at rest
    const double near = level();
    placeListener(90, 0);
    placeListener(90, 0);
    const double far = level();
    std::printf("distance 0: %g, distance 20: %g, ratio %g\n", near, far, near / far);
    EXPECT_GT(near, 0.01);
    EXPECT_NEAR(near / far, 20, 0.5);
}

// Two frames in the same millisecond: the velocity handed over is not finite, and the engine
// takes it as a listener at rest (no doppler shift, no failure).
TEST_F(FieldTest, AZeroFrameTimeGivesTheEngineAVelocityItTakesAsAtRest)
{
    toneSound(0, 1000);
    ASSERT_FALSE(HasFatalFailure());
    emitter(0, 0, 0);  // on the x axis

    placeListener(90, 0, 1000);
    placeListener(90, 0, 1000);
    render(100);
    const double still = zeroCrossingFrequency(render(300), 0);

    // Moving toward the emitter in the same millisecond.
    placeListener(45, 0, 0);
    EXPECT_FALSE(std::isfinite(listenervel.x));
    EXPECT_FALSE(std::isfinite(listenervel.z));
    EXPECT_EQ(result, FMOD_OK);
    render(100);
    const double zeroStep = zeroCrossingFrequency(render(300), 0);

    // The same move spread over 10 ms is heard higher: by the listener's speed toward the emitter
    // against a speed of sound of 340 units per second.
    placeListener(40, 0, 10);
    render(20);
    const double moving = zeroCrossingFrequency(render(100), 0);
    const double dx = 10 - listenerpos.x, dy = -listenerpos.y, dz = -listenerpos.z;
    const double toward = (listenervel.x * dx + listenervel.y * dy + listenervel.z * dz) / std::hypot(dx, dy, dz);
    const double heard = 1000 * (340 + toward) / 340;

    std::printf("at rest %.1f Hz, zero frame time %.1f Hz, moving %.1f Hz (%.1f expected)\n", still, zeroStep,
                moving, heard);
    EXPECT_NEAR(still, 1000, 2);
    EXPECT_NEAR(zeroStep, 1000, 2);
    const double tolerance = 10;
    EXPECT_GT(heard, 1000 + 5 * tolerance) << "too slow a move to tell";
    EXPECT_NEAR(moving, heard, tolerance);
}
