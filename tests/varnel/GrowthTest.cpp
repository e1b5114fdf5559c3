// Growth, bending and branching (branch::phototropism) on an offscreen GL context.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "PlantHelpers.h"

namespace {

class GrowthTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.ok()) << gl.description();
        srand(42);
        newPlant();
    }
    GLContext gl;
    Vec4 light = Vec4(kLightOrbitRadius, 0, 0, 1);  // where the light starts
};

TEST_F(GrowthTest, StemGrowsAtOnceRootsOneSegmentAfterAnotherAtTenTimesTheSpeed)
{
    branch* stem = stem_ptr;
    branch* roots = root_ptr;

    growPlant(light, 0, 0.1f);
    for (int i = 0; i < 10; i++)
        EXPECT_EQ(stem[i].length, 0.1f);
    EXPECT_EQ(roots[0].length, 1.0f);  // ten steps of 0.1f, rounded to exactly 1
    EXPECT_EQ(roots[1].length, 0.0f) << "waits while the segment before it is not full grown";
    EXPECT_EQ(roots[0].children.size(), 1u) << "exactly half length does not branch yet";

    growPlant(light, 0, 0.1f);
    EXPECT_EQ(roots[0].length, 2.0f);
    EXPECT_EQ(roots[1].length, 1.0f) << "grows in the frame in which its parent becomes full";
    EXPECT_EQ(roots[2].length, 0.0f);

    // A growth that would pass the full length ends exactly there.
    for (int frame = 0; frame < 30; frame++)
        growPlant(light, 0, 0.15f);
    for (int i = 0; i < 10; i++) {
        EXPECT_EQ(stem[i].length, 2.0f);
        EXPECT_EQ(roots[i].length, 2.0f);
    }
}

TEST_F(GrowthTest, RootsTurnTowardThePointFarBelowByFlexLessOne)
{
    // Tilted about one axis, back toward straight down: all of 3 degrees, 4 (flex - 1) of 7.
    const float cases[][4] = {{3, 0, 0, 0}, {0, -7, 0, -3}, {-8, 0, -4, 0}};
    branch& base = root_ptr[0];
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c[0] << ", " << c[1]);
        base.rotation[0] = base.restRotation[0] = c[0];
        base.rotation[2] = base.restRotation[2] = c[1];
        growPlant(light, 0, 0);
        EXPECT_NEAR(base.rotation[0], c[2], 1e-4);
        EXPECT_NEAR(base.rotation[2], c[3], 1e-4);
    }
}

TEST_F(GrowthTest, ZeroStepsLeaveTheStemAsItIs)
{
    for (int frame = 0; frame < 30; frame++)
        growPlant(light, 0.5f, 0.05f);
    std::vector<branch> before;
    for (branch* b : segmentsOf(stem_ptr))
        before.push_back(*b);
    size_t arrays = plantMemory.size();

    growPlant(Vec4(0, 30, 30, 1), 0, 0);

    std::vector<branch*> after = segmentsOf(stem_ptr);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); i++) {
        EXPECT_EQ(after[i]->length, before[i].length);
        EXPECT_EQ(after[i]->rotation[0], before[i].rotation[0]);
        EXPECT_EQ(after[i]->rotation[2], before[i].rotation[2]);
    }
    EXPECT_EQ(plantMemory.size(), arrays);
}

// One segment on its own, turned toward a target from the identity frame.
struct BendCase
{
    const char* what;
    bool isRoot;
    float restX, flex, angleX;
    float bendStep;
    Vec4 target;
    float expectX, expectZ;
};

void PrintTo(const BendCase& c, std::ostream* os) { *os << c.what; }

class BendTest : public ::testing::TestWithParam<BendCase>
{
protected:
    GLContext gl;
};

TEST_P(BendTest, TurnsTowardTheTargetWithinItsLimits)
{
    ASSERT_TRUE(gl.ok()) << gl.description();
    const BendCase& c = GetParam();
    branch segment(c.isRoot, 1, 0.2f, 0, 2.0f, nullptr, c.restX, 0, 0, c.flex, 0);
    segment.rotation[0] = c.angleX;

    glLoadIdentity();
    glPushMatrix();
    segment.phototropism(c.target, c.bendStep, 0);

    EXPECT_NEAR(segment.rotation[0], c.expectX, 1e-4) << c.what;
    EXPECT_NEAR(segment.rotation[2], c.expectZ, 1e-4) << c.what;
    EXPECT_EQ(segment.rotation[1], 0.0f);
    EXPECT_EQ(GLContext::modelViewDepth(), 1);
}

// atan(0.5 / 10) in degrees: the angle to a target just off the axis.
const float kSmallAngle = 2.8624053f;

INSTANTIATE_TEST_SUITE_P(
    Cases, BendTest,
    ::testing::Values(
        BendCase{"along the axis: no bend", false, 0, 10, 0, 1, Vec4(0, 10, 0, 1), 0, 0},
        BendCase{"half a degree off: no bend", false, 0, 10, 0, 1, Vec4(0, 10, 0.0872687f, 1), 0, 0},
        // The target for which the angle rounds to exactly 1 degree: a bend needs more.
        BendCase{"exactly one degree off: no bend", false, 0, 10, 0, 1, Vec4(0, 10, 0.17455065f, 1), 0, 0},
        // A target with no extent in a projection's plane makes that angle not a number.
        BendCase{"on the local x axis: no turn about x", false, 0, 10, 0, 1, Vec4(5, 0, 0, 1), 0, -1},
        BendCase{"on the local z axis: no turn about z", false, 0, 10, 0, 1, Vec4(0, 0, 5, 1), 1, 0},
        BendCase{"toward +z: x turns by the step", false, 0, 10, 0, 1, Vec4(0, 10, 5, 1), 1, 0},
        BendCase{"toward -z: x turns back", false, 0, 10, 0, 1, Vec4(0, 10, -5, 1), -1, 0},
        BendCase{"toward +x: z turns negative", false, 0, 10, 0, 1, Vec4(5, 10, 0, 1), 0, -1},
        BendCase{"toward -x: z turns positive", false, 0, 10, 0, 1, Vec4(-5, 10, 0, 1), 0, 1},
        BendCase{"straight behind: both turn the full step", false, 0, 10, 0, 1.5f,
                 Vec4(0, -10, 0, 1), 1.5f, 1.5f},
        BendCase{"a step larger than the angle stops at the target", false, 0, 10, 0, 5,
                 Vec4(0, 10, 0.5, 1), kSmallAngle, 0},
        BendCase{"a step past rest + flex is dropped whole", false, 3, 10, 12.5f, 1,
                 Vec4(0, 1, 10, 1), 12.5f, 0},
        BendCase{"a step up to rest + flex exactly is taken", false, 3, 10, 12, 1,
                 Vec4(0, 1, 10, 1), 13, 0},
        BendCase{"a step below rest - flex is dropped", false, 3, 10, -6.5f, 1,
                 Vec4(0, 1, -10, 1), -6.5f, 0},
        // Leaning 20 degrees toward +z, with the target 10 degrees that way: back by a step.
        BendCase{"measured from the current angle, not the rest angle", false, 0, 30, 20, 1,
                 Vec4(0, 9.848078f, 1.736482f, 1), 19, 0},
        BendCase{"a root steps by flex - 1 whatever the bend step", true, 0, 5, 0, 0,
                 Vec4(0, 10, 10, 1), 4, 0},
        BendCase{"a root never steps past the target", true, 0, 5, 0, 0,
                 Vec4(0, 10, 0.5, 1), kSmallAngle, 0}),
    [](const ::testing::TestParamInfo<BendCase>& info) { return "case" + std::to_string(info.index); });

// The angle to the target is rounded to a float in radians, turned into degrees by the factor
// 57.2957795 and rounded again; a step larger than it lands on it exactly. For these targets the
// exact 180 / pi, or the factor as a float, would give a float one step higher.
TEST(BendAngle, IsRoundedInRadiansThenTurnedIntoDegreesBy57_2957795)
{
    GLContext gl;
    ASSERT_TRUE(gl.ok()) << gl.description();
    struct Case
    {
        Vec4 target;
        float x, z;
    };
    const Case cases[] = {
        {Vec4(0, 10, 0.963f, 1), 5.50062132f, 0},
        {Vec4(-2.664f, 10, 0, 1), 0, 14.9171515f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.target);
        branch segment(false, 1, 0.2f, 0, 2.0f, nullptr, 0, 0, 0, 30, 0);
        glLoadIdentity();
        glPushMatrix();
        segment.phototropism(c.target, 20, 0);
        EXPECT_EQ(segment.rotation[0], c.x);
        EXPECT_EQ(segment.rotation[2], c.z);
    }
}

// The growth pass leaves the matrix at the segment's tip (its angles after this call's bend, then
// its length), where its child finds the target. The parent, a root segment, turns by its own
// 5 degrees; the child, with a step larger than any angle, turns right onto the target as seen
// from the parent's new tip.
TEST(ChildFrame, AChildTurnsTowardTheTargetAsSeenFromItsParentsTip)
{
    GLContext gl;
    ASSERT_TRUE(gl.ok()) << gl.description();
    const float bendStep = 1000;
    const Vec4 target(7, 12, 9, 1);
    const float starts[][3] = {{30, 40, 1.5f}, {-60, 25, 2}, {10, -35, 0.5f}};
    for (const auto& start : starts) {
        SCOPED_TRACE(testing::Message() << "parent at " << start[0] << ", " << start[1]);
        branch parent(true, 1, 0.2f, start[2], 2.0f, nullptr, start[0], 0, start[1], 6, 0);
        branch child(false, 1, 0.2f, 0, 2.0f, &parent, 0, 0, 0, 180, 0);
        parent.setChild(&child);
        glLoadIdentity();
        glPushMatrix();
        parent.phototropism(target, bendStep, 0);
        EXPECT_EQ(GLContext::modelViewDepth(), 1);
        EXPECT_EQ(std::fabs(parent.rotation[0] - start[0]), 5.0f);
        EXPECT_EQ(std::fabs(parent.rotation[2] - start[1]), 5.0f);

        // The target in the child's frame: undo the parent's length, then its turns, last first.
        const Transform back = lift(-parent.length)
                                   .then(turn(2, -parent.rotation[2]))
                                   .then(turn(1, -parent.rotation[1]))
                                   .then(turn(0, -parent.rotation[0]));
        const Vec3 local = back.apply(target[0], target[1], target[2]);
        const double degrees = 180 / 3.141592653589793;
        const double aboutX = std::acos(local[1] / std::hypot(local[2], local[1])) * degrees;
        const double aboutZ = std::acos(local[1] / std::hypot(local[0], local[1])) * degrees;
        EXPECT_NEAR(child.rotation[0], local[2] < 0 ? -aboutX : aboutX, 1e-3);
        EXPECT_NEAR(child.rotation[2], local[0] > 0 ? -aboutZ : aboutZ, 1e-3);
    }
}

TEST_F(GrowthTest, StemSegmentsBranchOncePastHalfLengthWithTheirOwnDrawsInOrder)
{
    // The roots grow ten times faster: with steps of 0.5 their whole tree is done in one frame.
    growPlant(light, 0, 0.5f);
    EXPECT_EQ(arraysIn(root_ptr), 45);
    growPlant(light, 0, 0.5f);
    EXPECT_EQ(stem_ptr[1].length, 1.0f);
    EXPECT_EQ(arraysIn(stem_ptr), 1) << "exactly half length does not branch";

    srand(275);
    growPlant(light, 0, 0.25f);
    ASSERT_EQ(arraysIn(stem_ptr), 9);
    EXPECT_EQ(arraysIn(root_ptr), 45);

    // The angles (x, z) of elements 0, 1 and 9 of the side chains of elements 1, 3, 5 and 7, two
    // each, in that order, drawn after srand(275). Element 0 leans away: x from -70 to 69; within
    // +-50 (chains 1 and 3 to 7) z is 50..69, negated when its sign draw is above 10 (chain 3's
    // is 18, chain 6's 11; chains 1 and 7 draw exactly 10 and stay positive; chains 4 and 7 have
    // |x| = 50); beyond 50 (chains 2 and 8) z is drawn like x.
    const float angles[8][6] = {
        {23, 57, 6, -5, 3, -9},   {62, 27, -9, 4, 4, -9},  {37, -58, 7, 9, -6, 1},
        {-50, 66, 1, 1, -9, -1},  {-3, 54, -1, -10, -7, -2}, {-14, -52, 5, -7, -5, -1},
        {50, 68, -2, 3, 0, -1},   {57, 28, 2, 2, -6, -1},
    };
    int chainIndex = 0;
    for (int e : {1, 3, 5, 7}) {
        branch& starter = stem_ptr[e];
        ASSERT_EQ(starter.children.size(), 3u);
        for (int chain = 1; chain <= 2; chain++, chainIndex++) {
            SCOPED_TRACE(testing::Message() << "element " << e << " chain " << chain);
            const float* expect = angles[chainIndex];
            branch* b = starter.children[chain];
            EXPECT_EQ(b->getParent(), &starter);
            for (int j = 0; j < 10; j++, b = b->children.empty() ? nullptr : b->children[0]) {
                ASSERT_NE(b, nullptr);
                SCOPED_TRACE(j);
                const int at = j == 0 ? 0 : j == 1 ? 2 : j == 9 ? 4 : -1;
                if (at >= 0) {
                    EXPECT_EQ(b->rotation[0], expect[at]);
                    EXPECT_EQ(b->rotation[2], expect[at + 1]);
                }
                EXPECT_EQ(b->flex, j == 0 ? 2.0f : 5.0f);
                EXPECT_EQ(b->level, 2);
                EXPECT_EQ(b->maxLength, 1.0f);
                EXPECT_EQ(b->radius, static_cast<float>(0.2f * 0.8));
                EXPECT_EQ(b->numBranches, (j % 2 == 1) ? 2 : 0);
                EXPECT_EQ(b->length, 0.25f) << "side chains grow in the frame of their creation";
            }
        }
    }

    // Never again: more growth adds no chains to those segments.
    growPlant(light, 0, 0.25f);
    for (int e : {1, 3, 5, 7})
        EXPECT_EQ(stem_ptr[e].children.size(), 3u);
}

TEST_F(GrowthTest, RootBaseStartsFourFullLengthChainsAndDropsToLevelZero)
{
    growPlant(light, 0, 0.11f);  // the root base reaches 1.1: past half
    branch& base = root_ptr[0];
    ASSERT_EQ(base.children.size(), 5u);
    EXPECT_EQ(base.level, 0);
    for (size_t c = 1; c < 5; c++) {
        branch* first = base.children[c];
        EXPECT_TRUE(first->isRoot);
        EXPECT_EQ(first->level, 1);
        EXPECT_EQ(first->maxLength, 2.0f);
        EXPECT_EQ(first->radius, static_cast<float>(0.1f * 0.8));
        EXPECT_EQ(first->flex, 2.0f);
        EXPECT_GE(first->rotation[0], -70.0f);
        EXPECT_LE(first->rotation[0], 69.0f);
        if (std::fabs(first->rotation[0]) <= 50) {
            EXPECT_GE(std::fabs(first->rotation[2]), 50.0f);
            EXPECT_LE(std::fabs(first->rotation[2]), 69.0f);
        }
        EXPECT_EQ(first->children[0]->flex, 10.0f);
    }

    // The roots' other level-1 segments, in the first chain and in the base's side chains, start
    // chains of level 2 and a third of their full length.
    branch* starters[] = {&root_ptr[1], base.children[1]->children[0]};
    for (int frame = 0; frame < 10 && starters[1]->children.size() == 1; frame++)
        growPlant(light, 0, 0.11f);
    for (branch* starter : starters) {
        ASSERT_EQ(starter->level, 1);
        ASSERT_EQ(starter->children.size(), 3u);
        for (size_t c = 1; c < 3; c++) {
            for (branch* b = starter->children[c]; b != nullptr;
                 b = b->children.empty() ? nullptr : b->children[0]) {
                EXPECT_EQ(b->level, 2);
                EXPECT_EQ(b->maxLength, 2.0f / 3);
                EXPECT_EQ(b->radius, static_cast<float>(starter->radius * 0.8));
            }
        }
    }
}

TEST_F(GrowthTest, AFullyBranchedPlantHolds118ArraysWithinTheLevelLimits)
{
    for (int frame = 0; frame < 400; frame++) {
        glLoadIdentity();
        glPushMatrix();
        stem_ptr->phototropism(light, 0.05f, 0.05f);
        ASSERT_EQ(GLContext::modelViewDepth(), 1) << "stem pass, frame " << frame;
        glLoadIdentity();
        glRotatef(180, 0, 0, 1);
        glPushMatrix();
        root_ptr->phototropism(rootTarget(), 0.05f, 0.05f);
        ASSERT_EQ(GLContext::modelViewDepth(), 1) << "root pass, frame " << frame;
    }
    EXPECT_EQ(arraysIn(stem_ptr), 73);
    EXPECT_EQ(arraysIn(root_ptr), 45);
    EXPECT_EQ(plantMemory.size(), 118u);

    // Level 3 stem and level 2 root segments never branch; within a chain only elements 1, 3,
    // 5 and 7 do, and the last element has no child.
    for (branch* tree : {stem_ptr, root_ptr}) {
        for (branch* b : segmentsOf(tree)) {
            if (b->children.size() > 1) {
                EXPECT_LT(b->level, b->isRoot ? 2 : 3);
                EXPECT_EQ(b->children.size(), 1u + b->numBranches);
            }
            EXPECT_EQ(b->length, b->maxLength);
            // Every bend stays within its limits.
            EXPECT_LE(std::fabs(b->rotation[0] - b->restRotation[0]), b->flex);
            EXPECT_LE(std::fabs(b->rotation[2] - b->restRotation[2]), b->flex);
        }
    }
    for (int i = 0; i < 10; i++)
        EXPECT_EQ(stem_ptr[i].children.size(), i == 9 ? 0u : (i % 2 == 1 && i < 9 ? 3u : 1u));
}

// A chain's segments share one stack entry and only branching segments push, so both passes of a
// fully branched plant need no more than eleven entries, counting the one they start from.
TEST_F(GrowthTest, BothPassesOfAFullyBranchedPlantFitInElevenStackEntries)
{
    growFully(light);
    GLint most = 0;
    glGetIntegerv(GL_MAX_MODELVIEW_STACK_DEPTH, &most);
    while (GLContext::modelViewDepth() < most - 10)
        glPushMatrix();
    const int depth = GLContext::modelViewDepth();
    while (glGetError() != GL_NO_ERROR) {
    }

    growPlant(light, 0.05f, 0.05f);
    placeRings();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "a pass overflowed the stack";
    EXPECT_EQ(GLContext::modelViewDepth(), depth);
}

} // namespace
