// The visualiser's scene: projection and lighting for a window size, and the drawing of a frame.
#ifndef VARNEL_SCENE_H
#define VARNEL_SCENE_H

// Sets the viewport, projection and lighting for a window of w by h pixels.
void resize(int w, int h);
// Draws the grid, the light, the origin and the plant under the camera, and swaps the buffers.
void display();

#endif
