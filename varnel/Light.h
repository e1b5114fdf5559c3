// The light that circles the plant, steered by the arrow keys.
#ifndef VARNEL_LIGHT_H
#define VARNEL_LIGHT_H

#include "vecmath/VecMath.h"

// The light's orbit round the origin, its top elevation (degrees) and the top turning speed of a
// key (degrees per millisecond).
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
