// The segment model and the plant store: newPlant's two chains, the ownership of the arrays.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <vector>

#include "PlantHelpers.h"

// Array deletes are recorded, so that the tests can see which blocks newPlant frees, and in what
// order. Array new and delete go straight to malloc and free.
namespace {
bool recordFrees = false;
std::vector<void*> freedBlocks;
} // namespace

void* operator new[](std::size_t size)
{
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}
namespace {
void freeArrayBlock(void* block)
{
    if (recordFrees && block != nullptr)
        freedBlocks.push_back(block);
    std::free(block);
}
} // namespace
void operator delete[](void* block) noexcept { freeArrayBlock(block); }
void operator delete[](void* block, std::size_t) noexcept { freeArrayBlock(block); }

namespace {

// The block that array new returned for an array whose first element is `first`: the element
// count sits in front of the elements, since branch has a destructor.
bool sameBlock(void* block, void* first)
{
    char* b = static_cast<char*>(block);
    char* f = static_cast<char*>(first);
    return f > b && f - b <= static_cast<std::ptrdiff_t>(2 * sizeof(std::size_t));
}

std::vector<void*> storeContents()
{
    std::vector<void*> top_first;
    std::stack<void*> copy = plantMemory;
    while (!copy.empty()) {
        top_first.push_back(copy.top());
        copy.pop();
    }
    return top_first;
}

class PlantTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(gl.ok()) << gl.description(); }
    GLContext gl;
};

TEST_F(PlantTest, NewPlantBuildsTheStemAndRootChainsFromFortyDraws)
{
    srand(1234);
    std::vector<int> draws;
    for (int i = 0; i < 41; i++)
        draws.push_back(rand());

    srand(1234);
    newPlant();

    std::vector<void*> store = storeContents();
    ASSERT_EQ(store.size(), 2u);
    EXPECT_EQ(store[0], static_cast<void*>(root_ptr));
    EXPECT_EQ(store[1], static_cast<void*>(stem_ptr));
    EXPECT_EQ(rand(), draws[40]) << "newPlant draws exactly 40 numbers";

    struct Chain
    {
        branch* first;
        bool isRoot;
        float radius, flex;
        int numBranches[10];
    };
    const Chain chains[] = {
        {stem_ptr, false, 0.2f, 10.0f, {0, 2, 0, 2, 0, 2, 0, 2, 0, 2}},
        {root_ptr, true, 0.1f, 5.0f, {4, 2, 0, 2, 0, 2, 0, 2, 0, 2}},
    };
    for (int c = 0; c < 2; c++) {
        const Chain& chain = chains[c];
        SCOPED_TRACE(chain.isRoot ? "root chain" : "stem chain");
        for (int i = 0; i < 10; i++) {
            SCOPED_TRACE(i);
            branch& b = chain.first[i];
            EXPECT_EQ(b.isRoot, chain.isRoot);
            EXPECT_EQ(b.level, 1);
            EXPECT_EQ(b.radius, chain.radius);
            EXPECT_EQ(b.length, 0.0f);
            EXPECT_EQ(b.maxLength, 2.0f);
            EXPECT_EQ(b.flex, chain.flex);
            EXPECT_EQ(b.numBranches, chain.numBranches[i]);
            // Each segment draws its x angle, then its z angle; the stem's ten come first.
            EXPECT_EQ(b.rotation[0], static_cast<float>(draws[20 * c + 2 * i] % 20 - 10));
            EXPECT_EQ(b.rotation[1], 0.0f);
            EXPECT_EQ(b.rotation[2], static_cast<float>(draws[20 * c + 2 * i + 1] % 20 - 10));
            for (int a = 0; a < 3; a++)
                EXPECT_EQ(b.restRotation[a], b.rotation[a]);
            EXPECT_EQ(b.getParent(), i == 0 ? nullptr : &chain.first[i - 1]);
            if (i < 9) {
                ASSERT_EQ(b.children.size(), 1u);
                EXPECT_EQ(b.children[0], &chain.first[i + 1]);
            } else {
                EXPECT_TRUE(b.children.empty());
            }
        }
    }
}

TEST_F(PlantTest, NewPlantFreesEveryArrayNewestFirst)
{
    srand(7);
    newPlant();
    growFully();
    std::vector<void*> before = storeContents();
    ASSERT_EQ(before.size(), 118u);

    freedBlocks.clear();
    recordFrees = true;
    newPlant();
    recordFrees = false;

    ASSERT_EQ(freedBlocks.size(), before.size());
    for (size_t i = 0; i < before.size(); i++)
        EXPECT_TRUE(sameBlock(freedBlocks[i], before[i])) << "array " << i << " from the top";
    EXPECT_EQ(plantMemory.size(), 2u);
    EXPECT_EQ(storeContents()[1], static_cast<void*>(stem_ptr));

    // Nothing of the old plant is left in the new one.
    for (branch* tree : {stem_ptr, root_ptr})
        for (branch* b : segmentsOf(tree))
            EXPECT_EQ(b->length, 0.0f);
}

TEST_F(PlantTest, SegmentsLinkOnlyThroughSetChildAndNeverOwnEachOther)
{
    branch parent(false, 1, 0.2f, 0, 2.0f, nullptr, 0, 0, 0, 10.0f, 0);
    branch* array = new branch[10];
    array[0] = branch(false, 1, 0.2f, 0, 2.0f, &parent, 1, 0, 2, 10.0f, 0);
    EXPECT_TRUE(array[0].children.empty()) << "constructing with a parent does not link it";
    EXPECT_TRUE(parent.children.empty());
    parent.setChild(&array[0]);
    array[0].setChild(&array[1]);

    // Assignment copies the links, not the segments behind them.
    branch* copy = new branch;
    *copy = array[0];
    ASSERT_EQ(copy->children.size(), 1u);
    EXPECT_EQ(copy->children[0], &array[1]);
    EXPECT_EQ(copy->getParent(), &parent);

    // Destroying a segment leaves its parent and children alone (the sanitizer build would
    // report a double free or a use after free here).
    delete copy;
    EXPECT_EQ(array[1].children.size(), 0u);
    EXPECT_EQ(parent.children.size(), 1u);
    delete[] array;
    EXPECT_EQ(parent.length, 0.0f);
}

} // namespace
