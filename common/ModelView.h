// Points in world space from the OpenGL model-view matrix.
#ifndef COMMON_MODELVIEW_H
#define COMMON_MODELVIEW_H

#include <GL/gl.h>

#include "vecmath/VecMath.h"

// The model-view matrix as it stands, read back transposed, so that the Mat4 holds it row by row.
inline Mat4 modelViewMatrix()
{
    float m[16];
    glGetFloatv(GL_TRANSPOSE_MODELVIEW_MATRIX, m);
    return Mat4(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7],
                m[8], m[9], m[10], m[11], m[12], m[13], m[14], m[15]);
}

// The point `radius` out along x, turned up by `elevation` degrees about z and round by `azimuth`
// degrees about y, in world space: (r cos e cos a, r sin e, -r cos e sin a, 1). The model-view
// matrix is loaded with that transform and keeps it.
inline Vec4 placeOnSphere(float azimuth, float elevation, float radius)
{
    glLoadIdentity();
    glRotatef(azimuth, 0, 1, 0);
    glRotatef(elevation, 0, 0, 1);
    glTranslatef(radius, 0, 0);
    return modelViewMatrix() * Vec4(0, 0, 0, 1);
}

#endif
