// Shared by the plant's tests: the frame loop's four plant passes and walks over the trees.
#ifndef TESTS_VARNEL_PLANTHELPERS_H
#define TESTS_VARNEL_PLANTHELPERS_H

#include <GL/gl.h>

#include <cmath>
#include <functional>
#include <vector>

#include "support/GLContext.h"
#include "varnel/Light.h"
#include "varnel/Plant.h"

// Where the roots turn to, far below the plant.
inline Vec4 rootTarget() { return Vec4(0, -200, 0, 1); }

// Every segment of a tree, depth first in the order of children.
inline void forEachSegment(branch* segment, const std::function<void(branch*)>& visit)
{
    visit(segment);
    for (branch* child : segment->children)
        forEachSegment(child, visit);
}

inline std::vector<branch*> segmentsOf(branch* tree)
{
    std::vector<branch*> all;
    forEachSegment(tree, [&](branch* b) { all.push_back(b); });
    return all;
}

// Number of arrays of ten in a tree: one for the first chain, one for each side chain.
inline int arraysIn(branch* tree)
{
    int arrays = 1;
    forEachSegment(tree, [&](branch* b) {
        if (b->children.size() > 1)
            arrays += static_cast<int>(b->children.size()) - 1;
    });
    return arrays;
}

// Grows the plant until every side chain it can have exists (118 arrays).
inline void growFully(const Vec4& light = Vec4(kLightOrbitRadius, 0, 0, 1))
{
    for (int frame = 0; frame < 400; frame++)
        growPlant(light, 0.05f, 0.05f);
}

// A 4x4 transform of doubles, row-major, acting on column vectors: the test's own arithmetic.
struct Transform
{
    double m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    Transform then(const Transform& t) const  // this * t: t acts first
    {
        Transform r;
        for (int i = 0; i < 4; i++)
            for (int j = 0; j < 4; j++) {
                r.m[i][j] = 0;
                for (int k = 0; k < 4; k++)
                    r.m[i][j] += m[i][k] * t.m[k][j];
            }
        return r;
    }
    Vec3 apply(double x, double y, double z) const
    {
        return Vec3(m[0][0] * x + m[0][1] * y + m[0][2] * z + m[0][3],
                    m[1][0] * x + m[1][1] * y + m[1][2] * z + m[1][3],
                    m[2][0] * x + m[2][1] * y + m[2][2] * z + m[2][3]);
    }
};

// A turn by `degrees` about axis a (0 x, 1 y, 2 z), counter-clockwise looking down the axis.
inline Transform turn(int a, double degrees)
{
    const double r = degrees * 3.141592653589793 / 180;
    const int u = (a + 1) % 3, v = (a + 2) % 3;
    Transform t;
    t.m[u][u] = std::cos(r);
    t.m[u][v] = -std::sin(r);
    t.m[v][u] = std::sin(r);
    t.m[v][v] = std::cos(r);
    return t;
}

inline Transform shift(double x, double y, double z)
{
    Transform t;
    t.m[0][3] = x;
    t.m[1][3] = y;
    t.m[2][3] = z;
    return t;
}

inline Transform lift(double y) { return shift(0, y, 0); }

// From a segment's base frame to its tip frame: about x, then y, then z, then along its length.
inline Transform tipOf(const branch& b)
{
    return turn(0, b.rotation[0]).then(turn(1, b.rotation[1])).then(turn(2, b.rotation[2])).then(lift(b.length));
}

#endif
