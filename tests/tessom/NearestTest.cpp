// The marking of the emitter nearest the listener (updateSounds), and the scene (display).
#include "FieldFixture.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

#include "common/Camera.h"

namespace {

struct Case
{
    const char* what;
    std::vector<std::pair<int, std::pair<float, float>>> place;  // the rest stand at the antipode
    int marked;                                                    // -1: none
};

} // namespace

TEST_F(FieldTest, NearestEmitterIsMarkedTheLowerIndexOnATieAndNoneWhenNoneIsNearerThanTheDiameter)
{
    const Case cases[] = {
        {"every emitter at the antipode", {}, -1},
        {"one nearer", {{37, {90, 0}}}, 37},
        {"the nearer of two", {{3, {120, 0}}, {10, {60, 0}}}, 10},
        {"a tie", {{20, {30, 20}}, {5, {30, 20}}}, 5},
        {"one at the listener", {{3, {1, 0}}, {49, {0, 0}}}, 49},
        {"the first of many just nearer than the diameter", {{0, {179, 0}}, {1, {179, 0}}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        placeListener(0, 0);  // on the positive x axis; the antipode is on the negative one
        fill(180, 0, c.place);
        for (SoundSource* s : SoundSourceArray)
            s->activate();  // a stale marking must go
        if (c.marked != 0) {
            ASSERT_GE(SoundSourceArray[0]->isLive(0), 20.0f);
        }

        updateSounds();
        for (int i = 0; i < kNumSources; i++)
            EXPECT_EQ(marked(SoundSourceArray[i]), i == c.marked) << "emitter " << i;
    }
}

TEST_F(FieldTest, SceneShowsTheListenersRedDiscAndTheGreenMarkersUnderTheCameraAndSwapsOnce)
{
    // Emitters in front of the camera and a camera tilted down by 30 degrees, so the flat disc shows.
    for (int i = 0; i < kNumSources; i++)
        SoundSourceArray[i] = emitter(static_cast<float>(200 + 3 * i), static_cast<float>(i % 40), i % kNumSounds);
    cam_rotx = 30;
    placeListener(30, 0);
    updateSounds();
    display();
    EXPECT_EQ(swapCount, 1);

    std::vector<unsigned char> pixels(1200 * 600 * 4);
    glReadPixels(0, 0, 1200, 600, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    long red = 0, green = 0, white = 0;
    double redX = 0, redY = 0;
    for (int y = 0; y < 600; y++)
        for (int x = 0; x < 1200; x++) {
            const unsigned char* p = &pixels[4 * (y * 1200 + x)];
            if (p[0] == 255 && p[1] == 0 && p[2] == 0) {
                red++;
                redX += x;
                redY += y;
            }
            green += p[0] == 0 && p[1] == 255 && p[2] == 0;
            white += p[0] == 255 && p[1] == 255 && p[2] == 255;
        }
    std::printf("red %ld, green %ld, white %ld pixels\n", red, green, white);
    EXPECT_GT(red, 500);
    EXPECT_GT(green, 500);
    EXPECT_GT(white, 2000) << "the grid";

    // The disc is centred where the camera shows the listener.
    GLdouble modelview[16], projection[16];
    GLint viewport[4];
    applyCamera();
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLdouble wx, wy, wz;
    gluProject(listenerpos.x, listenerpos.y, listenerpos.z, modelview, projection, viewport, &wx, &wy, &wz);
    EXPECT_NEAR(redX / red, wx, 8);
    EXPECT_NEAR(redY / red, wy, 8);

    GLint mode;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
}
