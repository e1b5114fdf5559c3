// The visualiser's scene: projection and lighting for a window size, and the drawing of a frame.
#ifndef VARNEL_SCENE_H
#define VARNEL_SCENE_H

// The orbit camera's globals (common/Camera.h) are defined in Scene.cpp, with the program's start
// values: the eye 60 units from the origin, the scene turned 27 degrees about x and then 27 about y.

// The OpenGL state of start-up, for the window of w by h pixels: the scene state with the
// brighter specular and ambient of start-up, and the perspective (aspect w / h as a float)
// multiplied onto the projection a new context holds; the model-view matrix selected.
void startScene(int w, int h);
// Sets the viewport, projection and lighting for a window of w by h pixels.
void resize(int w, int h);
// Draws the grid, the light, the origin and the plant under the camera, and swaps the buffers.
void display();

#endif
