// The ground grid the programs draw their scenes over.
#ifndef COMMON_GRID_H
#define COMMON_GRID_H

#include <GL/gl.h>

// One GL_LINES batch across the square from -extent to extent, level with y = 0, in the current
// colour: for i from -extent to extent, the line from (i, 0, -extent) to (i, 0, extent), then the
// one from (extent, 0, i) to (-extent, 0, i).
inline void drawGrid(int extent)
{
    const float e = static_cast<float>(extent);
    glBegin(GL_LINES);
    for (int i = -extent; i <= extent; i++) {
        glVertex3f(static_cast<float>(i), 0, -e);
        glVertex3f(static_cast<float>(i), 0, e);
        glVertex3f(e, 0, static_cast<float>(i));
        glVertex3f(-e, 0, static_cast<float>(i));
    }
    glEnd();
}

#endif
