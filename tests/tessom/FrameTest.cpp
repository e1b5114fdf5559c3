// The frame loop's steps: each event of a frame's batch, and the rest of the frame at a clock
// reading.
#include "FieldFixture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "audioengine/TestDevices.h"
#include "common/Camera.h"
#include "support/SdlEvents.h"

namespace {

std::vector<std::vector<SDL_Event>> batches;
std::vector<Uint32> readings;
size_t batch = 0, inBatch = 0, readCount = 0;

int scriptedPoll(SDL_Event* event)
{
    if (batch < batches.size() && inBatch < batches[batch].size()) {
        *event = batches[batch][inBatch++];
        return 1;
    }
    batch++;  // this frame's batch is drained: the next poll is the next frame's
    inBatch = 0;
    return 0;
}

Uint32 scriptedClock()
{
    return readCount < readings.size() ? readings[readCount++] : readings.back();
}

} // namespace

TEST_F(FieldTest, ArrowKeysSetAndClearTheirFlagsOtherKeysDoNothingAndOnlyTheCloseRequestEnds)
{
    struct Case
    {
        SDLKey sym;
        bool* flag;  // null: no flag
    };
    const Case cases[] = {{SDLK_UP, &upPressed},     {SDLK_DOWN, &downPressed}, {SDLK_LEFT, &leftPressed},
                          {SDLK_RIGHT, &rightPressed}, {SDLK_ESCAPE, nullptr},    {SDLK_q, nullptr},
                          {SDLK_SPACE, nullptr}};
    bool done = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.sym);
        handleEvent(key(SDL_KEYDOWN, c.sym), done);
        for (const Case& other : cases)
            if (other.flag) {
                EXPECT_EQ(*other.flag, other.flag == c.flag);
            }
        handleEvent(key(SDL_KEYUP, c.sym), done);
        EXPECT_FALSE(upPressed || downPressed || leftPressed || rightPressed);
        EXPECT_FALSE(done);
    }

    // The mouse drives the camera: a drag with the left button turns it, and only while held.
    handleEvent(mouse(SDL_MOUSEBUTTONDOWN, 1, 100, 100), done);
    handleEvent(mouse(SDL_MOUSEMOTION, 0, 100, 160), done);
    const float turned = cam_rotx;
    EXPECT_NE(turned, 0.0f);
    handleEvent(mouse(SDL_MOUSEBUTTONUP, 1, 100, 160), done);
    handleEvent(mouse(SDL_MOUSEMOTION, 0, 100, 220), done);
    EXPECT_EQ(cam_rotx, turned);
    EXPECT_FALSE(done);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    handleEvent(quit, done);
    EXPECT_TRUE(done);
}

TEST_F(FieldTest, AFrameStepsByTheUnsignedTimeSinceThePreviousReadingThenMarksUpdatesAndDraws)
{
    fill(180, 0, {{7, {2, 0}}});
    upPressed = true;
    Uint32 timeThen = 0;

    // The first frame measures from 0 and jumps the listener from the origin onto the sphere.
    advanceFrame(250, timeThen);
    EXPECT_EQ(timeThen, 250u);
    EXPECT_FLOAT_EQ(velocity[0], 2.0f);
    EXPECT_FLOAT_EQ(lightRot[1], 0.2f);
    EXPECT_NEAR(listenerpos.y, onSphere(0, 0.2)[1], 1e-5);
    EXPECT_NEAR(listenervel.x, listenerpos.x * 1000 / 250, 1e-3);
    EXPECT_TRUE(marked(SoundSourceArray[7]));
    EXPECT_FALSE(marked(SoundSourceArray[0]));
    EXPECT_EQ(audioengine::mixedChannelCount(fmodSystem), 5) << "the engine was updated";
    // After the listener moved: of the five channels it mixes, one is that of emitter 7, the
    // nearest (from the origin all 50 were equally far, and the lowest five would win).
    const std::vector<audioengine::ChannelState> playing = audioengine::playingChannels(fmodSystem);
    const auto nearest = std::find_if(playing.begin(), playing.end(),
                                      [](const audioengine::ChannelState& c) { return c.position.x > 0; });
    ASSERT_NE(nearest, playing.end());
    EXPECT_TRUE(nearest->mixed) << "the engine was updated before the listener was placed";
    EXPECT_EQ(swapCount, 1);

    // The next frame steps by the difference, also across the clock's wrap.
    advanceFrame(260, timeThen);
    EXPECT_FLOAT_EQ(velocity[0], 2.08f);
    timeThen = 0xFFFFFFF0u;
    advanceFrame(0x10u, timeThen);
    EXPECT_EQ(timeThen, 0x10u);
    EXPECT_FLOAT_EQ(velocity[0], 2.336f);
    EXPECT_EQ(swapCount, 3);
}

// The loop as the program runs it: a marker line a frame, each frame's events, and a time step
// from the reading before, carried from frame to frame. The close request ends the loop after the
// frame it arrives in, whose later events still count.
TEST_F(FieldTest, TheLoopCarriesTheClockFromFrameToFrameUntilTheCloseRequest)
{
    fill(180, 0);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    batches = {{key(SDL_KEYDOWN, SDLK_UP)}, {}, {key(SDL_KEYUP, SDLK_UP)}, {quit, key(SDL_KEYDOWN, SDLK_RIGHT)}, {}};
    readings = {250, 300, 400, 500, 600};
    batch = inBatch = readCount = 0;

    testing::internal::CaptureStdout();
    runFrames(scriptedPoll, scriptedClock);
    const std::string printed = testing::internal::GetCapturedStdout();

    std::string markers;
    for (int frame = 0; frame < 4; frame++)
        markers += "\n NEW FRAME \n\n";
    EXPECT_EQ(printed, markers);
    EXPECT_EQ(swapCount, 4);
    EXPECT_EQ(readCount, 4u) << "one clock reading a frame";
    // Up held for frames of 250 and 50 ms (speed 2.4), released for 100 and 100 ms.
    EXPECT_FLOAT_EQ(velocity[0], 0.8f);
    EXPECT_FLOAT_EQ(lightRot[1], 0.1f * (2.0f + 2.4f + 1.6f + 0.8f));
    EXPECT_FLOAT_EQ(velocity[3], 0.8f) << "Right, pressed after the close request, counts in that frame";
}
