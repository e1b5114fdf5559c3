// The orbit camera: a right-button drag zooms, a left-button drag turns the scene about x and y,
// a middle-button drag pans.
//
// Each program defines the camera globals itself, with its own start values, e.g.
//   float cam_zoom = 60.0f, cam_rotx = 27.0f, cam_roty = 27.0f, cam_tx = 0, cam_ty = 0;
//   int cam_lastx = 0, cam_lasty = 0;
//   int mouseButtons[3] = {0, 0, 0};
#ifndef COMMON_CAMERA_H
#define COMMON_CAMERA_H

#include <GL/gl.h>

extern float cam_zoom;        // eye distance from the pivot
extern float cam_rotx;        // degrees about x
extern float cam_roty;        // degrees about y, after cam_rotx
extern float cam_tx, cam_ty;  // pan
extern int cam_lastx, cam_lasty;  // last mouse position seen, window pixels
extern int mouseButtons[3];   // 1 while held: [0] left (SDL button 1), [1] middle (2), [2] right (3)

// One mouse movement to window position (x, y); y grows downward.
void motion(int x, int y);

// What the event loop does with SDL's mouse button events (button numbers as SDL gives them).
// A press of any button, even one without a flag (the wheel's 4 and 5), records the position.
void cameraButtonDown(int button, int x, int y);
void cameraButtonUp(int button);

// Applies the camera to the model-view matrix, which it first resets.
inline void applyCamera()
{
    glLoadIdentity();
    glTranslatef(0, 0, -cam_zoom);
    glTranslatef(cam_tx, cam_ty, 0);
    glRotatef(cam_rotx, 1, 0, 0);
    glRotatef(cam_roty, 0, 1, 0);
}

#endif
