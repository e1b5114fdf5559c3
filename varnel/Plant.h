// The plant: segments (class branch) in chains of ten, the store that owns them, and the
// per-frame passes that grow, bend and branch them and place the rings drawn around their tips.
#ifndef VARNEL_PLANT_H
#define VARNEL_PLANT_H

#include <stack>
#include <vector>

#include "vecmath/VecMath.h"

// Six points (or vectors) of x, y, z around a segment's tip.
typedef float Ring[6][3];

class branch
{
public:
    branch();
    branch(bool isRoot, int level, float radius, float length, float maxLength, branch* parent,
           float angleX, float angleY, float angleZ, float flex, int numBranches);
    ~branch();

    branch& operator=(branch const& other) = default;

    branch*     getParent();
    const Ring& getVertexRing() const;
    const Ring& getNormalRing() const;
    void        setChild(branch* child);

    // Grows the segment, turns it toward `target` (a world point), starts its side chains once it
    // is past half length, and visits its children. Works on the top entry of the model-view
    // stack, which holds the segment's base frame, and removes that entry when its chain ends.
    void phototropism(Vec4 target, float bendStep, float growthStep);
    // Places the tip ring and its normals in world space, for this segment and its children,
    // with the same model-view stack contract as phototropism.
    void updateVertexRing();
    // Sends one closed tube of quads per segment, from the ring below to the segment's own ring.
    void drawPlant();

    int                  level;
    float                length;
    float                maxLength;
    float                radius;
    int                  numBranches;
    float                rotation[3];
    float                restRotation[3];
    float                flex;
    std::vector<branch*> children;     // not owned: [0] continues the chain, the rest start side chains
    branch*              parent;       // not owned
    Ring                 vertexRing;   // world space
    Ring                 normalRing;   // world space, unit length
    bool                 isRoot;
};

// Every segment array of the plant, each one block of ten from array new, newest on top.
extern std::stack<void*> plantMemory;
extern branch* stem_ptr;
extern branch* root_ptr;

// Frees the whole plant and builds a new stem chain and root chain.
void newPlant();

// The frame's passes over the whole plant. Each loads the identity, rolls the roots by 180 degrees
// about z so that they grow downward, and pushes the model-view matrix before each tree's call,
// which removes that entry again: afterwards the stack holds only its base entry.
// growPlant: the stem turns toward the light, the roots toward a fixed point far below.
void growPlant(const Vec4& light, float bendStep, float growthStep);
// placeRings: every segment's tip ring and normals, in world space, for this frame's shape.
void placeRings();

// result = matrix (16 floats, row-major) times point (x, y, z, w) as a column.
void matrixByVector(float* matrix, float* point, float* result);

#endif
