#include "varnelAudioSDL/OnDraw.h"

#include <SDL.h>
#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/glut.h>

#include "common/Grid.h"
#include "common/Microphone.h"
#include "varnelAudioSDL/Analysis.h"

namespace {
// A window's share of a period and the windows in a period (0.5 and 2). The phase wraps once, by
// adding 1 below 0, which covers two windows a period and no more.
constexpr double kWindowShare = static_cast<double>(kWindowMs) / kPeriodMs;
constexpr double kWindowsPerPeriod = static_cast<double>(kPeriodMs) / kWindowMs;
static_assert(kPeriodMs == 2 * kWindowMs, "the phase's one wrap covers two windows a period");
} // namespace

float pitch = 0;
float volume = 0;
float a = 0;

void setUpView()
{
    glViewport(0, 0, kWindowWidth, kWindowHeight);
    glShadeModel(GL_SMOOTH);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, 1.0, 0.1, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void OnDraw(float* wave, float maxVolNow, float maxVolThen, float freqNow, float freqThen,
            unsigned int timeNow, int numSeconds)
{
    // The phase: a sawtooth from 0 to 1 over each window's slot in the period (the time into the
    // period in periods, less one window's share, counted in windows; one more when below 0).
    // While the period counter lags the clock by a whole period or more it runs past 1.
    a = static_cast<float>(timeNow - static_cast<unsigned int>(numSeconds));
    a = a / kPeriodMs;
    a = static_cast<float>((a - kWindowShare) * kWindowsPerPeriod);
    if (a < 0)
        a += 1;

    volume = maxVolThen + (maxVolNow - maxVolThen) * a;
    pitch = freqThen + (freqNow - freqThen) * a;

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glTranslatef(0, 0, -5);
    glRotatef(30, 1, 0, 0);
    glRotatef(45, 0, 1, 0);

    // The cube, white with black edges. There is no depth test: what is drawn later covers what
    // was drawn before.
    glPushMatrix();
    glTranslatef(0, volume, 0);
    glRotatef(pitch, 0, 1, 0);
    glColor3f(1, 1, 1);
    glutSolidCube(0.2);
    glScalef(1.1f, 1.1f, 1.1f);
    glColor3f(0, 0, 0);
    glutWireCube(0.2);
    glPopMatrix();

    // The grid: 11 lines each way across the floor, 10 units square.
    glColor3f(1, 1, 1);
    drawGrid(5);

    // The wave plot, from x = -2 rightward: red at and below 0, shading to green at 0.25 and above.
    glBegin(GL_LINE_STRIP);
    for (int i = 0; i < kWaveValues; i++) {
        float w = wave[i];
        glColor3f(1 - 4 * w, 4 * w, 0);
        glVertex3f(static_cast<float>(i / 102.4 - 2.0), w, 0);
    }
    glEnd();

    SDL_GL_SwapBuffers();
}
