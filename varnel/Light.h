// The light that circles the plant, steered by the arrow keys.
#ifndef VARNEL_LIGHT_H
#define VARNEL_LIGHT_H

#include "vecmath/VecMath.h"

// The light's orbit round the origin, its top elevation (degrees) and the top turning speed of a
// key (degrees per millisecond).
// The orbit's radius is bounded by the start view (the camera 60 back, turned 27 degrees about x
// and y, 45 degrees high at 4:3 on 800x600): at 30 the light circling level with the grid stays
// in the window, its centre at most 5 pixels past a side edge (round azimuths 180 and 307); at 40
// it is out of the window over more than half of that circle (azimuths 137 to 349). Raised above
// about 48 degrees at azimuth 0 it leaves the top of the window even at 30.
constexpr float kLightOrbitRadius = 30;
constexpr float kLightMaxElevation = 85;
constexpr float kLightMaxSpeed = 0.1f;

// [0] azimuth (about y, never wrapped), [1] elevation (about z, kept within 0..kLightMaxElevation),
// degrees.
extern float lightRot[2];
// Turning speeds of the up, down, left and right keys, degrees per millisecond, each within
// 0..kLightMaxSpeed.
extern float velocity[4];
extern bool upPressed, downPressed, leftPressed, rightPressed;
// What a held key adds to its speed, and a released key takes away, per millisecond.
extern float velocityFactor;

// Moves the light by the keys held over a frame of timeDiff milliseconds.
void moveLight(float timeDiff);

// The light's world position, kLightOrbitRadius out on its orbit, returned; and OpenGL's light placed
// there. It loads the model-view matrix with the light's own transform, which OpenGL applies to
// the given position once more: the position it stores is that of the light's transform twice.
Vec4 placeLight();

#endif
