/*
 * Turns mouse events into orbit-camera changes: the button handlers keep held flags and the press
 * position, and motion takes pixel deltas from that position.
 */
#include "common/Camera.h"

void motion(int x, int y)
{
    int dx = x - cam_lastx;
    int dy = y - cam_lasty;
    cam_lastx = x;
    cam_lasty = y;

    // Only one held button acts per move: right before left, left before middle.
    if (mouseButtons[2]) {
        cam_zoom -= 0.05f * dx;
    } else if (mouseButtons[0]) {
        cam_rotx += 0.5f * dy;
        cam_roty += 0.5f * dx;
    } else if (mouseButtons[1]) {
        cam_tx += 0.05f * dx;
        cam_ty -= 0.05f * dy;
    }
}

void cameraButtonDown(int button, int x, int y)
{
    if (button >= 1 && button <= 3)
        mouseButtons[button - 1] = 1;
    cam_lastx = x;
    cam_lasty = y;
}

void cameraButtonUp(int button)
{
    if (button >= 1 && button <= 3)
        mouseButtons[button - 1] = 0;
}
