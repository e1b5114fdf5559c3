// The orbit camera: mouse drags turned into zoom, turn and pan.
#include <gtest/gtest.h>

#include "common/Camera.h"
#include "common/Input.h"

// The camera globals as a program defines them (varnel's start values).
float cam_zoom = 60.0f, cam_rotx = 27.0f, cam_roty = 27.0f, cam_tx = 0, cam_ty = 0;
// The last pointer position, from which motion measures its deltas; a press of any button sets it
// and each motion moves it to the new point.
int cam_lastx = 0, cam_lasty = 0;
// Flags for SDL buttons 1 to 3 (left, middle, right), kept at index button minus one; other
// buttons, such as the wheel, get no flag.
int mouseButtons[3] = {0, 0, 0};

namespace {

struct Camera
{
    float zoom, rotx, roty, tx, ty;
    int lastx, lasty;
};

// Snapshots the globals in field order, so a whole camera state can be compared with one table
// row.
Camera now() { return Camera{cam_zoom, cam_rotx, cam_roty, cam_tx, cam_ty, cam_lastx, cam_lasty}; }

class CameraTest : public ::testing::Test
{
protected:
    // Puts every global back to its start value; the table test calls it again before each row,
    // since all rows share one fixture.
    void SetUp() override
    {
        cam_zoom = 60.0f;
        cam_rotx = cam_roty = 27.0f;
        cam_tx = cam_ty = 0;
        cam_lastx = cam_lasty = 0;
        mouseButtons[0] = mouseButtons[1] = mouseButtons[2] = 0;
    }
};

struct Drag
{
    const char* what;
    std::vector<int> buttons;  // SDL buttons held during the drag
    int dx, dy;
    Camera expect;
};

// Drags from (100, 100) by (dx, dy) with the buttons held.
TEST_F(CameraTest, DragsZoomTurnOrPanByTheFirstHeldButtonInThatOrder)
{
    // Rates read off the rows: 20 px right with the right button takes 1 off the zoom (0.05 per px
    // of x); the left button turns 0.5 degrees per px, y moving rotx and x roty; the middle button
    // pans 0.05 per px, down lowering ty.
    const Drag drags[] = {
        {"right, 20 px right: 1 unit closer", {3}, 20, 0, {59.0f, 27, 27, 0, 0, 120, 100}},
        {"left, 10 px down: +5 degrees about x", {1}, 0, 10, {60, 32, 27, 0, 0, 100, 110}},
        {"left, 10 px right: +5 degrees about y", {1}, 10, 0, {60, 27, 32, 0, 0, 110, 100}},
        {"middle, 10 px down: 0.5 lower", {2}, 0, 10, {60, 27, 27, 0, -0.5f, 100, 110}},
        {"middle, 10 px right: 0.5 right", {2}, 10, 0, {60, 27, 27, 0.5f, 0, 110, 100}},
        {"right and left: only the zoom", {3, 1}, 10, 10, {59.5f, 27, 27, 0, 0, 110, 110}},
        {"left and middle: only the turn", {1, 2}, 10, 10, {60, 32, 32, 0, 0, 110, 110}},
        {"no button: only the position", {}, 30, -40, {60, 27, 27, 0, 0, 130, 60}},
        {"wheel: no flag, only the position", {4}, 30, 40, {60, 27, 27, 0, 0, 130, 140}},
    };
    for (const Drag& d : drags) {
        SCOPED_TRACE(d.what);
        SetUp();
        for (int b : d.buttons)
            cameraButtonDown(b, 100, 100);
        // motion gets an absolute point; the delta is taken from (100, 100), which the presses
        // stored.
        motion(100 + d.dx, 100 + d.dy);
        Camera c = now();
        EXPECT_FLOAT_EQ(c.zoom, d.expect.zoom);
        EXPECT_FLOAT_EQ(c.rotx, d.expect.rotx);
        EXPECT_FLOAT_EQ(c.roty, d.expect.roty);
        EXPECT_FLOAT_EQ(c.tx, d.expect.tx);
        EXPECT_FLOAT_EQ(c.ty, d.expect.ty);
        EXPECT_EQ(c.lastx, d.expect.lastx);
        EXPECT_EQ(c.lasty, d.expect.lasty);
    }
}

TEST_F(CameraTest, ButtonsSetAndClearTheirFlagsAndOnlyPressesMoveTheLastPosition)
{
    cameraButtonDown(4, 7, 8);  // the wheel: no flag, but the position is taken
    EXPECT_EQ(cam_lastx, 7);
    EXPECT_EQ(cam_lasty, 8);
    for (int b = 1; b <= 3; b++) {
        cameraButtonDown(b, 10 * b, 20 * b);
        EXPECT_EQ(mouseButtons[b - 1], 1);
        EXPECT_EQ(cam_lastx, 10 * b);
        EXPECT_EQ(cam_lasty, 20 * b);
    }
    for (int b = 1; b <= 3; b++) {
        cameraButtonUp(b);
        EXPECT_EQ(mouseButtons[b - 1], 0);
    }
    // Button 5 has no flag; its release must still leave the position of the last press, (30, 60).
    cameraButtonUp(5);
    EXPECT_EQ(cam_lastx, 30) << "releasing never moves the last position";
    EXPECT_EQ(cam_lasty, 60);
}

TEST_F(CameraTest, SdlMouseEventsReachTheCameraWithTheirOwnValues)
{
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = 1;
    event.button.x = 100;
    event.button.y = 200;
    cameraMouseEvent(event);
    EXPECT_EQ(mouseButtons[0], 1);
    EXPECT_EQ(cam_lastx, 100);
    EXPECT_EQ(cam_lasty, 200);

    event = SDL_Event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = 110;
    event.motion.y = 230;
    event.motion.xrel = 3;  // SDL's own deltas: not the camera's
    event.motion.yrel = 4;
    cameraMouseEvent(event);
    // The camera's own delta from (100, 200) to (110, 230) is (10, 30): rotx gains 30 × 0.5 = 15
    // and roty 10 × 0.5 = 5, which xrel and yrel could not give.
    EXPECT_FLOAT_EQ(cam_rotx, 42.0f);
    EXPECT_FLOAT_EQ(cam_roty, 32.0f);

    event = SDL_Event{};
    event.type = SDL_MOUSEBUTTONUP;
    event.button.button = 1;
    event.button.x = 5;
    event.button.y = 6;
    cameraMouseEvent(event);
    EXPECT_EQ(mouseButtons[0], 0);
    // The release's own point (5, 6) is ignored, so the motion's point stays.
    EXPECT_EQ(cam_lastx, 110);
    EXPECT_EQ(cam_lasty, 230);

    event = SDL_Event{};
    event.type = SDL_KEYDOWN;
    cameraMouseEvent(event);
    EXPECT_EQ(mouseButtons[0], 0);
    EXPECT_EQ(cam_lastx, 110);
}

TEST_F(CameraTest, NothingIsClampedOrWrapped)
{
    cameraButtonDown(3, 0, 0);
    motion(2000, 0);  // 100 units closer: past the pivot
    EXPECT_FLOAT_EQ(cam_zoom, -40.0f);
    cameraButtonUp(3);
    cameraButtonDown(1, 0, 0);
    motion(0, 1000);
    // 1000 px down at 0.5 degrees per px adds 500 to the start 27, with no wrap at 360.
    EXPECT_FLOAT_EQ(cam_rotx, 527.0f);
}

} // namespace
