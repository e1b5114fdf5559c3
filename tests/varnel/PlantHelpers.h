// Shared by the plant's tests: the frame loop's four plant passes and walks over the trees.
#ifndef TESTS_VARNEL_PLANTHELPERS_H
#define TESTS_VARNEL_PLANTHELPERS_H

#include <GL/gl.h>

#include <functional>
#include <vector>

#include "support/GLContext.h"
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
inline void growFully(const Vec4& light = Vec4(30, 0, 0, 1))
{
    for (int frame = 0; frame < 400; frame++)
        growPlant(light, 0.05f, 0.05f);
}

#endif
