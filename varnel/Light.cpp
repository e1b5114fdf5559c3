#include "varnel/Light.h"

#include <GL/gl.h>

#include "common/ModelView.h"

float lightRot[2] = {0, 0};
float velocity[4] = {0, 0, 0, 0};
bool upPressed = false, downPressed = false, leftPressed = false, rightPressed = false;
float velocityFactor = 0.0001f;

void moveLight(float timeDiff)
{
    const bool held[4] = {upPressed, downPressed, leftPressed, rightPressed};

    for (int i = 0; i < 4; i++)
        if (held[i])
            velocity[i] += velocityFactor * timeDiff;
    for (int i = 0; i < 4; i++)
        if (!held[i])
            velocity[i] -= velocityFactor * timeDiff;
    for (int i = 0; i < 4; i++) {
        if (velocity[i] > kLightMaxSpeed)
            velocity[i] = kLightMaxSpeed;
        if (velocity[i] < 0)
            velocity[i] = 0;
    }

    lightRot[1] += velocity[0] * timeDiff;
    lightRot[1] -= velocity[1] * timeDiff;
    lightRot[0] -= velocity[2] * timeDiff;
    lightRot[0] += velocity[3] * timeDiff;

    if (lightRot[1] < 0)
        lightRot[1] = 0;
    if (lightRot[1] > kLightMaxElevation)
        lightRot[1] = kLightMaxElevation;
}

Vec4 placeLight()
{
    Vec4 world = placeOnSphere(lightRot[0], lightRot[1], kLightOrbitRadius);
    GLfloat position[4] = {static_cast<float>(world[0]), static_cast<float>(world[1]),
                           static_cast<float>(world[2]), 1.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    return world;
}
