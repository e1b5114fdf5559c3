#include "tessom/SoundSource.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdio>

#include "common/ErrorCheck.h"
#include "common/ModelView.h"
#include "tessom/SoundField.h"
#include "vecmath/VecMath.h"

SoundSource::SoundSource(float roty, float rotz, int randSound)
{
    // The point on the sphere out along x, turned up by the elevation and round by the azimuth:
    // built on the model-view matrix and read back in world space.
    Vec4 soundVec = placeOnSphere(roty, rotz, kSphereRadius);
    pos.x = static_cast<float>(soundVec[0]);
    pos.y = static_cast<float>(soundVec[1]);
    pos.z = static_cast<float>(soundVec[2]);

    vel.x = 0;
    vel.y = 0;
    vel.z = 0;

    std::printf("pos.x = %f\n", static_cast<double>(pos.x));
    std::printf("pos.y = %f\n", static_cast<double>(pos.y));
    std::printf("pos.z = %f\n", static_cast<double>(pos.z));

    // Placed before it is heard: started paused, positioned, then let go.
    result = FMOD_System_PlaySound(fmodSystem, FMOD_CHANNEL_FREE, sounds[randSound], true, &channel3d);
    ERRCHECK(result);
    result = FMOD_Channel_Set3DAttributes(channel3d, &pos, &vel);
    ERRCHECK(result);
    result = FMOD_Channel_SetPaused(channel3d, false);
    ERRCHECK(result);
}

float SoundSource::isLive(float /*leastDistance*/)
{
    float dx = listenerpos.x - pos.x;
    float dy = listenerpos.y - pos.y;
    float dz = listenerpos.z - pos.z;
    double sum = static_cast<double>(dx) * dx + static_cast<double>(dy) * dy +
                 static_cast<double>(dz) * dz;
    float distance = static_cast<float>(std::sqrt(sum));
    return distance;
}

void SoundSource::activate()
{
    active = true;
}

void SoundSource::deactivate()
{
    active = false;
}

void SoundSource::DrawSound()
{
    if (active)
        glColor3f(1, 1, 1);
    else
        glColor3f(0, 1, 0);

    // A small open pyramid, upright along y: three sides from the apex, no base.
    glPushMatrix();
    glTranslatef(pos.x, pos.y, pos.z);
    glScalef(0.2f, 0.2f, 0.2f);
    glBegin(GL_TRIANGLE_FAN);
    glVertex3f(0, 1, 0);
    glVertex3f(-0.5f, 0, -0.5f);
    glVertex3f(-0.5f, 0, 0.5f);
    glVertex3f(0.5f, 0, 0.5f);
    glVertex3f(0.5f, 0, -0.5f);
    glEnd();
    glPopMatrix();
}
